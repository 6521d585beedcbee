#include "model/node_set.hpp"

namespace eis {

std::vector<double> build_node_set(int n) { return std::vector<double>(static_cast<std::size_t>(n), 0.0); }

DiffMatrices build_diff_matrices(const std::vector<double>& nodes) {
  DiffMatrices m;
  m.n = static_cast<int>(nodes.size());
  m.d1.assign(nodes.size() * nodes.size(), 0.0);
  m.d2.assign(nodes.size() * nodes.size(), 0.0);
  return m;
}

}  // namespace eis

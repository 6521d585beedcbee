#pragma once
// The node set of a region and the differentiation matrices of polynomial
// interpolation on it.
#include <vector>

namespace eis {

// n points on [0, 1]: 0, then (1 + t)/2 for the roots t of the Legendre
// polynomial of degree n-2 in increasing order, then 1. Requires n >= 3.
// Returns the n nodes, increasing, each within one unit in the last place of
// its exact value, symmetric (xi_(n-1-k) = 1 - xi_k to rounding) and with the
// middle node exactly 0.5 when n is odd.
std::vector<double> build_node_set(int n);

// D1 and D2 on a node set, row-major n x n: d1[i*n + j] is the weight of the
// value at node j in the first derivative at node i; d2 likewise for the second.
struct DiffMatrices {
  int n = 0;
  std::vector<double> d1;
  std::vector<double> d2;
  double D1(int i, int j) const { return d1[static_cast<std::size_t>(i) * n + j]; }
  double D2(int i, int j) const { return d2[static_cast<std::size_t>(i) * n + j]; }
};

// On entry `nodes` holds n >= 2 distinct points (the node set above). Returns
// the full n x n matrices D1 and D2 of polynomial interpolation on them, by the
// barycentric formulas, each diagonal minus the sum of its row's other entries.
DiffMatrices build_diff_matrices(const std::vector<double>& nodes);

}  // namespace eis

#pragma once
// The node set of a region and the differentiation matrices of polynomial
// interpolation on it.
#include <vector>

namespace eis {

// n points on [0, 1]: 0, then (1 + t)/2 for the roots t of the Legendre
// polynomial of degree n-2 in increasing order, then 1. Requires n >= 3.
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

DiffMatrices build_diff_matrices(const std::vector<double>& nodes);

}  // namespace eis

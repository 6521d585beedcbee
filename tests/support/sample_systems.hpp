#pragma once
// Random systems for the solver's property test and benchmarks.
//
// `random_dense` fills every entry. `model_like` has the structure of the half-cell
// impedance systems: unknowns in 12 blocks of `nodes` values (six complex fields as
// real and imaginary parts) plus two output unknowns; 12 rows per interior node,
// each coupling one or two whole blocks through a row of a spectral differentiation
// matrix (dense within the block) and a few unknowns of the same node; and 26 end-
// node and output rows. About 10% of the entries are nonzero before fill-in, and
// many pivot-row entries stay exactly zero during the elimination. In both, every
// row carries its own scale, spread over `decades` orders of magnitude, as the rows
// of the model's equations do.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/solver_systems.hpp"

namespace eis::test_support {

inline DenseSystem random_dense(std::int32_t n, std::mt19937_64& rng, double decades) {
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  std::uniform_real_distribution<double> exponent(-decades / 2, decades / 2);
  std::vector<std::vector<double>> rows(n, std::vector<double>(n));
  std::vector<double> rhs(n);
  for (std::int32_t i = 0; i < n; ++i) {
    const double scale = std::pow(10.0, exponent(rng));
    for (double& v : rows[i]) v = scale * entry(rng);
    rhs[i] = scale * entry(rng);
  }
  return system_of(rows, rhs);
}

inline std::int32_t model_like_order(std::int32_t nodes) { return 12 * (nodes - 2) + 26; }

inline DenseSystem model_like(std::int32_t nodes, std::mt19937_64& rng, double decades) {
  const std::int32_t n = model_like_order(nodes);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  std::uniform_real_distribution<double> exponent(-decades / 2, decades / 2);
  std::vector<std::vector<double>> rows(n, std::vector<double>(n, 0.0));
  auto column = [nodes](std::int32_t block, std::int32_t node) { return block * nodes + node; };
  auto whole_block = [&](std::vector<double>& row, std::int32_t block) {
    for (std::int32_t k = 0; k < nodes; ++k) row[column(block, k)] = entry(rng);
  };

  // Whole blocks coupled by each of the six complex equations (real-part row; the
  // imaginary-part row uses the partner blocks) and the blocks it touches at its own node.
  struct Family {
    std::vector<std::int32_t> dense;
    std::vector<std::int32_t> local;
  };
  const Family families[6] = {
      {{0}, {1, 10, 11}},          // electrolyte concentration, electrode
      {{2, 0}, {4, 5, 10, 11}},    // electrolyte potential, electrode
      {{4}, {2, 3, 10, 11}},       // solid potential
      {{6}, {7}},                  // electrolyte concentration, separator
      {{8, 6}, {9}},               // electrolyte potential, separator
      {{}, {0, 1, 2, 3, 4, 5, 11}} // particle relation
  };
  std::int32_t r = 0;
  for (std::int32_t node = 1; node <= nodes - 2; ++node) {
    for (const Family& f : families) {
      for (std::int32_t part = 0; part < 2; ++part, ++r) {
        for (std::int32_t b : f.dense) whole_block(rows[r], b + part);
        for (std::int32_t b : f.local) rows[r][column(b ^ part, node)] = entry(rng);
        rows[r][column(10 + part, node)] = entry(rng);
      }
    }
  }
  // End-node rows: a flux (a whole block) or a value at node 0 or nodes-1, coupled
  // to the partner block; then the two output rows.
  for (std::int32_t b = 0; b < 12; ++b) {
    for (std::int32_t end : {0, nodes - 1}) {
      if (b < 10) whole_block(rows[r], b);
      rows[r][column(b, end)] = entry(rng);
      rows[r][column(b ^ 1, end)] = entry(rng);
      ++r;
    }
  }
  for (std::int32_t part = 0; part < 2; ++part, ++r) {
    rows[r][column(4 + part, nodes - 1)] = entry(rng);
    rows[r][12 * nodes + part] = entry(rng);
  }

  std::vector<double> rhs(n, 0.0);
  rhs[n - 2] = 1.0;
  rhs[n - 26] = entry(rng);
  for (std::int32_t i = 0; i < n; ++i) {
    const double scale = std::pow(10.0, exponent(rng));
    for (double& v : rows[i]) v *= scale;
    rhs[i] *= scale;
  }
  return system_of(rows, rhs);
}

}  // namespace eis::test_support

#pragma once
// Dense systems for the solver tests, in the solver's own form (row pointers
// into one block): built from rows written out, and copied.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/dense_system.hpp"

namespace eis::test_support {

// Pivot entries are filled with this value before a solve, so that a test can see
// which ones the solver wrote.
inline constexpr std::int32_t kUnwrittenPivot = -999;

// The system with matrix `rows` (n rows of n values) and right-hand side `rhs`,
// every pivot entry kUnwrittenPivot.
inline DenseSystem system_of(const std::vector<std::vector<double>>& rows, const std::vector<double>& rhs) {
  const std::int32_t n = static_cast<std::int32_t>(rows.size());
  assert(rhs.size() == rows.size());
  DenseSystem s(n);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    assert(rows[i].size() == rows.size());
    std::copy(rows[i].begin(), rows[i].end(), s.rows[i]);
  }
  std::copy(rhs.begin(), rhs.end(), s.rhs.begin());
  std::fill(s.pivots.begin(), s.pivots.end(), kUnwrittenPivot);
  return s;
}

// Gives `to`, a system of the same order, the values of `from`: matrix,
// right-hand side and pivots. Its row pointers stay its own.
inline void copy_values(const DenseSystem& from, DenseSystem& to) {
  assert(from.order == to.order);
  std::copy(from.storage.begin(), from.storage.end(), to.storage.begin());
  std::copy(from.rhs.begin(), from.rhs.end(), to.rhs.begin());
  std::copy(from.pivots.begin(), from.pivots.end(), to.pivots.begin());
}

// A copy with its own storage: matrix, right-hand side and pivots.
inline DenseSystem copy_of(const DenseSystem& s) {
  DenseSystem copy(s.order);
  copy_values(s, copy);
  return copy;
}

}  // namespace eis::test_support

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

// A copy with its own storage: matrix, right-hand side and pivots.
inline DenseSystem copy_of(const DenseSystem& s) {
  DenseSystem copy(s.order);
  std::copy(s.storage.begin(), s.storage.end(), copy.storage.begin());  // the row pointers stay valid
  copy.rhs = s.rhs;
  copy.pivots = s.pivots;
  return copy;
}

}  // namespace eis::test_support

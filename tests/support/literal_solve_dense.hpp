#pragma once
// Gaussian elimination with partial pivoting exactly as it is written: step by
// step, column by column through the row pointers, every operation rounded by
// itself. It is the reference that the production solver must reproduce bit for
// bit (factors, pivots, permutation sign, solution, singular verdict), and the
// baseline that bench/ measures it against.
//
// Returns false, with pivots[n-1] == 0, for a singular matrix (a zero pivot, or a
// zero A(n,n) after the last step); the elimination then stops at that point and
// rhs is untouched. Both-NaN operations and negations use the ordered operations,
// like the production solver, so that compiler operand placement cannot change a
// NaN's payload or sign.
#include <cmath>
#include <cstdint>
#include <utility>

#include "solver/ordered_arithmetic.hpp"

namespace eis::test_support {

inline bool literal_try_solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  std::int32_t& sign = pivots[n - 1];
  sign = 1;

  for (std::int32_t k = 0; k < n - 1; ++k) {
    // (a) first row of strictly largest magnitude; NaN never replaces nor is replaced.
    std::int32_t m = k;
    for (std::int32_t i = k + 1; i < n; ++i) {
      if (std::fabs(a[i][k]) > std::fabs(a[m][k])) m = i;
    }
    // (b) pivot row and permutation sign.
    pivots[k] = m + 1;
    if (m != k) sign = -sign;
    // (c), (d) the pivot; zero (either sign) is singular.
    std::swap(a[m][k], a[k][k]);
    const double pivot = a[k][k];
    if (pivot == 0.0) {
      sign = 0;
      return false;
    }
    // (e) negated multipliers.
    for (std::int32_t i = k + 1; i < n; ++i) a[i][k] = negated(ordered_quotient(a[i][k], pivot));
    // (f) columns to the right: interchange, then update unless the pivot-row entry is zero.
    for (std::int32_t j = k + 1; j < n; ++j) {
      std::swap(a[m][j], a[k][j]);
      const double t = a[k][j];
      if (t == 0.0) continue;
      for (std::int32_t i = k + 1; i < n; ++i) {
        a[i][j] = ordered_multiply_add(a[i][j], a[i][k], t);
      }
    }
  }
  if (a[n - 1][n - 1] == 0.0) {
    sign = 0;
    return false;
  }

  // Forward substitution: the interchange also when m == k, and no skip of a zero t.
  for (std::int32_t k = 0; k < n - 1; ++k) {
    std::swap(rhs[pivots[k] - 1], rhs[k]);
    const double t = rhs[k];
    for (std::int32_t i = k + 1; i < n; ++i) rhs[i] = ordered_multiply_add(rhs[i], a[i][k], t);
  }
  // Back substitution.
  for (std::int32_t k = n - 1; k >= 1; --k) {
    rhs[k] = ordered_quotient(rhs[k], a[k][k]);
    const double t = negated(rhs[k]);
    for (std::int32_t i = 0; i < k; ++i) rhs[i] = ordered_multiply_add(rhs[i], a[i][k], t);
  }
  rhs[0] = ordered_quotient(rhs[0], a[0][0]);
  return true;
}

}  // namespace eis::test_support

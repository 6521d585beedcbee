// Dense real linear solver: Gaussian elimination with partial pivoting by rows.
//
//   SOLVE_DENSE( N, A, PIVOTS, RHS )
//
// Purpose
//   Solves A x = b for a dense real matrix A of order N. The rows are interchanged
//   so that every pivot is the entry of largest magnitude in its column on or below
//   the diagonal (the first such row wins a tie, and the step's own row wins over an
//   equal one below it). This bounds every multiplier by 1 in magnitude, which keeps
//   the growth of the entries, and so the rounding error of the factors, small for
//   the matrices met in practice. The factorisation is then applied to b by forward
//   and back substitution.
//
// Arguments
//   N       (input) int32. The order of the system, N >= 1.
//
//   A       (input/output) N row pointers, each to at least N doubles, all rows
//           distinct. A(i,j) below is a[i-1][j-1].
//           On entry, the matrix A.
//           On return, on and above the diagonal: U, the upper triangular factor of
//           the row-permuted matrix. Below the diagonal, in column k: the negated
//           multipliers -(A(i,k) / pivot) of step k, each left in the row in which
//           step k computed it (later interchanges move only the columns to their
//           right, so the multiplier columns are not permuted).
//           The row pointers are never changed: an interchange exchanges values.
//
//   PIVOTS  (output) N int32; no element is read on entry.
//           PIVOTS(k), k = 1..N-1: the 1-based row chosen as pivot at step k
//           (PIVOTS(k) >= k).
//           PIVOTS(N): the sign of the row permutation, +1 or -1; 0 when A is
//           numerically singular.
//
//   RHS     (input/output) N doubles. On entry the right-hand side b; on a normal
//           return the solution x.
//
// Failure
//   A is numerically singular when a pivot compares equal to zero (-0.0 is zero)
//   at some step, or when A(N,N) does so after the last step. Then PIVOTS(N) = 0,
//   the elimination stops where it found the zero pivot, and RHS is not touched.
//   TRY_SOLVE_DENSE returns false; SOLVE_DENSE writes
//     "The matrix A is numerically singular"
//   (no line end) to standard error and ends the process with exit status 1
//   through std::exit, so that buffered output streams are flushed and closed.
//   No other condition is tested. Infinite and NaN entries take part in the
//   arithmetic as they are: a NaN pivot is not zero (a NaN is never chosen over
//   the current pivot candidate, nor replaced by another row), so such a system is
//   "solved" and the NaN reaches x.
//
// Arithmetic
//   Every quotient, product, sum and sign change is rounded to double by itself in
//   the order written below, without fused multiply-add; where both operands may be
//   NaN the left operand's NaN propagates (see ordered_arithmetic.hpp). The same
//   inputs therefore give the same bits on every run.
//
// Method (steps k = 1..N-1)
//   (a) m = the first row i >= k with |A(i,k)| strictly greater than the current
//       choice, scanning i = k+1..N from m = k.
//   (b) PIVOTS(k) = m; PIVOTS(N) changes sign when m /= k.
//   (c) exchange A(m,k) and A(k,k); the pivot t is the new A(k,k).
//   (d) t == 0: singular.
//   (e) A(i,k) = -(A(i,k) / t) for i > k.
//   (f) for each column j > k: exchange A(m,j) and A(k,j); with t = A(k,j), when t
//       is not zero, A(i,j) = A(i,j) + A(i,k) * t for i > k. A zero t leaves the
//       column as it is, which also keeps a non-finite multiplier out of it.
//   Forward substitution, k = 1..N-1: exchange b(PIVOTS(k)) and b(k) (also when
//   they are the same), then b(i) = b(i) + A(i,k) * b(k) for i > k, a zero b(k)
//   included. Back substitution, k = N..2: b(k) = b(k) / A(k,k), then
//   b(i) = b(i) + A(i,k) * (-b(k)) for i < k; finally b(1) = b(1) / A(1,1).
#include "solver/solve_dense.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "solver/ordered_arithmetic.hpp"

namespace eis {

bool try_solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  std::int32_t& sign = pivots[n - 1];
  sign = 1;

  for (std::int32_t k = 0; k < n - 1; ++k) {
    std::int32_t m = k;
    for (std::int32_t i = k + 1; i < n; ++i) {
      if (std::fabs(a[i][k]) > std::fabs(a[m][k])) m = i;
    }
    pivots[k] = m + 1;
    if (m != k) sign = -sign;

    std::swap(a[m][k], a[k][k]);
    const double pivot = a[k][k];
    if (pivot == 0.0) {
      sign = 0;
      return false;
    }

    for (std::int32_t i = k + 1; i < n; ++i) a[i][k] = negated(ordered_quotient(a[i][k], pivot));

    for (std::int32_t j = k + 1; j < n; ++j) {
      std::swap(a[m][j], a[k][j]);
      const double t = a[k][j];
      if (t == 0.0) continue;
      for (std::int32_t i = k + 1; i < n; ++i) {
        a[i][j] = ordered_sum(a[i][j], ordered_product(a[i][k], t));
      }
    }
  }
  if (a[n - 1][n - 1] == 0.0) {
    sign = 0;
    return false;
  }

  for (std::int32_t k = 0; k < n - 1; ++k) {
    std::swap(rhs[pivots[k] - 1], rhs[k]);
    const double t = rhs[k];
    for (std::int32_t i = k + 1; i < n; ++i) rhs[i] = ordered_sum(rhs[i], ordered_product(a[i][k], t));
  }
  for (std::int32_t k = n - 1; k >= 1; --k) {
    rhs[k] = ordered_quotient(rhs[k], a[k][k]);
    const double t = negated(rhs[k]);
    for (std::int32_t i = 0; i < k; ++i) rhs[i] = ordered_sum(rhs[i], ordered_product(a[i][k], t));
  }
  rhs[0] = ordered_quotient(rhs[0], a[0][0]);
  return true;
}

void solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  if (!try_solve_dense(n, a, pivots, rhs)) {
    std::fputs("The matrix A is numerically singular", stderr);
    std::exit(1);
  }
}

}  // namespace eis

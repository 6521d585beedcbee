#pragma once
// A reference solution of a dense real system, far more accurate than any
// double-precision solve, for measuring the accuracy of the program's own.
//
//   refined_solution( N, A, B, MAX_STEPS )
//
// Purpose
//   Computes u with A u = b to far more digits than a double holds, where the
//   entries of A and b are doubles, taken exactly as given.
//
// Method
//   1. Factorisation, in double: every row of A is divided by its largest
//      magnitude, so that partial pivoting compares the coupling of the
//      unknowns rather than the units of the equations; then Gaussian
//      elimination with partial pivoting, P D A = L U. The factors only steer
//      the corrections: their rounding slows the convergence below, it does
//      not limit the accuracy reached.
//   2. u_0 = 0, and for k = 0, 1, ...:
//        r_k = b - A u_k, evaluated as if in twice the double precision: every
//              product a_ij * u_j is split exactly into a double and its
//              rounding error (a fused multiply-add gives the error), and every
//              sum is carried as an unevaluated sum of two doubles;
//        d_k = U^-1 L^-1 P D r_k;
//        u_{k+1} = u_k + d_k, held as an unevaluated sum of two doubles.
//      The first step is the plain double solve.
//   Each step multiplies the error of u by about cond(D A) x 2^-53, the
//   rounding of the factorisation: where the plain solve is good to 1e-8, every
//   step gains about eight digits. The steps end when the largest correction
//   is below 2^-67 (about 6.8e-21) times the largest |u_j|, or after MAX_STEPS.
//   The residual, accurate to about 2^-106 relative to |A| |u|, limits the
//   accuracy of u to about cond(A, u) x 1e-32; the last correction bounds the
//   error of the iterate before it, and the last iterate is more accurate
//   still. A solve that does not converge so is reported, not trusted.
//
// Arguments
//   N          the order of the system, N >= 1.
//   A          N x N doubles, row by row: A(i, j) = a[i N + j].
//   B          N doubles.
//   MAX_STEPS  the most refinement steps to take, >= 1.
//
// Result
//   u = hi + lo (hi and lo N doubles each), steps taken, the largest |d_j| of
//   the last step relative to the largest |u_j|, and whether the steps ended
//   by that test. `singular` is set when a row of A or a pivot of the
//   factorisation is zero; u is then not formed.
//
// Only the tests use this: the fused multiply-add and the long double of the
// result serve the reference, never the program.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace eis::test_support {

struct RefinedSolution {
  std::vector<double> hi;
  std::vector<double> lo;
  int steps = 0;
  double last_correction = 0.0;  // max |d_j| / max |u_j| of the last step
  bool converged = false;
  bool singular = false;

  long double at(std::size_t j) const { return static_cast<long double>(hi[j]) + lo[j]; }
};

namespace refinement_detail {

// s + e = a + b exactly (Knuth's two-sum).
inline void two_sum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bv = s - a;
  e = (a - (s - bv)) + (b - bv);
}

// p + e = a * b exactly.
inline void two_product(double a, double b, double& p, double& e) {
  p = a * b;
  e = std::fma(a, b, -p);
}

}  // namespace refinement_detail

inline RefinedSolution refined_solution(int n_order, const std::vector<double>& a,
                                        const std::vector<double>& b, int max_steps) {
  using refinement_detail::two_product;
  using refinement_detail::two_sum;
  const std::size_t n = static_cast<std::size_t>(n_order);
  RefinedSolution u;

  // P D A = L U, with D the reciprocal row maxima.
  std::vector<double> lu(a);
  std::vector<double> row_factor(n, 1.0);
  for (std::size_t i = 0; i < n; ++i) {
    double largest = 0.0;
    for (std::size_t j = 0; j < n; ++j) largest = std::max(largest, std::fabs(lu[i * n + j]));
    if (largest == 0.0) {
      u.singular = true;
      return u;
    }
    row_factor[i] = 1.0 / largest;
    for (std::size_t j = 0; j < n; ++j) lu[i * n + j] *= row_factor[i];
  }
  std::vector<std::size_t> pivot(n);
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t m = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(lu[i * n + k]) > std::fabs(lu[m * n + k])) m = i;
    pivot[k] = m;
    if (lu[m * n + k] == 0.0) {
      u.singular = true;
      return u;
    }
    if (m != k)
      for (std::size_t j = 0; j < n; ++j) std::swap(lu[m * n + j], lu[k * n + j]);
    const double* pivot_row = &lu[k * n];
    for (std::size_t i = k + 1; i < n; ++i) {
      double* row = &lu[i * n];
      if (row[k] == 0.0) continue;
      row[k] /= pivot_row[k];
      const double l = row[k];
      for (std::size_t j = k + 1; j < n; ++j) row[j] -= l * pivot_row[j];
    }
  }

  // The nonzero entries of A by rows, for the residuals.
  std::vector<std::size_t> row_start(n + 1, 0);
  std::vector<std::size_t> nz_column;
  std::vector<double> nz_value;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (a[i * n + j] == 0.0) continue;
      nz_column.push_back(j);
      nz_value.push_back(a[i * n + j]);
    }
    row_start[i + 1] = nz_value.size();
  }

  u.hi.assign(n, 0.0);
  u.lo.assign(n, 0.0);
  std::vector<double> d(n);
  while (u.steps < max_steps) {
    ++u.steps;
    // d = D (b - A u): the sum s + e, with s the double-rounded running sum and e
    // the sum of all rounding errors of products and sums.
    for (std::size_t i = 0; i < n; ++i) {
      double s = b[i];
      double e = 0.0;
      for (std::size_t p = row_start[i]; p < row_start[i + 1]; ++p) {
        const std::size_t j = nz_column[p];
        double product = 0.0;
        double product_error = 0.0;
        two_product(nz_value[p], u.hi[j], product, product_error);
        double sum = 0.0;
        double sum_error = 0.0;
        two_sum(s, -product, sum, sum_error);
        s = sum;
        e += sum_error - product_error - nz_value[p] * u.lo[j];
      }
      d[i] = row_factor[i] * (s + e);
    }
    // d = U^-1 L^-1 P d. The interchanges moved whole rows, the multipliers of
    // earlier steps with them, so all of P comes first.
    for (std::size_t k = 0; k < n; ++k) std::swap(d[k], d[pivot[k]]);
    for (std::size_t k = 0; k < n; ++k)
      for (std::size_t i = k + 1; i < n; ++i) d[i] -= lu[i * n + k] * d[k];
    for (std::size_t k = n; k-- > 0;) {
      for (std::size_t j = k + 1; j < n; ++j) d[k] -= lu[k * n + j] * d[j];
      d[k] /= lu[k * n + k];
    }
    // u = u + d, renormalised so that |lo| is at most half an ulp of hi.
    double largest_u = 0.0;
    double largest_d = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      double s = 0.0;
      double e = 0.0;
      two_sum(u.hi[j], d[j], s, e);
      e += u.lo[j];
      two_sum(s, e, u.hi[j], u.lo[j]);
      largest_u = std::max(largest_u, std::fabs(u.hi[j]));
      largest_d = std::max(largest_d, std::fabs(d[j]));
    }
    u.last_correction = largest_u > 0.0 ? largest_d / largest_u : 0.0;
    if (u.last_correction <= 0x1p-67) {
      u.converged = true;
      break;
    }
  }
  return u;
}

}  // namespace eis::test_support

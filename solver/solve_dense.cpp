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
//
// Implementation
//   The elimination above is carried out with delayed updates, for speed, and with
//   the same result bits. In step (f) every element is updated at most once per
//   step, from its own multiplier and the pivot-row entry of its own column, so
//   neither the order of the rows in a column nor that of the columns in a step
//   matters; only the order of the steps does for each element.
//
//   The steps are taken in panels of kPanel. Inside a panel, its own columns are
//   eliminated as written (they hold the next pivot columns). The columns to the
//   right of the panel receive the panel's interchanges and updates afterwards:
//     1. the rows that an interchange of the panel touches (the steps' own rows and
//        their pivot rows, at most 2 kPanel of them) follow the steps one by one:
//        interchange, then the update of those rows below the step. This yields the
//        panel's rows of U, the pivot-row entries t(s)(j) of every step s;
//     2. every other row below the panel is neither read nor moved by the panel, so
//        it receives all the panel's updates at once, element by element, each
//        element keeping its s = 1..kPanel order:
//            c(j) = (..(c(j) + l(1) * t(1)(j)) + ..) + l(kPanel) * t(kPanel)(j),
//        skipping zero t(s)(j), with l(s) the row's multipliers of the panel.
//   Each element is then loaded and stored once per panel instead of once per step.
//
//   The fast form of update 2 also applies the zero t(s)(j) (which keeps the inner
//   loop free of tests) and drops the steps whose multiplier is zero (which skips
//   most of the work of a sparse matrix). Both add a product l * t that is a zero,
//   c + (+-0) = c, except for c = -0.0 and for a signalling NaN c; and the product
//   is a zero only if l and t are finite. The fast form is therefore used for a row
//   only when its multipliers and the panel's pivot rows are finite and the row
//   holds no -0.0 and no signalling NaN; arithmetic never creates either (a sum is
//   -0.0 only when its left operand is), so a flag per row found once at the start
//   and merged at each interchange suffices. Under these conditions no product is
//   NaN, no operation has two NaN operands, and the operand order of the hardware
//   instructions cannot matter. Every other row takes the careful form: the
//   written skip of zero t and the ordered operations.

#include "solver/solve_dense.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "solver/ordered_arithmetic.hpp"

namespace eis {
namespace {

// Steps whose updates of the columns to their right are applied together.
constexpr std::int32_t kPanel = 4;
// Rows whose cleanliness (no -0.0, no signalling NaN) is tracked; rows past this
// count are treated as unclean and take the careful form.
constexpr std::int32_t kTrackedRows = 4096;

using Vec2 = double __attribute__((vector_size(16)));
using Bits2 = std::uint64_t __attribute__((vector_size(16)));

inline Vec2 load(const double* p) {
  Vec2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store(double* p, Vec2 v) { std::memcpy(p, &v, sizeof v); }

inline std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// True when x + 0.0 has the bits of x for every x in x[lo..hi): no -0.0 (which
// becomes +0.0) and no signalling NaN (which becomes quiet).
bool keeps_bits_under_zero_sum(const double* x, std::int32_t lo, std::int32_t hi) {
  Bits2 acc = {0, 0};
  std::int32_t j = lo;
  for (; j + 2 <= hi; j += 2) {
    const Vec2 v = load(x + j);
    acc |= std::bit_cast<Bits2>(v + 0.0) ^ std::bit_cast<Bits2>(v);
  }
  std::uint64_t r = acc[0] | acc[1];
  for (; j < hi; ++j) r |= bits_of(x[j] + 0.0) ^ bits_of(x[j]);
  return r == 0;
}

// True when every x in x[lo..hi) is finite (x - x is +0.0 exactly then).
bool all_finite(const double* x, std::int32_t lo, std::int32_t hi) {
  Bits2 acc = {0, 0};
  std::int32_t j = lo;
  for (; j + 2 <= hi; j += 2) {
    const Vec2 v = load(x + j);
    acc |= std::bit_cast<Bits2>(v - v);
  }
  std::uint64_t r = acc[0] | acc[1];
  for (; j < hi; ++j) r |= bits_of(x[j] - x[j]);
  return r == 0;
}

// c(j) = c(j) + l(s) * t(s)(j) for j = lo..hi-1, s = 0..S-1 in order, zero t
// included. Exact only under the fast-form conditions (see Implementation).
template <int S>
void update_fast(double* c, std::int32_t lo, std::int32_t hi, const double* l, const double* const* t) {
  Vec2 lv[S];
  for (int s = 0; s < S; ++s) lv[s] = Vec2{l[s], l[s]};
  std::int32_t j = lo;
  for (; j + 2 <= hi; j += 2) {
    Vec2 v = load(c + j);
    for (int s = 0; s < S; ++s) v = v + lv[s] * load(t[s] + j);
    store(c + j, v);
  }
  for (; j < hi; ++j) {
    double v = c[j];
    for (int s = 0; s < S; ++s) v = v + l[s] * t[s][j];
    c[j] = v;
  }
}

// The written form: c(j) = c(j) + l(s) * t(s)(j) only where t(s)(j) is not zero,
// both-NaN operations ordered.
void update_careful(double* c, std::int32_t lo, std::int32_t hi, const double* l, const double* const* t,
                    std::int32_t count) {
  for (std::int32_t j = lo; j < hi; ++j) {
    double v = c[j];
    for (std::int32_t s = 0; s < count; ++s) {
      const double ts = t[s][j];
      if (ts != 0.0) v = ordered_multiply_add(v, l[s], ts);
    }
    c[j] = v;
  }
}

// Applies to row c, over columns lo..hi-1, the updates of `count` consecutive
// steps with multipliers l[0..count) and pivot rows t[0..count). `fast_allowed`
// says that the row is clean and the pivot rows are finite over those columns.
void update_row(double* c, std::int32_t lo, std::int32_t hi, const double* l, const double* const* t,
                std::int32_t count, bool fast_allowed) {
  if (fast_allowed) {
    double live_l[kPanel];
    const double* live_t[kPanel];
    int live = 0;
    bool finite = true;
    for (std::int32_t s = 0; s < count; ++s) {
      finite = finite && std::isfinite(l[s]);
      if (l[s] != 0.0) {
        live_l[live] = l[s];
        live_t[live] = t[s];
        ++live;
      }
    }
    if (finite) {
      switch (live) {
        case 0: return;
        case 1: update_fast<1>(c, lo, hi, live_l, live_t); return;
        case 2: update_fast<2>(c, lo, hi, live_l, live_t); return;
        case 3: update_fast<3>(c, lo, hi, live_l, live_t); return;
        default: update_fast<4>(c, lo, hi, live_l, live_t); return;
      }
    }
  }
  update_careful(c, lo, hi, l, t, count);
}

static_assert(kPanel == 4, "update_row dispatches on up to four live steps");

struct RowFlags {
  std::uint8_t unclean[kTrackedRows];
  bool clean(std::int32_t i) const { return i < kTrackedRows && unclean[i] == 0; }
};

// Applies the interchanges and updates of steps k0..ke-1 to columns jt..n-1, which
// have received those of all earlier steps.
void update_trailing(std::int32_t n, double* const* a, const std::int32_t* pivots, RowFlags& flags,
                     std::int32_t k0, std::int32_t ke, std::int32_t jt) {
  if (ke == k0 || jt == n) return;

  // Rows moved by an interchange of these steps, in increasing order.
  std::int32_t moved[2 * kPanel];
  std::int32_t n_moved = 0;
  for (std::int32_t k = k0; k < ke; ++k) {
    for (std::int32_t r : {k, pivots[k] - 1}) {
      std::int32_t q = n_moved;  // insertion into the sorted list, without duplicates
      while (q > 0 && moved[q - 1] > r) --q;
      if (q > 0 && moved[q - 1] == r) continue;
      for (std::int32_t p = n_moved; p > q; --p) moved[p] = moved[p - 1];
      moved[q] = r;
      ++n_moved;
    }
  }

  // 1. The moved rows follow the steps one by one.
  bool pivot_rows_finite = true;
  for (std::int32_t k = k0; k < ke; ++k) {
    const std::int32_t m = pivots[k] - 1;
    if (m != k) std::swap_ranges(a[m] + jt, a[m] + n, a[k] + jt);
    const bool finite = all_finite(a[k], jt, n);
    pivot_rows_finite = pivot_rows_finite && finite;
    const double* t = a[k];
    for (std::int32_t q = 0; q < n_moved; ++q) {
      const std::int32_t i = moved[q];
      if (i > k) update_row(a[i], jt, n, &a[i][k], &t, 1, finite && flags.clean(i));
    }
  }

  // 2. Every other row below the steps takes all their updates at once.
  const double* t[kPanel];
  for (std::int32_t k = k0; k < ke; ++k) t[k - k0] = a[k];
  std::int32_t q = 0;
  for (std::int32_t i = ke; i < n; ++i) {
    while (q < n_moved && moved[q] < i) ++q;
    if (q < n_moved && moved[q] == i) continue;
    update_row(a[i], jt, n, &a[i][k0], t, ke - k0, pivot_rows_finite && flags.clean(i));
  }
}

}  // namespace

bool try_solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  std::int32_t& sign = pivots[n - 1];
  sign = 1;

  RowFlags flags;
  for (std::int32_t i = 0; i < std::min(n, kTrackedRows); ++i) {
    flags.unclean[i] = keeps_bits_under_zero_sum(a[i], 0, n) ? 0 : 1;
  }

  for (std::int32_t k0 = 0; k0 < n - 1; k0 += kPanel) {
    const std::int32_t ke = std::min(k0 + kPanel, n - 1);  // steps k0..ke-1, columns k0..ke-1
    for (std::int32_t k = k0; k < ke; ++k) {
      // (a) pivot search, (b) pivot row and sign, (c) the pivot.
      std::int32_t m = k;
      for (std::int32_t i = k + 1; i < n; ++i) {
        if (std::fabs(a[i][k]) > std::fabs(a[m][k])) m = i;
      }
      pivots[k] = m + 1;
      if (m != k) {
        sign = -sign;
        if (m < kTrackedRows) {  // then k < kTrackedRows too
          flags.unclean[k] = flags.unclean[m] = flags.unclean[k] | flags.unclean[m];
        }
      }
      std::swap(a[m][k], a[k][k]);
      const double pivot = a[k][k];
      // (d) a zero pivot: bring the columns right of the panel to this step's state.
      if (pivot == 0.0) {
        sign = 0;
        update_trailing(n, a, pivots, flags, k0, k, ke);
        return false;
      }
      // (e) multipliers and (f) within the panel; the columns right of it follow
      // in update_trailing.
      for (std::int32_t j = k + 1; j < ke; ++j) std::swap(a[m][j], a[k][j]);
      const double* t = a[k];
      for (std::int32_t i = k + 1; i < n; ++i) {
        double* row = a[i];
        const double l = negated(ordered_quotient(row[k], pivot));
        row[k] = l;
        for (std::int32_t j = k + 1; j < ke; ++j) {
          if (t[j] != 0.0) row[j] = ordered_multiply_add(row[j], l, t[j]);
        }
      }
    }
    update_trailing(n, a, pivots, flags, k0, ke, ke);
  }
  if (a[n - 1][n - 1] == 0.0) {
    sign = 0;
    return false;
  }

  // Forward substitution.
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

void solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  if (!try_solve_dense(n, a, pivots, rhs)) {
    std::fputs("The matrix A is numerically singular", stderr);
    std::exit(1);
  }
}

}  // namespace eis

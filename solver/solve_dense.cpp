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
//   and c + (+-0) = c except for c = -0.0 and for a signalling NaN c; the product
//   is a zero only if l and t are finite. The fast form is therefore used for a row
//   only when its multipliers and the panel's pivot rows are finite and the row's
//   columns right of the step hold no -0.0 and no signalling NaN. No operation
//   puts either there (a sum is -0.0 only when both its operands are, and every
//   arithmetic result is a quiet NaN), so a flag per row, found once at the start
//   and merged at each interchange, suffices. Under these conditions no product is
//   NaN, no operation has two NaN operands, and the placement of the operands in
//   the hardware instructions cannot matter. Every other row takes the careful
//   form: the written skip of zero t and the ordered operations. The same rule
//   lets step (e) write a zero multiplier without dividing and skip the row in the
//   panel's own columns. Columns are taken in chunks, and a chunk in which all the
//   panel's pivot rows are zero is skipped, exactly as the written skip of zero t
//   would leave it.
//
//   The fast form runs in vectors of two doubles, or of four on processors that
//   have them; each lane is rounded like a scalar double, so the width changes no
//   bit. Besides the arrays it is given, a call uses about 5 KB of stack: the row
//   flags (tracked for the first kTrackedRows rows; later rows take the careful
//   form), the chunk flags of a panel and a list of rows of one step.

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
constexpr std::int32_t kPanel = 8;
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

// Unaligned vector loads and stores (by reference: wide vectors are not passed by
// value between functions compiled for different instruction sets).
template <typename V>
[[gnu::always_inline]] inline void load(V& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}

template <typename V>
[[gnu::always_inline]] inline void store(double* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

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

// Columns are updated in chunks of kChunk; a chunk in which every pivot-row entry
// of the panel is zero receives no update at all and is skipped.
constexpr std::int32_t kChunk = 16;

// The bitwise or of the doubles x[lo..hi).
std::uint64_t or_of_bits(const double* x, std::int32_t lo, std::int32_t hi) {
  Bits2 acc = {0, 0};
  std::int32_t j = lo;
  for (; j + 2 <= hi; j += 2) acc |= std::bit_cast<Bits2>(load(x + j));
  std::uint64_t r = acc[0] | acc[1];
  for (; j < hi; ++j) r |= bits_of(x[j]);
  return r;
}

// c(j) = c(j) + l(s) * t(s)(j) for j = lo..hi-1, s = 0..S-1 in order, zero t
// included, in vectors V of lane-wise doubles; chunks q with live[q] == 0 are
// skipped (live == nullptr: none). Exact only under the fast-form conditions (see
// Implementation).
template <typename V, int S>
[[gnu::always_inline]] inline void update_lanes(double* c, std::int32_t lo, std::int32_t hi, const double* l,
                                                const double* const* t, const std::uint8_t* live) {
  constexpr std::int32_t kLanes = sizeof(V) / sizeof(double);
  static_assert(kChunk % (4 * kLanes) == 0, "a chunk holds whole groups of four vectors");
  // Local copies, so that the stores into c cannot be taken to change them.
  const double* tr[S];
  double ls[S];
  V lv[S];
  for (int s = 0; s < S; ++s) {
    tr[s] = t[s];
    ls[s] = l[s];
    for (int w = 0; w < kLanes; ++w) lv[s][w] = l[s];
  }
  std::int32_t j = lo;
  std::int32_t q = 0;
  for (; j + kChunk <= hi; j += kChunk, ++q) {
    if (live != nullptr && live[q] == 0) continue;
    // The additions of one element form a chain of S dependent operations; four
    // independent chains are interleaved to keep the units busy.
    for (std::int32_t g = j; g < j + kChunk; g += 4 * kLanes) {
      V v0, v1, v2, v3;
      load(v0, c + g);
      load(v1, c + g + kLanes);
      load(v2, c + g + 2 * kLanes);
      load(v3, c + g + 3 * kLanes);
      for (int s = 0; s < S; ++s) {
        const double* ts = tr[s] + g;
        V t0, t1, t2, t3;
        load(t0, ts);
        load(t1, ts + kLanes);
        load(t2, ts + 2 * kLanes);
        load(t3, ts + 3 * kLanes);
        v0 = v0 + lv[s] * t0;
        v1 = v1 + lv[s] * t1;
        v2 = v2 + lv[s] * t2;
        v3 = v3 + lv[s] * t3;
      }
      store(c + g, v0);
      store(c + g + kLanes, v1);
      store(c + g + 2 * kLanes, v2);
      store(c + g + 3 * kLanes, v3);
    }
  }
  if (live != nullptr && j < hi && live[q] == 0) return;
  for (; j + kLanes <= hi; j += kLanes) {
    V v;
    load(v, c + j);
    for (int s = 0; s < S; ++s) {
      V ts;
      load(ts, tr[s] + j);
      v = v + lv[s] * ts;
    }
    store(c + j, v);
  }
  for (; j < hi; ++j) {
    double v = c[j];
    for (int s = 0; s < S; ++s) v = v + ls[s] * tr[s][j];
    c[j] = v;
  }
}

// The fast update for 1..kPanel live steps, in the widest vectors the processor
// offers. The lanes of a vector are rounded one by one like scalar doubles, so the
// width changes the speed only, never a bit of the result.
using UpdateFast = void (*)(double*, std::int32_t, std::int32_t, const double*, const double* const*,
                            const std::uint8_t*);
struct FastKernels {
  UpdateFast update[kPanel + 1];  // by the number of live steps; [0] is unused
};

template <int S>
void update_fast_sse2(double* c, std::int32_t lo, std::int32_t hi, const double* l, const double* const* t,
                      const std::uint8_t* live) {
  update_lanes<Vec2, S>(c, lo, hi, l, t, live);
}

template <int... S>
FastKernels sse2_kernels(std::integer_sequence<int, S...>) {
  return {{nullptr, &update_fast_sse2<S + 1>...}};
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(EIS_SOLVER_BASELINE_VECTORS)
#define EIS_SOLVER_AVX2 1
using Vec4 = double __attribute__((vector_size(32)));

template <int S>
[[gnu::target("avx2")]] void update_fast_avx2(double* c, std::int32_t lo, std::int32_t hi, const double* l,
                                              const double* const* t, const std::uint8_t* live) {
  update_lanes<Vec4, S>(c, lo, hi, l, t, live);
}

template <int... S>
FastKernels avx2_kernels(std::integer_sequence<int, S...>) {
  return {{nullptr, &update_fast_avx2<S + 1>...}};
}
#endif

const FastKernels& fast_kernels() {
  static const FastKernels kernels = [] {
    const auto steps = std::make_integer_sequence<int, kPanel>{};
#ifdef EIS_SOLVER_AVX2
    if (__builtin_cpu_supports("avx2")) return avx2_kernels(steps);
#endif
    return sse2_kernels(steps);
  }();
  return kernels;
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
                std::int32_t count, bool fast_allowed, const std::uint8_t* live) {
  if (fast_allowed) {
    double live_l[kPanel];
    const double* live_t[kPanel];
    int n_live = 0;
    bool finite = true;
    for (std::int32_t s = 0; s < count; ++s) {  // without branches: zeros are irregular
      finite &= std::isfinite(l[s]);
      live_l[n_live] = l[s];
      live_t[n_live] = t[s];
      n_live += l[s] != 0.0;
    }
    if (finite) {
      if (n_live > 0) fast_kernels().update[n_live](c, lo, hi, live_l, live_t, live);
      return;
    }
  }
  update_careful(c, lo, hi, l, t, count);
}



// The solver's fixed workspace, on the stack of each call.
struct Workspace {
  std::uint8_t unclean[kTrackedRows];  // row may hold -0.0 or a signalling NaN
  std::uint8_t live_chunks[kTrackedRows / kChunk + 1];  // of the panel being applied
  bool clean(std::int32_t i) const { return i < kTrackedRows && unclean[i] == 0; }
};

// Applies the interchanges and updates of steps k0..ke-1 to columns jt..n-1, which
// have received those of all earlier steps.
void update_trailing(std::int32_t n, double* const* a, const std::int32_t* pivots, Workspace& flags,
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
      if (i > k) update_row(a[i], jt, n, &a[i][k], &t, 1, finite && flags.clean(i), nullptr);
    }
  }

  // 2. Every other row below the steps takes all their updates at once, in the
  // chunks of columns where a pivot row has a nonzero entry.
  const double* t[kPanel];
  for (std::int32_t k = k0; k < ke; ++k) t[k - k0] = a[k];
  const std::uint8_t* live = nullptr;
  if (n <= kTrackedRows) {
    for (std::int32_t j = jt, q = 0; j < n; j += kChunk, ++q) {
      const std::int32_t j1 = std::min(n, j + kChunk);
      std::uint64_t magnitude_bits = 0;  // nonzero unless every entry is +0.0 or -0.0
      for (std::int32_t k = k0; k < ke; ++k) magnitude_bits |= or_of_bits(a[k], j, j1);
      flags.live_chunks[q] = (magnitude_bits << 1) != 0;
    }
    live = flags.live_chunks;
  }
  std::int32_t q = 0;
  for (std::int32_t i = ke; i < n; ++i) {
    while (q < n_moved && moved[q] < i) ++q;
    if (q < n_moved && moved[q] == i) continue;
    update_row(a[i], jt, n, &a[i][k0], t, ke - k0, pivot_rows_finite && flags.clean(i), live);
  }
}

// (a) The first row i >= k of strictly largest |A(i,k)|.
std::int32_t pivot_row(std::int32_t n, double* const* a, std::int32_t k) {
  std::int32_t m = k;
  double largest = std::fabs(a[k][k]);
  for (std::int32_t i = k + 1; i < n; ++i) {
    const double v = std::fabs(a[i][k]);
    if (v > largest) {  // false for a NaN on either side
      largest = v;
      m = i;
    }
  }
  return m;
}

// Step k on the panel's columns k..ke-1, after the interchange: (e) the negated
// multipliers A(i,k) = -(A(i,k) / t) and (f) the update of columns k+1..ke-1 of the
// rows below. Returns the pivot row of step k+1 (when k+1 < ke).
//
// Most multipliers of a sparse matrix are zeros, and a zero over a pivot that is
// not NaN is a zero of the sign of the quotient, which needs no division. A first
// pass over the rows writes those, without branches, and lists the rows that need
// more: a nonzero (or NaN) A(i,k), or a row that the zero-multiplier shortcut of the
// update does not hold for (see update_row). The second pass divides and updates
// the listed rows only.
//
// The pivot search of column k+1 runs along, on each row once its entry is final.
// The rows are then not met in increasing order, but the scan's result does not
// depend on it: a NaN in row k+1 keeps row k+1; otherwise a NaN never takes over,
// and the result is the lowest row of largest magnitude.
std::int32_t eliminate_in_panel(std::int32_t n, double* const* a, const Workspace& flags, std::int32_t k,
                                std::int32_t ke) {
  const double* t = a[k];
  const double pivot = t[k];
  const bool zero_shortcut = !std::isnan(pivot);
  const double pivot_sign = std::copysign(1.0, pivot);
  const bool t_finite = all_finite(t, k + 1, ke);
  const bool search = k + 1 < ke;
  double largest = -1.0;
  std::int32_t largest_row = k + 1;
  auto candidate = [&](std::int32_t i, double entry) {
    const double v = std::fabs(entry);
    if (v > largest || (v == largest && i < largest_row)) {
      largest = v;
      largest_row = i;
    }
  };
  constexpr std::int32_t kRows = 256;
  std::int32_t listed[kRows];
  for (std::int32_t i0 = k + 1; i0 < n; i0 += kRows) {
    const std::int32_t i1 = std::min(n, i0 + kRows);
    std::int32_t count = 0;
    for (std::int32_t i = i0; i < i1; ++i) {
      double* row = a[i];
      const double x = row[k];
      const bool zero = zero_shortcut && x == 0.0;
      const double signed_zero = negated(x * pivot_sign);
      row[k] = zero ? signed_zero : x;
      const bool more = !zero || !t_finite || !flags.clean(i);
      listed[count] = i;
      count += more;
      if (search && !more) candidate(i, row[k + 1]);
    }
    for (std::int32_t q = 0; q < count; ++q) {
      const std::int32_t i = listed[q];
      double* row = a[i];
      const double x = row[k];
      const double l = (zero_shortcut && x == 0.0) ? x : negated(ordered_quotient(x, pivot));
      row[k] = l;
      if (t_finite && std::isfinite(l) && flags.clean(i)) {
        for (std::int32_t j = k + 1; j < ke; ++j) row[j] = row[j] + l * t[j];
      } else {
        for (std::int32_t j = k + 1; j < ke; ++j) {
          if (t[j] != 0.0) row[j] = ordered_multiply_add(row[j], l, t[j]);
        }
      }
      if (search) candidate(i, row[k + 1]);
    }
  }
  return search && std::isnan(a[k + 1][k + 1]) ? k + 1 : largest_row;
}

}  // namespace

bool try_solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  std::int32_t& sign = pivots[n - 1];
  sign = 1;

  Workspace flags;
  for (std::int32_t i = 0; i < std::min(n, kTrackedRows); ++i) {
    flags.unclean[i] = keeps_bits_under_zero_sum(a[i], 0, n) ? 0 : 1;
  }

  for (std::int32_t k0 = 0; k0 < n - 1; k0 += kPanel) {
    const std::int32_t ke = std::min(k0 + kPanel, n - 1);  // steps k0..ke-1, columns k0..ke-1
    std::int32_t m = pivot_row(n, a, k0);
    for (std::int32_t k = k0; k < ke; ++k) {
      // (b) pivot row and sign, (c) the pivot.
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
      // (e) and (f) within the panel, with (a) of the next step; the columns right
      // of the panel follow in update_trailing.
      for (std::int32_t j = k + 1; j < ke; ++j) std::swap(a[m][j], a[k][j]);
      m = eliminate_in_panel(n, a, flags, k, ke);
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

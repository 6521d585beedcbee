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
//   (kExitSingular) through std::exit, so that buffered output streams are
//   flushed and closed.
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
//   The elimination runs in panels of steps, with delayed updates, in vectors, and
//   with the forward substitution alongside, and gives the bits of the method above.
//   The layout comes first; then the invariants that make the bits the same, each
//   with the functions that keep it. A change to one of those functions must keep
//   its invariants true.
//
//   Layout. try_solve_dense takes the steps in panels of kPanel. A panel's own
//   columns, which hold its pivot columns, are eliminated first, one step after
//   another as written: in a column-major copy of the block of those columns from
//   the panel's first row down (eliminate_panel_copied), where the pivot search,
//   the multipliers and the column updates run along contiguous memory, or in place
//   when the panel is taller than the copy (eliminate_panel_in_place). The columns
//   right of the panel then receive all the panel's interchanges and updates at
//   once (update_trailing), each element loaded and stored once per panel rather
//   than once per step:
//     1. the interchanges of the panel, in order, move the values of the rows they
//        touch (the steps' own rows and their pivot rows, at most 2 kPanel);
//        following them gathers, for the values that end in each of those rows,
//        the multipliers of every step they receive, in step order;
//     2. the panel's own rows, in step order, each receive their steps at once,
//        after which row k is final: the pivot-row entries t(k)(j);
//     3. the moved rows below the panel receive all the panel's steps at once,
//        with their gathered multipliers;
//     4. every other row below the panel does the same with its own multipliers.
//   A row that receives several steps at once keeps, element by element,
//       c(j) = (..(c(j) + l(1) * t(1)(j)) + ..) + l(S) * t(S)(j).
//   It does so in the careful form (update_careful), the written one with its skip
//   of zero t(s)(j) and ordered operations, or where I5 allows in the fast form
//   (UpdateFast), which applies every t(s)(j) (an inner loop free of tests) and
//   drops the steps whose multiplier is zero (most of the work of a sparse matrix,
//   and the whole row when all its multipliers are zero). The vector kernels
//   (struct Kernels: the fast form, the pivot search, the multipliers, the column
//   updates of the panel copy and the scans of rows) are compiled for vectors of
//   two, four and eight doubles, and kernels() picks the widest the processor has.
//
// Invariants
//   I1 Step order per element. Each element receives the update of step k with
//      the multiplier of the row its value lies in at step k and the final pivot
//      row of step k, steps in increasing order, each operation rounded by itself.
//      Nothing else is ordered: within a step each element is updated at most
//      once, from its own multiplier and the pivot-row entry of its own column, so
//      neither the order of the rows nor that of the columns changes a bit.
//      Kept by update_trailing (the multipliers gathered along the interchanges;
//      the panel's rows made final in step order before they serve as pivot
//      rows), update_careful, update_chunks, updated_vector and update_narrow (the
//      steps s = 0..S-1 of each element in order), and eliminate_panel_copied and
//      eliminate_panel_in_place (one step after another).
//   I2 The panel copy is the matrix. It holds exactly the values the matrix would
//      hold, and every written operation is done on every row of it, a zero
//      multiplier included. Kept by transfer_panel (bits copied in and out) and
//      eliminate_panel_copied.
//   I3 The pivot is the written one. The largest magnitude of the column is found
//      by comparisons, which are exact in any order (a NaN never takes over), and
//      then the first row that reaches it, as the written scan from row k finds
//      it; a NaN at row k stays the pivot. Kept by PivotInColumn, and by the
//      written scan in eliminate_panel_in_place.
//   I4 Each operation rounds as the written one. A vector lane rounds like a
//      scalar double and no product is fused into a sum (-ffp-contract=off), so
//      the width changes no bit. Where both operands may be NaN, the left
//      operand's NaN must win (ordered_arithmetic.hpp), which the operand placement
//      in a vector instruction does not promise: a plain operation is used only
//      where at most one operand can be NaN, or a NaN result is recomputed in
//      order. Kept by NegatedQuotients (vectors only for a pivot that is not NaN;
//      the sign flipped as by negated), ColumnUpdate (a vector with a NaN result
//      recomputed with ordered_multiply_add), update_careful, back_substitute_rows
//      and the forward substitution in try_solve_dense (ordered operations); the
//      fast form's plain operations by I5.
//   I5 The fast form adds only zeros that change nothing. Both its liberties add
//      a product l * t that is a zero; c + (+-0) = c except for c = -0.0 and for a
//      signalling NaN c, and l * t is a zero only when l and t are finite. So a row
//      takes the fast form only when its multipliers are finite, the pivot rows
//      applied are finite over the columns updated, and the row is clean: no -0.0
//      and no signalling NaN right of the step. Then no product is NaN and no
//      operation has two NaN operands. No operation makes a clean row unclean (a
//      sum is -0.0 only when both its operands are, and an arithmetic NaN result is
//      quiet), so cleanliness is found once and merged at each interchange. Kept by
//      try_solve_dense (each tracked row scanned by KeepsBitsUnderZeroSum at the
//      start), record_pivot (the flags of the two rows of an interchange merged; a
//      tracked row that takes an untracked row's values marked unclean),
//      Workspace::clean (rows past kTrackedRows count as unclean), ScanPivotRow
//      (the finiteness of each pivot row once it is final), and update_row_of (a
//      row without a nonzero multiplier left as it is; update_careful unless every
//      multiplier is finite).
//   I6 A skipped chunk is one the written form leaves. update_chunks skips a chunk
//      of kChunk columns only when every pivot row applied is zero (+0.0 or -0.0)
//      throughout it, where the written skip of zero t leaves the chunk as it is.
//      Kept by ScanPivotRow (a chunk marked live at any nonzero entry of a pivot
//      row, as each becomes final) and update_chunks.
//   I7 Each element is computed from its value on entry. UpdateFast forms the last
//      vector of columns of a row first and stores it last, so that no column is
//      left for one-by-one updates: the columns it shares with the vectors before
//      it are stored twice, with the same values, since an element's result depends
//      only on its own value, its multipliers and its pivot-row entries. Any other
//      covering of the columns must keep every element computed from its value on
//      entry.
//   I8 The forward substitution runs along. That of step k reads only b after the
//      interchanges of steps 1..k and the multipliers of step k. Kept by
//      eliminate_panel_copied (for orders that the panel copy holds, each step's
//      substitution right after its multipliers, on the copy's contiguous
//      multiplier column, into the copy Workspace::rhs of b) and try_solve_dense
//      (that copy put in place only once the matrix is known to be regular, so RHS
//      is untouched on failure; for larger orders, the substitution as written).
//   I9 The back substitution by rows. b(i) receives the terms of k = N down to i+1
//      and then its division: the operations of the column form in the same order,
//      reading row i along its length. Kept by back_substitute_rows (C rows at a
//      time only so that their chains of sums overlap) and back_substitute.
//   I10 A zero pivot leaves the state of the method. The elimination stops after
//      the interchange in the zero pivot's column, the other columns updated
//      through the step before. Kept by eliminate_panel_copied and
//      eliminate_panel_in_place (stopping there, the copy written back) and
//      try_solve_dense (update_trailing through the step before only).
//
// Workspace
//   Besides the arrays it is given, a call uses about 35 KB of stack (struct
//   Workspace and update_trailing): the panel copy (kPanelRows rows) and the copy
//   of b, the row flags (tracked for the first kTrackedRows rows; later rows take
//   the careful form), the chunk flags and the gathered multipliers of a panel.

#include "solver/solve_dense.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "solver/ordered_arithmetic.hpp"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(EIS_SOLVER_BASELINE_VECTORS)
#define EIS_SOLVER_WIDE_VECTORS 1
#endif

namespace eis {
namespace {

// Steps whose updates of the columns to their right are applied together.
constexpr std::int32_t kPanel = 8;
// Rows of the column-major copy in which a panel's own columns are eliminated
// (25 KB); taller panels are eliminated in place.
constexpr std::int32_t kPanelRows = 400;
// Rows whose cleanliness (no -0.0, no signalling NaN) is tracked; rows past this
// count are treated as unclean and take the careful form.
constexpr std::int32_t kTrackedRows = 4096;

// Vectors of doubles and of their bit patterns: two lanes (SSE2, on every x86-64
// processor), and four or eight on processors that have AVX2 or AVX-512. Each
// lane is rounded like a scalar double, so the width changes the speed only,
// never a bit of a result.
using Vec2 = double __attribute__((vector_size(16)));
using Bits2 = std::uint64_t __attribute__((vector_size(16)));
#ifdef EIS_SOLVER_WIDE_VECTORS
using Vec4 = double __attribute__((vector_size(32)));
using Bits4 = std::uint64_t __attribute__((vector_size(32)));
using Vec8 = double __attribute__((vector_size(64)));
using Bits8 = std::uint64_t __attribute__((vector_size(64)));
#endif

template <typename V>
struct LaneBits;
template <>
struct LaneBits<Vec2> {
  using type = Bits2;
};
#ifdef EIS_SOLVER_WIDE_VECTORS
template <>
struct LaneBits<Vec4> {
  using type = Bits4;
};
template <>
struct LaneBits<Vec8> {
  using type = Bits8;
};
#endif
template <typename V>
using BitsOf = typename LaneBits<V>::type;
template <typename V>
constexpr std::int32_t kLanes = sizeof(V) / sizeof(double);

// Unaligned vector loads and stores, and the other vector helpers, by reference:
// wide vectors are not passed by value between functions compiled for different
// instruction sets.
template <typename V>
[[gnu::always_inline]] inline void load(V& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}

template <typename V>
[[gnu::always_inline]] inline void store(double* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

inline std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// x in every lane of v, bit for bit (a signalling NaN included).
template <typename V>
[[gnu::always_inline]] inline void broadcast(V& v, double x) {
  v = reinterpret_cast<V>(BitsOf<V>{} + bits_of(x));
}

// The bitwise or of the lanes of b, by halves.
template <typename V>
[[gnu::always_inline]] inline std::uint64_t or_of_lanes(const BitsOf<V>& b) {
#ifdef EIS_SOLVER_WIDE_VECTORS
  if constexpr (kLanes<V> == 8) {
    const Bits4 h = __builtin_shufflevector(b, b, 0, 1, 2, 3) | __builtin_shufflevector(b, b, 4, 5, 6, 7);
    return or_of_lanes<Vec4>(h);
  } else if constexpr (kLanes<V> == 4) {
    const Bits2 h = __builtin_shufflevector(b, b, 0, 1) | __builtin_shufflevector(b, b, 2, 3);
    return or_of_lanes<Vec2>(h);
  } else
#endif
  {
    return b[0] | b[1];
  }
}

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// The largest of the lanes of v, by halves; no lane may be NaN.
template <typename V>
[[gnu::always_inline]] inline double max_of_lanes(const V& v) {
#ifdef EIS_SOLVER_WIDE_VECTORS
  if constexpr (kLanes<V> == 8) {
    const Vec4 lo = __builtin_shufflevector(v, v, 0, 1, 2, 3);
    const Vec4 hi = __builtin_shufflevector(v, v, 4, 5, 6, 7);
    const Vec4 h = lo > hi ? lo : hi;
    return max_of_lanes<Vec4>(h);
  } else if constexpr (kLanes<V> == 4) {
    const Vec2 lo = __builtin_shufflevector(v, v, 0, 1);
    const Vec2 hi = __builtin_shufflevector(v, v, 2, 3);
    const Vec2 h = lo > hi ? lo : hi;
    return max_of_lanes<Vec2>(h);
  } else
#endif
  {
    return v[0] > v[1] ? v[0] : v[1];
  }
}

// Columns are updated in chunks of kChunk; a chunk in which every pivot-row entry
// of the panel is zero receives no update at all and is skipped.
constexpr std::int32_t kChunk = 16;

// c(j) = c(j) + l(s) * t(s)(j) for s = 0..S-1 in order, zero t included, over the
// whole chunks of columns lo..hi-1, in vectors V of lane-wise doubles; chunks q
// with live[q] == 0 are skipped (live == nullptr: none). Exact only under the
// fast-form conditions (I5 under Invariants). Returns the first column of the
// partial chunk at the end, or hi when there is none or it is not live.
template <typename V, int S>
[[gnu::always_inline]] inline std::int32_t update_chunks(double* c, std::int32_t lo, std::int32_t hi,
                                                         const double* const* tr, const V* lv,
                                                         const std::uint8_t* live) {
  constexpr std::int32_t L = kLanes<V>;
  // The additions of one element form a chain of S dependent operations; G
  // independent chains of vectors are interleaved to keep the units busy.
  constexpr std::int32_t G = kChunk / L < 4 ? kChunk / L : 4;
  static_assert(kChunk % (G * L) == 0, "a chunk holds whole groups of vectors");
  std::int32_t j = lo;
  std::int32_t q = 0;
  for (; j + kChunk <= hi; j += kChunk, ++q) {
    if (live != nullptr && live[q] == 0) continue;
    for (std::int32_t g = j; g < j + kChunk; g += G * L) {
      V v[G];
      for (int w = 0; w < G; ++w) load(v[w], c + g + w * L);
      for (int s = 0; s < S; ++s) {
        for (int w = 0; w < G; ++w) {
          V ts;
          load(ts, tr[s] + g + w * L);
          v[w] = v[w] + lv[s] * ts;
        }
      }
      for (int w = 0; w < G; ++w) store(c + g + w * L, v[w]);
    }
  }
  return (live != nullptr && j < hi && live[q] == 0) ? hi : j;
}

// Local copies of the multipliers and pivot rows (so that the stores into c cannot
// be taken to change them), the multipliers also spread over the lanes of V.
template <typename V, int S>
struct StepOperands {
  [[gnu::always_inline]] StepOperands(const double* l, const double* const* t) {
    for (int s = 0; s < S; ++s) {
      tr[s] = t[s];
      ls[s] = l[s];
      broadcast(lv[s], l[s]);
    }
  }
  const double* tr[S];
  double ls[S];
  V lv[S];
};

// The vector of columns j..j+L-1, formed from their values on entry.
template <typename V, int S>
[[gnu::always_inline]] inline void updated_vector(V& v, const double* c, std::int32_t j,
                                                  const StepOperands<V, S>& op) {
  load(v, c + j);
  for (int s = 0; s < S; ++s) {
    V ts;
    load(ts, op.tr[s] + j);
    v = v + op.lv[s] * ts;
  }
}

// Columns lo..hi-1 of a row narrower than one vector of V, one by one.
template <typename V, int S>
[[gnu::always_inline]] inline void update_narrow(double* c, std::int32_t lo, std::int32_t hi,
                                                 const StepOperands<V, S>& op) {
  for (std::int32_t j = lo; j < hi; ++j) {
    double v = c[j];
    for (int s = 0; s < S; ++s) v = v + op.ls[s] * op.tr[s][j];
    c[j] = v;
  }
}

// The fast update for S live steps, S = 1..kPanel.
template <int S>
struct UpdateFast {
  template <typename V>
  struct In {
    [[gnu::always_inline]] static void run(double* c, std::int32_t lo, std::int32_t hi, const double* l,
                                           const double* const* t, const std::uint8_t* live) {
      const StepOperands<V, S> op(l, t);
      constexpr std::int32_t L = kLanes<V>;
      if (hi - lo < L) {
        update_narrow(c, lo, hi, op);
        return;
      }
      // The last L columns are formed first, from their values on entry, and
      // stored last: the columns they share with the vectors before them get
      // the same values twice (each element's result depends only on its own
      // value, its multipliers and its pivot-row entries), and no column is
      // left for one-by-one updates.
      V last;
      updated_vector(last, c, hi - L, op);
      std::int32_t j = update_chunks<V, S>(c, lo, hi, op.tr, op.lv, live);
      for (; j + L <= hi; j += L) {
        V v;
        updated_vector(v, c, j, op);
        store(c + j, v);
      }
      store(c + hi - L, last);
    }
  };
};

// True when x + 0.0 has the bits of x for every x in x[lo..hi): no -0.0 (which
// becomes +0.0) and no signalling NaN (which becomes quiet).
template <typename V>
struct KeepsBitsUnderZeroSum {
  [[gnu::always_inline]] static bool run(const double* x, std::int32_t lo, std::int32_t hi) {
    BitsOf<V> acc = {};
    std::int32_t j = lo;
    for (; j + kLanes<V> <= hi; j += kLanes<V>) {
      V v;
      load(v, x + j);
      const V sum = v + 0.0;
      acc |= reinterpret_cast<BitsOf<V>>(sum) ^ reinterpret_cast<BitsOf<V>>(v);
    }
    std::uint64_t r = or_of_lanes<V>(acc);
    for (; j < hi; ++j) r |= bits_of(x[j] + 0.0) ^ bits_of(x[j]);
    return r == 0;
  }
};

// Reads pivot row t over columns jt..n-1, once it is final: marks in `live` (if
// not null) the chunks of columns in which it has a nonzero entry, leaving the
// other marks as they are, and returns whether every entry is finite (x - x is
// +0.0 exactly then).
template <typename V>
struct ScanPivotRow {
  [[gnu::always_inline]] static bool run(const double* t, std::int32_t jt, std::int32_t n, std::uint8_t* live) {
    BitsOf<V> nonfinite = {};
    std::uint64_t nonfinite_rest = 0;
    std::int32_t j = jt;
    for (std::int32_t q = 0; j < n; j += kChunk, ++q) {
      const std::int32_t end = std::min(n, j + kChunk);
      BitsOf<V> any = {};
      std::int32_t e = j;
      for (; e + kLanes<V> <= end; e += kLanes<V>) {
        V v;
        load(v, t + e);
        const V difference = v - v;
        any |= reinterpret_cast<BitsOf<V>>(v);
        nonfinite |= reinterpret_cast<BitsOf<V>>(difference);
      }
      std::uint64_t r = or_of_lanes<V>(any);
      for (; e < end; ++e) {
        r |= bits_of(t[e]);
        nonfinite_rest |= bits_of(t[e] - t[e]);
      }
      if (live != nullptr) live[q] |= (r << 1) != 0;  // nonzero unless every entry is +0.0 or -0.0
    }
    return (or_of_lanes<V>(nonfinite) | nonfinite_rest) == 0;
  }
};

// (a) on a contiguous column x: the first r >= c of strictly largest |x(r)|,
// scanning r = c+1..rows-1 from c. A NaN never replaces the choice and a NaN
// choice is never replaced, so the result is c when x(c) is NaN, and otherwise
// the first row where the largest magnitude among the numbers is reached, if it
// exceeds |x(c)|, or c.
template <typename V>
struct PivotInColumn {
  [[gnu::always_inline]] static std::int32_t run(const double* x, std::int32_t c, std::int32_t rows) {
    constexpr std::int32_t L = kLanes<V>;
    const double first = std::fabs(x[c]);
    if (std::isnan(first)) return c;
    const BitsOf<V> magnitude = BitsOf<V>{} + ~kSignBit;
    // Two running maxima, so that their comparisons overlap; the largest of the
    // two is the largest of all. A NaN lane compares false and never takes over.
    V acc[2];
    broadcast(acc[0], first);
    broadcast(acc[1], first);
    std::int32_t r = c + 1;
    for (; r + 2 * L <= rows; r += 2 * L) {
      for (int w = 0; w < 2; ++w) {
        V v;
        load(v, x + r + w * L);
        const V m = reinterpret_cast<V>(reinterpret_cast<BitsOf<V>>(v) & magnitude);
        acc[w] = m > acc[w] ? m : acc[w];
      }
    }
    const V both = acc[0] > acc[1] ? acc[0] : acc[1];
    double largest = max_of_lanes<V>(both);
    for (; r < rows; ++r) {
      const double v = std::fabs(x[r]);
      if (v > largest) largest = v;
    }
    if (!(largest > first)) return c;
    // The first row that reaches it: the vector that holds it, then the row.
    r = c + 1;
    for (; r + L <= rows; r += L) {
      V v;
      load(v, x + r);
      const V m = reinterpret_cast<V>(reinterpret_cast<BitsOf<V>>(v) & magnitude);
      if (or_of_lanes<V>(reinterpret_cast<BitsOf<V>>(m == largest)) != 0) break;
    }
    while (std::fabs(x[r]) != largest) ++r;
    return r;
  }
};

// (e) on a contiguous column: x(r) = -(x(r) / pivot) for r = lo..hi-1.
template <typename V>
struct NegatedQuotients {
  [[gnu::always_inline]] static void run(double* x, std::int32_t lo, std::int32_t hi, double pivot) {
    std::int32_t r = lo;
    if (!std::isnan(pivot)) {  // then at most one operand is NaN: any placement gives it
      V p;
      broadcast(p, pivot);
      const BitsOf<V> sign = BitsOf<V>{} + kSignBit;
      for (; r + kLanes<V> <= hi; r += kLanes<V>) {
        V v;
        load(v, x + r);
        const V q = v / p;
        store(x + r, reinterpret_cast<V>(reinterpret_cast<BitsOf<V>>(q) ^ sign));
      }
    }
    for (; r < hi; ++r) x[r] = negated(ordered_quotient(x[r], pivot));
  }
};

// (f) on contiguous columns: y(r) = y(r) + l(r) * t for r = lo..hi-1, every row,
// as written. A result that is not NaN had no NaN operand and is the same in any
// operand placement; a vector with a NaN result is recomputed in order.
template <typename V>
struct ColumnUpdate {
  [[gnu::always_inline]] static void run(double* y, const double* l, double t, std::int32_t lo, std::int32_t hi) {
    constexpr std::int32_t L = kLanes<V>;
    V tv;
    broadcast(tv, t);
    auto update = [&](std::int32_t r, std::int32_t count) {  // count vectors from row r
      V v[2];
      BitsOf<V> nan = {};
      for (std::int32_t w = 0; w < count; ++w) {
        V yv, lv;
        load(yv, y + r + w * L);
        load(lv, l + r + w * L);
        v[w] = yv + lv * tv;
        nan |= reinterpret_cast<BitsOf<V>>(v[w] != v[w]);
      }
      if (or_of_lanes<V>(nan) == 0) {
        for (std::int32_t w = 0; w < count; ++w) store(y + r + w * L, v[w]);
      } else {
        for (std::int32_t e = r; e < r + count * L; ++e) y[e] = ordered_multiply_add(y[e], l[e], t);
      }
    };
    std::int32_t r = lo;
    for (; r + 2 * L <= hi; r += 2 * L) update(r, 2);
    for (; r + L <= hi; r += L) update(r, 1);
    for (; r < hi; ++r) y[r] = ordered_multiply_add(y[r], l[r], t);
  }
};

// The vector kernels of the solver, in the widest vectors the processor offers.
using UpdateFastKernel = void (*)(double*, std::int32_t, std::int32_t, const double*, const double* const*,
                                  const std::uint8_t*);
struct Kernels {
  UpdateFastKernel update[kPanel + 1];  // by the number of live steps; [0] is unused
  bool (*keeps_bits_under_zero_sum)(const double*, std::int32_t, std::int32_t);
  bool (*scan_pivot_row)(const double*, std::int32_t, std::int32_t, std::uint8_t*);
  std::int32_t (*pivot_in_column)(const double*, std::int32_t, std::int32_t);
  void (*negated_quotients)(double*, std::int32_t, std::int32_t, double);
  void (*column_update)(double*, const double*, double, std::int32_t, std::int32_t);
};

// Kernel K in vectors of two, four or eight lanes, compiled for the instruction
// set that has them.
struct TwoLanes {
  template <template <typename> class K, typename... A>
  static auto run(A... a) {
    return K<Vec2>::run(a...);
  }
};
#ifdef EIS_SOLVER_WIDE_VECTORS
struct FourLanes {
  template <template <typename> class K, typename... A>
  [[gnu::target("avx2")]] static auto run(A... a) {
    return K<Vec4>::run(a...);
  }
};
struct EightLanes {
  template <template <typename> class K, typename... A>
  [[gnu::target("avx512f")]] static auto run(A... a) {
    return K<Vec8>::run(a...);
  }
};
#endif

template <typename Lanes, int... S>
Kernels kernels_in(std::integer_sequence<int, S...>) {
  using std::int32_t;
  return {{nullptr, &Lanes::template run<UpdateFast<S + 1>::template In, double*, int32_t, int32_t, const double*,
                                         const double* const*, const std::uint8_t*>...},
          &Lanes::template run<KeepsBitsUnderZeroSum, const double*, int32_t, int32_t>,
          &Lanes::template run<ScanPivotRow, const double*, int32_t, int32_t, std::uint8_t*>,
          &Lanes::template run<PivotInColumn, const double*, int32_t, int32_t>,
          &Lanes::template run<NegatedQuotients, double*, int32_t, int32_t, double>,
          &Lanes::template run<ColumnUpdate, double*, const double*, double, int32_t, int32_t>};
}

const Kernels& kernels() {
  static const Kernels chosen = [] {
    const auto steps = std::make_integer_sequence<int, kPanel>{};
#ifdef EIS_SOLVER_WIDE_VECTORS
#ifndef EIS_SOLVER_AT_MOST_FOUR_LANES
    if (__builtin_cpu_supports("avx512f")) return kernels_in<EightLanes>(steps);
#endif
    if (__builtin_cpu_supports("avx2")) return kernels_in<FourLanes>(steps);
#endif
    return kernels_in<TwoLanes>(steps);
  }();
  return chosen;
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

// False when every one of the `count` multipliers from l is +0.0 or -0.0; a
// full panel's in vectors.
template <typename Count>
[[gnu::always_inline]] inline bool any_nonzero_multiplier(const double* l, Count count) {
  std::int32_t s = 0;
  Bits2 acc = {0, 0};
  for (; s + 2 <= count; s += 2) {
    Vec2 v;
    load(v, l + s);
    acc |= reinterpret_cast<Bits2>(v);
  }
  std::uint64_t r = acc[0] | acc[1];
  for (; s < count; ++s) r |= bits_of(l[s]);
  return (r << 1) != 0;
}

// Applies to row c, over columns lo..hi-1, the updates of `count` consecutive
// steps with multipliers l[0..count) and pivot rows t[0..count). `fast_allowed`
// says that the row is clean and the pivot rows are finite over those columns.
template <typename Count>
[[gnu::always_inline]] inline void update_row_of(double* c, std::int32_t lo, std::int32_t hi, const double* l,
                                                 const double* const* t, Count count, bool fast_allowed,
                                                 const std::uint8_t* live) {
  if (fast_allowed) {
    // Most rows of a sparse matrix have no nonzero multiplier in a panel: then
    // every product is a zero, which leaves every entry of a clean row as it is.
    if (!any_nonzero_multiplier(l, count)) return;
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
      if (n_live > 0) kernels().update[n_live](c, lo, hi, live_l, live_t, live);
      return;
    }
  }
  update_careful(c, lo, hi, l, t, count);
}

// The count of a full panel as a loop of fixed length.
[[gnu::always_inline]] inline void update_row(double* c, std::int32_t lo, std::int32_t hi, const double* l,
                                              const double* const* t, std::int32_t count, bool fast_allowed,
                                              const std::uint8_t* live) {
  if (count == kPanel) {
    update_row_of(c, lo, hi, l, t, std::integral_constant<std::int32_t, kPanel>{}, fast_allowed, live);
  } else {
    update_row_of(c, lo, hi, l, t, count, fast_allowed, live);
  }
}

// The solver's fixed workspace, on the stack of each call.
struct Workspace {
  std::uint8_t unclean[kTrackedRows];  // row may hold -0.0 or a signalling NaN
  // Chunks of columns in which a pivot row of the panel being applied is nonzero.
  std::uint8_t live_chunks[kTrackedRows / kChunk + 1];
  double panel[kPanel * kPanelRows];                      // a panel's own columns, column-major
  double rhs[kPanelRows];                                 // b during the forward substitution
  bool clean(std::int32_t i) const { return i < kTrackedRows && unclean[i] == 0; }
};

// Applies the interchanges and updates of steps k0..ke-1 to columns jt..n-1, which
// have received those of all earlier steps.
void update_trailing(std::int32_t n, double* const* a, const std::int32_t* pivots, Workspace& ws,
                     std::int32_t k0, std::int32_t ke, std::int32_t jt) {
  if (ke == k0 || jt == n) return;
  const std::int32_t steps = ke - k0;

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
  auto slot_of = [&](std::int32_t r) {
    std::int32_t q = 0;
    while (moved[q] != r) ++q;
    return q;
  };

  // 1. The interchanges carry the values of the moved rows (right of the panel)
  // from row to row; a value takes the update of step k with the multiplier of
  // the row in which it lies at step k. Following the interchanges gives, for
  // the values that end in each moved row, the multipliers of all the steps it
  // receives, in step order. A value that lies in row k at step k is that step's
  // pivot row and stays there; so the value that ends in row k of the panel
  // receives steps k0..k-1, and a value that ends below the panel all of them.
  std::int32_t value_in[2 * kPanel];  // value_in[q]: the value now in row moved[q]
  for (std::int32_t q = 0; q < n_moved; ++q) value_in[q] = q;
  double gathered[2 * kPanel][kPanel];  // by value, by step
  for (std::int32_t k = k0; k < ke; ++k) {
    const std::int32_t m = pivots[k] - 1;
    if (m != k) {
      std::swap(value_in[slot_of(k)], value_in[slot_of(m)]);
      std::swap_ranges(a[m] + jt, a[m] + n, a[k] + jt);
    }
    for (std::int32_t q = 0; q < n_moved; ++q) {
      if (moved[q] > k) gathered[value_in[q]][k - k0] = a[moved[q]][k];
    }
  }

  // 2. The rows of the panel's steps, in step order: row k takes steps k0..k-1
  // at once, each element keeping its step order; it is then final, the pivot
  // row t of step k. The chunks of columns in which some pivot row is nonzero
  // are gathered as the pivot rows become final; a chunk is live for a row when
  // any pivot row applied to it may be nonzero there.
  const std::int32_t chunks = (n - jt + kChunk - 1) / kChunk;
  std::uint8_t* live = nullptr;
  if (n <= kTrackedRows) {
    live = ws.live_chunks;
    std::fill(live, live + chunks, std::uint8_t{0});
  }
  const double* t[kPanel];
  bool pivot_rows_finite = true;
  for (std::int32_t k = k0; k < ke; ++k) {
    if (k > k0) {
      update_row(a[k], jt, n, gathered[value_in[slot_of(k)]], t, k - k0, pivot_rows_finite && ws.clean(k), live);
    }
    t[k - k0] = a[k];
    pivot_rows_finite = kernels().scan_pivot_row(a[k], jt, n, live) && pivot_rows_finite;
  }

  // 3. The moved rows below the panel take all the steps at once, each with the
  // multipliers of the rows its values passed through.
  for (std::int32_t q = 0; q < n_moved; ++q) {
    const std::int32_t i = moved[q];
    if (i >= ke) update_row(a[i], jt, n, gathered[value_in[q]], t, steps, pivot_rows_finite && ws.clean(i), live);
  }

  // 4. Every other row below the steps is neither read nor moved by them: it
  // takes all their updates at once with its own multipliers.
  std::int32_t q = 0;
  for (std::int32_t i = ke; i < n; ++i) {
    while (q < n_moved && moved[q] < i) ++q;
    if (q < n_moved && moved[q] == i) continue;
    update_row(a[i], jt, n, &a[i][k0], t, steps, pivot_rows_finite && ws.clean(i), live);
  }
}

// (b) of step k with pivot row m: the pivot entry and the permutation sign; and
// for the exchange of (c), which the caller makes, the merged cleanliness of the
// two rows that exchange their values. A tracked row k that takes the values of
// an untracked row m (m > k) can no longer be known clean.
void record_pivot(std::int32_t* pivots, Workspace& ws, std::int32_t n, std::int32_t k, std::int32_t m) {
  pivots[k] = m + 1;
  if (m != k) {
    pivots[n - 1] = -pivots[n - 1];
    if (m < kTrackedRows) {
      ws.unclean[k] = ws.unclean[m] = ws.unclean[k] | ws.unclean[m];
    } else if (k < kTrackedRows) {
      ws.unclean[k] = 1;
    }
  }
}

// Copies columns k0..k0+width-1 of rows k0..k0+rows-1 into the column-major panel
// copy (into == true) or back; the full width as a loop of fixed length.
template <typename Width>
void transfer_columns(double* const* a, double* panel, std::int32_t k0, std::int32_t rows, Width width, bool into) {
  for (std::int32_t r = 0; r < rows; ++r) {
    double* row = a[k0 + r] + k0;
    for (std::int32_t c = 0; c < width; ++c) {
      double& copy = panel[c * kPanelRows + r];
      if (into) {
        copy = row[c];
      } else {
        row[c] = copy;
      }
    }
  }
}

void transfer_panel(double* const* a, double* panel, std::int32_t k0, std::int32_t rows, std::int32_t width,
                    bool into) {
  if (width == kPanel) {
    transfer_columns(a, panel, k0, rows, std::integral_constant<std::int32_t, kPanel>{}, into);
  } else {
    transfer_columns(a, panel, k0, rows, width, into);
  }
}

// Steps k0..ke-1 on their own columns k0..ke-1, rows k0..n-1, in a column-major
// copy of that block: the pivot search, the multipliers and the column updates
// then run along contiguous columns, and each row of the matrix is visited twice
// per panel (copy in, copy out) instead of once per step. The copy holds exactly
// the values the matrix would, so every operation is the written one.
// With b not null, the forward substitution of each step follows its multipliers
// on b: its values depend on the multipliers and pivot rows of the steps so far
// only, so it may run along.
// Returns the step at which a zero pivot was met, or ke.
std::int32_t eliminate_panel_copied(std::int32_t n, double* const* a, std::int32_t* pivots, Workspace& ws,
                                    std::int32_t k0, std::int32_t ke, double* b) {
  const std::int32_t rows = n - k0;
  const std::int32_t width = ke - k0;
  const Kernels& vectors = kernels();
  auto column = [&](std::int32_t c) { return ws.panel + c * kPanelRows; };
  transfer_panel(a, ws.panel, k0, rows, width, true);
  std::int32_t k = k0;
  for (std::int32_t c = 0; c < width; ++c, ++k) {
    double* x = column(c);
    const std::int32_t m = vectors.pivot_in_column(x, c, rows);
    record_pivot(pivots, ws, n, k, k0 + m);
    std::swap(x[m], x[c]);
    const double pivot = x[c];
    if (pivot == 0.0) break;
    vectors.negated_quotients(x, c + 1, rows, pivot);
    if (b != nullptr) {  // forward substitution: the interchange, then every row, a zero b(k) included
      std::swap(b[k0 + m], b[k]);
      vectors.column_update(b + k0, x, b[k], c + 1, rows);
    }
    for (std::int32_t d = c + 1; d < width; ++d) {
      double* y = column(d);
      std::swap(y[m], y[c]);
      const double t = y[c];
      if (t != 0.0) vectors.column_update(y, x, t, c + 1, rows);
    }
  }
  transfer_panel(a, ws.panel, k0, rows, width, false);
  return k;
}

// Back substitution, b(k) = b(k) / A(k,k) and b(i) = b(i) + A(i,k) * (-b(k)) for
// i < k, k = n..1, taken by rows: each b(i) receives the same operations in the
// same order, the terms of k = n down to i+1 and then its division, but the rows
// are read along their length. C rows hi-C+1..hi at a time, so that their chains
// of additions overlap.
template <int C>
void back_substitute_rows(std::int32_t n, double* const* a, double* b, std::int32_t hi) {
  const double* row[C];
  double v[C];
  for (int q = 0; q < C; ++q) {
    row[q] = a[hi - q];
    v[q] = b[hi - q];
  }
  for (std::int32_t k = n - 1; k > hi; --k) {
    const double t = negated(b[k]);
    for (int q = 0; q < C; ++q) v[q] = ordered_multiply_add(v[q], row[q][k], t);
  }
  for (int q = 0; q < C; ++q) {
    const std::int32_t i = hi - q;
    v[q] = ordered_quotient(v[q], row[q][i]);
    b[i] = v[q];
    const double t = negated(v[q]);
    for (int p = q + 1; p < C; ++p) v[p] = ordered_multiply_add(v[p], row[p][i], t);
  }
}

void back_substitute(std::int32_t n, double* const* a, double* b) {
  std::int32_t hi = n - 1;
  switch (n % 4) {
    case 3: back_substitute_rows<3>(n, a, b, hi); hi -= 3; break;
    case 2: back_substitute_rows<2>(n, a, b, hi); hi -= 2; break;
    case 1: back_substitute_rows<1>(n, a, b, hi); hi -= 1; break;
    default: break;
  }
  for (; hi >= 3; hi -= 4) back_substitute_rows<4>(n, a, b, hi);
}

// The same steps in place, as written, for panels taller than the copy.
std::int32_t eliminate_panel_in_place(std::int32_t n, double* const* a, std::int32_t* pivots, Workspace& ws,
                                      std::int32_t k0, std::int32_t ke) {
  for (std::int32_t k = k0; k < ke; ++k) {
    std::int32_t m = k;
    for (std::int32_t i = k + 1; i < n; ++i) {
      if (std::fabs(a[i][k]) > std::fabs(a[m][k])) m = i;
    }
    record_pivot(pivots, ws, n, k, m);
    std::swap(a[m][k], a[k][k]);
    const double pivot = a[k][k];
    if (pivot == 0.0) return k;
    for (std::int32_t i = k + 1; i < n; ++i) a[i][k] = negated(ordered_quotient(a[i][k], pivot));
    for (std::int32_t j = k + 1; j < ke; ++j) {
      std::swap(a[m][j], a[k][j]);
      const double t = a[k][j];
      if (t == 0.0) continue;
      for (std::int32_t i = k + 1; i < n; ++i) a[i][j] = ordered_multiply_add(a[i][j], a[i][k], t);
    }
  }
  return ke;
}

}  // namespace

bool try_solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  std::int32_t& sign = pivots[n - 1];
  sign = 1;

  Workspace ws;
  const Kernels& vectors = kernels();
  for (std::int32_t i = 0; i < std::min(n, kTrackedRows); ++i) {
    ws.unclean[i] = vectors.keeps_bits_under_zero_sum(a[i], 0, n) ? 0 : 1;
  }

  // Orders that the panel copy holds take the forward substitution along with the
  // elimination, on a copy of b, so that b stays as it was for a singular matrix.
  const bool forward_along = n <= kPanelRows;
  if (forward_along) std::memcpy(ws.rhs, rhs, sizeof(double) * static_cast<std::size_t>(n));
  for (std::int32_t k0 = 0; k0 < n - 1; k0 += kPanel) {
    const std::int32_t ke = std::min(k0 + kPanel, n - 1);  // steps k0..ke-1, columns k0..ke-1
    // (a) to (f) on the panel's own columns; the columns right of the panel follow
    // in update_trailing.
    const std::int32_t k = n - k0 <= kPanelRows
                               ? eliminate_panel_copied(n, a, pivots, ws, k0, ke, forward_along ? ws.rhs : nullptr)
                               : eliminate_panel_in_place(n, a, pivots, ws, k0, ke);
    if (k < ke) {
      // (d) a zero pivot at step k: bring the columns right of the panel to the
      // state of that step.
      sign = 0;
      update_trailing(n, a, pivots, ws, k0, k, ke);
      return false;
    }
    update_trailing(n, a, pivots, ws, k0, ke, ke);
  }
  if (a[n - 1][n - 1] == 0.0) {
    sign = 0;
    return false;
  }

  if (forward_along) {
    std::memcpy(rhs, ws.rhs, sizeof(double) * static_cast<std::size_t>(n));
  } else {
    for (std::int32_t k = 0; k < n - 1; ++k) {
      std::swap(rhs[pivots[k] - 1], rhs[k]);
      const double t = rhs[k];
      for (std::int32_t i = k + 1; i < n; ++i) rhs[i] = ordered_multiply_add(rhs[i], a[i][k], t);
    }
  }
  back_substitute(n, a, rhs);
  return true;
}

void solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  if (!try_solve_dense(n, a, pivots, rhs)) {
    std::fputs("The matrix A is numerically singular", stderr);
    std::exit(kExitSingular);
  }
}

}  // namespace eis

// Exact power-of-two row equilibration.
//
//   EQUILIBRATE_ROWS( N, A, RHS )
//
// Purpose
//   Partial pivoting compares the magnitudes of the entries of one column across
//   rows. When the rows of a system differ in scale by many orders of magnitude (an
//   equation written in amperes beside one written in moles per cubic metre), the
//   comparison follows the units rather than the coupling, the chosen pivots can be
//   small relative to their own row, and the elimination loses most of the digits.
//   Scaling every row so that its largest entry has magnitude in [1/2, 1) makes the
//   comparison meaningful again.
//
//   Row i and RHS(i) are multiplied by 2^-s(i), where s(i) is the binary exponent e
//   of the row's largest finite nonzero magnitude (|a| = f * 2^e, 1/2 <= f < 1).
//   Multiplying by a power of two changes only the exponent of a double, not its
//   significand, so every scaled entry is exact: the scaled system D A x = D b (D
//   diagonal, of powers of two) has exactly the solution of A x = b. Only the
//   pivots that partial pivoting chooses change.
//
//   Exactness has one limit: the exponent range. A row whose largest entry is large
//   may hold an entry (or a right-hand side) so much smaller that 2^-e would push it
//   below the smallest normal number, where it would lose bits; and a row whose
//   largest entry is tiny may have a right-hand side that 2^-e would push past the
//   largest finite number. In those rows s(i) is moved towards 0 just as far as
//   needed for every scaled value to stay exact: a downward scaling stops where the
//   smallest nonzero value (entries and RHS(i)) reaches the normal range, and is
//   dropped altogether when that value is already subnormal; an upward scaling
//   stops where RHS(i) reaches the largest binade. The row is then scaled less than
//   fully, never inexactly.
//
// Arguments
//   N     (input) int32. The order of the system, N >= 1.
//   A     (input/output) N row pointers, each to at least N doubles. On return
//         row i holds its entries times 2^-s(i). Zero entries keep their sign;
//         infinite and NaN entries are left exactly as they were (payloads and
//         signalling NaNs included). A row without a finite nonzero entry keeps the
//         factor 1.
//   RHS   (input/output) N doubles; RHS(i) is multiplied by the factor of row i,
//         under the same rules.
//
//   EQUILIBRATE_ROWS( N, A, RHS, PATTERN )
//
// Purpose
//   The same scaling of a sparse system held densely, visiting only the
//   positions that may be nonzero: the model's systems have about a tenth of
//   their N*N entries in their pattern. A zero entry is neither the largest nor
//   the smallest finite nonzero magnitude of its row, and a zero times a power of
//   two is the same zero, sign included; so when every entry outside PATTERN is
//   zero, the extremes, the factors and every scaled entry are bit for bit those
//   of the dense form.
//
// Arguments
//   N       (input) int32. The order of the system, N >= 1.
//   A       (input/output) as above. On entry every entry outside PATTERN is
//           +0.0 or -0.0; it is not read and keeps its value.
//   RHS     (input/output) as above; RHS(i) is always visited.
//   PATTERN (input) the columns of each row that may hold a nonzero entry:
//           ROW_START holds N+1 nondecreasing offsets from 0 to the number of
//           COLUMNS, and row i's columns, each in [0, N) and each listed once
//           (a column listed twice would be scaled twice), are
//           COLUMNS(ROW_START(i)) .. COLUMNS(ROW_START(i+1)-1). An empty
//           pattern (no offsets) stands for every column: the dense form runs.
//           A nonempty pattern whose offsets do not number N+1 or do not end at
//           the number of COLUMNS throws std::invalid_argument before anything
//           is written.
#include "solver/row_equilibration.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

// Both forms are compiled twice, for processors with AVX2 and for the rest,
// and the loader picks one (why not the solver's table of kernels: see
// solve_dense.hpp); the build with baseline vectors only keeps the second, so
// that its tests run it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(EIS_SOLVER_BASELINE_VECTORS)
#define EIS_EQUILIBRATION_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define EIS_EQUILIBRATION_CLONES
#endif

namespace eis {
namespace {

// frexp exponent limits of the normal doubles: |x| = f * 2^e, 1/2 <= f < 1.
constexpr int kMinNormalExponent = std::numeric_limits<double>::min_exponent;  // -1021
constexpr int kMaxExponent = std::numeric_limits<double>::max_exponent;        // 1024
constexpr int kExponentBias = kMaxExponent - 1;                                 // 1023

// The frexp exponent e of a finite nonzero magnitude: read from the exponent
// field of a normal number (biased exponent - 1022), by frexp for a subnormal one.
int binary_exponent(double magnitude) {
  const int biased = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52 & 0x7ff);
  if (biased != 0) return biased - (kExponentBias - 1);
  int e = 0;
  std::frexp(magnitude, &e);
  return e;
}

// 2^-s for s in [kMinNormalExponent - 1, 1 - kMinNormalExponent] = [-1022, 1022],
// a normal power of two: its exponent field alone.
double normal_power_of_two(int s) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(kExponentBias - s) << 52);
}

// Multiplies x by 2^-s unless it is infinite or NaN. The caller has chosen s so that
// the product is exact.
double scaled(double x, double factor) { return std::isfinite(x) ? x * factor : x; }
double scaled_by_ldexp(double x, int s) { return std::isfinite(x) ? std::ldexp(x, -s) : x; }

// Four doubles side by side (two SSE2 registers, or one AVX2 register in the
// clone compiled for processors that have it), and their bit patterns.
using Lanes = double __attribute__((vector_size(32)));
using LaneBits = std::uint64_t __attribute__((vector_size(32)));

constexpr std::uint64_t kMagnitudeMask = ~(std::uint64_t{1} << 63);

// The entries of one row that the equilibration visits, k = 0 .. count-1: every
// column in turn, or the listed columns of a row pattern. Four at a time they
// are loaded into and stored from lanes.
struct EveryColumn {
  double* row;

  double& operator[](std::int32_t k) const { return row[k]; }
  void load4(std::int32_t k, Lanes& x) const { std::memcpy(&x, row + k, sizeof x); }
  void store4(std::int32_t k, const Lanes& y) const { std::memcpy(row + k, &y, sizeof y); }
};

struct ListedColumns {
  double* row;
  const std::int32_t* columns;

  double& operator[](std::int32_t k) const { return row[columns[k]]; }
  void load4(std::int32_t k, Lanes& x) const {
    const std::int32_t* c = columns + k;
    x = Lanes{row[c[0]], row[c[1]], row[c[2]], row[c[3]]};
  }
  void store4(std::int32_t k, const Lanes& y) const {
    const std::int32_t* c = columns + k;
    for (int lane = 0; lane < 4; ++lane) row[c[lane]] = y[lane];
  }
};

// The largest and the smallest finite nonzero magnitudes of a row (0 and
// infinity when there is none). NaN compares false and drops out; infinity is
// excluded explicitly. Comparisons and selections are exact, so the lanes give
// the same extremes as one value after the other, in any order of the entries.
struct Extremes {
  double largest;
  double smallest;
};

template <class Entries>
[[gnu::always_inline]] inline Extremes extremes_of(const Entries& entries, std::int32_t count) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const LaneBits magnitude_mask = {kMagnitudeMask, kMagnitudeMask, kMagnitudeMask, kMagnitudeMask};
  const Lanes zero = {0.0, 0.0, 0.0, 0.0};
  const Lanes infinite = {inf, inf, inf, inf};
  // Two sets of running extremes, so that neighbouring groups of four do not
  // wait for each other.
  Lanes largest[2] = {zero, zero};
  Lanes smallest[2] = {infinite, infinite};
  std::int32_t k = 0;
  for (; k + 8 <= count; k += 8) {
    for (int set = 0; set < 2; ++set) {
      Lanes x;
      entries.load4(k + 4 * set, x);
      const Lanes m = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(x) & magnitude_mask);
      const Lanes finite = m < infinite ? m : zero;
      const Lanes nonzero = finite != zero ? finite : infinite;
      largest[set] = finite > largest[set] ? finite : largest[set];
      smallest[set] = nonzero < smallest[set] ? nonzero : smallest[set];
    }
  }
  // Folded lanes: the lanes hold no NaN and no negative zero, so the extremes
  // do not depend on the order in which they are compared.
  Lanes high = largest[1] > largest[0] ? largest[1] : largest[0];
  Lanes low = smallest[1] < smallest[0] ? smallest[1] : smallest[0];
  Extremes e{std::max(std::max(high[0], high[1]), std::max(high[2], high[3])),
             std::min(std::min(low[0], low[1]), std::min(low[2], low[3]))};
  for (; k < count; ++k) {
    const double m = std::fabs(entries[k]);
    if (m < inf && m > e.largest) e.largest = m;
    if (m != 0.0 && m < e.smallest) e.smallest = m;
  }
  return e;
}

// Multiplies the finite entries of a row by a normal power of two and leaves
// infinities and NaN exactly as they are (payloads and signalling NaN
// included): the product is formed in every lane and kept where the entry is
// finite.
template <class Entries>
[[gnu::always_inline]] inline void scale_finite(const Entries& entries, std::int32_t count, double factor) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const LaneBits magnitude_mask = {kMagnitudeMask, kMagnitudeMask, kMagnitudeMask, kMagnitudeMask};
  const Lanes infinite = {inf, inf, inf, inf};
  const Lanes f = {factor, factor, factor, factor};
  std::int32_t k = 0;
  for (; k + 4 <= count; k += 4) {
    Lanes x;
    entries.load4(k, x);
    const Lanes m = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(x) & magnitude_mask);
    const Lanes y = m < infinite ? x * f : x;
    entries.store4(k, y);
  }
  for (; k < count; ++k) entries[k] = scaled(entries[k], factor);
}

// The power of two 2^-s by which one row and its right-hand side are multiplied.
struct RowFactor {
  int s = 0;            // 0: the row keeps the factor 1
  double factor = 0.0;  // 2^-s when that is a normal number, else 0 (scale by ldexp)
};

// The factor of a row from the extremes of its finite nonzero magnitudes and its
// right-hand side `rhs_value`: s is the exponent of the largest magnitude, moved
// towards 0 as far as the exponent range needs for every scaled value to stay
// exact.
RowFactor row_factor(const Extremes& extremes, double rhs_value) {
  const double inf = std::numeric_limits<double>::infinity();
  if (extremes.largest == 0.0) return {};

  int s = binary_exponent(extremes.largest);
  const double b = std::fabs(rhs_value);
  const bool rhs_counts = b != 0.0 && b < inf;
  if (s > 0) {
    // Scaling down: keep the smallest value of the row and of RHS(i) normal.
    const double lowest = rhs_counts ? std::min(extremes.smallest, b) : extremes.smallest;
    s = std::min(s, std::max(0, binary_exponent(lowest) - kMinNormalExponent));
  } else if (s < 0 && rhs_counts) {
    // Scaling up: keep RHS(i) finite.
    s = std::max(s, binary_exponent(b) - kMaxExponent);
  }
  if (s == 0) return {};
  if (s >= kMinNormalExponent - 1 && s <= -kMinNormalExponent + 1) {
    return {s, normal_power_of_two(s)};
  }
  // Only a row whose largest entry is subnormal needs a factor beyond the
  // normal range.
  return {s, 0.0};
}

double scaled(double x, const RowFactor& f) {
  return f.factor != 0.0 ? scaled(x, f.factor) : scaled_by_ldexp(x, f.s);
}

// Equilibrates one row, whose entries are `count` in all, and its right-hand
// side.
template <class Entries>
[[gnu::always_inline]] inline void equilibrate_row(const Entries& entries, std::int32_t count, double& rhs_value) {
  const RowFactor f = row_factor(extremes_of(entries, count), rhs_value);
  if (f.s == 0) return;
  if (f.factor != 0.0) {
    scale_finite(entries, count, f.factor);
  } else {
    for (std::int32_t k = 0; k < count; ++k) entries[k] = scaled_by_ldexp(entries[k], f.s);
  }
  rhs_value = scaled(rhs_value, f);
}

}  // namespace

EIS_EQUILIBRATION_CLONES void equilibrate_rows(std::int32_t n, double* const* a, double* rhs) {
  for (std::int32_t i = 0; i < n; ++i) equilibrate_row(EveryColumn{a[i]}, n, rhs[i]);
}

EIS_EQUILIBRATION_CLONES void equilibrate_rows(std::int32_t n, double* const* a, double* rhs,
                                               const RowPattern& pattern) {
  if (pattern.every_column()) {
    equilibrate_rows(n, a, rhs);
    return;
  }
  if (pattern.row_start.size() != static_cast<std::size_t>(n) + 1 ||
      pattern.row_start.back() != static_cast<std::int64_t>(pattern.columns.size())) {
    throw std::invalid_argument("row pattern does not match the order of the system");
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t start = pattern.row_start[static_cast<std::size_t>(i)];
    const std::int32_t count = pattern.row_start[static_cast<std::size_t>(i) + 1] - start;
    equilibrate_row(ListedColumns{a[i], pattern.columns.data() + start}, count, rhs[i]);
  }
}

}  // namespace eis

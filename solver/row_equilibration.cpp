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
#include "solver/row_equilibration.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace eis {
namespace {

// frexp exponent limits of the normal doubles: |x| = f * 2^e, 1/2 <= f < 1.
constexpr int kMinNormalExponent = std::numeric_limits<double>::min_exponent;  // -1021
constexpr int kMaxExponent = std::numeric_limits<double>::max_exponent;        // 1024

int binary_exponent(double magnitude) {
  int e = 0;
  std::frexp(magnitude, &e);
  return e;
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

// The largest and the smallest finite nonzero magnitudes of a row (0 and
// infinity when there is none). NaN compares false and drops out; infinity is
// excluded explicitly. Comparisons and selections are exact, so the lanes give
// the same extremes as one value after the other.
struct Extremes {
  double largest;
  double smallest;
};

[[gnu::target_clones("avx2", "default")]] Extremes finite_nonzero_extremes(const double* row,
                                                                           std::int32_t n) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const LaneBits magnitude_mask = {kMagnitudeMask, kMagnitudeMask, kMagnitudeMask, kMagnitudeMask};
  const Lanes zero = {0.0, 0.0, 0.0, 0.0};
  const Lanes infinite = {inf, inf, inf, inf};
  // Two sets of running extremes, so that neighbouring groups of four do not
  // wait for each other.
  Lanes largest[2] = {zero, zero};
  Lanes smallest[2] = {infinite, infinite};
  std::int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    for (int set = 0; set < 2; ++set) {
      Lanes x;
      std::memcpy(&x, row + j + 4 * set, sizeof x);
      const Lanes m = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(x) & magnitude_mask);
      const Lanes finite = m < infinite ? m : zero;
      const Lanes nonzero = finite != zero ? finite : infinite;
      largest[set] = finite > largest[set] ? finite : largest[set];
      smallest[set] = nonzero < smallest[set] ? nonzero : smallest[set];
    }
  }
  Extremes e{0.0, inf};
  for (int set = 0; set < 2; ++set) {
    for (int lane = 0; lane < 4; ++lane) {
      e.largest = std::max(e.largest, largest[set][lane]);
      e.smallest = std::min(e.smallest, smallest[set][lane]);
    }
  }
  for (; j < n; ++j) {
    const double m = std::fabs(row[j]);
    if (m < inf && m > e.largest) e.largest = m;
    if (m != 0.0 && m < e.smallest) e.smallest = m;
  }
  return e;
}

// Multiplies the finite entries of a row by a normal power of two and leaves
// infinities and NaN exactly as they are (payloads and signalling NaN
// included): the product is formed in every lane and kept where the entry is
// finite.
[[gnu::target_clones("avx2", "default")]] void scale_finite(double* row, std::int32_t n,
                                                            double factor) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const LaneBits magnitude_mask = {kMagnitudeMask, kMagnitudeMask, kMagnitudeMask, kMagnitudeMask};
  const Lanes infinite = {inf, inf, inf, inf};
  const Lanes f = {factor, factor, factor, factor};
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    Lanes x;
    std::memcpy(&x, row + j, sizeof x);
    const Lanes m = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(x) & magnitude_mask);
    const Lanes y = m < infinite ? x * f : x;
    std::memcpy(row + j, &y, sizeof y);
  }
  for (; j < n; ++j) row[j] = scaled(row[j], factor);
}

}  // namespace

void equilibrate_rows(std::int32_t n, double* const* a, double* rhs) {
  const double inf = std::numeric_limits<double>::infinity();
  for (std::int32_t i = 0; i < n; ++i) {
    double* row = a[i];

    const Extremes extremes = finite_nonzero_extremes(row, n);
    const double largest = extremes.largest;
    const double smallest = extremes.smallest;
    if (largest == 0.0) continue;

    int s = binary_exponent(largest);
    const double b = std::fabs(rhs[i]);
    const bool rhs_counts = b != 0.0 && b < inf;
    if (s > 0) {
      // Scaling down: keep the smallest value of the row and of RHS(i) normal.
      const double lowest = rhs_counts ? std::min(smallest, b) : smallest;
      s = std::min(s, std::max(0, binary_exponent(lowest) - kMinNormalExponent));
    } else if (s < 0 && rhs_counts) {
      // Scaling up: keep RHS(i) finite.
      s = std::max(s, binary_exponent(b) - kMaxExponent);
    }
    if (s == 0) continue;

    if (s >= kMinNormalExponent - 1 && s <= -kMinNormalExponent + 1) {
      const double factor = std::ldexp(1.0, -s);  // a normal power of two
      scale_finite(row, n, factor);
      rhs[i] = scaled(rhs[i], factor);
    } else {
      // Only a row whose largest entry is subnormal needs a factor beyond the
      // normal range.
      for (std::int32_t j = 0; j < n; ++j) row[j] = scaled_by_ldexp(row[j], s);
      rhs[i] = scaled_by_ldexp(rhs[i], s);
    }
  }
}

}  // namespace eis

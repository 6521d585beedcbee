// The production solver against the literal elimination, bit for bit, over
// thousands of systems: dense and sparse ones of many orders, ties and exact
// zeros, the block structure of the impedance model, singular ones, and entries
// sprinkled with -0.0, subnormals, infinities and NaNs of distinct payloads and
// signs, quiet and signalling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "solver/row_equilibration.hpp"
#include "tests/support/bit_identity.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/sample_systems.hpp"
#include "tests/support/solver_systems.hpp"

namespace eis {
namespace {

using test_support::from_bits;
using test_support::model_like;
using test_support::model_like_order;
using test_support::random_dense;
using test_support::solves_bit_identically;

enum class Pattern { Dense, Sparse, SmallIntegers, ModelLike, SingularAtStep };

const char* name(Pattern p) {
  switch (p) {
    case Pattern::Dense: return "dense";
    case Pattern::Sparse: return "sparse";
    case Pattern::SmallIntegers: return "small integers";
    case Pattern::ModelLike: return "model-like";
    case Pattern::SingularAtStep: return "singular at a chosen step";
  }
  return "";
}

// A value that exercises a special rule of the arithmetic or of the pivot search.
double special(std::mt19937_64& rng) {
  const std::uint64_t payload = std::uniform_int_distribution<std::uint64_t>(1, (std::uint64_t{1} << 51) - 1)(rng);
  const std::uint64_t sign = (rng() & 1) ? std::uint64_t{1} << 63 : 0;
  switch (rng() % 8) {
    case 0: return -0.0;
    case 1: return 0.0;
    case 2: return from_bits(sign | (rng() % 1000 + 1));                 // subnormal
    case 3: return from_bits(sign | 0x7ff0'0000'0000'0000);              // infinity
    case 4: return from_bits(sign | 0x7ff8'0000'0000'0000 | payload);    // quiet NaN
    case 5: return from_bits(sign | 0x7ff0'0000'0000'0000 | payload);    // signalling NaN
    case 6: return (rng() & 1) ? 1e308 : -1e308;
    default: return (rng() & 1) ? 1e-300 : -3e-300;
  }
}

struct Recipe {
  Pattern pattern;
  std::int32_t n;
  double special_rate;
  bool equilibrate;
};

DenseSystem make(const Recipe& r, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  DenseSystem s = r.pattern == Pattern::ModelLike ? model_like((r.n - 26) / 12 + 2, rng, 12.0)
                                                  : random_dense(r.n, rng, 12.0);
  const std::int32_t n = s.order;
  const std::int32_t singular_step = std::uniform_int_distribution<std::int32_t>(0, n - 1)(rng);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      double& v = s.rows[i][j];
      switch (r.pattern) {
        case Pattern::Sparse: if (chance(rng) > 0.1) v = 0.0; break;
        case Pattern::SmallIntegers: v = static_cast<double>(static_cast<int>(rng() % 5) - 2); break;
        case Pattern::SingularAtStep: if (i >= singular_step && j <= singular_step) v = 0.0; break;
        default: break;
      }
      if (chance(rng) < r.special_rate) v = special(rng);
    }
    if (chance(rng) < r.special_rate) s.rhs[i] = special(rng);
  }
  if (r.equilibrate) equilibrate_rows(n, s.rows.data(), s.rhs.data());
  return s;
}

void check_many(std::uint64_t first_seed, int count, std::int32_t max_order) {
  const Pattern patterns[] = {Pattern::Dense, Pattern::Sparse, Pattern::SmallIntegers, Pattern::ModelLike,
                              Pattern::SingularAtStep};
  const double rates[] = {0.0, 0.0, 0.002, 0.02, 0.2};
  for (std::uint64_t seed = first_seed; seed < first_seed + count; ++seed) {
    std::mt19937_64 rng(seed);
    Recipe r;
    r.pattern = patterns[rng() % 5];
    r.n = std::uniform_int_distribution<std::int32_t>(1, max_order)(rng);
    if (r.pattern == Pattern::ModelLike) r.n = 12 * static_cast<std::int32_t>(rng() % 4 + 1) + 26;
    r.special_rate = rates[rng() % 5];
    r.equilibrate = rng() & 1;
    const DenseSystem s = make(r, rng);
    ASSERT_TRUE(solves_bit_identically(s))
        << "seed " << seed << ": " << name(r.pattern) << ", order " << s.order << ", special rate " << r.special_rate
        << (r.equilibrate ? ", equilibrated" : "");
  }
}

TEST(SolveDenseIdentity, SmallOrders) { check_many(0, 3000, 24); }

TEST(SolveDenseIdentity, MediumOrders) { check_many(100000, 300, 90); }

// The orders of the two programs, with the structure of their systems, and a few
// dense ones larger still.
TEST(SolveDenseIdentity, ProgramOrders) {
  for (std::int32_t nodes : {25, 27}) {
    for (double rate : {0.0, 0.0005}) {
      for (std::uint64_t seed : {1, 2}) {
        std::mt19937_64 rng(seed);
        const DenseSystem s = make({Pattern::ModelLike, model_like_order(nodes), rate, true}, rng);
        EXPECT_TRUE(solves_bit_identically(s)) << nodes << " nodes, seed " << seed << ", special rate " << rate;
      }
    }
  }
  for (std::int32_t n : {301, 326}) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(n));
    EXPECT_TRUE(solves_bit_identically(make({Pattern::Dense, n, 0.0, true}, rng))) << n;
  }
}

// Orders whose first panels are too tall for the solver's column-major copy and
// are eliminated in place, the later ones in the copy.
TEST(SolveDenseIdentity, LargeOrders) {
  for (Pattern p : {Pattern::Dense, Pattern::Sparse, Pattern::SingularAtStep}) {
    std::mt19937_64 rng(7);
    const DenseSystem s = make({p, 420, 0.001, true}, rng);
    EXPECT_TRUE(solves_bit_identically(s)) << name(p);
  }
}

// An order past the rows whose cleanliness the solver tracks: the pivot row of
// the second step is untracked, and its -0.0 moves into a tracked row that
// then takes the updates of its panel's steps. Nearly the identity, so both
// eliminations skip almost everything and the test stays quick at this order.
TEST(SolveDenseIdentity, PivotRowBeyondTheTrackedRows) {
  const std::int32_t n = 4100;
  DenseSystem s(n);
  for (std::int32_t i = 0; i < n; ++i) {
    s.rows[i][i] = 1.0;
    s.rhs[i] = 1.0;
  }
  s.rows[0][101] = 1.0;
  s.rows[1][0] = 0.5;
  s.rows[1][n - 1] = 1.0;
  s.rows[n - 1][0] = -0.25;
  s.rows[n - 1][1] = 2.0;  // the pivot of the second step
  s.rows[n - 1][100] = -0.0;
  EXPECT_TRUE(solves_bit_identically(s));
}

}  // namespace
}  // namespace eis

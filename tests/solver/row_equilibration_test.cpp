// Power-of-two row equilibration: every row is scaled exactly, by its own power of
// two, with its right-hand side, to the same bits whether every entry or only a
// row pattern is visited; and partial pivoting on the scaled rows picks pivots by
// coupling, not by the units of the rows.
#include "solver/row_equilibration.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "solver/solve_dense.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/solver_systems.hpp"

namespace eis {
namespace {

using test_support::bits;
using test_support::copy_of;
using test_support::from_bits;
using test_support::system_of;

const double inf = std::numeric_limits<double>::infinity();
const double qnan = from_bits(0x7ff8'0000'0000'0123);
const double snan = from_bits(0xfff0'0000'0000'0456);
const double tiny = std::numeric_limits<double>::denorm_min();

// Checks that `after` is `before` times 2^-s exactly: the same significand and
// the exponent lowered by s; non-finite values and zeros keep their bits.
void expect_scaled(double before, double after, int s) {
  if (!std::isfinite(before) || before == 0.0) {
    EXPECT_EQ(bits(after), bits(before)) << before;
    return;
  }
  int e_before = 0, e_after = 0;
  const double f_before = std::frexp(before, &e_before);
  const double f_after = std::frexp(after, &e_after);
  EXPECT_EQ(bits(f_after), bits(f_before)) << before << " -> " << after;
  EXPECT_EQ(e_after, e_before - s) << before << " -> " << after;
}

// The ways of visiting the entries: every entry, a row pattern that is empty
// (which stands for every entry), one that lists just the three placed columns
// of the first three rows (in the placement's order, not sorted), and one that
// lists every column of every row from the last to the first.
enum class Visit { every_entry, empty_pattern, placed_columns, every_column_reversed };
const Visit kVisits[] = {Visit::every_entry, Visit::empty_pattern, Visit::placed_columns,
                         Visit::every_column_reversed};

std::string visit_name(Visit visit) {
  switch (visit) {
    case Visit::every_entry: return "every entry";
    case Visit::empty_pattern: return "empty pattern";
    case Visit::placed_columns: return "placed columns";
    case Visit::every_column_reversed: return "every column reversed";
  }
  return "";
}

RowPattern pattern_of(Visit visit, std::int32_t order, const std::int32_t (&at)[3]) {
  RowPattern p;
  if (visit == Visit::every_entry || visit == Visit::empty_pattern) return p;
  p.row_start.push_back(0);
  for (std::int32_t i = 0; i < order; ++i) {
    if (visit == Visit::placed_columns && i < 3) p.columns.insert(p.columns.end(), at, at + 3);
    if (visit == Visit::every_column_reversed) {
      for (std::int32_t j = order - 1; j >= 0; --j) p.columns.push_back(j);
    }
    p.row_start.push_back(static_cast<std::int32_t>(p.columns.size()));
  }
  return p;
}

void equilibrate(Visit visit, DenseSystem& s, const RowPattern& pattern) {
  if (visit == Visit::every_entry) {
    equilibrate_rows(s.order, s.rows.data(), s.rhs.data());
  } else {
    equilibrate_rows(s.order, s.rows.data(), s.rhs.data(), pattern);
  }
}

struct Case {
  const char* name;
  std::vector<double> row;  // one row of a 3 x 3 system
  double rhs;
  int s;  // the exponent the row is divided by: factor 2^-s
};

// Each case by each way of visiting the entries: the pattern forms must scale
// exactly as the dense form does.
TEST(EquilibrateRows, ScalesEachRowAndItsRightHandSideByAPowerOfTwo) {
  const std::vector<Case> cases = {
      {"largest magnitude scaled into [1/2, 1)", {3.0, -1e-3, 40.0}, 7.0, 6},
      {"negative largest entry", {-1e12, 5.0, 0.1}, -2.0, 40},
      {"small row scaled up", {1e-9, -3e-10, 0.0}, 1e-9, -29},
      {"largest already in [1/2, 1)", {0.75, 0.5, -0.625}, 1.0, 0},
      {"zero row keeps factor 1", {0.0, -0.0, 0.0}, 3.0, 0},
      {"only non-finite entries keep factor 1", {inf, qnan, -inf}, 3.0, 0},
      {"non-finite entries pass through, the rest is scaled", {qnan, 12.0, snan}, 4.5, 4},
      {"infinite entry does not set the scale", {-inf, 0.3, 2.0}, -inf, 2},
      {"signed zeros and zero right-hand side stay", {-0.0, 5.0, 0.0}, -0.0, 3},
      // Limits of exactness: scaling stops where a value would leave the normal
      // range, or is dropped when one is already subnormal.
      {"down-scaling stops where the smallest entry would turn subnormal", {1e300, 1e-300, 1.0}, 1.0, 25},
      {"down-scaling stops where the right-hand side would turn subnormal", {1e300, 1.0, 1.0}, 1e-300, 25},
      {"subnormal entry: no down-scaling at all", {4.0, tiny, 1.0}, 0.0, 0},
      {"up-scaling stops where the right-hand side would overflow", {std::ldexp(1.0, -600), 0.0, 0.0}, 1e300, -27},
      {"subnormal largest entry is scaled up beyond the normal factors", {3 * tiny, tiny, 0.0}, tiny, -1072},
  };
  // The three values of a row sit in a longer, otherwise zero row at places
  // that the equilibration reaches four or eight at a time and one at a time.
  struct Placement {
    std::int32_t order;
    std::int32_t at[3];
  };
  const Placement placements[] = {{3, {0, 1, 2}}, {19, {1, 10, 17}}, {19, {15, 7, 18}}, {21, {3, 12, 20}}};
  for (const Placement& place : placements) {
    for (const Case& c : cases) {
      auto spread = [&](std::vector<double> three) {
        std::vector<double> row(static_cast<std::size_t>(place.order), 0.0);
        for (int k = 0; k < 3; ++k) row[static_cast<std::size_t>(place.at[k])] = three[static_cast<std::size_t>(k)];
        return row;
      };
      // The case's row sits between two other rows that must keep their own
      // scale; the other rows of the system are zero.
      std::vector<std::vector<double>> rows(static_cast<std::size_t>(place.order),
                                            std::vector<double>(static_cast<std::size_t>(place.order), 0.0));
      std::vector<double> rhs(static_cast<std::size_t>(place.order), 0.0);
      rows[0] = spread({1.0, 2.0, 3.0});
      rows[1] = spread(c.row);
      rows[2] = spread({0.0, 0.125, -0.25});
      rhs[0] = 1.0;
      rhs[1] = c.rhs;
      rhs[2] = 0.5;
      for (const Visit visit : kVisits) {
        SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(place.order) + ", " + visit_name(visit));
        DenseSystem s = system_of(rows, rhs);
        const DenseSystem before = copy_of(s);
        equilibrate(visit, s, pattern_of(visit, place.order, place.at));
        for (std::int32_t j = 0; j < s.order; ++j) {
          expect_scaled(before.rows[0][j], s.rows[0][j], 2);
          expect_scaled(before.rows[1][j], s.rows[1][j], c.s);
          expect_scaled(before.rows[2][j], s.rows[2][j], -1);
        }
        expect_scaled(before.rhs[0], s.rhs[0], 2);
        expect_scaled(before.rhs[1], s.rhs[1], c.s);
        expect_scaled(before.rhs[2], s.rhs[2], -1);
        for (std::int32_t i = 3; i < s.order; ++i) {
          for (std::int32_t j = 0; j < s.order; ++j) EXPECT_EQ(bits(s.rows[i][j]), bits(0.0));
        }
      }
    }
  }
}

// Random sparse systems whose patterns hold the awkward values of
// floating point: signed zeros, subnormals, infinities, NaN with payloads,
// rows whose largest entry is huge, tiny or subnormal (factors beyond the
// normal range), right-hand sides that stop the scaling, and rows with an
// empty pattern. Outside the pattern lie zeros of either sign. Visiting the
// pattern must leave every bit as visiting every entry does.
TEST(EquilibrateRowsOverPattern, GivesTheBitsOfEveryEntryOnRandomSparseSystems) {
  std::mt19937_64 rng(20240611);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  auto pick = [&](const auto& table) { return table[uniform(0, static_cast<int>(std::size(table)) - 1)]; };
  const double specials[] = {0.0,  -0.0, inf, -inf, qnan, snan, tiny, -tiny, std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max()};
  // The binary exponents of the finite values of a row: ordinary, huge, tiny
  // but normal, subnormal, and anything.
  const std::pair<int, int> row_exponents[] = {{-20, 20}, {900, 1023}, {-1021, -900}, {-1074, -1023}, {-1074, 1023}};
  auto value = [&](std::pair<int, int> exponents) {
    const double significand = std::uniform_real_distribution<double>(1.0, 2.0)(rng);
    const double x = std::ldexp(significand, uniform(exponents.first, exponents.second) - 1);
    return uniform(0, 1) == 0 ? x : -x;
  };
  const std::int32_t orders[] = {1, 2, 7, 8, 9, 33, 70};
  const double densities[] = {0.0, 0.1, 0.5, 1.0};

  for (int trial = 0; trial < 300; ++trial) {
    const std::int32_t n = orders[static_cast<std::size_t>(trial) % std::size(orders)];
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(n));
    std::vector<double> rhs(static_cast<std::size_t>(n));
    RowPattern pattern;
    pattern.row_start.push_back(0);
    for (std::int32_t i = 0; i < n; ++i) {
      std::vector<double>& row = rows[static_cast<std::size_t>(i)];
      for (std::int32_t j = 0; j < n; ++j) row.push_back(uniform(0, 1) == 0 ? 0.0 : -0.0);

      // The row's columns in random order, every one with the given density.
      std::vector<std::int32_t> columns;
      const double density = pick(densities);
      for (std::int32_t j = 0; j < n; ++j) {
        if (std::bernoulli_distribution(density)(rng)) columns.push_back(j);
      }
      std::shuffle(columns.begin(), columns.end(), rng);
      const std::pair<int, int> exponents = pick(row_exponents);
      for (const std::int32_t j : columns) {
        row[static_cast<std::size_t>(j)] = uniform(0, 9) == 0 ? pick(specials) : value(exponents);
      }
      pattern.columns.insert(pattern.columns.end(), columns.begin(), columns.end());
      pattern.row_start.push_back(static_cast<std::int32_t>(pattern.columns.size()));

      switch (uniform(0, 2)) {
        case 0: rhs[static_cast<std::size_t>(i)] = pick(specials); break;
        case 1: rhs[static_cast<std::size_t>(i)] = value(exponents); break;
        default: rhs[static_cast<std::size_t>(i)] = value({-1074, 1023}); break;
      }
    }

    DenseSystem dense = system_of(rows, rhs);
    DenseSystem sparse = system_of(rows, rhs);
    equilibrate_rows(n, dense.rows.data(), dense.rhs.data());
    equilibrate_rows(n, sparse.rows.data(), sparse.rhs.data(), pattern);
    for (std::int32_t i = 0; i < n; ++i) {
      const std::size_t r = static_cast<std::size_t>(i);
      for (std::size_t j = 0; j < rows[r].size(); ++j) {
        ASSERT_EQ(bits(sparse.rows[r][j]), bits(dense.rows[r][j])) << "trial " << trial << ", A(" << i << "," << j << ")";
      }
      ASSERT_EQ(bits(sparse.rhs[r]), bits(dense.rhs[r])) << "trial " << trial << ", b(" << i << ")";
    }
  }
}

// A pattern of another order is refused before anything is scaled.
TEST(EquilibrateRowsOverPattern, RefusesAPatternOfAnotherOrder) {
  const RowPattern of_order_one{{0, 1}, {0}};
  const RowPattern offsets_beyond_the_columns{{0, 1, 3}, {0, 1}};
  for (const RowPattern* pattern : {&of_order_one, &offsets_beyond_the_columns}) {
    DenseSystem s = system_of({{4.0, 0.0}, {0.0, 8.0}}, {4.0, 8.0});
    EXPECT_THROW(equilibrate_rows(s.order, s.rows.data(), s.rhs.data(), *pattern), std::invalid_argument);
    EXPECT_EQ(s.rows[0][0], 4.0);
    EXPECT_EQ(s.rhs[1], 8.0);
  }
}

// The row equations are x1 + B x2 = B (written in units B times larger) and
// x1 + x2 = 2. Unscaled, the tie in column 1 keeps row 1 as pivot, and x1 comes
// from 1 - x2 with a cancellation that loses about log10(B) digits. After
// equilibration row 1's first entry is about 1/B and row 2 is chosen.
TEST(EquilibrateRows, LetsPartialPivotingChooseByCouplingInsteadOfRowScale) {
  const double big = 1e8;
  const long double exact_x1 = static_cast<long double>(big) / (static_cast<long double>(big) - 1);
  const long double exact_x2 = (static_cast<long double>(big) - 2) / (static_cast<long double>(big) - 1);
  auto worst_relative_error = [&](const DenseSystem& s) {
    const long double e1 = std::fabs((s.rhs[0] - exact_x1) / exact_x1);
    const long double e2 = std::fabs((s.rhs[1] - exact_x2) / exact_x2);
    return static_cast<double>(std::max(e1, e2));
  };

  DenseSystem plain = system_of({{1.0, big}, {1.0, 1.0}}, {big, 2.0});
  ASSERT_TRUE(try_solve_dense(plain.order, plain.rows.data(), plain.pivots.data(), plain.rhs.data()));
  EXPECT_EQ(plain.pivots[0], 1);
  EXPECT_GT(worst_relative_error(plain), 1e-10);

  DenseSystem scaled = system_of({{1.0, big}, {1.0, 1.0}}, {big, 2.0});
  equilibrate_rows(scaled.order, scaled.rows.data(), scaled.rhs.data());
  ASSERT_TRUE(try_solve_dense(scaled.order, scaled.rows.data(), scaled.pivots.data(), scaled.rhs.data()));
  EXPECT_EQ(scaled.pivots[0], 2);
  EXPECT_LT(worst_relative_error(scaled), 1e-15);
}

}  // namespace
}  // namespace eis

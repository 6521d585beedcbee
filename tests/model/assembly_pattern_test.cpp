// The nonzero pattern that the assembly writes, its order of writing and the
// right-hand side, for both resolutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/assemble_system.hpp"
#include "model/coefficient_templates.hpp"
#include "model/layout.hpp"
#include "model/model.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/model_systems.hpp"

namespace eis {
namespace {

using test_support::example_parameters;
using test_support::same_bits;

struct Resolution {
  int n;
  int order;
  int positions;
  std::array<int, kRowsPerInteriorNode> interior_counts;  // per family offset
  std::array<int, kClosingRows> closing_counts;
  int counter_flux_source;
  int collector_current_source;
  int frequency_positions;  // positions whose coefficient depends on f
};

const Resolution kResolutions[] = {
    {27, 326, 11066,
     {34, 34, 32, 32, 59, 59, 28, 28, 54, 54, 4, 4},
     {27, 27, 1, 1, 54, 54, 54, 54, 27, 27, 2, 2, 2, 2, 27, 27, 27, 27, 27, 27, 4, 4, 4, 4, 2, 2},
     300, 318, 808},
    {25, 302, 9542,
     {32, 32, 30, 30, 55, 55, 26, 26, 50, 50, 4, 4},
     {25, 25, 1, 1, 50, 50, 50, 50, 25, 25, 2, 2, 2, 2, 25, 25, 25, 25, 25, 25, 4, 4, 4, 4, 2, 2},
     276, 294, 744},
    // The smallest node set: one interior node, whose full blocks hold the
    // end nodes beside it.
    {3, 38, 170,
     {10, 10, 8, 8, 11, 11, 4, 4, 6, 6, 4, 4},
     {3, 3, 1, 1, 6, 6, 6, 6, 3, 3, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 2, 2},
     12, 30, 40},
};

void PrintTo(const Resolution& r, std::ostream* os) { *os << "n = " << r.n; }

class AssemblyPattern : public ::testing::TestWithParam<Resolution> {
 protected:
  AssemblyPattern() : model_(make_model(make_model_tables(GetParam().n), unit_column_scale(GetParam().n))) {}

  std::vector<int> row_counts() const {
    std::vector<int> counts(static_cast<std::size_t>(model_.order()), 0);
    for (const Entry& e : model_.entries) ++counts[static_cast<std::size_t>(e.row)];
    return counts;
  }

  Model model_;
};

TEST_P(AssemblyPattern, HasTheOrderAndTheNumberOfPositionsOfItsResolution) {
  const Resolution& r = GetParam();
  EXPECT_EQ(model_.order(), r.order);
  EXPECT_EQ(system_order(r.n), r.order);
  EXPECT_EQ(static_cast<int>(model_.entries.size()), r.positions);
  EXPECT_EQ(counter_flux_source_row(r.n), r.counter_flux_source);
  EXPECT_EQ(collector_current_source_row(r.n), r.collector_current_source);
}

TEST_P(AssemblyPattern, EveryRowHoldsTheCountOfItsFamily) {
  const Resolution& r = GetParam();
  const std::vector<int> counts = row_counts();
  for (int j = 1; j <= r.n - 2; ++j) {
    for (int t = 0; t < kRowsPerInteriorNode; ++t) {
      const int row = interior_row(j, static_cast<InteriorRow>(t));
      EXPECT_EQ(counts[static_cast<std::size_t>(row)], r.interior_counts[static_cast<std::size_t>(t)])
          << "node " << j << ", family offset " << t;
    }
  }
  for (int i = 0; i < kClosingRows; ++i) {
    const int row = closing_row(r.n, static_cast<ClosingRow>(i));
    EXPECT_EQ(counts[static_cast<std::size_t>(row)], r.closing_counts[static_cast<std::size_t>(i)])
        << "closing row " << i;
  }
}

TEST_P(AssemblyPattern, PositionsStandInWriteOrderEachOnce) {
  // Rows ascend, and columns ascend strictly within a row: no position is
  // listed, and so written, twice.
  for (std::size_t i = 1; i < model_.entries.size(); ++i) {
    const Entry& a = model_.entries[i - 1];
    const Entry& b = model_.entries[i];
    ASSERT_TRUE(a.row < b.row || (a.row == b.row && a.column < b.column))
        << "(" << a.row << ", " << a.column << ") before (" << b.row << ", " << b.column << ")";
  }
}

TEST_P(AssemblyPattern, NoRowAndNoColumnIsEmpty) {
  std::vector<int> per_column(static_cast<std::size_t>(model_.order()), 0);
  for (const Entry& e : model_.entries) ++per_column[static_cast<std::size_t>(e.column)];
  const std::vector<int> per_row = row_counts();
  for (int k = 0; k < model_.order(); ++k) {
    EXPECT_GT(per_row[static_cast<std::size_t>(k)], 0) << "row " << k;
    EXPECT_GT(per_column[static_cast<std::size_t>(k)], 0) << "column " << k;
  }
}

// The assembly writes exactly the listed positions and the two sources, and
// reads nothing: on a system filled with a sentinel, every other element keeps
// the sentinel and the written values are those of a zero-filled pass. At
// f = 0 the NaN coefficients are written all the same.
TEST_P(AssemblyPattern, WritesExactlyThePatternAndTheTwoSources) {
  const Resolution& r = GetParam();
  const double sentinel = -1.2345678901234567e-301;
  for (const double f : {10.0, 0.0}) {
    SCOPED_TRACE(::testing::Message() << "f = " << f);
    DenseSystem filled(model_.order(), sentinel);
    assemble_system(model_, example_parameters(), f, filled.rows.data(), filled.rhs.data());
    const DenseSystem zeroed = test_support::assembled(model_, example_parameters(), f);

    std::vector<char> in_pattern(filled.storage.size(), 0);
    for (const Entry& e : model_.entries) {
      const std::size_t at = static_cast<std::size_t>(e.row) * static_cast<std::size_t>(r.order) +
                             static_cast<std::size_t>(e.column);
      in_pattern[at] = 1;
      EXPECT_FALSE(same_bits(filled.storage[at], sentinel)) << "(" << e.row << ", " << e.column << ")";
      EXPECT_TRUE(same_bits(filled.storage[at], zeroed.storage[at]) ||
                  (std::isnan(filled.storage[at]) && std::isnan(zeroed.storage[at])));
    }
    int untouched = 0;
    for (std::size_t at = 0; at < filled.storage.size(); ++at) {
      if (!in_pattern[at] && same_bits(filled.storage[at], sentinel)) ++untouched;
    }
    EXPECT_EQ(untouched, r.order * r.order - r.positions);

    for (int k = 0; k < r.order; ++k) {
      const bool source = k == r.counter_flux_source || k == r.collector_current_source;
      EXPECT_EQ(same_bits(filled.rhs[static_cast<std::size_t>(k)], sentinel), !source) << "b[" << k << "]";
      EXPECT_EQ(zeroed.rhs[static_cast<std::size_t>(k)] != 0.0, source) << "b[" << k << "]";
    }
  }
}

TEST_P(AssemblyPattern, TwoAssembliesOfOnePassGiveTheSameBits) {
  const DenseSystem a = test_support::assembled(model_, example_parameters(), 31.6);
  const DenseSystem b = test_support::assembled(model_, example_parameters(), 31.6);
  for (std::size_t i = 0; i < a.storage.size(); ++i) ASSERT_TRUE(same_bits(a.storage[i], b.storage[i])) << i;
  for (std::size_t i = 0; i < a.rhs.size(); ++i) ASSERT_TRUE(same_bits(a.rhs[i], b.rhs[i])) << i;
}

// Only the storage, double-layer and particle terms follow the frequency: 32
// positions per interior node and 8 in the end-node particle rows.
TEST_P(AssemblyPattern, OnlyTheFrequencyTermsChangeBetweenPasses) {
  const DenseSystem low = test_support::assembled(model_, example_parameters(), 0.01);
  const DenseSystem high = test_support::assembled(model_, example_parameters(), 1000.0);
  int changed = 0;
  for (std::size_t i = 0; i < low.storage.size(); ++i) changed += !same_bits(low.storage[i], high.storage[i]);
  EXPECT_EQ(changed, GetParam().frequency_positions);
  for (std::size_t i = 0; i < low.rhs.size(); ++i) EXPECT_TRUE(same_bits(low.rhs[i], high.rhs[i]));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, AssemblyPattern, ::testing::ValuesIn(kResolutions),
                         [](const ::testing::TestParamInfo<Resolution>& info) {
                           return std::string(1, 'n').append(std::to_string(info.param.n));
                         });

// Rows whose columns tell the layout apart: interior rows with a single
// column before a full block, the end-node particle rows, the value rows
// across the separator_interface and the output rows.
struct LandmarkRow {
  int n;
  int row;
  std::vector<std::pair<int, int>> columns;  // inclusive ranges, ascending
};

const LandmarkRow kLandmarkRows[] = {
    // electrode_conc_eq at node 4: real row, then the imaginary row, whose
    // storage term on block0[4] stands before the full block1.
    {27, 36, {{0, 26}, {31, 31}, {58, 58}, {85, 85}, {112, 112}, {139, 139}, {274, 274}, {301, 301}}},
    {27, 37, {{4, 4}, {27, 53}, {58, 58}, {85, 85}, {112, 112}, {139, 139}, {274, 274}, {301, 301}}},
    {27, 46, {{58, 58}, {112, 112}, {274, 274}, {301, 301}}},
    {27, 47, {{85, 85}, {139, 139}, {274, 274}, {301, 301}}},
    {27, 302, {{216, 216}}},
    {27, 303, {{243, 243}}},
    {27, 310, {{0, 0}, {188, 188}}},
    {27, 320, {{54, 54}, {108, 108}, {270, 270}, {297, 297}}},
    {27, 321, {{80, 80}, {134, 134}, {296, 296}, {323, 323}}},
    {27, 322, {{81, 81}, {135, 135}, {270, 270}, {297, 297}}},
    {27, 323, {{107, 107}, {161, 161}, {296, 296}, {323, 323}}},
    {27, 324, {{134, 134}, {324, 324}}},
    {27, 325, {{161, 161}, {325, 325}}},
    {25, 0, {{0, 24}, {26, 26}, {51, 51}, {76, 76}, {101, 101}, {126, 126}, {251, 251}, {276, 276}}},
    {25, 2, {{51, 51}, {76, 76}, {100, 124}, {126, 126}, {251, 251}, {276, 276}}},
    {25, 4, {{0, 24}, {50, 74}, {76, 76}, {101, 101}, {126, 126}, {251, 251}, {276, 276}}},
    {25, 190, {{66, 66}, {116, 116}, {266, 266}, {291, 291}}},
    {25, 191, {{91, 91}, {141, 141}, {266, 266}, {291, 291}}},
    {25, 264, {{0, 24}, {48, 48}, {73, 73}, {98, 98}, {123, 123}, {148, 148}, {273, 273}, {298, 298}}},
    {25, 270, {{150, 174}, {198, 198}}},
    {25, 275, {{98, 98}, {148, 148}, {273, 273}, {298, 298}}},
    {25, 297, {{74, 74}, {124, 124}, {274, 274}, {299, 299}}},
    {25, 298, {{75, 75}, {125, 125}, {250, 250}, {275, 275}}},
    {25, 300, {{124, 124}, {300, 300}}},
    {25, 301, {{149, 149}, {301, 301}}},
};

TEST(AssemblyPatternRows, LandmarkRowsHoldExactlyTheirColumns) {
  const Model models[] = {make_model(make_model_tables(27), unit_column_scale(27)),
                          make_model(make_model_tables(25), unit_column_scale(25))};
  for (const LandmarkRow& t : kLandmarkRows) {
    const Model& model = t.n == 27 ? models[0] : models[1];
    std::vector<int> expected;
    for (const auto& [first, last] : t.columns) {
      for (int c = first; c <= last; ++c) expected.push_back(c);
    }
    std::vector<int> written;
    for (const Entry& e : model.entries) {
      if (e.row == t.row) written.push_back(e.column);
    }
    EXPECT_EQ(written, expected) << "n = " << t.n << ", row " << t.row;
  }
  // The output unknowns appear in their own output rows only.
  for (const Model& model : models) {
    for (const Entry& e : model.entries) {
      if (e.column >= model.order() - 2) {
        EXPECT_EQ(e.row, e.column);
      }
    }
  }
}

TEST(AssemblyModel, RejectsAColumnScaleOfTheWrongLength) {
  EXPECT_THROW(make_model(make_model_tables(5), unit_column_scale(4)), std::invalid_argument);
}

// The two sources, each in its own order of evaluation: the 15-digit literal
// of 1/F less its product with t+, and ((1/sigma)/Pe) x Lel. At these values
// other orders round differently.
TEST(AssemblySources, FollowTheirOrderOfEvaluation) {
  const Model model = make_model(make_model_tables(25), unit_column_scale(25));
  ParameterSet p = example_parameters();
  p.pars[17] = 3.0;     // solid_conductivity
  p.pars[14] = 50e-6;   // electrode_length
  p.pars[24] = 0.35;    // electrode_porosity
  p.pars[12] = 0.1;     // inactive_fraction
  p.pars[0] = 1.5;      // bruggeman_exp
  p.pars[18] = 0.3;     // transference_number
  const double inv_f = 1.03640904992382e-05;
  const double pe = std::pow((1.0 - 0.35) - 0.1, 1.5);

  DenseSystem s = test_support::assembled(model, p, 1.0);
  EXPECT_TRUE(same_bits(s.rhs[276], inv_f - inv_f * 0.3));
  EXPECT_FALSE(same_bits(s.rhs[276], inv_f * (1.0 - 0.3)));
  EXPECT_TRUE(same_bits(s.rhs[294], ((1.0 / 3.0) / pe) * 50e-6));
  EXPECT_FALSE(same_bits(s.rhs[294], 50e-6 / (3.0 * pe)));

  // A transference number of 1 leaves the collector source alone.
  p.pars[18] = 1.0;
  s = test_support::assembled(model, p, 1.0);
  EXPECT_EQ(s.rhs[276], 0.0);
  EXPECT_NE(s.rhs[294], 0.0);
  // With t+ = 0 the source is the literal itself, not the double of 1/96487.
  p.pars[18] = 0.0;
  s = test_support::assembled(model, p, 1.0);
  EXPECT_TRUE(same_bits(s.rhs[276], inv_f));
  EXPECT_FALSE(same_bits(s.rhs[276], 1.0 / 96487.0));
}

}  // namespace
}  // namespace eis

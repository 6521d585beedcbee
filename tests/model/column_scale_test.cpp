// The column factors formed at the reference operating point, the output
// factors of the two scale pairs, and the invariance of the result under the
// choice of the factors.
#include "model/column_scale.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "model/layout.hpp"
#include "model/model.hpp"
#include "model/output_rows.hpp"
#include "model/reference_point.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/model_systems.hpp"

namespace eis {
namespace {

using test_support::same_bits;

// The scale pair of the build of n nodes.
std::array<double, 2> scale_pair(int n) { return n == 27 ? kModel27ScalePair : kModel25ScalePair; }

// The factors of both resolutions, formed once for the whole suite.
class ColumnScale : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scale27_ = build_column_scale(make_model_tables(27), reference_parameters(), kReferenceFrequency);
    scale25_ = build_column_scale(make_model_tables(25), reference_parameters(), kReferenceFrequency);
  }
  static const std::vector<double>& scale(int n) { return n == 27 ? *scale27_ : *scale25_; }

  static std::optional<std::vector<double>> scale27_;
  static std::optional<std::vector<double>> scale25_;
};
std::optional<std::vector<double>> ColumnScale::scale27_;
std::optional<std::vector<double>> ColumnScale::scale25_;

struct RecordedFactor {
  int n;
  int column;
  double factor;
};

// Factors of the two builds' tables. Their own solves were less accurate than
// this one: they agree with an accurate solution to about 1e-8 in most columns
// and to about 1e-5 at a few nodes near a change of sign. block9 nodes 1 to 6
// are left out: their values of 1e-12 to 1e-8 are pure cancellation.
const RecordedFactor kRecordedFactors[] = {
    {27, 0, 0.002781945856305898},      // block0 node 0
    {27, 27, 0.00202621910523248},      // block1 node 0
    {27, 28, 0.0020240319325480383},    // block1 node 1
    {27, 36, 6.917679088711005e-05},    // block1 node 9, near its change of sign
    {27, 58, -0.0013647581880372739},   // block2 node 4
    {27, 81, -3.730017346510017e-07},   // block3 node 0, far below its floor
    {27, 90, -0.0010176326295825624},   // block3 node 9
    {27, 136, 0.002512327531157683},    // block5 node 1
    {27, 188, 0.002781945856305898},    // block6 node 26, equal to block0 node 0
    {27, 215, 0.00202621910523248},     // block7 node 26, equal to block1 node 0
    {27, 219, -1.3416411575804964e-05}, // block8 node 3
    {27, 242, -0.0004703184617869061},  // block8 node 26
    {27, 270, 70.30524809521951},       // block10 node 0
    {27, 277, 112.2005013274368},       // block10 node 7
    {27, 297, 303.6198209234529},       // block11 node 0, the largest factor
    {27, 323, 15.34332823106673},       // block11 node 26
    {27, 324, 0.003544599412194122},    // x_out_re
    {27, 325, 0.002511417777207033},    // x_out_im
    {25, 0, 0.002781946184882856},      // block0 node 0
    {25, 5, 0.0002523336820274997},     // block0 node 5, near its change of sign
    {25, 25, 0.002026218359335991},     // block1 node 0
    {25, 35, 0.0008620806365229415},    // block1 node 10
    {25, 53, -0.001062427327933422},    // block2 node 3, just above the band
    {25, 75, -3.730055463096663e-07},   // block3 node 0
    {25, 85, -0.001518905414554728},    // block3 node 10
    {25, 100, -0.003539139595393342},   // block4 node 0
    {25, 125, 0.0025123276525038747},   // block5 node 0
    {25, 174, 0.002781946184882856},    // block6 node 24
    {25, 199, 0.002026218359335991},    // block7 node 24
    {25, 224, -0.0004703184698132385},  // block8 node 24
    {25, 256, 112.2183739218173},       // block10 node 6, largest of block10
    {25, 260, 77.45585815226258},       // block10 node 10
    {25, 266, 9.376878555204115},       // block10 node 16, last above the band
    {25, 275, 303.6198256002388},       // block11 node 0
    {25, 285, 19.36048433062924},       // block11 node 10
    {25, 287, 7.662013823475675},       // block11 node 12, smallest of block11
    {25, 300, 0.003544599452615918},    // x_out_re
    {25, 301, 0.002511417849960997},    // x_out_im
};

TEST_F(ColumnScale, ReproducesTheRecordedFactorsOfBothBuilds) {
  ASSERT_TRUE(scale27_.has_value());
  ASSERT_TRUE(scale25_.has_value());
  for (const RecordedFactor& t : kRecordedFactors) {
    const double mine = scale(t.n)[static_cast<std::size_t>(t.column)];
    EXPECT_NEAR(mine / t.factor, 1.0, 2e-5) << "n = " << t.n << ", column " << t.column << ": " << mine;
  }
}

struct FlooredNodes {
  int n;
  Unknown block;
  std::set<int> nodes;
  double floor;
};

// The nodes whose factor is the floor of their block (a magnitude of 0 or
// one within the band 0.01 .. 10 times the floor); every other node of a block
// with a floor takes its own magnitude.
const FlooredNodes kFloored[] = {
    {27, block2, {0, 1, 2, 3}, 1e-4},
    {27, block3, {2, 3, 4, 5, 6, 7, 8}, 1e-4},
    {27, block8, {0, 1, 2}, 1e-6},
    {27, block9, {0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}, 1e-6},
    {27, block10, {19, 20, 21, 22, 23, 24, 25, 26}, 0.5},
    {27, block11, {12}, 0.5},
    {25, block2, {0, 1, 2}, 1e-4},
    {25, block3, {2, 3, 4, 5, 6, 7, 8}, 1e-4},
    {25, block8, {0, 1, 2}, 1e-6},
    {25, block9, {0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, 1e-6},
    {25, block10, {17, 18, 19, 20, 21, 22, 23, 24}, 0.5},
    {25, block11, {11}, 0.5},
};

TEST_F(ColumnScale, FloorsExactlyTheNodesWithinTheBand) {
  int floored27 = 0;
  int floored25 = 0;
  for (const FlooredNodes& f : kFloored) {
    for (int k = 0; k < f.n; ++k) {
      const double factor = scale(f.n)[static_cast<std::size_t>(column(f.n, f.block, k))];
      const bool floored = std::fabs(factor) == f.floor;
      EXPECT_EQ(floored, f.nodes.count(k) == 1) << "n = " << f.n << ", block " << f.block << ", node " << k;
      (f.n == 27 ? floored27 : floored25) += floored;
    }
  }
  EXPECT_EQ(floored27, 44);
  EXPECT_EQ(floored25, 41);
}

TEST_F(ColumnScale, EveryFactorIsFiniteNonzeroAndHasTheSignOfItsBlock) {
  for (const int n : {27, 25}) {
    const std::vector<double>& s = scale(n);
    ASSERT_EQ(static_cast<int>(s.size()), system_order(n));
    for (int j = 0; j < system_order(n); ++j) {
      const auto u = static_cast<Unknown>(j < 12 * n ? j / n : (j == x_out_re_column(n) ? x_out_re : x_out_im));
      const double factor = s[static_cast<std::size_t>(j)];
      EXPECT_TRUE(std::isfinite(factor) && factor != 0.0) << "n = " << n << ", column " << j;
      EXPECT_EQ(std::signbit(factor), block_sign(u) < 0) << "n = " << n << ", column " << j;
    }
    // A zero reference value takes the floor: the potentials at the counter_end.
    EXPECT_EQ(s[static_cast<std::size_t>(column(n, block8, 0))], -1e-6);
    EXPECT_EQ(s[static_cast<std::size_t>(column(n, block9, 0))], -1e-6);
  }
}

// At the reference point the scaled solution is +-1 wherever the factor is
// the magnitude of the reference value, and within 0.01 .. 10 (or 0) where it
// is a floor.
TEST_F(ColumnScale, ScalesTheReferenceSolutionToOrderOne) {
  for (const int n : {27, 25}) {
    const Model model = make_model(make_model_tables(n), scale(n));
    const std::vector<double> y = test_support::solve_pass(model, reference_parameters(), kReferenceFrequency);
    ASSERT_FALSE(y.empty());
    for (int j = 0; j < system_order(n); ++j) {
      const double m = std::fabs(y[static_cast<std::size_t>(j)]);
      EXPECT_TRUE(std::fabs(m - 1.0) < 1e-9 || m == 0.0 || (0.01 <= m && m <= 10.0))
          << "n = " << n << ", column " << j << ": " << m;
    }
  }
}

// The build keeps its scale pair: the output factors are the pair divided by
// the weight w of the output rows, held so that w x factor gives the pair back
// bit for bit, and the constants of the output rows are the pair itself.
TEST(ColumnScaleOutputs, TheBuildsKeepTheirScalePairExactly) {
  const std::pair<int, std::array<double, 2>> builds[] = {{27, scale_pair(27)}, {25, scale_pair(25)}};
  for (const auto& [n, pair] : builds) {
    const Model model = make_reference_scaled_model(n, pair);
    const std::vector<double>& s = model.column_scale;
    const double re = s[static_cast<std::size_t>(x_out_re_column(n))];
    const double im = s[static_cast<std::size_t>(x_out_im_column(n))];
    EXPECT_TRUE(same_bits(re * kOutputRowWeight, pair[0])) << "n = " << n;
    EXPECT_TRUE(same_bits(im * kOutputRowWeight, pair[1])) << "n = " << n;
    EXPECT_NEAR(re / (pair[0] * (1.0 / kOutputRowWeight)), 1.0, 3e-16);
    EXPECT_NEAR(im / (pair[1] * (1.0 / kOutputRowWeight)), 1.0, 3e-16);
    EXPECT_EQ(s[static_cast<std::size_t>(column(n, block4, n - 1))], -re);
    EXPECT_EQ(s[static_cast<std::size_t>(column(n, block5, n - 1))], im);

    int output_constants = 0;
    for (const Entry& e : model.entries) {
      if (e.row < x_out_re_column(n)) continue;
      const double expected = e.row == x_out_re_column(n) ? pair[0] : pair[1];
      const double sign = e.column == column(n, block4, n - 1) ? -1.0 : 1.0;
      EXPECT_TRUE(same_bits(e.c[0], sign * expected)) << "n = " << n << ", row " << e.row << ", column " << e.column;
      ++output_constants;
    }
    EXPECT_EQ(output_constants, 4);
  }
}

TEST(ColumnScaleOutputs, ASingularReferenceSystemGivesNoFactors) {
  // Without a bulk concentration the value and flux rows of electrolyte_conc
  // at the collector_end and at the separator_interface are empty.
  ParameterSet p = reference_parameters();
  p.pars[8] = 0.0;
  EXPECT_FALSE(build_column_scale(make_model_tables(25), p, kReferenceFrequency).has_value());
}

// With a transference number of 1 no source drives the concentration, which
// vanishes exactly: its unknowns, which have no floor, take the factor 1 with
// the sign of their block, and no column is left empty.
TEST(ColumnScaleOutputs, AFieldWithoutFloorThatVanishesTakesUnitFactors) {
  ParameterSet p = reference_parameters();
  p.pars[18] = 1.0;
  const std::optional<std::vector<double>> s = build_column_scale(make_model_tables(25), p, kReferenceFrequency);
  ASSERT_TRUE(s.has_value());
  for (const Unknown b : {block0, block1, block6, block7}) {
    for (int k = 0; k < 25; ++k) EXPECT_EQ((*s)[static_cast<std::size_t>(column(25, b, k))], 1.0) << b << ", " << k;
  }
  EXPECT_NE(std::fabs((*s)[static_cast<std::size_t>(column(25, block4, 0))]), 1.0);
}

// The written pair of one pass with the scale pair `pair`.
std::array<double, 2> written_pair(const Model& model, const std::array<double, 2>& pair,
                                   const ParameterSet& pars, double f) {
  const std::vector<double> y = test_support::solve_pass(model, pars, f);
  const int n = model.n();
  return output_pair(pair, y[static_cast<std::size_t>(x_out_re_column(n))],
                     y[static_cast<std::size_t>(x_out_im_column(n))]);
}

// Negating the factors of one block negates its scaled unknowns exactly and
// changes nothing else: the pivots compare magnitudes and the row scaling is
// a power of two of the largest magnitude.
TEST(ColumnScaleInvariance, NegatingTheFactorsOfOneBlockChangesNoWrittenDigit) {
  const int n = 27;
  const Model model = make_reference_scaled_model(n, scale_pair(n));
  const ParameterSet pars = test_support::example_parameters();
  const double f = 31.62278;
  const std::array<double, 2> reference = written_pair(model, scale_pair(n), pars, f);
  for (int b = 0; b < kBlocks; ++b) {
    std::vector<double> negated = model.column_scale;
    for (int k = 0; k < n; ++k) negated[static_cast<std::size_t>(column(n, static_cast<Unknown>(b), k))] *= -1.0;
    const std::array<double, 2> pair =
        written_pair(make_model(model.tables, std::move(negated)), scale_pair(n), pars, f);
    EXPECT_TRUE(same_bits(pair[0], reference[0]) && same_bits(pair[1], reference[1]))
        << "block " << b << ": " << pair[0] << ", " << pair[1];
  }
  // Negating the factor of x_out_re alone negates the written real part.
  std::vector<double> negated = model.column_scale;
  negated[static_cast<std::size_t>(x_out_re_column(n))] *= -1.0;
  const std::array<double, 2> pair = written_pair(make_model(model.tables, std::move(negated)), scale_pair(n), pars, f);
  EXPECT_TRUE(same_bits(pair[0], -reference[0]));
  EXPECT_TRUE(same_bits(pair[1], reference[1]));
}

// Any table that meets the invariants gives the same written pair to the
// accuracy of the solve; all factors 1 with the pair (w, w), w the weight of
// the output rows, is the unscaled system itself.
TEST(ColumnScaleInvariance, TheUnscaledSystemGivesTheSamePairToTheAccuracyOfTheSolve) {
  const ParameterSet pars = test_support::example_parameters();
  for (const int n : {27, 25}) {
    const Model scaled = make_reference_scaled_model(n, scale_pair(n));
    const Model unscaled = make_model(scaled.tables, unit_column_scale(n));
    for (const double f : {1e-3, 1.0, 31.62278, 1e5}) {
      const std::array<double, 2> a = written_pair(scaled, scale_pair(n), pars, f);
      const std::array<double, 2> b = written_pair(unscaled, {kOutputRowWeight, kOutputRowWeight}, pars, f);
      const double size = std::hypot(a[0], a[1]);
      EXPECT_NEAR(a[0], b[0], 1e-9 * size) << "n = " << n << ", f = " << f;
      EXPECT_NEAR(a[1], b[1], 1e-9 * size) << "n = " << n << ", f = " << f;
    }
  }
}

}  // namespace
}  // namespace eis

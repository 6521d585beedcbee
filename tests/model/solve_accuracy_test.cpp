// Accuracy of the written spectrum: the pair that a pass writes, against a
// reference solution of the same assembled system, for both builds over the
// whole frequency range.
//
// The rows of the assembled system differ in size by many orders of magnitude
// (their largest entries span about 1e18 in the example system): the diffusion
// rows carry 1/length^2 (1e8 to 1e9) times D2 weights (up to about 3e5), the
// interface and output rows rule constants of order 1, each times the factor
// of its column. Partial pivoting on such rows follows their units, not their
// coupling, and loses most of the digits; column factors cannot help, since
// the pivot choice is blind to them. The pass therefore scales every row by a
// power of two before the solve. The written pair then holds the accuracy that
// the rounding of the coefficients allows (a few 1e-9), and without the row
// scaling it does not (1e-5 to 5e-4 near the frequencies where the pivots go
// astray).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "iterative_refinement.hpp"
#include "model/output_rows.hpp"
#include "model/reference_point.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"
#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"
#include "tests/support/model_systems.hpp"

namespace eis {
namespace {

using test_support::refined_solution;
using test_support::RefinedSolution;
using test_support::thick_electrode_parameters;

// The reference solution is trusted only when its corrections have shrunk
// below 2^-67 of the solution within this many steps.
constexpr int kMaxRefinementSteps = 8;

// Agreement of the written pair with the reference, in each part.
constexpr double kWrittenTolerance = 1e-8;

// A part is measured against its own magnitude, or against this fraction of
// the magnitude of the complex pair where it is smaller (a part near a change
// of sign has no relative error of its own).
constexpr double kPartFloor = 1e-2;

// Without the row scaling the worst error of a parameter set must exceed the
// worst error with it by at least this factor.
constexpr double kLiteralExcess = 1e3;

struct BuildCase {
  const char* name;
  ModelBuild (*make)();
  std::array<double, 2> scale_pair;
};

const BuildCase kBuilds[] = {{"n27", model27_build, kModel27ScalePair}, {"n25", model25_build, kModel25ScalePair}};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

struct OperatingPoint {
  const char* name;
  ParameterSet pars;
};

void PrintTo(const OperatingPoint& p, std::ostream* os) { *os << p.name; }

const OperatingPoint kPoints[] = {
    {"example", test_support::example_parameters()},
    {"reference", reference_parameters()},
    {"thick_electrode", thick_electrode_parameters()},
};

// Two frequencies per decade from 1e-4 Hz to 1e6 Hz.
std::vector<double> frequencies() {
  std::vector<double> f;
  for (int k = -8; k <= 12; ++k) f.push_back(std::pow(10.0, k / 2.0));
  return f;
}

// The pair that a pass writes at f: a zero-filled system, the build's
// assembly, the exact power-of-two row scaling (left out for the literal
// solve), elimination with partial pivoting, and the build's output pair. Empty
// when the elimination finds the matrix singular.
std::vector<double> written_pair(const ModelBuild& build, const PassAssembly& pass, double f,
                                 bool equilibrate) {
  DenseSystem s(build.order);
  pass(f, s.rows.data(), s.rhs.data());
  if (equilibrate) equilibrate_rows(s.order, s.rows.data(), s.rhs.data());
  if (!try_solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data())) return {};
  const std::size_t n = s.rhs.size();
  const std::array<double, 2> pair = build.output_pair(s.rhs[n - 2], s.rhs[n - 1]);
  return {pair[0], pair[1]};
}

// The larger error of the two parts of `pair` against `reference`.
double pair_error(const std::vector<double>& pair, const std::array<long double, 2>& reference) {
  const long double size = std::hypot(reference[0], reference[1]);
  long double worst = 0.0L;
  for (std::size_t k = 0; k < 2; ++k) {
    const long double scale = std::fmax(std::fabs(reference[k]), kPartFloor * size);
    worst = std::fmax(worst, std::fabs(pair[k] - reference[k]) / scale);
  }
  return static_cast<double>(worst);
}

struct WorstError {
  double error = 0.0;
  double frequency = 0.0;

  void take(double e, double f) {
    if (e > error) {
      error = e;
      frequency = f;
    }
  }

  std::string text() const {
    std::ostringstream os;
    os << std::setprecision(3) << error << " at " << frequency << " Hz";
    return os.str();
  }
};

class WrittenPairAccuracy : public ::testing::TestWithParam<std::tuple<BuildCase, OperatingPoint>> {};

TEST_P(WrittenPairAccuracy, HoldsTheReferenceToEightDigitsOnlyWithRowScaling) {
  const auto& [build_case, point] = GetParam();
  const ModelBuild build = build_case.make();
  const PassAssembly pass = build.prepare(point.pars.pars);
  const std::size_t n = static_cast<std::size_t>(build.order);

  WorstError scaled;
  WorstError literal;
  for (const double f : frequencies()) {
    DenseSystem s(build.order);
    pass(f, s.rows.data(), s.rhs.data());
    const RefinedSolution u = refined_solution(build.order, s.storage, s.rhs, kMaxRefinementSteps);
    ASSERT_FALSE(u.singular) << "f = " << f;
    ASSERT_TRUE(u.converged) << "f = " << f << ": last correction " << u.last_correction << " after "
                             << u.steps << " steps";
    // The output pair in long double: the build's output_pair is double only.
    const std::array<long double, 2> reference = {
        (static_cast<long double>(build_case.scale_pair[0]) * u.at(n - 2)) / kOutputRowWeight,
        (static_cast<long double>(build_case.scale_pair[1]) * u.at(n - 1)) / kOutputRowWeight};

    const std::vector<double> written = written_pair(build, pass, f, true);
    const std::vector<double> unscaled_rows = written_pair(build, pass, f, false);
    ASSERT_EQ(written.size(), 2u) << "f = " << f;
    ASSERT_EQ(unscaled_rows.size(), 2u) << "f = " << f;
    const double e = pair_error(written, reference);
    EXPECT_LE(e, kWrittenTolerance) << "f = " << f << ": written (" << written[0] << ", " << written[1]
                                    << "), reference (" << static_cast<double>(reference[0]) << ", "
                                    << static_cast<double>(reference[1]) << ")";
    scaled.take(e, f);
    literal.take(pair_error(unscaled_rows, reference), f);
  }

  EXPECT_GE(literal.error, kLiteralExcess * scaled.error)
      << "worst error with row scaling " << scaled.text() << ", without " << literal.text();
  RecordProperty("worst_error", scaled.text());
  RecordProperty("worst_error_without_row_scaling", literal.text());
}

INSTANTIATE_TEST_SUITE_P(BuildsAndOperatingPoints, WrittenPairAccuracy,
                         ::testing::Combine(::testing::ValuesIn(kBuilds), ::testing::ValuesIn(kPoints)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The reference itself: the Hilbert matrix of order 8 times lcm(1, .., 15)
// has integer entries and a condition of about 1.5e10, so a double solve keeps
// about six digits; with b = H x formed exactly for an integer x, the refined
// solution must give x back to far beyond double precision.
TEST(ReferenceSolve, RecoversTheExactSolutionOfAnIllConditionedIntegerSystem) {
  constexpr int kOrder = 8;
  constexpr double kCommonMultiple = 360360.0;  // lcm(1, .., 15)
  const std::size_t n = kOrder;
  std::vector<double> h(n * n);
  std::vector<double> x(n);
  std::vector<double> b(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) x[i] = (i % 2 == 0 ? 1.0 : -1.0) * static_cast<double>(i + 1);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      h[i * n + j] = kCommonMultiple / static_cast<double>(i + j + 1);  // an integer
      b[i] += h[i * n + j] * x[j];  // integers below 2^53: exact
    }
  }

  const RefinedSolution u = refined_solution(kOrder, h, b, kMaxRefinementSteps);
  ASSERT_FALSE(u.singular);
  EXPECT_TRUE(u.converged) << "last correction " << u.last_correction << " after " << u.steps << " steps";
  EXPECT_GT(u.steps, 2);  // the plain solve alone is not exact
  for (std::size_t j = 0; j < n; ++j) EXPECT_LE(std::fabs(u.at(j) - x[j]), 1e-17L) << "j = " << j;
}

}  // namespace
}  // namespace eis

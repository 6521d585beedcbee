// The sweep driver with tiny model builds of order 2, run in a scratch working
// directory.
#include "sweep/sweep_driver.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/output_rows.hpp"
#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"
#include "tests/support/scratch_dir.hpp"

namespace eis {
namespace {

using test_support::numbered_lines;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// The scale pair of the tiny builds: any two values for which the order of the
// two products of output_pair (model/output_rows.hpp) shows in the written bits
// (the first test checks it).
constexpr std::array<double, 2> kScalePair = {22.360679774997898, 12.345678901234567};

std::string line_of(double re, double im) {
  char line[80];
  std::snprintf(line, sizeof line, "%.15e, %.15e\r\n", re, im);
  return line;
}

class SweepDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  // A build of order 2 whose passes are written by `assemble`, with the output
  // pair of the model's builds.
  static ModelBuild tiny_build(PassAssembly assemble, int* prepare_calls = nullptr,
                               ParameterSlots* prepared_with = nullptr) {
    ModelBuild build;
    build.order = 2;
    build.output_file = "out.txt";
    build.prepare = [=](const ParameterSlots& pars) {
      if (prepare_calls != nullptr) ++*prepare_calls;
      if (prepared_with != nullptr) *prepared_with = pars;
      return assemble;
    };
    build.output_pair = [](double x_out_re, double x_out_im) {
      return output_pair(kScalePair, x_out_re, x_out_im);
    };
    return build;
  }

  ScratchDir dir_;
  std::filesystem::path previous_;
};

// The identity system with right-hand side (f, pars[1] * f) has the solution
// x = (f, pars[1] * f) exactly, whether or not the rows are equilibrated: each
// line shows the frequency of its pass, in file order, scaled as the builds'
// output_pair scales it. The frequencies are chosen so that the scale value times x, then
// times 1e-4, differs from either other order of the two products; the
// expected lines write that order out, as the check of the output pair that
// the builds hand the driver.
TEST_F(SweepDriver, WritesOneLinePerFrequencyInFileOrder) {
  write_file("pars.txt", numbered_lines(kParameterSlots));
  write_file("freq.txt", "3\n1.5\n6\n1.5\n");
  int prepare_calls = 0;
  ParameterSlots prepared_with{};
  const ModelBuild build = tiny_build(
      [](double f, double* const* rows, double* rhs) {
        rows[0][0] = 1.0;
        rows[1][1] = 1.0;
        rhs[0] = f;
        rhs[1] = 2.0 * f;
      },
      &prepare_calls, &prepared_with);

  EXPECT_EQ(run_sweep(build), kExitNormal);

  EXPECT_EQ(prepare_calls, 1);
  for (int k = 0; k < kParameterSlots; ++k) EXPECT_EQ(prepared_with[k], k + 1.0) << "slot " << k;
  std::string expected;
  for (double f : {3.0, 1.5, 6.0, 1.5}) {
    const double x[2] = {f, 2.0 * f};
    for (int j = 0; j < 2; ++j) {  // the fixture tells the three orders apart
      ASSERT_NE((kScalePair[j] * x[j]) * 1e-4, kScalePair[j] * (x[j] * 1e-4));
      ASSERT_NE((kScalePair[j] * x[j]) * 1e-4, (kScalePair[j] * 1e-4) * x[j]);
    }
    expected += line_of((kScalePair[0] * x[0]) * 1e-4, (kScalePair[1] * x[1]) * 1e-4);
  }
  EXPECT_EQ(read_file("out.txt"), expected);
}

// Every pass must find its matrix and right-hand side all zero, although the
// passes before wrote every element and the solve overwrote them.
TEST_F(SweepDriver, EveryPassStartsFromAZeroSystem) {
  write_file("pars.txt", "");
  write_file("freq.txt", "1 2 3 4");
  int passes = 0;
  int dirty_elements = 0;
  const ModelBuild build = tiny_build([&](double f, double* const* rows, double* rhs) {
    ++passes;
    for (int r = 0; r < 2; ++r) {
      dirty_elements += (rows[r][0] != 0.0) + (rows[r][1] != 0.0) + (rhs[r] != 0.0);
    }
    rows[0][0] = 2.0;
    rows[0][1] = 1.0;
    rows[1][0] = 4.0;
    rows[1][1] = 3.0;
    rhs[0] = 3.0 * f;
    rhs[1] = 7.0 * f;
  });

  EXPECT_EQ(run_sweep(build), kExitNormal);
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(dirty_elements, 0);
}

// Rows (3, 9216) and (2, 1): solved as they stand, the first pivot is 3; with
// the rows equilibrated first it is the second row's, and the solution differs
// in its last bits. The driver must give the bits of equilibration then solve.
TEST_F(SweepDriver, EquilibratesTheRowsBeforeTheSolve) {
  write_file("pars.txt", "");
  write_file("freq.txt", "1");
  auto assemble = [](double f, double* const* rows, double* rhs) {
    rows[0][0] = 3.0;
    rows[0][1] = 9216.0;
    rows[1][0] = 2.0;
    rows[1][1] = 1.0;
    rhs[0] = f;
    rhs[1] = 0.25;
  };
  auto solution = [&](bool equilibrate) {
    double a[2][2] = {};
    double* rows[2] = {a[0], a[1]};
    std::array<double, 2> x = {};
    std::int32_t pivots[2] = {};
    assemble(1.0, rows, x.data());
    if (equilibrate) equilibrate_rows(2, rows, x.data());
    EXPECT_TRUE(try_solve_dense(2, rows, pivots, x.data()));
    return x;
  };
  const std::array<double, 2> equilibrated = solution(true);
  const std::array<double, 2> plain = solution(false);
  ASSERT_NE(equilibrated[0], plain[0]);
  ASSERT_NE(equilibrated[1], plain[1]);

  EXPECT_EQ(run_sweep(tiny_build(assemble)), kExitNormal);
  const std::array<double, 2> pair = output_pair(kScalePair, equilibrated[0], equilibrated[1]);
  EXPECT_EQ(read_file("out.txt"), line_of(pair[0], pair[1]));
}

using SweepDriverDeathTest = SweepDriver;

// The second pass meets a singular matrix: the run ends with status 1 after the
// first pass succeeded, and the output file of an earlier run keeps its bytes.
TEST_F(SweepDriverDeathTest, SingularPassEndsTheRunAndKeepsTheOldOutput) {
  write_file("pars.txt", "");
  write_file("freq.txt", "1\n0\n2\n");
  const std::string old_output = "old line\r\n";
  write_file("out.txt", old_output);
  const ModelBuild build = tiny_build([](double f, double* const* rows, double* rhs) {
    rows[0][0] = f;  // all zero at f = 0
    rows[1][1] = f;
    rhs[0] = 1.0;
    rhs[1] = 1.0;
  });

  EXPECT_EXIT(run_sweep(build), ::testing::ExitedWithCode(1), "^The matrix A is numerically singular$");
  EXPECT_EQ(read_file("out.txt"), old_output);
}

}  // namespace
}  // namespace eis

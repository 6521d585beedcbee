// Gaussian elimination with partial pivoting: pivot rule, stored factors,
// permutation sign, substitution, singular verdict and its report.
#include "solver/solve_dense.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/bits.hpp"
#include "tests/support/solver_systems.hpp"

namespace eis {
namespace {

using test_support::bits;
using test_support::from_bits;
using test_support::kUnwrittenPivot;
using test_support::system_of;

using Rows = std::vector<std::vector<double>>;

// Systems whose factors, pivots and solution are exact in binary arithmetic, so
// they are compared bit for bit.
struct RegularCase {
  const char* name;
  Rows a;
  std::vector<double> b;
  Rows factors;
  std::vector<std::int32_t> pivots;
  std::vector<double> x;
};

const std::vector<RegularCase>& regular_cases() {
  static const std::vector<RegularCase> cases = {
      {"larger pivot below the diagonal interchanges the rows",
       {{2, 1}, {4, 3}}, {3, 7},
       {{4, 3}, {-0.5, -0.5}}, {2, -1}, {1, 1}},
      {"equal magnitude below the diagonal keeps the step's own row",
       {{1, 0}, {-1, 1}}, {1, 0},
       {{1, 0}, {1, 1}}, {1, 1}, {1, 1}},
      // Rows 2 and 3 tie at |4| in step 1: the lower-numbered row 2 wins. Step 2
      // interchanges rows 2 and 3 from column 2 on only, so the multipliers -0.5
      // and 1 of step 1 stay in the rows that computed them.
      {"tie between rows below the diagonal takes the lowest; multipliers stay",
       {{2, 1, 1}, {4, 3, 3}, {-4, 1, 5}}, {4, 10, 2},
       {{4, 3, 3}, {-0.5, 4, 8}, {1, 0.125, 0.5}}, {2, 3, 1}, {1, 1, 1}},
      {"order one", {{4}}, {2}, {{4}}, {1}, {0.5}},
      {"negative order one", {{-4}}, {2}, {{-4}}, {1}, {-0.5}},
  };
  return cases;
}

TEST(SolveDense, ExactSystemsGiveExactFactorsPivotsAndSolution) {
  for (const RegularCase& c : regular_cases()) {
    SCOPED_TRACE(c.name);
    DenseSystem s = system_of(c.a, c.b);
    ASSERT_TRUE(try_solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data()));
    EXPECT_EQ(s.pivots, c.pivots);
    for (std::int32_t i = 0; i < s.order; ++i) {
      EXPECT_EQ(bits(s.rhs[i]), bits(c.x[i])) << "x(" << i + 1 << ") = " << s.rhs[i];
      for (std::int32_t j = 0; j < s.order; ++j) {
        EXPECT_EQ(bits(s.rows[i][j]), bits(c.factors[i][j]))
            << "A(" << i + 1 << "," << j + 1 << ") = " << s.rows[i][j];
      }
    }
    // solve_dense is the same computation for a regular matrix.
    DenseSystem again = system_of(c.a, c.b);
    solve_dense(again.order, again.rows.data(), again.pivots.data(), again.rhs.data());
    EXPECT_EQ(again.storage, s.storage);
    EXPECT_EQ(again.pivots, s.pivots);
    EXPECT_EQ(again.rhs, s.rhs);
  }
}

// A singular matrix stops the elimination at its zero pivot: the pivot entries of
// later steps and the right-hand side are left untouched, and P(n) is 0.
struct SingularCase {
  const char* name;
  Rows a;
  std::vector<std::int32_t> pivots;
};

TEST(SolveDense, ZeroPivotIsReportedAsSingular) {
  const double nz = -0.0;
  const std::int32_t u = kUnwrittenPivot;
  const std::vector<SingularCase> cases = {
      {"order one zero", {{0}}, {0}},
      {"order one negative zero", {{nz}}, {0}},
      {"first column zero", {{0, 1}, {0, 2}}, {1, 0}},
      {"negative zero pivot is zero", {{nz, 1}, {0, 1}}, {1, 0}},
      {"column zero from the diagonal down at step 2",
       {{1, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {1, 2, 0}},
      {"zero pivot at step 1 leaves later steps unwritten",
       {{0, 1, 1}, {0, 1, 2}, {0, 3, 4}}, {1, u, 0}},
      {"last diagonal cancels to exactly zero", {{1, 2}, {2, 4}}, {2, 0}},
  };
  for (const SingularCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> b(c.a.size(), 7.0);
    DenseSystem s = system_of(c.a, b);
    EXPECT_FALSE(try_solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data()));
    EXPECT_EQ(s.pivots, c.pivots);
    EXPECT_EQ(s.rhs, b);
  }
}

// The pivot search compares with >, which is false whenever a NaN is involved: a
// NaN pivot candidate is kept, and a NaN below never takes over. A NaN pivot is
// not zero, so the system is solved and the NaN reaches the solution.
TEST(SolveDense, NaNTakesPartWithoutBeingSingular) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Rows a;
    std::int32_t pivot_row;
  };
  const std::vector<Case> cases = {
      {"NaN candidate is kept against a larger entry", {{nan, 1}, {5, 1}}, 1},
      {"NaN below a finite candidate never replaces it", {{1, 1}, {nan, 1}}, 1},
      {"larger entry still replaces before a NaN", {{1, 1, 0}, {3, 1, 0}, {nan, 2, 1}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DenseSystem s = system_of(c.a, std::vector<double>(c.a.size(), 1.0));
    ASSERT_TRUE(try_solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data()));
    EXPECT_EQ(s.pivots[0], c.pivot_row);
    for (double x : s.rhs) EXPECT_TRUE(std::isnan(x));
  }
}

// Step 2(f) skips a column whose pivot-row entry is zero, so a NaN multiplier does
// not reach it: A(2,2) keeps its 3. (Without the skip 3 + NaN * 0 would be NaN.)
// Forward substitution does not skip a zero, and the NaN reaches x.
TEST(SolveDense, ZeroPivotRowEntryKeepsNonFiniteMultiplierOutOfItsColumn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  DenseSystem s = system_of({{2, 0}, {nan, 3}}, {2, 3});
  ASSERT_TRUE(try_solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data()));
  EXPECT_EQ(s.pivots, (std::vector<std::int32_t>{1, 1}));
  EXPECT_TRUE(std::isnan(s.rows[1][0]));
  EXPECT_EQ(bits(s.rows[1][1]), bits(3.0));
  EXPECT_TRUE(std::isnan(s.rhs[0]));
  EXPECT_TRUE(std::isnan(s.rhs[1]));
}

// When both operands of an update are NaN, the left operand's NaN propagates,
// quieted: A(i,j) + A(i,k) * t keeps A(i,j)'s payload, A(i,k) * t takes the
// multiplier's, b(i) + A(i,k) * t likewise. Distinct payloads make the choice
// visible.
TEST(SolveDense, BothOperandsNaNTakeTheLeftPayload) {
  const double nan_a = from_bits(0x7ff8'0000'0000'00a1);
  const double nan_b = from_bits(0x7ff8'0000'0000'00b2);
  const double nan_c = from_bits(0x7ff0'0000'0000'00c3);  // signalling
  const std::uint64_t sign = std::uint64_t{1} << 63;

  // Elimination: multiplier -(nan_a / 1), pivot-row entry nan_b, target nan_c.
  DenseSystem e = system_of({{1, nan_b}, {nan_a, nan_c}}, {1, 1});
  ASSERT_TRUE(try_solve_dense(e.order, e.rows.data(), e.pivots.data(), e.rhs.data()));
  EXPECT_EQ(bits(e.rows[1][0]), 0x7ff8'0000'0000'00a1 | sign);
  EXPECT_EQ(bits(e.rows[1][1]), 0x7ff8'0000'0000'00c3);

  // Substitution: forward b(2) = 1 + (-nan_a) * nan_b takes the multiplier's NaN;
  // back b(1) = nan_b + 0 * (+nan_a) keeps b(1)'s.
  DenseSystem f = system_of({{1, 0}, {nan_a, 1}}, {nan_b, 1});
  ASSERT_TRUE(try_solve_dense(f.order, f.rows.data(), f.pivots.data(), f.rhs.data()));
  EXPECT_EQ(bits(f.rhs[0]), 0x7ff8'0000'0000'00b2);
  EXPECT_EQ(bits(f.rhs[1]), 0x7ff8'0000'0000'00a1 | sign);
}

// Random well-conditioned systems of several orders with a known solution:
// partial pivoting solves them to a few units of rounding.
TEST(SolveDense, SolvesRandomSystemsAccurately) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  for (std::int32_t n : {2, 7, 40, 120}) {
    SCOPED_TRACE(n);
    Rows a(n, std::vector<double>(n));
    std::vector<double> x(n), b(n);
    for (auto& row : a)
      for (double& v : row) v = entry(rng);
    for (double& v : x) v = entry(rng);
    for (std::int32_t i = 0; i < n; ++i) {
      long double sum = 0;
      for (std::int32_t j = 0; j < n; ++j) sum += static_cast<long double>(a[i][j]) * x[j];
      b[i] = static_cast<double>(sum);
    }
    DenseSystem s = system_of(a, b);
    ASSERT_TRUE(try_solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data()));
    int sign = 1;
    for (std::int32_t k = 0; k + 1 < n; ++k) {
      EXPECT_GE(s.pivots[k], k + 1);
      EXPECT_LE(s.pivots[k], n);
      if (s.pivots[k] != k + 1) sign = -sign;
      for (std::int32_t i = k + 1; i < n; ++i) EXPECT_LE(std::fabs(s.rows[i][k]), 1.0);
    }
    EXPECT_EQ(s.pivots[n - 1], sign);
    for (std::int32_t i = 0; i < n; ++i) EXPECT_NEAR(s.rhs[i], x[i], 1e-9);
  }
}

// Runs solve_dense on a singular matrix in a child process and collects what the
// child wrote to standard output and standard error and how it ended. The child
// first leaves a line in its (fully buffered) standard output, so that the test
// sees whether the exit flushes buffered streams.
struct ChildResult {
  std::string out;
  std::string err;
  int status = -1;
};

std::string drain(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

ChildResult solve_singular_in_child() {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(err_pipe[0]);
    std::fputs("pending output\n", stdout);
    DenseSystem s = system_of({{1, 2}, {2, 4}}, {1, 1});
    solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data());
    _exit(99);  // solve_dense returned: the test sees the wrong status.
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  ChildResult r;
  r.out = drain(out_pipe[0]);
  r.err = drain(err_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  waitpid(pid, &r.status, 0);
  return r;
}

TEST(SolveDense, SingularMatrixEndsTheProcessWithItsMessageAndStatusOne) {
  const ChildResult r = solve_singular_in_child();
  ASSERT_TRUE(WIFEXITED(r.status));
  static_assert(kExitSingular == 1, "the documented exit status of a singular matrix");
  EXPECT_EQ(WEXITSTATUS(r.status), kExitSingular);
  EXPECT_EQ(r.err, "The matrix A is numerically singular");
  EXPECT_EQ(r.out, "pending output\n");  // flushed, and nothing added
}

}  // namespace
}  // namespace eis

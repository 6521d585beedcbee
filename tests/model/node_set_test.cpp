/*
 * Checks the collocation grid and its differentiation matrices. build_node_set(n) must give 0, the
 * n − 2 roots of the Legendre polynomial P_(n−2) mapped from [−1, 1] to [0, 1], and 1, in
 * increasing order, checked against quadruple-precision Newton roots, symmetry about 0.5 and a
 * 25-node table. build_diff_matrices on that grid must give D1 and D2 that match small stencils,
 * recorded entries and closed forms, have zero row sums, differentiate monomials of degree below
 * n, and satisfy D2 = D1 · D1.
 */
#include "model/node_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace eis {
namespace {

// Quadruple precision (113-bit significand), the reference for the roots.
__extension__ typedef __float128 quad;

// Absolute value by comparison, so it works on the quad type without a library routine.
quad quad_abs(quad x) { return x < 0 ? -x : x; }

// Roots of P_m to quadruple precision: Newton's method on the three-term
// recurrence from the double roots' neighbourhood (asymptotic first guess).
std::vector<quad> reference_legendre_roots(int m) {
  std::vector<quad> roots;
  for (int k = 1; k <= m; ++k) {
    // The starting guesses run in ascending order, k = 1 lying near −1; for m = 1 the guess is
    // −cos(π/2), essentially 0, the single root.
    quad t = -std::cos(std::numbers::pi * (k - 0.25) / (m + 0.5));
    for (int iteration = 0; iteration < 200; ++iteration) {
      quad p_prev = 1, p = t;
      // After this loop p is P_m(t) and p_prev is P_(m−1)(t); for m = 1 the loop does not run and
      // p = t.
      for (int j = 2; j <= m; ++j) {
        const quad p_next = ((2 * j - 1) * t * p - (j - 1) * p_prev) / j;
        p_prev = p;
        p = p_next;
      }
      // Newton step P_m / P_m′, with the derivative taken from (t² − 1) P_m′ = m (t P_m −
      // P_(m−1)).
      const quad step = p / (m * (t * p - p_prev) / (t * t - 1));
      t -= step;
      // Stops once the step is below 1e-32, or after 200 iterations with whatever t has reached.
      if (quad_abs(step) < static_cast<quad>(1e-32)) break;
    }
    roots.push_back(t);
  }
  return roots;
}

double relative_error(double computed, double exact) {
  return std::fabs(computed - exact) / std::fabs(exact);
}

// 3 gives a single interior node, 25 and 27 are the resolutions of the two builds, and 40 goes
// past them.
const int kNodeCounts[] = {3, 4, 5, 6, 7, 10, 16, 25, 27, 40};

TEST(NodeSet, NodesAreTheShiftedLegendreRootsToTheLastUnit) {
  for (int n : kNodeCounts) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::vector<double> xi = build_node_set(n);
    ASSERT_EQ(xi.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(xi.front(), 0.0);
    EXPECT_EQ(xi.back(), 1.0);
    const std::vector<quad> t = reference_legendre_roots(n - 2);
    for (int k = 1; k <= n - 2; ++k) {
      SCOPED_TRACE("k = " + std::to_string(k));
      // Interior node k maps the k-th ascending root from [−1, 1] to [0, 1]: for n = 3 the root 0
      // gives 0.5.
      const quad exact = (1 + t[static_cast<std::size_t>(k - 1)]) / 2;
      const quad error = quad_abs(static_cast<quad>(xi[k]) - exact);
      // 2e-16 is a little under two units in the last place for nodes in [0.5, 1).
      EXPECT_LE(static_cast<double>(error), 2e-16);
      // Also relative to the node: near 0 the double grid is much finer than 2e-16.
      EXPECT_LE(static_cast<double>(error), std::nextafter(xi[k], 2.0) - xi[k]);
      EXPECT_LT(xi[k - 1], xi[k]);
    }
  }
}

TEST(NodeSet, IsSymmetricAboutTheMidpoint) {
  for (int n : kNodeCounts) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::vector<double> xi = build_node_set(n);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(xi[n - 1 - k], 1.0 - xi[k], 2e-16) << "k = " << k;
    // For odd n the degree n − 2 is odd, so 0 is a root and the middle node must be exactly 0.5.
    if (n % 2 == 1) {
      EXPECT_EQ(xi[(n - 1) / 2], 0.5);
    }
  }
}

TEST(NodeSet, TwentyFiveNodesMatchTheirTable) {
  // Each value is parsed with strtod, so it is compared with the double nearest its printed
  // digits; 0.5 sits at index 12 between 23 interior nodes.
  const char* const table[25] = {
      "0",
      "0.0026153325012239382", "0.013728764390942384", "0.033514456586991949",
      "0.061623820864779166",  "0.097555799190580054", "0.14066931843402490",
      "0.19019506211817692",   "0.24524926107699623",  "0.30484948098485458",
      "0.36793215951482753",   "0.43337158785076694",  "0.5",
      "0.56662841214923306",   "0.63206784048517247",  "0.69515051901514542",
      "0.75475073892300377",   "0.80980493788182308",  "0.85933068156597510",
      "0.90244420080941995",   "0.93837617913522083",  "0.96648554341300805",
      "0.98627123560905762",   "0.99738466749877606",  "1",
  };
  const std::vector<double> xi = build_node_set(25);
  for (int k = 0; k < 25; ++k)
    EXPECT_NEAR(xi[k], std::strtod(table[k], nullptr), 2e-16) << "k = " << k;
}

TEST(DiffMatrices, ThreeNodesGiveTheCentredDifferenceStencils) {
  const DiffMatrices m = build_diff_matrices(build_node_set(3));
  // On nodes 0, 0.5, 1 (h = 0.5), D1 at the ends is the one-sided difference (−3, 4, −1) / (2h)
  // and its mirror, and D2 is (1, −2, 1) / h² = (4, −8, 4).
  const double d1_row0[] = {-3, 4, -1}, d1_row2[] = {1, -4, 3}, d2_row1[] = {4, -8, 4};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(m.D1(0, k), d1_row0[k]) << k;
    EXPECT_DOUBLE_EQ(m.D1(2, k), d1_row2[k]) << k;
    EXPECT_DOUBLE_EQ(m.D2(1, k), d2_row1[k]) << k;
  }
}

// One recorded entry and its allowed relative error; expect_entries reads D1 for '1' and D2 for
// any other character.
struct Entry {
  char matrix;  // '1' for D1, '2' for D2
  int i, j;
  double value;
  double tolerance;  // relative
};

void expect_entries(int n, const std::vector<Entry>& entries) {
  const DiffMatrices m = build_diff_matrices(build_node_set(n));
  for (const Entry& e : entries) {
    const double computed = e.matrix == '1' ? m.D1(e.i, e.j) : m.D2(e.i, e.j);
    EXPECT_LE(relative_error(computed, e.value), e.tolerance)
        << "D" << e.matrix << "[" << e.i << "][" << e.j << "] = " << computed << ", expected "
        << e.value;
  }
}

TEST(DiffMatrices, TwentySevenNodeTellingEntries) {
  const std::vector<double> xi = build_node_set(27);
  // The mirror node must equal 1 − xi[1] in every bit, tighter than the 2e-16 of the symmetry
  // test.
  EXPECT_LE(relative_error(xi[1], 0.002221515104750951), 1e-15);
  EXPECT_LE(relative_error(xi[2], 0.01166803927024124), 1e-15);
  EXPECT_EQ(xi[13], 0.5);
  EXPECT_EQ(xi[25], 1.0 - xi[1]);
  // The corners follow the closed forms below: 25 × 26 + 1 = 651, and D1(0, 26) = (−1)^27 = −1.
  expect_entries(27, {
                         {'1', 0, 0, -651, 1e-13},
                         {'1', 0, 1, 721.6527921405024, 1e-13},
                         {'1', 0, 26, -1, 1e-13},
                         {'1', 26, 0, 1, 1e-13},
                         {'1', 26, 25, -721.6527921405024, 1e-13},
                         {'1', 26, 26, 651, 1e-13},
                         {'2', 1, 0, 126674.6629011387, 1e-13},
                         {'2', 1, 1, -165592.2600813048, 1e-13},
                         {'2', 1, 2, 46647.17049852663, 1e-13},
                         {'2', 1, 26, 282.0362247575003, 1e-13},
                         {'2', 8, 8, -1312.717591732483, 1e-13},
                         {'2', 13, 12, 531.969395411951, 1e-13},
                         {'2', 13, 13, -872, 1e-13},
                     });
}

TEST(DiffMatrices, TwentyFiveNodeFirstDerivativeRowAndTellingWeights) {
  const double d1_row0[25] = {
      -553,
      613.06678785065992,   -77.917759397271838,  25.693899615775791,   -12.093464340713840,
      6.8782961994951361,   -4.4070753322802204,  3.0680844398287626,   -2.2725541663656181,
      1.7674884302181803,   -1.4308286549075993,  1.1983699057957685,   -1.0340389632353558,
      0.91654328969742453,  -0.83289774162809787, 0.77510972927434192,  -0.73844542484836771,
      0.72058650586074870,  -0.72142226104336591, 0.74355586994678287,  -0.79418627277339893,
      0.89097771724813673,  -1.0846048450096946,  1.6075778462764062,   -1,
  };
  std::vector<Entry> entries;
  // Only row 0 of D1 is recorded; since D1(24 − i, 24 − j) = −D1(i, j), entry (24, 24 − k) is
  // −d1_row0[k]. The corner is 23 × 24 + 1 = 553.
  for (int k = 0; k < 25; ++k) {
    entries.push_back({'1', 0, k, d1_row0[k], 1e-13});
    entries.push_back({'1', 24, 24 - k, -d1_row0[k], 1e-13});
  }
  const Entry d2[] = {
      {'2', 1, 0, 91421.594214943836, 1e-12},   {'2', 1, 1, -119527.93538406621, 1e-12},
      {'2', 1, 2, 33697.354091491509, 1e-12},   {'2', 1, 24, 239.72482679491601, 1e-12},
      {'2', 3, 0, 1069.7395893627185, 1e-12},   {'2', 3, 3, -5998.2532982174185, 1e-12},
      {'2', 8, 19, 10.617682600746626, 1e-12},  {'2', 10, 9, 495.96686212660112, 1e-12},
      {'2', 10, 10, -797.36351999968705, 1e-12}, {'2', 12, 0, -15.47330474853515625, 1e-12},
      {'2', 12, 11, 452.53845540795090, 1e-12}, {'2', 12, 12, -2224.0 / 3.0, 1e-12},
  };
  // D2 keeps its sign under the same reversal of both indices, so each recorded entry also checks
  // its mirror.
  for (const Entry& e : d2) {
    entries.push_back(e);
    entries.push_back({'2', 24 - e.i, 24 - e.j, e.value, e.tolerance});
  }
  expect_entries(25, entries);
}

TEST(DiffMatrices, EndEntriesFollowTheirClosedForms) {
  for (int n : kNodeCounts) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const DiffMatrices m = build_diff_matrices(build_node_set(n));
    // Corner magnitude of D1: n = 3 gives 1 × 2 + 1 = 3, the −3 of the three-node stencil; n = 27
    // gives 651.
    const double corner = (n - 2) * (n - 1) + 1;
    const double sign = n % 2 == 0 ? 1.0 : -1.0;  // (-1)^n
    EXPECT_LE(relative_error(m.D1(0, 0), -corner), 1e-13);
    EXPECT_LE(relative_error(m.D1(n - 1, n - 1), corner), 1e-13);
    // For n = 3, sign = −1 matches D1(0, 2) = −1 and D1(2, 0) = 1 of the three-node stencils.
    EXPECT_LE(relative_error(m.D1(0, n - 1), sign), 1e-13);
    EXPECT_LE(relative_error(m.D1(n - 1, 0), -sign), 1e-13);
  }
}

// Largest magnitude in row i of a matrix: the scale of that row's rounding.
double row_scale(const std::vector<double>& a, int n, int i) {
  double s = 0;
  // Reads a as n × n in row-major order: entry (i, k) is a[i n + k].
  for (int k = 0; k < n; ++k) s = std::max(s, std::fabs(a[static_cast<std::size_t>(i) * n + k]));
  return s;
}

TEST(DiffMatrices, RowSumsSymmetriesAndDiagonal) {
  for (int n : kNodeCounts) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::vector<double> xi = build_node_set(n);
    const DiffMatrices m = build_diff_matrices(xi);
    for (int i = 0; i < n; ++i) {
      // Tolerances scale with each row's largest entry, so corner rows with large entries get
      // proportionally more room.
      const double s1 = row_scale(m.d1, n, i), s2 = row_scale(m.d2, n, i);
      long double sum1 = 0, sum2 = 0, diagonal = 0;
      for (int j = 0; j < n; ++j) {
        sum1 += m.D1(i, j);
        sum2 += m.D2(i, j);
        // D1(i, i) should equal the sum over j ≠ i of 1 / (xi_i − xi_j), taken in long double; for
        // n = 3, row 0 gives 1/(−0.5) + 1/(−1) = −3.
        if (j != i) diagonal += 1.0L / (static_cast<long double>(xi[i]) - xi[j]);
        // Reversing both indices flips the sign of D1 and keeps that of D2, following the grid's
        // symmetry about 0.5.
        EXPECT_LE(std::fabs(m.D1(n - 1 - i, n - 1 - j) + m.D1(i, j)), 1e-13 * s1)
            << i << "," << j;
        EXPECT_LE(std::fabs(m.D2(n - 1 - i, n - 1 - j) - m.D2(i, j)), 1e-13 * s2)
            << i << "," << j;
      }
      // Each row applied to a constant gives zero, so its sum must vanish to within 1e-14 of the
      // row scale.
      EXPECT_LE(std::fabs(static_cast<double>(sum1)), 1e-14 * s1) << "row " << i;
      EXPECT_LE(std::fabs(static_cast<double>(sum2)), 1e-14 * s2) << "row " << i;
      EXPECT_LE(std::fabs(m.D1(i, i) - static_cast<double>(diagonal)), 1e-13 * s1) << "row " << i;
    }
  }
}

// D1 and D2 differentiate every polynomial of degree below n exactly: applied
// to the node values of xi^p they give p xi^(p-1) and p (p-1) xi^(p-2).
TEST(DiffMatrices, DifferentiateMonomialsUpToDegreeNMinusOne) {
  for (int n : kNodeCounts) {
    if (n > 27) continue;  // the bounds below are those of the model's sizes
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::vector<double> xi = build_node_set(n);
    const DiffMatrices m = build_diff_matrices(xi);
    for (int p = 0; p < n; ++p) {
      for (int i = 0; i < n; ++i) {
        long double first = 0, second = 0;
        for (int k = 0; k < n; ++k) {
          const long double value = std::pow(static_cast<long double>(xi[k]), p);
          first += m.D1(i, k) * value;
          second += m.D2(i, k) * value;
        }
        const long double x = xi[i];
        // The guards give 0 for p below 1 or 2; without them p = 0 would compute 0 × pow(0, −1) =
        // 0 × ∞ at node 0, a NaN.
        const long double exact_first = p < 1 ? 0 : p * std::pow(x, p - 1);
        const long double exact_second = p < 2 ? 0 : p * (p - 1) * std::pow(x, p - 2);
        EXPECT_NEAR(static_cast<double>(first), static_cast<double>(exact_first), 1e-12)
            << "p = " << p << ", i = " << i;
        // D2 gets the looser absolute bound; its entries exceed 1e5 in magnitude at 27 nodes.
        EXPECT_NEAR(static_cast<double>(second), static_cast<double>(exact_second), 1e-9)
            << "p = " << p << ", i = " << i;
      }
    }
  }
}

TEST(DiffMatrices, SecondDerivativeIsTheSquareOfTheFirst) {
  for (int n : kNodeCounts) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const DiffMatrices m = build_diff_matrices(build_node_set(n));
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        long double product = 0, magnitude = 0;
        for (int k = 0; k < n; ++k) {
          product += static_cast<long double>(m.D1(i, k)) * m.D1(k, j);
          magnitude += std::fabs(static_cast<long double>(m.D1(i, k)) * m.D1(k, j));
        }
        // The bound is 1e-13 of the sum of the magnitudes of the products, which limits the
        // cancellation the sum can show.
        EXPECT_LE(std::fabs(m.D2(i, j) - static_cast<double>(product)),
                  1e-13 * static_cast<double>(magnitude))
            << i << "," << j;
      }
    }
  }
}

}  // namespace
}  // namespace eis

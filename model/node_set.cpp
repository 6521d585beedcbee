// Node set and differentiation matrices of polynomial interpolation.
//
// Nodes. On the unit interval the n nodes are xi_0 = 0, xi_k = (1 + t_k)/2 for
// the m = n - 2 roots t_1 < ... < t_m of the Legendre polynomial P_m, and
// xi_(n-1) = 1: the Gauss-Legendre points with the two ends added. They cluster
// towards the ends like the Chebyshev points, so interpolation of degree n-1 on
// them is well conditioned, unlike interpolation on equispaced points.
//
// Roots. P_m is evaluated by its three-term recurrence
//     P_0 = 1,  P_1 = t,  k P_k = (2k - 1) t P_(k-1) - (k - 1) P_(k-2),
// which is stable forward on [-1, 1], and its derivative follows from
//     (t^2 - 1) P_m'(t) = m (t P_m(t) - P_(m-1)(t)).
// Newton's method starts from t ~ -cos(pi (k - 1/4) / (m + 1/2)), which lies
// closer to the k-th root than to any other, and runs in extended precision
// (64-bit significand). Its last correction is added to 1 + t rather than to t
// (see legendre_root_nodes), so the node, once rounded to double, carries
// almost no error beyond that final rounding: it lies within one unit in the
// last place of its exact value (for the model's sizes, 25 and 27 nodes, it is
// the double nearest it), far inside the 2e-16 that the model needs. The set is
// symmetric, P_m(-t) = (-1)^m P_m(t), so only the roots t < 0 are computed: the
// node of -t is (1 - t)/2, formed from the same extended root, and for odd m the
// middle root is exactly 0 (node 0.5).
//
// Differentiation matrices. The interpolating polynomial of the node values u_j
// is p(xi) = sum_j u_j l_j(xi), with the Lagrange basis written in barycentric
// form through the weights
//     w_j = 1 / prod_(k != j) (xi_j - xi_k).
// Differentiating l_j at the nodes gives, for i != j,
//     D1[i][j] = (w_j / w_i) / (xi_i - xi_j),
//     D2[i][j] = 2 D1[i][j] (D1[i][i] - 1 / (xi_i - xi_j)).
// Each diagonal entry is taken as minus the sum of the off-diagonal entries of
// its row, which is what a derivative of the constant function demands: so each
// row of D1 and D2 annihilates constants up to the rounding of one sum, and the
// diagonal inherits the accuracy of the off-diagonal entries instead of that of
// the sum D1[i][i] = sum_(j != i) 1 / (xi_i - xi_j), whose terms cancel in the
// interior rows. Done in double on nodes accurate to the last unit, every entry
// lies within about 1e-13 relative of its exact value (the model needs 1e-12).
#include "model/node_set.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

namespace eis {

namespace {

// Newton's correction -P_m(t) / P_m'(t) at t.
long double newton_correction(int m, long double t) {
  long double p_prev = 1.0L;  // P_(j-1)
  long double p = t;          // P_j
  for (int j = 2; j <= m; ++j) {
    const long double p_next = ((2 * j - 1) * t * p - (j - 1) * p_prev) / j;
    p_prev = p;
    p = p_next;
  }
  const long double dp = m * (t * p - p_prev) / (t * t - 1.0L);
  return -(p / dp);
}

// The node (1 + t)/2 of the k-th smallest root t of P_m (k <= m/2, so t < 0),
// and the node (1 - t)/2 of its mirror root -t. Newton's method in extended
// precision converges to t from the asymptotic first guess; one more correction
// is then kept apart and added to 1 + t, which is exact for t in [-1, -1/2]: so
// the nodes near 0, whose spacing is finer than that of t near -1, keep its bits.
std::pair<double, double> legendre_root_nodes(int m, int k) {
  const long double pi = 3.141592653589793238462643383279502884L;
  long double t = -std::cos(pi * (k - 0.25L) / (m + 0.5L));
  for (int iteration = 0; iteration < 100; ++iteration) {
    const long double correction = newton_correction(m, t);
    t += correction;
    if (std::fabs(correction) <= 1e-17L) break;
  }
  const long double correction = newton_correction(m, t);
  return {static_cast<double>(((1.0L + t) + correction) / 2.0L),
          static_cast<double>(((1.0L - t) - correction) / 2.0L)};
}

}  // namespace

std::vector<double> build_node_set(int n) {
  const int m = n - 2;
  std::vector<double> xi(static_cast<std::size_t>(n));
  xi[0] = 0.0;
  xi[static_cast<std::size_t>(n - 1)] = 1.0;
  for (int k = 1; k <= m / 2; ++k) {
    const auto [low, high] = legendre_root_nodes(m, k);
    xi[static_cast<std::size_t>(k)] = low;
    xi[static_cast<std::size_t>(n - 1 - k)] = high;
  }
  if (m % 2 == 1) xi[static_cast<std::size_t>((n - 1) / 2)] = 0.5;
  return xi;
}

DiffMatrices build_diff_matrices(const std::vector<double>& xi) {
  const int n = static_cast<int>(xi.size());
  const auto at = [n](int i, int j) { return static_cast<std::size_t>(i) * n + j; };
  DiffMatrices m;
  m.n = n;
  m.d1.assign(static_cast<std::size_t>(n) * n, 0.0);
  m.d2.assign(static_cast<std::size_t>(n) * n, 0.0);

  std::vector<double> w(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    double product = 1.0;
    for (int k = 0; k < n; ++k)
      if (k != j) product *= xi[j] - xi[k];
    w[j] = 1.0 / product;
  }

  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      m.d1[at(i, j)] = (w[j] / w[i]) / (xi[i] - xi[j]);
      sum += m.d1[at(i, j)];
    }
    m.d1[at(i, i)] = -sum;
  }

  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      m.d2[at(i, j)] = 2.0 * m.d1[at(i, j)] * (m.d1[at(i, i)] - 1.0 / (xi[i] - xi[j]));
      sum += m.d2[at(i, j)];
    }
    m.d2[at(i, i)] = -sum;
  }
  return m;
}

}  // namespace eis

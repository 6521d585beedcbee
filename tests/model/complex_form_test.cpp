// Every pair of rows is the real and the imaginary part of one complex
// equation of the model: applied to a random field, the assembled rows give
// the complex equations evaluated directly in complex arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model/column_scale.hpp"
#include "model/layout.hpp"
#include "model/model.hpp"
#include "model/output_rows.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"
#include "tests/support/model_systems.hpp"

namespace eis {
namespace {

using real = long double;
using cplx = std::complex<real>;

// The constants are long double, like every value in Fields and Coefficients. The direct complex
// evaluation therefore rounds far less than the double entries of the assembled rows it is checked
// against.
constexpr real F = 96487.0L;
constexpr real R = 8.314L;
constexpr real pi = std::numbers::pi_v<long double>;
const cplx I(0.0L, 1.0L);

// The model values of one field pattern: u_j = ColumnScale[j] x y_j with y
// random in [-1, 1], read as the complex fields of both regions.
struct Fields {
  // Nodes per region. column(n, b, k) finds node k of block b in u.
  int n;
  // Unscaled unknowns, one per column of the system. The test fills entry j with column_scale[j]
  // times a random y_j.
  std::vector<real> u;

  // at reads one node of one block. The accessors below pair two blocks as the real and imaginary
  // parts of one complex field.
  real at(Unknown b, int k) const { return u[static_cast<std::size_t>(column(n, b, k))]; }
  cplx cE(int k) const { return {at(block0, k), at(block1, k)}; }
  cplx phiE(int k) const { return {at(block2, k), at(block3, k)}; }
  // sE is the only pair with a negated imaginary part. Every equation that reads sE sees block5's
  // sign already undone.
  cplx sE(int k) const { return {at(block4, k), -at(block5, k)}; }  // block5 holds minus the imaginary part
  cplx cS(int k) const { return {at(block6, k), at(block7, k)}; }
  cplx phiS(int k) const { return {at(block8, k), at(block9, k)}; }
  cplx aE(int k) const { return {at(block10, k), at(block11, k)}; }
};

// The coefficients of the complex equations in their exact readings.
struct Coefficients {
  // The parameters are copied into long double once. Each derived coefficient is then formed from
  // that copy at this one frequency: Pa, Pb and Pe raise p[24], p[25] and Es to the power p[0].
  Coefficients(const ParameterSet& pars, double frequency) : p(pars.pars.begin(), pars.pars.end()), f(frequency) {
    Es = (1 - p[24]) - p[12];
    Hs = 1 - p[18];
    Pa = std::pow(p[24], p[0]);
    Pb = std::pow(p[25], p[0]);
    Pe = std::pow(Es, p[0]);
    Gs = p[27] * (p[21] + p[22]) / p[7];
    Ls = Gs * p[6] / p[3];
    Xf = std::sqrt(f * p[6] * p[6] / p[3]);
    // Kf is Xf times a fixed constant. Its sine, cosine and tanh feed Wf, Psi and Phi together.
    const real Kf = 1.77245385090552L * Xf;  // the argument of the templates' sine, cosine and tanh
    const real s = std::sin(Kf), c = std::cos(Kf), t = std::tanh(Kf);
    // Wf is (c t + i s) divided by sqrt(pi) Xf. This needs Xf nonzero, and every frequency the
    // test passes is positive. Psi and Phi are real and are paired as one complex factor in
    // particle_eq.
    Wf = cplx(c * t, s) / (std::sqrt(pi) * Xf);
    Psi = c - s * t - (c * t + Ls * p[10] * c * t / R) / (std::sqrt(pi) * Xf);
    Phi = c + s * t - (s + Ls * p[10] * s / R) / (std::sqrt(pi) * Xf);
  }

  std::vector<real> p;
  real f, Es, Hs, Pa, Pb, Pe, Gs, Ls, Xf, Psi, Phi;
  cplx Wf;
};

// One parameterised case: a named set of row pairs, and the complex equation those rows must
// reproduce at each node.
struct Family {
  std::string name;
  // The rows of the family: real row, imaginary row and node, for n nodes.
  std::function<std::vector<std::array<int, 3>>(int n)> rows;
  // Sign with which the imaginary row holds the imaginary part.
  real imaginary_sign;
  // The complex equation at a node (without its source).
  std::function<cplx(const Fields&, const Coefficients&, const Model&, int node)> equation;
};

// Only nodes 1 to n-2 are covered; nodes 0 and n-1 belong to closing rows. For example, n = 25
// gives 23 triples.
std::vector<std::array<int, 3>> interior_rows(int n, InteriorRow re, InteriorRow im) {
  std::vector<std::array<int, 3>> rows;
  for (int j = 1; j <= n - 2; ++j) rows.push_back({interior_row(j, re), interior_row(j, im), j});
  return rows;
}

// Defers n, so one family serves both resolutions the test runs.
std::function<std::vector<std::array<int, 3>>(int)> interior(InteriorRow re, InteriorRow im) {
  return [=](int n) { return interior_rows(n, re, im); };
}

// A closing family has a single row pair. Node -1 is a marker only: these equations read their own
// fixed nodes and ignore the node argument.
std::function<std::vector<std::array<int, 3>>(int)> closing(ClosingRow re, ClosingRow im) {
  return [=](int n) { return std::vector<std::array<int, 3>>{{closing_row(n, re), closing_row(n, im), -1}}; };
}

// Sum over k of weight(k) v(k) over the nodes of a region.
template <typename Weight, typename Value>
cplx weighted_sum(int n, Weight weight, Value v) {
  // The table weight is converted to long double before multiplying, so the whole sum stays in
  // extended precision.
  cplx s = 0;
  for (int k = 0; k < n; ++k) s += static_cast<real>(weight(k)) * v(k);
  return s;
}

// The reaction and double-layer term shared by the electrode_region equations.
cplx JE(const Fields& u, const Coefficients& c, int j) {
  // Used by three families: added with factor Hs/F in electrode_conc_eq, added in
  // solid_potential_eq and subtracted in electrode_potential_eq. It couples phiE - sE through a
  // real kinetic coefficient plus i 2 pi f p[20], minus a Wf-weighted aE term.
  return 3 * (c.Es / c.p[6]) *
         ((F * c.Gs / R + I * (2 * pi * c.f * c.p[20])) * (u.phiE(j) - u.sE(j)) -
          (F * c.Gs * c.p[10] / R) * c.Wf * u.aE(j));
}

// The test applies only the matrix, never the right-hand side, so sources left out of these
// equations never enter the comparison.
const Family kFamilies[] = {
    {"electrode_conc_eq", interior(electrode_conc_eq_re, electrode_conc_eq_im), 1,
     [](const Fields& u, const Coefficients& c, const Model& m, int j) {
       // D2(j, k) weights the second derivative at node j. The rate term enters as -i 2 pi f times
       // cE at that node.
       const cplx d2 = weighted_sum(u.n, [&](int k) { return m.tables.diff.D2(j, k); }, [&](int k) { return u.cE(k); });
       return (c.p[1] * c.Pa * c.p[8] / (c.p[14] * c.p[14])) * d2 - I * (2 * pi * c.f * c.p[24] * c.p[8]) * u.cE(j) +
              (c.Hs / F) * JE(u, c, j);
     }},
    {"solid_potential_eq", interior(solid_potential_eq_re, solid_potential_eq_im), -1,
     [](const Fields& u, const Coefficients& c, const Model& m, int j) {
       // This family's imaginary rows hold minus the imaginary part, hence imaginary_sign -1.
       const cplx d2 = weighted_sum(u.n, [&](int k) { return m.tables.diff.D2(j, k); }, [&](int k) { return u.sE(k); });
       return (c.p[17] * c.Pe / (c.p[14] * c.p[14])) * d2 + JE(u, c, j);
     }},
    {"electrode_potential_eq", interior(electrode_potential_eq_re, electrode_potential_eq_im), 1,
     [](const Fields& u, const Coefficients& c, const Model& m, int j) {
       // One D2 sum covers phiE plus a multiple of cE, since both are differentiated with the same
       // weights.
       const cplx d2 = weighted_sum(
           u.n, [&](int k) { return m.tables.diff.D2(j, k); },
           [&](int k) { return u.phiE(k) + (2 * R / F) * c.p[7] * c.Hs * u.cE(k); });
       return (c.p[4] * c.Pa / (c.p[14] * c.p[14])) * d2 - JE(u, c, j);
     }},
    {"separator_conc_eq", interior(separator_conc_eq_re, separator_conc_eq_im), 1,
     [](const Fields& u, const Coefficients& c, const Model& m, int j) {
       // The separator equations have no reaction term JE.
       const cplx d2 = weighted_sum(u.n, [&](int k) { return m.tables.diff.D2(j, k); }, [&](int k) { return u.cS(k); });
       return (c.p[1] * c.Pb * c.p[8] / (c.p[15] * c.p[15])) * d2 - I * (2 * pi * c.f * c.p[25] * c.p[8]) * u.cS(j);
     }},
    {"separator_potential_eq", interior(separator_potential_eq_re, separator_potential_eq_im), 1,
     [](const Fields& u, const Coefficients& c, const Model& m, int j) {
       const cplx d2 = weighted_sum(
           u.n, [&](int k) { return m.tables.diff.D2(j, k); },
           [&](int k) { return u.phiS(k) + (2 * R / F) * c.p[7] * c.Hs * u.cS(k); });
       return (c.p[4] * c.Pb / (c.p[15] * c.p[15])) * d2;
     }},
    {"particle_eq",
     [](int n) {
       // particle_eq has a row pair at every node: the interior rows plus closing rows for nodes 0
       // and n-1. That gives 25 pairs for n = 25.
       std::vector<std::array<int, 3>> rows = interior_rows(n, particle_eq_re, particle_eq_im);
       rows.push_back({closing_row(n, particle_eq_re_first_node), closing_row(n, particle_eq_im_first_node), 0});
       rows.push_back({closing_row(n, particle_eq_re_last_node), closing_row(n, particle_eq_im_last_node), n - 1});
       return rows;
     },
     1,
     [](const Fields& u, const Coefficients& c, const Model&, int k) {
       // Purely local to node k, so no derivative table and no model is needed.
       return cplx(c.Psi, c.Phi) * u.aE(k) + (c.Ls / R) * (u.phiE(k) - u.sE(k));
     }},
    {"counter_flux_bc", closing(counter_flux_bc_re, counter_flux_bc_im), 1,
     [](const Fields& u, const Coefficients& c, const Model& m, int) {
       return (c.p[8] * c.p[1] * c.Pb / c.p[15]) *
              weighted_sum(u.n, [&](int k) { return m.tables.diff.D1(0, k); }, [&](int k) { return u.cS(k); });
     }},
    {"counter_potential_bc", closing(counter_potential_bc_re, counter_potential_bc_im), 1,
     [](const Fields& u, const Coefficients&, const Model&, int) { return -u.phiS(0); }},
    {"interface_conc_flux", closing(interface_conc_flux_re, interface_conc_flux_im), 1,
     [](const Fields& u, const Coefficients& c, const Model& m, int) {
       // At the interface, electrode node 0 meets separator node n-1. The fluxes therefore use
       // D1(0, .) on the electrode and D1(n - 1, .) on the separator.
       const int n = u.n;
       return -(c.p[8] * c.p[1] * c.Pa / c.p[14]) *
                  weighted_sum(n, [&](int k) { return m.tables.diff.D1(0, k); }, [&](int k) { return u.cE(k); }) +
              (c.p[8] * c.p[1] * c.Pb / c.p[15]) *
                  weighted_sum(n, [&](int k) { return m.tables.diff.D1(n - 1, k); }, [&](int k) { return u.cS(k); });
     }},
    {"interface_potential_flux", closing(interface_potential_flux_re, interface_potential_flux_im), 1,
     [](const Fields& u, const Coefficients& c, const Model& m, int) {
       const int n = u.n;
       return (c.p[4] * c.Pa / c.p[14]) *
                  weighted_sum(n, [&](int k) { return m.tables.diff.D1(0, k); }, [&](int k) { return u.phiE(k); }) -
              (c.p[4] * c.Pb / c.p[15]) *
                  weighted_sum(n, [&](int k) { return m.tables.diff.D1(n - 1, k); }, [&](int k) { return u.phiS(k); });
     }},
    {"solid_interface_bc", closing(solid_interface_bc_re, solid_interface_bc_im), 1,
     [](const Fields& u, const Coefficients&, const Model& m, int) {
       return weighted_sum(u.n, [&](int k) { return m.tables.diff.D1(0, k); }, [&](int k) { return u.sE(k); });
     }},
    {"interface_conc_value", closing(interface_conc_value_re, interface_conc_value_im), 1,
     [](const Fields& u, const Coefficients& c, const Model&, int) {
       // Continuity of the concentration across the interface, both sides weighted by p[8].
       return -c.p[8] * u.cE(0) + c.p[8] * u.cS(u.n - 1);
     }},
    {"interface_potential_value", closing(interface_potential_value_re, interface_potential_value_im), 1,
     [](const Fields& u, const Coefficients&, const Model&, int) { return u.phiE(0) - u.phiS(u.n - 1); }},
    {"collector_conc_bc", closing(collector_conc_bc_re, collector_conc_bc_im), 1,
     [](const Fields& u, const Coefficients& c, const Model& m, int) {
       // The collector_end is electrode node n-1.
       return c.p[8] *
              weighted_sum(u.n, [&](int k) { return m.tables.diff.D1(u.n - 1, k); }, [&](int k) { return u.cE(k); });
     }},
    {"collector_potential_bc", closing(collector_potential_bc_re, collector_potential_bc_im), 1,
     [](const Fields& u, const Coefficients&, const Model& m, int) {
       return -weighted_sum(u.n, [&](int k) { return m.tables.diff.D1(u.n - 1, k); }, [&](int k) { return u.phiE(k); });
     }},
    {"collector_current_bc", closing(collector_current_bc_re, collector_current_bc_im), 1,
     [](const Fields& u, const Coefficients&, const Model& m, int) {
       return -weighted_sum(u.n, [&](int k) { return m.tables.diff.D1(u.n - 1, k); }, [&](int k) { return u.sE(k); });
     }},
    // Not one complex equation: each output row ties its output unknown to
    // minus the solid_potential column of the same part at the collector_end.
    {"output_rows", closing(output_rows_re, output_rows_im), 1,
     [](const Fields& u, const Coefficients&, const Model&, int) {
       // The output columns lie past the twelve blocks, so they are read from u.u directly.
       const int n = u.n;
       const long double w = kOutputRowWeight;
       return cplx(w * u.at(block4, n - 1) + w * u.u[static_cast<std::size_t>(x_out_re_column(n))],
                   w * u.at(block5, n - 1) + w * u.u[static_cast<std::size_t>(x_out_im_column(n))]);
     }},
};

// gtest calls PrintTo to name the parameter in failure messages.
void PrintTo(const Family& family, std::ostream* os) { *os << family.name; }

// Each entry of kFamilies becomes one instance of the test.
class ComplexForm : public ::testing::TestWithParam<Family> {};

TEST_P(ComplexForm, RowPairsAreThePartsOfTheComplexEquation) {
  const Family& family = GetParam();
  // The fixed seed makes the draws the same on every run. Draws continue across n and f, so each
  // pass gets a different y.
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const ParameterSet pars = test_support::example_parameters();
  for (const int n : {27, 25}) {
    // Factors of every size and sign; any scale pair serves here.
    const Model model = make_reference_scaled_model(n, n == 27 ? kModel27ScalePair : kModel25ScalePair);
    for (const double f : {1e-3, 31.62278}) {
      // The matrix of one pass before row equilibration. Only its entries are read.
      const DenseSystem a = test_support::assembled(model, pars, f);
      const Coefficients coefficients(pars, f);
      // y lies in [-1, 1], the size of a scaled solution. u then spans the magnitudes of the
      // factors, from about 1e-6 up to about 300.
      std::vector<double> y(static_cast<std::size_t>(model.order()));
      Fields u{n, std::vector<real>(y.size())};
      for (std::size_t j = 0; j < y.size(); ++j) {
        y[j] = unit(rng);
        // The assembled rows act on y and the equations act on u. Their agreement shows that each
        // factor is folded into its column.
        u.u[j] = static_cast<real>(model.column_scale[j]) * y[j];
      }
      // A row applied to the scaled unknowns, and the size of its largest term.
      auto apply = [&](int row, real& size) {
        // Products are formed in long double. size keeps the largest |term|, so the tolerance
        // follows the largest contribution rather than a sum that may cancel to nearly zero.
        real sum = 0;
        size = 0;
        for (std::size_t j = 0; j < y.size(); ++j) {
          const real term = static_cast<real>(a.at(row, static_cast<int>(j))) * y[j];
          sum += term;
          size = std::fmax(size, std::fabs(term));
        }
        return sum;
      };
      for (const auto& [re_row, im_row, node] : family.rows(n)) {
        const cplx e = family.equation(u, coefficients, model, node);
        real re_size = 0, im_size = 0;
        const real re = apply(re_row, re_size);
        const real im = apply(im_row, im_size);
        // Both parts must match to 1e-12 of the row's largest term.
        EXPECT_NEAR(static_cast<double>(re), static_cast<double>(e.real()), 1e-12 * static_cast<double>(re_size))
            << "n = " << n << ", f = " << f << ", row " << re_row;
        // The imaginary row is compared with imaginary_sign times the imaginary part; only
        // solid_potential_eq uses -1.
        EXPECT_NEAR(static_cast<double>(im), static_cast<double>(family.imaginary_sign * e.imag()),
                    1e-12 * static_cast<double>(im_size))
            << "n = " << n << ", f = " << f << ", row " << im_row;
      }
    }
  }
}

// Each family's name becomes its test name, so names must be unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(Families, ComplexForm, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return info.param.name; });

}  // namespace
}  // namespace eis

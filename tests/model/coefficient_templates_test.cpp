/*
 * These tests check the coefficient templates against values and formulas written out
 * independently here. Named constants must match their defined values bit for bit, each template
 * must report its number of constants, and each ParameterSet accessor must read its slot. Every
 * template is evaluated through `evaluate_template` with run symbols from `make_run_symbols`
 * (frequency-free powers) and pass symbols from `make_pass_symbols` (frequency-dependent Xf, sin,
 * cos and tanh), then compared to the last bit with a reference chain on the raw slots. Further
 * tests pin the evaluation order, behaviour at zero and very high frequency, a zero exponent, the
 * slots that must not matter, the transfer coefficients, and the particle templates against a
 * long-double complex relation.
 */
#include "model/coefficient_templates.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "model/parameter_set.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/model_systems.hpp"

namespace eis {
namespace {

// Templates are reached by casting 0 to 29 to the enum, so T0 to T29 are expected to have those
// underlying values.
constexpr int kTemplates = 30;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Template template_at(int k) { return static_cast<Template>(k); }

using test_support::example_parameters;
using test_support::same_bits;

// The example with every slot scaled by its own factor in [0.75, 1.25), so that
// no operand is a round number and any change of evaluation order shows in the
// last bits.
ParameterSet perturbed_parameters(std::uint64_t seed) {
  ParameterSet p = example_parameters();
  std::mt19937_64 rng(seed);
  for (double& v : p.pars) {
    // Shifting right by 11 keeps the top 53 random bits. Scaling them by 2^-53 gives u on an even
    // grid in [0, 1), so the factor 0.75 + 0.5u lies in [0.75, 1.25), and u = 0.5 gives exactly
    // 1.0.
    const double u = static_cast<double>(rng() >> 11) * 0x1p-53;
    // A zero slot is first replaced by 1.0, so every slot ends up nonzero and no product collapses
    // to a round zero.
    v = (v == 0 ? 1.0 : v) * (0.75 + 0.5 * u);
  }
  return p;
}

double evaluate(Template t, const double* c, const ParameterSet& p, double f) {
  // Both symbol sets are formed afresh for each call. `c` must point at no fewer constants than
  // the template reads.
  return evaluate_template(t, c, p, make_run_symbols(p), make_pass_symbols(p, f));
}

// ---------------------------------------------------------------------------
// Constants

TEST(CoefficientConstants, HaveTheirDefinedValues) {
  struct Case {
    const char* name;
    double value;
    double expected;
  };
  const Case cases[] = {
      {"FARADAY", FARADAY, 96487},
      {"GAS_CONSTANT", GAS_CONSTANT, 8.314},
      {"PI", PI, std::numbers::pi},
      {"SQRT_PI", SQRT_PI, std::sqrt(std::numbers::pi)},
      {"SQRT_PI_LIT", SQRT_PI_LIT, 1.77245385090552},
      {"INV_FARADAY_LIT", INV_FARADAY_LIT, 1.03640904992382e-05},
      {"TWO_PI", TWO_PI, 6.283185307179586},
      {"SIX_PI", SIX_PI, 18.84955592153876},
      {"SIX_PI_PER_F", SIX_PI_PER_F, 0.00019535850344127974},
      {"THREE_PER_R", THREE_PER_R, 0.36083714216983404},
      {"THREE_F_PER_R", THREE_F_PER_R, 34816.09333654078},
      {"TWO_R_PER_F", TWO_R_PER_F, 0.00017233409682133346},
      {"ONE_PER_R", ONE_PER_R, 0.12027904738994467},
      {"THREE_PER_R_SQRT_PI", THREE_PER_R_SQRT_PI, 0.2035805569693612},
      {"THREE_F_PER_R_SQRT_PI", THREE_F_PER_R_SQRT_PI, 19642.877200302755},
      {"INV_SQRT_PI", INV_SQRT_PI, 0.5641895835477563},
      {"kappa", kappa, 0.06786018565645373},
  };
  // For two positive doubles, the difference of their bit patterns read as int64 counts the
  // representable doubles between them. The check after this loop relies on that.
  for (const Case& c : cases) EXPECT_TRUE(same_bits(c.value, c.expected)) << c.name;
  // The 15-digit literal is not the computed root, and differs from it by 19 units.
  EXPECT_EQ(std::bit_cast<std::int64_t>(SQRT_PI_LIT) - std::bit_cast<std::int64_t>(SQRT_PI), 19);
}

TEST(CoefficientTemplates, ConstantCounts) {
  for (int k = 0; k < kTemplates; ++k) {
    // This mirrors the chains below: T9, T12 and T15 add a second term with `c[1]`, and T21 to T23
    // combine four terms.
    const int expected = (k == 9 || k == 12 || k == 15) ? 2 : (k >= 21 && k <= 23) ? 4 : 1;
    EXPECT_EQ(template_constant_count(template_at(k)), expected) << "T" << k;
  }
}

TEST(ParameterSet, NamesReadTheirSlots) {
  struct Case {
    double (ParameterSet::*accessor)() const;
    int slot;
  };
  const Case cases[] = {
      {&ParameterSet::bruggeman_exp, 0},
      {&ParameterSet::electrolyte_diffusivity, 1},
      {&ParameterSet::solid_diffusivity, 3},
      {&ParameterSet::electrolyte_conductivity, 4},
      {&ParameterSet::particle_radius, 6},
      {&ParameterSet::temperature, 7},
      {&ParameterSet::bulk_conc, 8},
      {&ParameterSet::equilibrium_slope, 10},
      {&ParameterSet::inactive_fraction, 12},
      {&ParameterSet::electrode_length, 14},
      {&ParameterSet::separator_length, 15},
      {&ParameterSet::solid_conductivity, 17},
      {&ParameterSet::transference_number, 18},
      {&ParameterSet::double_layer_capacitance, 20},
      {&ParameterSet::transfer_coeff_a, 21},
      {&ParameterSet::transfer_coeff_b, 22},
      {&ParameterSet::electrode_porosity, 24},
      {&ParameterSet::separator_porosity, 25},
      {&ParameterSet::exchange_current_density, 27},
  };
  ParameterSet p;
  // Each slot k holds k + 0.5, exactly representable for these small k, so every accessor returns
  // a distinct value that names the slot it read.
  for (int k = 0; k < ParameterSet::kSlots; ++k) p.pars[k] = k + 0.5;
  for (const Case& c : cases) EXPECT_EQ((p.*c.accessor)(), c.slot + 0.5) << "slot " << c.slot;
}

// ---------------------------------------------------------------------------
// Every template against its chain, written out here on the raw slots, left to
// right, with the symbols formed afresh.

double Es(const double* q) { return (1.0 - q[24]) - q[12]; }
double Hs(const double* q) { return 1.0 - q[18]; }
double Pa(const double* q) { return std::pow(q[24], q[0]); }
double Pb(const double* q) { return std::pow(q[25], q[0]); }
double Pe(const double* q) { return std::pow(Es(q), q[0]); }
// The frequency scales the squared radius before the division by `pars[3]`, so at f = 0, Xf is
// exactly 0.
double Xf(const double* q, double f) { return std::sqrt(f * q[6] * q[6] / q[3]); }
// The trigonometric helpers use the 15-digit literal, equal to `SQRT_PI_LIT` as checked above,
// rather than the computed root. The bit-exact test depends on that choice.
double sinK(const double* q, double f) { return std::sin(1.77245385090552 * Xf(q, f)); }
double cosK(const double* q, double f) { return std::cos(1.77245385090552 * Xf(q, f)); }
double tanhK(const double* q, double f) { return std::tanh(1.77245385090552 * Xf(q, f)); }

using Chain = double (*)(const double* c, const double* q, double f);

// These shared pieces keep the two-constant templates T9, T12 and T15 formed as a sum or
// difference of the same chains that T6, T8 and T14 use alone.
double t6(double c, const double* q) { return c * Es(q) / q[6] * q[27] * (q[21] + q[22]) / q[7]; }
double t8(double c, const double* q) { return c / (q[14] * q[14]) * q[17] * Pe(q); }
double t14(double c, const double* q) { return c / (q[14] * q[14]) * q[4] * Pa(q); }

// The chains are indexed by template number, and each is written strictly left to right. A
// reordered product or sum can change the last bit, and the bit-exact test would then fail.
const Chain kChains[kTemplates] = {
    /* T0 */ [](const double* c, const double* q, double) { return c[0] * q[1] * Pa(q) / (q[14] * q[14]) * q[8]; },
    /* T1 */ [](const double* c, const double* q, double f) { return c[0] * q[24] * f * q[8]; },
    /* T2 */ [](const double* c, const double* q, double) { return c[0] * Es(q) / q[6] * Hs(q) * q[27] * (q[21] + q[22]) / q[7]; },
    /* T3 */ [](const double* c, const double* q, double f) { return c[0] * Es(q) / q[6] * Hs(q) * f * q[20]; },
    /* T4 */ [](const double* c, const double* q, double f) { return c[0] * Es(q) / q[6] * Hs(q) * q[27] * (q[21] + q[22]) / q[7] * q[10] / Xf(q, f) * cosK(q, f) * tanhK(q, f); },
    /* T5 */ [](const double* c, const double* q, double f) { return c[0] * Es(q) / q[6] * Hs(q) * q[27] * (q[21] + q[22]) / q[7] * q[10] / Xf(q, f) * sinK(q, f); },
    /* T6 */ [](const double* c, const double* q, double) { return t6(c[0], q); },
    /* T7 */ [](const double* c, const double* q, double f) { return c[0] * Es(q) / q[6] * f * q[20]; },
    /* T8 */ [](const double* c, const double* q, double) { return t8(c[0], q); },
    /* T9 */ [](const double* c, const double* q, double) { return t8(c[0], q) + t6(c[1], q); },
    /* T10 */ [](const double* c, const double* q, double f) { return c[0] * Es(q) / q[6] * q[27] * (q[21] + q[22]) / q[7] * q[10] / Xf(q, f) * cosK(q, f) * tanhK(q, f); },
    /* T11 */ [](const double* c, const double* q, double f) { return c[0] * Es(q) / q[6] * q[27] * (q[21] + q[22]) / q[7] * q[10] / Xf(q, f) * sinK(q, f); },
    /* T12 */ [](const double* c, const double* q, double) { return t8(c[0], q) - t6(c[1], q); },
    /* T13 */ [](const double* c, const double* q, double) { return c[0] / (q[14] * q[14]) * q[4] * Pa(q) * q[7] * Hs(q); },
    /* T14 */ [](const double* c, const double* q, double) { return t14(c[0], q); },
    /* T15 */ [](const double* c, const double* q, double) { return t14(c[0], q) + t6(c[1], q); },
    /* T16 */ [](const double* c, const double* q, double) { return c[0] * q[1] * Pb(q) / (q[15] * q[15]) * q[8]; },
    /* T17 */ [](const double* c, const double* q, double f) { return c[0] * q[25] * f * q[8]; },
    /* T18 */ [](const double* c, const double* q, double) { return c[0] * q[4] * Pb(q) * q[7] * Hs(q) / (q[15] * q[15]); },
    /* T19 */ [](const double* c, const double* q, double) { return c[0] * q[4] * Pb(q) / (q[15] * q[15]); },
    /* T20 */ [](const double* c, const double* q, double) { return c[0] * q[27] * q[6] * (q[21] + q[22]) / q[7] / q[3]; },
    /* T21 */ [](const double* c, const double* q, double f) {
      const double u1 = c[0] * sinK(q, f) * tanhK(q, f);
      const double u2 = c[1] * cosK(q, f);
      const double u3 = c[2] / Xf(q, f) * cosK(q, f) * tanhK(q, f);
      const double u4 = c[3] * q[27] * q[6] * (q[21] + q[22]) * q[10] / q[7] / q[3] / Xf(q, f) * cosK(q, f) * tanhK(q, f);
      // The four terms are combined as ((u1 + u2) - u3) - u4, and T22 and T23 group their terms
      // the same way with their own signs.
      return ((u1 + u2) - u3) - u4;
    },
    /* T22 */ [](const double* c, const double* q, double f) {
      const double w1 = c[0] * cosK(q, f);
      const double w2 = c[1] * sinK(q, f) * tanhK(q, f);
      const double w3 = c[2] / Xf(q, f) * sinK(q, f);
      const double w4 = c[3] * q[27] * q[6] * (q[21] + q[22]) * q[10] / q[7] / q[3] / Xf(q, f) * sinK(q, f);
      return ((w1 - w2) + w3) + w4;
    },
    /* T23 */ [](const double* c, const double* q, double f) {
      const double w1 = c[0] * cosK(q, f);
      const double w2 = c[1] * sinK(q, f) * tanhK(q, f);
      const double w3 = c[2] / Xf(q, f) * sinK(q, f);
      const double w4 = c[3] * q[27] * q[6] * (q[21] + q[22]) * q[10] / q[7] / q[3] / Xf(q, f) * sinK(q, f);
      return ((w1 + w2) - w3) - w4;
    },
    /* T24 */ [](const double* c, const double* q, double) { return c[0] * q[8] * q[1] * Pb(q) / q[15]; },
    /* T25 */ [](const double* c, const double*, double) { return c[0]; },
    /* T26 */ [](const double* c, const double* q, double) { return c[0] * q[8] * q[1] * Pa(q) / q[14]; },
    /* T27 */ [](const double* c, const double* q, double) { return c[0] * q[4] * Pa(q) / q[14]; },
    /* T28 */ [](const double* c, const double* q, double) { return c[0] * q[4] * Pb(q) / q[15]; },
    /* T29 */ [](const double* c, const double* q, double) { return c[0] * q[8]; },
};

// The loops make 4 parameter sets × 4 frequencies × 3 constant rows × 30 templates = 1440
// bit-exact comparisons.
TEST(CoefficientTemplates, EveryTemplateFollowsItsChainToTheLastBit) {
  const ParameterSet sets[] = {example_parameters(), perturbed_parameters(1),
                               perturbed_parameters(2), perturbed_parameters(3)};
  const double frequencies[] = {1e-3, 0.7071067811865476, 31.622776601683793, 1.2345e5};
  // Every row carries four constants, so each template reads only as many as it needs from the
  // same array.
  const double constants[][4] = {
      {1.0, -1.0, 0.5641895835477563, 0.06786018565645373},
      {-1234.56789012345, 0.0987654321987, 3.3e-4, -77.7},
      {0.1, 0.2, 0.3, 0.7},
  };
  for (const ParameterSet& p : sets) {
    for (double f : frequencies) {
      for (const auto& c : constants) {
        for (int k = 0; k < kTemplates; ++k) {
          const double expected = kChains[k](c, p.pars.data(), f);
          const double computed = evaluate(template_at(k), c, p, f);
          EXPECT_TRUE(same_bits(computed, expected))
              << "T" << k << " at f = " << f << ": " << computed << " vs " << expected;
        }
      }
    }
  }
}

TEST(CoefficientTemplates, ProductsAreFormedInTheirWrittenOrder) {
  // c * pars[1] overflows first; pars[1] * Pa first would stay finite.
  ParameterSet p = example_parameters();
  // With an exponent of 1, the power leaves its base unchanged, as the first EXPECT confirms.
  p.pars[0] = 1.0;     // Pa = pars[24]
  p.pars[1] = 1e10;
  p.pars[24] = 1e-20;
  const double c = 1e300;
  EXPECT_EQ(make_run_symbols(p).Pa, 1e-20);
  EXPECT_EQ(evaluate(Template::T0, &c, p, 1.0), kInf);
}

// ---------------------------------------------------------------------------
// Behaviour at the ends of the frequency range

TEST(CoefficientTemplates, AtZeroFrequencyExactlyTheParticleCouplingsAreNaN) {
  const ParameterSet p = example_parameters();
  const double c[4] = {1.0, -1.0, 2.0, 3.0};
  for (int k = 0; k < kTemplates; ++k) {
    // At f = 0, Xf is 0, and the table below sorts the templates by outcome.
    const double value = evaluate(template_at(k), c, p, 0.0);
    switch (k) {
      // Each of these divides by Xf and then multiplies by sin or tanh of 0. Worked number: T4
      // forms x / 0 = inf, then inf * cos 0 = inf, then inf * tanh 0 = NaN.
      case 4: case 5: case 10: case 11: case 21: case 22: case 23:
        EXPECT_TRUE(std::isnan(value)) << "T" << k << " = " << value;
        break;
      // These carry f as a plain factor, so they fall to exactly 0.
      case 1: case 3: case 7: case 17:
        EXPECT_EQ(value, 0.0) << "T" << k;
        break;
      default:
        EXPECT_TRUE(std::isfinite(value) && value != 0.0) << "T" << k << " = " << value;
    }
  }
}

TEST(CoefficientTemplates, StayFiniteAtVeryHighFrequency) {
  const ParameterSet p = example_parameters();
  const double c[4] = {1.0, -1.0, 2.0, 3.0};
  for (double f : {1e7, 1e12}) {
    // Xf grows as sqrt(f), and tanh of so large an argument rounds to exactly 1.0. With tanh
    // bounded and no division by a vanishing Xf, every template stays finite.
    EXPECT_EQ(make_pass_symbols(p, f).tanh_Kf, 1.0);
    for (int k = 0; k < kTemplates; ++k)
      EXPECT_TRUE(std::isfinite(evaluate(template_at(k), c, p, f))) << "T" << k << ", f = " << f;
  }
}

// ---------------------------------------------------------------------------
// What enters the templates, and what does not

TEST(RunSymbols, ZeroBruggemanExponentRemovesEveryPower) {
  ParameterSet p = example_parameters();
  // pow(x, 0) returns 1 for any x, including 0 and NaN, so all three powers are 1 whatever their
  // bases hold.
  p.pars[0] = 0.0;
  p.pars[24] = 0.0;   // zero base of Pa
  p.pars[25] = kNaN;  // NaN base of Pb
  p.pars[12] = kNaN;  // NaN base of Pe, through Es
  const RunSymbols r = make_run_symbols(p);
  EXPECT_EQ(r.Pa, 1.0);
  EXPECT_EQ(r.Pb, 1.0);
  EXPECT_EQ(r.Pe, 1.0);
}

// All 30 templates at two frequencies, with constants of every count.
std::vector<double> all_templates(const ParameterSet& p) {
  const double c[4] = {-2.7182818284590451, 1.4142135623730951, 0.3183098861837907, 5.5};
  std::vector<double> values;
  // Two frequencies give 60 values, and the index i % 30 recovers the template number when
  // reporting.
  for (double f : {3.7e-2, 4.1e3})
    for (int k = 0; k < kTemplates; ++k) values.push_back(evaluate(template_at(k), c, p, f));
  return values;
}

void expect_same_templates(const ParameterSet& changed, const ParameterSet& reference,
                           const std::string& what) {
  const std::vector<double> a = all_templates(changed), b = all_templates(reference);
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(same_bits(a[i], b[i])) << what << ": T" << i % kTemplates;
}

TEST(CoefficientTemplates, UnusedSlotsChangeNothing) {
  const ParameterSet reference = perturbed_parameters(7);
  // None of these slots is read by any chain above. NaN, an infinity or a huge value in them would
  // poison any template that did read them.
  for (int slot : {2, 5, 9, 11, 13, 16, 19, 23, 26}) {
    for (double value : {kNaN, -kInf, 1e300, -3.5}) {
      ParameterSet p = reference;
      p.pars[slot] = value;
      expect_same_templates(p, reference, "slot " + std::to_string(slot) + " = " + std::to_string(value));
    }
  }
}

TEST(CoefficientTemplates, TransferCoefficientsEnterOnlyThroughTheirSum) {
  ParameterSet reference = example_parameters();
  reference.pars[21] = 0.3;
  reference.pars[22] = 0.7;
  // IEEE addition is commutative, so the swapped pair gives the same sum. A template that used
  // either coefficient on its own would show a different result.
  ParameterSet swapped = reference;
  swapped.pars[21] = 0.7;
  swapped.pars[22] = 0.3;
  ParameterSet moved = reference;  // 0.25 + 0.75 is the same double as 0.3 + 0.7
  moved.pars[21] = 0.25;
  moved.pars[22] = 0.75;
  // Both sums are exactly 1.0, so the moved set matches the reference only if the two coefficients
  // enter solely through their sum.
  ASSERT_EQ(0.25 + 0.75, 0.3 + 0.7);
  expect_same_templates(swapped, reference, "swapped");
  expect_same_templates(moved, reference, "moved");
}

// ---------------------------------------------------------------------------
// The particle templates with tied constants against the complex particle
// relation: Psi + i Phi = (1 + i)(cos Kf + i sin Kf tanh Kf) - (1 + Ls pars[10] / R) Wf,
// Wf = (cos Kf tanh Kf + i sin Kf) / (sqrt(pi) Xf); then T21 = -c1 Psi and
// T22 = T23 = c1 Phi.

TEST(CoefficientTemplates, TiedParticleTemplatesGiveTheComplexParticleRelation) {
  using complex = std::complex<long double>;
  for (const ParameterSet& p : {example_parameters(), perturbed_parameters(11)}) {
    for (double f : {1e-3, 0.1, 10.0, 1e3, 1e5}) {
      const PassSymbols s = make_pass_symbols(p, f);
      const double* q = p.pars.data();
      // Ls is formed in long double with the same operands the particle chains use, so the
      // reference is more precise than the templates it checks.
      const long double Ls = static_cast<long double>(q[27]) * q[6] * (q[21] + q[22]) / q[7] / q[3];
      const long double sin = s.sin_Kf, cos = s.cos_Kf, tanh = s.tanh_Kf, Xf = s.Xf;
      const long double sqrt_pi = std::sqrt(std::numbers::pi_v<long double>);
      const complex Wf = complex(cos * tanh, sin) / (sqrt_pi * Xf);
      const long double load = 1.0L + Ls * q[10] / GAS_CONSTANT;
      // The relation is built from the templates' own pass symbols. This test checks the algebra
      // of the ties, not the symbols themselves.
      const complex relation = complex(1, 1) * complex(cos, sin * tanh) - load * Wf;
      // Rounding scale: the magnitudes of the terms that cancel.
      const long double scale = std::abs(cos) + std::abs(sin * tanh) + std::abs(load) * std::abs(Wf) +
                                std::abs(Ls * q[10] / GAS_CONSTANT) * std::abs(Wf) + 1.0L;

      // The first value is a unit constant, and the second is a large negative one at the size of
      // those recorded for the particle rows.
      for (double c1 : {1.0, -70.30525182966663}) {
        // The ties set c[2] and c[3] from c1 through INV_SQRT_PI and kappa. With these ties, u3
        // and u4 together (or w3 and w4) make up the load times the matching part of Wf. The minus
        // set gives T21 and T22, and the plus set gives T23.
        const double minus[4] = {c1, -c1, -c1 * INV_SQRT_PI, -c1 * kappa};
        const double plus[4] = {c1, c1, c1 * INV_SQRT_PI, c1 * kappa};
        const double tolerance = static_cast<double>(1e-14L * scale) * std::fabs(c1);
        const double psi = static_cast<double>(relation.real()), phi = static_cast<double>(relation.imag());
        const RunSymbols r = make_run_symbols(p);
        // The run symbols do not depend on f, but they are formed inside the loop, so every call
        // receives symbols from the same parameter set.
        EXPECT_NEAR(evaluate_template(Template::T21, minus, p, r, s), -c1 * psi, tolerance) << "f = " << f;
        EXPECT_NEAR(evaluate_template(Template::T22, minus, p, r, s), c1 * phi, tolerance) << "f = " << f;
        EXPECT_NEAR(evaluate_template(Template::T23, plus, p, r, s), c1 * phi, tolerance) << "f = " << f;
      }
    }
  }
}

}  // namespace
}  // namespace eis

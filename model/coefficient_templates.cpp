// Coefficient templates: the closed-form factor of every matrix entry.
//
// A coefficient is its constant c (column factor times rule constant) times a
// factor built from the parameters and the frequency f. Every factor is one
// chain of double operations taken strictly from left to right: C++ groups a
// run of * and / (or of + and -) from the left, so each chain below is written
// exactly as it is evaluated, and a parenthesised operand (the squared lengths,
// the sum of the transfer coefficients, a symbol) enters the chain as one
// rounded value. The exchange factor Gs = i0 (alpha_a + alpha_b) / T and the
// particle factor Ls = Gs R_p / D_s are never formed apart: their steps act on
// the running product, as written out in the chains. With -ffp-contract=off no
// two steps fuse, so every coefficient is reproducible to the last bit.
//
// Symbols:
//   Es = (1 - eps_e) - eps_inactive   volume fraction of the active particles;
//                                     3 Es / R_p is their surface per volume
//   Hs = 1 - t_+                      t_+ the cation transference number
//   Pa = eps_e^b, Pb = eps_s^b, Pe = Es^b   Bruggeman corrections
//   Xf = sqrt(f R_p^2 / D_s),  Kf = SQRT_PI_LIT Xf   particle diffusion argument
// Kf^2 = pi f R_p^2 / D_s, so (1 + i) Kf is the complex argument of diffusion in
// a sphere of radius R_p at the angular frequency 2 pi f.
#include "model/coefficient_templates.hpp"

#include <cmath>

namespace eis {

int template_constant_count(Template t) {
  switch (t) {
    case Template::T9:
    case Template::T12:
    case Template::T15:
      return 2;
    case Template::T21:
    case Template::T22:
    case Template::T23:
      return 4;
    default:
      return 1;
  }
}

bool template_depends_on_frequency(Template t) {
  switch (t) {
    case Template::T1:
    case Template::T3:
    case Template::T4:
    case Template::T5:
    case Template::T7:
    case Template::T10:
    case Template::T11:
    case Template::T17:
    case Template::T21:
    case Template::T22:
    case Template::T23:
      return true;
    default:
      return false;
  }
}

RunSymbols make_run_symbols(const ParameterSet& p) {
  RunSymbols s;
  s.Es = (1.0 - p.electrode_porosity()) - p.inactive_fraction();
  s.Hs = 1.0 - p.transference_number();
  s.Pa = std::pow(p.electrode_porosity(), p.bruggeman_exp());
  s.Pb = std::pow(p.separator_porosity(), p.bruggeman_exp());
  s.Pe = std::pow(s.Es, p.bruggeman_exp());
  s.transfer_sum = p.transfer_coeff_a() + p.transfer_coeff_b();
  s.electrode_length_sq = p.electrode_length() * p.electrode_length();
  s.separator_length_sq = p.separator_length() * p.separator_length();
  return s;
}

PassSymbols make_pass_symbols(const ParameterSet& p, double f) {
  PassSymbols s;
  s.f = f;
  s.Xf = std::sqrt(f * p.particle_radius() * p.particle_radius() / p.solid_diffusivity());
  s.Kf = SQRT_PI_LIT * s.Xf;
  s.sin_Kf = std::sin(s.Kf);
  s.cos_Kf = std::cos(s.Kf);
  s.tanh_Kf = std::tanh(s.Kf);
  return s;
}

namespace {

// The chains that the two-constant templates combine.

// T6: c (Es / R_p) Gs, the charge-transfer conductance per volume.
double t6_chain(double c, const ParameterSet& p, const RunSymbols& r) {
  return c * r.Es / p.particle_radius() * p.exchange_current_density() * r.transfer_sum /
         p.temperature();
}

// T8: c sigma_s Pe / L_e^2, effective solid conduction.
double t8_chain(double c, const ParameterSet& p, const RunSymbols& r) {
  return c / r.electrode_length_sq * p.solid_conductivity() * r.Pe;
}

// T14: c kappa_e Pa / L_e^2, effective electrolyte conduction in the electrode.
double t14_chain(double c, const ParameterSet& p, const RunSymbols& r) {
  return c / r.electrode_length_sq * p.electrolyte_conductivity() * r.Pa;
}

}  // namespace

double evaluate_template(Template t, const double* c, const ParameterSet& p,
                         const RunSymbols& r, const PassSymbols& s) {
  const double f = s.f;
  switch (t) {
    case Template::T0:
      return c[0] * p.electrolyte_diffusivity() * r.Pa / r.electrode_length_sq * p.bulk_conc();
    case Template::T1:
      return c[0] * p.electrode_porosity() * f * p.bulk_conc();
    case Template::T2:
      return c[0] * r.Es / p.particle_radius() * r.Hs * p.exchange_current_density() *
             r.transfer_sum / p.temperature();
    case Template::T3:
      return c[0] * r.Es / p.particle_radius() * r.Hs * f * p.double_layer_capacitance();
    case Template::T4:
      return c[0] * r.Es / p.particle_radius() * r.Hs * p.exchange_current_density() *
             r.transfer_sum / p.temperature() * p.equilibrium_slope() / s.Xf * s.cos_Kf *
             s.tanh_Kf;
    case Template::T5:
      return c[0] * r.Es / p.particle_radius() * r.Hs * p.exchange_current_density() *
             r.transfer_sum / p.temperature() * p.equilibrium_slope() / s.Xf * s.sin_Kf;
    case Template::T6:
      return t6_chain(c[0], p, r);
    case Template::T7:
      return c[0] * r.Es / p.particle_radius() * f * p.double_layer_capacitance();
    case Template::T8:
      return t8_chain(c[0], p, r);
    case Template::T9:
      return t8_chain(c[0], p, r) + t6_chain(c[1], p, r);
    case Template::T10:
      return c[0] * r.Es / p.particle_radius() * p.exchange_current_density() * r.transfer_sum /
             p.temperature() * p.equilibrium_slope() / s.Xf * s.cos_Kf * s.tanh_Kf;
    case Template::T11:
      return c[0] * r.Es / p.particle_radius() * p.exchange_current_density() * r.transfer_sum /
             p.temperature() * p.equilibrium_slope() / s.Xf * s.sin_Kf;
    case Template::T12:
      return t8_chain(c[0], p, r) - t6_chain(c[1], p, r);
    case Template::T13:
      return c[0] / r.electrode_length_sq * p.electrolyte_conductivity() * r.Pa *
             p.temperature() * r.Hs;
    case Template::T14:
      return t14_chain(c[0], p, r);
    case Template::T15:
      return t14_chain(c[0], p, r) + t6_chain(c[1], p, r);
    case Template::T16:
      return c[0] * p.electrolyte_diffusivity() * r.Pb / r.separator_length_sq * p.bulk_conc();
    case Template::T17:
      return c[0] * p.separator_porosity() * f * p.bulk_conc();
    case Template::T18:
      return c[0] * p.electrolyte_conductivity() * r.Pb * p.temperature() * r.Hs /
             r.separator_length_sq;
    case Template::T19:
      return c[0] * p.electrolyte_conductivity() * r.Pb / r.separator_length_sq;
    case Template::T20:
      return c[0] * p.exchange_current_density() * p.particle_radius() * r.transfer_sum /
             p.temperature() / p.solid_diffusivity();
    case Template::T21: {
      const double u1 = c[0] * s.sin_Kf * s.tanh_Kf;
      const double u2 = c[1] * s.cos_Kf;
      const double u3 = c[2] / s.Xf * s.cos_Kf * s.tanh_Kf;
      const double u4 = c[3] * p.exchange_current_density() * p.particle_radius() *
                        r.transfer_sum * p.equilibrium_slope() / p.temperature() /
                        p.solid_diffusivity() / s.Xf * s.cos_Kf * s.tanh_Kf;
      return u1 + u2 - u3 - u4;
    }
    case Template::T22:
    case Template::T23: {
      const double w1 = c[0] * s.cos_Kf;
      const double w2 = c[1] * s.sin_Kf * s.tanh_Kf;
      const double w3 = c[2] / s.Xf * s.sin_Kf;
      const double w4 = c[3] * p.exchange_current_density() * p.particle_radius() *
                        r.transfer_sum * p.equilibrium_slope() / p.temperature() /
                        p.solid_diffusivity() / s.Xf * s.sin_Kf;
      return t == Template::T22 ? w1 - w2 + w3 + w4 : w1 + w2 - w3 - w4;
    }
    case Template::T24:
      return c[0] * p.bulk_conc() * p.electrolyte_diffusivity() * r.Pb / p.separator_length();
    case Template::T25:
      return c[0];
    case Template::T26:
      return c[0] * p.bulk_conc() * p.electrolyte_diffusivity() * r.Pa / p.electrode_length();
    case Template::T27:
      return c[0] * p.electrolyte_conductivity() * r.Pa / p.electrode_length();
    case Template::T28:
      return c[0] * p.electrolyte_conductivity() * r.Pb / p.separator_length();
    case Template::T29:
      return c[0] * p.bulk_conc();
  }
  return 0.0;  // not reached: every template is handled above
}

}  // namespace eis

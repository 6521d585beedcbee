#include "model/row_families.hpp"

#include "model/output_rows.hpp"

namespace eis {

namespace {

using enum Nodes;
using enum Template;

// A term whose rule constant is a number alone.
constexpr Term single(Unknown u, Nodes nodes, Template t, double k) {
  return {u, nodes, t, Weight::none, {k, 0.0, 0.0, 0.0}};
}

// A term whose rule constant is `factor` x D2[j][k].
constexpr Term d2(Unknown u, Nodes nodes, Template t, double factor) {
  return {u, nodes, t, Weight::d2_own_row, {factor, 0.0, 0.0, 0.0}};
}

// The diagonal sum at node j: first constant D2[j][j], second the local term.
constexpr Term d2_diagonal(Unknown u, Template t, double local) {
  return {u, own, t, Weight::d2_own_row, {1.0, local, 0.0, 0.0}};
}

// A full block with rule constant sign x D1[0][k], or sign x D1[n-1][k].
constexpr Term d1_first(Unknown u, Template t, double sign) {
  return {u, all, t, Weight::d1_first_row, {sign, 0.0, 0.0, 0.0}};
}
constexpr Term d1_last(Unknown u, Template t, double sign) {
  return {u, all, t, Weight::d1_last_row, {sign, 0.0, 0.0, 0.0}};
}

// A particle self entry with its four tied constants.
constexpr Term self(Unknown u, Template t, double k1, double k2, double k3, double k4) {
  return {u, own, t, Weight::none, {k1, k2, k3, k4}};
}

}  // namespace

// Interior rows of node j, in complex form. D v is the second derivative of a
// field v at node j, sum over k of D2[j][k] v[k]; cE, phiE, sE, aE are
// electrolyte_conc, electrolyte_potential, solid_potential (block4 - i block5)
// and particle_amplitude of electrode_region; cS, phiS those of
// separator_region. With the reaction and double-layer term
//   JE = 3 (Es/r) [(F Gs/R + i 2 pi f Cdl)(phiE[j] - sE[j]) - (F Gs U/R) Wf aE[j]]
// (r particle_radius, Cdl double_layer_capacitance, U equilibrium_slope,
// Gs = i0 (alpha_a + alpha_b) / T, Wf the particle surface factor; De and k
// the electrolyte diffusivity and conductivity, c0 bulk_conc, eps and eps_s
// the porosities, Lel and Lsep the lengths of the two regions):
//   electrode_conc_eq       (De Pa c0 / Lel^2) D cE - i 2 pi f eps c0 cE[j] + (Hs/F) JE = 0
//   solid_potential_eq      (sigma Pe / Lel^2) D sE + JE = 0
//   electrode_potential_eq  (k Pa / Lel^2) D (phiE + (2R/F) T Hs cE) - JE = 0
//   separator_conc_eq       (De Pb c0 / Lsep^2) D cS - i 2 pi f eps_s c0 cS[j] = 0
//   separator_potential_eq  (k Pb / Lsep^2) D (phiS + (2R/F) T Hs cS) = 0
//   particle_eq             (Psi + i Phi) aE[j] + (Ls/R)(phiE[j] - sE[j]) = 0
// Each real row holds the real part of its equation, each imaginary row the
// imaginary part, except solid_potential_eq, whose imaginary row holds minus
// the imaginary part. A storage term -i 2 pi f X v puts +2 pi on the
// imaginary-part unknown of the real row and -2 pi on the real-part unknown of
// the imaginary row.
const RowRule& interior_row_rule(InteriorRow t) {
  static const Term electrode_conc_eq_re[] = {
      //     block    nodes template rule constant
      d2    (block0,  all,  T0,  +1.0),
      single(block1,  own,  T1,  +TWO_PI),
      single(block2,  own,  T2,  +THREE_PER_R),
      single(block3,  own,  T3,  -SIX_PI_PER_F),
      single(block4,  own,  T2,  -THREE_PER_R),
      single(block5,  own,  T3,  -SIX_PI_PER_F),
      single(block10, own,  T4,  -THREE_PER_R_SQRT_PI),
      single(block11, own,  T5,  +THREE_PER_R_SQRT_PI),
  };
  static const Term electrode_conc_eq_im[] = {
      single(block0,  own,  T1,  -TWO_PI),
      d2    (block1,  all,  T0,  +1.0),
      single(block2,  own,  T3,  +SIX_PI_PER_F),
      single(block3,  own,  T2,  +THREE_PER_R),
      single(block4,  own,  T3,  -SIX_PI_PER_F),
      single(block5,  own,  T2,  +THREE_PER_R),
      single(block10, own,  T5,  -THREE_PER_R_SQRT_PI),
      single(block11, own,  T4,  -THREE_PER_R_SQRT_PI),
  };
  // T12 subtracts its second chain: its local constant +3F/R enters as -3F/R,
  // as that of T9 does in the real row.
  static const Term solid_potential_eq_re[] = {
      single     (block2,  own,         T6,  +THREE_F_PER_R),
      single     (block3,  own,         T7,  -SIX_PI),
      d2         (block4,  all_but_own, T8,  +1.0),
      d2_diagonal(block4,               T9,  -THREE_F_PER_R),
      single     (block5,  own,         T7,  -SIX_PI),
      single     (block10, own,         T10, -THREE_F_PER_R_SQRT_PI),
      single     (block11, own,         T11, +THREE_F_PER_R_SQRT_PI),
  };
  static const Term solid_potential_eq_im[] = {
      single     (block2,  own,         T7,  -SIX_PI),
      single     (block3,  own,         T6,  -THREE_F_PER_R),
      single     (block4,  own,         T7,  +SIX_PI),
      d2         (block5,  all_but_own, T8,  +1.0),
      d2_diagonal(block5,               T12, +THREE_F_PER_R),
      single     (block10, own,         T11, +THREE_F_PER_R_SQRT_PI),
      single     (block11, own,         T10, +THREE_F_PER_R_SQRT_PI),
  };
  static const Term electrode_potential_eq_re[] = {
      d2         (block0,  all,         T13, TWO_R_PER_F),
      d2         (block2,  all_but_own, T14, +1.0),
      d2_diagonal(block2,               T15, -THREE_F_PER_R),
      single     (block3,  own,         T7,  +SIX_PI),
      single     (block4,  own,         T6,  +THREE_F_PER_R),
      single     (block5,  own,         T7,  +SIX_PI),
      single     (block10, own,         T10, +THREE_F_PER_R_SQRT_PI),
      single     (block11, own,         T11, -THREE_F_PER_R_SQRT_PI),
  };
  static const Term electrode_potential_eq_im[] = {
      d2         (block1,  all,         T13, TWO_R_PER_F),
      single     (block2,  own,         T7,  -SIX_PI),
      d2         (block3,  all_but_own, T14, +1.0),
      d2_diagonal(block3,               T15, -THREE_F_PER_R),
      single     (block4,  own,         T7,  +SIX_PI),
      single     (block5,  own,         T6,  -THREE_F_PER_R),
      single     (block10, own,         T11, +THREE_F_PER_R_SQRT_PI),
      single     (block11, own,         T10, +THREE_F_PER_R_SQRT_PI),
  };
  static const Term separator_conc_eq_re[] = {
      d2    (block6,  all,  T16, +1.0),
      single(block7,  own,  T17, +TWO_PI),
  };
  static const Term separator_conc_eq_im[] = {
      single(block6,  own,  T17, -TWO_PI),
      d2    (block7,  all,  T16, +1.0),
  };
  static const Term separator_potential_eq_re[] = {
      d2    (block6,  all,  T18, TWO_R_PER_F),
      d2    (block8,  all,  T19, +1.0),
  };
  static const Term separator_potential_eq_im[] = {
      d2    (block7,  all,  T18, TWO_R_PER_F),
      d2    (block9,  all,  T19, +1.0),
  };
  static const Term particle_eq_re[] = {
      single(block2,  own,  T20, +ONE_PER_R),
      single(block4,  own,  T20, -ONE_PER_R),
      self  (block10,       T21, -1.0, +1.0, +INV_SQRT_PI, +kappa),
      self  (block11,       T22, -1.0, +1.0, +INV_SQRT_PI, +kappa),
  };
  static const Term particle_eq_im[] = {
      single(block3,  own,  T20, +ONE_PER_R),
      single(block5,  own,  T20, +ONE_PER_R),
      self  (block10,       T23, +1.0, +1.0, +INV_SQRT_PI, +kappa),
      self  (block11,       T21, -1.0, +1.0, +INV_SQRT_PI, +kappa),
  };

  static const RowRule rules[kRowsPerInteriorNode] = {
      {electrode_conc_eq_re},
      {electrode_conc_eq_im},
      {solid_potential_eq_re},
      {solid_potential_eq_im},
      {electrode_potential_eq_re},
      {electrode_potential_eq_im},
      {separator_conc_eq_re},
      {separator_conc_eq_im},
      {separator_potential_eq_re},
      {separator_potential_eq_im},
      {particle_eq_re},
      {particle_eq_im},
  };
  return rules[static_cast<int>(t)];
}

// Closing rows. In complex form (D1[m] the derivative row at node m):
//   counter_flux_bc            (c0 De Pb / Lsep) D1[0] cS         = (1 - t+)/F
//   counter_potential_bc       -phiS[0]                           = 0
//   interface_conc_flux        -(c0 De Pa / Lel) D1[0] cE + (c0 De Pb / Lsep) D1[n-1] cS = 0
//   interface_potential_flux   (k Pa / Lel) D1[0] phiE - (k Pb / Lsep) D1[n-1] phiS      = 0
//   solid_interface_bc         D1[0] sE                           = 0
//   interface_conc_value       -c0 cE[0] + c0 cS[n-1]             = 0
//   interface_potential_value  phiE[0] - phiS[n-1]                = 0
//   collector_conc_bc          c0 D1[n-1] cE                      = 0
//   collector_potential_bc     -D1[n-1] phiE                      = 0
//   collector_current_bc       -D1[n-1] sE                        = Lel / (sigma Pe)
// The block5 terms of the solid_potential conditions change sign with the
// convention sE = block4 - i block5. The output rows tie each output unknown to
// minus its solid_potential column at the collector_end:
//   w block4[n-1] + w x_out_re = 0,   w block5[n-1] + w x_out_im = 0,
// with w = kOutputRowWeight.
const RowRule& closing_row_rule(ClosingRow i) {
  static const Term counter_flux_bc_re[] = {
      d1_first(block6, T24, +1.0),
  };
  static const Term counter_flux_bc_im[] = {
      d1_first(block7, T24, +1.0),
  };
  static const Term counter_potential_bc_re[] = {
      single(block8, first, T25, -1.0),
  };
  static const Term counter_potential_bc_im[] = {
      single(block9, first, T25, -1.0),
  };
  static const Term interface_conc_flux_re[] = {
      d1_first(block0, T26, -1.0),
      d1_last (block6, T24, +1.0),
  };
  static const Term interface_conc_flux_im[] = {
      d1_first(block1, T26, -1.0),
      d1_last (block7, T24, +1.0),
  };
  static const Term interface_potential_flux_re[] = {
      d1_first(block2, T27, +1.0),
      d1_last (block8, T28, -1.0),
  };
  static const Term interface_potential_flux_im[] = {
      d1_first(block3, T27, +1.0),
      d1_last (block9, T28, -1.0),
  };
  static const Term solid_interface_bc_re[] = {
      d1_first(block4, T25, +1.0),
  };
  static const Term solid_interface_bc_im[] = {
      d1_first(block5, T25, -1.0),
  };
  static const Term interface_conc_value_re[] = {
      single(block0, first, T29, -1.0),
      single(block6, last,  T29, +1.0),
  };
  static const Term interface_conc_value_im[] = {
      single(block1, first, T29, -1.0),
      single(block7, last,  T29, +1.0),
  };
  static const Term interface_potential_value_re[] = {
      single(block2, first, T25, +1.0),
      single(block8, last,  T25, -1.0),
  };
  static const Term interface_potential_value_im[] = {
      single(block3, first, T25, +1.0),
      single(block9, last,  T25, -1.0),
  };
  static const Term collector_conc_bc_re[] = {
      d1_last(block0, T29, +1.0),
  };
  static const Term collector_conc_bc_im[] = {
      d1_last(block1, T29, +1.0),
  };
  static const Term collector_potential_bc_re[] = {
      d1_last(block2, T25, -1.0),
  };
  static const Term collector_potential_bc_im[] = {
      d1_last(block3, T25, -1.0),
  };
  static const Term collector_current_bc_re[] = {
      d1_last(block4, T25, -1.0),
  };
  static const Term collector_current_bc_im[] = {
      d1_last(block5, T25, +1.0),
  };
  static const Term output_rows_re[] = {
      single(block4,   last,  T25, kOutputRowWeight),
      single(x_out_re, alone, T25, kOutputRowWeight),
  };
  static const Term output_rows_im[] = {
      single(block5,   last,  T25, kOutputRowWeight),
      single(x_out_im, alone, T25, kOutputRowWeight),
  };

  const std::span<const Term> particle_re = interior_row_rule(particle_eq_re).terms;
  const std::span<const Term> particle_im = interior_row_rule(particle_eq_im).terms;

  static const RowRule rules[kClosingRows] = {
      {counter_flux_bc_re},
      {counter_flux_bc_im},
      {counter_potential_bc_re},
      {counter_potential_bc_im},
      {interface_conc_flux_re},
      {interface_conc_flux_im},
      {interface_potential_flux_re},
      {interface_potential_flux_im},
      {solid_interface_bc_re},
      {solid_interface_bc_im},
      {interface_conc_value_re},
      {interface_conc_value_im},
      {interface_potential_value_re},
      {interface_potential_value_im},
      {collector_conc_bc_re},
      {collector_conc_bc_im},
      {collector_potential_bc_re},
      {collector_potential_bc_im},
      {collector_current_bc_re},
      {collector_current_bc_im},
      {particle_re},  // node 0
      {particle_re},  // node n-1
      {particle_im},  // node 0
      {particle_im},  // node n-1
      {output_rows_re},
      {output_rows_im},
  };
  return rules[static_cast<int>(i)];
}

int closing_row_own_node(int n, ClosingRow i) {
  switch (i) {
    case particle_eq_re_first_node:
    case particle_eq_im_first_node:
      return 0;
    case particle_eq_re_last_node:
    case particle_eq_im_last_node:
      return n - 1;
    default:
      return kNoOwnNode;
  }
}

}  // namespace eis

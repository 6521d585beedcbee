#pragma once
// The 28 model parameters in the order of "pars.txt". Nineteen of them enter the
// model, each under its own name; slots 2, 5, 9, 11, 13, 16, 19, 23 and 26 are
// read from the file to keep the later slots in place and are never used.
#include <array>

namespace eis {

struct ParameterSet {
  static constexpr int kSlots = 28;  // the positions of the parameter vector, used or not
  std::array<double, kSlots> pars{};

  double bruggeman_exp() const { return pars[0]; }
  double electrolyte_diffusivity() const { return pars[1]; }
  double solid_diffusivity() const { return pars[3]; }
  double electrolyte_conductivity() const { return pars[4]; }
  double particle_radius() const { return pars[6]; }
  double temperature() const { return pars[7]; }
  double bulk_conc() const { return pars[8]; }
  double equilibrium_slope() const { return pars[10]; }
  double inactive_fraction() const { return pars[12]; }
  double electrode_length() const { return pars[14]; }
  double separator_length() const { return pars[15]; }
  double solid_conductivity() const { return pars[17]; }
  double transference_number() const { return pars[18]; }
  double double_layer_capacitance() const { return pars[20]; }
  double transfer_coeff_a() const { return pars[21]; }
  double transfer_coeff_b() const { return pars[22]; }
  double electrode_porosity() const { return pars[24]; }
  double separator_porosity() const { return pars[25]; }
  double exchange_current_density() const { return pars[27]; }
};

}  // namespace eis

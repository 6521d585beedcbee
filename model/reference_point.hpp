#pragma once
// The reference operating point at which the column factors of both builds
// are formed: a parameter set and a frequency at which the unscaled system is
// regular. At this low frequency every field of the solution is of the size
// it takes in the diffusion tail of a spectrum.
#include <array>

#include "model/parameter_set.hpp"

namespace eis {

inline constexpr double kReferenceFrequency = 1e-3;  // Hz

inline constexpr std::array<double, ParameterSet::kSlots> kReferenceParameters = {
    4.0,          //  0 bruggeman_exp
    1.2e-8,       //  1 electrolyte_diffusivity, m^2/s
    0.0,          //  2 (unused)
    5e-13,        //  3 solid_diffusivity, m^2/s
    3.275792,     //  4 electrolyte_conductivity, S/m
    0.0,          //  5 (unused)
    1e-5,         //  6 particle_radius, m
    298.15,       //  7 temperature, K
    1000.0,       //  8 bulk_conc, mol/m^3
    0.0,          //  9 (unused)
    -1.16724e-5,  // 10 equilibrium_slope, V m^3/mol
    0.0,          // 11 (unused)
    0.5125,       // 12 inactive_fraction
    0.0,          // 13 (unused)
    80e-6,        // 14 electrode_length, m
    25e-6,        // 15 separator_length, m
    0.0,          // 16 (unused)
    1600.0,       // 17 solid_conductivity, S/m
    0.364,        // 18 transference_number
    0.0,          // 19 (unused)
    0.5,          // 20 double_layer_capacitance, F/m^2
    0.5,          // 21 transfer_coeff_a
    0.5,          // 22 transfer_coeff_b
    0.0,          // 23 (unused)
    0.1925,       // 24 electrode_porosity
    0.362,        // 25 separator_porosity
    0.0,          // 26 (unused)
    36.7,         // 27 exchange_current_density, A/m^2
};

inline ParameterSet reference_parameters() { return ParameterSet{kReferenceParameters}; }

}  // namespace eis

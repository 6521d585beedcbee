#pragma once
// A dense system of one pass for the model tests: zero-filled (or filled with a
// given value) rows, right-hand side and pivots, with the solve of the driver.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/assemble_system.hpp"
#include "model/parameter_set.hpp"
#include "solver/dense_system.hpp"
#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"

namespace eis::testing {

using eis::DenseSystem;

// The assembled system of one pass on a zero-filled system.
inline DenseSystem assembled(const Model& model, const ParameterSet& pars, double f) {
  DenseSystem s(model.order());
  assemble_system(model, pars, f, s.rows.data(), s.rhs.data());
  return s;
}

// Assembles and solves one pass as the sweep driver does (row equilibration,
// then elimination with partial pivoting). Returns the scaled solution, or an
// empty vector when the matrix is singular.
inline std::vector<double> solve_pass(const Model& model, const ParameterSet& pars, double f) {
  DenseSystem s = assembled(model, pars, f);
  equilibrate_rows(s.order, s.rows.data(), s.rhs.data());
  if (!try_solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data())) return {};
  return s.rhs;
}

// The example operating point: a porous lithium-ion-type electrode against a
// separator, SI units.
inline ParameterSet example_parameters() {
  ParameterSet p;
  p.pars = {1.5,   7.5e-10, 0,     1e-14, 1.0,  0,    5e-6, 298.15, 1000, 0,
            -5e-5, 0,       0.1,   0,     50e-6, 25e-6, 0,  10,     0.36, 0,
            0.2,   0.5,     0.5,   0,     0.35, 0.45, 0,    1.0};
  return p;
}

// A thicker, denser electrode than the example: lower porosities, a larger
// Bruggeman exponent, slower diffusion in the electrolyte and in larger
// particles, a higher temperature, faster and asymmetric kinetics and a
// thinner double layer.
inline ParameterSet thick_electrode_parameters() {
  ParameterSet p;
  p.pars = {1.8,   3e-10, 0,    4e-15, 0.8, 0,      8e-6,  308.15, 1200, 0,
            -2e-5, 0,     0.18, 0,     120e-6, 30e-6, 0,      40,   0.38, 0,
            0.1,   0.4,   0.6,  0,     0.27,   0.5,   0,      4.0};
  return p;
}

}  // namespace eis::testing

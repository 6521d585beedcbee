#pragma once
// Systems of the model for the tests and benchmarks: the assembled system of
// one pass, its solve as the sweep driver does it, and two operating points.
#include <vector>

#include "model/model.hpp"
#include "model/parameter_set.hpp"
#include "solver/dense_system.hpp"

namespace eis::test_support {

// The assembled system of one pass on a zero-filled system.
DenseSystem assembled(const Model& model, const ParameterSet& pars, double f);

// Assembles and solves one pass as the sweep driver does (row equilibration,
// then elimination with partial pivoting). Returns the scaled solution, or an
// empty vector when the matrix is singular.
std::vector<double> solve_pass(const Model& model, const ParameterSet& pars, double f);

// The example operating point, read from the example input "pars.txt" of the
// source tree (a porous lithium-ion-type electrode against a separator, SI
// units). Throws std::runtime_error when the file does not hold 28 numbers.
ParameterSet example_parameters();

// A thicker, denser electrode than the example: lower porosities, a larger
// Bruggeman exponent, slower diffusion in the electrolyte and in larger
// particles, a higher temperature, faster and asymmetric kinetics and a
// thinner double layer.
ParameterSet thick_electrode_parameters();

}  // namespace eis::test_support

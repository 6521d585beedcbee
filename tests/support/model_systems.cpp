/*
 * Builds the model's dense systems for the tests: `assembled` fills a fresh system for one
 * frequency, `solve_pass` row-equilibrates it and runs the production solver, and two functions
 * supply operating points, one read from the example file and one written out here.
 */
#include "tests/support/model_systems.hpp"

#include <stdexcept>
#include <string>

#include "model/assemble_system.hpp"
#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"
#include "sweep/read_number_file.hpp"

namespace eis::test_support {

DenseSystem assembled(const Model& model, const ParameterSet& pars, double f) {
  DenseSystem s(model.order());
  assemble_system(model, pars, f, s.rows.data(), s.rhs.data());
  return s;
}

std::vector<double> solve_pass(const Model& model, const ParameterSet& pars, double f) {
  DenseSystem s = assembled(model, pars, f);
  equilibrate_rows(s.order, s.rows.data(), s.rhs.data());
  // A false verdict gives the empty vector; otherwise `rhs`, overwritten in place by the solve, is
  // returned as the solution.
  if (!try_solve_dense(s.order, s.rows.data(), s.pivots.data(), s.rhs.data())) return {};
  return s.rhs;
}

ParameterSet example_parameters() {
  // Read once, with the programs' own reader of "pars.txt".
  static const ParameterSet example = [] {
    const std::string path = std::string(EIS_EXAMPLES_DIR) + "/pars.txt";
    ParameterSet p;
    const NumberFileRead read = read_number_file(path, p.pars.data(), ParameterSet::kSlots);
    // Any reader failure throws, including more than kSlots numbers, as does a file with fewer
    // numbers than kSlots.
    if (read.status != NumberFileStatus::complete || read.count != ParameterSet::kSlots) {
      throw std::runtime_error(path + " does not hold the " + std::to_string(ParameterSet::kSlots) + " example parameters");
    }
    return p;
  }();
  return example;
}

ParameterSet thick_electrode_parameters() {
  ParameterSet p;
  p.pars = {1.8,   3e-10, 0,    4e-15, 0.8, 0,      8e-6,  308.15, 1200, 0,
            -2e-5, 0,     0.18, 0,     120e-6, 30e-6, 0,      40,   0.38, 0,
            0.1,   0.4,   0.6,  0,     0.27,   0.5,   0,      4.0};
  return p;
}

}  // namespace eis::test_support

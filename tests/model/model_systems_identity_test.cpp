// The production solver must give the bits of the plain elimination on the
// systems the programs actually solve: both resolutions, several parameter
// sets, frequencies across the whole range and those that put NaN into the
// particle columns, each as the pass hands it over (rows equilibrated) and as
// assembled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/parameter_set.hpp"
#include "model/reference_point.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"
#include "solver/row_equilibration.hpp"
#include "tests/support/bit_identity.hpp"
#include "tests/support/model_systems.hpp"
#include "tests/support/solver_systems.hpp"

namespace eis {
namespace {

using test_support::kUnwrittenPivot;
using test_support::solves_bit_identically;

// The system of one pass as the build's assembly writes it, on a zero-filled
// system whose pivot entries are all unwritten.
DenseSystem assembled(const ModelBuild& build, const PassAssembly& assemble, double f) {
  DenseSystem s(build.order);
  std::fill(s.pivots.begin(), s.pivots.end(), kUnwrittenPivot);
  assemble(f, s.rows.data(), s.rhs.data());
  return s;
}

TEST(ModelSystems, SolveBitIdenticallyToThePlainElimination) {
  const ParameterSet sets[] = {
      test_support::example_parameters(), reference_parameters(), test_support::thick_electrode_parameters(),
      // a thick, slow electrode with a small exchange current and a poorly
      // conducting solid
      ParameterSet{{1.8, 3e-10, 0, 4e-15, 0.8, 0, 8e-6, 308.15, 1200, 0, -2e-5, 0, 0.15, 0,
                    120e-6, 30e-6, 0, 5, 0.38, 0, 0.1, 0.4, 0.6, 0, 0.27, 0.5, 0, 0.05}},
  };
  std::vector<double> frequencies;
  for (int e = -8; e <= 12; e += 3) frequencies.push_back(std::pow(10.0, e / 2.0));
  frequencies.push_back(0.0);   // NaN in every particle column
  frequencies.push_back(-1.0);  // likewise, through a NaN Xf

  for (const ModelBuild& build : {model27_build(), model25_build()}) {
    for (const ParameterSet& p : sets) {
      const PassAssembly assemble = build.prepare(p.pars);
      for (const double f : frequencies) {
        DenseSystem raw = assembled(build, assemble, f);
        EXPECT_TRUE(solves_bit_identically(raw)) << "N = " << build.order << ", f = " << f;
        equilibrate_rows(raw.order, raw.rows.data(), raw.rhs.data());
        EXPECT_TRUE(solves_bit_identically(raw))
            << "N = " << build.order << ", f = " << f << ", rows equilibrated";
      }
    }
  }
}

}  // namespace
}  // namespace eis

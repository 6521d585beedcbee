// The production solver must give the bits of the plain elimination on the
// systems the programs actually solve: both resolutions, several parameter
// sets, frequencies across the whole range and those that put NaN into the
// particle columns, each as the pass hands it over (rows equilibrated) and as
// assembled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dense_system.hpp"
#include "model/parameter_set.hpp"
#include "model/reference_point.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"
#include "solver/row_equilibration.hpp"
#include "tests/solver/bit_identity.hpp"

namespace eis {
namespace {

// The assembled system of one pass, held as the solver's tests hold systems.
test::DenseSystem assembled(const ModelBuild& build, const PassAssembly& assemble, double f) {
  const auto order = static_cast<std::size_t>(build.order);
  test::DenseSystem s(std::vector<std::vector<double>>(order, std::vector<double>(order, 0.0)),
                      std::vector<double>(order, 0.0));
  assemble(f, s.row_pointers.data(), s.rhs.data());
  return s;
}

TEST(ModelSystems, SolveBitIdenticallyToThePlainElimination) {
  const ParameterSet sets[] = {testing::example_parameters(), reference_parameters(),
                               testing::thick_electrode_parameters()};
  std::vector<double> frequencies;
  for (int e = -8; e <= 12; e += 3) frequencies.push_back(std::pow(10.0, e / 2.0));
  frequencies.push_back(0.0);   // NaN in every particle column
  frequencies.push_back(-1.0);  // likewise, through a NaN Xf

  for (const ModelBuild& build : {model27_build(), model25_build()}) {
    for (const ParameterSet& p : sets) {
      const PassAssembly assemble = build.prepare(p.pars);
      for (const double f : frequencies) {
        test::DenseSystem raw = assembled(build, assemble, f);
        EXPECT_TRUE(test::solves_bit_identically(raw)) << "N = " << build.order << ", f = " << f;
        equilibrate_rows(raw.n(), raw.row_pointers.data(), raw.rhs.data());
        EXPECT_TRUE(test::solves_bit_identically(raw))
            << "N = " << build.order << ", f = " << f << ", rows equilibrated";
      }
    }
  }
}

}  // namespace
}  // namespace eis

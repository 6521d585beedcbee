// The two builds bind the shared model to their resolution, scale pair, output
// file and row pattern.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/column_scale.hpp"
#include "model/layout.hpp"
#include "model/output_rows.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"
#include "solver/row_equilibration.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/model_systems.hpp"

namespace eis {
namespace {

struct BuildCase {
  ModelBuild (*make)();
  int n;
  int order;
  const std::array<double, 2>& kept_pair;  // where the build keeps its scale pair
  std::array<double, 2> scale_pair;        // the recorded values
  const char* output_file;
};

using test_support::same_bits;

const BuildCase kBuilds[] = {
    {model27_build, 27, 326, kModel27ScalePair, {35.44599412194122, 25.11417777207033}, "EIS_half.txt"},
    {model25_build, 25, 302, kModel25ScalePair, {35.44599452615918, 25.11417849960997}, "EIS2_half.txt"},
};

TEST(ModelBuilds, HoldTheirRecordOfValues) {
  for (const BuildCase& c : kBuilds) {
    const ModelBuild build = c.make();
    EXPECT_EQ(build.order, c.order);
    EXPECT_TRUE(same_bits(c.kept_pair[0], c.scale_pair[0]) && same_bits(c.kept_pair[1], c.scale_pair[1]))
        << c.output_file;
    EXPECT_EQ(build.output_file, c.output_file);
    // The written pair follows the build's own scale pair, part by part.
    const std::array<double, 2> written = build.output_pair(0.75, -1.25);
    const std::array<double, 2> expected = output_pair(c.scale_pair, 0.75, -1.25);
    EXPECT_TRUE(same_bits(written[0], expected[0]) && same_bits(written[1], expected[1])) << c.output_file;
  }
}

// The pass assembly of a build writes the system of the shared model at the
// build's resolution, with the factors formed at the reference operating
// point and the build's scale pair.
TEST(ModelBuilds, PassAssemblyIsTheSharedAssemblyOfTheirResolution) {
  const ParameterSet pars = test_support::example_parameters();
  for (const BuildCase& c : kBuilds) {
    const PassAssembly pass = c.make().prepare(pars.pars);
    DenseSystem written(c.order);
    pass(31.6, written.rows.data(), written.rhs.data());

    const Model model = make_reference_scaled_model(c.n, c.scale_pair);
    const DenseSystem expected = test_support::assembled(model, pars, 31.6);
    EXPECT_EQ(written.storage, expected.storage) << c.output_file;
    EXPECT_EQ(written.rhs, expected.rhs) << c.output_file;
    // The output rows carry the scale pair itself.
    EXPECT_EQ(written.at(c.order - 2, c.order - 2), c.scale_pair[0]);
    EXPECT_EQ(written.at(c.order - 1, c.order - 1), c.scale_pair[1]);
  }
}

// The build's row pattern lists, row by row in increasing column order,
// exactly the positions that its pass assembly writes: on a system filled with
// a sentinel, the positions that lose the sentinel.
TEST(ModelBuilds, RowPatternListsThePositionsThePassAssemblyWrites) {
  const double sentinel = -1.2345678901234567e-301;
  for (const BuildCase& c : kBuilds) {
    SCOPED_TRACE(c.output_file);
    const ModelBuild build = c.make();
    const RowPattern& pattern = build.row_pattern;
    ASSERT_EQ(pattern.row_start.size(), static_cast<std::size_t>(c.order) + 1);
    ASSERT_EQ(pattern.row_start.front(), 0);
    ASSERT_EQ(pattern.row_start.back(), static_cast<std::int32_t>(pattern.columns.size()));

    DenseSystem filled(c.order, sentinel);
    build.prepare(test_support::example_parameters().pars)(31.6, filled.rows.data(), filled.rhs.data());
    for (std::int32_t i = 0; i < c.order; ++i) {
      std::vector<std::int32_t> written;
      for (std::int32_t j = 0; j < c.order; ++j) {
        if (!same_bits(filled.at(i, j), sentinel)) written.push_back(j);
      }
      const auto first = pattern.columns.begin() + pattern.row_start[static_cast<std::size_t>(i)];
      const auto last = pattern.columns.begin() + pattern.row_start[static_cast<std::size_t>(i) + 1];
      EXPECT_EQ(std::vector<std::int32_t>(first, last), written) << "row " << i;
    }
  }
}

// The systems of both builds, equilibrated over the build's row pattern and
// over every entry, agree in every bit, at both operating points and at
// frequencies from 0 (NaN coefficients) to 100 kHz.
TEST(ModelBuilds, EquilibrationOverTheRowPatternGivesTheBitsOfEveryEntry) {
  const ParameterSet operating_points[] = {test_support::example_parameters(),
                                           test_support::thick_electrode_parameters()};
  for (const BuildCase& c : kBuilds) {
    const ModelBuild build = c.make();
    for (const ParameterSet& pars : operating_points) {
      const PassAssembly pass = build.prepare(pars.pars);
      for (const double f : {0.0, 1e-3, 0.5, 31.6, 1e5}) {
        SCOPED_TRACE(::testing::Message() << c.output_file << ", f = " << f);
        DenseSystem every_entry(c.order);
        DenseSystem over_pattern(c.order);
        pass(f, every_entry.rows.data(), every_entry.rhs.data());
        pass(f, over_pattern.rows.data(), over_pattern.rhs.data());
        equilibrate_rows(c.order, every_entry.rows.data(), every_entry.rhs.data());
        equilibrate_rows(c.order, over_pattern.rows.data(), over_pattern.rhs.data(), build.row_pattern);
        for (std::size_t k = 0; k < every_entry.storage.size(); ++k) {
          ASSERT_TRUE(same_bits(over_pattern.storage[k], every_entry.storage[k]))
              << "A(" << k / static_cast<std::size_t>(c.order) << "," << k % static_cast<std::size_t>(c.order) << ")";
        }
        for (std::size_t k = 0; k < every_entry.rhs.size(); ++k) {
          ASSERT_TRUE(same_bits(over_pattern.rhs[k], every_entry.rhs[k])) << "b(" << k << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace eis

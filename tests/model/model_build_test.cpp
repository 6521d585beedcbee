// The two builds bind the shared model to their resolution, scale pair and
// output file.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "dense_system.hpp"
#include "model/column_scale.hpp"
#include "model/layout.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"

namespace eis {
namespace {

struct BuildCase {
  ModelBuild (*make)();
  int n;
  int order;
  std::array<double, 2> scale_pair;
  const char* output_file;
};

const BuildCase kBuilds[] = {
    {model27_build, 27, 326, {35.44599412194122, 25.11417777207033}, "EIS_half.txt"},
    {model25_build, 25, 302, {35.44599452615918, 25.11417849960997}, "EIS2_half.txt"},
};

TEST(ModelBuilds, HoldTheirRecordOfValues) {
  for (const BuildCase& c : kBuilds) {
    const ModelBuild build = c.make();
    EXPECT_EQ(build.order, c.order);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(build.scale_pair[0]), std::bit_cast<std::uint64_t>(c.scale_pair[0]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(build.scale_pair[1]), std::bit_cast<std::uint64_t>(c.scale_pair[1]));
    EXPECT_EQ(build.output_file, c.output_file);
  }
}

// The pass assembly of a build writes the system of the shared model at the
// build's resolution, with the factors formed at the reference operating
// point and the build's scale pair.
TEST(ModelBuilds, PassAssemblyIsTheSharedAssemblyOfTheirResolution) {
  const ParameterSet pars = testing::example_parameters();
  for (const BuildCase& c : kBuilds) {
    const PassAssembly pass = c.make().prepare(pars);
    testing::DenseSystem written(c.order);
    pass(31.6, written.rows.data(), written.rhs.data());

    const Model model = make_reference_scaled_model(c.n, c.scale_pair);
    const testing::DenseSystem expected = testing::assembled(model, pars, 31.6);
    EXPECT_EQ(written.storage, expected.storage) << c.output_file;
    EXPECT_EQ(written.rhs, expected.rhs) << c.output_file;
    // The output rows carry the scale pair itself.
    EXPECT_EQ(written.at(c.order - 2, c.order - 2), c.scale_pair[0]);
    EXPECT_EQ(written.at(c.order - 1, c.order - 1), c.scale_pair[1]);
  }
}

}  // namespace
}  // namespace eis

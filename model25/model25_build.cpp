#include "model25/model25_build.hpp"

#include "model/assemble_system.hpp"
#include "model/column_scale.hpp"
#include "model/layout.hpp"

namespace eis {

namespace {

// The 25-node resolution of eis2_half.
constexpr int kNodes = 25;
constexpr std::array<double, 2> kScalePair = {35.44599452615918, 25.11417849960997};

const Model& model25() {
  static const Model model = make_reference_scaled_model(kNodes, kScalePair);
  return model;
}

}  // namespace

ModelBuild model25_build() {
  const Model& model = model25();
  ModelBuild build;
  build.order = system_order(kNodes);
  build.scale_pair = kScalePair;
  build.output_file = "EIS2_half.txt";
  build.prepare = [&model](const ParameterSet& pars) -> PassAssembly {
    return [&model, pars](double f, double* const* rows, double* rhs) {
      assemble_system(model, pars, f, rows, rhs);
    };
  };
  return build;
}

}  // namespace eis

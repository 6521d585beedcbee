#include "model27/model27_build.hpp"

#include "model/assemble_system.hpp"
#include "model/column_scale.hpp"
#include "model/layout.hpp"

namespace eis {

namespace {

// The 27-node resolution of eis_half.
constexpr int kNodes = 27;
constexpr std::array<double, 2> kScalePair = {35.44599412194122, 25.11417777207033};

const Model& model27() {
  static const Model model = make_reference_scaled_model(kNodes, kScalePair);
  return model;
}

}  // namespace

ModelBuild model27_build() {
  const Model& model = model27();
  ModelBuild build;
  build.order = system_order(kNodes);
  build.scale_pair = kScalePair;
  build.output_file = "EIS_half.txt";
  build.prepare = [&model](const ParameterSet& pars) -> PassAssembly {
    return [&model, pars](double f, double* const* rows, double* rhs) {
      assemble_system(model, pars, f, rows, rhs);
    };
  };
  return build;
}

}  // namespace eis

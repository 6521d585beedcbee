#include "model25/model25_build.hpp"

namespace eis {

ModelBuild model25_build() {
  ModelBuild build;
  build.order = 302;
  build.scale_pair = {35.44599452615918, 25.11417849960997};
  build.output_file = "EIS2_half.txt";
  build.prepare = [](const ParameterSet&) -> PassAssembly {
    return [](double, double* const*, double*) {};
  };
  return build;
}

}  // namespace eis

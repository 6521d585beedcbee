#include "model27/model27_build.hpp"

namespace eis {

ModelBuild model27_build() {
  ModelBuild build;
  build.order = 326;
  build.scale_pair = {35.44599412194122, 25.11417777207033};
  build.output_file = "EIS_half.txt";
  build.prepare = [](const ParameterSet&) -> PassAssembly {
    return [](double, double* const*, double*) {};
  };
  return build;
}

}  // namespace eis

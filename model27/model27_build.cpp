#include "model27/model27_build.hpp"

#include "binding/bound_build.hpp"

namespace eis {

ModelBuild model27_build() {
  // Formed once per run, at start-up: the column factors come from one solve
  // at the reference operating point.
  static const ModelBuild build = bind_model_build(27, kModel27ScalePair, "EIS_half.txt");
  return build;
}

}  // namespace eis

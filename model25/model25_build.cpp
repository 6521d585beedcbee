#include "model25/model25_build.hpp"

#include "binding/bound_build.hpp"

namespace eis {

ModelBuild model25_build() {
  // Formed once per run, at start-up: the column factors come from one solve
  // at the reference operating point.
  static const ModelBuild build = bind_model_build(25, kModel25ScalePair, "EIS2_half.txt");
  return build;
}

}  // namespace eis

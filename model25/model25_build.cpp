#include "model25/model25_build.hpp"

#include "binding/bound_build.hpp"

namespace eis {

ModelBuild model25_build() {
  // Formed once per run, at start-up: the column factors come from one solve
  // at the reference operating point.
  // The recorded scale pair (see bind_model_build); this build's reference
  // solve forms it again only to about 1e-8.
  static const ModelBuild build =
      bind_model_build(25, {35.44599452615918, 25.11417849960997}, "EIS2_half.txt");
  return build;
}

}  // namespace eis

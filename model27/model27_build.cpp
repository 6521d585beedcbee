#include "model27/model27_build.hpp"

#include "binding/bound_build.hpp"

namespace eis {

ModelBuild model27_build() {
  // Formed once per run, at start-up: the column factors come from one solve
  // at the reference operating point.
  // The recorded scale pair (see bind_model_build); this build's reference
  // solve forms it again only to about 2e-9.
  static const ModelBuild build =
      bind_model_build(27, {35.44599412194122, 25.11417777207033}, "EIS_half.txt");
  return build;
}

}  // namespace eis

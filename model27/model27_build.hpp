#pragma once
#include "sweep/model_build.hpp"

namespace eis {

// The 27-node build of `eis_half`: 326 unknowns, "EIS_half.txt".
ModelBuild model27_build();

}  // namespace eis

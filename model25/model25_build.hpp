#pragma once
#include "sweep/model_build.hpp"

namespace eis {

// The 25-node build of `eis2_half`: 302 unknowns, "EIS2_half.txt".
ModelBuild model25_build();

}  // namespace eis

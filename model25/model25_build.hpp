#pragma once
#include <array>

#include "sweep/model_build.hpp"

namespace eis {

// The recorded scale pair of this build (see bind_model_build); its reference
// solve forms it again only to about 1e-8.
inline constexpr std::array<double, 2> kModel25ScalePair = {35.44599452615918, 25.11417849960997};

// The 25-node build of `eis2_half`: 302 unknowns, "EIS2_half.txt".
ModelBuild model25_build();

}  // namespace eis

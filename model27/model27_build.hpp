#pragma once
#include <array>

#include "sweep/model_build.hpp"

namespace eis {

// The recorded scale pair of this build (see bind_model_build); its reference
// solve forms it again only to about 2e-9.
inline constexpr std::array<double, 2> kModel27ScalePair = {35.44599412194122, 25.11417777207033};

// The 27-node build of `eis_half`: 326 unknowns, "EIS_half.txt".
ModelBuild model27_build();

}  // namespace eis

#pragma once
// Binds the shared sweep driver to one resolution of the model.
#include <array>
#include <string>

#include "sweep/model_build.hpp"

namespace eis {

// The build of n nodes per region: the model with its column factors formed at
// the reference operating point (the factors of the output unknowns, and of
// solid_potential at the collector_end, following `scale_pair`), order
// 12 n + 2, and a pass assembly that reads the slots of "pars.txt" as the
// model's parameter vector and evaluates the frequency-independent
// coefficients once per run.
ModelBuild bind_model_build(int n, const std::array<double, 2>& scale_pair,
                            const std::string& output_file);

}  // namespace eis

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
//
// `scale_pair` is kOutputRowWeight times the column factors of the two output
// unknowns, x_out_re and x_out_im: the constants of the output rows, and the
// values that turn the last two elements of each solution into the written
// pair. Each build passes recorded values, kept with its tables:
// kOutputRowWeight times the magnitudes of the two output unknowns in one
// solution of its unscaled system at the reference operating point. The
// build's own reference solve forms them again only to a few parts in 1e9 or
// 1e8, and every written digit depends on every bit of them, so they stay as
// recorded.
ModelBuild bind_model_build(int n, const std::array<double, 2>& scale_pair,
                            const std::string& output_file);

}  // namespace eis

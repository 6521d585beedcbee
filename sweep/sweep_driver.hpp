#pragma once
#include "sweep/model_build.hpp"

namespace eis {

// Runs one program: reads "pars.txt" and "freq.txt" from the working directory,
// makes one pass per frequency and writes the build's output file. Returns the
// exit status of the program.
int run_sweep(const ModelBuild& build);

}  // namespace eis

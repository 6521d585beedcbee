#pragma once
#include "solver/dense_system.hpp"
#include "sweep/model_build.hpp"

namespace eis {

// Exit statuses of the programs. The third, kExitSingular of
// solver/solve_dense.hpp, is set by solve_dense itself on a singular matrix.
inline constexpr int kExitNormal = 0;   // spectrum written
inline constexpr int kExitFailure = 2;  // missing or unreadable input, or the output file not written

// Makes `system` (of order build.order) the system of the pass at frequency f:
// zero fill, `assembly` at f (the result of build.prepare), and the exact
// power-of-two row equilibration over the positions the assembly writes.
void make_pass_system(const ModelBuild& build, const PassAssembly& assembly, double f, DenseSystem& system);

// Runs one program on the model build `build`:
//   1. reads "pars.txt" (28 numbers at most) into zero-filled ParameterSlots,
//      then "freq.txt" (1000 numbers at most) into the frequency list;
//   2. calls build.prepare once with the parameters;
//   3. for every frequency f, in file order: a zero-filled system of order
//      build.order, its assembly at f, the exact power-of-two row equilibration
//      and solve_dense; then the written pair build.output_pair(x[N-2], x[N-1]);
//   4. writes build.output_file, one line per frequency.
// Returns the exit status of the program:
//   kExitNormal   after the output file was written;
//   kExitFailure  when an input file cannot be opened: reported on standard
//                 output as "<name> does not exist" with the prompt "Press any
//                 key to exit the program...", returned once one character was
//                 read from standard input (or its end met); "freq.txt" is not
//                 opened when "pars.txt" is missing;
//                 when an input file holds something other than numbers, more
//                 numbers than it may, or cannot be read, and when the output
//                 file cannot be created or written: one line on standard error
//                 names the file and the cause.
//                 An input failure creates or changes no output file.
// A singular matrix ends the process with the solver's kExitSingular inside
// solve_dense, before the output file is opened. Requires build.order >= 2.
int run_sweep(const ModelBuild& build);

}  // namespace eis

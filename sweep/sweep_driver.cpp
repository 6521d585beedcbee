#include "sweep/sweep_driver.hpp"

#include <array>
#include <cstdio>
#include <vector>

#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"
#include "sweep/output_file.hpp"
#include "sweep/read_number_file.hpp"
#include "sweep/sweep_results.hpp"

namespace eis {
namespace {

// The end of a run whose input file is missing: the message and the prompt,
// visible before the program waits for one key. No spectrum was written, so
// the run is a failure like any other input problem: a script that checks the
// status must not go on to read an output file of an earlier run.
int missing_file_end(const char* name) {
  std::fputs(name, stdout);
  std::fputs(" does not exist\n\n\n", stdout);
  std::fputs("Press any key to exit the program...\n", stdout);
  std::fflush(stdout);
  std::getchar();
  return kExitFailure;
}

int failure_end(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  return kExitFailure;
}

}  // namespace

void make_pass_system(const ModelBuild& build, const PassAssembly& assembly, double f, DenseSystem& system) {
  system.clear();
  assembly(f, system.rows.data(), system.rhs.data());
  equilibrate_rows(system.order, system.rows.data(), system.rhs.data(), build.row_pattern);
}

int run_sweep(const ModelBuild& build) {
  ParameterSlots pars{};
  const NumberFileRead pars_read = read_number_file("pars.txt", pars.data(), kParameterSlots);
  if (pars_read.status == NumberFileStatus::cannot_open) return missing_file_end("pars.txt");
  if (pars_read.status != NumberFileStatus::complete) return failure_end(pars_read.message);

  std::vector<double> frequencies(kFrequencySlots, 0.0);
  const NumberFileRead freq_read = read_number_file("freq.txt", frequencies.data(), kFrequencySlots);
  if (freq_read.status == NumberFileStatus::cannot_open) return missing_file_end("freq.txt");
  if (freq_read.status != NumberFileStatus::complete) return failure_end(freq_read.message);
  const std::int32_t count = freq_read.count;

  const PassAssembly assemble = build.prepare(pars);

  // One system at a time: its storage serves every pass and is zero-filled
  // anew at the start of each, so nothing of one pass reaches the next.
  const std::int32_t n = build.order;
  DenseSystem system(n);

  Spectrum spectrum;
  for (std::int32_t i = 0; i < count; ++i) {
    make_pass_system(build, assemble, frequencies[i], system);
    solve_dense(n, system.rows.data(), system.pivots.data(), system.rhs.data());  // returns only when not singular

    const std::vector<double>& x = system.rhs;
    const std::array<double, 2> pair = build.output_pair(x[x.size() - 2], x[x.size() - 1]);
    spectrum.real_part[i] = pair[0];
    spectrum.imag_part[i] = pair[1];
  }

  const SpectrumWrite written = write_spectrum(build.output_file, spectrum, count);
  if (!written.written) return failure_end(written.message);
  return kExitNormal;
}

}  // namespace eis

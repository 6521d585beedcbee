#include "sweep/sweep_driver.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"
#include "sweep/read_number_file.hpp"
#include "sweep/sweep_results.hpp"
#include "sweep/output_file.hpp"

namespace eis {
namespace {

// The end of a run whose input file is missing: the message and the prompt,
// visible before the program waits for one key.
int missing_file_end(const char* name) {
  std::fputs(name, stdout);
  std::fputs(" does not exist\n\n\n", stdout);
  std::fputs("Press any key to exit the program...\n", stdout);
  std::fflush(stdout);
  std::getchar();
  return kExitNormal;
}

int failure_end(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  return kExitFailure;
}

}  // namespace

int run_sweep(const ModelBuild& build) {
  ParameterSet pars;
  const NumberFileRead pars_read = read_number_file("pars.txt", pars.pars.data(), kParameterSlots);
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
  const std::size_t order = static_cast<std::size_t>(n);
  std::vector<double> matrix(order * order);
  std::vector<double*> rows(order);
  for (std::size_t r = 0; r < order; ++r) rows[r] = matrix.data() + r * order;
  std::vector<double> rhs(order);
  std::vector<std::int32_t> pivots(order);

  Spectrum spectrum;
  for (std::int32_t i = 0; i < count; ++i) {
    std::fill(matrix.begin(), matrix.end(), 0.0);
    std::fill(rhs.begin(), rhs.end(), 0.0);
    std::fill(pivots.begin(), pivots.end(), 0);

    assemble(frequencies[i], rows.data(), rhs.data());
    equilibrate_rows(n, rows.data(), rhs.data());
    solve_dense(n, rows.data(), pivots.data(), rhs.data());  // returns only when not singular

    // The scale value times the output unknown first, then times 1e-4.
    spectrum.real_part[i] = (build.scale_pair[0] * rhs[order - 2]) * 1e-4;
    spectrum.imag_part[i] = (build.scale_pair[1] * rhs[order - 1]) * 1e-4;
  }

  const SpectrumWrite written = write_spectrum(build.output_file, spectrum, count);
  if (!written.written) return failure_end(written.message);
  return kExitNormal;
}

}  // namespace eis

// The systems the programs actually solve, on the example input: one solve by
// the literal elimination and by the production solver at several frequencies,
// the row equilibration of one system over every entry and over the build's
// pattern, and the whole sweep of 1000 frequencies (zero fill, assembly, row
// equilibration, solve, as the driver makes each pass).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/parameter_set.hpp"
#include "model25/model25_build.hpp"
#include "model27/model27_build.hpp"
#include "solver/dense_system.hpp"
#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"
#include "sweep/sweep_driver.hpp"
#include "tests/support/literal_solve_dense.hpp"
#include "tests/support/model_systems.hpp"
#include "tests/support/solver_systems.hpp"

namespace {

using Solver = bool (*)(std::int32_t, double* const*, std::int32_t*, double*);

const eis::ModelBuild& build_of(std::int64_t nodes) {
  static const eis::ModelBuild b27 = eis::model27_build();
  static const eis::ModelBuild b25 = eis::model25_build();
  return nodes == 27 ? b27 : b25;
}

// One solve of the equilibrated system of the example input at one frequency.
template <Solver Solve>
void solve(benchmark::State& state) {
  const eis::ModelBuild& build = build_of(state.range(0));
  const double f = std::pow(10.0, static_cast<double>(state.range(1)));
  const eis::PassAssembly assembly = build.prepare(eis::test_support::example_parameters().pars);
  eis::DenseSystem original(build.order);
  eis::make_pass_system(build, assembly, f, original);
  eis::DenseSystem work(build.order);
  for (auto _ : state) {
    state.PauseTiming();
    eis::test_support::copy_values(original, work);
    state.ResumeTiming();
    if (!Solve(build.order, work.rows.data(), work.pivots.data(), work.rhs.data())) {
      state.SkipWithError("singular system");
    }
    benchmark::DoNotOptimize(work.rhs.data());
    benchmark::ClobberMemory();
  }
}

// The fastest of the repetitions: the least disturbed by other work on the
// machine. Like the other aggregates it is reported only when the run asks for
// repetitions (--benchmark_repetitions); how many, and whether the single runs
// are shown too, is left to the command line.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void solve_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"nodes", "log10_f"});
  for (int nodes : {27, 25})
    for (int e : {-2, 0, 2, 4}) b->Args({nodes, e});
  b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
}

// The row equilibration of one assembled system of the example input, over
// every entry or over the build's pattern alone.
template <bool kOverPattern>
void equilibrate(benchmark::State& state) {
  const eis::ModelBuild& build = build_of(state.range(0));
  const eis::PassAssembly assembly = build.prepare(eis::test_support::example_parameters().pars);
  eis::DenseSystem original(build.order);
  assembly(100.0, original.rows.data(), original.rhs.data());
  eis::DenseSystem work(build.order);
  const eis::RowPattern every_column;
  for (auto _ : state) {
    state.PauseTiming();
    eis::test_support::copy_values(original, work);
    state.ResumeTiming();
    eis::equilibrate_rows(build.order, work.rows.data(), work.rhs.data(),
                          kOverPattern ? build.row_pattern : every_column);
    benchmark::DoNotOptimize(work.rhs.data());
    benchmark::ClobberMemory();
  }
}

void equilibrate_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"nodes"})->Arg(27)->Arg(25);
  b->Unit(benchmark::kMicrosecond);
}

// The passes of a run over 1000 frequencies from 1 mHz to 100 kHz.
std::vector<double> sweep_frequencies() {
  std::vector<double> f(1000);
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = std::pow(10.0, -3.0 + 8.0 * static_cast<double>(i) / 999.0);
  return f;
}

// The whole sweep: every pass with its assembly and equilibration, solved by
// the given solver.
template <Solver Solve>
void sweep(benchmark::State& state) {
  const eis::ModelBuild& build = build_of(state.range(0));
  const std::vector<double> frequencies = sweep_frequencies();
  eis::DenseSystem system(build.order);
  for (auto _ : state) {
    const eis::PassAssembly assembly = build.prepare(eis::test_support::example_parameters().pars);
    for (const double f : frequencies) {
      eis::make_pass_system(build, assembly, f, system);
      if (!Solve(build.order, system.rows.data(), system.pivots.data(), system.rhs.data())) {
        state.SkipWithError("singular system");
      }
      benchmark::DoNotOptimize(system.rhs.data());
    }
  }
}

// The literal solves of the same 1000 passes alone, without their assembly:
// the yardstick of the sweep.
void literal_solves_alone(benchmark::State& state) {
  const eis::ModelBuild& build = build_of(state.range(0));
  const std::vector<double> frequencies = sweep_frequencies();
  const eis::PassAssembly assembly = build.prepare(eis::test_support::example_parameters().pars);
  eis::DenseSystem system(build.order);
  for (auto _ : state) {
    for (const double f : frequencies) {
      state.PauseTiming();
      eis::make_pass_system(build, assembly, f, system);
      state.ResumeTiming();
      if (!eis::test_support::literal_try_solve_dense(build.order, system.rows.data(), system.pivots.data(),
                                                      system.rhs.data())) {
        state.SkipWithError("singular system");
      }
      benchmark::DoNotOptimize(system.rhs.data());
    }
  }
}

void sweep_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"nodes"})->Arg(27)->Arg(25);
  b->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
}

}  // namespace

BENCHMARK(solve<eis::test_support::literal_try_solve_dense>)->Name("model_system/literal")->Apply(solve_cases);
BENCHMARK(solve<eis::try_solve_dense>)->Name("model_system/production")->Apply(solve_cases);
BENCHMARK(equilibrate<false>)->Name("row_equilibration/every_entry")->Apply(equilibrate_cases);
BENCHMARK(equilibrate<true>)->Name("row_equilibration/pattern")->Apply(equilibrate_cases);
BENCHMARK(sweep<eis::try_solve_dense>)->Name("sweep_1000/production")->Apply(sweep_cases);
BENCHMARK(literal_solves_alone)->Name("sweep_1000/literal_solves_alone")->Apply(sweep_cases);

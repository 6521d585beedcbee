// One solve of a system of the size of the two programs (N = 326 and N = 302),
// by the literal elimination and by the production solver. The systems are
// equilibrated first, as the sweep does before every solve.
#include <benchmark/benchmark.h>

#include <random>

#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"
#include "tests/support/literal_solve_dense.hpp"
#include "tests/support/sample_systems.hpp"
#include "tests/support/solver_systems.hpp"

namespace {

using eis::DenseSystem;

enum class Kind { Dense, ModelLike };

DenseSystem sample(std::int32_t nodes, Kind kind) {
  std::mt19937_64 rng(1234);
  DenseSystem s = kind == Kind::Dense ? eis::test_support::random_dense(eis::test_support::model_like_order(nodes), rng, 14.0)
                                      : eis::test_support::model_like(nodes, rng, 14.0);
  eis::equilibrate_rows(s.order, s.rows.data(), s.rhs.data());
  return s;
}

template <bool (*Solve)(std::int32_t, double* const*, std::int32_t*, double*)>
void run(benchmark::State& state) {
  const DenseSystem original = sample(static_cast<std::int32_t>(state.range(0)), static_cast<Kind>(state.range(1)));
  DenseSystem work = eis::test_support::copy_of(original);
  for (auto _ : state) {
    state.PauseTiming();
    eis::test_support::copy_values(original, work);
    state.ResumeTiming();
    const bool regular = Solve(work.order, work.rows.data(), work.pivots.data(), work.rhs.data());
    if (!regular) state.SkipWithError("singular sample");
    benchmark::DoNotOptimize(work.rhs.data());
    benchmark::ClobberMemory();
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"nodes", "model_like"});
  for (int nodes : {27, 25})
    for (int kind : {0, 1}) b->Args({nodes, kind});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(run<eis::test_support::literal_try_solve_dense>)->Name("literal")->Apply(sizes);
BENCHMARK(run<eis::try_solve_dense>)->Name("production")->Apply(sizes);

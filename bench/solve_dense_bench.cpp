// One solve of a system of the size of the two programs (N = 326 and N = 302),
// by the literal elimination and by the production solver. The systems are
// equilibrated first, as the sweep does before every solve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "literal_solve_dense.hpp"
#include "sample_systems.hpp"
#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"

namespace {

using eis::test::DenseSystem;

enum class Kind { Dense, ModelLike };

DenseSystem sample(std::int32_t nodes, Kind kind) {
  std::mt19937_64 rng(1234);
  DenseSystem s = kind == Kind::Dense ? eis::test::random_dense(eis::test::model_like_order(nodes), rng, 14.0)
                                      : eis::test::model_like(nodes, rng, 14.0);
  eis::equilibrate_rows(s.n(), s.row_pointers.data(), s.rhs.data());
  return s;
}

template <bool (*Solve)(std::int32_t, double* const*, std::int32_t*, double*)>
void run(benchmark::State& state) {
  const DenseSystem original = sample(static_cast<std::int32_t>(state.range(0)), static_cast<Kind>(state.range(1)));
  DenseSystem work = original;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int32_t i = 0; i < work.n(); ++i) std::copy(original.rows[i].begin(), original.rows[i].end(), work.rows[i].begin());
    work.rhs = original.rhs;
    state.ResumeTiming();
    const bool regular = Solve(work.n(), work.row_pointers.data(), work.pivots.data(), work.rhs.data());
    if (!regular) state.SkipWithError("singular sample");
    benchmark::DoNotOptimize(work.rhs.data());
    benchmark::ClobberMemory();
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"nodes", "model_like"});
  for (int nodes : {27, 25})
    for (int kind : {0, 1}) b->Args({nodes, kind});
  b->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(run<eis::test::literal_try_solve_dense>)->Name("literal")->Apply(sizes);
BENCHMARK(run<eis::try_solve_dense>)->Name("production")->Apply(sizes);

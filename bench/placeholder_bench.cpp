/*
 * Registers one benchmark whose loop only keeps the iteration count from being optimized away.
 */
#include <benchmark/benchmark.h>

static void Placeholder(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(Placeholder);

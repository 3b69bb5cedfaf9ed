#pragma once
// How big a benchmark runs. By hand it measures the sizes it names (1,000, 10,000 and
// 50,000 workers, ...), each several turns; the test command runs it once at a small
// size instead (the environment's MZ_BENCH_WORKERS, e.g. 300), one turn each, so a
// benchmark whose program side fails or whose output differs from its probe's fails
// its test. Speed is never judged there.

#include <QtGlobal>
#include <benchmark/benchmark.h>


namespace bench {

// The test command's size; 0 when the benchmark is run by hand.
inline int testWorkers()
{
    static const int n = qEnvironmentVariableIntValue("MZ_BENCH_WORKERS");
    return n > 0 ? n : 0;
}

// The sizes `N...` by hand, the test size alone under the test command:
//   BENCHMARK(Job)->Apply(bench::sizes<1000, 10000, 50000>)
template <int... N>
void sizes(benchmark::internal::Benchmark *b)
{
    if (testWorkers() > 0)
        b->Arg(testWorkers());
    else
        (b->Arg(N), ...);
}

// `n` by hand, the test size under the test command.
inline int workers(int n) { return testWorkers() > 0 ? testWorkers() : n; }

// `n` turns (or iterations) by hand, one under the test command.
inline int turns(int n) { return testWorkers() > 0 ? 1 : n; }

} // namespace bench

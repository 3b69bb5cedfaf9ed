#pragma once
// The benchmarks' main: runs the benchmarks as Google Benchmark's own main does and
// returns non-zero when any of them reported an error (State::SkipWithError, printed
// "ERROR OCCURRED") or a check after the runs failed (bench::fail), so a comparison
// with the probe that fails also fails a run by hand, not only the test's pattern.

#include "size.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

inline bool &failed()
{
    static bool f = false;
    return f;
}

// A failure found outside a benchmark's run (a comparison made after all of them):
// printed as the library prints a benchmark's error, and the run's exit code made 1.
inline void fail(const std::string &what)
{
    failed() = true;
    std::printf("ERROR OCCURRED: '%s'\n", what.c_str());
    std::fflush(stdout);
}

// The default display reporter, noting whether any run reported an error.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
public:
    explicit ErrorNotingReporter(benchmark::BenchmarkReporter *display) : display_(display) {}
    bool ReportContext(const Context &context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.error_occurred)
                failed() = true;
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

private:
    benchmark::BenchmarkReporter *display_;
};

// By hand, every thread of the benchmark, those it starts later included, keeps to the
// processor the benchmark started on. A report lays out its pages on a worker thread
// while its probe draws on the main thread, and the processors of a shared machine do not
// run at one speed: at times one runs a job half again as slowly as the next for seconds
// on end. On one processor a slow spell slows the program's turns and the probe's alike,
// and their ratio is the job's own. The program's work runs on one thread at a time, so it
// loses nothing by it. Under the test command the benchmarks share the machine with the
// tests and are left to the system.
inline void keepToOneProcessor()
{
    if (testWorkers() > 0)
        return;
    const int processor = sched_getcpu();
    if (processor < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    std::error_code ignored;
    for (const auto &thread : std::filesystem::directory_iterator("/proc/self/task", ignored))
        sched_setaffinity(pid_t(std::stoi(thread.path().filename().string())), sizeof one, &one);
}

// Runs the benchmarks named on the command line; 0 when none failed.
inline int runBenchmarks(int argc, char **argv)
{
    keepToOneProcessor();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorNotingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return failed() ? 1 : 0;
}

} // namespace bench

#define MZ_BENCH_MAIN()                                                                                                \
    int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }

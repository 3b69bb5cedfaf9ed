#pragma once
// A disk that fills up half-way through a file: while `write` runs, no file of the
// process grows past `bytes` bytes (a write beyond fails instead of ending the process).

#include <sys/resource.h>

#include <csignal>

namespace mz::report::test {

template <class Write>
auto onAFullDisk(rlim_t bytes, Write write)
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct Limit {
        rlimit old{};
        explicit Limit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~Limit() { setrlimit(RLIMIT_FSIZE, &old); }
    } limit(bytes);
    return write();
}

} // namespace mz::report::test

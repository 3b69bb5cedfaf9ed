#pragma once
// Process-wide globals (GLO::...): any window or worker thread reads and writes them
// without a data race; the last writer wins, as the program expects.

#include <mutex>
#include <utility>

namespace mz {

template <class T>
class Global {
public:
    Global() = default;
    explicit Global(T initial) : value_(std::move(initial)) {}
    Global(const Global &) = delete;
    Global &operator=(const Global &) = delete;

    T get() const { std::lock_guard lock(mutex_); return value_; }
    void set(T v) { std::lock_guard lock(mutex_); value_ = std::move(v); }
    operator T() const { return get(); }
    Global &operator=(T v) { set(std::move(v)); return *this; }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace mz

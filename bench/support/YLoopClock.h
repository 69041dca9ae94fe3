#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

/// The wall-clock time of a benchmark's timed loop, reported as a plain counter (a number, no
/// unit appended): made just before `for (auto _ : state)`, read once after it.
class YLoopClock
{
public:
    YLoopClock() noexcept : m_start(std::chrono::steady_clock::now()) {}

    /// Sets the counter name to the loop's nanoseconds per unit, for unitsPerIteration units in
    /// each iteration.
    void ReportNanosecondsPer(benchmark::State& state, const char* name, double unitsPerIteration) const
    {
        const double nanoseconds =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - m_start).count();
        const double units = unitsPerIteration * static_cast<double>(state.iterations());
        state.counters[name] = benchmark::Counter(units > 0.0 ? nanoseconds / units : 0.0);
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

#pragma once

#include <benchmark/benchmark.h>

#include <string>

/// Skips a benchmark this machine cannot run (a processor level or a graphics driver it lacks),
/// naming what is missing. The message begins "skipped: ", which the brief run of every benchmark
/// (scripts/bench-brief.sh) takes for no failure; any other error a benchmark reports fails it.
inline void SkipOnThisMachine(benchmark::State& state, const std::string& lacking)
{
    state.SkipWithError(("skipped: " + lacking).c_str());
}

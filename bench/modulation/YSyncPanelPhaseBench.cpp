#include "modulation/modulators/YSyncPanel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace
{

/// 10^6 blocks of 256 frames at 48 kHz of a synced quarter-note triplet while the host plays with
/// its tempo changing every 1000 blocks: each block the phase runs on at the synced speed, and the
/// next block's song position sets it again. Reports the largest jump between where the phase ran
/// to and where the song puts it (cycles, wrapped), the phase error the sync leaves over the run.
void SyncedPhaseErrorOverAMillionBlocks(benchmark::State& state)
{
    constexpr int32_t kBlocks = 1000000;
    constexpr int32_t kFrames = 256;
    constexpr double kRate = 48000.0;
    double worst = 0.0;
    for (auto _ : state)
    {
        YSyncPanel panel;
        panel.Init(nullptr, YString());
        panel.Enabled().SetNormalized(1.0);
        panel.Type().Value().Reference().Set(1);
        panel.UpdateCycleLength();
        double position = 0.0;
        double phase = 0.0;
        double speed = 0.0;
        double ran = -1.0;
        worst = 0.0;
        for (int32_t b = 0; b < kBlocks; ++b)
        {
            const double tempo = 60.0 + 17.0 * ((b / 1000) % 7);
            panel.Apply(phase, speed, tempo, position, true, kRate);
            if (ran >= 0.0)
            {
                double jump = std::fabs(phase - ran);
                jump = std::min(jump - std::floor(jump), 1.0 - (jump - std::floor(jump)));
                worst = std::max(worst, jump);
            }
            ran = phase + speed * kFrames;
            position += kFrames * tempo / (60.0 * kRate);
        }
        benchmark::DoNotOptimize(worst);
    }
    state.counters["max_phase_error_cycles"] = worst;
}

} // namespace

BENCHMARK(SyncedPhaseErrorOverAMillionBlocks)->Iterations(1)->Unit(benchmark::kMillisecond);

/*
 * Exercises the automation parts on their own, without a plug-in around them: the schedule with
 * its interpolation, the MIDI event queue and the per-sample ramp. The schedule pushes values into
 * a receiver while a block is prepared, processed and finished in that order. Schedule and queue
 * live across iterations and are emptied at the end of each one.
 */
#include "plugin/automation/YAutomationRamp.h"
#include "plugin/automation/YAutomationSchedule.h"
#include "plugin/automation/YMIDIEventQueue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Stores each value it receives, so that the schedule has a real write to make.
class Sink final : public YAutomationReceiver
{
public:
    // The mask keeps the index inside the 256 entries; index 256 would share entry 0.
    void ApplyAutomationValue(int32_t index, double normalised) override { last[index & 255] = normalised; }
    double last[256] = {};
};

/// One host block of automation: state.range(0) parameters each get 8 points across a
/// 512-sample block, which then runs in 32-sample sub-blocks.
void BM_ScheduleAndInterpolate(benchmark::State& state)
{
    const int32_t parameters = static_cast<int32_t>(state.range(0));
    YAutomationSchedule schedule;
    // Reserved before the timed loop, for as many parameters as will be scheduled.
    schedule.Reserve(parameters);
    Sink sink;
    for (auto _ : state)
    {
        for (int32_t p = 0; p < parameters; ++p)
            for (int32_t k = 1; k <= 8; ++k)
                schedule.Schedule(p, k * 64, (k & 1) ? 0.25 : 0.75, 0.5, false);
        int32_t sub = 32;
        int32_t next = schedule.Prepare(sink, 512, sub, 16);
        for (int32_t remaining = 512; remaining > 0;)
        {
            const int32_t n = next < remaining ? next : remaining;
            next = schedule.Process(sink, n, sub);
            remaining -= n;
        }
        schedule.Finish(sink);
        schedule.CancelAll();
        benchmark::DoNotOptimize(sink.last);
    }
    state.SetItemsProcessed(state.iterations() * parameters * 8);
}
BENCHMARK(BM_ScheduleAndInterpolate)->Arg(1)->Arg(16)->Arg(128);

/// Queueing, sorting and emptying a block's worth of MIDI events.
void BM_MIDIEventQueue(benchmark::State& state)
{
    const int32_t events = static_cast<int32_t>(state.range(0));
    YMIDIEventQueue queue;
    const uint8_t message[4] = {0x90, 60, 100, 0};
    for (auto _ : state)
    {
        // Multiplying by an odd number modulo 512 scatters the offsets: 0, 239, 478, 205. The
        // first 512 are all different, so 1024 events give each offset twice and the sort also
        // meets ties.
        for (int32_t i = 0; i < events; ++i)
            queue.Append((i * 7919) & 511, message);
        queue.SortByOffset();
        queue.Clear();
    }
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_MIDIEventQueue)->Arg(16)->Arg(256)->Arg(1024);

/// The per-sample ramp of a parameter processed per sample, mapped onto its range.
void BM_PerSampleRamp(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<float> out(static_cast<std::size_t>(n));
    for (auto _ : state)
    {
        // The ramp is refilled in each iteration because the mapping overwrites the same buffer.
        YAutomationRamp::FillNormalized(out.data(), n, 0.2, 0.8, true);
        YAutomationRamp::MapToRange(out.data(), n, -24.0, 24.0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PerSampleRamp)->Arg(32)->Arg(128)->Arg(1024);

} // namespace

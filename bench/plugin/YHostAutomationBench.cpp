/*
 * Measures what it costs a plug-in to take automation points and MIDI events from a host. Each
 * iteration schedules one block's worth, and the automation case then walks the block through
 * prepare, process and finish. Both end by dropping whatever is still scheduled, so nothing piles
 * up from one iteration to the next.
 */
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YAudioPlugin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

/// A plug-in with n real-valued host parameters.
class BenchPlugin : public YAudioPlugin
{
public:
    explicit BenchPlugin(int32_t n) : YAudioPlugin(YPluginCreationRecord{})
    {
        for (int32_t i = 0; i < n; ++i)
        {
            m_owned.push_back(std::make_unique<YParameterDouble>());
            YString name("P");
            YString number;
            number.FromInteger(i, 10, 0, u' ');
            name.Append(number);
            m_owned.back()->Init(this, name, YString(), YString());
        }
        UpdateParameterOrder(false);
        SetAudioIdle(false);
    }
    // Held by pointer so that a parameter's address stays the same when the vector grows.
    std::vector<std::unique_ptr<YParameterDouble>> m_owned;
};

/// A host sends 8 points for each of state.range(0) parameters, then a 512-sample block runs in
/// 32-sample sub-blocks.
void BM_HostAutomationBlock(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    BenchPlugin plugin(n);
    for (auto _ : state)
    {
        // Points land at 64, 128 and so on up to 512, the block's end; the alternating values make
        // every segment between them a real ramp.
        for (int32_t p = 0; p < n; ++p)
            for (int32_t k = 1; k <= 8; ++k)
                plugin.SetParameterFromHost(k * 64, p, (k & 1) ? 0.25 : 0.75);
        int32_t sub = 32;
        int32_t next = plugin.InterpolationPrepare(512, sub, 16);
        for (int32_t remaining = 512; remaining > 0;)
        {
            // The engine proposes the next length and the cap keeps the last piece inside the
            // block. The loop ends only if each length is positive.
            const int32_t len = next < remaining ? next : remaining;
            next = plugin.InterpolationProcess(len, sub);
            remaining -= len;
        }
        plugin.InterpolationFinish();
        plugin.CancelAllScheduledAutomation();
    }
    // Items are points: 16 parameters count 128 per iteration.
    state.SetItemsProcessed(state.iterations() * n * 8);
}
BENCHMARK(BM_HostAutomationBlock)->Arg(1)->Arg(16)->Arg(128);

/// MIDI events scheduled by the host for one block.
void BM_ScheduleMIDIEvents(benchmark::State& state)
{
    BenchPlugin plugin(1);
    const uint8_t message[4] = {0x90, 60, 100, 0};
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 64; ++i)
            plugin.ScheduleMIDIEvent(i * 8, message);
        plugin.ClearScheduledEvents();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ScheduleMIDIEvents);

} // namespace

#include "tests/plugins/modular/detail/YModularTestHost.h"

#include "foundation/core/YTryLock.h"
#include "runtime/events/YEventListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace YModularTestModules;

// Changes of the grid that hold the processing lock while a block comes: the block finds the lock
// held and gives silence, never its dry input, and the blocks after the change fade in again. The
// block is run, on a thread of its own as a host's audio thread calls it, from inside the change
// (from an event the change fires, or a module's latency its routing asks, while it holds the
// lock), so every such block meets it.

namespace
{

constexpr int32_t kFrames = 256;

/// Each time an event of the watched plug-ins fires while the top plug-in's processing lock (or
/// the lock given) is held, runs one block of the host on a thread of its own, and counts the
/// samples of those blocks that were not silent.
class BlockInsideTheChange : public YEventListener
{
public:
    explicit BlockInsideTheChange(YModularTestHost& host) : m_host(host), m_lock(host.plugin->GetProcessingLock()) {}
    BlockInsideTheChange(YModularTestHost& host, YLock& lock) : m_host(host), m_lock(lock) {}
    void Watch(YAudioPlugin::PluginEvent& event) { event.AddListener(this, &BlockInsideTheChange::OnEvent); }
    void OnEvent(const YPluginEventArgs&)
    {
        if (!armed)
            return;
        std::thread audio([&] {
            // Seen from the audio thread, as a block finds it.
            if (YTryLock(m_lock).Held())
                return;
            ++blocks;
            m_host.Run();
            for (const std::vector<float>& channel : m_host.out)
                loud += std::count_if(channel.begin(), channel.end(), [](float x) { return x != 0.0f; });
        });
        audio.join();
    }
    /// Makes the change on a thread of its own, as an editor or the host's thread makes it, with
    /// the blocks armed; then requires that blocks met it and that every one of them was silent.
    void During(const std::function<void()>& change, const char* what)
    {
        armed = true;
        std::thread editor(change);
        editor.join();
        armed = false;
        ASSERT_GT(blocks, 0) << what;
        EXPECT_EQ(loud, 0) << "a block that met " << what << " passed its input dry";
    }
    bool armed = false;
    int32_t blocks = 0;
    int64_t loud = 0;

private:
    YModularTestHost& m_host;
    YLock& m_lock;
};

/// Fills the host's main input with noise.
void Noise(YModularTestHost& host, uint32_t& seed)
{
    for (int32_t i = 0; i < host.blockFrames; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        host.in[0][static_cast<std::size_t>(i)] = v;
        host.in[1][static_cast<std::size_t>(i)] = -v;
    }
}

/// The host stopped calling blocks two seconds ago (its audio thread stalled): audio no longer
/// counts as flowing.
void AudioStalled(YModularTestHost& host)
{
    host.plugin->StallAudio();
    ASSERT_FALSE(host.plugin->IsAudioFlowing());
}

/// Blocks of noise after the change: the blocks fade in again and the output is the chain's gain
/// times the input as late as the latency, to the sample, within a few blocks.
void ExpectTheBlocksFadeIn(YModularTestHost& host, uint32_t& seed, float gain, int32_t latency)
{
    std::vector<float> x;
    bool exact = false;
    for (int32_t b = 0; b < 8 && !exact; ++b)
    {
        Noise(host, seed);
        x.insert(x.end(), host.in[0].begin(), host.in[0].end());
        host.Run();
        const std::size_t start = x.size() - static_cast<std::size_t>(kFrames);
        exact = b > 0;
        for (int32_t i = 0; i < kFrames && exact; ++i)
            exact = host.out[0][static_cast<std::size_t>(i)] ==
                    gain * x[start + static_cast<std::size_t>(i) - static_cast<std::size_t>(latency)];
    }
    EXPECT_TRUE(exact) << "the blocks after the change sound again";
}

/// The warm blocks of a host, on this thread.
void Warm(YModularTestHost& host, uint32_t& seed)
{
    for (int32_t b = 0; b < 4; ++b)
    {
        Noise(host, seed);
        host.Run();
    }
    host.adapter.OnTimer();
}

} // namespace

// The editor adds a module while no audio flows: the addition holds the processing lock while it
// builds the module and routes the grid. A block that comes meanwhile (the host's audio thread
// comes back) is silent, and the blocks fade in again after it.
TEST(YAudioPluginModularQuietChangesTest, AModuleAddedWithoutAudioSilencesABlockThatMeetsIt)
{
    YModularTestHost host(GainBeforeDelay, kFrames);
    uint32_t seed = 3;
    Warm(host, seed);
    AudioStalled(host);
    BlockInsideTheChange inside(host);
    inside.Watch(host.plugin->m_afterChangeEvent);
    Noise(host, seed);
    inside.During([&] { host.plugin->AddProcessor(0, 2, *host.plugin->FindModuleType(YString("Gain")), true); },
                  "the addition");
    ExpectTheBlocksFadeIn(host, seed, 2.0f, 64);
}

// The editor switches a module off while no audio flows: the plan built aside is put in force
// under the processing lock. A block that meets the swap is silent, and the blocks fade in again.
TEST(YAudioPluginModularQuietChangesTest, ASwitchWithoutAudioSilencesABlockThatMeetsItsSwap)
{
    YModularTestHost host(GainBeforeDelay, kFrames);
    uint32_t seed = 5;
    Warm(host, seed);
    const int32_t enabled = host.plugin->FindParameter(YString("Delay 64 1 - Enabled"));
    ASSERT_GE(enabled, 0);
    AudioStalled(host);
    BlockInsideTheChange inside(host);
    inside.Watch(host.plugin->m_latencyEvent);
    Noise(host, seed);
    inside.During([&] { host.plugin->SetParameterValue(enabled, 0.0); }, "the swap");
    EXPECT_EQ(host.plugin->GetLatency(), 0);
    ExpectTheBlocksFadeIn(host, seed, 2.0f, 0);
}

// The host switches a module off in a block; the interface's tick routes the grid for it. When
// audio stopped flowing meanwhile the tick rebuilds under the processing lock: a block that meets
// it is silent, and the blocks fade in again.
TEST(YAudioPluginModularQuietChangesTest, ATickRoutingWithoutAudioSilencesABlockThatMeetsIt)
{
    YModularTestHost host(GainBeforeDelay, kFrames);
    uint32_t seed = 7;
    Warm(host, seed);
    host.SetHostParameter("Delay 64 1 - Enabled", 0.0);
    // The block takes the switch; the routing waits for the tick.
    Noise(host, seed);
    host.Run();
    ASSERT_EQ(host.plugin->GetLatency(), 64);
    AudioStalled(host);
    BlockInsideTheChange inside(host);
    inside.Watch(host.plugin->m_latencyEvent);
    Noise(host, seed);
    inside.During([&] { host.adapter.OnTimer(); }, "the tick's rebuild");
    EXPECT_EQ(host.plugin->GetLatency(), 0);
    ExpectTheBlocksFadeIn(host, seed, 2.0f, 0);
}

// A grid nested in another's module shares the top plug-in's locks: a module added to it while
// audio flows routes the tree under the top's processing lock. The blocks fade out first: one
// that meets the lock is silent, and the blocks fade in again.
TEST(YAudioPluginModularQuietChangesTest, AModuleAddedToANestedGridSilencesABlockThatMeetsIt)
{
    YAudioPluginModular::Processor* holder = nullptr;
    YModularTestHost host([&](YTestModular& m) { holder = &m.Put(0, 0, "Nested"); }, kFrames);
    YTestModular& inner = YTestModular::ModuleOf<YTestModular>(*holder);
    ASSERT_TRUE(inner.m_nestedMode);
    YTestModular::ModuleOf<Gain>(*inner.GetCell(0, 0)).m_factor.SetBoth(3.0);
    uint32_t seed = 9;
    Warm(host, seed);
    ASSERT_TRUE(host.plugin->IsAudioFlowing());
    BlockInsideTheChange inside(host);
    inside.Watch(inner.m_afterChangeEvent);
    Noise(host, seed);
    inside.During([&] { inner.AddProcessor(0, 1, *inner.FindModuleType(YString("Delay 16")), true); },
                  "the nested addition");
    EXPECT_EQ(host.plugin->GetLatency(), 16);
    ExpectTheBlocksFadeIn(host, seed, 3.0f, 16);
}

// The editor switches a module of a nested grid off while no audio flows: the nested grid routes
// the tree under the top's processing lock at once. A block that meets the routing (run from a
// module's latency, which the routing asks) is silent, and the blocks fade in again.
TEST(YAudioPluginModularQuietChangesTest, ASwitchInANestedGridWithoutAudioSilencesABlockThatMeetsIt)
{
    YAudioPluginModular::Processor* holder = nullptr;
    YModularTestHost host([&](YTestModular& m) { holder = &m.Put(0, 0, "Nested"); }, kFrames);
    YTestModular& inner = YTestModular::ModuleOf<YTestModular>(*holder);
    YTestModular::ModuleOf<Gain>(*inner.GetCell(0, 0)).m_factor.SetBoth(3.0);
    ASSERT_NE(inner.AddProcessor(0, 1, *inner.FindModuleType(YString("Delay 16")), true), nullptr);
    ASSERT_NE(inner.AddProcessor(0, 2, *inner.FindModuleType(YString("LatencyWatch")), true), nullptr);
    uint32_t seed = 11;
    Warm(host, seed);
    ASSERT_EQ(host.plugin->GetLatency(), 16);
    const int32_t enabled = host.plugin->FindParameter(YString("Nested 1 - Delay 16 1 - Enabled"));
    ASSERT_GE(enabled, 0);
    AudioStalled(host);
    BlockInsideTheChange inside(host);
    static thread_local bool changing = false;
    const std::function<void()> hook = [&] {
        if (changing)
            inside.OnEvent(YPluginEventArgs());
    };
    LatencyWatch::s_hook.store(&hook);
    Noise(host, seed);
    inside.During(
        [&] {
            changing = true;
            host.plugin->SetParameterValue(enabled, 0.0);
        },
        "the nested rebuild");
    LatencyWatch::s_hook.store(nullptr);
    ExpectTheBlocksFadeIn(host, seed, 3.0f, 0);
}

// The host sends a module's value while no audio flows: the module applies it at once, under its
// processing lock, which the host's thread only tries. A block that comes back meanwhile (run
// from the parameter's change) reaches the module holding it: the block is silent rather than
// passing the module's input on dry, and the blocks fade in again at the new gain.
TEST(YAudioPluginModularQuietChangesTest, AModulesHostValueWithoutAudioSilencesABlockThatMeetsIt)
{
    Gain* gain = nullptr;
    YModularTestHost host([&](YTestModular& m) { gain = &YTestModular::ModuleOf<Gain>(m.Put(0, 0, "Gain")); }, kFrames);
    gain->m_factor.SetBoth(2.0);
    uint32_t seed = 13;
    Warm(host, seed);
    AudioStalled(host);
    gain->StallAudio();
    BlockInsideTheChange inside(host, gain->GetProcessingLock());
    struct ChangeHeard : YEventListener
    {
        BlockInsideTheChange* inside;
        void OnChanged(const YParameterEventArgs&) { inside->OnEvent(YPluginEventArgs()); }
    } heard;
    heard.inside = &inside;
    gain->m_factor.ChangedEvent().AddListener(&heard, &ChangeHeard::OnChanged);
    Noise(host, seed);
    // Factor 3 of the range 0 to 8.
    inside.During([&] { host.SetHostParameter("Gain 1 - Factor", 3.0 / 8.0); }, "the host value");
    ExpectTheBlocksFadeIn(host, seed, 3.0f, 0);
}

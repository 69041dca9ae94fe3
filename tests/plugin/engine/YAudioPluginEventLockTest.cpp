#include "plugin/YAudioPlugin.h"

#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

/// A plug-in that doubles its input and applies its values without ramps, so an editor change
/// runs its listeners at once, on the editor's thread, under the plug-in's event lock.
class UnrampedPlugin : public YTestPlugin
{
public:
    UnrampedPlugin()
    {
        gain.Init(this, YString("Gain"), YString(), YString());
        SetSampleAccurate(false);
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs ? 2.0f * inputs[c][i] : 0.0f;
    }

    YParameterDouble gain;
};

/// The unramped plug-in with a "Drive" that MIDI controller 20 moves over its whole range.
class ControlledPlugin : public UnrampedPlugin
{
public:
    ControlledPlugin()
    {
        drive.Init(this, YString("Drive"), YString(), YString());
    }

    void RouteController()
    {
        m_controllersEnabled = true;
        YMIDIController& entry = *m_midiControllers[0];
        entry.m_enabled.Reference().Set(1);
        entry.m_controller.Value().Reference().Set(20);
        entry.m_parameterName = YString("Drive");
        entry.m_targetIndex = FindParameter(YString("Drive"));
        entry.m_fullRange = YMIDIController::kRangeToMax;
        entry.m_value.Value().Reference().Set(0.0);
        entry.m_maxValue.Value().Reference().Set(1.0);
    }

    YParameterDouble drive;
};

/// A listener of the editor's thread that holds the event lock (it runs under it) until told to
/// let go.
class HoldingListener : public YEventListener
{
public:
    void OnChanged(YParameterEventArgs&)
    {
        m_inside = true;
        while (!m_release.load())
            std::this_thread::yield();
        m_inside = false;
    }

    std::atomic<bool> m_inside{false};
    std::atomic<bool> m_release{false};
};

/// A listener of the editor's thread that takes its time: it holds on until the audio thread has
/// processed a number of blocks (or a few seconds have passed).
class SlowListener : public YEventListener
{
public:
    explicit SlowListener(const std::atomic<int64_t>& blocks) : m_blocks(blocks) {}

    void OnChanged(YParameterEventArgs&)
    {
        m_inside = true;
        const int64_t start = m_blocks.load();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (m_blocks.load() < start + 50 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        m_blocksMeanwhile = m_blocks.load() - start;
        m_inside = false;
    }

    std::atomic<bool> m_inside{false};
    std::atomic<int64_t> m_blocksMeanwhile{-1};

private:
    const std::atomic<int64_t>& m_blocks;
};

} // namespace

// An editor change whose listeners run for long under the event lock never holds the blocks up:
// they go on, processed (not passed through dry), without one blocking lock call.
TEST(YAudioPluginEventLockTest, AListenerHoldingTheEventLockNeverStopsTheBlocks)
{
    constexpr int32_t kFrames = 64;
    YRecordingAdapter adapter;
    auto* plugin = new UnrampedPlugin;
    adapter.AttachStereo(plugin);
    adapter.SetMaximumBlockSize(kFrames);
    adapter.SetupPlugin(false);
    const int32_t gainIndex = plugin->FindParameter(YString("Gain"));
    ASSERT_GE(gainIndex, 0);

    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> blockingCalls{0};
    std::atomic<int64_t> dryBlocks{0};
    std::atomic<bool> running{true};
    SlowListener listener(blocks);
    plugin->gain.ChangedEvent().AddListener(&listener, &SlowListener::OnChanged);

    std::thread audio([&] {
        std::vector<float> in(kFrames, 0.25f), out0(kFrames), out1(kFrames);
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {out0.data(), out1.data()};
        while (running.load())
        {
            const YLockCounter locks;
            adapter.ProcessAudio(inputs, outputs, kFrames);
            if (listener.m_inside.load())
            {
                blockingCalls += locks.BlockingCalls();
                if (out0[kFrames - 1] != 2.0f * in[kFrames - 1])
                    ++dryBlocks;
            }
            ++blocks;
        }
    });
    // Audio flows: the editor's change is made while blocks run.
    while (blocks.load() < 20)
        std::this_thread::yield();
    plugin->SetParameterValue(gainIndex, 0.75);
    running = false;
    audio.join();

    EXPECT_GE(listener.m_blocksMeanwhile.load(), 50) << "the blocks went on while the listener ran";
    EXPECT_EQ(blockingCalls.load(), 0);
    EXPECT_EQ(dryBlocks.load(), 0);
}

// A block that meets the event lock held elsewhere leaves its MIDI events for the next block,
// where they come due at the start, before the events that block is given: a controller value
// queued for the passed block at a late offset never overrides the newer one queued for the next
// block at an early offset.
TEST(YAudioPluginEventLockTest, MIDIEventsOfABlockWithoutTheEventLockComeBeforeTheNextBlocks)
{
    constexpr int32_t kFrames = 128;
    YRecordingAdapter adapter;
    auto* plugin = new ControlledPlugin;
    adapter.AttachStereo(plugin);
    adapter.SetMaximumBlockSize(kFrames);
    adapter.SetupPlugin(false);
    plugin->RouteController();
    const int32_t gainIndex = plugin->FindParameter(YString("Gain"));
    ASSERT_GE(gainIndex, 0);
    HoldingListener listener;
    plugin->gain.ChangedEvent().AddListener(&listener, &HoldingListener::OnChanged);

    std::vector<float> in(kFrames, 0.25f), out0(kFrames), out1(kFrames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    for (int32_t i = 0; i < 4; ++i)
        adapter.ProcessAudio(inputs, outputs, kFrames);

    const uint8_t older[4] = {0xB0, 20, 10, 0};
    const uint8_t newer[4] = {0xB0, 20, 100, 0};
    plugin->ScheduleMIDIEvent(100, older); // queued for the coming block
    // The editor's change holds the event lock while that block runs.
    std::thread editor([&] { plugin->SetParameterValue(gainIndex, 0.75); });
    while (!listener.m_inside.load())
        std::this_thread::yield();
    {
        const YLockCounter locks;
        adapter.ProcessAudio(inputs, outputs, kFrames);
        EXPECT_EQ(locks.BlockingCalls(), 0);
    }
    EXPECT_FLOAT_EQ(out0[kFrames - 1], 2.0f * in[kFrames - 1]) << "processed, not passed through";
    plugin->ScheduleMIDIEvent(10, newer); // for the block after it
    listener.m_release = true;
    editor.join();
    adapter.ProcessAudio(inputs, outputs, kFrames);

    EXPECT_NEAR(plugin->drive.GetNormalized(), (100 - 1) / 126.0, 1e-9) << "the newer controller value holds";
}

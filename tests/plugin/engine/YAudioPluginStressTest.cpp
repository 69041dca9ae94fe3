#include "plugin/YAudioPlugin.h"

#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{

/// A plug-in that doubles its input, with a host-automated "Gain" and a "Drive" that a MIDI
/// controller moves; both are stored, so state loads and undo steps move them too.
class StressPlugin : public YTestPlugin
{
public:
    StressPlugin()
    {
        gain.Init(this, YString("Gain"), YString(), YString());
        drive.Init(this, YString("Drive"), YString(), YString());
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs ? 2.0f * inputs[c][i] : 0.0f;
    }

    YParameterDouble gain;
    YParameterDouble drive;
};

/// The recording adapter without the latency record: a latency re-check may report from the
/// audio thread, while the record belongs to the main thread here.
class StressAdapter : public YRecordingAdapter
{
public:
    void ReportLatency(int32_t latency) override { YAudioPluginInterface::ReportLatency(latency); }
};

/// Counts the passes that may hold the processing lock (state loads, undo and redo): odd while
/// one runs. A block during which it stayed even and unchanged met none of them.
class PassEpoch
{
public:
    template <typename Work>
    void Run(Work&& work)
    {
        m_epoch.fetch_add(1);
        work();
        m_epoch.fetch_add(1);
    }
    uint64_t Read() const { return m_epoch.load(); }

private:
    std::atomic<uint64_t> m_epoch{0};
};

} // namespace

// The audio thread's blocks and MIDI controller stream, a host thread's unpaced automation, and
// the main thread's state loads, timer ticks and undo/redo, all at once for a count of each: no
// crash (the suite runs under the address sanitizer), no blocking lock call on the audio thread,
// no block passed through dry except while a load or an undo step held the processing lock, and
// the latest host value and the latest controller value are where they must be once the streams
// end.
TEST(YAudioPluginStressTest, HostAutomationMIDIStateLoadsAndUndoAgainstTheAudioThread)
{
    constexpr int32_t kFrames = 128;
    StressAdapter adapter;
    auto* plugin = new StressPlugin;
    adapter.AttachStereo(plugin);
    adapter.SetMaximumBlockSize(kFrames);
    adapter.SetupPlugin(false);
    const int32_t gainIndex = plugin->FindParameter(YString("Gain"));
    const int32_t driveIndex = plugin->FindParameter(YString("Drive"));
    ASSERT_GE(gainIndex, 0);
    ASSERT_GE(driveIndex, 0);
    ASSERT_LT(gainIndex, plugin->GetHostParameterCount());
    plugin->m_controllersEnabled = true;
    YMIDIController& entry = *plugin->m_midiControllers[0];
    entry.m_enabled.Reference().Set(1);
    entry.m_controller.Value().Reference().Set(20);
    entry.m_parameterName = YString("Drive");
    entry.m_targetIndex = driveIndex;
    entry.m_fullRange = YMIDIController::kRangeToMax;
    entry.m_value.Value().Reference().Set(0.0);
    entry.m_maxValue.Value().Reference().Set(1.0);
    plugin->gain.SetNormalized(0.3);
    plugin->drive.SetNormalized(0.6);
    const std::string chunk = SaveChunk(adapter);

    PassEpoch passes;
    std::atomic<bool> loadsRunning{true};  // the main thread's loads, ticks and undo/redo
    std::atomic<bool> streamsRunning{true}; // host automation and MIDI controllers
    std::atomic<bool> audioRunning{true};
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> dryBlocks{0};
    std::atomic<int64_t> dryOutsidePasses{0};
    std::atomic<int64_t> unwritten{0};
    std::atomic<int64_t> blockingCalls{0};
    std::atomic<int32_t> lastController{-1};
    std::atomic<int32_t> lastHostStep{-1};

    std::thread audio([&] {
        std::vector<float> in[2] = {std::vector<float>(kFrames, 0.125f), std::vector<float>(kFrames, 0.125f)};
        std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
        int32_t k = 0;
        while (audioRunning.load())
        {
            if (streamsRunning.load())
            {
                const uint8_t value = static_cast<uint8_t>(1 + (k * 37) % 126);
                const uint8_t message[4] = {0xB0, 20, value, 0};
                plugin->ScheduleMIDIEvent((k * 13) % kFrames, message);
                lastController = value;
            }
            out[0][kFrames - 1] = -1.0f; // written by every block, processed or passed through
            const uint64_t before = passes.Read();
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            const YLockCounter locks;
            adapter.ProcessAudio(inputs, outputs, kFrames);
            blockingCalls += locks.BlockingCalls();
            const uint64_t after = passes.Read();
            ++blocks;
            if (out[0][kFrames - 1] == -1.0f)
                ++unwritten;
            if (out[0][kFrames - 1] == in[0][kFrames - 1])
            {
                ++dryBlocks;
                if (before == after && before % 2 == 0)
                    ++dryOutsidePasses;
            }
            ++k;
        }
    });
    std::thread automation([&] {
        // Until the host's first block, no audio flows and a host value applies at once under
        // the processing lock, so that first block could meet it; the stream runs against blocks.
        while (blocks.load() < 1)
            std::this_thread::yield();
        int32_t step = 0;
        while (streamsRunning.load())
        {
            const double value = (step % 1000) / 1000.0;
            const int32_t offset = step % 3 == 0 ? 2147483647 : (step * 7) % kFrames;
            plugin->SetParameterFromHost(offset, gainIndex, value);
            lastHostStep = step;
            ++step;
            if (step % 64 == 0)
                std::this_thread::yield();
        }
    });

    // Bounded by count on both sides, however a busy machine interleaves them: the loads go on
    // until both they and the blocks beside them have reached theirs.
    constexpr int32_t kLoads = 500;
    constexpr int64_t kBlocks = 3000;
    int32_t loads = 0;
    while (loads < kLoads || blocks.load() < kBlocks)
    {
        passes.Run([&] { EXPECT_TRUE(LoadChunk(adapter, chunk)); });
        ++loads;
        for (int tick = 0; tick < 3; ++tick)
        {
            adapter.OnTimer();
            passes.Run([&] { plugin->Undo(); });
            passes.Run([&] { plugin->Redo(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    loadsRunning = false;
    // The streams go on alone for some blocks, then stop; the blocks after them apply what is left.
    // The latest host value is one sent after the last load and undo step (a value sent before a
    // step is rightly overwritten by the step's): the automation stream goes on until a value it
    // began after them has been set, however late a busy machine lets it run.
    const int64_t blocksAfterLoads = blocks.load();
    const int32_t stepAtLoadsEnd = lastHostStep.load();
    while (blocks.load() < blocksAfterLoads + 200 || lastHostStep.load() < stepAtLoadsEnd + 2)
        std::this_thread::yield();
    streamsRunning = false;
    automation.join();
    const int64_t blocksAtStop = blocks.load();
    while (blocks.load() < blocksAtStop + 8)
        std::this_thread::yield();
    audioRunning = false;
    audio.join();
    adapter.OnTimer();

    EXPECT_GE(loads, kLoads);
    EXPECT_GE(blocks.load(), kBlocks);
    EXPECT_EQ(dryOutsidePasses.load(), 0) << dryBlocks.load() << " dry blocks of " << blocks.load();
    EXPECT_EQ(unwritten.load(), 0);
    EXPECT_EQ(blockingCalls.load(), 0) << "the audio thread never makes a lock call that can wait";
    ASSERT_GE(lastHostStep.load(), 0);
    EXPECT_NEAR(plugin->gain.GetNormalized(), (lastHostStep.load() % 1000) / 1000.0, 1e-9)
        << "the host's latest value, of step " << lastHostStep.load() << " (the loads ended at step " << stepAtLoadsEnd
        << ")";
    ASSERT_GE(lastController.load(), 1);
    const double controlled = (lastController.load() - 1) / 126.0;
    EXPECT_NEAR(plugin->drive.GetNormalized(), controlled, 1e-9) << "the controller's latest value";
    // The timer told the host the controller's latest value last.
    const std::vector<std::string> calls = adapter.Take();
    std::string lastDrive;
    const std::string prefix = "value " + std::to_string(driveIndex) + " ";
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            lastDrive = call;
    EXPECT_EQ(lastDrive, prefix + std::to_string(plugin->drive.GetNormalized()));
}

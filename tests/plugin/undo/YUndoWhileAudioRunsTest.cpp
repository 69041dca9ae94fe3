#include "plugin/YAudioPlugin.h"

#include "parameters/classes/YParameterDouble.h"
#include "platform/time/YMillisecondClock.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{

/// A plug-in with one parameter of its own ("Drive", 0..1) whose controller lists are on; it
/// copies its input and keeps the applied value of every sub-block it processes.
class DrivePlugin : public YTestPlugin
{
public:
    DrivePlugin()
    {
        drive.Init(this, YString("Drive"), YString(), YString());
        drive.SetNormalized(0.0);
        drive.SyncApplied();
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        applied.push_back(drive.GetApplied());
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs ? inputs[c][i] : 0.0f;
    }
    YParameterDouble drive;
    std::vector<double> applied;
};

/// How the audio thread moves "Drive" before each of its blocks.
enum class Mover
{
    HostPoints, ///< the host's values at sample offsets, ramped by the automation schedule
    MIDIControl ///< a MIDI controller mapped onto the parameter, interpolated
};

/// A stereo host at 48 kHz around a `DrivePlugin` with an undo history of four steps, built while
/// no audio ran ("Drive" went 0, 0.2, 0.4, 0.6, 0.8, and one undo took it back to 0.6), under a
/// clock that stands still, so that once blocks run the audio counts as flowing throughout.
class UndoWhileAudioRuns : public testing::TestWithParam<Mover>
{
protected:
    static constexpr int32_t kFrames = 64;
    static constexpr uint8_t kController = 20;

    void SetUp() override
    {
        YMillisecondClock::SetTestTime(now);
        plugin = new DrivePlugin;
        adapter.AttachStereo(plugin);
        index = plugin->FindParameter(YString("Drive"));
        ASSERT_GE(index, 0);
        plugin->m_controllersEnabled = true;
        YMIDIController& entry = *plugin->m_midiControllers[0];
        entry.m_enabled.Reference().Set(1);
        entry.m_controller.Value().Reference().Set(kController);
        entry.m_targetIndex = index;
        entry.m_fullRange = YMIDIController::kRangeToMax;
        entry.m_interpolated = true;
        plugin->SetUndoRecording(true);
        for (double value : {0.2, 0.4, 0.6, 0.8})
        {
            now += 2000;
            YMillisecondClock::SetTestTime(now);
            plugin->drive.SetNormalized(value);
            plugin->drive.ApplyChange(true, true, false);
        }
        plugin->Undo();
        ASSERT_EQ(plugin->GetUndoHistory().Count(), 5);
        ASSERT_EQ(plugin->GetUndoHistory().GetPosition(), 4);
        ASSERT_DOUBLE_EQ(plugin->drive.GetNormalized(), 0.6);
        for (auto& channel : in)
            channel.assign(kFrames, 0.25f);
        for (auto& channel : out)
            channel.assign(kFrames, 0.0f);
    }
    void TearDown() override { YMillisecondClock::UseSystemClock(); }

    /// One block as the host's audio thread calls it, the parameter first moved towards value.
    void Block(double value)
    {
        if (!std::isnan(value))
        {
            if (GetParam() == Mover::HostPoints)
            {
                plugin->SetParameterFromHost(kFrames / 2, index, value);
            }
            else
            {
                const uint8_t message[4] = {0xB0, kController, static_cast<uint8_t>(1 + value * 126.0), 0};
                plugin->ScheduleMIDIEvent(kFrames / 2, message);
            }
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
    }

    uint32_t now = 70000;
    YRecordingAdapter adapter;
    DrivePlugin* plugin = nullptr;
    int32_t index = -1;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

} // namespace

TEST_P(UndoWhileAudioRuns, UndoAndRedoMeetTheBlocksOnlyAtTheirBoundaries)
{
    // Undo and redo move between positions 2 and 4 of five steps (never capturing a new one)
    // while the audio thread moves the same parameter before every block; the values each side
    // writes meet only where a block takes the undo's values.
    // The blocks go on until both sides have done their count, however the threads are scheduled.
    std::atomic<bool> done{false};
    std::atomic<int32_t> moves{0};
    std::thread audio([&] {
        for (int32_t b = 0; b < 3000 || moves.load() < 40; ++b)
            Block((b % 7) / 6.0);
        done = true;
    });
    while (!done.load())
    {
        plugin->Undo();
        plugin->Undo();
        plugin->Redo();
        plugin->Redo();
        moves += 4;
    }
    audio.join();
    EXPECT_GT(moves, 0);
    EXPECT_EQ(plugin->GetUndoHistory().GetPosition(), 4);
    for (double applied : plugin->applied)
        ASSERT_TRUE(applied >= 0.0 && applied <= 1.0) << applied;

    // Settled: a point the host scheduled into the next block, then an undo while the audio
    // still flows. The undo leaves the parameter to the blocks, and the next block jumps to the
    // step's value from its first sample; the older point no longer carries it away.
    Block(std::nan(""));
    plugin->SetParameterFromHost(kFrames / 2, index, 0.9);
    plugin->Undo();
    EXPECT_EQ(plugin->GetUndoHistory().GetPosition(), 3);
    EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), 0.9) << "the host's value until the next block";
    plugin->applied.clear();
    Block(std::nan(""));
    EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), 0.4);
    ASSERT_FALSE(plugin->applied.empty());
    for (double applied : plugin->applied)
        EXPECT_DOUBLE_EQ(applied, 0.4);
}

INSTANTIATE_TEST_SUITE_P(Movers, UndoWhileAudioRuns, testing::Values(Mover::HostPoints, Mover::MIDIControl));

TEST_P(UndoWhileAudioRuns, AChangeMadeAfterAnUndoOrRedoStepOutlivesTheStepsWaitingValue)
{
    // An undo or redo step while audio flows leaves its value to the next block. A change sent
    // after the step and before that block is the newer one: the block ends on it, whichever road
    // it came by, and the step's value does not overwrite it.
    struct Road
    {
        const char* what;
        std::function<void(double)> send;
    };
    const Road roads[] = {
        {"the audio thread's own value before its block", [&](double value) { Block(value); }},
        {"a host value without offset", [&](double value) {
             plugin->SetParameterFromHost(YScheduledAutomation::kNoOffset, index, value);
             Block(std::nan(""));
         }},
        {"a host value at once", [&](double value) {
             plugin->SetParameterFromHost(0, index, value);
             Block(std::nan(""));
         }},
        // Last: the editor's change is a new undo step, which drops the steps to redo.
        {"an editor change", [&](double value) {
             plugin->drive.SetNormalized(value);
             plugin->drive.ApplyChange(true, false, true);
             Block(std::nan(""));
         }},
    };
    // 0.5 is no step's value, and a controller reaches it exactly.
    constexpr double kSent = 0.5;
    Block(std::nan(""));
    for (const Road& road : roads)
    {
        const int32_t position = plugin->GetUndoHistory().GetPosition();
        plugin->Undo();
        ASSERT_EQ(plugin->GetUndoHistory().GetPosition(), position - 1) << road.what;
        road.send(kSent);
        EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), kSent) << "after an undo: " << road.what;
        Block(std::nan(""));
        EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), kSent) << "after an undo: " << road.what;
        if (!plugin->GetUndoHistory().CanRedo())
            continue;
        plugin->Redo();
        ASSERT_EQ(plugin->GetUndoHistory().GetPosition(), position) << road.what;
        road.send(kSent);
        Block(std::nan(""));
        EXPECT_DOUBLE_EQ(plugin->drive.GetNormalized(), kSent) << "after a redo: " << road.what;
    }
}

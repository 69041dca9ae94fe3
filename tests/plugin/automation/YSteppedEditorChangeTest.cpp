#include "plugin/YAudioPlugin.h"

#include "midi/controllers/YMIDIController.h"
#include "midi/controllers/YMIDINoteController.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{

const char* const kModes[] = {"Soft", "Medium", "Hard", "Brick"};

/// What one sub-block saw: where it starts in its host block, how long it is, and the values it
/// processed with (the gain's applied value at the sub-block's end).
struct Seen
{
    int32_t block;
    int32_t start;
    int32_t length;
    double gain;
    int32_t mode;
    int32_t steps;
    bool active;
};

/// A plug-in with one real-valued parameter and three stepped ones (a choice of four, an integer
/// 0..7 and a switch), all host-visible, that records every sub-block it processes.
class SteppedPlugin : public YTestPlugin
{
public:
    SteppedPlugin()
    {
        gain.Init(this, YString("Gain"), YString(), YString());
        gain.SetNormalized(0.0);
        gain.SyncApplied();
        mode.Init(this, YString("Mode"), YString(), YString(), 0);
        steps.Init(this, YString("Steps"), YString(), YString(), 2);
        active.Init(this, YString("Active"), YString(), YString(), false, false);
        // The record never grows on the audio thread, where the tests count allocations.
        seen.reserve(4096);
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        seen.push_back({block, m_subBlockOffset, frames, gain.GetAppliedNormalized(), mode.Value().Get(),
                        steps.Value().Get(), active.IsOn()});
        CopyInputsToOutputs(inputs, outputs, frames);
    }

    YParameterDouble gain;
    YParameterChoice mode{YValueReference<int32_t>(0), kModes, 4};
    YParameterInt steps{YValueReference<int32_t>(0), 0, 7};
    YParameterSwitch active;
    std::vector<Seen> seen;
    int32_t block = 0;
};

/// A stereo host at 48 kHz that drives the plug-in with blocks of one length of a steady signal.
class SteppedHost
{
public:
    explicit SteppedHost(int32_t frames = 128) : frames(frames)
    {
        plugin = new SteppedPlugin;
        adapter.AttachStereo(plugin);
        adapter.SetMaximumBlockSize(frames);
        adapter.SetupPlugin(false);
        plugin->SetUndoRecording(true);
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c].assign(static_cast<std::size_t>(frames), 0.125f);
            out[c].assign(static_cast<std::size_t>(frames), 0.0f);
        }
    }

    void Run(int32_t blocks = 1)
    {
        for (int32_t b = 0; b < blocks; ++b)
        {
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, frames);
            ++plugin->block;
        }
    }

    int32_t Index(YParameter& parameter) { return plugin->GetParameterIndex(&parameter); }

    YRecordingAdapter adapter;
    SteppedPlugin* plugin = nullptr;
    int32_t frames;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

/// The editor's ramp offset at 48 kHz without oversampling: 20 ms.
constexpr int32_t kEditorOffset = 960;

} // namespace

TEST(YSteppedEditorChangeTest, SteppedValuesChangeAtTheEditorPointsWhileAudioRuns)
{
    // Blocks around the point: it falls inside a block, on a block's end, inside the first block
    // and inside a short one.
    for (const int32_t frames : {128, 96, 1000, 61})
    {
        SteppedHost host(frames);
        SteppedPlugin& plugin = *host.plugin;
        host.Run(4);
        plugin.seen.clear();
        const int32_t first = plugin.block;
        // The editor moves all four while audio flows: the choice to its second item, the
        // integer to 5, the switch on and the gain to 0.9; three blocks later the stepped ones
        // again, to the last item, 0 and off.
        plugin.SetParameterValue(host.Index(plugin.gain), 0.9);
        plugin.SetParameterValue(host.Index(plugin.mode), 1.0 / 3.0);
        plugin.SetParameterValue(host.Index(plugin.steps), 5.0 / 7.0);
        plugin.SetParameterValue(host.Index(plugin.active), 1.0);
        host.Run(3);
        plugin.SetParameterValue(host.Index(plugin.mode), 1.0);
        plugin.SetParameterValue(host.Index(plugin.steps), 0.0);
        plugin.SetParameterValue(host.Index(plugin.active), 0.0);
        const int32_t second = 3 * frames + kEditorOffset;
        const int32_t blocks = 3 + kEditorOffset / frames + 2;
        host.Run(blocks - 3);

        // Every sub-block that starts before a point processes the values before it, every one
        // from the point on its values; the gain ramps linearly from 0 and reaches 0.9 at the
        // first point.
        const int32_t modes[] = {0, 1, 3};
        const int32_t stepValues[] = {2, 5, 0};
        int32_t cuts = 0;
        int32_t total = 0;
        for (const Seen& s : plugin.seen)
        {
            const int32_t position = (s.block - first) * frames + s.start;
            ASSERT_EQ(position, total) << frames;
            cuts += position == kEditorOffset || position == second ? 1 : 0;
            const int32_t stage = position < kEditorOffset ? 0 : (position < second ? 1 : 2);
            EXPECT_EQ(s.mode, modes[stage]) << frames << " at " << position;
            EXPECT_EQ(s.steps, stepValues[stage]) << frames << " at " << position;
            EXPECT_EQ(s.active, stage == 1) << frames << " at " << position;
            const int32_t end = position + s.length;
            const double gain = end >= kEditorOffset ? 0.9 : 0.9 * end / kEditorOffset;
            EXPECT_NEAR(s.gain, gain, 1e-9) << frames << " at " << position;
            total += s.length;
        }
        EXPECT_EQ(cuts, 2) << frames << ": a sub-block starts at each point";
        EXPECT_EQ(total, blocks * frames);
        EXPECT_EQ(plugin.mode.Value().Get(), 3);
        EXPECT_EQ(plugin.steps.Value().Get(), 0);
        EXPECT_FALSE(plugin.active.IsOn());
        EXPECT_EQ(plugin.GetAutomation().GetActiveCount(), 0) << frames;
    }
}

TEST(YSteppedEditorChangeTest, SteppedEditorMovesReachTheHostAndTheUndoHistory)
{
    SteppedHost host;
    host.Run(4);
    SteppedPlugin& plugin = *host.plugin;
    const int32_t mode = host.Index(plugin.mode);
    const int32_t steps = host.Index(plugin.steps);
    const int32_t active = host.Index(plugin.active);
    host.adapter.Take();
    const int32_t undoSteps = plugin.GetUndoHistory().Count();
    plugin.SetParameterValue(mode, 1.0);
    plugin.SetParameterValue(steps, 0.0);
    plugin.SetParameterValue(active, 1.0);

    // The audio thread moves the values and leaves their reports to the interface's timer.
    int64_t allocations = -1;
    std::thread audio([&] {
        const YAllocationCounter counter;
        host.Run(10);
        allocations = counter.Allocations();
    });
    audio.join();
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(host.adapter.Take().empty()) << "nothing went to the host from the audio thread";
    EXPECT_EQ(plugin.mode.Value().Get(), 3);
    EXPECT_EQ(plugin.steps.Value().Get(), 0);
    EXPECT_TRUE(plugin.active.IsOn());

    host.adapter.OnTimer();
    const std::vector<std::string> calls = host.adapter.Take();
    const std::vector<std::string> expected = {
        "begin " + std::to_string(mode),   "value " + std::to_string(mode) + " " + std::to_string(1.0),
        "begin " + std::to_string(steps),  "value " + std::to_string(steps) + " " + std::to_string(0.0),
        "begin " + std::to_string(active), "value " + std::to_string(active) + " " + std::to_string(1.0),
    };
    EXPECT_EQ(calls.size(), expected.size());
    for (const std::string& call : expected)
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    EXPECT_EQ(plugin.GetUndoHistory().Count(), undoSteps + 1) << "one step for the one move";
    host.adapter.OnTimer();
    EXPECT_TRUE(host.adapter.Take().empty()) << "each change is reported once";
    EXPECT_EQ(plugin.GetUndoHistory().Count(), undoSteps + 1);

    // The audio still flows: the step's values reach the parameters with the next block.
    plugin.Undo();
    host.Run(1);
    EXPECT_EQ(plugin.mode.Value().Get(), 0);
    EXPECT_EQ(plugin.steps.Value().Get(), 2);
    EXPECT_FALSE(plugin.active.IsOn());
}

TEST(YSteppedEditorChangeTest, SteppedEditorMovesApplyAtOnceWithoutAudio)
{
    // Before any block nothing runs that could take a scheduled point.
    SteppedHost host;
    host.plugin->SetParameterValue(host.Index(host.plugin->mode), 1.0 / 3.0);
    host.plugin->SetParameterValue(host.Index(host.plugin->steps), 1.0);
    host.plugin->SetParameterValue(host.Index(host.plugin->active), 1.0);
    EXPECT_EQ(host.plugin->mode.Value().Get(), 1);
    EXPECT_EQ(host.plugin->steps.Value().Get(), 7);
    EXPECT_TRUE(host.plugin->active.IsOn());
    EXPECT_EQ(host.plugin->GetAutomation().GetActiveCount(), 0);
}

TEST(YSteppedEditorChangeTest, ALoadedStateHoldsOverASteppedMoveStillPending)
{
    SteppedHost host;
    SteppedPlugin& plugin = *host.plugin;
    plugin.mode.SetNormalized(1.0 / 3.0);
    const std::string chunk = SaveChunk(host.adapter);
    plugin.mode.SetNormalized(0.0);
    host.Run(4);
    plugin.SetParameterValue(host.Index(plugin.mode), 1.0);
    ASSERT_TRUE(LoadChunk(host.adapter, chunk));
    plugin.seen.clear();
    host.Run(10);
    for (const Seen& s : plugin.seen)
        EXPECT_EQ(s.mode, 1) << s.block << " " << s.start;
    EXPECT_EQ(plugin.mode.Value().Get(), 1);
    EXPECT_EQ(plugin.GetAutomation().GetActiveCount(), 0);
}

TEST(YSteppedEditorChangeTest, MIDIMovesSteppedValuesAtItsEventsAndNeverReplaysThem)
{
    // An interpolated controller moves the choice and a note controller (by velocity) the
    // integer, at offset 5 of four blocks in a row, all within the 20 ms the editor ramps over:
    // each value holds from its event's sample on, and no older one comes back. The controller
    // values lie inside a choice item's quarter, the velocities near an integer step.
    struct Case
    {
        bool notes;
        uint8_t data[4];
    };
    const Case cases[] = {{false, {48, 79, 111, 16}}, {true, {73, 109, 127, 18}}};
    constexpr int32_t kOffset = 5;
    for (const Case& c : cases)
    {
        SteppedHost host;
        SteppedPlugin& plugin = *host.plugin;
        host.Run(4);
        const int32_t target = c.notes ? host.Index(plugin.steps) : host.Index(plugin.mode);
        const auto expected = [&](int32_t reached) {
            if (reached == 0)
                return c.notes ? 2 : 0;
            const double x = c.data[reached - 1] / 127.0;
            return c.notes ? static_cast<int32_t>(std::lround(7.0 * x)) : std::min(3, static_cast<int32_t>(4.0 * x));
        };
        if (c.notes)
        {
            plugin.m_noteControllersEnabled = true;
            YMIDINoteController& entry = *plugin.m_noteControllers[0];
            entry.m_enabled.Reference().Set(1);
            entry.m_mode = YMIDINoteController::kVelocity;
            entry.m_value.Value().Reference().Set(0.0);
            entry.m_maxValue.Value().Reference().Set(1.0);
            entry.m_targetIndex = target;
        }
        else
        {
            plugin.m_controllersEnabled = true;
            YMIDIController& entry = *plugin.m_midiControllers[0];
            entry.m_enabled.Reference().Set(1);
            entry.m_controller.Value().Reference().Set(20);
            entry.m_targetIndex = target;
            entry.m_fullRange = YMIDIController::kRangeToMax;
            entry.m_value.Value().Reference().Set(0.0);
            entry.m_maxValue.Value().Reference().Set(1.0);
            entry.m_interpolated = true;
        }
        plugin.seen.clear();
        const int32_t first = plugin.block;
        for (const uint8_t d : c.data)
        {
            const uint8_t message[4] = {static_cast<uint8_t>(c.notes ? 0x90 : 0xB0),
                                        static_cast<uint8_t>(c.notes ? 60 : 20), d, 0};
            plugin.ScheduleMIDIEvent(kOffset, message);
            host.Run();
        }
        host.Run(kEditorOffset / host.frames + 2);

        for (const Seen& s : plugin.seen)
        {
            const int32_t position = (s.block - first) * host.frames + s.start;
            const int32_t reached = position < kOffset ? 0 : std::min(4, (position - kOffset) / host.frames + 1);
            EXPECT_EQ(c.notes ? s.steps : s.mode, expected(reached)) << c.notes << " at " << position;
        }
        EXPECT_EQ(c.notes ? plugin.steps.Value().Get() : plugin.mode.Value().Get(), expected(4));
        EXPECT_EQ(plugin.GetAutomation().GetActiveCount(), 0) << c.notes;
    }
}

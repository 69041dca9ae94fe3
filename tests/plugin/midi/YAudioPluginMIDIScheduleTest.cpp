/*
 * Checks when scheduled MIDI takes effect inside an audio block and on which thread its
 * consequences are reported. Messages are queued with a sample offset, and the next processed
 * block is split where they fall, so the recording plug-in can log each sub-block's start, the
 * parameter value there and the notes heard. One test places automatic releases, one queues events
 * while the event lock is held elsewhere, and one streams changes from an audio thread and expects
 * the host and the undo history to hear of them only from the timer.
 */
#include "plugin/YAudioPlugin.h"

#include "midi/processor/YMIDINoteEvent.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

/// A plug-in that records where its sub-blocks start with the value of its "Drive" parameter
/// there, and the block position of every note it hears.
class SchedulePlugin : public YTestPlugin
{
public:
    // The parameter needs its name here because the tests look it up with FindParameter to get the
    // target index.
    SchedulePlugin()
    {
        drive.Init(this, YString("Drive"), YString(), YString());
        // The records never grow on the audio thread, where the tests count allocations.
        subBlocks.reserve(4096);
        notes.reserve(4096);
    }

    // Runs once per sub-block, so one host block can leave several records. The value is read at
    // the start, after the events at that offset have been applied.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        subBlocks.push_back({m_subBlockOffset, drive.GetNormalized()});
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    void ProcessNote(YMIDINoteEvent& event) override
    {
        // The base class handles the note first; the record is only an addition and does not
        // replace normal processing.
        YTestPlugin::ProcessNote(event);
        notes.push_back({event.note, m_subBlockOffset});
    }

    YParameterDouble drive;
    std::vector<std::pair<int32_t, double>> subBlocks; ///< {start in the block, Drive}
    std::vector<std::pair<int32_t, int32_t>> notes;    ///< {note, start in the block}
};

/// A stereo host driving the plug-in with blocks of a fixed length and MIDI at sample offsets.
class MIDIHost
{
public:
    // The block size is announced before the plug-in is set up, and one block is run before the
    // tests start. Its sub-block records are then dropped, so FirstStartAt sees only blocks a test
    // has run itself.
    explicit MIDIHost(int32_t frames) : frames(frames)
    {
        plugin = new SchedulePlugin;
        adapter.AttachStereo(plugin);
        adapter.SetMaximumBlockSize(frames);
        adapter.SetupPlugin(false);
        for (int c = 0; c < 2; ++c)
        {
            in[c].assign(static_cast<std::size_t>(frames), 0.1f);
            out[c].assign(static_cast<std::size_t>(frames), 0.0f);
        }
        Run();
        plugin->subBlocks.clear();
    }

    void Run()
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, frames);
    }

    // Only queues the message; nothing is heard until the next Run. The offset counts from the
    // start of that block.
    void Send(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2)
    {
        const uint8_t message[4] = {status, data1, data2, 0};
        plugin->ScheduleMIDIEvent(offset, message);
    }

    /// Where in the block the "Drive" parameter first holds the value (-1: never).
    int32_t FirstStartAt(double value) const
    {
        for (const auto& [start, drive] : plugin->subBlocks)
            if (std::abs(drive - value) < 1e-12)
                return start;
        return -1;
    }

    YRecordingAdapter adapter;
    SchedulePlugin* plugin = nullptr;
    int32_t frames;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

} // namespace

// The release is queued while the block is already being processed, and it must still land in that
// block, ahead of any later note that was waiting. With the press at 200 and a note at 1500 it
// falls at 1224, between the two.
TEST(YAudioPluginMIDIScheduleTest, AMomentaryReleaseLandsAtItsOwnOffset)
{
    struct Case
    {
        int32_t press;
        int32_t laterNote; // -1: none
    };
    // The release comes 1024 samples after the press, whatever follows in the block.
    const Case cases[] = {{0, -1}, {0, 1500}, {200, 1500}, {700, 1900}};
    for (const Case& c : cases)
    {
        // Long enough for the latest release: 700 + 1024 = 1724, still inside 2048. A fresh host
        // per case keeps the records apart.
        MIDIHost host(2048);
        SchedulePlugin& plugin = *host.plugin;
        plugin.m_controllersEnabled = true;
        YMIDIController& entry = *plugin.m_midiControllers[0];
        entry.m_enabled.Reference().Set(1);
        entry.m_controller.Value().Reference().Set(20);
        entry.m_targetIndex = plugin.FindParameter(YString("Drive"));
        entry.m_fullRange = YMIDIController::kRangeToMax;
        entry.m_value.Value().Reference().Set(0.2);
        entry.m_maxValue.Value().Reference().Set(0.8);
        entry.m_trigger = true;
        ASSERT_GE(entry.m_targetIndex, 0);

        host.Send(c.press, 0xB0, 20, 127);
        if (c.laterNote >= 0)
            host.Send(c.laterNote, 0x90, 64, 100);
        host.Run();
        EXPECT_EQ(host.FirstStartAt(0.8), c.press) << c.press << " " << c.laterNote;
        EXPECT_EQ(host.FirstStartAt(0.2), c.press + 1024) << c.press << " " << c.laterNote;
        if (c.laterNote >= 0)
        {
            // The added release must neither move the waiting note nor show up as a note itself.
            EXPECT_EQ(plugin.notes, (std::vector<std::pair<int32_t, int32_t>>{{64, c.laterNote}}));
        }
    }
}

// Events are heard by offset, and those with equal offsets keep their order of arrival. In the
// second case note 60 was queued before the lock was taken and 61 during it, both at 100, so 60
// comes first, while 62 at offset 30 overtakes both.
TEST(YAudioPluginMIDIScheduleTest, MIDIArrivingWhileTheEventLockIsHeldWaitsForTheNextBlockInOrder)
{
    struct Event
    {
        int32_t offset;
        uint8_t note;
    };
    struct Case
    {
        std::vector<Event> before; // scheduled before the lock is taken elsewhere
        std::vector<Event> during; // scheduled while it is held
        std::vector<std::pair<int32_t, int32_t>> heard;
    };
    const Case cases[] = {
        {{}, {{100, 60}, {50, 61}, {100, 62}}, {{61, 50}, {60, 100}, {62, 100}}},
        {{{100, 60}}, {{100, 61}, {30, 62}}, {{62, 30}, {60, 100}, {61, 100}}},
        {{{10, 63}, {200, 64}}, {{200, 65}}, {{63, 10}, {64, 200}, {65, 200}}},
    };
    for (const Case& c : cases)
    {
        MIDIHost host(256);
        for (const Event& e : c.before)
            host.Send(e.offset, 0x90, e.note, 100);

        // A set-up, a state load or an undo snapshot holds the event lock on another thread.
        auto holder = std::make_unique<YLockHolder>(host.plugin->GetEventLock());
        std::atomic<bool> scheduled{false};
        std::thread audio([&] {
            for (const Event& e : c.during)
                host.Send(e.offset, 0x90, e.note, 100);
            // Set after the last Send, so a true flag means that not one of the calls was blocked.
            scheduled = true;
        });
        // The wait has a limit so that a Send stuck on the lock shows up as a failed expectation
        // instead of a test that never ends.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!scheduled.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_TRUE(scheduled.load()) << "the host's thread waited for the event lock";
        // The lock must be let go before the join: if the audio thread were waiting for it,
        // joining first would hang for good.
        holder.reset();
        audio.join();

        host.Run();
        EXPECT_EQ(host.plugin->notes, c.heard);
        host.plugin->notes.clear();
        // The second block gets no new events, so any note heard here would be a replay from the
        // queue or from the events set aside during the lock.
        host.Run();
        EXPECT_TRUE(host.plugin->notes.empty()) << "every event is heard once";
    }
}

// All three sources write the same parameter, directly, interpolated or through note velocity, and
// must behave alike: silent on the audio thread, then one report and one undo step from the timer.
TEST(YAudioPluginMIDIScheduleTest, MIDIDrivenChangesReachTheHostAndTheUndoHistoryFromTheTimer)
{
    enum class Source
    {
        controller,
        interpolatedController,
        noteController,
    };
    const Source cases[] = {Source::controller, Source::interpolatedController, Source::noteController};
    for (const Source source : cases)
    {
        MIDIHost host(256);
        SchedulePlugin& plugin = *host.plugin;
        const int32_t index = plugin.FindParameter(YString("Drive"));
        ASSERT_GE(index, 0);
        const double before = plugin.drive.GetNormalized();
        // The status byte selects the route for the rest of the case: control changes on
        // controller 20, or note-ons for note 60 whose velocity carries the value.
        uint8_t status = 0xB0;
        if (source == Source::noteController)
        {
            plugin.m_noteControllersEnabled = true;
            YMIDINoteController& entry = *plugin.m_noteControllers[0];
            entry.m_enabled.Reference().Set(1);
            entry.m_mode = YMIDINoteController::kVelocity;
            entry.m_value.Value().Reference().Set(0.0);
            entry.m_maxValue.Value().Reference().Set(1.0);
            entry.m_targetIndex = index;
            status = 0x90;
        }
        else
        {
            plugin.m_controllersEnabled = true;
            YMIDIController& entry = *plugin.m_midiControllers[0];
            entry.m_enabled.Reference().Set(1);
            entry.m_controller.Value().Reference().Set(20);
            entry.m_targetIndex = index;
            entry.m_fullRange = YMIDIController::kRangeToMax;
            entry.m_value.Value().Reference().Set(0.0);
            entry.m_maxValue.Value().Reference().Set(1.0);
            entry.m_interpolated = source == Source::interpolatedController;
        }
        // The history is compared with this count, not with zero, as set-up may have left steps of
        // its own. Take likewise discards the calls made so far.
        const int32_t steps = plugin.GetUndoHistory().Count();
        host.adapter.Take();

        // A controller stream on the host's audio thread: the first block warms the thread up.
        int64_t allocations = -1;
        std::thread audio([&] {
            host.Send(0, status, status == 0x90 ? 60 : 20, 10);
            host.Run();
            // Created after the warm-up block and on the audio thread, so one-time allocations of
            // the first block stay out of the count.
            const YAllocationCounter counter;
            for (int block = 0; block < 20; ++block)
            {
                // Offsets run from 0 to 190, inside the 256 frames, and data values from 20 to
                // 115, inside MIDI's 7 bits. Each value differs from the last, so each block
                // really moves the parameter.
                host.Send(block * 10, status, status == 0x90 ? 60 : 20, static_cast<uint8_t>(20 + block * 5));
                host.Run();
            }
            allocations = counter.Allocations();
        });
        // Joining first makes it safe to read the count, the adapter's calls and the parameter
        // from this thread without further locking.
        audio.join();
        EXPECT_EQ(allocations, 0) << static_cast<int>(source);
        EXPECT_TRUE(host.adapter.Take().empty()) << "no gesture or value went to the host from the audio thread";
        EXPECT_EQ(host.adapter.GetTouchCount(), 0);
        EXPECT_EQ(plugin.GetUndoHistory().Count(), steps) << "no undo step recorded on the audio thread";

        // The timer reports the latest value once, with its gesture, and leaves one undo step.
        const double latest = plugin.drive.GetNormalized();
        host.adapter.OnTimer();
        const std::vector<std::string> calls = host.adapter.Take();
        // The whole list is compared: 21 messages collapse into one gesture start and one value,
        // the latest.
        EXPECT_EQ(calls, (std::vector<std::string>{"begin " + std::to_string(index),
                                                   "value " + std::to_string(index) + " " + std::to_string(latest)}))
            << static_cast<int>(source);
        EXPECT_EQ(plugin.GetUndoHistory().Count(), steps + 1);
        host.adapter.OnTimer();
        EXPECT_TRUE(host.adapter.Take().empty()) << "each change is reported once";
        // The audio still flows: the step's value reaches the parameter with the next block.
        plugin.Undo();
        host.Run();
        // The value returns to where it stood before the warm-up message, so the single undo step
        // spans the whole stream and not just its last change.
        EXPECT_NEAR(plugin.drive.GetNormalized(), before, 1e-12) << static_cast<int>(source);
    }
}

/*
 * Runs a voice through ProcessVoiceLocked and checks which locks it holds, what it returns and
 * what is left in the outputs. VoicePlugin notes the lock state from inside the call, and VoiceRig
 * can make another thread hold the processing lock meanwhile. A busy processing lock silences the
 * voice unless the tree runs without that lock; a busy event lock is merely skipped. Whichever way
 * the call ends, the count of event lock users must return to 0.
 */
#include "plugin/YAudioPlugin.h"

#include "foundation/core/YException.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

/// A plug-in whose voice block writes 0.5 into every output channel and records what it saw of
/// the locks while it ran.
class VoicePlugin : public YTestPlugin
{
public:
    int32_t ProcessVoice(double value, void* record, float** inputs, float** outputs, int32_t frames,
                         bool ownBuffers) override
    {
        // The notes are taken before the voice can fail, so a voice that throws still counts as
        // called.
        ++calls;
        seenVoice = record;
        seenValue = value;
        seenInputs = inputs;
        seenOwnBuffers = ownBuffers;
        usersDuringVoice = GetEventLockUsers();
        eventLockHeld = EventLockHeldHere();
        processingLockHeld = ProcessingLockHeldHere();
        // Throws before writing any sample, which leaves the outputs as the caller filled them.
        if (fail)
            throw YException(YString::FromLiteral("VoicePlugin::ProcessVoice"), YString("voice failed"), 2);
        if (core)
            return YAudioPlugin::ProcessVoice(value, record, inputs, outputs, frames, ownBuffers);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = 0.5f;
        // A value of its own, so a test can tell this voice from the core's answer of 3 and from
        // the 0 of a voice that was silenced or failed.
        return 7;
    }

    // Answers for the calling thread only, so it has to be asked from the thread that runs the
    // voice; a lock held by another thread reads as false.
    bool EventLockHeldHere() const noexcept { return m_eventLock.IsHeldByThisThread(); }
    bool ProcessingLockHeldHere() const noexcept { return m_processingLock.IsHeldByThisThread(); }

    int32_t calls = 0;
    void* seenVoice = nullptr;
    double seenValue = 0.0;
    float** seenInputs = nullptr;
    bool seenOwnBuffers = false;
    // Starts at -1 so that a voice that never ran can't be mistaken for one that saw no users.
    int32_t usersDuringVoice = -1;
    bool eventLockHeld = false;
    bool processingLockHeld = false;
    bool fail = false;
    /// Answers with the core's ProcessVoice, as a plug-in without voices of its own does.
    bool core = false;
};

struct VoiceRig
{
    VoiceRig()
    {
        plugin = new VoicePlugin;
        adapter.AttachStereo(plugin);
        // Fills the outputs with 9, a value no voice writes: 0.5 then means processed, 0 silenced
        // and 9 untouched.
        for (auto& channel : out)
            channel.assign(32, 9.0f);
    }

    int32_t Run(bool lockEvents)
    {
        float* outputs[2] = {out[0].data(), out[1].data()};
        return plugin->ProcessVoiceLocked(0.75, &voice, inputs, outputs, 32, true, lockEvents);
    }

    /// Runs the voice while another thread holds the processing lock.
    int32_t RunWhileBusy(bool lockEvents)
    {
        // Two flags fix the order: the voice starts only once the lock is taken, and the lock is
        // released only once the voice has returned. A voice that waited for the lock would
        // therefore never come back, and the test would hang.
        std::atomic<bool> held{false};
        std::atomic<bool> done{false};
        std::thread holder([&] {
            plugin->GetProcessingLock().Lock();
            held = true;
            while (!done)
                std::this_thread::yield();
            plugin->GetProcessingLock().Unlock();
        });
        while (!held)
            std::this_thread::yield();
        const int32_t result = Run(lockEvents);
        done = true;
        holder.join();
        return result;
    }

    YRecordingAdapter adapter;
    VoicePlugin* plugin = nullptr;
    int voice = 0;
    // Null channels are enough, because VoicePlugin's own voice never reads its inputs; only the
    // array's address is compared.
    float* inputs[2] = {nullptr, nullptr};
    std::vector<float> out[2];
};

} // namespace

TEST(YAudioPluginStateLockTest, AVoiceRunsUnderBothLocksAndCountsItsCaller)
{
    VoiceRig rig;
    EXPECT_EQ(rig.Run(true), 7);
    EXPECT_EQ(rig.plugin->seenVoice, &rig.voice);
    EXPECT_EQ(rig.plugin->seenValue, 0.75);
    EXPECT_EQ(rig.plugin->seenInputs, rig.inputs);
    EXPECT_TRUE(rig.plugin->seenOwnBuffers);
    EXPECT_TRUE(rig.plugin->processingLockHeld);
    EXPECT_TRUE(rig.plugin->eventLockHeld);
    // The caller is counted in for the length of the call: 1 while the voice runs, 0 once it has
    // returned.
    EXPECT_EQ(rig.plugin->usersDuringVoice, 1);
    EXPECT_EQ(rig.plugin->GetEventLockUsers(), 0);
    EXPECT_FALSE(rig.plugin->EventLockHeldHere());
    EXPECT_FALSE(rig.plugin->ProcessingLockHeldHere());
    EXPECT_EQ(rig.out[1][31], 0.5f);

    // Without event locking only the processing lock is held.
    EXPECT_EQ(rig.Run(false), 7);
    EXPECT_TRUE(rig.plugin->processingLockHeld);
    EXPECT_FALSE(rig.plugin->eventLockHeld);
    // The caller isn't counted at all when it doesn't ask for event locking.
    EXPECT_EQ(rig.plugin->usersDuringVoice, 0);
}

TEST(YAudioPluginStateLockTest, ABusyProcessingLockSilencesTheVoice)
{
    VoiceRig rig;
    EXPECT_EQ(rig.RunWhileBusy(true), 0);
    // The voice itself is never entered; the caller gets 0 and its buffers are cleared from 9 to
    // 0.
    EXPECT_EQ(rig.plugin->calls, 0);
    for (const auto& channel : rig.out)
        for (float sample : channel)
            ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(rig.plugin->GetEventLockUsers(), 0);
}

TEST(YAudioPluginStateLockTest, ATreeWithoutProcessingLockRunsItsVoicesLockFree)
{
    VoiceRig rig;
    rig.plugin->GetSharedSettings().withoutProcessingLock = true;
    // The other thread holds the processing lock throughout, yet the voice runs, because this tree
    // doesn't try to take it.
    EXPECT_EQ(rig.RunWhileBusy(true), 7);
    EXPECT_FALSE(rig.plugin->processingLockHeld);
    // The event lock isn't taken either, although it was asked for; the user count still goes up
    // to 1.
    EXPECT_FALSE(rig.plugin->eventLockHeld);
    EXPECT_EQ(rig.plugin->usersDuringVoice, 1);
    EXPECT_EQ(rig.out[0][0], 0.5f);
}

TEST(YAudioPluginStateLockTest, AFailingVoiceGivesZeroAndReleasesEverything)
{
    VoiceRig rig;
    rig.plugin->fail = true;
    // The exception must not leave ProcessVoiceLocked: it is turned into a result of 0, and the
    // count and both locks are given back on the way out.
    EXPECT_EQ(rig.Run(true), 0);
    EXPECT_EQ(rig.plugin->GetEventLockUsers(), 0);
    EXPECT_FALSE(rig.plugin->EventLockHeldHere());
    EXPECT_FALSE(rig.plugin->ProcessingLockHeldHere());
    // Another thread can take both locks again.
    std::thread other([&] {
        EXPECT_TRUE(rig.plugin->GetProcessingLock().Lock(false));
        rig.plugin->GetProcessingLock().Unlock();
    });
    other.join();
}

TEST(YAudioPluginStateLockTest, ABusyEventLockNeverHoldsUpTheVoice)
{
    VoiceRig rig;
    // Another thread schedules a point under the event lock meanwhile; the scheduled events wait
    // for the plug-in's own next block, the voice's block runs at once.
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread scheduler([&] {
        rig.plugin->GetEventLock().Lock();
        held = true;
        while (!done)
            std::this_thread::yield();
        rig.plugin->GetEventLock().Unlock();
    });
    while (!held)
        std::this_thread::yield();
    const int32_t result = rig.Run(true);
    // Read before the scheduler is told to let go, so it proves that the count drops even while
    // the event lock is still busy.
    const int32_t usersAfter = rig.plugin->GetEventLockUsers();
    done = true;
    scheduler.join();
    EXPECT_EQ(result, 7);
    EXPECT_EQ(rig.plugin->calls, 1);
    EXPECT_TRUE(rig.plugin->processingLockHeld);
    // The voice went ahead without the event lock, so a voice can't rely on holding it merely
    // because event locking was requested.
    EXPECT_FALSE(rig.plugin->eventLockHeld);
    EXPECT_EQ(rig.plugin->usersDuringVoice, 1) << "still counted in";
    EXPECT_EQ(usersAfter, 0);
    for (const auto& channel : rig.out)
        for (float sample : channel)
            ASSERT_EQ(sample, 0.5f);
}

TEST(YAudioPluginStateLockTest, EachRoadOfTheLockedVoiceGivesItsResult)
{
    struct Case
    {
        const char* name;
        bool core;          ///< the core's ProcessVoice instead of the plug-in's own
        bool busy;          ///< another thread holds the processing lock
        bool lockFree;      ///< the tree runs without the processing lock
        bool lockEvents;
        bool fail;
        int32_t result;
        float output;       ///< every output sample afterwards (9 untouched)
        int32_t calls;
    };
    // A result of 0 alone is ambiguous, so the output and the call count go with it. A busy lock
    // gives 0 with silent outputs and no call; a failing voice gives 0 with the 9s untouched and
    // one call. The core's voice gives 3 and also leaves the 9s.
    const Case cases[] = {
        {"the plug-in's voice", false, false, false, true, false, 7, 0.5f, 1},
        {"without event locking", false, false, false, false, false, 7, 0.5f, 1},
        {"the core's voice: not handled", true, false, false, true, false, 3, 9.0f, 1},
        {"a busy processing lock: silence", false, true, false, true, false, 0, 0.0f, 0},
        {"a busy processing lock without event locking", false, true, false, false, false, 0, 0.0f, 0},
        {"the core's voice while busy: silence", true, true, false, true, false, 0, 0.0f, 0},
        {"busy in a tree without the processing lock", false, true, true, true, false, 7, 0.5f, 1},
        {"a failing voice", false, false, false, true, true, 0, 9.0f, 1},
    };
    for (const Case& c : cases)
    {
        // A fresh rig for each case brings back the 9s and a call count of 0.
        VoiceRig rig;
        rig.plugin->core = c.core;
        rig.plugin->fail = c.fail;
        rig.plugin->GetSharedSettings().withoutProcessingLock = c.lockFree;
        EXPECT_EQ(c.busy ? rig.RunWhileBusy(c.lockEvents) : rig.Run(c.lockEvents), c.result) << c.name;
        EXPECT_EQ(rig.plugin->calls, c.calls) << c.name;
        EXPECT_EQ(rig.plugin->GetEventLockUsers(), 0) << c.name;
        for (const auto& channel : rig.out)
            for (float sample : channel)
                ASSERT_EQ(sample, c.output) << c.name;
    }
}

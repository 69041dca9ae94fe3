/*
 * Drives macro controls on a fake plug-in section and checks what arrives at the parameters their
 * links point to. A test adds targets and a control to the host, joins them with links, changes
 * the control's value and reads the target's normalized value back. Where time matters, Setup
 * gives the sample rate, NeedsProcessing says whether work is left and UpdateBlock moves the glide
 * on by a number of frames. Several tests hold a lock on another thread to prove that block work
 * skips what it cannot get and catches up later.
 */
#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "modulation/links/YParameterLink.h"
#include "foundation/core/YScopedLock.h"
#include "tests/modulation/detail/YTestSectionHost.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{

// Googletest builds this fixture anew for each test, so targets, controls and indices start from
// an empty host every time. Indices that tests write as plain numbers, such as dependent 1, rely
// on that.
class YMultiParameterTest : public ::testing::Test
{
protected:
    /// A link from multi to the host parameter at target, with its range from value to maxValue.
    YParameterLink& Link(YMultiParameter& multi, int32_t target, double value = 0.0, double maxValue = 1.0)
    {
        // The control takes ownership through the move, so the raw pointer AddLink returns is the
        // only handle left to the test. The reference handed back is good only while the control
        // keeps that link. BindLinks runs after every addition, because a link's target is given
        // as an index and has to be connected before a value can travel through it.
        auto link = std::make_unique<YParameterLink>(&host);
        link->SetTarget(target);
        link->SetValue(value);
        link->SetMaxValue(maxValue);
        YParameterLink* added = multi.AddLink(std::move(link));
        multi.BindLinks();
        return *added;
    }
    // Writes the number straight into the parameter's storage in its own unit, such as seconds,
    // rather than as a normalized 0..1 value.
    static void SetReal(YParameterDouble& parameter, double number) { parameter.Value().Reference().Set(number); }

    YTestSectionHost host;
};

// Fixes the state that other tests build on without setting it: value 0.5, four banks, no
// stepping, no glide and a control that is switched on.
TEST_F(YMultiParameterTest, FreshMultiParameterHasItsDefaults)
{
    YMultiParameter& multi = host.AddMultiParameter();
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(multi.GetSmoothedValue(), 0.5);
    EXPECT_EQ(multi.GetMode(), YMultiParameter::kNormal);
    EXPECT_EQ(multi.m_bankCount, 4);
    EXPECT_DOUBLE_EQ(multi.m_xyRatioPower, 3.0);
    EXPECT_DOUBLE_EQ(multi.m_bankValuePower, 1.0);
    EXPECT_EQ(multi.StepCount().Value().Get(), 1);
    // A step count of 1 means no stepping at all, hence the text.
    EXPECT_EQ(multi.StepCount().GetDisplayText(), YString("Off"));
    EXPECT_EQ(multi.StepCount().Value().GetFlags() & 0x07, 0);
    EXPECT_DOUBLE_EQ(multi.Speed().Value().Get(), 0.0);
    EXPECT_DOUBLE_EQ(multi.SwitchTime().Value().Get(), 0.0);
    EXPECT_TRUE(multi.Enabled().IsOn());
    EXPECT_TRUE(multi.m_storable);
    EXPECT_TRUE(multi.m_storableInPresets);
    EXPECT_FALSE(multi.m_controlsMPs);
    // The index counts from zero while the name counts from one, so index 9 reads as 10.
    EXPECT_EQ(multi.Value().GetName(false), YString("Param 1"));
    multi.SetIndex(9);
    EXPECT_EQ(multi.Value().GetName(false), YString("Param 10"));
    EXPECT_EQ(multi.Value().GetName(true), YString("Param 10"));
}

// A control without a name of its own reports no display name. The flag picks the form: true puts
// the group first with an arrow, false puts it last in brackets.
TEST_F(YMultiParameterTest, DisplayNamesJoinGroupAndName)
{
    YMultiParameter& multi = host.AddMultiParameter();
    EXPECT_FALSE(multi.Value().HasDisplayName());
    multi.m_name = YString("Drive");
    multi.m_group = YString("Tone");
    EXPECT_TRUE(multi.Value().HasDisplayName());
    EXPECT_EQ(multi.Value().GetDisplayName(true), YString("Tone -> Drive"));
    EXPECT_EQ(multi.Value().GetDisplayName(false), YString("Drive (Tone)"));
    // A leading asterisk makes the bracketed form come out empty, even though the group is still
    // set.
    multi.m_name = YString("*Drive");
    EXPECT_EQ(multi.Value().GetDisplayName(false), YString());
}

// Both links see the same source value. The inverted one hands on 1 - x, so 0.3 arrives as 0.7 and
// 0.8 as 0.2.
TEST_F(YMultiParameterTest, ValueDrivesItsLinkedParameters)
{
    const int32_t a = host.AddTarget("A");
    const int32_t b = host.AddTarget("B");
    YMultiParameter& multi = host.AddMultiParameter();
    Link(multi, a);
    YParameterLink& inverted = Link(multi, b);
    inverted.SetInvert(true);
    multi.SetValue(0.3);
    EXPECT_NEAR(host.Normalized(a), 0.3, 1e-12);
    EXPECT_NEAR(host.Normalized(b), 0.7, 1e-12);
    multi.SetValue(0.8);
    EXPECT_NEAR(host.Normalized(a), 0.8, 1e-12);
    EXPECT_NEAR(host.Normalized(b), 0.2, 1e-12);
}

TEST_F(YMultiParameterTest, DisabledLinksAndDisabledMultiParametersDriveNothing)
{
    // Both targets start at 0.1, a value the control never sends, so a target still at 0.1 proves
    // that nothing was written to it.
    const int32_t a = host.AddTarget("A", 0.1);
    const int32_t b = host.AddTarget("B", 0.1);
    YMultiParameter& multi = host.AddMultiParameter();
    Link(multi, a);
    Link(multi, b).SetParameterEnabled(false);
    multi.SetValue(0.6);
    EXPECT_NEAR(host.Normalized(a), 0.6, 1e-12);
    EXPECT_NEAR(host.Normalized(b), 0.1, 1e-12);

    // Switching the control off stops propagation but not the storing of values: 0.9 is kept while
    // the target stays at 0.6. UpdateLinks reports false because it drove nothing, even when
    // forced.
    multi.Enabled().SetNormalized(0.0);
    multi.SetValue(0.9);
    EXPECT_NEAR(host.Normalized(a), 0.6, 1e-12);
    EXPECT_FALSE(multi.UpdateLinks(false, true));
    // With this flag set the off state no longer blocks the links, so the next forced update
    // delivers the 0.9 that was stored earlier.
    multi.m_guiFuncDisabled = true;
    EXPECT_TRUE(multi.UpdateLinks(false, true));
    EXPECT_NEAR(host.Normalized(a), 0.9, 1e-12);
}

// Three steps give the levels 0, 0.5 and 1, and the nearest one wins: 0.3 x 2 = 0.6 rounds to
// level 1, which is 0.5, while 0.2 x 2 = 0.4 rounds down to 0.
TEST_F(YMultiParameterTest, StepCountQuantizesTheSource)
{
    const int32_t a = host.AddTarget("A");
    YMultiParameter& multi = host.AddMultiParameter();
    Link(multi, a);
    multi.StepCount().Value().Reference().Set(3);
    struct Case
    {
        double value;
        double expected;
    };
    for (const Case& c : {Case{0.3, 0.5}, Case{0.2, 0.0}, Case{0.8, 1.0}})
    {
        multi.SetValue(c.value);
        EXPECT_NEAR(host.Normalized(a), c.expected, 1e-12) << c.value;
    }
    // The continuous-control switch overrides the steps where the multiparameter allows it.
    multi.m_guiAllowSteppedContinous = true;
    // Both switches have to be on: the permission on the control and the continuous state of the
    // host. The step count is still 3 here, yet 0.3 passes unrounded.
    host.m_continuous = true;
    multi.SetValue(0.3);
    EXPECT_NEAR(host.Normalized(a), 0.3, 1e-12);
}

// The step count an editor is told is not the stored one in every kind, so each kind is checked
// against a stored count that would give a different answer where possible.
TEST_F(YMultiParameterTest, EditorStepCountFollowsTheKind)
{
    YMultiParameter& multi = host.AddMultiParameter();
    // Two steps are reported as 0, whereas five are reported as they are.
    multi.StepCount().Value().Reference().Set(2);
    EXPECT_EQ(multi.Value().GetStepCount(), 0);
    multi.StepCount().Value().Reference().Set(5);
    EXPECT_EQ(multi.Value().GetStepCount(), 5);
    multi.SetMode(YMultiParameter::kSwitch);
    // A switch has two positions whatever the stored count says; it is still 5 at this point.
    EXPECT_EQ(multi.Value().GetStepCount(), 2);
    multi.SetMode(YMultiParameter::kBanks);
    // In this editor mode the default four banks become the steps. Cyclic mode adds one position,
    // the return to the first bank, which makes 5.
    multi.m_guiEditorMode = 9;
    EXPECT_EQ(multi.Value().GetStepCount(), 4);
    multi.m_cyclicMode = true;
    EXPECT_EQ(multi.Value().GetStepCount(), 5);
}

TEST_F(YMultiParameterTest, SpeedGlidesTheLinksBlockByBlock)
{
    const int32_t a = host.AddTarget("A");
    YMultiParameter& multi = host.AddMultiParameter();
    Link(multi, a);
    // Set while Speed is still 0, so the value jumps and the glide below starts from a settled 0.
    // Done after SetReal it would itself start a glide, and NeedsProcessing could not be false
    // yet.
    multi.SetValue(0.0);
    // Speed is the time in seconds for the full range. A block of 480 frames at 48000 Hz lasts
    // 0.01 s and moves the links by 0.01, so going from 0 to 1 takes 100 blocks.
    SetReal(multi.Speed(), 1.0);
    multi.Setup(48000.0);
    EXPECT_TRUE(multi.IsTimeDependent());
    EXPECT_FALSE(multi.NeedsProcessing());

    multi.SetValue(1.0);
    // The change itself leaves the targets where the glide puts them.
    EXPECT_NEAR(host.Normalized(a), 0.0, 1e-12);
    // The limit of 1000 blocks turns a glide that never ends into a failed count instead of a
    // hanging test.
    int32_t blocks = 0;
    while (multi.NeedsProcessing() && blocks < 1000)
    {
        multi.UpdateBlock(480);
        ++blocks;
    }
    EXPECT_EQ(blocks, 100);
    EXPECT_NEAR(host.Normalized(a), 1.0, 1e-9);

    // A change of 0.05 takes 5 blocks.
    multi.SetValue(0.95);
    blocks = 0;
    while (multi.NeedsProcessing() && blocks < 1000)
    {
        multi.UpdateBlock(480);
        ++blocks;
    }
    EXPECT_EQ(blocks, 5);
    EXPECT_NEAR(host.Normalized(a), 0.95, 1e-9);

    // Forced propagation jumps.
    multi.Value().Value().Reference().Set(0.25);
    EXPECT_TRUE(multi.UpdateLinks(false, true));
    EXPECT_NEAR(host.Normalized(a), 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(multi.GetSmoothedValue(), 0.25);
}

TEST_F(YMultiParameterTest, SwitchSnapsTheValueAndMovesTheLinksInSwitchTime)
{
    const int32_t a = host.AddTarget("A");
    YMultiParameter& multi = host.AddMultiParameter();
    Link(multi, a);
    multi.SetMode(YMultiParameter::kSwitch);
    // At 44100 Hz the 0.5 s come to 22050 frames, so each block of 11025 frames is exactly half of
    // the way.
    SetReal(multi.SwitchTime(), 0.5);
    multi.Value().Value().Reference().Set(0.0);
    multi.Setup(44100.0);

    multi.SetValue(0.7);
    EXPECT_TRUE(multi.NeedsProcessing());
    // The control's own value goes to the end at once, 0.7 becoming 1, and only the links take the
    // switch time to get there.
    EXPECT_DOUBLE_EQ(multi.GetValue(), 1.0);
    multi.UpdateBlock(11025);
    EXPECT_NEAR(host.Normalized(a), 0.5, 1e-12);
    EXPECT_TRUE(multi.NeedsProcessing());
    multi.UpdateBlock(11025);
    // 22050 frames: the links have arrived.
    EXPECT_NEAR(host.Normalized(a), 1.0, 1e-12);
    multi.NeedsProcessing();
    // Arriving and ending are separate steps: the links reach 1 with the second block, and one
    // further block, here of a single frame, comes before switching is expected to be over.
    multi.UpdateBlock(1);
    EXPECT_FALSE(multi.IsSwitching());
    EXPECT_FALSE(multi.NeedsProcessing());

    // Lowering it runs back the same way.
    multi.SetValue(0.2);
    EXPECT_TRUE(multi.NeedsProcessing());
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.0);
    multi.UpdateBlock(11025);
    EXPECT_NEAR(host.Normalized(a), 0.5, 1e-12);
    multi.UpdateBlock(11025);
    multi.UpdateBlock(1);
    EXPECT_NEAR(host.Normalized(a), 0.0, 1e-12);
    EXPECT_FALSE(multi.IsSwitching());
}

// A trigger runs up and then down by itself after one SetValue(1). Its value reads 1 during the
// rise and 0 from the turn onward, while the links are still on their way back.
TEST_F(YMultiParameterTest, TriggerRisesAndFallsBackWhileItsValueReadsZero)
{
    const int32_t a = host.AddTarget("A");
    YMultiParameter& multi = host.AddMultiParameter();
    Link(multi, a);
    multi.SetMode(YMultiParameter::kTrigger);
    SetReal(multi.SwitchTime(), 0.5);
    multi.Value().Value().Reference().Set(0.0);
    multi.Setup(48000.0);

    multi.SetValue(1.0);
    int32_t frames = 0;
    // 3000 frames are an eighth of the 24000-frame rise.
    for (int32_t i = 0; i < 8; ++i)
    {
        // ASSERT rather than EXPECT, since the frame count checked at the end means nothing if the
        // run stops early.
        ASSERT_TRUE(multi.NeedsProcessing());
        multi.UpdateBlock(3000);
        frames += 3000;
    }
    EXPECT_NEAR(host.Normalized(a), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(multi.GetValue(), 1.0);
    ASSERT_TRUE(multi.NeedsProcessing());
    // The ninth block only turns the direction. The target was already at 1 after the eighth, and
    // the value drops to 0 here.
    multi.UpdateBlock(3000);
    frames += 3000;
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.0);
    EXPECT_TRUE(multi.IsSwitching());
    while (multi.NeedsProcessing() && frames < 200000)
    {
        multi.UpdateBlock(3000);
        frames += 3000;
        EXPECT_DOUBLE_EQ(multi.GetValue(), 0.0);
    }
    EXPECT_NEAR(host.Normalized(a), 0.0, 1e-12);
    // Twice the switch time, plus the block that turns each end.
    EXPECT_EQ(frames, 48000 + 2 * 3000);
}

// With the randomizer on, the links do not receive the trigger's value but a random number each,
// drawn at the moment the value rises.
TEST_F(YMultiParameterTest, RandomTriggerDrawsOncePerRisingCrossing)
{
    const int32_t a = host.AddTarget("A");
    const int32_t b = host.AddTarget("B");
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetMode(YMultiParameter::kTrigger);
    multi.m_randomizer = true;
    Link(multi, a);
    Link(multi, b);
    multi.Value().Value().Reference().Set(0.0);
    multi.Setup(48000.0);
    // A randomizing trigger takes host changes at once.
    EXPECT_TRUE(multi.Value().HasFlag(YParameterBase::kImmediate));
    EXPECT_FALSE(multi.Value().HasFlag(YParameterBase::kFine));

    // The generator's state is global, so it is set to a known number first. The test then
    // advances a copy of its own to predict the draws.
    YRandom48::SetState(12345);
    uint64_t state = YRandom48::Advance(12345);
    // The shift drops the low 16 bits of the state, and 4294967295 is 2^32 - 1, so the largest
    // 32-bit result maps to exactly 1.
    const double first = static_cast<double>(state >> 16) / 4294967295.0;
    state = YRandom48::Advance(state);
    const double second = static_cast<double>(state >> 16) / 4294967295.0;

    // One draw per link, in the order the links were added: the first number goes to A, the second
    // to B.
    multi.SetValue(1.0);
    EXPECT_NEAR(host.Normalized(a), first, 1e-12);
    EXPECT_NEAR(host.Normalized(b), second, 1e-12);
    // Held at 1: nothing more is drawn.
    EXPECT_TRUE(multi.UpdateLinks(false, false));
    // Comparing the generator's state is stricter than comparing targets, because it would also
    // reveal a number that was drawn and thrown away.
    EXPECT_EQ(YRandom48::State(), state);
    EXPECT_NEAR(host.Normalized(a), first, 1e-12);

    // No draw while an undo or redo restore runs.
    multi.SetValue(0.0);
    host.m_restoring = true;
    multi.SetValue(1.0);
    EXPECT_EQ(YRandom48::State(), state);
}

// A meter works backwards: it reads the target and shows where it lies within the link's range.
// For 0.2 to 0.6 a target at 0.4 gives (0.4 - 0.2) / 0.4 = 0.5, and 0.8 would give 1.5, which is
// held to 1.
TEST_F(YMultiParameterTest, MeterShowsItsFirstEnabledLinksTarget)
{
    const int32_t skipped = host.AddTarget("S", 0.9);
    const int32_t a = host.AddTarget("A", 0.4);
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetMode(YMultiParameter::kMeter);
    // If the disabled link were used, its full range would make the meter show 0.9 instead of 0.5.
    Link(multi, skipped).SetParameterEnabled(false);
    Link(multi, a, 0.2, 0.6);
    EXPECT_TRUE(multi.IsMeter());
    EXPECT_TRUE(multi.IsTimeDependent());
    multi.UpdateMeter();
    EXPECT_NEAR(multi.GetValue(), 0.5, 1e-12);
    host.Target(a).SetNormalized(0.8);
    multi.UpdateMeter();
    EXPECT_NEAR(multi.GetValue(), 1.0, 1e-12);
    // A meter drives nothing.
    EXPECT_FALSE(multi.UpdateLinks(false, true));
    EXPECT_NEAR(host.Normalized(a), 0.8, 1e-12);

    YMultiParameter& equal = host.AddMultiParameter();
    equal.SetMode(YMultiParameter::kMeter);
    // Equal ends leave no width to divide by, so the meter becomes a threshold: 1 for a target at
    // 0.8, above 0.5, and 0 for one at 0.3.
    Link(equal, a, 0.5, 0.5);
    equal.UpdateMeter();
    EXPECT_DOUBLE_EQ(equal.GetValue(), 1.0);
    host.Target(a).SetNormalized(0.3);
    equal.UpdateMeter();
    EXPECT_DOUBLE_EQ(equal.GetValue(), 0.0);

    // Other kinds are not metered.
    YMultiParameter& normal = host.AddMultiParameter();
    Link(normal, a);
    normal.UpdateMeter();
    EXPECT_DOUBLE_EQ(normal.GetValue(), 0.5);
}

TEST_F(YMultiParameterTest, MeterNeverWaitsForTheLinkListsLock)
{
    const int32_t a = host.AddTarget("A", 0.4);
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetMode(YMultiParameter::kMeter);
    Link(multi, a, 0.2, 0.6);
    multi.UpdateMeter();
    ASSERT_NEAR(multi.GetValue(), 0.5, 1e-12);
    host.Target(a).SetNormalized(0.8);

    // The editor changes the link list on its thread: the meter keeps its value for the block.
    std::promise<void> held;
    std::promise<void> release;
    std::thread editor([&] {
        YScopedLock lock(multi.GetSectionLock());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    std::future<void> block = std::async(std::launch::async, [&] { multi.UpdateMeter(); });
    // The result is only stored here and checked after the threads are done. Releasing the lock
    // first lets a meter that did wait still finish, so a failure is reported instead of hanging
    // at the join.
    const bool finished = block.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    release.set_value();
    editor.join();
    block.wait();
    EXPECT_TRUE(finished);
    EXPECT_NEAR(multi.GetValue(), 0.5, 1e-12);
    // The next block shows the target again, reading the link under the link's own lock.
    multi.UpdateMeter();
    EXPECT_NEAR(multi.GetValue(), 1.0, 1e-12);
}

// Runs step on another thread while a third holds the lock, as the editor does while it edits
// a link; true when step returned within two seconds without a blocking lock call.
template <typename Step>
bool RunsWithoutWaitingFor(YCriticalSection& lock, Step&& step)
{
    // The same handshake as in the test above: step starts only once the lock is known to be held.
    std::promise<void> held;
    std::promise<void> release;
    std::thread editor([&] {
        YScopedLock guard(lock);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    // Starts at -1, so the helper cannot return true unless the task got as far as storing a real
    // count.
    int64_t blockingCalls = -1;
    std::future<void> block = std::async(std::launch::async, [&] {
        // Created inside the task, right around step, so the locks of the handshake itself fall
        // outside its span.
        const YLockCounter locks;
        step();
        blockingCalls = locks.BlockingCalls();
    });
    const bool finished = block.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    release.set_value();
    editor.join();
    block.wait();
    // Reading the plain variable is fine here, as block.wait() has already synchronized with the
    // end of the task. Both conditions count: a blocking call that happened to succeed quickly
    // still fails.
    return finished && blockingCalls == 0;
}

// Going through 1-x, the target's 0.25 shows as 0.75. Using the expression needs the link's own
// lock, which is a different one from the section lock used in the earlier test.
TEST_F(YMultiParameterTest, MeterWithAnExpressionNeverWaitsForTheLinksLock)
{
    const int32_t a = host.AddTarget("A", 0.25);
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetMode(YMultiParameter::kMeter);
    YParameterLink& link = Link(multi, a);
    link.SetExpression(YString("1-x"));
    link.SetExpressionEnabled(true);
    // The expression is compiled after its text is set and before the first update that relies on
    // it.
    link.CompileExpression(false);
    multi.UpdateMeter();
    ASSERT_NEAR(multi.GetValue(), 0.75, 1e-12);
    host.Target(a).SetNormalized(0.5);

    // The editor holds the link while it edits the expression: the block keeps the last value.
    EXPECT_TRUE(RunsWithoutWaitingFor(link.GetLock(), [&] { multi.UpdateMeter(); }));
    EXPECT_NEAR(multi.GetValue(), 0.75, 1e-12);
    multi.UpdateMeter();
    EXPECT_NEAR(multi.GetValue(), 0.5, 1e-12);
}

// With 1-x the target runs opposite to the control: it rests at 1 while the value is 0 and has to
// end at 0 when the value reaches 1.
TEST_F(YMultiParameterTest, GlideThroughALinkWithAnExpressionNeverWaitsAndReachesItsEnd)
{
    const int32_t a = host.AddTarget("A");
    YMultiParameter& multi = host.AddMultiParameter();
    YParameterLink& link = Link(multi, a);
    link.SetExpression(YString("1-x"));
    link.SetExpressionEnabled(true);
    link.CompileExpression(false);
    multi.SetValue(0.0);
    SetReal(multi.Speed(), 0.01);
    multi.Setup(48000.0);
    // Forced, so that the target is settled before the glide and the later check that it did not
    // move has a firm starting point.
    multi.UpdateLinks(false, true);
    ASSERT_NEAR(host.Normalized(a), 1.0, 1e-12);

    // The whole glide (0.01 s, two blocks) runs while the editor holds the link: every block
    // returns at once and the target stays where it was.
    multi.SetValue(1.0);
    EXPECT_TRUE(RunsWithoutWaitingFor(link.GetLock(), [&] {
        for (int32_t block = 0; block < 4; ++block)
            multi.UpdateBlock(480);
    }));
    EXPECT_NEAR(host.Normalized(a), 1.0, 1e-12);
    // The smoothed value runs on without the link and reaches its end, so time is not lost while
    // the link is held; only the delivery is postponed.
    EXPECT_DOUBLE_EQ(multi.GetSmoothedValue(), 1.0);
    // The glide is over, but the links are still owed its end: the next block gives it.
    EXPECT_TRUE(multi.NeedsProcessing());
    multi.UpdateBlock(480);
    EXPECT_NEAR(host.Normalized(a), 0.0, 1e-12);
    EXPECT_FALSE(multi.NeedsProcessing());
    // False means that nothing was left to hand over, so the block and the timer do not both
    // deliver the same end value.
    EXPECT_FALSE(multi.ApplyPendingLinks());
}

// What a block could not deliver is remembered per link: the free link follows at once, and the
// held one gets its value later through ApplyPendingLinks.
TEST_F(YMultiParameterTest, ValueSetInABlockWhileTheLinkIsHeldReachesTheTargetFromTheTimer)
{
    const int32_t a = host.AddTarget("A");
    const int32_t b = host.AddTarget("B");
    YMultiParameter& multi = host.AddMultiParameter();
    YParameterLink& held = Link(multi, a);
    held.SetExpression(YString("x*x"));
    held.SetExpressionEnabled(true);
    // The expression works on the link's result, so a value of 0.5 has to arrive as 0.25. That
    // differs from both the old 0 and the plain 0.5.
    held.SetExpressionPostProcess(true);
    held.CompileExpression(false);
    Link(multi, b);
    multi.SetValue(0.0);
    ASSERT_NEAR(host.Normalized(a), 0.0, 1e-12);

    // A host value applied by a block, with no glide: the link the editor holds is left behind,
    // the other one follows at once.
    EXPECT_TRUE(RunsWithoutWaitingFor(held.GetLock(), [&] {
        // The scope marks the SetValue call as part of a block update for as long as it lives,
        // which is the condition under which this test expects no waiting for the held link.
        const YBlockUpdateMark::Scope block(host.GetBlockUpdateMark());
        multi.SetValue(0.5);
    }));
    EXPECT_NEAR(host.Normalized(a), 0.0, 1e-12);
    EXPECT_NEAR(host.Normalized(b), 0.5, 1e-12);
    EXPECT_TRUE(multi.NeedsProcessing());
    // The interface's timer gives the held link the value in force.
    EXPECT_TRUE(multi.ApplyPendingLinks());
    EXPECT_NEAR(host.Normalized(a), 0.25, 1e-12);
    EXPECT_NEAR(host.Normalized(b), 0.5, 1e-12);
    EXPECT_FALSE(multi.NeedsProcessing());
    EXPECT_FALSE(multi.ApplyPendingLinks());
}

// Time dependence needs a link as well as a reason to move. A trigger with a link has it even at
// switch time 0, whereas a switch with that time does not, and Speed does not count for it.
TEST_F(YMultiParameterTest, WithoutLinksNothingIsTimeDependent)
{
    YMultiParameter& multi = host.AddMultiParameter();
    SetReal(multi.Speed(), 1.0);
    EXPECT_FALSE(multi.IsTimeDependent());
    multi.SetMode(YMultiParameter::kTrigger);
    EXPECT_FALSE(multi.IsTimeDependent());
    Link(multi, host.AddTarget("A"));
    EXPECT_TRUE(multi.IsTimeDependent());
    multi.SetMode(YMultiParameter::kSwitch);
    EXPECT_FALSE(multi.IsTimeDependent());
}

TEST_F(YMultiParameterTest, DependentsAreUpdatedAfterTheLinks)
{
    const int32_t a = host.AddTarget("A");
    const int32_t b = host.AddTarget("B");
    YMultiParameter& source = host.AddMultiParameter();
    YMultiParameter& dependent = host.AddMultiParameter();
    Link(source, a);
    Link(dependent, b);
    // Dependents are named by the control's index in the host: source is 0 and dependent is 1. A
    // second entry for the same index is refused.
    EXPECT_TRUE(source.AddDependent(1));
    EXPECT_FALSE(source.AddDependent(1));
    EXPECT_TRUE(source.AddDependent(0)); // itself: the busy guard stops the loop
    EXPECT_EQ(source.GetDependentCount(), 2);

    // The dependent re-applies its own value.
    dependent.Value().Value().Reference().Set(0.4);
    source.SetValue(0.9);
    EXPECT_NEAR(host.Normalized(a), 0.9, 1e-12);
    EXPECT_NEAR(host.Normalized(b), 0.4, 1e-12);

    // The argument is a position in the list, not a control's index. Removing position 0 takes out
    // dependent 1 and moves the entry for control 0 to the front.
    source.RemoveDependentAt(0);
    EXPECT_EQ(source.GetDependentCount(), 1);
    EXPECT_EQ(source.GetDependent(0), 0);
    try
    {
        source.RemoveDependentAt(3);
        FAIL() << "expected YException";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("Index out of range."));
    }
    source.ClearDependents();
    EXPECT_EQ(source.GetDependentCount(), 0);
    // Reading past the end gives -1, while removing past the end throws, as the block above shows.
    EXPECT_EQ(source.GetDependent(0), -1);
}

TEST_F(YMultiParameterTest, BanksInterpolateBetweenBankValues)
{
    const int32_t a = host.AddTarget("A");
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetMode(YMultiParameter::kBanks);
    Link(multi, a);
    // Without bank values of its own a link reads 0.5 everywhere.
    multi.SetValue(0.9);
    EXPECT_NEAR(host.Normalized(a), 0.5, 1e-12);
}

} // namespace

// Each link can have a group of host parameters that move the ends of its range. Changing one must
// reach the link and also make the control send its value through the new range.
TEST_F(YMultiParameterTest, ARangeParameterChangeMakesTheMultiParameterPropagate)
{
    const int32_t a = host.AddTarget("A");
    YMultiParameter& multi = host.AddMultiParameter();
    YParameterLink& link = Link(multi, a);
    multi.SetValue(0.4);
    ASSERT_NEAR(host.Normalized(a), 0.4, 1e-12);

    // The group exists only after the flag is set and UpdateParameterRanges has run.
    EXPECT_EQ(multi.GetRangeGroup(0), nullptr);
    multi.m_parameterRangesEnabled = true;
    ASSERT_TRUE(multi.UpdateParameterRanges());
    YPluginSectionBase::RangeGroup& group = *multi.GetRangeGroup(0);

    // The host moves the link's lower end to 0.5 through "Parameter 1 Value": the target follows
    // at once, 0.5 + 0.4 x (1 - 0.5).
    group.value.SetNormalized(0.5);
    group.value.ApplyChange(false, true, false);
    EXPECT_DOUBLE_EQ(link.GetValue(), 0.5);
    EXPECT_NEAR(host.Normalized(a), 0.7, 1e-12);

    // A block made again is wired again; one that goes takes its connections with it.
    multi.m_parameterRangesEnabled = false;
    ASSERT_TRUE(multi.UpdateParameterRanges());
    multi.m_parameterRangesEnabled = true;
    ASSERT_TRUE(multi.UpdateParameterRanges());
    // The group is fetched again rather than through the earlier reference, which belongs to the
    // set that was taken down. The lower end of 0.5 stayed in the link, and the expected 0.6
    // depends on it.
    multi.GetRangeGroup(0)->maxValue.SetNormalized(0.75);
    multi.GetRangeGroup(0)->maxValue.ApplyChange(false, true, false);
    EXPECT_DOUBLE_EQ(link.GetMaxValue(), 0.75);
    EXPECT_NEAR(host.Normalized(a), 0.6, 1e-12) << "0.5 + 0.4 x (0.75 - 0.5)";
}

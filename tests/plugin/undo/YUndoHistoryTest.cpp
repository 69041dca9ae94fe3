/*
 * Exercises the undo history on its own, with hand-made steps and no plug-in. The position counts
 * from 1 and names the step whose state is current, so the current step is At(position - 1) and a
 * position equal to Count() means there is nothing to redo. StepBack and StepForward move the
 * position and return the step to apply. Push cuts the history back first if the position is not
 * at the end, then compares if asked to, and leaves the position at the end.
 */
#include "plugin/undo/YUndoHistory.h"

#include "foundation/core/YException.h"
#include "platform/text/YUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// A parameter step holding one entry whose value tells the steps apart.
YUndoStep* Step(double tag)
{
    auto* step = new YUndoStep(YUndoStep::kParameters);
    // The index is the same for all steps, so only the value identifies one.
    step->Add(0, tag);
    return step;
}

// Two calls with the same number give separate but equal documents, so a match between them is one
// of content, not of identity.
YUndoStep* Snapshot(int32_t gain)
{
    auto* step = new YUndoStep(YUndoStep::kSettings);
    step->GetDocument().SetAttribute(YHashedName::FromLiteral("Gain"), YVariant(gain));
    return step;
}

// A null step gives -1, a tag no test uses, so a missing step fails the comparison instead of
// being dereferenced. Only for steps with at least one entry, which a Snapshot does not have.
double Tag(const YUndoStep* step)
{
    return step ? step->GetEntries()[0].value : -1.0;
}

template <typename Body> void ExpectMessage(Body&& body, const char* message)
{
    try
    {
        body();
        // Reached only when the body did not throw. Exceptions of other types are not caught here
        // and go on to the test framework.
        ADD_FAILURE() << "expected " << message;
    }
    catch (const YException& e)
    {
        EXPECT_EQ(YUtf8::Encode(e.Message().ToStdU16()), message);
    }
}

} // namespace

TEST(YUndoHistoryTest, NewHistoryOffersNothing)
{
    YUndoHistory history;
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.GetPosition(), 0);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    // With no steps, moving throws instead of returning null, so callers ask CanUndo or CanRedo
    // first.
    ExpectMessage([&] { history.StepBack(); }, "Undo is not available.");
    ExpectMessage([&] { history.StepForward(); }, "Redo is not available.");
    ExpectMessage([&] { history.RemoveAt(0); }, "Index out of range.");
}

TEST(YUndoHistoryTest, AvailabilityFollowsThePosition)
{
    YUndoHistory history;
    // The second argument asks for a comparison with the newest step, the third is the largest
    // number of steps kept.
    history.Push(Step(1), false, 32);
    // A single step can be undone.
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    history.Push(Step(2), false, 32);
    history.Push(Step(3), false, 32);
    EXPECT_EQ(history.GetPosition(), 3);
    // The position goes from 3 to 2 and step 2 is returned: the state to go back to, not the step
    // being left.
    EXPECT_EQ(Tag(history.StepBack()), 2);
    EXPECT_FALSE(history.WasRedo());
    EXPECT_EQ(Tag(history.StepBack()), 1);
    EXPECT_EQ(history.GetPosition(), 1);
    // Back at the oldest of several steps: the oldest is the current state.
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(Tag(history.StepForward()), 2);
    EXPECT_TRUE(history.WasRedo());
    EXPECT_EQ(history.GetPosition(), 2);
    EXPECT_EQ(Tag(history.StepForward()), 3);
    EXPECT_FALSE(history.CanRedo());
}

TEST(YUndoHistoryTest, PushingAfterUndosReplacesTheCurrentStep)
{
    YUndoHistory history;
    for (int i = 1; i <= 4; ++i)
        history.Push(Step(i), false, 32);
    // The position runs 4, 3, 2, 3. Ending on a forward move leaves WasRedo true, so the last
    // check shows that Push resets it.
    history.StepBack();
    history.StepBack();
    history.StepForward();
    ASSERT_EQ(history.GetPosition(), 3);
    history.Push(Step(9), false, 32);
    // Position 3: the steps 3 and 4 go, the new one follows step 2.
    ASSERT_EQ(history.Count(), 3);
    EXPECT_EQ(Tag(history.At(0)), 1);
    EXPECT_EQ(Tag(history.At(1)), 2);
    EXPECT_EQ(Tag(history.At(2)), 9);
    EXPECT_EQ(history.GetPosition(), 3);
    EXPECT_FALSE(history.WasRedo());
}

TEST(YUndoHistoryTest, TheStepBeyondTheLimitPushesTheOldestOut)
{
    YUndoHistory history;
    for (int i = 1; i <= 33; ++i)
        history.Push(Step(i), false, YUndoHistory::kLimit);
    // Step 33 exceeds the limit by one, so step 1 goes and step 2 becomes the oldest. The position
    // stays at the end, 32, and does not count on to 33.
    EXPECT_EQ(history.Count(), 32);
    EXPECT_EQ(history.GetPosition(), 32);
    EXPECT_EQ(Tag(history.At(0)), 2);
    EXPECT_EQ(Tag(history.Newest()), 33);
}

TEST(YUndoHistoryTest, EqualSnapshotsAreDroppedOnlyWhenCompared)
{
    YUndoHistory history;
    history.Push(Snapshot(1), true, 32);
    history.Push(Snapshot(1), true, 32);
    EXPECT_EQ(history.Count(), 1);
    history.Push(Snapshot(2), true, 32);
    EXPECT_EQ(history.Count(), 2);
    // Equal to the newest step, but stored because no comparison was asked for.
    history.Push(Snapshot(2), false, 32);
    EXPECT_EQ(history.Count(), 3);
    // Parameter steps are never compared.
    history.Push(Step(1), true, 32);
    history.Push(Step(1), true, 32);
    EXPECT_EQ(history.Count(), 5);
    EXPECT_EQ(history.GetPosition(), 5);
}

TEST(YUndoHistoryTest, ADroppedSnapshotStillMovesThePositionToTheEnd)
{
    YUndoHistory history;
    history.Push(Snapshot(1), true, 32);
    history.Push(Snapshot(2), true, 32);
    history.Push(Snapshot(3), true, 32);
    history.StepBack();
    // Position 2 of 3: steps 2 and 3 go, and the new snapshot equals step 1, the newest left.
    history.Push(Snapshot(1), true, 32);
    // The order inside Push matters: compared before the cut, Snapshot(1) would have met step 3,
    // differed from it and been stored, giving a count of 2.
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.GetPosition(), 1);
    history.Push(Snapshot(2), true, 32);
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.GetPosition(), 2);
}

TEST(YUndoHistoryTest, RemovingAndCountingKeepThePositionInside)
{
    YUndoHistory history;
    for (int i = 1; i <= 5; ++i)
        history.Push(Step(i), false, 32);
    history.RemoveAt(0);
    EXPECT_EQ(history.Count(), 4);
    EXPECT_EQ(history.GetPosition(), 4);
    EXPECT_EQ(Tag(history.At(0)), 2);
    // Four steps are left, so the valid indices are 0 to 3 and 4 is the first one refused.
    ExpectMessage([&] { history.RemoveAt(4); }, "Index out of range.");
    ExpectMessage([&] { history.RemoveAt(-1); }, "Index out of range.");
    // Shrinking pulls the position along from 4 to 2, so it never points past the last step.
    history.SetCount(2);
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.GetPosition(), 2);
    // SetCount only shortens; a larger number adds no empty steps.
    history.SetCount(7);
    EXPECT_EQ(history.Count(), 2);
    history.Clear();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.GetPosition(), 0);
    EXPECT_FALSE(history.CanUndo());
}

TEST(YUndoHistoryTest, StepsKeepTheirEntriesInOrder)
{
    YUndoStep step(YUndoStep::kParameters);
    // Index 4 is added before 2 to show that entries keep the order of the calls and are not
    // sorted by index.
    step.Add(4, 0.25);
    step.Add(2, 0.5);
    EXPECT_TRUE(step.Holds(2));
    EXPECT_FALSE(step.Holds(3));
    ASSERT_EQ(step.GetEntries().Count(), 2);
    EXPECT_EQ(step.GetEntries()[0].index, 4);
    EXPECT_EQ(step.GetEntries()[1].value, 0.5);
    EXPECT_EQ(YUtf8::Encode(step.GetDocument().GetName().ToStdU16()), "Undo");
}

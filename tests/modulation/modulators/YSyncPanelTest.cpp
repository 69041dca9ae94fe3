#include "modulation/modulators/YSyncPanel.h"

#include <gtest/gtest.h>

TEST(YSyncPanelTest, SwitchIsNamedWithThePrefixAndCarriesThePanelText)
{
    YSyncPanel panel;
    panel.Init(nullptr, YString("LFO 1 "));
    EXPECT_EQ(panel.Enabled().GetName(false), YString("LFO 1 Sync"));
    EXPECT_EQ(panel.Enabled().GetHelpText(),
              YString("<name>Synchronization panel</name> contains parameters for the to-host synchronization."));
    EXPECT_EQ(YSyncPanel::GetGroup(), YString("sync"));
    EXPECT_FALSE(panel.IsOn());
}

TEST(YSyncPanelTest, OffOrUnknownLengthLeavesSpeedAndPhase)
{
    YSyncPanel panel;
    panel.Init(nullptr, YString());
    double phase = 0.3;
    double speed = 0.01;
    panel.SetCyclesPerWholeNote(1.0);
    EXPECT_FALSE(panel.Apply(phase, speed, 120.0, 8.0, true, 48000.0));
    panel.Enabled().SetNormalized(1.0);
    panel.SetCyclesPerWholeNote(YSyncPanel::kUnknownCycles);
    EXPECT_FALSE(panel.Apply(phase, speed, 120.0, 8.0, true, 48000.0));
    EXPECT_DOUBLE_EQ(phase, 0.3);
    EXPECT_DOUBLE_EQ(speed, 0.01);
}

TEST(YSyncPanelTest, TempoSetsSpeedAndPlayingPositionSetsPhase)
{
    YSyncPanel panel;
    panel.Init(nullptr, YString());
    panel.Enabled().SetNormalized(1.0);
    panel.SetCyclesPerWholeNote(4.0); // one cycle per quarter note
    panel.SetPhaseOffset(0.125);
    double phase = 0.0;
    double speed = 0.0;
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, 3.0, false, 48000.0));
    // 120 bpm: 2 quarter notes per second, so 2 cycles per second.
    EXPECT_DOUBLE_EQ(speed, 2.0 / 48000.0);
    EXPECT_DOUBLE_EQ(phase, 0.0);
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, 3.0, true, 48000.0));
    EXPECT_DOUBLE_EQ(phase, 3.0 + 0.125);
    // An unknown position leaves the phase.
    phase = 0.5;
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, -1.0, true, 48000.0));
    EXPECT_DOUBLE_EQ(phase, 0.5);
}

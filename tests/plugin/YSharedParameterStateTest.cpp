/*
 * Checks the shared state's starting values and its note table, tuned so that note 69 is 440 Hz
 * and 12 notes up double the frequency.
 */
#include "plugin/YSharedParameterState.h"

#include <gtest/gtest.h>

TEST(YSharedParameterStateTest, NoteTableAndInitialValues)
{
    const YSharedParameterState& s = YSharedParameterState::Get();
    EXPECT_DOUBLE_EQ(s.noteFrequencies[69], 440.0);
    EXPECT_DOUBLE_EQ(s.noteFrequencies[81], 880.0);
    EXPECT_NEAR(s.noteFrequencies[60], 261.6255653, 1e-6);
    EXPECT_NEAR(s.noteFrequencies[0], 8.1757989, 1e-6);
    EXPECT_EQ(s.modulationRun, 0);
    EXPECT_EQ(s.modulationContext, nullptr);
    EXPECT_EQ(s.modulationBlockLength, 16);
    EXPECT_EQ(s.reserved1, 1);
    EXPECT_EQ(s.reserved4, 0.5);
}

/*
 * Checks how a phase sync shares one rate and phase among the callers of a block. Apply takes both
 * by reference: a changed rate is stored when nothing is pending, and otherwise the stored rate is
 * written back into the caller's variable. NextBlock ends the pending state, after which a new
 * rate can be taken, while an unchanged one continues from the stored end phase. The last test
 * compares a group object, advanced by one call per block, with separate records that are each
 * advanced.
 */
#include "modulation/modulators/YModulatorPhaseSync.h"

#include <gtest/gtest.h>

TEST(YModulatorPhaseSyncTest, FirstRateIsTakenWithItsPhaseAndEndPhase)
{
    YModulatorPhaseSync sync;
    double phase = 0.25;
    double rate = 0.001;
    EXPECT_TRUE(sync.Apply(phase, rate, 500));
    EXPECT_TRUE(sync.IsPending());
    EXPECT_DOUBLE_EQ(sync.GetRate(), 0.001);
    EXPECT_DOUBLE_EQ(sync.GetPhase(), 0.25);
    // 500 x 0.001 + 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(sync.GetEndPhase(), 0.75);
    EXPECT_DOUBLE_EQ(phase, 0.25);
    EXPECT_DOUBLE_EQ(rate, 0.001);
}

TEST(YModulatorPhaseSyncTest, EndPhaseIsTheFractionalPart)
{
    YModulatorPhaseSync sync;
    double phase = 3.5;
    double rate = 0.002;
    sync.Apply(phase, rate, 1000); // 2 + 3.5 = 5.5
    EXPECT_DOUBLE_EQ(sync.GetEndPhase(), 0.5);
}

TEST(YModulatorPhaseSyncTest, ChangeWhilePendingKeepsTheStoredRate)
{
    YModulatorPhaseSync sync;
    double phase = 0.0;
    double rate = 0.001;
    sync.Apply(phase, rate, 100);
    double phase2 = 0.4;
    double rate2 = 0.003;
    // This offer comes before NextBlock, so Apply refuses it and overwrites rate2; both callers
    // then run at one rate within the block.
    EXPECT_FALSE(sync.Apply(phase2, rate2, 100));
    EXPECT_DOUBLE_EQ(rate2, 0.001);
    // Counter still 0: the phase is not handed back.
    EXPECT_DOUBLE_EQ(phase2, 0.4);
}

TEST(YModulatorPhaseSyncTest, CounterCatchingUpLetsTheNextChangeIn)
{
    YModulatorPhaseSync sync;
    double phase = 0.0;
    double rate = 0.001;
    sync.Apply(phase, rate, 100);
    // Without this call the second rate below would be refused, as in the test above.
    sync.NextBlock();
    EXPECT_FALSE(sync.IsPending());
    double phase2 = 0.9;
    double rate2 = 0.002;
    EXPECT_TRUE(sync.Apply(phase2, rate2, 100));
    EXPECT_DOUBLE_EQ(sync.GetRate(), 0.002);
    EXPECT_DOUBLE_EQ(sync.GetPhase(), 0.9);
}

TEST(YModulatorPhaseSyncTest, SameRateRunsOnFromTheStoredPhase)
{
    YModulatorPhaseSync sync;
    double phase = 0.0;
    double rate = 0.001;
    sync.Apply(phase, rate, 100); // end 0.1
    sync.NextBlock();
    double phase2 = 0.7; // the modulator's own idea is overridden
    // A difference of 1e-12 counts as the same rate, so Apply returns false and hands back the
    // stored 0.001 exactly.
    double rate2 = 0.001 + 1e-12;
    EXPECT_FALSE(sync.Apply(phase2, rate2, 100));
    EXPECT_DOUBLE_EQ(phase2, 0.1);
    EXPECT_DOUBLE_EQ(rate2, 0.001);
    sync.NextBlock();
    double phase3 = 0.0;
    double rate3 = 0.001;
    sync.Apply(phase3, rate3, 100);
    // The second run started at 0.1 and added 100 x 0.001; the tolerance allows for rounding in
    // the repeated sums.
    EXPECT_NEAR(phase3, 0.2, 1e-12);
}

TEST(YModulatorPhaseSyncTest, ResetForgetsEverything)
{
    YModulatorPhaseSync sync;
    double phase = 0.5;
    double rate = 0.01;
    sync.Apply(phase, rate, 10);
    sync.NextBlock();
    sync.Reset();
    EXPECT_FALSE(sync.IsPending());
    EXPECT_EQ(sync.GetBlockCounter(), 0);
    EXPECT_EQ(sync.GetRate(), 0.0);
}

TEST(YModulatorPhaseSyncTest, GroupsCountedOnceForAllReadAsRecordsCountedAtEveryBlock)
{
    // Each case offers group 1's rate at the blocks marked (the rate changing at some), group 2's
    // at every block; the groups must hand back what records counted at every block hand back.
    struct Case
    {
        const char* name;
        int32_t firstOffer;
        int32_t every;
    };
    const Case cases[] = {{"offered at every block", 0, 1},
                          {"offered every third block", 0, 3},
                          {"first offered after ten blocks", 10, 1},
                          {"first offered after ten blocks, then every seventh", 10, 7}};
    for (const Case& c : cases)
    {
        YModulatorPhaseSyncGroups groups;
        YModulatorPhaseSync records[2];
        for (int32_t block = 0; block < 60; ++block)
        {
            for (int32_t g = 0; g < 2; ++g)
            {
                // In the last case the first group is offered at blocks 10, 17, 24 and so on up to
                // 59.
                const bool offered = g == 1 || (block >= c.firstOffer && (block - c.firstOffer) % c.every == 0);
                if (!offered)
                    continue;
                // The rate steps every nine blocks through 0.001, 0.002 and 0.003, then repeats.
                // At block 20 the second group offers 0.003 + 0.0002 = 0.0032.
                const double offeredRate = 0.001 * (1 + (block / 9) % 3) + 0.0002 * g;
                double phase = 0.05 * (block % 7);
                double rate = offeredRate;
                double expectedPhase = phase;
                double expectedRate = offeredRate;
                const bool expectedTaken = records[g].Apply(expectedPhase, expectedRate, 32);
                EXPECT_EQ(groups.Apply(g, phase, rate, 32), expectedTaken) << c.name << ", block " << block;
                EXPECT_EQ(phase, expectedPhase) << c.name << ", block " << block << ", group " << g;
                EXPECT_EQ(rate, expectedRate) << c.name << ", block " << block << ", group " << g;
            }
            // One call advances both groups, while each record needs its own, even after a block
            // where its group offered nothing.
            groups.NextBlock();
            for (YModulatorPhaseSync& record : records)
                record.NextBlock();
        }
    }
}

/*
 * Checks how a fractional note number snaps to an allowed pitch class and how the output then
 * glides from the raw input to that note. The snapping cases call Quantize directly, with no
 * sample rate set. Most glide cases set speeds and sample rate, call Update to derive the rates
 * from them, then feed blocks through Process and read the state back. A result of -1 means no
 * note, but it can also be a real candidate one semitone below 0.
 */
#include "dsp/pitch/YNoteQuantizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
TEST(YNoteQuantizer, Defaults)
{
    YNoteQuantizer q;
    EXPECT_DOUBLE_EQ(q.GlideSpeed(), 0.5);
    EXPECT_DOUBLE_EQ(q.TrackingSpeed(), 0.5);
    EXPECT_EQ(q.Note(), -1);
    EXPECT_DOUBLE_EQ(q.Input(), -1.0);
    EXPECT_DOUBLE_EQ(q.Output(), -1.0);
    for (int c = 0; c < 12; ++c)
        EXPECT_TRUE(q.IsAllowed(c));
}

TEST(YNoteQuantizer, Update)
{
    YNoteQuantizer q;
    q.SetSampleRate(48000.0);
    q.Update();
    // At the default speed the time is 0.0625 x 48000 = 3000 samples, so the rate is 1/3001. The
    // added 1 keeps the divisor above zero when the time is 0.
    EXPECT_DOUBLE_EQ(q.ProgressRate(), 1.0 / (0.0625 * 48000.0 + 1.0));
    EXPECT_DOUBLE_EQ(q.TrackingTime(), 0.0625 * 48000.0);
}

struct SnapCase
{
    int allowedMask; // bit c allows pitch class c
    double x;
    int note;
};

// GoogleTest finds this overload by argument lookup when it prints a parameter. std::dec undoes
// the sticky std::hex, so the note is shown in decimal.
void PrintTo(const SnapCase& c, std::ostream* os)
{
    *os << "allowed 0x" << std::hex << c.allowedMask << std::dec << ", x " << c.x << ", note " << c.note;
}

class YNoteQuantizerSnap : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P(YNoteQuantizerSnap, Quantize)
{
    const SnapCase c = GetParam();
    YNoteQuantizer q;
    for (int pc = 0; pc < 12; ++pc)
        q.SetAllowed(pc, ((c.allowedMask >> pc) & 1) != 0);
    EXPECT_EQ(q.Quantize(c.x), c.note) << "x=" << c.x;
}

constexpr int kAll = 0xFFF;
constexpr int kOnlyC = 0x001;
constexpr int kMajor = 0xAB5; // C D E F G A B

// Halves between adjacent notes go to the even one (60.5 to 60, 61.5 to 62). A tie between allowed
// notes further apart goes to the lower: 66.0 lies 6 from both 60 and 72 and gives 60.
INSTANTIATE_TEST_SUITE_P(Cases, YNoteQuantizerSnap,
                         ::testing::Values(SnapCase{kAll, 60.3, 60}, SnapCase{kAll, 60.5, 60}, SnapCase{kAll, 61.5, 62},
                                           SnapCase{kOnlyC, 61.4, 60}, SnapCase{kOnlyC, 66.0, 60},
                                           SnapCase{kOnlyC, 65.9, 60}, SnapCase{kOnlyC, 66.6, 72},
                                           SnapCase{0, 60.0, -1}, SnapCase{kAll, -0.6, -1},
                                           SnapCase{kMajor, 61.2, 62}, SnapCase{kMajor, 60.8, 60},
                                           SnapCase{kMajor, 61.0, 60}, SnapCase{0x800, 0.2, -1}));

TEST(YNoteQuantizer, CandidateBelowZero)
{
    YNoteQuantizer q;
    q.SetAllAllowed(false);
    q.SetAllowed(11, true); // B: from r = 0 the candidate -1 is allowed
    EXPECT_EQ(q.Quantize(0.2), -1);
    EXPECT_EQ(q.Quantize(-0.2), -1);
    q.SetAllowed(11, false);
    q.SetAllowed(1, true);
    EXPECT_EQ(q.Quantize(0.2), 1);
}

TEST(YNoteQuantizer, GlidesTowardTheNote)
{
    YNoteQuantizer q;
    q.SetSampleRate(48000.0);
    q.Update();
    q.Process(60.3, 512);
    EXPECT_EQ(q.Note(), 60);
    EXPECT_DOUBLE_EQ(q.Output(), 60.3); // progress 0 on the first block
    double previous = q.Output();
    for (int i = 0; i < 2000; ++i)
    {
        q.Process(60.3, 512);
        EXPECT_LE(q.Output(), previous + 1e-12);
        previous = q.Output();
    }
    EXPECT_NEAR(q.Output(), 60.0, 1e-6);
    EXPECT_DOUBLE_EQ(q.Progress(), 1.0);
}

TEST(YNoteQuantizer, FullSpeedsReachTheNoteOnTheSecondBlock)
{
    YNoteQuantizer q;
    q.SetGlideSpeed(1.0);
    q.SetTrackingSpeed(1.0);
    q.SetSampleRate(48000.0);
    q.Update();
    EXPECT_DOUBLE_EQ(q.ProgressRate(), 1.0);
    q.Process(62.2, 64);
    EXPECT_DOUBLE_EQ(q.Output(), 62.2);
    // The nearest note is still 62, so progress runs on from 0 to 1 and the output lands on it
    // although the input has moved.
    q.Process(61.8, 64);
    EXPECT_DOUBLE_EQ(q.Output(), 62.0);
    EXPECT_DOUBLE_EQ(q.Deviation(), 61.8 - 62.0);
}

TEST(YNoteQuantizer, NewTargetRestartsTheGlide)
{
    YNoteQuantizer q;
    q.SetGlideSpeed(1.0);
    q.SetTrackingSpeed(1.0);
    q.SetSampleRate(48000.0);
    q.Update();
    q.Process(60.2, 64);
    q.Process(60.2, 64);
    EXPECT_DOUBLE_EQ(q.Output(), 60.0);
    // The note changes from 60 to 64, which puts progress back to 0, so the output starts again at
    // the raw input.
    q.Process(64.3, 64);
    EXPECT_EQ(q.Note(), 64);
    EXPECT_DOUBLE_EQ(q.Output(), 64.3);
}

TEST(YNoteQuantizer, NoNoteOrNegativePassesThrough)
{
    YNoteQuantizer q;
    q.SetSampleRate(48000.0);
    q.Update();
    q.Process(-3.0, 64);
    EXPECT_DOUBLE_EQ(q.Output(), -3.0);
    EXPECT_EQ(q.Note(), -1);
    q.SetAllAllowed(false);
    q.Process(61.3, 64);
    EXPECT_DOUBLE_EQ(q.Output(), 61.3);
    EXPECT_DOUBLE_EQ(q.Input(), 61.3);
    EXPECT_EQ(q.Note(), -1);
}

TEST(YNoteQuantizer, EmptyBlockKeepsTheState)
{
    YNoteQuantizer q;
    q.Process(60.4, 0); // sample rate 0: tracking time 0
    EXPECT_FALSE(std::isnan(q.Output()));
    EXPECT_FALSE(std::isnan(q.Deviation()));
}
} // namespace

/*
 * A moving average over a ring of recent samples is checked through its output, its running sum
 * and its stored window. Process writes one mean for each input sample and floors it at 0,
 * ProcessSigned leaves negative means alone, and Push only takes samples in. Window, position and
 * sum carry over from call to call and must agree, so most tests compare the sum with the stored
 * samples after a push, resize or reset. The rest cover storage, reserved or not, and recovery
 * from samples that are not finite.
 */
#include "dsp/delay/YMovingAverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

std::vector<float> Stored(const YMovingAverage& average)
{
    // Oldest first, starting at the position.
    std::vector<float> out;
    // The position marks the oldest sample, and the index wraps at the window length, not at the
    // capacity. A length of 0 skips the loop, and with it the modulo by zero.
    const int n = average.Length();
    for (int i = 0; i < n; ++i)
        out.push_back(average.Values()[(average.Position() + i) % n]);
    return out;
}

} // namespace

TEST(YMovingAverageTest, ShortLengthsGiveOneSample)
{
    // Fractions are cut off and the result is at least 1, so 1.9 and -3 both give one sample. The
    // mean is then the sample itself, with -2 raised to 0.
    for (double length : {0.7, 1.9, 0.0, -3.0})
    {
        YMovingAverage average;
        average.SetLength(length);
        EXPECT_EQ(average.Length(), 1) << length;
        std::vector<float> x{0.5f, -2.0f, 3.0f, 0.0f};
        average.Process(x.data(), x.data(), 4);
        EXPECT_EQ(x, (std::vector<float>{0.5f, 0.0f, 3.0f, 0.0f})) << length;
    }
}

TEST(YMovingAverageTest, MeanOfTheLastSamples)
{
    YMovingAverage average;
    average.SetLength(4);
    const std::vector<float> in(5, 1.0f);
    std::vector<float> out(5);
    average.Process(in.data(), out.data(), 5);
    // The window starts out full of zeros and the sum is divided by the whole length from the
    // first sample on, so the output climbs by a quarter.
    EXPECT_EQ(out, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
}

TEST(YMovingAverageTest, SameLengthKeepsSamplesAndSum)
{
    YMovingAverage average;
    average.SetLength(3.5);
    const std::vector<float> in{1, 2, 3, 4};
    average.Push(in.data(), 2);
    // 3.5 and 3.9 both come to 3 samples, so the second call must leave window and sum as they
    // are.
    average.SetLength(3.9);
    EXPECT_EQ(average.Sum(), 3.0);
    EXPECT_EQ(Stored(average), (std::vector<float>{0, 1, 2}));
}

TEST(YMovingAverageTest, NegativeInputClampsOutputButNotSum)
{
    YMovingAverage average;
    average.SetLength(2);
    std::vector<float> x(6, -1.0f);
    average.Process(x.data(), x.data(), 6);
    EXPECT_EQ(x, std::vector<float>(6, 0.0f));
    // Only the output is floored. The sum keeps the true -2, since otherwise samples leaving the
    // window would take away more than they had added.
    EXPECT_EQ(average.Sum(), -2.0);
}

TEST(YMovingAverageTest, PushOfAFullBlockReloadsTheWindow)
{
    YMovingAverage average;
    average.SetLength(3);
    const std::vector<float> in{9, 8, 1, 2, 3};
    // One sample first moves the position off 0, so the check below proves that the full block
    // sets it back.
    average.Push(in.data(), 1);
    // Of a block at least as long as the window only the last samples matter: 1, 2, 3 are kept,
    // and 9 and 8 are passed over.
    average.Push(in.data(), 5);
    EXPECT_EQ(average.Position(), 0);
    EXPECT_EQ(Stored(average), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(average.Sum(), 6.0);
    average.Push(in.data(), 2); // sample by sample: 9 replaces 1, 8 replaces 2
    EXPECT_EQ(Stored(average), (std::vector<float>{3, 9, 8}));
    EXPECT_EQ(average.Sum(), 20.0);
}

TEST(YMovingAverageTest, ResizeKeepingContentResamples)
{
    YMovingAverage average;
    average.SetLength(4);
    const std::vector<float> in{7, 0, 1, 2, 3};
    average.Push(in.data(), 1);
    average.Push(in.data() + 1, 4); // full reload: 0, 1, 2, 3
    const std::vector<float> more{4, 5};
    // The buffer now reads 4, 5, 2, 3 with the oldest sample in the middle, so the resize has to
    // put it in order before interpolating.
    average.Push(more.data(), 2); // ring now rotated: 2, 3, 4, 5
    ASSERT_NE(average.Position(), 0);
    average.ResizeKeepingContent(7, false);
    EXPECT_EQ(average.Position(), 0);
    // Seven points over the old three intervals give a step of 0.5, and the sum is taken anew from
    // the resized window: 24.5.
    EXPECT_EQ(Stored(average), (std::vector<float>{2, 2.5f, 3, 3.5f, 4, 4.5f, 5}));
    EXPECT_EQ(average.Sum(), 24.5);
    EXPECT_DOUBLE_EQ(average.InverseLength(), 1.0 / 7.0);
}

TEST(YMovingAverageTest, ResizeKeepingContentFromTheWorkedPoints)
{
    YMovingAverage average;
    average.SetLength(4);
    const std::vector<float> in{0, 1, 2, 3};
    average.Push(in.data(), 4);
    average.ResizeKeepingContent(7, false);
    EXPECT_EQ(Stored(average), (std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f, 3}));
    EXPECT_EQ(average.Sum(), 10.5);
}

TEST(YMovingAverageTest, ResizeKeepingContentClampsNegativesUnlessAsked)
{
    const std::vector<float> in{-1, 1, -1, 1};
    YMovingAverage clamped;
    clamped.SetLength(4);
    clamped.Push(in.data(), 4);
    // Two points keep the ends of the window, -1 and 1. With false the -1 becomes 0 and the sum
    // must follow, giving 1; with true both stay and the sum is 0.
    clamped.ResizeKeepingContent(2, false);
    EXPECT_EQ(Stored(clamped), (std::vector<float>{0, 1}));
    EXPECT_EQ(clamped.Sum(), 1.0);
    YMovingAverage kept;
    kept.SetLength(4);
    kept.Push(in.data(), 4);
    kept.ResizeKeepingContent(2, true);
    EXPECT_EQ(Stored(kept), (std::vector<float>{-1, 1}));
    EXPECT_EQ(kept.Sum(), 0.0);
}

TEST(YMovingAverageTest, ResetAndFree)
{
    YMovingAverage average;
    average.SetLength(3);
    const std::vector<float> in{1, 2};
    average.Push(in.data(), 2);
    average.Reset();
    EXPECT_EQ(average.Length(), 3);
    EXPECT_EQ(average.Sum(), 0.0);
    EXPECT_EQ(Stored(average), (std::vector<float>{0, 0, 0}));
    average.Free();
    EXPECT_EQ(average.Length(), 0);
    EXPECT_EQ(average.Values().Capacity(), 0);
    std::vector<float> x{5, 5};
    average.Process(x.data(), x.data(), 2); // an empty window is silent
    EXPECT_EQ(x, (std::vector<float>{0, 0}));
}

TEST(YMovingAverageTest, ProcessAgainstDirectMeans)
{
    YMovingAverage average;
    average.SetLength(37);
    std::vector<float> in(500);
    // The values are scattered but repeatable and lie from 0 up to 100/101, so the floor at 0
    // never takes part.
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>((i * 7919) % 101) / 101.0f;
    std::vector<float> out(in.size());
    for (std::size_t done = 0; done < in.size(); done += 64)
    {
        const int n = static_cast<int>(std::min<std::size_t>(64, in.size() - done));
        average.Process(in.data() + done, out.data() + done, n);
    }
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        double sum = 0;
        // Near the start fewer than 37 samples exist. The missing ones count as silence, so the
        // division is by 37 all the same.
        for (std::size_t k = 0; k < 37 && k <= i; ++k)
            sum += in[i - k];
        EXPECT_NEAR(out[i], sum / 37.0, 1e-6) << i;
    }
}

TEST(YMovingAverageTest, ShortWindowsLiveInline)
{
    YMovingAverage average;
    average.SetLength(5);
    EXPECT_EQ(average.Values().Capacity(), 5);
    average.SetLength(9);
    // Nine samples get a block of 16 places, while lengths 5 and 3 show a capacity equal to the
    // length.
    EXPECT_EQ(average.Values().Capacity(), 16);
    average.SetLength(12); // growing keeps the larger block
    EXPECT_EQ(average.Values().Capacity(), 16);
    average.SetLength(3);
    EXPECT_EQ(average.Values().Capacity(), 3);
}

TEST(YMovingAverageTest, NonFiniteSampleSpoilsOnlyItsOwnBlock)
{
    // An infinite sample would leave infinity minus infinity (NaN) in the running sum for good; the
    // window starts over from silence after its block instead.
    for (const float bad : {INFINITY, -INFINITY, std::nanf("")})
        for (const bool push : {false, true})
        {
            YMovingAverage average;
            average.SetLength(4);
            // The bad sample is the last of the three that are pushed, but lies inside the six
            // that are processed, with good ones after it.
            std::vector<float> block{1, 1, bad, 1, 1, 1};
            if (push)
                average.Push(block.data(), 3);
            else
                average.Process(block.data(), block.data(), 6);
            EXPECT_EQ(average.Sum(), 0.0);
            std::vector<float> ones(5, 1.0f);
            average.Process(ones.data(), ones.data(), 5);
            // The climb in quarters is that of a new window, so neither the bad sample nor the
            // ones around it are left in the sum.
            EXPECT_EQ(ones, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f})) << bad << " " << push;
        }
}

TEST(YMovingAverageTest, ReservedWindowChangesLengthWithinItsStorage)
{
    YMovingAverage average;
    average.Reserve(1000);
    EXPECT_EQ(average.Values().Capacity(), 1000) << "the room is the longest window, no more";
    const float* storage = average.Values().Data();
    for (const double length : {1000.0, 3.0, 17.5, 999.0, 1.0, 640.0})
    {
        average.SetLength(length);
        EXPECT_EQ(average.Values().Data(), storage) << length;
        std::vector<float> ones(700, 1.0f);
        average.Process(ones.data(), ones.data(), 700);
        const int32_t n = average.Length();
        // A new length starts from silence. A window of up to 700 samples is full of ones at the
        // end, while one of 1000 holds 700 ones and gives 0.7.
        EXPECT_FLOAT_EQ(ones.back(), n <= 700 ? 1.0f : 700.0f / static_cast<float>(n)) << length;
    }
}

TEST(YMovingAverageTest, SignedProcessKeepsNegativeMeans)
{
    // Levels and gains in decibels: the mean of -6, -12 and +3 is -5, not the floor at 0.
    YMovingAverage average;
    average.SetLength(3);
    std::vector<float> in{-6, -12, 3, -30, 9, 9, 9};
    std::vector<float> out(in.size());
    average.ProcessSigned(in.data(), out.data(), static_cast<int32_t>(in.size()));
    // Each value is the sum of the last three inputs over 3; the fourth is (-12 + 3 - 30) / 3 =
    // -13.
    const std::vector<float> expected{-2, -6, -5, -13, -6, -4, 9};
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
}

TEST(YMovingAverageTest, ReservedResizeKeepsContentWithoutNewStorage)
{
    // A window resized within its reserved storage keeps its block and gives the same stretched
    // history as one that grows its storage.
    const std::vector<float> in{-4, -2, 0, 2, 4, 6};
    YMovingAverage reserved;
    reserved.Reserve(64);
    YMovingAverage plain;
    for (YMovingAverage* average : {&reserved, &plain})
    {
        average->SetLength(6);
        average->Push(in.data(), 6);
        average->Push(in.data(), 2); // rotated: 0, 2, 4, 6, -4, -2
    }
    const float* storage = reserved.Values().Data();
    // Each resize works on the result of the one before, so a difference would carry on. After
    // length 1, the last resize has a single sample to start from.
    for (const double length : {11.0, 3.0, 40.0, 1.0, 7.0})
    {
        reserved.ResizeKeepingContent(length, true);
        plain.ResizeKeepingContent(length, true);
        EXPECT_EQ(reserved.Values().Data(), storage) << length;
        EXPECT_EQ(Stored(reserved), Stored(plain)) << length;
        EXPECT_EQ(reserved.Sum(), plain.Sum()) << length;
    }
}

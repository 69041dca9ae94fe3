#include "plugin/engine/YBlockHandOver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

// The hand-over between a host thread's changes and the blocks, driven as the top plug-in drives
// it: the blocks shape their outputs while asked and note each end, a change asks for silence on
// its own thread (waiting for the blocks) and opens again with the frames of silence its cleared
// delays need. A change that comes while the blocks still hold the silence of the previous one
// (the settings menu's two set-ups) must leave the silence owed to either: the blocks hold the
// longer of what is left and what the new change asks, then fade in without a step.

namespace
{

constexpr int32_t kFrames = 64;
constexpr double kRate = 48000.0;

/// The blocks' side: a stereo block of ones through the hand-over, its first channel kept.
class Blocks
{
public:
    explicit Blocks(YBlockHandOver& handOver) : m_handOver(handOver) {}

    void Play()
    {
        std::vector<float> left(kFrames, 1.0f), right(kFrames, 1.0f);
        float* outputs[2] = {left.data(), right.data()};
        if (m_handOver.IsShaping())
            m_handOver.Shape(outputs, 1, 2, 2, kFrames, kRate, false);
        m_handOver.NoteBlockEnd(kFrames);
        played.insert(played.end(), left.begin(), left.end());
    }

    /// A change asked on a thread of its own; the blocks play until it has its silence.
    void QuietWhilePlaying()
    {
        std::atomic<bool> quiet{false};
        std::thread change([&] {
            m_handOver.Quiet(true);
            quiet.store(true);
        });
        while (!quiet.load())
        {
            Play();
            std::this_thread::yield();
        }
        change.join();
    }

    std::vector<float> played;

private:
    YBlockHandOver& m_handOver;
};

struct HoldCase
{
    int32_t firstHold;
    /// Blocks played between the first change's end and the second's start.
    int32_t blocksBetween;
    int32_t secondHold;
};

class YBlockHandOverTest : public testing::TestWithParam<HoldCase>
{
};

} // namespace

TEST_P(YBlockHandOverTest, ASecondChangeKeepsTheSilenceOwedToEitherAndFadesInWithoutAStep)
{
    const HoldCase c = GetParam();
    YBlockHandOver handOver;
    Blocks blocks(handOver);
    for (int32_t i = 0; i < 4; ++i)
        blocks.Play();
    blocks.QuietWhilePlaying();
    handOver.Open(c.firstHold);
    const std::size_t firstOpen = blocks.played.size();
    for (int32_t i = 0; i < c.blocksBetween; ++i)
        blocks.Play();
    // While the blocks still hold the first change's silence, the second asks on this thread:
    // it meets them between two blocks, as a host thread's second set-up does. Otherwise they
    // fade in and must fade out again, while they play.
    const bool holding = c.firstHold > c.blocksBetween * kFrames;
    if (holding)
        handOver.Quiet(true);
    else
        blocks.QuietWhilePlaying();
    handOver.Open(c.secondHold);
    const std::size_t secondOpen = blocks.played.size();
    for (int32_t i = 0; i < (c.firstHold + c.secondHold) / kFrames + 8; ++i)
        blocks.Play();
    const std::vector<float>& out = blocks.played;

    // Silent for the first hold; after the second change for its own, and while the first still
    // held when the second came, on until both have passed.
    const std::size_t firstEnd = firstOpen + static_cast<std::size_t>(c.firstHold);
    const std::size_t secondEnd = secondOpen + static_cast<std::size_t>(c.secondHold);
    const std::size_t silentUntil = holding ? std::max(firstEnd, secondEnd) : secondEnd;
    for (std::size_t i = firstOpen; i < firstEnd; ++i)
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    for (std::size_t i = holding ? firstOpen : secondOpen; i < silentUntil; ++i)
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    // Then a fade in, no step anywhere from the first change on, and the signal back in full.
    const float step = static_cast<float>(1.0 / (YBlockHandOver::kFadeSeconds * kRate));
    for (std::size_t i = firstOpen + 1; i < out.size(); ++i)
        ASSERT_LE(std::abs(out[i] - out[i - 1]), step * 1.001f) << "sample " << i;
    EXPECT_EQ(out.back(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Holds, YBlockHandOverTest,
                         testing::Values(HoldCase{1000, 0, 1000}, HoldCase{1000, 3, 100}, HoldCase{1000, 3, 2000},
                                         HoldCase{100, 0, 1000}, HoldCase{30, 2, 500}, HoldCase{2000, 1, 0}));

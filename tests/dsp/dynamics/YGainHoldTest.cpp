/*
 * Checks a sliding minimum over gains at two depths. The upper tests drive YGainHold through
 * Reserve, SetLength and repeated in-place Process calls, against a direct search of each window
 * or against PlainHold, a scalar model. The last test calls the Run and Close kernels directly and
 * compares them with plain loops written out in the test. Generated gains come from fixed seeds,
 * so a failure repeats exactly. Where zeros of both signs or NaNs occur, results are compared as
 * bit patterns, which makes the operand order of each minimum part of what is tested.
 */
#include "dsp/dynamics/YGainHold.h"
#include "dsp/dynamics/detail/YGainHoldForms.h"
#include "kernels/YKernelDispatch.h"
#include "platform/cpu/YCpuProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// The gain hold gives each gain the smallest of the window of the last N gains that ends at it,
// whatever blocks the gains arrive in; compared here with the minimum taken over the window.

namespace
{

std::vector<float> Gains(std::size_t n, uint32_t seed)
{
    // Falling and rising stretches with noise on them, as a compressor's gain moves.
    std::vector<float> out(n);
    uint32_t state = seed;
    float g = 1.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        // The unsigned state wraps modulo 2^32 by definition. Its top 24 bits fit a float exactly,
        // so step lies in [-0.5, 0.5) on every platform.
        state = state * 1664525u + 1013904223u;
        const float step = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        // Noise moves the gain by at most 0.01 a step, while the drift adds up to about -0.3 over
        // one stretch of 300 gains and +0.36 over the next.
        g = std::clamp(g + 0.02f * step + ((i / 300) % 2 == 0 ? -0.001f : 0.0012f), 0.05f, 2.0f);
        out[i] = g;
    }
    return out;
}

/// The segment form of the hold one gain at a time, in plain comparisons: the bits every form keeps.
struct PlainHold
{
    // The extra slot at index length is never written and stays kNone, so the last position of a
    // segment reads "nothing earlier" without a special case.
    explicit PlainHold(int32_t length) : length(length), tails(static_cast<std::size_t>(length) + 1, kNone) {}
    float Hold(float x)
    {
        // Time is cut into segments of length gains. The window ending at position p is this
        // segment's gains up to p plus the previous segment's from p + 1 on, whose minimum is
        // already in tails[p + 1]. With length 3 and gains 5, 1, 4, 2, the first segment closes to
        // tails 1, 1, 4; gain 2 then reads tails[1] = 1 and holds 1, the minimum of 1, 4, 2.
        const float earlier = tails[static_cast<std::size_t>(position) + 1];
        tails[static_cast<std::size_t>(position)] = x;
        // std::min returns its first argument on a tie or when either side is NaN. So running
        // keeps the earlier of two zeros and skips NaN gains; swapping the arguments would change
        // the bits.
        running = std::min(running, x);
        const float held = std::min(running, earlier);
        if (++position == length)
        {
            // Going backwards turns the stored gains into suffix minima in place. With tail as
            // first argument, the later of two tied zeros survives here, the opposite of the
            // running minimum.
            float tail = kNone;
            for (int32_t i = length - 1; i >= 0; --i)
                tails[static_cast<std::size_t>(i)] = tail = std::min(tail, tails[static_cast<std::size_t>(i)]);
            position = 0;
            running = kNone;
        }
        return held;
    }
    static constexpr float kNone = std::numeric_limits<float>::max();
    int32_t length;
    int32_t position = 0;
    float running = kNone;
    std::vector<float> tails;
};

/// Gains drawn from a few values, so that equal ones meet everywhere: signed zeros (which compare
/// equal with other bits), infinities, NaNs and the largest finite gain among them.
std::vector<float> TiedGains(std::size_t n, uint32_t seed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f, -0.0f, 0.5f, 0.25f, inf, -inf, nan, std::numeric_limits<float>::max(), 1.0f, -0.0f};
    std::vector<float> gains(n);
    uint32_t state = seed;
    for (float& g : gains)
    {
        state = state * 1664525u + 1013904223u;
        // The upper bits choose the value because the low bits of such a generator repeat with
        // short periods.
        g = values[(state >> 16) % (sizeof values / sizeof values[0])];
    }
    return gains;
}

// Comparing floats with == would take 0.0 and -0.0 as the same and a NaN as different from itself;
// the copied bits settle both cases.
uint32_t Bits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

} // namespace

TEST(YGainHoldTest, EachGainIsTheSmallestOfItsWindowInBlocksOfAnyLength)
{
    const std::vector<float> gains = Gains(5000, 7u);
    for (const int32_t length : {1, 2, 7, 64, 961})
        for (const int32_t block : {1, 37, 512, 2000})
        {
            YGainHold hold;
            hold.Reserve(length);
            hold.SetLength(length);
            std::vector<float> held = gains;
            for (std::size_t at = 0; at < held.size(); at += static_cast<std::size_t>(block))
                hold.Process(held.data() + at, static_cast<int32_t>(std::min<std::size_t>(block, held.size() - at)));
            for (std::size_t i = 0; i < gains.size(); ++i)
            {
                // The window is cut short at the start of the stream: with length 7, gain 3 looks
                // at 0 to 3, gain 10 at 4 to 10.
                const std::size_t first = i + 1 >= static_cast<std::size_t>(length) ? i + 1 - static_cast<std::size_t>(length) : 0;
                const float expected = *std::min_element(gains.begin() + static_cast<std::ptrdiff_t>(first),
                                                         gains.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                ASSERT_EQ(held[i], expected) << "length " << length << ", blocks of " << block << ", gain " << i;
            }
        }
}

TEST(YGainHoldTest, ARestartForgetsTheGainsBeforeIt)
{
    YGainHold hold;
    hold.Reserve(100);
    hold.SetLength(100);
    std::vector<float> low(50, 0.1f), high(50, 0.9f);
    hold.Process(low.data(), 50);
    hold.Restart();
    hold.Process(high.data(), 50);
    EXPECT_EQ(*std::min_element(high.begin(), high.end()), 0.9f);
    // Without the restart the low gains would still be in the window.
    hold.Process(low.data(), 50);
    // The window of the first gain here reaches back over 99 earlier ones, the 50 low and 49 high,
    // so the minimum carries across Process calls.
    std::vector<float> after(10, 0.9f);
    hold.Process(after.data(), 10);
    EXPECT_EQ(after[0], 0.1f);
}

TEST(YGainHoldTest, BlocksKeepThePlainFormsBitsWithTiedZerosInfinitiesAndNaNs)
{
    const std::vector<float> gains = TiedGains(3000, 11u);
    for (const int32_t length : {2, 3, 4, 5, 7, 8, 9, 16, 63, 64, 65, 500})
        for (const int32_t block : {1, 3, 4, 5, 8, 31, 32, 33, 256, 3000})
        {
            YGainHold hold;
            hold.Reserve(length);
            hold.SetLength(length);
            PlainHold plain(length);
            std::vector<float> held = gains;
            for (std::size_t at = 0; at < held.size(); at += static_cast<std::size_t>(block))
                hold.Process(held.data() + at, static_cast<int32_t>(std::min<std::size_t>(block, held.size() - at)));
            // Hold advances the model's state, so it must run exactly once for each gain, in
            // order.
            for (std::size_t i = 0; i < gains.size(); ++i)
                ASSERT_EQ(Bits(held[i]), Bits(plain.Hold(gains[i])))
                    << "length " << length << ", blocks of " << block << ", gain " << i;
        }
}

TEST(YGainHoldTest, EachFormOfThePassesKeepsThePlainLoopsBits)
{
    struct Form
    {
        const char* name;
        YGainHoldSteps::RunKernel* run;
        YGainHoldSteps::CloseKernel* close;
    };
    std::vector<Form> forms = {{"sse2", YGainHoldSteps::Run.Form(YKernelForm::Sse2), YGainHoldSteps::Close.Form(YKernelForm::Sse2)}};
    // The AVX2 kernels may run only where the processor has the instructions, hence the measured
    // level.
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({"avx2", YGainHoldSteps::Run.Form(YKernelForm::Avx2), YGainHoldSteps::Close.Form(YKernelForm::Avx2)});
    const std::vector<float> gains = TiedGains(1100, 5u);
    const std::vector<float> earlier = TiedGains(1100, 9u);
    const float largest = std::numeric_limits<float>::max();
    // The lengths are 0 to 17, 31, 32, 33, 64 and 1000, which lie on and around multiples of 4 and
    // 8; the offsets shift the slots' alignment.
    for (const Form& form : forms)
        for (int32_t n = 0; n <= 1000; n += n < 17 ? 1 : n < 31 ? 14 : n < 33 ? 1 : n < 64 ? 31 : 936)
            for (const int32_t offset : {0, 1, 3})
                for (const float start : {largest, 0.25f, -0.0f})
                {
                    // The run: slots of n + 1 values after offset ones, against the plain loop.
                    std::vector<float> g(gains.begin() + offset, gains.begin() + offset + n);
                    std::vector<float> slots(earlier.begin(), earlier.begin() + offset + n + 1);
                    std::vector<float> plainG = g;
                    std::vector<float> plainSlots = slots;
                    float running = start;
                    for (int32_t i = 0; i < n; ++i)
                    {
                        const float x = plainG[static_cast<std::size_t>(i)];
                        // Slot i + 1 must be read before the next gain overwrites it, and the last
                        // gain reads slot n, hence n + 1 slots.
                        const float before = plainSlots[static_cast<std::size_t>(offset + i + 1)];
                        plainSlots[static_cast<std::size_t>(offset + i)] = x;
                        running = std::min(running, x);
                        plainG[static_cast<std::size_t>(i)] = std::min(running, before);
                    }
                    const float ran = form.run(g.data(), slots.data() + offset, n, start);
                    ASSERT_EQ(Bits(ran), Bits(running)) << form.name << " run of " << n << " at " << offset;
                    for (std::size_t i = 0; i < g.size(); ++i)
                        ASSERT_EQ(Bits(g[i]), Bits(plainG[i])) << form.name << " run of " << n << ", gain " << i;
                    for (std::size_t i = 0; i < slots.size(); ++i)
                        ASSERT_EQ(Bits(slots[i]), Bits(plainSlots[i])) << form.name << " run of " << n << ", slot " << i;

                    // The close: suffix minima from the last slot down, the guards around untouched.
                    std::vector<float> tails(gains.begin(), gains.begin() + offset + n + 1);
                    std::vector<float> plainTails = tails;
                    float tail = start;
                    for (int32_t i = n - 1; i >= 0; --i)
                        plainTails[static_cast<std::size_t>(offset + i)] = tail =
                            std::min(tail, plainTails[static_cast<std::size_t>(offset + i)]);
                    // With n = 0 the expected result is start itself, with every slot unchanged.
                    const float closed = form.close(tails.data() + offset, n, start);
                    ASSERT_EQ(Bits(closed), Bits(tail)) << form.name << " close of " << n << " at " << offset;
                    for (std::size_t i = 0; i < tails.size(); ++i)
                        ASSERT_EQ(Bits(tails[i]), Bits(plainTails[i])) << form.name << " close of " << n << ", slot " << i;
                }
}

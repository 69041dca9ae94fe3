#include "kernels/shapers/YWaveShaper.h"

#include "kernels/YKernels.h"
#include "kernels/shapers/YSaturationAntialiasing.h"
#include "tests/kernels/detail/KernelTestSupport.h"
#include "tests/support/YSaturationFormulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

YWaveShaper Shaper(int32_t type, double threshold = 0.0, bool antialias = false)
{
    YWaveShaper shaper;
    shaper.Setup(type, threshold, true, antialias);
    return shaper;
}

float Sample(YWaveShaper& shaper, float x)
{
    YShaperChannelState state;
    return shaper.ProcessSample(state, x);
}

// Runs one channel through ProcessChannels without ramps (the block kernel).
std::vector<float> Block(YWaveShaper& shaper, const std::vector<float>& in, double mix = 1.0, double gain = 1.0,
                         double even = 0.0)
{
    std::vector<float> out(in.size());
    YShaperChannelState state;
    const float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    shaper.ProcessChannels(&state, inputs, outputs, static_cast<int32_t>(in.size()), 1, false, mix, 0.0, gain, 0.0,
                           even, 0.0);
    return out;
}

} // namespace

TEST(YWaveShaperTest, ShapeNamesInTableOrder)
{
    const char* names[] = {"Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1", "Clip 2", "Clip 3", "Folder 1", "Folder 2", "Disabled"};
    for (int32_t i = 0; i < YWaveShaper::kShapeCount; ++i)
        EXPECT_EQ(std::string(YWaveShaper::ShapeName(i)), names[i]);
    EXPECT_EQ(YWaveShaper::ShapeName(10), nullptr);
    EXPECT_EQ(YWaveShaper::ShapeName(-1), nullptr);
}

TEST(YWaveShaperTest, NewRecordIsSoftOneNormalised)
{
    YWaveShaper shaper;
    EXPECT_EQ(shaper.m_type, 0);
    EXPECT_EQ(shaper.m_mix, 1.0f);
    EXPECT_FALSE(shaper.m_antialiased);
    EXPECT_TRUE(shaper.m_normalize);
    EXPECT_NEAR(shaper.m_outputGain, 1.5707964f, 1e-6f);
    EXPECT_NE(shaper.m_kernel, nullptr);
}

TEST(YWaveShaperTest, NormalisedClippingShapesReachOneAtOneWithSlopeOneBeforeGain)
{
    for (int32_t type = 0; type <= 6; ++type)
    {
        YWaveShaper shaper = Shaper(type);
        EXPECT_EQ(Sample(shaper, 1.0f), 1.0f) << type;
        EXPECT_EQ(Sample(shaper, -3.0f), -1.0f) << type;
        const std::vector<float> out = Block(shaper, {1.0f, 1.5f, -1.0f, 20.0f, 0.99999f});
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[1], 1.0f);
        EXPECT_EQ(out[2], -1.0f);
        EXPECT_EQ(out[3], 1.0f);
        EXPECT_NEAR(out[4], 1.0f, 1e-4f) << type;
        // Every curve leaves the origin with slope 1 before the output gain.
        EXPECT_NEAR(Sample(shaper, 1e-4f) / 1e-4f, shaper.m_outputGain, 2e-3f * shaper.m_outputGain) << type;
    }
}

TEST(YWaveShaperTest, EndValuesAndGains)
{
    EXPECT_NEAR(Shaper(2).m_outputGain, 2.0f, 1e-6f);
    EXPECT_NEAR(Shaper(3).m_outputGain, 2.0f, 1e-6f);
    EXPECT_NEAR(Shaper(0).m_endValue, 0.63661975f, 1e-6f);
    YWaveShaper soft4 = Shaper(3);
    EXPECT_NEAR(Sample(soft4, 0.5f), 0.8f, 1e-6f);
}

TEST(YWaveShaperTest, ThresholdPassesLinearlyBelowAndJoinsTheCurve)
{
    YWaveShaper shaper = Shaper(0, 0.25);
    EXPECT_NEAR(Sample(shaper, 0.2f), 0.2f * shaper.m_outputGain, 1e-7f);
    EXPECT_NEAR(Sample(shaper, 0.25f), 0.25f * shaper.m_outputGain, 1e-7f);
    EXPECT_NEAR(Sample(shaper, 0.2501f), 0.2501f * shaper.m_outputGain, 1e-4f);
    EXPECT_EQ(Sample(shaper, 1.0f), 1.0f);
    EXPECT_NEAR(Sample(shaper, 0.99999f), 1.0f, 1e-4f);
}

TEST(YWaveShaperTest, FoldersReflectTheInput)
{
    YWaveShaper folder = Shaper(7);
    EXPECT_NEAR(Sample(folder, 1.25f), Sample(folder, 0.75f), 1e-6f);
    EXPECT_NEAR(Sample(folder, -2.5f), Sample(folder, -0.5f), 1e-6f);
    const std::vector<float> out = Block(folder, {1.25f, -2.5f, 0.75f, -0.5f, 3.25f});
    EXPECT_NEAR(out[0], out[2], 1e-6f);
    EXPECT_NEAR(out[1], out[3], 1e-6f);
    EXPECT_NEAR(out[4], out[2], 1e-6f);

    // With a threshold the distance above it is folded once |x| passes 1.
    YWaveShaper folder2 = Shaper(8, 0.25);
    EXPECT_NEAR(Sample(folder2, 0.1f), 0.1f * folder2.m_outputGain, 1e-7f);
    const float q = 1.0f / 0.75f;
    const float d = (1.5f - 0.25f) * q;
    const float folded = (1.0f - (d - 1.0f)) * 0.75f;
    YWaveShaper reference = Shaper(8, 0.25);
    EXPECT_NEAR(Sample(folder2, 1.5f), Sample(reference, folded + 0.25f), 1e-5f);
}

TEST(YWaveShaperTest, DisabledPassesTheGainedInput)
{
    for (int32_t type : {9, 10, -1, 1000})
    {
        YWaveShaper shaper = Shaper(type);
        EXPECT_EQ(Sample(shaper, 0.7f), 0.7f);
        const std::vector<float> out = Block(shaper, {0.5f, -3.0f}, 0.3, 2.0, 1.0);
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[1], -6.0f);
        EXPECT_EQ(shaper.m_outputGain, 1.0f);
    }
}

TEST(YWaveShaperTest, DryMixAndZeroInput)
{
    for (int32_t type = 0; type <= 9; ++type)
    {
        YWaveShaper shaper = Shaper(type);
        const std::vector<float> out = Block(shaper, {0.3f, -0.8f, 1.7f, 0.0f, 0.1f}, 0.0);
        EXPECT_EQ(out[0], 0.3f);
        EXPECT_EQ(out[1], -0.8f);
        EXPECT_EQ(out[2], 1.7f);
        shaper.m_mix = 1.0f;
        shaper.m_evenHarmonics = 1.0f;
        EXPECT_EQ(Sample(shaper, 0.0f), 0.0f);
    }
}

TEST(YWaveShaperTest, ThresholdLimitOfTheConfigurations)
{
    YWaveShaper plain = Shaper(1, 1e-8, true);
    EXPECT_TRUE(plain.m_antialiased);
    EXPECT_EQ(plain.m_scaleA, 1.1941919f);
    YWaveShaper threshold = Shaper(1, 1.1e-8, true);
    EXPECT_FALSE(threshold.m_antialiased);
    EXPECT_EQ(threshold.m_kernel, YKernels::SelectShaperKernel(false, true, false, 1));
}

TEST(YWaveShaperTest, FoldersAreNeverAntialiased)
{
    for (int32_t type : {7, 8})
    {
        YWaveShaper shaper = Shaper(type, 0.0, true);
        EXPECT_FALSE(shaper.m_antialiased);
        EXPECT_EQ(shaper.m_kernel, YKernels::SelectShaperKernel(false, false, true, type));
    }
}

TEST(YWaveShaperTest, TheGlobalSwitchForbidsAntialiasing)
{
    SetSaturationAntialiasing(false);
    YWaveShaper shaper = Shaper(4, 0.0, true);
    EXPECT_FALSE(shaper.m_antialiased);
    SetSaturationAntialiasing(true);
    EXPECT_TRUE(GetSaturationAntialiasing());
    shaper.Setup(4, 0.0, true, true);
    EXPECT_TRUE(shaper.m_antialiased);
    EXPECT_EQ(std::string(kSaturationAntialiasingKey), "SaturationAntialiasing");
}

TEST(YWaveShaperTest, UnchangedSetupChangesNothing)
{
    YWaveShaper shaper = Shaper(5, 0.3);
    shaper.m_level = 42.0f;
    shaper.Setup(5, 0.3 + 1e-12, true, false);
    EXPECT_EQ(shaper.m_level, 42.0f);
    shaper.Setup(5, 0.31, true, false);
    EXPECT_EQ(shaper.m_level, 1.0f);
}

// A threshold moved by Setup (in force or not, as before, and the reverse) leaves the record as a
// record set up at the new threshold has it, for every shape and antialiasing request: its scales,
// end value, gain and level, and the block it shapes.
TEST(YWaveShaperTest, AMovedThresholdShapesAsAFreshSetup)
{
    std::vector<float> in(96);
    KernelTest::Fill(in.data(), in.size(), 17u, 1.5, true);
    const auto same = [](float e, float a) { return std::memcmp(&e, &a, sizeof(e)) == 0; };
    const double moves[][2] = {{0.3, 0.45}, {0.2, 0.9999999999}, {0.0, 5e-9}, {5e-9, 0.0}, {0.3, 0.0}, {0.0, 0.6}};
    for (int32_t type = 0; type <= 9; ++type)
        for (bool antialias : {false, true})
            for (const auto& move : moves)
            {
                YWaveShaper moved = Shaper(type, move[0], antialias);
                moved.Setup(type, move[1], true, antialias);
                YWaveShaper fresh = Shaper(type, move[1], antialias);
                const std::string where = "type " + std::to_string(type) + " antialias " + std::to_string(antialias) +
                                          " from " + std::to_string(move[0]) + " to " + std::to_string(move[1]);
                EXPECT_TRUE(same(fresh.m_threshold, moved.m_threshold)) << where;
                EXPECT_TRUE(same(fresh.m_scaleA, moved.m_scaleA)) << where;
                EXPECT_TRUE(same(fresh.m_scaleB, moved.m_scaleB)) << where;
                EXPECT_TRUE(same(fresh.m_foldScale, moved.m_foldScale)) << where;
                EXPECT_TRUE(same(fresh.m_endValue, moved.m_endValue)) << where;
                EXPECT_TRUE(same(fresh.m_outputGain, moved.m_outputGain)) << where;
                EXPECT_TRUE(same(fresh.m_level, moved.m_level)) << where;
                const std::vector<float> expected = Block(fresh, in, 0.8, 1.2, 0.1);
                const std::vector<float> got = Block(moved, in, 0.8, 1.2, 0.1);
                EXPECT_EQ(0, std::memcmp(expected.data(), got.data(), sizeof(float) * in.size())) << where;
            }
}

// A steady input settles on the shape's own value whether antialiased or not: after the first
// step from the zeroed memory, the antialiased form has no step left to average over.
TEST(YWaveShaperTest, SteadyInputGivesTheShapesValueWithAndWithoutAntialiasing)
{
    for (int32_t type = 0; type <= 8; ++type)
        for (const bool antialias : {false, true})
            for (const float x : {0.5f, -0.3f, 0.9f, 1.0f, 1.5f, -2.5f})
            {
                YWaveShaper shaper = Shaper(type, 0.0, antialias);
                ASSERT_EQ(shaper.m_antialiased, antialias && type < 7);
                const double expected = YSaturationFormulas::Saturate(type, x, 0.0, 1.0);
                YShaperChannelState state;
                shaper.ProcessSample(state, x);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(shaper.ProcessSample(state, x), expected, 2e-6)
                        << "type " << type << " antialias " << antialias << " x " << x;
                const std::vector<float> block = Block(shaper, std::vector<float>(64, x));
                EXPECT_NEAR(block.back(), expected, 2e-6) << "block, type " << type << " antialias " << antialias
                                                          << " x " << x;
            }
}

// The antialiased form of every clipping curve follows its plain curve: for a slow sweep the
// difference quotient is the curve at the midpoint of the step, to second order.
TEST(YWaveShaperTest, AntialiasedFormsFollowTheirCurves)
{
    for (int32_t type = 0; type <= 6; ++type)
    {
        YWaveShaper aa = Shaper(type, 0.0, true);
        YWaveShaper plain = Shaper(type);
        ASSERT_TRUE(aa.m_antialiased);
        YShaperChannelState aaState;
        YShaperChannelState plainState;
        float previous = -1.6f;
        aa.ProcessSample(aaState, previous);
        std::vector<float> in, out;
        for (int i = 1; i <= 3200; ++i)
        {
            const float x = -1.6f + 3.2f * static_cast<float>(i) / 3200.0f;
            const float y = aa.ProcessSample(aaState, x);
            const float mid = 0.5f * (previous + x);
            EXPECT_NEAR(y, plain.ProcessSample(plainState, mid), 2e-3f) << "type " << type << " x " << x;
            previous = x;
            in.push_back(x);
        }
        // The block kernel gives the same samples.
        YShaperChannelState blockState;
        const float start = -1.6f;
        std::vector<float> block(in.size());
        aa.m_kernel(&aa, &blockState, &start, block.data(), 1);
        aa.m_kernel(&aa, &blockState, in.data(), block.data(), static_cast<int32_t>(in.size()));
        YShaperChannelState sampleState;
        aa.ProcessSample(sampleState, start);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(block[i], aa.ProcessSample(sampleState, in[i]));
    }
}

// A loud high sine through a hard curve folds less energy back below the fundamental when
// antialiased.
TEST(YWaveShaperTest, AntialiasingLowersAliasing)
{
    const int n = 4096;
    const double f = 0.21 * n; // cycles per block, not an integer: aliases land between harmonics
    std::vector<float> in(n);
    for (int i = 0; i < n; ++i)
        in[i] = static_cast<float>(3.0 * std::sin(2.0 * M_PI * f * i / n));
    auto lowBandEnergy = [&](YWaveShaper& shaper) {
        const std::vector<float> out = Block(shaper, in);
        // Energy below 0.15 of the rate, where no harmonic of 0.21 lies but aliases do.
        double energy = 0.0;
        for (int k = 1; k < static_cast<int>(0.15 * n); ++k)
        {
            double re = 0.0, im = 0.0;
            for (int i = 0; i < n; ++i)
            {
                const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / n);
                re += w * out[i] * std::cos(2.0 * M_PI * k * i / n);
                im -= w * out[i] * std::sin(2.0 * M_PI * k * i / n);
            }
            energy += re * re + im * im;
        }
        return energy;
    };
    YWaveShaper plain = Shaper(4);
    YWaveShaper aa = Shaper(4, 0.0, true);
    EXPECT_LT(lowBandEnergy(aa), 0.5 * lowBandEnergy(plain));
}

TEST(YWaveShaperTest, ProcessChannelsRampsAndGain)
{
    YWaveShaper shaper = Shaper(1);
    const std::vector<float> in = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    // Ramped gain through the block kernel: the shaped gained input.
    std::vector<float> out(in.size());
    YShaperChannelState state;
    const float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    shaper.ProcessChannels(&state, inputs, outputs, 6, 1, false, 1.0, 0.0, 1.0, 0.1, 0.0, 0.0);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(out[i], Sample(shaper, static_cast<float>(1.0 + 0.1 * i) * in[i]), 1e-6f);

    // Per-sample ramps of mix and weight: the record keeps the last sample's values.
    std::vector<float> ramped(in.size());
    float* rampedOut[1] = {ramped.data()};
    shaper.ProcessChannels(&state, inputs, rampedOut, 6, 1, true, 0.0, 0.2, 2.0, 0.0, 0.0, 0.1);
    EXPECT_NEAR(shaper.m_mix, 1.0f, 1e-6f);
    EXPECT_NEAR(shaper.m_evenHarmonics, 0.5f, 1e-6f);
    EXPECT_EQ(ramped[0], 2.0f * in[0]);

    // Zero channels: without ramps only the mix and weight are stored; with ramps nothing.
    shaper.ProcessChannels(nullptr, nullptr, nullptr, 6, 0, false, 0.25, 0.0, 1.0, 0.0, 0.75, 0.0);
    EXPECT_EQ(shaper.m_mix, 0.25f);
    EXPECT_EQ(shaper.m_evenHarmonics, 0.75f);
    shaper.ProcessChannels(nullptr, nullptr, nullptr, 6, 0, true, 0.5, 0.0, 1.0, 0.0, 0.5, 0.0);
    EXPECT_EQ(shaper.m_mix, 0.25f);
}

TEST(YWaveShaperTest, ProcessOneChannelWithAndWithoutMixRamp)
{
    YWaveShaper shaper = Shaper(6);
    shaper.m_evenHarmonics = 0.5f;
    const float in[4] = {0.2f, -0.4f, 0.6f, -0.8f};
    float out[4];
    YShaperChannelState state;
    shaper.ProcessOneChannel(state, in, out, 4, 0.0, 1.0 / 3.0);
    EXPECT_EQ(out[0], in[0]);
    EXPECT_NEAR(out[3], Sample(shaper, in[3]), 1e-6f);
    shaper.ProcessOneChannel(state, in, out, 4, 1.0, 0.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], Sample(shaper, in[i]), 1e-6f);
}

TEST(YWaveShaperTest, ProcessChannelsClampsWhenAskedOnEveryRoad)
{
    // Per-sample ramps, a constant gain the kernel applies and unit gain: each clamped as the
    // unclamped output held to [-1, 1].
    std::vector<float> in(301);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(1.8 * std::sin(0.07 * static_cast<double>(i)));
    struct Road
    {
        bool ramps;
        double gain;
        double gainStep;
    };
    for (const Road road : {Road{true, 1.2, 0.001}, Road{false, 1.5, 0.0}, Road{false, 1.0, 0.0}, Road{false, 0.9, 0.002}})
        for (int32_t type : {0, 4, 7, 9})
        {
            YWaveShaper shaper = Shaper(type);
            std::vector<float> plain(in.size()), clamped(in.size());
            YShaperChannelState s1, s2;
            const float* inputs[1] = {in.data()};
            float* outputs[1] = {plain.data()};
            shaper.ProcessChannels(&s1, inputs, outputs, static_cast<int32_t>(in.size()), 1, road.ramps, 0.4, 0.001,
                                   road.gain, road.gainStep, 1.5, 0.0);
            shaper.m_clampOutput = true;
            outputs[0] = clamped.data();
            shaper.ProcessChannels(&s2, inputs, outputs, static_cast<int32_t>(in.size()), 1, road.ramps, 0.4, 0.001,
                                   road.gain, road.gainStep, 1.5, 0.0);
            EXPECT_FALSE(shaper.m_applyInputGain);
            bool reached = false;
            for (std::size_t i = 0; i < in.size(); ++i)
            {
                ASSERT_EQ(clamped[i], std::clamp(plain[i], -1.0f, 1.0f)) << type << " " << i;
                reached = reached || std::fabs(plain[i]) > 1.0f;
            }
            EXPECT_TRUE(reached) << type;
        }
}

// Plain blocks of "Soft 1", then antialiasing switched on: each channel's first antialiased sample
// is the quotient (cos u0 - cos u1) / (u1 - u0) of the antiderivative of sin u, u = x pi / 2, from
// the last input its plain blocks saw (a NaN at the end of a block leaves the one before), and the
// channels keep their own memories.
TEST(YWaveShaperTest, AntialiasingResumesFromTheLastInputOfThePlainBlocks)
{
    // A stereo pair shaped apart and in place, with and without a constant input gain: the memory
    // antialiasing resumes from is the last input the plain blocks read, times the gain.
    SetSaturationAntialiasing(true);
    const std::vector<float> left = {0.1f, -0.4f, 0.35f, 0.2f, -0.1f, 0.3f, 0.25f, -0.3f, 0.15f};
    const std::vector<float> right = {0.6f, 0.2f, -0.25f, 0.1f, 0.4f, -0.2f, 0.3f, 0.05f, -0.35f};
    const std::vector<float> nan = {std::nanf(""), std::nanf("")};
    const std::vector<float> nextLeft = {0.5f, 0.45f};
    const std::vector<float> nextRight = {-0.7f, -0.6f};
    const double halfPi = M_PI / 2.0;
    const auto quotient = [&](float x0, float x1) {
        const double u0 = halfPi * x0;
        const double u1 = halfPi * x1;
        return (std::cos(u0) - std::cos(u1)) / (u1 - u0);
    };
    for (const bool inPlace : {false, true})
        for (const double gain : {1.0, 0.5})
            for (const std::size_t frames : {std::size_t{3}, left.size()})
            {
                YWaveShaper shaper = Shaper(0, 0.0, false);
                ASSERT_FALSE(shaper.m_antialiased);
                YShaperChannelState states[2];
                std::vector<float> outLeft, outRight;
                const auto run = [&](const std::vector<float>& l, const std::vector<float>& r, std::size_t n,
                                     double g) {
                    outLeft.assign(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(n));
                    outRight.assign(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n));
                    const float* inputs[2] = {inPlace ? outLeft.data() : l.data(), inPlace ? outRight.data() : r.data()};
                    float* outputs[2] = {outLeft.data(), outRight.data()};
                    shaper.ProcessChannels(states, inputs, outputs, static_cast<int32_t>(n), 2, false, 1.0, 0.0, g,
                                           0.0, 0.0, 0.0);
                };
                run(left, right, frames, gain);
                run(nan, nan, nan.size(), gain);
                shaper.Setup(0, 0.0, true, true);
                ASSERT_TRUE(shaper.m_antialiased);
                run(nextLeft, nextRight, nextLeft.size(), 1.0);
                const float lastLeft = static_cast<float>(gain) * left[frames - 1];
                const float lastRight = static_cast<float>(gain) * right[frames - 1];
                const auto where = [&] { return testing::Message() << inPlace << " " << gain << " " << frames; };
                EXPECT_NEAR(outLeft[0], quotient(lastLeft, nextLeft[0]), 2e-5) << where();
                EXPECT_NEAR(outRight[0], quotient(lastRight, nextRight[0]), 2e-5) << where();
                EXPECT_NEAR(outLeft[1], quotient(nextLeft[0], nextLeft[1]), 2e-5) << where();
                EXPECT_NEAR(outRight[1], quotient(nextRight[0], nextRight[1]), 2e-5) << where();
            }

    // One sample at a time resumes the same way.
    YWaveShaper plain = Shaper(0, 0.0, false);
    YShaperChannelState state;
    float out = 0.0f;
    for (const float x : {0.1f, -0.4f, 0.35f})
        plain.ProcessOneChannel(state, &x, &out, 1, 1.0, 0.0);
    plain.Setup(0, 0.0, true, true);
    EXPECT_NEAR(plain.ProcessSample(state, nextLeft[0]), quotient(0.35f, nextLeft[0]), 2e-5);
}

namespace
{

constexpr int32_t kDriveFrames = 1500;

// Two channels of noise with NaN, infinities, denormals and held runs, one after the other.
std::vector<float> DriveInputs()
{
    std::vector<float> left(kDriveFrames), right(kDriveFrames);
    KernelTest::Fill(left.data(), left.size(), 21u, 2.0, true);
    KernelTest::Fill(right.data(), right.size(), 22u, 1.2, true);
    for (int32_t i = 600; i < 640; ++i)
        left[static_cast<size_t>(i)] = left[600];
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// The two channels of DriveInputs through ProcessChannels in blocks of uneven lengths, as an owner
// drives the shaper: a constant input gain (applied by the block kernel), then a ramped one
// (applied before it), the clamp on in the second half.
std::vector<float> Drive(int32_t type, double threshold, bool antialias)
{
    YWaveShaper shaper;
    shaper.Setup(type, threshold, true, antialias);
    shaper.m_evenHarmonics = 0.3f;
    constexpr int32_t kFrames = kDriveFrames;
    const std::vector<float> source = DriveInputs();
    const std::vector<float> left(source.begin(), source.begin() + kFrames), right(source.begin() + kFrames, source.end());
    std::vector<float> outLeft(kFrames), outRight(kFrames);
    YShaperChannelState states[2];
    int32_t done = 0;
    for (int32_t block = 0; done < kFrames; ++block)
    {
        const int32_t n = std::min(kFrames - done, block % 3 == 0 ? 517 : 37 + block);
        shaper.m_clampOutput = done >= kFrames / 2;
        const float* inputs[2] = {left.data() + done, right.data() + done};
        float* outputs[2] = {outLeft.data() + done, outRight.data() + done};
        const double gainStep = block % 2 == 0 ? 0.0 : 1e-3;
        shaper.ProcessChannels(states, inputs, outputs, n, 2, false, 0.8, 0.0, 1.3, gainStep, 0.3, 0.0);
        done += n;
    }
    outLeft.insert(outLeft.end(), outRight.begin(), outRight.end());
    return outLeft;
}

} // namespace

// The shaper set up and driven at each instruction level this processor has, the emulated AVX-512
// column included, shapes every sample alike: the antialiased shapes to the AVX2 level's bits (the
// AVX-512 column's own antialiased kernels, all but the sine's and the rational's, to within the
// rounding of their fused mix), the others to them within the AVX-512 lanes' bound where that
// column's steps do their own arithmetic (its own sine, estimates and fused mix; the kernel tests
// hold their bits) and an input is finite. The SSE2 level's bits differ only in the tanh and
// arctangent curves, whose AVX2 lanes approximate the library's functions.
TEST(YWaveShaperTest, EveryLevelShapesAlike)
{
    const std::vector<int32_t>& caps = KernelTest::LevelCaps();
    if (std::find(caps.begin(), caps.end(), 8) == caps.end())
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    const std::vector<float> inputs = DriveInputs();
    for (int32_t type = 0; type <= 9; ++type)
        for (double threshold : {0.0, 0.3})
            for (bool antialias : {false, true})
            {
                std::vector<float> expected;
                {
                    KernelTest::LevelCapScope scope(8);
                    expected = Drive(type, threshold, antialias);
                }
                for (int32_t cap : caps)
                {
                    if (cap <= 8)
                        continue;
                    KernelTest::LevelCapScope scope(cap);
                    const std::vector<float> actual = Drive(type, threshold, antialias);
                    for (size_t i = 0; i < expected.size(); ++i)
                    {
                        const float e = expected[i];
                        const float a = actual[i];
                        // Antialiased (no knee, types below 7) or passed through (type 9): the bits.
                        const bool plain = type != 9 && !(antialias && threshold == 0.0 && type < 7);
                        if (plain)
                        {
                            if (std::isfinite(inputs[i]))
                            {
                                ASSERT_TRUE(KernelTest::UlpDistance(e, a) <= 16.0 ||
                                            std::fabs(e - a) <= 1e-4f * std::max(1.0f, std::fabs(e)))
                                    << "level " << cap << " type " << type << " threshold " << threshold << " i " << i
                                    << ": " << e << " " << a;
                            }
                            continue;
                        }
                        if (type != 9 && type != 0 && type != 3 && !(std::isnan(e) && std::isnan(a)))
                        {
                            ASSERT_TRUE(KernelTest::UlpDistance(e, a) <= 4.0 ||
                                        std::fabs(e - a) <= 1e-6f * std::max(1.0f, std::fabs(e)))
                                << "level " << cap << " type " << type << " antialiased, i " << i << ": " << e << " "
                                << a;
                            continue;
                        }
                        ASSERT_TRUE(std::memcmp(&e, &a, sizeof(float)) == 0 || (std::isnan(e) && std::isnan(a)))
                            << "level " << cap << " type " << type << " threshold " << threshold << " antialias "
                            << antialias << " i " << i << ": " << e << " " << a;
                    }
                }
            }
}

// A clamping pair of channels gives the largest magnitude it wrote, wherever in the block and in
// whichever channel it lies (the steps of eight, the step of four, the samples taken one at a
// time), at every shape with and without the threshold, where the level has a pair kernel.
TEST(YWaveShaperTest, AClampingPairGivesTheLargestMagnitudeItWrote)
{
    int32_t measured = 0;
    for (int32_t type = 0; type <= 8; ++type)
        for (double threshold : {0.0, 0.3})
            for (int32_t n = 1; n <= 19; ++n)
                for (int32_t at = 0; at < n; ++at)
                    for (int32_t loud = 0; loud < 2; ++loud)
                    {
                        YWaveShaper shaper = Shaper(type, threshold);
                        shaper.m_clampOutput = true;
                        std::vector<float> in[2], out[2];
                        for (int32_t c = 0; c < 2; ++c)
                        {
                            in[c].assign(static_cast<std::size_t>(n), 0.01f * static_cast<float>(c + 1));
                            out[c].assign(static_cast<std::size_t>(n), 0.0f);
                        }
                        in[loud][static_cast<std::size_t>(at)] = -0.6f;
                        YShaperChannelState states[2];
                        const float* inputs[2] = {in[0].data(), in[1].data()};
                        float* outputs[2] = {out[0].data(), out[1].data()};
                        const float peak =
                            shaper.ProcessChannels(states, inputs, outputs, n, 2, false, 0.8, 0.0, 1.1, 0.0, 0.3, 0.0);
                        if (shaper.m_pairKernel == nullptr)
                        {
                            ASSERT_EQ(peak, -1.0f);
                            continue;
                        }
                        float largest = 0.0f;
                        for (int32_t c = 0; c < 2; ++c)
                            for (const float y : out[c])
                                largest = std::max(largest, std::fabs(y));
                        ASSERT_GT(largest, 0.1f);
                        ASSERT_EQ(peak, largest) << "type " << type << " threshold " << threshold << " frames " << n
                                                 << " at " << at << " channel " << loud;
                        ++measured;
                    }
    if (measured == 0)
        GTEST_SKIP() << "no pair kernel at this level";
}

// Two channels through one call shape as each channel through a call of its own, at every shape,
// threshold, antialiasing request and input gain, over blocks of uneven lengths, and a clamping
// pair kernel gives the largest magnitude it wrote; and when one channel's output is the other's
// input, as the channels shaped one after the other.
TEST(YWaveShaperTest, APairOfChannelsShapesAsEachChannelAlone)
{
    constexpr int32_t kFrames = 700;
    std::vector<float> left(kFrames), right(kFrames);
    KernelTest::Fill(left.data(), left.size(), 31u, 2.0, true);
    KernelTest::Fill(right.data(), right.size(), 32u, 1.2, true);
    const auto same = [](float e, float a) { return std::memcmp(&e, &a, sizeof(e)) == 0 || (std::isnan(e) && std::isnan(a)); };
    for (int32_t type = 0; type <= 9; ++type)
        for (double threshold : {0.0, 0.3})
            for (bool antialias : {false, true})
                for (double gain : {1.0, 1.3})
                {
                    YWaveShaper pair = Shaper(type, threshold, antialias);
                    YWaveShaper alone = Shaper(type, threshold, antialias);
                    YShaperChannelState pairStates[2], aloneStates[2];
                    std::vector<float> pairOut[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
                    std::vector<float> aloneOut[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
                    const float* sources[2] = {left.data(), right.data()};
                    int32_t done = 0;
                    for (int32_t block = 0; done < kFrames; ++block)
                    {
                        const int32_t n = std::min(kFrames - done, block % 3 == 0 ? 131 : 13 + 2 * block);
                        // A block with the even-harmonic term, which turns antialiasing off.
                        const double even = block % 4 == 1 ? 0.4 : 0.0;
                        pair.Setup(type, threshold, true, antialias && even == 0.0);
                        alone.Setup(type, threshold, true, antialias && even == 0.0);
                        pair.m_clampOutput = alone.m_clampOutput = block % 2 == 1;
                        const float* inputs[2] = {left.data() + done, right.data() + done};
                        float* outputs[2] = {pairOut[0].data() + done, pairOut[1].data() + done};
                        const float peak =
                            pair.ProcessChannels(pairStates, inputs, outputs, n, 2, false, 0.7, 0.0, gain, 0.0, even, 0.0);
                        // A clamping pair kernel measures what it wrote; nothing else is measured.
                        float largest = 0.0f;
                        for (int32_t c = 0; c < 2; ++c)
                            for (int32_t i = 0; i < n; ++i)
                                largest = std::max(largest, std::fabs(outputs[c][i]));
                        const bool measured = pair.m_clampOutput && pair.m_pairKernel != nullptr && !pair.m_antialiased;
                        ASSERT_EQ(peak, measured ? largest : -1.0f)
                            << "type " << type << " threshold " << threshold << " antialias " << antialias << " gain "
                            << gain << " block " << block;
                        for (int32_t c = 0; c < 2; ++c)
                        {
                            const float* input = sources[c] + done;
                            float* output = aloneOut[c].data() + done;
                            alone.ProcessChannels(&aloneStates[c], &input, &output, n, 1, false, 0.7, 0.0, gain, 0.0,
                                                  even, 0.0);
                        }
                        done += n;
                    }
                    for (int32_t c = 0; c < 2; ++c)
                        for (int32_t i = 0; i < kFrames; ++i)
                            ASSERT_TRUE(same(aloneOut[c][static_cast<size_t>(i)], pairOut[c][static_cast<size_t>(i)]))
                                << "type " << type << " threshold " << threshold << " antialias " << antialias
                                << " gain " << gain << " channel " << c << " i " << i;

                    // The first channel writes the second's input, eight samples behind where the
                    // second reads it.
                    std::vector<float> a(left.begin(), left.begin() + 64), b(right.begin(), right.begin() + 72);
                    std::vector<float> c(64), expectedB = b, expectedC(64);
                    YWaveShaper crossed = Shaper(type, threshold, antialias);
                    YShaperChannelState crossedStates[2], sequenceStates[2];
                    const float* inputs[2] = {a.data(), b.data() + 8};
                    float* outputs[2] = {b.data(), c.data()};
                    crossed.ProcessChannels(crossedStates, inputs, outputs, 64, 2, false, 0.7, 0.0, gain, 0.0, 0.0, 0.0);
                    YWaveShaper sequence = Shaper(type, threshold, antialias);
                    const float* first = a.data();
                    float* firstOut = expectedB.data();
                    sequence.ProcessChannels(&sequenceStates[0], &first, &firstOut, 64, 1, false, 0.7, 0.0, gain, 0.0,
                                             0.0, 0.0);
                    const float* second = expectedB.data() + 8;
                    float* secondOut = expectedC.data();
                    sequence.ProcessChannels(&sequenceStates[1], &second, &secondOut, 64, 1, false, 0.7, 0.0, gain,
                                             0.0, 0.0, 0.0);
                    for (size_t i = 0; i < c.size(); ++i)
                        ASSERT_TRUE(same(expectedB[i], b[i]) && same(expectedC[i], c[i]))
                            << "crossed: type " << type << " threshold " << threshold << " i " << i;
                }
}

/*
 * Checks the plug-in's helpers for gain, mixing, copying, balance, panning and stereo width by
 * calling them directly on constant-valued buffers, without a host. Each test puts a parameter
 * either at rest or on its way between two values, processes a block of 100 samples and compares
 * single samples with hand-worked numbers. A moving parameter ramps linearly over the block, and
 * the helper leaves it at its new value, so a second call on the same fixture shows the steady
 * state. Many helpers work in place, so repeated calls build on earlier results.
 */
#include "plugin/YAudioPlugin.h"

#include "parameters/classes/YParameterGainSqrtRamped.h"
#include "parameters/classes/detail/YGainRamp.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

/// A stereo plug-in with its channel blocks and a square-law gain parameter (value 0..2).
struct Fixture
{
    // The parameter starts at rest at value 1, which is unity gain, and tests that call OnChanged
    // straight away ramp from there.
    Fixture() : gain(YValueReference<double>(1.0), 0.0, 2.0)
    {
        gain.Init(nullptr, YString("Gain"), YString(), YString());
        plugin.m_activeChannelCount = 2;
        for (int c = 0; c < 2; ++c)
        {
            a[c].resize(100);
            b[c].resize(100);
            for (int i = 0; i < 100; ++i)
            {
                // Channel 0 holds 0.5 and channel 1 holds 0.75, so mixed-up channels show. These
                // fractions are exact in binary, which lets several tests compare with strict
                // equality.
                a[c][static_cast<std::size_t>(i)] = 0.5f + 0.25f * static_cast<float>(c);
                b[c][static_cast<std::size_t>(i)] = 0.125f;
            }
            // The pointers refer to the vectors' storage, so the vectors must not be resized after
            // this.
            pa[c] = a[c].data();
            pb[c] = b[c].data();
        }
    }

    /// Gives the parameter a steady linear gain g (value sqrt(g)).
    void Steady(double g)
    {
        // The square law turns the value sqrt(g) back into the gain g: for 0.5 the value is about
        // 0.707. Together with SyncApplied this makes the next block hold g instead of ramping
        // from the gain applied before.
        gain.SetBoth(std::sqrt(g));
        gain.SyncApplied();
    }

    YTestPlugin plugin;
    YParameterGainSqrtRamped gain;
    std::vector<float> a[2];
    std::vector<float> b[2];
    float* pa[2];
    float* pb[2];
};

} // namespace

TEST(YAudioPluginChannelsTest, SteadyUnityGainLeavesTheSamples)
{
    Fixture f;
    // The fourth argument is a further factor on the parameter's gain; at 1.0 it has no effect.
    f.plugin.ApplyGainParameter(f.gain, f.pa, 100, 1.0);
    EXPECT_EQ(f.a[0][99], 0.5f);
    EXPECT_EQ(f.a[1][0], 0.75f);
}

// Sample i of the ramp has the gain 1 - i / 100, so the last sample still has 0.01 and zero is
// first reached in the following block.
TEST(YAudioPluginChannelsTest, GainRampReachesOneStepAboveItsEnd)
{
    Fixture f;
    f.gain.OnChanged(0.0); // 1.0 -> 0.0 over the block
    f.plugin.ApplyGainParameter(f.gain, f.pa, 100, 1.0);
    EXPECT_EQ(f.a[0][0], 0.5f);
    EXPECT_NEAR(f.a[0][50], 0.5f * 0.5f, 1e-7);
    EXPECT_NEAR(f.a[0][99], 0.5f * 0.01f, 1e-7);
    EXPECT_NEAR(f.a[1][99], 0.75f * 0.01f, 1e-7);
    // The next block holds the new gain.
    f.plugin.ApplyGainParameter(f.gain, f.pa, 100, 1.0);
    EXPECT_EQ(f.a[0][0], 0.0f);
}

// One power cache serves all calls here, even those on a second fixture, so a kept power may be
// reused only while both gain and exponent match. Each call works in place, so the factors
// multiply up: 0.25 for 0.5 squared, then 0.125 for 0.5 cubed, then 1/64 for 0.25 cubed.
TEST(YAudioPluginChannelsTest, GainRaisedToAPower)
{
    Fixture f;
    YGainRamp::PowerCache power;
    f.Steady(0.5);
    f.plugin.ApplyGainParameterPow(f.gain, f.pa, 100, 1.0, 2.0, power);
    EXPECT_FLOAT_EQ(f.a[0][10], 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(f.a[1][10], 0.75f * 0.25f);
    // The power follows a new exponent and a new steady gain from the next block, whatever it kept.
    f.plugin.ApplyGainParameterPow(f.gain, f.pa, 100, 1.0, 3.0, power);
    EXPECT_FLOAT_EQ(f.a[0][10], 0.5f * 0.25f * 0.125f);
    f.Steady(0.25);
    f.plugin.ApplyGainParameterPow(f.gain, f.pa, 100, 1.0, 3.0, power);
    EXPECT_FLOAT_EQ(f.a[0][10], 0.5f * 0.25f * 0.125f / 64.0f);

    // A moving gain ramps between the powers of its ends.
    Fixture g;
    g.gain.OnChanged(0.0);
    g.plugin.ApplyGainParameterPow(g.gain, g.pa, 100, 1.0, 2.0, power);
    EXPECT_EQ(g.a[0][0], 0.5f);
    // The ramp is linear between the powered ends, 1 and 0, so the middle has the factor 0.5.
    // Raising the halfway gain to the power instead would give 0.25.
    EXPECT_NEAR(g.a[0][50], 0.5f * 0.5f, 1e-6);
    // At rest at 0 (silence), the next block stays silent.
    g.plugin.ApplyGainParameterPow(g.gain, g.pa, 100, 1.0, 2.0, power);
    EXPECT_EQ(g.a[1][10], 0.0f);
}

TEST(YAudioPluginChannelsTest, MixAddsOrReplaces)
{
    struct Case
    {
        double gain;
        bool add;
        float expected; // for source 0.5 and destination 0.125
    };
    // Adding computes 0.125 + 0.5 x gain, replacing just 0.5 x gain. With gain 0 the two differ
    // most: adding leaves the destination alone, while replacing must still overwrite it with
    // silence.
    const Case cases[] = {{0.5, true, 0.375f}, {0.5, false, 0.25f}, {1.0, false, 0.5f}, {1.0, true, 0.625f},
                          {0.0, true, 0.125f}, {0.0, false, 0.0f}};
    for (const Case& c : cases)
    {
        Fixture f;
        f.Steady(c.gain);
        f.plugin.MixGainParameter(f.gain, f.pa, f.pb, 100, 1.0, c.add);
        EXPECT_FLOAT_EQ(f.b[0][42], c.expected) << c.gain << " " << c.add;
        EXPECT_EQ(f.a[0][42], 0.5f) << "the source stays";
    }
    Fixture f;
    f.gain.OnChanged(0.0);
    // The factor 2.0 scales the whole ramp, so the gain runs from 2 at sample 0 to 0.02 at sample
    // 99. Source channel 0 goes into destination channel 1, which shows that the pointers alone
    // choose the channels.
    f.plugin.MixGainParameterChannel(f.gain, f.pa[0], f.pb[1], 100, 2.0, true);
    EXPECT_FLOAT_EQ(f.b[1][0], 0.125f + 0.5f * 2.0f);
    EXPECT_NEAR(f.b[1][99], 0.125f + 0.5f * 0.02f, 1e-6);
    EXPECT_EQ(f.b[0][99], 0.125f) << "the one-channel form touches one channel";
}

TEST(YAudioPluginChannelsTest, CopyAndClearWorkOnTheActiveChannels)
{
    Fixture f;
    // With one active channel the second pointer of each pair must be left alone, both as a copy
    // destination and when clearing.
    f.plugin.m_activeChannelCount = 1;
    f.plugin.CopyInputsToOutputs(f.pa, f.pb, 100);
    EXPECT_EQ(f.b[0][7], 0.5f);
    EXPECT_EQ(f.b[1][7], 0.125f);
    f.plugin.ClearOutputs(f.pa, 100);
    EXPECT_EQ(f.a[0][7], 0.0f);
    EXPECT_EQ(f.a[1][7], 0.75f);
}

namespace
{

/// A stereo pair (left 0.5, right 0.25) with a destination pair (0.125 each) and pan, level and
/// width parameters over their usual ranges.
struct StereoFixture
{
    // All four parameters start at neutral settings: pans and width at 0, and the level at 6 dB,
    // where the pan amount causes no gain change.
    StereoFixture()
        : pan(YValueReference<double>(0.0), -1.0, 1.0), rightPan(YValueReference<double>(0.0), -1.0, 1.0),
          level(YValueReference<double>(6.0), -12.0, 12.0), width(YValueReference<double>(0.0), -1.0, 1.0)
    {
        pan.Init(nullptr, YString("Pan"), YString(), YString());
        rightPan.Init(nullptr, YString("Right Pan"), YString(), YString());
        level.Init(nullptr, YString("Pan Law"), YString(), YString());
        width.Init(nullptr, YString("Width"), YString(), YString());
        plugin.m_activeChannelCount = 2;
        for (int c = 0; c < 2; ++c)
        {
            in[c].assign(100, c == 0 ? 0.5f : 0.25f);
            out[c].assign(100, 0.125f);
            pin[c] = in[c].data();
            pout[c] = out[c].data();
        }
    }

    /// Sets a parameter to a value it already had in the last block.
    static void Steady(YParameterDouble& p, double value)
    {
        // A ramp start equal to the value makes the next block constant.
        p.SetBoth(value);
        p.SetRampStart(value);
    }

    /// Moves a parameter from previous to value over the coming block.
    static void Moving(YParameterDouble& p, double previous, double value)
    {
        // The ramp start is written last, so previous is what stands when the block runs, whatever
        // SetBoth did before it.
        p.SetBoth(value);
        p.SetRampStart(previous);
    }

    YTestPlugin plugin;
    YParameterDouble pan;
    YParameterDouble rightPan;
    YParameterDouble level;
    YParameterDouble width;
    std::vector<float> in[2];
    std::vector<float> out[2];
    float* pin[2];
    float* pout[2];
};

} // namespace

// For a pan p >= 0 the left output is (1 - p) x left and the right one is right + p x left; a
// negative pan mirrors this. At 0.5 that gives 0.25 and 0.25 + 0.25 = 0.5. The two outputs still
// sum to 0.75, since what one side loses the other gains. Adding puts these values on top of the
// 0.125 already there.
TEST(YAudioPluginChannelsTest, SteadyBalanceMovesTheFarChannelIntoTheNearOne)
{
    struct Case
    {
        double pan;
        bool add;
        float left;
        float right;
    };
    // Left 0.5 and right 0.25 into destinations of 0.125.
    const Case cases[] = {
        {0.5, false, 0.25f, 0.5f},      {-0.5, false, 0.625f, 0.125f}, {1.0, false, 0.0f, 0.75f},
        {-1.0, false, 0.75f, 0.0f},     {0.0, false, 0.5f, 0.25f},     {0.5, true, 0.375f, 0.625f},
        {0.0, true, 0.625f, 0.375f},
    };
    for (const Case& c : cases)
    {
        StereoFixture f;
        StereoFixture::Steady(f.pan, c.pan);
        f.plugin.ApplyBalanceParameter(f.pan, f.pin[0], f.pin[1], f.pout[0], f.pout[1], 100, c.add);
        EXPECT_FLOAT_EQ(f.out[0][37], c.left) << c.pan << " " << c.add;
        EXPECT_FLOAT_EQ(f.out[1][37], c.right) << c.pan << " " << c.add;
        EXPECT_EQ(f.in[0][37], 0.5f) << "the source stays";
    }
}

TEST(YAudioPluginChannelsTest, MovingBalanceRampsFromThePreviousValueAndKeepsTheNewOne)
{
    StereoFixture f;
    StereoFixture::Moving(f.pan, 0.0, 1.0);
    f.plugin.ApplyBalanceParameter(f.pan, f.pin[0], f.pin[1], f.pout[0], f.pout[1], 100, false);
    EXPECT_FLOAT_EQ(f.out[0][0], 0.5f);
    EXPECT_FLOAT_EQ(f.out[1][0], 0.25f);
    EXPECT_NEAR(f.out[0][50], 0.25f, 1e-6);          // pan 0.5
    EXPECT_NEAR(f.out[1][99], 0.25f + 0.99f * 0.5f, 1e-6); // pan 0.99
    // The helper moves the ramp start to the new value itself; without that the next block would
    // repeat the ramp.
    EXPECT_DOUBLE_EQ(f.pan.GetRampStart(), 1.0);

    // The next block holds the pan at 1: the left channel moved over entirely.
    f.plugin.ApplyBalanceParameter(f.pan, f.pin[0], f.pin[1], f.pout[0], f.pout[1], 100, false);
    EXPECT_EQ(f.out[0][0], 0.0f);
    EXPECT_FLOAT_EQ(f.out[1][0], 0.75f);

    // In place, backwards, added: a ramp from -1 to 0.
    StereoFixture g;
    StereoFixture::Moving(g.pan, -1.0, 0.0);
    // Sources and destinations are the same buffers, so each result is the original sample plus
    // the balanced one. At pan -1 the left becomes 0.5 + 0.75 and the right 0.25 + 0. The left
    // result needs the original right sample, so that one must be read before it is overwritten.
    g.plugin.ApplyBalanceParameter(g.pan, g.pin[0], g.pin[1], g.pin[0], g.pin[1], 100, true);
    EXPECT_FLOAT_EQ(g.in[0][0], 0.5f + 0.75f);
    EXPECT_FLOAT_EQ(g.in[1][0], 0.25f);
    EXPECT_NEAR(g.in[0][50], 0.5f + 0.5f + 0.5f * 0.25f, 1e-6); // pan -0.5
    EXPECT_NEAR(g.in[1][50], 0.25f + 0.125f, 1e-6);
}

// The level matters only as far as the pan is off centre. At 0 dB, k is about 0.501, so full pan
// scales by 0.501, half pan by 0.751 and centre by 1. At 6 dB, k is 1 and the result is the plain
// balance.
TEST(YAudioPluginChannelsTest, BalanceWithALevelScalesByThePanAmount)
{
    struct Case
    {
        double level;
        double pan;
        double factor; // (k - 1) |pan| + 1 with k the level lowered by 6 dB
    };
    const double k0 = std::pow(10.0, -6.0 / 20.0);
    const double k12 = std::pow(10.0, 6.0 / 20.0);
    const Case cases[] = {{6.0, 1.0, 1.0}, {0.0, 1.0, k0}, {0.0, 0.5, (k0 - 1.0) * 0.5 + 1.0}, {12.0, -1.0, k12},
                          {0.0, 0.0, 1.0}};
    for (const Case& c : cases)
    {
        StereoFixture f;
        StereoFixture::Steady(f.pan, c.pan);
        StereoFixture::Steady(f.level, c.level);
        f.plugin.ApplyBalanceWidthParameters(f.pan, f.level, f.pin[0], f.pin[1], f.pout[0], f.pout[1], 100, false);
        const double p = c.pan;
        // Restates the balance rule with signed p: for a negative pan, subtracting p x 0.25 adds
        // part of the right channel to the left.
        const double left = p >= 0.0 ? (1.0 - p) * 0.5 : 0.5 - p * 0.25;
        const double right = p >= 0.0 ? 0.25 + p * 0.5 : (1.0 + p) * 0.25;
        EXPECT_NEAR(f.out[0][9], left * c.factor, 1e-6) << c.level << " " << c.pan;
        EXPECT_NEAR(f.out[1][9], right * c.factor, 1e-6) << c.level << " " << c.pan;
    }

    // A moving pan with a level of 0 dB ramps the pan and the factor with it.
    StereoFixture f;
    StereoFixture::Moving(f.pan, 0.0, 1.0);
    StereoFixture::Steady(f.level, 0.0);
    f.plugin.ApplyBalanceWidthParameters(f.pan, f.level, f.pin[0], f.pin[1], f.pout[0], f.pout[1], 100, false);
    EXPECT_FLOAT_EQ(f.out[0][0], 0.5f);
    // Sample 50 has pan 0.5: the balanced right channel is 0.5 and the factor about 0.751, which
    // gives about 0.375.
    EXPECT_NEAR(f.out[1][50], (0.25 + 0.25) * ((k0 - 1.0) * 0.5 + 1.0), 1e-6);
    EXPECT_DOUBLE_EQ(f.pan.GetRampStart(), 1.0);
}

// A source panned to x sends (1 - x) / 2 of itself left and (1 + x) / 2 right, so -1 and 1 are the
// hard ends. With both centred, each side receives 0.25 + 0.125 = 0.375. Unlike the balance, each
// source has its own pan, so the two can swap sides.
TEST(YAudioPluginChannelsTest, ChannelPanPlacesEachChannelOnItsOwn)
{
    struct Case
    {
        double left;
        double right;
        bool add;
        float outLeft;
        float outRight;
    };
    // Sources 0.5 (left) and 0.25 (right) into destinations of 0.125.
    const Case cases[] = {
        {-1.0, 1.0, false, 0.5f, 0.25f},     // identity: a copy
        {-1.0, 1.0, true, 0.625f, 0.375f},   // identity, added
        {-1.0, -1.0, false, 0.75f, 0.0f},    // both hard left
        {0.0, 0.0, false, 0.375f, 0.375f},   // both centred: half of each on both sides
        {1.0, -1.0, false, 0.25f, 0.5f},     // swapped
        {0.0, 1.0, true, 0.375f, 0.625f},    // left centred, right hard right, added
    };
    for (const Case& c : cases)
    {
        StereoFixture f;
        StereoFixture::Steady(f.pan, c.left);
        StereoFixture::Steady(f.rightPan, c.right);
        f.plugin.ApplyChannelPanParameters(f.pan, f.rightPan, f.pin, f.pout, 100, c.add);
        EXPECT_FLOAT_EQ(f.out[0][63], c.outLeft) << c.left << " " << c.right << " " << c.add;
        EXPECT_FLOAT_EQ(f.out[1][63], c.outRight) << c.left << " " << c.right << " " << c.add;

        // In place the right channel is read before the left one's pan overwrites it.
        StereoFixture g;
        StereoFixture::Steady(g.pan, c.left);
        StereoFixture::Steady(g.rightPan, c.right);
        // The added cases count on a destination of 0.125, which an in-place call does not have,
        // so only the replacing ones run in place.
        if (c.add)
            continue;
        g.plugin.ApplyChannelPanParameters(g.pan, g.rightPan, g.pin, g.pin, 100, false);
        EXPECT_FLOAT_EQ(g.in[0][99], c.outLeft) << "in place " << c.left << " " << c.right;
        EXPECT_FLOAT_EQ(g.in[1][99], c.outRight) << "in place " << c.left << " " << c.right;
    }
}

TEST(YAudioPluginChannelsTest, MovingChannelPanRampsOnlyTheChannelThatMoved)
{
    // The left channel travels from hard left to hard right; the right one stays hard right.
    for (bool inPlace : {false, true})
    {
        StereoFixture f;
        // The pan at sample i is -1 + 2i / 100: 0 at sample 50 and 0.98 at sample 99, where the
        // left side keeps 1% of 0.5, or 0.005.
        StereoFixture::Moving(f.pan, -1.0, 1.0);
        StereoFixture::Steady(f.rightPan, 1.0);
        // In place the destinations are the source pointers themselves, and the same numbers must
        // come out as with separate buffers.
        float** destinations = inPlace ? f.pin : f.pout;
        f.plugin.ApplyChannelPanParameters(f.pan, f.rightPan, f.pin, destinations, 100, false);
        const float* left = destinations[0];
        const float* right = destinations[1];
        EXPECT_FLOAT_EQ(left[0], 0.5f) << inPlace;
        EXPECT_FLOAT_EQ(right[0], 0.25f) << inPlace;
        EXPECT_NEAR(left[50], 0.25f, 1e-6) << inPlace;          // pan 0: half on each side
        // The steady right source gives its full 0.25 all through the block; the other 0.25 is
        // half of the travelling left source.
        EXPECT_NEAR(right[50], 0.25f + 0.25f, 1e-6) << inPlace;
        EXPECT_NEAR(left[99], 0.5f * 0.5f * (1.0f - 0.98f), 1e-6) << inPlace; // pan 0.98
        EXPECT_DOUBLE_EQ(f.pan.GetRampStart(), 1.0);
        EXPECT_DOUBLE_EQ(f.rightPan.GetRampStart(), 1.0);
    }
}

// With one active channel the pans are ignored: a centred pan would halve the sample, yet the full
// 0.5 is copied. The second call adds another 0.5 to that result, giving 1.0.
TEST(YAudioPluginChannelsTest, ChannelPanOfAnotherChannelCountCopiesOrAdds)
{
    StereoFixture f;
    f.plugin.m_activeChannelCount = 1;
    StereoFixture::Steady(f.pan, 0.0);
    f.plugin.ApplyChannelPanParameters(f.pan, f.rightPan, f.pin, f.pout, 100, false);
    EXPECT_EQ(f.out[0][5], 0.5f);
    EXPECT_EQ(f.out[1][5], 0.125f);
    f.plugin.ApplyChannelPanParameters(f.pan, f.rightPan, f.pin, f.pout, 100, true);
    EXPECT_EQ(f.out[0][5], 1.0f);
}

// The signal is split into mid and side, and the side is scaled by 1 + width: 0 at width -1, 1 at
// width 0 and 2 at width 1. At width -0.5 the left becomes 0.375 + 0.0625 = 0.4375.
TEST(YAudioPluginChannelsTest, WidthMovesTheSideSignal)
{
    struct Case
    {
        double width;
        bool normalise;
        float left;
        float right;
    };
    const float mid = 0.375f;  // (0.5 + 0.25) / 2
    const float side = 0.125f; // (0.5 - 0.25) / 2
    // Normalised mono is (left + right) / sqrt(2), here about 0.530 on both channels, against
    // 0.375 for the plain average.
    const float root = static_cast<float>(1.0 / std::sqrt(2.0));
    const Case cases[] = {
        {0.0, false, 0.5f, 0.25f},                          // unchanged
        {-1.0, false, mid, mid},                            // mono
        {-1.0, true, 0.75f * root, 0.75f * root},           // mono, power kept
        {1.0, false, mid + 2.0f * side, mid - 2.0f * side}, // double width
        {-0.5, false, mid + 0.5f * side, mid - 0.5f * side},
    };
    for (const Case& c : cases)
    {
        StereoFixture f;
        StereoFixture::Steady(f.width, c.width);
        f.plugin.ApplyWidthParameter(f.width, f.pin, 100, c.normalise);
        EXPECT_NEAR(f.in[0][21], c.left, 1e-6) << c.width << " " << c.normalise;
        EXPECT_NEAR(f.in[1][21], c.right, 1e-6) << c.width << " " << c.normalise;
    }
}

TEST(YAudioPluginChannelsTest, MovingWidthRampsAndOneChannelIsLeftAlone)
{
    StereoFixture f;
    StereoFixture::Moving(f.width, 0.0, -1.0);
    f.plugin.ApplyWidthParameter(f.width, f.pin, 100, false);
    EXPECT_FLOAT_EQ(f.in[0][0], 0.5f);
    EXPECT_FLOAT_EQ(f.in[1][0], 0.25f);
    EXPECT_NEAR(f.in[0][50], 0.375f + 0.5f * 0.125f, 1e-6); // width -0.5
    EXPECT_NEAR(f.in[1][50], 0.375f - 0.5f * 0.125f, 1e-6);
    EXPECT_DOUBLE_EQ(f.width.GetRampStart(), -1.0);
    // The next block is mono.
    f.plugin.ApplyWidthParameter(f.width, f.pin, 100, false);
    // The input is already narrowed by the first block, so the two channels are compared with each
    // other: at width -1 they must agree whatever came in.
    EXPECT_NEAR(f.in[0][50], f.in[1][50], 1e-7);

    StereoFixture g;
    g.plugin.m_activeChannelCount = 1;
    // At width -1 a stereo pair would collapse to 0.375, so unchanged samples show that the helper
    // does nothing with a single active channel.
    StereoFixture::Steady(g.width, -1.0);
    g.plugin.ApplyWidthParameter(g.width, g.pin, 100, false);
    EXPECT_EQ(g.in[0][3], 0.5f);
    EXPECT_EQ(g.in[1][3], 0.25f);
}

#include "plugin/YAudioPlugin.h"

#include "parameters/classes/YParameterGainSqrtRamped.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

/// A stereo plug-in with its channel blocks and a square-law gain parameter (value 0..2).
struct Fixture
{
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
                a[c][static_cast<std::size_t>(i)] = 0.5f + 0.25f * static_cast<float>(c);
                b[c][static_cast<std::size_t>(i)] = 0.125f;
            }
            pa[c] = a[c].data();
            pb[c] = b[c].data();
        }
    }

    /// Gives the parameter a steady linear gain g (value sqrt(g)).
    void Steady(double g)
    {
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
    f.plugin.ApplyGainParameter(f.gain, f.pa, 100, 1.0);
    EXPECT_EQ(f.a[0][99], 0.5f);
    EXPECT_EQ(f.a[1][0], 0.75f);
}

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

TEST(YAudioPluginChannelsTest, GainRaisedToAPower)
{
    Fixture f;
    f.Steady(0.5);
    f.plugin.ApplyGainParameterPow(f.gain, f.pa, 100, 1.0, 2.0);
    EXPECT_FLOAT_EQ(f.a[0][10], 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(f.a[1][10], 0.75f * 0.25f);

    // A moving gain ramps between the powers of its ends.
    Fixture g;
    g.gain.OnChanged(0.0);
    g.plugin.ApplyGainParameterPow(g.gain, g.pa, 100, 1.0, 2.0);
    EXPECT_EQ(g.a[0][0], 0.5f);
    EXPECT_NEAR(g.a[0][50], 0.5f * 0.5f, 1e-6);
}

TEST(YAudioPluginChannelsTest, MixAddsOrReplaces)
{
    struct Case
    {
        double gain;
        bool add;
        float expected; // for source 0.5 and destination 0.125
    };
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
    f.plugin.MixGainParameterChannel(f.gain, f.pa[0], f.pb[1], 100, 2.0, true);
    EXPECT_FLOAT_EQ(f.b[1][0], 0.125f + 0.5f * 2.0f);
    EXPECT_NEAR(f.b[1][99], 0.125f + 0.5f * 0.02f, 1e-6);
    EXPECT_EQ(f.b[0][99], 0.125f) << "the one-channel form touches one channel";
}

TEST(YAudioPluginChannelsTest, CopyAndClearWorkOnTheActiveChannels)
{
    Fixture f;
    f.plugin.m_activeChannelCount = 1;
    f.plugin.CopyInputsToOutputs(f.pa, f.pb, 100);
    EXPECT_EQ(f.b[0][7], 0.5f);
    EXPECT_EQ(f.b[1][7], 0.125f);
    f.plugin.ClearOutputs(f.pa, 100);
    EXPECT_EQ(f.a[0][7], 0.0f);
    EXPECT_EQ(f.a[1][7], 0.75f);
}

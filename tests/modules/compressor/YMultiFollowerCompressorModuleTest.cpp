#include "dsp/dynamiceq/YLevelBandParameterSet.h"
#include "dsp/eq/EqBand.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "foundation/core/YScopedLock.h"
#include "modulation/timegraph/YTimeGraphSource.h"
#include "plugin/presets/YPresetManagerPluginGroupBase.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kSecond = 48000;

// Steady blocks of level a on both channels for about t seconds.
int32_t Blocks(double seconds, int32_t frames = 512)
{
    return static_cast<int32_t>(std::ceil(seconds * kSecond / frames));
}

// The default module with its curve made logarithmic, so that a processor's curve is a straight
// line in dB and the expected gains follow from the threshold and ratio alone.
void LogarithmicCurve(YCompressorModuleHost& host)
{
    host.Choose("General parameters - Mode", host.Module().m_shapeMode, "Logarithmic");
}

// A meter source that keeps the first sample of each channel of the last block it was given.
struct RecordingMeter : YTimeGraphSource
{
    void SetShape(int32_t, double) override {}
    void Reset() override { ++resets; }
    void Push(float** channels, int32_t frames, int32_t channelCount) override
    {
        ++blocks;
        lastFrames = frames;
        lastChannels = channelCount;
        for (int32_t c = 0; c < channelCount && c < 2; ++c)
            first[c] = channels[c][0];
    }
    int32_t resets = 0;
    int32_t blocks = 0;
    int32_t lastFrames = 0;
    int32_t lastChannels = 0;
    float first[2] = {0.0f, 0.0f};
};

// A meter source that keeps every sample of both channels of the last block it was given.
struct CurveMeter : YTimeGraphSource
{
    void SetShape(int32_t, double) override {}
    void Reset() override {}
    void Push(float** channels, int32_t frames, int32_t channelCount) override
    {
        for (int32_t c = 0; c < 2; ++c)
            curve[c].assign(channels[std::min(c, channelCount - 1)], channels[std::min(c, channelCount - 1)] + frames);
        shown = channelCount;
    }
    std::vector<float> curve[2];
    int32_t shown = 0;
};

} // namespace

TEST(YMultiFollowerCompressorModuleTest, RegistryRowCreatesTheModuleById)
{
    const YModuleTypeEntry entry = YMultiFollowerCompressorModule::GetModuleTypeEntry();
    EXPECT_EQ(entry.id, YString("Ferrolune"));
    EXPECT_EQ(entry.GetDisplayName(), YString("Ferrolune"));
    EXPECT_EQ(entry.GetLongName(), YString("Ferrolune"));
    EXPECT_EQ(entry.category, YString("Dynamics"));
    EXPECT_EQ(entry.inputCount, 2);
    EXPECT_EQ(entry.outputCount, 1);
    EXPECT_EQ(entry.midiInput, 0);

    YCompressorModuleHost host;
    ASSERT_NE(host.plugin->m_module, nullptr);
    EXPECT_EQ(host.Module().GetNameForm(0), YString("YFerrolune"));
    EXPECT_EQ(host.Module().m_inputBusCount, 2);
}

TEST(YMultiFollowerCompressorModuleTest, TakesItsOwnCopiesOfTheHostsFeatureSwitches)
{
    YSharedPluginSettings::FeatureSwitches features;
    features.ferroluneModulators = 3;
    features.ferroluneAutomateMPRanges = true;
    YCompressorModuleHost host(512, features);
    EXPECT_EQ(host.Module().m_featureModulators, 3);
    EXPECT_TRUE(host.Module().m_featureAutomateMPRanges);
    // A host whose description sets no switches leaves both copies at 0.
    YCompressorModuleHost plain;
    EXPECT_EQ(plain.Module().m_featureModulators, 0);
    EXPECT_FALSE(plain.Module().m_featureAutomateMPRanges);
}

TEST(YMultiFollowerCompressorModuleTest, NamesIdsAndDefaultsFollowTheParameterTables)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    struct Case
    {
        const char* fullName;
        YParameter* parameter;
        const char* id;
    };
    const Case cases[] = {
        {"General parameters - Input gain", &m.m_gainIn, "GainIn"},
        {"General parameters - Drive", &m.m_drive, "Drive"},
        {"General parameters - Temp gain", &m.m_tempGain, "SubGain"},
        {"General parameters - Look-ahead", &m.m_lookAhead, "LookAhead"},
        {"Follower 1 - Follower 1", &m.m_followers[0].m_enabled, "Follower1"},
        {"Follower 2 - Attack", &m.m_followers[1].m_attack, "Attack2"},
        {"Follower 3 - Invert", &m.m_followers[2].m_invert, "Invert3"},
        {"Follower 4 - RMS length", &m.m_followers[3].m_rmsLength, "RMSLength4"},
        {"Processor 1 - Threshold", &m.m_processors[0].m_threshold, "Threshold1"},
        {"Processor 4 - Inverse", &m.m_processors[3].m_inverse, "Inverse4"},
        {"Eq - Pre", &m.m_eqPre, "EqPre"},
        {"Eq - Dry/Wet", &m.m_equalizer.m_dryWet, "DepthEq"},
        {"Eq - Shift", &m.m_equalizer.m_shift, "ShiftEq"},
        {"Input saturator - Input saturator", &m.m_saturators[0].m_enabled, "Saturator0"},
        {"Input saturator - Harmonics - 2nd", &m.m_saturators[0].m_harmonicWeights[0], "SH2L0"},
        {"Output saturator - Harmonics - 5th", &m.m_saturators[1].m_harmonicWeights[3], "SH5L1"},
        {"Output saturator - Mode", &m.m_saturators[1].m_mode, "SMode1"},
    };
    for (const Case& c : cases)
    {
        const int32_t index = host.Index(c.fullName);
        ASSERT_GE(index, 0) << c.fullName;
        EXPECT_EQ(host.plugin->GetParameterRecord(index).parameter, c.parameter) << c.fullName;
        EXPECT_EQ(c.parameter->GetId(), YString(c.id)) << c.fullName;
    }
    // Headers have no host name of their own.
    EXPECT_LT(host.Index("General parameters - General parameters"), 0);
    EXPECT_FALSE(m.m_grOffset.HasFlag(YParameterBase::kHostVisible)) << "GR offset is not automatable";
    EXPECT_TRUE(m.m_gainIn.HasFlag(YParameterBase::kHostVisible));
    // Follower 1 and processor 1 start on, the others off; texts at the ends of the ranges.
    EXPECT_TRUE(m.m_followers[0].m_enabled.IsOn());
    EXPECT_FALSE(m.m_followers[1].m_enabled.IsOn());
    EXPECT_TRUE(m.m_processors[0].m_enabled.IsOn());
    EXPECT_FALSE(m.m_processors[2].m_enabled.IsOn());
    EXPECT_EQ(m.m_lookAhead.GetDisplayText(), YString("Off"));
    EXPECT_EQ(m.m_followers[0].m_rmsLength.GetDisplayText(), YString("Peak"));
    EXPECT_EQ(m.m_processors[0].m_range.GetDisplayText(), YString("Off"));
    EXPECT_EQ(m.m_processors[0].m_ratio.GetDisplayText(), YString("4.00 : 1"));
    EXPECT_EQ(m.m_followers[0].m_operation.GetDisplayText(), YString("Add"));
    EXPECT_EQ(m.m_saturators[0].m_mode.GetDisplayText(), YString("Soft 1"));
    EXPECT_FALSE(m.m_followers[0].m_linkChannels.HasFlag(YParameterBase::kMarksOwner));
    EXPECT_TRUE(m.m_lookAhead.HasFlag(YParameterBase::kImmediate));
    // Version marks of the parameters later versions added.
    EXPECT_EQ(m.m_postSatGain.GetNumber(), 110000);
    EXPECT_EQ(m.m_finalGain.GetNumber(), 110000);
    EXPECT_EQ(m.m_equalizer.m_shift.GetNumber(), 150200);
    EXPECT_EQ(m.m_gainIn.GetNumber(), 0);
}

TEST(YMultiFollowerCompressorModuleTest, RatioTextsAndProcessorRecords)
{
    YCompressorModuleHost host;
    YCompressorProcessor& p = host.Module().m_processors[0];
    YCompressorRatioValue& ratio = p.m_ratio.KindValue();
    EXPECT_NEAR(ratio.ToNormalized(4.0), 0.4172, 5e-5);
    EXPECT_EQ(ratio.FormatNormalized(1.0), YString("Infinity"));
    EXPECT_EQ(ratio.FormatNormalized(ratio.ToNormalized(99.99)), YString("99.99 : 1"));
    EXPECT_EQ(ratio.FormatNormalized(ratio.ToNormalized(20.0)), YString("20.00 : 1"));
    EXPECT_NEAR(ratio.FromNormalized(ratio.ParseNormalized(YString("3"))), 3.0, 1e-9);
    EXPECT_NEAR(ratio.FromNormalized(ratio.ParseNormalized(YString("1 : 1.5"))), 1.0, 1e-9);

    struct Case
    {
        double threshold, ratio, knee;
        bool inverse, expander;
        double recordRatio, recordKnee;
    };
    const Case cases[] = {
        {0.5, 4.0, 0.3, false, false, 4.0, 0.3},
        {0.5, 100.0, 0.0, false, false, 1.7e308, 0.0},
        {0.5, 20.0, 0.0, false, false, 20.0, 0.0},
        {0.5, 100.0, 0.0, true, false, -100.0, 0.0},
        {1.0, 4.0, 0.5, false, true, 4.0, 0.0},
    };
    for (const Case& c : cases)
    {
        p.m_threshold.SetBoth(c.threshold);
        p.m_ratio.SetBoth(c.ratio);
        p.m_knee.SetBoth(c.knee);
        p.m_inverse.SetNormalized(c.inverse ? 1.0 : 0.0);
        p.m_expander.SetNormalized(c.expander ? 1.0 : 0.0);
        p.m_inverse.SyncApplied();
        p.m_expander.SyncApplied();
        const YGainCurveProcessor record = p.ToRecord();
        EXPECT_DOUBLE_EQ(record.threshold, c.threshold * c.threshold);
        EXPECT_DOUBLE_EQ(record.ratio, c.recordRatio);
        EXPECT_DOUBLE_EQ(record.knee, c.recordKnee);
        EXPECT_EQ(record.compress, !c.expander);
    }
}

TEST(YMultiFollowerCompressorModuleTest, SteadyLevelsFollowTheStaticCurve)
{
    // Processor 1 at its defaults: threshold 0.5 (0.25, -12.04 dB), ratio 4.
    const double threshold = ToDb(0.25);
    for (const float level : {0.05f, 0.2f, 0.5f, 0.9f})
    {
        YCompressorModuleHost host;
        LogarithmicCurve(host);
        const std::vector<float> out = host.Play(Blocks(1.0), [=](int64_t) { return level; });
        const double expected = level * CompressorGain(level, threshold, 4.0);
        EXPECT_NEAR(out.back(), expected, 2e-4 * expected) << level;
    }
}

TEST(YMultiFollowerCompressorModuleTest, InverseBendsTheCurveDownwardsAboveTheThreshold)
{
    // An inverted 4 : 1 processor: above the threshold T the output falls by 1/4 dB per input dB,
    // a gain of (x - T)(-1/4 - 1) dB; below it the signal passes unchanged.
    const double threshold = ToDb(0.25);
    for (const float level : {0.2f, 0.5f, 0.9f})
    {
        YCompressorModuleHost host;
        LogarithmicCurve(host);
        host.SetOn("Processor 1 - Inverse", true);
        const std::vector<float> out = host.Play(Blocks(1.0), [=](int64_t) { return level; });
        const double expected = level * CompressorGain(level, threshold, -4.0);
        EXPECT_NEAR(out.back(), expected, 2e-4 * expected) << level;
        if (ToDb(level) > threshold)
        {
            EXPECT_LT(out.back(), level * CompressorGain(level, threshold, 4.0)) << level;
        }
    }
}

TEST(YMultiFollowerCompressorModuleTest, StepsRiseWithTheAttackAndFallWithTheRelease)
{
    YCompressorModuleHost host;
    LogarithmicCurve(host);
    const double threshold = ToDb(0.25);
    // A standalone follower with the follower's settings gives the level the curve sees.
    YEnvelopeFollowerSettings settings;
    settings.sampleRate = YCompressorModuleHost::kRate;
    settings.Attack = 0.01;
    settings.Release = 0.1;
    settings.Threshold = 0.25;
    YEnvelopeFollower follower;
    follower.Prepare(settings);
    YEnvelopeFollowerChannel channel;
    follower.ApplyToChannel(channel);

    const int32_t blocks = Blocks(0.6);
    const int64_t up = kSecond / 10;
    const int64_t down = 3 * kSecond / 10;
    auto signal = [=](int64_t t) { return t >= up && t < down ? 0.8f : 0.1f; };
    const std::vector<float> out = host.Play(blocks, signal);
    std::vector<float> level(out.size());
    for (std::size_t i = 0; i < level.size(); ++i)
    {
        const float x = signal(static_cast<int64_t>(i));
        level[i] = x * x;
    }
    follower.Process(channel, level.data(), static_cast<int32_t>(level.size()));

    double biggest = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double x = signal(static_cast<int64_t>(i));
        const double expected = x * CompressorGain(level[i], threshold, 4.0);
        biggest = std::max(biggest, std::fabs(out[i] - expected));
        ASSERT_NEAR(out[i], expected, 1e-3) << i;
    }
    // The gain moves at the step: it starts at 1 and settles at the curve's gain, and the release
    // takes longer than the attack.
    EXPECT_NEAR(out[static_cast<std::size_t>(up)], 0.8f, 1e-3);
    const double settled = 0.8 * CompressorGain(0.8, threshold, 4.0);
    EXPECT_NEAR(out[static_cast<std::size_t>(down - 1)], settled, 1e-3);
    EXPECT_LT(out[static_cast<std::size_t>(down + kSecond / 100)], 0.1f * 0.9f);
    EXPECT_NEAR(out.back(), 0.1f, 1e-3);
}

TEST(YMultiFollowerCompressorModuleTest, FollowersCombineByTheirOperation)
{
    // Follower 1 reads the input at level a, follower 2 the side chain at level d; their levels
    // combine by follower 2's operation with depth 0.5 into the level the curve maps.
    const double a = 0.4;
    const double d = 0.8;
    const double depth = 0.5;
    struct Case
    {
        const char* operation;
        double level;
    };
    const double q = std::min(std::max(a / d, 0.0), 1.0);
    const Case cases[] = {
        {"Ratio", a * (1 - depth) + d * depth},
        {"Add", a + d * depth},
        {"Add (log)", a * (1 - depth + d * depth)},
        {"Subtract", std::max(a - d * depth, 1e-15)},
        {"Subtract (log)", a + (q - a) * depth},
        {"Maximize", a + (std::max(d, a) - a) * depth},
        {"Minimize", a + (std::min(d, a) - a) * depth},
    };
    const double threshold = ToDb(0.25);
    for (const Case& c : cases)
    {
        YCompressorModuleHost host;
        YMultiFollowerCompressorModule& m = host.Module();
        LogarithmicCurve(host);
        host.SetOn("Follower 2 - Follower 2", true);
        host.SetOn("Follower 2 - Side-chain", true);
        host.Choose("Follower 2 - Operation", m.m_followers[1].m_operation, c.operation);
        host.SetValue("Follower 2 - Depth", m.m_followers[1].m_depth, depth);
        const std::vector<float> out =
            host.Play(Blocks(1.0), [=](int64_t) { return static_cast<float>(a); },
                      [=](int64_t) { return static_cast<float>(d); });
        const double expected = a * CompressorGain(c.level, threshold, 4.0);
        EXPECT_NEAR(out.back(), expected, 2e-4) << c.operation;
    }
}

TEST(YMultiFollowerCompressorModuleTest, FirstEnabledFollowerIsTheBaseAndInvertFlipsItsLevel)
{
    const double threshold = ToDb(0.25);
    {
        // Followers 2 and 4 on, 1 off: follower 2 (on the side chain) is the base, its
        // operation unused; follower 4 adds half of the input's level.
        YCompressorModuleHost host;
        YMultiFollowerCompressorModule& m = host.Module();
        LogarithmicCurve(host);
        host.SetOn("Follower 1 - Follower 1", false);
        host.SetOn("Follower 2 - Follower 2", true);
        host.SetOn("Follower 2 - Side-chain", true);
        host.Choose("Follower 2 - Operation", m.m_followers[1].m_operation, "Minimize");
        host.SetOn("Follower 4 - Follower 4", true);
        host.SetValue("Follower 4 - Depth", m.m_followers[3].m_depth, 0.5);
        const std::vector<float> out =
            host.Play(Blocks(1.0), [](int64_t) { return 0.3f; }, [](int64_t) { return 0.6f; });
        EXPECT_NEAR(out.back(), 0.3 * CompressorGain(0.6 + 0.3 * 0.5, threshold, 4.0), 2e-4);
    }
    {
        // Invert: the level 0.3 becomes 0.7.
        YCompressorModuleHost host;
        LogarithmicCurve(host);
        host.SetOn("Follower 1 - Invert", true);
        const std::vector<float> out = host.Play(Blocks(1.0), [](int64_t) { return 0.3f; });
        EXPECT_NEAR(out.back(), 0.3 * CompressorGain(0.7, threshold, 4.0), 2e-4);
    }
    {
        // No follower: the level is 0, the curve's gain at silence is 1.
        YCompressorModuleHost host;
        host.SetOn("Follower 1 - Follower 1", false);
        const std::vector<float> out = host.Play(Blocks(0.2), [](int64_t) { return 0.9f; });
        EXPECT_NEAR(out.back(), 0.9f, 1e-6);
    }
}

TEST(YMultiFollowerCompressorModuleTest, LookAheadDelaysTheAudioAndIsReportedToTheHost)
{
    YCompressorModuleHost host;
    host.SetValue("General parameters - Look-ahead", host.Module().m_lookAhead, 0.005);
    // A quiet signal keeps the plug-in awake (silence would let it sleep and skip the module).
    host.Play(2, [](int64_t) { return 0.001f; });
    EXPECT_EQ(host.Module().GetLatency(), 240);
    // The host hears the latency through the modular plug-in once it re-checks it, from the
    // interface's timer.
    host.Play(Blocks(0.5), [](int64_t) { return 0.001f; });
    host.adapter.OnTimer();
    EXPECT_EQ(host.adapter.m_reportedLatency, 240);
    // A quiet impulse (below the threshold, gain 1) comes out 240 samples later.
    const int64_t at = 1000;
    const std::vector<float> out = host.Play(4, [=](int64_t t) { return t == at ? 0.01f : 0.0f; });
    EXPECT_EQ(host.plugin->GetLatency(), 240);
    std::size_t peak = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (std::fabs(out[i]) > std::fabs(out[peak]))
            peak = i;
    EXPECT_EQ(static_cast<int64_t>(peak), at + 240);
    EXPECT_NEAR(out[peak], 0.01f, 1e-6);
}

// The look-ahead line has room for the look-ahead in force and a tenth of a second above it: a
// longer one is held to the room (its latency with it) until the interface's timer runs the
// module's set-up, and then delays exactly; no block takes the heap.
TEST(YMultiFollowerCompressorModuleTest, ALookAheadBeyondTheLinesRoomGrowsItAtTheTimersSetup)
{
    YCompressorModuleHost host;
    host.Play(2, [](int64_t) { return 0.001f; });
    // The set-up had no look-ahead: room for a tenth of a second at 48 kHz.
    const int32_t room = 4800;
    const int32_t wanted = static_cast<int32_t>(std::nearbyint(0.75 * YCompressorModuleHost::kRate));
    ASSERT_GT(wanted, room);
    host.SetValue("General parameters - Look-ahead", host.Module().m_lookAhead, 0.75);
    int64_t heapCalls = 0;
    for (auto* channels : {host.in, host.side})
        for (int32_t c = 0; c < 2; ++c)
            channels[c].assign(channels[c].size(), 0.001f);
    for (int32_t b = 0; b < 4; ++b)
    {
        // The test adapter's own record of a latency report takes the heap; the blocks never do.
        const std::size_t recorded = host.adapter.calls.size();
        const YAllocationCounter counter;
        host.Run();
        if (host.adapter.calls.size() == recorded)
            heapCalls += counter.HeapCalls();
        EXPECT_EQ(host.Module().GetLatency(), room) << b;
    }
    EXPECT_EQ(heapCalls, 0);
    host.adapter.OnTimer();
    EXPECT_EQ(host.Module().GetLatency(), wanted);
    const int64_t at = 1000;
    const std::vector<float> out = host.Play(Blocks(0.8), [=](int64_t t) { return t == at ? 0.01f : 0.0f; });
    std::size_t peak = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (std::fabs(out[i]) > std::fabs(out[peak]))
            peak = i;
    EXPECT_EQ(static_cast<int64_t>(peak), at + wanted);
    EXPECT_NEAR(out[peak], 0.01f, 1e-6);
}

TEST(YMultiFollowerCompressorModuleTest, DryWetMixesTheCompressedAndTheDrySignal)
{
    const double threshold = ToDb(0.25);
    for (const double w : {0.0, 0.5, 1.0})
    {
        YCompressorModuleHost host;
        LogarithmicCurve(host);
        host.SetValue("General parameters - Dry/Wet", host.Module().m_depth, w);
        const std::vector<float> out = host.Play(Blocks(1.0), [](int64_t) { return 0.8f; });
        const double expected = 0.8 * ((1.0 - w) + w * CompressorGain(0.8, threshold, 4.0));
        EXPECT_NEAR(out.back(), expected, 2e-4) << w;
    }
}

TEST(YMultiFollowerCompressorModuleTest, TempGainIsCompensatedByTheEffectiveRatio)
{
    // Temp gain 6 dB with one 4:1 processor at -20 dB: full scale gives -15 dB, A = -5, R = 4, so
    // the output gain falls by 1.5 dB. A quiet signal (below the threshold even with the temp
    // gain) passes with the remaining 4.5 dB.
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    LogarithmicCurve(host);
    host.SetValue("Processor 1 - Threshold", m.m_processors[0].m_threshold, std::sqrt(FromDb(-20.0)));
    host.SetValue("General parameters - Temp gain", m.m_tempGain, 6.0);
    const std::vector<float> out = host.Play(Blocks(0.5), [](int64_t) { return 0.01f; });
    EXPECT_NEAR(out.back(), 0.01 * FromDb(4.5), 1e-6);
}

TEST(YMultiFollowerCompressorModuleTest, OutputSaturatorClipsAndSetsTheCeiling)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    host.SetOn("Processor 1 - Processor 1", false);
    host.SetOn("Output saturator - Output saturator", true);
    host.SetValue("Output saturator - Dry/Wet", m.m_saturators[1].m_dryWet, 0.0);
    host.SetOn("Output saturator - DC blocker", false);
    host.SetOn("Output saturator - Clip", true);
    host.SetValue("Output saturator - Output gain", m.m_saturators[1].m_outputGain, -6.0);
    const std::vector<float> out = host.Play(4, [](int64_t t) { return t % 2 == 0 ? 2.0f : 0.25f; });
    EXPECT_NEAR(out[out.size() - 2], FromDb(-6.0), 1e-6);
    EXPECT_NEAR(out.back(), 0.25 * FromDb(-6.0), 1e-6);
    EXPECT_NEAR(m.m_outputCeiling, 0.501187, 1e-6);

    // At a module dry/wet of 0 the clipper still acts, the output gain does not.
    host.SetValue("General parameters - Dry/Wet", m.m_depth, 0.0);
    const std::vector<float> dry = host.Play(4, [](int64_t t) { return t % 2 == 0 ? 2.0f : 0.25f; });
    EXPECT_NEAR(dry[dry.size() - 2], 1.0f, 1e-6);
    EXPECT_NEAR(dry.back(), 0.25f, 1e-6);
}

TEST(YMultiFollowerCompressorModuleTest, InputSaturatorShapesOnlyItsWetShare)
{
    // The stage off, or its dry/wet 0, leaves the signal; on, a clipping shape at full wet
    // lifts a loud sample towards full scale.
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    host.SetOn("Processor 1 - Processor 1", false);
    host.SetOn("Input saturator - DC blocker", false);
    const std::vector<float> off = host.Play(2, [](int64_t) { return 0.9f; });
    EXPECT_FLOAT_EQ(off.back(), 0.9f);
    host.SetOn("Input saturator - Input saturator", true);
    host.SetValue("Input saturator - Dry/Wet", m.m_saturators[0].m_dryWet, 0.0);
    const std::vector<float> dry = host.Play(2, [](int64_t) { return 0.9f; });
    EXPECT_NEAR(dry.back(), 0.9f, 1e-6);
    host.Choose("Input saturator - Mode", m.m_saturators[0].m_mode, "Clip 1");
    host.SetValue("Input saturator - Dry/Wet", m.m_saturators[0].m_dryWet, 1.0);
    host.SetValue("Input saturator - Even harmonics", m.m_saturators[0].m_evenHarmonics, 0.0);
    const std::vector<float> wet = host.Play(2, [](int64_t) { return 0.9f; });
    // The curve ends at magnitude 1, so the shaped sample lies between the input and 1.
    EXPECT_GT(wet.back(), 0.9f);
    EXPECT_LT(wet.back(), 1.0f);
}

TEST(YMultiFollowerCompressorModuleTest, SettingsRoundTripThroughTheModuleElement)
{
    YCompressorModuleHost first;
    YMultiFollowerCompressorModule& a = first.Module();
    first.SetValue("Follower 2 - Attack", a.m_followers[1].m_attack, 0.02);
    first.SetValue("Processor 1 - Ratio", a.m_processors[0].m_ratio, 8.0);
    first.SetOn("Input saturator - Input saturator", true);
    first.Run();
    a.m_followerStates[2].transformOn = 1;
    a.m_followerStates[2].transform.Reset(0.0, 0.5);
    a.m_shapeCollapsed = 1;

    YXMLNode node;
    a.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_TRUE(node.HasSubItem(YString("Follower1")));
    EXPECT_TRUE(node.HasSubItem(YString("Preprocessor4")));
    EXPECT_TRUE(node.HasSubItem(YString("TransformationIn2")));
    ASSERT_TRUE(node.HasSubItem(YString("Transformation3")));
    EXPECT_TRUE(node.GetSubItem()->HasAttribute(YXMLAttributeKey::FromLiteral("Enabled")));
    EXPECT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("ShapeCollapsed")));
    ASSERT_TRUE(node.HasSubItem(YString("Preprocessor1")));
    EXPECT_FALSE(node.GetSubItem()->HasAttribute(YXMLAttributeKey::FromLiteral("SideChainMinF")));

    YCompressorModuleHost second;
    YMultiFollowerCompressorModule& b = second.Module();
    b.Store(YStoreContext{0, &node});
    EXPECT_NEAR(b.m_followers[1].m_attack.Value().Get(), 0.02, 1e-9);
    EXPECT_NEAR(b.m_processors[0].m_ratio.Value().Get(), 8.0, 1e-9);
    EXPECT_TRUE(b.m_saturators[0].m_enabled.IsOn());
    EXPECT_EQ(b.m_followerStates[2].transformOn, 1);
    EXPECT_EQ(b.m_followerStates[1].transformOn, 0);
    EXPECT_NEAR(b.m_followerStates[2].transform.Evaluate(b.m_followerStates[2].transform.MaxX()), 0.5, 1e-9);
    EXPECT_EQ(b.m_shapeCollapsed, 1);

    // A fresh module writes no flags.
    YCompressorModuleHost fresh;
    YXMLNode plain;
    fresh.Module().Store(YStoreContext{YStoreContext::kSave, &plain});
    EXPECT_FALSE(plain.HasAttribute(YXMLAttributeKey::FromLiteral("ShapeCollapsed")));
    ASSERT_TRUE(plain.HasSubItem(YString("Transformation1")));
    EXPECT_FALSE(plain.GetSubItem()->HasAttribute(YXMLAttributeKey::FromLiteral("Enabled")));
}

TEST(YMultiFollowerCompressorModuleTest, BlocksNeitherAllocateNorFreeAfterWarmUp)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    for (int32_t k = 2; k <= 4; ++k)
        host.SetOn("Follower " + std::to_string(k) + " - Follower " + std::to_string(k), true);
    host.SetOn("Follower 3 - Side-chain", true);
    host.SetOn("Input saturator - Input saturator", true);
    host.SetOn("Output saturator - Output saturator", true);
    host.SetOn("Output saturator - Harmonics - Harmonics", true);
    host.SetOn("Processor 2 - Processor 2", true);
    host.SetValue("General parameters - Look-ahead", m.m_lookAhead, 0.002);
    host.SetOn("Eq - Eq", true);
    host.SetOn("Eq - Pre", true);
    for (int32_t j = 0; j < YCompressorEqualizer::kBandCount; ++j)
    {
        YLevelBandParameterSet& band = m.m_equalizer.m_bandParameters[j];
        band.SetNormalized(1.0);
        band.m_frequency.SetNormalized(0.2 + 0.15 * j);
        band.m_dynamics.SetNormalized(band.m_dynamics.Value().ToNormalized(-6.0));
    }
    // The rebuild reads the bands' working copies of their settings.
    for (const std::unique_ptr<EqBand>& band : m.m_equalizer.m_bands)
        band->Remember();
    m.m_equalizer.m_recompute.store(1);
    m.m_followerStates[1].transformOn = 1;
    m.m_followerStates[1].transformInOn = 1;
    auto signal = [](int64_t t) { return static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(t))); };
    // Past the latency re-check that the look-ahead change asks for.
    host.Play(Blocks(1.0), signal, signal);
    // Five band items, and the ring of each sounding saturator stage's DC blocker (a 10 Hz
    // Butterworth high-pass, Q = 1/sqrt 2) until it has fallen by 100 dB.
    int64_t ringingStages = 0;
    for (const YCompressorSaturatorStage& stage : m.m_saturators)
        ringingStages += stage.m_enabled.IsOn() && stage.m_dcBlocker.IsOn() ? 1 : 0;
    const double fallPerSample = 2.0 * 3.141592653589793 * 10.0 * std::sqrt(0.5) / m.m_processingRate;
    const int64_t ring = static_cast<int64_t>(std::ceil(std::log(1e5) / fallPerSample));
    EXPECT_EQ(m.GetTailLength(), 1024 + 1024 * 5 + ringingStages * ring) << "five band items";
    YAllocationCounter counter;
    for (int32_t b = 0; b < 32; ++b)
        host.Run();
    EXPECT_EQ(counter.HeapCalls(), 0);
}

// The gain curve has as many points as its enabled processors and their ranges make: a host that
// turns on every processor with a limited range while audio runs makes the blocks rebuild the
// engine's curve and the transfer display with more points than at the set-up, and they never
// touch the heap for them; turned off again, the curve shrinks without the heap too.
TEST(YMultiFollowerCompressorModuleTest, AGainCurveGrowingBeyondTheSetUpsPointsNeverTakesTheHeapInABlock)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    auto signal = [](int64_t t) { return static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(t))); };
    host.Play(4, signal);
    const int32_t pointsAtSetUp = m.m_transferDisplay.PointCount();
    for (const bool on : {true, false})
    {
        for (int32_t k = 2; k <= YMultiFollowerCompressorModule::kProcessorCount; ++k)
        {
            const std::string processor = "Processor " + std::to_string(k);
            host.SetOn(processor + " - " + processor, on);
            host.SetValue(processor + " - Threshold", m.m_processors[k - 1].m_threshold, 0.05 * k);
            host.SetValue(processor + " - Ratio", m.m_processors[k - 1].m_ratio, 20.0);
            host.SetValue(processor + " - Range", m.m_processors[k - 1].m_range, 1.0 + k);
        }
        host.SetValue("Processor 1 - Range", m.m_processors[0].m_range, on ? 1.0 : 96.0);
        const YAllocationCounter counter;
        for (int32_t b = 0; b < 4; ++b)
            host.Run();
        EXPECT_EQ(counter.HeapCalls(), 0) << (on ? "grown" : "shrunk");
        if (on)
        {
            EXPECT_GT(m.m_transferDisplay.PointCount(), std::max(pointsAtSetUp, 8)) << "more points than fit inline";
        }
    }
    EXPECT_EQ(m.m_transferDisplay.PointCount(), pointsAtSetUp);
}

// A follower's detector delay moved by the host while audio runs: within the room the set-up
// made (a tenth of a second above the delay it had) the blocks give the detection's delay lines
// each new length without the heap; a longer one plays at that room, without the heap too, until
// the timer's set-up it asks for makes room for it.
TEST(YMultiFollowerCompressorModuleTest, AFollowerDelayMovedWhileAudioRunsNeverTakesTheHeapInABlock)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    auto signal = [](int64_t t) { return static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(t))); };
    host.Play(4, signal);
    const auto samples = [&](double seconds) { return static_cast<int32_t>(std::nearbyint(seconds * m.m_processingRate)); };
    const int32_t room = samples(0.1);
    const auto playFor = [&](double delay) {
        host.SetValue("Follower 1 - Delay", m.m_followers[0].m_delay, delay);
        const YAllocationCounter counter;
        for (int32_t b = 0; b < 4; ++b)
            host.Run();
        EXPECT_EQ(counter.HeapCalls(), 0) << delay << " s";
    };
    for (const double delay : {0.001, 0.1, 0.004})
    {
        playFor(delay);
        EXPECT_EQ(m.m_followerStates[0].delays[0].Length(), samples(delay)) << delay << " s";
    }
    playFor(0.5);
    EXPECT_EQ(m.m_followerStates[0].delays[0].Length(), room) << "beyond the room";
    host.adapter.OnTimer();
    EXPECT_EQ(m.m_followerStates[0].delays[0].Length(), samples(0.5)) << "after the timer's set-up";
    playFor(0.6);
    EXPECT_EQ(m.m_followerStates[0].delays[1].Length(), samples(0.6)) << "within the new room";
}

TEST(YMultiFollowerCompressorModuleTest, SmallOperationsForOtherModules)
{
    EXPECT_EQ(YMultiFollowerCompressorModule::FormatTransferPointHint(1.0, 0.0), YString("In : 0.00 dB\nOut : silence"));
    EXPECT_EQ(YMultiFollowerCompressorModule::FormatTransferPointHint(0.5, 0.5),
              YString("In : -12.0 dB\nOut : -12.0 dB"));

    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    EXPECT_TRUE(YMultiFollowerCompressorModule::IsHostProductClass(m, YString("Compressor Host")));
    EXPECT_FALSE(YMultiFollowerCompressorModule::IsHostProductClass(m, YString("compressor host")));
    YMultiFollowerCompressorModule alone(YCompressorModular::Record());
    EXPECT_FALSE(YMultiFollowerCompressorModule::IsHostProductClass(alone, YString("Compressor Host")));

    m.SetParametersChanged(false);
    YMultiFollowerCompressorModule::MarkParametersChanged(m);
    EXPECT_TRUE(m.AreParametersChanged());
}

TEST(YMultiFollowerCompressorModuleTest, CollapseStatesPresetMarkAndFollowerPanelPresets)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    // Follower 3 starts collapsed and always stores its state; expanded it stores 0. Follower 1
    // expanded stores nothing.
    m.m_followers[2].m_enabled.SetCollapsed(0);
    YXMLNode node;
    m.Store(YStoreContext{YStoreContext::kSave, &node});
    ASSERT_TRUE(node.HasAttribute(YHashedName(YString("#Follower3Collapse"))));
    EXPECT_EQ(node.GetAttribute().GetInt(), 0);
    EXPECT_FALSE(node.HasAttribute(YHashedName(YString("#Follower1Collapse"))));

    // A preset document keeps the shape view's state; a project document sets it.
    YXMLNode document;
    document.SetAttribute(YXMLAttributeKey::FromLiteral("ShapeCollapsed"), YVariant(static_cast<int8_t>(1)));
    document.SetDocumentFlags(YXMLNode::kPresetDocument);
    m.Store(YStoreContext{0, &document});
    EXPECT_EQ(m.m_shapeCollapsed, 0);
    document.SetDocumentFlags(0);
    m.Store(YStoreContext{0, &document});
    EXPECT_EQ(m.m_shapeCollapsed, 1);

    // A follower panel preset saved from follower 2 restores follower 3 from the plain elements.
    m.m_followerStates[1].transformInOn = 1;
    m.m_followerStates[1].transformIn.Reset(0.0, 0.25);
    m.m_followerStates[1].settings.AttackMode = kFollowerSlow;
    YXMLNode preset;
    m.RestoreChild(YStoreContext{YStoreContext::kSave, &preset}, &m.m_followers[1].m_enabled);
    EXPECT_TRUE(preset.HasSubItem(YString("Follower")));
    EXPECT_TRUE(preset.HasSubItem(YString("Preprocessor")));
    EXPECT_TRUE(preset.HasSubItem(YString("TransformationIn")));
    EXPECT_FALSE(preset.HasSubItem(YString("Follower2")));
    m.RestoreChild(YStoreContext{0, &preset}, &m.m_followers[2].m_enabled);
    EXPECT_EQ(m.m_followerStates[2].transformInOn, 1);
    EXPECT_EQ(m.m_followerStates[2].settings.AttackMode, kFollowerSlow);
    EXPECT_NEAR(m.m_followerStates[2].transformIn.Evaluate(m.m_followerStates[2].transformIn.MaxX()), 0.25, 1e-9);
}

TEST(YMultiFollowerCompressorModuleTest, TabSetsAreHeadersAndOnlyTheFollowersStoreTheirTab)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    YParameterGroup* groups[] = {&m.m_followers[0], &m.m_processors[0], &m.m_equalizerTab, &m.m_saturators[0]};
    const char* names[] = {"Followers", "Processors", "Equalizer", "Saturators"};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(groups[i]->GetName(false), YString(names[i]));
        EXPECT_EQ(groups[i]->GetType(), YParameterGroup::kTypeGroup);
        EXPECT_FALSE(groups[i]->HasFlag(YParameterBase::kHasRecord)) << names[i] << " reaches no host list";
        EXPECT_LT(host.Index(names[i]), 0);
        groups[i]->SetSelectedTab(2);
    }
    // The list starts with the general parameters, then the Followers tab set and follower 1.
    int32_t tab = -1;
    for (int32_t i = 0; i < m.GetParameterCount(); ++i)
        if (m.GetParameter(i) == &m.m_followers[0])
            tab = i;
    ASSERT_GT(tab, 0);
    EXPECT_EQ(m.GetParameter(tab - 1), &m.m_sideChainCompensation);
    EXPECT_EQ(m.GetParameter(tab + 1), &m.m_followers[0].m_enabled);

    m.m_drive.SetBoth(3.0);
    YXMLNode node;
    m.Store(YStoreContext{YStoreContext::kSave, &node});
    ASSERT_TRUE(node.HasAttribute(YHashedName(YString("#FollowerTabTab"))));
    EXPECT_EQ(node.GetAttribute().GetInt(), 2);
    EXPECT_TRUE(node.HasAttribute(YHashedName(YString("#Drive")))) << "the empty id is the name";
    int32_t tabKeys = 0;
    for (const YXMLAttribute* a = node.GetFirstAttribute(); a != nullptr; a = a->m_next)
    {
        const YMemoryBlock bytes = YString(a->m_key.Text()).ToUTF8(false);
        const std::string key(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::size_t>(bytes.Size()));
        if (key.size() > 3 && key.compare(key.size() - 3, 3, "Tab") == 0)
            ++tabKeys;
    }
    EXPECT_EQ(tabKeys, 1);

    YCompressorModuleHost second;
    second.Module().Store(YStoreContext{0, &node});
    EXPECT_EQ(second.Module().m_followers[0].GetSelectedTab(), 2);

    EXPECT_EQ(m.m_followers[1].m_delay.GetHelpText(),
              YString("<name>Delay</name> defines how much the follower output should be delayed. It is a powerful way "
                      "to keep attacks intact or to combine multiple followers to get more complex responses for "
                      "example."));
}

TEST(YMultiFollowerCompressorModuleTest, EqualizerBeforeTheFollowersChangesTheDetectionAfterTheEngineNot)
{
    // A 1 kHz sine of peak 0.9 through the equalizer's high-pass at 2 kHz. Before the followers the
    // detector hears the filtered sine (below the threshold: gain 1); after the engine the detector
    // hears the full sine and the gain is the curve's at its RMS level, 0.9 / sqrt 2. The filter is
    // the same either way, so the two outputs differ by exactly that gain.
    const double threshold = ToDb(0.25);
    auto run = [](bool eqOn, bool pre) {
        YCompressorModuleHost host;
        YMultiFollowerCompressorModule& m = host.Module();
        LogarithmicCurve(host);
        host.SetValue("Follower 1 - RMS length", m.m_followers[0].m_rmsLength, 0.05);
        host.SetOn("Eq - Eq", eqOn);
        host.SetOn("Eq - Pre", pre);
        host.SetValue("Eq - High-pass", m.m_equalizer.m_highPassParameter, std::log10(2000.0));
        const std::vector<float> out = host.Play(Blocks(1.5), [](int64_t t) {
            return static_cast<float>(0.9 * std::sin(2.0 * 3.141592653589793 * 1000.0 * static_cast<double>(t) / kSecond));
        });
        float peak = 0.0f;
        for (std::size_t i = out.size() - kSecond / 10; i < out.size(); ++i)
            peak = std::max(peak, std::fabs(out[i]));
        return static_cast<double>(peak);
    };
    const double pre = run(true, true);
    const double post = run(true, false);
    const double off = run(false, false);
    const double gain = CompressorGain(0.9 / std::sqrt(2.0), threshold, 4.0);
    EXPECT_NEAR(post / pre, gain, 0.01 * gain);
    EXPECT_NEAR(off, 0.9 * gain, 0.01 * 0.9 * gain) << "without the equalizer only the compressor acts";
    EXPECT_LT(pre, 0.9 * 0.5) << "the high-pass cuts the sine";
    // "Pre" alone runs no equalizer.
    EXPECT_NEAR(run(false, true), off, 1e-6);
}

TEST(YMultiFollowerCompressorModuleTest, MetersSeeTheRawInputsTheOutputAndTheGainReduction)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    LogarithmicCurve(host);
    host.SetValue("General parameters - Input gain", m.m_gainIn, 6.0);
    RecordingMeter* meters[YMultiFollowerCompressorModule::kMeterSourceCount];
    for (int32_t i = 0; i < YMultiFollowerCompressorModule::kMeterSourceCount; ++i)
    {
        meters[i] = &m.m_meterHistory.AddSource(std::make_unique<RecordingMeter>());
        m.m_meterSources[i] = meters[i];
    }
    meters[YMultiFollowerCompressorModule::kSideChainMeter]->m_active = false;
    const float level = 0.5f;
    std::vector<float> out = host.Play(Blocks(0.5), [=](int64_t) { return level; }, [](int64_t) { return 0.25f; });
    const RecordingMeter& input = *meters[YMultiFollowerCompressorModule::kInputMeter];
    const RecordingMeter& output = *meters[YMultiFollowerCompressorModule::kOutputMeter];
    const RecordingMeter& reduction = *meters[YMultiFollowerCompressorModule::kGainReductionMeter];
    EXPECT_EQ(input.blocks, Blocks(0.5));
    EXPECT_EQ(input.lastChannels, 2);
    EXPECT_EQ(input.lastFrames, 512);
    EXPECT_FLOAT_EQ(input.first[0], level) << "before the input gain";
    EXPECT_EQ(meters[YMultiFollowerCompressorModule::kSideChainMeter]->blocks, 0) << "a source that is off";
    EXPECT_FLOAT_EQ(output.first[1], host.out[1][0]);
    // The gain curve: the steady level 0.5 x 2 (6 dB) above the -12.04 dB threshold at 4 : 1.
    const double gained = level * FromDb(6.0);
    EXPECT_NEAR(reduction.first[0], CompressorGain(gained, ToDb(0.25), 4.0), 2e-4);
    EXPECT_NEAR(out.back(), gained * reduction.first[0], 1e-4);

    // With the editor lock held elsewhere the meters skip the block; the audio goes on.
    const int32_t before = input.blocks;
    {
        YScopedLock editor(m.GetGUILock());
        std::thread other([&] { host.Run(); });
        other.join();
    }
    EXPECT_EQ(input.blocks, before);
    EXPECT_NEAR(host.out[0].back(), out.back(), 1e-6);

    // A set-up starts the meters from silence.
    const int32_t resets = input.resets;
    host.adapter.SetupPlugin(false);
    EXPECT_GT(input.resets, resets);
}

TEST(YMultiFollowerCompressorModuleTest, EachChannelsReductionCurveIsItsOwnGainWhenTheChannelsShareOneAndWhenNot)
{
    // Channels whose levels are alike receive one gain, and the reduction meter reads it for both.
    // A table of sessions moves the channels between alike and unlike levels from block to block;
    // every sample of each channel's reduction curve and output is checked against a mirror host
    // fed the channels the other way round, which must give the same bits in the other channel.
    // Noise whose linked powers do not depend on the channels' order (CoarseBurstNoise).
    const auto noise = CoarseBurstNoise;
    constexpr int32_t kFrames = 64;
    struct Case
    {
        const char* name;
        double link;
        // Per block: whether the second channel carries the first one's signal.
        std::vector<bool> alike;
    };
    const std::vector<bool> alikeUnlikeAlike = {true, true, true, false, false, false, true, true, true};
    const std::vector<bool> unlikeAlikeUnlike = {false, false, true, true, true, false, false, true, false};
    const Case cases[] = {
        {"unlinked, alike, unlike, alike", 0.0, alikeUnlikeAlike},
        {"unlinked, unlike, alike, unlike", 0.0, unlikeAlikeUnlike},
        {"linked", 1.0, unlikeAlikeUnlike},
        {"partly linked", 0.5, alikeUnlikeAlike},
    };
    for (const Case& c : cases)
    {
        YCompressorModuleHost hosts[2] = {YCompressorModuleHost(kFrames), YCompressorModuleHost(kFrames)};
        CurveMeter* meters[2] = {};
        for (int32_t k = 0; k < 2; ++k)
        {
            YMultiFollowerCompressorModule& m = hosts[k].Module();
            LogarithmicCurve(hosts[k]);
            hosts[k].SetValue("Follower 1 - Link channels", m.m_followers[0].m_linkChannels, c.link);
            hosts[k].SetValue("Processor 1 - Threshold", m.m_processors[0].m_threshold, std::sqrt(FromDb(-30.0)));
            meters[k] = &m.m_meterHistory.AddSource(std::make_unique<CurveMeter>());
            m.m_meterSources[YMultiFollowerCompressorModule::kGainReductionMeter] = meters[k];
        }
        auto session = [&]() {
            for (std::size_t b = 0; b < c.alike.size(); ++b)
            {
                for (int32_t i = 0; i < kFrames; ++i)
                {
                    const int64_t t = static_cast<int64_t>(b) * kFrames + i;
                    const auto u = static_cast<std::size_t>(i);
                    const float left = noise(t, 0);
                    const float right = c.alike[b] ? left : noise(t, 777);
                    hosts[0].in[0][u] = hosts[1].in[1][u] = left;
                    hosts[0].in[1][u] = hosts[1].in[0][u] = right;
                }
                hosts[0].Run();
                hosts[1].Run();
                ASSERT_EQ(meters[0]->shown, 2) << c.name;
                for (int32_t ch = 0; ch < 2; ++ch)
                {
                    const std::vector<float>& mine = meters[0]->curve[ch];
                    const std::vector<float>& other = meters[1]->curve[1 - ch];
                    ASSERT_EQ(mine.size(), static_cast<std::size_t>(kFrames)) << c.name;
                    for (std::size_t i = 0; i < mine.size(); ++i)
                    {
                        const float out = hosts[0].out[ch][i];
                        const float mirrored = hosts[1].out[1 - ch][i];
                        if (std::bit_cast<uint32_t>(mine[i]) != std::bit_cast<uint32_t>(other[i]) ||
                            std::bit_cast<uint32_t>(out) != std::bit_cast<uint32_t>(mirrored))
                        {
                            ADD_FAILURE() << c.name << ", channel " << ch << ", block " << b << ", sample " << i
                                          << ": gain " << mine[i] << " against " << other[i] << ", output " << out
                                          << " against " << mirrored;
                            return;
                        }
                    }
                }
                // The noise is compressed, and unlike channels at a link short of 100% unlike.
                EXPECT_LT(*std::min_element(meters[0]->curve[0].begin(), meters[0]->curve[0].end()), 0.8f)
                    << c.name << ", block " << b;
                if (!c.alike[b] && c.link < 0.9)
                {
                    EXPECT_NE(meters[0]->curve[0], meters[0]->curve[1]) << c.name << ", block " << b;
                }
            }
        };
        session();
    }
}

TEST(YMultiFollowerCompressorModuleTest, GainReductionOffsetScalesTheMeteredCurveNotTheAudio)
{
    // The host does not automate "GR offset": it arrives with a loaded state.
    YCompressorModuleHost source;
    LogarithmicCurve(source);
    source.Module().m_grOffset.SetBoth(-6.0);
    const std::string chunk = SaveChunk(source.adapter);

    YCompressorModuleHost host;
    ASSERT_TRUE(LoadChunk(host.adapter, chunk));
    YMultiFollowerCompressorModule& m = host.Module();
    EXPECT_DOUBLE_EQ(m.m_grOffset.Value().Get(), -6.0);
    RecordingMeter& reduction = m.m_meterHistory.AddSource(std::make_unique<RecordingMeter>());
    m.m_meterSources[YMultiFollowerCompressorModule::kGainReductionMeter] = &reduction;
    const float level = 0.5f;
    const std::vector<float> out = host.Play(Blocks(0.5), [=](int64_t) { return level; });
    const double gain = CompressorGain(level, ToDb(0.25), 4.0);
    EXPECT_NEAR(reduction.first[0], gain * FromDb(-6.0), 2e-4);
    EXPECT_NEAR(out.back(), level * gain, 2e-4);
}

TEST(YMultiFollowerCompressorModuleTest, MeterHistorySettingsTravelWithTheHostState)
{
    YCompressorModuleHost first;
    first.Module().m_meterHistory.m_secondsPerPixel = 0.02;
    first.Module().m_meterHistory.m_processHiddenGraphs = true;
    const std::string chunk = SaveChunk(first.adapter);

    YCompressorModuleHost second;
    ASSERT_TRUE(LoadChunk(second.adapter, chunk));
    EXPECT_DOUBLE_EQ(second.Module().m_meterHistory.m_secondsPerPixel, 0.02);
    EXPECT_TRUE(second.Module().m_meterHistory.m_processHiddenGraphs);

    YXMLNode node;
    YCompressorModuleHost fresh;
    fresh.Module().Store(YStoreContext{YStoreContext::kSave, &node});
    ASSERT_NE(node.FindSubItem(YString("VorrandelMeters2")), nullptr);
    EXPECT_EQ(node.FindSubItem(YString("VorrandelMeters2"))->GetAttributeCount(), 0);
}

TEST(YMultiFollowerCompressorModuleTest, AnalyzerSettingsPanelColoursAndLayout)
{
    YCompressorModuleHost first;
    YMultiFollowerCompressorModule& a = first.Module();
    const YAnalyzerSettings& defaults = a.m_analyzer.Settings();
    EXPECT_EQ(a.m_analyzer.GetSource(), 3);
    EXPECT_FLOAT_EQ(a.m_analyzer.GetAlpha(0), 0.4f);
    EXPECT_FLOAT_EQ(defaults.defaultAlpha, 0.4f);
    EXPECT_FALSE(defaults.normalize);
    EXPECT_EQ(a.m_analyzer.GetSampleRate(), YCompressorModuleHost::kRate) << "set up with the module";

    EXPECT_EQ(a.m_followers[2].m_enabled.GetEditorColor().Value(), 0xFF007F7Du);
    EXPECT_EQ(a.m_eq.GetEditorColor().Value(), 0xFF007F1Bu);
    EXPECT_EQ(a.m_saturators[1].m_enabled.GetEditorColor().Value(), 0xFF7F0000u);
    EXPECT_EQ(a.m_saturators[0].m_harmonics.GetEditorColor().Value(), 0xFF7F0000u);

    // Layout marks: A everywhere but on the later followers and processors and the output
    // saturator; F on every panel but the General one.
    using Switch = YParameterSwitch;
    struct Marks
    {
        const Switch* panel;
        uint8_t marks;
    };
    const Marks marks[] = {
        {&a.m_general, Switch::kLayoutA},
        {&a.m_followers[0].m_enabled, Switch::kLayoutA | Switch::kLayoutE | Switch::kLayoutF},
        {&a.m_followers[3].m_enabled, Switch::kLayoutB | Switch::kLayoutE | Switch::kLayoutF},
        {&a.m_processors[0].m_enabled, Switch::kLayoutA | Switch::kLayoutF},
        {&a.m_processors[1].m_enabled, Switch::kLayoutB | Switch::kLayoutF},
        {&a.m_processors[2].m_enabled, Switch::kLayoutF},
        {&a.m_eq, Switch::kLayoutA | Switch::kLayoutC | Switch::kLayoutF},
        {&a.m_saturators[0].m_enabled, Switch::kLayoutA | Switch::kLayoutF},
        {&a.m_saturators[1].m_enabled, Switch::kLayoutB | Switch::kLayoutF},
        {&a.m_saturators[1].m_harmonics, Switch::kLayoutA | Switch::kLayoutB | Switch::kLayoutD | Switch::kLayoutF},
    };
    for (std::size_t i = 0; i < std::size(marks); ++i)
        EXPECT_EQ(marks[i].panel->GetLayoutMarks(), marks[i].marks) << "row " << i;
    EXPECT_EQ(a.m_processors[0].GetTabSetLayout(), 4);
    EXPECT_EQ(a.m_followers[0].GetTabSetFlags(), a.m_equalizerTab.GetTabSetFlags());
    EXPECT_NE(a.m_followers[0].GetTabSetFlags(), a.m_saturators[0].GetTabSetFlags());

    // The analyzer's element travels with the host's state; at its defaults "Alpha" is not
    // written, since the module's default is its own 0.4.
    YXMLNode plain;
    a.Store(YStoreContext{YStoreContext::kSave, &plain});
    ASSERT_NE(plain.FindSubItem(YString("Analyzer")), nullptr);
    EXPECT_EQ(plain.FindSubItem(YString("Analyzer"))->GetAttributeString(YXMLAttributeKey::FromLiteral("Alpha"), YString("none")),
              YString("none"));
    a.m_analyzer.SetAlpha(0.7f, 0.7f);
    a.m_analyzer.SetSource(2);
    a.m_analyzer.SetChannelMode(YMBAnalyzer::kLeftAndRight);
    const std::string chunk = SaveChunk(first.adapter);
    YCompressorModuleHost second;
    ASSERT_TRUE(LoadChunk(second.adapter, chunk));
    YMultiFollowerCompressorModule& b = second.Module();
    EXPECT_FLOAT_EQ(b.m_analyzer.GetAlpha(0), 0.7f);
    EXPECT_EQ(b.m_analyzer.GetSource(), 2);
    EXPECT_EQ(b.m_analyzer.GetChannelMode(), YMBAnalyzer::kLeftAndRight);
}

namespace
{

// The host chunk as a document, edited by edit, and written back as the host would hand it in.
template <typename Edit> std::string EditedChunk(const std::string& chunk, Edit edit)
{
    YMemoryStream in;
    in.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    YXMLNode root;
    root.Load(in);
    if (!root.HasSubItemRecursive(YString("Analyzer")))
        throw std::runtime_error("no analyzer element in the chunk");
    edit(*root.GetSubItem());
    YMemoryStream out;
    root.Save(out, true);
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.GetSize()));
}

} // namespace

TEST(YMultiFollowerCompressorModuleTest, AnalyzerZoomStylesComparisonAndColoursTravelWithTheHostState)
{
    YCompressorModuleHost first;
    YAnalyzerSettings& s = first.Module().m_analyzer.Settings();
    s.zoom.minY = 0.5;
    s.zoom.lockY = 1;
    s.plotStyles[1].lineWidth = 4;
    s.plotStyles[1].color1 = YColor::FromRGBA(1, 2, 3);
    s.comparisonEnable = true;
    s.comparisonStyle.fill = 0.75f;
    for (int32_t i = 0; i < YComparisonCurve::kCount; ++i)
        s.comparison.values[i] = std::sqrt(static_cast<float>(i));
    s.sonogramColors.colors[0] = YColor::FromRGBA(4, 5, 6);
    const std::string chunk = SaveChunk(first.adapter);

    YCompressorModuleHost second;
    ASSERT_TRUE(LoadChunk(second.adapter, chunk));
    const YAnalyzerSettings& t = second.Module().m_analyzer.Settings();
    EXPECT_EQ(t.zoom, s.zoom);
    EXPECT_EQ(t.plotStyles[1].lineWidth, 4);
    EXPECT_EQ(t.plotStyles[1].color1, YColor::FromRGBA(1, 2, 3));
    EXPECT_FLOAT_EQ(t.comparisonStyle.fill, 0.75f);
    EXPECT_EQ(t.comparison.values[1000], std::sqrt(1000.0f));
    EXPECT_EQ(t.sonogramColors.colors[0], YColor::FromRGBA(4, 5, 6));
    EXPECT_EQ(t.sonogramColors.colors[4], YColor(0xFFFFFFFFu));

    // A damaged analyzer element: values out of their ranges load as the nearest sound ones, a
    // comparison curve holding a number that is not finite is refused and the curve kept (the
    // load builds the module anew: its curve is the new one's silence).
    const std::string damaged = EditedChunk(chunk, [](YXMLNode& analyzer) {
        YXMLNode* zoom = analyzer.GetOrAddSubItem(YString("Zoom"));
        zoom->SetAttribute(YXMLAttributeKey::FromLiteral("MinY"), YVariant(-4.0));
        zoom->SetAttribute(YXMLAttributeKey::FromLiteral("MaxY"), YVariant(9.0));
        YXMLNode* plot = analyzer.GetOrAddSubItem(YString("AP1"));
        plot->SetAttribute(YXMLAttributeKey::FromLiteral("LineWidth"), YVariant(-7));
        plot->SetAttribute(YXMLAttributeKey::FromLiteral("Fill"), YVariant(std::numeric_limits<float>::infinity()));
        std::vector<float> curve(1024, 1.0f);
        curve[3] = std::numeric_limits<float>::quiet_NaN();
        analyzer.GetOrAddSubItem(YString("Comparison"))->SetValueData(curve.data(), 4096, false);
    });
    YCompressorModuleHost third;
    ASSERT_TRUE(LoadChunk(third.adapter, damaged));
    const YAnalyzerSettings& u = third.Module().m_analyzer.Settings();
    EXPECT_EQ(u.zoom.minY, 0.0);
    EXPECT_EQ(u.zoom.maxY, 1.0);
    EXPECT_EQ(u.plotStyles[1].lineWidth, 0);
    EXPECT_EQ(u.plotStyles[1].fill, 1.0f);
    EXPECT_EQ(u.comparison.values[3], 0.0f);
    EXPECT_EQ(u.comparison.values[1000], 0.0f) << "none of the damaged curve's values";
    EXPECT_FLOAT_EQ(u.comparisonStyle.fill, 0.75f) << "the rest of the element loads as stored";
}

TEST(YMultiFollowerCompressorModuleTest, FollowerAndSaturatorPanelsKeepPresetsOfTheirOwn)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    auto manager = [](YParameterSwitch& header) {
        return dynamic_cast<YPresetManagerPluginGroupBase*>(header.GetPanelPresetManager());
    };
    for (YCompressorFollower& f : m.m_followers)
    {
        ASSERT_NE(manager(f.m_enabled), nullptr);
        EXPECT_EQ(manager(f.m_enabled)->GetPresetType(), YString("VorrandelAlchemyFollower"));
        EXPECT_EQ(manager(f.m_enabled)->GetTag(), 28);
    }
    for (YCompressorSaturatorStage& s : m.m_saturators)
    {
        ASSERT_NE(manager(s.m_enabled), nullptr);
        EXPECT_EQ(manager(s.m_enabled)->GetPresetType(), YString("VorrandelAlchemySaturator"));
    }
    EXPECT_EQ(manager(m.m_processors[0].m_enabled), nullptr);

    // A preset saved by follower 2's manager and loaded by follower 3's restores follower 3's
    // record and curves.
    m.m_followerStates[1].transformOn = 1;
    m.m_followerStates[1].transform.Reset(0.0, 0.75);
    m.m_followerStates[1].settings.ReleaseMode = kFollowerSlowest;
    YXMLNode preset;
    ASSERT_TRUE(manager(m.m_followers[1].m_enabled)->SavePreset(preset, YString("Slow"), YString("info")));
    EXPECT_EQ(preset.GetAttributeString(YXMLAttributeKey::FromLiteral("name"), YString()), YString("Slow"));
    ASSERT_TRUE(manager(m.m_followers[2].m_enabled)->LoadPreset(preset));
    EXPECT_EQ(m.m_followerStates[2].transformOn, 1);
    EXPECT_EQ(m.m_followerStates[2].settings.ReleaseMode, kFollowerSlowest);
    EXPECT_NEAR(m.m_followerStates[2].transform.Evaluate(m.m_followerStates[2].transform.MaxX()), 0.75, 1e-9);

    // The current preset travels with the host's state; without a name its path's last part is it.
    manager(m.m_followers[1].m_enabled)->SetCurrentPreset(YString("Drums~Slow"), YString("Slow"));
    const std::string chunk = SaveChunk(host.adapter);
    YCompressorModuleHost second;
    ASSERT_TRUE(LoadChunk(second.adapter, chunk));
    YPresetManagerPluginGroupBase* loaded = manager(second.Module().m_followers[1].m_enabled);
    EXPECT_EQ(loaded->GetCurrentPresetPath(), YString("Drums~Slow"));
    EXPECT_EQ(loaded->GetCurrentPresetName(), YString("Slow"));
    EXPECT_EQ(manager(second.Module().m_followers[0].m_enabled)->GetCurrentPresetPath(), YString());
    YXMLNode plain;
    host.Module().Store(YStoreContext{YStoreContext::kSave, &plain});
    EXPECT_NE(plain.FindSubItem(YString("#Follower2PresetManager")), nullptr);
    EXPECT_EQ(plain.FindSubItem(YString("#Follower1PresetManager")), nullptr) << "no current preset, no element";
}

TEST(YMultiFollowerCompressorModuleTest, GainsMovedFromUnityAndBackGlideOverTheirBlocks)
{
    // A quiet sine (-40 dB, far below every threshold) through two hosts; the second host moves one
    // gain to -6 dB and later back to 0 dB. The post-saturation and final gains act on the finished
    // block: the second output is the first times the gain, which glides from its old value to the
    // new one over the block the value came in. The input gain acts before the dynamics, which at
    // this level keep the level's ratio.
    using Gain = YParameterDecibelRamped YMultiFollowerCompressorModule::*;
    struct Case
    {
        const char* name;
        Gain gain;
        bool onTheFinishedBlock;
        int32_t frames;
    };
    const Case cases[] = {
        {"General parameters - Input gain", &YMultiFollowerCompressorModule::m_gainIn, false, 32},
        {"General parameters - Input gain", &YMultiFollowerCompressorModule::m_gainIn, false, 256},
        {"General parameters - Post-sat gain", &YMultiFollowerCompressorModule::m_postSatGain, true, 32},
        {"General parameters - Post-sat gain", &YMultiFollowerCompressorModule::m_postSatGain, true, 256},
        {"General parameters - Final gain", &YMultiFollowerCompressorModule::m_finalGain, true, 32},
        {"General parameters - Final gain", &YMultiFollowerCompressorModule::m_finalGain, true, 256},
    };
    constexpr int32_t kAway = 20;
    constexpr int32_t kBack = 26;
    constexpr int32_t kEnd = 32;
    const double g = std::exp(-6.0 * std::log(10.0) / 20.0);
    const auto sine = [](int64_t t) { return static_cast<float>(0.01 * std::sin(static_cast<double>(t) * 0.0647)); };
    for (const Case& c : cases)
    {
        YCompressorModuleHost a(c.frames);
        YCompressorModuleHost b(c.frames);
        YParameterDecibelRamped& gain = b.Module().*c.gain;
        std::vector<float> first;
        std::vector<float> second;
        for (int32_t block = 0; block < kEnd; ++block)
        {
            if (block == kAway || block == kBack)
                b.SetValue(c.name, gain, block == kAway ? -6.0 : 0.0);
            const int64_t start = static_cast<int64_t>(block) * c.frames;
            const std::vector<float> x = a.Play(1, [&](int64_t t) { return sine(start + t); });
            const std::vector<float> y = b.Play(1, [&](int64_t t) { return sine(start + t); });
            first.insert(first.end(), x.begin(), x.end());
            second.insert(second.end(), y.begin(), y.end());
        }
        const auto at = [&](int32_t block, int32_t i) { return static_cast<std::size_t>(block * c.frames + i); };
        const auto ratio = [&](std::size_t i) { return static_cast<double>(second[i]) / first[i]; };
        const std::string label = std::string(c.name) + " in blocks of " + std::to_string(c.frames);
        for (std::size_t i = 0; i < at(kAway, 0); ++i)
        {
            ASSERT_EQ(second[i], first[i]) << label << " at " << i;
        }
        for (int32_t block = kAway + 1; block < kBack; ++block)
            for (int32_t i = 0; i < c.frames; ++i)
            {
                if (std::fabs(first[at(block, i)]) > 1e-4f)
                {
                    ASSERT_NEAR(ratio(at(block, i)), g, 1e-3) << label << ", block " << block;
                }
            }
        for (int32_t block = kBack + 1; block < kEnd; ++block)
            for (int32_t i = 0; i < c.frames; ++i)
            {
                if (c.onTheFinishedBlock)
                {
                    ASSERT_EQ(second[at(block, i)], first[at(block, i)]) << label << ", block " << block;
                }
                else if (std::fabs(first[at(block, i)]) > 1e-4f)
                {
                    ASSERT_NEAR(ratio(at(block, i)), 1.0, 1e-3) << label << ", block " << block;
                }
            }
        if (c.onTheFinishedBlock)
        {
            // Each glide starts from the gain of the block before and ends a step short of the new one.
            const double step = 1.0 / c.frames;
            EXPECT_NEAR(ratio(at(kAway, 0)), 1.0, 1e-6) << label;
            EXPECT_NEAR(ratio(at(kAway, c.frames - 1)), g + (1.0 - g) * step, 1e-5) << label;
            EXPECT_NEAR(ratio(at(kBack, 0)), g, 1e-6) << label;
            EXPECT_NEAR(ratio(at(kBack, c.frames - 1)), 1.0 - (1.0 - g) * step, 1e-5) << label;
        }
    }
}

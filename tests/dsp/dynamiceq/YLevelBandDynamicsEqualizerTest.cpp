/*
 * Drives a multi-band dynamic equalizer through the steps its owner takes and checks the gains,
 * sound and memory use that result. A small harness holds the equalizer together with one state
 * per channel, since both have to be set up, rebuilt and processed in step. Rebuilding turns the
 * bands into process items, which carry the filter designs, while the channel states carry one
 * detector per item. Most checks feed sines block by block, with a running sample index so that
 * the blocks join up. They then read the current gain of an item and channel, or measure the
 * amplitude of the output.
 */
#include "dsp/dynamiceq/YLevelBandDynamicsEqualizer.h"
#include "dsp/eq/YLevelBand.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;

// An equalizer with bands, its channel states and a way to run blocks the way its owner does:
// set-up, reset, rebuild and preparation, then blocks.
class Equalizer
{
public:
    // Adds a band with its frequency stored as log10 of Hz (1000 Hz is 3.0) and its static gain in
    // dB. The band lives on the heap, so the returned reference stays valid when later bands make
    // the list grow.
    YLevelBand& AddBand(int32_t type, double frequency, double gain)
    {
        auto band = std::make_unique<YLevelBand>();
        band->m_x = std::log10(frequency);
        band->m_y = gain;
        band->m_type = type;
        YLevelBand& result = *band;
        eq.m_bands.push_back(std::move(band));
        // The equalizer keeps its band count apart from the list, so the two have to be brought
        // into step after each addition.
        eq.m_bandCount = static_cast<int32_t>(eq.m_bands.size());
        return result;
    }

    // The order matters: the channels are set up first, then the states are resized and reset, and
    // only then does the rebuild fit the detectors to the items. Calling it again with another
    // channel count is allowed, but it resets the states; call Rebuild alone to keep detectors
    // running.
    void SetUp(int32_t channels)
    {
        eq.SetupChannels(channels, kRate);
        states.Resize(channels, true);
        for (YBandChannelState* state : states)
            eq.ResetState(*state);
        Rebuild();
    }

    void Rebuild()
    {
        // Cleared before the rebuild rather than after it, so a request raised while rebuilding is
        // not wiped out.
        eq.m_recompute.store(0);
        eq.Rebuild();
        // Each state needs this after a rebuild, since its detectors must match the new items in
        // number and settings.
        for (YBandChannelState* state : states)
            eq.ApplyDetectorSettings(*state);
    }

    // Processes in place: input and output pointers refer to the same buffers. The frame count is
    // taken from the first channel, so there must be at least one channel and all must have the
    // same length. Without a side chain, null is passed on.
    void Process(std::vector<std::vector<float>>& channels, const std::vector<std::vector<float>>* side = nullptr)
    {
        std::vector<float*> pointers;
        for (std::vector<float>& c : channels)
            pointers.push_back(c.data());
        std::vector<const float*> inputs(pointers.begin(), pointers.end());
        std::vector<const float*> sides;
        if (side != nullptr)
            for (const std::vector<float>& c : *side)
                sides.push_back(c.data());
        eq.ProcessBands(states, inputs.data(), side != nullptr ? sides.data() : nullptr, pointers.data(),
                        static_cast<int32_t>(channels[0].size()), static_cast<int32_t>(channels.size()));
    }

    YLevelBandDynamicsEqualizer eq;
    YBandChannelStateList states;
};

// The start is an absolute sample index, so a block that begins where the last one ended continues
// the wave without a jump in phase.
std::vector<float> Sine(double frequency, double amplitude, int64_t start, int32_t n)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * static_cast<double>(start + i) / kRate));
    return x;
}

// Amplitude of the given frequency in a block of whole periods.
double Amplitude(const std::vector<float>& x, double frequency, int64_t start)
{
    double s = 0.0;
    double c = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double phase = 2.0 * kPi * frequency * static_cast<double>(start + static_cast<int64_t>(i)) / kRate;
        s += x[i] * std::sin(phase);
        c += x[i] * std::cos(phase);
    }
    // Correlating with sine and cosine gives A x n / 2, which the factor 2 / n undoes. For 48
    // samples of a 1 kHz sine of amplitude 0.5 the sum is 12, and 2 / 48 x 12 is 0.5. Taking the
    // hypotenuse makes the result independent of the phase shift a filter adds.
    return 2.0 / static_cast<double>(x.size()) * std::hypot(s, c);
}

// A peak band whose depth follows the level linearly: gain = depth x level (the level of a sine of
// peak amplitude A is A), never beyond the range. The detector hears the whole spectrum, so no
// compensation scales the depth.
YLevelBand& AddLinearDynamicPeak(Equalizer& e, double depth)
{
    // The static gain is 0 dB, so whatever gain a test measures comes from the dynamics alone.
    YLevelBand& band = e.AddBand(kBandPeak, 1000.0, 0.0);
    band.m_dynamicGain = depth;
    band.m_dynamics.m_mode = kDetectorEntireSpectrum;
    band.m_dynamics.m_shape = kLevelLinear;
    // A test that gives the band a static gain m_y afterwards calls Remember again before set-up.
    band.Remember();
    return band;
}

TEST(YLevelBandDynamicsTest, DynamicPeakGainFollowsTheDetectorWithinDepthAndRange)
{
    for (double depth : {-12.0, 9.0})
    {
        Equalizer e;
        AddLinearDynamicPeak(e, depth);
        e.SetUp(1);
        ASSERT_EQ(e.eq.m_items.m_builtCount, 1);
        ASSERT_TRUE(e.eq.m_items[0]->m_dynamic);
        // Steps of 0.25 s; the last 0.1 s of each is measured.
        const double steps[] = {0.25, 0.5, 1.0, 1.5, 0.1};
        // 480 samples are 10 ms, or ten whole periods of 1 kHz. 25 blocks make up a step, and
        // blocks 15 to 24 are the 4800 samples measured.
        const int32_t block = 480;
        int64_t t = 0;
        for (double a : steps)
        {
            std::vector<float> measured;
            for (int32_t b = 0; b < 25; ++b, t += block)
            {
                std::vector<std::vector<float>> x{Sine(1000.0, a, t, block)};
                e.Process(x);
                const double gain = e.eq.m_channelGains[0][0];
                // The sign flip turns both depths into the same test: a cut may not rise above 0
                // dB and a boost may not fall below it.
                EXPECT_GE(gain * (depth < 0 ? -1.0 : 1.0), -1e-6) << "never against the depth's sign";
                EXPECT_LE(std::fabs(gain), std::fabs(depth) + 1e-4) << "never beyond the range";
                if (b >= 15)
                    measured.insert(measured.end(), x[0].begin(), x[0].end());
            }
            // The gain is held at the depth. With a depth of -12, a level of 0.5 gives -6 dB,
            // while 1.5 would give -18 and stays at -12.
            const double expected = depth < 0 ? std::max(depth * a, depth) : std::min(depth * a, depth);
            // By now t has moved past the last block, so the measured part began ten blocks
            // earlier.
            const double outDb = 20.0 * std::log10(Amplitude(measured, 1000.0, t - 10 * block) / a);
            EXPECT_NEAR(outDb, expected, 0.1) << "depth " << depth << ", level " << a;
            EXPECT_NEAR(e.eq.m_channelGains[0][0], expected, 0.1) << "depth " << depth << ", level " << a;
        }
    }
}

TEST(YLevelBandDynamicsTest, LevelLawsMapTheSteadyLevel)
{
    // A steady sine of peak amplitude A is a detector level of A; the gain is depth x m, where m is
    // the level mapped by the band's law, and never beyond the range.
    struct Case
    {
        int32_t shape;
        double threshold;
        double levelGainDb;
        double amplitude;
        double m;
    };
    // The logarithmic law places a level between 1e-10 (m = 0) and 1 (m = 1) on a log scale; 1e-5
    // lies halfway and gives 0.5.
    const double tLog = std::log(1e-10);
    // The linear law subtracts the square of the threshold: 0.4 - 0.5 x 0.5 is 0.15, and with a
    // threshold of 0.8 the result would be negative, so m is 0. kLevelSquared takes the square
    // root of the level and subtracts the threshold itself: 0.6 - 0.2 for a level of 0.36. The
    // level gain is applied before the law, so 6 dB turns 0.25 into about 0.499.
    const Case cases[] = {
        {kLevelLinear, 0.0, 0.0, 0.4, 0.4},
        {kLevelLinear, 0.5, 0.0, 0.4, 0.4 - 0.25},
        {kLevelLinear, 0.8, 0.0, 0.4, 0.0},
        {kLevelSquared, 0.5, 0.0, 1.0, 0.5},
        {kLevelSquared, 0.2, 0.0, 0.36, 0.6 - 0.2},
        {kLevelLogarithmic, 0.0, 0.0, 1e-5, 0.5},
        {kLevelLogarithmic, 0.0, 0.0, 0.01, (std::log(0.01) - tLog) / -tLog},
        {kLevelLinear, 0.0, 6.0, 0.25, 0.25 * std::pow(10.0, 6.0 / 20.0)},
        // Above the range: held at the depth.
        {kLevelLinear, 0.0, 0.0, 3.0, 1.0},
    };
    for (const Case& c : cases)
    {
        Equalizer e;
        YLevelBand& band = AddLinearDynamicPeak(e, -12.0);
        band.m_dynamics.m_shape = c.shape;
        band.m_dynamics.m_threshold = c.threshold;
        band.m_dynamics.m_levelGain = c.levelGainDb;
        e.SetUp(1);
        // 20 blocks of 10 ms give the detector 0.2 s to settle; only the final gain is checked.
        for (int32_t b = 0; b < 20; ++b)
        {
            std::vector<std::vector<float>> x{Sine(1000.0, c.amplitude, b * 480, 480)};
            e.Process(x);
        }
        EXPECT_NEAR(e.eq.m_channelGains[0][0], -12.0 * c.m, 0.05)
            << "shape " << c.shape << ", threshold " << c.threshold << ", level " << c.amplitude;
    }
}

TEST(YLevelBandDynamicsTest, ShiftedAndScaledGainShapeMapsTheLevel)
{
    // The straight gain shape 0..1, moved up by 0.2 and scaled by 0.5: m = (A + 0.2) x 0.5.
    Equalizer e;
    YLevelBand& band = AddLinearDynamicPeak(e, -12.0);
    band.m_dynamics.m_gainShapeEnabled = 1;
    band.m_dynamics.m_gainShapeShift = 0.2;
    band.m_dynamics.m_gainShapeScale = 0.5;
    e.SetUp(1);
    for (int32_t b = 0; b < 20; ++b)
    {
        std::vector<std::vector<float>> x{Sine(1000.0, 0.4, b * 480, 480)};
        e.Process(x);
    }
    // A level of 0.4 gives m = 0.3, a gain of -3.6 dB.
    EXPECT_NEAR(e.eq.m_channelGains[0][0], -12.0 * (0.4 + 0.2) * 0.5, 0.05);
    // Shift and scale act on the mapped value only; the points of the stored shape are left as
    // they were.
    EXPECT_EQ(band.m_dynamics.m_gainShape.Point(1).y, 1.0);
}

TEST(YLevelBandDynamicsTest, DetectorDesignAndCompensationFollowTheMode)
{
    struct Case
    {
        int32_t type;
        int32_t mode;
        double frequency;
        double factor;
        bool design;
    };
    const double q = EqBand::WidthToQ(EqBand::kDefaultWidth);
    // A compensated detector scales the depth by a factor that depends on the band type. For a
    // peak it grows with the root of Q. For a low shelf it falls with log10 of the frequency: at
    // 100 Hz, -0.3 x 2 + 2.29 is about 1.69, so a depth of -6 becomes about -10.1. For a high
    // shelf it rises with log10 of the frequency.
    const Case cases[] = {
        {kBandPeak, kDetectorFilteredCompensated, 1000.0, 2.0 * std::sqrt(q), true},
        {kBandPeak, kDetectorFiltered, 1000.0, 1.0, true},
        {kBandPeak, kDetectorEntireSpectrum, 1000.0, 1.0, false},
        {kBandLowShelf, kDetectorFilteredCompensated, 100.0, -0.3 * 2.0 + 2.290308998699194, true},
        {kBandHighShelf, kDetectorFilteredCompensated, 10000.0, 0.45 * 4.0 + 0.4145365019512084, true},
        {kBandShelfHO, kDetectorFilteredCompensated, 1000.0, 1.0, true},
    };
    for (const Case& c : cases)
    {
        Equalizer e;
        YLevelBand& band = e.AddBand(c.type, c.frequency, 0.0);
        band.m_dynamicGain = -6.0;
        band.m_dynamics.m_mode = c.mode;
        band.Remember();
        e.SetUp(1);
        const YBandProcessItem& item = *e.eq.m_items[0];
        EXPECT_NEAR(item.m_depth, -6.0 * c.factor, 1e-9) << c.type << " mode " << c.mode;
        // The range stays at the band's own -6 dB whatever the factor. Compensation makes the gain
        // react sooner but cannot push it further.
        EXPECT_EQ(item.m_range, -6.0);
        // Listening to the entire spectrum needs no detector filter, so that design is empty.
        EXPECT_EQ(item.m_detectorDesign.SectionCount() > 0, c.design) << c.type << " mode " << c.mode;
    }
}

TEST(YLevelBandDynamicsTest, BandFrequenciesStayWithinTheDesignRange)
{
    for (double f : {10.0, 30000.0})
    {
        Equalizer e;
        e.AddBand(kBandPeak, f, 3.0);
        e.SetUp(1);
        // A frequency below 20 Hz is raised to 20, and one too high is held 1 Hz below half the
        // rate, 23999 Hz at 48 kHz.
        EXPECT_NEAR(e.eq.m_items[0]->m_designs[0].Section(0).m_frequency, f < 20.0 ? 20.0 : 23999.0, 1e-9);
    }
}

TEST(YLevelBandDynamicsTest, SilentSideChainLeavesTheStaticGain)
{
    Equalizer e;
    YLevelBand& band = AddLinearDynamicPeak(e, -12.0);
    band.m_y = 4.0;
    // Makes the detector listen to the side buffers. The full-scale sine in the main input would
    // otherwise drive the cut to its full depth.
    band.m_dynamics.m_sideChain = 1;
    band.Remember();
    e.SetUp(1);
    const std::vector<std::vector<float>> side{std::vector<float>(4800, 0.0f)};
    std::vector<std::vector<float>> x{Sine(1000.0, 1.0, 0, 4800)};
    e.Process(x, &side);
    EXPECT_NEAR(e.eq.m_channelGains[0][0], 4.0, 1e-6);
    // Leaves out the first 50 ms, in which the filter is still settling.
    std::vector<float> tail(x[0].begin() + 2400, x[0].end());
    EXPECT_NEAR(20.0 * std::log10(Amplitude(tail, 1000.0, 2400)), 4.0, 0.05);
}

TEST(YLevelBandDynamicsTest, UnlinkedStereoChannelsHearOnlyThemselves)
{
    // Link 0: the silent-ish right channel keeps its band at 0 dB while the loud left one is cut;
    // link 1: one detector on both, so both are cut alike.
    for (double link : {0.0, 1.0})
    {
        Equalizer e;
        YLevelBand& band = AddLinearDynamicPeak(e, -12.0);
        band.m_dynamics.m_linkChannels = link;
        e.SetUp(2);
        std::vector<std::vector<float>> x;
        for (int32_t b = 0; b < 20; ++b)
        {
            x = {Sine(1000.0, 0.5, b * 480, 480), std::vector<float>(480, 0.0f)};
            e.Process(x);
        }
        if (link == 0.0)
        {
            EXPECT_NEAR(e.eq.m_channelGains[0][0], -6.0, 0.1);
            EXPECT_NEAR(e.eq.m_channelGains[0][1], 0.0, 1e-6);
        }
        else
        {
            // The sum of both channels' power: the left's mean power A^2 / 2, a level of A / sqrt 2.
            const double expected = -12.0 * 0.5 / std::sqrt(2.0);
            // About -4.24 dB, against the -6 dB the left channel gets when unlinked.
            EXPECT_NEAR(e.eq.m_channelGains[0][0], expected, 0.1);
            // Exact equality holds because one detector result serves both channels.
            EXPECT_DOUBLE_EQ(e.eq.m_channelGains[0][0], e.eq.m_channelGains[0][1]);
        }
    }
}

// Blocks through a stereo equalizer with static and dynamic bands, every detector option on.
void ProcessMixedBlocks(Equalizer& e, int64_t& t, int32_t blocks, int32_t frames)
{
    // The caller's t is advanced, so a second call carries on the same sines.
    for (int32_t b = 0; b < blocks; ++b, t += frames)
    {
        std::vector<std::vector<float>> x{Sine(440.0, 0.7, t, frames), Sine(3000.0, 0.3, t, frames)};
        e.Process(x);
    }
}

// Puts the static shelf first and the dynamic peak second. The order counts, since the rebuild
// test picks its peak as m_bands[1].
void AddMixedBands(Equalizer& e)
{
    e.AddBand(kBandHighShelf, 6000.0, 3.0);
    YLevelBand& peak = e.AddBand(kBandPeak, 500.0, 2.0);
    peak.m_dynamicGain = -9.0;
    peak.m_dynamics.m_linkChannels = 0.5;
    peak.m_dynamics.m_detectorDelay = 0.003;
    peak.m_dynamics.m_transient = 0.4;
    peak.m_dynamics.m_bandPassEnabled = 1;
    peak.m_dynamics.m_highPass = 2.0;
    peak.m_dynamics.m_lowPass = 4.0;
    peak.m_dynamics.m_levelGain = 3.0;
    peak.m_dynamics.m_gainShapeEnabled = 1;
    peak.m_dynamics.m_gainShapeScale = 0.8;
    peak.m_dynamics.m_inputMeasurement = 1;
    // Harmonics add items of their own, which is why three bands are expected to build at least
    // four items.
    peak.m_harmonicsDepth = 0.5;
    YLevelBand& shelf = e.AddBand(kBandLowShelfHO, 120.0, 0.0);
    shelf.m_width = 0.4;
    shelf.m_dynamicGain = 6.0;
    shelf.m_dynamics.m_shape = kLevelLogarithmic;
    shelf.m_dynamics.m_linkGridEnabled = 1;
    // Runs last, after the settings of all three bands are in place.
    for (const std::unique_ptr<EqBand>& band : e.eq.m_bands)
        band->Remember();
}

TEST(YLevelBandDynamicsTest, ProcessingAllocatesNothing)
{
    Equalizer e;
    AddMixedBands(e);
    e.SetUp(2);
    ASSERT_GE(e.eq.m_items.m_builtCount, 4);
    int64_t t = 0;
    // Two blocks are run before counting begins, so that anything allocated on first use is not
    // charged to the sizes under test.
    ProcessMixedBlocks(e, t, 2, 256);
    // Covers a single frame, both sides of 512 and a block several times longer, so a larger block
    // than those seen so far may not make a buffer grow.
    for (int32_t frames : {1, 64, 511, 512, 513, 3000})
    {
        std::vector<std::vector<float>> x{Sine(440.0, 0.7, t, frames), Sine(3000.0, 0.3, t, frames)};
        // The pointer lists are built by hand before the counter exists. The harness's own Process
        // fills vectors and would be counted too.
        std::vector<float*> pointers{x[0].data(), x[1].data()};
        std::vector<const float*> inputs{x[0].data(), x[1].data()};
        YAllocationCounter counter;
        e.eq.ProcessBands(e.states, inputs.data(), nullptr, pointers.data(), frames, 2);
        EXPECT_EQ(counter.HeapCalls(), 0) << frames << " frames";
        t += frames;
    }
}

TEST(YLevelBandDynamicsTest, RebuildingTheSameBandsAllocatesNothing)
{
    // The owner rebuilds on the audio thread when a parameter moved: with no more items, sections
    // or detector buffers than before, the storage of the last rebuild is reused.
    Equalizer e;
    AddMixedBands(e);
    e.SetUp(4);
    int64_t t = 0;
    for (int32_t b = 0; b < 2; ++b, t += 256)
    {
        std::vector<std::vector<float>> x(4, Sine(440.0, 0.7, t, 256));
        e.Process(x);
    }
    // One rebuild goes uncounted, so the passes below start from storage that has already been
    // through a rebuild.
    e.Rebuild();
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        YLevelBand& peak = static_cast<YLevelBand&>(*e.eq.m_bands[1]);
        // Changes values without changing the number of items or sections, as a moved parameter
        // would. The remembered values are edited directly, without calling Remember, to keep the
        // counted part down to the rebuild.
        peak.m_rememberedY += 1.0;
        peak.m_rememberedDynamicGain -= 1.0;
        YAllocationCounter counter;
        e.Rebuild();
        EXPECT_EQ(counter.Allocations(), 0) << "pass " << pass;
    }
}

TEST(YLevelBandDynamicsTest, ChannelStatesSurviveAChannelCountChange)
{
    // Stereo, then mono, then stereo again: the states are truncated and recreated, and the
    // equalizer then processes exactly as a fresh one does.
    Equalizer e;
    AddMixedBands(e);
    e.SetUp(2);
    int64_t t = 0;
    ProcessMixedBlocks(e, t, 5, 400);
    e.SetUp(1);
    EXPECT_EQ(e.states.Count(), 1);
    // Each state holds one detector per built item, and this must still be true after the list was
    // cut to one channel.
    EXPECT_EQ(e.states[0]->m_detectors.Count(), e.eq.m_items.m_builtCount);
    std::vector<std::vector<float>> mono{Sine(440.0, 0.7, 0, 400)};
    e.Process(mono);
    e.SetUp(2);
    ASSERT_EQ(e.states.Count(), 2);
    for (YBandChannelState* state : e.states)
        EXPECT_EQ(state->m_detectors.Count(), e.eq.m_items.m_builtCount);

    // Serves as the reference: the same bands, but no history of other channel counts or earlier
    // audio.
    Equalizer fresh;
    AddMixedBands(fresh);
    fresh.SetUp(2);
    int64_t t1 = 1000;
    int64_t t2 = 1000;
    for (int32_t b = 0; b < 6; ++b)
    {
        std::vector<std::vector<float>> a{Sine(440.0, 0.7, t1, 300), Sine(3000.0, 0.3, t1, 300)};
        // Both equalizers work in place, so each gets its own copy of the same input.
        std::vector<std::vector<float>> c = a;
        e.Process(a);
        fresh.Process(c);
        t1 += 300;
        t2 += 300;
        // Samples are compared exactly, without a tolerance, so even a small remainder of the
        // earlier run in a filter or detector would show.
        for (int32_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < a[ch].size(); ++i)
                ASSERT_EQ(a[ch][i], c[ch][i]) << "channel " << ch << ", block " << b << ", frame " << i;
    }
}

// Calls Rebuild without a state reset, as happens when a parameter moves during playback. The
// follower's envelope must come through unchanged; starting from zero would make the gain jump.
TEST(YLevelBandDynamicsTest, PreparingAgainKeepsTheRunningDetectors)
{
    Equalizer e;
    AddLinearDynamicPeak(e, -12.0);
    e.SetUp(1);
    std::vector<std::vector<float>> x{Sine(1000.0, 0.5, 0, 4800)};
    e.Process(x);
    const double level = e.states[0]->m_detectors[0]->m_follower.envelope;
    // A sine of 0.5 settles near 0.5, so this makes sure there is a level to lose before the
    // rebuild.
    EXPECT_GT(level, 0.4);
    e.Rebuild();
    EXPECT_EQ(e.states[0]->m_detectors.Count(), 1);
    EXPECT_EQ(e.states[0]->m_detectors[0]->m_follower.envelope, level);
}

TEST(YLevelBandDynamicsTest, DetectorTimesFromADocumentAreBounded)
{
    Equalizer e;
    YLevelBand& band = AddLinearDynamicPeak(e, -6.0);
    // Times in seconds far beyond use, and one that is not a number, as a damaged document might
    // hold them.
    band.m_dynamics.m_detectorDelay = 1e9;
    band.m_dynamics.m_rmsLength = 1e6;
    band.m_dynamics.m_peakHold = std::numeric_limits<double>::quiet_NaN();
    e.SetUp(1);
    const YBandProcessItem& item = *e.eq.m_items[0];
    // The limit is applied in seconds and then converted to whole samples, so this also bounds the
    // memory the delay line takes.
    EXPECT_EQ(item.m_detectorDelay, static_cast<int32_t>(YLevelBandDynamics::kMaxDetectorDelay * kRate));
    EXPECT_EQ(band.m_dynamics.m_rmsLength, YLevelBandDynamics::kMaxRmsLength);
    // A NaN cannot be clamped to a bound, so it is replaced by 2 ms. Like the RMS length, the
    // corrected value is written back to the band.
    EXPECT_EQ(band.m_dynamics.m_peakHold, 0.002);
    // The delay line has its full length after set-up, so the block below finds it ready and needs
    // no heap call.
    EXPECT_EQ(e.states[0]->m_detectors[0]->m_delay.Length(), item.m_detectorDelay);
    std::vector<float> x = Sine(1000.0, 0.5, 0, 2048);
    float* out = x.data();
    const float* in = x.data();
    YAllocationCounter counter;
    e.eq.ProcessBands(e.states, &in, nullptr, &out, 2048, 1);
    EXPECT_EQ(counter.HeapCalls(), 0);
}

TEST(YLevelBandDynamicsTest, DetectorDelayDelaysTheDetector)
{
    // With a 100-sample delay the band starts cutting a sine 100 samples later than without.
    auto firstCut = [](double delaySeconds) {
        Equalizer e;
        YLevelBand& band = AddLinearDynamicPeak(e, -12.0);
        band.m_dynamics.m_detectorDelay = delaySeconds;
        // A near-zero attack, with no RMS window and no peak hold, makes the detector react at
        // once, so that the delay is the only thing that shifts the first cut.
        band.m_dynamics.m_attack = 1e-6;
        band.m_dynamics.m_rmsLength = 0.0;
        band.m_dynamics.m_peakHold = 0.0;
        e.SetUp(1);
        const std::vector<float> dry = Sine(1000.0, 0.5, 0, 400);
        std::vector<std::vector<float>> x{dry};
        e.Process(x);
        // Returns the first sample that differs audibly from the dry signal, or -1 if none of the
        // 400 does.
        for (size_t i = 0; i < dry.size(); ++i)
            if (std::fabs(x[0][i] - dry[i]) > 1e-4f)
                return static_cast<int32_t>(i);
        return -1;
    };
    const int32_t plain = firstCut(0.0);
    // A result of -1 would mean no cut was found, and the comparison below would then measure
    // nothing.
    ASSERT_GE(plain, 0);
    // The extra nanosecond is far less than a sample. It keeps 100 / 48000 s from being rounded
    // down to 99 samples when it is converted to a whole number.
    EXPECT_EQ(firstCut(100.0 / kRate + 1e-9), plain + 100);
}

TEST(YLevelBandDynamicsTest, HarmonicSeriesEndsAtTheLastSwitch)
{
    // A semitone apart with depth 0.9 the series would reach i = 16, beyond the sixteen switches.
    Equalizer e;
    YLevelBand& band = e.AddBand(kBandPeak, 200.0, 12.0);
    band.m_harmonicsSemitones = 1.0;
    band.m_harmonicsDepth = 0.9;
    band.m_harmonicsMaxCount = 16;
    e.SetUp(1);
    // The harmonics i = 0 to 15 are built, one per switch; the series stops there even though its
    // depth would allow more.
    EXPECT_EQ(e.eq.m_items.m_builtCount, 16);
    band.m_harmonicEnabled[15] = 0;
    // Switching off a harmonic in the middle leaves a gap but does not end the series: 16 - 2
    // leaves 14.
    band.m_harmonicEnabled[3] = 0;
    e.Rebuild();
    EXPECT_EQ(e.eq.m_items.m_builtCount, 14);
    // The list's count follows the number built, so items from the larger rebuild before are no
    // longer seen.
    EXPECT_EQ(e.eq.m_items.Count(), 14);
}

TEST(YLevelBandDynamicsTest, HarmonicsOfANotchFollowTheirDepthAndSpacing)
{
    struct Case
    {
        uint8_t linear;
        double f[4];
    };
    // Without linear spacing each harmonic doubles the one before; with it, they are whole
    // multiples of the band's frequency.
    for (const Case& c : {Case{0, {1000.0, 2000.0, 4000.0, 8000.0}}, Case{1, {1000.0, 2000.0, 3000.0, 4000.0}}})
    {
        Equalizer e;
        YLevelBand& band = e.AddBand(kBandNotch, 1000.0, 0.0);
        band.m_harmonicsDepth = 0.5;
        band.m_harmonicsLinear = c.linear;
        e.SetUp(1);
        // 0.01 x 0.5^i stays at or above 0.001 up to i = 3.
        ASSERT_EQ(e.eq.m_items.m_builtCount, 4);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_NEAR(e.eq.m_items[i]->m_designs[0].Section(0).m_frequency, c.f[i], 1e-6);
    }
}

TEST(YLevelBandDynamicsTest, ListenModesBuildOneItem)
{
    Equalizer e;
    e.AddBand(kBandPeak, 1000.0, 6.0);
    e.AddBand(kBandLowShelf, 100.0, -3.0);
    e.eq.m_listen = 1;
    e.eq.m_listenFrequency = 30000.0;
    e.SetUp(1);
    ASSERT_EQ(e.eq.m_items.m_builtCount, 1);
    // The listening frequency is held to 0.499 of the rate, so 30000 Hz becomes 23952 Hz at 48
    // kHz. That one item replaces both bands.
    EXPECT_NEAR(e.eq.m_items[0]->m_designs[0].Section(0).m_frequency, 0.499 * kRate, 1e-9);
    EXPECT_TRUE(e.eq.m_items[0]->IsStatic());
    e.eq.m_listen = 0;
    e.eq.m_bandSolo = 1;
    // With two bands, index 7 is out of range and falls back to the last band, index 1.
    e.eq.m_editedBand = 7;
    e.Rebuild();
    ASSERT_EQ(e.eq.m_items.m_builtCount, 1);
    EXPECT_EQ(e.eq.m_items[0]->m_band, e.eq.m_bands[1].get());
    // A negative index means no band is being edited. Solo then has nothing to single out, and
    // both bands are built.
    e.eq.m_editedBand = -1;
    e.Rebuild();
    EXPECT_EQ(e.eq.m_items.m_builtCount, 2);
    e.eq.m_depth = 0.0f;
    // Cleared by hand so that the check below can tell that the rebuild set it. The display has to
    // be redrawn even when nothing was built.
    e.eq.m_displayDirty = 0;
    e.Rebuild();
    EXPECT_EQ(e.eq.m_items.m_builtCount, 0);
    EXPECT_EQ(e.eq.m_displayDirty, 1);
}

TEST(YLevelBandDynamicsTest, ResponseIsTheProductOfTheChannelsItemsAndSideFilters)
{
    Equalizer e;
    e.AddBand(kBandPeak, 1000.0, 6.0);
    YLevelBand& right = e.AddBand(kBandPeak, 4000.0, -3.0);
    // Takes the band off the left channel, so it shows in the response of channel 1 only.
    right.m_left = 0;
    double highPass = std::log10(200.0);
    int32_t slope = 3;
    // The equalizer is given pointers, not values, so both variables have to live as long as it
    // rebuilds from them. The frequency is log10 of Hz here as well.
    e.eq.m_highPassFrequency = &highPass;
    e.eq.m_highPassSlope = &slope;
    e.SetUp(2);
    ASSERT_TRUE(e.eq.m_highPassOn);
    // In dB at f: the side filter, and each item's design.
    auto sideDb = [&](double f) {
        return 20.0 * std::log10(
                          YBandDesign::CascadeMagnitude(e.eq.m_highPass, e.eq.m_highPassCount, 2.0 * kPi * f / kRate));
    };
    auto itemDb = [&](int32_t i, double f) {
        return 20.0 * std::log10(e.eq.m_items[i]->m_designs[0].Magnitude(2.0 * kPi * f / kRate));
    };
    // Confirms that the helper reads the first peak as exactly its 6 dB before the sums below rely
    // on it.
    EXPECT_NEAR(itemDb(0, 1000.0), 6.0, 1e-9);
    // ResponseDb takes the channel and log10 of the frequency, so 3.0 is 1000 Hz. Gains that
    // multiply add up in dB.
    EXPECT_NEAR(e.eq.ResponseDb(0, 3.0), 6.0 + sideDb(1000.0), 1e-9);
    EXPECT_NEAR(e.eq.ResponseDb(1, 3.0), 6.0 + sideDb(1000.0) + itemDb(1, 1000.0), 1e-9);
    EXPECT_NEAR(e.eq.ResponseDb(1, std::log10(4000.0)), itemDb(0, 4000.0) - 3.0 + sideDb(4000.0), 1e-9);
    // At half the rate, 24000 Hz, the response is reported as the floor of -200 dB. Deep in the
    // high-pass range, at 2 Hz, it may not drop below that floor either.
    EXPECT_EQ(e.eq.ResponseDb(0, std::log10(24000.0)), -200.0);
    EXPECT_GE(e.eq.ResponseDb(0, std::log10(2.0)), -200.0);
}

TEST(YLevelBandDynamicsTest, SetupGivesEveryBandASquareLinkGrid)
{
    Equalizer e;
    YLevelBand& band = e.AddBand(kBandPeak, 1000.0, 6.0);
    // Set before set-up and away from the diagonal, so the checks show that a user's value
    // survives resizing in its own row and column.
    band.m_dynamics.m_linkGrid.Row(1)[0] = 0.25f;
    e.SetUp(1);
    // Setting up one channel does not shrink the grid below two rows.
    EXPECT_EQ(band.m_dynamics.m_linkGrid.RowCount(), 2);
    e.SetUp(6);
    ASSERT_EQ(band.m_dynamics.m_linkGrid.RowCount(), 6);
    for (int32_t r = 0; r < 6; ++r)
    {
        ASSERT_EQ(band.m_dynamics.m_linkGrid.Row(r).Count(), 6);
        for (int32_t c = 0; c < 6; ++c)
            EXPECT_EQ(band.m_dynamics.m_linkGrid.At(r, c), r == 1 && c == 0 ? 0.25f : 1.0f);
    }
}

} // namespace

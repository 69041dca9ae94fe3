#include "dsp/eq/YLevelBand.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

// A set-up while blocks play (the oversampling factor or the host's rate changed) builds the
// compressor's per-channel state apart from the blocks and swaps it in under the locks. With every
// stateful stage of the followers' side-chain filters on, or the equalizer's dynamic bands, the
// module plays from the set-up on bit for bit as one set up at that setting before any audio, and
// its blocks make no heap call.

namespace
{

constexpr int32_t kBlock = 512;

YSharedPluginSettings::FeatureSwitches EqSwitch()
{
    YSharedPluginSettings::FeatureSwitches features;
    features.ferroluneAutomateFollowerEq = true;
    return features;
}

/// Follower 1 on the input and follower 2 on the side chain, combined; follower 1's detector
/// through the loudness prefilters, the low-pass and high-pass and a two-band equalizer, follower
/// 2's through the loudness-weighting prefilter, three-phase filtering and six bands. The
/// switches are stored settings without parameters: they reach the hosts in a state chunk.
std::string SideChainChunk()
{
    YCompressorModuleHost source(kBlock, EqSwitch());
    YMultiFollowerCompressorModule& m = source.Module();
    source.Choose("General parameters - Mode", m.m_shapeMode, "Logarithmic");
    source.SetOn("Follower 2 - Follower 2", true);
    source.SetOn("Follower 2 - Side-chain", true);
    source.Choose("Follower 2 - Operation", m.m_followers[1].m_operation, "Maximize");
    YSideChainFilter& first = m.m_followerStates[0].sideChainFilter;
    first.m_enabled = true;
    first.m_psychoAcoustic = true;
    first.m_eqEnabled = true;
    YSideChainFilter& second = m.m_followerStates[1].sideChainFilter;
    second.m_itu1770 = true;
    second.m_threePhase = true;
    second.m_eqEnabled = true;
    const auto band = [&](int32_t follower, int32_t number, const char* type, double gainDb) {
        YEqBandParameters& b = *m.m_followerStates[follower - 1].sideChainFilter.m_eq.m_parameters.m_bands[number - 1];
        const std::string prefix = "Follower " + std::to_string(follower) + " - ";
        const std::string n = std::to_string(number);
        source.SetOn(prefix + "Enable " + n, true);
        source.Choose(prefix + "Type " + n, b.type, type);
        source.SetValue(prefix + "Gain " + n, b.gain, gainDb);
    };
    band(1, 1, "LowShelf", 9.0);
    band(1, 4, "Peak", -6.0);
    for (int32_t number = 1; number <= 6; ++number)
        band(2, number, number % 2 == 0 ? "Peak" : "HighShelf", 3.0 * number - 8.0);
    source.Run();
    return SaveChunk(source.adapter);
}

/// A host with the chunk's side-chain stages; follower 1's corners at 120 Hz and 4 kHz, follower
/// 2's equalizer cut below 80 Hz and above 6 kHz (the store keeps no frequency: every host sets
/// them alike before its first block).
void LoadSideChain(YCompressorModuleHost& host, const std::string& chunk)
{
    ASSERT_TRUE(LoadChunk(host.adapter, chunk));
    YSideChainFilter& first = host.Module().m_followerStates[0].sideChainFilter;
    ASSERT_TRUE(first.m_enabled && first.m_psychoAcoustic && first.m_eqEnabled);
    YSideChainFilter& second = host.Module().m_followerStates[1].sideChainFilter;
    ASSERT_TRUE(second.m_itu1770 && second.m_threePhase && second.m_eqEnabled);
    first.m_minFrequency = 120.0;
    first.m_maxFrequency = 4000.0;
    second.m_eqHighPassFrequency = std::log10(80.0);
    second.m_eqLowPassFrequency = std::log10(6000.0);
    host.Module().SetParametersChanged(true);
}

/// The equalizer on, after the engine, cut below 100 Hz and above 8 kHz, with two dynamic bands
/// from a state chunk: band 2 a peak cut by the level of its own band through a detector band-pass,
/// band 4 a peak raised by the side chain's level, each with detector windows, a detector delay,
/// transient emphasis and half-linked channels.
std::string DynamicEqualizerChunk()
{
    YCompressorModuleHost source(kBlock);
    YCompressorEqualizer& eq = source.Module().m_equalizer;
    source.SetOn("Eq", true);
    source.SetValue("High-pass", eq.m_highPassParameter, 2.0);
    source.SetValue("Low-pass", eq.m_lowPassParameter, std::log10(8000.0));
    for (const int32_t number : {2, 4})
    {
        auto& band = static_cast<YLevelBand&>(*eq.m_bands[static_cast<std::size_t>(number - 1)]);
        band.m_type = kBandPeak;
        band.m_x = number == 2 ? 3.0 : std::log10(300.0);
        band.m_y = 3.0;
        band.m_enabled = 1;
        band.m_dynamicGain = number == 2 ? -9.0 : 6.0;
        YLevelBandDynamics& d = band.m_dynamics;
        d.m_sideChain = number == 4 ? 1 : 0;
        d.m_threshold = 0.05;
        d.m_attack = 0.004;
        d.m_release = 0.06;
        d.m_rmsLength = 0.012;
        d.m_peakHold = 0.008;
        d.m_detectorDelay = 0.003;
        d.m_transient = 0.5;
        d.m_linkChannels = 0.5;
        d.m_bandPassEnabled = number == 2 ? 1 : 0;
        d.m_highPass = std::log10(400.0);
        d.m_lowPass = std::log10(3000.0);
    }
    return SaveChunk(source.adapter);
}


/// How a set-up comes while blocks play: the settings menu's oversampling factor, or the host's
/// new rate.
struct SetupChange
{
    int32_t factor = 1;
    double rate = YCompressorModuleHost::kRate;
};

void Apply(YCompressorModuleHost& host, const SetupChange& change)
{
    if (change.rate != YCompressorModuleHost::kRate)
    {
        ASSERT_TRUE(host.adapter.SetSampleRate(change.rate));
        host.adapter.SetupPlugin(false);
    }
    if (change.factor != 1)
    {
        host.plugin->SetOversamplingFactor(change.factor);
        host.plugin->UpdateLatency();
    }
}

/// Plays 60 blocks on both hosts after the change, each block of the played host required to be the
/// fresh host's to the bit; returns the heap calls of the played host's blocks and the power of the
/// fresh host's first channel in and out.
struct PlayedAfterTheChange
{
    int64_t heapCalls = 0;
    double inPower = 0.0;
    double outPower = 0.0;
};

PlayedAfterTheChange PlayBothAsOne(YCompressorModuleHost& fresh, YCompressorModuleHost& played)
{
    PlayedAfterTheChange result;
    for (int64_t b = 0; b < 60; ++b)
    {
        FillBurstBlock(fresh, b, 0.7f);
        FillBurstBlock(played, b, 0.7f);
        fresh.Run();
        const YAllocationCounter heap;
        played.Run();
        result.heapCalls += heap.HeapCalls();
        for (std::size_t c = 0; c < 2; ++c)
        {
            EXPECT_EQ(played.out[c], fresh.out[c]) << "block " << b << " channel " << c;
            if (played.out[c] != fresh.out[c])
                return result;
        }
        for (int32_t i = 0; i < kBlock; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            result.inPower += static_cast<double>(fresh.in[0][at]) * fresh.in[0][at];
            result.outPower += static_cast<double>(fresh.out[0][at]) * fresh.out[0][at];
        }
    }
    return result;
}

class YMultiFollowerCompressorSetupSwitchTest : public ::testing::TestWithParam<SetupChange>
{
};

} // namespace

TEST_P(YMultiFollowerCompressorSetupSwitchTest, WithTheSideChainStagesOnPlaysAsOneSetUpAtTheNewSetting)
{
    const SetupChange& change = GetParam();
    const std::string chunk = SideChainChunk();
    YCompressorModuleHost fresh(kBlock, EqSwitch()), played(kBlock, EqSwitch());
    LoadSideChain(fresh, chunk);
    LoadSideChain(played, chunk);
    Apply(fresh, change);
    // Long enough for every side-chain memory, follower and gain to hold a state of its own.
    for (int64_t b = 0; b < 40; ++b)
    {
        FillBurstBlock(played, b, 0.7f);
        played.Run();
    }
    Apply(played, change);
    ASSERT_EQ(played.plugin->OversamplingFactor(), change.factor);
    ASSERT_DOUBLE_EQ(played.Module().m_processingRate, change.factor * change.rate);

    const PlayedAfterTheChange after = PlayBothAsOne(fresh, played);
    EXPECT_EQ(after.heapCalls, 0) << "the blocks after the set-up";
    EXPECT_LT(after.outPower, 0.5 * after.inPower) << "the module compresses";
}

INSTANTIATE_TEST_SUITE_P(Changes, YMultiFollowerCompressorSetupSwitchTest,
                         ::testing::Values(SetupChange{2}, SetupChange{4}, SetupChange{1, 96000.0},
                                           SetupChange{2, 44100.0}));

/// A look-ahead of lookAhead seconds and a detector delay of delay seconds on follower 1, from
/// the host.
void SetDelays(YCompressorModuleHost& host, double lookAhead, double delay)
{
    YMultiFollowerCompressorModule& m = host.Module();
    host.SetValue("General parameters - Look-ahead", m.m_lookAhead, lookAhead);
    host.SetValue("Follower 1 - Delay", m.m_followers[0].m_delay, delay);
}

/// The look-ahead and follower 1's detector delay of a case, in seconds.
struct Delays
{
    double lookAhead;
    double delay;
};

/// Plays a module with the host's delays played long enough for the look-ahead line, the gain
/// hold and the detector delay to hold signal; the host then sends taken (the same values when it
/// moves nothing) and the change comes before the next block. Plays it on against one set up at
/// the change's setting with taken before any audio, after both report the look-ahead of taken.
PlayedAfterTheChange ChangeAfterDelays(const SetupChange& change, Delays played, Delays taken)
{
    YCompressorModuleHost fresh(kBlock), host(kBlock);
    SetDelays(fresh, taken.lookAhead, taken.delay);
    SetDelays(host, played.lookAhead, played.delay);
    Apply(fresh, change);
    for (int64_t b = 0; b < 40; ++b)
    {
        FillBurstBlock(host, b, 0.0f);
        host.Run();
    }
    SetDelays(host, taken.lookAhead, taken.delay);
    Apply(host, change);
    const int32_t lookAhead = static_cast<int32_t>(std::nearbyint(change.factor * change.rate * taken.lookAhead));
    EXPECT_EQ(host.Module().GetLatency(), lookAhead);
    EXPECT_EQ(fresh.Module().GetLatency(), lookAhead);
    return PlayBothAsOne(fresh, host);
}

TEST_P(YMultiFollowerCompressorSetupSwitchTest, WithALookAheadAndAFollowerDelayPlaysAsOneSetUpAtTheNewSetting)
{
    const PlayedAfterTheChange after = ChangeAfterDelays(GetParam(), {0.004, 0.003}, {0.004, 0.003});
    EXPECT_EQ(after.heapCalls, 0) << "the blocks after the set-up";
    EXPECT_LT(after.outPower, 0.5 * after.inPower) << "the module compresses";
}

TEST_P(YMultiFollowerCompressorSetupSwitchTest, DelaysMovedByTheHostJustBeforeTheChangeAreTakenByItsSetUp)
{
    // The host moves the look-ahead and the detector delay while the blocks play, the change comes
    // before the next block: what is prepared before the set-up's locks was sized for the delays of
    // the set-up before, and the set-up itself takes the host's values.
    EXPECT_EQ(ChangeAfterDelays(GetParam(), {0.004, 0.003}, {0.007, 0.001}).heapCalls, 0) << "the blocks after the set-up";
}

TEST_P(YMultiFollowerCompressorSetupSwitchTest, WithTheEqualizersDynamicBandsOnPlaysAsOneSetUpAtTheNewSetting)
{
    const SetupChange& change = GetParam();
    const std::string chunk = DynamicEqualizerChunk();
    YCompressorModuleHost fresh(kBlock), played(kBlock);
    ASSERT_TRUE(LoadChunk(fresh.adapter, chunk));
    ASSERT_TRUE(LoadChunk(played.adapter, chunk));
    Apply(fresh, change);
    // Long enough for the bands' detectors, delays and gains to hold a state of their own.
    for (int64_t b = 0; b < 40; ++b)
    {
        FillBurstBlock(played, b, 0.7f);
        played.Run();
    }
    Apply(played, change);
    ASSERT_DOUBLE_EQ(played.Module().m_processingRate, change.factor * change.rate);

    EXPECT_EQ(PlayBothAsOne(fresh, played).heapCalls, 0) << "the blocks after the set-up";
    EXPECT_GE(played.Module().m_equalizer.m_items.m_builtCount, 2);
}

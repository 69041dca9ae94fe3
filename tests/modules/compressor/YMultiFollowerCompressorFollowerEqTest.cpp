#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kSecondBlocks = 94; // just over one second of 512-frame blocks at 48 kHz

YSharedPluginSettings::FeatureSwitches EqSwitch()
{
    YSharedPluginSettings::FeatureSwitches features;
    features.ferroluneAutomateFollowerEq = true;
    return features;
}

YEqBandParameters& Band(YCompressorModuleHost& host, int32_t follower, int32_t band)
{
    return *host.Module().m_followerStates[follower].sideChainFilter.m_eq.m_parameters.m_bands[band];
}

// Follower 1's side-chain equalizer on (a stored setting without a parameter), the curve
// logarithmic, so processor 1 (threshold 0.25, ratio 4) follows CompressorGain.
void Prepare(YCompressorModuleHost& host)
{
    host.Choose("General parameters - Mode", host.Module().m_shapeMode, "Logarithmic");
    host.Module().m_followerStates[0].sideChainFilter.m_eqEnabled = true;
}

// Band 1 of follower 1 as a low shelf of gainDb, set from the host: at DC the detector hears the
// level times the shelf's gain.
void ShelfFromTheHost(YCompressorModuleHost& host, double gainDb)
{
    YEqBandParameters& band = Band(host, 0, 0);
    host.SetOn("Follower 1 - Enable 1", true);
    host.Choose("Follower 1 - Type 1", band.type, "LowShelf");
    host.SetValue("Follower 1 - Gain 1", band.gain, gainDb);
}

} // namespace

TEST(YMultiFollowerCompressorFollowerEqTest, TheSwitchAddsEveryFollowersBandParametersToTheHostList)
{
    YCompressorModuleHost plain;
    YCompressorModuleHost automated(512, EqSwitch());
    EXPECT_EQ(plain.Index("Follower 1 - Gain 1"), -1);
    // Four followers, six bands of seven parameters.
    EXPECT_EQ(automated.plugin->GetHostParameterCount(), plain.plugin->GetHostParameterCount() + 4 * 6 * 7);
    for (int32_t k = 1; k <= 4; ++k)
        for (const char* name : {"Enable 1", "Frequency 2", "Gain 3", "Q 4", "Type 5", "Harmonics 6",
                                 "Harmonics semitones 6"})
        {
            const std::string full = "Follower " + std::to_string(k) + " - " + name;
            const int32_t index = automated.Index(full);
            EXPECT_GE(index, 0) << full;
            EXPECT_LT(index, automated.plugin->GetHostParameterCount()) << full;
        }
    // Band 3 of six sits at 20 Hz x 1000^(3/7) by default.
    EXPECT_NEAR(Band(automated, 1, 2).frequency.Value().Get(), std::log10(20.0) + 3.0 * 3.0 / 7.0, 1e-12);
}

TEST(YMultiFollowerCompressorFollowerEqTest, ABandMovedFromTheHostShapesTheDetectorOnly)
{
    // A level of 0.1 lies below the threshold 0.25: unshaped, nothing is compressed. A low shelf
    // of g dB makes the detector hear 0.1 x 10^(g / 20) at DC; the audio keeps its level.
    const double threshold = ToDb(0.25);
    const float level = 0.1f;
    for (const double gainDb : {0.0, 12.0, 18.0})
    {
        YCompressorModuleHost host(512, EqSwitch());
        Prepare(host);
        host.Run();
        ShelfFromTheHost(host, gainDb);
        const std::vector<float> out = host.Play(kSecondBlocks, [=](int64_t) { return level; });
        const double expected = level * CompressorGain(level * FromDb(gainDb), threshold, 4.0);
        EXPECT_NEAR(out.back(), expected, 2e-4 * expected) << gainDb;
        EXPECT_NEAR(Band(host, 0, 0).gain.Value().Get(), gainDb, 1e-9);
    }
}

TEST(YMultiFollowerCompressorFollowerEqTest, MovedBandsTravelWithTheHostState)
{
    const float level = 0.1f;
    YCompressorModuleHost first(512, EqSwitch());
    Prepare(first);
    first.Run();
    ShelfFromTheHost(first, 12.0);
    first.Run();
    const std::string chunk = SaveChunk(first.adapter);

    YCompressorModuleHost second(512, EqSwitch());
    ASSERT_TRUE(LoadChunk(second.adapter, chunk));
    const int32_t gain = second.Index("Follower 1 - Gain 1");
    ASSERT_GE(gain, 0);
    EXPECT_NEAR(second.plugin->GetParameterRecord(gain).parameter->GetNormalized(),
                Band(second, 0, 0).gain.Value().ToNormalized(12.0), 1e-9);
    EXPECT_TRUE(second.Module().m_followerStates[0].sideChainFilter.m_eqEnabled);
    const std::vector<float> out = second.Play(kSecondBlocks, [=](int64_t) { return level; });
    const double expected = level * CompressorGain(level * FromDb(12.0), ToDb(0.25), 4.0);
    EXPECT_NEAR(out.back(), expected, 2e-4 * expected);
}

TEST(YMultiFollowerCompressorFollowerEqTest, AutomatedBandsNeitherAllocateNorFreePerBlock)
{
    YCompressorModuleHost host(512, EqSwitch());
    Prepare(host);
    ShelfFromTheHost(host, 6.0);
    const int32_t gain = host.Index("Follower 1 - Gain 1");
    const int32_t frequency = host.Index("Follower 1 - Frequency 1");
    ASSERT_GE(gain, 0);
    ASSERT_GE(frequency, 0);
    auto signal = [](int64_t t) { return static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(t))); };
    host.Play(8, signal);
    YAllocationCounter counter;
    for (int32_t b = 0; b < 32; ++b)
    {
        host.plugin->SetParameterFromHost(0, gain, 0.5 + 0.01 * b);
        host.plugin->SetParameterFromHost(0, frequency, 0.2 + 0.01 * b);
        host.Run();
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
}

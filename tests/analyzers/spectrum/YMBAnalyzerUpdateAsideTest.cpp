#include "analyzers/spectrum/YMBAnalyzer.h"
#include "foundation/core/YScopedLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

// A set-up can have the analyzer's configuration for its rate built before it (PrepareUpdateAside)
// and swap it in whole: the analyzer then reads, spectrum for spectrum, as one configured at that
// rate in place; a preparation for another rate or other settings is left unused.

namespace
{

constexpr int32_t kBlock = 512;
constexpr int32_t kBins = YSpectrumAnalyzer::kDisplayBins;

/// The analyzer's settings of the cases: a Blackman-type window, a shortened window, overlap, the
/// multi-level analysis or not.
void Configure(YMBAnalyzer& analyzer, bool multiLevel)
{
    analyzer.SetVisible(true);
    analyzer.SetFixedSize(multiLevel);
    analyzer.SetResolution(13);
    analyzer.Settings().windowType = 4;
    analyzer.Settings().timeResolution = 0.3;
    analyzer.Settings().overlapPow = 2;
    for (bool& on : analyzer.Settings().plotEnabled)
        on = true;
}

/// Two unlike signals at rate, block after block from sample 0, analysed every fourth block.
void Feed(YMBAnalyzer& analyzer, double rate, int32_t blocks)
{
    std::vector<float> a(kBlock), b(kBlock);
    float* signals[2] = {a.data(), b.data()};
    analyzer.SetChannelMode(YMBAnalyzer::kLeftAndRight);
    for (int32_t block = 0; block < blocks; ++block)
    {
        for (int32_t i = 0; i < kBlock; ++i)
        {
            const double t = static_cast<double>(block * kBlock + i) / rate;
            a[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 997.0 * t) +
                                                                0.1 * std::sin(2.0 * M_PI * 61.0 * t));
            b[static_cast<std::size_t>(i)] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 7919.0 * t));
        }
        analyzer.Feed(signals, kBlock, 2, -1);
        if (block % 4 == 3)
            analyzer.AnalyzePending();
    }
    analyzer.AnalyzePending();
}

/// Everything the displays read of the analyzer: its configuration, both channels' spectra of
/// every kind and the sonogram's newest row.
struct Readings
{
    double analysisRate = 0.0;
    int32_t decimation = 0;
    int32_t fftSize = 0;
    int32_t windowLength = 0;
    float magnitudeScale = 0.0f;
    std::vector<float> window;
    std::vector<float> frequencies;
    std::vector<float> positions;
    std::vector<int32_t> binsNeeded;
    std::vector<float> spectra;

    bool operator==(const Readings&) const = default;
};

Readings Read(YMBAnalyzer& analyzer)
{
    Readings r;
    r.analysisRate = analyzer.AnalysisRate();
    r.decimation = analyzer.DecimationFactor();
    r.fftSize = analyzer.FftSize();
    r.windowLength = analyzer.WindowLength();
    r.magnitudeScale = analyzer.MagnitudeScale();
    r.window.assign(analyzer.Window().Data(), analyzer.Window().Data() + analyzer.Window().Length());
    const auto map = [&r](const YFrequencyBinMap& m) {
        r.frequencies.insert(r.frequencies.end(), m.Frequencies(), m.Frequencies() + m.DisplayBinCount());
        r.positions.insert(r.positions.end(), m.Positions(), m.Positions() + m.DisplayBinCount());
        r.binsNeeded.push_back(m.BinsNeeded());
        r.binsNeeded.push_back(m.DenseCount());
    };
    map(analyzer.WholeMap());
    for (int32_t level = 0; level < YSpectrumAnalyzer::kLevelCount; ++level)
        map(analyzer.LevelMap(level));
    std::vector<float> out(kBins);
    for (int32_t channel = 0; channel < YMBAnalyzer::kChannelCount; ++channel)
        for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
        {
            analyzer.ComputeSpectrum(analyzer.Channel(channel), out.data(), kind, 0.0);
            r.spectra.insert(r.spectra.end(), out.begin(), out.end());
        }
    return r;
}

/// An analyzer with the settings of the case configured at rate in place before any audio.
Readings FreshAt(double rate, bool multiLevel, int32_t blocks)
{
    YMBAnalyzer fresh;
    Configure(fresh, multiLevel);
    fresh.UpdateAnalyzer(rate, true);
    Feed(fresh, rate, blocks);
    return Read(fresh);
}

struct RateChange
{
    double from;
    double to;
    bool multiLevel;
};

void PrintTo(const RateChange& change, std::ostream* os)
{
    *os << change.from << "_to_" << change.to << (change.multiLevel ? "_multilevel" : "");
}

class YMBAnalyzerUpdateAsideTest : public ::testing::TestWithParam<RateChange>
{
};

} // namespace

TEST_P(YMBAnalyzerUpdateAsideTest, APreparedConfigurationIsSwappedInAndReadsAsOneConfiguredAtTheRate)
{
    const RateChange& change = GetParam();
    YMBAnalyzer analyzer;
    Configure(analyzer, change.multiLevel);
    analyzer.UpdateAnalyzer(change.from, true);
    Feed(analyzer, change.from, 24);

    analyzer.PrepareUpdateAside(change.to);
    const YFrequencyBinMap* before = &analyzer.WholeMap();
    analyzer.UpdateAnalyzer(change.to, true);
    // The one given up is still held (until the release), so a new map cannot share its address.
    EXPECT_NE(&analyzer.WholeMap(), before) << "the prepared configuration is the one in force";
    analyzer.ReleaseConfigurationAside();
    EXPECT_DOUBLE_EQ(analyzer.GetSampleRate(), change.to);

    // Frames enough at the slowest analysis rate of the cases.
    Feed(analyzer, change.to, 160);
    const Readings played = Read(analyzer);
    const Readings fresh = FreshAt(change.to, change.multiLevel, 160);
    EXPECT_EQ(played.fftSize, change.multiLevel ? YMBAnalyzer::kFixedFftSize : 8192);
    EXPECT_GT(*std::max_element(fresh.spectra.begin(), fresh.spectra.end()), 0.01f) << "the spectra show the signals";
    EXPECT_TRUE(played == fresh);
}

INSTANTIATE_TEST_SUITE_P(Rates, YMBAnalyzerUpdateAsideTest,
                         ::testing::Values(RateChange{48000.0, 96000.0, false}, RateChange{48000.0, 192000.0, true},
                                           RateChange{96000.0, 44100.0, false}, RateChange{192000.0, 48000.0, true},
                                           RateChange{44100.0, 352800.0, false}));

TEST(YMBAnalyzerUpdateAsideTest, APreparationForAnotherRateOrOtherSettingsIsLeftUnused)
{
    YMBAnalyzer analyzer;
    Configure(analyzer, false);
    analyzer.UpdateAnalyzer(48000.0, true);
    Feed(analyzer, 48000.0, 8);

    // The rate moved again between the preparation and the set-up.
    analyzer.PrepareUpdateAside(96000.0);
    const YFrequencyBinMap* before = &analyzer.WholeMap();
    analyzer.UpdateAnalyzer(88200.0, true);
    EXPECT_EQ(&analyzer.WholeMap(), before) << "configured in place";
    analyzer.ReleaseConfigurationAside();
    Feed(analyzer, 88200.0, 40);
    EXPECT_TRUE(Read(analyzer) == FreshAt(88200.0, false, 40));

    // A loaded setting moved the FFT length after the preparation for this very rate.
    analyzer.PrepareUpdateAside(96000.0);
    analyzer.SetResolution(11);
    analyzer.UpdateAnalyzer(96000.0, true);
    EXPECT_EQ(&analyzer.WholeMap(), before) << "configured in place";
    EXPECT_EQ(analyzer.FftSize(), 2048);
    analyzer.ReleaseConfigurationAside();

    // A released preparation is gone: the next set-up for its request configures in place.
    analyzer.SetResolution(13);
    analyzer.PrepareUpdateAside(96000.0);
    analyzer.ReleaseConfigurationAside();
    analyzer.UpdateAnalyzer(96000.0, true);
    EXPECT_EQ(&analyzer.WholeMap(), before) << "configured in place";
    Feed(analyzer, 96000.0, 40);
    EXPECT_TRUE(Read(analyzer) == FreshAt(96000.0, false, 40));
}

// Switches back and forth (the settings menu's oversampling, a host's rates): each preparation
// configures again the configuration the set-up before gave up, and every set-up reads as an
// analyzer set up fresh at its rate.
TEST(YMBAnalyzerUpdateAsideTest, SwitchesBackAndForthConfigureTheOneGivenUpAgainAndReadAsFreshOnes)
{
    YMBAnalyzer analyzer;
    Configure(analyzer, false);
    analyzer.UpdateAnalyzer(48000.0, true);
    Feed(analyzer, 48000.0, 8);
    const YFrequencyBinMap* first = &analyzer.WholeMap();
    for (const double rate : {96000.0, 48000.0, 96000.0, 44100.0})
    {
        analyzer.PrepareUpdateAside(rate);
        const YFrequencyBinMap* before = &analyzer.WholeMap();
        analyzer.UpdateAnalyzer(rate, true);
        EXPECT_NE(&analyzer.WholeMap(), before) << "the prepared configuration is the one in force at " << rate;
        analyzer.ReleaseConfigurationAside();
        Feed(analyzer, rate, 160);
        EXPECT_TRUE(Read(analyzer) == FreshAt(rate, false, 160)) << rate;
    }
    // Two configurations take turns: after four swaps the first is in force again.
    EXPECT_EQ(&analyzer.WholeMap(), first);
}

// The editor's display update reads the analyzer under its analysis lock while set-ups for
// alternating rates and frame lengths swap prepared configurations in: every reading it makes is
// of one whole configuration, its maps made for the transform and the rate in force.
TEST(YMBAnalyzerUpdateAsideTest, TheDisplaySideNeverMeetsAHalfMadeConfiguration)
{
    YMBAnalyzer analyzer;
    Configure(analyzer, false);
    analyzer.UpdateAnalyzer(48000.0, true);
    std::atomic<bool> done{false};
    int64_t inconsistent = 0;
    std::atomic<int64_t> reads{0};
    std::thread display([&] {
        std::vector<float> out(kBins);
        while (!done.load(std::memory_order_acquire))
        {
            YScopedLock analysis(analyzer.GetAnalysisLock());
            const int32_t n = analyzer.FftSize();
            const bool whole = analyzer.WholeMap().FFTSize() == n && analyzer.LevelMap(4).FFTSize() == n &&
                               analyzer.WholeMap().DisplayBinCount() == kBins &&
                               analyzer.AnalysisRate() * analyzer.DecimationFactor() == analyzer.GetSampleRate();
            inconsistent += whole ? 0 : 1;
            analyzer.ComputeSpectrum(analyzer.Channel(0), out.data(), 0, 0.0);
            reads.fetch_add(1, std::memory_order_release);
        }
    });
    // The swaps go on until the display side has read beside them, however late a busy machine
    // lets its thread start.
    const double rates[] = {96000.0, 192000.0, 44100.0, 48000.0};
    for (int32_t i = 0; i < 24 || reads.load(std::memory_order_acquire) < 24; ++i)
    {
        const double rate = rates[i % 4];
        {
            YScopedLock analysis(analyzer.GetAnalysisLock());
            analyzer.SetResolution(i % 3 == 0 ? 11 : 13);
        }
        analyzer.PrepareUpdateAside(rate);
        analyzer.UpdateAnalyzer(rate, true);
        analyzer.ReleaseConfigurationAside();
        EXPECT_DOUBLE_EQ(analyzer.GetSampleRate(), rate);
    }
    done.store(true, std::memory_order_release);
    display.join();
    EXPECT_EQ(inconsistent, 0);
    EXPECT_GE(reads.load(), 24);
}

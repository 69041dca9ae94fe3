#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

// A set-up while blocks play (the oversampling factor or the host's rate changed) has the
// equalizer display's analyzer configured for the new rate apart from the blocks and swapped in
// under the locks: what the editor reads of it is then what it reads of a module set up at that
// setting before any audio, and the blocks after it make no heap call.

namespace
{

constexpr int32_t kBlock = 512;

/// The editor shows the analyzer, at a non-default window and frame length.
void ShowAnalyzer(YCompressorModuleHost& host)
{
    YMBAnalyzer& analyzer = host.Module().m_analyzer;
    analyzer.SetVisible(true);
    analyzer.SetResolution(13);
    analyzer.Settings().windowType = 5;
    host.adapter.SetupPlugin(false);
}

/// What the editor reads of the analyzer: its configuration and the spectra of a sine fed to it
/// after the set-up.
std::vector<double> EditorReadings(YMBAnalyzer& analyzer)
{
    std::vector<double> r = {analyzer.GetSampleRate(), analyzer.AnalysisRate(),
                             static_cast<double>(analyzer.DecimationFactor()), static_cast<double>(analyzer.FftSize()),
                             static_cast<double>(analyzer.WindowLength()), analyzer.MagnitudeScale()};
    const YFrequencyBinMap& map = analyzer.WholeMap();
    r.insert(r.end(), map.Positions(), map.Positions() + map.DisplayBinCount());
    r.insert(r.end(), analyzer.Window().Data(), analyzer.Window().Data() + analyzer.Window().Length());

    std::vector<float> sine(kBlock);
    float* signals[1] = {sine.data()};
    for (int32_t b = 0; b < 48; ++b)
    {
        for (int32_t i = 0; i < kBlock; ++i)
            sine[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1200.0 * (b * kBlock + i) / analyzer.GetSampleRate()));
        analyzer.Feed(signals, kBlock, 1, 0);
        analyzer.AnalyzePending();
    }
    std::vector<float> spectrum(YSpectrumAnalyzer::kDisplayBins);
    analyzer.ComputeSpectrum(analyzer.Channel(0), spectrum.data(), 0, 0.0);
    EXPECT_GT(*std::max_element(spectrum.begin(), spectrum.end()), 0.1f) << "the sine shows";
    r.insert(r.end(), spectrum.begin(), spectrum.end());
    return r;
}

struct SetupChange
{
    int32_t factor = 1;
    double rate = YCompressorModuleHost::kRate;
};

void PrintTo(const SetupChange& change, std::ostream* os)
{
    *os << "factor_" << change.factor << "_at_" << change.rate;
}

/// Runs one set-up's call; while blocks play (swapped), requires that the configuration in force
/// after it is not the one in force before it: the configuration given up lives on (it is kept
/// for the next preparation), so the two cannot share an address unless the set-up configured
/// the one in force in place.
void SetUp(YCompressorModuleHost& host, bool swapped, const std::function<void()>& call, const char* what)
{
    const YFrequencyBinMap* before = &host.Module().m_analyzer.WholeMap();
    call();
    if (swapped)
    {
        EXPECT_NE(&host.Module().m_analyzer.WholeMap(), before) << "the configuration made apart is in force after " << what;
    }
}

void Apply(YCompressorModuleHost& host, const SetupChange& change, bool swapped)
{
    if (change.rate != YCompressorModuleHost::kRate)
    {
        ASSERT_TRUE(host.adapter.SetSampleRate(change.rate));
        SetUp(host, swapped, [&] { host.adapter.SetupPlugin(false); }, "the host's set-up");
    }
    if (change.factor != 1)
    {
        // The settings menu's two calls, a set-up each.
        SetUp(host, swapped, [&] { host.plugin->SetOversamplingFactor(change.factor); }, "the factor's set-up");
        SetUp(host, swapped, [&] { host.plugin->UpdateLatency(); }, "the latency's set-up");
    }
}

class YMultiFollowerCompressorAnalyzerSetupTest : public ::testing::TestWithParam<SetupChange>
{
};

} // namespace

TEST_P(YMultiFollowerCompressorAnalyzerSetupTest, TheEditorReadsTheAnalyzerAsOneSetUpAtTheNewSetting)
{
    const SetupChange& change = GetParam();
    YCompressorModuleHost fresh(kBlock), played(kBlock);
    ShowAnalyzer(fresh);
    ShowAnalyzer(played);
    Apply(fresh, change, false);
    for (int64_t b = 0; b < 8; ++b)
    {
        FillBurstBlock(played, b, 0.0f);
        played.Run();
    }
    Apply(played, change, true);
    ASSERT_DOUBLE_EQ(played.Module().m_processingRate, change.factor * change.rate);

    int64_t heapCalls = 0;
    for (int64_t b = 0; b < 16; ++b)
    {
        FillBurstBlock(fresh, b, 0.0f);
        FillBurstBlock(played, b, 0.0f);
        fresh.Run();
        const YAllocationCounter heap;
        played.Run();
        heapCalls += heap.HeapCalls();
    }
    EXPECT_EQ(heapCalls, 0) << "the blocks after the set-up";
    const std::vector<double> expected = EditorReadings(fresh.Module().m_analyzer);
    const std::vector<double> readings = EditorReadings(played.Module().m_analyzer);
    ASSERT_EQ(readings.size(), expected.size());
    EXPECT_TRUE(readings == expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, YMultiFollowerCompressorAnalyzerSetupTest,
                         ::testing::Values(SetupChange{2}, SetupChange{4}, SetupChange{1, 96000.0},
                                           SetupChange{2, 44100.0}));

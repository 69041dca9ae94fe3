#include "plugins/multiband/YAudioPluginMB.h"

#include "tests/modules/detail/YModuleHost.h"
#include "tests/plugins/multiband/detail/YMBTestPlugins.h"
#include "tests/plugin/detail/YRecordingEditor.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

/// A window or display of the tests: it counts its repaints.
using CountingWindow = YRecordingEditor;

/// The display bin (of the analyzer's 1024 from 20 Hz to 20 kHz) nearest to f.
int32_t DisplayBin(double f)
{
    return static_cast<int32_t>(std::lround(1023.0 * std::log10(f / 20.0) / 3.0));
}

double Decibels(float magnitude)
{
    return 20.0 * std::log10(std::max(static_cast<double>(magnitude), 1e-30));
}

/// The largest value of a spectrum within two bins of bin v.
float PeakNear(const std::vector<float>& spectrum, int32_t v)
{
    float most = 0.0f;
    for (int32_t i = std::max(v - 2, 0); i <= std::min(v + 2, static_cast<int32_t>(spectrum.size()) - 1); ++i)
        most = std::max(most, spectrum[static_cast<size_t>(i)]);
    return most;
}

} // namespace

// A new analyzer offers the output alone; the multiband plug-in's parameter definition offers its
// bands and input ("Source" 2, or 3 with a side chain, whose availability bit it sets) and thins
// the traces.
TEST(YAudioPluginMBAnalyzerTest, TheMultibandPluginOffersItsSources)
{
    YMBAnalyzer fresh;
    EXPECT_EQ(fresh.GetSource(), 1);
    EXPECT_EQ(fresh.GetSourceAvailability(), 0xD9);
    EXPECT_FLOAT_EQ(fresh.GetAlpha(0), 0.75f);
    EXPECT_FLOAT_EQ(fresh.GetAlpha(1), 0.75f);

    for (bool sideChain : {false, true})
    {
        auto* mb = new YTestMB(3, 0x68);
        if (sideChain)
            mb->Band(0).m_inputBusCount = 2;
        YModuleHost host(mb, kRate, 512);
        const YMBAnalyzer& analyzer = mb->GetAnalyzer();
        EXPECT_EQ(analyzer.GetSource(), sideChain ? 3 : 2) << sideChain;
        EXPECT_EQ(analyzer.GetSourceAvailability(), sideChain ? 0xEF : 0xED) << sideChain;
        EXPECT_FLOAT_EQ(analyzer.GetAlpha(0), 0.3f);
        EXPECT_FLOAT_EQ(analyzer.GetAlpha(1), 0.3f);
        EXPECT_EQ(analyzer.GetOwnerLock(), &mb->GetEventLock()) << "set up under the plug-in's event lock";
        EXPECT_DOUBLE_EQ(analyzer.GetSampleRate(), kRate);
    }
}

// While the editor shows the analyzer, the blocks feed it the input before the split and the sum
// after it ("input against output"); the display update analyses them, so two parallel bands of
// unit gain show the output 6.02 dB above the input, and the editor's displays repaint.
TEST(YAudioPluginMBAnalyzerTest, BlocksFeedTheInputAndTheSumAndTheDisplayUpdateAnalysesThem)
{
    auto* mb = new YTestMB(2, 0x68);
    YModuleHost host(mb, kRate, 512);
    mb->SetBandCount(2, false);
    mb->m_crossoverTypeParameter.SetNormalized(static_cast<double>(YAudioPluginMB::kParallel) / 13.0);
    mb->m_crossoverTypeParameter.ApplyChange(false, true, true);
    YMBAnalyzer& analyzer = mb->GetAnalyzer();
    analyzer.SetVisible(true);
    ASSERT_EQ(YMBAnalyzer::SourceMode(analyzer.GetSource(), true, false, true), 3);

    CountingWindow window, display;
    mb->m_mainWindow = &window;
    mb->SetEditorOpen(true);
    analyzer.Displays().Add(&display);
    const double frequency = 1000.0;
    const std::vector<float> sine = Sine(512 * 64, 0.25, kRate / frequency);
    const int32_t bin = DisplayBin(frequency);
    std::vector<float> spectrum(YSpectrumAnalyzer::kDisplayBins);

    // Fed but not yet analysed: the spectra show nothing.
    host.Run(std::vector<float>(sine.begin(), sine.begin() + 512 * 16));
    analyzer.ComputeSpectrum(analyzer.Channel(0), spectrum.data(), 0, 0.0);
    EXPECT_LT(Decibels(PeakNear(spectrum, bin)), -100.0);

    for (size_t at = 0; at < sine.size(); at += 512 * 8)
    {
        host.Run(std::vector<float>(sine.begin() + static_cast<std::ptrdiff_t>(at),
                                    sine.begin() + static_cast<std::ptrdiff_t>(at + 512 * 8)));
        mb->ProcessUpdate();
    }
    analyzer.ComputeSpectrum(analyzer.Channel(0), spectrum.data(), 0, 0.0);
    const double input = Decibels(PeakNear(spectrum, bin));
    analyzer.ComputeSpectrum(analyzer.Channel(1), spectrum.data(), 0, 0.0);
    const double output = Decibels(PeakNear(spectrum, bin));
    EXPECT_NEAR(input, 20.0 * std::log10(0.25 * 0.5), 0.5) << "a sine reads half its amplitude";
    EXPECT_NEAR(output - input, 20.0 * std::log10(2.0), 0.05);
    EXPECT_EQ(display.repaints, 8);
    analyzer.Displays().Remove(&display);
    mb->m_mainWindow = nullptr;
}

// A new host rate while blocks play has the analyzer configured for it apart from the blocks and
// swapped in under the set-up's locks: the editor then reads the analyzer as that of a plug-in set
// up at that rate before any audio, and the blocks after the set-up make no heap call.
TEST(YAudioPluginMBAnalyzerTest, ANewRateWhileBlocksPlayReadsAsAPluginSetUpAtThatRate)
{
    constexpr double kNewRate = 96000.0;
    constexpr int32_t kBlock = 512;
    const auto makeShown = [&](double rate) {
        auto* mb = new YTestMB(2, 0x68);
        auto host = std::make_unique<YModuleHost>(mb, rate, kBlock);
        mb->GetAnalyzer().SetVisible(true);
        mb->GetAnalyzer().SetResolution(13);
        host->adapter.SetupPlugin(false);
        return std::make_pair(mb, std::move(host));
    };
    auto [freshPlugin, fresh] = makeShown(kNewRate);
    auto [playedPlugin, played] = makeShown(kRate);
    played->Run(Sine(kBlock * 8, 0.25, 48.0));

    const YFrequencyBinMap* before = &playedPlugin->GetAnalyzer().WholeMap();
    ASSERT_TRUE(played->adapter.SetSampleRate(kNewRate));
    played->adapter.SetupPlugin(false);
    YMBAnalyzer& analyzer = playedPlugin->GetAnalyzer();
    ASSERT_DOUBLE_EQ(analyzer.GetSampleRate(), kNewRate);
    // The configuration given up lived until the set-up let go of its locks.
    EXPECT_NE(&analyzer.WholeMap(), before) << "the configuration made apart is in force";

    const std::vector<float> sine = Sine(kBlock * 64, 0.25, kNewRate / 1500.0);
    std::vector<float> left(kBlock), right(kBlock), silence(kBlock, 0.0f), outLeft(kBlock), outRight(kBlock);
    int64_t heapCalls = 0;
    for (std::size_t at = 0; at < sine.size(); at += kBlock)
    {
        std::copy_n(sine.begin() + static_cast<std::ptrdiff_t>(at), kBlock, left.begin());
        std::copy_n(sine.begin() + static_cast<std::ptrdiff_t>(at), kBlock, right.begin());
        float* inputs[4] = {left.data(), right.data(), silence.data(), silence.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        fresh->adapter.ProcessAudio(inputs, outputs, kBlock);
        std::copy_n(sine.begin() + static_cast<std::ptrdiff_t>(at), kBlock, left.begin());
        std::copy_n(sine.begin() + static_cast<std::ptrdiff_t>(at), kBlock, right.begin());
        {
            const YAllocationCounter heap;
            played->adapter.ProcessAudio(inputs, outputs, kBlock);
            heapCalls += heap.HeapCalls();
        }
        if ((at / kBlock) % 8 == 7)
        {
            freshPlugin->GetAnalyzer().UpdateDisplay();
            analyzer.UpdateDisplay();
        }
    }
    EXPECT_EQ(heapCalls, 0) << "the blocks after the set-up";

    YMBAnalyzer& expected = freshPlugin->GetAnalyzer();
    EXPECT_EQ(analyzer.FftSize(), expected.FftSize());
    EXPECT_EQ(analyzer.WindowLength(), expected.WindowLength());
    EXPECT_EQ(analyzer.MagnitudeScale(), expected.MagnitudeScale());
    const YFrequencyBinMap& map = analyzer.WholeMap();
    const YFrequencyBinMap& expectedMap = expected.WholeMap();
    ASSERT_EQ(map.DisplayBinCount(), expectedMap.DisplayBinCount());
    EXPECT_TRUE(std::equal(map.Positions(), map.Positions() + map.DisplayBinCount(), expectedMap.Positions()));
    std::vector<float> spectrum(YSpectrumAnalyzer::kDisplayBins), expectedSpectrum(YSpectrumAnalyzer::kDisplayBins);
    analyzer.ComputeSpectrum(analyzer.Channel(0), spectrum.data(), 0, 0.0);
    expected.ComputeSpectrum(expected.Channel(0), expectedSpectrum.data(), 0, 0.0);
    EXPECT_NEAR(Decibels(PeakNear(spectrum, DisplayBin(1500.0))), 20.0 * std::log10(0.25 * 0.5), 1.0)
        << "the input's sine reads half its amplitude, within the window's scalloping";
    EXPECT_TRUE(spectrum == expectedSpectrum) << "the input as the fresh plug-in shows it";
}

// At rates whose half lies below the axis' 20 kHz, a -6 dBFS sine just below half the rate reads
// its level (a quarter of full scale after the window's correction) as one well inside the band
// does, and nothing shows above half the rate.
TEST(YAudioPluginMBAnalyzerTest, ASineJustBelowHalfTheRateReadsItsLevel)
{
    struct Case
    {
        double rate;
        double frequency;
    };
    for (const Case c : {Case{22050.0, 9922.0}, Case{22050.0, 10975.0}, Case{22050.0, 11000.0}, Case{32000.0, 15950.0}})
    {
        SCOPED_TRACE(std::to_string(c.frequency) + " Hz at " + std::to_string(c.rate) + " Hz");
        auto* mb = new YTestMB(2, 0x68);
        YModuleHost host(mb, c.rate, 512);
        YMBAnalyzer& analyzer = mb->GetAnalyzer();
        analyzer.SetVisible(true);
        CountingWindow window;
        mb->m_mainWindow = &window;
        mb->SetEditorOpen(true);
        const std::vector<float> sine = Sine(512 * 64, 0.5, c.rate / c.frequency);
        for (size_t at = 0; at < sine.size(); at += 512 * 8)
        {
            host.Run(std::vector<float>(sine.begin() + static_cast<std::ptrdiff_t>(at),
                                        sine.begin() + static_cast<std::ptrdiff_t>(at + 512 * 8)));
            mb->ProcessUpdate();
        }
        std::vector<float> spectrum(YSpectrumAnalyzer::kDisplayBins);
        analyzer.ComputeSpectrum(analyzer.Channel(0), spectrum.data(), 0, 0.0);
        EXPECT_NEAR(Decibels(PeakNear(spectrum, DisplayBin(c.frequency))), 20.0 * std::log10(0.5 * 0.5), 1.5);
        for (int32_t v = 0; v < YSpectrumAnalyzer::kDisplayBins; ++v)
        {
            if (20.0 * std::pow(1000.0, v / 1023.0) > c.rate / 2.0)
            {
                ASSERT_EQ(spectrum[static_cast<size_t>(v)], 0.0f) << "display bin " << v << " above half the rate";
            }
        }
        mb->m_mainWindow = nullptr;
    }
}

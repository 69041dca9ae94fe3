#include "analyzers/spectrum/YMBAnalyzer.h"
#include "bench/support/YLoopClock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kFrame = 4096;

/// A shown stereo analyzer ("Left and right") of 4096-point frames without overlap, so that every
/// 4096 samples of each channel make one frame; range(0) plots on, range(1) the sonogram's history.
void SetUp(YMBAnalyzer& analyzer, int32_t plots, bool sonogram)
{
    YAnalyzerSettings& s = analyzer.Settings();
    for (int32_t k = 0; k < YAnalyzerSettings::kPlotCount; ++k)
        s.plotEnabled[k] = k < plots;
    s.overlapPow = 0;
    s.sonogramEnabled = sonogram;
    analyzer.SetResolution(12);
    analyzer.SetChannelMode(YMBAnalyzer::kLeftAndRight);
    analyzer.SetVisible(true);
    analyzer.UpdateAnalyzer(kRate, true);
    if (sonogram)
        analyzer.Sonogram().Resize(256);
}

std::vector<float> Tone(double frequency)
{
    std::vector<float> x(kFrame);
    for (int32_t i = 0; i < kFrame; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(6.283185307179586 * frequency * i / kRate));
    return x;
}

// ns per analysed stereo frame: the audio thread's copy of 4096 samples of two channels into the
// waiting rings and the display update's analysis of the two frames (window, FFT, magnitudes,
// logarithms, accumulators; with the sonogram also its row).
void AnalyzerStereoFrame(benchmark::State& state)
{
    YMBAnalyzer analyzer;
    SetUp(analyzer, static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    std::vector<float> left = Tone(1000.0), right = Tone(3000.0);
    const YLoopClock clock;
    for (auto _ : state)
    {
        for (int32_t offset = 0; offset < kFrame; offset += 512)
        {
            float* signals[2] = {left.data() + offset, right.data() + offset};
            analyzer.Feed(signals, 512, 2, -1);
        }
        analyzer.AnalyzePending();
        if (state.range(1) != 0)
            analyzer.Sonogram().MoveInPending();
    }
    benchmark::DoNotOptimize(analyzer.Channel(0).FrameCount());
    clock.ReportNanosecondsPer(state, "ns_per_stereo_frame", 1.0);
}

// ns per read-out of both channels' spectra on the 1024 display bins.
void AnalyzerStereoReadOut(benchmark::State& state)
{
    YMBAnalyzer analyzer;
    SetUp(analyzer, 1, false);
    analyzer.SetFixedSize(state.range(0) != 0);
    analyzer.UpdateAnalyzer(kRate, true);
    std::vector<float> left = Tone(1000.0), right = Tone(3000.0);
    for (int32_t i = 0; i < 8; ++i)
    {
        float* signals[2] = {left.data(), right.data()};
        analyzer.Feed(signals, kFrame, 2, -1);
        analyzer.AnalyzePending();
    }
    float out[YSpectrumAnalyzer::kDisplayBins];
    const YLoopClock clock;
    for (auto _ : state)
    {
        analyzer.ComputeSpectrum(analyzer.Channel(0), out, 0, 0.0);
        analyzer.ComputeSpectrum(analyzer.Channel(1), out, 0, 0.0);
        benchmark::DoNotOptimize(out[100]);
    }
    clock.ReportNanosecondsPer(state, "ns_per_stereo_read_out", 1.0);
}

} // namespace

BENCHMARK(AnalyzerStereoFrame)->ArgsProduct({{1, 4}, {0, 1}});
BENCHMARK(AnalyzerStereoReadOut)->Arg(0)->Arg(1);

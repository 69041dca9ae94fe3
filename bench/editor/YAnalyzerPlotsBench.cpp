#include "analyzers/spectrum/YMBAnalyzer.h"
#include "editor/analyzers/YAnalyzerGraphView.h"
#include "editor/graphs/YGraphEditor.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Painting the analyzer's eight plots (four accumulator kinds of two channels) 1920 pixels wide:
// each paint updates the shown plots' spectra and draws them, as filled curves with lines, and
// with peak labels and heat strips on the first kind.

namespace
{

void PaintPlots(benchmark::State& state, bool labelsAndStrips)
{
    YStandardWindow w;
    YMBAnalyzer analyzer;
    analyzer.SetChannelMode(YMBAnalyzer::kLeftAndRight);
    analyzer.SetVisible(true);
    YAnalyzerSettings& s = analyzer.Settings();
    for (int32_t kind = 0; kind < YAnalyzerSettings::kPlotCount; ++kind)
        s.plotEnabled[kind] = true;
    s.plotStyles[0].peaks = labelsAndStrips;
    s.plotStyles[0].showColorValues = labelsAndStrips;
    YAnalyzerGraphView view(analyzer);
    YGraphEditor* editor = view.CreateGraphEditor(&w.window);
    YStandardWindow::Place(*editor, 0, 0, 1920, 400);
    w.Open(1920, 400);
    editor->Arrange();
    analyzer.UpdateAnalyzer(48000.0, true);
    // A second of two sines on the left and noise-like partials on the right.
    std::vector<float> left(512), right(512);
    for (int32_t start = 0; start < 48000; start += 512)
    {
        for (int32_t i = 0; i < 512; ++i)
        {
            const double t = (start + i) / 48000.0;
            left[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 3100 * t));
            right[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 97 * t) + 0.1 * std::sin(2 * M_PI * 7700 * t));
        }
        float* signals[2] = {left.data(), right.data()};
        analyzer.Feed(signals, 512, 2, -1);
        analyzer.AnalyzePending();
    }
    analyzer.UpdateDisplay();
    view.ApplySettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Paint().GetPixels());
    state.SetItemsProcessed(state.iterations() * YAnalyzerGraphView::kPlotCount);
}

void BM_AnalyzerEightPlots1920(benchmark::State& state)
{
    PaintPlots(state, false);
}
void BM_AnalyzerEightPlots1920LabelsStrips(benchmark::State& state)
{
    PaintPlots(state, true);
}

} // namespace

BENCHMARK(BM_AnalyzerEightPlots1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzerEightPlots1920LabelsStrips)->Unit(benchmark::kMillisecond);

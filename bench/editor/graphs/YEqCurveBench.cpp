#include "bench/gui/detail/YBenchFontDrawer.h"
#include "dsp/dynamics/YSideChainFilter.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/graphs/eq/EqShapeCurve.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControlDrawer.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One paint of the side-chain equalizer's response curve across a plot 1920 pixels wide: the copy
// of the stages under the model's lock, the response of every pixel column (four peak bands and
// both cutoff cascades of 24 dB per octave), the fill to the zero line and the line.

namespace
{

constexpr int32_t kWidth = 1920, kHeight = 600;

void BM_EqCurvePaint(benchmark::State& state)
{
    YBenchFontLibrary fonts;
    YSideChainFilter filter;
    filter.Init();
    filter.m_eqEnabled = true;
    filter.Setup(48000.0);
    YSideChainEqGraph& eq = filter.m_eq;
    for (int32_t k = 1; k <= 4; ++k)
    {
        EqBand& band = *eq.m_bands[static_cast<std::size_t>(k)];
        band.m_enabled = 1;
        band.m_type = 0;
        band.m_y = k % 2 == 0 ? 6.0 : -4.0;
        band.Remember();
    }
    double highPass = std::log10(60.0), lowPass = std::log10(12000.0);
    int32_t slopes[2] = {3, 3};
    eq.m_highPassFrequency = &highPass;
    eq.m_lowPassFrequency = &lowPass;
    eq.m_highPassSlope = &slopes[0];
    eq.m_lowPassSlope = &slopes[1];
    eq.m_recompute = 1;

    YGraphEditor editor(nullptr, YString("Eq"));
    EqShapeCurve curve(eq, 0);
    curve.m_fillOpacity = 0.4f;
    editor.HideZoomersAndLabels();
    editor.AddGraph(curve, false);
    editor.SetPosition(0, 0);
    editor.SetSize(kWidth, kHeight);
    editor.Arrange();
    YBitmap image(YSize{kWidth, kHeight});
    YBenchFontDrawer target(&image, 11, 128);
    const YRect& plot = editor.GetGraphRect();
    for (auto _ : state)
    {
        YControlDrawer drawer(target, editor, nullptr);
        drawer.SetClipRect({0, 0, kWidth - 1, kHeight - 1});
        curve.Paint(editor, drawer);
        benchmark::ClobberMemory();
    }
    state.counters["columns"] = double(plot.right - plot.left + 1);
    state.counters["stages"] = double(eq.StageCount());
}
BENCHMARK(BM_EqCurvePaint)->Unit(benchmark::kMicrosecond);

} // namespace

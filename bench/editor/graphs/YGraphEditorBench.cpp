#include "bench/gui/detail/YBenchFontDrawer.h"
#include "editor/graphs/YGraphEditor.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/shared/graphs/YGraphGridKinds.h"
#include "gui/shared/graphs/YGraphLayer.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One repaint of a 1920 x 600 graph editor: a logarithmic frequency grid on X, a decibel grid on
// Y, the labels, and three curve layers of one point per pixel column, as an analyzer shows its
// spectra.

namespace
{

constexpr int32_t kWidth = 1920, kHeight = 600;

/// A curve across the plot: a polyline through one point per column.
class CurveLayer : public YGraphLayer
{
public:
    explicit CurveLayer(double phase) : m_phase(phase) {}
    void UpdateMapping(YGraphLayerOwner& owner) override
    {
        const YRect& plot = owner.GetGraphRect();
        m_points.Clear();
        for (int32_t x = plot.left; x <= plot.right; ++x)
        {
            const double t = double(x - plot.left) / std::max(1, plot.right - plot.left);
            const double y = plot.bottom - (0.5 + 0.4 * std::sin(20 * t + m_phase)) * (plot.bottom - plot.top);
            m_points.Add(YDoublePoint{double(x), y});
        }
    }
    void Paint(YGraphLayerOwner&, YDrawer& drawer) override
    {
        YColor colour;
        GetColor(colour, drawer);
        drawer.PaintHorizontalPolyLine(m_points, YPen{colour, 1}, YPoint{0, 0});
    }

private:
    double m_phase;
    YDoublePointArray m_points;
};

void BM_GraphEditorRepaint(benchmark::State& state)
{
    YBenchFontLibrary fonts;
    YGraphEditor editor(nullptr, YString("Graph"));
    YFrequencyGrid frequencies(20, 20000);
    YGraphGrid decibels(-60, 0, 10, YString::FromLiteral("dB"));
    editor.SetXGrid(&frequencies);
    editor.SetYGrid(&decibels);
    CurveLayer curves[3] = {CurveLayer(0), CurveLayer(1), CurveLayer(2)};
    for (CurveLayer& curve : curves)
        editor.AddGraph(curve, false);
    editor.SetPosition(0, 0);
    editor.SetSize(kWidth, kHeight);
    editor.Arrange();
    YBitmap image(YSize{kWidth, kHeight});
    YBenchFontDrawer target(&image, 11, 128);
    for (auto _ : state)
    {
        YControlDrawer drawer(target, editor, nullptr);
        drawer.SetClipRect({0, 0, kWidth - 1, kHeight - 1});
        editor.Paint(drawer);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = double(kWidth) * kHeight;
}
BENCHMARK(BM_GraphEditorRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

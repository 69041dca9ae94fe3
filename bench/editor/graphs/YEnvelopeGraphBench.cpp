#include "bench/gui/detail/YBenchFontDrawer.h"
#include "editor/graphs/YEnvelopeGraph.h"
#include "editor/graphs/YGraphEditor.h"
#include "generators/envelopes/YEnvelope.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControlDrawer.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One repaint of an envelope of 2,000 points in a 1600 x 500 graph editor: the snapshot, the
// column samples, the filled area, the curve, the smoothing controllers, points and handles. The
// points alternate between curved, "Free 1", "Smooth 1" and stair segments, a few with smoothing.

namespace
{

constexpr int32_t kWidth = 1600, kHeight = 500, kPoints = 2000;

void Fill(YEnvelope& e)
{
    e.DeleteAllPoints();
    for (int32_t i = 0; i < kPoints; ++i)
    {
        const double x = double(i) / (kPoints - 1);
        YEnvelopePoint& p = e.AddPoint(YEnvelopePoint(x, 0.5 + 0.4 * std::sin(37 * x) * std::cos(5 * x)));
        static constexpr int32_t kTypes[] = {YEnvelopePoint::kMode2, YEnvelopePoint::kFree1, YEnvelopePoint::kSmooth1,
                                             YEnvelopePoint::kStairs};
        p.type = kTypes[i % 4];
        p.c = 0.3 * std::sin(double(i));
        p.cx = p.type == YEnvelopePoint::kFree1 ? 0.2 : 0.0;
        p.SmoothX1 = i % 7 == 0 ? 0.5 : 0.0;
    }
    e.BumpVersion();
}

void Paint(benchmark::State& state, bool wholeEditor)
{
    YBenchFontLibrary fonts;
    YGraphEditor editor(nullptr, YString("Envelope"));
    YEnvelopeGraph graph;
    Fill(*graph.GetEnvelope());
    editor.AddGraph(graph, true);
    editor.SetPosition(0, 0);
    editor.SetSize(kWidth, kHeight);
    editor.Arrange();
    YBitmap image(YSize{kWidth, kHeight});
    YBenchFontDrawer target(&image, 11, 128);
    for (auto _ : state)
    {
        YControlDrawer drawer(target, editor, nullptr);
        drawer.SetClipRect({0, 0, kWidth - 1, kHeight - 1});
        if (wholeEditor)
            editor.Paint(drawer);
        else
            graph.Paint(editor, drawer);
        benchmark::ClobberMemory();
    }
    state.counters["points"] = kPoints;
}

void BM_EnvelopeGraphPaint2000(benchmark::State& state)
{
    Paint(state, false);
}
BENCHMARK(BM_EnvelopeGraphPaint2000)->Unit(benchmark::kMicrosecond);

void BM_EnvelopeGraphEditorRepaint2000(benchmark::State& state)
{
    Paint(state, true);
}
BENCHMARK(BM_EnvelopeGraphEditorRepaint2000)->Unit(benchmark::kMicrosecond);

} // namespace

#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphGridKinds.h"

#include "bench/gui/detail/YBenchFontDrawer.h"
#include "graphics/raster/YBitmap.h"

#include <benchmark/benchmark.h>

// Laying out one axis of a graph as the editor does on every paint: the frequency axis, the
// square-root decibel axis and the 2,501-line time axis, each unzoomed, at a view of 0.3 and at
// a view of 0.05 (all levels measured), across an 800-pixel strip, with the glyph cache warm.

namespace
{
enum Axis
{
    kFrequency,
    kSqrtDecibel,
    kTime
};

// ns per layout of one axis; range(0) the axis, range(1) the view width in thousandths.
void Layout(benchmark::State& state)
{
    YBenchFontLibrary library;
    YBitmap target(YSize{8, 8});
    YBenchFontDrawer drawer(&target, 11, 0);
    YFrequencyGrid frequency(20, 20000);
    YSqrtDecibelGrid decibels(0);
    YGraphGrid time;
    time.SetTimeRange(0, 2.5, 0.1);
    YGraphGrid* grids[] = {&frequency, &decibels, &time};
    YGraphGrid& grid = *grids[state.range(0)];
    const double width = state.range(1) / 1000.0;
    const double start = width < 1 ? 0.4 : 0.0;
    const YRect strip{0, 0, 799, 13};
    YGraphGridLayout layout;
    grid.Layout(drawer, strip, YGraphGrid::kHorizontal, layout, YGraphGridOptions{}, start, start + width, 3);
    for (auto _ : state)
    {
        layout.labels.SetCount(0);
        layout.lines.SetCount(0);
        benchmark::DoNotOptimize(
            grid.Layout(drawer, strip, YGraphGrid::kHorizontal, layout, YGraphGridOptions{}, start, start + width, 3));
    }
    state.counters["labels"] = layout.labels.Count();
    state.counters["lines"] = layout.lines.Count();
}
} // namespace

BENCHMARK(Layout)
    ->ArgNames({"axis", "view"})
    ->ArgsProduct({{kFrequency, kSqrtDecibel, kTime}, {1000, 300, 50}})
    ->Unit(benchmark::kMicrosecond);

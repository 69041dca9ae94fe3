#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

namespace
{
void FillNoise(YBitmap& bitmap, uint32_t seed)
{
    std::mt19937 random(seed);
    YColor* pixels = bitmap.GetPixels();
    for (int32_t i = 0; i < bitmap.GetWidth() * bitmap.GetHeight(); ++i)
        pixels[i] = YColor(static_cast<uint32_t>(random()));
}

void Label(benchmark::State& state, int32_t mode)
{
    const std::u16string name = BlendModeName(mode).ToStdU16();
    state.SetLabel(std::string(name.begin(), name.end()));
}

// The modes of each family of rules: the copy, the alpha blend, per-channel arithmetic,
// per-channel curves, the whole-pixel rules, the HSV rules, the contrast rules.
void Families(benchmark::internal::Benchmark* b)
{
    for (const YBlendMode mode : {YBlendMode::Copy, YBlendMode::AlphaBlend, YBlendMode::Add, YBlendMode::Screen,
                                  YBlendMode::Lighten, YBlendMode::Color, YBlendMode::IncContrast})
        b->Arg(static_cast<int>(mode));
}

// A filled rounded rectangle of 200 x 100 pixels with radius 12, colour alpha 200, over varied
// pixels. items_per_second is pixels of the rectangle per second.
void BM_FillRoundRectangle200x100(benchmark::State& state)
{
    const auto mode = static_cast<int32_t>(state.range(0));
    YBitmap target(YSize{256, 128});
    FillNoise(target, 3);
    YDrawerToYBitmap drawer(&target);
    const YColor colour(0xC8336699u);
    for (auto _ : state)
    {
        YRect rect{20, 10, 219, 109};
        drawer.FillRoundRectangle(rect, 12, colour, mode);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 100);
    Label(state, mode);
}
BENCHMARK(BM_FillRoundRectangle200x100)->Apply(Families)->Unit(benchmark::kMicrosecond);

// An antialiased polyline of 1000 fractional points (a curve across a 1000 x 200 graph, one
// point per column), colour alpha 220. items_per_second is points per second.
void BM_PolyLineF1000(benchmark::State& state)
{
    const auto mode = static_cast<int32_t>(state.range(0));
    YBitmap target(YSize{1024, 256});
    FillNoise(target, 4);
    YDrawerToYBitmap drawer(&target);
    YDoublePointArray points;
    for (int i = 0; i < 1000; ++i)
        points.Add(YDoublePoint{10.0 + i, 128.0 + 90.0 * std::sin(i / 37.0) * std::cos(i / 211.0)});
    const YPen pen{YColor(0xDCFFB040u), 1, mode};
    for (auto _ : state)
    {
        drawer.PolyLineF(points, pen, YPoint{});
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    Label(state, mode);
}
BENCHMARK(BM_PolyLineF1000)->Apply(Families)->Unit(benchmark::kMicrosecond);
} // namespace

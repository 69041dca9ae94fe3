#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"

#include <benchmark/benchmark.h>

#include <numbers>
#include <random>
#include <string>

namespace
{
constexpr int32_t kSide = 256;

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

// A 256 x 256 bitmap of varied colours and alphas stretched to 512 x 512 (bilinear) at opacity
// 200, by blend mode. items_per_second is destination pixels per second.
void BM_StretchBlt2x(benchmark::State& state)
{
    const auto mode = static_cast<int32_t>(state.range(0));
    YBitmap source(YSize{kSide, kSide});
    YBitmap target(YSize{2 * kSide, 2 * kSide});
    FillNoise(source, 1);
    FillNoise(target, 2);
    YDrawerToYBitmap drawer(&target);
    const YRect dest{0, 0, 2 * kSide - 1, 2 * kSide - 1};
    const YRect part{0, 0, kSide - 1, kSide - 1};
    for (auto _ : state)
    {
        drawer.StretchBlt(dest, source, part, 200, mode);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4 * kSide * kSide);
    Label(state, mode);
}
BENCHMARK(BM_StretchBlt2x)
    ->Arg(static_cast<int>(YBlendMode::Copy))
    ->Arg(static_cast<int>(YBlendMode::AlphaBlend))
    ->Arg(static_cast<int>(YBlendMode::Add))
    ->Arg(static_cast<int>(YBlendMode::Color))
    ->Unit(benchmark::kMicrosecond);

// The same bitmap turned by 30 degrees onto a 256 x 256 destination (bilinear), opacity 200, by
// blend mode. items_per_second is destination pixels per second (the turned square covers about
// 73 % of them; the corners it leaves are tested and skipped).
void BM_RotatedBlt30(benchmark::State& state)
{
    const auto mode = static_cast<int32_t>(state.range(0));
    YBitmap source(YSize{kSide, kSide});
    YBitmap target(YSize{kSide, kSide});
    FillNoise(source, 3);
    FillNoise(target, 4);
    YDrawerToYBitmap drawer(&target);
    const YRect dest{0, 0, kSide - 1, kSide - 1};
    const float angle = static_cast<float>(std::numbers::pi / 6);
    for (auto _ : state)
    {
        drawer.RotatedBlt(dest, source, dest, angle, 200, mode);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    Label(state, mode);
}
BENCHMARK(BM_RotatedBlt30)
    ->Arg(static_cast<int>(YBlendMode::Copy))
    ->Arg(static_cast<int>(YBlendMode::AlphaBlend))
    ->Arg(static_cast<int>(YBlendMode::Add))
    ->Arg(static_cast<int>(YBlendMode::Color))
    ->Unit(benchmark::kMicrosecond);
} // namespace

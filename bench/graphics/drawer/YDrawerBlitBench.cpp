#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"

#include <benchmark/benchmark.h>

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

// BitBlt of a 256 x 256 bitmap of varied colours and alphas onto another, at opacity 200, by
// blend mode: one mode for each family of rules (the copy, the alpha blend, per-channel
// arithmetic, per-channel curves, the whole-pixel rules, the HSV rules, the contrast rules).
// items_per_second is pixels per second.
void BM_BitBlt256(benchmark::State& state)
{
    const auto mode = static_cast<int32_t>(state.range(0));
    YBitmap source(YSize{kSide, kSide});
    YBitmap target(YSize{kSide, kSide});
    FillNoise(source, 1);
    FillNoise(target, 2);
    YDrawerToYBitmap drawer(&target);
    const YRect dest{0, 0, kSide - 1, kSide - 1};
    for (auto _ : state)
    {
        drawer.BitBlt(dest, source, YPoint{}, 200, mode);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    const std::u16string name = BlendModeName(mode).ToStdU16();
    state.SetLabel(std::string(name.begin(), name.end()));
}
BENCHMARK(BM_BitBlt256)
    ->Arg(static_cast<int>(YBlendMode::Copy))
    ->Arg(static_cast<int>(YBlendMode::AlphaBlend))
    ->Arg(static_cast<int>(YBlendMode::Add))
    ->Arg(static_cast<int>(YBlendMode::Screen))
    ->Arg(static_cast<int>(YBlendMode::Lighten))
    ->Arg(static_cast<int>(YBlendMode::Color))
    ->Arg(static_cast<int>(YBlendMode::IncContrast))
    ->Unit(benchmark::kMicrosecond);
} // namespace

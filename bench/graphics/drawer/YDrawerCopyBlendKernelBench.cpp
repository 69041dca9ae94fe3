#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/kernels/YMaskCopyKernel.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"

#include <benchmark/benchmark.h>

#include <random>

// The kernels that icons, image strips and text spend their time in, at 256 x 256 destination
// pixels; items_per_second is destination pixels per second. Each is run at the weights with
// their own paths (opacity or colour alpha 0 and 255) and at a weighed one (200).
namespace
{
constexpr int32_t kSide = 256;

// Opaque pixels (weight 255 at opacity 255), or varied alphas.
void FillNoise(YBitmap& bitmap, uint32_t seed, bool opaque)
{
    std::mt19937 random(seed);
    YColor* pixels = bitmap.GetPixels();
    for (int32_t i = 0; i < bitmap.GetWidth() * bitmap.GetHeight(); ++i)
        pixels[i] = YColor(static_cast<uint32_t>(random()) | (opaque ? 0xFF000000u : 0u));
}

// Args: opacity, source opaque (1) or of varied alphas (0).
void BM_AlphaBlendBitBlt256(benchmark::State& state)
{
    const auto opacity = static_cast<uint8_t>(state.range(0));
    YBitmap source(YSize{kSide, kSide});
    YBitmap target(YSize{kSide, kSide});
    FillNoise(source, 1, state.range(1) != 0);
    FillNoise(target, 2, false);
    YDrawerToYBitmap drawer(&target);
    for (auto _ : state)
    {
        drawer.BitBlt(YRect{0, 0, kSide - 1, kSide - 1}, source, YPoint{}, opacity, 1);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_AlphaBlendBitBlt256)->Args({0, 0})->Args({255, 1})->Args({255, 0})->Args({200, 0})->Unit(benchmark::kMicrosecond);

// A 181 x 181 part stretched bilinearly onto 256 x 256 (a zoom of 1.41). Args as above.
void BM_AlphaBlendStretchBilinear256(benchmark::State& state)
{
    const auto opacity = static_cast<uint8_t>(state.range(0));
    YBitmap source(YSize{181, 181});
    YBitmap target(YSize{kSide, kSide});
    FillNoise(source, 1, state.range(1) != 0);
    FillNoise(target, 2, false);
    YDrawerToYBitmap drawer(&target);
    for (auto _ : state)
    {
        drawer.StretchBlt(YRect{0, 0, kSide - 1, kSide - 1}, source, YRect{0, 0, 180, 180}, opacity, 1);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_AlphaBlendStretchBilinear256)
    ->Args({0, 0})
    ->Args({255, 1})
    ->Args({255, 0})
    ->Args({200, 0})
    ->Unit(benchmark::kMicrosecond);

// Args: colour alpha, runs (1: a disc mask with its runs, written only inside them; 0: every pixel).
void BM_MaskCopy256(benchmark::State& state)
{
    const YColor colour((0x00336699u) | (static_cast<uint32_t>(state.range(0)) << 24));
    YAlphaMask mask;
    mask.Create(YSize{kSide, kSide});
    mask.Fill(0);
    mask.FillCircle(YPoint{kSide / 2, kSide / 2}, kSide / 2 - 1, 255);
    if (state.range(1) != 0)
        mask.BuildRuns();
    YBitmap target(YSize{kSide, kSide});
    FillNoise(target, 2, false);
    for (auto _ : state)
    {
        AlphaMaskCopy(target, YRect{0, 0, kSide - 1, kSide - 1}, mask, YPoint{}, colour, false);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_MaskCopy256)->Args({0, 0})->Args({255, 0})->Args({200, 0})->Args({255, 1})->Args({200, 1})->Unit(benchmark::kMicrosecond);
} // namespace

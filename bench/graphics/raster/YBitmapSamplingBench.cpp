#include "graphics/raster/YBitmap.h"

#include <benchmark/benchmark.h>

namespace
{
YBitmap Source()
{
    YBitmap bitmap(YSize{512, 512});
    YColor* pixels = bitmap.GetPixels();
    for (int32_t i = 0; i < 512 * 512; ++i)
        pixels[i] = YColor(static_cast<uint32_t>(i) * 2654435761u | ((i & 7) == 0 ? 0u : 0xFF000000u));
    return bitmap;
}

// The 2x downsample of a 512 x 512 image by its resize (the alpha-weighted halving).
void BM_Downsample512Halve(benchmark::State& state)
{
    const YBitmap source = Source();
    for (auto _ : state)
    {
        YBitmap half;
        half.ResizeInto(source, YSize{256, 256}, YBitmap::kFilterBilinear);
        benchmark::DoNotOptimize(half.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_Downsample512Halve)->Unit(benchmark::kMicrosecond);

// The same downsample as a stretched copy through each filter (0 nearest, 1 bilinear, 2 bicubic).
void BM_Downsample512Stretch(benchmark::State& state)
{
    const YBitmap source = Source();
    YBitmap target(YSize{256, 256});
    const int filter = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        YRect dest{0, 0, 255, 255};
        target.StretchCopy(dest, source, 0, 0, 511, 511, YColor(0xFF000000u), filter);
        benchmark::DoNotOptimize(target.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_Downsample512Stretch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
} // namespace

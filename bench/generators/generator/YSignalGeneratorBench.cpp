/*
 * Times filling one table with a cycle, either from a list of harmonics or from shape parameters.
 * Generator, input block and output are set up once before the loop, so each pass computes the
 * same cycle again, and the rate is in table points per second.
 */
#include "generators/generator/YSignalGenerator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// One cycle of the table (8192 points) from 64 harmonics of falling magnitude.
void BM_RenderFromHarmonics64(benchmark::State& state)
{
    auto generator = std::make_unique<YSignalGenerator>();
    generator->Count = 64;
    YGeneratorHarmonicsBlock block;
    block.Reset();
    for (int k = 0; k < 64; ++k)
    {
        // The k + 1 avoids a division by zero at the first entry: k = 0 gives 1, k = 3 gives 0.5
        // and k = 63 gives 0.125.
        block.Magnitudes[k] = 1.0f / std::sqrt(static_cast<float>(k + 1));
        block.Phases[k] = static_cast<float>(k) * 0.01f;
    }
    std::vector<float> out(YSignalGenerator::kTableSize);
    for (auto _ : state)
    {
        generator->RenderFromHarmonics(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * YSignalGenerator::kTableSize);
}
BENCHMARK(BM_RenderFromHarmonics64);

// A "Normal" cycle with the shape operations that read the shape (phase, skew, halve, harmonics).
void BM_RenderShapeWithOperations(benchmark::State& state)
{
    auto generator = std::make_unique<YSignalGenerator>();
    YGeneratorShapeBlock block;
    block.Reset();
    // These assignments must follow Reset; the fields not named here keep the values it gave them.
    block.Shape = 5.5;
    block.Phase = 0.1;
    block.Skew = 0.3;
    block.Halve = 0.2;
    block.HarmonicLevels[0] = 0.5;
    std::vector<float> out(YSignalGenerator::kTableSize);
    for (auto _ : state)
    {
        generator->RenderShape(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * YSignalGenerator::kTableSize);
}
BENCHMARK(BM_RenderShapeWithOperations);

} // namespace

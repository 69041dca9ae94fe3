/*
 * Measures what it costs to modulate many parameters from a shared set of sources. The set-up
 * registers one constant source and eight sine sources, then builds one modulation object per
 * parameter with either a single entry or sixteen. Each timed iteration opens a block on the
 * registry and then processes every parameter into the same output buffer. The registry must be
 * told of the new block before the parameters are processed.
 */
#include "modulation/parametermodulation/YModulationSourceRegistry.h"
#include "modulation/parametermodulation/YSourceModulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int32_t kMaxBlock = 4096;

class Steady : public YModulationSourceRegistry::Source
{
public:
    bool IsSteady() const noexcept override { return true; }
    double GetValue(int32_t) noexcept override { return 0.4; }
    void RenderBlock(float* out, int32_t n) noexcept override { std::fill_n(out, n, 0.4f); }
};

// Swings between 0.05 and 0.95. RenderBlock counts from 0 in every call, so each block has the
// same content, and out[i] matches GetValue(i) up to rounding.
class Wave : public YModulationSourceRegistry::Source
{
public:
    explicit Wave(float step) : m_step(step) {}
    double GetValue(int32_t position) noexcept override { return 0.5 + 0.45 * std::sin(m_step * position); }
    void RenderBlock(float* out, int32_t n) noexcept override
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = 0.5f + 0.45f * std::sin(m_step * static_cast<float>(i));
    }
    float m_step;
};

/// Per block, `parameters` modulated parameters of one set-up: range(0) frames, range(1)
/// parameters, range(2) 0 for one steady source, 1 for 4 x 4 moving sources with every operation
/// and both curves. The sources render once per block and are shared.
void ModulatedParametersPerBlock(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    const int32_t parameters = static_cast<int32_t>(state.range(1));
    const bool full = state.range(2) != 0;
    // The registry gets raw pointers to the sources, so steady and waves are declared first and
    // outlive it. Each Wave sits in its own heap object, so its address holds while the vector
    // grows.
    Steady steady;
    std::vector<std::unique_ptr<Wave>> waves;
    YModulationSourceRegistry registry;
    // Registered first because the light set-up refers to it as index 0; the waves follow as 1 to
    // 8.
    registry.AddSource(YString("Env 1"), &steady);
    for (int32_t i = 0; i < 8; ++i)
    {
        waves.push_back(std::make_unique<Wave>(0.001f * static_cast<float>(i + 1)));
        registry.AddSource(YString("Wave"), waves.back().get());
    }
    // Both the registry and each modulation object are sized for 4096 frames, the longest block
    // registered below.
    registry.SetMaxBlock(kMaxBlock);
    std::vector<std::unique_ptr<YSourceModulation>> mods;
    for (int32_t p = 0; p < parameters; ++p)
    {
        auto mod = std::make_unique<YSourceModulation>(registry);
        mod->SetMaxBlock(kMaxBlock);
        mod->Depth().SetBoth(0.5);
        mod->m_groupCount = full ? 4 : 1;
        for (int32_t g = 0; g < mod->m_groupCount; ++g)
        {
            YModulationGroup& group = mod->Group(g);
            group.m_sourceCount = full ? 4 : 1;
            for (int32_t s = 0; s < group.m_sourceCount; ++s)
            {
                YModulationSource& entry = group.m_sources[s];
                // The full set-up skips index 0 and cycles through the eight waves, shifted by one
                // per parameter. Group 2, source 1, parameter 5 gives 1 + 14 % 8 = 7. The sixteen
                // entries of a parameter use each wave twice.
                entry.m_sourceIndex = full ? 1 + (g * 4 + s + p) % 8 : 0;
                // With four groups of four, g + s runs from 0 to 6, so all five operation values
                // occur; in the light set-up it is 0.
                entry.m_operation = (g + s) % 5;
                entry.Amount().SetBoth(0.75);
            }
        }
        if (full)
        {
            mod->Group(0).m_sources[0].EnsureTransformation();
            mod->Group(0).m_sources[0].m_transformationEnabled = true;
            mod->m_outputTransformationEnabled = true;
        }
        mods.push_back(std::move(mod));
    }
    std::vector<float> out(static_cast<size_t>(kMaxBlock));
    for (auto _ : state)
    {
        registry.BeginBlock();
        for (auto& mod : mods)
            mod->ProcessBlock(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
    // Parameters times iterations over elapsed time, inverted, gives time per parameter and block:
    // 200 parameters over 1000 blocks in 10 ms come to 50 ns.
    state.counters["ns_per_parameter_per_block"] = benchmark::Counter(
        static_cast<double>(parameters), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(ModulatedParametersPerBlock)
    ->ArgsProduct({{32, 256, 1024, 4096}, {1, 200}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

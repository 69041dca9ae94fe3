/*
 * Compares a modular plug-in that hosts copy modules with the same module run by itself. The
 * modular plug-in registers one module type and places the wanted number of processors while its
 * parameters are defined; a host adapter then drives whole blocks through it. The second benchmark
 * uses the adapter only for setup and calls the module's block engine directly. The difference
 * between the two shows what the surrounding plug-in adds for each processor.
 */
#include "plugin/YAudioPluginInterface.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

/// A trivial module: its processing copies its input to its output (the channel copy).
class CopyModule : public YAudioPlugin
{
public:
    explicit CopyModule(const YPluginCreationRecord& record) : YAudioPlugin(record) {}
    // The copy is the only work done here, so nearly all the measured time belongs to the code
    // that calls it.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        CopyInputsToOutputs(inputs, outputs, frames);
    }
};

/// A modular plug-in with n copy modules in column 0.
class BenchModular : public YAudioPluginModular
{
public:
    // The module type is registered in the constructor, so it already exists when the parameters
    // are defined and type 0 is looked up.
    explicit BenchModular(int32_t processors) : YAudioPluginModular(YPluginCreationRecord{}), m_processors(processors)
    {
        YModuleTypeEntry entry;
        entry.id = YString("Copy");
        // The factory returns a newly allocated module and keeps no reference to it. It captures
        // nothing, so it can be called at any time after this constructor has returned.
        entry.factory = [](const YPluginCreationRecord& record) -> YAudioPlugin* { return new CopyModule(record); };
        RegisterModuleType(entry);
    }
    void DefineParameters() override
    {
        YAudioPluginModular::DefineParameters();
        // The base definitions come first, then one processor per row: 8 give rows 0 to 7 of
        // column 0, and 0 adds none.
        for (int32_t row = 0; row < m_processors; ++row)
            AddProcessor(0, row, GetModuleType(0), false);
    }
    int32_t m_processors;
};

/// A host that records nothing.
class QuietAdapter : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

/// Stereo blocks of state.range(0) frames through a modular plug-in with state.range(1)
/// processors, driven through the host interface.
void BM_ModularBlock(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    const int32_t processors = static_cast<int32_t>(state.range(1));
    QuietAdapter adapter;
    // The processor count has to be passed at construction, since it is read when the parameters
    // are defined.
    adapter.AttachPlugin(new BenchModular(processors), YString("Bench"));
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetupPlugin(false);
    std::vector<float> in[2] = {std::vector<float>(static_cast<std::size_t>(frames), 0.25f),
                                std::vector<float>(static_cast<std::size_t>(frames), -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(static_cast<std::size_t>(frames)),
                                 std::vector<float>(static_cast<std::size_t>(frames))};
    for (auto _ : state)
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, frames);
        benchmark::DoNotOptimize(out[0][0]);
    }
    // The value is divided by the time of one iteration and then inverted, giving time per block
    // and processor: a block of 8 microseconds with 8 processors reads as 1 microsecond. Zero
    // processors count as one, so that run shows the cost of the whole empty block.
    state.counters["per processor ns"] =
        benchmark::Counter(static_cast<double>(processors > 0 ? processors : 1),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The runs with 0 processors are the baseline to subtract from those with 8.
BENCHMARK(BM_ModularBlock)->ArgsProduct({{32, 256, 1024}, {0, 8}});

/// The same copy module's own block engine, run directly on the same buffers: what a processor
/// costs without the modular plug-in around it.
void BM_ModuleBlockAlone(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    QuietAdapter adapter;
    adapter.AttachPlugin(new CopyModule(YPluginCreationRecord{}), YString("Bench"));
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetupPlugin(false);
    // The adapter must outlive this reference; both last until the benchmark returns.
    YAudioPlugin& module = *adapter.GetPlugin();
    std::vector<float> in[2] = {std::vector<float>(static_cast<std::size_t>(frames), 0.25f),
                                std::vector<float>(static_cast<std::size_t>(frames), -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(static_cast<std::size_t>(frames)),
                                 std::vector<float>(static_cast<std::size_t>(frames))};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (auto _ : state)
    {
        // The module gets its own transport back as the argument, as no host supplies one on this
        // path.
        module.ProcessBlock(inputs, outputs, frames, module.GetTransport());
        benchmark::DoNotOptimize(out[0][0]);
    }
}
BENCHMARK(BM_ModuleBlockAlone)->Arg(32)->Arg(256)->Arg(1024);

} // namespace

#include "foundation/core/YGlobalRandom.h"
#include "kernels/YKernelDispatch.h"
#include "modules/product/CustomPlugin.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "plugin/YAudioPluginInterface.h"
#include "platform/system/YSystemMessageBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The whole product, Brenvatica, at its defaults: every module of the chain, the macro controls and
// the modulator, one host block through the plug-in's interface as a host calls it, stereo at
// 48 kHz in blocks of state.range(0) frames; items processed are stereo frames (so the time per
// item is the time per frame). Instructions per stereo frame: run under callgrind with collection
// limited to the measured loops and a fixed iteration count, for example
//
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Measured*'
//       build/release/brv_modules_bench --benchmark_filter='ProductChain/1024|ProductPlainCopy/1024'
//
// (one command line), then take the product's loop net of the plain copy's and divide by the
// iterations x 1024.
//
// BRV_BENCH_LEVEL_CAP=7 (or 8) in the environment caps the instruction level that every kernel
// slot resolves to, before the first one does, so one run times the chain with the SSE2 forms
// and another with the AVX2 forms, for example (pinned to one core)
//
//   BRV_BENCH_LEVEL_CAP=7 taskset -c 3 build/release/brv_modules_bench --benchmark_filter=ProductChain

namespace
{

const bool s_levelCapped = [] {
    const char* cap = std::getenv("BRV_BENCH_LEVEL_CAP");
    if (cap == nullptr)
        return false;
    YKernelDispatch::SetLevelCap(std::atoi(cap));
    return true;
}();

constexpr int64_t kIterations = 2000;

class BenchHost final : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

/// Stereo noise at about -18 dB RMS.
struct Signal
{
    explicit Signal(int32_t frames)
    {
        std::mt19937 random(5);
        std::normal_distribution<float> noise(0.0f, 0.125f);
        for (std::vector<float>* channel : {&left, &right})
        {
            channel->resize(static_cast<std::size_t>(frames));
            for (float& x : *channel)
                x = noise(random);
        }
        outLeft.assign(static_cast<std::size_t>(frames), 0.0f);
        outRight.assign(static_cast<std::size_t>(frames), 0.0f);
    }
    std::vector<float> left, right, outLeft, outRight;
};

__attribute__((noinline)) void MeasuredProductLoop(benchmark::State& state, BenchHost& host, float** inputs,
                                                   float** outputs, int32_t frames)
{
    for (auto _ : state)
    {
        host.ProcessAudio(inputs, outputs, frames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

__attribute__((noinline)) void MeasuredCopyLoop(benchmark::State& state, float** inputs, float** outputs,
                                                int32_t frames)
{
    for (auto _ : state)
    {
        std::memcpy(outputs[0], inputs[0], static_cast<std::size_t>(frames) * sizeof(float));
        std::memcpy(outputs[1], inputs[1], static_cast<std::size_t>(frames) * sizeof(float));
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

/// The product at its defaults, set up for stereo blocks of frames frames at 48 kHz and played
/// for warmFrames frames of the signal, setups times over.
struct PlayingProduct
{
    PlayingProduct(int32_t frames, int32_t warmFrames, int32_t setups = 1) : signal(frames)
    {
        // The messages of creation (none with a complete catalogue) go nowhere.
        YSystemMessageBox::SetReceiver([](std::u16string_view) {});
        // The modulator takes its seed from the global random state: a fixed state makes every run
        // process the same signal, so instruction counts repeat from run to run.
        YGlobalRandom::SetState(0x5EEDu);
        YHostInfo info;
        info.name = YString("Brenvatica");
        host.AttachPlugin(CreatePlugin(info), YString("Bench"));
        host.SetSampleRate(48000.0);
        host.SetChannelCounts(2, 2);
        host.SetMaximumBlockSize(frames);
        for (int32_t setup = 0; setup < setups; ++setup)
        {
            // The modulator is truly random: each set-up draws its seeds from the global state, and
            // its later steps draw more. The state is the same before every set-up and after it
            // (a first set-up also makes the equalizer's bands, whose envelopes draw their
            // versions), so every set-up plays the same curve and the outputs compare bit for bit.
            YGlobalRandom::SetState(0x5EEDu);
            host.SetupPlugin(false);
            YGlobalRandom::SetState(0xB10Cu);
            for (int32_t warm = 0; warm < warmFrames / frames + 8; ++warm)
                host.ProcessAudio(inputs, outputs, frames);
        }
    }
    ~PlayingProduct() { YSystemMessageBox::SetReceiver(nullptr); }

    BenchHost host;
    Signal signal;
    float* inputs[2] = {signal.left.data(), signal.right.data()};
    float* outputs[2] = {signal.outLeft.data(), signal.outRight.data()};
};

void ProductChain(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    // Past the macro controls' glides and the modulator's first steps.
    PlayingProduct product(frames, 48000);
    MeasuredProductLoop(state, product.host, product.inputs, product.outputs, frames);
    if (s_levelCapped)
        state.SetLabel(std::string("level cap ") + std::getenv("BRV_BENCH_LEVEL_CAP"));
}

__attribute__((noinline)) void MeasuredOversamplingLoop(benchmark::State& state, PlayingProduct& product,
                                                        int32_t frames)
{
    YAudioPlugin& plugin = *product.host.GetPlugin();
    int32_t factor = 1;
    for (auto _ : state)
    {
        factor = factor == 1 ? 2 : 1;
        // The settings menu's call, and a block after it: audio flows, as it does when a person
        // chooses (the set-up prepares aside only then).
        plugin.SetOversamplingFactor(factor);
        plugin.UpdateLatency();
        product.host.ProcessAudio(product.inputs, product.outputs, frames);
    }
    state.SetItemsProcessed(state.iterations());
}

/// The settings menu's oversampling switch between 1 and 2 on the whole product between blocks of
/// state.range(0) frames: items are changes. Instructions per change under callgrind with
/// --toggle-collect='*MeasuredOversamplingLoop*'; which set-up step costs what, from the same profile,
/// and what runs under the locks the blocks meet (the top plug-in's Setup_Locked, inclusive) apart
/// from what its modules prepare before them (PrepareSetupAside).
void ProductOversamplingSwitch(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    PlayingProduct product(frames, 4800);
    MeasuredOversamplingLoop(state, product, frames);
}

/// Sixty seconds of stereo pink noise at -18 dBFS RMS (white noise of a fixed seed through a 1/f
/// filter of three poles, a different stream on each channel).
struct PinkMinute
{
    static constexpr std::size_t kFrames = 60 * 48000;

    PinkMinute()
    {
        std::mt19937 random(17);
        std::uniform_real_distribution<double> white(-1.0, 1.0);
        for (std::vector<float>* channel : {&left, &right})
        {
            channel->resize(kFrames);
            double b0 = 0.0, b1 = 0.0, b2 = 0.0, sum = 0.0;
            std::vector<double> pink(kFrames);
            for (double& x : pink)
            {
                const double w = white(random);
                b0 = 0.99765 * b0 + w * 0.0990460;
                b1 = 0.96300 * b1 + w * 0.2965164;
                b2 = 0.57000 * b2 + w * 1.0526913;
                x = b0 + b1 + b2 + w * 0.1848;
                sum += x * x;
            }
            const double scale = std::pow(10.0, -18.0 / 20.0) / std::sqrt(sum / static_cast<double>(kFrames));
            for (std::size_t i = 0; i < kFrames; ++i)
                (*channel)[i] = static_cast<float>(pink[i] * scale);
        }
        outLeft.assign(kFrames, 0.0f);
        outRight.assign(kFrames, 0.0f);
    }
    std::vector<float> left, right, outLeft, outRight;
};

__attribute__((noinline)) void MeasuredPinkProductLoop(benchmark::State& state, BenchHost& host, PinkMinute& minute,
                                                       int32_t frames)
{
    for (auto _ : state)
        for (std::size_t at = 0; at + static_cast<std::size_t>(frames) <= PinkMinute::kFrames;
             at += static_cast<std::size_t>(frames))
        {
            float* inputs[2] = {minute.left.data() + at, minute.right.data() + at};
            float* outputs[2] = {minute.outLeft.data() + at, minute.outRight.data() + at};
            host.ProcessAudio(inputs, outputs, frames);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(PinkMinute::kFrames / frames * frames));
}

__attribute__((noinline)) void MeasuredPinkCopyLoop(benchmark::State& state, PinkMinute& minute, int32_t frames)
{
    for (auto _ : state)
        for (std::size_t at = 0; at + static_cast<std::size_t>(frames) <= PinkMinute::kFrames;
             at += static_cast<std::size_t>(frames))
        {
            std::memcpy(minute.outLeft.data() + at, minute.left.data() + at, static_cast<std::size_t>(frames) * sizeof(float));
            std::memcpy(minute.outRight.data() + at, minute.right.data() + at, static_cast<std::size_t>(frames) * sizeof(float));
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(PinkMinute::kFrames / frames * frames));
}

/// The product at its defaults, freshly set up, playing a minute of pink noise in blocks of
/// state.range(0) frames (items are stereo frames). Instructions per frame under callgrind with
/// --toggle-collect='*MeasuredPink*', net of ProductPinkCopy at the same block size. With
/// BRV_BENCH_OUTPUT naming a folder, the minute's output is written there as raw floats (the left
/// channel, then the right) in product-<frames>.f32, so that two builds compare bit for bit; with
/// BRV_BENCH_EVERY_MODULE set as well, the chain runs every module at every block (no module at rest
/// passed without its blocks), the output to compare a chain passing them with. BRV_BENCH_SETUPS=n
/// sets the instance up n times (a few blocks after each) before the minute, as a host that
/// restarts processing does.
void ProductPinkNoise(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    PinkMinute minute;
    const char* setups = std::getenv("BRV_BENCH_SETUPS");
    PlayingProduct product(frames, 0, setups != nullptr ? std::max(1, std::atoi(setups)) : 1);
    if (std::getenv("BRV_BENCH_EVERY_MODULE") != nullptr)
        static_cast<YAudioPluginModular*>(product.host.GetPlugin())->m_passesRestingModules = false;
    MeasuredPinkProductLoop(state, product.host, minute, frames);
    if (const char* folder = std::getenv("BRV_BENCH_OUTPUT"))
    {
        const std::string path = std::string(folder) + "/product-" + std::to_string(frames) + ".f32";
        if (std::FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(minute.outLeft.data(), sizeof(float), minute.outLeft.size(), file);
            std::fwrite(minute.outRight.data(), sizeof(float), minute.outRight.size(), file);
            std::fclose(file);
        }
    }
}

void ProductPinkCopy(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    PinkMinute minute;
    MeasuredPinkCopyLoop(state, minute, frames);
}

void ProductPlainCopy(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    Signal signal(frames);
    float* inputs[2] = {signal.left.data(), signal.right.data()};
    float* outputs[2] = {signal.outLeft.data(), signal.outRight.data()};
    MeasuredCopyLoop(state, inputs, outputs, frames);
}

} // namespace

BENCHMARK(ProductChain)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(384)->Arg(512)->Arg(1024)->Iterations(kIterations);
BENCHMARK(ProductPinkNoise)->Arg(32)->Arg(64)->Arg(128)->Arg(512)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProductPinkCopy)->Arg(32)->Arg(64)->Arg(128)->Arg(512)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProductOversamplingSwitch)->Arg(256)->Iterations(40);
BENCHMARK(ProductPlainCopy)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(384)->Arg(512)->Arg(1024)->Iterations(kIterations);

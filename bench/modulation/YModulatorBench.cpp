#include "generators/generator/YSignalGenerator.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/modulators/YLFO.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int32_t kBlock = 64;
constexpr double kRate = 48000.0;

/// A modulator of the host in the mode, switched on, driving one target.
std::unique_ptr<YLFO> Modulator(YTestSectionHost& host, int32_t mode)
{
    auto lfo = std::make_unique<YLFO>(&host);
    auto link = std::make_unique<YParameterLink>(&host);
    const int32_t target = host.AddTarget("Drive");
    link->SetTarget(target);
    link->SetParameterName(host.GetLinkTargetName(target));
    lfo->AddLink(std::move(link));
    lfo->BindLinks();
    lfo->SetMode(mode);
    lfo->Enabled().SetNormalized(1.0);
    lfo->Enabled().OnChanged(1.0);
    lfo->Setup(kRate, 2);
    return lfo;
}

/// The input analysis of a follower modulator on a stereo input: band-pass, channel mean, pitch
/// and transient modulation, follower and delay, then the level mapping; items are frames.
void InputAnalysisChain(benchmark::State& state)
{
    YTestSectionHost host;
    host.m_sideChainMode = 1;
    std::unique_ptr<YLFO> lfo = Modulator(host, YLFO::kEnvelope);
    lfo->Follower().m_bandPassMin.Value().Reference().Set(80.0);
    lfo->Follower().m_bandPassMax.Value().Reference().Set(8000.0);
    lfo->Follower().m_rmsLength.Value().Reference().Set(0.005);
    lfo->TransientModulation().Value().Reference().Set(0.5);
    lfo->PrepareFollowerEngine();
    std::vector<float> left(4096), right(4096);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate));
        right[i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 660.0 * static_cast<double>(i) / kRate));
    }
    size_t position = 0;
    for (auto _ : state)
    {
        float* channels[2] = {left.data() + position, right.data() + position};
        lfo->ProcessBlock(channels, kBlock, 2);
        position = (position + kBlock) % (left.size() - kBlock);
    }
    benchmark::DoNotOptimize(lfo->GetFollowerValue());
    state.SetItemsProcessed(state.iterations() * kBlock);
}

/// One block of one smooth random modulator driving one target.
void RandomModulatorBlock(benchmark::State& state)
{
    YTestSectionHost host;
    std::unique_ptr<YLFO> lfo = Modulator(host, YLFO::kRandom);
    lfo->Random().m_speed.Value().Reference().Set(3.0);
    double position = 0.0;
    for (auto _ : state)
    {
        lfo->SetTransport(120.0, position, true);
        lfo->ProcessBlock(nullptr, kBlock, 2);
        position += kBlock * 120.0 / (60.0 * kRate);
    }
    benchmark::DoNotOptimize(host.Normalized(0));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(InputAnalysisChain);
BENCHMARK(RandomModulatorBlock);

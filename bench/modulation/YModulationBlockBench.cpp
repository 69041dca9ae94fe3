#include "generators/generator/YSignalGenerator.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/modulators/YLFOEnvelope.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int32_t kBlock = 64;

/// One ADSR voice per block: a note every 400 blocks, released after 200, with a tempo-synced
/// tremolo in the decay, sustain and release and stage lengths fitted to the tempo.
void ADSRVoicePerBlock(benchmark::State& state)
{
    YCriticalSection lock;
    YLFOEnvelope envelope;
    envelope.InitializeParameterBlock();
    YADSR& adsr = envelope.m_adsr;
    float* table = adsr.TremoloShape().EditTable();
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
        table[i] = static_cast<float>(std::sin(2.0 * M_PI * i / YSignalGenerator::kTableSize));
    adsr.TremoloShape().SetGuardPoints(true);
    adsr.stored.Tremolo = adsr.current.Tremolo = 0.3;
    adsr.stored.Hold = adsr.current.Hold = 0.02;
    adsr.stored.AttackShape = adsr.current.AttackShape = 0.4;
    adsr.TempoSync = 15;
    adsr.ADSRTempoSync = 1;
    adsr.TremoloInDecayStage = true;
    adsr.TremoloInReleaseStage = true;
    envelope.Setup(48000.0, &lock);
    int32_t block = 0;
    double sum = 0.0;
    for (auto _ : state)
    {
        if (block % 400 == 0)
            envelope.ApplyAction(YLFOEnvelope::kStart, 7);
        else if (block % 400 == 200)
            envelope.ApplyAction(YLFOEnvelope::kStop, 3);
        ++block;
        sum += envelope.ProcessLevel(kBlock, 120.0);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

/// One gliding macro control with eight links per block: the block preparation and the per-block
/// update, whose propagation maps the value through every link onto its target.
void MultiParameterEightLinksPerBlock(benchmark::State& state)
{
    YTestSectionHost host;
    YMultiParameter& multi = host.AddMultiParameter();
    for (int32_t i = 0; i < 8; ++i)
    {
        const int32_t target = host.AddTarget(i % 2 == 0 ? "Even" : "Odd");
        auto link = std::make_unique<YParameterLink>(&host);
        link->SetTarget(target);
        link->SetParameterName(host.GetLinkTargetName(target));
        link->SetRange(0.2 + 0.1 * i);
        link->SetInvert(i % 3 == 0);
        multi.AddLink(std::move(link));
    }
    multi.BindLinks();
    multi.Setup(48000.0);
    multi.Speed().Value().Reference().Set(0.5);
    double target = 1.0;
    for (auto _ : state)
    {
        if (!multi.NeedsProcessing())
        {
            target = 1.0 - target;
            multi.Value().Value().Reference().Set(target);
        }
        multi.UpdateBlock(kBlock);
    }
    benchmark::DoNotOptimize(host.Normalized(0));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(ADSRVoicePerBlock);
BENCHMARK(MultiParameterEightLinksPerBlock);

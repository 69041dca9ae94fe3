#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// A transfer-curve-like envelope: eight points of the given type with curvature and knees.
void FillEnvelope(YEnvelope& envelope, int32_t type)
{
    envelope.DeleteAllPoints();
    for (int32_t i = 0; i < 8; ++i)
    {
        YEnvelopePoint& p = envelope.AddPoint(YEnvelopePoint(i / 7.0, std::sqrt(i / 7.0), 0.35));
        p.type = type;
        p.SmoothX1 = i % 2 == 1 ? 0.5 : 0.0;
    }
    // A version of 0 (a negative draw bumped) would rebuild every time.
    envelope.SetVersion(1);
}

// ns per sample of the block form: a level that moves slowly through the whole curve, as a detector
// level driving a transfer curve does.
void CurveProcess(benchmark::State& state, int32_t type)
{
    const int n = static_cast<int>(state.range(0));
    YEnvelope envelope;
    FillEnvelope(envelope, type);
    YEnvelopeCurve curve;
    curve.Build(envelope, false, true);
    std::vector<float> in(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        in[static_cast<std::size_t>(i)] = 0.5f + 0.5f * static_cast<float>(std::sin(i * 6.283185307 / n));
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        curve.Process(out.data(), in.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CurveProcessLinear(benchmark::State& s) { CurveProcess(s, YEnvelopePoint::kMode2); }
void BM_CurveProcessQuadratic(benchmark::State& s) { CurveProcess(s, YEnvelopePoint::kMode1); }
void BM_CurveProcessPower(benchmark::State& s) { CurveProcess(s, YEnvelopePoint::kMode3); }
void BM_CurveProcessSmooth(benchmark::State& s) { CurveProcess(s, YEnvelopePoint::kSmooth2); }
void BM_CurveProcessSines(benchmark::State& s) { CurveProcess(s, YEnvelopePoint::kSines); }

// ns per value of an even grid through the fill kernels.
void BM_CurveRenderGrid(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    YEnvelope envelope;
    FillEnvelope(envelope, YEnvelopePoint::kMode2);
    YEnvelopeCurve curve;
    curve.Build(envelope, false, true);
    std::vector<float> out(static_cast<std::size_t>(n));
    for (auto _ : state)
    {
        curve.RenderGrid(out.data(), 0.0, 1.0 / n, n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The per-block call of every curve owner when nothing changed: the lock, the version check.
void BM_CurveUnchangedRebuild(benchmark::State& state)
{
    YEnvelope envelope;
    FillEnvelope(envelope, YEnvelopePoint::kMode2);
    YEnvelopeCurve curve;
    curve.Build(envelope, false, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(curve.Build(envelope, false, false));
}

// A full rebuild of the eight points with four knees.
void BM_CurveForcedRebuild(benchmark::State& state)
{
    YEnvelope envelope;
    FillEnvelope(envelope, YEnvelopePoint::kMode2);
    YEnvelopeCurve curve;
    for (auto _ : state)
        benchmark::DoNotOptimize(curve.Build(envelope, false, true));
}

} // namespace

BENCHMARK(BM_CurveProcessLinear)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BM_CurveProcessQuadratic)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BM_CurveProcessPower)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BM_CurveProcessSmooth)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BM_CurveProcessSines)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BM_CurveRenderGrid)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BM_CurveUnchangedRebuild);
BENCHMARK(BM_CurveForcedRebuild);

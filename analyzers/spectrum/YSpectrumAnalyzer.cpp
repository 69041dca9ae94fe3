#include "analyzers/spectrum/YSpectrumAnalyzer.h"

#include "analyzers/spectrum/YSpectrumAccumulator.h"
#include "foundation/containers/YBufferPool.h"
#include "foundation/core/YScopedLock.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Butterworth quality factors of the eighth-order low-pass cascades (four sections).
constexpr double kButterworthQ[YSpectrumLevel::kSections] = {2.5629154477, 0.8999762231, 0.6013448869,
                                                             0.5097955791};
// The display axis in five regions of about 205 bins, level 0 at the top.
constexpr int32_t kBoundaries[6] = {1023, 818, 613, 408, 203, 0};
constexpr int32_t kLevelFirst[5] = {613, 408, 203, 0, 0};
constexpr int32_t kLevelLast[5] = {1023, 818, 613, 408, 203};
// ln of the gain each slower level gets, per level.
constexpr float kLevelGain = 0.31622776f;
constexpr float kTiny = 1e-10f;
constexpr double kKaiserAttenuation = 170.0;

int32_t NextPowerOfTwo(int32_t n)
{
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

void EnsureCount(YFloatArray& array, int32_t n)
{
    if (array.Count() < n)
        array.SetCount(n);
}

} // namespace

YSpectrumAnalyzer::YSpectrumAnalyzer() : m_window(YSignalWindow::kHann, kKaiserAttenuation) {}

YSpectrumAnalyzer::~YSpectrumAnalyzer() = default;

void YSpectrumAnalyzer::Configure(double sampleRate, int32_t fftSize, int32_t upperFrequency, double timeResolution)
{
    YScopedLock lock(m_analysisLock);
    m_inputRate = sampleRate;
    if (sampleRate > 100000.0)
    {
        const auto whole = static_cast<int32_t>(sampleRate);
        int32_t d = whole / 50000;
        if (whole >= 150000)
            d = NextPowerOfTwo(d);
        m_decimation = sampleRate / d >= 50000.0 ? d : d / 2;
        for (int32_t i = 0; i < m_antiAliasCount; ++i)
            m_antiAlias[i].Set(YBiquadFilter::kLowPass, 0.0, 24900.0, static_cast<float>(sampleRate), kButterworthQ[i]);
        m_analysisRate = sampleRate / m_decimation;
    }
    else
    {
        m_decimation = 1;
        m_analysisRate = sampleRate;
    }

    const int32_t n = std::max(fftSize, 2);
    m_fft.SetSize(n);
    const int32_t e = std::min(n, static_cast<int32_t>(m_analysisRate * 0.02));
    const double c = std::isfinite(timeResolution) ? std::clamp(timeResolution, 0.0, 1.0) : 0.0;
    const int32_t w = std::max(e, std::min(n, e + static_cast<int32_t>((1.0 - c) * (1.0 - c) * (n - e))));
    if (w != m_window.Length())
        m_window.Generate(w, m_window.Type(), false);
    m_magnitudeScale = m_window.Sum() > 0.0f ? 1.0f / m_window.Sum() : 0.0f;
    m_frameWork.SetCount(n);
    m_magnitudes.SetCount(n / 2);
    EnsureCount(m_decimationScratch, 4096);
    EnsureCount(m_octaveScratch, n);

    m_wholeMap.Configure(n, kDisplayBins, m_analysisRate, 20.0, upperFrequency);
    for (int32_t i = 0; i < m_halfBandCount; ++i)
        m_halfBand[i].Set(YBiquadFilter::kLowPass, 0.0, 1.0, 4.0, kButterworthQ[i]);
    const float* f = m_wholeMap.Frequencies();
    m_levelMaps[0].Configure(n, 411, m_analysisRate, f[613], f[1023]);
    m_levelMaps[1].Configure(n, 411, m_analysisRate / 2, f[408], f[818]);
    m_levelMaps[2].Configure(n, 411, m_analysisRate / 4, f[203], f[613]);
    m_levelMaps[3].Configure(n, 409, m_analysisRate / 8, f[0], f[408]);
    m_levelMaps[4].Configure(n, 204, m_analysisRate / 16, f[0], f[203]);
}

void YSpectrumAnalyzer::SetWindowType(int32_t type)
{
    YScopedLock lock(m_analysisLock);
    const int32_t t = std::clamp(type, 0, YSignalWindow::kTypeCount - 1);
    if (t == m_window.Type())
        return;
    m_window.Generate(m_window.Length(), t, false);
    m_magnitudeScale = m_window.Sum() > 0.0f ? 1.0f / m_window.Sum() : 0.0f;
}

void YSpectrumAnalyzer::SetUpChannel(YSpectrumChannel& channel, const YSpectrumSetup& setup)
{
    YScopedLock lock(m_analysisLock);
    YScopedLock channelLock(channel.GetLock());
    const int32_t n = m_fft.Size();
    channel.averageLength = setup.averageLength;
    channel.keptSamples = static_cast<int32_t>(n * setup.overlapFraction) & ~3;
    channel.multiLevel = setup.multiLevel;
    channel.logAveraging = setup.logAveraging;
    const int32_t levels = setup.multiLevel ? kLevelCount : 1;
    for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
        for (int32_t level = 0; level < kLevelCount; ++level)
        {
            std::unique_ptr<YSpectrumAccumulator>& slot = channel.AccumulatorSlot(level, kind);
            if (setup.kindEnabled[kind] && level < levels)
            {
                if (!slot)
                    slot = YSpectrumAccumulator::Create(kind);
            }
            else if (setup.multiLevel || level == 0)
                slot.reset();
        }
    const double hop = std::max((1.0 - setup.overlapFraction) * n, 1.0);
    for (int32_t level = 0; level < levels; ++level)
    {
        const double frameRate = m_analysisRate / (1 << level) / hop;
        const int32_t frames = std::max(static_cast<int32_t>(setup.averageLength * frameRate), 1);
        channel.SetUpLevel(level, frames, n, frameRate);
    }
    for (int32_t level = levels; level < kLevelCount; ++level)
        channel.ReleaseLevel(level);
    channel.decimationPhase = 0;
}

void YSpectrumAnalyzer::ResetChannel(YSpectrumChannel& channel)
{
    YScopedLock channelLock(channel.GetLock());
    const int32_t levels = channel.multiLevel ? kLevelCount : 1;
    for (int32_t level = 0; level < levels; ++level)
        for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
            if (YSpectrumAccumulator* a = channel.Accumulator(level, kind))
                a->Reset(channel.logAveraging);
}

void YSpectrumAnalyzer::ReleaseChannel(YSpectrumChannel& channel)
{
    YScopedLock lock(m_analysisLock);
    for (int32_t level = 0; level < kLevelCount; ++level)
        channel.ReleaseLevel(level);
    channel.decimationPhase = 0;
}

void YSpectrumAnalyzer::FeedChannel(YSpectrumChannel& channel, const float* samples, int32_t count)
{
    YScopedLock lock(m_analysisLock);
    const int32_t n = m_fft.Size();
    if (count <= 0 || n <= 0)
        return;
    YScopedLock channelLock(channel.GetLock());
    if (m_decimation >= 2)
    {
        EnsureCount(m_decimationScratch, count);
        float* scratch = m_decimationScratch.Data();
        YKernels::ProcessBiquadCascade(m_antiAlias, channel.decimationState, m_antiAliasCount, samples, scratch, count, 0);
        // The samples at multiples of D of the running stream are kept.
        int32_t kept = 0;
        int32_t i = channel.decimationPhase;
        for (; i < count; i += m_decimation)
            scratch[kept++] = scratch[i];
        channel.decimationPhase = i - count;
        samples = scratch;
        count = kept;
    }
    if (!channel.IsSetUp() || channel.BlockSize() != n)
        SetUpChannel(channel, YSpectrumSetup());
    YSpectrumLevel& level = channel.Level(0);
    while (count > 0)
    {
        const int32_t take = std::min(count, n - level.fill);
        YVec::Copy(samples, level.frame.Data() + level.fill, take);
        level.fill += take;
        samples += take;
        count -= take;
        if (level.fill >= n)
            ProcessFrame(channel, 0);
    }
}

void YSpectrumAnalyzer::FeedNextLevel(YSpectrumChannel& channel, int32_t level)
{
    const int32_t n = m_fft.Size();
    const int32_t kept = channel.keptSamples;
    YSpectrumLevel& from = channel.Level(level);
    YSpectrumLevel& to = channel.Level(level + 1);
    const float* source = from.frame.Data() + kept;
    int32_t remaining = (n - kept) / 2;
    EnsureCount(m_octaveScratch, n);
    while (remaining > 0)
    {
        const int32_t take = std::min(remaining, n - to.fill);
        float* scratch = m_octaveScratch.Data();
        YKernels::ProcessBiquadCascade(m_halfBand, from.halfBandState, m_halfBandCount, source, scratch, 2 * take, 0);
        float* dst = to.frame.Data() + to.fill;
        for (int32_t i = 0; i < take; ++i)
            dst[i] = scratch[2 * i];
        to.fill += take;
        source += 2 * take;
        remaining -= take;
        if (to.fill >= n)
            ProcessFrame(channel, level + 1);
    }
}

void YSpectrumAnalyzer::ProcessFrame(YSpectrumChannel& channel, int32_t level)
{
    YScopedLock channelLock(channel.GetLock());
    const int32_t n = m_fft.Size();
    if (!channel.IsSetUp() || channel.BlockSize() != n)
        SetUpChannel(channel, YSpectrumSetup());
    const int32_t kept = channel.keptSamples;
    if (channel.multiLevel && level <= 3)
        FeedNextLevel(channel, level);

    YSpectrumLevel& l = channel.Level(level);
    const float* frame = l.frame.Data();
    float* work = m_frameWork.Data();
    const int32_t w = std::min(m_window.Length(), n);
    YVec::Multiply(frame, m_window.Data(), work, w);
    YVec::Zero(work + w, n - w);
    m_fft.Forward(work, work);
    AnalyzeFrame(channel, work, level);

    YVec::Move(l.frame.Data() + (n - kept), l.frame.Data(), kept);
    l.fill = kept;
    if (level == 0)
    {
        ++channel.m_frameCount;
        channel.NotifyListeners();
    }
}

void YSpectrumAnalyzer::AnalyzeFrame(YSpectrumChannel& channel, float* frame, int32_t level)
{
    const int32_t m = m_magnitudes.Count();
    float* mag = m_magnitudes.Data();
    frame[1] = 0.0f; // the Nyquist bin is not shown
    YVec::Magnitude(frame, mag, m);
    YVec::MultiplyConstant(mag, m_magnitudeScale, m);
    // A frame that overflowed shows as silence rather than poisoning the running sums.
    for (int32_t k = 0; k < m; ++k)
        if (!std::isfinite(mag[k]))
            mag[k] = 0.0f;

    if (m_peakDetection > 1e-10 && m > 0)
    {
        // Everything but the local maxima over five bins above the threshold falls by g.
        const float peak = YVec::Max(mag, m);
        const auto threshold = static_cast<float>(peak * std::pow(10.0, m_peakDetectionThreshold / 20.0));
        const auto g = static_cast<float>(std::exp2(-19.931568569324174 * m_peakDetection));
        int32_t start = 0;
        if (2 * m >= 10)
        {
            const int32_t last = std::max(m, 5) - 3;
            for (int32_t i = 2; i <= last; ++i)
                if (mag[i] > threshold && mag[i] > mag[i - 1] && mag[i] > mag[i + 1] && mag[i - 1] > mag[i - 2] &&
                    mag[i + 1] > mag[i + 2])
                {
                    YVec::MultiplyConstant(mag + start, g, i - start);
                    start = i + 1;
                }
        }
        YVec::MultiplyConstant(mag + start, g, m - start);
    }
    if (channel.logAveraging)
    {
        YKernels::ThresholdLower(mag, mag, m, kTiny);
        YVec::Ln(mag, mag, m);
    }
    for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
        if (YSpectrumAccumulator* a = channel.Accumulator(level, kind))
            a->Accumulate(m_magnitudes);
}

bool YSpectrumAnalyzer::ReadLinear(YSpectrumChannel& channel, int32_t level, int32_t kind)
{
    const int32_t m = m_magnitudes.Count();
    YSpectrumAccumulator* a = channel.Accumulator(level, kind);
    if (!a)
    {
        YVec::Zero(m_magnitudes.Data(), m);
        return false;
    }
    a->Read(m_magnitudes);
    if (channel.logAveraging)
        YVec::Exp(m_magnitudes.Data(), m_magnitudes.Data(), m);
    return true;
}

void YSpectrumAnalyzer::ComputeSpectrum(YSpectrumChannel& channel, float* out, int32_t kind, double deharmonize)
{
    YScopedLock lock(m_analysisLock);
    YScopedLock channelLock(channel.GetLock());
    if (kind < 0 || kind >= YSpectrumAccumulator::kKindCount || !channel.IsSetUp() ||
        channel.BlockSize() != m_fft.Size())
    {
        YVec::Zero(out, kDisplayBins);
        return;
    }
    if (channel.multiLevel)
        ComputeMultiLevel(channel, out, kind, deharmonize);
    else
        ComputeSingleLevel(channel, out, kind, deharmonize);
}

void YSpectrumAnalyzer::ComputeSingleLevel(YSpectrumChannel& channel, float* out, int32_t kind, double deharmonize)
{
    if (!ReadLinear(channel, 0, kind))
    {
        YVec::Zero(out, kDisplayBins);
        return;
    }
    Deharmonize(m_magnitudes.Data(), m_magnitudes.Count(), deharmonize);
    m_wholeMap.Map(m_magnitudes.Data(), out, true, false);
}

void YSpectrumAnalyzer::ComputeMultiLevel(YSpectrumChannel& channel, float* out, int32_t kind, double deharmonize)
{
    float t[kDisplayBins];
    YVec::Zero(out, kDisplayBins);
    const int32_t* x = kBoundaries;
    for (int32_t i = 0; i < kLevelCount; ++i)
    {
        const int32_t o = kLevelFirst[i];
        const int32_t e = kLevelLast[i];
        ReadLinear(channel, i, kind);
        Deharmonize(m_magnitudes.Data(), m_magnitudes.Count(), deharmonize);
        YVec::Zero(t, kDisplayBins);
        m_levelMaps[i].Map(m_magnitudes.Data(), t + o, true, false);
        YKernels::ThresholdLower(t, t, kDisplayBins, kTiny);
        YVec::Ln(t, t, kDisplayBins);
        if (i > 0)
            YVec::AddConstant(t + o, static_cast<float>(i) * kLevelGain, e - o + 1);
        if (i <= 3)
        {
            // Fade in over the region below this level's own.
            const int32_t a = x[i + 1] - x[i + 2] + 1;
            const auto s = static_cast<float>(1.0 / a);
            for (int32_t k = 0; k < a; ++k)
                t[x[i + 2] + k] *= std::fabs(s) < kTiny ? 0.0f : static_cast<float>(k) * s;
        }
        if (i >= 1)
        {
            // Fade out over this level's own region.
            const int32_t lo = x[i + 1];
            const int32_t a = x[i] - x[i + 1] + 1;
            const auto s = static_cast<float>(1.0 / a);
            if (std::fabs(s) >= kTiny)
                for (int32_t k = 0; k < a; ++k)
                    t[lo + k] *= 1.0f - static_cast<float>(k) * s;
        }
        YVec::Add(t + o, out + o, e - o + 1);
    }
    YVec::Exp(out, out, kDisplayBins);
}

void YSpectrumAnalyzer::ApplyWeighting(float* /*spectrum*/) {}

void YSpectrumAnalyzer::Deharmonize(float* p, int32_t n, double amount)
{
    if (amount <= 1e-10 || n <= 0)
        return;
    const float oldPeak = YVec::Max(p, n);
    if (oldPeak <= 1e-5f)
        return;
    float local[1024];
    YBufferRecord* record = nullptr;
    float* c = local;
    if (n > 1024)
    {
        record = YBufferPool::Global().Acquire(static_cast<int32_t>(sizeof(float)) * n);
        c = static_cast<float*>(record->data);
    }
    YVec::Copy(p, c, n);
    const auto t = static_cast<float>(std::pow(1.0 - amount, 16.0));
    for (int32_t i = 2; i <= 3; ++i)
    {
        const int32_t last = (n - 2) / i + 1;
        for (int32_t k = 1; k <= last && k < n; ++k)
        {
            // The i bins ending at i k; bins past the spectrum count as silent.
            float h = 0.0f;
            for (int32_t j = i * k - i + 1; j <= i * k; ++j)
                if (j < n)
                    h += c[j];
            p[k] = p[k] * h + t * (p[k] - p[k] * h);
        }
        p[0] *= t;
        const int32_t u = n < 2 ? 1 : (n - 2) / i + 2;
        for (int32_t k = u; k < n; ++k)
            p[k] *= t;
    }
    const float newPeak = YVec::Max(p, n);
    if (newPeak > 1e-20f)
        YVec::MultiplyConstant(p, oldPeak / newPeak, n);
    if (record)
        YBufferPool::Global().Release(&record);
}

void YSpectrumAnalyzer::SpectrumToDecibels(float* spectrum, int32_t n)
{
    YKernels::ThresholdLower(spectrum, spectrum, n, kTiny);
    YVec::Ln(spectrum, spectrum, n);
    YVec::MultiplyConstant(spectrum, 8.6858892f, n);
}

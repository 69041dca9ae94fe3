/*
 * Turns a channel's sample stream into accumulated spectra and, on request, into display bins.
 * FeedChannel decimates and collects samples; a full frame goes to ProcessFrame, which passes new
 * samples to the slower level, transforms the frame and lets AnalyzeFrame hand its magnitudes to
 * the accumulators. ComputeSpectrum reads an accumulator back and maps it to the display axis.
 * Both directions share the scratch arrays of one configuration, so they run under the analysis
 * lock, taken before the channel's lock.
 */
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

// The display axis in five regions of about 205 bins, level 0 at the top.
constexpr int32_t kBoundaries[6] = {1023, 818, 613, 408, 203, 0};
// A level spans its own region and the one below, so neighbours overlap by one region: level 1
// runs from 408 to 818, its own part being 613 to 818.
constexpr int32_t kLevelFirst[5] = {613, 408, 203, 0, 0};
constexpr int32_t kLevelLast[5] = {1023, 818, 613, 408, 203};
// ln of the gain each slower level gets, per level.
constexpr float kLevelGain = 0.31622776f;
constexpr float kTiny = 1e-10f;

void EnsureCount(YFloatArray& array, int32_t n)
{
    if (array.Count() < n)
        array.SetCount(n);
}

} // namespace

YSpectrumAnalyzer::YSpectrumAnalyzer() : m_config(std::make_unique<YSpectrumConfiguration>()) {}

YSpectrumAnalyzer::~YSpectrumAnalyzer() = default;

// A new FFT length leaves channels with frames of the old one: ComputeSpectrum then writes zeros
// for them, and FeedChannel applies the default record unless SetUpChannel runs first.
void YSpectrumAnalyzer::Configure(double sampleRate, int32_t fftSize, int32_t upperFrequency, double timeResolution)
{
    YScopedLock lock(m_analysisLock);
    m_config->Configure(sampleRate, fftSize, upperFrequency, timeResolution);
}

void YSpectrumAnalyzer::SetWindowType(int32_t type)
{
    YScopedLock lock(m_analysisLock);
    m_config->SetWindowType(type);
}

void YSpectrumAnalyzer::PrepareConfigurationAside(const YSpectrumConfiguration::Request& request)
{
    // The configuration the last set-up gave up (or a preparation not taken) is configured again:
    // what the request shares with what it was made for (the transform, the window, the maps of
    // the same rate) stays as it is.
    std::unique_ptr<YSpectrumConfiguration> prepared;
    {
        YScopedLock guard(m_asideLock);
        std::swap(m_aside, prepared);
        m_asideReady = false;
    }
    if (!prepared)
        prepared = std::make_unique<YSpectrumConfiguration>();
    prepared->Apply(request);
    // Declared after prepared, so it is destroyed first: the lock is released before a
    // configuration left in prepared is freed.
    YScopedLock guard(m_asideLock);
    // One prepared meanwhile on another thread is freed as prepared leaves.
    std::swap(m_aside, prepared);
    m_asideRequest = request;
    m_asideReady = true;
}

bool YSpectrumAnalyzer::TakeConfigurationAside(const YSpectrumConfiguration::Request& request)
{
    YScopedLock lock(m_analysisLock);
    YScopedLock guard(m_asideLock);
    if (!m_asideReady || !(m_asideRequest == request) || !m_aside)
        return false;
    // Only pointers move. The flag must be cleared because m_aside now holds the replaced
    // configuration, which a second call with the same request would put back in force.
    std::swap(m_config, m_aside);
    m_asideReady = false;
    return true;
}

void YSpectrumAnalyzer::ReleaseConfigurationAside()
{
    YScopedLock guard(m_asideLock);
    m_asideReady = false;
}

void YSpectrumAnalyzer::SetUpChannel(YSpectrumChannel& channel, const YSpectrumSetup& setup)
{
    // FeedChannel calls this with both locks already held, so the owning thread must be able to
    // enter them again.
    YScopedLock lock(m_analysisLock);
    YScopedLock channelLock(channel.GetLock());
    const int32_t n = m_config->fft.Size();
    channel.averageLength = setup.averageLength;
    // Rounded down to a multiple of four: N = 2048 with an overlap of 0.7 gives 1433, kept as
    // 1432. The remaining 616 samples halve evenly for the next level.
    channel.keptSamples = static_cast<int32_t>(n * setup.overlapFraction) & ~3;
    channel.multiLevel = setup.multiLevel;
    channel.logAveraging = setup.logAveraging;
    const int32_t levels = setup.multiLevel ? kLevelCount : 1;
    for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
        for (int32_t level = 0; level < kLevelCount; ++level)
        {
            // A wanted accumulator that exists is kept, so its history can survive the set-up. In
            // single-level mode the slots above level 0 are left to ReleaseLevel below.
            std::unique_ptr<YSpectrumAccumulator>& slot = channel.AccumulatorSlot(level, kind);
            if (setup.kindEnabled[kind] && level < levels)
            {
                if (!slot)
                    slot = YSpectrumAccumulator::Create(kind);
            }
            else if (setup.multiLevel || level == 0)
                slot.reset();
        }
    // At least one sample, so that a full overlap cannot make the frame rate infinite.
    const double hop = std::max((1.0 - setup.overlapFraction) * n, 1.0);
    for (int32_t level = 0; level < levels; ++level)
    {
        // Each level halves the rate, so it averages fewer frames over the same time. At 48000 Hz,
        // N = 2048 and half overlap, level 0 has 46.875 frames a second and level 4 about 2.93; an
        // averageLength of 1 gives 46 and 2 frames.
        const double frameRate = m_config->analysisRate / (1 << level) / hop;
        const int32_t frames = std::max(static_cast<int32_t>(setup.averageLength * frameRate), 1);
        // Comes after the slots are filled, since it configures only accumulators that exist.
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
    const int32_t n = m_config->fft.Size();
    if (count <= 0 || n <= 0)
        return;
    YScopedLock channelLock(channel.GetLock());
    if (m_config->decimation >= 2)
    {
        EnsureCount(m_config->decimationScratch, count);
        float* scratch = m_config->decimationScratch.Data();
        YKernels::ProcessBiquadCascade(m_config->antiAlias, channel.decimationState, m_config->antiAliasCount, samples, scratch, count, 0);
        // The samples at multiples of D of the running stream are kept.
        int32_t kept = 0;
        // Index in this block of the next sample to keep. With a factor of 2 and 5 samples from
        // phase 0, samples 0, 2 and 4 are kept, i ends at 6 and the next block starts at phase 1.
        int32_t i = channel.decimationPhase;
        for (; i < count; i += m_config->decimation)
            scratch[kept++] = scratch[i];
        channel.decimationPhase = i - count;
        samples = scratch;
        count = kept;
    }
    if (!channel.IsSetUp() || channel.BlockSize() != n)
        SetUpChannel(channel, YSpectrumSetup());
    YSpectrumLevel& level = channel.Level(0);
    // ProcessFrame sets fill back to keptSamples, so a long block can complete several frames. The
    // loop advances only while keptSamples is below N.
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
    const int32_t n = m_config->fft.Size();
    const int32_t kept = channel.keptSamples;
    YSpectrumLevel& from = channel.Level(level);
    YSpectrumLevel& to = channel.Level(level + 1);
    // Starts past the overlap, whose samples earlier frames have sent down; sending them again
    // would repeat them in the slower stream.
    const float* source = from.frame.Data() + kept;
    int32_t remaining = (n - kept) / 2;
    EnsureCount(m_config->octaveScratch, n);
    while (remaining > 0)
    {
        const int32_t take = std::min(remaining, n - to.fill);
        float* scratch = m_config->octaveScratch.Data();
        YKernels::ProcessBiquadCascade(m_config->halfBand, from.halfBandState, m_config->halfBandCount, source, scratch, 2 * take, 0);
        float* dst = to.frame.Data() + to.fill;
        for (int32_t i = 0; i < take; ++i)
            dst[i] = scratch[2 * i];
        to.fill += take;
        source += 2 * take;
        remaining -= take;
        // The recursion can overwrite octaveScratch, so this piece must be copied out by now. It
        // ends at level 4, which feeds no further level.
        if (to.fill >= n)
            ProcessFrame(channel, level + 1);
    }
}

void YSpectrumAnalyzer::ProcessFrame(YSpectrumChannel& channel, int32_t level)
{
    YScopedLock channelLock(channel.GetLock());
    const int32_t n = m_config->fft.Size();
    if (!channel.IsSetUp() || channel.BlockSize() != n)
        SetUpChannel(channel, YSpectrumSetup());
    const int32_t kept = channel.keptSamples;
    // Has to come first: the deeper levels use the same frameWork and magnitudes, and the Move
    // below shifts samples that are still to be sent.
    if (channel.multiLevel && level <= 3)
        FeedNextLevel(channel, level);

    YSpectrumLevel& l = channel.Level(level);
    const float* frame = l.frame.Data();
    float* work = m_config->frameWork.Data();
    // The window may be shorter than N; zeros fill the rest. The product goes to work because the
    // frame's raw samples are needed for the overlap.
    const int32_t w = std::min(m_config->window.Length(), n);
    YVec::Multiply(frame, m_config->window.Data(), work, w);
    YVec::Zero(work + w, n - w);
    m_config->fft.Forward(work, work);
    AnalyzeFrame(channel, work, level);

    // Move, as the ranges overlap once more than half is kept: with N = 2048 and 1432 kept,
    // samples 616 to 2047 go to the front.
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
    const int32_t m = m_config->magnitudes.Count();
    float* mag = m_config->magnitudes.Data();
    frame[1] = 0.0f; // the Nyquist bin is not shown
    YVec::Magnitude(frame, mag, m);
    YVec::MultiplyConstant(mag, m_config->magnitudeScale, m);
    // A frame that overflowed shows as silence rather than poisoning the running sums.
    for (int32_t k = 0; k < m; ++k)
        if (!std::isfinite(mag[k]))
            mag[k] = 0.0f;

    if (m_peakDetection > 1e-10 && m > 0)
    {
        // Everything but the local maxima over five bins above the threshold falls by g.
        const float peak = YVec::Max(mag, m);
        const auto threshold = static_cast<float>(peak * std::pow(10.0, m_peakDetectionThreshold / 20.0));
        // The exponent is 6 log2(10), so g is 10 to the power of -6 times the amount: 1 gives -120
        // dB, 0.5 gives -60 dB.
        const auto g = static_cast<float>(std::exp2(-19.931568569324174 * m_peakDetection));
        int32_t start = 0;
        if (2 * m >= 10)
        {
            const int32_t last = std::max(m, 5) - 3;
            for (int32_t i = 2; i <= last; ++i)
                if (mag[i] > threshold && mag[i] > mag[i - 1] && mag[i] > mag[i + 1] && mag[i - 1] > mag[i - 2] &&
                    mag[i + 1] > mag[i + 2])
                {
                    // Lowers the bins between the last peak and this one. That cannot alter later
                    // tests: the falling slope rules out the next three bins, and bin i + 4 looks
                    // back only to i + 2.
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
            a->Accumulate(m_config->magnitudes);
}

// Overwrites the magnitudes array that AnalyzeFrame also fills, so the caller must hold the
// analysis lock until it has used the result.
bool YSpectrumAnalyzer::ReadLinear(YSpectrumChannel& channel, int32_t level, int32_t kind)
{
    const int32_t m = m_config->magnitudes.Count();
    YSpectrumAccumulator* a = channel.Accumulator(level, kind);
    if (!a)
    {
        YVec::Zero(m_config->magnitudes.Data(), m);
        return false;
    }
    a->Read(m_config->magnitudes);
    if (channel.logAveraging)
        YVec::Exp(m_config->magnitudes.Data(), m_config->magnitudes.Data(), m);
    return true;
}

void YSpectrumAnalyzer::ComputeSpectrum(YSpectrumChannel& channel, float* out, int32_t kind, double deharmonize)
{
    YScopedLock lock(m_analysisLock);
    YScopedLock channelLock(channel.GetLock());
    if (kind < 0 || kind >= YSpectrumAccumulator::kKindCount || !channel.IsSetUp() ||
        channel.BlockSize() != m_config->fft.Size())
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
    // Done before mapping: harmonics sit at multiples of a bin's index only on the transform's
    // linear axis.
    Deharmonize(m_config->magnitudes.Data(), m_config->magnitudes.Count(), deharmonize);
    m_config->wholeMap.Map(m_config->magnitudes.Data(), out, true, false);
}

// Cross-fades the levels as logarithms and takes the exponential of the sum at the end. The
// weights at each bin add up to 1: at bin 715, level 0 has 102/206 and level 1 has 104/206.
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
        Deharmonize(m_config->magnitudes.Data(), m_config->magnitudes.Count(), deharmonize);
        YVec::Zero(t, kDisplayBins);
        m_config->levelMaps[i].Map(m_config->magnitudes.Data(), t + o, true, false);
        YKernels::ThresholdLower(t, t, kDisplayBins, kTiny);
        YVec::Ln(t, t, kDisplayBins);
        // Adding to a logarithm is a gain: about 2.75 dB a level, so level 4 rises by about 11 dB.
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

// Multiplies each bin by the summed magnitude around twice, then three times, its index, so a bin
// without harmonics sinks. The factor t = (1 - amount)^16 blends the unmultiplied value back in:
// an amount of 0.1 gives about 0.185, 1 gives none.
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
    // Harmonics are read from this copy, since p changes bin by bin and again in the second pass.
    YVec::Copy(p, c, n);
    const auto t = static_cast<float>(std::pow(1.0 - amount, 16.0));
    for (int32_t i = 2; i <= 3; ++i)
    {
        // Last bin whose group can still touch the spectrum: n = 8 and i = 2 give 4, which sums
        // bin 7 and skips bin 8.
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
        // Bin 0 has no harmonics and those of the bins from u on lie past the end; with h at zero
        // the blend is t times the bin.
        p[0] *= t;
        const int32_t u = n < 2 ? 1 : (n - 2) / i + 2;
        for (int32_t k = u; k < n; ++k)
            p[k] *= t;
    }
    const float newPeak = YVec::Max(p, n);
    // Restores the old peak, as products of magnitudes shift the level. A spectrum that sank to
    // zero stays there, avoiding a division by zero.
    if (newPeak > 1e-20f)
        YVec::MultiplyConstant(p, oldPeak / newPeak, n);
    if (record)
        YBufferPool::Global().Release(&record);
}

void YSpectrumAnalyzer::SpectrumToDecibels(float* spectrum, int32_t n)
{
    YKernels::ThresholdLower(spectrum, spectrum, n, kTiny);
    YVec::Ln(spectrum, spectrum, n);
    // The factor is 20 / ln(10): a magnitude of 0.1 has the logarithm -2.3026 and becomes -20 dB.
    YVec::MultiplyConstant(spectrum, 8.6858892f, n);
}

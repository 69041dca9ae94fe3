#include "dsp/oversampling/YOversampler.h"

#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// Sizes a signal to n samples without giving back storage, so a shorter block never reallocates
// (Append shortens without touching the storage and grows only beyond it).
void Resize(YFloatArray& signal, int32_t n)
{
    signal.Append(n - signal.Count(), 0.0f);
}
} // namespace

YOversampler::YOversampler()
{
    Design();
}

bool YOversampler::Setup(double sampleRate, int32_t factor, bool linearPhase)
{
    if (std::fabs(sampleRate - m_sampleRate) < 1e-10 && factor == m_factor && linearPhase == m_linearPhase)
        return false;
    m_sampleRate = sampleRate;
    m_factor = factor;
    m_linearPhase = linearPhase;
    Design();
    return true;
}

void YOversampler::Design()
{
    if (m_factor < 2)
        return;
    const double rate = static_cast<double>(m_factor) * m_sampleRate;
    if (m_linearPhase)
    {
        // A length near factor x rate / 187.5, taken at the nearer power of two (a tie the smaller).
        const int64_t c = std::llround(0.005333333333333333 * rate);
        const int64_t n = c < 3 ? c : static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(c)));
        const int64_t length = std::llabs(n - c) < std::llabs(n / 2 - c) ? n : n / 2;
        // Cut at 0.98 of the host Nyquist frequency.
        m_fir.DesignLowPass(0.49 * m_sampleRate, rate, static_cast<int32_t>(length), -1.0, true);
        m_fir.PrepareSpectrum();
        return;
    }
    // 20000 Hz at a 44100 Hz host rate, in proportion at other rates.
    for (int32_t k = 0; k < kSectionCount; ++k)
        m_sections[k].Set(YBiquadFilter::kLowPass, 0.0, 0.45351473922902497 * m_sampleRate, rate, kButterworthQ[k]);
    m_sectionCount = kSectionCount;
    // At the highest factors the corner lies so low in the oversampled band that a pair's
    // fourth-order recursion (poles clustered near z = 1) loses the precision a constant needs;
    // there every section runs on its own.
    if (m_factor < kFirstUnpairedFactor)
        YBiquadFilter::AllowPairs(m_sections, kSectionCount);
    else
        m_sections[0].m_pairAllowed = 0;
}

void YOversampler::ResetChannel(YOversamplerChannel& channel) const noexcept
{
    if (m_factor < 2)
        return;
    if (!m_linearPhase)
    {
        for (int32_t k = 0; k < kSectionCount; ++k)
        {
            channel.m_upIir[k] = YBiquadState{};
            channel.m_downIir[k] = YBiquadState{};
        }
        return;
    }
    channel.m_upFir.Restart();
    channel.m_downFir.Restart();
}

void YOversampler::Reserve(YOversamplerChannel& channel, int32_t maxFrames) const
{
    const int32_t m = Oversampled(maxFrames);
    if (m <= 0)
        return;
    if (channel.m_input.Capacity() < m)
        channel.m_input.SetCapacity(YFloatArray::CapacityFor(m));
    if (channel.m_output.Capacity() < m)
        channel.m_output.SetCapacity(YFloatArray::CapacityFor(m));
    if (m_linearPhase && m_factor >= 2)
    {
        m_fir.Reserve(channel.m_upFir, m);
        m_fir.Reserve(channel.m_downFir, m);
    }
}

int32_t YOversampler::GetLatency() const noexcept
{
    if (m_factor < 2 || !m_linearPhase)
        return 0;
    return ((m_fir.TapCount() + m_fir.FFTSize()) & ~1) / m_factor;
}

int32_t YOversampler::GetTailLength() const noexcept
{
    if (m_factor < 2)
        return 0;
    return m_linearPhase ? m_fir.TapCount() / m_factor : 1024;
}

int32_t YOversampler::Oversampled(int32_t n) const noexcept
{
    if (n <= 0 || m_factor < 1)
        return 0;
    const int64_t m = static_cast<int64_t>(n) * m_factor;
    return m > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(m);
}

void YOversampler::Upsample(YOversamplerChannel& channel, const float* src, int32_t n)
{
    const int32_t m = Oversampled(n);
    Resize(channel.m_input, m);
    Resize(channel.m_output, m);
    if (m == 0)
        return;
    float* const in = channel.m_input.Data();
    YVec::Zero(in, m);
    if (src == nullptr)
    {
        YVec::Zero(channel.m_output.Data(), m);
        return;
    }
    // Zero stuffing; the gain of factor restores the level the inserted zeros take away.
    const float gain = static_cast<float>(m_factor);
    for (int32_t i = 0; i < n; ++i)
        in[static_cast<int64_t>(i) * m_factor] = src[i] * gain;
    if (m_linearPhase)
        m_fir.Process(channel.m_upFir, in, in, m);
    else
        YKernels::ProcessBiquadCascade(m_sections, channel.m_upIir, m_sectionCount, in, in, m, 1);
    YVec::Zero(channel.m_output.Data(), m);
}

void YOversampler::PrepareOutput(YOversamplerChannel& channel, int32_t n) const
{
    const int32_t m = Oversampled(n);
    Resize(channel.m_output, m);
    if (m > 0)
        YVec::Zero(channel.m_output.Data(), m);
}

void YOversampler::Downsample(YOversamplerChannel& channel, float* dst, int32_t n, bool add)
{
    if (m_factor < 1)
        return;
    if (n > channel.m_output.Count() / m_factor)
        n = channel.m_output.Count() / m_factor;
    const int32_t m = Oversampled(n);
    if (m == 0)
        return;
    float* const out = channel.m_output.Data();
    if (m_linearPhase)
        m_fir.Process(channel.m_downFir, out, out, m);
    else
        YKernels::ProcessBiquadCascade(m_sections, channel.m_downIir, m_sectionCount, out, out, m, 1);
    if (add)
        YKernels::DecimateAdd(dst, out, n, m_factor);
    else
        YKernels::Decimate(dst, out, n, m_factor);
}

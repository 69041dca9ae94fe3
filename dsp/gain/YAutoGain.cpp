/*
 * Matches output loudness to input loudness from two sliding windows of weighted power. Setup must
 * run first, since it creates the per-channel filter states without which nothing is measured. For
 * each block the input is measured, or flagged as absent, before ProcessOutput measures the
 * output, derives one gain for all channels and applies it. The gain reached is kept as the start
 * of the next block's ramp.
 */
#include "dsp/gain/YAutoGain.h"

#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

namespace
{
// Blocks are measured in chunks through two small stack blocks: every step is sequential per
// sample, so chunks give the result of one pass, without pooled or large stack buffers.
constexpr int32_t kChunk = 256;
// Mean power the input reads as when the plug-in has no input bus.
constexpr double kNoInputPower = 0.05;
} // namespace

YAutoGain::YAutoGain()
{
    m_inputPower.SetLength(1.0);
    m_outputPower.SetLength(1.0);
}

void YAutoGain::Setup(int32_t channelCount, double sampleRate)
{
    m_sampleRate = sampleRate;
    m_channelCount = channelCount;
    m_inputPower.SetLength(m_windowSeconds * sampleRate);
    m_inputPower.Reset();
    m_outputPower.SetLength(m_windowSeconds * sampleRate);
    m_outputPower.Reset();

    // Close to the BS.1770 pre-filter: a +4 dB high shelf, then a high-pass lifted by 0.0432 dB.
    m_weighting[0].Set(YBiquadFilter::kHighShelf, 4.0, 1501.5, sampleRate, 0.7072);
    m_weighting[1].Set(YBiquadFilter::kHighPass, 0.0, 38.05, sampleRate, 0.5);
    m_weighting[1].m_b0 *= 1.0049859725991726;
    m_weighting[1].m_b1 *= 1.0049859725991726;
    m_weighting[1].m_b2 *= 1.0049859725991726;
    const int32_t count = std::max(channelCount, 0);
    // Input and output share the filter coefficients but need separate memory, as each side
    // filters its own signal.
    for (YSmallArray<YAutoGainChannelStates, 2>* states : {&m_inputStates, &m_outputStates})
    {
        states->SetCount(count);
        for (YAutoGainChannelStates& s : *states)
            s = YAutoGainChannelStates{};
    }

    if (m_delay > 0)
    {
        m_delayLines.SetCount(count);
        for (std::unique_ptr<YDelayLine>& line : m_delayLines)
        {
            if (!line)
                line = std::make_unique<YDelayLine>();
            line->SetLength(m_delay);
            YFloatArray& buffer = line->Buffer();
            if (buffer.Count() > 0)
                YVec::Zero(buffer.Data(), buffer.Count());
        }
    }
    m_previousGain = 0.0;
    m_warmUp = static_cast<int32_t>(2.0 * sampleRate);
    m_noInput = false;
}

void YAutoGain::Measure(const float* const* channels, int32_t n, int32_t channelCount, bool input) noexcept
{
    YSmallArray<YAutoGainChannelStates, 2>& states = input ? m_inputStates : m_outputStates;
    const int32_t count = std::min(channelCount, states.Count());
    if (n <= 0 || count <= 0)
        return;
    // The count check keeps the loop below from indexing a delay line that was never created.
    const bool delayed = input && m_delay > 0 && m_delayLines.Count() >= count;
    const float scale = static_cast<float>(1.0 / count);
    YMovingAverage& window = input ? m_inputPower : m_outputPower;
    alignas(32) float p[kChunk];
    alignas(32) float t[kChunk];
    for (int32_t start = 0; start < n; start += kChunk)
    {
        const int32_t chunk = std::min(kChunk, n - start);
        for (int32_t c = 0; c < count; ++c)
        {
            const float* x = channels[c] + start;
            if (delayed)
            {
                m_delayLines[c]->Process(x, t, chunk);
                x = t;
            }
            // For a delayed channel t is both source and destination here, so the filter runs in
            // place; the caller's samples are never written.
            YKernels::ProcessBiquadCascade(m_weighting, states[c].m_stages, m_weightingCount, x, t, chunk, 1);
            // The first channel overwrites p, which starts uninitialised; later channels add their
            // squares to it.
            if (c == 0)
                YVec::Square(t, p, chunk);
            else
                YVec::AddProduct(t, t, p, chunk);
        }
        // Sum to mean: squares of 0.04 and 0.02 from two channels push 0.03.
        YVec::MultiplyConstant(p, scale, chunk);
        window.Push(p, chunk);
    }
}

void YAutoGain::MeasureInput(const float* const* channels, int32_t n, int32_t channelCount) noexcept
{
    m_noInput = false;
    Measure(channels, n, channelCount, true);
}

void YAutoGain::ProcessOutput(float* const* channels, int32_t n, int32_t channelCount) noexcept
{
    // Measured before scaling, so the applied gain never feeds back into the window.
    Measure(channels, n, channelCount, false);
    const double in = m_noInput ? kNoInputPower : std::max(m_inputPower.Sum() * m_inputPower.InverseLength(), 0.0);
    const double out = std::max(m_outputPower.Sum() * m_outputPower.InverseLength(), 0.0);
    // The flag lasts one block, so SetNoInput has to precede every ProcessOutput that needs it.
    m_noInput = false;
    // The root turns a power ratio into an amplitude factor: in 0.05 and out 0.2 give 0.5.
    // Near-silent output takes 1.0 rather than a huge quotient.
    double gain = out < 1e-10 ? 1.0 : std::sqrt(in / out);
    gain = std::max(std::min(gain, 100.0), 0.01);
    if (m_warmUp > 0)
    {
        // Only boosts are held back during warm-up; reductions apply at once. The counter may end
        // below zero, hence the test for above 0.
        gain = std::min(gain, 1.0);
        m_warmUp -= std::max(n, 0);
    }
    if (n > 0)
    {
        // From 0.5 to 1.0 over 500 samples the step is 0.001.
        const float step = static_cast<float>((gain - m_previousGain) / n);
        const float start = static_cast<float>(m_previousGain);
        for (int32_t c = 0; c < channelCount; ++c)
        {
            // A flat gain needs no ramp, and a flat gain of 1 leaves the samples untouched.
            if (std::fabs(step) >= 1e-10f)
                YKernels::MultiplyByRamp(channels[c], channels[c], n, start, step);
            else if (std::fabs(start - 1.0f) >= 1e-10f)
                YVec::MultiplyConstant(channels[c], start, n);
        }
    }
    m_previousGain = gain;
}

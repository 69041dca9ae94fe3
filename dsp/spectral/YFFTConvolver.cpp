/*
 * Designs symmetric FIR kernels as taps, turns them into a spectrum and convolves streams with it.
 * The design methods edit the taps, PrepareSpectrum derives the transform size and spectrum from
 * them, and MultiplyByComplement then changes the spectrum alone. Process reads the spectrum, not
 * the taps, so a tap edit takes effect only after PrepareSpectrum. Samples pass from the state's
 * input queue through the kernel's work buffer to its output queue.
 */
#include "dsp/spectral/YFFTConvolver.h"

#include "foundation/core/YPowerOfTwo.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

void YFFTConvolverState::Restart() noexcept
{
    m_reset = true;
    m_input.Clear();
    m_output.Clear();
    if (m_overlap.Count() > 0)
        YVec::Zero(m_overlap.Data(), m_overlap.Count());
}

YFFTConvolver::YFFTConvolver() : m_window(YSignalWindow::kHann, 170.0)
{
    m_fft.SetDivideInverse(true);
    m_fft.SetScale(1.0f);
}

void YFFTConvolver::SetLength(int32_t n)
{
    const int32_t old = m_taps.Count();
    m_taps.SetCount(std::max(n, 0));
    if (m_taps.Count() > old)
        YVec::Zero(m_taps.Data() + old, m_taps.Count() - old);
}

void YFFTConvolver::DesignLowPass(double cutoffHz, double sampleRate, int32_t length, double limitHz, bool window)
{
    // An odd count gives the kernel a true centre tap: length 512 becomes 513 with its centre at
    // 256.
    const int32_t taps = length | 1;
    m_taps.SetCount(taps);
    YVec::Zero(m_taps.Data(), taps);
    int32_t w = taps;
    // For a limit of 1000 Hz at 44100 Hz the quotient is 552.9, cut to 552 and made odd: 553.
    if (limitHz > 0.0)
        w = std::min(w, static_cast<int32_t>(180.0 * sampleRate / (limitHz * 14.357078426905355)) | 1);
    m_windowedLength = w;
    const int32_t centre = taps / 2;
    const double normalised = cutoffHz / sampleRate;
    float* const h = m_taps.Data();
    // The limit of the sinc at k = 0, set apart because the loop's formula would divide by zero
    // there.
    h[centre] = static_cast<float>(2.0 * normalised);
    for (int32_t k = 1; k <= w / 2; ++k)
    {
        const float value = static_cast<float>(std::sin(2.0 * std::numbers::pi * normalised * k) / (std::numbers::pi * k));
        h[centre - k] = value;
        h[centre + k] = value;
    }
    if (window)
        ApplyWindow(YSignalWindow::kKaiser);
}

void YFFTConvolver::ApplyWindow(int32_t type)
{
    const int32_t w = m_windowedLength;
    if (w <= 0)
        return;
    m_window.Set(w, type, false);
    // Both counts are odd after a design, so the window sits centred: 101 of 513 taps start at 206
    // and peak at 256.
    YVec::Multiply(m_window.Data(), m_taps.Data() + (m_taps.Count() - w) / 2, w);
}

void YFFTConvolver::InvertSpectrum()
{
    const int32_t taps = m_taps.Count();
    if (taps <= 0)
        return;
    // SetLength can shrink the taps without touching the windowed length, so it is bounded here.
    const int32_t w = std::clamp(m_windowedLength, 0, taps);
    float* const h = m_taps.Data();
    for (int32_t i = (taps - w) / 2; i < (taps + w) / 2; ++i)
        h[i] = -h[i];
    h[taps / 2] += 1.0f;
}

void YFFTConvolver::MultiplyByComplement(const YFFTConvolver& other)
{
    const int32_t size = m_fftSize;
    const int32_t otherTaps = other.TapCount();
    if (size <= 0 || otherTaps <= 0 || otherTaps > size)
        return;
    // The kernel's own work buffer (M floats since PrepareSpectrum): no processing runs on a kernel
    // that is being designed.
    float* const t = m_work.Data();
    YVec::Copy(other.m_taps.Data(), t, otherTaps);
    YVec::MultiplyConstant(t, -1.0f, otherTaps);
    t[otherTaps / 2] += 1.0f;
    if (size > otherTaps)
        YVec::Zero(t + otherTaps, size - otherTaps);
    m_fft.SetSize(size);
    m_fft.Forward(t, t);
    // The taps stay as they were, so a later PrepareSpectrum discards this product.
    YVec::MultiplyPacked(m_spectrum.Data(), t, m_spectrum.Data(), size);
}

void YFFTConvolver::CopyFrom(const YFFTConvolver& other)
{
    if (&other == this)
        return;
    m_taps.SetCount(other.m_taps.Count());
    if (m_taps.Count() > 0)
        YVec::Copy(other.m_taps.Data(), m_taps.Data(), m_taps.Count());
    m_windowedLength = other.m_windowedLength;
    m_window = other.m_window;
    m_spectrum.SetCount(other.m_spectrum.Count());
    if (m_spectrum.Count() > 0)
        YVec::Copy(other.m_spectrum.Data(), m_spectrum.Data(), m_spectrum.Count());
    m_fftSize = other.m_fftSize;
    // Only the size is matched; the contents are scratch.
    m_work.SetCount(m_fftSize);
    if (m_fft.Size() != other.m_fft.Size() || m_fft.DivideInverse() != other.m_fft.DivideInverse())
    {
        m_fft.SetSize(0);
        m_fft.SetDivideInverse(other.m_fft.DivideInverse());
        m_fft.SetSize(other.m_fft.Size());
    }
    m_fft.SetScale(other.m_fft.Scale());
}

void YFFTConvolver::PrepareSpectrum()
{
    const int32_t taps = m_taps.Count();
    // A hop of M/2 samples convolved with L taps spans M/2 + L - 1, which must fit M or the end
    // would wrap onto the start. For 513 taps M is 1024, and 512 + 512 fills it exactly.
    m_fftSize = PowerOfTwoAtLeast(std::max(2 * taps - 2, 2));
    m_spectrum.SetCount(m_fftSize);
    m_work.SetCount(m_fftSize);
    float* const spectrum = m_spectrum.Data();
    YVec::Copy(m_taps.Data(), spectrum, std::min(taps, m_fftSize));
    if (m_fftSize > taps)
        YVec::Zero(spectrum + taps, m_fftSize - taps);
    m_fft.SetSize(m_fftSize);
    m_fft.Forward(spectrum, spectrum);
}

void YFFTConvolver::Reserve(YFFTConvolverState& state, int32_t maxFrames) const
{
    const int32_t hop = m_fftSize / 2;
    if (state.m_overlap.Count() < hop)
        state.m_overlap.Append(hop - state.m_overlap.Count(), 0.0f);
    // The input queue holds less than a hop before a block arrives; the output queue at most the
    // pre-fill and the hops of one block before the block is taken.
    state.m_input.Reserve(hop + maxFrames);
    state.m_output.Reserve(2 * hop + maxFrames);
}

void YFFTConvolver::Process(YFFTConvolverState& state, const float* src, float* dst, int32_t n)
{
    const int32_t size = m_fftSize;
    const int32_t hop = size / 2;
    if (n <= 0 || hop <= 0)
        return;
    if (state.m_overlap.Count() < hop)
        state.m_overlap.Append(hop - state.m_overlap.Count(), 0.0f);
    if (state.m_reset)
    {
        state.m_reset = false;
        // Whole hops come out while n is arbitrary, so one hop of zeros covers the shortfall: with
        // a hop of 512, a first call of 100 samples runs no transform and takes 100 of these
        // zeros.
        state.m_output.PushValue(0.0f, hop);
    }
    // All of src is queued before dst is written, which lets both be the same buffer.
    state.m_input.Push(src, n);
    m_fft.SetSize(size);

    float* const work = m_work.Data();
    float* overlap = state.m_overlap.Data();
    const float gain = m_fft.Scale();
    while (state.m_input.Held() >= hop)
    {
        state.m_input.Pop(work, hop);
        YVec::Zero(work + hop, hop);
        m_fft.Forward(work, work);
        YVec::MultiplyPacked(work, m_spectrum.Data(), work, size);
        m_fft.Inverse(work, work);
        if (std::fabs(gain - 1.0f) >= 1e-10f)
            YVec::MultiplyConstant(work, gain, size);
        // The tail saved from the previous hop completes this hop's first half; it must be added
        // before the new second half replaces it below.
        YVec::Add(overlap, work, hop);
        state.m_output.Push(work, hop);
        YVec::Copy(work + hop, overlap, hop);
    }
    state.m_output.Pop(dst, n);
}

#pragma once

#include "foundation/containers/YAlignedBuffer.h"
#include "kernels/spectral/YFFT.h"

#include <cstdint>

/// A symmetric-length FIR filter of 2n + 1 taps that filters one period of a cyclic waveform (the
/// signal generator's custom cycles): the period is padded at both ends with its own wrapped
/// samples, then correlated with the taps directly, or, from `kFftHalfLength` taps a side on,
/// convolved through the real FFT and scaled by the gain. With symmetric taps the two paths give
/// the same result.
///
/// `SetTaps` and the first `ProcessCyclic` of a period length are set-up work that allocates
/// (work buffer, FFT tables, tap spectrum); later calls of the same length never allocate and
/// never wait. One thread at a time.
class YFirFilter
{
public:
    /// Half lengths from which the FFT path is taken when it is allowed.
    static constexpr int32_t kFftHalfLength = 31;

    /// Sets the taps (2 x halfLength + 1 values, copied) and the gain of the FFT path. A negative
    /// half length counts as 0. Set-up: allocates.
    void SetTaps(const float* taps, int32_t halfLength, float gain);

    /// Filters count samples of one period from input into output (they may be the same array).
    /// With n of 0 or 1 the input is copied unfiltered. The FFT path runs when fftAllowed and n
    /// is `kFftHalfLength` or more, otherwise the direct one.
    void ProcessCyclic(float* output, const float* input, int32_t count, bool fftAllowed);

    /// Pads one period for cyclic filtering: buffer[j] = input[(j - n) mod count] for j in
    /// 0 .. total - 1, so the period's end stands in front and its start follows it, however
    /// short the period is against n and total.
    void FillCyclic(const float* input, float* buffer, int32_t count, int32_t total) const noexcept;
    /// output[k] = sum over i = 0 .. 2n of taps[i] x buffer[k + i], for k in 0 .. count - 1; no
    /// gain. buffer holds count + 2n samples and is not output.
    void ConvolveDirect(float* output, const float* buffer, int32_t count) const noexcept;
    /// The circular convolution of buffer (fftLength samples, overwritten) with the taps through
    /// the FFT, scaled by the gain; output[0 .. count - 1] = its values 2n .. 2n + count - 1.
    /// fftLength must be the length the tap spectrum was made for (`FftLengthFor`).
    void ConvolveFft(float* output, float* buffer, int32_t count, int32_t fftLength) noexcept;

    /// The FFT length for a period: the smallest power of two holding count + 2n samples.
    int32_t FftLengthFor(int32_t count) const noexcept;

    int32_t GetHalfLength() const noexcept { return m_halfLength; }
    const float* GetTaps() const noexcept { return m_taps.Data(); }
    float GetGain() const noexcept { return m_gain; }

private:
    /// The FFT, its tap spectrum and the work buffer for an FFT length (allocates when it changes).
    void PrepareFft(int32_t fftLength);

    int32_t m_halfLength = 0;
    YAlignedBuffer<float> m_taps;
    YAlignedBuffer<float> m_work;
    YAlignedBuffer<float> m_tapSpectrum;
    YFFT m_fft;
    int32_t m_fftLength = 0;
    float m_gain = 1.0f;
};

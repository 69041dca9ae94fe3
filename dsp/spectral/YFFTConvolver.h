#pragma once

#include "kernels/spectral/YFFT.h"
#include "dsp/spectral/YSampleFIFO.h"
#include "dsp/spectral/YSignalWindow.h"
#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// The running state of one convolution (one channel through one kernel): the samples waiting for
/// the next hop, the convolved samples waiting to be taken, the overlap tail of the last inverse
/// transform and the reset flag that pre-fills the output queue on the first Process.
struct YFFTConvolverState
{
    YSampleFIFO m_input;
    YSampleFIFO m_output;
    YAlignedBuffer<float> m_overlap;
    bool m_reset = true;

    /// Back to a fresh start: reset flag set, both queues empty (storage kept) and the overlap zero.
    void Restart() noexcept;
};

/// A finite impulse response kernel and the block FFT convolution that applies it by overlap-add
/// with a hop of half the FFT size. The kernel (taps, spectrum, transform) is shared read-only by
/// every channel that runs through it; each channel keeps a YFFTConvolverState. The output is the
/// input convolved with the taps and delayed by one hop.
class YFFTConvolver
{
public:
    /// An empty kernel: Hann window type with the Kaiser attenuation 170 dB, inverse divided by the
    /// length, output gain 1.
    YFFTConvolver();
    YFFTConvolver(const YFFTConvolver&) = delete;
    YFFTConvolver& operator=(const YFFTConvolver&) = delete;

    /// Grows the taps with zeros to n, or shrinks them. Set-up work.
    void SetLength(int32_t n);

    /// Windowed-sinc low-pass: L = n | 1 taps centred on L/2, taps[c] = 2 fc / rate and
    /// taps[c +- k] = sin(2 pi fc / rate k) / (pi k) for k up to W/2, zero beyond, where W = L or,
    /// with a limit frequency above 0, min(L, int(180 rate / (limit 2.285 2 pi)) | 1). With window set
    /// the centre W taps are multiplied by a Kaiser window. Set-up work.
    void DesignLowPass(double cutoffHz, double sampleRate, int32_t length, double limitHz, bool window);

    /// Multiplies the centre W taps by a window of the given type (YSignalWindow) and length W,
    /// regenerated when its length or type differ. Set-up work.
    void ApplyWindow(int32_t type);

    /// Turns the designed low-pass h into its complement delta - h: the windowed centre taps are
    /// negated and 1 is added at the centre L/2. Works on the taps; PrepareSpectrum follows. Set-up work.
    void InvertSpectrum();
    /// Multiplies this kernel's spectrum by the spectrum of (delta - other's taps), the delta at the
    /// other's centre: the kernel becomes itself convolved with the other's complement. Needs
    /// PrepareSpectrum first; the other kernel's taps must fit the FFT size. Set-up work.
    void MultiplyByComplement(const YFFTConvolver& other);
    /// Takes over another kernel's taps, windowed length, window, spectrum, FFT size (and a work
    /// buffer of that size), inverse normalisation and gain. Set-up work; allocates.
    void CopyFrom(const YFFTConvolver& other);
    /// Sets the FFT size M to the smallest power of two at or above 2L - 2, the spectrum to the
    /// forward transform of the taps padded with zeros and sizes the work buffer to M floats.
    /// Set-up work; allocates.
    void PrepareSpectrum();

    /// Convolves n samples of src into dst (the same buffer or disjoint) through the state: the
    /// first call pre-fills the output queue with one hop of zeros, so dst always receives n
    /// samples, H = M/2 later than the plain convolution. The transforms run in the kernel's own
    /// work buffer (M floats, sized by PrepareSpectrum), so one kernel serves one thread at a time,
    /// like its FFT. Audio thread; allocates only when the state's storage is short (see Reserve);
    /// never waits.
    void Process(YFFTConvolverState& state, const float* src, float* dst, int32_t n);

    /// Sizes a state's queues and overlap so that Process with blocks of up to maxFrames samples
    /// allocates nothing. Set-up work.
    void Reserve(YFFTConvolverState& state, int32_t maxFrames) const;

    /// The impulse response (count = tap count L).
    YAlignedBuffer<float>& Taps() noexcept { return m_taps; }
    const YAlignedBuffer<float>& Taps() const noexcept { return m_taps; }
    /// Tap count L.
    int32_t TapCount() const noexcept { return m_taps.Count(); }
    /// W: the taps of the designed and windowed centre part.
    int32_t WindowedLength() const noexcept { return m_windowedLength; }
    /// M, 0 before PrepareSpectrum.
    int32_t FFTSize() const noexcept { return m_fftSize; }
    /// The kernel's transform in the packed order.
    const YAlignedBuffer<float>& Spectrum() const noexcept { return m_spectrum; }
    YSignalWindow& Window() noexcept { return m_window; }
    YFFT& FFT() noexcept { return m_fft; }
    /// Factor of the inverse transform's output, applied when it differs from 1 by 1e-10 or more.
    float Gain() const noexcept { return m_fft.Scale(); }
    void SetGain(float gain) noexcept { m_fft.SetScale(gain); }

private:
    YAlignedBuffer<float> m_taps;
    int32_t m_windowedLength = 0;
    YSignalWindow m_window;
    YAlignedBuffer<float> m_spectrum;
    int32_t m_fftSize = 0;
    YFFT m_fft;
    // M floats for the transforms of Process and MultiplyByComplement.
    YAlignedBuffer<float> m_work;
};

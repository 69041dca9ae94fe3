#pragma once

#include "dsp/spectral/YFFTBlockProcessor.h"
#include "dsp/spectral/YSpectralAnalysis.h"
#include "foundation/containers/YAlignedBuffer.h"

/// Transform length of the autocorrelation of n samples: the power of two at or above 2n (2n for
/// n of 1 or less), so the circular correlation of the zero-padded frame equals the linear one.
int AutocorrelationSize(int n);

/// Period of n samples in samples by FFT autocorrelation, or -1 for too little energy
/// (r[0] <= 1e-5). periodsOut receives n / period (whole periods in the frame), or -1.
/// `fft` is set to AutocorrelationSize(n) (set-up work when the size changes; size it beforehand on
/// the audio thread) and must divide its inverse by N; `scratch` holds AutocorrelationSize(n) floats.
/// Audio thread when the transform is already sized; never waits.
int EstimatePeriodByAutocorrelation(int n, const float* samples, int& periodsOut, YFFT& fft, float* scratch);

/// Follows the fundamental frequency of a monophonic signal frame by frame.
///
/// A block processor (overlap 0.5, Hann window) whose raw-frame callback seeds the search with a
/// time-domain period estimate and whose spectrum callback runs the spectral analysis and its pitch
/// detection. Settings and results live in Analysis(): set its sample rate and settings, set the
/// block size, then SetSize and Reset; Process feeds audio; Analysis().Pitch() is the result in Hz
/// (-1 while none was found).
class YPitchDetector : public YFFTBlockProcessor
{
public:
    YPitchDetector();
    ~YPitchDetector() override;

    /// The block processor's set-up, then the analysis's Setup (when its sample rate is at least 1),
    /// the autocorrelation transform and scratch, then Reset. Allocates.
    void SetSize() override;
    void Reset() override;

    YSpectralAnalysis& Analysis() noexcept { return m_analysis; }
    const YSpectralAnalysis& Analysis() const noexcept { return m_analysis; }

protected:
    /// Time-domain seed: the number of whole periods in the frame becomes the peak bin (trusted
    /// below 500 Hz only). Skipped when the maximum frequency is 5001 Hz or more.
    void OnBlock(int blockSize, const float* block) override;
    /// Analyses the spectrum and detects the pitch.
    void OnSpectrum(int blockSize, float* spectrum) override;

private:
    YSpectralAnalysis m_analysis;
    YAlignedBuffer<float> m_correlation;
};

#pragma once

#include "dsp/spectral/YFFTBlockProcessor.h"
#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// One analysis channel of the spectrum analyzer: collects the signal fed to it into overlapping
/// frames of the FFT length, windows and transforms every full frame and keeps the magnitude
/// spectrum of the newest one (bins 0 .. N/2 - 1, scaled by 1 / the window's sum, so a full-scale
/// sine reads about 0.5 at its bin).
///
/// Set-up (`Configure`) allocates; `Feed` runs on the audio thread and never allocates.
class YSpectrumChannel : public YFFTBlockProcessor
{
public:
    YSpectrumChannel();
    ~YSpectrumChannel() override;

    /// Frames of fftSize samples (a power of two) keeping overlap of each frame for the next; the
    /// collected samples and the spectrum start over. Allocates.
    void Configure(int32_t fftSize, double overlap);
    /// Whether Configure gave the channel a frame length.
    bool IsSetUp() const noexcept { return m_blockSize > 0; }
    /// Adds count samples. Audio thread; never allocates, never waits.
    void Feed(const float* samples, int32_t count) { Process(samples, count); }

    /// Magnitudes of the newest frame, N/2 values (zeros before the first frame).
    const float* Magnitudes() const noexcept { return m_magnitudes.Data(); }
    int32_t BinCount() const noexcept { return m_blockSize / 2; }
    /// Frames analysed since the last Configure.
    int64_t FrameCount() const noexcept { return m_frameCount; }

protected:
    void OnSpectrum(int blockSize, float* spectrum) override;

private:
    YAlignedBuffer<float> m_magnitudes;
    float m_scale = 1.0f;
    int64_t m_frameCount = 0;
};

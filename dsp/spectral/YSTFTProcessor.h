#pragma once

#include "kernels/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"
#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// Multichannel short-time Fourier analysis and overlap-add synthesis with one frame callback.
///
/// Every input channel of every input bus is collected into frames of N samples that overlap by
/// OverlapSamples(); each full frame is windowed (complemented Hann), transformed, and handed with
/// the output spectra to ProcessFrame; the output spectra are transformed back and overlap-added.
/// With a callback that copies each input spectrum into its output, the output is the input of N
/// samples earlier, at unity gain when the hop divides N/2. Buffers are indexed bus * Stride() +
/// channel. Setup and Reset run on the set-up side and allocate; Process never allocates.
class YSTFTProcessor
{
public:
    YSTFTProcessor();
    virtual ~YSTFTProcessor();
    YSTFTProcessor(const YSTFTProcessor&) = delete;
    YSTFTProcessor& operator=(const YSTFTProcessor&) = delete;

    /// Applies the frame size, overlap and bus layout: the window, the transform and every frame,
    /// accumulator and spectrum (new space zeroed), then Reset when the frame arithmetic changed.
    /// Does nothing while the frame size is 0. Set-up; allocates.
    virtual void Setup();
    /// Restarts from silence: fill = OverlapSamples(), read offset 0, frames and accumulators
    /// zeroed. Does nothing while the frame size is 0. Never allocates.
    virtual void Reset();
    /// Analyses n samples of every input channel (inputs: InputBuses() * Stride() pointers) and,
    /// when outputs is not null, writes n synthesised samples to every output channel (outputs:
    /// OutputBuses() * Stride() pointers). Outputs run ahead of the inputs within a call, so they
    /// must not be the input buffers. Audio thread; never allocates, never waits.
    void Process(const float* const* inputs, float* const* outputs, int32_t n) noexcept;
    /// One complete frame: the packed input spectra (may be used as scratch) and the output spectra
    /// to fill, both indexed bus * Stride() + channel, each of frameSize floats. Empty here.
    virtual void ProcessFrame(float* const* inputSpectra, float* const* outputSpectra, int32_t frameSize);

    /// Frame length N (a power of two); takes effect at Setup.
    void SetFrameSize(int32_t frameSize) noexcept { m_frameSize = frameSize; }
    int32_t FrameSize() const noexcept { return m_frameSize; }
    /// Requested share of a frame kept for the next one (0.875 at construction).
    void SetOverlapFraction(double fraction) noexcept { m_overlapFraction = fraction; }
    /// The overlap in samples that Setup takes for a fraction of a frame size: within 0 .. N - 1.
    static int32_t OverlapSamples(double fraction, int32_t frameSize) noexcept;
    double OverlapFraction() const noexcept { return m_overlapFraction; }
    double ActualOverlapFraction() const noexcept { return m_actualOverlapFraction; }
    double HopFraction() const noexcept { return m_hopFraction; }
    /// Samples shared by consecutive frames, 0 .. N - 1.
    int32_t OverlapSamples() const noexcept { return m_overlapSamples; }
    /// Samples between the starts of two frames, at least 1 once set up.
    int32_t Hop() const noexcept { return m_frameSize - m_overlapSamples; }
    /// Samples in each input frame.
    int32_t Fill() const noexcept { return m_fill; }
    /// Sets the bus layout (each at least 1; stride raised to at least channels); takes effect at Setup.
    void SetLayout(int32_t channels, int32_t stride, int32_t inputBuses, int32_t outputBuses) noexcept;
    int32_t Channels() const noexcept { return m_channels; }
    int32_t Stride() const noexcept { return m_stride; }
    int32_t InputBuses() const noexcept { return m_inputBuses; }
    int32_t OutputBuses() const noexcept { return m_outputBuses; }
    const YSignalWindow& Window() const noexcept { return m_window; }

protected:
    int32_t m_frameSize = 0;
    double m_overlapFraction = 0.875;
    double m_actualOverlapFraction = 0.0;
    double m_hopFraction = 0.0;
    int32_t m_overlapSamples = 0;
    int32_t m_outputOffset = 0;
    int32_t m_fill = 0;
    YFFT m_fft;
    YSignalWindow m_window;
    YAlignedBuffer<float> m_inputFrames;
    YAlignedBuffer<float> m_outputAccumulators;
    YAlignedBuffer<float*> m_framePointers;
    YAlignedBuffer<float*> m_accumulatorPointers;
    YAlignedBuffer<float> m_inputSpectra;
    YAlignedBuffer<float> m_outputSpectra;
    YAlignedBuffer<float*> m_inputSpectrumPointers;
    YAlignedBuffer<float*> m_outputSpectrumPointers;
    int32_t m_channels = 1;
    int32_t m_stride = 1;
    int32_t m_inputBuses = 1;
    int32_t m_outputBuses = 1;

private:
    void ComputeOverlap() noexcept;
    void SizeBuffers();
    // The layout the buffers were last sized for; a change restarts the frames.
    int32_t m_sizedFrame = 0;
    int32_t m_sizedChannels = 0;
    int32_t m_sizedStride = 0;
    int32_t m_sizedInputBuses = 0;
    int32_t m_sizedOutputBuses = 0;
};

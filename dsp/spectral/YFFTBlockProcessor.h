#pragma once

#include "kernels/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"
#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// Collects a sample stream into overlapping blocks of N samples and, for every full block, hands
/// the raw block, the Hann-windowed block and its forward FFT (packed order) to the callbacks.
///
/// Calling order: SetBlockSize (and SetOverlapFraction), then SetSize and Reset on the set-up side,
/// then Process with every incoming block on the processing thread. SetSize allocates; Process
/// never does. Derived classes override the callbacks they need and may extend SetSize and Reset.
class YFFTBlockProcessor
{
public:
    YFFTBlockProcessor();
    virtual ~YFFTBlockProcessor();
    YFFTBlockProcessor(const YFFTBlockProcessor&) = delete;
    YFFTBlockProcessor& operator=(const YFFTBlockProcessor&) = delete;

    /// Applies the current block size and overlap fraction: the window, the overlap, the buffers
    /// (which only grow) and the transform. Set-up; allocates when the size grows.
    virtual void SetSize();
    /// Clears the collected samples and the buffers; does nothing while the block size is 0.
    virtual void Reset();
    /// Feeds samples; runs the callbacks once for every completed block. Does nothing until SetSize
    /// has applied a block size. Audio thread; never allocates, never waits.
    void Process(const float* samples, int count);

    /// Block length N (a power of two); takes effect at SetSize.
    void SetBlockSize(int blockSize) noexcept { m_blockSize = blockSize; }
    int BlockSize() const noexcept { return m_blockSize; }
    /// Share of a block kept for the next one (0.875 after construction); takes effect at SetSize.
    void SetOverlapFraction(double fraction) noexcept { m_overlapFraction = fraction; }
    double OverlapFraction() const noexcept { return m_overlapFraction; }
    /// Overlap / N as applied.
    double ActualOverlapFraction() const noexcept { return m_actualOverlapFraction; }
    /// 1 - the requested overlap fraction.
    double HopFraction() const noexcept { return m_hopFraction; }
    /// Samples kept from one block to the next, 0 .. N - 1.
    int Overlap() const noexcept { return m_overlap; }
    /// Samples between the starts of two blocks, at least 1.
    int Hop() const noexcept { return m_blockSize - m_overlap; }
    /// Samples collected towards the next block.
    int Fill() const noexcept { return m_fill; }
    const YSignalWindow& Window() const noexcept { return m_window; }
    YFFT& Fft() noexcept { return m_fft; }

protected:
    /// A full block of raw samples, before windowing.
    virtual void OnBlock(int blockSize, const float* block);
    /// The block multiplied by the window; the callee may change it before the transform.
    virtual void OnWindowedBlock(int blockSize, float* windowed);
    /// The forward FFT of the windowed block, packed; the callee may use it as scratch.
    virtual void OnSpectrum(int blockSize, float* spectrum);

    int32_t m_blockSize = 0;
    double m_overlapFraction = 0.875;
    double m_actualOverlapFraction = 0.0;
    double m_hopFraction = 0.0;
    int32_t m_overlap = 0;
    YAlignedBuffer<float> m_input;
    YAlignedBuffer<float> m_work;
    int32_t m_fill = 0;
    YSignalWindow m_window;
    YFFT m_fft;
};

#pragma once

#include <cstdint>

/// Real FFT of a power-of-two length N = 2^order, the transform of the spectral DSP code.
///
/// Spectrum layout ("packed"): N floats, element 0 the DC value, element 1 the value at N/2 (both
/// real), then the real and imaginary parts of bins 1 .. N/2 - 1 in pairs. Forward computes
/// X[k] = sum x[n] e^(-2 pi i k n / N) unscaled; Inverse computes x[n] = sum X[k] e^(+2 pi i k n / N)
/// over the full Hermitian spectrum, divided by N when the object was set up with kDivideInverse.
///
/// Set-up (Init) allocates the twiddle tables; the transforms need a caller-owned work buffer of
/// WorkBufferBytes() bytes (any alignment works, 64-byte alignment is fastest) and never allocate.
class YRealFFT
{
public:
    /// Normalisation of the inverse transform.
    enum Scaling : int32_t
    {
        kNoScaling = 0,     ///< neither direction is scaled
        kDivideInverse = 1  ///< the inverse divides by N
    };

    /// Largest supported order (N = 2^26).
    static constexpr int kMaxOrder = 26;

    YRealFFT() = default;
    ~YRealFFT();
    YRealFFT(const YRealFFT&) = delete;
    YRealFFT& operator=(const YRealFFT&) = delete;

    /// Prepares the transform of length 2^order (order clamped to 0 .. kMaxOrder); allocates.
    void Init(int order, Scaling scaling);
    /// Frees the tables; the object is empty again (Size() == 0).
    void Release() noexcept;

    /// Transform length N, 0 when not set up.
    int Size() const noexcept { return m_size; }
    /// log2(N).
    int Order() const noexcept { return m_order; }
    Scaling GetScaling() const noexcept { return m_scaling; }
    /// Bytes of work buffer the transforms need for this length.
    int WorkBufferBytes() const noexcept { return WorkBufferBytes(m_order); }
    /// Bytes of work buffer a transform of 2^order needs.
    static int WorkBufferBytes(int order) noexcept;

    /// Forward transform of N real samples into the packed spectrum; src may equal dst.
    /// Audio thread; never allocates, never waits.
    void Forward(const float* src, float* dst, void* work) const noexcept;
    /// Inverse transform of a packed spectrum into N real samples; src may equal dst.
    /// Audio thread; never allocates, never waits.
    void Inverse(const float* src, float* dst, void* work) const noexcept;

private:
    // Forward complex transform of N/2 split values in (xr, xi), using (yr, yi) as the second buffer
    // of the ping-pong; the result ends in one of the two, returned through (outRe, outIm).
    void ComplexForward(float* xr, float* xi, float* yr, float* yi, float*& outRe, float*& outIm) const noexcept;

    int m_order = 0;
    int m_size = 0;
    Scaling m_scaling = kNoScaling;
    float* m_tables = nullptr;     // radix-4 stage twiddles, then the real pass twiddles
    int m_stageCount = 0;          // radix-4 stages of the N/2-point complex transform
    int m_stageOffset[kMaxOrder];  // start of each stage's twiddles in m_tables
    int m_realOffset = 0;          // start of cos/-sin of 2 pi k / N, k = 0 .. N/4
};

#pragma once

#include "foundation/containers/YAlignedBuffer.h"
#include "platform/primitives/YRealFFT.h"

#include <cstdint>

/// Real FFT of a power-of-two length with its own work buffer, as the spectral DSP code holds it.
///
/// Spectra are in the packed order: DC, the value at N/2, then re/im of bins 1 .. N/2 - 1.
/// With DivideInverse set (before SetSize) the inverse divides by N; otherwise neither direction
/// is scaled. Scale() is a factor the owners apply to inverse output when it differs from 1 by
/// 1e-10 or more; the transform itself never applies it.
class YFFT
{
public:
    YFFT() = default;
    YFFT(const YFFT&) = delete;
    YFFT& operator=(const YFFT&) = delete;

    /// Prepares the transform of length n (a power of two; another length takes the order of the
    /// power below it). The same size does nothing; a new one rebuilds the tables and the work
    /// buffer, so this is set-up work that allocates. 0 or less empties the transform.
    void SetSize(int n);

    /// Transform length, 0 when not set up.
    int Size() const noexcept { return m_size; }
    /// log2 of the length.
    int Order() const noexcept { return m_order; }
    bool DivideInverse() const noexcept { return m_divideInverse; }
    /// Chooses the inverse normalisation for the next SetSize with a new length.
    void SetDivideInverse(bool divide) noexcept { m_divideInverse = divide; }
    float Scale() const noexcept { return m_scale; }
    void SetScale(float scale) noexcept { m_scale = scale; }
    /// Bytes of the work buffer.
    int WorkBufferSize() const noexcept { return m_workBufferSize; }

    /// Forward transform of Size() samples into the packed spectrum; src may equal dst.
    /// Audio thread; never allocates, never waits.
    void Forward(const float* src, float* dst) noexcept;
    /// Inverse transform of a packed spectrum; src may equal dst.
    /// Audio thread; never allocates, never waits.
    void Inverse(const float* src, float* dst) noexcept;

private:
    int32_t m_size = 0;
    int32_t m_order = 0;
    bool m_divideInverse = false;
    float m_scale = 1.0f;
    YAlignedBuffer<uint8_t> m_workBuffer;
    int32_t m_workBufferSize = 0;
    YRealFFT m_spec;
};

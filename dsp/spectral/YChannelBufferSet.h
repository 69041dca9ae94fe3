#pragma once

#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// Sample buffers of several bands of several channels in one aligned block: bands * stride
/// pointers, of which the first `channels` of each band address n-sample buffers and the rest are
/// null.
class YChannelBufferSet
{
public:
    /// Lays the buffers out for n samples. Reallocates only when bands * channels changes or n
    /// exceeds the samples per buffer already held, so a set-up call with the largest block keeps
    /// later calls with smaller blocks allocation-free.
    void Resize(int32_t bands, int32_t channels, int32_t stride, int32_t n);
    /// The pointers of one band (stride entries).
    float* const* Band(int32_t band) const noexcept { return m_pointers.Data() + band * m_stride; }
    /// Samples each buffer holds.
    int32_t Length() const noexcept { return m_length; }

private:
    YAlignedBuffer<float> m_block;
    YAlignedBuffer<float*> m_pointers;
    int32_t m_bands = 0;
    int32_t m_channels = 0;
    int32_t m_stride = 0;
    int32_t m_length = 0;
};

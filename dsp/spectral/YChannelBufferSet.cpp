/*
 * Carves one allocation into equal slices and rebuilds the pointer table when the layout changes
 * or longer buffers are needed.
 */
#include "dsp/spectral/YChannelBufferSet.h"

#include <algorithm>

void YChannelBufferSet::Resize(int32_t bands, int32_t channels, int32_t stride, int32_t n)
{
    bands = std::max(bands, 0);
    channels = std::max(channels, 0);
    stride = std::max(stride, channels);
    n = std::max(n, 0);
    const bool sameBuffers = bands * channels == m_bands * m_channels && n <= m_length;
    if (sameBuffers && bands == m_bands && channels == m_channels && stride == m_stride)
        return;
    // A kept block keeps its longer slices: going from 2 x 3 to 3 x 2 buffers only re-aims the
    // pointers.
    const int32_t length = sameBuffers ? m_length : n;
    if (!sameBuffers)
    {
        m_block.SetCount(0);
        m_block.SetCount(bands * channels * length);
    }
    m_pointers.SetCount(0);
    m_pointers.SetCount(bands * stride);
    for (int32_t b = 0; b < bands; ++b)
        for (int32_t c = 0; c < channels; ++c)
            m_pointers[b * stride + c] = m_block.Data() + (b * channels + c) * length;
    m_bands = bands;
    m_channels = channels;
    m_stride = stride;
    m_length = length;
}

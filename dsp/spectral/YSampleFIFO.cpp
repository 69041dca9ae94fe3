#include "dsp/spectral/YSampleFIFO.h"

#include "foundation/core/YPowerOfTwo.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <bit>

void YSampleFIFO::Push(const float* src, int32_t n)
{
    Append(src, 0.0f, n);
}

void YSampleFIFO::PushValue(float value, int32_t n)
{
    Append(nullptr, value, n);
}

void YSampleFIFO::Write(int32_t index, const float* src, float value, int32_t n) noexcept
{
    float* const dst = m_storage.Data() + index;
    if (src != nullptr)
        YVec::Copy(src, dst, n);
    else
        YVec::Set(value, dst, n);
}

void YSampleFIFO::Append(const float* src, float value, int32_t n)
{
    if (n <= 0)
        return;
    if (m_wrapped)
    {
        // The gap between the newest wrapped sample and the oldest one.
        const int32_t write = (m_readIndex + m_held) % m_ringLength;
        if (n <= m_readIndex - write)
        {
            Write(write, src, value, n);
            m_held += n;
            return;
        }
        Unwrap();
    }
    const int32_t end = m_readIndex + m_held;
    const int32_t first = std::min(n, m_ringLength - end);
    if (first > 0)
    {
        Write(end, src, value, first);
        m_held += first;
    }
    const int32_t remaining = n - first;
    if (remaining == 0)
        return;
    const float* const rest = src != nullptr ? src + first : nullptr;
    if (remaining <= m_readIndex)
    {
        m_wrapped = true;
        Write(0, rest, value, remaining);
    }
    else
    {
        // Start the held samples at index 0 before growing, so a queue that fits its storage
        // never reallocates, wherever its read index stands.
        Unwrap();
        if (m_held + remaining > m_ringLength)
            GrowRing(m_held + remaining);
        Write(m_held, rest, value, remaining);
    }
    m_held += remaining;
}

void YSampleFIFO::Pop(float* dst, int32_t n) noexcept
{
    while (n > 0)
    {
        const int32_t part = m_wrapped ? std::min(n, m_ringLength - m_readIndex) : n;
        YVec::Copy(m_storage.Data() + m_readIndex, dst, part);
        dst += part;
        n -= part;
        m_readIndex += part;
        m_held -= part;
        if (m_held == 0 || m_readIndex == m_ringLength)
        {
            m_readIndex = 0;
            m_wrapped = false;
        }
    }
}

void YSampleFIFO::Unwrap()
{
    if (m_readIndex == 0)
        return;
    float* const data = m_storage.Data();
    if (m_wrapped)
    {
        // Rotating the ring puts the samples from the read index to the ring end first and the
        // wrapped ones after them; the free gap ends up behind. No storage is needed for it.
        std::rotate(data, data + m_readIndex, data + m_ringLength);
    }
    else
    {
        YVec::Move(data + m_readIndex, data, m_held);
    }
    m_readIndex = 0;
    m_wrapped = false;
}

void YSampleFIFO::Clear() noexcept
{
    m_held = 0;
    m_readIndex = 0;
    m_wrapped = false;
}

void YSampleFIFO::Free() noexcept
{
    Clear();
    m_storage.Clear();
    m_ringLength = 0;
}

void YSampleFIFO::Reserve(int32_t n)
{
    if (n > m_storage.Capacity())
        m_storage.SetCapacity(PowerOfTwoAtLeast(n));
}

void YSampleFIFO::GrowRing(int32_t length)
{
    Reserve(length);
    m_ringLength = length;
}

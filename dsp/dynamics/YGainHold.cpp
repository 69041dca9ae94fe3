#include "dsp/dynamics/YGainHold.h"

#include <algorithm>
#include <limits>

namespace
{

constexpr float kNoGain = std::numeric_limits<float>::max();

} // namespace

void YGainHold::Reserve(int32_t maxLength)
{
    maxLength = std::max(maxLength, 1);
    if (m_tails.Count() < maxLength + 1)
        m_tails.SetCount(maxLength + 1);
}

void YGainHold::SetLength(int32_t length)
{
    length = std::max(length, 1);
    if (length == m_length)
        return;
    Reserve(length);
    m_length = length;
    Restart();
}

void YGainHold::Restart() noexcept
{
    m_position = 0;
    m_running = kNoGain;
    if (m_length > 0)
        std::fill(m_tails.Data(), m_tails.Data() + m_length + 1, kNoGain);
}

void YGainHold::CloseSegment() noexcept
{
    // The slots hold the segment's gains; each becomes the minimum from it to the segment's end.
    float* tails = m_tails.Data();
    float tail = kNoGain;
    for (int32_t i = m_length - 1; i >= 0; --i)
    {
        tail = std::min(tail, tails[i]);
        tails[i] = tail;
    }
    m_position = 0;
    m_running = kNoGain;
}

void YGainHold::Process(float* gains, int32_t n) noexcept
{
    if (m_length <= 1)
        return;
    float* tails = m_tails.Data();
    for (int32_t start = 0; start < n;)
    {
        // A run to the end of the block or of the segment, whichever comes first.
        const int32_t run = std::min(n - start, m_length - m_position);
        float* g = gains + start;
        // The window of the gain at position p: p + 1 gains of this segment and the previous
        // segment's from p + 1 on. Slot p was last read for the gain before, so it keeps this
        // segment's gain from then on.
        float* slots = tails + m_position;
        float running = m_running;
        for (int32_t i = 0; i < run; ++i)
        {
            const float x = g[i];
            const float earlier = slots[i + 1];
            slots[i] = x;
            running = std::min(running, x);
            g[i] = std::min(running, earlier);
        }
        m_running = running;
        m_position += run;
        start += run;
        if (m_position == m_length)
            CloseSegment();
    }
}

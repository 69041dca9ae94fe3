#include "plugin/engine/YBypassRing.h"

#include <algorithm>
#include <cstring>

void YBypassRing::Reserve(int32_t capacity)
{
    samples.assign(static_cast<std::size_t>(std::max(capacity, 0)) + 1, 0.0f);
    length = 0;
    position = 0;
}

bool YBypassRing::SetLength(int32_t newLength) noexcept
{
    const int32_t capacity = Capacity();
    const int32_t fitted = std::clamp(newLength, 0, capacity);
    // Without a length nothing was stored: what the ring holds stems from before.
    if (length == 0 && fitted > 0)
    {
        std::fill(samples.begin(), samples.end(), 0.0f);
        position = 0;
    }
    length = fitted;
    return fitted == newLength;
}

void YBypassRing::Feed(const float* src, int32_t n) noexcept
{
    const int32_t size = static_cast<int32_t>(samples.size());
    if (length <= 0 || n <= 0 || size <= 0)
        return;
    float* const ring = samples.data();
    if (n >= size)
    {
        std::memcpy(ring, src + (n - size), sizeof(float) * static_cast<std::size_t>(size));
        position = 0;
        return;
    }
    const int32_t first = std::min(n, size - position);
    std::memcpy(ring + position, src, sizeof(float) * static_cast<std::size_t>(first));
    std::memcpy(ring, src + first, sizeof(float) * static_cast<std::size_t>(n - first));
    position = (position + n) % size;
}

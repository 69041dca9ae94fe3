#include "plugin/engine/YBypassRing.h"

#include <cstring>

void YBypassRing::Feed(const float* src, int32_t n) noexcept
{
    if (length <= 0 || n <= 0)
        return;
    float* const ring = samples.data();
    if (length > n)
    {
        const int32_t first = n < length - position ? n : length - position;
        std::memcpy(ring + position, src, sizeof(float) * static_cast<std::size_t>(first));
        std::memcpy(ring, src + first, sizeof(float) * static_cast<std::size_t>(n - first));
        position = (position + n) % length;
        return;
    }
    std::memcpy(ring, src + (n - length), sizeof(float) * static_cast<std::size_t>(length));
    position = 0;
}

#include "plugin/engine/YBypassRing.h"

#include <algorithm>
#include <cstring>

void YBypassRing::Reserve(int32_t capacity)
{
    // A ring of this very room keeps its storage as it is: without a length it stores nothing and
    // reads only the sample just written, and the length that starts it clears it (SetLength). Any
    // other room gets storage of its own size.
    const std::size_t size = static_cast<std::size_t>(std::max(capacity, 0)) + 1;
    silent = samples.size() != size;
    if (silent)
        samples = std::vector<float>(size, 0.0f);
    places = static_cast<int32_t>(size);
    length = 0;
    position = 0;
}

void YBypassRing::ReserveSilent(int32_t capacity)
{
    // Without storage, Reserve makes new storage of any room.
    samples = std::vector<float>();
    Reserve(capacity);
}

bool YBypassRing::SetLength(int32_t newLength) noexcept
{
    const int32_t capacity = Capacity();
    const int32_t fitted = std::clamp(newLength, 0, capacity);
    // Without a length nothing was stored: what the ring holds stems from before.
    if (length == 0 && fitted > 0)
    {
        if (!silent)
            std::fill(samples.begin(), samples.end(), 0.0f);
        position = 0;
    }
    // Only new storage is silent: the blocks may store into the ring from here on.
    silent = false;
    length = fitted;
    return fitted == newLength;
}

void YBypassRing::FeedAround(const float* src, int32_t n) noexcept
{
    const int32_t size = places;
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
    if (first < n)
        std::memcpy(ring, src + first, sizeof(float) * static_cast<std::size_t>(n - first));
    position = (position + n) % size;
}

void YBypassRing::TakeHistory(const YBypassRing* from) noexcept
{
    const int32_t size = places;
    if (length <= 0 || size <= length || from == this)
        return;
    const int32_t fromSize = from ? from->places : 0;
    if (from == nullptr || from->length != length || fromSize <= length)
    {
        // Only the length behind the write position is ever read.
        std::fill(samples.end() - length, samples.end(), 0.0f);
        position = 0;
        return;
    }
    int32_t read = from->position - length;
    if (read < 0)
        read += fromSize;
    for (int32_t i = 0; i < length; ++i)
    {
        samples[static_cast<std::size_t>(i)] = from->samples[static_cast<std::size_t>(read)];
        if (++read >= fromSize)
            read = 0;
    }
    position = length;
}

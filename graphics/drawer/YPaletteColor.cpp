/*
 * Picks a colour from a palette of at least one entry by blending the two neighbours around a
 * position.
 */
#include "graphics/drawer/YPaletteColor.h"

#include <algorithm>
#include <cmath>

YColor PaletteColorAt(const YColor* palette, int32_t count, double position) noexcept
{
    // With 4 entries, position 0.75 and above give the last colour. A single entry works too: k is
    // -1, w is 255 and palette[0] is returned.
    const double a = std::clamp(position * count, 0.0, count - 1.0);
    const int32_t k = std::min(static_cast<int32_t>(a), count - 2);
    const auto w = static_cast<uint32_t>(std::lround((a - k) * 255));
    // The ends return exact entries, since the shift by 8 below would turn 255 into 254.
    if (w >= 255)
        return palette[k + 1];
    if (w == 0)
        return palette[k];
    const uint32_t low = palette[k].Value(), high = palette[k + 1].Value();
    uint32_t mixed = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        // Blends each byte, alpha included: x 0, y 200 and w 128 give 25600 >> 8 = 100.
        const uint32_t x = (low >> shift) & 0xFFu, y = (high >> shift) & 0xFFu;
        mixed |= (((y * w + x * (255 - w)) >> 8) & 0xFFu) << shift;
    }
    return YColor(mixed);
}

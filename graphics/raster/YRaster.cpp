#include "graphics/raster/YRaster.h"

#include <algorithm>

YRasterTexture::~YRasterTexture() = default;

YRaster::~YRaster() = default;

bool YRaster::ClipBltRects(YRect& dest, const YRaster& source, YPoint& origin) const noexcept
{
    if (dest.right < dest.left || dest.bottom < dest.top)
        return true;
    // Every step in 64 bits: edges and origins anywhere in the int32 range move by at most 2^33,
    // so a far-off rectangle clips to nothing instead of wrapping round onto the pixels.
    int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
    int64_t x = origin.x, y = origin.y;
    if (left < m_clipRect.left)
    {
        x += m_clipRect.left - left;
        left = m_clipRect.left;
    }
    if (top < m_clipRect.top)
    {
        y += m_clipRect.top - top;
        top = m_clipRect.top;
    }
    if (x < 0)
    {
        left -= x;
        x = 0;
    }
    if (y < 0)
    {
        top -= y;
        y = 0;
    }
    right = std::min<int64_t>(right, m_clipRect.right);
    bottom = std::min<int64_t>(bottom, m_clipRect.bottom);
    if (right - left + x >= source.GetWidth())
        right = left + source.GetWidth() - x - 1;
    if (bottom - top + y >= source.GetHeight())
        bottom = top + source.GetHeight() - y - 1;
    const bool empty = right < left || bottom < top;
    // What is left holds int32 values (inside the clip, its origin inside the source). An empty
    // result is stored held to the range and stays empty: left and top never fall below the
    // clip's (0 or more), right and bottom never rise above the clip's (below INT32_MAX).
    dest = YRect{YRect::Held(left), YRect::Held(top), YRect::Held(right), YRect::Held(bottom)};
    origin = YPoint{YRect::Held(x), YRect::Held(y)};
    return empty;
}

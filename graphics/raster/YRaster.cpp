#include "graphics/raster/YRaster.h"

#include <algorithm>

YRaster::~YRaster() = default;

bool YRaster::ClipBltRects(YRect& dest, const YRaster& source, YPoint& origin) const noexcept
{
    if (dest.right < dest.left || dest.bottom < dest.top)
        return true;
    if (dest.left < m_clipRect.left)
    {
        origin.x += m_clipRect.left - dest.left;
        dest.left = m_clipRect.left;
    }
    if (dest.top < m_clipRect.top)
    {
        origin.y += m_clipRect.top - dest.top;
        dest.top = m_clipRect.top;
    }
    if (origin.x < 0)
    {
        dest.left -= origin.x;
        origin.x = 0;
    }
    if (origin.y < 0)
    {
        dest.top -= origin.y;
        origin.y = 0;
    }
    dest.right = std::min(dest.right, m_clipRect.right);
    dest.bottom = std::min(dest.bottom, m_clipRect.bottom);
    // Formed in 64 bits: a far-off origin must clip, not wrap round.
    if (int64_t{dest.right} - dest.left + origin.x >= source.GetWidth())
        dest.right = static_cast<int32_t>(int64_t{dest.left} + source.GetWidth() - origin.x - 1);
    if (int64_t{dest.bottom} - dest.top + origin.y >= source.GetHeight())
        dest.bottom = static_cast<int32_t>(int64_t{dest.top} + source.GetHeight() - origin.y - 1);
    return dest.right < dest.left || dest.bottom < dest.top;
}

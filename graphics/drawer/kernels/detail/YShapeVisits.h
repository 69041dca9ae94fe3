#pragma once

#include "graphics/drawer/kernels/YBlendOperators.h"
#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cstdint>

// The pixel visits of the shape kernels. Shape geometry is worked out in 64 bits, so corners,
// radii and offsets near the ends of the 32-bit range cannot overflow; a position becomes an index
// only after it has passed the clip test. Never allocate.
namespace YShapeVisits
{
// The target's pixels and clip rectangle, read once per call.
struct Canvas
{
    YColor* pixels = nullptr;
    int64_t width = 0;
    YRect clip;

    explicit Canvas(YBitmap& target) noexcept
        : pixels(target.GetPixels()), width(target.GetWidth()), clip(target.GetClipRect())
    {
    }
    // True when nothing can be painted: no 32-bit pixels or an empty clip rectangle.
    bool IsClosed() const noexcept { return pixels == nullptr || clip.IsEmpty(); }
    bool Contains(int64_t x, int64_t y) const noexcept
    {
        return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
    }
    bool ContainsRow(int64_t y) const noexcept { return y >= clip.top && y <= clip.bottom; }
    YColor& At(int64_t x, int64_t y) const noexcept { return pixels[y * width + x]; }
};

// Pixel (x, y) blended with mode M at coverage c (its low byte) when it lies inside the clip.
template <YBlendMode M>
inline void Visit(const Canvas& canvas, int64_t x, int64_t y, int32_t c, const YColor& colour) noexcept
{
    if (canvas.Contains(x, y))
        BlendPixel<M>(canvas.At(x, y), colour, EffectiveAlpha(colour.Alpha(), static_cast<uint32_t>(c) & 255u));
}

// Columns first..last of row y at full coverage, clipped as one range; nothing when first > last.
template <YBlendMode M>
inline void RowRun(const Canvas& canvas, int64_t first, int64_t last, int64_t y, const YColor& colour) noexcept
{
    if (!canvas.ContainsRow(y))
        return;
    first = std::max<int64_t>(first, canvas.clip.left);
    last = std::min<int64_t>(last, canvas.clip.right);
    if (first <= last)
        BlendColourRow<M>(canvas.pixels + y * canvas.width + first, last - first + 1, colour, colour.Alpha());
}

// Rows first..last of column x at full coverage, clipped as one range; nothing when first > last.
template <YBlendMode M>
inline void ColumnRun(const Canvas& canvas, int64_t x, int64_t first, int64_t last, const YColor& colour) noexcept
{
    if (x < canvas.clip.left || x > canvas.clip.right)
        return;
    first = std::max<int64_t>(first, canvas.clip.top);
    last = std::min<int64_t>(last, canvas.clip.bottom);
    const uint32_t a = colour.Alpha();
    for (int64_t y = first; y <= last; ++y)
        BlendPixel<M>(canvas.At(x, y), colour, a);
}

// The block left..right x top..bottom at full coverage, clipped as one rectangle.
template <YBlendMode M>
inline void Block(const Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom,
                  const YColor& colour) noexcept
{
    top = std::max<int64_t>(top, canvas.clip.top);
    bottom = std::min<int64_t>(bottom, canvas.clip.bottom);
    for (int64_t y = top; y <= bottom; ++y)
        RowRun<M>(canvas, left, right, y, colour);
}
} // namespace YShapeVisits

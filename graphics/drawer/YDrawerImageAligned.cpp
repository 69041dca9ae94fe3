// Fitting an icon mask into a rectangle, for captions, menu rows and styled text.
#include "graphics/drawer/YDrawer.h"

#include "graphics/raster/YAlphaMask.h"

#include <algorithm>

YRect YDrawer::PaintImageAligned(const YRect& target, const YAlphaMask& mask, const YRect& part, int32_t flags,
                                 const YColor& colour, int32_t mode, YSize size)
{
    const YRect src{std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, mask.GetWidth() - 1),
                    std::min(part.bottom, mask.GetHeight() - 1)};
    if (src.IsEmpty() || target.IsEmpty())
        return YRect{};
    const int64_t sw = int64_t(src.right) - src.left + 1, sh = int64_t(src.bottom) - src.top + 1;
    const int64_t tw = int64_t(target.right) - target.left + 1, th = int64_t(target.bottom) - target.top + 1;
    int64_t w = size.width < 0 ? sw : size.width, h = size.height < 0 ? sh : size.height;
    if (w <= 0 || h <= 0)
        return YRect{};
    // Shrink to fit, keeping w : h.
    if (w > tw)
    {
        h = std::max<int64_t>(1, h * tw / w);
        w = tw;
    }
    if (h > th)
    {
        w = std::max<int64_t>(1, w * th / h);
        h = th;
    }
    if ((flags & 4) != 0)
        w = tw;
    if ((flags & 32) != 0)
        h = th;
    // A resampled copy is never larger than the largest mask a file may hold per side.
    w = std::min<int64_t>(w, 8192);
    h = std::min<int64_t>(h, 8192);
    int64_t x = target.left + (tw - w) / 2, y = target.top + (th - h) / 2;
    if ((flags & 1) != 0 || (flags & 4) != 0)
        x = target.left;
    else if ((flags & 2) != 0)
        x = target.right - w + 1;
    if ((flags & 8) != 0 || (flags & 32) != 0)
        y = target.top;
    else if ((flags & 16) != 0)
        y = target.bottom - h + 1;
    const YRect dest{YRect::Held(x), YRect::Held(y), YRect::Held(x + w - 1), YRect::Held(y + h - 1)};
    if (w == sw && h == sh)
    {
        AlphaMask(dest, mask, YPoint{src.left, src.top}, colour, mode);
        return dest;
    }
    YAlphaMask scaled;
    scaled.Create(YSize{static_cast<int32_t>(w), static_cast<int32_t>(h)});
    YRect all{0, 0, static_cast<int32_t>(w) - 1, static_cast<int32_t>(h) - 1};
    scaled.StretchCopy(all, mask, float(src.left), float(src.top), float(src.right), float(src.bottom), 255, 1);
    AlphaMask(dest, scaled, YPoint{0, 0}, colour, mode);
    return dest;
}

YRect YDrawer::AlignedBitBlt(const YRect& target, const YBitmap& bitmap, const YRect& part, uint8_t flags,
                             uint8_t alpha, int32_t mode, YSize size)
{
    // Extents are counted as last indices (size - 1), so a one-pixel image or target has extent
    // 0 and still draws; only a negative extent (a size below 1, an empty rectangle) draws
    // nothing.
    int64_t ew = size.width < 0 ? int64_t{part.right} - part.left : int64_t{size.width} - 1;
    int64_t eh = size.width < 0 ? int64_t{part.bottom} - part.top : int64_t{size.height} - 1;
    if (ew < 0 || eh < 0)
        return YRect{};
    const int64_t tw = int64_t{target.right} - target.left, th = int64_t{target.bottom} - target.top;
    if (tw < 0 || th < 0)
        return YRect{};
    if (ew > tw || eh > th)
    {
        if (th * ew < tw * eh)
        {
            ew = th * ew / eh;
            eh = th;
        }
        else
        {
            // ew is 0 here only for a one-pixel-wide image in a one-pixel-wide target.
            eh = ew > 0 ? tw * eh / ew : th;
            ew = tw;
        }
    }
    int64_t x = 0, y = 0;
    if ((flags & 0x04) != 0)
    {
        ew = tw;
        x = target.left;
    }
    else if ((flags & 0x01) != 0)
        x = target.left;
    else if ((flags & 0x02) != 0)
        x = target.right - ew;
    else
        x = target.left + (tw - ew + 1) / 2;
    if ((flags & 0x20) != 0)
    {
        eh = th;
        y = target.top;
    }
    else if ((flags & 0x08) != 0)
        y = target.top;
    else if ((flags & 0x10) != 0)
        y = target.bottom - eh;
    else
        y = target.top + (th - eh + 1) / 2;
    const YRect result{YRect::Held(x), YRect::Held(y), YRect::Held(x + ew), YRect::Held(y + eh)};
    if (ew == int64_t{part.right} - part.left && eh == int64_t{part.bottom} - part.top)
        BitBltForward(result, bitmap, YPoint{part.left, part.top}, alpha, mode);
    else
        StretchBlt(result, bitmap, part, alpha, mode);
    return result;
}

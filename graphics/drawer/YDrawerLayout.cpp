// The bitmap layout painters of YDrawer: centred stretches, one part by a layout, and nine-part
// bitmaps with fixed corners and stretched or tiled edges. They draw only through the drawer's
// operations, so they work on every drawer.
#include "graphics/drawer/YDrawer.h"

#include "foundation/core/YException.h"
#include "graphics/drawer/YBitmapLayout.h"
#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cmath>

namespace
{
bool HasPixels(const YBitmap& bitmap) noexcept
{
    return bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0;
}

// Layout geometry is formed in 64 bits and every edge held to the int32 range (`YRect::Held`), so
// a destination or part anywhere in the range never wraps round.
YRect Box(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    // Held narrows each edge on its own, so arithmetic on the edges has to be finished in 64 bits
    // before it gets here.
    return YRect{YRect::Held(left), YRect::Held(top), YRect::Held(right), YRect::Held(bottom)};
}

// A corner size scaled, truncated toward zero and held to the int32 range (NaN gives 0).
int64_t ScaledSize(int64_t size, double scale)
{
    const double v = static_cast<double>(size) * scale;
    // Only NaN differs from itself. It has to be caught here because both range tests below are
    // false for NaN and would let it reach the cast.
    if (!(v == v))
        return 0;
    // The range is tested before the cast because converting a double outside the target type's
    // range is undefined in C++.
    return v <= double(INT32_MIN) ? INT32_MIN : (v >= double(INT32_MAX) ? INT32_MAX : static_cast<int64_t>(v));
}
} // namespace

void YDrawer::StretchBltCentered(YPoint centre, const YBitmap& bitmap, YSize size, uint8_t alpha, int32_t mode)
{
    // With centre.x 10, a width of 5 covers 8 to 12, while a width of 4 covers 8 to 11, so an even
    // size has its extra pixel on the left of the centre.
    const int64_t left = int64_t{centre.x} - size.width / 2;
    const int64_t top = int64_t{centre.y} - size.height / 2;
    const YRect dest = Box(left, top, left + size.width - 1, top + size.height - 1);
    StretchBlt(dest, bitmap, YRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1}, alpha, mode);
}

void YDrawer::PaintBitmapPart(const YRect& dest, const YBitmap& bitmap, const YRect& part, uint8_t layout,
                              uint8_t alpha, int32_t mode)
{
    // The Disabled bit is tested before the switch, so a value combining it with other bits
    // returns quietly instead of throwing.
    if (!HasPixels(bitmap) || (layout & static_cast<uint8_t>(YBitmapLayout::Disabled)) != 0)
        return;
    switch (static_cast<YBitmapLayout>(layout))
    {
    case YBitmapLayout::Stretch: StretchBlt(dest, bitmap, part, alpha, mode); return;
    case YBitmapLayout::HPattern: StretchBltV(dest, bitmap, part, alpha, mode); return;
    case YBitmapLayout::VPattern: StretchBltH(dest, bitmap, part, alpha, mode); return;
    case YBitmapLayout::Pattern: PatBlt(dest, bitmap, part, alpha, mode); return;
    default: throw YException("Invalid bitmap layout flags specified for processing.", 0);
    }
}

double YDrawer::PaintBitmapLayout(const YRect& dest, const YBitmap& bitmap, const YRect& part, YPoint corners,
                                  uint8_t fill, uint8_t hfill, uint8_t vfill, uint8_t alpha, int32_t mode, double scale)
{
    if (!HasPixels(bitmap))
        return 1.0;
    const int64_t L = dest.left, T = dest.top, R = dest.right, B = dest.bottom;
    const int64_t sL = part.left, sT = part.top, sR = part.right, sB = part.bottom;
    const bool unscaled = std::fabs(scale - 1.0) < 1e-10;
    // Equal extents need no pieces, so one copy does it. This path never looks at the three
    // layouts, so an invalid one does not throw here.
    if (R - L == sR - sL && B - T == sB - sT && ((corners.x == 0 && corners.y == 0) || unscaled))
    {
        BitBlt(dest, bitmap, YPoint{part.left, part.top}, alpha, mode);
        return 1.0;
    }
    // Corner sizes come from the whole bitmap, not the part.
    const int64_t hc = std::min(corners.x, (bitmap.GetWidth() - 1) >> 1);
    // For a part covering the whole bitmap this leaves at least one middle row: height 9 allows
    // corners of 4 and leaves 1, height 8 allows 3 and leaves 2.
    const int64_t vc = std::min(corners.y, (bitmap.GetHeight() - 1) >> 1);
    if (hc < 1 && vc < 1)
    {
        PaintBitmapPart(dest, bitmap, part, fill, alpha, mode);
        return 1.0;
    }
    double s = scale;
    int64_t hd = hc, vd = vc;
    const bool scaled = R - L + 1 < 2 * hc || B - T + 1 < 2 * vc || !unscaled;
    if (scaled)
    {
        // As much of scale as lets two corners fit across and down.
        if (hc > 0 && static_cast<double>(R - L) / (2.0 * hc) <= s)
            s = static_cast<double>(R - L) / (2.0 * hc);
        // This compares with the s already lowered for the width, so the tighter axis wins and
        // both corner sizes share one factor.
        if (vc > 0 && static_cast<double>(B - T) / (2.0 * vc) <= s)
            s = static_cast<double>(B - T) / (2.0 * vc);
        // Truncation can only shrink a corner, so two still fit: for hc 8 and dest columns 0 to 9,
        // s is at most 9 / 16 and hd 4, leaving columns 4 and 5 for the middle. A corner scaled
        // below one pixel becomes 0, and its strips are skipped.
        hd = ScaledSize(hc, s);
        vd = ScaledSize(vc, s);
    }
    if (vd > 0)
    {
        PaintBitmapPart(Box(L + hd, T, R - hd, T + vd - 1), bitmap, Box(sL + hc, sT, sR - hc, sT + vc - 1), hfill,
                        alpha, mode);
        PaintBitmapPart(Box(L + hd, B - vd + 1, R - hd, B), bitmap, Box(sL + hc, sB - vc + 1, sR - hc, sB), hfill,
                        alpha, mode);
    }
    if (vd > 0 && hd > 0)
    {
        // The order is top left, bottom left, top right, bottom right. The source arrays below
        // must keep it, since they are paired by index.
        const YRect targets[4] = {Box(L, T, L + hd - 1, T + vd - 1), Box(L, B - vd + 1, L + hd - 1, B),
                                  Box(R - hd + 1, T, R, T + vd - 1), Box(R - hd + 1, B - vd + 1, R, B)};
        if (scaled)
        {
            const YRect sources[4] = {Box(sL, sT, sL + hc - 1, sT + vc - 1), Box(sL, sB - vc + 1, sL + hc - 1, sB),
                                      Box(sR - hc + 1, sT, sR, sT + vc - 1), Box(sR - hc + 1, sB - vc + 1, sR, sB)};
            for (int corner = 0; corner < 4; ++corner)
                StretchBlt(targets[corner], bitmap, sources[corner], alpha, mode);
        }
        else
        {
            const auto at = [](int64_t x, int64_t y) { return YPoint{YRect::Held(x), YRect::Held(y)}; };
            // Here hd and vd still equal hc and vc, so they can measure the source as well as the
            // destination.
            const YPoint origins[4] = {at(sL, sT), at(sL, sB - vd + 1), at(sR - hd + 1, sT), at(sR - hd + 1, sB - vd + 1)};
            for (int corner = 0; corner < 4; ++corner)
                BitBlt(targets[corner], bitmap, origins[corner], alpha, mode);
        }
    }
    if (hd > 0)
    {
        PaintBitmapPart(Box(L, T + vd, L + hd - 1, B - vd), bitmap, Box(sL, sT + vc, sL + hc - 1, sB - vc), vfill,
                        alpha, mode);
        PaintBitmapPart(Box(R - hd + 1, T + vd, R, B - vd), bitmap, Box(sR - hc + 1, sT + vc, sR, sB - vc), vfill,
                        alpha, mode);
    }
    // The middle reaches dest's edge on an axis whose corner size is 0. It is painted last, so an
    // invalid fill layout throws after the edges and corners are already drawn.
    PaintBitmapPart(Box(L + hd, T + vd, R - hd, B - vd), bitmap, Box(sL + hc, sT + vc, sR - hc, sB - vc), fill,
                    alpha, mode);
    return s;
}

/*
 * Holds the behaviour drawers share. Style, scale and paint-state calls go to the delegate, or
 * fall back to neutral values without one. Text and gradients are broken down into the drawer's
 * own operations: text becomes an optional shadow and then the text itself, and a gradient becomes
 * a run of one-pixel rectangles.
 */
#include "graphics/drawer/YDrawer.h"

#include "foundation/core/YCatchAll.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"

#include <algorithm>

YDrawer::~YDrawer() = default;

YAlphaMask* YDrawer::GetStyleIcon(int32_t index)
{
    return delegate != nullptr ? delegate->GetStyleIcon(index) : nullptr;
}

YBitmap* YDrawer::GetStyleImage(int32_t index)
{
    return delegate != nullptr ? delegate->GetStyleImage(index) : nullptr;
}

YFont* YDrawer::GetStyleFont(int32_t index)
{
    return delegate != nullptr ? delegate->GetStyleFont(index) : nullptr;
}

YColor* YDrawer::GetStyleColor(YColor& out, int32_t index)
{
    if (delegate != nullptr)
        return delegate->GetStyleColor(out, index);
    // The fallback is written to out and its address returned, so the caller still gets a usable
    // pointer.
    out = YColor();
    return &out;
}

YColor* YDrawer::AdjustStyleColor(YColor& out, const YColor& colour)
{
    if (delegate != nullptr)
        return delegate->AdjustStyleColor(out, colour);
    out = colour;
    return &out;
}

int32_t YDrawer::GetStyleMetric(int32_t index)
{
    return delegate != nullptr ? delegate->GetStyleMetric(index) : 0;
}

int32_t YDrawer::ScaleX(int32_t value)
{
    return delegate != nullptr ? delegate->ScaleX(value) : value;
}

int32_t YDrawer::ScaleY(int32_t value)
{
    return delegate != nullptr ? delegate->ScaleY(value) : value;
}

uint8_t* YDrawer::GetPaintState(uint8_t& out)
{
    if (delegate != nullptr)
        return delegate->GetPaintState(out);
    out = 0;
    return &out;
}

void YDrawer::SetPaintState(uint8_t state)
{
    if (delegate != nullptr)
        delegate->SetPaintState(state);
}

void YDrawer::AlphaMaskForward(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                               int32_t mode)
{
    // The painting works on local copies, so a change to the caller's rectangle or colour during
    // the call does not reach it.
    const YRect rect = dest;
    const YColor copy = colour;
    AlphaMask(rect, mask, maskOrigin, copy, mode);
}

void YDrawer::BitBltForward(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha, int32_t mode)
{
    const YRect rect = dest;
    BitBlt(rect, source, sourceOrigin, alpha, mode);
}

void YDrawer::AlignedTextOut(YDrawer& drawer, const YFont& font, YRect& rect, const YString& text, uint8_t flags,
                             const YColor& colour, int32_t mode)
{
    const YFontFace* face = font.GetFace();
    // Leaves rect unmoved; past this point the caller's own rectangle is shifted by the drawer's
    // origin and stays shifted.
    if (colour.Alpha() == 0 || face == nullptr)
        return;
    // Moved in 64 bits and held to the int32 range, so a far-off rectangle stays far off.
    rect = YRect{YRect::Held(int64_t{rect.left} + drawer.origin.x), YRect::Held(int64_t{rect.top} + drawer.origin.y),
                 YRect::Held(int64_t{rect.right} + drawer.origin.x), YRect::Held(int64_t{rect.bottom} + drawer.origin.y)};
    // The added 1 lets an opaque colour keep the full shadow strength: alpha 255 with textShadow
    // 128 gives 256 * 128 >> 8 = 128, and alpha 127 gives 64.
    const uint32_t shadowAlpha = ((uint32_t{colour.Alpha()} + 1) * drawer.textShadow) >> 8;
    // Painting never fails its caller: a failure while drawing ends the text where it stands.
    YCatchAll::Run("YDrawer::AlignedTextOut", [&] {
        // Faces with a line height of 10 or less are drawn without a shadow.
        if (face->lineHeight >= 11 && shadowAlpha != 0)
        {
            // Inverts the colour bytes under the shadow's own alpha, so white text gets a black
            // shadow and black text a white one.
            const YColor shadow = YColor(((shadowAlpha << 24) | (~colour.Value() & 0x00FFFFFFu)));
            const YRect moved{YRect::Held(int64_t{rect.left} + 1), YRect::Held(int64_t{rect.top} + 1),
                              YRect::Held(int64_t{rect.right} + 1), YRect::Held(int64_t{rect.bottom} + 1)};
            drawer.AlignedTextOut(font, moved, text, flags, shadow, mode);
        }
        // Drawn after the shadow so that the text lies over it.
        drawer.AlignedTextOut(font, rect, text, flags, colour, mode);
    });
}

namespace
{
// The gradient's colour at position t (0..255): each byte (end x t + start x (255 - t)) >> 8,
// the ends exact.
YColor GradientColour(const YColor& start, const YColor& end, uint32_t t) noexcept
{
    // The mix divides by 256 rather than 255, so without the two exact ends a byte of 255 would
    // come out as 255 * 255 >> 8 = 254.
    if (t == 0)
        return start;
    if (t == 255)
        return end;
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // A byte going from 0 to 200 gives 200 * 128 >> 8 = 100 at t = 128. The weights add up to
        // 255, so a result never spills into the next byte.
        const uint32_t s = (start.Value() >> shift) & 0xFFu, e = (end.Value() >> shift) & 0xFFu;
        mixed |= ((e * t + s * (255 - t)) >> 8) << shift;
    }
    return YColor(mixed);
}
} // namespace

void YDrawer::FillGradientLines(const YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                                int32_t mode)
{
    if (rect.IsEmpty())
        return;
    // Every direction other than 1 runs from top to bottom.
    const bool alongX = direction == 1;
    // With 64 bits the difference of far-apart edges cannot overflow, and n can step past the
    // largest int32 to end the loop.
    const int64_t first = alongX ? rect.left : rect.top, last = alongX ? rect.right : rect.bottom;
    // At least 1, so a rectangle with equal edges does not divide by zero and is painted in the
    // start colour.
    const int64_t span = last - first < 2 ? 1 : last - first;
    YRect clip;
    GetClipRect(clip);
    // The far end is taken again from the clip rectangle after every line.
    for (int64_t n = std::max<int64_t>(first, alongX ? clip.left : clip.top);
         n <= std::min<int64_t>(last, alongX ? GetClipRect(clip)->right : GetClipRect(clip)->bottom); ++n)
    {
        const auto t = static_cast<uint32_t>((n - first) * 255 / span) & 0xFFu;
        const auto at = static_cast<int32_t>(n);
        YRect line = alongX ? YRect{at, rect.top, at, rect.bottom} : YRect{rect.left, at, rect.right, at};
        FillRectangle(line, GradientColour(start, end, t), mode);
    }
}

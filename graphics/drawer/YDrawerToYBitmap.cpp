/*
 * Turns the drawer's bitmap, text and line calls into calls of kernels built for one blend mode
 * each. An operation first returns if there is no target or nothing to paint with, then runs
 * inside `YCatchAll`, where `DispatchBlendMode` hands the lambda a tag whose constant value
 * selects the kernel. Blits pass their opacity as the alpha of a white colour. The clip rectangle
 * and the current point are kept in the target but the strip counter in the drawer, so what
 * `LineTo` does depends on the calls before it.
 */
#include "graphics/drawer/YDrawerToYBitmap.h"

#include "foundation/core/YCatchAll.h"
#include "graphics/drawer/kernels/YBitmapKernels.h"
#include "graphics/drawer/kernels/YBlendDispatch.h"
#include "graphics/drawer/kernels/YScaledBlitKernels.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"

#include <cmath>

namespace
{
// The colour word that carries a blit's opacity to its kernel: white with the opacity as alpha.
YColor OpacityColour(uint8_t alpha) noexcept
{
    // An opacity of 128 gives 0x80FFFFFF.
    return YColor((uint32_t{alpha} << 24) | 0x00FFFFFFu);
}
} // namespace

int32_t YDrawerToYBitmap::GetWidth() const
{
    return m_target != nullptr ? m_target->GetWidth() : 0;
}

int32_t YDrawerToYBitmap::GetHeight() const
{
    return m_target != nullptr ? m_target->GetHeight() : 0;
}

YRect* YDrawerToYBitmap::GetClipRect(YRect& out)
{
    // The result is written to the caller's rectangle, and the returned pointer is that
    // rectangle's address, valid only as long as it is.
    out = m_target != nullptr ? m_target->GetClipRect() : YRect{};
    return &out;
}

void YDrawerToYBitmap::SetClipRect(const YRect& rect)
{
    if (m_target != nullptr)
        m_target->SetClip(rect);
}

void YDrawerToYBitmap::PatBlt(const YRect& dest, const YBitmap& pattern, const YRect& patternPart, uint8_t alpha,
                              int32_t mode)
{
    if (m_target == nullptr || pattern.GetWidth() <= 0 || pattern.GetHeight() <= 0)
        return;
    YCatchAll::Run("YDrawerToYBitmap::PatBlt", [&] {
        const YColor colour = OpacityColour(alpha);
        DispatchBlendMode(mode, [&](auto tag) {
            YBitmapKernels<decltype(tag)::value>::PatBlt(*m_target, dest, pattern, patternPart, colour, dest.left, dest.top);
        });
    });
}

void YDrawerToYBitmap::BitBlt(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha,
                              int32_t mode)
{
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::BitBlt", [&] {
        // Copy needs no opacity colour and no kernel, so it is settled before the dispatch.
        if (mode == static_cast<int32_t>(YBlendMode::Copy))
        {
            // `CopyRect` works on a local rectangle, so dest stays as the caller gave it.
            YRect rect = dest;
            m_target->CopyRect(rect, source, sourceOrigin);
            // Leaves the lambda only; the guard still finishes normally.
            return;
        }
        const YColor colour = OpacityColour(alpha);
        DispatchBlendMode(mode, [&](auto tag) {
            YBitmapKernels<decltype(tag)::value>::BitBlt(*m_target, dest, source, sourceOrigin, colour);
        });
    });
}

void YDrawerToYBitmap::AlphaMask(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                                 int32_t mode)
{
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::AlphaMask", [&] {
        // The kernel gets local copies, so the caller's rectangle and colour are not touched while
        // it paints.
        YRect rect = dest;
        const YColor copy = colour;
        DispatchBlendMode(mode, [&](auto tag) {
            YBitmapKernels<decltype(tag)::value>::AlphaMask(*m_target, rect, mask, maskOrigin, copy);
        });
    });
}

namespace
{
// The source part's edges as the positions that the scaled blits read.
struct SourcePositions
{
    // A float holds whole numbers exactly up to 16777216; edges beyond that may be rounded to a
    // neighbouring value.
    float left, top, right, bottom;
    explicit SourcePositions(const YRect& part) noexcept
        : left(static_cast<float>(part.left)), top(static_cast<float>(part.top)), right(static_cast<float>(part.right)),
          bottom(static_cast<float>(part.bottom))
    {
    }
};

// Tested by the scaled blits before they enter the guard, since a source without pixels has
// nothing to sample.
bool HasPixels(const YBitmap& source) noexcept
{
    return source.GetWidth() > 0 && source.GetHeight() > 0;
}

// Clamping comes before the cast because converting a double outside the int32 range is undefined
// in C++. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInt32(double v) noexcept
{
    // Ties to even, as the processor rounds; held to the int32 range (NaN gives 0).
    const double r = std::nearbyint(v);
    // Written as a negated comparison so that NaN, for which every ordering test is false, also
    // enters this branch; r != r then tells it from a value that is too low. As r is already
    // whole, the limit with .5 lets exactly -2147483648 through.
    if (!(r > -2147483648.5))
        return r != r ? 0 : INT32_MIN;
    return r > 2147483647.5 ? INT32_MAX : static_cast<int32_t>(r);
}
} // namespace

void YDrawerToYBitmap::StretchBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                  int32_t mode)
{
    if (m_target == nullptr || !HasPixels(source))
        return;
    YCatchAll::Run("YDrawerToYBitmap::StretchBlt", [&] {
        const YColor colour = OpacityColour(alpha);
        const SourcePositions s(sourcePart);
        DispatchBlendMode(mode, [&](auto tag) {
            YScaledBlitKernels<decltype(tag)::value>::StretchBlt(*m_target, dest, source, s.left, s.top, s.right,
                                                                s.bottom, colour, YBitmap::kFilterBilinear);
        });
    });
}

// Each edge is rounded by itself, not the width, so rectangles that share an edge still share it
// afterwards; the width can change by a pixel. From 9.5 to 20.5 becomes 10 to 20.
void YDrawerToYBitmap::StretchBlt(const YDoubleRect& dest, const YBitmap& source, const YRect& sourcePart,
                                  uint8_t alpha, int32_t mode)
{
    const YRect rounded{RoundToInt32(dest.left), RoundToInt32(dest.top), RoundToInt32(dest.right),
                        RoundToInt32(dest.bottom)};
    // The integer overload does the target and source tests and supplies the guard, so none are
    // needed here.
    StretchBlt(rounded, source, sourcePart, alpha, mode);
}

// Only the left and right source edges go to the kernel as float positions; top and bottom stay
// whole row numbers.
void YDrawerToYBitmap::StretchBltH(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                   int32_t mode)
{
    if (m_target == nullptr || !HasPixels(source))
        return;
    YCatchAll::Run("YDrawerToYBitmap::StretchBltH", [&] {
        const YColor colour = OpacityColour(alpha);
        const SourcePositions s(sourcePart);
        DispatchBlendMode(mode, [&](auto tag) {
            YScaledBlitKernels<decltype(tag)::value>::StretchBltH(*m_target, dest, source, s.left, sourcePart.top,
                                                                 s.right, sourcePart.bottom, colour);
        });
    });
}

// The reverse of `StretchBltH`: top and bottom are float positions, left and right whole column
// numbers.
void YDrawerToYBitmap::StretchBltV(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                   int32_t mode)
{
    if (m_target == nullptr || !HasPixels(source))
        return;
    YCatchAll::Run("YDrawerToYBitmap::StretchBltV", [&] {
        const YColor colour = OpacityColour(alpha);
        const SourcePositions s(sourcePart);
        DispatchBlendMode(mode, [&](auto tag) {
            YScaledBlitKernels<decltype(tag)::value>::StretchBltV(*m_target, dest, source, sourcePart.left, s.top,
                                                                 sourcePart.right, s.bottom, colour);
        });
    });
}

void YDrawerToYBitmap::RotatedBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, float angle,
                                  uint8_t alpha, int32_t mode)
{
    if (m_target == nullptr || !HasPixels(source))
        return;
    YCatchAll::Run("YDrawerToYBitmap::RotatedBlt", [&] {
        const YColor colour = OpacityColour(alpha);
        const SourcePositions s(sourcePart);
        DispatchBlendMode(mode, [&](auto tag) {
            YScaledBlitKernels<decltype(tag)::value>::RotatedBlt(*m_target, dest, source, s.left, s.top, s.right,
                                                                s.bottom, angle, colour);
        });
    });
}

// Both angles reach the kernel in the order given, neither swapped nor brought into a range here.
void YDrawerToYBitmap::StretchBltArc(const YRect& dest, const YBitmap& source, const YRect& sourcePart, double angle1,
                                     double angle2, uint8_t alpha, int32_t mode)
{
    if (m_target == nullptr || !HasPixels(source))
        return;
    YCatchAll::Run("YDrawerToYBitmap::StretchBltArc", [&] {
        const YColor colour = OpacityColour(alpha);
        const SourcePositions s(sourcePart);
        DispatchBlendMode(mode, [&](auto tag) {
            YScaledBlitKernels<decltype(tag)::value>::StretchBltArc(*m_target, dest, source, s.left, s.top, s.right,
                                                                   s.bottom, angle1, angle2, colour);
        });
    });
}

void YDrawerToYBitmap::AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags,
                                      const YColor& colour, int32_t mode)
{
    // The font is tested before the guard, so text without a face returns without reaching a
    // kernel.
    if (m_target == nullptr || font.GetFace() == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::AlignedTextOut", [&] {
        const YRect copy = rect;
        const YColor colourCopy = colour;
        DispatchBlendMode(mode, [&](auto tag) {
            YBitmapKernels<decltype(tag)::value>::AlignedTextOut(*m_target, copy, text, font, flags, colourCopy);
        });
    });
}

// Continues a strip of joined lines. For the points A, B, B, C after `EndLineToF`, the first call
// only sets A, the second draws A to B, the third draws nothing and the fourth draws B to C,
// leaving the counter at 4. A new strip needs `EndLineToF` first, or it is joined to the last one.
void YDrawerToYBitmap::LineTo(const YPoint& point, const YPen& pen)
{
    if (m_target == nullptr)
        return;
    // The false is the result when the kernel throws, which keeps the counter from rising. A strip
    // whose first point failed therefore starts again at the next call.
    const bool drawn = YCatchAll::Run("YDrawerToYBitmap::LineTo", false, [&] {
        if (m_stripCounter <= 0)
            m_target->SetCurrentPoint(point);
        else if (IsPaintingBlendMode(pen.mode) && !(point == m_target->GetCurrentPoint()))
        {
            const YColor colour = pen.colour;
            const YPoint from = m_target->GetCurrentPoint();
            DispatchBlendMode(pen.mode, [&](auto tag) {
                YBitmapKernels<decltype(tag)::value>::Line(*m_target, from, point, colour);
            });
            // Moved only after the line is drawn: if the kernel throws, the next line still starts
            // from the old point.
            m_target->SetCurrentPoint(point);
        }
        // Also reached when nothing was drawn, so a repeated point or a mode that does not paint
        // still counts as a call.
        return true;
    });
    if (drawn)
        ++m_stripCounter;
}

// There is no test for equal points as in `LineTo`; a line from a point to itself is handed to the
// kernel too.
void YDrawerToYBitmap::Line(const YPoint& a, const YPoint& b, const YPen& pen)
{
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::Line", [&] {
        const YColor colour = pen.colour;
        DispatchBlendMode(pen.mode, [&](auto tag) { YBitmapKernels<decltype(tag)::value>::Line(*m_target, a, b, colour); });
    });
}

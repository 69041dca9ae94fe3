#include "graphics/drawer/YDrawerToYBitmap.h"

#include "foundation/core/YCatchAll.h"
#include "graphics/drawer/kernels/YBitmapKernels.h"
#include "graphics/drawer/kernels/YBlendDispatch.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"

namespace
{
// The colour word that carries a blit's opacity to its kernel: white with the opacity as alpha.
YColor OpacityColour(uint8_t alpha) noexcept
{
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
        if (mode == static_cast<int32_t>(YBlendMode::Copy))
        {
            YRect rect = dest;
            m_target->CopyRect(rect, source, sourceOrigin);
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
        YRect rect = dest;
        const YColor copy = colour;
        DispatchBlendMode(mode, [&](auto tag) {
            YBitmapKernels<decltype(tag)::value>::AlphaMask(*m_target, rect, mask, maskOrigin, copy);
        });
    });
}

void YDrawerToYBitmap::AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags,
                                      const YColor& colour, int32_t mode)
{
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

void YDrawerToYBitmap::LineTo(const YPoint& point, const YPen& pen)
{
    if (m_target == nullptr)
        return;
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
            m_target->SetCurrentPoint(point);
        }
        return true;
    });
    if (drawn)
        ++m_stripCounter;
}

void YDrawerToYBitmap::Line(const YPoint& a, const YPoint& b, const YPen& pen)
{
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::Line", [&] {
        const YColor colour = pen.colour;
        DispatchBlendMode(pen.mode, [&](auto tag) { YBitmapKernels<decltype(tag)::value>::Line(*m_target, a, b, colour); });
    });
}

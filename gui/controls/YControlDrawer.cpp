#include "gui/controls/YControlDrawer.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/names/YStdNames.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"

YControlDrawer::YControlDrawer(YDrawer& window, YControl& control, YStyle* style)
    : m_window(window), m_control(control), m_style(style), m_width(control.GetEffectiveWidth()),
      m_height(control.GetEffectiveHeight()), m_paintState(control.GetState())
{
    m_offset = {control.GetWindowX(), control.GetWindowY()};
    delegate = &window;
    if (style != nullptr && control.HasFlag(YControlFlag::TextShadow))
        textShadow = style->GetTextShadowAlpha(&control);
}

void YControlDrawer::Measure(YControl& control, const std::function<void(YDrawer&)>& body)
{
    YStyle* const style = control.GetStyle();
    YBitmap none;
    YDrawerToYBitmap target(&none);
    YControlDrawer drawer(target, control, style != nullptr ? style->GetStyleForWindow(control.GetRoot()) : nullptr);
    body(drawer);
}

YRect YControlDrawer::Moved(const YRect& rect) const noexcept
{
    return {YRect::Held(int64_t(rect.left) + m_offset.x), YRect::Held(int64_t(rect.top) + m_offset.y),
            YRect::Held(int64_t(rect.right) + m_offset.x), YRect::Held(int64_t(rect.bottom) + m_offset.y)};
}

YPoint YControlDrawer::Moved(YPoint point) const noexcept
{
    return {YRect::Held(int64_t(point.x) + m_offset.x), YRect::Held(int64_t(point.y) + m_offset.y)};
}

YDoublePoint YControlDrawer::Moved(const YDoublePoint& point) const noexcept
{
    return {point.x + m_offset.x, point.y + m_offset.y};
}

YAlphaMask* YControlDrawer::GetStyleIcon(int32_t index)
{
    return m_style != nullptr ? &m_style->GetStdIconMask(index) : YDrawer::GetStyleIcon(index);
}

YBitmap* YControlDrawer::GetStyleImage(int32_t index)
{
    if (m_style == nullptr)
        return YDrawer::GetStyleImage(index);
    return index >= 0 && index < YStdNames::Bitmaps().Count() ? &m_style->GetDialogBitmap(index) : nullptr;
}

YFont* YControlDrawer::GetStyleFont(int32_t index)
{
    if (m_style == nullptr)
        return YDrawer::GetStyleFont(index);
    return &m_style->GetFont(index == -1 ? m_control.GetFontIndex() : index, &m_control);
}

YColor* YControlDrawer::GetStyleColor(YColor& out, int32_t index)
{
    if (m_style == nullptr)
        return YDrawer::GetStyleColor(out, index);
    m_style->GetColor(out, index, &m_control, m_paintState);
    return &out;
}

YColor* YControlDrawer::AdjustStyleColor(YColor& out, const YColor& colour)
{
    if (m_style == nullptr)
        return YDrawer::AdjustStyleColor(out, colour);
    YColor in = colour;
    m_style->AdjustColorForControl(out, in, &m_control, m_paintState);
    return &out;
}

int32_t YControlDrawer::GetStyleMetric(int32_t index)
{
    return m_style != nullptr ? m_style->GetMetric(index) : YDrawer::GetStyleMetric(index);
}

int32_t YControlDrawer::ScaleX(int32_t value)
{
    return m_style != nullptr ? m_style->ScaleX(value) : YDrawer::ScaleX(value);
}

int32_t YControlDrawer::ScaleY(int32_t value)
{
    return m_style != nullptr ? m_style->ScaleY(value) : YDrawer::ScaleY(value);
}

uint8_t* YControlDrawer::GetPaintState(uint8_t& out)
{
    out = m_paintState;
    return &out;
}

YRect* YControlDrawer::GetClipRect(YRect& out)
{
    YRect clip;
    m_window.GetClipRect(clip);
    out = {clip.left - m_offset.x, clip.top - m_offset.y, clip.right - m_offset.x, clip.bottom - m_offset.y};
    return &out;
}

void YControlDrawer::SetClipRect(const YRect& rect)
{
    m_window.SetClipRect(Moved(rect));
}

void YControlDrawer::PatBlt(const YRect& dest, const YBitmap& pattern, const YRect& patternPart, uint8_t alpha,
                            int32_t mode)
{
    m_window.PatBlt(Moved(dest), pattern, patternPart, alpha, mode);
}

void YControlDrawer::BitBlt(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha, int32_t mode)
{
    m_window.BitBlt(Moved(dest), source, sourceOrigin, alpha, mode);
}

void YControlDrawer::AlphaMask(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                               int32_t mode)
{
    m_window.AlphaMask(Moved(dest), mask, maskOrigin, colour, mode);
}

void YControlDrawer::StretchBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                int32_t mode)
{
    m_window.StretchBlt(Moved(dest), source, sourcePart, alpha, mode);
}

void YControlDrawer::StretchBlt(const YDoubleRect& dest, const YBitmap& source, const YRect& sourcePart,
                                uint8_t alpha, int32_t mode)
{
    const YDoubleRect moved{dest.left + m_offset.x, dest.top + m_offset.y, dest.right + m_offset.x, dest.bottom + m_offset.y};
    m_window.StretchBlt(moved, source, sourcePart, alpha, mode);
}

void YControlDrawer::StretchBltH(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                 int32_t mode)
{
    m_window.StretchBltH(Moved(dest), source, sourcePart, alpha, mode);
}

void YControlDrawer::StretchBltV(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                 int32_t mode)
{
    m_window.StretchBltV(Moved(dest), source, sourcePart, alpha, mode);
}

void YControlDrawer::RotatedBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, float angle,
                                uint8_t alpha, int32_t mode)
{
    m_window.RotatedBlt(Moved(dest), source, sourcePart, angle, alpha, mode);
}

void YControlDrawer::StretchBltArc(const YRect& dest, const YBitmap& source, const YRect& sourcePart, double angle1,
                                   double angle2, uint8_t alpha, int32_t mode)
{
    m_window.StretchBltArc(Moved(dest), source, sourcePart, angle1, angle2, alpha, mode);
}

void YControlDrawer::AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags,
                                    const YColor& colour, int32_t mode)
{
    m_window.AlignedTextOut(font, Moved(rect), text, flags, colour, mode);
}

void YControlDrawer::LineTo(const YPoint& point, const YPen& pen)
{
    m_window.LineTo(Moved(point), pen);
}

void YControlDrawer::Line(const YPoint& a, const YPoint& b, const YPen& pen)
{
    m_window.Line(Moved(a), Moved(b), pen);
}

void YControlDrawer::EndLineToF()
{
    m_window.EndLineToF();
}

void YControlDrawer::LineToF(const YDoublePoint& point, const YPen& pen)
{
    m_window.LineToF(Moved(point), pen);
}

void YControlDrawer::Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen)
{
    m_window.Line(Moved(a), Moved(b), pen);
}

void YControlDrawer::Rectangle(YRect& rect, const YColor& colour, int32_t mode)
{
    YRect moved = Moved(rect);
    m_window.Rectangle(moved, colour, mode);
}

void YControlDrawer::FillRectangle(YRect& rect, const YColor& colour, int32_t mode)
{
    YRect moved = Moved(rect);
    m_window.FillRectangle(moved, colour, mode);
}

void YControlDrawer::FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                                           int32_t mode)
{
    YRect moved = Moved(rect);
    m_window.FillRectangleGradient(moved, start, end, direction, mode);
}

void YControlDrawer::RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode)
{
    YRect moved = Moved(rect);
    m_window.RoundRectangle(moved, radius, colour, mode);
}

void YControlDrawer::FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode)
{
    YRect moved = Moved(rect);
    m_window.FillRoundRectangle(moved, radius, colour, mode);
}

void YControlDrawer::Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode)
{
    m_window.Circle(Moved(centre), radius, colour, mode);
}

void YControlDrawer::FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode)
{
    m_window.FillCircle(Moved(centre), radius, colour, mode);
}

void YControlDrawer::FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode)
{
    m_window.FillTriangle(Moved(a), Moved(b), Moved(c), colour, mode);
}

void YControlDrawer::PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset)
{
    m_window.PolyLine(points, pen, Moved(offset));
}

void YControlDrawer::PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset)
{
    m_window.PolyLineF(points, pen, Moved(offset));
}

void YControlDrawer::FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset)
{
    m_window.FillPolygon(points, colour, mode, Moved(offset));
}

void YControlDrawer::FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode,
                                 const YPoint& offset)
{
    m_window.FillPolygon(points, colour, mode, Moved(offset));
}

void YControlDrawer::PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset)
{
    m_window.PaintHorizontalPolyLine(points, pen, Moved(offset));
}

void YControlDrawer::PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource& colours,
                                          int32_t mode, const YPoint& offset)
{
    m_window.PaintHorizontalGraph(points, base, colours, mode, Moved(offset));
}

void YControlDrawer::PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower,
                                                  const YColor& colour, int32_t mode, const YPoint& offset)
{
    m_window.PaintHorizontalIntervalGraph(upper, lower, colour, mode, Moved(offset));
}

void YControlDrawer::SetPixel(const YPoint& point, const YColor& colour)
{
    m_window.SetPixel(Moved(point), colour);
}

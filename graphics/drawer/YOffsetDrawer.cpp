/*
 * Forwards drawing calls to m_inner after adding m_offset to the destination coordinates, and
 * keeps no drawing state of its own. Coordinates going down pass through the Moved overloads,
 * while GetClipRect subtracts the offset on the way back. Positions inside a source bitmap,
 * pattern or mask, and radii and angles, are passed unchanged because they do not depend on where
 * the surface begins. For point arrays only the accompanying offset is moved, so the arrays are
 * neither copied nor rewritten.
 */
#include "graphics/drawer/YOffsetDrawer.h"

YOffsetDrawer::YOffsetDrawer(YDrawer& inner, YPoint offset, YSize size) noexcept
    : m_inner(inner), m_offset(offset), m_size(size)
{
    // The inner drawer is held by reference and by this pointer, so it must outlive this object.
    delegate = &inner;
}

int32_t YOffsetDrawer::GetWidth() const
{
    // Width and height are decided separately, so one may be fixed while the other follows the
    // inner drawer at each call. With size 0, an inner width of 800 and offset 50 give 750.
    return m_size.width != 0 ? m_size.width : m_inner.GetWidth() - m_offset.x;
}

int32_t YOffsetDrawer::GetHeight() const
{
    return m_size.height != 0 ? m_size.height : m_inner.GetHeight() - m_offset.y;
}

YRect YOffsetDrawer::Moved(const YRect& rect) const noexcept
{
    // The sums are formed in 64 bits, so they cannot overflow before Held brings them to the
    // field's type. With offset x 50, left 10 becomes 60.
    return {YRect::Held(int64_t(rect.left) + m_offset.x), YRect::Held(int64_t(rect.top) + m_offset.y),
            YRect::Held(int64_t(rect.right) + m_offset.x), YRect::Held(int64_t(rect.bottom) + m_offset.y)};
}

YPoint YOffsetDrawer::Moved(YPoint point) const noexcept
{
    return {YRect::Held(int64_t(point.x) + m_offset.x), YRect::Held(int64_t(point.y) + m_offset.y)};
}

YDoublePoint YOffsetDrawer::Moved(const YDoublePoint& point) const noexcept
{
    // The fractional part is kept; the sums are doubles and need no Held.
    return {point.x + m_offset.x, point.y + m_offset.y};
}

YRect* YOffsetDrawer::GetClipRect(YRect& out)
{
    YRect clip;
    m_inner.GetClipRect(clip);
    // The inverse of SetClipRect's move: with offset x 50, an inner left edge of 60 is reported as
    // 10. A clip rectangle read here can therefore be given back to SetClipRect.
    out = {clip.left - m_offset.x, clip.top - m_offset.y, clip.right - m_offset.x, clip.bottom - m_offset.y};
    return &out;
}

void YOffsetDrawer::SetClipRect(const YRect& rect)
{
    // The clip is set on the inner drawer itself and outlasts this object, as nothing here puts
    // the former one back. A caller who needs it must save and restore it.
    m_inner.SetClipRect(Moved(rect));
}

void YOffsetDrawer::PatBlt(const YRect& dest, const YBitmap& pattern, const YRect& patternPart, uint8_t alpha,
                            int32_t mode)
{
    // The pattern part is in the pattern's own coordinates; moving it as well would select other
    // pixels.
    m_inner.PatBlt(Moved(dest), pattern, patternPart, alpha, mode);
}

void YOffsetDrawer::BitBlt(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha, int32_t mode)
{
    m_inner.BitBlt(Moved(dest), source, sourceOrigin, alpha, mode);
}

void YOffsetDrawer::AlphaMask(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                               int32_t mode)
{
    m_inner.AlphaMask(Moved(dest), mask, maskOrigin, colour, mode);
}

void YOffsetDrawer::StretchBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                int32_t mode)
{
    m_inner.StretchBlt(Moved(dest), source, sourcePart, alpha, mode);
}

void YOffsetDrawer::StretchBlt(const YDoubleRect& dest, const YBitmap& source, const YRect& sourcePart,
                                uint8_t alpha, int32_t mode)
{
    // Moved has no overload for a rectangle of doubles, so the four sides are moved here and keep
    // their fractions.
    const YDoubleRect moved{dest.left + m_offset.x, dest.top + m_offset.y, dest.right + m_offset.x, dest.bottom + m_offset.y};
    m_inner.StretchBlt(moved, source, sourcePart, alpha, mode);
}

void YOffsetDrawer::StretchBltH(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                 int32_t mode)
{
    m_inner.StretchBltH(Moved(dest), source, sourcePart, alpha, mode);
}

void YOffsetDrawer::StretchBltV(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                 int32_t mode)
{
    m_inner.StretchBltV(Moved(dest), source, sourcePart, alpha, mode);
}

void YOffsetDrawer::RotatedBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, float angle,
                                uint8_t alpha, int32_t mode)
{
    m_inner.RotatedBlt(Moved(dest), source, sourcePart, angle, alpha, mode);
}

void YOffsetDrawer::StretchBltArc(const YRect& dest, const YBitmap& source, const YRect& sourcePart, double angle1,
                                   double angle2, uint8_t alpha, int32_t mode)
{
    m_inner.StretchBltArc(Moved(dest), source, sourcePart, angle1, angle2, alpha, mode);
}

void YOffsetDrawer::AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags,
                                    const YColor& colour, int32_t mode)
{
    // Flags align the text within the rectangle, so moving the rectangle is enough to move the
    // text.
    m_inner.AlignedTextOut(font, Moved(rect), text, flags, colour, mode);
}

void YOffsetDrawer::LineTo(const YPoint& point, const YPen& pen)
{
    // The current point lives in the inner drawer, in its coordinates. A line begun here therefore
    // continues from the moved position even if the next call goes to the inner drawer directly.
    m_inner.LineTo(Moved(point), pen);
}

void YOffsetDrawer::Line(const YPoint& a, const YPoint& b, const YPen& pen)
{
    m_inner.Line(Moved(a), Moved(b), pen);
}

void YOffsetDrawer::EndLineToF()
{
    // The strip state belongs to the inner drawer and there is no coordinate to move, but the call
    // must still get through or the strip would not be ended there.
    m_inner.EndLineToF();
}

void YOffsetDrawer::LineToF(const YDoublePoint& point, const YPen& pen)
{
    m_inner.LineToF(Moved(point), pen);
}

void YOffsetDrawer::Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen)
{
    m_inner.Line(Moved(a), Moved(b), pen);
}

void YOffsetDrawer::Rectangle(YRect& rect, const YColor& colour, int32_t mode)
{
    // The inner drawer takes its rectangle by non-const reference and may reorder its sides, as
    // YDrawerToYBitmap does. The local copy takes that change, so the caller gets back neither
    // moved nor swapped sides; the other rectangle shapes below do the same.
    YRect moved = Moved(rect);
    m_inner.Rectangle(moved, colour, mode);
}

void YOffsetDrawer::FillRectangle(YRect& rect, const YColor& colour, int32_t mode)
{
    YRect moved = Moved(rect);
    m_inner.FillRectangle(moved, colour, mode);
}

void YOffsetDrawer::FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                                           int32_t mode)
{
    YRect moved = Moved(rect);
    m_inner.FillRectangleGradient(moved, start, end, direction, mode);
}

void YOffsetDrawer::RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode)
{
    YRect moved = Moved(rect);
    m_inner.RoundRectangle(moved, radius, colour, mode);
}

void YOffsetDrawer::FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode)
{
    YRect moved = Moved(rect);
    m_inner.FillRoundRectangle(moved, radius, colour, mode);
}

void YOffsetDrawer::Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode)
{
    m_inner.Circle(Moved(centre), radius, colour, mode);
}

void YOffsetDrawer::FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode)
{
    m_inner.FillCircle(Moved(centre), radius, colour, mode);
}

void YOffsetDrawer::FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode)
{
    m_inner.FillTriangle(Moved(a), Moved(b), Moved(c), colour, mode);
}

void YOffsetDrawer::PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset)
{
    // The inner drawer adds this offset to each point, so moving the points too would shift them
    // twice. Point x 3 with offset 7, through a drawer offset of 50, lands at 3 + 57 = 60.
    m_inner.PolyLine(points, pen, Moved(offset));
}

void YOffsetDrawer::PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset)
{
    m_inner.PolyLineF(points, pen, Moved(offset));
}

void YOffsetDrawer::FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset)
{
    m_inner.FillPolygon(points, colour, mode, Moved(offset));
}

void YOffsetDrawer::FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode,
                                 const YPoint& offset)
{
    m_inner.FillPolygon(points, colour, mode, Moved(offset));
}

void YOffsetDrawer::PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset)
{
    m_inner.PaintHorizontalPolyLine(points, pen, Moved(offset));
}

void YOffsetDrawer::PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource& colours,
                                          int32_t mode, const YPoint& offset)
{
    // The base stays unmoved like the points: it joins their outline before the offset is added,
    // so moving it here would shift the base line twice.
    m_inner.PaintHorizontalGraph(points, base, colours, mode, Moved(offset));
}

void YOffsetDrawer::PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower,
                                                  const YColor& colour, int32_t mode, const YPoint& offset)
{
    m_inner.PaintHorizontalIntervalGraph(upper, lower, colour, mode, Moved(offset));
}

void YOffsetDrawer::SetPixel(const YPoint& point, const YColor& colour)
{
    m_inner.SetPixel(Moved(point), colour);
}

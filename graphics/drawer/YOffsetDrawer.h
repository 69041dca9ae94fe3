#pragma once

#include "graphics/drawer/YDrawer.h"

/// A drawer that paints through another one with every coordinate moved by a fixed offset, so
/// that code written for a surface whose origin is (0, 0) paints into a part of a larger one:
/// every point, rectangle and origin point passed down is moved by the offset (the text
/// rectangle too), the clip rectangle read back is moved back, and the caller's own rectangles
/// keep their values. It reports its size, or the inner drawer's size minus the offset when a
/// side of it is 0, and answers the style lookups through the inner drawer. Owns nothing; a
/// short-lived object of one paint call.
class YOffsetDrawer : public YDrawer
{
public:
    YOffsetDrawer(YDrawer& inner, YPoint offset, YSize size = YSize{0, 0}) noexcept;

    YDrawer& GetInner() const noexcept { return m_inner; }
    /// The offset added to every coordinate.
    YPoint GetOffset() const noexcept { return m_offset; }

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;

    YRect* GetClipRect(YRect& out) override;
    void SetClipRect(const YRect& rect) override;
    void PatBlt(const YRect& dest, const YBitmap& pattern, const YRect& patternPart, uint8_t alpha,
                int32_t mode) override;
    void BitBlt(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha, int32_t mode) override;
    void AlphaMask(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                   int32_t mode) override;
    void StretchBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                    int32_t mode) override;
    void StretchBlt(const YDoubleRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                    int32_t mode) override;
    void StretchBltH(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                     int32_t mode) override;
    void StretchBltV(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                     int32_t mode) override;
    void RotatedBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, float angle, uint8_t alpha,
                    int32_t mode) override;
    void StretchBltArc(const YRect& dest, const YBitmap& source, const YRect& sourcePart, double angle1, double angle2,
                       uint8_t alpha, int32_t mode) override;
    void AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags, const YColor& colour,
                        int32_t mode) override;
    void LineTo(const YPoint& point, const YPen& pen) override;
    void Line(const YPoint& a, const YPoint& b, const YPen& pen) override;
    void EndLineToF() override;
    void LineToF(const YDoublePoint& point, const YPen& pen) override;
    void Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen) override;
    void Rectangle(YRect& rect, const YColor& colour, int32_t mode) override;
    void FillRectangle(YRect& rect, const YColor& colour, int32_t mode) override;
    void FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                               int32_t mode) override;
    void RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) override;
    void FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) override;
    void Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) override;
    void FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) override;
    void FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode) override;
    void PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset) override;
    void PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) override;
    void FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset) override;
    void FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode,
                     const YPoint& offset) override;
    void PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) override;
    void PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource& colours, int32_t mode,
                              const YPoint& offset) override;
    void PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower, const YColor& colour,
                                      int32_t mode, const YPoint& offset) override;
    void SetPixel(const YPoint& point, const YColor& colour) override;

protected:
    YRect Moved(const YRect& rect) const noexcept;
    YPoint Moved(YPoint point) const noexcept;
    YDoublePoint Moved(const YDoublePoint& point) const noexcept;

private:
    YDrawer& m_inner;
    YPoint m_offset;
    YSize m_size;
};

#pragma once

#include "graphics/drawer/YDrawer.h"

class YBitmap;

/// The software drawer: paints into the pixels of a target `YBitmap` through one kernel per blend
/// mode (`YBitmapKernels`), the mode settled once per call. The clip rectangle lives in the target
/// bitmap, so every drawer on one bitmap shares it. Without a target (a drawer that only measures
/// text and asks the style) the drawing operations do nothing and the size is 0 x 0.
///
/// Each painting operation runs its kernel in a guard: a `YException` is dropped, any other
/// exception is reported as "SYSTEM EXCEPTION! YDrawerToYBitmap::" and the operation's name; the
/// bitmap keeps what was painted. GUI thread; never allocates, never waits.
class YDrawerToYBitmap : public YDrawer
{
public:
    /// A drawer on target (not owned; may be null).
    explicit YDrawerToYBitmap(YBitmap* target = nullptr) noexcept : m_target(target) {}

    /// The bitmap painted into, or null.
    YBitmap* GetTarget() const noexcept { return m_target; }
    void SetTarget(YBitmap* target) noexcept { m_target = target; }

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;

    /// The target's clip rectangle (empty without a target).
    YRect* GetClipRect(YRect& out) override;
    /// Gives rect to the target's `SetClip`: the clip becomes rect limited to the bitmap.
    void SetClipRect(const YRect& rect) override;
    /// Nothing for a pattern without pixels or a mode outside 1..26; otherwise the mode's
    /// `YBitmapKernels::PatBlt` with the colour (255, 255, 255, alpha), anchored at dest's
    /// top-left corner before clipping.
    void PatBlt(const YRect& dest, const YBitmap& pattern, const YRect& patternPart, uint8_t alpha,
                int32_t mode) override;
    /// Copy (12) is the target's `CopyRect`: all four bytes of the source, alpha not applied,
    /// `kChanged` set. Every other mode 1..26 is its `YBitmapKernels::BitBlt` with the colour
    /// (255, 255, 255, alpha).
    void BitBlt(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha, int32_t mode) override;
    /// The mode's `YBitmapKernels::AlphaMask` with copies of the rectangle and the colour.
    void AlphaMask(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                   int32_t mode) override;
    /// The blits that change the source's shape: nothing for a source without pixels or a mode
    /// outside 1..26; otherwise the mode's `YScaledBlitKernels` member with a copy of dest, the
    /// source part's edges as positions and the colour (255, 255, 255, alpha). `StretchBlt` samples
    /// bilinearly (a source narrower or lower than 2 pixels nearest); its Copy member is the
    /// target's `StretchCopy` and `RotatedBlt`'s its `RotatedCopy`, which set `kChanged`.
    void StretchBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                    int32_t mode) override;
    /// The integer form with dest's edges rounded to the nearest integers, ties to even.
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
    /// The mode's `YBitmapKernels::AlignedTextOut` with copies of the rectangle and the colour;
    /// nothing when the font has no face.
    void AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags,
                        const YColor& colour, int32_t mode) override;

    /// With the strip counter at 0 or less the current point becomes point and nothing is drawn;
    /// otherwise, for a pen mode of 1..26 and a point other than the current one, the mode's
    /// `YBitmapKernels::Line` draws from the current point to point, which becomes current (a mode
    /// outside 1..26 leaves the current point). The counter then rises by one.
    void LineTo(const YPoint& point, const YPen& pen) override;
    /// The pen mode's `YBitmapKernels::Line` from a to b; the current point and the strip counter
    /// stay.
    void Line(const YPoint& a, const YPoint& b, const YPen& pen) override;
    /// Sets the strip counter to 0.
    void EndLineToF() override { m_stripCounter = 0; }

    // The shapes (YDrawerToYBitmapShapes.cpp): each runs in the guard of the class comment under
    // its own name, in the kernel of its mode, the mode settled once per call.

    /// As `LineTo` on the target's current fractional point, through `YBitmapKernels::LineF`:
    /// a point within 1e-10 of the current one on both axes draws nothing and does not move it.
    void LineToF(const YDoublePoint& point, const YPen& pen) override;
    /// `YBitmapKernels::LineF` from a to b; the strip stays.
    void Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen) override;
    /// `YRectangleKernels::Rectangle`: each outline pixel once, Copy writing all four bytes.
    void Rectangle(YRect& rect, const YColor& colour, int32_t mode) override;
    /// Copy, and AlphaBlend with an opaque colour, set the pixels to the colour (`YBitmap::FillRect`,
    /// `kChanged` set); every other mode is `YRectangleKernels::FillRectangle`.
    void FillRectangle(YRect& rect, const YColor& colour, int32_t mode) override;
    /// `FillGradientLines` on the ordered rectangle.
    void FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                               int32_t mode) override;
    /// `YRectangleKernels::RoundRectangle`.
    void RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) override;
    /// `YRectangleKernels::FillRoundRectangle` with the radius lowered to (min(width, height) - 1) / 2.
    void FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) override;
    /// `YCircleKernels::Circle`.
    void Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) override;
    /// `YCircleKernels::FillCircle`.
    void FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) override;
    /// The triangle's sides (c-a, a-b, b-c) into an edge list for `YScanlineKernels::FillScanlines`.
    void FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode) override;
    /// `YBitmapKernels::Line` for each segment between points that differ, the target's current
    /// point set to the first point and then to each drawn vertex; fewer than two points or a mode
    /// outside 1..26 leave it.
    void PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset) override;
    /// As `PolyLine` with `YBitmapKernels::LineF` and the current fractional point; a point within
    /// 1e-10 of the last drawn vertex on both axes is dropped.
    void PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) override;
    /// The polygon's sides into an edge list for `YScanlineKernels::FillScanlines`.
    void FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset) override;
    /// The same for fractional points; a point that is not a number fills nothing.
    void FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode,
                     const YPoint& offset) override;
    /// The drawer's `PolyLineF`.
    void PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) override;
    /// Closes the curve down to base in the caller's array and fills it through the drawer's
    /// fractional `FillPolygon`; nothing for fewer than two points.
    void PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource& colours, int32_t mode,
                              const YPoint& offset) override;
    /// Appends the lower curve reversed to the upper one and fills it through the drawer's
    /// fractional `FillPolygon`; nothing for fewer than two upper points.
    void PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower, const YColor& colour,
                                      int32_t mode, const YPoint& offset) override;
    /// One 32-bit store inside the clip rectangle.
    void SetPixel(const YPoint& point, const YColor& colour) override;
    /// Number of `LineTo` calls since the current strip began.
    int32_t GetStripCounter() const noexcept { return m_stripCounter; }

private:
    YBitmap* m_target = nullptr;
    int32_t m_stripCounter = 0;
};

#pragma once

#include "graphics/drawer/YDrawer.h"

#include <cstdint>
#include <functional>

class YControl;
class YStyle;

/// The drawer a control paints through: every operation goes to the window's drawer with the
/// coordinates moved by the control's window position (`GetOffset`; the drawer's own `origin`
/// stays (0, 0), so that the text form that moves by it, `YDrawer::AlignedTextOut`, does not move
/// a second time), so a control paints in its own
/// coordinates, (0, 0) being its top-left corner. It reports the control's effective size and
/// carries the control, its paint state, its text shadow and the window's style instance. A
/// short-lived object of one paint call on the GUI thread.
class YControlDrawer : public YDrawer
{
public:
    /// A drawer over window (not owned) for control, moved by the control's window position, with
    /// the style instance of the control's window (or null) and, for a control with the text-shadow
    /// flag, that style's text shadow alpha.
    YControlDrawer(YDrawer& window, YControl& control, YStyle* style);

    /// Runs body with a measuring drawer of control: over an empty bitmap, with the style
    /// instance of the control's window, so that captions measure as they will paint.
    static void Measure(YControl& control, const std::function<void(YDrawer&)>& body);

    YControl& GetControl() const noexcept { return m_control; }
    /// The control's window position, added to every coordinate.
    YPoint GetOffset() const noexcept { return m_offset; }
    YDrawer& GetWindowDrawer() const noexcept { return m_window; }
    YStyle* GetStyle() const noexcept { return m_style; }

    /// The style lookups answer the window's style for the control and its paint state (font -1
    /// is the control's font); without a style they go to the window's drawer.
    YAlphaMask* GetStyleIcon(int32_t index) override;
    /// The style's message picture (0 "yes" to 4 "exclamation"); null for other numbers.
    YBitmap* GetStyleImage(int32_t index) override;
    YFont* GetStyleFont(int32_t index) override;
    YColor* GetStyleColor(YColor& out, int32_t index) override;
    YColor* AdjustStyleColor(YColor& out, const YColor& colour) override;
    int32_t GetStyleMetric(int32_t index) override;
    int32_t ScaleX(int32_t value) override;
    int32_t ScaleY(int32_t value) override;

    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    uint8_t* GetPaintState(uint8_t& out) override;
    void SetPaintState(uint8_t state) override { m_paintState = state; }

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

private:
    YRect Moved(const YRect& rect) const noexcept;
    YPoint Moved(YPoint point) const noexcept;
    YDoublePoint Moved(const YDoublePoint& point) const noexcept;

    YDrawer& m_window;
    YControl& m_control;
    YPoint m_offset;
    YStyle* m_style;
    int32_t m_width;
    int32_t m_height;
    uint8_t m_paintState;
};

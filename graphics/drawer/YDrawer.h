#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/drawer/YPen.h"
#include "graphics/raster/YDoublePoint.h"
#include "graphics/raster/YDoubleRect.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YPointArrays.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"

#include <cstdint>

class YAlphaMask;
class YBitmap;
class YColorSource;
class YFont;
struct YShape;

/// The drawing interface through which every control, caption, style painter and graph paints:
/// size queries, the style lookups made on behalf of the control being painted, clipping, bitmap
/// blits in blend modes and text. The software drawer (`YDrawerToYBitmap`) paints into a
/// `YBitmap`; proxy drawers shift coordinates by `origin` and forward to `delegate`.
///
/// Rectangles are inclusive; mode is a `YBlendMode` number, and 0 or any number outside 1..26
/// paints nothing. No operation keeps an argument after it returns or reports an error: a failure
/// while painting ends that operation and what was painted stays. A drawer is a short-lived
/// object of one paint pass on the GUI thread and holds no lock.
class YDrawer
{
public:
    YDrawer() noexcept = default;
    YDrawer(const YDrawer&) = delete;
    YDrawer& operator=(const YDrawer&) = delete;
    /// Frees nothing it does not own.
    virtual ~YDrawer();

    /// Width and height of the target.
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;

    /// The style lookups. The base forms forward to `delegate`; without one they answer nothing:
    /// null icon, image and font, a transparent black colour, the colour unchanged, metric 0, the
    /// value unscaled and paint state 0.
    ///
    /// The style's icon mask number index, decoded on first use and scaled to the GUI scale.
    virtual YAlphaMask* GetStyleIcon(int32_t index);
    /// The style's standard bitmap number index.
    virtual YBitmap* GetStyleImage(int32_t index);
    /// The style's font number index; -1 is the control's own font.
    virtual YFont* GetStyleFont(int32_t index);
    /// Writes the style's colour number index for the control and its paint state; returns &out.
    virtual YColor* GetStyleColor(YColor& out, int32_t index);
    /// Writes the colour adapted by the style to the control and its paint state; returns &out.
    virtual YColor* AdjustStyleColor(YColor& out, const YColor& colour);
    /// The style's integer metric number index.
    virtual int32_t GetStyleMetric(int32_t index);
    /// value x the style's GUI scale, rounded to the nearest integer.
    virtual int32_t ScaleX(int32_t value);
    virtual int32_t ScaleY(int32_t value);
    /// Writes the paint-state byte (1 enabled, 2 focused, 4 highlighted, 8 pressed); returns &out.
    virtual uint8_t* GetPaintState(uint8_t& out);
    /// Sets the paint-state byte.
    virtual void SetPaintState(uint8_t state);

    /// Writes the target's current clip rectangle; returns &out.
    virtual YRect* GetClipRect(YRect& out) = 0;
    /// Sets the clip rectangle (a software target clamps it to its bitmap).
    virtual void SetClipRect(const YRect& rect) = 0;
    /// Tiles patternPart of the pattern over dest, the tiling anchored at dest's top-left corner,
    /// the pattern's alphas scaled by alpha.
    virtual void PatBlt(const YRect& dest, const YBitmap& pattern, const YRect& patternPart, uint8_t alpha,
                        int32_t mode) = 0;
    /// Copies the source 1:1; sourceOrigin is the source pixel shown at dest's top-left corner.
    virtual void BitBlt(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha, int32_t mode) = 0;
    /// Paints the colour through the mask's coverage; maskOrigin is the mask pixel shown at dest's
    /// top-left corner.
    virtual void AlphaMask(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                           int32_t mode) = 0;
    /// Scales sourcePart of the source onto dest (bilinear), the source's alphas scaled by alpha.
    virtual void StretchBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                            int32_t mode) = 0;
    /// As the integer form with a fractional destination.
    virtual void StretchBlt(const YDoubleRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                            int32_t mode) = 0;
    /// Copies the rectangle and the colour and calls `AlphaMask`.
    virtual void AlphaMaskForward(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                                  int32_t mode);
    /// Copies the rectangle and calls `BitBlt`.
    virtual void BitBltForward(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha,
                               int32_t mode);
    /// Stretches sourcePart horizontally to dest's width and repeats its rows downwards from
    /// dest's top edge.
    virtual void StretchBltH(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                             int32_t mode) = 0;
    /// Stretches sourcePart vertically to dest's height and repeats its columns to the right from
    /// dest's left edge.
    virtual void StretchBltV(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                             int32_t mode) = 0;
    /// sourcePart scaled onto dest and turned by angle (radians; positive is counter-clockwise on
    /// screen) about dest's centre; the corners it leaves keep their pixels. sourcePart lies inside
    /// the source.
    virtual void RotatedBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, float angle,
                            uint8_t alpha, int32_t mode) = 0;
    /// sourcePart scaled onto dest, painted only inside the sector between the two angles (radians,
    /// either order) measured about dest's centre clockwise on screen from straight down.
    virtual void StretchBltArc(const YRect& dest, const YBitmap& source, const YRect& sourcePart, double angle1,
                               double angle2, uint8_t alpha, int32_t mode) = 0;
    /// Lays the text out in rect by the alignment flags (`YTextLayout`) and paints its glyphs;
    /// nothing when the font has no face.
    virtual void AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags,
                                const YColor& colour, int32_t mode) = 0;

    /// Continues the current strip to point with the pen (the first call of a strip only sets the
    /// current point).
    virtual void LineTo(const YPoint& point, const YPen& pen) = 0;
    /// One segment from a to b with the pen, both end pixels included.
    virtual void Line(const YPoint& a, const YPoint& b, const YPen& pen) = 0;
    /// Ends the current strip: the next `LineTo` or `LineToF` starts a new one.
    virtual void EndLineToF() = 0;

    /// The shapes. Rectangles are taken by reference and left ordered (left <= right, top <=
    /// bottom) whatever the mode; colours are copied; a mode outside 1..26 paints nothing.
    ///
    /// Continues the current strip to the fractional point with the pen (the first call of a
    /// strip only sets the current fractional point).
    virtual void LineToF(const YDoublePoint& point, const YPen& pen) = 0;
    /// One fractional segment from a to b with the pen.
    virtual void Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen) = 0;
    /// The one-pixel outline of rect.
    virtual void Rectangle(YRect& rect, const YColor& colour, int32_t mode) = 0;
    /// rect filled.
    virtual void FillRectangle(YRect& rect, const YColor& colour, int32_t mode) = 0;
    /// rect filled with a linear gradient from start (left column or top row) to end; direction 1
    /// runs along x, any other along y.
    virtual void FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                                       int32_t mode) = 0;
    /// The one-pixel outline of rect with quarter-circle corners of radius, antialiased.
    virtual void RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) = 0;
    /// rect filled with quarter-circle corners of radius, antialiased.
    virtual void FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) = 0;
    /// The antialiased one-pixel outline of the circle.
    virtual void Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) = 0;
    /// The antialiased disc.
    virtual void FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) = 0;
    /// The triangle a, b, c filled (closed, not antialiased).
    virtual void FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode) = 0;
    /// The open chain of one-pixel lines through points + offset with the pen.
    virtual void PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset) = 0;
    /// The open chain of fractional lines through points + offset with the pen.
    virtual void PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) = 0;
    /// The polygon through points + offset filled by the non-zero winding rule (closed, not
    /// antialiased); the last point joins the first.
    virtual void FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset) = 0;
    /// The same for fractional points, each truncated toward zero after the offset is added.
    virtual void FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode,
                             const YPoint& offset) = 0;
    /// A curve sampled from left to right, drawn as `PolyLineF`.
    virtual void PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) = 0;
    /// The area between the curve and row base, filled with the colour source's colour at 0. The
    /// points are lent: two are appended and removed again, so the caller gets its points back.
    virtual void PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource& colours, int32_t mode,
                                      const YPoint& offset) = 0;
    /// The band between the upper and the lower curve, filled. The upper points are lent: the
    /// lower ones are appended in reverse and removed again.
    virtual void PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower,
                                              const YColor& colour, int32_t mode, const YPoint& offset) = 0;
    /// Writes the colour's four bytes unblended into one pixel inside the clip.
    virtual void SetPixel(const YPoint& point, const YColor& colour) = 0;

    /// The gradient painter behind `FillRectangleGradient`: nothing for an empty rect; otherwise
    /// for each column (direction 1) or row (any other) of rect inside the clip rectangle, the
    /// position t = (n x 255) / D as a byte, n counted from rect's left (top) and D the width
    /// (height) minus 1, or 1 when that is below 2, and one `FillRectangle` of that line with end at
    /// t = 255, start at t = 0 and otherwise each byte (end x t + start x (255 - t)) >> 8.
    void FillGradientLines(const YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                           int32_t mode);

    /// The text operation as controls call it: nothing when the colour's alpha is 0 or the font has
    /// no face; rect is moved by the drawer's origin (in place); with a text shadow (fonts whose
    /// line height is 11 or more, shadow alpha ((colour alpha + 1) x textShadow) >> 8 not 0) the
    /// text is first painted one pixel right and down in the inverted colour with that alpha, then
    /// the text itself, both through the drawer's `AlignedTextOut` operation.
    static void AlignedTextOut(YDrawer& drawer, const YFont& font, YRect& rect, const YString& text, uint8_t flags,
                               const YColor& colour, int32_t mode);

    /// Bitmap layout painting, on every drawer through the operations above.
    ///
    /// The whole bitmap stretched (`StretchBlt`) into a rectangle of size centred on centre: its
    /// left and top are centre - size / 2 (truncating).
    void StretchBltCentered(YPoint centre, const YBitmap& bitmap, YSize size, uint8_t alpha, int32_t mode);
    /// part of the bitmap into dest by a layout (`YBitmapLayout`): Stretch `StretchBlt`, HPattern
    /// `StretchBltV` (tiled across, stretched down), VPattern `StretchBltH`, Pattern `PatBlt`
    /// (anchored at dest's top-left corner); nothing for a bitmap without pixels or a layout with
    /// the Disabled bit (4). Any other layout throws "Invalid bitmap layout flags specified for
    /// processing." (code 0).
    void PaintBitmapPart(const YRect& dest, const YBitmap& bitmap, const YRect& part, uint8_t layout, uint8_t alpha,
                         int32_t mode);
    /// Nine-part painting of part into dest: corners of corners.x x corners.y source pixels (held
    /// to (bitmap size - 1) / 2), edges and middle by their layouts (hfill the top and bottom
    /// edges, vfill the left and right ones, fill the middle). The corners are copied 1:1
    /// (`BitBlt`) unless scale is not 1 or dest is too small for two of them: then they are
    /// scaled by scale, or less so that two fit, and stretched. A dest of the part's size with no
    /// corners or scale 1 is one `BitBlt`. Returns the scale given to the corners (1 when they
    /// are not scaled); nothing and 1 for a bitmap without pixels. Throws as `PaintBitmapPart`.
    double PaintBitmapLayout(const YRect& dest, const YBitmap& bitmap, const YRect& part, YPoint corners, uint8_t fill,
                             uint8_t hfill, uint8_t vfill, uint8_t alpha, int32_t mode, double scale);

    /// An alpha mask's part fitted into target and painted in colour: the size (-1: the part's
    /// size) is shrunk to fit, its aspect kept, and placed by flags (1 left, 2 right, 4 fill the
    /// width, 8 top, 16 bottom, 32 fill the height; 0 centres both ways); a size other than the
    /// part's is a bilinear resampling of it. Returns the rectangle painted (empty for an empty
    /// mask, part or target).
    YRect PaintImageAligned(const YRect& target, const YAlphaMask& mask, const YRect& part, int32_t flags,
                            const YColor& colour, int32_t mode, YSize size = YSize{-1, -1});

    /// A bitmap's part placed inside target by alignment flags (1 left, 2 right, 4 fill the width,
    /// 8 top, 16 bottom, 32 fill the height; without a flag of an axis centred on it) and shrunk
    /// to fit, its aspect kept. The image's size is size, or the part's size when size.width is
    /// negative; a 1-pixel size draws one pixel, a size below 1 or an empty target nothing. Drawn
    /// 1:1 (`BitBltForward`) when its size stays the part's, else stretched (`StretchBlt`).
    /// Returns the rectangle drawn into, (0, 0, -1, -1) when nothing was drawn.
    YRect AlignedBitBlt(const YRect& target, const YBitmap& bitmap, const YRect& part, uint8_t flags, uint8_t alpha,
                        int32_t mode, YSize size = YSize{-1, -1});

    /// Shape painting for skins and style painters, on every drawer through the operations above.
    ///
    /// The bitmap scaled to rect's width at rect's top (its height in proportion, truncating);
    /// with footerRows > 0 its last footerRows rows are stretched over the rest of rect, otherwise
    /// the rest is filled with colour, its alpha scaled by alpha (nothing for alpha 0 in colour).
    /// Nothing for a bitmap without pixels.
    void PaintBitmapFitWidth(const YRect& rect, const YBitmap& bitmap, int32_t footerRows, const YColor& colour,
                             uint8_t alpha, int32_t mode);
    /// rect filled by a `YGradientType` through `FillRectangleGradient`: whole, or in halves split
    /// at the middle row (column) m = (top + bottom) / 2 with the first half up to m; a type
    /// outside 0..7 paints nothing.
    void FillGradient(const YRect& rect, const YColor& c1, const YColor& c2, int32_t type, int32_t mode);
    /// Two gradients out to the middle and back: direction 2 the top and bottom halves, c1 to c2
    /// and c2 to c1 down; any other direction the left and right halves, each filled in that
    /// direction.
    void FillGradientMirrored(const YRect& rect, const YColor& c1, const YColor& c2, int32_t direction, int32_t mode);
    /// A styled shape (`YShape`): its fill (inset by the line width under an outline; a gradient
    /// when the two fill colours differ) and its outline by the corner type: round corners through
    /// the round rectangles, 45-degree cut corners through polygons, rounded outer corners, line
    /// strips on named sides, outer triangles, or a plain outline of strips (a one-pixel
    /// `Rectangle` below a line width of 2). Nothing when both colours have alpha 0.
    void PaintShape(const YShape& shape);
    /// The left and right outline strips of a shape, lineWidth wide, shortened by inset at both ends.
    void PaintShapeSideLines(const YShape& shape, int32_t inset, bool left, bool right);
    /// The top and bottom outline strips of a shape, lineWidth high, shortened by inset at both ends.
    void PaintShapeTopBottomLines(const YShape& shape, int32_t inset, bool top, bool bottom);

    /// The drawer that answers the style lookups of the base forms and, in proxy drawers, receives
    /// the drawing; not owned; null in plain drawers.
    YDrawer* delegate = nullptr;
    /// The offset that proxy drawers add to every coordinate before forwarding.
    YPoint origin;
    /// The size a proxy drawer reports instead of its delegate's size minus origin; 0 is not set.
    YSize sizeOverride;
    /// Strength of the text shadow of `AlignedTextOut` (the static form); 0 means none.
    uint8_t textShadow = 0;
};

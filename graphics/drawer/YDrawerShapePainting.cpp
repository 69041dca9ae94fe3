// The shape painters of YDrawer that skins and style painters use: a bitmap fitted to a width,
// gradient fills by type, and the styled shape with its eleven corner types. They draw only
// through the drawer's operations, so they work on every drawer.
#include "graphics/drawer/YDrawer.h"

#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YShape.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YPointArrays.h"

#include <algorithm>

namespace
{
// The rectangle comes in by value because `FillRectangle` takes a non-const reference: const
// rectangles and temporaries from `Box` can be passed, and whatever the drawer does to its
// argument stays in this copy.
void FillOne(YDrawer& drawer, YRect rect, const YColor& colour, int32_t mode)
{
    drawer.FillRectangle(rect, colour, mode);
}

// By value for the same reason as `FillOne`; the gradient painters reuse one const rectangle and
// its halves across several calls.
void GradientOne(YDrawer& drawer, YRect rect, const YColor& from, const YColor& to, int32_t direction, int32_t mode)
{
    drawer.FillRectangleGradient(rect, from, to, direction, mode);
}

constexpr int32_t kAcross = 1; // FillRectangleGradient's direction along x; any other is along y
constexpr int32_t kDown = 0;

// Shape geometry is formed in 64 bits and every coordinate held to the int32 range (`YRect::Held`),
// so a shape anywhere in the range, however far its insets and corners reach, never wraps round.
struct Point64
{
    int64_t x, y;
};

// Each coordinate is held on its own and the order of the points is kept. With x = 2147483640 + 20
// the point lands on 2147483647 instead of turning negative.
YPointArray Points(std::initializer_list<Point64> points)
{
    YPointArray list;
    for (const Point64& p : points)
        list.Add(YPoint{YRect::Held(p.x), YRect::Held(p.y)});
    return list;
}

// The edges are inclusive and are not put in order: insets larger than half the size give a box
// whose right is less than its left, or bottom less than top.
YRect Box(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return YRect{YRect::Held(left), YRect::Held(top), YRect::Held(right), YRect::Held(bottom)};
}
} // namespace

// Scales the bitmap to the rectangle's width in proportion, then covers what is left below it,
// either by stretching the last footerRows rows of the bitmap or with the colour. A 100 x 50
// bitmap on a width of 200 becomes 100 rows high; with 10 footer rows the first stretch takes
// source rows 0 to 39 into T to T + 79, and rows 40 to 49 fill T + 80 to B.
void YDrawer::PaintBitmapFitWidth(const YRect& rect, const YBitmap& bitmap, int32_t footerRows, const YColor& colour,
                                  uint8_t alpha, int32_t mode)
{
    const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    // Both sizes are divisors below, so this test must stay ahead of the height calculation.
    if (w <= 0 || h <= 0)
        return;
    const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // The bitmap's height at the rectangle's width.
    const int64_t sh = (int64_t{R} - L + 1) * h / w;
    // Last row of the scaled bitmap, inclusive. It stays in 64 bits so that the comparison with B
    // further down uses the true value and not the held one.
    int64_t yEnd = T + sh - 1;
    int32_t sourceBottom = h - 1;
    if (footerRows > 0)
    {
        yEnd -= sh * footerRows / h;
        sourceBottom = h - 1 - footerRows;
    }
    StretchBlt(YRect{L, T, R, YRect::Held(yEnd)}, bitmap, YRect{0, 0, w - 1, sourceBottom}, alpha, mode);
    // Nothing remains when the rectangle has no width or the scaled bitmap already reaches its
    // bottom row.
    if (R < L || B <= yEnd)
        return;
    const YRect rest{L, YRect::Held(yEnd + 1), R, B};
    if (footerRows > 0)
        StretchBlt(rest, bitmap, YRect{0, sourceBottom + 1, w - 1, h - 1}, alpha, mode);
    else if (colour.Alpha() != 0)
    {
        // Multiplies the colour's alpha by the opacity. Adding 1 before the shift by 8 keeps full
        // values exact: 255 with 255 gives 256 * 255 >> 8 = 255, and 128 with 128 gives 129 * 128
        // >> 8 = 64.
        const uint32_t a = ((uint32_t{colour.Alpha()} + 1) * alpha) >> 8;
        FillOne(*this, rest, YColor((colour.Value() & 0x00FFFFFFu) | (a << 24)), mode);
    }
}

// Maps each gradient type to one or two fills. The double types split the rectangle at its middle
// and swap the colours in the second half, so that both halves have the same colour at the split.
void YDrawer::FillGradient(const YRect& rect, const YColor& c1, const YColor& c2, int32_t type, int32_t mode)
{
    // The sum is formed in 64 bits because two int32 edges can overflow. The middle row belongs to
    // the first half: rows 0 to 10 split into 0 to 5 and 6 to 10, so no row is painted twice.
    const int32_t mv = static_cast<int32_t>((int64_t{rect.top} + rect.bottom) / 2);
    const int32_t mh = static_cast<int32_t>((int64_t{rect.left} + rect.right) / 2);
    const YRect top{rect.left, rect.top, rect.right, mv}, bottom = Box(rect.left, int64_t{mv} + 1, rect.right, rect.bottom);
    const YRect left{rect.left, rect.top, mh, rect.bottom}, right = Box(int64_t{mh} + 1, rect.top, rect.right, rect.bottom);
    switch (static_cast<YGradientType>(type))
    {
    case YGradientType::Vertical: GradientOne(*this, rect, c1, c2, kDown, mode); break;
    case YGradientType::VerticalInverted: GradientOne(*this, rect, c2, c1, kDown, mode); break;
    case YGradientType::VerticalDouble:
        GradientOne(*this, top, c1, c2, kDown, mode);
        GradientOne(*this, bottom, c2, c1, kDown, mode);
        break;
    case YGradientType::VerticalDoubleInverted:
        GradientOne(*this, top, c2, c1, kDown, mode);
        GradientOne(*this, bottom, c1, c2, kDown, mode);
        break;
    case YGradientType::Horizontal: GradientOne(*this, rect, c1, c2, kAcross, mode); break;
    case YGradientType::HorizontalInverted: GradientOne(*this, rect, c2, c1, kAcross, mode); break;
    case YGradientType::HorizontalDouble:
        GradientOne(*this, left, c1, c2, kAcross, mode);
        GradientOne(*this, right, c2, c1, kAcross, mode);
        break;
    case YGradientType::HorizontalDoubleInverted:
        GradientOne(*this, left, c2, c1, kAcross, mode);
        GradientOne(*this, right, c1, c2, kAcross, mode);
        break;
    // An unknown type paints nothing, not even a plain fill.
    default: break;
    }
}

// Always two halves, c1 at the outer edges and c2 at the split. Direction 2 splits into top and
// bottom, every other value into left and right; the direction itself goes on to the drawer
// unchanged.
void YDrawer::FillGradientMirrored(const YRect& rect, const YColor& c1, const YColor& c2, int32_t direction,
                                   int32_t mode)
{
    if (direction == 2)
    {
        const int32_t m = static_cast<int32_t>((int64_t{rect.top} + rect.bottom) / 2);
        GradientOne(*this, YRect{rect.left, rect.top, rect.right, m}, c1, c2, direction, mode);
        GradientOne(*this, Box(rect.left, int64_t{m} + 1, rect.right, rect.bottom), c2, c1, direction, mode);
        return;
    }
    const int32_t m = static_cast<int32_t>((int64_t{rect.left} + rect.right) / 2);
    GradientOne(*this, YRect{rect.left, rect.top, m, rect.bottom}, c1, c2, direction, mode);
    GradientOne(*this, Box(int64_t{m} + 1, rect.top, rect.right, rect.bottom), c2, c1, direction, mode);
}

// The strips lie wholly inside the rectangle, and inset shortens them at both ends. With columns
// 10 to 50, rows 0 to 20, a line width of 3 and an inset of 3, the left strip is columns 10 to 12,
// the right one 48 to 50, both on rows 3 to 17.
void YDrawer::PaintShapeSideLines(const YShape& shape, int32_t inset, bool left, bool right)
{
    const YRect& r = shape.rect;
    const int64_t u = shape.lineWidth;
    if (left)
        FillOne(*this, Box(r.left, int64_t{r.top} + inset, r.left + u - 1, int64_t{r.bottom} - inset), shape.outlineColor,
                shape.outlineMode);
    if (right)
        FillOne(*this, Box(r.right - u + 1, int64_t{r.top} + inset, r.right, int64_t{r.bottom} - inset),
                shape.outlineColor, shape.outlineMode);
}

// The counterpart of `PaintShapeSideLines`; here inset shortens the strips at left and right.
// Callers choose the two insets together so that the corner squares are painted once or left to a
// corner painter.
void YDrawer::PaintShapeTopBottomLines(const YShape& shape, int32_t inset, bool top, bool bottom)
{
    const YRect& r = shape.rect;
    const int64_t u = shape.lineWidth;
    if (top)
        FillOne(*this, Box(int64_t{r.left} + inset, r.top, int64_t{r.right} - inset, r.top + u - 1), shape.outlineColor,
                shape.outlineMode);
    if (bottom)
        FillOne(*this, Box(int64_t{r.left} + inset, r.bottom - u + 1, int64_t{r.right} - inset, r.bottom),
                shape.outlineColor, shape.outlineMode);
}

namespace
{
// The fill of a shape: rect, moved inwards by the line width when there is an outline; a plain
// colour, or the gradient when the two fill colours differ in any byte.
void PaintShapeFill(YDrawer& drawer, const YShape& shape, bool outline)
{
    YRect r = shape.rect;
    // All four sides move in, even for the line corner types that draw a strip on one side only.
    // The fill therefore does not lie beneath the strips, which matters when the outline is
    // translucent.
    if (outline)
        r = Box(int64_t{r.left} + shape.lineWidth, int64_t{r.top} + shape.lineWidth, int64_t{r.right} - shape.lineWidth,
                int64_t{r.bottom} - shape.lineWidth);
    if (shape.fillColor == shape.fillColor2)
        FillOne(drawer, r, shape.fillColor, shape.fillMode);
    else
        drawer.FillGradient(r, shape.fillColor, shape.fillColor2, shape.gradientType, shape.fillMode);
}

// The outline strips of the line corner types 3 to 8, inset on their ends.
void PaintNamedSides(YDrawer& drawer, const YShape& shape, int32_t inset)
{
    switch (static_cast<YCornerType>(shape.cornerType))
    {
    case YCornerType::RoundLeftLine: drawer.PaintShapeSideLines(shape, inset, true, false); break;
    case YCornerType::RoundRightLine: drawer.PaintShapeSideLines(shape, inset, false, true); break;
    case YCornerType::RoundLeftRightLine: drawer.PaintShapeSideLines(shape, inset, true, true); break;
    case YCornerType::RoundTopLine: drawer.PaintShapeTopBottomLines(shape, inset, true, false); break;
    case YCornerType::RoundBottomLine: drawer.PaintShapeTopBottomLines(shape, inset, false, true); break;
    case YCornerType::RoundTopBottomLine: drawer.PaintShapeTopBottomLines(shape, inset, true, true); break;
    default: break;
    }
}

// Relies on these enumerators being consecutive. A type added between them also needs a case in
// `PaintNamedSides`, or it gets no outline.
bool IsLineCorner(int32_t t)
{
    return t >= static_cast<int32_t>(YCornerType::RoundLeftLine) && t <= static_cast<int32_t>(YCornerType::RoundTopBottomLine);
}
} // namespace

// Triangle and Round corners have painters of their own that return early. Every other shape gets
// the rectangular fill first and then an outline chosen by corner type and line width.
void YDrawer::PaintShape(const YShape& shape)
{
    // An alpha of 0 switches off the outline or the fill separately.
    const bool outline = shape.outlineColor.Alpha() != 0;
    const bool fill = shape.fillColor.Alpha() != 0;
    if (!outline && !fill)
        return;
    const int64_t L = shape.rect.left, T = shape.rect.top, R = shape.rect.right, B = shape.rect.bottom;
    const int64_t u = shape.lineWidth, o = shape.cornerSize;
    const int32_t t = shape.cornerType;
    const YPoint origin{0, 0};
    const bool sized = t == static_cast<int32_t>(YCornerType::Round) || t == static_cast<int32_t>(YCornerType::Triangle);
    // Round and Triangle need a corner size of at least 1; the other types form their corners from
    // the line width and need at least 2. A RoundExterior shape with line width 1 is thus drawn as
    // a plain rectangle.
    const bool cornered = t != 0 && (sized ? o >= 1 : u >= 2);
    if (cornered && t == static_cast<int32_t>(YCornerType::Triangle) && u < o)
    {
        // Corners cut at 45 degrees by o.
        if (u < 2)
        {
            // One list serves fill and outline, going down the left side and round through the
            // bottom. For a rectangle 0 to 20 with o = 5 it starts (0,5), (0,15), (5,20), (15,20).
            YPointArray octagon = Points({{L, T + o}, {L, B - o}, {L + o, B}, {R - o, B}, {R, B - o}, {R, T + o},
                                          {R - o, T}, {L + o, T}});
            if (fill)
                FillPolygon(octagon, shape.fillColor, shape.fillMode, origin);
            if (outline)
            {
                // Repeating the first point closes the outline. It is copied first, so `Add` is
                // not handed a reference into the list that it is extending.
                octagon.Add(YPoint(octagon[0]));
                PolyLine(octagon, YPen{shape.outlineColor, 1, shape.outlineMode}, origin);
            }
            return;
        }
        // The fill's left and bottom edges lie just inside the outline strips, its right and top
        // edges on their innermost pixels, so the outline has to be painted after it.
        if (fill)
            FillPolygon(Points({{L + u, T + o}, {L + u, B - o}, {L + o, B - u}, {R - o, B - u}, {R - u + 1, B - o},
                                {R - u + 1, T + o}, {R - o, T + u - 1}, {L + o, T + u - 1}}),
                        shape.fillColor, shape.fillMode, origin);
        if (outline)
        {
            const YColor& c = shape.outlineColor;
            const int32_t m = shape.outlineMode;
            FillPolygon(Points({{L, T + o}, {L + u, T + o}, {L + o + 1, T + u}, {L + o + 1, T}}), c, m, origin);
            FillPolygon(Points({{L, B - o - 1}, {L + u, B - o - 1}, {L + o + 1, B - u}, {L + o + 1, B}}), c, m, origin);
            FillPolygon(Points({{R, B - o - 1}, {R - u, B - o - 1}, {R - o, B - u}, {R - o, B}}), c, m, origin);
            FillPolygon(Points({{R, T + o}, {R - u, T + o}, {R - o, T + u}, {R - o, T}}), c, m, origin);
            // The slanted pieces above cover the rows and columns up to o from each corner, so the
            // straight strips start at o + 1. The sum is held because the parameter is 32 bits
            // wide.
            PaintShapeSideLines(shape, YRect::Held(o + 1), true, true);
            PaintShapeTopBottomLines(shape, YRect::Held(o + 1), true, true);
        }
        return;
    }
    if (cornered && t == static_cast<int32_t>(YCornerType::Round))
    {
        YRect r = shape.rect;
        if (fill)
            FillRoundRectangle(r, o, shape.fillColor, shape.fillMode);
        // The fill took r by reference and may have changed it, so the outline starts again from
        // the shape's rectangle.
        r = shape.rect;
        if (outline)
            RoundRectangle(r, o, shape.outlineColor, shape.outlineMode);
        return;
    }
    if (fill)
        PaintShapeFill(*this, shape, outline);
    if (!outline)
        return;
    if (!cornered)
    {
        // The line corner types keep their strips at any line width; the ends stay clear of the
        // corners by that width.
        if (IsLineCorner(t))
            PaintNamedSides(*this, shape, shape.lineWidth);
        else if (u < 2)
        {
            YRect r = shape.rect;
            Rectangle(r, shape.outlineColor, shape.outlineMode);
        }
        else
        {
            // The side strips run the full height and own the corner squares; the other two are
            // inset by the line width. Overlapping strips would blend a translucent outline twice
            // at the corners.
            PaintShapeSideLines(shape, 0, true, true);
            PaintShapeTopBottomLines(shape, shape.lineWidth, true, true);
        }
        return;
    }
    if (t == static_cast<int32_t>(YCornerType::RoundExterior))
    {
        // A disc of radius u in each corner square, centred on its inner corner, rounds the outer
        // corners of the outline.
        const YRect squares[4] = {Box(L, T, L + u - 1, T + u - 1), Box(L, B - u + 1, L + u - 1, B),
                                  Box(R - u + 1, B - u + 1, R, B), Box(R - u + 1, T, R, T + u - 1)};
        // Same order as the squares: top left, bottom left, bottom right, top right. The loop
        // pairs them by index.
        const YPointArray centres = Points({{L + u, T + u}, {L + u, B - u}, {R - u, B - u}, {R - u, T + u}});
        {
            // Each disc is clipped to its own square so that only the outer quarter shows. The
            // block ends the guard before the strips, which reach beyond these squares.
            YClipGuard guard(*this, squares[0], true);
            for (int corner = 0; corner < 4; ++corner)
            {
                if (corner > 0)
                    guard.Set(squares[corner], true);
                if (!guard.IsEmpty())
                    FillCircle(centres[corner], shape.lineWidth, shape.outlineColor, shape.outlineMode);
            }
        }
        PaintShapeSideLines(shape, shape.lineWidth, true, true);
        PaintShapeTopBottomLines(shape, shape.lineWidth, true, true);
    }
    else if (IsLineCorner(t))
        PaintNamedSides(*this, shape, shape.lineWidth);
    else if (t == static_cast<int32_t>(YCornerType::TriangleExterior))
    {
        // Builds the top and bottom bands row by row, each one pixel wider at both ends. For
        // columns 0 to 20 and u = 3 the top rows cover 2 to 18, 1 to 19 and 0 to 20.
        for (int64_t k = 0; k < u; ++k)
        {
            const int64_t a = L + u - 1 - k, b = R - u + k;
            FillOne(*this, Box(std::min(a, b), T + k, std::max(a, b), T + k), shape.outlineColor, shape.outlineMode);
            FillOne(*this, Box(std::min(a, b), B - k, std::max(a, b), B - k), shape.outlineColor, shape.outlineMode);
        }
        // The bands already include the corners, so the sides are inset by the line width and no
        // top or bottom strips follow.
        PaintShapeSideLines(shape, shape.lineWidth, true, true);
    }
}

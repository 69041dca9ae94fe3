/*
 * Draws lines, rectangles, triangles, polygons, thick polylines and graphs. A method usually
 * rejects modes that do not paint and coordinates that are not finite, then applies clip, colour
 * and blend mode, and only then sends vertices. Thick polylines and graphs build strips in the
 * shared work buffers, with normals from PolylineNormals, and draw them through DrawStrip. LineTo
 * and LineToF differ: they keep a strip open across calls, counted in m_stripCounter, until
 * EndLineToF closes it.
 */
#include "foundation/core/YCatchAll.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YColorSource.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "graphics/opengl/YOpenGLDrawing.h"
#include "platform/opengl/YOpenGL.h"

#include <algorithm>
#include <cmath>

// Lines, rectangles, triangles, polygons, polylines and graphs. Short fixed shapes go through
// begin/end; polylines, polygons and graphs through vertex arrays in the reused work buffers.

using namespace YOpenGLDrawing;

namespace
{
bool Finite(const YDoublePoint& p) noexcept
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// One bad point rejects the whole shape, as a NaN or infinite vertex would spoil the lines or
// triangles that use it. An empty array counts as finite, so callers test the count separately.
bool AllFinite(const YDoublePointArray& points) noexcept
{
    for (int32_t i = 0; i < points.Count(); ++i)
        if (!Finite(points[i]))
            return false;
    return true;
}

// Draws count vertices, not floats, from tightly packed pairs. Null colours mean the current GL
// colour; otherwise there must be one packed colour for each vertex. The colour array is switched
// off again so that later draws return to the current colour.
void DrawStrip(const float* vertices, const uint32_t* colours, int32_t count, GLenum primitive)
{
    YOpenGL& gl = GL();
    gl.VertexPointer(2, GL_FLOAT, 0, vertices);
    if (colours != nullptr)
    {
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    }
    gl.DrawArrays(primitive, 0, count);
    if (colours != nullptr)
        gl.DisableClientState(GL_COLOR_ARRAY);
}
} // namespace

// Adds a point to the open line strip, or opens one with this point as its start. The strip stays
// open between calls, so EndLineToF has to follow the last point before anything else is drawn.
void YDrawerOpenGL::LineTo(const YPoint& point, const YPen& pen)
{
    YCatchAll::Run("YDrawerOpenGL::LineTo", [&] {
        YOpenGL& gl = GL();
        // Clip, blend mode and line width cannot change between Begin and End, so the pen of the
        // first point decides them for the whole strip. Only the colour may follow the pen of
        // later points.
        if (m_stripCounter == 0)
        {
            ApplyClip();
            SetColor(pen.colour);
            SetBlendMode(pen.mode);
            gl.LineWidth(static_cast<float>(pen.width));
            gl.Begin(GL_LINE_STRIP);
        }
        else
            SetColor(pen.colour);
        gl.Vertex2i(point.x, point.y);
        ++m_stripCounter;
    });
}

// Shares the strip and its counter with LineTo. A point that is not finite is skipped, and the
// strip then runs from the last good point to the next one.
void YDrawerOpenGL::LineToF(const YDoublePoint& point, const YPen& pen)
{
    if (!Finite(point))
        return;
    YCatchAll::Run("YDrawerOpenGL::LineToF", [&] {
        YOpenGL& gl = GL();
        if (m_stripCounter == 0)
        {
            ApplyClip();
            SetColor(pen.colour);
            SetBlendMode(pen.mode);
            gl.LineWidth(static_cast<float>(pen.width));
            gl.Begin(GL_LINE_STRIP);
        }
        else
            SetColor(pen.colour);
        gl.Vertex2f(static_cast<float>(point.x), static_cast<float>(point.y));
        ++m_stripCounter;
    });
}

void YDrawerOpenGL::EndLineToF()
{
    YCatchAll::Run("YDrawerOpenGL::LineToF", [&] {
        // Only an open strip has a begin to end.
        if (m_stripCounter != 0)
            GL().End();
        // Back at 0, so the next point opens a new strip and applies its own pen.
        m_stripCounter = 0;
    });
}

void YDrawerOpenGL::Line(const YPoint& a, const YPoint& b, const YPen& pen)
{
    if (!IsPaintingBlendMode(pen.mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::Line", [&] {
        ApplyClip();
        SetColor(pen.colour);
        SetBlendMode(pen.mode);
        YOpenGL& gl = GL();
        gl.LineWidth(static_cast<float>(pen.width));
        gl.Begin(GL_LINES);
        gl.Vertex2i(a.x, a.y);
        gl.Vertex2i(b.x, b.y);
        gl.End();
    });
}

void YDrawerOpenGL::Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen)
{
    if (!IsPaintingBlendMode(pen.mode) || !Finite(a) || !Finite(b))
        return;
    YCatchAll::Run("YDrawerOpenGL::LineToF", [&] {
        ApplyClip();
        SetColor(pen.colour);
        SetBlendMode(pen.mode);
        YOpenGL& gl = GL();
        gl.LineWidth(static_cast<float>(pen.width));
        gl.Begin(GL_LINES);
        gl.Vertex2f(static_cast<float>(a.x), static_cast<float>(a.y));
        gl.Vertex2f(static_cast<float>(b.x), static_cast<float>(b.y));
        gl.End();
    });
}

// Vertices sit on the pixel coordinates themselves, without the half unit that FillRectangle adds,
// since the line is centred on them. The caller's rectangle goes through Order even when the mode
// paints nothing.
void YDrawerOpenGL::Rectangle(YRect& rect, const YColor& colour, int32_t mode)
{
    Order(rect);
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::Rectangle", [&] {
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        YOpenGL& gl = GL();
        gl.LineWidth(1);
        gl.Begin(GL_LINE_LOOP);
        gl.Vertex2i(rect.left, rect.top);
        gl.Vertex2i(rect.right, rect.top);
        gl.Vertex2i(rect.right, rect.bottom);
        gl.Vertex2i(rect.left, rect.bottom);
        gl.End();
    });
}

void YDrawerOpenGL::FillRectangle(YRect& rect, const YColor& colour, int32_t mode)
{
    Order(rect);
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::FillRectangle", [&] {
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        YOpenGL& gl = GL();
        // Half a unit beyond the inclusive edges: columns 10 to 19 become 9.5 to 19.5, ten units
        // wide. Without it the fill would be one pixel short in each direction.
        const float l = rect.left - 0.5f, r = rect.right + 0.5f, t = rect.top - 0.5f, b = rect.bottom + 0.5f;
        gl.Begin(GL_QUADS);
        gl.Vertex2f(l, t);
        gl.Vertex2f(r, t);
        gl.Vertex2f(r, b);
        gl.Vertex2f(l, b);
        gl.End();
    });
}

// Direction 1 runs from start on the left to end on the right; any other value runs from top to
// bottom. Unlike FillRectangle, a rectangle with swapped edges is rejected and not reordered.
void YDrawerOpenGL::FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                                          int32_t mode)
{
    if (rect.right < rect.left || rect.bottom < rect.top || !IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::FillRectangleGradient", [&] {
        ApplyClip();
        SetBlendMode(mode);
        YOpenGL& gl = GL();
        const float l = rect.left - 0.5f, r = rect.right + 0.5f, t = rect.top - 0.5f, b = rect.bottom + 0.5f;
        gl.Begin(GL_QUADS);
        // The colour is a vertex attribute and may change between Begin and End. The first two
        // vertices form the start edge and the last two the end edge, and GL blends between them.
        SetColor(start);
        if (direction == 1)
        {
            gl.Vertex2f(l, t);
            gl.Vertex2f(l, b);
            SetColor(end);
            gl.Vertex2f(r, b);
            gl.Vertex2f(r, t);
        }
        else
        {
            gl.Vertex2f(l, t);
            gl.Vertex2f(r, t);
            SetColor(end);
            gl.Vertex2f(r, b);
            gl.Vertex2f(l, b);
        }
        gl.End();
    });
}

// Fills the triangle with its corners pushed outwards, so that the pixels on its edges are covered
// too.
void YDrawerOpenGL::FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::FillTriangle", [&] {
        // Unit direction of an edge. Coinciding corners give a zero vector in place of a division
        // by zero, and the differences are taken in double to avoid integer overflow.
        const auto unit = [](YPoint from, YPoint to) {
            const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
            const double length = std::hypot(dx, dy);
            return length > 0 ? YDoublePoint{dx / length, dy / length} : YDoublePoint{0, 0};
        };
        const YDoublePoint ab = unit(a, b), bc = unit(b, c), ca = unit(c, a);
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        YOpenGL& gl = GL();
        // Moves a corner by half the arriving direction and against half the leaving one, which
        // points away from the triangle. For (0, 0), (10, 0), (0, 10) the first corner arrives
        // along (0, -1) and leaves along (1, 0), so it moves to (-0.5, -0.5).
        const auto vertex = [&](YPoint p, YDoublePoint in, YDoublePoint out) {
            gl.Vertex2f(static_cast<float>(p.x + 0.5 * (in.x - out.x)), static_cast<float>(p.y + 0.5 * (in.y - out.y)));
        };
        gl.Begin(GL_TRIANGLES);
        vertex(a, ca, ab);
        vertex(b, ab, bc);
        vertex(c, bc, ca);
        gl.End();
    });
}

void YDrawerOpenGL::PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset)
{
    if (points.Count() < 2 || !IsPaintingBlendMode(pen.mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::PolyLine", [&] {
        ApplyClip();
        SetColor(pen.colour);
        SetBlendMode(pen.mode);
        YOpenGL& gl = GL();
        gl.LineWidth(static_cast<float>(pen.width));
        gl.Begin(GL_LINE_STRIP);
        for (int32_t i = 0; i < points.Count(); ++i)
            gl.Vertex2i(offset.x + points[i].x, offset.y + points[i].y);
        gl.End();
    });
}

// Writes one normal per point to m_normals as x, y pairs, each of length scale unless the segments
// have no length. It needs at least two points, which the callers check beforehand.
void YDrawerOpenGL::PolylineNormals(const YDoublePointArray& points, double scale)
{
    const int32_t n = points.Count();
    double* normals = Grown(m_normals, static_cast<size_t>(n) * 2);
    const auto segment = [&](int32_t i, double& x, double& y) {
        const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        const double length = std::hypot(dx, dy);
        // The lower limit avoids a division by zero for repeated points, whose normal becomes (0,
        // 0). A segment going right has the normal (0, 1), which points down the screen.
        const double k = 1 / std::max(length, 1e-5);
        x = -dy * k;
        y = dx * k;
    };
    for (int32_t i = 1; i < n; ++i)
        segment(i, normals[2 * i], normals[2 * i + 1]);
    // The first point has no segment before it and borrows the normal of the first one. The last
    // point keeps the normal of its own segment, as the loop below stops before it.
    normals[0] = normals[2];
    normals[1] = normals[3];
    // Inner points take the mean direction of their two segments (the next segment's vector is
    // computed afresh, the buffer already holding the mean of earlier points).
    double nextX = 0, nextY = 0;
    double ownX = n > 1 ? normals[2] : 0, ownY = n > 1 ? normals[3] : 0;
    for (int32_t i = 1; i < n - 1; ++i)
    {
        segment(i + 1, nextX, nextY);
        const double sx = ownX + nextX, sy = ownY + nextY;
        // When the line doubles back, the two normals cancel and their sum has no usable
        // direction: (0, 1) and (0, -1) add up to nothing. The point then keeps the normal of the
        // segment that arrives at it. Otherwise, right followed by down gives (-1, 1) / 1.414.
        if (std::fabs(sx) + std::fabs(sy) > 0.5)
        {
            const double length = std::hypot(sx, sy);
            normals[2 * i] = sx / length;
            normals[2 * i + 1] = sy / length;
        }
        else
        {
            normals[2 * i] = ownX;
            normals[2 * i + 1] = ownY;
        }
        // Carries the unaveraged normal of the next segment forward, so each mean involves just
        // two segments.
        ownX = nextX;
        ownY = nextY;
    }
    if (std::fabs(scale - 1) >= 1e-10)
        for (int32_t i = 0; i < 2 * n; ++i)
            normals[i] *= scale;
}

// Pens up to width 1 use a GL line strip. Wider ones are built from three triangle strips along
// the normals: a fading fringe on each side and a solid core.
void YDrawerOpenGL::PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset)
{
    const int32_t n = points.Count();
    if (n < 2 || !IsPaintingBlendMode(pen.mode) || !AllFinite(points))
        return;
    YCatchAll::Run("YDrawerOpenGL::PolyLineF", [&] {
        ApplyClip();
        const double w = pen.width;
        float* v = Grown(m_vertices, static_cast<size_t>(n) * 4);
        if (w <= 1)
        {
            SetColor(pen.colour);
            SetBlendMode(pen.mode);
            GL().LineWidth(static_cast<float>(w));
            for (int32_t i = 0; i < n; ++i)
            {
                v[2 * i] = static_cast<float>(points[i].x + offset.x);
                v[2 * i + 1] = static_cast<float>(points[i].y + offset.y);
            }
            DrawStrip(v, nullptr, n, GL_LINE_STRIP);
            return;
        }
        SetBlendMode(pen.mode);
        // Half the width of the solid core. For width 5 it is 2, the normals are scaled to that
        // length, and e = 3 / 2 = 1.5 puts the outer rim of the fringe at 3, so the edge fades
        // over one pixel.
        const double d = w / 2 - 0.5;
        PolylineNormals(points, d);
        const double e = (w / 2 + 0.5) / d;
        uint32_t* colours = Grown(m_colours, static_cast<size_t>(n) * 2);
        const uint32_t opaque = Packed(pen.colour), clear = opaque & 0x00FFFFFFu;
        for (int32_t i = 0; i < n; ++i)
        {
            // The first vertex of each pair is the clear outer rim and the second the opaque edge
            // of the core, matching the argument order of band.
            colours[2 * i] = clear;
            colours[2 * i + 1] = opaque;
        }
        // Writes one pair per point at two multiples of its normal. All three strips use the same
        // buffer, so each must be drawn before the next band is written.
        const auto band = [&](double outer, double inner) {
            for (int32_t i = 0; i < n; ++i)
            {
                const double px = points[i].x + offset.x, py = points[i].y + offset.y;
                const double nx = m_normals[2 * i], ny = m_normals[2 * i + 1];
                v[4 * i] = static_cast<float>(px + outer * nx);
                v[4 * i + 1] = static_cast<float>(py + outer * ny);
                v[4 * i + 2] = static_cast<float>(px + inner * nx);
                v[4 * i + 3] = static_cast<float>(py + inner * ny);
            }
        };
        band(e, 1);
        DrawStrip(v, colours, 2 * n, GL_TRIANGLE_STRIP);
        band(-e, -1);
        DrawStrip(v, colours, 2 * n, GL_TRIANGLE_STRIP);
        // Set only now because the current colour is undefined after a draw with the colour array
        // enabled, and the core is drawn without that array.
        SetColor(pen.colour);
        band(1, -1);
        DrawStrip(v, nullptr, 2 * n, GL_TRIANGLE_STRIP);
    });
}

// The outline closes itself from the last point to the first. GL_POLYGON is defined for convex
// outlines only, so concave shapes are not suited to this method.
void YDrawerOpenGL::FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset)
{
    if (points.Count() < 3 || !IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::FillPolygon", [&] {
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        YOpenGL& gl = GL();
        gl.Begin(GL_POLYGON);
        for (int32_t i = 0; i < points.Count(); ++i)
            gl.Vertex2i(offset.x + points[i].x, offset.y + points[i].y);
        gl.End();
    });
}

void YDrawerOpenGL::FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode,
                                const YPoint& offset)
{
    if (points.Count() < 3 || !IsPaintingBlendMode(mode) || !AllFinite(points))
        return;
    YCatchAll::Run("YDrawerOpenGL::FillPolygon", [&] {
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        YOpenGL& gl = GL();
        gl.Begin(GL_POLYGON);
        for (int32_t i = 0; i < points.Count(); ++i)
            gl.Vertex2f(static_cast<float>(offset.x + points[i].x), static_cast<float>(offset.y + points[i].y));
        gl.End();
    });
}

// Draws a thick curve whose points run from left to right, one column per point. It first gives
// each column a vertical extent, widens the extents where the curve is steep, and then draws a
// fringe above, a fringe below and the solid band.
void YDrawerOpenGL::PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset)
{
    const int32_t n = points.Count();
    if (n < 2 || !IsPaintingBlendMode(pen.mode) || !AllFinite(points))
        return;
    if (pen.width <= 1)
    {
        PolyLineF(points, pen, offset);
        return;
    }
    YCatchAll::Run("YDrawerOpenGL::PaintHorizontalPolyLine", [&] {
        ApplyClip();
        SetColor(pen.colour);
        SetBlendMode(pen.mode);
        // Half the solid height; the fringes add the remaining half pixel and fade over one pixel.
        const double h = pen.width / 2.0 - 0.5;
        // Pairs (top, bottom) of every column: x, top y, x, bottom y.
        float* v = Grown(m_vertices, static_cast<size_t>(n) * 4);
        for (int32_t i = 0; i < n; ++i)
        {
            const auto x = static_cast<float>(points[i].x + offset.x);
            const double y = points[i].y + offset.y;
            v[4 * i] = x;
            v[4 * i + 1] = static_cast<float>(y - h);
            v[4 * i + 2] = x;
            v[4 * i + 3] = static_cast<float>(y + h);
        }
        // Widening makes sense only for columns one pixel apart, and the first two points are
        // taken as the measure. There are width - 1 passes, looking in turn at the left and the
        // right neighbour, so extents spread about half the width each way.
        if (points[1].x == points[0].x + 1)
            for (int32_t k = 2; k <= pen.width; ++k)
            {
                // Each pass reads the neighbour's values from before the pass.
                if (k % 2 == 0)
                    for (int32_t i = n - 1; i >= 1; --i)
                    {
                        float* own = v + 4 * i;
                        const float* left = v + 4 * (i - 1);
                        own[1] = std::min({own[1], left[1], left[3]});
                        own[3] = std::max({own[3], left[1], left[3]});
                    }
                else
                    for (int32_t i = 0; i < n - 1; ++i)
                    {
                        float* own = v + 4 * i;
                        const float* right = v + 4 * (i + 1);
                        own[1] = std::min({own[1], right[1], right[3]});
                        own[3] = std::max({own[3], right[1], right[3]});
                    }
            }
        PolylineNormals(points, 1);
        // A separate buffer, since v is still needed for the solid band after both fringes.
        float* f = Grown(m_fringe, static_cast<size_t>(n) * 4);
        uint32_t* colours = Grown(m_colours, static_cast<size_t>(n) * 2);
        const uint32_t opaque = Packed(pen.colour), clear = opaque & 0x00FFFFFFu;
        for (int32_t i = 0; i < n; ++i)
        {
            colours[2 * i] = opaque;
            colours[2 * i + 1] = clear;
        }
        // Takes the top (side 0) or bottom (side 2) edge of the band as the opaque side and puts
        // the clear side one unit along the normal.
        const auto fringe = [&](int32_t side, double sign) {
            for (int32_t i = 0; i < n; ++i)
            {
                const float x = v[4 * i + side], y = v[4 * i + side + 1];
                f[4 * i] = x;
                f[4 * i + 1] = y;
                f[4 * i + 2] = static_cast<float>(x + sign * m_normals[2 * i]);
                f[4 * i + 3] = static_cast<float>(y + sign * m_normals[2 * i + 1]);
            }
            DrawStrip(f, colours, 2 * n, GL_TRIANGLE_STRIP);
        };
        // The normals point down the screen for a curve going right: top − N is above it.
        fringe(0, -1);
        fringe(2, 1);
        // The fringes used the colour array, which leaves the current colour undefined, so it is
        // set again for the band.
        SetColor(pen.colour);
        DrawStrip(v, nullptr, 2 * n, GL_TRIANGLE_STRIP);
    });
}

// Fills the area between the curve and a horizontal base line, with a colour from the source for
// each column. Fewer than three points paint nothing.
void YDrawerOpenGL::PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource& colours, int32_t mode,
                                         const YPoint& offset)
{
    const int32_t n = points.Count();
    if (n < 3 || !IsPaintingBlendMode(mode) || !AllFinite(points))
        return;
    YCatchAll::Run("YDrawerOpenGL::PaintHorizontalGraph", [&] {
        ApplyClip();
        YColor colour;
        colours.GetColor(colour, 0.0);
        SetColor(colour);
        SetBlendMode(mode);
        float* v = Grown(m_vertices, static_cast<size_t>(n) * 4);
        uint32_t* c = Grown(m_colours, static_cast<size_t>(n) * 2);
        const bool colourBase = colours.ColorsBaseLine();
        const uint32_t baseColour = Packed(colour);
        for (int32_t i = 0; i < n; ++i)
        {
            const auto x = static_cast<float>(points[i].x + offset.x);
            v[4 * i] = x;
            v[4 * i + 1] = static_cast<float>(points[i].y + offset.y);
            v[4 * i + 2] = x;
            v[4 * i + 3] = static_cast<float>(base + offset.y);
            // The position in the colour source depends on the index and not on x: four points
            // take 0, 0.25, 0.5 and 0.75, so 1 is not reached.
            const float t = static_cast<float>(i) * (1.0f / static_cast<float>(n));
            YColor at;
            colours.GetColorAt(at, t);
            c[2 * i] = Packed(at);
            if (colourBase)
            {
                colours.GetColorAt(at, t);
                c[2 * i + 1] = Packed(at);
            }
            else
                c[2 * i + 1] = baseColour; // the base takes the graph's colour at 0
        }
        DrawStrip(v, c, 2 * n, GL_TRIANGLE_STRIP);
    });
}

// Fills the band between two curves by joining points of equal index, whose x may differ.
void YDrawerOpenGL::PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower,
                                                 const YColor& colour, int32_t mode, const YPoint& offset)
{
    // Surplus points of the longer curve are not drawn, but they are still tested, so a value
    // there that is not finite suppresses the whole band.
    const int32_t n = std::min(upper.Count(), lower.Count());
    if (n < 3 || !IsPaintingBlendMode(mode) || !AllFinite(upper) || !AllFinite(lower))
        return;
    YCatchAll::Run("YDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        float* v = Grown(m_vertices, static_cast<size_t>(n) * 4);
        for (int32_t i = 0; i < n; ++i)
        {
            v[4 * i] = static_cast<float>(upper[i].x + offset.x);
            v[4 * i + 1] = static_cast<float>(upper[i].y + offset.y);
            v[4 * i + 2] = static_cast<float>(lower[i].x + offset.x);
            v[4 * i + 3] = static_cast<float>(lower[i].y + offset.y);
        }
        DrawStrip(v, nullptr, 2 * n, GL_TRIANGLE_STRIP);
    });
}

// Paints one point, also for circles without a usable radius. It takes no mode and sets the blend
// function directly, so the colour is mixed in by its alpha.
void YDrawerOpenGL::SetPixel(const YPoint& point, const YColor& colour)
{
    YCatchAll::Run("YDrawerOpenGL::SetPixel", [&] {
        ApplyClip();
        SetColor(colour);
        YOpenGL& gl = GL();
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.Begin(GL_POINTS);
        gl.Vertex2i(point.x, point.y);
        gl.End();
    });
}

/*
 * Draws circles and rounded rectangles, outlined or filled. ComputeQuarterArc puts one quarter of
 * the arc into m_arcX and m_arcY, and the drawing methods mirror or turn it into all four quarters
 * in the shared m_vertices buffer. Filled shapes with a radius up to 64 instead paint a coverage
 * mask that is built on first use and kept by radius. The arc and vertex buffers are overwritten
 * by the next shape, so their content counts only until the draw call.
 */
#include "foundation/core/YCatchAll.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "graphics/opengl/YOpenGLDrawing.h"
#include "platform/opengl/YOpenGL.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Circles and rounded rectangles: small filled ones are cached coverage masks painted through
// `AlphaMask`, larger ones vertex arrays (discs with a fading fringe); outlines are smoothed line
// loops.

using namespace YOpenGLDrawing;

namespace
{
// The arc points of a quarter circle: one per pixel of radius, up to this many.
constexpr int32_t kMaxArcPoints = 4096;
} // namespace

// Fills the first n entries with points strictly inside the quarter; the two end points are left
// out, and callers add them exactly. By default the points are offsets from the centre, going from
// the top to the right. With fromCorner they are distances from the corner of the bounding square,
// going from (0, radius) to (radius, 0).
void YDrawerOpenGL::ComputeQuarterArc(double radius, int32_t n, bool fromCorner)
{
    Grown(m_arcX, static_cast<size_t>(n));
    Grown(m_arcY, static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        // Dividing by n + 1 keeps both ends out: with n = 1 the only point lies at 45 degrees,
        // which for radius 10 is (7.07, 7.07) from the centre or (2.93, 2.93) from the corner.
        const double theta = (i + 1) * (std::numbers::pi / 2) / (n + 1);
        if (fromCorner)
        {
            m_arcX[i] = radius - radius * std::cos(theta);
            m_arcY[i] = radius - radius * std::sin(theta);
        }
        else
        {
            m_arcX[i] = radius * std::sin(theta);
            m_arcY[i] = radius * std::cos(theta);
        }
    }
}

namespace
{
// The ring of 4n + 4 points around (x, y) at radius r from the quarter arc of n points, clockwise
// from the top, written at every stride-th float pair of out.
void Ring(float* out, int32_t stride, double x, double y, double r, const std::vector<double>& X,
          const std::vector<double>& Y, int32_t n)
{
    int32_t k = 0;
    // With stride 2 every other pair stays free, so a second ring can be interleaved by starting
    // one pair later; point 3 then lands at out[12] and out[13].
    const auto put = [&](double px, double py) {
        out[2 * stride * k] = static_cast<float>(px);
        out[2 * stride * k + 1] = static_cast<float>(py);
        ++k;
    };
    put(x, y - r);
    for (int32_t i = 0; i < n; ++i)
        put(x + X[i], y - Y[i]);
    put(x + r, y);
    // Swapping X and Y and changing a sign turns the arc by 90 degrees, so one computed quarter
    // serves all four. The axis points between the loops are exact and occur once each.
    for (int32_t i = 0; i < n; ++i)
        put(x + Y[i], y + X[i]);
    put(x, y + r);
    for (int32_t i = 0; i < n; ++i)
        put(x - X[i], y + Y[i]);
    put(x - r, y);
    for (int32_t i = 0; i < n; ++i)
        put(x - Y[i], y - X[i]);
}
} // namespace

// Outlines the circle with a one pixel line loop of 4n + 4 points, which is 44 for radius 10.
void YDrawerOpenGL::Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    // No ring can be built without a radius, so a single point stands for the circle; it is drawn
    // with the blending of SetPixel, which takes no mode.
    if (radius <= 0)
    {
        SetPixel(centre, colour);
        return;
    }
    YCatchAll::Run("YDrawerOpenGL::Circle", [&] {
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        GL().LineWidth(1);
        const int32_t n = std::min(radius, kMaxArcPoints);
        ComputeQuarterArc(radius, n, false);
        float* v = Grown(m_vertices, (4 * static_cast<size_t>(n) + 4) * 2);
        Ring(v, 1, centre.x, centre.y, radius, m_arcX, m_arcY, n);
        GL().VertexPointer(2, GL_FLOAT, 0, v);
        GL().DrawArrays(GL_LINE_LOOP, 0, 4 * n + 4);
    });
}

// Radii up to 64 go through a cached mask; larger discs are a solid polygon plus a ring that fades
// to transparent at the rim.
void YDrawerOpenGL::FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    if (radius < 1)
    {
        SetPixel(centre, colour);
        return;
    }
    YCatchAll::Run("YDrawerOpenGL::FillCircle", [&] {
        if (radius <= 64)
        {
            YAlphaMask& mask = m_discMasks[radius - 1];
            // An empty mask marks a radius not used so far. The mask holds coverage only, so one
            // per radius serves every colour.
            if (mask.GetWidth() == 0 || mask.GetHeight() == 0)
            {
                mask.Create(YSize{2 * radius + 1, 2 * radius + 1});
                mask.Fill(0);
                mask.FillCircle(YPoint{radius, radius}, radius, 255);
            }
            // Covers 2 * radius + 1 pixels each way, the size of the mask, so it is painted
            // unscaled. AlphaMask sets clip, colour and blend mode itself.
            const YRect place{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
            AlphaMask(place, mask, YPoint{}, colour, mode);
            return;
        }
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        const int32_t n = std::min(radius, kMaxArcPoints);
        // The solid part ends half a pixel inside the radius and the fringe half a pixel outside,
        // so the edge fades over one pixel.
        const double inner = radius - 0.5;
        ComputeQuarterArc(inner, n, false);
        // Two interleaved rings and one repeated pair that closes the strip: radius 100 gives
        // rings of 404 points and 810 vertices in all.
        const int32_t ring = 4 * n + 4, all = 2 * ring + 2;
        float* v = Grown(m_vertices, static_cast<size_t>(all) * 2);
        Ring(v, 2, centre.x, centre.y, inner, m_arcX, m_arcY, n);
        // Scales the inner arc to the outer radius, which spares a second round of sines. This
        // must wait until the inner ring has been written.
        const double grow = (radius + 0.5) / inner;
        for (int32_t i = 0; i < n; ++i)
        {
            m_arcX[i] *= grow;
            m_arcY[i] *= grow;
        }
        Ring(v + 2, 2, centre.x, centre.y, radius + 0.5, m_arcX, m_arcY, n);
        // Repeats the first inner and outer point at the end, so it has to follow both rings.
        std::copy(v, v + 4, v + 2 * (all - 2));
        uint32_t* c = Grown(m_colours, static_cast<size_t>(all));
        // Same colour with the top byte cleared, which is the alpha byte where the low byte comes
        // first in memory. Even vertices are inner and opaque, odd ones outer and clear.
        const uint32_t opaque = Packed(colour), clear = opaque & 0x00FFFFFFu;
        for (int32_t i = 0; i < all; ++i)
            c[i] = (i % 2 == 0) ? opaque : clear;
        YOpenGL& gl = GL();
        // A stride of 16 bytes skips the outer points, so the polygon takes only the inner ring.
        // It is drawn before the fringe, because the current colour is undefined after a draw with
        // the colour array enabled.
        gl.VertexPointer(2, GL_FLOAT, 16, v);
        gl.DrawArrays(GL_POLYGON, 0, ring);
        gl.VertexPointer(2, GL_FLOAT, 0, v);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, all);
        gl.DisableClientState(GL_COLOR_ARRAY);
    });
}

// Outlines the rectangle as one closed line loop. With a radius below 1 it is a plain Rectangle,
// called on a copy because that method reorders its argument.
void YDrawerOpenGL::RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode)
{
    if (radius < 1)
    {
        YRect copy = rect;
        Rectangle(copy, colour, mode);
        return;
    }
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::RoundRectangle", [&] {
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        GL().LineWidth(1);
        const int32_t n = std::min(radius, kMaxArcPoints);
        ComputeQuarterArc(radius, n, true);
        const double q = radius;
        float* v = Grown(m_vertices, (4 * static_cast<size_t>(n) + 8) * 2);
        const double L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
        int32_t k = 0;
        const auto put = [&](double x, double y) {
            v[2 * k] = static_cast<float>(x);
            v[2 * k + 1] = static_cast<float>(y);
            ++k;
        };
        // Runs clockwise from the end of the top left arc. Each corner contributes its two tangent
        // points and n arc points, hence 4n + 8 vertices; the straight sides arise between
        // neighbouring tangent points.
        put(L + q, T);
        put(R - q, T);
        for (int32_t i = 0; i < n; ++i)
            put(R - m_arcY[i], T + m_arcX[i]);
        put(R, T + q);
        put(R, B - q);
        for (int32_t i = 0; i < n; ++i)
            put(R - m_arcX[i], B - m_arcY[i]);
        put(R - q, B);
        put(L + q, B);
        for (int32_t i = 0; i < n; ++i)
            put(L + m_arcY[i], B - m_arcX[i]);
        put(L, B - q);
        put(L, T + q);
        for (int32_t i = 0; i < n; ++i)
            put(L + m_arcX[i], T + m_arcY[i]);
        GL().VertexPointer(2, GL_FLOAT, 0, v);
        GL().DrawArrays(GL_LINE_LOOP, 0, k);
    });
}

// Fills the shape from four corner pieces and three bars, or for large radii as one triangle
// strip.
void YDrawerOpenGL::FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode)
{
    Order(rect);
    const int64_t width = int64_t{rect.right} - rect.left + 1, height = int64_t{rect.bottom} - rect.top + 1;
    // Limits the radius so that two corners leave at least one row and one column between them:
    // for 20 by 11 pixels, radius 8 becomes (11 - 1) / 2 = 5. A side of one or two pixels gives 0
    // and so a plain rectangle.
    const auto r = static_cast<int32_t>(std::min<int64_t>(radius, (std::min(width, height) - 1) / 2));
    if (r < 1)
    {
        YRect copy = rect;
        FillRectangle(copy, colour, mode);
        return;
    }
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::FillRoundRectangle", [&] {
        const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
        if (r <= 64)
        {
            // The mask is 2r pixels square and holds all four rounded corners, each in its own
            // quarter of r by r pixels.
            YAlphaMask& mask = m_cornerMasks[r - 1];
            if (mask.GetWidth() == 0 || mask.GetHeight() == 0)
            {
                mask.Create(YSize{2 * r, 2 * r});
                mask.Fill(0);
                mask.FillRoundRectangle(YRect{0, 0, 2 * r - 1, 2 * r - 1}, r, 255);
            }
            // The origin picks the quarter of the mask, and dest limits it to r by r pixels.
            // Corners and bars do not overlap, so a translucent colour is blended once per pixel.
            AlphaMask(YRect{L, T, L + r - 1, T + r - 1}, mask, YPoint{0, 0}, colour, mode);
            AlphaMask(YRect{L, B - r + 1, L + r - 1, B}, mask, YPoint{0, r}, colour, mode);
            AlphaMask(YRect{R - r + 1, T, R, T + r - 1}, mask, YPoint{r, 0}, colour, mode);
            AlphaMask(YRect{R - r + 1, B - r + 1, R, B}, mask, YPoint{r, r}, colour, mode);
            YRect top{L + r, T, R - r, T + r - 1};
            YRect bottom{L + r, B - r + 1, R - r, B};
            YRect middle{L, T + r, R, B - r};
            if (top.left <= top.right)
            {
                FillRectangle(top, colour, mode);
                FillRectangle(bottom, colour, mode);
            }
            if (middle.top <= middle.bottom)
                FillRectangle(middle, colour, mode);
            return;
        }
        ApplyClip();
        SetColor(colour);
        SetBlendMode(mode);
        const int32_t n = std::min(r, kMaxArcPoints);
        ComputeQuarterArc(r, n, true);
        // Edges lie half a unit outside the inclusive rectangle, as in FillRectangle.
        const double l = L - 0.5, t = T - 0.5, rr = R + 0.5, b = B + 0.5;
        float* v = Grown(m_vertices, (4 * static_cast<size_t>(n) + 4) * 2);
        int32_t k = 0;
        const auto put = [&](double x, double y) {
            v[2 * k] = static_cast<float>(x);
            v[2 * k + 1] = static_cast<float>(y);
            ++k;
        };
        // The strip goes from left to right in pairs of an upper and a lower point at the same x,
        // so each pair closes a vertical slice of the shape.
        put(l, t + r);
        put(l, b - r);
        for (int32_t i = 0; i < n; ++i)
        {
            put(l + m_arcX[i], t + m_arcY[i]);
            put(l + m_arcX[i], b - m_arcY[i]);
        }
        // On the right the arrays swap roles: m_arcY falls from nearly r towards 0, which moves x
        // out to the edge while m_arcX pulls the ends in. The flat middle is the slice between the
        // last left pair and the first right pair.
        for (int32_t i = 0; i < n; ++i)
        {
            put(rr - m_arcY[i], t + m_arcX[i]);
            put(rr - m_arcY[i], b - m_arcX[i]);
        }
        put(rr, t + r);
        put(rr, b - r);
        GL().VertexPointer(2, GL_FLOAT, 0, v);
        GL().DrawArrays(GL_TRIANGLE_STRIP, 0, k);
    });
}

/*
 * Paints bitmaps, coverage masks and text as textured primitives in immediate mode. A public blit
 * first drops modes that do not paint, sets the current colour, fetches a texture from
 * YOpenGLTexture::Get and usually hands over to PaintGLTexture, which applies clip and blend mode,
 * binds the texture and emits one quad. The rotated and arc blits do those last steps themselves,
 * because their outline is not an upright rectangle. Text goes glyph by glyph through AlphaMask.
 * The GL colour is shared state that has to be set before the vertices are sent, since
 * PaintGLTexture does not choose one.
 */
#include "foundation/core/YCatchAll.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "graphics/opengl/YOpenGLTexture.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "graphics/text/YTextSource.h"
#include "platform/opengl/YOpenGL.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The image operations: every bitmap and mask is a texture drawn as one textured primitive, its
// texels modulated by the current colour (white with the alpha for bitmaps, the colour for masks).

namespace
{
// Texture coordinates of the edges of an image part: u runs across and v down, as shares of the
// whole texture and not in pixels. Values above 1 arise when the part is larger than the image,
// which the tiling blits rely on.
struct TextureCorners
{
    float uL, uR, vT, vB;
};

// Converts an inclusive pixel rectangle to texture coordinates. The image fills the texture only
// up to uMax and vMax, so pixels are scaled by those over the content size. The far edges take one
// more pixel because right and bottom are themselves part of the image: with a content width of
// 100 and uMax 0.78125, columns 0 to 49 give u from 0 to 50 * 0.78125 / 100 = 0.390625.
TextureCorners Corners(const YRect& part, const YOpenGLTexture& texture) noexcept
{
    const double w = texture.contentSize.width, h = texture.contentSize.height;
    return TextureCorners{static_cast<float>(part.left * texture.uMax / w),
                          static_cast<float>((part.right + 1.0) * texture.uMax / w),
                          static_cast<float>(part.top * texture.vMax / h),
                          static_cast<float>((part.bottom + 1.0) * texture.vMax / h)};
}

// One quad from (l, t) to (r, b) showing the texture corners.
void TexturedQuad(const TextureCorners& c, float l, float t, float r, float b)
{
    YOpenGL& gl = GL();
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(c.uL, c.vT);
    gl.Vertex2f(l, t);
    gl.TexCoord2f(c.uR, c.vT);
    gl.Vertex2f(r, t);
    gl.TexCoord2f(c.uR, c.vB);
    gl.Vertex2f(r, b);
    gl.TexCoord2f(c.uL, c.vB);
    gl.Vertex2f(l, b);
    gl.End();
    // Texture name 0 is bound again so that untextured shapes drawn later do not sample this
    // image. It has to come after End, as binding is not allowed between Begin and End.
    gl.BindTexture(GL_TEXTURE_2D, 0);
}

// White leaves the colour of the texels as it is and scales only their alpha, so 255 paints the
// bitmap unchanged and 128 at about half strength.
void WhiteWithAlpha(uint8_t alpha)
{
    GL().Color4ub(255, 255, 255, alpha);
}

// True only if the destination is larger in both directions; stretching along one axis alone does
// not count. Both rectangles are inclusive, so the missing + 1 cancels out: columns 0 to 9 shown
// on 0 to 19 compare 9 with 19. The differences are taken in 64 bits so that far apart edges
// cannot overflow.
bool Enlarged(const YRect& part, const YRect& dest) noexcept
{
    return int64_t{part.right} - part.left < int64_t{dest.right} - dest.left &&
           int64_t{part.bottom} - part.top < int64_t{dest.bottom} - dest.top;
}
} // namespace

// Leaves the texture bound, so whoever calls this has to bind name 0 again after drawing.
void YDrawerOpenGL::BindFiltered(const YOpenGLTexture& texture, bool enlarged)
{
    YOpenGL& gl = GL();
    gl.BindTexture(GL_TEXTURE_2D, texture.textureName);
    // Hard-edged texels need both the option on the texture and a real enlargement; images that
    // are shrunk or shown at their own size are filtered linearly even with the option set. GL
    // keeps the filter with the texture object, so it is set again on each use, as the last use
    // may have had another size.
    const GLint filter = (texture.flags & YOpenGLTexture::kTextureOption) != 0 && enlarged ? GL_NEAREST : GL_LINEAR;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// Shared last step of the upright blits. The caller has already set the GL colour that modulates
// the texels, and a null texture paints nothing, so callers can pass the result of
// YOpenGLTexture::Get without a test of their own.
void YDrawerOpenGL::PaintGLTexture(const YRect& dest, const YRect& sourcePart, const YOpenGLTexture* texture,
                                   int32_t mode)
{
    if (texture == nullptr)
        return;
    YCatchAll::Run("YDrawerOpenGL::PaintGLTexture", [&] {
        ApplyClip();
        SetBlendMode(mode);
        BindFiltered(*texture, Enlarged(sourcePart, dest));
        const TextureCorners t = Corners(sourcePart, *texture);
        // The quad reaches half a unit beyond the inclusive rectangle on each side, so columns 10
        // to 19 become 9.5 to 19.5, which is ten units for ten pixels.
        TexturedQuad(t, dest.left - 0.5f, dest.top - 0.5f, dest.right + 0.5f, dest.bottom + 0.5f);
    });
}

// The same steps for a destination with fractional edges. These stay in double until the half unit
// has been added and are narrowed to float only for the vertices.
void YDrawerOpenGL::PaintGLTexture(const YDoubleRect& dest, const YRect& sourcePart, const YOpenGLTexture* texture,
                                   int32_t mode)
{
    if (texture == nullptr)
        return;
    YCatchAll::Run("YDrawerOpenGL::PaintGLTexture", [&] {
        ApplyClip();
        SetBlendMode(mode);
        const bool enlarged = dest.right - dest.left > sourcePart.right - sourcePart.left + 1.0 &&
                              dest.bottom - dest.top > sourcePart.bottom - sourcePart.top + 1.0;
        BindFiltered(*texture, enlarged);
        const TextureCorners t = Corners(sourcePart, *texture);
        TexturedQuad(t, static_cast<float>(dest.left - 0.5), static_cast<float>(dest.top - 0.5),
                     static_cast<float>(dest.right + 0.5), static_cast<float>(dest.bottom + 0.5));
    });
}

// Tiles the pattern over dest without scaling it. The texture is fetched for the pattern part
// alone, and the quad then asks for as many texels as dest has pixels.
void YDrawerOpenGL::PatBlt(const YRect& dest, const YBitmap& pattern, const YRect& patternPart, uint8_t alpha,
                           int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::PatBlt", [&] {
        WhiteWithAlpha(alpha);
        YRect part = patternPart;
        const YOpenGLTexture* texture = YOpenGLTexture::Get(pattern, part, this, true);
        // The source rectangle starts at 0 because it counts within the fetched part, and it may
        // run past the image. With a content width of 8, uMax 1 and a dest 20 pixels wide, u ends
        // at 20 / 8 = 2.5, which gives two and a half repeats when the texture wraps.
        PaintGLTexture(dest, YRect{0, 0, dest.right - dest.left, dest.bottom - dest.top}, texture, mode);
    });
}

// Copies pixels one to one from origin on, and cuts dest where the bitmap ends instead of
// stretching or repeating it.
void YDrawerOpenGL::BitBlt(const YRect& dest, const YBitmap& source, YPoint origin, uint8_t alpha, int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::BitBlt", [&] {
        YRect clamped = dest;
        // The last column that the bitmap can still fill. For a bitmap 100 wide, origin.x 30 and
        // left 10 this is 10 + 100 - 1 - 30 = 79, so the source columns 30 to 99 land on 10 to 79.
        // The sum is made in 64 bits, and the smaller value is kept.
        clamped.right = static_cast<int32_t>(
            std::min<int64_t>(clamped.right, int64_t{clamped.left} + source.GetWidth() - 1 - origin.x));
        clamped.bottom = static_cast<int32_t>(
            std::min<int64_t>(clamped.bottom, int64_t{clamped.top} + source.GetHeight() - 1 - origin.y));
        WhiteWithAlpha(alpha);
        // Built from the clamped rectangle and therefore of the same size, which keeps texels and
        // pixels one to one.
        YRect part{origin.x, origin.y, origin.x + clamped.right - clamped.left, origin.y + clamped.bottom - clamped.top};
        const YOpenGLTexture* texture = YOpenGLTexture::Get(source, part, this, false);
        PaintGLTexture(clamped, part, texture, mode);
    });
}

// Paints colour through the mask, with the mask as coverage and the alpha of the colour as overall
// strength. Discs, rounded corners and glyphs all end here.
void YDrawerOpenGL::AlphaMask(const YRect& dest, const YAlphaMask& mask, YPoint origin, const YColor& colour,
                              int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::AlphaMask", [&] {
        // A mask wholly outside the clip rectangle is dropped before a texture is fetched for it,
        // which matters for long texts that are mostly out of view. Edges are inclusive, so a dest
        // ending at column 9 still meets a clip that starts at 9.
        if (std::min(dest.right, m_clipRect.right) < std::max(dest.left, m_clipRect.left) ||
            std::min(dest.bottom, m_clipRect.bottom) < std::max(dest.top, m_clipRect.top))
            return;
        YRect clamped = dest;
        clamped.right = static_cast<int32_t>(
            std::min<int64_t>(clamped.right, int64_t{clamped.left} + mask.GetWidth() - 1 - origin.x));
        clamped.bottom = static_cast<int32_t>(
            std::min<int64_t>(clamped.bottom, int64_t{clamped.top} + mask.GetHeight() - 1 - origin.y));
        const YRect part{origin.x, origin.y, origin.x + clamped.right - clamped.left,
                         origin.y + clamped.bottom - clamped.top};
        GL().Color4ub(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
        // The texture is fetched for the whole mask, with no part given, so the part here is in
        // the coordinates of the full mask. That is what lets the four corners of one mask be
        // painted separately through different origins.
        PaintGLTexture(clamped, part, YOpenGLTexture::Get(mask, this), mode);
    });
}

void YDrawerOpenGL::StretchBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                               int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::StretchBlt", [&] {
        WhiteWithAlpha(alpha);
        // A local copy goes to Get, so the caller's rectangle stays as it is, and the same
        // variable then serves as the source part of the quad.
        YRect part = sourcePart;
        const YOpenGLTexture* texture = YOpenGLTexture::Get(source, part, this, false);
        PaintGLTexture(dest, part, texture, mode);
    });
}

void YDrawerOpenGL::StretchBlt(const YDoubleRect& dest, const YBitmap& source, const YRect& sourcePart,
                               uint8_t alpha, int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::StretchBlt", [&] {
        // An infinite or NaN edge would end up in the vertices, so such a rectangle paints
        // nothing.
        if (!std::isfinite(dest.left) || !std::isfinite(dest.top) || !std::isfinite(dest.right) ||
            !std::isfinite(dest.bottom))
            return;
        WhiteWithAlpha(alpha);
        YRect part = sourcePart;
        const YOpenGLTexture* texture = YOpenGLTexture::Get(source, part, this, false);
        PaintGLTexture(dest, part, texture, mode);
    });
}

// Stretches the source part across the width of dest and repeats it downwards at its own height.
void YDrawerOpenGL::StretchBltH(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::StretchBltH", [&] {
        WhiteWithAlpha(alpha);
        YRect part = sourcePart;
        const YOpenGLTexture* texture = YOpenGLTexture::Get(source, part, this, true);
        // Across, the rectangle spans just the source part, which is thereby stretched over dest.
        // Down, it spans the height of dest, so a part 8 high on a dest 20 high is asked for two
        // and a half times.
        PaintGLTexture(dest, YRect{0, 0, sourcePart.right - sourcePart.left, dest.bottom - dest.top}, texture, mode);
    });
}

// The counterpart of StretchBltH: the part is stretched over the height of dest and repeated
// across at its own width.
void YDrawerOpenGL::StretchBltV(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                                int32_t mode)
{
    if (!IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerOpenGL::StretchBltV", [&] {
        WhiteWithAlpha(alpha);
        YRect part = sourcePart;
        const YOpenGLTexture* texture = YOpenGLTexture::Get(source, part, this, true);
        PaintGLTexture(dest, YRect{0, 0, dest.right - dest.left, sourcePart.bottom - sourcePart.top}, texture, mode);
    });
}

// Stretches the part to dest and turns it about the centre of dest by angle, in radians. With y
// running down the screen, a positive angle turns anticlockwise.
void YDrawerOpenGL::RotatedBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, float angle,
                               uint8_t alpha, int32_t mode)
{
    if (!IsPaintingBlendMode(mode) || !std::isfinite(angle))
        return;
    YCatchAll::Run("YDrawerOpenGL::RotatedBlt", [&] {
        WhiteWithAlpha(alpha);
        YRect part = sourcePart;
        const YOpenGLTexture* texture = YOpenGLTexture::Get(source, part, this, false);
        // The texture is dereferenced below without going through PaintGLTexture, so the null test
        // has to be made here.
        if (texture == nullptr)
            return;
        ApplyClip();
        SetBlendMode(mode);
        BindFiltered(*texture, Enlarged(part, dest));
        const TextureCorners t = Corners(part, *texture);
        const double s = std::sin(static_cast<double>(angle)), c = std::cos(static_cast<double>(angle));
        const double cx = (dest.left + dest.right) / 2.0, cy = (dest.top + dest.bottom) / 2.0;
        // Half the size with the inclusive edge counted: columns 0 to 9 have their centre at 4.5
        // and a half width of 5, so at angle 0 the quad spans -0.5 to 9.5, just as in
        // PaintGLTexture.
        const double hw = (dest.right - dest.left + 1) / 2.0, hh = (dest.bottom - dest.top + 1) / 2.0;
        YOpenGL& gl = GL();
        // Turns an offset from the centre. At a quarter turn s is 1 and c is 0, so the offset (hw,
        // 0) on the right ends at (cx, cy - hw), above the centre.
        const auto corner = [&](float u, float v, double dx, double dy) {
            gl.TexCoord2f(u, v);
            gl.Vertex2f(static_cast<float>(cx + dx * c + dy * s), static_cast<float>(cy - dx * s + dy * c));
        };
        gl.Begin(GL_QUADS);
        corner(t.uL, t.vT, -hw, -hh);
        corner(t.uR, t.vT, hw, -hh);
        corner(t.uR, t.vB, hw, hh);
        corner(t.uL, t.vB, -hw, hh);
        gl.End();
        gl.BindTexture(GL_TEXTURE_2D, 0);
    });
}

// Paints the sector of the stretched picture between two angles, as a fan around the centre whose
// rim follows the rectangle. Angles are in radians; 0 points down, and growing angles run
// clockwise over left, top and right. The order of the two angles does not matter.
void YDrawerOpenGL::StretchBltArc(const YRect& dest, const YBitmap& source, const YRect& sourcePart, double angle1,
                                  double angle2, uint8_t alpha, int32_t mode)
{
    if (!IsPaintingBlendMode(mode) || !std::isfinite(angle1) || !std::isfinite(angle2))
        return;
    YCatchAll::Run("YDrawerOpenGL::StretchBltArc", [&] {
        WhiteWithAlpha(alpha);
        YRect part = sourcePart;
        const YOpenGLTexture* texture = YOpenGLTexture::Get(source, part, this, false);
        if (texture == nullptr)
            return;
        ApplyClip();
        SetBlendMode(mode);
        const double lo = std::min(angle1, angle2), hi = std::max(angle1, angle2);
        // Equal angles give an empty sector. Leaving here, before the texture is bound, also means
        // there is nothing to unbind.
        if (std::fabs(lo - hi) < 1e-10)
            return;
        const TextureCorners t = Corners(part, *texture);
        const float du = t.uR - t.uL, dv = t.vB - t.vT;
        const double L = dest.left, T = dest.top, W = dest.right - dest.left, H = dest.bottom - dest.top;
        // Where a ray from the centre meets the rectangle, as fractions across and down it.
        const auto fractions = [](double angle, double& fx, double& fy) {
            double s = std::sin(angle), c = std::cos(angle);
            // Close to a diagonal both parts are snapped to 1 or -1, so the ray hits the corner
            // exactly. At a quarter of pi fx is 0 and fy is 1, the bottom left corner.
            if (std::fabs(std::fabs(s) - std::fabs(c)) < 1e-8)
            {
                s = (s > 0) - (s < 0);
                c = (c > 0) - (c < 0);
            }
            else if (std::fabs(s) > std::fabs(c))
            {
                // The larger part becomes 1 or -1, which puts the point on that edge, and the
                // other shrinks in proportion. For angle 0.3 the sine over the cosine is about
                // 0.309, so fx is about 0.345 and fy is 1, a point on the bottom edge left of its
                // middle.
                c /= std::max(std::fabs(s), 1e-10);
                s = s > 0 ? 1 : -1;
            }
            else
            {
                s /= std::max(std::fabs(c), 1e-10);
                c = c > 0 ? 1 : -1;
            }
            fx = 0.5 - 0.5 * s;
            fy = 0.5 + 0.5 * c;
        };
        // Number of the eighth of a turn that holds the angle: 2.0 gives 2.546 and so octant 2.
        // The clamp keeps the index inside the eight-entry tables below for angles outside one
        // turn.
        const auto octant = [](double angle) {
            return static_cast<int32_t>(std::clamp(std::floor(angle * 1.2732395447351628), 0.0, 7.0));
        };
        YOpenGL& gl = GL();
        const auto edgePoint = [&](double angle) {
            double fx = 0, fy = 0;
            fractions(angle, fx, fy);
            // Two neighbouring octants share an edge: 7 and 0 the bottom, 1 and 2 the left, 3 and
            // 4 the top, 5 and 6 the right.
            switch (octant(angle))
            {
            case 0:
            case 7:
                gl.TexCoord2f(static_cast<float>(t.uL + fx * du), t.vB);
                gl.Vertex2f(static_cast<float>(L + fx * W + 0.5), static_cast<float>(dest.bottom + 0.5));
                break;
            case 1:
            case 2:
                gl.TexCoord2f(t.uL, static_cast<float>(t.vT + fy * dv));
                gl.Vertex2f(static_cast<float>(L - 0.5), static_cast<float>(T + fy * H + 0.5));
                break;
            case 3:
            case 4:
                gl.TexCoord2f(static_cast<float>(t.uL + fx * du), t.vT);
                gl.Vertex2f(static_cast<float>(L + fx * W - 0.5), static_cast<float>(T - 0.5));
                break;
            default:
                gl.TexCoord2f(t.uR, static_cast<float>(t.vT + fy * dv));
                gl.Vertex2f(static_cast<float>(dest.right + 0.5), static_cast<float>(T + fy * H - 0.5));
                break;
            }
        };
        // The rim point at the end of each octant as fractions of the rectangle, alternating
        // corners and edge middles, starting with the bottom left corner after octant 0. DX and DY
        // move these points half a unit outwards. The order has to match octant().
        static constexpr double X[8] = {0, 0, 0, 0.5, 1, 1, 1, 0.5};
        static constexpr double Y[8] = {1, 0.5, 0, 0, 0, 0.5, 1, 1};
        static constexpr double DX[8] = {-0.5, -0.5, -0.5, 0, 0.5, 0.5, 0.5, 0};
        static constexpr double DY[8] = {0.5, 0, -0.5, -0.5, -0.5, 0, 0.5, 0.5};
        BindFiltered(*texture, Enlarged(part, dest));
        gl.Begin(GL_TRIANGLE_FAN);
        gl.TexCoord2f(t.uL + du / 2, t.vT + dv / 2);
        gl.Vertex2f(static_cast<float>(L + W / 2), static_cast<float>(T + H / 2));
        edgePoint(lo);
        // Adds the rim point of every octant that is completed between the angles, so the fan does
        // not cut across a corner. From octant 0 to octant 2 these are the bottom left corner and
        // the middle of the left edge.
        for (int32_t k = octant(lo); k < octant(hi); ++k)
        {
            gl.TexCoord2f(static_cast<float>(t.uL + X[k] * du), static_cast<float>(t.vT + Y[k] * dv));
            gl.Vertex2f(static_cast<float>(L + X[k] * W + DX[k]), static_cast<float>(T + Y[k] * H + DY[k]));
        }
        edgePoint(hi);
        gl.End();
        gl.BindTexture(GL_TEXTURE_2D, 0);
    });
}

// Lays the text out in rect and paints each glyph mask in the given colour; a font without a face
// paints nothing.
void YDrawerOpenGL::AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags,
                                   const YColor& colour, int32_t mode)
{
    if (!IsPaintingBlendMode(mode) || font.GetFace() == nullptr)
        return;
    YCatchAll::Run("YDrawerOpenGL::AlignedTextOut", [&] {
        // The source and the layout work on this copy, which is declared before them and so
        // outlives both.
        const YString copy = text;
        YPlainTextSource source(copy, &font);
        YTextLayout layout(rect, source, flags);
        YLayoutGlyph glyph;
        while (layout.NextGlyph(glyph))
            if (glyph.mask != nullptr)
            {
                // The mask keeps its own size: one 8 wide placed at 100 ends at 107. The far edges
                // are summed in 64 bits, so positions near the end of the range do not overflow in
                // the addition.
                YRect place{glyph.maskX, glyph.maskY,
                            YRect::Held(int64_t{glyph.maskX} + glyph.mask->GetWidth() - 1),
                            YRect::Held(int64_t{glyph.maskY} + glyph.mask->GetHeight() - 1)};
                AlphaMask(place, *glyph.mask, YPoint{}, colour, mode);
            }
    });
}

/*
 * Holds how one state of a textured element is read, prepared and drawn: an optional image with a
 * filled, outlined shape over it. Read takes the shape, the layout and the images from XML over
 * given defaults, scales them, and ends in Finish, which derives sizes and maps the colours. Paint
 * chooses an image, draws it whole, turned, tiled or as a frame of a strip depending on the links
 * and flags set from outside, then draws the shape. PrepareColors serves both Paint and
 * ApplyInversion, so the brightness test sees the same colours that are painted.
 */
#include "gui/styles/textured/YTexturedState.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YShape.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStyleNames.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace
{

constexpr int32_t kMetricAutoColorInvertLimit = 27;
constexpr int32_t kMetricAutoColorInvertPhysical = 28;
// These are compared with and assigned to shape modes in Paint, so they must match the drawer's
// own numbering.
constexpr int32_t kBlendCopy = 12;
constexpr int32_t kBlendAlpha = 1;

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

// A missing attribute and an empty one both give the fallback. The fallback is returned without
// inversion, so a default that was inverted when it was read is not turned back.
YColor ColorOr(YXMLNode& node, const char* name, YColor fallback, bool invert)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    if (!node.HasAttribute(key))
        return fallback;
    const YString text = node.GetAttribute().GetString();
    if (text.IsEmpty())
        return fallback;
    const YColor colour = text.ToHexValue();
    return invert ? YBaseStyle::InvertLightness(colour) : colour;
}

uint8_t MaxChannel(YColor c)
{
    return std::max({c.Red(), c.Green(), c.Blue()});
}

// The cap at 255 keeps a larger alpha from losing its high bits in the shift.
YColor WithAlpha(YColor c, uint32_t alpha)
{
    return YColor((c.Value() & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255) << 24));
}

// The far colour of a gradient: light fills darken, dark fills lighten by the low byte of gradient.
YColor FarColour(YColor fill, int32_t gradient)
{
    // A gradient of 0 or less means a plain fill, with both ends the same colour.
    if (gradient <= 0)
        return fill;
    const int32_t g = gradient & 0xFF;
    const int32_t m = MaxChannel(fill);
    // Scaling all channels by t / m keeps the hue. With a gradient of 40, (200, 100, 50) has m 200
    // and t 160 and becomes (160, 80, 40); (60, 30, 0) has t 100 and becomes (100, 50, 0).
    const int32_t t = m >= 128 ? std::max(m - g, 0) : std::min(m + g, 255);
    YColor far = fill;
    // Black has no ratio to keep and would divide by zero, so it becomes a grey of brightness t.
    if (m == 0)
        far.SetRGB(uint8_t(t), uint8_t(t), uint8_t(t));
    else
        far.SetRGB(uint8_t(fill.Red() * t / m), uint8_t(fill.Green() * t / m), uint8_t(fill.Blue() * t / m));
    return far;
}

// The whole bitmap centred in rect at its own size, shrunk in proportion when it is larger.
void PaintCentred(YDrawer& drawer, const YRect& rect, const YBitmap& bitmap, uint8_t alpha, int32_t mode)
{
    const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    const int32_t rw = rect.right - rect.left + 1, rh = rect.bottom - rect.top + 1;
    if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0)
        return;
    int32_t dw = w, dh = h;
    if (w > rw || h > rh)
    {
        // The smaller ratio wins so that both sides fit: 200 x 100 in a 100 x 100 rectangle scales
        // by 0.5 to 100 x 50, placed 25 rows down. At least one pixel is kept each way, so a very
        // thin image does not vanish.
        const double scale = std::min(double(rw) / w, double(rh) / h);
        dw = std::max(1, static_cast<int32_t>(w * scale));
        dh = std::max(1, static_cast<int32_t>(h * scale));
    }
    const int32_t left = rect.left + (rw - dw) / 2, top = rect.top + (rh - dh) / 2;
    const YRect dest{left, top, left + dw - 1, top + dh - 1};
    if (dw == w && dh == h)
        drawer.BitBlt(dest, bitmap, YPoint{0, 0}, alpha, mode);
    else
        drawer.StretchBlt(dest, bitmap, YRect{0, 0, w - 1, h - 1}, alpha, mode);
}

// A scaled image must stay a bitmap the style can hold: at least 1 x 1, at most as many pixels
// as an image file may have.
YSize CheckedSize(int64_t width, int64_t height)
{
    width = std::max<int64_t>(width, 1);
    height = std::max<int64_t>(height, 1);
    // The product is taken in 64 bits, so two large sides cannot overflow and slip under the
    // limit. The exception leaves before the bitmap is resized.
    if (width * height > YBitmap::kMaxFilePixels)
        throw YException(YString(),
                         YFormatter(YString::FromLiteral("Style image cannot be scaled to {0} x {1} pixels."))
                             .ArgInt(width)
                             .ArgInt(height),
                         YException::kGeneral);
    return YSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

} // namespace

void YTexturedShape::Read(YXMLNode& node, const YBaseStyle& style, const YTexturedShape& defaults)
{
    // Each attribute falls back to the same field of the defaults, so a state need only list what
    // differs. Both colours are inverted on reading when the style inverts its colours.
    const bool invert = style.GetInvertColors();
    width = IntOr(node, "width", defaults.width);
    height = IntOr(node, "height", defaults.height);
    minimalSizeByCorners = static_cast<uint8_t>(IntOr(node, "minimalsizebycorners", defaults.minimalSizeByCorners));
    cornerSize = IntOr(node, "cornersize", defaults.cornerSize);
    lineWidth = IntOr(node, "linewidth", defaults.lineWidth);
    op = YStyleNames::ReadBlendMode(node, "op", defaults.op);
    alpha = static_cast<uint8_t>(IntOr(node, "alpha", defaults.alpha));
    color = ColorOr(node, "color", defaults.color, invert);
    rectangleColor = ColorOr(node, "rectanglecolor", defaults.rectangleColor, invert);
    rectangleBorderX = IntOr(node, "rectangleborderx", defaults.rectangleBorderX);
    rectangleBorderY = IntOr(node, "rectanglebordery", defaults.rectangleBorderY);
    rectangleOffsetX = IntOr(node, "rectangleofsx", defaults.rectangleOffsetX);
    rectangleOffsetY = IntOr(node, "rectangleofsy", defaults.rectangleOffsetY);
    gradient = IntOr(node, "gradient", defaults.gradient);
    gradientType = YStyleNames::ReadGradientType(node, "gradienttype", defaults.gradientType);
    cornerType = YStyleNames::ReadCornerType(node, "cornertype", defaults.cornerType);
    inversion = YStyleNames::ReadInversion(node, "inversion", defaults.inversion);
}

// Force selects the scaling of images: 1 scales each one, 0 only those with an oversampling of at
// least 2, and other values such as -1 none. The result is the oversampling of the last image
// scaled, or 1.
int32_t YTexturedState::Read(YXMLNode& node, YBaseStyle& style, const YTexturedState& defaults, int32_t force)
{
    shape.Read(node, style, defaults.shape);
    // The layout has to be read before the children, since every image takes it as its own
    // defaults. Releasing the old images keeps a second Read from adding to them.
    layout.Read(node, defaults.layout);
    ReleaseImages();
    int32_t result = 1;
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(child->GetName().Ref(), YString::FromLiteral("image").Ref()))
            continue;
        images.push_back(std::make_unique<YTexturedImage>());
        YTexturedImage& image = *images.back();
        image.Read(*child, style, layout);
        // An oversampling below 1 means none; the design size is the bitmap's size over it.
        const int32_t e = std::max(image.layout.oversampling, 1);
        if (force == 1 || (force == 0 && e >= 2))
        {
            // The corners are divided and scaled like the bitmap so that they still cut the same
            // part of it. With oversampling 2 and a scale of 1.5, a width of 128 becomes 96 and a
            // corner of 20 becomes 15.
            const YSize size = CheckedSize(style.ScaleX(image.bitmap.GetWidth() / e),
                                           style.ScaleY(image.bitmap.GetHeight() / e));
            image.bitmap.Resize(size, YBitmap::kFilterBicubic);
            image.layout.hCorner = style.ScaleX(image.layout.hCorner / e);
            image.layout.vCorner = style.ScaleY(image.layout.vCorner / e);
            result = e;
        }
    }
    // The shape's measures follow the images: under force 0 they are scaled only if an oversampled
    // image was. Force -1 scales them although the bitmaps stay as they are.
    if (force != 0 || result > 1)
    {
        shape.width = style.ScaleX(shape.width);
        shape.rectangleBorderX = style.ScaleX(shape.rectangleBorderX);
        shape.rectangleOffsetX = style.ScaleX(shape.rectangleOffsetX);
        shape.lineWidth = style.ScaleX(shape.lineWidth);
        shape.cornerSize = style.ScaleX(shape.cornerSize);
        shape.height = style.ScaleY(shape.height);
        shape.rectangleBorderY = style.ScaleY(shape.rectangleBorderY);
        shape.rectangleOffsetY = style.ScaleY(shape.rectangleOffsetY);
    }
    // Finish must follow the scaling: it raises the shape to the size of the resized bitmap, which
    // would otherwise be scaled a second time.
    Finish(style);
    return result;
}

void YTexturedState::Finish(YBaseStyle& style)
{
    if (!images.empty())
    {
        const YBitmap& first = images.front()->bitmap;
        const YBitmap& last = images.back()->bitmap;
        // The frame size comes from the first image, while the shape's least size comes from the
        // last one.
        firstImageSize = YSize{first.GetWidth(), first.GetHeight()};
        shape.width = std::max(shape.width, last.GetWidth());
        shape.height = std::max(shape.height, last.GetHeight());
        // This replaces the sizes just found, including those from the XML, with the largest
        // minimum over all images, so that at the shape's size every image qualifies in Paint.
        if (shape.minimalSizeByCorners != 0)
        {
            shape.width = 0;
            shape.height = 0;
            for (const auto& image : images)
            {
                shape.width = std::max(shape.width, image->layout.minWidth);
                shape.height = std::max(shape.height, image->layout.minHeight);
            }
        }
        const double scale = style.GetScale();
        YTexturedImage& only = *images.front();
        // Applies to a lone image without corners or fill, and only when the scale is at least 0.2
        // away from 1; exactly 0.8 and 1.2 count.
        if (images.size() == 1 && only.layout.fill == 0 && only.layout.hCorner == 0 && only.layout.vCorner == 0 &&
            (scale <= 0.8 || scale >= 1.2))
            only.bitmap.SetFlag(YRaster::kTextureOption, true);
    }
    // The mapped colours overwrite the ones read, so calling Finish again would start from colours
    // already mapped. The last argument tells the outline (true) from the fill.
    shape.color = layout.colorizing.ApplyMainColors(shape.color, style, false);
    shape.rectangleColor = layout.colorizing.ApplyMainColors(shape.rectangleColor, style, true);
    defined = 1;
}

// Makes deep copies, so each state owns its bitmaps. The old images go first, so source must be
// another state. Shape, layout and firstImageSize are not copied.
void YTexturedState::CopyImages(const YTexturedState& source)
{
    ReleaseImages();
    for (const auto& image : source.images)
        images.push_back(std::make_unique<YTexturedImage>(*image));
}

// Works on copies and leaves the shape untouched, since the same state may be painted for controls
// with different colorize values. A null control counts as colour 0.
void YTexturedState::PrepareColors(const YControl* control, YColor& fill, YColor& outline) const noexcept
{
    fill = shape.color;
    outline = shape.rectangleColor;
    const YColor colorize = control != nullptr ? control->GetColorize() : YColor(0);
    layout.colorizing.ApplyColorize(fill, colorize, false);
    layout.colorizing.ApplyColorize(outline, colorize, true);
}

// The rectangle's edges are inclusive. The image is drawn first and the shape over it, both faded
// by stateAlpha.
void YTexturedState::Paint(const YControl* control, YDrawer& drawer, const YRect& rect, uint8_t stateAlpha,
                           int32_t paintLayout)
{
    const YColor colorize = control != nullptr ? control->GetColorize() : YColor(0);
    const int32_t width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
    YTexturedImage* image = nullptr;
    // A lone image is used whatever its minimum size. Among several the first that fits wins, so
    // larger ones must be listed first: with minimum widths of 100 and 20, a 60 wide rectangle
    // takes the second. If none fits, only the shape is drawn.
    if (images.size() == 1)
        image = images.front().get();
    else
        for (const auto& candidate : images)
            if (candidate->layout.minWidth <= width && candidate->layout.minHeight <= height)
            {
                image = candidate.get();
                break;
            }
    if (image != nullptr)
    {
        const YBitmap& bitmap = colorize.Alpha() != 0 && layout.colorizing.colorByColorize > 0
                                    ? image->GetColorized(colorize, layout.colorizing.colorByColorize, layout.colorizing)
                                    : image->bitmap;
        // Adding 1 makes a shape alpha of 255 neutral: 255 * 256 >> 8 = 255, while 127 gives 127
        // and 0 gives 0.
        const uint8_t a = static_cast<uint8_t>((uint32_t{stateAlpha} * (uint32_t{shape.alpha} + 1)) >> 8);
        const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
        // Without a link the value is 0, so a rotated state is then drawn at angle 0. With
        // baseAngle at pi/4, a value of 1 turns the image by -3pi/2, three quarters of a turn.
        const double value = valueLink != nullptr ? *valueLink : 0.0;
        const YTexturedLayout& l = image->layout;
        // The order of these tests matters. The empty bitmap comes first because h / w below would
        // divide by zero, centred painting overrides the links, and rotation comes before the
        // strip so that a single picture is turned, not split into frames.
        if (w <= 0 || h <= 0)
        {
        }
        else if (paintLayout == 0)
            PaintCentred(drawer, rect, bitmap, a, shape.op);
        else if (rotation != 0)
            drawer.RotatedBlt(rect, bitmap, YRect{0, 0, w - 1, h - 1},
                              static_cast<float>((2.0 * baseAngle - 2.0 * std::numbers::pi) * value), a, shape.op);
        else if (valueLink == nullptr)
            drawer.PaintBitmapLayout(rect, bitmap, YRect{0, 0, w - 1, h - 1}, YPoint{l.hCorner, l.vCorner}, l.fill,
                                     l.hFill, l.vFill, a, shape.op, 1.0);
        else if (h / w >= 1)
        {
            const int32_t frames = h / w;
            // Frames are squares stacked downwards. A 64 x 6400 strip has 100; value 0.5 gives
            // 49.5, which rounds to the even 50, so rows 3200 to 3263 are shown. The clamp keeps k
            // inside the strip.
            const double position = std::nearbyint((frames - 1) * std::clamp(value, 0.0, 1.0));
            const int32_t k = static_cast<int32_t>(position);
            const YRect source{0, k * w, w - 1, k * w + w - 1};
            if (arc != 0)
            {
                // The sector runs from the default to the value. With baseAngle at 45 degrees the
                // sweep is 270, so a default of 0.5 and a value of 0.75 give 180 to 247.5 degrees.
                const double u = defaultLink != nullptr ? *defaultLink : 0.0;
                const double sweep = 2.0 * std::numbers::pi - 2.0 * baseAngle;
                // From an empty default to a full value the frame is drawn whole, without cutting
                // it to a sector.
                if (u < 0.0001 && value > 0.9999)
                    drawer.StretchBlt(rect, bitmap, source, a, shape.op);
                else
                    drawer.StretchBltArc(rect, bitmap, source, u * sweep + baseAngle, value * sweep + baseAngle, a,
                                         shape.op);
            }
            else
                drawer.PaintBitmapLayout(rect, bitmap, source, YPoint{l.hCorner, l.vCorner}, l.fill, l.hFill, l.vFill,
                                         a, shape.op, 1.0);
        }
    }

    // The shape is left out only when both colours are fully transparent; one visible colour is
    // enough to draw it.
    if (shape.color.Alpha() == 0 && shape.rectangleColor.Alpha() == 0)
        return;
    YColor fill, outline;
    PrepareColors(control, fill, outline);
    fill = WithAlpha(fill, ((uint32_t{fill.Alpha()} + 1) * stateAlpha) >> 8);
    outline = WithAlpha(outline, ((uint32_t{outline.Alpha()} + 1) * stateAlpha) >> 8);
    // A style file may write any inset and width: the sums are taken in 64 bits and held to a
    // range no drawing reaches, and the line and corners to the shape's own extent.
    const auto side = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); };
    YShape s;
    s.rect = YRect{side(int64_t{rect.left} + shape.rectangleBorderX + shape.rectangleOffsetX),
                   side(int64_t{rect.top} + shape.rectangleBorderY + shape.rectangleOffsetY),
                   side(int64_t{rect.right} - shape.rectangleBorderX + shape.rectangleOffsetX),
                   side(int64_t{rect.bottom} - shape.rectangleBorderY + shape.rectangleOffsetY)};
    // An inset wider than the rectangle turns it inside out, hence the absolute values. Sides held
    // to 2^28 differ by at most 2^29, which still fits in 32 bits.
    const int32_t extent = std::max(std::abs(s.rect.right - s.rect.left), std::abs(s.rect.bottom - s.rect.top)) + 1;
    s.fillMode = s.outlineMode = shape.op;
    // Copy over images would punch holes where the shape is not opaque: only opaque colours copy.
    if (shape.op == kBlendCopy && !images.empty())
    {
        s.fillMode = fill.Alpha() == 255 ? kBlendCopy : kBlendAlpha;
        s.outlineMode = outline.Alpha() == 255 ? kBlendCopy : kBlendAlpha;
    }
    s.lineWidth = std::clamp(shape.lineWidth, 0, extent);
    s.cornerSize = std::clamp(shape.cornerSize, 0, extent);
    s.outlineColor = outline;
    s.fillColor = fill;
    // The fill's alpha is set again on the far colour, so a gradient changes the colour but not
    // the opacity.
    s.fillColor2 = WithAlpha(FarColour(fill, shape.gradient), fill.Alpha());
    s.gradientType = shape.gradientType;
    s.cornerType = shape.cornerType;
    drawer.PaintShape(s);
}

// 0 and 1 are fixed choices, 2 follows the parent and counts as not inverted without one, and the
// other values are decided by the brightness of the fill.
void YTexturedState::ApplyInversion(YControl& control) const
{
    switch (shape.inversion)
    {
    case 0: control.SetInvertedColors(false); break;
    case 1: control.SetInvertedColors(true); break;
    case 2: control.SetInvertedColors(control.GetParent() != nullptr && control.GetParent()->HasInvertedColors()); break;
    default:
    {
        YColor fill, outline;
        PrepareColors(&control, fill, outline);
        // These stand in when the control has no style; otherwise the limit and the method come
        // from the style of its root window.
        int32_t limit = 128, physical = 255;
        if (YStyle* style = control.GetStyle())
        {
            YStyle* window = style->GetStyleForWindow(control.GetRoot());
            limit = window->GetMetric(kMetricAutoColorInvertLimit);
            physical = window->GetMetric(kMetricAutoColorInvertPhysical);
        }
        // The weights sum to 65535, so white comes out as 254, not 255. The method can change the
        // outcome: pure blue weighs 255 * 7471 >> 16 = 29, below a limit of 128, but its largest
        // channel is 255.
        const int32_t brightness =
            physical != 0
                ? static_cast<int32_t>((uint32_t{fill.Red()} * 19595 + uint32_t{fill.Green()} * 38469 +
                                        uint32_t{fill.Blue()} * 7471) >> 16)
                : MaxChannel(fill);
        control.SetInvertedColors(brightness >= limit);
        break;
    }
    }
}

// Turns a horizontal state into a vertical one or back. Each pair of horizontal and vertical
// measures must be swapped along with the bitmaps, or the corners would cut the wrong sides; a new
// pair has to be added here. Two calls restore the measures but leave the pictures turned by 180
// degrees.
void YTexturedState::Transpose()
{
    for (auto& image : images)
    {
        image->bitmap.Rotate90();
        std::swap(image->layout.minWidth, image->layout.minHeight);
        std::swap(image->layout.hCorner, image->layout.vCorner);
        std::swap(image->layout.hFill, image->layout.vFill);
    }
    std::swap(layout.minWidth, layout.minHeight);
    std::swap(layout.hCorner, layout.vCorner);
    std::swap(layout.hFill, layout.vFill);
    std::swap(shape.width, shape.height);
    std::swap(shape.rectangleBorderX, shape.rectangleBorderY);
    std::swap(shape.rectangleOffsetX, shape.rectangleOffsetY);
    // Kept in step with the first bitmap, whose sides have just changed places.
    std::swap(firstImageSize.width, firstImageSize.height);
}

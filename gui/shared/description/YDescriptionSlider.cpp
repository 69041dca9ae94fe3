/*
 * Sets up and paints a linear fader: ReadDescription fills the members from an XML element, and
 * Paint turns them and the current value into pixels. Images are loaded first, because the size,
 * the path's centre point and the choice of attributes to read depend on them. Lengths stay in
 * image pixels in the members and are multiplied by the scale pair while painting, so a rescale
 * needs no second reading. Paint works from back to front, and the scale at which the track was
 * drawn sets the insets of the bar. The straight-track rectangles include their right and bottom
 * edges, hence the many "- 1" terms.
 */
#include "gui/shared/description/YDescriptionSlider.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YClampedCast.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "parameters/values/YValue.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);


YPoint Point(YXMLNode& element, const char* name)
{
    YPoint point{0, 0};
    return ReadPointAttribute(element, point, name, YPoint{0, 0});
}

} // namespace

YDescriptionSlider::YDescriptionSlider(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YValueButton(parent, id, value, ownsValue)
{
    SetControlType(kTypeNoBackground);
    SetDragFlag(kGentleAcceleration, true);
}

YDescriptionSlider::~YDescriptionSlider() = default;

// The order matters: ReadImages must run before the HasImages tests and before ReadSize, which
// measures the handle and the track. GetAttribute() returns what the preceding HasAttribute found,
// so no other lookup may come between the two.
void YDescriptionSlider::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    ReadImages(element, images);
    const bool hasSize = HasAttribute(element, "size");
    if (hasSize)
    {
        YPoint size{0, 0};
        ReadPointAttribute(element.GetAttribute().GetString(), size);
        SetSize(size.x, size.y);
    }
    // With a "size" the longer side decides the default: 20 x 100 is vertical, 100 x 20
    // horizontal, and a square counts as vertical. Without one the default is vertical, the same
    // as in ReadSize.
    m_vertical = ReadIntAttribute(element, "vertical", !hasSize || GetHeight() >= GetWidth() ? 1 : 0) != 0;
    // These lengths place the track and the highlight, so without either image they are not read
    // and keep their zero defaults, "border" included.
    if (m_track.HasImages() || m_highlight.HasImages())
    {
        m_bgSmaller = Point(element, "bgsmaller");
        m_bgShift = Point(element, "bgshift");
        m_border = ReadIntAttribute(element, "border", 0);
        m_bgCorner = Point(element, "bgcorner");
        m_start = ReadIntAttribute(element, "start", 0);
        if (m_highlight.HasImages())
            m_highlightAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "highlightalpha", 255));
    }
    m_subpixel = ReadIntAttribute(element, "subpixel", 1) != 0;
    m_shadowAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "shadowalpha", 128));
    m_disabledAlpha = static_cast<uint8_t>(ReadDisabledAlpha(element));
    m_bitmapAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));
    m_backgroundBitmapAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalphabg", 255));
    // A missing colour becomes 0u, and its zero alpha makes Paint leave out the bar.
    ReadColorAttribute(element, m_barColor, "color", YColor(0u));
    ReadColorAttribute(element, m_backgroundColor, "colorbg", YColor(0u));
    ReadSize(element, hasSize);
    // Dragging turns horizontal only when "verticaldragging" is present and 0; the direction of
    // the track has no say in it.
    SetDragFlag(kHorizontalDrag, HasAttribute(element, "verticaldragging") && element.GetAttribute().GetInt() == 0);
}

// The foreground adjustment colours the handle and its shadow, the background one the track and
// the highlight. As soon as one of the two children exists, the element's own adjustment is
// ignored for both groups, and the absent child is added empty.
void YDescriptionSlider::ReadImages(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    YColorAdjustment foreground, background;
    if (element.HasSubItem(YString::FromLiteral("colorize")) || element.HasSubItem(YString::FromLiteral("colorizebg")))
    {
        foreground.Store(YStoreContext{0, element.GetOrAddSubItem(YString::FromLiteral("colorize"))});
        background.Store(YStoreContext{0, element.GetOrAddSubItem(YString::FromLiteral("colorizebg"))});
    }
    else
    {
        foreground.Store(YStoreContext{0, &element});
        background = foreground;
    }
    m_handle.Load(element, "image", "imagedisabled", images, foreground);
    m_shadow.Load(element, "imageshadow", "imageshadowdisabled", images, foreground);
    m_track.Load(element, "imagebg", "imagebgdisabled", images, background);
    m_highlight.Load(element, "imagehighlight", "imagehighlightdisabled", images, background);
    // The handle's length along the track is in proportion to its image: it needs both sides.
    if (m_handle.HasImages())
    {
        const YNamedImage& handle = m_handle.Largest();
        // GetHandleRect divides by the image's width on a vertical track and by its height on a
        // horizontal one, so a zero side has to be refused here, before the first paint.
        if (handle.GetWidth() <= 0 || handle.GetHeight() <= 0)
        {
            YFormatter message(YString::FromLiteral("Incorrect handle image size {0}."));
            ArgPoint(message, YPoint{handle.GetWidth(), handle.GetHeight()});
            throw YException(YString(), message.GetResult(), 0);
        }
    }
}

// A path is possible only together with "size". Without "size" the handle image is mandatory even
// if the track image supplies both dimensions, since that check comes first.
void YDescriptionSlider::ReadSize(YXMLNode& element, bool hasSize)
{
    if (hasSize)
    {
        if (!HasAttribute(element, "pos0"))
            return;
        // "pos0" alone switches to path mode; a missing "pos1" or "pos2" is then taken as the
        // point 0, 0.
        m_pathMode = true;
        for (int32_t i = 0; i < 3; ++i)
        {
            const char* names[] = {"pos0", "pos1", "pos2"};
            const YPoint p = Point(element, names[i]);
            m_path[i] = YDoublePoint{double(p.x), double(p.y)};
        }
        // The path describes where the handle's centre goes, so half the image is kept for
        // subtraction later. The halving is in whole pixels: a handle 15 wide gives 7.
        if (m_handle.HasImages())
            m_centre = YDoublePoint{double(m_handle.Largest().GetWidth() / 2), double(m_handle.Largest().GetHeight() / 2)};
        return;
    }
    m_vertical = ReadIntAttribute(element, "vertical", 1) != 0;
    if (!m_handle.HasImages())
        throw YException(YString(), YString::FromLiteral("Slider requires size if there are no images."), 0);
    // Without a track image the handle gives the size across the track, and the length comes from
    // the description. A missing "height" throws, while a missing "width" gives 0, at which Paint
    // draws nothing.
    const YNamedImage& handle = m_handle.Largest();
    if (m_track.HasImages())
        SetSize(m_track.Largest().GetWidth(), m_track.Largest().GetHeight());
    else if (m_vertical)
        SetSize(handle.GetWidth(), element.GetRequiredAttribute(YXMLAttributeKey::FromLiteral("height")).GetInt());
    else
        SetSize(HasAttribute(element, "width") ? LeadingInt32(element.GetAttribute().GetString()) : 0, handle.GetHeight());
}

YDoubleRect YDescriptionSlider::GetHandleRect() const
{
    const double v = m_value != nullptr ? SafePosition(m_value->GetNormalizedQuantized()) : 0.0;
    const YNamedImage& handle = m_handle.Largest();
    const int32_t lw = handle.GetWidth(), lh = handle.GetHeight();
    const int32_t w = GetWidth(), h = GetHeight();
    if (m_pathMode)
    {
        // Two straight pieces, pos0 to pos1 for the lower half of the range, pos1 to pos2 above.
        const double t = 2.0 * v;
        // t runs from 0 to 2 over the range: value 0.25 gives t = 0.5, halfway from pos0 to pos1;
        // 0.5 gives exactly pos1; 0.75 gives t = 1.5, halfway from pos1 to pos2.
        const YDoublePoint p = t <= 1.0 ? YDoublePoint{m_path[0].x * (1 - t) + m_path[1].x * t,
                                                       m_path[0].y * (1 - t) + m_path[1].y * t}
                                        : YDoublePoint{m_path[1].x * (2 - t) + m_path[2].x * (t - 1),
                                                       m_path[1].y * (2 - t) + m_path[2].y * (t - 1)};
        // The centre is subtracted before scaling because both it and the path point are in image
        // pixels.
        const double left = (p.x - m_centre.x) * m_scaleX, top = (p.y - m_centre.y) * m_scaleY;
        return YDoubleRect{left, top, left + RoundedInt32(lw * m_scaleX), top + RoundedInt32(lh * m_scaleY)};
    }
    if (m_vertical)
    {
        const int32_t e = RoundedInt32(m_border * m_scaleY);
        // The handle fills the width and keeps its image's proportions: a 20 x 30 image in a
        // control 40 wide is d = 60 long. The product is formed in 64 bits so that it can't
        // overflow.
        const int32_t d = static_cast<int32_t>(int64_t{w} * lh / lw);
        // Control coordinates grow downwards, so the value is subtracted from the bottom. With h =
        // 200, d = 60 and e = 10 the travel is 120: value 0 covers rows 130 to 189, value 1 rows
        // 10 to 69.
        const double bottom = (h - 1) - (v * (h - d - 2 * e) + e);
        return YDoubleRect{0.0, bottom + 1 - d, double(w - 1), bottom};
    }
    const int32_t e = RoundedInt32(m_border * m_scaleX);
    const int32_t d = static_cast<int32_t>(int64_t{h} * lw / lh);
    const double left = e + v * (w - d - 2 * e);
    return YDoubleRect{left, 0.0, left + d - 1, double(h - 1)};
}

void YDescriptionSlider::Invalidate()
{
    YValueButton::Invalidate();
    m_follower.Invalidate();
}

double YDescriptionSlider::PaintTrackImage(YDrawer& drawer, YImagePair& pair, const YRect& dest, uint8_t factor,
                                      bool enabled)
{
    uint8_t a = 255;
    YImageSet& set = pair.Choose(enabled, m_disabledAlpha, a);
    const YNamedImage& largest = pair.Largest();
    const int32_t lw = std::max(largest.GetWidth(), 1), lh = std::max(largest.GetHeight(), 1);
    // With corners the variant matches the scaled image, else the control's width.
    const YBitmap& b = m_bgCorner.x != 0 ? *set.GetForSize(RoundedInt32(largest.GetWidth() * m_scaleX), false)
                                         : *set.GetForSize(GetWidth(), true);
    // The corner is given in pixels of the largest image and converted to those of the chosen
    // variant: 12 on an image 300 wide becomes 6 on a variant 150 wide.
    const YPoint corners{static_cast<int32_t>(int64_t{m_bgCorner.x} * b.GetWidth() / lw),
                         static_cast<int32_t>(int64_t{m_bgCorner.y} * b.GetHeight() / lh)};
    // r makes up for the smaller variant. In the same example r is 2, so at scale 0.5 the 6
    // variant pixels are drawn at 0.5 * 2 = 1 and cover 6 pixels, just as 12 * 0.5 would.
    const double r = double(lw) / std::max(b.GetWidth(), 1);
    const YRect part{0, 0, b.GetWidth() - 1, b.GetHeight() - 1};
    const double used = drawer.PaintBitmapLayout(dest, b, part, corners, 0, 0, 0, CombineAlpha(m_backgroundBitmapAlpha, CombineAlpha(a, factor)), kAlphaBlend,
                                                 m_scaleX * r);
    // Dividing by r turns the scale back into one for the largest image's pixels, the unit of
    // "start".
    return used / r;
}

void YDescriptionSlider::Paint(YDrawer& drawer)
{
    const int32_t w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0 || !IsShownInTree())
        return;
    const double v = m_value != nullptr ? SafePosition(m_value->GetNormalizedQuantized()) : 0.5;
    const double origin = m_value != nullptr ? SafePosition(m_value->GetNormalizedOrigin()) : 0.0;
    const double hi = std::max(v, origin), lo = std::min(v, origin);
    const bool enabled = IsEnabledInTree();
    const uint8_t a = enabled ? 255 : m_disabledAlpha;
    PaintBackgroundColor(drawer, w, h, m_backgroundColor, a);
    const int32_t bx = RoundedInt32(m_bgSmaller.x * m_scaleX), by = RoundedInt32(m_bgSmaller.y * m_scaleY);
    const int32_t hx = RoundedInt32(m_bgShift.x * m_scaleX), hy = RoundedInt32(m_bgShift.y * m_scaleY);
    // "bgsmaller" is taken off both sides and "bgshift" moves the result: for w = 100, an inset of
    // 5 and a shift of 2, the track runs from 7 to 96.
    const YRect track{bx + hx, by + hy, w - 1 + hx - bx, h - 1 + hy - by};
    double trackScale = 1.0;
    if (m_track.HasImages())
        trackScale = PaintTrackImage(drawer, m_track, track, 255, enabled);
    // The bar and the highlight keep "start" track pixels from both ends, shrinking with the track.
    const int32_t s = RoundedInt32(m_start * trackScale);
    YRect bar = track;
    if (m_vertical)
    {
        // The larger position gives the top edge. For a track from 0 to 199 and s = 10 the length
        // is 179, so a bar over the full range runs from 10 to 189.
        const int32_t length = track.bottom - track.top - 2 * s;
        bar.top = track.bottom - s - RoundedInt32(hi * length);
        bar.bottom = track.bottom - s - RoundedInt32(lo * length);
    }
    else
    {
        const int32_t length = track.right - track.left - 2 * s;
        bar.left = track.left + s + RoundedInt32(lo * length);
        bar.right = track.left + s + RoundedInt32(hi * length);
    }
    if (m_barColor.Alpha() != 0)
    {
        YRect fill = bar;
        drawer.FillRectangle(fill, ColorWithAlpha(m_barColor, CombineAlpha(m_barColor.Alpha(), a)), kAlphaBlend);
    }
    // At the origin the bar still has a thickness of one pixel, which would show as a thin slice
    // of the highlight; the plain bar above has no such test.
    if (m_highlight.HasImages() && std::fabs(origin - v) >= 0.001)
    {
        // The highlight is laid out over the whole track and only cut to the bar, so its picture
        // stays still while the value uncovers it.
        YClipGuard clip(drawer, bar, true);
        if (!clip.IsEmpty())
            PaintTrackImage(drawer, m_highlight, track, m_highlightAlpha, enabled);
    }
    if (m_handle.HasImages())
        PaintHandle(drawer, enabled);
}

// The shadow is stretched onto the handle's own rectangle, so any visible offset has to be part of
// its image. It is painted first to lie under the handle.
void YDescriptionSlider::PaintHandle(YDrawer& drawer, bool enabled)
{
    const YDoubleRect r = GetHandleRect();
    const int32_t width = RoundedInt32(r.right - r.left);
    const auto stretch = [&](YImagePair& pair, uint8_t factor) {
        uint8_t a = 255;
        YImageSet& set = pair.Choose(enabled, m_disabledAlpha, a);
        const YBitmap& b = *set.GetForSize(width, true);
        const YRect part{0, 0, b.GetWidth() - 1, b.GetHeight() - 1};
        const uint8_t alpha = CombineAlpha(m_bitmapAlpha, CombineAlpha(a, factor));
        // With "subpixel" the fractional rectangle goes to the drawer as it is; otherwise the
        // edges are rounded and the handle moves in whole pixels.
        if (m_subpixel)
            drawer.StretchBlt(r, b, part, alpha, kAlphaBlend);
        else
            drawer.StretchBlt(YRect{RoundedInt32(r.left), RoundedInt32(r.top), RoundedInt32(r.right), RoundedInt32(r.bottom)},
                              b, part, alpha, kAlphaBlend);
    };
    if (m_shadow.HasImages())
        stretch(m_shadow, m_shadowAlpha);
    stretch(m_handle, 255);
}

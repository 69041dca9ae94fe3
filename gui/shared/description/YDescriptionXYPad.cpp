/*
 * Reads an XY pad's look from its XML element and paints it in layers: background colour,
 * background image, lines on circular pads, then the handle. ReadDescription has to succeed before
 * the first Paint, because painting takes its sizes from the largest handle image. Paint also
 * computes the inset that GetPadRect subtracts, so the area the pad's point can move in follows
 * the scale set before the last paint.
 */
#include "gui/shared/description/YDescriptionXYPad.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YClampedCast.h"
#include "foundation/core/YException.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{
constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);
} // namespace

YDescriptionXYPad::YDescriptionXYPad(YControl* parent, const YString& id, YValue* x, YValue* y)
    : YXYPad(parent, id, YString(), x, YString(), y, false, false, 4)
{
    padFlags = 0;
    SetControlType(kTypeNoBackground);
}

YDescriptionXYPad::~YDescriptionXYPad() = default;

void YDescriptionXYPad::SetPointCount(int32_t n)
{
    if (n != 4)
        SetCornerCount(n);
}

void YDescriptionXYPad::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    YColorAdjustment handleAdjustment, backgroundAdjustment;
    // The handle's colour adjustment comes from the pad's own element, the background's from a
    // child that is added when absent, so reading can alter the element.
    handleAdjustment.Store(YStoreContext{0, &element});
    backgroundAdjustment.Store(YStoreContext{0, element.GetOrAddSubItem(YString::FromLiteral("colorizebg"))});
    m_handle.Load(element, "image", "imagedisabled", images, handleAdjustment);
    // Guards every later use of m_handle.Largest(), here and in Paint, which needs a non-empty
    // set. A missing background is allowed.
    if (!m_handle.HasImages())
        throw YException(YString(), YString::FromLiteral("No images are available for an XY pad."), 0);
    m_background.Load(element, "imagebg", "imagebgdisabled", images, backgroundAdjustment);
    ReadPointAttribute(element, m_corner, "corner", YPoint{0, 0});
    m_disabledAlpha = static_cast<uint8_t>(ReadDisabledAlpha(element));
    ReadPointAttribute(element, m_border, "border", YPoint{0, 0});
    ReadColorAttribute(element, m_backgroundColor, "colorbg", m_backgroundColor);
    ReadColorAttribute(element, m_lineColor, "colorlines", m_lineColor);
    if (HasAttribute(element, "handlesize"))
    {
        // GetAttribute returns what the preceding HasAttribute found, so the two calls must stay
        // together, with no other lookup between them.
        const int32_t size = element.GetAttribute().GetInt();
        m_handleSize = YPoint{size, size};
    }
    else
        m_handleSize = YPoint{m_handle.Largest().GetWidth(), m_handle.Largest().GetHeight()};
    m_resize = HasAttribute(element, "resize") ? element.GetAttribute().GetDouble() : 1.0;
    m_resizeBackground = HasAttribute(element, "resizebg") ? element.GetAttribute().GetDouble() : 1.0;
    // Without this attribute the circular flag keeps the state it had before the reading.
    if (HasAttribute(element, "circle"))
        displayFlags = static_cast<uint8_t>(element.GetAttribute().GetInt() != 0 ? (displayFlags | kCircular)
                                                                                  : (displayFlags & ~kCircular));
    m_coloredLines = ReadIntAttribute(element, "coloredlines", 1) != 0;
    m_paintLines = ReadIntAttribute(element, "paintlines", 0) != 0;
    m_bitmapAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));
    m_backgroundAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalphabg", 255));
    YPoint size{0, 0};
    // The only required attribute; it is read last, so when it is missing the exception leaves the
    // other settings already replaced.
    ReadPointAttribute(element.GetRequiredAttribute(YXMLAttributeKey::FromLiteral("size")).GetString(), size);
    SetSize(size.x, size.y);
}

YRect YDescriptionXYPad::GetPadRect()
{
    // The inset is zero until the first paint. With an inset of 12, a span of 0..99 becomes
    // 12..87.
    YRect r = YXYPad::GetPadRect();
    return YRect{r.left + m_inset.x, r.top + m_inset.y, r.right - m_inset.x, r.bottom - m_inset.y};
}

int32_t YDescriptionXYPad::ScaleSize(int32_t length)
{
    return RoundedInt32(length * m_scaleX);
}

void YDescriptionXYPad::Paint(YDrawer& drawer)
{
    const int32_t w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0)
        return;
    const bool enabled = IsEnabledInTree();
    const uint8_t a = enabled ? 255 : m_disabledAlpha;
    PaintBackgroundColor(drawer, w, h, m_backgroundColor, a);
    if (m_background.HasImages())
        m_background.PaintBackground(drawer, w, h, m_corner, m_resizeBackground * m_scaleX, m_backgroundAlpha, enabled,
                                     m_disabledAlpha);
    const YNamedImage& largest = m_handle.Largest();
    // Rounded after each factor, not once: width 23 at scale 1.2 and resize 1.5 gives 28, then 42,
    // where a single rounding would give 41. The drawn size (hw, hh) comes from the image, while
    // hx and hy come from "handlesize" and affect only the inset.
    const int32_t hw = RoundedInt32(RoundedInt32(largest.GetWidth() * m_scaleX) * m_resize);
    const int32_t hh = RoundedInt32(RoundedInt32(largest.GetHeight() * m_scaleY) * m_resize);
    const int32_t hx = RoundedInt32(RoundedInt32(m_handleSize.x * m_scaleX) * m_resize);
    const int32_t hy = RoundedInt32(RoundedInt32(m_handleSize.y * m_scaleY) * m_resize);
    // Half the handle is rounded up: a border of 4 at scale 1.5 and a handle of 25 give 6 + 13 =
    // 19. This must be set before the centre is looked up below.
    m_inset = YPoint{RoundedInt32(m_border.x * m_scaleX) + (hx + 1) / 2, RoundedInt32(m_border.y * m_scaleY) + (hy + 1) / 2};
    YPoint centre{0, 0};
    if ((displayFlags & kCircular) != 0 && m_paintLines)
        centre = PaintPad(drawer, m_lineColor, m_coloredLines, false);
    else
    {
        double px = 0.0, py = 0.0;
        GetPointPosition(px, py);
        centre = YPoint{static_cast<int32_t>(px), static_cast<int32_t>(py)};
    }
    uint8_t factor = 255;
    YImageSet& set = m_handle.Choose(enabled, m_disabledAlpha, factor);
    if (set.Count() == 0 || hw <= 0 || hh <= 0)
        return;
    const YBitmap& b = *set.GetForSize(hw, true);
    // Both edges are inclusive, hence the - 1: centre 50 and width 25 give 38..62, exactly 25
    // pixels.
    const YRect dest{centre.x - hw / 2, centre.y - hh / 2, centre.x - hw / 2 + hw - 1, centre.y - hh / 2 + hh - 1};
    drawer.StretchBlt(dest, b, YRect{0, 0, b.GetWidth() - 1, b.GetHeight() - 1}, CombineAlpha(m_bitmapAlpha, factor),
                      kAlphaBlend);
}

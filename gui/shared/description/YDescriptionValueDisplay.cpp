/*
 * Shows a parameter's display text over an optional image and highlight bar. ReadDescription
 * stores lengths in image pixels, and Paint scales them, draws the image, then the bar, then the
 * text on top. The scale at which the image's corners were really drawn is handed to
 * PaintHighlight, so that the bar's corner insets and rounding follow the image. The text is
 * fetched at each paint and never kept, so the control has no copy that could go stale.
 */
#include "gui/shared/description/YDescriptionValueDisplay.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YClampedCast.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "parameters/base/YParameterBase.h"
#include "parameters/values/YValue.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{
constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);

// Maps a 0..1 position onto a pixel between left and right: 0.25 between 10 and 110 gives 35.
int32_t Position(int32_t left, int32_t right, double v)
{
    return std::clamp(left + RoundedInt32(YValueControl::SafePosition(v) * (right - left)), left, right);
}
} // namespace

YDescriptionValueDisplay::YDescriptionValueDisplay(YControl* parent, const YString& id, YParameterBase& parameter)
    : YValueButton(parent, id, parameter.GetValueObject(), false), m_parameter(parameter)
{
    SetControlType(kTypeNoBackground);
}

YDescriptionValueDisplay::~YDescriptionValueDisplay() = default;

// The text style must be read first, because the default highlight colour is made from its colour.
void YDescriptionValueDisplay::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    m_textStyle.ReadDescription(element);
    YColorAdjustment adjustment;
    adjustment.Store(YStoreContext{0, &element});
    m_image.Load(element, "image", "imagedisabled", images, adjustment);
    ReadPointAttribute(element, m_corner, "corner", YPoint{0, 0});
    // The highlight takes over the image's corner unless it has its own, so "corner" must be read
    // before this line.
    ReadPointAttribute(element, m_highlightCorner, "hlcorner", m_corner);
    ReadPointAttribute(element, m_highlightOffset, "hloffset", YPoint{0, 0});
    ReadPointAttribute(element, m_highlightBorder, "hlborder", YPoint{0, 0});
    m_resize = HasAttribute(element, "resize") ? element.GetAttribute().GetDouble() : 1.0;
    m_bitmapAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));
    // Zero alpha is the mark for "no bar" that Paint tests; the other channels don't matter then.
    if (ReadIntAttribute(element, "hl", 0) == 0)
        m_highlightColor = ColorWithAlpha(m_highlightColor, 0);
    else
    {
        if (HasAttribute(element, "hlcolor"))
            m_highlightColor = ReadColorAttribute(element.GetAttribute().GetString());
        else
        {
            // The bar takes the text's colour at reduced alpha, so a translucent text gives an
            // even fainter bar.
            const YColor style = m_textStyle.GetColor();
            const auto a = static_cast<uint8_t>(ReadIntAttribute(element, "hlalpha", 52));
            m_highlightColor = ColorWithAlpha(style, CombineAlpha(style.Alpha(), a));
        }
        m_highlightRound = ReadIntAttribute(element, "hlround", 0);
    }
    YPoint size{0, 0};
    if (HasAttribute(element, "size"))
        ReadPointAttribute(element.GetAttribute().GetString(), size);
    else if (m_image.HasImages())
        size = YPoint{m_image.Largest().GetWidth(), m_image.Largest().GetHeight()};
    SetSize(size.x, size.y);
}

void YDescriptionValueDisplay::Paint(YDrawer& drawer)
{
    const YString text = m_parameter.GetDisplayText();
    const int32_t w = GetWidth(), h = GetHeight();
    if (text.IsEmpty() || w <= 0 || h <= 0)
        return;
    const bool enabled = IsEnabledInTree();
    // "resize" acts on the image alone; the text below uses the plain scale pair. A resize of 0.5
    // at an editor scale of 2 draws the image at 1.
    const double s = m_resize * m_scaleX;
    double k = s;
    if (m_image.HasImages())
    {
        uint8_t choiceAlpha = 255;
        YImageSet& set = m_image.Choose(enabled, m_textStyle.GetDisabledAlpha(), choiceAlpha);
        const int32_t w0 = m_image.Largest().GetWidth(), h0 = m_image.Largest().GetHeight();
        // With corners the variant is picked for the scaled image, so 300 pixels at 0.5 ask for
        // 150; without them the control's width decides.
        const YBitmap& b = m_corner.x != 0 ? *set.GetForSize(RoundedInt32(w0 * s), false) : *set.GetForSize(w, true);
        const int32_t iw = b.GetWidth(), ih = b.GetHeight();
        // f converts between the largest image and the variant, here 300 / 150 = 2. Corners shrink
        // by it, the scale passed to the drawer grows by it, and k has it divided out again.
        // Without an image k stays s.
        const double f = double(std::max(w0, 1)) / std::max(iw, 1);
        const YPoint corners{w0 > 0 ? m_corner.x * iw / w0 : 0, h0 > 0 ? m_corner.y * ih / h0 : 0};
        const double used = drawer.PaintBitmapLayout(YRect{0, 0, w - 1, h - 1}, b, YRect{0, 0, iw - 1, ih - 1}, corners,
                                                     0, 0, 0, CombineAlpha(m_bitmapAlpha, choiceAlpha), kAlphaBlend,
                                                     s * f);
        k = used / f;
    }
    m_textStyle.SetScale(m_scaleX, m_scaleY);
    // The bar has to be painted before the text, which it would otherwise cover.
    if (m_value != nullptr && m_highlightColor.Alpha() != 0)
        PaintHighlight(drawer, k, enabled);
    m_textStyle.DrawText(drawer, w, h, m_textStyle.TransformText(text), enabled, m_scaleX, m_scaleY);
}

// Corner insets scale with k, like the image, but offset and border with the editor's scale pair.
// For w = 100, a corner inset of 8 and a border of 2, the track runs from 10 to 89; an offset of 3
// moves it to 13 to 92 without changing its length.
void YDescriptionValueDisplay::PaintHighlight(YDrawer& drawer, double k, bool enabled)
{
    const int32_t w = GetWidth(), h = GetHeight();
    const int32_t gx = RoundedInt32(m_highlightCorner.x * k), gy = RoundedInt32(m_highlightCorner.y * k);
    const int32_t ox = RoundedInt32(m_highlightOffset.x * m_scaleX), oy = RoundedInt32(m_highlightOffset.y * m_scaleY);
    const int32_t bx = RoundedInt32(m_highlightBorder.x * m_scaleX), by = RoundedInt32(m_highlightBorder.y * m_scaleY);
    const int32_t left = ox + bx + gx, right = w + ox - gx - 1 - bx;
    const int32_t top = oy + by + gy, bottom = h - 1 - gy + oy - by;
    const int32_t p = Position(left, right, m_value->GetNormalizedOrigin());
    const int32_t q = Position(left, right, m_value->GetNormalizedQuantized());
    YColor colour = m_highlightColor;
    if (!enabled)
        colour = ColorWithAlpha(colour, CombineAlpha(colour.Alpha(), m_textStyle.GetDisabledAlpha()));
    // The value may lie on either side of the origin, so the two ends are sorted.
    YRect bar{std::min(p, q), top, std::max(p, q), bottom};
    if (m_highlightRound <= 0)
    {
        drawer.FillRectangle(bar, colour, kAlphaBlend);
        return;
    }
    // The rounded shape is that of the full track, cut to the bar. Corners therefore appear only
    // near the track's ends, and the edge that follows the value stays straight.
    YClipGuard clip(drawer, bar, true);
    if (clip.IsEmpty())
        return;
    YRect track{left, top, right, bottom};
    drawer.FillRoundRectangle(track, RoundedInt32(k * m_highlightRound), colour, kAlphaBlend);
}

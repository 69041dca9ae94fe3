/*
 * Shows a picture from an image pair, sized from its images when the description is read and
 * stretched to the control's current size when painted. Reading stores two alphas: one applies in
 * every state, the other is handed to the image choice for the disabled state. Painting multiplies
 * the first with whatever alpha that choice returns.
 */
#include "gui/shared/description/YDescriptionImage.h"

#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/controls/YControlFlag.h"
#include "gui/shared/description/YDescriptionAttributes.h"

namespace
{
constexpr int32_t kTypeStatic = 7;
constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);
} // namespace

YDescriptionImage::YDescriptionImage(YControl* parent, const YString& id) : YControl(parent, id)
{
    SetControlType(kTypeStatic);
    SetFlag(YControlFlag::TabStop, false);
    SetFlag(YControlFlag::Transparent, true);
}

YDescriptionImage::~YDescriptionImage() = default;

void YDescriptionImage::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    m_image.Load(element, "image", "imagedisabled", images, YColorAdjustment());
    // The cast keeps the low 8 bits, so 256 becomes 0.
    m_alpha = static_cast<uint8_t>(ReadIntAttribute(element, "alpha", 255));
    m_disabledAlpha = static_cast<uint8_t>(ReadDisabledAlpha(element));
    const YImageSet& sizing = m_image.HasImages() ? m_image.normal : m_image.disabled;
    // Without this exit the index below would be -1 for an empty set.
    if (sizing.Count() == 0)
    {
        SetSize(0, 0);
        return;
    }
    // Taking the last entry as the largest relies on the set being ordered by ascending size.
    const YNamedImage& largest = *sizing[sizing.Count() - 1];
    SetSize(largest.GetWidth(), largest.GetHeight());
}

void YDescriptionImage::Paint(YDrawer& drawer)
{
    const int32_t w = GetWidth(), h = GetHeight();
    uint8_t choiceAlpha = 255;
    // Choose picks the set and reports its dimming through choiceAlpha, so it must run before the
    // emptiness test and the blend.
    YImageSet& set = m_image.Choose(IsEnabledInTree(), m_disabledAlpha, choiceAlpha);
    if (set.Count() == 0 || w <= 0 || h <= 0)
        return;
    const YBitmap& b = *set.GetForSize(w, true);
    drawer.StretchBlt(YRect{0, 0, w - 1, h - 1}, b, YRect{0, 0, b.GetWidth() - 1, b.GetHeight() - 1},
                      CombineAlpha(m_alpha, choiceAlpha), kAlphaBlend);
}

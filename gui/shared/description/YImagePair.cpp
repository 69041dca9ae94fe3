/*
 * Loads a control's normal and disabled images and picks the set that suits its state.
 * PaintBackground takes set and alpha factor from Choose, but measures against the largest normal
 * image even when the disabled set is drawn.
 */
#include "gui/shared/description/YImagePair.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YClampedCast.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

void YImagePair::Load(YXMLNode& element, const char* name, const char* disabledName,
                      YObjectDictionary<YNamedImage>* images, const YColorAdjustment& adjustment)
{
    const YString none;
    normal.LoadSeries(element.GetAttributeString(YXMLAttributeKey::FromLiteral(name), none), images, adjustment, none);
    disabled.LoadSeries(element.GetAttributeString(YXMLAttributeKey::FromLiteral(disabledName), none), images,
                        adjustment, none);
}

YImageSet& YImagePair::Choose(bool enabled, uint8_t disabledAlpha, uint8_t& alpha) noexcept
{
    alpha = 255;
    if (enabled)
        return normal;
    // Disabled artwork is drawn at full factor; only the normal images standing in for it are
    // dimmed.
    if (disabled.Count() > 0)
        return disabled;
    alpha = disabledAlpha;
    return normal;
}

void YImagePair::PaintBackground(YDrawer& drawer, int32_t width, int32_t height, YPoint corner, double scale,
                                 uint8_t alpha, bool enabled, uint8_t disabledAlpha)
{
    uint8_t factor = 255;
    YImageSet& set = Choose(enabled, disabledAlpha, factor);
    const int32_t lw = Largest().GetWidth(), lh = Largest().GetHeight();
    const YBitmap& b = corner.x != 0 ? *set.GetForSize(RoundedInt32(lw * scale), false) : *set.GetForSize(width, true);
    const int32_t vw = b.GetWidth(), vh = b.GetHeight();
    // Corners are given in pixels of the largest image and converted to the chosen variant: 10 on
    // a width of 200 becomes 5 on a variant 100 wide. The division truncates.
    const YPoint corners{lw > 0 ? corner.x * vw / lw : 0, lh > 0 ? corner.y * vh / lh : 0};
    // The last argument makes up for the variant's own size: scale 0.5, largest width 200 and
    // variant width 100 give 1.0.
    drawer.PaintBitmapLayout(YRect{0, 0, width - 1, height - 1}, b, YRect{0, 0, vw - 1, vh - 1}, corners, 0, 0, 0,
                             CombineAlpha(alpha, factor), static_cast<int32_t>(YBlendMode::AlphaBlend),
                             scale * std::max(lw, 1) / std::max(vw, 1));
}

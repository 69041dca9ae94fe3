#include "gui/shared/description/YImagePair.h"

#include "foundation/containers/YVariant.h"
#include "graphics/image/YNamedImage.h"
#include "runtime/xml/YXMLNode.h"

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
    if (disabled.Count() > 0)
        return disabled;
    alpha = disabledAlpha;
    return normal;
}

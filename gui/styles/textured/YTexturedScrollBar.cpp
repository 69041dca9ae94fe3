/*
 * Reads the look of a scroll bar from its XML node and works out the sizes that go with it. The
 * plain track and locator are read first, because the dark variants are copied from them when the
 * node has none of their own. The smallest locator size is then taken from the locator's normal
 * image, so it too depends on that order.
 */
#include "gui/styles/textured/YTexturedScrollBar.h"

#include "gui/styles/YBaseStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

/// The dark variant from its own child, else a copy of the plain element.
void ReadDark(YXMLNode& node, const char* name, YTexturedElement& dark, const YTexturedElement& plain,
              YBaseStyle& style)
{
    // FindSubItem is used rather than GetOrAddSubItem: an appended empty child would look like a
    // dark variant and hide the fallback.
    if (YXMLNode* child = node.FindSubItem(YString::FromLiteral(name).Ref()))
        dark.Read(*child, style, 1);
    else
        dark.CopyFrom(plain);
}

} // namespace

void YTexturedScrollBar::Reset() noexcept
{
    track.Reset();
    locator.Reset();
    darkTrack.Reset();
    darkLocator.Reset();
}

void YTexturedScrollBar::Read(YXMLNode& node, YBaseStyle& style)
{
    track.Read(*node.GetOrAddSubItem(YString::FromLiteral("image")), style, 1);
    locator.Read(*node.GetOrAddSubItem(YString::FromLiteral("locator")), style, 1);
    ReadDark(node, "imagedark", darkTrack, track, style);
    ReadDark(node, "locatordark", darkLocator, locator, style);
    // One number serves both directions but is scaled per axis, so the arrow is square only when
    // both scales agree.
    const int32_t arrow = IntOr(node, "arrowsize", 16);
    arrowSize = YSize{style.ScaleX(arrow), style.ScaleY(arrow)};
    const YTexturedState& normal = locator.states[YTexturedElement::kNormal];
    // Without a locator image the size stays 0 x 0 and the lower limit of 16 decides both sides.
    YSize image{0, 0};
    if (!normal.images.empty())
        image = YSize{normal.firstImageSize.width,
                      normal.valueLink != nullptr ? normal.firstImageSize.width : normal.firstImageSize.height};
    minimalLocatorSize = YSize{style.ScaleX(std::max(image.width, 16)), style.ScaleY(std::max(image.height, 16))};
    scrollBarSize = style.ScaleX(IntOr(node, "scrollbarsize", 12));
}

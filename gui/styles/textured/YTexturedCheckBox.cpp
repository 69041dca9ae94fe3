/*
 * Loads and clears a check box's four textured elements, each read from its own child node, plus
 * the content spacing.
 */
#include "gui/styles/textured/YTexturedCheckBox.h"

#include "runtime/xml/YXMLNode.h"

// contentSpace keeps its value here; the next Read replaces it, with 2 when the attribute is
// absent.
void YTexturedCheckBox::Reset() noexcept
{
    image.Reset();
    on.Reset();
    off.Reset();
    grayed.Reset();
}

void YTexturedCheckBox::Read(YXMLNode& node, YBaseStyle& style)
{
    image.Read(*node.GetOrAddSubItem(YString::FromLiteral("image")), style, 0);
    on.Read(*node.GetOrAddSubItem(YString::FromLiteral("on")), style, 1);
    off.Read(*node.GetOrAddSubItem(YString::FromLiteral("off")), style, 1);
    grayed.Read(*node.GetOrAddSubItem(YString::FromLiteral("grayed")), style, 1);
    const YHashedName key = YHashedName::FromLiteral("contentspace");
    contentSpace = node.HasAttribute(key) ? node.GetAttribute().GetInt() : 2;
}

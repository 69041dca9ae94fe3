/*
 * Loads a button's textured element and its pressed-content shift from XML, using 0 for a missing
 * shift.
 */
#include "gui/styles/textured/YTexturedButton.h"

#include "runtime/xml/YXMLNode.h"

namespace
{

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    // GetAttribute takes no name: it yields the attribute that HasAttribute has just found.
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

} // namespace

void YTexturedButton::Read(YXMLNode& node, YBaseStyle& style)
{
    element.Read(*node.GetOrAddSubItem(YString::FromLiteral("image")), style, 0);
    contentMoveX = IntOr(node, "contentmovex", 0);
    contentMoveY = IntOr(node, "contentmovey", 0);
}

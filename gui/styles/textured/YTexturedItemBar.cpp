/*
 * Loads and clears an item bar's three textured elements, one per child node.
 */
#include "gui/styles/textured/YTexturedItemBar.h"

#include "runtime/xml/YXMLNode.h"

void YTexturedItemBar::Reset() noexcept
{
    image.Reset();
    item.Reset();
    selectedItem.Reset();
}

// A missing child is appended empty, so each element is still read, with force 0.
void YTexturedItemBar::Read(YXMLNode& node, YBaseStyle& style)
{
    image.Read(*node.GetOrAddSubItem(YString::FromLiteral("image")), style, 0);
    item.Read(*node.GetOrAddSubItem(YString::FromLiteral("item")), style, 0);
    selectedItem.Read(*node.GetOrAddSubItem(YString::FromLiteral("selecteditem")), style, 0);
}

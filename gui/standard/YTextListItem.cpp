/*
 * Ties a list row to the text of its caption. Reading attributes fills the caption first and then
 * the row's states, and both comparisons end in one CompareNoCase() on that text.
 */
#include "gui/standard/YTextListItem.h"

#include "foundation/text/YTextCompare.h"
#include "runtime/xml/YXMLNode.h"

YTextListItem::YTextListItem() : YPlainListItem(MakeSharedCaption(YString(), 24)) {}

void YTextListItem::ReadAttributes(YXMLNode& node)
{
    Caption().ReadAttributes(node);
    // GetAttribute() takes no name: it reads the attribute that the HasAttribute() just before it
    // found, so keep each pair together.
    if (node.HasAttribute(YHashedName::FromLiteral("check")))
        SetCheckState(node.GetAttribute().GetInt());
    if (node.HasAttribute(YHashedName::FromLiteral("hascheckbox")))
        SetHasCheckBox(node.GetAttribute().GetBool());
    if (node.HasAttribute(YHashedName::FromLiteral("enabled")))
        SetEnabled(node.GetAttribute().GetBool());
    if (node.HasAttribute(YHashedName::FromLiteral("selected")))
        SetMarked(node.GetAttribute().GetBool());
}

YString YTextListItem::GetText() const
{
    return GetCaption().GetText();
}

int32_t YTextListItem::Compare(const YTextListItem& other) const
{
    return Compare(other.GetText());
}

int32_t YTextListItem::Compare(const YString& text) const
{
    return CompareNoCase(GetText(), text);
}

/*
 * Builds the tree from a description element. ReadAttributes makes a fresh root, ReadItem fills it
 * depth first from the nested "item" elements, and the rows are rebuilt before the selection found
 * on the way is applied. The tree-wide "checkboxes" and "open" come last, so they act on the
 * finished items.
 */
#include "gui/standard/YTreeControlForm.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

bool IsItem(const YXMLNode& node)
{
    return YXMLNode::NameEquals(node.GetName(), YString::FromLiteral("item"));
}

} // namespace

YTreeItem* YTreeControlForm::ReadItem(YTreeItem& item, YXMLNode& node)
{
    // A description may come from a file of any form, and YBX documents carry no nesting limit
    // of their own: the text reader's limit holds for items too.
    if (item.GetLevel() >= YXMLNode::kMaxTextXMLDepth)
        throw YException(YString(),
                         YFormatter(YString::FromLiteral("Tree items nested deeper than {0} levels.")).ArgInt(YXMLNode::kMaxTextXMLDepth),
                         YException::kGeneral);
    item.Caption().ReadAttributes(node);
    // GetAttribute takes no key: it reads what the HasAttribute just before it found, so the two
    // calls must stay paired. An absent attribute leaves the item's default, for example enabled
    // and open.
    if (node.HasAttribute(YHashedName::FromLiteral("check")))
        item.SetCheckState(node.GetAttribute().GetInt());
    if (node.HasAttribute(YHashedName::FromLiteral("hascheckbox")))
        item.SetHasCheckBox(node.GetAttribute().GetBool());
    if (node.HasAttribute(YHashedName::FromLiteral("enabled")))
        item.SetEnabled(node.GetAttribute().GetBool());
    if (node.HasAttribute(YHashedName::FromLiteral("open")))
        item.SetOpen(node.GetAttribute().GetBool());
    YTreeItem* selected = nullptr;
    if (node.HasAttribute(YHashedName::FromLiteral("selected")) && node.GetAttribute().GetInt() != 0)
        selected = &item;
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!IsItem(*child))
            continue;
        // A later find replaces an earlier one: if an item and its second child are both marked,
        // the child is returned.
        if (YTreeItem* const found = ReadItem(*item.AddChild(), *child))
            selected = found;
    }
    return selected;
}

void YTreeControlForm::ReadAttributes(YXMLNode& node)
{
    YTreeControl::ReadAttributes(node);
    YTreeItem& root = *CreateRoot();
    ownsRoot = true;
    YXMLNode* first = node.GetFirstChild();
    while (first != nullptr && !IsItem(*first))
        first = first->GetNextSibling();
    // Without an "item" child the root still exists: it is read from a node with no attributes and
    // no children, so it keeps its default state.
    YXMLNode empty;
    YTreeItem* const selected = ReadItem(root, first != nullptr ? *first : empty);
    Actualise();
    if (selected != nullptr && selected != GetSelectedItem())
    {
        SetSelectedItem(selected);
        EnsureItemVisible(selected);
        Invalidate();
    }
    if (node.HasAttribute(YHashedName::FromLiteral("checkboxes")))
        SetItemChecks(node.GetAttribute().GetBool());
    if (node.HasAttribute(YHashedName::FromLiteral("open")))
    {
        // This overrides the "open" of single items, which changes the set of rows, hence the
        // second Actualise.
        SetDescendantsOpen(&root, node.GetAttribute().GetBool());
        Actualise();
    }
}

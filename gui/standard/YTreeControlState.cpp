#include "foundation/text/YTextCompare.h"
#include "gui/standard/YTreeControl.h"
#include "runtime/xml/YXMLNode.h"

#include <vector>

// The tree's window state: the open and checked items as a nesting of "item" elements keyed by
// the items' names ("id"), the root's own attributes on the state element, and the selection as
// the flat path of names under "selected". Names that match no item any more are skipped, so the
// state survives items that came or went.

namespace
{

const YHashedName& IdKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("id");
    return s_key;
}

const YHashedName& CheckKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("check");
    return s_key;
}

const YHashedName& OpenKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("open");
    return s_key;
}

YString ItemTag()
{
    return YString::FromLiteral("item");
}

YString SelectedTag()
{
    return YString::FromLiteral("selected");
}

int32_t IntAttribute(YXMLNode& node, const YHashedName& key)
{
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : 0;
}

} // namespace

int32_t YTreeControl::FindChildByCaption(const YTreeItem& item, const YString& text)
{
    if (text.IsEmpty())
        return -1;
    for (int32_t i = 0; i < item.GetChildCount(); ++i)
    {
        const YString name = item.GetChild(i)->GetName();
        if (name.Length() == text.Length() && CompareNoCase(name, text) == 0)
            return i;
    }
    return -1;
}

bool YTreeControl::StoreItemCheck(const YTreeItem& item, YXMLNode& node) const
{
    if (!m_itemChecks || item.GetCheckState() == 0)
        return false;
    node.SetAttribute(CheckKey(), YVariant(int8_t{1}));
    return true;
}

bool YTreeControl::StoreItemPath(const YTreeItem* item, YXMLNode& node, const YString& name)
{
    if (item == nullptr)
        return false;
    std::vector<YString> names;
    for (const YTreeItem* p = item; p != nullptr && p->GetParent() != nullptr; p = p->GetParent())
        if (YString text = p->GetName(); !text.IsEmpty())
            names.push_back(std::move(text));
    if (names.empty())
        return false;
    auto* const path = new YXMLNode(&node, name);
    for (auto text = names.rbegin(); text != names.rend(); ++text)
        (new YXMLNode(path, ItemTag()))->SetAttribute(IdKey(), YVariant(*text));
    return true;
}

YTreeItem* YTreeControl::LoadItemPath(YXMLNode& node, const YString& name) const
{
    if (m_root == nullptr)
        return nullptr;
    YTreeItem* current = m_root;
    const YXMLNode* const path = node.FindSubItem(name);
    for (YXMLNode* step = path != nullptr ? path->GetFirstChild() : nullptr; step != nullptr; step = step->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(step->GetName(), ItemTag()))
            continue;
        const int32_t child = FindChildByCaption(*current, step->GetAttributeString(IdKey(), YString()));
        if (child < 0)
            break;
        current = current->GetChild(child);
    }
    return current;
}

bool YTreeControl::StoreItemState(YTreeItem& item, YXMLNode& node)
{
    bool stored = StoreItemCheck(item, node);
    if (item.IsOpen())
    {
        node.SetAttribute(OpenKey(), YVariant(int8_t{1}));
        stored = true;
    }
    else if (!m_itemChecks)
        return stored;
    for (int32_t i = 0; i < item.GetChildCount(); ++i)
    {
        YTreeItem& child = *item.GetChild(i);
        const YString name = child.GetName();
        // A child without a name could never be found again.
        if (name.IsEmpty())
            continue;
        auto* const entry = new YXMLNode(&node, ItemTag());
        entry->SetAttribute(IdKey(), YVariant(name));
        if (StoreItemState(child, *entry))
            stored = true;
        else
            entry->Delete();
    }
    return stored;
}

void YTreeControl::LoadItemState(YTreeItem& item, YXMLNode& node)
{
    if (m_itemChecks)
        item.SetCheckState(IntAttribute(node, CheckKey()));
    item.SetOpen(IntAttribute(node, OpenKey()) != 0);
    for (YXMLNode* entry = node.GetFirstChild(); entry != nullptr; entry = entry->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(entry->GetName(), ItemTag()))
            continue;
        const int32_t child = FindChildByCaption(item, entry->GetAttributeString(IdKey(), YString()));
        if (child >= 0)
            LoadItemState(*item.GetChild(child), *entry);
    }
}

bool YTreeControl::StoreWindowState(YXMLNode& node)
{
    // The element may hold an earlier store: what the tree writes is written afresh.
    node.RemoveSubItems(SelectedTag());
    node.RemoveSubItems(ItemTag());
    node.RemoveAttribute(CheckKey());
    node.RemoveAttribute(OpenKey());
    bool stored = YItemListControl::StoreWindowState(node);
    stored = StoreItemPath(m_selected, node, SelectedTag()) || stored;
    if (m_root != nullptr)
    {
        // A hidden root's children are the top rows: the root counts as open so that they are
        // stored.
        if (!showRoot)
            m_root->SetOpen(true);
        stored = StoreItemState(*m_root, node) || stored;
    }
    return stored;
}

void YTreeControl::LoadWindowState(YXMLNode& node)
{
    YItemListControl::LoadWindowState(node);
    if (m_root == nullptr)
        return;
    m_selected = nullptr;
    ClearItemStates(*m_root);
    LoadItemState(*m_root, node);
    // A single-path tree starts with the root's children closed.
    if (singlePath)
        SetDescendantsOpen(m_root, false);
    // The rows follow the loaded states before the selection is looked for among them.
    Actualise();
    m_selected = LoadItemPath(node, SelectedTag());
    EnsureItemVisible(m_selected);
    Invalidate();
    m_selectionChanged.PostEvent(Args());
}

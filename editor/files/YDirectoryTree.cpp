#include "editor/files/YDirectoryTree.h"

#include "foundation/text/YTextCompare.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

YString ItemTag()
{
    return YString::FromLiteral("item");
}

const YHashedName& IdKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("id");
    return s_key;
}

YSharedCaption RootCaption(const YString& title)
{
    YSharedCaption caption = MakeSharedCaption(title, YTreeItem::kCaptionAlignment);
    caption.Detach().SetFontIndex(YDirectoryTree::kRootFont);
    return caption;
}

} // namespace

YDirectoryTree::YDirectoryTree(YControl* parent, const YString& id, const YString& rootPath, bool extended)
    : YTreeControl(parent, id)
{
    // Rows open on double clicks and their boxes only; opening one leaves the others as they are.
    singlePath = false;
    collapseOthers = false;
    if (extended && m_itemHeight <= 17)
        m_itemHeight = 18;
    auto* const root = new YDirectoryNode(rootPath, extended);
    root->SetOpen(true);
    YTreeControl::SetRoot(root);
    m_rootCaption = RootCaption(YString::FromLiteral("Root"));
}

void YDirectoryTree::SetRoot(const YString& path, bool notify, bool pathAsTitle)
{
    const YDirectoryNode* const old = GetRootNode();
    auto* const root = new YDirectoryNode(path, old != nullptr ? old->IsExtended() : true);
    root->SetOpen(true);
    YTreeControl::SetRoot(root);
    m_rootCaption = RootCaption(pathAsTitle && !path.IsEmpty() ? path : YString::FromLiteral("Root"));
    Actualise();
    if (notify)
    {
        YControlEventArgs args;
        args.control = this;
        GetEvent(kChange).PostEvent(args);
        m_selectionChanged.PostEvent(Args());
    }
}

// --- Reading on demand --------------------------------------------------------------------------

bool YDirectoryTree::ItemHasChildren(const YTreeItem& item) const
{
    return Node(item).HasSubFolders();
}

void YDirectoryTree::LoadChildren(YTreeItem& item)
{
    Node(item).Load();
}

void YDirectoryTree::DropChildren(YTreeItem& item)
{
    Node(item).Unload();
}

YSharedCaption YDirectoryTree::GetItemCaption(YTreeItem& item)
{
    return &item == GetRootItem() ? m_rootCaption : item.Caption();
}

// --- Paths --------------------------------------------------------------------------------------

YDirectoryNode* YDirectoryTree::FindNode(const YString& relativePath, bool deepestOnMiss)
{
    YDirectoryNode* node = GetRootNode();
    if (node == nullptr)
        return nullptr;
    node->Load();
    if (relativePath.IsEmpty())
        return node;
    const std::u16string path = relativePath.ToStdU16();
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t end = std::min(path.find(u'/', start), path.size());
        const YString part(path.substr(start, end - start));
        YDirectoryNode* next = nullptr;
        for (int32_t i = 0; i < node->GetChildCount() && next == nullptr; ++i)
            if (CompareNatural(node->GetChildNode(i)->GetName(), part) == 0)
                next = node->GetChildNode(i);
        if (next == nullptr)
            return deepestOnMiss ? node : nullptr;
        node = next;
        node->Load();
        start = end + 1;
    }
    return node;
}

void YDirectoryTree::Select(YDirectoryNode* node, bool notify)
{
    if (node == GetSelectedNode())
        return;
    SetSelectedItem(node);
    EnsureItemVisible(node);
    Invalidate();
    if (notify)
        m_selectionChanged.PostEvent(Args());
}

void YDirectoryTree::SelectPath(const YString& relativePath, bool notify)
{
    YDirectoryNode* const node = FindNode(relativePath, true);
    if (node == nullptr)
        return;
    for (YTreeItem* p = node->GetParent(); p != nullptr; p = p->GetParent())
        p->SetOpen(true);
    Actualise();
    EnsureItemVisible(node);
    Select(node, notify);
}

void YDirectoryTree::SelectFullPath(const YString& fullPath, bool notify)
{
    const YDirectoryNode* const root = GetRootNode();
    if (root == nullptr)
        return;
    SelectPath(YFile::GetRelativePath(fullPath, root->GetPath()), notify);
}

YString YDirectoryTree::GetNodePath(const YDirectoryNode* node) const
{
    if (node == nullptr)
        node = GetRootNode();
    return node != nullptr ? node->GetPath() : YString();
}

void YDirectoryTree::RemoveNode(YDirectoryNode* node, bool notify)
{
    if (node == nullptr)
        return;
    YDirectoryNode* const selected = GetSelectedNode();
    if (node == GetRootNode())
    {
        YTreeControl::SetRoot(nullptr);
        if (selected != nullptr && notify)
            m_selectionChanged.PostEvent(Args());
        return;
    }
    if (selected == node || (selected != nullptr && selected->IsDescendantOf(node)))
    {
        // The row just above: the last visible row inside the previous sibling, else the parent.
        YTreeItem* above = node->GetPreviousSibling();
        if (above == nullptr)
            above = node->GetParent();
        else
            while (above->IsOpen() && above->HasChildren())
                above = above->GetChild(above->GetChildCount() - 1);
        Select(static_cast<YDirectoryNode*>(above), notify);
    }
    node->GetParent()->RemoveChild(node);
    Actualise();
}

bool YDirectoryTree::StorePath(const YDirectoryNode* node, YXMLNode& document, const YString& name)
{
    return StoreItemPath(node, document, name);
}

YDirectoryNode* YDirectoryTree::FindPath(YXMLNode& document, const YString& name)
{
    YDirectoryNode* node = GetRootNode();
    if (node == nullptr)
        return nullptr;
    YXMLNode* path = document.FindSubItem(name);
    if (path == nullptr)
        path = new YXMLNode(&document, name);
    for (YXMLNode* step = path->GetFirstChild(); step != nullptr; step = step->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(step->GetName(), ItemTag()))
            continue;
        node->Load();
        const int32_t child = FindChildByCaption(*node, step->GetAttributeString(IdKey(), YString()));
        if (child < 0)
            break;
        node = node->GetChildNode(child);
    }
    return node;
}

void YDirectoryTree::RefreshNode(YDirectoryNode& node)
{
    node.SetCheckState(0);
    node.SetOpen(false);
    if (GetSelectedItem() != nullptr && GetSelectedItem()->IsDescendantOf(&node))
        SetSelectedItem(&node);
    // The children read afresh are all unread below themselves: nothing deeper to refresh.
    node.Unload();
    node.Load();
    Actualise();
}

void YDirectoryTree::SetSubtreeOpen(YDirectoryNode* node, bool open)
{
    YDirectoryNode* const top = node != nullptr ? node : GetRootNode();
    if (top == nullptr)
        return;
    top->Load();
    if (!open)
    {
        // A selection below the closed children moves up to the child that held it.
        YTreeItem* selected = GetSelectedItem();
        if (selected != nullptr && selected->IsDescendantOf(top))
        {
            while (selected->GetParent() != top)
                selected = selected->GetParent();
            SetSelectedItem(selected);
        }
        for (int32_t i = 0; i < top->GetChildCount(); ++i)
        {
            top->GetChildNode(i)->SetOpen(false);
            top->GetChildNode(i)->Unload();
        }
        Actualise();
        return;
    }
    // Depth first through the subtree as it is read; links are never listed, so it ends.
    for (YTreeItem* item = top->NextInSubtree(*top, true); item != nullptr; item = item->NextInSubtree(*top, true))
    {
        item->SetOpen(true);
        Node(*item).Load();
    }
    Actualise();
}

// --- Window state -------------------------------------------------------------------------------

void YDirectoryTree::LoadItemState(YTreeItem& item, YXMLNode& node)
{
    // Open rows read their folders now, closed ones forget them, before the base looks for the
    // stored children by name.
    if (node.HasAttribute(YHashedName::FromLiteral("open")) && node.GetAttribute().GetInt() != 0)
        LoadChildren(item);
    else
        DropChildren(item);
    YTreeControl::LoadItemState(item, node);
}

void YDirectoryTree::LoadWindowState(YXMLNode& node)
{
    if (YDirectoryNode* const root = GetRootNode())
    {
        SetSelectedItem(nullptr);
        root->Unload();
    }
    YTreeControl::LoadWindowState(node);
    if (YDirectoryNode* const stored = FindPath(node, YString::FromLiteral("selected")); stored != nullptr)
        Select(stored, true);
}

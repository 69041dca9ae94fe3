/*
 * Keeps a tree in which m_children owns the children and the parent and sibling pointers are plain
 * links. AddChild and RemoveChild change the array and the links together, so both describe the
 * same order. DeleteChildren takes a subtree down in a loop and does the destructor's work too.
 */
#include "gui/standard/YTreeItem.h"

YTreeItem::YTreeItem() : m_caption(MakeSharedCaption(YString(), kCaptionAlignment)) {}

YTreeItem::~YTreeItem()
{
    DeleteChildren(true, true);
}

YTreeItem* YTreeItem::AddChild(std::unique_ptr<YTreeItem> child)
{
    YTreeItem* const item = child.get();
    YTreeItem* const last = m_children.Count() > 0 ? m_children[m_children.Count() - 1] : nullptr;
    // The child is released only after Add has succeeded: if Add throws, the unique_ptr still
    // deletes it and no link has changed.
    m_children.Add(item);
    child.release();
    item->m_parent = this;
    item->m_level = m_level + 1;
    item->m_previous = last;
    item->m_next = nullptr;
    if (last != nullptr)
        last->m_next = item;
    return item;
}

void YTreeItem::DeleteChildren(bool deleteItems, bool freeArray)
{
    if (deleteItems && m_children.Count() > 0)
    {
        // Depth first along the sibling links: an item is deleted once its children are gone, so
        // no destructor recurses, however deep the tree, and nothing is allocated on the way.
        YTreeItem* item = m_children[0];
        while (item != nullptr)
        {
            if (item->m_children.Count() > 0)
            {
                item = item->m_children[0];
                continue;
            }
            // Both links are read before the delete, since they go with the item.
            YTreeItem* const next = item->m_next;
            YTreeItem* const parent = item->m_parent;
            delete item;
            if (next != nullptr)
                item = next;
            else if (parent == this)
                item = nullptr;
            else
            {
                // Every child of parent is gone: it is a leaf now.
                parent->m_children.Clear(true, true);
                item = parent;
            }
        }
    }
    // The array still holds pointers to the deleted items and forgets them here. Without
    // deleteItems this is the whole work.
    m_children.Clear(true, freeArray);
}

void YTreeItem::RemoveChild(YTreeItem* child)
{
    for (int32_t i = 0; i < m_children.Count(); ++i)
    {
        if (m_children[i] != child)
            continue;
        if (child->m_previous != nullptr)
            child->m_previous->m_next = child->m_next;
        if (child->m_next != nullptr)
            child->m_next->m_previous = child->m_previous;
        m_children.RemoveAt(i);
        child->DeleteChildren(true, true);
        delete child;
        return;
    }
}

bool YTreeItem::IsDescendantOf(const YTreeItem* item) const noexcept
{
    for (const YTreeItem* p = m_parent; p != nullptr; p = p->m_parent)
        if (p == item)
            return true;
    return false;
}

YTreeItem* YTreeItem::NextInSubtree(const YTreeItem& top, bool descend) const noexcept
{
    if (descend && m_children.Count() > 0)
        return m_children[0];
    // Climbs to the nearest item with a next sibling, but not past top. If top holds A and B and A
    // holds A1, then A1 leads to B, and B leads to null even when top has siblings.
    const YTreeItem* item = this;
    while (item != nullptr && item != &top && item->m_next == nullptr)
        item = item->m_parent;
    return item != nullptr && item != &top ? item->m_next : nullptr;
}

/*
 * Keeps the items in view as a flat array and derives positions, hits and scrolling from an item's
 * index in it. Changes to the tree or to open states take effect on the rows through Actualise().
 * Revealing and rebuilding call each other: EnsureItemVisible() may open ancestors and rebuild,
 * and RebuildRows() carries out a waiting reveal. The selection and the waiting reveal are plain
 * pointers into the tree, so they must be moved or cleared before their items go.
 */
#include "gui/standard/YTreeControl.h"

#include "gui/standard/YScrollBar.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

YTreeControl::YTreeControl(YControl* parent, const YString& id) : YItemListControl(parent, id)
{
    SetControlType(kTypeControl);
    // Without a style the item height stays as the base class left it.
    if (YStyle* const style = GetStyle())
        m_itemHeight = style->GetMetric(kMetricRowHeight);
}

YTreeControl::~YTreeControl()
{
    if (ownsRoot)
        delete m_root;
}

void YTreeControl::ReadAttributes(YXMLNode& node)
{
    YItemListControl::ReadAttributes(node);
    if (node.HasAttribute(YHashedName::FromLiteral("showroot")))
        showRoot = node.GetAttribute().GetBool();
}

void YTreeControl::GetMinimalSize(int32_t& width, int32_t& height)
{
    // The height may be asked for before any rows were built, so the row height is refreshed
    // first. Five rows of 18 pixels ask for 90.
    UpdateRowHeight();
    width = 0;
    height = m_minVisibleRows * m_rowHeight;
}

void YTreeControl::Arrange()
{
    // The layout comes first because RebuildRows() takes the visible height from RowArea().
    YItemListControl::Arrange();
    RebuildRows();
}

void YTreeControl::Actualise()
{
    RebuildRows();
    Invalidate();
}

void YTreeControl::GetHelpInfo(YHelpRecord& help)
{
    YItemListControl::GetHelpInfo(help);
    AppendHelpEntry(
        help, "Tree-control", nullptr,
        {"<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
         "checked/unchecked.",
         "<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow keys, "
         "<control>Page Up</control> and <control> Page Down</control> move the selection.",
         "<control>Enter</control> opens/closes the selected item.",
         "<control>Space</control> checks or unchecks the selected item.",
         "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one."});
}

// --- The root and the selection -----------------------------------------------------------------

YTreeItem* YTreeControl::CreateRoot()
{
    auto* const root = new YTreeItem;
    SetRoot(root);
    return root;
}

void YTreeControl::SetRoot(YTreeItem* item)
{
    // Installing the same root again must stop here, or an owned root would be deleted and then
    // kept.
    if (item == m_root)
        return;
    if (ownsRoot)
        delete m_root;
    m_root = item;
    // The selection and a waiting reveal pointed into the old tree, which may be gone now.
    m_selected = nullptr;
    m_pendingReveal = nullptr;
    // The row array still points into the old tree until this call clears and refills it. A null
    // root leaves it empty.
    Actualise();
}

void YTreeControl::SelectRow(int32_t index, bool notify)
{
    YTreeItem* const item = GetRowItem(index);
    if (item == nullptr || item == m_selected)
        return;
    m_selected = item;
    EnsureItemVisible(item);
    YControl::Invalidate();
    // Posted last, so handlers find the new selection in place and already scrolled to.
    if (notify)
        m_selectionChanged.PostEvent(Args());
}

// --- Rows ---------------------------------------------------------------------------------------

void YTreeControl::UpdateRowHeight()
{
    // The style's metric is a lower bound: a fixed height of 22 against a metric of 18 gives 22,
    // and 12 gives 18.
    m_rowHeight = std::max(FixedRowHeight(), ScaledMetric(kMetricRowHeight));
    m_checkBoxSize = ScaledMetric(kMetricCheckBox);
}

bool YTreeControl::AppendRows(YTreeItem& start, bool includeStart)
{
    bool met = false;
    // The loop loads only the items it visits. A skipped start is not visited, so its children
    // must be read here; they are listed even when it is closed.
    if (!includeStart)
        LoadChildren(start);
    YTreeItem* item = includeStart ? &start : start.NextInSubtree(start, true);
    for (; item != nullptr; item = item->NextInSubtree(start, item->IsOpen()))
    {
        // Load before the loop advances, because the advance goes down into an open item. With an
        // open root, a closed A holding A1, and B, the rows are root, A, B.
        if (item->IsOpen())
            LoadChildren(*item);
        m_rows.Add(item);
        met = met || item == m_selected;
    }
    return met;
}

void YTreeControl::RebuildRows()
{
    UpdateRowHeight();
    m_rows.Clear();
    const bool met = m_root != nullptr && AppendRows(*m_root, showRoot);
    bool replaced = false;
    // Reached when the selected item lies under a closed parent, and also when nothing is
    // selected: a rebuild with rows always leaves a selection.
    if (!met)
    {
        m_selected = m_rows.Count() > 0 ? m_rows[0] : nullptr;
        replaced = m_selected != nullptr;
    }
    if (YTreeItem* const pending = m_pendingReveal)
    {
        // Clear before revealing, since EnsureItemVisible() can rebuild and come back here. An
        // item that cannot get a row would otherwise repeat this without end.
        m_pendingReveal = nullptr;
        EnsureItemVisible(pending);
    }
    // Counted after the reveal, which may have added rows. The product is 64-bit and capped: 120
    // rows of 20 pixels give the range 0 to 2399.
    const int64_t total = int64_t{m_rows.Count()} * m_rowHeight;
    const YRect area = RowArea();
    m_scrollBar->SetRange(0, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)) - 1, m_scrollBar->GetPosition(),
                          area.bottom - area.top + 1, false);
    // Other rebuilds do not scroll to the selection, so opening or closing items elsewhere does
    // not pull the view back to it.
    if (replaced || !HasFlag(YControlFlag::Arranged))
        EnsureItemVisible(m_selected);
}

int32_t YTreeControl::RowOf(const YTreeItem* item) const noexcept
{
    if (item == nullptr)
        return -1;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (m_rows[i] == item)
            return i;
    return -1;
}

// The bottom edge is inclusive and index is not checked. With the area's top at 10, height 20 and
// scroll position 25, row 3 spans 45 to 64.
YRect YTreeControl::GetRowRect(int32_t index) const noexcept
{
    const YRect area = RowArea();
    const int32_t top = area.top + index * m_rowHeight - m_scrollBar->GetPosition();
    return {area.left, top, area.right, top + m_rowHeight - 1};
}

int32_t YTreeControl::HitTestRow(YPoint point) const noexcept
{
    const YRect area = RowArea();
    // A point above the area must be refused, because with the list scrolled it would match a row
    // hidden above the edge.
    if (m_rowHeight <= 0 || point.y < area.top)
        return -1;
    // The inverse of GetRowRect(): with its numbers, y = 50 gives (50 - 10 + 25) / 20 = 3.
    const int64_t row = (int64_t{point.y} - area.top + m_scrollBar->GetPosition()) / m_rowHeight;
    return row < m_rows.Count() ? static_cast<int32_t>(row) : -1;
}

int32_t YTreeControl::GetContentX(const YTreeItem& item) const noexcept
{
    // With margin 2 and indent 14, a level 1 item starts 30 pixels in when the root is shown and
    // 16 when it is hidden.
    return RowArea().left + leftMargin + (item.GetLevel() + (showRoot ? 1 : 0)) * indent;
}

bool YTreeControl::HitsCheckBox(const YTreeItem& item, int32_t x) const noexcept
{
    // One pixel wider than the painted box, both ends included.
    const int32_t left = GetContentX(item);
    return m_itemChecks && item.HasCheckBox() && x >= left && x <= left + m_checkBoxSize;
}

bool YTreeControl::HitsExpandBox(const YTreeItem& item, int32_t x) const noexcept
{
    // The whole expand-box column, both ends included.
    const int32_t left = GetContentX(item) - indent;
    // The column ends on the pixel where the check box begins, so there both hit tests can succeed
    // and the caller's order decides.
    return ItemHasChildren(item) && x >= left && x <= left + indent;
}

void YTreeControl::InvalidateItemRow(const YTreeItem& item)
{
    const int32_t row = RowOf(&item);
    if (row < 0)
        return;
    const YRect client = GetClientRect();
    const YRect rect = GetRowRect(row);
    InvalidateRect({client.left, rect.top, client.right, rect.bottom});
}

// --- Scrolling and revealing --------------------------------------------------------------------

void YTreeControl::ScrollToItem(int32_t index)
{
    if (m_rows.Count() == 0)
        return;
    index = std::clamp(index, 0, m_rows.Count() - 1);
    if (m_rowHeight <= 0)
    {
        // Remembers the item and not the index, which may mean another row after a rebuild.
        m_pendingReveal = m_rows[index];
        return;
    }
    m_scrollBar->EnsureVisible(index * m_rowHeight, index * m_rowHeight + m_rowHeight - 1, true);
    Invalidate();
}

void YTreeControl::OpenAncestors(YTreeItem& item) noexcept
{
    // Leaves the item's own open state alone and posts no event.
    for (YTreeItem* p = item.GetParent(); p != nullptr; p = p->GetParent())
        p->SetOpen(true);
}

void YTreeControl::EnsureItemVisible(YTreeItem* item)
{
    if (item == nullptr)
        return;
    // With no rows at all the code goes on, as the rebuild below can still create them.
    if (m_rows.Count() > 0 && m_rowHeight < 1)
    {
        m_pendingReveal = item;
        return;
    }
    int32_t row = RowOf(item);
    if (row < 0)
    {
        OpenAncestors(*item);
        Actualise();
        // The item has a row now unless it can have none (a hidden root, an item of another
        // tree): scroll to it, as its name says.
        row = m_rowHeight > 0 ? RowOf(item) : -1;
        if (row < 0)
            return;
    }
    m_scrollBar->EnsureVisible(row * m_rowHeight, row * m_rowHeight + m_rowHeight - 1, true);
    Invalidate();
}

// --- Checking and opening -----------------------------------------------------------------------

void YTreeControl::ToggleCheck(YTreeItem& item)
{
    if (!item.IsEnabled())
        return;
    item.SetCheckState(item.GetCheckState() == 0 ? 1 : 0);
    // The check state does not decide which rows exist, so repainting one row is enough.
    InvalidateItemRow(item);
    m_checkChanged.PostEvent(ItemArgs(item));
}

void YTreeControl::ToggleOpen(YTreeItem& item)
{
    if (!ItemHasChildren(item))
        return;
    if (item.IsOpen())
    {
        item.SetOpen(false);
        // Selection and waiting reveal leave the subtree before DropChildren(), which may discard
        // the items they point to.
        if (m_selected != nullptr && m_selected->IsDescendantOf(&item))
            m_selected = &item;
        if (m_pendingReveal != nullptr && m_pendingReveal->IsDescendantOf(&item))
            m_pendingReveal = nullptr;
        DropChildren(item);
    }
    else
    {
        // The new rows come into view as far as they fit, the opened item staying in view.
        item.SetOpen(true);
        LoadChildren(item);
        // Asked again after loading, because ItemHasChildren() may have promised children that did
        // not turn up.
        if (item.HasChildren())
            EnsureItemVisible(item.GetChild(item.GetChildCount() - 1));
        // Revealed after the last child, so the item wins when both do not fit.
        EnsureItemVisible(&item);
    }
    Actualise();
    m_openChanged.PostEvent(ItemArgs(item));
    m_selectionChanged.PostEvent(Args());
}

void YTreeControl::SetOpenAround(YTreeItem* item, bool open, bool actualise)
{
    SetDescendantsOpen(item, open);
    if (item == nullptr)
        return;
    // Closing shuts the ancestors too, so item itself can lose its row and the next rebuild may
    // move the selection.
    for (YTreeItem* p = item->GetParent(); p != nullptr; p = p->GetParent())
        p->SetOpen(open);
    if (actualise)
        Actualise();
}

void YTreeControl::SetDescendantsOpen(YTreeItem* item, bool open)
{
    YTreeItem* const top = item != nullptr ? item : m_root;
    if (top == nullptr)
        return;
    if (!open)
    {
        // Deeper items keep their open state, so opening a child again shows its subtree as it
        // was.
        for (int32_t i = 0; i < top->GetChildCount(); ++i)
            top->GetChild(i)->SetOpen(false);
        return;
    }
    // Passing true walks into closed items as well. Nothing is loaded here, so children not yet
    // read are not reached, and the rows wait for a rebuild.
    for (YTreeItem* current = top->NextInSubtree(*top, true); current != nullptr; current = current->NextInSubtree(*top, true))
        current->SetOpen(true);
}

void YTreeControl::ClearItemStates(YTreeItem& item)
{
    // The walk ignores open states, so closing the current item does not hide its descendants from
    // it. No events are posted.
    for (YTreeItem* current = &item; current != nullptr; current = current->NextInSubtree(item, true))
    {
        current->SetCheckState(0);
        current->SetOpen(false);
    }
}

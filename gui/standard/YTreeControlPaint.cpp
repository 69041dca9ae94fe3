/*
 * Paint walks the rows downwards from the scroll position, narrows the clip to each one and calls
 * PaintItem, which places everything in the row relative to the item's content x. Both borrow
 * settings of the drawer, the clip rectangle and the paint state, and put them back when done.
 * Without a style just the captions are drawn.
 */
#include "graphics/drawer/YDrawer.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YTreeControl.h"
#include "gui/styles/YStyle.h"

#include <algorithm>

// The tree's painting: only the rows in view, each through the style's row, line, expand-box and
// check-box looks, with the item's caption.

YSharedCaption YTreeControl::GetItemCaption(YTreeItem& item)
{
    return item.Caption();
}

void YTreeControl::Paint(YDrawer& drawer)
{
    // The height test also guards the division that finds the first row.
    if (m_root == nullptr || m_rowHeight <= 0)
        return;
    YRect saved;
    drawer.GetClipRect(saved);
    const YRect area = RowArea();
    const YRect clip = saved.Intersection(area);
    if (clip.IsEmpty())
        return;
    // Position 45 with rows 20 high starts at row 2, whose upper 5 pixels are scrolled out.
    for (int32_t i = m_scrollBar->GetPosition() / m_rowHeight; i < m_rows.Count(); ++i)
    {
        const YRect row = GetRowRect(i);
        // Rows run downwards, so the first one below the clip ends the walk, while one that merely
        // misses the clip is skipped.
        if (row.top > clip.bottom)
            break;
        const YRect rowClip = row.Intersection(clip);
        if (rowClip.IsEmpty())
            continue;
        drawer.SetClipRect(rowClip);
        PaintItem(drawer, {row.left + 2, row.top, row.right - 2, row.bottom}, area, i);
    }
    drawer.SetClipRect(saved);
}

void YTreeControl::PaintItem(YDrawer& drawer, const YRect& rect, const YRect&, int32_t index)
{
    YTreeItem& item = *m_rows[index];
    YStyle* const style = GetStyle() != nullptr ? GetStyle()->GetStyleForWindow(GetRoot()) : nullptr;
    uint8_t state = GetState();
    if (!item.IsEnabled())
        state &= static_cast<uint8_t>(~kVisualEnabled);
    const bool selected = &item == m_selected;
    // The selected bit lives in this local copy alone. A disabled item does not get it, yet the
    // style still learns of the selection through the separate argument.
    const uint8_t flags = static_cast<uint8_t>(item.GetFlags() | (selected && item.IsEnabled() ? YTreeItem::kSelected : 0));
    uint8_t savedState = 0;
    drawer.GetPaintState(savedState);
    drawer.SetPaintState(state);
    if (style != nullptr)
        style->PaintListItem(drawer, this, rect, flags, selected);

    const int32_t contentX = GetContentX(item);
    const int32_t mid = (rect.top + rect.bottom) / 2;
    if (showLines && style != nullptr)
    {
        // The item's own line column lies one indent left of its content: content at 40, indent 16
        // and offset 8 put the line at 32.
        const int32_t lineX = contentX - indent + lineOffset;
        // The vertical line runs through the row when a sibling follows and stops at the middle
        // for the last child, which makes the corner. The second line is the arm towards the
        // content.
        style->PaintTreeLine(drawer, this, {lineX, rect.top}, {lineX, item.GetNextSibling() != nullptr ? rect.bottom : mid});
        style->PaintTreeLine(drawer, this, {lineX, mid}, {contentX - lineGap, mid});
        if (ItemHasChildren(item))
        {
            // The box is centred on the crossing of the lines: size 9 at x 32 spans 28 to 37.
            const int32_t left = lineX - expandBoxSize / 2, top = mid - expandBoxSize / 2;
            style->PaintTreeExpander(drawer, this, {left, top, left + expandBoxSize, top + expandBoxSize}, {lineX, mid},
                                     item.IsOpen());
        }
        // The lines of the ancestors that continue below this row, one column further left each;
        // a hidden root has no column.
        int32_t x = lineX;
        for (const YTreeItem* ancestor = item.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        {
            x -= indent;
            if (ancestor == m_root && !showRoot)
                break;
            if (ancestor->GetNextSibling() != nullptr)
                style->PaintTreeLine(drawer, this, {x, rect.top}, {x, rect.bottom});
        }
    }

    const bool withCheckBox = m_itemChecks && item.HasCheckBox();
    // Right and bottom are inclusive, hence the -1. With row top 100, row height 20 and box size
    // 13 the box runs from 104 to 116.
    YRect check{contentX, rect.top + m_rowHeight / 2 - m_checkBoxSize / 2, contentX + m_checkBoxSize - 1, 0};
    check.bottom = check.top + m_checkBoxSize - 1;
    if (const YSharedCaption caption = GetItemCaption(item))
    {
        const int32_t left = withCheckBox ? check.right + m_checkMargin : contentX;
        caption->Paint(caption, drawer, {left, rect.top, rect.right, rect.bottom}, -1, 255);
    }
    if (withCheckBox && style != nullptr)
        style->PaintCheckMark(drawer, this, check, static_cast<uint8_t>(item.GetCheckState()));
    drawer.SetPaintState(savedState);
}

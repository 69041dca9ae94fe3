/*
 * Events enter through OnEvent, which sends keys to HandleKeyDown and HandleKeyUp and mouse events
 * to HandleMouse, while a list without rows leaves everything to the base class. Clicks, hovering
 * and the movement keys meet in ClickItem, so Shift and Ctrl work alike for all of them. The mouse
 * methods share state between events: m_mouseDown arms dragging, and m_moveFrom is -1 unless a
 * reorder is running. DragReorder starts and continues a reorder; EndReorder reports it and resets
 * that state.
 */
#include "gui/controls/YControlEvent.h"
#include "gui/standard/YListBox.h"
#include "gui/standard/YScrollBar.h"

#include <algorithm>

// The list box's mouse, wheel and keys: how presses, clicks and keys choose the current row and
// the marks, check rows, reorder them by dragging or drag them out.

namespace
{

using E = YControlEvent;

constexpr int32_t kKeyEnter = 13, kKeyEscape = 27, kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36,
                  kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyDelete = 46, kKeyA = 'A';
constexpr int32_t kCursorLink = 4, kCursorNo = 5;

// Works as a range test because the codes 33 to 40 are exactly Page Up, Page Down, End, Home and
// the four arrows.
bool IsMoveKey(int32_t code) noexcept
{
    return code >= kKeyPageUp && code <= kKeyDown;
}

} // namespace

// The event may also be a mouse move or a key press; those kinds match no hook below and go
// straight to the selection rules. For a press, the row's own hook is asked first and the list's
// hook only when the row declines.
void YListBox::ClickItem(YControlEvent& event, int32_t index)
{
    const int32_t count = GetCount();
    if (event.kind == E::kLeftUp || index < 0 || index >= count)
        return;
    YListItem& item = *m_model->GetItem(index);
    bool handled = false;
    if (event.kind == E::kLeftDoubleClick)
        handled = item.OnDoubleClick(*this) || OnItemDoubleClick(index);
    else if (event.kind == E::kRightDown)
        handled = item.OnRightPress(*this) || OnItemRightPress(index);
    else if (event.kind == E::kLeftDown)
        handled = item.OnPress(*this) || OnItemPress(index);
    // A hook that handled the press replaces the selection rules: current row and marks stay as
    // the hook left them, and no selection event is posted here.
    if (handled)
    {
        Invalidate();
        return;
    }
    if (!multiSelect)
    {
        SetSelected(index, true);
        return;
    }
    const int32_t i = std::min(index, count - 1);
    const bool shift = (event.modifiers & E::kShift) != 0;
    if (shift)
    {
        MarkAll(false, false);
        // The range runs either way from the anchor: with the anchor at 5, a click on 2 marks rows
        // 2 to 5. The items are marked directly, so the whole range gives a single event at the
        // end.
        for (int32_t r = std::min(i, m_anchorIndex); r <= std::max(i, m_anchorIndex); ++r)
            m_model->GetItem(r)->SetMarked(true);
        InvalidateRow(i);
        // Must come before the selection is written, while GetSelected still names the old current
        // row.
        InvalidateRow(GetSelected());
        // The range's far end becomes current; the anchor stays where the range started.
        m_selection.Set(i);
        // SetSelected would scroll too, but it would also move the anchor, so the scrolling is
        // done separately here.
        EnsureVisible(i);
    }
    else
    {
        YListItem& row = *m_model->GetItem(i);
        if ((event.modifiers & E::kControl) != 0)
            row.SetMarked(!row.IsMarked());
        else if (i == GetSelected())
        {
            // On the current row, an unmarked row becomes the only marked one. A marked row leaves
            // the marks alone, unless all rows are marked: then every mark goes, its own included.
            if (!row.IsMarked())
            {
                MarkAll(false, false);
                row.SetMarked(true);
            }
            else if (AllMarked())
                MarkAll(false, false);
        }
        else
        {
            // A popup list keeps the other marks when a marked row is clicked again.
            const bool popupList = IsRoot() && GetOwnerWindow() == nullptr;
            if (!(popupList && row.IsMarked()))
                MarkAll(false, false);
            row.SetMarked(true);
        }
        InvalidateRow(i);
        SetSelected(i, false);
    }
    // Posted even when the current row stayed the same, because the marks may have changed. The
    // SetSelected call above is silent so that one click does not give two events.
    m_selectionChanged.PostEvent(Args());
}

// Called wherever a gesture may end; without a running reorder it posts nothing. The arguments are
// filled before m_moveFrom is reset, since they carry the row where the drag began.
void YListBox::EndReorder()
{
    if (m_moveFrom < 0)
        return;
    YListEventArgs args = Args();
    args.from = m_moveFrom;
    args.to = m_moveTo;
    m_itemsMoved.PostEvent(args);
    m_moveFrom = -1;
    m_selectionChanged.PostEvent(Args());
}

// Runs for each mouse move of a drag and shifts the rows by the distance from the current row to
// the one under the mouse. m_moveFrom is set on the first step only, so a drag over several rows
// is reported as one move.
void YListBox::DragReorder(YPoint point)
{
    const int32_t target = HitTestItem(point);
    const int32_t current = GetSelected();
    if (target < 0 || target == current)
        return;
    if (m_moveFrom < 0)
        m_moveFrom = current;
    const int32_t count = GetCount();
    const int32_t delta = target - current;
    if (!multiSelect)
        m_model->MoveItem(current, target);
    else if (delta < 0)
    {
        // The bound is the first index still free, which keeps marked rows in order when they pile
        // up at the top. With rows 1, 2 and 4 marked and a delta of -2, row 1 goes to 0, row 2 to
        // 1 (not 0) and row 4 to 2.
        int32_t bound = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            if (!m_model->GetItem(i)->IsMarked())
                continue;
            const int32_t to = std::clamp(std::max(bound, i + delta), 0, count - 1);
            m_model->MoveItem(i, to);
            bound = to + 1;
        }
    }
    else
    {
        // The mirror case goes from the bottom up, with the bound as the last free index. In 6
        // rows with 1 and 4 marked and a delta of 2, row 4 goes to 5 (not 6) and row 1 to 3.
        int32_t bound = count - 1;
        for (int32_t i = count - 1; i >= 0; --i)
        {
            if (!m_model->GetItem(i)->IsMarked())
                continue;
            const int32_t to = std::clamp(std::min(bound, i + delta), 0, count - 1);
            m_model->MoveItem(i, to);
            bound = to - 1;
        }
    }
    // The next mouse move measures its delta from this index. The selection event waits for
    // EndReorder.
    m_selection.Set(target);
    m_anchorIndex = m_moveTo = target;
    EnsureVisible(target);
    Invalidate();
    YListEventArgs args = Args();
    args.from = m_moveFrom;
    args.to = m_moveTo;
    m_itemsMoving.ExecuteImmediately(args);
}

int32_t YListBox::HandleMouse(YControlEvent& event, YPoint point)
{
    const YRect area = RowArea();
    const bool inside = point.x >= area.left && point.x <= area.right && point.y >= area.top && point.y <= area.bottom;
    switch (event.kind)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick:
    {
        // Remembered until the release, so that moving the mouse after a double-click does not
        // reorder rows.
        m_doubleClickPress = event.kind == E::kLeftDoubleClick;
        m_moveFrom = m_moveTo = -1;
        if (!inside)
            return 1;
        m_mouseDown = true;
        const int32_t row = HitTestItem(point);
        if (row < 0)
            return 1;
        const YListItem& item = *m_model->GetItem(row);
        // Returns before ClickItem, so a press on the box does not go through the selection rules.
        // A double-click on the box is treated as one on the row.
        if (m_itemChecks && item.HasCheckBox() && event.kind == E::kLeftDown && InCheckBox(row, point))
        {
            ToggleCheck(row, true);
            return 1;
        }
        if (skipDisabled && !item.IsEnabled())
            return 1;
        ClickItem(event, row);
        return 1;
    }
    case E::kRightDown:
    case E::kRightUp:
        if (const int32_t row = HitTestItem(point); row >= 0)
            ClickItem(event, row);
        return 1;
    case E::kLeftUp:
    {
        m_doubleClickPress = m_mouseDown = false;
        // Comes before the test for inside, so a reorder also ends when the button is released
        // outside the rows.
        EndReorder();
        if (!inside)
            return YItemListControl::OnEvent(event);
        const int32_t row = HitTestItem(point);
        // ClickItem of this class ignores a left release; the call lets an override see a release
        // on the current row.
        if (row >= 0 && row == GetSelected())
            ClickItem(event, row);
        return 1;
    }
    case E::kMouseMove:
        // Such a list returns from this branch on every move, so it neither reorders rows nor
        // drags them out.
        if (selectOnMove)
        {
            if (!inside)
                return 1;
            m_mouseDown = true;
            const int32_t row = HitTestItem(point);
            if (row >= 0 && !(skipDisabled && !m_model->GetItem(row)->IsEnabled()))
                ClickItem(event, row);
            return 1;
        }
        if (m_mouseDown)
        {
            if (dragOut && HitTestItem(point) >= 0)
                StartDragDrop(dragText);
            if (!m_doubleClickPress && itemMovable)
                DragReorder(point);
        }
        return 1;
    case E::kWheel:
        if ((event.modifiers & (E::kShift | E::kControl | E::kAlt)) != 0)
            return YItemListControl::OnEvent(event);
        if (selectOnMove)
            return 1;
        return m_scrollBar->OnEvent(event);
    default:
        return YItemListControl::OnEvent(event);
    }
}

// Needs at least one row, because std::clamp is undefined for an upper bound of -1; OnEvent keeps
// empty lists away from the key handlers.
void YListBox::MoveTo(YControlEvent& event, int32_t target)
{
    const int32_t count = GetCount();
    ClickItem(event, std::clamp(target, 0, count - 1));
}

int32_t YListBox::HandleKeyDown(YControlEvent& event)
{
    const int32_t current = GetSelected();
    const int32_t count = GetCount();
    // Whole lines that fit, times the columns: a page of 105 pixels with rows of 20 and 3 columns
    // gives 5 * 3 = 15 rows. A row height of 0 gives no page, and the page keys then do nothing.
    const int32_t page = m_rowHeight > 0 ? (m_scrollBar->GetPage() / m_rowHeight) * m_columnCount : 0;
    switch (event.code)
    {
    case kKeyEnter:
        // Enter does the first that applies: toggle the current row's mark, toggle its check box,
        // or activate it. Otherwise the base class gets the key.
        if (multiSelect)
        {
            if (const YListItem* item = GetItem(current))
                SetMarked(current, !item->IsMarked(), true);
            return 1;
        }
        if (m_itemChecks && GetItem(current) != nullptr && GetItem(current)->HasCheckBox())
        {
            ToggleCheck(current, true);
            return 1;
        }
        if (m_itemActivated.PostEvent(Args()))
            return 1;
        return YItemListControl::OnEvent(event);
    case kKeyEscape:
        if (!multiSelect)
            return YItemListControl::OnEvent(event);
        MarkAll(false, false);
        return 1;
    case kKeyPageUp:
    case kKeyPageDown:
        if (page > 0)
            MoveTo(event, event.code == kKeyPageUp ? current - page : current + page);
        return 1;
    case kKeyEnd:
        MoveTo(event, count - 1);
        return 1;
    case kKeyHome:
        MoveTo(event, 0);
        return 1;
    case kKeyLeft:
    case kKeyRight:
        // Steps along the row-major index, so Right in the last column continues on the next line:
        // with 3 columns, from 2 to 3.
        if (m_columnCount >= 2)
            MoveTo(event, event.code == kKeyLeft ? current - 1 : current + 1);
        return 1;
    case kKeyUp:
        MoveTo(event, std::max(current - m_columnCount, 0));
        return 1;
    case kKeyDown:
        MoveTo(event, current + m_columnCount);
        return 1;
    case kKeyDelete:
        return OnDeleteKey() ? 1 : YItemListControl::OnEvent(event);
    case kKeyA:
        if ((event.modifiers & E::kControl) != 0 && multiSelect)
        {
            MarkAll(true, true);
            return 1;
        }
        return YItemListControl::OnEvent(event);
    default:
        return YItemListControl::OnEvent(event);
    }
}

// Takes key releases without acting on them, so that the base class does not see them. The test
// for Enter follows the cases of HandleKeyDown, but counts the handlers instead of posting the
// activation again.
int32_t YListBox::HandleKeyUp(YControlEvent& event)
{
    const int32_t code = event.code;
    if (IsMoveKey(code) || code == kKeyDelete || (code == kKeyEscape && multiSelect))
        return 1;
    if (code == kKeyEnter)
    {
        const YListItem* const item = GetItem(GetSelected());
        if (multiSelect || (m_itemChecks && item != nullptr && item->HasCheckBox()) ||
            m_itemActivated.GetHandlerCount() > 0)
            return 1;
    }
    return YItemListControl::OnEvent(event);
}

int32_t YListBox::OnEvent(YControlEvent& event)
{
    if (GetCount() == 0)
        return YItemListControl::OnEvent(event);
    switch (event.kind)
    {
    case E::kKeyDown:
        return HandleKeyDown(event);
    case E::kKeyUp:
        return HandleKeyUp(event);
    case E::kActivation:
        m_mouseDown = false;
        EndReorder();
        return YItemListControl::OnEvent(event);
    default:
        break;
    }
    // Relies on the order of the event kinds: whatever sorts after the wheel is not handled as
    // mouse input.
    if (event.kind > E::kWheel)
        return YItemListControl::OnEvent(event);
    return HandleMouse(event, {event.x - GetWindowX(), event.y - GetWindowY()});
}

// An accepted drop discards a running reorder without any event; a refused one still reports the
// rows moved so far.
void YListBox::OnDragFinished(YControl*, const YString&, YPoint, bool accepted)
{
    m_mouseDown = false;
    if (accepted)
    {
        m_moveFrom = -1;
        return;
    }
    EndReorder();
}

int32_t YListBox::GetCursor(int32_t x, int32_t y)
{
    const YPoint point{x, y};
    // With check boxes off the row stays -1, for which GetItem gives null, and the base class
    // chooses the cursor.
    const int32_t row = m_itemChecks ? HitTestItem(point) : -1;
    if (const YListItem* item = GetItem(row); item != nullptr && item->HasCheckBox() && InCheckBox(row, point))
        return item->IsEnabled() ? kCursorLink : kCursorNo;
    return YItemListControl::GetCursor(x, y);
}

void YListBox::GetHelpInfo(YHelpRecord& help)
{
    YItemListControl::GetHelpInfo(help);
    AppendHelpEntry(
        help, multiSelect ? "Multi-selection listbox" : "Listbox", nullptr,
        {"<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
         "checked/unchecked.",
         itemMovable ? "<control>Left mouse button drag</control> changes the order of items by moving the selected "
                       "item(s)."
                     : nullptr,
         "<control>Mouse-wheel</control> scrolls the view.",
         "<control>Arrow keys</control>, <control>Page Up</control> and <control> Page Down</control> move the "
         "selection.",
         "<control>Space</control> checks or unchecks the selected item(s).",
         "<control>Home</control> key selects the first item, <control>End</control> selects the last one.",
         multiSelect ? "<control>Click with Ctrl</control> inverts the items selection state." : nullptr,
         multiSelect ? "<control>Click with Shift</control> selects all items from the clicked one to the selected one."
                     : nullptr});
}

/*
 * Turns presses, wheel turns and keys into changes of the selection, the open items and the check
 * marks. OnEvent sorts by event kind, makes the press position relative to the control for
 * HandlePress, and passes keys to HandleKeyDown. What the tree does not use, and everything while
 * there is no root, goes to YItemListControl.
 */
#include "gui/controls/YControlEvent.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YTreeControl.h"

#include <algorithm>

// The tree's mouse, wheel and keys: presses check, open and select items, the keys move the
// selection, open and check the selected item.

namespace
{

using E = YControlEvent;

constexpr int32_t kKeyEnter = 13, kKeySpace = 32, kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36,
                  kKeyUp = 38, kKeyDown = 40;
constexpr int32_t kCursorLink = 4;

// The range covers codes 33 to 36. The set must match the cases of HandleKeyDown, because OnEvent
// answers the key-up of these keys itself.
bool IsTreeKey(int32_t code) noexcept
{
    return code == kKeyEnter || code == kKeySpace || (code >= kKeyPageUp && code <= kKeyHome) || code == kKeyUp ||
           code == kKeyDown;
}

bool Inside(const YRect& r, YPoint p) noexcept
{
    // Both edges belong to the rectangle: with left 0 and right 9, x = 9 is inside and x = 10 is
    // not.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

int32_t YTreeControl::HandlePress(YControlEvent& event, YPoint point)
{
    if (!Inside(RowArea(), point))
        return YItemListControl::OnEvent(event);
    const int32_t row = HitTestRow(point);
    // A press in the row area that hits no row is used up without touching the selection.
    if (row < 0)
        return 1;
    YTreeItem& item = *m_rows[row];
    // The boxes are tested before the row is selected, so a press on one of them returns without
    // reaching SelectRow.
    if (HitsCheckBox(item, point.x))
    {
        ToggleCheck(item);
        return 1;
    }
    if (HitsExpandBox(item, point.x))
    {
        ToggleOpen(item);
        return 1;
    }
    if (!singlePath)
    {
        SelectRow(row, true);
        if (event.kind == E::kLeftDoubleClick)
            ToggleOpen(item);
        return 1;
    }
    // Only the clicked path stays open.
    if (collapseOthers)
        SetOpenAround(m_root, false, false);
    item.SetOpen(true);
    OpenAncestors(item);
    // The row index dates from the press, so it is used before Actualise rebuilds the rows.
    // Closing other paths may have moved the item, which is why its row is looked up again for
    // scrolling.
    SelectRow(row, true);
    Actualise();
    ScrollToItem(RowOf(&item));
    return 1;
}

int32_t YTreeControl::HandleKeyDown(YControlEvent& event)
{
    if (m_selected == nullptr)
        return YItemListControl::OnEvent(event);
    const int32_t current = RowOf(m_selected);
    const int32_t last = m_rows.Count() - 1;
    switch (event.code)
    {
    case kKeyEnter:
        ToggleOpen(*m_selected);
        return 1;
    case kKeySpace:
        if (m_itemChecks && m_selected->HasCheckBox())
            ToggleCheck(*m_selected);
        else
            ToggleOpen(*m_selected);
        return 1;
    case kKeyPageUp:
    case kKeyPageDown:
        // Before the first layout there is no row height, hence no page.
        if (m_rowHeight > 0)
        {
            // A page of 200 with rows 20 high moves by 10 rows; Page Up from row 3 stops at row 0.
            // The upper bound is kept at 0 or more because std::clamp needs its bounds in order,
            // and last is -1 without rows.
            const int32_t page = m_scrollBar->GetPage() / m_rowHeight;
            SelectRow(std::clamp(event.code == kKeyPageUp ? current - page : current + page, 0, std::max(last, 0)), true);
        }
        return 1;
    case kKeyEnd:
        SelectRow(last, true);
        return 1;
    case kKeyHome:
        SelectRow(0, true);
        return 1;
    case kKeyUp:
        // An item without a row has nothing above it.
        SelectRow(current >= 0 ? current - 1 : -2, true);
        return 1;
    case kKeyDown:
        SelectRow(current + 1, true);
        return 1;
    default:
        return YItemListControl::OnEvent(event);
    }
}

int32_t YTreeControl::OnEvent(YControlEvent& event)
{
    if (m_root == nullptr)
        return YItemListControl::OnEvent(event);
    switch (event.kind)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick:
        return HandlePress(event, {event.x - GetWindowX(), event.y - GetWindowY()});
    case E::kWheel:
        if ((event.modifiers & (E::kShift | E::kControl | E::kAlt)) != 0)
            return YItemListControl::OnEvent(event);
        return m_scrollBar->OnEvent(event);
    case E::kKeyDown:
        return HandleKeyDown(event);
    case E::kKeyUp:
        return IsTreeKey(event.code) ? 1 : YItemListControl::OnEvent(event);
    default:
        return YItemListControl::OnEvent(event);
    }
}

int32_t YTreeControl::GetCursor(int32_t x, int32_t y)
{
    const YPoint point{x, y};
    // The test mirrors HandlePress, so the cursor changes just where a press would toggle
    // something. The coordinates are already relative to the control here.
    if (m_root != nullptr && Inside(RowArea(), point))
        if (const YTreeItem* item = GetRowItem(HitTestRow(point)); item != nullptr && (HitsCheckBox(*item, x) || HitsExpandBox(*item, x)))
            return kCursorLink;
    return YItemListControl::GetCursor(x, y);
}

/*
 * Shows a model's rows in one or more columns of equal cells and keeps a current row, per-row
 * marks and check states. Arrange leads to Actualise, which corrects the selection, settles the
 * row height, column count and column width, and then sets the scroll range. Hit testing, row
 * rectangles and painting all rely on those results, so they mean nothing before the first layout.
 * Row heights are cached per row, and the tallest one applies to the whole list. State changes
 * repaint and, when asked, post events; the model may be owned or borrowed.
 */
#include "gui/standard/YListBox.h"

#include "foundation/text/YTextCompare.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/standard/YScrollBar.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

YListBox::YListBox(YControl* parent, const YString& id) : YItemListControl(parent, id)
{
    SetControlType(kTypeListBox);
}

YListBox::~YListBox()
{
    if (m_ownsModel)
        delete m_model;
}

// Copies settings, the selection binding and the anchor, but not the model, the marks or the check
// states, which belong to the rows. No event is posted.
void YListBox::CopySettings(const YListBox& source)
{
    m_rowHeight = source.m_rowHeight;
    m_itemChecks = source.m_itemChecks;
    m_itemHeight = source.m_itemHeight;
    m_itemHeightAbsolute = source.m_itemHeightAbsolute;
    m_checkBoxSize = source.m_checkBoxSize;
    m_checkMargin = source.m_checkMargin;
    m_minVisibleRows = source.m_minVisibleRows;
    multiSelect = source.multiSelect;
    keepOneMarked = source.keepOneMarked;
    selectOnMove = source.selectOnMove;
    itemMovable = source.itemMovable;
    dragOut = source.dragOut;
    computeColumnCount = source.computeColumnCount;
    skipDisabled = source.skipDisabled;
    highlightSelected = source.highlightSelected;
    dragText = source.dragText;
    m_columnCount = source.m_columnCount;
    m_columnWidth = source.m_columnWidth;
    // Bound directly: the copy may have no rows yet, which SetSelected would refuse.
    YIntRef selection(source.m_selection);
    selection.SetChanged(true);
    m_selection.Bind(selection);
    m_anchorIndex = source.m_anchorIndex;
    Invalidate();
}

void YListBox::SetModel(YListItemModel* model, bool ownsModel)
{
    // Passing the current model again must not delete it; then only the ownership flag changes.
    if (m_model != model && m_ownsModel)
        delete m_model;
    m_model = model;
    m_ownsModel = ownsModel;
    // Cached heights are recognised by row address, and a new model's rows may lie at addresses
    // the old ones had.
    m_measured.Clear();
    Invalidate();
}

YListItem* YListBox::GetItem(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_model->GetItem(index) : nullptr;
}

void YListBox::ReadAttributes(YXMLNode& node)
{
    YItemListControl::ReadAttributes(node);
    const auto flag = [&](const char* name, bool& field) {
        if (node.HasAttribute(YHashedName::FromLiteral(name)))
            field = node.GetAttribute().GetBool();
    };
    flag("multiselect", multiSelect);
    flag("selectonmove", selectOnMove);
    flag("itemmovable", itemMovable);
    if (node.HasAttribute(YHashedName::FromLiteral("columncount")))
        SetColumnCount(node.GetAttribute().GetInt());
    if (node.HasAttribute(YHashedName::FromLiteral("columnwidth")))
        m_columnWidth = node.GetAttribute().GetInt();
    flag("computecolumncount", computeColumnCount);
    if (node.HasAttribute(YHashedName::FromLiteral("selected")))
    {
        // Has an effect only if the model is already set when the attributes are read; otherwise
        // the count check rejects the index.
        const int32_t index = node.GetAttribute().GetInt();
        if (index >= 0 && index < GetCount())
            SetSelected(index, false);
    }
}

// --- Selection, marks and checks ----------------------------------------------------------------

void YListBox::SetSelected(const YIntRef& selection, bool notify)
{
    if (m_model == nullptr)
        return;
    const int32_t index = selection.Get();
    if (index < 0 || index >= GetCount())
        return;
    // Both the bound address and the value are remembered, because binding to another variable
    // counts as a change even when the two hold the same number.
    const int32_t* const before = m_selection.GetPointer();
    const int32_t old = m_selection.Get();
    m_selection.Bind(selection);
    if (m_selection.GetPointer() == before && m_selection.Get() == old)
        return;
    m_anchorIndex = m_selection.Get();
    Invalidate();
    // Uses the value after binding; before the first layout this only notes the row for later.
    EnsureVisible(m_selection.Get());
    if (notify)
        m_selectionChanged.PostEvent(Args());
}

// In a multiple-selection list this makes the row both the current one and the only marked one.
// The inner calls are told not to notify, so listeners get one event instead of several, and they
// get it even if the same row was already selected.
void YListBox::Select(int32_t index, bool notify)
{
    if (!multiSelect)
    {
        SetSelected(index, notify);
        return;
    }
    if (index < 0 || index >= GetCount())
        return;
    SetSelected(index, false);
    MarkAll(false, false);
    SetMarked(index, true, false);
    if (notify)
        m_selectionChanged.PostEvent(Args());
}

uint8_t YListBox::GetItemState(int32_t index) const
{
    const YListItem* const item = GetItem(index);
    return item != nullptr ? item->GetState() : YListItem::kEnabled;
}

void YListBox::SetMarked(int32_t index, bool marked, bool notify)
{
    // Outside multiple selection the item stays null and the call does nothing; there the current
    // row is shown as marked at paint time instead.
    YListItem* const item = multiSelect ? GetItem(index) : nullptr;
    if (item == nullptr || item->IsMarked() == marked)
        return;
    item->SetMarked(marked);
    InvalidateRow(index);
    if (notify)
        m_selectionChanged.PostEvent(Args());
}

void YListBox::MarkAll(bool marked, bool notify)
{
    if (!multiSelect)
        return;
    const int32_t count = GetCount();
    // Sets the rows directly rather than through SetMarked, so the whole change costs one repaint
    // and at most one event. That event is posted even when no mark changed.
    for (int32_t i = 0; i < count; ++i)
        m_model->GetItem(i)->SetMarked(marked);
    if (notify)
        m_selectionChanged.PostEvent(Args());
    Invalidate();
}

// An empty list counts as all marked, since no row contradicts it.
bool YListBox::AllMarked() const
{
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i)
        if (!m_model->GetItem(i)->IsMarked())
            return false;
    return true;
}

void YListBox::SetCheckState(int32_t index, int32_t state, bool notify)
{
    YListItem* const item = GetItem(index);
    // Out-of-range states are pulled in rather than refused: 7 becomes 2 and -3 becomes 0.
    state = std::clamp(state, 0, 2);
    if (item == nullptr || item->GetCheckState() == state)
        return;
    item->SetCheckState(state);
    InvalidateRow(index);
    if (notify)
    {
        YListEventArgs args = Args();
        args.item = item;
        m_itemCheckChanged.PostEvent(args);
    }
}

void YListBox::SetCheckOfMarked(int32_t state, bool notify)
{
    if (!multiSelect)
        return;
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const YListItem* const item = m_model->GetItem(i);
        // Disabled rows keep their check state even when marked. Each row that really changes
        // posts its own event.
        if (item->IsMarked() && item->IsEnabled())
            SetCheckState(i, state, notify);
    }
    Invalidate();
}

void YListBox::ToggleCheck(int32_t index, bool notify)
{
    const YListItem* const item = GetItem(index);
    if (item == nullptr)
        return;
    // States 1 and 2 both toggle to 0; only 0 becomes 1.
    const int32_t toggled = item->GetCheckState() == 0 ? 1 : 0;
    // Toggling a marked row gives all enabled marked rows the new state of this one, rather than
    // flipping each. If this row is checked and another marked row is not, both end up unchecked.
    if (multiSelect && item->IsMarked())
        SetCheckOfMarked(toggled, notify);
    else if (item->IsEnabled())
        SetCheckState(index, toggled, notify);
}

int32_t YListBox::FindItemByText(const YString& text) const
{
    const int32_t count = GetCount();
    // Only the first row is asked whether it has text, and its answer stands for the whole list.
    if (text.IsEmpty() || count == 0 || !m_model->GetItem(0)->HasText())
        return -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const YString row = m_model->GetItem(i)->GetText();
        // The length test is cheap and rules out most rows before the case-insensitive comparison;
        // the first match wins.
        if (row.Length() == text.Length() && CompareNoCase(row, text) == 0)
            return i;
    }
    return -1;
}

// --- Geometry -----------------------------------------------------------------------------------

int32_t YListBox::ScrollPosition() const
{
    return m_scrollBar->GetPosition();
}

YRect YListBox::GetItemRect(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return {0, 0, -1, -1};
    const YRect area = RowArea();
    const int32_t column = m_columnCount < 2 ? 0 : index % m_columnCount;
    const int32_t line = m_columnCount < 2 ? index : index / m_columnCount;
    const int32_t top = area.top + line * m_rowHeight - ScrollPosition();
    return {area.left + column * m_columnWidth, top, area.left + (column + 1) * m_columnWidth - 1,
            top + m_rowHeight - 1};
}

int32_t YListBox::HitTestItem(YPoint point) const
{
    const int32_t count = GetCount();
    if (count == 0 || m_columnWidth <= 0 || m_rowHeight <= 0)
        return -1;
    const YRect area = RowArea();
    // The column is clamped, so the few pixels left over at the right by the column width's
    // rounding belong to the last column.
    const int32_t column = std::clamp((point.x - area.left) / m_columnWidth, 0, m_columnCount - 1);
    const int32_t y = point.y + ScrollPosition() - area.top;
    if (y < 0)
        return -1;
    const int64_t index = column + int64_t(m_columnCount) * (y / m_rowHeight);
    return index < count ? static_cast<int32_t>(index) : -1;
}

bool YListBox::InCheckBox(int32_t index, YPoint point) const
{
    const YRect row = GetItemRect(index);
    // The box position must match the one PaintItem draws, or clicks would miss the visible box.
    // With a margin of 4 and a box of 16 in a row 30 high starting at (0, 0), it covers x 4 to 19
    // and y 7 to 22.
    const int32_t left = row.left + m_checkMargin;
    const int32_t top = row.top + m_rowHeight / 2 - m_checkBoxSize / 2;
    return point.x >= left && point.x < left + m_checkBoxSize && point.y >= top && point.y < top + m_checkBoxSize;
}

void YListBox::InvalidateRow(int32_t index)
{
    if (m_model != nullptr)
    {
        const YRect row = GetItemRect(index);
        if (!row.IsEmpty())
            InvalidateRect(row);
    }
}

void YListBox::EnsureVisible(int32_t index)
{
    const int32_t count = GetCount();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    // The row's position is unknown until a layout has set the height, so the index is kept and
    // Actualise carries out the request.
    if (m_rowHeight <= 0)
    {
        m_pendingVisible = index;
        return;
    }
    const int32_t line = m_columnCount >= 2 ? index / m_columnCount : index;
    const int32_t top = line * m_rowHeight;
    m_scrollBar->EnsureVisible(top, top + m_rowHeight - 1, true);
    Invalidate();
}

// --- Layout -------------------------------------------------------------------------------------

void YListBox::UpdateRowHeight()
{
    // Heights measured at another window scale are useless, so a scale change drops them all.
    if (const double scale = GetWindowScale(); scale != m_measuredScale)
    {
        m_measured.Clear();
        m_measuredScale = scale;
    }
    if (m_itemHeight < 1)
    {
        // Starts from 0 so the height can also shrink after a tall row is removed or changed.
        m_rowHeight = 0;
        if (m_model != nullptr)
        {
            m_model->Update();
            const int32_t width = RowArea().right - RowArea().left + 1;
            const int32_t count = m_model->GetCount();
            // Entries past the new end are dropped; those that remain are still checked against
            // their rows one by one.
            if (m_measured.Count() > count)
                m_measured.Truncate(count);
            // The width the caption is painted in (`PaintItemCaption`).
            const auto captionWidth = [&](const YListItem& item) {
                const int32_t checkColumn = m_itemChecks && item.HasCheckBox() ? 2 * m_checkMargin + m_checkBoxSize : 0;
                return width - checkColumn - 2 * kCaptionInset;
            };
            const int32_t selected = GetSelected();
            // Every size pass asks this of every row: the cheap comparisons come first, and the
            // caption is compared without taking a reference to it. The rows lie apart on the
            // heap, so a look a few rows ahead is started early: a pass over a long list would
            // otherwise wait for each row's memory in turn.
            constexpr int32_t kLookAhead = 16;
            const auto kept = [&](int32_t i) {
                if (i >= m_measured.Count())
                    return false;
#if defined(__GNUC__)
                if (i + kLookAhead < count)
                    __builtin_prefetch(m_model->GetItem(i + kLookAhead));
#endif
                const MeasuredRow& m = m_measured[i];
                const YListItem* const item = m_model->GetItem(i);
                // A cached height depends on the row, its caption and whether it is the selected
                // one, so a change in any of them forces a new measurement. Moving the selection
                // therefore re-measures the old and the new row.
                if (m.item != item || m.selected != (i == selected) || m.caption.Get() != item->ShownCaption())
                    return false;
                const int32_t w = captionWidth(*item);
                // A height also stays valid for any width from stableFrom up. With stableFrom 120
                // and a row measured at 200, a width of 150 keeps the height, while 110 measures
                // again. A negative value means only the exact width counts.
                return m.width == w || (m.stableFrom >= 0 && w >= m.stableFrom);
            };
            int32_t first = 0;
            // Finds the first stale row, so an unchanged list needs no measuring drawer at all.
            while (first < count && kept(first))
                ++first;
            if (first < count)
            {
                if (m_measured.Capacity() < count)
                    m_measured.SetCapacity(count);
                YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
                    for (int32_t i = first; i < count; ++i)
                    {
                        // The first row is already known to be stale, so only the later ones are
                        // tested.
                        if (i > first && kept(i))
                            continue;
                        YListItem* const item = m_model->GetItem(i);
                        MeasuredRow m;
                        m.item = item;
                        m.caption = item->GetCaption();
                        m.selected = i == selected;
                        m.width = captionWidth(*item);
                        m.height = item->MeasureHeightWith(*this, drawer, m.width, m.selected, m.stableFrom);
                        // The cache has no gaps: rows are visited in order and a missing entry is
                        // never kept, so Add puts the row at index i.
                        if (i < m_measured.Count())
                            m_measured[i] = std::move(m);
                        else
                            m_measured.Add(std::move(m));
                    }
                });
            }
            // Every row now has an entry. The tallest sets the height of all, which lets row
            // positions be computed by multiplication.
            for (int32_t i = 0; i < count; ++i)
                m_rowHeight = std::max(m_rowHeight, m_measured[i].height);
        }
    }
    else
        m_rowHeight = FixedRowHeight();
    // The style's metric is the lower limit for measured and fixed heights alike, and also covers
    // an empty list.
    m_rowHeight = std::max(m_rowHeight, ScaledMetric(kMetricRowHeight));
    m_checkBoxSize = ScaledMetric(kMetricCheckBox);
}

void YListBox::GetMinimalSize(int32_t& width, int32_t& height)
{
    // Must come first, since it sets both the check box size and the row height used below. With a
    // margin of 4, a box of 16, one column and two visible rows 20 high, the result is 24 by 40.
    UpdateRowHeight();
    width = (2 * m_checkMargin + m_checkBoxSize) * m_columnCount;
    height = m_minVisibleRows * m_rowHeight;
}

void YListBox::Arrange()
{
    // The base arranges first, because the row area read by Actualise depends on the control's
    // layout.
    YItemListControl::Arrange();
    m_moveFrom = -1;
    Actualise();
}

// Brings everything derived from the model and the size up to date. The order matters: the
// selection is settled before the rows are measured, because the selected row may measure
// differently, and the scroll range needs both the row height and the column count.
void YListBox::Actualise()
{
    YScrollBar& bar = *m_scrollBar;
    if (m_model == nullptr)
    {
        bar.SetRange(0, 1, 0, 1, false);
        bar.Invalidate();
        bar.SetEnabled(false);
    }
    else
    {
        m_model->Update();
        const int32_t count = m_model->GetCount();
        int32_t selected = std::max(m_selection.Get(), 0);
        // Moves forward to the next enabled row. If there is none, the scan stops at count and the
        // clamp below brings it back to the last row.
        if (skipDisabled)
            while (selected < count && !m_model->GetItem(selected)->IsEnabled())
                ++selected;
        selected = std::max(std::min(selected, count - 1), 0);
        if (selected != m_selection.Get())
        {
            // A corrected selection posts no event. An empty list gives 0, so the stored index may
            // point at no row.
            m_selection.Set(selected);
            m_anchorIndex = selected;
        }
        UpdateRowHeight();
        const YRect area = RowArea();
        const int32_t clientWidth = area.right - area.left + 1;
        const int32_t clientHeight = area.bottom - area.top + 1;
        if (computeColumnCount)
        {
            m_columnCount = 1;
            if (count > 1)
            {
                int32_t widest = 0;
                YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
                    for (int32_t i = 0; i < count; ++i)
                        if (const YSharedCaption caption = m_model->GetItem(i)->GetCaption())
                            widest = std::max(widest, caption->GetSize(caption, drawer).width);
                });
                // As many columns as fit the widest caption plus 20 pixels, but at least one and
                // no more than there are rows. A client width of 300 and a widest caption of 80
                // give 300 / 100 = 3.
                m_columnCount = std::max(1, std::min(clientWidth / (widest + 20), count));
            }
        }
        m_columnWidth = clientWidth / m_columnCount;
        // Rounds up so a partly filled last line counts: 10 rows in 3 columns need 4 lines. The
        // 64-bit product is then capped to what the scroll bar's int32_t range can hold.
        const int64_t lines = (int64_t(count) + m_columnCount - 1) / m_columnCount;
        const int32_t total = static_cast<int32_t>(std::min<int64_t>(lines * m_rowHeight, INT32_MAX));
        const int32_t page = std::max(1, std::min(total, clientHeight));
        // Keeps the scroll position but pulls it back when the content shrinks. With 80 pixels of
        // rows and a page of 50, the highest position is 30; if everything fits it is 0.
        const int32_t position = std::max(0, std::min(total - page, bar.GetPosition()));
        bar.SetRange(0, total - 1, position, page, false);
        bar.SetEnabled(page < total);
        bar.Invalidate();
        if (multiSelect && keepOneMarked && count > 0)
        {
            bool any = false;
            for (int32_t i = 0; i < count && !any; ++i)
                any = m_model->GetItem(i)->IsMarked();
            // The current row is marked when none is; its index was brought into range above.
            if (!any)
                m_model->GetItem(m_selection.Get())->SetMarked(true);
        }
    }
    if (m_pendingVisible >= 0)
    {
        const int32_t index = m_pendingVisible;
        // Cleared before the call, because EnsureVisible stores the index again if the row height
        // is still 0.
        m_pendingVisible = -1;
        EnsureVisible(index);
    }
    Invalidate();
}

// --- Painting -----------------------------------------------------------------------------------

void YListBox::Paint(YDrawer& drawer)
{
    // A row height of 0 means no layout has taken place, and the division below needs a positive
    // one.
    if (m_model == nullptr || m_rowHeight == 0)
        return;
    m_model->Update();
    YRect saved;
    drawer.GetClipRect(saved);
    const YRect area = RowArea();
    const YRect paint{std::max(saved.left, area.left), std::max(saved.top, area.top), std::min(saved.right, area.right),
                      std::min(saved.bottom, area.bottom)};
    const int32_t count = m_model->GetCount();
    for (int32_t i = (ScrollPosition() / m_rowHeight) * m_columnCount; i < count; ++i)
    {
        const YRect row = GetItemRect(i);
        // Tops never decrease with the index, so no later row can be visible either.
        if (row.top > area.bottom)
            break;
        const YRect clip{std::max(row.left, paint.left), std::max(row.top, paint.top), std::min(row.right, paint.right),
                         std::min(row.bottom, paint.bottom)};
        if (clip.IsEmpty())
            continue;
        // Each row is clipped to its own cell within the area to be repainted, so a long caption
        // cannot run into the next column or under the scroll bar.
        drawer.SetClipRect(clip);
        PaintItem(drawer, row, i);
    }
    drawer.SetClipRect(saved);
}

void YListBox::PaintItem(YDrawer& drawer, const YRect& rect, int32_t index)
{
    YListItem& item = *m_model->GetItem(index);
    const bool current = index == GetSelected();
    uint8_t state = item.GetState();
    // In single selection the marks are not used, so the current row gets the marked look here
    // without changing the item.
    if (current && !multiSelect)
        state |= YListItem::kMarked;
    uint8_t paintState = GetState();
    if (!item.IsEnabled())
        paintState &= static_cast<uint8_t>(~kVisualEnabled);
    // A row that paints itself ends the work here, before the drawer's state is touched, so
    // nothing has to be restored.
    if (item.Paint(*this, drawer, rect, paintState, index))
        return;
    uint8_t savedState = 0;
    drawer.GetPaintState(savedState);
    drawer.SetPaintState(paintState);
    // While this is set, GetState reports the control as hot, so code that asks the control for
    // its state while this row is painted sees the highlight. It must be cleared before the next
    // row.
    m_paintingHighlighted = highlightSelected && current;
    YColor fill{0}, outline{0};
    YRect box = rect;
    const bool own = item.GetRowColors(*this, state, rect, fill, outline);
    // A colour with zero alpha means there is nothing to draw.
    if (fill.Alpha() != 0)
        drawer.FillRectangle(box, fill, 1);
    if (outline.Alpha() != 0)
        drawer.Rectangle(box, outline, 1);
    YStyle* const style = GetStyle() != nullptr ? GetStyle()->GetStyleForWindow(GetRoot()) : nullptr;
    // The style's row look is used only when the item supplied no colours of its own.
    if (!own && style != nullptr)
        style->PaintListItem(drawer, this, rect, state, current);
    YRect captionRect = rect;
    if (m_itemChecks && item.HasCheckBox())
    {
        const int32_t top = rect.top + m_rowHeight / 2 - m_checkBoxSize / 2;
        const YRect check{rect.left + m_checkMargin, top, rect.left + m_checkMargin + m_checkBoxSize - 1,
                          top + m_checkBoxSize - 1};
        if (style != nullptr)
            style->PaintCheckMark(drawer, this, check, static_cast<uint8_t>(item.GetCheckState()));
        // Moves the caption past the box and a margin on each side: with margin 4 and box 16 it
        // starts 24 pixels in. UpdateRowHeight subtracts the same amount when measuring, and the
        // two must agree.
        captionRect.left = check.right + 1 + m_checkMargin;
    }
    PaintItemCaption(drawer, item.GetCaption(), captionRect, paintState);
    m_paintingHighlighted = false;
    drawer.SetPaintState(savedState);
}

uint8_t YListBox::GetState()
{
    const uint8_t state = YItemListControl::GetState();
    return m_paintingHighlighted ? static_cast<uint8_t>(state | kVisualHot) : state;
}

void YListBox::PaintItemCaption(YDrawer& drawer, const YSharedCaption& caption, const YRect& rect, uint8_t state)
{
    // The inset on both sides is the one UpdateRowHeight subtracts; changing it only here would
    // make captions wrap differently from how they were measured.
    caption.PaintInState(drawer, {rect.left + kCaptionInset, rect.top, rect.right - kCaptionInset, rect.bottom}, state);
}

#pragma once

#include "gui/controls/YControl.h"
#include "runtime/events/YEvent.h"

#include <cstdint>

class YListItem;
class YScrollBar;

/// The argument of the list controls' events: the sending control and, for the events of one row,
/// the row or the pair of indices a reorder moved between.
struct YListEventArgs : YEventArgs
{
    YControl* control = nullptr;
    YListItem* item = nullptr;
    int32_t from = -1;
    int32_t to = -1;
};

/// The base of the controls that show a vertical list of rows (list boxes, popup menus, trees): a
/// vertical scroll bar along the right edge, the selection, activation and owner events, and the
/// row settings every list shares. It paints nothing itself: the derived control computes the row
/// height, lays the rows out and paints them. GUI thread.
class YItemListControl : public YControl
{
public:
    YItemListControl(YControl* parent, const YString& id);
    ~YItemListControl() override;

    /// The control attributes, then "itemchecks", "itemheight" and "minvisiblerows".
    void ReadAttributes(YXMLNode& node) override;
    /// Asks for no space; derived lists measure their rows.
    void GetMinimalSize(int32_t& width, int32_t& height) override;

    YScrollBar& GetScrollBar() const noexcept { return *m_scrollBar; }
    /// Posted when the selection or the marks of rows change.
    YEvent<YListEventArgs>& SelectionChanged() noexcept { return m_selectionChanged; }
    /// Offered to owners; raised by none of the standard lists.
    YEvent<YListEventArgs>& SecondEvent() noexcept { return m_secondEvent; }
    /// Posted by Enter on a row of a single-selection list box.
    YEvent<YListEventArgs>& ItemActivated() noexcept { return m_itemActivated; }

    int32_t GetRowHeight() const noexcept { return m_rowHeight; }
    bool HasItemChecks() const noexcept { return m_itemChecks; }
    void SetItemChecks(bool on) noexcept { m_itemChecks = on; }
    /// The requested row height (0 or less: rows are measured); absolute: in screen pixels, not
    /// scaled by the style.
    int32_t GetItemHeight() const noexcept { return m_itemHeight; }
    bool IsItemHeightAbsolute() const noexcept { return m_itemHeightAbsolute; }
    void SetItemHeight(int32_t height, bool absolute) noexcept
    {
        m_itemHeight = height;
        m_itemHeightAbsolute = absolute;
    }
    int32_t GetMinVisibleRows() const noexcept { return m_minVisibleRows; }
    void SetMinVisibleRows(int32_t rows) noexcept { m_minVisibleRows = rows; }
    int32_t GetCheckBoxSize() const noexcept { return m_checkBoxSize; }
    int32_t GetCheckMargin() const noexcept { return m_checkMargin; }

protected:
    /// The argument of an event of this control.
    YListEventArgs Args() noexcept
    {
        YListEventArgs args;
        args.control = this;
        return args;
    }
    /// A length in design pixels scaled by the style of the control's window.
    int32_t Scaled(int32_t value) const;
    /// Style metric index, scaled.
    int32_t ScaledMetric(int32_t index) const;
    /// The area the rows fill: the client area left of the docked scroll bar.
    YRect RowArea() const noexcept;
    /// The larger of the font's line height and `itemHeight` (scaled unless absolute): the row
    /// height without measuring rows.
    int32_t FixedRowHeight();

    int32_t m_rowHeight = 0;
    YScrollBar* m_scrollBar = nullptr;
    YEvent<YListEventArgs> m_selectionChanged;
    YEvent<YListEventArgs> m_secondEvent;
    YEvent<YListEventArgs> m_itemActivated;
    bool m_itemChecks = false;
    bool m_itemHeightAbsolute = false;
    int32_t m_checkBoxSize = 0;
    int32_t m_checkMargin = 4;
    int32_t m_minVisibleRows = 2;
    int32_t m_itemHeight = 0;

private:
    void OnScrolled(YControlEventArgs& args);
};

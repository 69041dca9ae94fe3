#pragma once

#include "foundation/containers/YArray.h"
#include "gui/standard/YIntRef.h"
#include "gui/standard/YItemListControl.h"
#include "gui/standard/YListItem.h"

#include <cstdint>

/// The list box: the rows of an item model in one or more columns (row-major), with a vertical
/// scroll bar. One row is current; a multi-selection list marks any number of rows besides. Rows
/// may carry check boxes, be reordered by dragging, dragged out as text, or be selected by merely
/// moving the mouse over them (popup menus). The current index may live in a variable of the
/// owner (`YIntRef`). All rows have one height, so painting, hit tests and keyboard moves are
/// arithmetic and never measure rows. GUI thread.
class YListBox : public YItemListControl
{
public:
    /// Control type of list boxes ("control").
    static constexpr int32_t kTypeListBox = kTypeControl;
    /// Style metrics: the least row height and the side of a row's check box.
    static constexpr int32_t kMetricRowHeight = 8, kMetricCheckBox = 9;
    /// Pixels between a row's caption and the row's sides (after its check box).
    static constexpr int32_t kCaptionInset = 2;

    YListBox(YControl* parent, const YString& id);
    ~YListBox() override;

    /// The list attributes, then "multiselect", "selectonmove", "itemmovable", "columncount",
    /// "columnwidth", "computecolumncount" and "selected" (an index of an existing row, applied
    /// without notification).
    void ReadAttributes(YXMLNode& node) override;
    /// (2 x check margin + check box) per column by the rows that `minVisibleRows` asks for.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// Lays out, cancels a drag-reorder and actualises.
    void Arrange() override;
    void Paint(YDrawer& drawer) override;
    /// Clamps the selection, measures the rows, chooses the columns and sets the scroll range.
    void Actualise() override;
    int32_t OnEvent(YControlEvent& event) override;
    void OnDragFinished(YControl* target, const YString& text, YPoint point, bool accepted) override;
    /// "link" over the check box of an enabled row, "no" over that of a disabled one.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's help, then the list's name and its usage lines.
    void GetHelpInfo(YHelpRecord& help) override;
    /// The control's paint state; highlighted (hot) too while the current row of a list with
    /// highlightSelected is painted.
    uint8_t GetState() override;
    /// The current row, the check states and the marks, keyed by the rows' texts.
    bool StoreWindowState(YXMLNode& node) override;
    void LoadWindowState(YXMLNode& node) override;

    /// The row under a point (control coordinates), -1 for none.
    int32_t HitTestItem(YPoint point) const;
    /// The rectangle of a row in control coordinates; (0, 0, -1, -1) for an invalid index.
    YRect GetItemRect(int32_t index) const;
    /// Paints a row's caption into rect, `kCaptionInset` pixels in on both sides.
    virtual void PaintItemCaption(YDrawer& drawer, const YSharedCaption& caption, const YRect& rect, uint8_t state);
    /// Paints one row: background by the style (or the row's colours), check box, caption.
    void PaintItem(YDrawer& drawer, const YRect& rect, int32_t index);
    /// The selection rules of a click or key on a row.
    virtual void ClickItem(YControlEvent& event, int32_t index);
    /// Hooks of derived lists; true: handled.
    virtual bool OnItemPress(int32_t) { return false; }
    virtual bool OnItemDoubleClick(int32_t) { return false; }
    virtual bool OnItemRightPress(int32_t) { return false; }
    virtual bool OnDeleteKey() { return false; }

    /// Installs the rows (owned when ownsModel); the old model goes when it was owned.
    void SetModel(YListItemModel* model, bool ownsModel);
    YListItemModel* GetModel() const noexcept { return m_model; }
    int32_t GetCount() const { return m_model != nullptr ? m_model->GetCount() : 0; }
    /// The row at a valid index, else null.
    YListItem* GetItem(int32_t index) const;

    /// The current row.
    int32_t GetSelected() const noexcept { return m_selection.Get(); }
    /// Binds or writes the selection as `YValueRef::Bind` does; nothing without rows or for an
    /// index outside them. On a change: anchor, repaint, scroll to it and, with notify, the
    /// selection event.
    void SetSelected(const YIntRef& selection, bool notify);
    void SetSelected(int32_t index, bool notify) { SetSelected(YIntRef::Of(index), notify); }
    /// Makes a row current; a multi-selection list marks it alone.
    void Select(int32_t index, bool notify);
    /// The row's state byte, or enabled only for an invalid index.
    uint8_t GetItemState(int32_t index) const;
    void SetMarked(int32_t index, bool marked, bool notify);
    void MarkAll(bool marked, bool notify);
    bool AllMarked() const;
    /// Sets a row's check state (held to 0..2); with notify the check event.
    void SetCheckState(int32_t index, int32_t state, bool notify);
    /// Every marked, enabled row of a multi-selection list.
    void SetCheckOfMarked(int32_t state, bool notify);
    /// Unchecked becomes checked, the other states unchecked; a marked row in a multi-selection
    /// list takes every marked row along.
    void ToggleCheck(int32_t index, bool notify);
    /// Scrolls the least so that the row is visible; before the first layout it is remembered.
    void EnsureVisible(int32_t index);
    void InvalidateRow(int32_t index);
    /// The first row whose text equals text ignoring case and accents, -1 when none (or when the
    /// rows give no texts).
    int32_t FindItemByText(const YString& text) const;
    /// Measures the rows (or takes the fixed row height), held to the style's least row height. A
    /// row is measured again only when it changed since it was last measured: another row object
    /// or caption at its index, its selection, or a width it does not keep its height at.
    void UpdateRowHeight();
    /// Measures every row again at the next size pass: for rows whose caption was changed in
    /// place (the same caption block).
    void InvalidateRowHeights() noexcept { m_measured.Clear(); }
    /// Takes over the list settings of source: row and check-box settings, behaviour flags, drag
    /// text, columns, the anchor and the selection (one bound to an outside integer stays bound
    /// to it; one held by source itself is copied). The rows, the scroll bar, the children and
    /// the events stay this list's own, so that the two lists share nothing they delete.
    void CopySettings(const YListBox& source);

    int32_t GetAnchorIndex() const noexcept { return m_anchorIndex; }
    int32_t GetColumnCount() const noexcept { return m_columnCount; }
    void SetColumnCount(int32_t columns) noexcept { m_columnCount = columns < 1 ? 1 : columns; }
    int32_t GetColumnWidth() const noexcept { return m_columnWidth; }

    /// Fired during a drag-reorder, at once; posted when the reorder ends; posted when a row's
    /// check state changed with notify.
    YEvent<YListEventArgs>& ItemsMoving() noexcept { return m_itemsMoving; }
    YEvent<YListEventArgs>& ItemsMoved() noexcept { return m_itemsMoved; }
    YEvent<YListEventArgs>& ItemCheckChanged() noexcept { return m_itemCheckChanged; }

    // Behaviour flags (attributes of the same names where noted).
    bool multiSelect = false;       ///< "multiselect"
    bool keepOneMarked = true;      ///< Actualise marks the current row when none is marked
    bool selectOnMove = false;      ///< "selectonmove": moves select like presses; no wheel
    bool itemMovable = false;       ///< "itemmovable": left drags reorder rows
    bool dragOut = false;           ///< dragging a row starts a drag-and-drop of dragText
    bool computeColumnCount = false; ///< "computecolumncount"
    bool skipDisabled = false;      ///< disabled rows cannot become current and ignore presses
    bool highlightSelected = false; ///< the control shows highlighted while its current row paints
    YString dragText;

protected:
    /// Ends a reorder in progress: the moved event, then the selection event.
    void EndReorder();
    int32_t ScrollPosition() const;
    bool InCheckBox(int32_t index, YPoint point) const;

private:
    int32_t HandleMouse(YControlEvent& event, YPoint point);
    int32_t HandleKeyDown(YControlEvent& event);
    int32_t HandleKeyUp(YControlEvent& event);
    void DragReorder(YPoint point);
    void MoveTo(YControlEvent& event, int32_t target);

    /// What a row was last measured as. The caption measured is held, so that its block cannot be
    /// freed and handed to another caption that would then pass for it.
    struct MeasuredRow
    {
        const YListItem* item = nullptr;
        YSharedCaption caption;
        int32_t width = 0;
        int32_t stableFrom = -1;
        int32_t height = 0;
        bool selected = false;
    };

    YListItemModel* m_model = nullptr;
    YArray<MeasuredRow> m_measured;
    /// The window scale the measured rows were taken at: another scale measures them all again.
    double m_measuredScale = 0.0;
    bool m_ownsModel = true;
    YIntRef m_selection;
    int32_t m_anchorIndex = 0;
    bool m_mouseDown = false;
    bool m_doubleClickPress = false;
    int32_t m_moveFrom = -1;
    int32_t m_moveTo = -1;
    int32_t m_pendingVisible = -1;
    bool m_paintingHighlighted = false;
    int32_t m_columnCount = 1;
    int32_t m_columnWidth = 10;
    YEvent<YListEventArgs> m_itemCheckChanged;
    YEvent<YListEventArgs> m_itemsMoving;
    YEvent<YListEventArgs> m_itemsMoved;
};

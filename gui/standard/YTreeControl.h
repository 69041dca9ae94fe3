#pragma once

#include "foundation/containers/YArray.h"
#include "gui/standard/YItemListControl.h"
#include "gui/standard/YTreeItem.h"

#include <cstdint>

/// The argument of a tree's check and open events: the control and the item toggled.
struct YTreeEventArgs : YEventArgs
{
    YControl* control = nullptr;
    YTreeItem* item = nullptr;
};

/// The tree control: a hierarchy of `YTreeItem`s shown as a scrolling list of rows of one height,
/// one row per visible item (the root, when shown, and every child of an open item), indented by
/// depth, with connection lines, an expand box on every item that has children, an optional check
/// box and the item's caption. The mouse and the keys select, open, close and check items; the
/// open, checked and selected items are kept in the window state by the items' names, so that
/// they come back after items came or went.
///
/// The logic works on the item records alone: trees over records of their own derive them from
/// `YTreeItem` and override `PaintItem`, `GetItemCaption`, `StoreItemState` and `LoadItemState`.
/// Rows are a plain array rebuilt in one pass; painting, hit tests and keys are arithmetic on the
/// row height. GUI thread.
class YTreeControl : public YItemListControl
{
public:
    /// Style metrics: the least row height (also the default item height) and the check box side.
    static constexpr int32_t kMetricRowHeight = 10, kMetricCheckBox = 11;

    YTreeControl(YControl* parent, const YString& id);
    /// Deletes the root when the tree owns it.
    ~YTreeControl() override;

    /// The list attributes, then "showroot".
    void ReadAttributes(YXMLNode& node) override;
    /// Width 0, `minVisibleRows` rows high.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// Lays out, then rebuilds the rows.
    void Arrange() override;
    void Paint(YDrawer& drawer) override;
    /// Rebuilds the rows and repaints.
    void Actualise() override;
    /// The control's help, then the tree's usage lines.
    void GetHelpInfo(YHelpRecord& help) override;
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" over a check box or an expand box.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The selected path under "selected", then the open and checked items as nested "item"
    /// elements keyed by name; true when anything was stored.
    bool StoreWindowState(YXMLNode& node) override;
    /// Every item closed and unchecked, then the stored open and checked items and the stored
    /// selection, as far as their names are still found.
    void LoadWindowState(YXMLNode& node) override;

    /// Paints row index (the row rectangle is 2 pixels in on both sides; area: the rows' area).
    virtual void PaintItem(YDrawer& drawer, const YRect& rect, const YRect& area, int32_t index);
    /// A new reference to the caption an item's row shows.
    virtual YSharedCaption GetItemCaption(YTreeItem& item);
    /// Writes item's "check" and "open" into node and its children's states as "item" elements;
    /// true when anything was written.
    virtual bool StoreItemState(YTreeItem& item, YXMLNode& node);
    /// Reads item's check and open state and its children's from node.
    virtual void LoadItemState(YTreeItem& item, YXMLNode& node);

    /// Installs a new standard root item (an item already owned by the tree is deleted).
    YTreeItem* CreateRoot();
    /// Installs item as the root (the old one deleted when owned); the selection goes.
    void SetRoot(YTreeItem* item);
    YTreeItem* GetRootItem() const noexcept { return m_root; }
    YTreeItem* GetSelectedItem() const noexcept { return m_selected; }
    /// Selects row index (ignored outside the rows or for the selected item), scrolls it into
    /// view and, with notify, posts the selection event.
    void SelectRow(int32_t index, bool notify);
    /// Selects item (none for null) without an event; the rows follow at the next rebuild.
    void SetSelectedItem(YTreeItem* item) noexcept { m_selected = item; }

    int32_t GetRowCount() const noexcept { return m_rows.Count(); }
    YTreeItem* GetRowItem(int32_t index) const noexcept { return index >= 0 && index < m_rows.Count() ? m_rows[index] : nullptr; }
    /// The row of an item, -1 when it has none.
    int32_t RowOf(const YTreeItem* item) const noexcept;
    /// The row under a point (control coordinates), -1 for none.
    int32_t HitTestRow(YPoint point) const noexcept;
    /// A row's rectangle across the rows' area (control coordinates).
    YRect GetRowRect(int32_t index) const noexcept;
    /// The x of an item's content (its check box or caption): left margin + (level + shown root)
    /// indents from the rows' left edge.
    int32_t GetContentX(const YTreeItem& item) const noexcept;

    /// Lists the visible items again (the root when shown, the children of open items), keeps
    /// the selection when it got a row (else the first row, without an event), carries out a
    /// waiting reveal and sets the scroll range.
    void RebuildRows();
    /// Takes the row height from the font, `itemHeight` and the style, and the check box side.
    void UpdateRowHeight();
    /// Scrolls so that row index is in view; before the row height is known it waits.
    void ScrollToItem(int32_t index);
    /// Opens item's ancestors as needed and scrolls it into view; before the row height is known
    /// it waits.
    void EnsureItemVisible(YTreeItem* item);
    /// Unchecked becomes checked, the other states unchecked; only enabled items. Posts the check
    /// event.
    void ToggleCheck(YTreeItem& item);
    /// Opens or closes an item with children (closing moves a selection inside it to the item);
    /// posts the open event and the selection event.
    void ToggleOpen(YTreeItem& item);
    /// `SetDescendantsOpen` (item, open), then item's ancestors opened or closed; with actualise
    /// the rows follow.
    void SetOpenAround(YTreeItem* item, bool open, bool actualise);
    /// From item (the root for null), item itself unchanged: opening opens every descendant,
    /// closing closes the direct children only.
    void SetDescendantsOpen(YTreeItem* item, bool open);
    /// Unchecks and closes item and all its descendants.
    static void ClearItemStates(YTreeItem& item);
    /// Writes the names from below the root down to item (empty ones skipped) as "item" elements
    /// with "id" under a new child name of node; true when one was written.
    bool StoreItemPath(const YTreeItem* item, YXMLNode& node, const YString& name);
    /// Follows the path stored under child name of node from the root as far as its names match;
    /// the root when none does, null without a root.
    YTreeItem* LoadItemPath(YXMLNode& node, const YString& name) const;
    /// The first child of item whose name equals text ignoring case and accents; -1 for none or an
    /// empty text.
    static int32_t FindChildByCaption(const YTreeItem& item, const YString& text);
    /// With check boxes on and item checked (any state but 0): "check" = 1 on node; true then.
    bool StoreItemCheck(const YTreeItem& item, YXMLNode& node) const;

    /// Trees whose items read their children on demand: whether item has or may have children
    /// (its expand box and whether it opens; default: it has children now), reading item's
    /// children before the rows pass through an open item or it opens (default: nothing), and
    /// forgetting them when it closes (default: they stay).
    virtual bool ItemHasChildren(const YTreeItem& item) const { return item.HasChildren(); }
    virtual void LoadChildren(YTreeItem& item) { (void)item; }
    virtual void DropChildren(YTreeItem& item) { (void)item; }

    /// Posted when an item's check state or open state was toggled.
    YEvent<YTreeEventArgs>& CheckChanged() noexcept { return m_checkChanged; }
    YEvent<YTreeEventArgs>& OpenChanged() noexcept { return m_openChanged; }

    // Behaviour and geometry (attributes where noted; pixels).
    bool ownsRoot = true;       ///< the root is deleted with the tree and when replaced
    bool showRoot = true;       ///< "showroot": the root has a row of its own
    bool singlePath = false;    ///< a click opens the clicked item and its ancestors
    bool collapseOthers = true; ///< with singlePath, a click first closes the root's children
    bool showLines = true;      ///< connection lines and expand boxes are painted
    int32_t leftMargin = 2;     ///< from the rows' left edge to level 0
    int32_t indent = 14;        ///< per level; also the width of the expand-box column
    int32_t lineOffset = 5;     ///< of an item's vertical line inside its expand-box column
    int32_t lineGap = 2;        ///< between a horizontal line's end and the item's content
    int32_t expandBoxSize = 9;

protected:
    /// The argument of the check and open events.
    YTreeEventArgs ItemArgs(YTreeItem& item) noexcept
    {
        YTreeEventArgs args;
        args.control = this;
        args.item = &item;
        return args;
    }
    /// Whether x (control coordinates) hits item's check box or its expand-box column.
    bool HitsCheckBox(const YTreeItem& item, int32_t x) const noexcept;
    bool HitsExpandBox(const YTreeItem& item, int32_t x) const noexcept;
    void InvalidateItemRow(const YTreeItem& item);

private:
    /// Appends start (unless skipped) and, through open items, its descendants; true when the
    /// selection was met.
    bool AppendRows(YTreeItem& start, bool includeStart);
    void OpenAncestors(YTreeItem& item) noexcept;
    int32_t HandlePress(YControlEvent& event, YPoint point);
    int32_t HandleKeyDown(YControlEvent& event);

    YTreeItem* m_root = nullptr;
    YTreeItem* m_selected = nullptr;
    YTreeItem* m_pendingReveal = nullptr;
    YArray<YTreeItem*> m_rows;
    YEvent<YTreeEventArgs> m_checkChanged;
    YEvent<YTreeEventArgs> m_openChanged;
};

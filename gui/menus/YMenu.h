#pragma once

#include "gui/menus/YMenuItem.h"
#include "gui/standard/YListBox.h"
#include "runtime/events/YTimer.h"

#include <cstdint>

class YButton;
class YListItemArray;

/// The popup menu: a list box of `YMenuItem` rows in a borderless window of its own. A caller
/// builds the menu, appends rows (the menu owns them), runs it at the mouse pointer and reads the
/// chosen row and value. The row under the mouse becomes current without a click; releasing the
/// button on it, Enter or Space chooses it; a row with a submenu opens it beside itself on hover;
/// a choice closes the whole chain of open menus and reports to the top menu; Escape and a click
/// outside the chain close it without a result. A menu taller than the work area spreads its rows
/// over as many columns as the work area's width holds; one still taller stands as high as the
/// work area and scrolls: the wheel moves it three rows a notch, and the pointer resting in the
/// strip half a row high at its top or bottom end moves it a row every `kEdgeScrollPeriod`
/// milliseconds while there is more to show (an arrow there says so). The row under the pointer
/// stays current as the rows move, so every row can be reached and chosen with the mouse.
///
/// Modal runs go through the window layer's modal loop. With nobody at the window (no window
/// system, or a loop that ran out of input without an answer), the menu asks `YModalResponder`
/// for the index of the row the user picks (-1 for Escape), as a click on that row. GUI thread.
class YMenu : public YListBox, public YTimer
{
public:
    /// Milliseconds between the rows an end strip scrolls.
    static constexpr uint32_t kEdgeScrollPeriod = 40;
    /// Rows one wheel notch scrolls.
    static constexpr int32_t kWheelRows = 3;

    /// Results of Run.
    static constexpr int32_t kChosen = 1;
    static constexpr int32_t kCancelled = 2;
    /// Control type of menus.
    static constexpr int32_t kTypeMenu = 23;

    /// A menu popping up over parent's window (null: no owner), named id.
    YMenu(YControl* parent, const YString& id);
    ~YMenu() override;

    /// Appends a row made with new; the menu owns it from then on.
    void AddItem(YMenuItem* item);
    /// Deletes every row.
    void RemoveAllItems() noexcept;
    /// Appends a disabled separator row, unless the menu has no row yet.
    void AddSeparator();
    /// Number of rows.
    int32_t GetItemCount() const { return GetCount(); }
    /// The row at index (0 <= index < count).
    YMenuItem& GetItem(int32_t index) const;
    /// The control the menu pops up over, or null.
    YControl* GetOwnerControl() const noexcept { return m_owner; }

    /// Runs the menu modally at the mouse pointer: kChosen when a row was chosen, kCancelled when
    /// the menu closed without a choice (a chosen row of value -1 counts as cancelled). Choosing
    /// a disabled row (a separator) keeps the menu open.
    int32_t Run();
    /// Opens the menu at the mouse pointer and returns at once; the choice is read when the
    /// close event (`kClose`) arrives.
    void OpenWindow() override;
    /// Opens the menu at a screen point (kept in the work area) for a menu bar, which is sent the
    /// menu's closing (`SetOwnerControl`) and closes it; returns at once, the menu painted.
    void OpenForBar(YControl& bar, YPoint point);
    /// The row chosen by the last run, or null.
    YMenuItem* GetChosenItem() const noexcept { return m_chosenItem; }
    /// The value of the row chosen by the last run; -1 while nothing is chosen.
    int64_t GetChosenValue() const noexcept { return m_result; }

    /// The list attributes, then one row per "item" child ("text", "icon": a standard icon name,
    /// an unknown one showing the first icon; "id": the value); an item with items of its own
    /// opens a submenu built the same way with this menu's settings.
    void ReadAttributes(YXMLNode& node) override;
    /// The rows measured by their captions, with an arrow column when a row has a submenu, in as
    /// many columns as the work area's height asks for (at most as many as its width holds).
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" over a row, "no" elsewhere.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The rows, then an arrow in each end strip beyond which rows are hidden.
    void Paint(YDrawer& drawer) override;
    /// A scroll step of the end strip the pointer rests in; stops outside them.
    void OnTimer() override;
    /// Whether rows lie above (-1) or below (1) the shown ones.
    bool CanScroll(int32_t direction) const noexcept;
    /// The height of the end strips that scroll on hover.
    int32_t GetEdgeStripHeight() const noexcept;
    /// The submenu arrow at the row's right, then the caption in the rest.
    void PaintItemCaption(YDrawer& drawer, const YSharedCaption& caption, const YRect& rect, uint8_t state) override;
    /// The list box's rules; a left release chooses the current row.
    void ClickItem(YControlEvent& event, int32_t index) override;

    /// Chooses the current row: a submenu opens, a disabled row does nothing, an enabled row posts
    /// its event, becomes the chain's choice and closes the chain.
    void ExecuteSelected();
    /// Makes submenu the open child placed beside row index; null closes the open child chain.
    void OpenSubmenu(YMenu* submenu, int32_t index);
    /// Closes the chain from its top menu with code 1 (chosen) or 2 (cancelled).
    void CloseChain(int32_t code);
    /// The open submenu, the menu this one was opened from, the top of the chain.
    YMenu* GetChildMenu() const noexcept { return m_childMenu; }
    YMenu* GetParentMenu() const noexcept { return m_parentMenu; }
    YMenu* GetTopMenu() noexcept;
    /// The menu bar that opened the menu, or null: it is sent a `YControlEvent::kMenuClosed`
    /// event instead of the window ending.
    void SetOwnerControl(YControl* bar) noexcept { m_ownerControl = bar; }
    /// A menu opened for a menu bar leaves the bar's window its input, so that the bar switches
    /// and closes its popups.
    bool LeavesInputTo(const YControl& window) const override;
    /// Every row keeps its natural size in one column.
    void SetNaturalRows(bool natural) noexcept { m_naturalRows = natural; }
    /// The menu's "Close" button (modal value 2), hidden unless an owner shows it.
    YButton& GetCloseButton() const noexcept { return *m_closeButton; }

private:
    /// Places the window at the mouse pointer inside the work area and resets the chain.
    void PlaceAtPointer();
    /// The same at a screen point.
    void PlaceAt(YPoint point);
    void OnSelectionChanged(YListEventArgs& args);
    /// Closes the open child chain below this menu.
    void CloseChildren();
    bool IsInChain(const YControl* window) const;
    int32_t OnKeyDown(YControlEvent& event);
    /// A copy of this menu's list and menu settings, without rows.
    YMenu* MakeSubmenu() const;
    /// Sizes the window to its rows and moves its top left corner to point, kept on the screen.
    void FitAt(YPoint point);
    /// Scrolls by whole rows (negative: up) and makes the row under the pointer current.
    void ScrollRows(int32_t rows);
    /// -1 in the top strip, 1 in the bottom strip while rows lie beyond it, else 0.
    int32_t EdgeDirection(YPoint point) const noexcept;

    YControl* m_owner;
    YListItemArray* m_rows;
    YMenuItem* m_chosenItem = nullptr;
    int64_t m_result = -1;
    bool m_hasSubmenuColumn = false;
    YMenu* m_childMenu = nullptr;
    YMenu* m_parentMenu = nullptr;
    YControl* m_ownerControl = nullptr;
    int32_t m_arrowColumnWidth = 12;
    /// The row height the menu was set up with (`GetItemHeight`), apart from the one its last
    /// measure gave its rows (`m_measuredItemHeight`, 0 before one): each measure starts from the
    /// setting, at the window's scale of the moment.
    int32_t m_itemHeightSetting = 0;
    bool m_itemHeightSettingAbsolute = false;
    int32_t m_measuredItemHeight = 0;
    bool m_naturalRows = false;
    YButton* m_closeButton = nullptr;
};

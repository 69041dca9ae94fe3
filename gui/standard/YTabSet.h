#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/containers/YOwnedArray.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YFloatingControl.h"
#include "gui/menus/YMenuOwner.h"
#include "gui/standard/YIntRef.h"

#include <cstdint>

class YButton;
class YLayout;
class YMenu;
class YRepeaterButton;

/// One tab of a tab set: its caption (shared with whoever gave it) and a dimmed copy, the page
/// shown while it is selected, its measured width, the owner's byte that switches it on and off
/// (shown as an "Enable" button on the tab), and where its page floats while torn out.
struct YTabSetItem
{
    YSharedCaption caption;
    /// The caption at text and image opacity 80, shown while the enable byte is off.
    YSharedCaption dimmedCaption;
    /// Not owned; may be null.
    YControl* page = nullptr;
    int32_t width = 0;
    /// Owned elsewhere; null: the tab has no enable switch.
    int8_t* enableValue = nullptr;
    /// The page's own window while the tab is torn out.
    YFloatingControl placement;
    /// Posted (sender: the tab set) when the enable byte changes.
    YEvent<YControlEventArgs> itemEvent;
    /// The small controls on the tab ("TabContainer", a child of the tab set), made on demand.
    YControl* container = nullptr;
    YLayout* containerLayout = nullptr;
    YArray<YButton*> containerControls;
    YButton* enableButton = nullptr;
};

/// A strip of tab buttons, one per item: choosing a tab shows its page, hides the others and
/// posts the change event. Tabs wider than the strip share its width (the fitting form) or keep
/// their widths and scroll with two arrow buttons (the scrolling form, whose right click lists
/// every tab in a menu). A tab may carry an "Enable" switch bound to a byte of its owner; a tab
/// switched off shows a dimmed caption. A page may be torn out into a window of its own (Control
/// and a click, or a right click in the fitting form) and put back. The style paints the tab
/// shapes, the tab set the captions. GUI thread.
class YTabSet : public YControl
{
public:
    static constexpr int32_t kTypeTabSet = 22;
    /// Style metrics of the tab decorations.
    static constexpr int32_t kMetricLeftSize = 12, kMetricRightSize = 13, kMetricOverlapSize = 14;

    /// The tabs share the strip with fitAll, else they scroll.
    YTabSet(YControl* parent, const YString& id, bool fitAll);
    ~YTabSet() override;

    /// The control attributes, "fitallbuttons", and one tab per "item" of "items".
    void ReadAttributes(YXMLNode& node) override;
    /// Puts every torn-out page back before the parent goes.
    void OnParentDestroying() override { DockAllPages(); }
    /// The tabs' captions side by side with their decorations.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// 0 in the fitting form, 3 in the scrolling form.
    int32_t GetResizeMode() override { return fitAllButtons ? 0 : 3; }
    void Arrange() override;
    void Paint(YDrawer& drawer) override;
    /// Hides the pages of the other tabs, shows the selected one's and keeps it in view.
    void Actualise() override;
    void GetHelpInfo(YHelpRecord& help) override;
    /// Keys go to the selected page's shortcuts first.
    int32_t PreviewEvent(YControl* hit, YControlEvent& event) override;
    int32_t OnEvent(YControlEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's state, then "selected".
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state, then "selected" held to the tabs, without a change event.
    void LoadWindowState(YXMLNode& node) override;

    /// Appends a tab; a page is shown for the first tab and hidden for the others.
    YTabSetItem& AddItem(const YSharedCaption& caption, YControl* page);
    int32_t GetItemCount() const noexcept { return m_items.Count(); }
    /// The tab at display position p.
    YTabSetItem& GetItem(int32_t p) noexcept { return *m_items[ItemIndex(p)]; }
    /// The selected display position, held to the tabs.
    int32_t GetSelected() const noexcept;
    /// Selects a display position (held to the tabs): a torn-out page's window is raised instead;
    /// with notify the change event is posted.
    void SelectPosition(int32_t position, bool notify);
    /// The selection reference's rules: another integer re-binds the selection, its own written
    /// value selects.
    void SetSelected(const YIntRef& reference, bool notify);
    /// The tab button's rectangle in control coordinates.
    YRect GetButtonRect(int32_t position);
    /// The first tab holding a point of the control, -1 none.
    int32_t HitTab(int32_t x, int32_t y);
    /// The strip area between the scroll buttons.
    YRect GetStripRect() const noexcept { return GetLayoutRect(); }
    void ScrollToItem(int32_t position);
    /// The scroll buttons' states and the tabs' enable buttons and containers.
    void UpdateButtons();
    /// Tears a tab's page out into a window of its own (or raises it); false without pop-up tabs
    /// or a page.
    bool PopUpTab(int32_t position);
    /// Puts a torn-out page back.
    void DockTab(int32_t position);
    void DockAllPages();
    /// Posts the enable event and the tab's own event, then lays the window out again.
    void NotifyEnableChanged(int32_t position);
    /// The menu of every tab (the scrolling form's right click), shown without waiting.
    void ShowContextMenu();
    /// The menu open now, or null.
    YMenu* GetContextMenu() const noexcept { return m_contextMenu.GetMenu(); }
    /// Gives the display order (entry p: the item shown at position p), which lets tabs be
    /// dragged; an empty order ends it.
    void SetOrder(const YArray<int32_t>& order);
    int32_t GetScrollOffset() const noexcept { return m_scrollOffset; }
    YRepeaterButton* GetLeftButton() const noexcept { return m_leftButton; }
    YRepeaterButton* GetRightButton() const noexcept { return m_rightButton; }

    /// Argument x: the display position whose enable byte changed.
    YEvent<YControlEventArgs> enableChangedEvent;
    /// Arguments x and y: the old and the new display position of a dragged tab.
    YEvent<YControlEventArgs> orderChangedEvent;
    bool fitAllButtons;
    bool equalWidths = false;
    bool popUpTabs = false;
    bool vertical = false;
    bool enableButtons = true;
    /// The window's minimal size is computed again when the selection changes or a torn-out
    /// page is raised.
    bool refitWindowOnChange = false;

private:
    int32_t ItemIndex(int32_t position) const noexcept
    {
        return m_order.IsEmpty() ? position : m_order[position];
    }
    int32_t LeftSize();
    int32_t RightSize();
    int32_t OverlapSize();
    /// The tab at a position with the container's minimal width (0 without one).
    int32_t ContainerWidth(int32_t position);
    void EnsureItemContainer(YTabSetItem& item);
    /// Places a button on the tab, after a 6-pixel spacer when others are there: no background
    /// of its own and no highlight while pressed.
    void AddToItemContainer(YTabSetItem& item, YButton& button, bool withSpacer);
    /// Paints one tab's caption (dimmed while switched off) with the paint state; the tab's
    /// buttons then highlight as the tab does.
    void PaintItem(YDrawer& drawer, int32_t position, const YRect& rect, uint8_t state);
    void PaintTab(YDrawer& drawer, int32_t position, bool selected, uint8_t state);
    void ScrollLeftClicked(YControlEventArgs& args);
    void ScrollRightClicked(YControlEventArgs& args);
    void EnableButtonClicked(YControlEventArgs& args);
    void PopUpClosed(YControlEventArgs& args);
    int32_t OnMouseMove(int32_t x, int32_t y);
    /// Realises the window again or lays the tab set out when the window is shown.
    void RefreshWindow();

    YOwnedArray<YTabSetItem> m_items;
    YArray<int32_t> m_order;
    YIntRef m_selection;
    int32_t m_scrollOffset = 0;
    int32_t m_hoverIndex = -1;
    int32_t m_pressedIndex = -1;
    int32_t m_actualiseDepth = 0;
    YRepeaterButton* m_leftButton = nullptr;
    YRepeaterButton* m_rightButton = nullptr;
    /// The menu of every tab: its rows are the tabs in display order, a chosen one is selected.
    class ContextMenu : public YMenuOwner
    {
    public:
        explicit ContextMenu(YTabSet& tabs) : m_tabs(tabs) {}

    protected:
        void FillMenu(YMenu& menu) override;
        void MenuClosed(YMenu& menu, int64_t value, YControl* control) override;

    private:
        YTabSet& m_tabs;
    };
    ContextMenu m_contextMenu{*this};
};

#pragma once

#include "gui/controls/YControlEventArgs.h"
#include "runtime/events/YEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

class YControl;
class YMenu;

/// An object that opens popup menus without waiting and is told the choice later: `OpenMenu`
/// builds a new menu over a control, lets `FillMenu` add the rows and opens it; when the menu
/// closes, `OnMenuClosed` hands the chosen value (-1: cancelled) to `MenuClosed` and lets the menu
/// go. A new menu replaces the previous one. GUI thread.
///
/// A closing menu is still inside the run of its own close event when the owner hears of it, so
/// it is deleted only when that run is over: from the GUI event queue's next turn, or with the
/// owner, whichever comes first.
class YMenuOwner : public YEventListener
{
public:
    YMenuOwner();
    ~YMenuOwner() override;
    YMenuOwner(const YMenuOwner&) = delete;
    YMenuOwner& operator=(const YMenuOwner&) = delete;

    /// Remembers control, replaces the current menu by a new one over control and lets `FillMenu`
    /// fill it; a menu with rows is opened at the mouse pointer without waiting. A menu without
    /// rows is not opened and stays the current menu; `MenuClosed` is not called for it.
    void OpenMenu(YControl* control);
    /// The current menu (opened by the last `OpenMenu` and not closed since), or null.
    YMenu* GetMenu() const noexcept { return m_menu.get(); }

protected:
    /// Adds the rows of a menu being opened.
    virtual void FillMenu(YMenu& menu) = 0;
    /// The menu closed: the value of the chosen row, -1 when it was cancelled; control is the one
    /// given to `OpenMenu`. The menu is valid for the call; it may open a new menu.
    virtual void MenuClosed(YMenu& menu, int64_t value, YControl* control) = 0;

private:
    /// The handler of the current menu's close event.
    void OnMenuClosed(YControlEventArgs& args);
    /// Keeps a menu that is done until the GUI event queue's next turn.
    void Retire(std::unique_ptr<YMenu> menu);
    /// Deletes the menus retired before this turn, their own event runs being over.
    void OnRetire(YControlEventArgs& args);

    std::unique_ptr<YMenu> m_menu;
    YControl* m_control = nullptr;
    std::vector<std::unique_ptr<YMenu>> m_closedMenus;
    YEvent<YControlEventArgs> m_retire;
};

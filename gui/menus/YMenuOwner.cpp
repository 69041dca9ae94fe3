#include "gui/menus/YMenuOwner.h"

#include "gui/menus/YMenu.h"

YMenuOwner::YMenuOwner()
{
    m_retire.AddListener(this, &YMenuOwner::OnRetire);
}

YMenuOwner::~YMenuOwner() = default;

void YMenuOwner::OpenMenu(YControl* control)
{
    auto menu = std::make_unique<YMenu>(control, YString());
    m_control = control;
    if (m_menu != nullptr)
    {
        // The previous menu may be running a handler of its own (a row's event): it closes
        // without a report now and goes later.
        m_menu->GetEvent(YControl::kClose).RemoveHandlersOf(this);
        m_menu->CloseChain(YMenu::kCancelled);
        Retire(std::move(m_menu));
    }
    m_menu = std::move(menu);
    FillMenu(*m_menu);
    if (m_menu->GetItemCount() == 0)
        return;
    m_menu->GetEvent(YControl::kClose).AddListener(this, &YMenuOwner::OnMenuClosed);
    m_menu->OpenWindow();
}

void YMenuOwner::OnMenuClosed(YControlEventArgs& args)
{
    if (m_menu == nullptr || args.control != m_menu.get())
        return;
    // The menu's close event is still running this handler: the menu goes after it, and a menu
    // that MenuClosed opens is the owner's next one.
    YMenu& menu = *m_menu;
    Retire(std::move(m_menu));
    MenuClosed(menu, menu.GetChosenValue(), m_control);
}

void YMenuOwner::Retire(std::unique_ptr<YMenu> menu)
{
    m_closedMenus.push_back(std::move(menu));
    if (m_closedMenus.size() == 1)
        m_retire.PostEvent(YControlEventArgs{});
}

void YMenuOwner::OnRetire(YControlEventArgs&)
{
    // Menus retired by this turn's handlers wait for the next turn.
    std::vector<std::unique_ptr<YMenu>> closed = std::move(m_closedMenus);
    m_closedMenus.clear();
    closed.clear();
}

#include "gui/menus/YMenu.h"

#include "gui/dialogs/YModalResponder.h"

#include <memory>

YMenu::YMenu(YControl* parent, const YString& id) : YControl(nullptr, id), m_owner(parent) {}

YMenu::~YMenu() = default;

void YMenu::AddItem(YMenuItem* item)
{
    std::unique_ptr<YMenuItem> owned(item);
    m_items.Add(owned.get());
    owned.release();
}

void YMenu::AddSeparator()
{
    AddItem(YMenuItem::MakeSeparator());
}

int32_t YMenu::Run()
{
    m_chosenItem = nullptr;
    m_chosenValue = -1;
    // A pick of a disabled row leaves the menu open for another pick; a responder that keeps
    // picking such rows cannot hold the menu open for ever.
    for (int32_t attempt = 0; attempt <= m_items.Count(); ++attempt)
    {
        const int32_t row = YModalResponder::Answer(*this, -1);
        if (row < 0 || row >= m_items.Count())
            return kCancelled;
        YMenuItem& item = *m_items[row];
        if (!item.IsEnabled())
            continue;
        m_chosenItem = &item;
        m_chosenValue = static_cast<int64_t>(item.GetValue());
        return kChosen;
    }
    return kCancelled;
}

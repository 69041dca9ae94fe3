#include "gui/menus/YMenuItem.h"

YMenuItem::YMenuItem(const YString& name, const YString& description, int32_t icon, uint64_t value)
    : m_name(name), m_description(description), m_icon(icon), m_value(value)
{
}

YMenuItem* YMenuItem::MakeSeparator()
{
    auto* item = new YMenuItem(YString(), YString(), -1, 0);
    item->m_separator = true;
    item->m_enabled = false;
    return item;
}

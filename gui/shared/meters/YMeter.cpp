/*
 * Offers and handles the menu item that switches displayMaximum, and stores that setting;
 * YLevelMeter::Update reads it, so a switch shows at the next refresh.
 */
#include "gui/shared/meters/YMeter.h"

#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "modulation/timegraph/YMeterSource.h"
#include "runtime/xml/YStoreFields.h"

void YMeter::AddMenuItems(YMenu& menu) const
{
    if (m_source == nullptr)
        return;
    menu.AddItem(new YMenuItem(YString::FromLiteral("Maximum value"),
                               YString::FromLiteral("Displays maximum value instead of current temporary maximum"),
                               displayMaximum ? 93 : 92, kMaximumItem));
}

bool YMeter::OnMenuCommand(uint64_t value) noexcept
{
    if (value != kMaximumItem)
        return false;
    displayMaximum = !displayMaximum;
    return true;
}

void YMeter::StoreMeter(const YStoreContext& context)
{
    // Reached through YBarMeter::Store; YHistoryMeter::Store does not call it.
    YStoreFields::StoreBool(context, YXMLAttributeKey::FromLiteral("DisplayMaximum"), displayMaximum, displayMaximumDefault);
}

/*
 * Stores and loads the list of graph areas together with the settings for laying out and drawing
 * their rows. Serialize holds the lock for the whole pass, sends the areas through SerializeItems
 * and then handles each setting by one rule: a save omits the value that a load assumes for an
 * absent attribute. That assumed value must therefore be the same in both directions.
 */
#include "dsp/eq/YGraphAreaList.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YScopedLock.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLSubItemIterator.h"

#include <cmath>

namespace
{

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

// Absent means off whatever the member held before: a list starts with m_maximizeRows at 1, yet
// loading an element without "MaximizeRows" sets it to 0.
void StoreFlag(YXMLNode& node, const char* name, uint8_t& value, bool save)
{
    if (save)
    {
        if (value != 0)
            node.SetAttribute(Key(name), YVariant(static_cast<int8_t>(1)));
    }
    else
        value = node.HasAttribute(Key(name)) && node.GetAttribute().GetBool() ? 1 : 0;
}

void StoreDouble(YXMLNode& node, const char* name, double& value, double defaultValue, bool save)
{
    if (save)
    {
        // With the default 0.5, a value of 0.5 writes nothing and 0.75 is written. A NaN fails the
        // comparison, so it is not written and loads as the default.
        if (std::fabs(value - defaultValue) >= 1e-10)
            node.SetAttribute(Key(name), YVariant(value));
    }
    else
        value = node.HasAttribute(Key(name)) ? node.GetAttribute().GetDouble() : defaultValue;
}

} // namespace

void YGraphAreaList::Serialize(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    // SerializeItems takes no lock of its own; here it runs under this one, so areas and settings
    // change as one step.
    YScopedLock guard(m_lock);
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    SerializeItems(context, YString::FromLiteral("Item"), true);
    const YXMLAttributeKey rowHeight = Key("RowHeight");
    if (save)
    {
        if (m_rowHeight != 20)
            node.SetAttribute(rowHeight, YVariant(m_rowHeight));
    }
    else
        m_rowHeight = node.HasAttribute(rowHeight) ? node.GetAttribute().GetInt() : 20;
    StoreFlag(node, "FromTop", m_fromTop, save);
    StoreFlag(node, "InvertRows", m_invertRows, save);
    StoreFlag(node, "MaximizeRows", m_maximizeRows, save);
    StoreDouble(node, "Alpha", m_alpha, 0.5, save);
    StoreDouble(node, "BorderAlpha", m_borderAlpha, 1.0, save);
}

void YGraphAreaList::SerializeItems(const YStoreContext& context, const YString& name, bool clearFirst)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // Each area gets a new element, because looking one up by name would put every area into
        // the same "Item".
        for (const std::unique_ptr<YGraphArea>& area : m_items)
            area->Serialize(context.Nested(new YXMLNode(&node, name)));
        return;
    }
    if (clearFirst)
        m_items.clear();
    YXMLSubItemIterator it;
    it.Start(node, name);
    while (it.Next())
    {
        // Each area starts from its constructor's values, so an "Item" without "Row", "Height" or
        // "Name" gives row 0, height 1 and "Undefined".
        auto area = std::make_unique<YGraphArea>();
        area->Serialize(context.Nested(it.Current()));
        m_items.push_back(std::move(area));
    }
}

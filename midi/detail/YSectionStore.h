#pragma once

#include "midi/controllers/YMIDISectionHost.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"
#include "runtime/xml/YStoreContext.h"

#include <cmath>
#include <cstdint>

/// The attribute stores the MIDI sections share: each writes its value only when it differs from
/// the default given, and a load without the attribute gives that default.
namespace YSectionStore
{

/// A flag written as the 8-bit integer 0 or 1.
inline void Flag(const YStoreContext& context, const YXMLAttributeKey& key, bool& value, bool defaultValue)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (value != defaultValue)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(value ? 1 : 0)));
        return;
    }
    value = node.HasAttribute(key) ? node.GetAttribute().GetBool() : defaultValue;
}

/// A 32-bit integer.
inline void Int(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& value, int32_t defaultValue)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (value != defaultValue)
            node.SetAttribute(key, YVariant(value));
        return;
    }
    value = node.HasAttribute(key) ? node.GetAttribute().GetInt() : defaultValue;
}

/// A text, written unless empty.
inline void Text(const YStoreContext& context, const YXMLAttributeKey& key, YString& value)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (value.Length() != 0)
            node.SetAttribute(key, YVariant(value));
        return;
    }
    value = node.HasAttribute(key) ? node.GetAttribute().GetString() : YString();
}

/// The target of a controller entry, "ParameterName": written when the entry has one; a load reads
/// it and resolves it to its host index through the owner. False when the entry stores nothing
/// further: nothing to save, or a load without a target (the caller then resets the entry).
inline bool Target(const YStoreContext& context, YString& name, int32_t& index, YMIDISectionHost* owner)
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("ParameterName");
    Text(context, key, name);
    if (name.Length() == 0)
        return false;
    if (!context.IsSaving())
        index = owner ? owner->ResolveParameterName(name) : -1;
    return true;
}

/// A switch parameter, written when it differs from its default.
inline void Switch(const YStoreContext& context, const YXMLAttributeKey& key, YParameterSwitch& parameter)
{
    bool on = parameter.IsOn();
    Flag(context, key, on, parameter.GetDefault() != 0);
    if (!context.IsSaving())
        parameter.Reference().Set(on ? 1 : 0);
}

/// A real-valued parameter: written when it differs from its default by 1e-10 or more; a loaded
/// value is held to the range, an absent one is the default.
inline void Double(const YStoreContext& context, const YXMLAttributeKey& key, YParameterDouble& parameter)
{
    parameter.StoreValue(context, key, parameter.Value().GetDefault());
}

/// An integer parameter; a loaded value is held to the range, so no stored number can index
/// past what the range allows.
inline void Integer(const YStoreContext& context, const YXMLAttributeKey& key, YParameterInt& parameter)
{
    YValueInt& value = parameter.Value();
    int32_t number = value.Get();
    Int(context, key, number, value.GetDefault());
    if (!context.IsSaving())
    {
        value.Reference().Set(number < value.GetMin() ? value.GetMin() : (number > value.GetMax() ? value.GetMax() : number));
    }
}

/// A choice parameter stored as its index with the given default; a loaded index is held to the list.
inline void Index(const YStoreContext& context, const YXMLAttributeKey& key, YParameterChoice& parameter,
                  int32_t defaultIndex)
{
    YValueChoice& value = parameter.Value();
    int32_t index = value.Get();
    Int(context, key, index, defaultIndex);
    if (!context.IsSaving())
    {
        const int32_t last = value.GetCount() - 1;
        value.Reference().Set(index < 0 ? 0 : (index > last ? last : index));
    }
}

} // namespace YSectionStore

/*
 * Keeps the per-channel switches and gains at one common length and moves them, with the two
 * ambisonics numbers, to and from an XML node. Saving leaves out settings at their defaults and
 * loading reads an absent one as its default, so both directions must agree on the same default
 * values. Loading never resizes the arrays, so SetChannelCount has to run first.
 */
#include "plugin/state/YSurroundSettings.h"

#include "foundation/format/YFormatter.h"
#include "runtime/xml/YStoreContext.h"

#include <cmath>

namespace
{

/// Distance below which a gain counts as its default and is not written.
constexpr double kGainTolerance = 1e-10;

/// The attribute name of element i: the prefix followed by i in decimal.
YString IndexedName(const char* prefix, int32_t i)
{
    YFormatter text(YString::FromLiteral("{0}{1}"));
    text.Arg(YString::FromLiteral(prefix).Ref()).ArgInt(i);
    return text.GetResult();
}

/// Saves or loads an array of doubles as attributes prefix + index (from first). A save writes only
/// values that differ from the default; a load reads an older child element of that name by its
/// "value" attribute, else the attribute, else takes the default.
void StoreDoubleArray(const YStoreContext& context, YArray<double>& values, const char* prefix, int32_t first,
                      double defaultValue)
{
    YXMLNode& node = *context.m_node;
    for (int32_t i = 0; i < values.Count(); ++i)
    {
        const YString name = IndexedName(prefix, first + i);
        const YHashedName key(name);
        if (context.IsSaving())
        {
            // A gain of 1.00000000005 is 5e-11 away from the default 1.0, below the tolerance, so
            // it is left out and loads back as exactly 1.0.
            if (std::fabs(values[i] - defaultValue) >= kGainTolerance)
                node.SetAttribute(key, YVariant(values[i]));
            continue;
        }
        // A save omits defaults, so a missing entry must overwrite what the array held. An older
        // child without "value" also ends up here, and the attribute is then not consulted.
        double value = defaultValue;
        if (node.HasSubItem(name.Ref()))
        {
            YXMLNode* older = node.GetSubItem();
            const YHashedName valueKey = YHashedName::FromLiteral("value");
            if (older->HasAttribute(valueKey))
                value = older->GetAttribute().GetDouble();
        }
        else if (node.HasAttribute(key))
        {
            value = node.GetAttribute().GetDouble();
        }
        values[i] = value;
    }
}

} // namespace

void YSurroundSettings::SetChannelCount(int32_t count)
{
    count = count < 0 ? 0 : count;
    const int32_t old = m_enabled.Count();
    m_enabled.SetCount(count);
    m_gains.SetCount(count);
    // Growing from 2 to 6 initialises channels 2 to 5; shrinking skips the loop.
    for (int32_t i = old; i < count; ++i)
    {
        m_enabled[i] = 1;
        m_gains[i] = 1.0;
    }
}

void YSurroundSettings::Store(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    const YHashedName enableKey = YHashedName::FromLiteral("SurroundChannelsEnable");
    const YHashedName orderKey = YHashedName::FromLiteral("AmbisonicsOrder");
    const YHashedName customKey = YHashedName::FromLiteral("AmbisonicsCustomChannels");
    const YString volumeName = YString::FromLiteral("SurroundVolume");
    if (context.IsSaving())
    {
        bool anyDisabled = false;
        for (const uint8_t enabled : m_enabled)
            anyDisabled = anyDisabled || enabled == 0;
        // With six channels and the fourth one off, the text becomes "111011".
        if (anyDisabled)
        {
            std::u16string text;
            for (const uint8_t enabled : m_enabled)
                text.push_back(enabled != 0 ? u'1' : u'0');
            node.SetAttribute(enableKey, YVariant(YString(text)));
        }
        if (m_ambisonicsOrder != 0)
            node.SetAttribute(orderKey, YVariant(m_ambisonicsOrder));
        if (m_customChannels != kDefaultCustomChannels)
            node.SetAttribute(customKey, YVariant(m_customChannels));
    }
    else
    {
        if (node.HasAttribute(enableKey))
        {
            const YString text = node.GetAttribute().GetString();
            // The shorter length bounds the loop: eight characters on six channels leave the last
            // two unread.
            const int32_t n = text.Length() < m_enabled.Count() ? text.Length() : m_enabled.Count();
            for (int32_t i = 0; i < n; ++i)
                m_enabled[i] = text[i] != u'0' ? 1 : 0;
        }
        else
        {
            // Absence means no channel was off at the save, so switches turned off before this
            // load must come back on.
            for (uint8_t& enabled : m_enabled)
                enabled = 1;
        }
        m_ambisonicsOrder = node.HasAttribute(orderKey) ? node.GetAttribute().GetInt() : 0;
        m_customChannels = node.HasAttribute(customKey) ? node.GetAttribute().GetInt() : kDefaultCustomChannels;
    }
    // A load creates the element too, giving StoreDoubleArray a node in both directions; the check
    // at the end removes it again when it holds nothing.
    YXMLNode* volume = node.GetOrAddSubItem(volumeName);
    StoreDoubleArray(context.Nested(volume), m_gains, "Channel", 0, 1.0);
    if (volume->GetAttributeCount() == 0 && volume->GetChildCount() == 0)
        volume->Delete();
}

#include "plugins/multiband/YAudioPluginMB.h"

#include "runtime/xml/YStoreContext.h"

#include <algorithm>

namespace
{

/// Context flag of the core's store: parameter keys are read in the short form "#" + id.
constexpr uint8_t kShortKeys = 2;

/// The index of a keyword in a list of item texts (exact text), or -1.
int32_t FindKeyword(const char* const* items, int32_t count, const YString& text)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const YString item(items[i]);
        if (item.Length() == text.Length() && item.CompareNoCase(0, text, 0, text.Length()) == 0)
            return i;
    }
    return -1;
}

/// A switch stored as an 8-bit integer only when it differs from its document default.
void StoreFlag(const YStoreContext& context, const char* key, bool& value, bool documentDefault)
{
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey name(YString::FromLiteral(key));
    if (context.IsSaving())
    {
        if (value != documentDefault)
            node.SetAttribute(name, YVariant(static_cast<int8_t>(value ? 1 : 0)));
        return;
    }
    value = node.HasAttribute(name) ? node.GetAttribute().GetBool() : documentDefault;
}

/// A choice stored as its item text; a load of an empty or unknown text takes the fallback.
void StoreChoice(const YStoreContext& context, const char* key, YParameterChoice& choice, int32_t fallback)
{
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey name(YString::FromLiteral(key));
    YValueReference<int32_t>& value = choice.Value().Reference();
    if (context.IsSaving())
    {
        node.SetAttribute(name, YVariant(choice.Value().GetItemText(value.Get())));
        return;
    }
    int32_t index = fallback;
    if (node.HasAttribute(name))
    {
        const YString text = node.GetAttribute().GetString();
        const int32_t found = text.IsEmpty() ? -1 : FindKeyword(choice.Value().GetItems(), choice.Value().GetCount(), text);
        if (found >= 0)
            index = found;
    }
    value.Set(index);
}

} // namespace

void YAudioPluginMB::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    // Parameters are kept under the core's key form: "#" + id, marked by "#" (which the core's
    // store writes); a document without the marker holds the older "parameter" + id keys.
    YStoreContext parameters = context;
    parameters.m_flags = static_cast<uint8_t>(parameters.m_flags & ~kShortKeys);
    const YXMLAttributeKey marker = YXMLAttributeKey::FromLiteral("#");
    if (!saving && node.HasAttribute(marker) && node.GetAttribute().GetInt() != 0)
        parameters.m_flags = static_cast<uint8_t>(parameters.m_flags | kShortKeys);

    StoreChoice(context, "CrossoverMode", m_crossoverSlopeParameter, 3);
    const YXMLAttributeKey typeKey = YXMLAttributeKey::FromLiteral("CrossoverType");
    bool typeDone = false;
    if (!saving)
    {
        if (node.HasAttribute(typeKey))
        {
            // The older "Disabled" type is the parallel one; the document is converted too.
            if (node.GetAttribute().Compare(YVariant(YString::FromLiteral("Disabled"))) == 0)
                node.SetAttribute(typeKey, YVariant(YString::FromLiteral("Parallel")));
        }
        else
        {
            const auto flag = [&](const char* key) {
                const YXMLAttributeKey name(YString::FromLiteral(key));
                return node.HasAttribute(name) && node.GetAttribute().GetBool();
            };
            int32_t type = kAnalog;
            if (flag("CrossoverDisabled"))
                type = kParallel;
            else if (flag("CrossoverLevel"))
                type = kLevel;
            else if (flag("LinearPhaseCrossover"))
                type = flag("LinearPhaseCrossoverFixedQ") ? kHybrid : kLinearPhase;
            YValueReference<int32_t>& value = m_crossoverTypeParameter.Value().Reference();
            value.m_changed = 1;
            value.Set(std::clamp(type, 0, m_crossoverTypeParameter.Value().GetCount() - 1));
            typeDone = true;
        }
    }
    if (!typeDone)
        StoreChoice(context, "CrossoverType", m_crossoverTypeParameter, 0);

    StoreFlag(context, "DryWetAffectsInputGain", m_dryWetAffectsInputGain, false);
    StoreFlag(context, "DryWetAffectsInputPan", m_dryWetAffectsInputPan, true);
    StoreFlag(context, "MBDryWetAffectsInputGain", m_mbDryWetAffectsInputGain,
              (m_mbOptions & kLoadMBDryWetAffectsInputGain) != 0);
    StoreFlag(context, "MBDryWetAffectsOutputGain", m_mbDryWetAffectsOutputGain,
              (m_mbOptions & kLoadMBDryWetAffectsOutputGain) != 0);
    StoreFlag(context, "FilterSideChain", m_filterSideChain, true);
    StoreFlag(context, "CollapsedBandEditor", m_collapsedBandEditor, false);
    StoreFlag(context, "CollapsedMultiBandMeters", m_collapsedMultiBandMeters, true);

    for (YParameterDouble* parameter :
         {&m_levelSlopeParameter, &m_levelValueParameter, &m_spectralResolutionParameter, &m_crossoverToneParameter,
          &m_crossoverSmoothingParameter, &m_transientResolutionParameter, &m_transientReleaseParameter})
        parameter->Store(parameters, false);

    const YString analyzerName = YString::FromLiteral("CrossoverAnalyzer2");
    if (saving)
        m_analyzer.Store(context.Nested(node.GetOrAddSubItem(analyzerName)));
    else if (node.HasSubItem(analyzerName))
        m_analyzer.Store(context.Nested(node.GetSubItem()));

    if ((m_mbFlags & kBandCountFollowsPlugins) == 0)
    {
        const YXMLAttributeKey linkKey = YXMLAttributeKey::FromLiteral("Link");
        if (saving)
            node.SetAttribute(linkKey, YVariant(static_cast<int8_t>(m_bandLink ? 1 : 0)));
        else if (node.HasAttribute(linkKey))
            m_bandLink = node.GetAttribute().GetBool();
        StoreBandCount(parameters);
    }

    if (m_mbFlags & kHasDryWet)
    {
        m_dryWetParameter.Store(parameters, false);
        StoreFlag(context, "DryWet0", m_dryWetAt0, false);
        StoreFlag(context, "DryWet100", m_dryWetAt100, false);
    }
    if (m_mbFlags & kHasDryWet2)
    {
        m_dryWet2Parameter.Store(parameters, false);
        StoreFlag(context, "DryWet20", m_dryWet2At0, false);
        StoreFlag(context, "DryWet2100", m_dryWet2At100, false);
    }
    if (m_mbFlags & kHasInputGain)
        m_inputGainParameter.Store(parameters, false);
    if (m_mbFlags & kHasOutputGain)
        m_outputGainParameter.Store(parameters, false);
    if (m_mbFlags & kHasTempGain)
        m_tempGainParameter.Store(parameters, false);
    if (m_mbOptions & kMasterSwitch)
        StoreFlag(context, "MasterEnabled", m_masterEnabled, true);

    if (m_masterPlugin)
        m_masterPlugin->StoreChild(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("master"))));

    if (!saving && !node.HasSubItem(YString::FromLiteral("band0")))
    {
        // A tree without band elements holds the settings of a single band.
        m_bandCount = 1;
        if (!m_bandPlugins.empty())
            m_bandPlugins[0]->StoreChild(context);
    }
    else
    {
        const int32_t count = std::min(m_bandCount, GetBandPluginCount());
        for (int32_t b = 0; b < count; ++b)
        {
            YString digits;
            digits.FromInteger(b, 10, 0, u' ');
            YString name("band");
            name.Append(digits);
            m_bandPlugins[static_cast<size_t>(b)]->StoreChild(context.Nested(node.GetOrAddSubItem(name)));
        }
    }

    YAudioPlugin::Store(context);
}

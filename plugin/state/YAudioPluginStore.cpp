#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/format/YFormatter.h"
#include "modulation/links/YParameterLink.h"
#include "runtime/xml/YStoreContext.h"

#include <memory>
#include <vector>

namespace
{

/// Context flag: parameter keys are read in the short form "#" + id.
constexpr uint8_t kShortKeys = 2;

/// The key-form marker: a save writes "#" = 1 and stores with a plain context; a load reads the
/// marker (absent: 0) into the short-key flag of the context it returns. Parameters always save
/// the short form; documents without the marker are read with the older "parameter" + id keys.
YStoreContext StoreKeyForm(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    YStoreContext own{static_cast<uint8_t>(context.m_flags & YStoreContext::kInherited & ~kShortKeys), &node};
    const YHashedName markerKey = YHashedName::FromLiteral("#");
    if (context.IsSaving())
        node.SetAttribute(markerKey, YVariant(static_cast<int8_t>(1)));
    else if (node.HasAttribute(markerKey) && node.GetAttribute().GetInt() != 0)
        own.m_flags = static_cast<uint8_t>(own.m_flags | kShortKeys);
    return own;
}

bool IsPreset(const YStoreContext& context) noexcept
{
    return (context.DocumentFlags() & YXMLNode::kPresetDocument) != 0;
}

/// A section element's name: the prefix followed by the index in decimal.
YString IndexedName(const char* prefix, int32_t index)
{
    YFormatter text(YString::FromLiteral("{0}{1}"));
    text.Arg(YString::FromLiteral(prefix).Ref()).ArgInt(index);
    return text.GetResult();
}

/// Deletes a section element that holds nothing: a save that wrote nothing into it, or a load
/// whose get-or-add made it.
void DeleteIfEmpty(YXMLNode* element)
{
    if (element->GetAttributeCount() == 0 && element->GetChildCount() == 0 && element->GetParent() != nullptr)
        element->Delete();
}

/// Stores each section of a list under prefix + index: a save writes only the sections in use; a
/// load clears (in the settings pass) a section whose element is absent.
template <class Section>
void StoreIndexedSections(const YStoreContext& context, YXMLNode& list, const char* prefix,
                          std::vector<std::unique_ptr<Section>>& sections, bool parameters)
{
    for (size_t k = 0; k < sections.size(); ++k)
    {
        Section& section = *sections[k];
        const YString name = IndexedName(prefix, static_cast<int32_t>(k));
        YXMLNode* element = nullptr;
        if (context.IsSaving())
        {
            if (!section.IsStored())
                continue;
            element = list.GetOrAddSubItem(name);
        }
        else
        {
            element = list.FindSubItem(name.Ref());
            if (element == nullptr)
            {
                if (!parameters)
                    section.Clear();
                continue;
            }
        }
        const YStoreContext nested = context.Nested(element);
        if (parameters)
            section.StoreParameters(nested);
        else
            section.StoreSettings(nested);
    }
}

} // namespace

void YAudioPlugin::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool load = !context.IsSaving();
    const bool bare = (m_config.featureFlags1 & YPluginConfiguration::kBareModule) != 0;
    const YStoreContext own = StoreKeyForm(context);

    YAudioPluginBase::Store(own);
    if (load)
    {
        // Every section starts from nothing; what the document holds is added below.
        for (auto& multiParameter : m_multiParameters)
            multiParameter->DeleteLinks();
        for (auto& modulator : m_modulators)
            modulator->DeleteLinks();
        ResetControllersForLoad(context);
    }

    if (!bare)
    {
        const YHashedName versionKey = YHashedName::FromLiteral("Version");
        if (!load)
            node.SetAttribute(versionKey, YVariant(kSettingsVersion));
        else
            m_loadedSettingsVersion = node.HasAttribute(versionKey) ? node.GetAttribute().GetInt() : 0;
    }
    if (!IsPreset(context))
        StoreGlobal(own);

    if (!bare)
    {
        // A damaged section ends only itself; the rest of the document still loads.
        YCatchAll::Run("YAudioPlugin::StoreMultiParameters settings", [&] { StoreMultiParameterSections(own, false); });
        YCatchAll::Run("YAudioPlugin::StoreLFO settings", [&] { StoreModulatorSections(own, false); });
        // The loaded ParameterRangesEnabled switches make or remove the range blocks, and the
        // sections' parameters are in the host list again before the links and controllers
        // resolve their target names; while the pass defers ordering, the rebuilt notice leaves
        // the list alone. A save builds no list: one found empty is a rebuild's of another
        // thread, halfway (a save takes no lock), which builds it itself.
        if (load)
        {
            UpdateParameterRanges();
            UpdateParameterOrder(false);
            YPluginEventArgs rebuilt;
            rebuilt.plugin = this;
            m_listRebuiltEvent.ExecuteImmediately(rebuilt);
        }
        YCatchAll::Run("YAudioPlugin::StoreMultiParameters parameters", [&] { StoreMultiParameterSections(own, true); });
        // Expressions that read other multiparameters make those update this one, in saves as
        // in loads.
        YCatchAll::Run("YAudioPlugin::StoreMultiParameters dependents", [&] { RegisterMultiParameterDependents(); });
        YCatchAll::Run("YAudioPlugin::StoreLFO parameters", [&] { StoreModulatorSections(own, true); });
        StoreControllers(own);
        YCatchAll::Run("YAudioPlugin::StoreArp", [&] { StoreArpeggiator(own); });
        YCatchAll::Run("YAudioPlugin::StoreParamLock", [&] { StoreParameterLock(own); });
    }

    StoreEngineOptions(own);
    if (load)
    {
        // The next block jumps straight to the loaded values instead of ramping towards them;
        // a pass that sets up after the store leaves it to that one set-up.
        m_setupFlags |= kSetupRequested;
        if ((m_setupFlags & kSetupAfterLoad) == 0)
            Setup();
    }
}

void YAudioPlugin::StoreMultiParameterSections(const YStoreContext& context, bool parameters)
{
    if (m_multiParameters.empty())
        return;
    YXMLNode& node = *context.m_node;
    YXMLNode* const list = node.GetOrAddSubItem(YString::FromLiteral("MultiParameters"));
    StoreIndexedSections(context, *list, "MultiParameter", m_multiParameters, parameters);
    if (parameters)
        DeleteIfEmpty(list);
}

void YAudioPlugin::RegisterMultiParameterDependents()
{
    for (auto& multiParameter : m_multiParameters)
        multiParameter->ClearDependents();
    for (auto& multiParameter : m_multiParameters)
        for (int32_t i = 0; i < multiParameter->GetLinkCount(); ++i)
            if (YParameterLink* const link = multiParameter->GetLink(i); link->IsExpressionEnabled())
                link->RegisterExpressionDependencies(multiParameter->GetIndex());
}

void YAudioPlugin::StoreModulatorSections(const YStoreContext& context, bool parameters)
{
    if (m_modulators.empty())
        return;
    YXMLNode& node = *context.m_node;
    YXMLNode* const list = node.GetOrAddSubItem(YString::FromLiteral("LFOs"));
    StoreIndexedSections(context, *list, "LFO", m_modulators, parameters);
    const YHashedName enabledKey = YHashedName::FromLiteral("Enabled");
    if (context.IsSaving())
    {
        if (!m_modulatorsEnabled)
            list->SetAttribute(enabledKey, YVariant(static_cast<int8_t>(0)));
    }
    else
    {
        m_modulatorsEnabled = !list->HasAttribute(enabledKey) || list->GetAttribute().GetBool();
    }
    DeleteIfEmpty(list);
}

void YAudioPlugin::StoreParameterLock(const YStoreContext& context)
{
    if (!m_paramLockSection)
        return;
    if (!context.IsSaving() && IsPreset(context))
    {
        // A preset never changes which parameters are locked; their names are looked up again.
        m_paramLockSection->ResolveLinks();
        return;
    }
    YXMLNode* const element = context.m_node->GetOrAddSubItem(YString::FromLiteral("ParamLock"));
    try
    {
        m_paramLockSection->Store(context.Nested(element));
    }
    catch (...)
    {
        DeleteIfEmpty(element);
        throw;
    }
    DeleteIfEmpty(element);
}

void YAudioPlugin::StoreGlobalOnly(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool load = !context.IsSaving();
    const YString mpName = YString::FromLiteral("MP");
    if (load && node.FindSubItem(mpName.Ref()) == nullptr)
    {
        Store(context);
        return;
    }
    const YStoreContext own = StoreKeyForm(context);
    const bool preset = IsPreset(context);
    if (!preset)
        StoreGlobal(own);
    StoreEngineOptions(own);
    // The multiparameters' values, one attribute each under its index + 1 with 10 decimals. A
    // document of an earlier version holds them as one binary block of doubles in list order.
    YXMLNode* const values = node.GetOrAddSubItem(mpName);
    const int32_t n = GetMultiParameterCount();
    if (!load)
    {
        for (const auto& multiParameter : m_multiParameters)
            multiParameter->StoreValue(*values, preset);
        return;
    }
    const auto restores = [&](YMultiParameter& multiParameter) {
        const bool storable = preset ? multiParameter.m_storableInPresets : multiParameter.m_storable;
        // A randomizing trigger would draw new values instead of restoring them.
        return storable && !multiParameter.IsRandomTrigger();
    };
    std::vector<double> block(static_cast<size_t>(n));
    const int32_t bytes = n * static_cast<int32_t>(sizeof(double));
    if (n > 0 && values->GetValueData(block.data(), bytes, false, 1) > 0)
    {
        // A block too short for the list is a damaged document: the load fails.
        values->GetValueData(block.data(), bytes, false, 0);
        for (int32_t k = 0; k < n; ++k)
        {
            YMultiParameter& multiParameter = *m_multiParameters[static_cast<size_t>(k)];
            if (!restores(multiParameter))
                continue;
            multiParameter.Value().SetBoth(block[static_cast<size_t>(k)]);
            multiParameter.AfterLoad();
        }
    }
    else
    {
        for (const auto& multiParameter : m_multiParameters)
        {
            multiParameter->LoadValue(*values, nullptr, preset);
            multiParameter->AfterLoad();
        }
    }
    // Multiparameters that drive other multiparameters keep the values those were given; the
    // others apply theirs and push them through their links, twice, so links between them settle.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        for (auto& multiParameter : m_multiParameters)
        {
            if (!restores(*multiParameter) || multiParameter->m_controlsMPs)
                continue;
            if (pass == 0)
                multiParameter->Value().ApplyChange(false, true, false);
            multiParameter->UpdateLinks(false, true);
        }
    }
    m_setupFlags |= kSetupRequested;
    if ((m_setupFlags & kSetupAfterLoad) == 0)
        Setup();
}

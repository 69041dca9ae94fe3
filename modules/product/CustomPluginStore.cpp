/*
 * Saves and loads the plug-in's state on one XML node, with the direction taken from the context.
 * Store guards the entry and catches exceptions, while StorePass does the work in a fixed order:
 * switches, editor size, preset texts, module list, then the two comparison slots. Bypass,
 * oversampling and the slot selector are written only when they differ from their defaults, and a
 * load reads a missing attribute as the default. PrepareLoadAside can look at the oversampling
 * choice beforehand without changing the stored index, and FinishLoadAside releases what it
 * prepared.
 */
#include "modules/product/CustomPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "plugin/YCompareSlots.h"
#include "plugin/product/YDescriptionPairs.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>

namespace
{

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

/// Key + the preset id (empty for the main id).
YXMLAttributeKey GroupKey(const char* key, const YString& group)
{
    YString name(key);
    name.Append(group);
    return YXMLAttributeKey(name);
}

/// One preset folder or name of the state: written when not empty; read with the empty text as
/// default, and as the empty text when it would lead out of the preset folder.
void StorePresetText(const YStoreContext& context, const YXMLAttributeKey& key, YString& text, bool isName)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (!text.IsEmpty())
            node.SetAttribute(key, YVariant(text));
        return;
    }
    // GetAttribute takes no key, so it has to follow directly on the HasAttribute call that found
    // the attribute.
    text = node.HasAttribute(key) ? node.GetAttribute().GetString() : YString();
    const bool confined = isName ? YFile::IsConfinedName(text) : YFile::IsConfinedPath(text);
    if (!text.IsEmpty() && !confined)
        text.Clear();
}

} // namespace

void CustomPlugin::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    try
    {
        StorePass(context);
        // Reached only when the whole pass succeeded; after an exception the mark keeps its
        // earlier value.
        m_description->m_slotsValid = 1;
    }
    catch (const YException&)
    {
        // The pass ends here; what it handled keeps its new values.
    }
    catch (...)
    {
        YCatchAll::Report("CustomPlugin::Store");
    }
}

bool CustomPlugin::PrepareLoadAside(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return false;
    // The choice the store makes of the state's index (ApplyOversamplingChoice).
    YXMLNode& node = *context.m_node;
    const YValueInt& choice = m_description->m_oversamplingChoice;
    int32_t index = node.HasAttribute(Key("Oversampling")) ? node.GetAttribute().GetInt() : 0;
    // The inner clamp applies the parameter's own range, the outer one keeps the shift below
    // within a positive int32_t. With a range of 0 to 4, a stored 9 becomes 4 and asks for 1 << 4
    // = 16.
    index = std::clamp(std::clamp(index, choice.GetMin(), choice.GetMax()), 0, 30);
    const int32_t factor = OversamplingFactorChosenFor(1 << index);
    if (factor != OversamplingFactor())
        PrepareOversamplingAside(factor);
    return false;
}

void CustomPlugin::FinishLoadAside()
{
    YAudioPluginCustomTemplate::FinishLoadAside();
    ReleaseOversamplingAside();
}

void CustomPlugin::StorePass(const YStoreContext& context)
{
    // The node is not tested here; Store has already turned away a null one.
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    YPluginDescription& d = *m_description;

    if (saving)
    {
        if (m_bypass.IsOn())
            node.SetAttribute(Key("Bypass"), YVariant(static_cast<int8_t>(1)));
    }
    else
    {
        const bool on = node.HasAttribute(Key("Bypass")) && node.GetAttribute().GetInt() != 0;
        // Set in both cases, so loading a state without the attribute switches an active bypass
        // off.
        m_bypass.SetNormalized(on ? 1.0 : 0.0);
    }

    if (saving)
    {
        if (d.m_oversamplingIndex != 0)
            node.SetAttribute(Key("Oversampling"), YVariant(d.m_oversamplingIndex));
    }
    else
    {
        d.m_oversamplingIndex = node.HasAttribute(Key("Oversampling")) ? node.GetAttribute().GetInt() : 0;
        m_presets->ApplyOversamplingChoice(false);
    }

    if (saving)
    {
        if (d.m_selector != 0)
            node.SetAttribute(Key("AB"), YVariant(static_cast<int8_t>(1)));
    }
    else
    {
        // Any non-zero number selects 1, so the selector holds only 0 or 1 after a load.
        d.m_selector = node.HasAttribute(Key("AB")) && node.GetAttribute().GetInt() != 0 ? 1 : 0;
        m_presets->UpdateComparisonSwitches();
    }

    StoreEditorSize(context);
    StorePresetTexts(context);
    // These are borrowed pointers; the entries of m_storedModules keep ownership.
    std::vector<YPluginDescription::StoredModule*> modules;
    for (const auto& entry : d.m_storedModules)
        modules.push_back(entry.get());
    m_presets->StoreModuleList(context, modules);

    // Saving captures before the slots are written and loading applies after both are read. In
    // another order a save would miss the capture, and a load would apply a slot not yet read.
    if (saving)
        m_presets->CaptureComparisonSlot();
    const int32_t publicMulti = ReadPublicMulti();
    // An index without a multiparameter gets the default 0.0.
    const auto defaultValue = [this](int32_t index) {
        YMultiParameter* multi = GetMultiParameter(index);
        return multi != nullptr ? multi->m_defaultValue : 0.0;
    };
    YCompareSlots::StoreValues(context, YString::FromLiteral("a"), d.m_slotA, publicMulti, defaultValue);
    YCompareSlots::StoreValues(context, YString::FromLiteral("b"), d.m_slotB, publicMulti, defaultValue);
    if (!saving)
        m_presets->ApplyComparisonSlot(false);
}

void CustomPlugin::StoreEditorSize(const YStoreContext& context)
{
    if ((m_config.flags5 & YPluginConfiguration::kResizableEditor) == 0)
        return;
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        node.SetAttribute(Key("EditorSize2"), YVariant(YDescriptionPairs::Format(m_editorWidth, m_editorHeight)));
        return;
    }
    // A missing attribute leaves the present editor size alone, unlike the switches, which fall
    // back to their defaults.
    if (node.HasAttribute(Key("EditorSize2")))
        YDescriptionPairs::Read(node.GetAttribute().GetString(), m_editorWidth, m_editorHeight);
}

void CustomPlugin::StorePresetTexts(const YStoreContext& context)
{
    YPluginDescription& d = *m_description;
    // Decides only about the folders; the preset names below are stored either way.
    const bool folders = YCompareSlots::ReadPresetFoldersAttribute(d) != 0;
    for (int32_t id = 0; id < d.GetPresetIdCount(); ++id)
    {
        const YString& suffix = d.m_presetIds[id];
        if (folders)
        {
            StorePresetText(context, GroupKey("PresetFolderA", suffix), d.m_presetFoldersA[id], false);
            StorePresetText(context, GroupKey("PresetFolderB", suffix), d.m_presetFoldersB[id], false);
        }
        StorePresetText(context, GroupKey("PresetNameA", suffix), d.m_presetNamesA[id], true);
        StorePresetText(context, GroupKey("PresetNameB", suffix), d.m_presetNamesB[id], true);
    }
}

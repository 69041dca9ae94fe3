#include "modules/product/CustomPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "plugin/YCompareSlots.h"
#include "plugin/product/YDescriptionPairs.h"
#include "runtime/xml/YStoreContext.h"

namespace
{

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

/// Key + the preset group's name (empty for the first group).
YXMLAttributeKey GroupKey(const char* key, const YString& group)
{
    YString name(key);
    name.Append(group);
    return YXMLAttributeKey(name);
}

void StoreGroupText(const YStoreContext& context, const YXMLAttributeKey& key, YString& text)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (!text.IsEmpty())
            node.SetAttribute(key, YVariant(text));
        return;
    }
    text = node.HasAttribute(key) ? node.GetAttribute().GetString() : YString();
}

} // namespace

void CustomPlugin::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    try
    {
        StorePass(context);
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

void CustomPlugin::StorePass(const YStoreContext& context)
{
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
        m_bypass.SetNormalized(on ? 1.0 : 0.0);
    }

    if (saving)
    {
        if (d.m_oversamplingIndex != 0)
            node.SetAttribute(Key("Oversampling"), YVariant(d.m_oversamplingIndex));
    }
    else
    {
        const int32_t index = node.HasAttribute(Key("Oversampling")) ? node.GetAttribute().GetInt() : 0;
        d.m_oversamplingIndex = index < d.m_oversamplingChoice.GetMin()   ? d.m_oversamplingChoice.GetMin()
                                : index > d.m_oversamplingChoice.GetMax() ? d.m_oversamplingChoice.GetMax()
                                                                          : index;
        SetOversamplingFactor(1 << (d.m_oversamplingIndex & 31));
    }

    if (saving)
    {
        if (d.m_selector != 0)
            node.SetAttribute(Key("AB"), YVariant(static_cast<int8_t>(1)));
    }
    else
    {
        d.m_selector = node.HasAttribute(Key("AB")) && node.GetAttribute().GetInt() != 0 ? 1 : 0;
        d.UpdateSwitches();
    }

    StoreEditorSize(context);
    StorePresetTexts(context);

    if (saving)
    {
        CopyMultiParametersToSlot(d.ActiveSlot());
        if (d.m_slotsValid == 0)
        {
            d.OtherSlot() = d.ActiveSlot();
            d.m_slotsValid = 1;
        }
    }
    const int32_t publicMulti = ReadPublicMulti();
    const auto defaultValue = [this](int32_t index) {
        YMultiParameter* multi = GetMultiParameter(index);
        return multi != nullptr ? multi->m_defaultValue : 0.0;
    };
    YCompareSlots::StoreValues(context, YString::FromLiteral("a"), d.m_slotA, publicMulti, defaultValue);
    YCompareSlots::StoreValues(context, YString::FromLiteral("b"), d.m_slotB, publicMulti, defaultValue);
    if (!saving)
        ApplySlotToMultiParameters(d.ActiveSlot());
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
    if (node.HasAttribute(Key("EditorSize2")))
        YDescriptionPairs::Read(node.GetAttribute().GetString(), m_editorWidth, m_editorHeight);
}

void CustomPlugin::StorePresetTexts(const YStoreContext& context)
{
    YPluginDescription& d = *m_description;
    const bool folders = YCompareSlots::ReadPresetFoldersAttribute(d) != 0;
    for (int32_t group = 0; group < d.m_presetGroupNames.Count(); ++group)
    {
        const YString& name = d.m_presetGroupNames[group];
        if (folders)
        {
            StoreGroupText(context, GroupKey("PresetFolderA", name), d.m_presetFoldersA[group]);
            StoreGroupText(context, GroupKey("PresetFolderB", name), d.m_presetFoldersB[group]);
        }
        StoreGroupText(context, GroupKey("PresetNameA", name), d.m_presetNamesA[group]);
        StoreGroupText(context, GroupKey("PresetNameB", name), d.m_presetNamesB[group]);
    }
}

void CustomPlugin::CopyMultiParametersToSlot(YArray<double>& slot)
{
    for (int32_t i = 0; i < slot.Count(); ++i)
    {
        YMultiParameter* multi = GetMultiParameter(i);
        slot[i] = multi != nullptr ? multi->GetValue() : 0.0;
    }
}

void CustomPlugin::ApplySlotToMultiParameters(const YArray<double>& slot)
{
    for (int32_t i = 0; i < slot.Count(); ++i)
        if (YMultiParameter* multi = GetMultiParameter(i))
            multi->SetValue(slot[i]);
}

#include "plugin/presets/YPresetManagerPluginGroupBase.h"

#include "foundation/core/YException.h"
#include "parameters/classes/YParameterSwitch.h"
#include "plugin/YAudioPlugin.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <memory>

namespace
{

YAudioPlugin* OwningPlugin(const YParameterSwitch& header)
{
    return dynamic_cast<YAudioPlugin*>(header.GetOwner());
}

} // namespace

YPresetManagerPluginGroupBase& YPresetManagerPluginGroupBase::Attach(YParameterSwitch& header,
                                                                     const YString& presetType, int32_t tag)
{
    auto manager = std::make_unique<YPresetManagerPluginGroupBase>(header, presetType, tag);
    YPresetManagerPluginGroupBase& result = *manager;
    header.SetPanelPresetManager(std::move(manager));
    return result;
}

YPresetManagerPluginGroupBase::YPresetManagerPluginGroupBase(YParameterSwitch& header, const YString& presetType,
                                                             int32_t tag)
    : m_header(header), m_presetType(presetType), m_tag(tag)
{
}

YPresetManagerPluginGroupBase::~YPresetManagerPluginGroupBase() = default;

void YPresetManagerPluginGroupBase::SetCurrentPreset(const YString& path, const YString& name)
{
    m_currentPath = path;
    m_currentName = name;
}

void YPresetManagerPluginGroupBase::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey idKey = YXMLAttributeKey::FromLiteral("CurrentPresetID");
    if (context.IsSaving())
    {
        if (m_currentPath.Length() > 0)
            node.SetAttribute(idKey, YVariant(m_currentPath));
        return;
    }
    m_currentPath = node.GetAttributeString(idKey, YString());
    const YXMLAttributeKey nameKey = YXMLAttributeKey::FromLiteral("CurrentPresetName");
    if (node.HasAttribute(nameKey))
    {
        m_currentName = node.GetAttribute().GetString();
        return;
    }
    const int32_t tilde = m_currentPath.FindLastNoCase(YString("~"), m_currentPath.Length());
    m_currentName = tilde >= 0 ? m_currentPath.Mid(tilde + 1, m_currentPath.Length()) : m_currentPath;
}

bool YPresetManagerPluginGroupBase::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    YAudioPlugin* plugin = OwningPlugin(m_header);
    if (plugin == nullptr || !YPresetable::SavePreset(element, name, info))
        return false;
    plugin->RestoreChild(YStoreContext{YStoreContext::kSave, &element}, &m_header);
    return true;
}

bool YPresetManagerPluginGroupBase::LoadPreset(YXMLNode& element)
{
    YAudioPlugin* plugin = OwningPlugin(m_header);
    if (plugin == nullptr)
        return false;
    bool loaded = true;
    try
    {
        plugin->RestoreChild(YStoreContext{0, &element}, &m_header);
    }
    catch (...)
    {
        // A broken preset leaves the group partly loaded; the after-load steps still run.
        loaded = false;
    }
    plugin->ResendAfterLoad();
    plugin->ApplyEditorSizeAfterLoad();
    return loaded;
}

#include "presets/YPresetManager.h"

#include "runtime/xml/YStoreContext.h"

void YPresetManager::Store(const YStoreContext& context)
{
    StoreCurrentPreset(context);
}

void YPresetManager::UpdateAttached() {}

void YPresetManager::UpdatePresetDisplay() {}

void YPresetManager::SetCurrentPreset(const YString& path, const YString& name)
{
    m_currentPath = path;
    m_currentName = name;
}

void YPresetManager::StoreCurrentPreset(const YStoreContext& context)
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

/*
 * Keeps the record of the current preset, switches the preset type and passes preset elements to
 * the owner. Loading and notifying are separate steps: LoadIntoOwner only reports whether the
 * owner accepted, and FirePresetLoaded then tells the listeners and the owner. Events run at once
 * with arguments on the stack, so handlers must not keep a pointer to them.
 */
#include "presets/YPresetManager.h"

#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"
#include "presets/YPresetable.h"
#include "runtime/xml/YStoreContext.h"

bool YPresetManager::MaintenanceMode = false;

YPresetManager::YPresetManager() : m_category("Presets") {}

YPresetManager::~YPresetManager()
{
    YPresetEventArgs args;
    args.manager = this;
    // The members are still alive here, but a derived class is already destroyed, so virtual calls
    // made by a handler reach this class's versions.
    OnDestroying.ExecuteImmediately(args);
}

void YPresetManager::Store(const YStoreContext& context)
{
    StoreCurrentPreset(context);
}

void YPresetManager::UpdateAttached() {}

void YPresetManager::UpdatePresetDisplay()
{
    YPresetEventArgs args;
    args.manager = this;
    OnDisplayChanged.ExecuteImmediately(args);
}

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
        // An empty path writes nothing, and it does not remove an ID the node already has.
        if (m_currentPath.Length() > 0)
            node.SetAttribute(idKey, YVariant(m_currentPath));
        return;
    }
    m_currentPath = node.GetAttributeString(idKey, YString());
    const YXMLAttributeKey nameKey = YXMLAttributeKey::FromLiteral("CurrentPresetName");
    if (node.HasAttribute(nameKey))
    {
        // GetAttribute takes no key and relies on the HasAttribute call just before, so no other
        // attribute access may come between them.
        m_currentName = node.GetAttribute().GetString();
        return;
    }
    // "Drums~Loud" gives the name "Loud", and "~3", the ID of a preset without a name, gives "3".
    // Without a '~' the name is the whole path, which may be empty.
    const int32_t tilde = m_currentPath.FindLastNoCase(YString("~"), m_currentPath.Length());
    m_currentName = tilde >= 0 ? m_currentPath.Mid(tilde + 1, m_currentPath.Length()) : m_currentPath;
}

void YPresetManager::SetPresetType(YPresetable* owner, const YString& type, const YString& customFilePath)
{
    // The owner is set before the early return, so a new owner of the same type takes over the
    // loaded document.
    m_owner = owner;
    if (CompareNoCase(type, m_type) == 0 &&
        CompareNoCase(customFilePath, m_customFilePath) == 0)
        return;
    // Only the document is dropped; the current preset's path and name stay until they are set or
    // loaded again.
    m_document.Clear();
    m_type = type;
    m_customFilePath = customFilePath;
    // A damaged file of the former type is no concern of the new one.
    m_fileDamaged = false;
}

bool YPresetManager::LoadIntoOwner(YXMLNode& element, uint8_t extraFlags)
{
    if (m_owner == nullptr)
        return false;
    YXMLNode& root = const_cast<YXMLNode&>(element.GetRoot());
    // The root belongs to the document the element lives in, so its flags are changed only for the
    // call. A refusal by YException also reaches the line that puts them back.
    const uint8_t flags = root.GetDocumentFlags();
    root.SetDocumentFlags(static_cast<uint8_t>(flags | YXMLNode::kPresetDocument | extraFlags));
    bool loaded = false;
    try
    {
        loaded = m_owner->LoadPreset(element);
    }
    catch (const YException&)
    {
        loaded = false;
    }
    root.SetDocumentFlags(flags);
    return loaded;
}

void YPresetManager::FirePresetLoaded()
{
    YPresetEventArgs args;
    args.manager = this;
    OnPresetLoaded.ExecuteImmediately(args);
    // The owner is told after the listeners, and the pointer is read only then, so a handler that
    // changes the owner is respected.
    if (m_owner != nullptr)
        m_owner->OnPresetChanged();
}

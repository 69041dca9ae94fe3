/*
 * Saves and loads the settings of one parameter panel as a preset by passing the panel's switch to
 * the owning plug-in's RestoreChild. Attach creates the manager and hands it to the switch, which
 * the manager then refers to for its whole life. SavePreset marks the element as using short keys,
 * and LoadPreset checks that mark to choose how the element is read.
 */
#include "plugin/presets/YPresetManagerPluginGroupBase.h"

#include "foundation/core/YException.h"
#include "parameters/classes/YParameterSwitch.h"
#include "plugin/YAudioPlugin.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <memory>

namespace
{

// Null when the switch has no owner or its owner is not a YAudioPlugin; saving and loading then
// return false.
YAudioPlugin* OwningPlugin(const YParameterSwitch& header)
{
    return dynamic_cast<YAudioPlugin*>(header.GetOwner());
}

// Parameters save their short "#" keys; as in the plug-in's own state, the marker "#" = 1 tells a
// load to read them (presets without it hold the older "parameter" keys).
const YHashedName kShortKeyMarker = YHashedName::FromLiteral("#");
constexpr uint8_t kShortKeys = 2;

} // namespace

YPresetManagerPluginGroupBase& YPresetManagerPluginGroupBase::Attach(YParameterSwitch& header,
                                                                     const YString& presetType, int32_t tag)
{
    auto manager = std::make_unique<YPresetManagerPluginGroupBase>(header, presetType, tag);
    // The reference is taken before the move empties the pointer. The object itself stays where it
    // is, so the result is valid for as long as the header keeps this manager.
    YPresetManagerPluginGroupBase& result = *manager;
    header.SetPanelPresetManager(std::move(manager));
    return result;
}

YPresetManagerPluginGroupBase::YPresetManagerPluginGroupBase(YParameterSwitch& header, const YString& presetType,
                                                             int32_t tag)
    : m_header(header), m_tag(tag)
{
    SetPresetType(this, presetType, YString());
}

YPresetManagerPluginGroupBase::~YPresetManagerPluginGroupBase() = default;

void YPresetManagerPluginGroupBase::Store(const YStoreContext& context)
{
    StoreCurrentPreset(context);
}

bool YPresetManagerPluginGroupBase::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    YAudioPlugin* plugin = OwningPlugin(m_header);
    if (plugin == nullptr || !YPresetable::SavePreset(element, name, info))
        return false;
    element.SetAttribute(kShortKeyMarker, YVariant(static_cast<int8_t>(1)));
    // RestoreChild works in both directions despite its name; kSave makes it write. The plug-in is
    // looked up before the base class writes, so a header without one leaves the element
    // untouched.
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
        // An element without the marker, or with the marker at 0, is read with flags 0, which
        // means the older keys.
        const bool shortKeys = element.HasAttribute(kShortKeyMarker) && element.GetAttribute().GetInt() != 0;
        plugin->RestoreChild(YStoreContext{shortKeys ? kShortKeys : uint8_t{0}, &element}, &m_header);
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

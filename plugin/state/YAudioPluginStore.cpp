#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "runtime/xml/YStoreContext.h"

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
        ResetControllersForLoad(context);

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
        // Whatever the sections changed, the host list is complete again before the links and
        // controllers resolve their target names; while the pass defers ordering, the rebuilt
        // notice leaves the list alone.
        UpdateParameterOrder(false);
        if (load)
        {
            YPluginEventArgs rebuilt;
            rebuilt.plugin = this;
            m_listRebuiltEvent.ExecuteImmediately(rebuilt);
        }
        StoreControllers(own);
        // A damaged arpeggiator section ends only itself.
        YCatchAll::Run("YAudioPlugin::StoreArp", [&] { StoreArpeggiator(own); });
    }

    StoreEngineOptions(own);
    if (load)
    {
        // The next block jumps straight to the loaded values instead of ramping towards them.
        m_setupFlags |= kSetupRequested;
        Setup();
    }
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
    if (!IsPreset(context))
        StoreGlobal(own);
    StoreEngineOptions(own);
    node.GetOrAddSubItem(mpName);
    if (load)
    {
        m_setupFlags |= kSetupRequested;
        Setup();
    }
}

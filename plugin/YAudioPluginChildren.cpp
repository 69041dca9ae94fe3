#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "plugin/config/YConfigurationFiles.h"
#include "plugin/editor/YPluginEditorFactory.h"
#include "parameters/base/YParameter.h"
#include "parameters/classes/YParameterGroup.h"
#include "parameters/classes/YParameterSwitch.h"
#include "runtime/xml/YStoreContext.h"

namespace
{

/// A header that begins the next stored group: a tab set's header, or a panel switch (one that
/// turns its unit on and off as well) unless it is marked as not ending the group before it.
bool OpensGroup(const YParameter& parameter)
{
    if (parameter.GetType() == YParameterGroup::kTypeGroup)
        return true;
    if (parameter.GetType() != YParameterBase::kTypeSwitch)
        return false;
    const auto& marker = static_cast<const YParameterSwitch&>(parameter);
    return (marker.GetSwitchFlags() & YParameterSwitch::kOpenGroup) == 0;
}

} // namespace

bool YAudioPlugin::ResetParameterRecords()
{
    ClearParameters();
    return false;
}

int32_t YAudioPlugin::RebuildParameters(bool logReplacements)
{
    YAudioPlugin& outer = *GetTopPlugin();
    outer.m_inUseCounter.fetch_add(1);
    {
        // Host calls wait (or are dropped) while the list is rebuilt; blocks are not held up.
        // Every reader of the list on the audio thread (the host values waiting in their slots,
        // the scheduled points, the links of macro controls and modulators) reads it under the
        // event lock, which a block only tries: a block that meets the rebuild is processed
        // whole, and what those readers had for it reaches the next block. No block ever sees a
        // list half built. Lock order, everywhere both are waited for: the event lock, then the
        // list's (a store pass holds the event lock when it builds the list; a host value reads
        // the list under a shared hold and only tries the others). The list's lock keeps new
        // readers out and waits here for those in flight, which hold it for moments only.
        YScopedLock events(outer.m_eventLock);
        YScopedLock hostCalls(outer.m_parameterListLock);
        YPluginEventArgs args;
        outer.m_listRebuildingEvent.ExecuteImmediately(args);
        YCatchAll::Run("YAudioPlugin::RebuildParameters", [&] { outer.ResetParameterRecords(); });
        outer.m_listRebuiltEvent.ExecuteImmediately(args);
    }
    int32_t count = outer.m_inUseCounter.fetch_sub(1) - 1;
    if (count < 0)
    {
        outer.m_inUseCounter.store(0);
        count = 0;
    }
    if (!logReplacements)
        return count;
    // Shown after the locks are released: a modal window must not hold up the audio thread.
    outer.LogParameterReplacement(true);
    return 0;
}

void YAudioPlugin::OnChildListRebuilding(const YPluginEventArgs& args)
{
    m_listRebuildingEvent.ExecuteImmediately(args);
}

void YAudioPlugin::OnChildListRebuilt(const YPluginEventArgs& args)
{
    if ((m_setupFlags & kSetupOrderDeferred) == 0)
        m_listRebuiltEvent.ExecuteImmediately(args);
}

void YAudioPlugin::OnChildLatencyChanged(const YPluginEventArgs& args)
{
    m_latencyEvent.ExecuteImmediately(args);
}

void YAudioPlugin::OnChildBlockSizeChanged(const YPluginEventArgs& args)
{
    m_blockSizeEvent.ExecuteImmediately(args);
}

void YAudioPlugin::AddChildPlugin(YAudioPlugin& parent, YAudioPlugin& child, bool forwardLatency)
{
    child.m_parent = &parent;
    child.GetBlockUpdateMark().Follow(&parent.GetBlockUpdateMark());
    child.m_module = parent.m_module;
    child.m_kindFlags |= kKindModule;
    child.m_nestedMode = parent.m_nestedMode;
    child.m_pendingUpdate.store(1);

    constexpr uint8_t kCopied = 0x08 | 0x20 | 0x80;
    uint8_t& childSections = child.m_config.sectionFlags[0];
    const uint8_t parentSections = parent.m_config.sectionFlags[0];
    uint8_t copied = kCopied;
    if (childSections & 0x10)
        copied |= 0x10;
    childSections = static_cast<uint8_t>((childSections & ~copied) | (parentSections & copied));
    if (parent.m_config.featureFlags1 & YPluginConfiguration::kNoOversamplingParameters)
        child.m_config.featureFlags1 |= YPluginConfiguration::kNoOversamplingParameters;
    if ((parent.m_config.sectionFlags[1] & 0x10) == 0 && child.m_inputBusCount > 1)
    {
        child.m_inputBusCount = 1;
        child.m_inputBusesInUse = 1;
    }

    if (!child.m_hasOwnSettings)
        child.m_sharedSettings = parent.m_sharedSettings;
    child.m_channelModeSetting = kSurround;
    child.Initialize();
    child.AfterSectionsCreated();
    if (parent.m_kindFlags & kKindInherited)
        child.m_kindFlags |= kKindInherited;

    child.m_listRebuildingEvent.AddListener(&parent, &YAudioPlugin::OnChildListRebuilding);
    child.m_listRebuiltEvent.AddListener(&parent, &YAudioPlugin::OnChildListRebuilt);
    if (forwardLatency)
        child.m_latencyEvent.AddListener(&parent, &YAudioPlugin::OnChildLatencyChanged);
    child.m_blockSizeEvent.AddListener(&parent, &YAudioPlugin::OnChildBlockSizeChanged);

    if (parent.m_config.sectionFlags[1] & 0x08)
        parent.AddChild(&child);
    child.UpdatePlainSetup();
}

bool YAudioPlugin::CreateEditor()
{
    if (m_mainWindow != nullptr)
        return true;
    return YCatchAll::Run("YAudioPlugin::CreateEditor", false, [&] {
        YPluginEditorFactory* const factory = YPluginEditorFactory::Get();
        if (factory == nullptr || !PrepareGUI())
            return false;
        std::unique_ptr<YPluginEditor> window = factory->CreateEditor(*this);
        if (window == nullptr)
            return false;
        m_mainWindow = window.release();
        m_editorBuilt = true;
        InitEditorWindow();
        ApplyEditorSize(true);
        return true;
    });
}

void YAudioPlugin::InitEditorWindow()
{
    if (m_mainWindow == nullptr)
        return;
    YScopedLock guard(m_guiLock);
    m_mainWindow->InitializeEditor(m_parent == nullptr && YConfigurationFiles::GetAllowStyleChangeToFit() != 0);
}

void YAudioPlugin::CreateEditorWindow(int32_t flags)
{
    if (m_mainWindow != nullptr)
        m_mainWindow->CreateNativeWindow(flags);
}

void YAudioPlugin::DestroyPluginWindow() noexcept
{
    YCatchAll::Run("YAudioPlugin::DestroyPluginWindow", [&] {
        SetUndoControls(nullptr, nullptr);
        YScopedLock guard(m_guiLock);
        DestroyEditorContents();
        if (m_mainWindow != nullptr)
        {
            YPluginEditor* const window = m_mainWindow;
            m_mainWindow = nullptr;
            delete window;
        }
    });
}

YString YAudioPlugin::GetPresetCaption(YXMLNode& element)
{
    return element.GetAttributeString(YXMLAttributeKey::FromLiteral("name"), YString::FromLiteral("Unnamed preset"));
}

bool YAudioPlugin::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    element.SetAttribute(YXMLAttributeKey::FromLiteral("name"), YVariant(name));
    element.SetAttribute(YXMLAttributeKey::FromLiteral("info"), YVariant(info));
    return true;
}

void YAudioPlugin::RestoreChild(const YStoreContext& context, YParameter* first)
{
    bool inGroup = false;
    for (YParameter* parameter : m_parameters)
    {
        if (!inGroup)
        {
            inGroup = parameter == first;
            if (!inGroup)
                continue;
        }
        else if (OpensGroup(*parameter))
        {
            break;
        }
        if (parameter->IsStoredIn(context))
            parameter->Store(context, false);
    }
}

#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YParameterOrderDeferral.h"
#include "plugin/editor/YPluginEditor.h"
#include "plugin/services/YPluginDialogs.h"
#include "plugin/state/YValuesOnlyChange.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

/// Bit of the fourth section-flags byte that selects the light store of global options.
constexpr uint8_t kGlobalOnlyStore = 0x40;
/// Standard icon of the missing-resources message's "Find" button.
constexpr int32_t kFindIcon = 121;

/// Raises the plug-in's in-use counter for a scope; the counter is never left below 0.
class InUseScope
{
public:
    explicit InUseScope(std::atomic<int32_t>& counter) noexcept : m_counter(counter) { m_counter.fetch_add(1); }
    ~InUseScope()
    {
        if (m_counter.fetch_sub(1) - 1 < 0)
            m_counter.store(0);
    }
    InUseScope(const InUseScope&) = delete;
    InUseScope& operator=(const InUseScope&) = delete;

private:
    std::atomic<int32_t>& m_counter;
};

/// Sets the store-in-progress bit for a scope and puts the old bit back, so an inner pass leaves
/// an outer pass's bit as it was.
class StoringScope
{
public:
    explicit StoringScope(uint8_t& flags) noexcept : m_flags(flags), m_old(flags & YPluginConfiguration::kStoreInProgress)
    {
        m_flags |= YPluginConfiguration::kStoreInProgress;
    }
    ~StoringScope()
    {
        m_flags = static_cast<uint8_t>((m_flags & ~YPluginConfiguration::kStoreInProgress) | m_old);
    }
    StoringScope(const StoringScope&) = delete;
    StoringScope& operator=(const StoringScope&) = delete;

private:
    uint8_t& m_flags;
    uint8_t m_old;
};

/// Captures the values the parameter-lock sections keep for a scope and writes them back at its
/// end, also when the pass fails.
class ParameterLockScope
{
public:
    explicit ParameterLockScope(YAudioPlugin& plugin) : m_plugin(plugin) { m_plugin.BeginParameterLock(); }
    ~ParameterLockScope()
    {
        YCatchAll::Run("YAudioPlugin::StoreLock", [&] { m_plugin.EndParameterLock(); });
    }
    ParameterLockScope(const ParameterLockScope&) = delete;
    ParameterLockScope& operator=(const ParameterLockScope&) = delete;

private:
    YAudioPlugin& m_plugin;
};

/// Counts a load pass on the top plug-in of the tree; the outermost one starts a new list of
/// missing resources.
class LoadDepthScope
{
public:
    LoadDepthScope(YAudioPlugin* top, bool load) noexcept : m_top(load ? top : nullptr)
    {
        if (m_top == nullptr)
            return;
        if (m_top->m_loadDepth == 0)
            m_top->m_missingResources.Clear();
        ++m_top->m_loadDepth;
    }
    ~LoadDepthScope()
    {
        if (m_top != nullptr)
            --m_top->m_loadDepth;
    }
    LoadDepthScope(const LoadDepthScope&) = delete;
    LoadDepthScope& operator=(const LoadDepthScope&) = delete;

private:
    YAudioPlugin* m_top;
};

} // namespace

YAudioPlugin* YAudioPlugin::GetTopPlugin() noexcept
{
    // Every parent of a plug-in is a plug-in object.
    return static_cast<YAudioPlugin*>(&GetTopLevelPlugin());
}

void YAudioPlugin::AddMissingResource(const YString& name)
{
    GetTopPlugin()->m_missingResources.Add(name);
}

void YAudioPlugin::StoreDispatch(const YStoreContext& context)
{
    if (m_config.sectionFlags[3] & kGlobalOnlyStore)
        StoreGlobalOnly(context);
    else
        Store(context);
}

void YAudioPlugin::StoreLock(const YStoreContext& context)
{
    const bool load = !context.IsSaving();
    YAudioPlugin* const top = GetTopPlugin();
    if (load && m_parent == nullptr)
        m_loadProblems.Clear();
    {
        // The host hears of the load once the locks below are released.
        std::optional<LoadReportScope> report;
        if (load)
            report.emplace(*this);
        // A save runs while the blocks do and only reads: the pass's own marks are a load's.
        std::optional<StoringScope> storing;
        if (load)
            storing.emplace(m_config.featureFlags2);
        const LoadDepthScope depth(top, load);
        {
            // Lock order: host-call, processing, event. A save takes none: it reads the settings
            // while audio runs.
            std::optional<YScopedLock> hostCall;
            // Let go after the locks: the blocks stay silent until the pass has ended.
            std::optional<QuietScope> quiet;
            std::optional<YScopedLock> processing;
            std::optional<YScopedLock> events;
            // A module built aside, or inside one, is out of every block: its own locks do.
            bool aside = false;
            for (const YAudioPlugin* p = this; p != nullptr && !aside; p = p->m_parent)
                aside = p->m_builtAside;
            const bool shared = (m_kindFlags & kKindInherited) != 0 && !aside;
            YAudioPlugin* const owner = shared ? top : this;
            if (load && shared)
                hostCall.emplace(owner->m_hostCallLock);
            const InUseScope inUse(m_inUseCounter);
            // What the plug-in held before the load, for a load that fails partway to put back:
            // taken as every save is, while the blocks go on (the host-call lock keeps the other
            // changes of the tree out meanwhile).
            std::optional<YXMLNode> before;
            std::optional<KeepSetupScope> valuesOnly;
            // While a load runs, list changes leave the host list alone; it is rebuilt once at the
            // end when no outer pass is deferring it.
            const YParameterOrderDeferral deferral(load ? this : nullptr);
            if (load)
            {
                before.emplace(nullptr, YString::FromLiteral("settings"));
                StoreDispatch(YStoreContext{YStoreContext::kSave, &*before});
                // A document that moves only parameter values keeps the set-up in force, and the
                // signal in the chain's delays.
                if (m_parent == nullptr && context.m_node != nullptr)
                    valuesOnly.emplace(m_loadKeepsSetup, ChangesOnlyParameterValues(*before, *context.m_node));
                // What can be built without the processing lock is built first, while the blocks
                // run on what the plug-in held.
                if (m_parent == nullptr)
                    PrepareLoadAside(context);
                // The blocks fade out first: none passes its input dry while the pass runs.
                quiet.emplace(*owner);
                processing.emplace(owner->m_processingLock);
                events.emplace(owner->m_eventLock);
            }
            // The capture and write-back of locked parameters finds nothing changed by a save.
            std::optional<ParameterLockScope> locked;
            if (load)
                locked.emplace(*this);
            RunStorePass(context, top, before ? &*before : nullptr);
        }
        if (load && m_parent == nullptr)
            FinishLoadAside();
    }
    ReportMissingResources();
    // Names that no longer exist were collected while the locks were held.
    ShowPendingParameterReports();
}

void YAudioPlugin::RunStorePass(const YStoreContext& context, YAudioPlugin* top, YXMLNode* before)
{
    const bool load = !context.IsSaving();
    bool outerPassRunning = false;
    for (YAudioPlugin* p = m_parent; p != nullptr; p = p->m_parent)
        outerPassRunning = outerPassRunning || p->IsStoreInProgress();
    // The pass that sends the loaded state on sets the plug-in up once, after the store.
    const bool resend = load && top->IsInitialized() && !outerPassRunning;
    bool failed = false;
    YString message;
    try
    {
        // The next block brings its processing up to the loaded values.
        std::optional<SetupAfterLoadScope> setupAfter;
        if (load)
        {
            setupAfter.emplace(*this, resend);
            SetParametersChanged(true);
            // Host values older than the load are not replayed over it; those that come while
            // it runs wait for the block after it.
            YScopedLock events(m_eventLock);
            DiscardHostSlots();
        }
        StoreDispatch(context);
    }
    catch (const YException& e)
    {
        failed = true;
        message = e.Message();
    }
    catch (...)
    {
        YCatchAll::Report("StoreLock");
        failed = true;
        message = YString::FromLiteral("SYSTEM EXCEPTION! StoreLock");
    }
    if (failed)
    {
        // The plug-in never keeps half of a document.
        if (before)
            YCatchAll::Run("YAudioPlugin::StoreLock restore", [&] { StoreDispatch(YStoreContext{0, before}); });
        throw YException(YString::FromLiteral("YAudioPlugin::StoreLock"), message, 0);
    }
    if (!load)
        return;
    {
        // Points scheduled before the load jump to their ends in the next block.
        YScopedLock events(m_eventLock);
        m_automation.SetSkipInterpolation();
    }
    Reset();
    // A loaded state is no undo step and cannot be undone.
    ClearUndoHistory();
    UpdateUndoControls();
    if (resend)
    {
        ResendAfterLoad();
        ApplyEditorSizeAfterLoad();
    }
}

void YAudioPlugin::StoreChild(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    // The root of the document: the context's node is reached from it through the child links.
    YXMLNode* root = context.m_node;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    const uint8_t flags = root->GetDocumentFlags();
    if (flags & YXMLNode::kRandomizerPass)
    {
        StoreLock(context);
        return;
    }
    // A child's settings are written and read in full even inside a preset.
    root->SetDocumentFlags(static_cast<uint8_t>(flags & ~YXMLNode::kPresetDocument));
    try
    {
        StoreLock(context);
    }
    catch (...)
    {
        root->SetDocumentFlags(flags);
        throw;
    }
    root->SetDocumentFlags(flags);
}

void YAudioPlugin::ResendAfterLoad()
{
    YAudioPlugin* const top = GetTopPlugin();
    if (!top->IsInitialized())
        return;
    // Values alone reach the processing with the next block, as host values do: the set-up in
    // force stays, and with it what the chain's delays hold.
    if (!top->m_loadKeepsSetup || LoadNeedsSetup() || ChosenOversamplingFactor() != OversamplingFactor())
        Setup();
    // Listeners of the set-up see the new configuration before the pass returns.
    m_setupDoneEvent.ExecutePendingEvent();
    if (m_interface != nullptr)
        m_interface->RequestLatencyReport(YAudioPluginInterface::kLatencyForce);
    YAudioPluginBase::ResendAfterLoad();
}

void YAudioPlugin::ApplyEditorSizeAfterLoad()
{
    // An open editor is resized on its own thread only: a load on another thread asks its next
    // update for it.
    if (m_mainWindow != nullptr && !OnEditorThread())
    {
        m_editorRequests.fetch_or(kEditorSizeRequest);
        return;
    }
    if (m_mainWindow == nullptr || !m_editorBuilt || !m_editorSizePending)
        return;
    ApplyEditorSize(false);
    m_editorSizePending = false;
}

void YAudioPlugin::ApplyEditorSize(bool keepMinimum)
{
    if (m_mainWindow == nullptr || m_editorWidth <= 0 || m_editorHeight <= 0)
        return;
    const double scale = m_mainWindow->GetStyleScale();
    int32_t width = static_cast<int32_t>(std::lround(m_editorWidth * scale));
    int32_t height = static_cast<int32_t>(std::lround(m_editorHeight * scale));
    if (keepMinimum)
    {
        width = std::max(width, m_mainWindow->GetMinimumWidth());
        height = std::max(height, m_mainWindow->GetMinimumHeight());
    }
    // A size beyond the screen's work area is held within it at the window's own aspect, and
    // is the window's only: the stored size stays the one asked.
    m_mainWindow->FitIntoWorkArea(width, height);
    m_mainWindow->SetSize(width, height);
    m_mainWindow->SetSizeLocked(false);
    m_editorSizePending = false;
}

void YAudioPlugin::ReportMissingResources()
{
    YAudioPlugin* const top = GetTopPlugin();
    if (top->m_loadDepth > 0 || top->m_missingResources.IsEmpty())
        return;
    YString message = YString::FromLiteral(
        "Could not find following resources. Please make sure the plugin and resources are properly installed and "
        "paths to samples and other resources are set correctly. The engine will now search for the missing files, "
        "just in case you moved them manually.\n\n");
    for (int32_t i = 0; i < top->m_missingResources.Count(); ++i)
    {
        if (i > 0)
            message.Append(YString::FromLiteral("\n"));
        message.Append(top->m_missingResources[i]);
    }
    top->m_missingResources.Clear();
    // A modal window must not keep the audio thread waiting for a lock held here.
    if (HoldsPluginLocks() || top->HoldsPluginLocks())
        return;
    // Styles and images exist from here on, with or without an open editor.
    PrepareGUI();
    YPluginDialogs::Get().ShowMessageWithButtons(top->m_mainWindow, message, YString::FromLiteral("Errors"), true,
                                                 YPluginDialogButton{YString::FromLiteral("Find"), kFindIcon},
                                                 YPluginDialogButton());
}

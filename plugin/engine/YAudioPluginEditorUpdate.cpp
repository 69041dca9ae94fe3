#include "plugin/YAudioPlugin.h"

#include "analyzers/YAnalyzerSection.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/tuner/YTuner.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "platform/threads/YThisThread.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/editor/YPluginEditor.h"

void YAudioPlugin::SetEditorOpen(bool open) noexcept
{
    if (open)
        m_editorThread.store(YThisThread::Id(), std::memory_order_relaxed);
    m_editorOpen.store(open, std::memory_order_release);
    // The editor's updates belong on the host's GUI thread: the interface's timer goes there too.
    if (m_interface != nullptr)
        m_interface->HandTimerToHost(open);
    if (open || m_mainWindow == nullptr)
        return;
    YCatchAll::Run("YAudioPlugin::SetEditorOpen", [&] {
        if (!m_mainWindow->HasNativeWindow())
            return;
        BeforeEditorClosed();
        m_mainWindow->CloseNativeWindow();
    });
}

bool YAudioPlugin::OnEditorThread() const noexcept
{
    return !IsEditorOpen() || m_editorThread.load(std::memory_order_relaxed) == YThisThread::Id();
}

void YAudioPlugin::ProcessUpdate()
{
    // What a load on another thread left to the editor's own thread.
    if (m_editorRequests.fetch_and(~kSetupRequest) & kSetupRequest)
        SetupGUI();
    if (m_editorRequests.fetch_and(~kEditorSizeRequest) & kEditorSizeRequest)
        ApplyEditorSizeAfterLoad();
    if (m_mainWindow != nullptr && m_editorOpen && m_processingRate >= 1.0)
    {
        for (const std::unique_ptr<YLFO>& modulator : m_modulators)
            modulator->ProcessUpdate();
        UpdateAnalyzerDisplays();
    }
    // A repaint shows every change, so it also answers a notification asked for before it.
    if (m_editorRequests.load() & kRedrawRequest)
    {
        m_editorRequests.fetch_and(~(kRedrawRequest | kNotifyRequest));
        RedrawEditor();
    }
    if (m_editorRequests.fetch_and(~kNotifyRequest) & kNotifyRequest)
        NotifyEditor();
}

void YAudioPlugin::IdleUpdate()
{
    if (m_mainWindow != nullptr && m_editorOpen)
        ProcessUpdate();
}

void YAudioPlugin::UpdateAnalyzerDisplays()
{
    YAnalyzerSection* section = m_analyzerSection;
    if (!section || !section->IsActive())
        return;
    YScopedLock lock(section->GetLock());
    for (int32_t slot = 0; slot < YAnalyzerSection::kSlotCount; ++slot)
    {
        YMBAnalyzer* analyzer = section->GetAnalyzer(slot);
        if (analyzer && (analyzer->IsEnabled() || analyzer->IsVisible()))
            analyzer->UpdateDisplay();
        if (YTuner* tuner = section->GetTuner(slot))
            tuner->Displays().RepaintAll();
    }
}

void YAudioPlugin::RedrawEditor()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->Repaint();
}

void YAudioPlugin::SetupGUI()
{
    // An open editor's controls and windows are its GUI thread's: a set-up on another thread (a
    // host's state load) leaves the refresh to the editor's next update there.
    if (m_mainWindow != nullptr && !OnEditorThread())
    {
        m_editorRequests.fetch_or(kSetupRequest);
        return;
    }
    YAudioPluginBase::SetupGUI();
    if (m_mainWindow != nullptr && m_editorOpen)
        NotifyEditor();
}

void YAudioPlugin::NotifyEditor()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->OnNotify();
}

// The VST2 editor: its size for the host, opening it in the host's window (an X11 window id on
// Linux), closing it, the host's keys and the editor's own size requests.
#include "hosts/vst2/YAudioPluginVSTAdapter.h"

#include "foundation/core/YCatchAll.h"
#include "hosts/YEditorEvents.h"
#include "hosts/YEditorKeys.h"
#include "hosts/YBusyWord.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/editor/YPluginEditor.h"

#include <algorithm>

using namespace YVst2;

namespace
{

/// The rectangle every instance of the library hands out; the host reads it right after the call.
ERect s_editorRect{};

/// A side of the editor for the host: 0 for a window of 4 pixels or less (not laid out yet).
int16_t Side(int32_t length) noexcept
{
    return static_cast<int16_t>(length <= 4 ? 0 : std::min(length, 32767));
}

} // namespace

bool YAudioPluginVSTAdapter::GetEditorRect(ERect** rect)
{
    return YCatchAll::Run("YAudioPluginVSTAdapter::YEditor::getRect", false, [&] {
        YAudioPlugin& plugin = *GetPlugin();
        if (rect == nullptr || !plugin.CreateEditor())
            return false;
        // Before the editor opens: the size it will open at on the screen as it is.
        int32_t width = 0, height = 0;
        plugin.m_mainWindow->GetOpeningSize(width, height);
        s_editorRect = ERect{0, 0, Side(height), Side(width)};
        *rect = &s_editorRect;
        return true;
    });
}

bool YAudioPluginVSTAdapter::OpenEditor(void* hostWindow)
{
    return YCatchAll::Run("YAudioPluginVSTAdapter::YEditor::open", false, [&] {
        m_hostWindow = hostWindow;
        YAudioPlugin& plugin = *GetPlugin();
        if (!plugin.CreateEditor())
            return false;
        // While it is held, the editor's own size requests are refused.
        const YBusyWord busy(m_editorResizeBusy);
        plugin.CreateEditorWindow(0);
        plugin.m_mainWindow->SetNativeParent(static_cast<YGdi::HWND>(hostWindow));
        plugin.SetEditorOpen(true);
        plugin.ApplyEditorSize(true);
        plugin.m_mainWindow->ShowNativeWindow();
        return true;
    });
}

void YAudioPluginVSTAdapter::CloseEditor()
{
    YCatchAll::Run("YAudioPluginVSTAdapter::YEditor::close", [&] {
        YAudioPlugin& plugin = *GetPlugin();
        if (plugin.m_mainWindow != nullptr)
            plugin.SetEditorOpen(false);
    });
}

bool YAudioPluginVSTAdapter::EditorKey(int32_t character, intptr_t virtualKey, bool down)
{
    return YCatchAll::Run(down ? "YAudioPluginVSTAdapter::YEditor::onKeyDown" : "YAudioPluginVSTAdapter::YEditor::onKeyUp",
                          false, [&] {
                              YPluginEditor* const window = GetPlugin()->m_mainWindow;
                              return window != nullptr &&
                                     ProcessVSTKeyDown(character, static_cast<int32_t>(virtualKey), window, down);
                          });
}

int32_t YAudioPluginVSTAdapter::ChangeEditorSize(int32_t width, int32_t height)
{
    YAudioPlugin& plugin = *GetPlugin();
    if (plugin.m_mainWindow == nullptr || !plugin.IsEditorOpen())
        return 0;
    // The host resized the editor's window itself: it knows the size.
    if (HasSystemWindowSize(plugin.m_mainWindow, width, height))
        return 1;
    const YBusyWord busy(m_editorResizeBusy);
    if (!busy.Took())
        return 0;
    return CallHost(audioMasterSizeWindow, width, height) != 0 ? 1 : 0;
}

/*
 * Connects the host's editor object to the plug-in's window through the adapter.
 * CreateViewContents makes the link and the editor, CreateViewContainer puts the window into the
 * host's, and DeleteViewContainer closes it while the link stays. Each step copes with a missing
 * adapter, since the adapter may be released first.
 */
#include "hosts/aax/YAAXGUI.h"

#include "foundation/core/YCatchAll.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/editor/YPluginEditor.h"

YAAXGUI::~YAAXGUI()
{
    YCatchAll::Run("YAAXGUI::~YAAXGUI", [&] {
        YAudioPluginAAXAdapter* const adapter = m_adapter;
        if (!adapter)
            return;
        m_adapter = nullptr;
        // The adapter's link is cleared only if it still points here, so the link of another
        // editor object is left in place.
        if (adapter->GetGUILink() == this)
            adapter->SetGUILink(nullptr);
        if (YAudioPlugin* plugin = adapter->GetPlugin())
            plugin->DestroyPluginWindow();
    });
}

void YAAXGUI::ForgetAdapter(const YAudioPluginAAXAdapter* adapter) noexcept
{
    if (m_adapter == adapter)
        m_adapter = nullptr;
}

void YAAXGUI::CreateViewContents()
{
    YCatchAll::Run("YAAXGUI::CreateViewContents", [&] {
        // CreateViewContainer calls this method again, so an existing link ends the work here and
        // the editor is not created twice.
        if (m_adapter)
            return;
        auto* adapter = dynamic_cast<YAudioPluginAAXAdapter*>(GetEffectParameters());
        if (!adapter)
            return;
        m_adapter = adapter;
        // SetGUILink also makes an editor object linked earlier forget this adapter.
        adapter->SetGUILink(this);
        if (YAudioPlugin* plugin = adapter->GetPlugin())
            plugin->CreateEditor();
    });
}

void YAAXGUI::CreateViewContainer()
{
    YCatchAll::Run("YAAXGUI::CreateViewContainer", [&] {
        // Makes sure of the link and the editor before they are used below, whether or not the
        // host has already asked for the contents.
        CreateViewContents();
        YAax::IViewContainer* const container = GetViewContainer();
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        if (!container || !plugin || container->Type() != YAax::kViewContainerWindowHandle || !container->NativePointer() ||
            !plugin->m_mainWindow)
            return;
        // The window must exist before it is given its native parent, and it has that parent
        // before it is marked open and shown.
        plugin->CreateEditorWindow(0);
        plugin->m_mainWindow->SetNativeParent(static_cast<YGdi::HWND>(container->NativePointer()));
        plugin->SetEditorOpen(true);
        plugin->m_mainWindow->ShowNativeWindow();
    });
}

void YAAXGUI::DeleteViewContainer()
{
    YCatchAll::Run("YAAXGUI::DeleteViewContainer", [&] {
        YAudioPlugin* plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        if (plugin && plugin->m_mainWindow)
            plugin->SetEditorOpen(false);
    });
}

YAax::Result YAAXGUI::ReportViewSize(YAax::ViewSize* size)
{
    YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
    if (!plugin || !plugin->m_mainWindow || !size)
        return YAax::kNullObject;
    // Before the view opens: the size it will open at on the screen as it is.
    int32_t width = 0, height = 0;
    plugin->m_mainWindow->GetOpeningSize(width, height);
    // The host's record is in floats and by axis: a window 800 wide and 600 high gives horizontal
    // 800 and vertical 600.
    size->vertical = static_cast<float>(height);
    size->horizontal = static_cast<float>(width);
    return YAax::kSuccess;
}

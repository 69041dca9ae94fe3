#include "hosts/aax/YAAXGUI.h"

#include "foundation/core/YCatchAll.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "plugin/YAudioPlugin.h"

YAAXGUI::~YAAXGUI()
{
    YCatchAll::Run("YAAXGUI::~YAAXGUI", [&] {
        YAudioPluginAAXAdapter* const adapter = m_adapter;
        if (!adapter)
            return;
        m_adapter = nullptr;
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
        if (m_adapter)
            return;
        auto* adapter = dynamic_cast<YAudioPluginAAXAdapter*>(GetEffectParameters());
        if (!adapter)
            return;
        m_adapter = adapter;
        adapter->SetGUILink(this);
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

YAax::Result YAAXGUI::ReportViewSize(YAax::ViewSize*)
{
    // The size comes from the editor window, which this object does not open yet.
    return YAax::kNullObject;
}

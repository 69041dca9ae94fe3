/*
 * Carries what the plug-in starts on its own out to the host: parameter gestures and values,
 * bypass, latency, restored values and editor requests. Parameter calls turn the index into its
 * decimal text, the identifier the host knows. Automated values and the bypass name the AAX base
 * class explicitly, because this class's own SetParameterNormalizedValue would write them back
 * into the plug-in. Resizing and mouse forwarding need an attached editor and a main window.
 */
#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "hosts/YBusyWord.h"
#include "hosts/aax/YAAXGUI.h"
#include "plugin/YAudioPlugin.h"

#include <string>

using namespace YAax;

namespace
{

/// The modifier bit a press or release of the right or middle button adds for the host.
constexpr uint32_t kContextClickModifier = 0x10;

} // namespace

void YAudioPluginAAXAdapter::BeginParameterEdit(int32_t index)
{
    AAX_CEffectParameters::TouchParameter(std::to_string(index).c_str());
}

void YAudioPluginAAXAdapter::SetParameterAutomated(int32_t index, double value)
{
    AAX_CEffectParameters::SetParameterNormalizedValue(std::to_string(index).c_str(), value);
}

void YAudioPluginAAXAdapter::EndParameterEdit(int32_t index)
{
    AAX_CEffectParameters::ReleaseParameter(std::to_string(index).c_str());
}

void YAudioPluginAAXAdapter::SendBypassAutomation(bool on)
{
    YAudioPlugin& plugin = *GetPlugin();
    // The host's answer to the value is the plug-in's own change coming back: it is not applied.
    plugin.RaiseAutomationSending();
    // UpdateParameterNormalizedValue does not apply host values while the sending mark is raised.
    // YCatchAll keeps a failure of the base call inside, so the lowering below is still reached;
    // otherwise later host values would go on being dropped.
    YCatchAll::Run("YAudioPluginAAXAdapter::SendBypassAutomation",
                   [&] { AAX_CEffectParameters::SetParameterNormalizedValue(kBypassId, on ? 1.0 : 0.0); });
    plugin.LowerAutomationSending();
}

void YAudioPluginAAXAdapter::ReportRestoredValues()
{
    YCatchAll::Run("YAudioPluginAAXAdapter::ReportRestoredValues", [&] {
        const int32_t count = GetPlugin()->GetHostParameterCount();
        for (int32_t i = 0; i < count; ++i)
            if (AAX_CParameter* parameter = FindParameter(std::to_string(i).c_str()))
                parameter->SetNormalizedValue(TryReadValue(i));
    });
}

void YAudioPluginAAXAdapter::ReportLatency(int32_t latency)
{
    YAudioPluginInterface::ReportLatency(latency);
    // Until this flag is set, only the interface takes the latency and the controller is not told.
    if (!m_constructed)
        return;
    YCatchAll::Run("YAudioPluginAAXAdapter::ReportLatency", [&] {
        if (Controller())
            Controller()->SetSignalLatency(latency);
    });
}

int32_t YAudioPluginAAXAdapter::ChangeEditorSize(int32_t width, int32_t height)
{
    if (!m_gui || !GetPlugin()->m_mainWindow)
        return 0;
    const YBusyWord busy(m_editorResizeBusy);
    if (!busy.Took())
        return 0;
    if (IViewContainer* container = ViewContainer())
        container->SetViewSize(ViewSize{static_cast<float>(height), static_cast<float>(width)});
    // The host resizes the view later, on its own.
    return 0;
}

void YAudioPluginAAXAdapter::TouchAutomation(int32_t index, int32_t kind)
{
    YAudioPlugin& plugin = *GetPlugin();
    if (!m_gui || !plugin.m_mainWindow)
        return;
    const char* const context = "YAudioPluginAAXAdapter::TouchAutomation";
    int32_t count = 0;
    // The lock covers only the read of the count and is released before the host's container is
    // called. A failure here leaves the answer false and ends the request.
    if (!YCatchAll::Run(context, false, [&] {
            YScopedLock lock(plugin.GetHostCallLock());
            count = plugin.GetHostParameterCount();
            return true;
        }))
        return;
    if (index < 0 || index >= count)
        return;
    YCatchAll::Run(context, [&] {
        IViewContainer* container = ViewContainer();
        if (kind >= 0 && kind <= 5 && container)
        {
            uint32_t modifiers = container->ModifierKeys();
            // Kinds 0 to 2 are presses and 3 to 5 releases; the modifier goes with all of them but
            // 0 and 3. Kind 4 thus becomes ParameterMouseUp with 0x10 added.
            if (kind == 1 || kind == 2 || kind == 4 || kind == 5)
                modifiers |= kContextClickModifier;
            const std::string id = std::to_string(index);
            if (kind <= 2)
                container->ParameterMouseDown(id.c_str(), modifiers);
            else
                container->ParameterMouseUp(id.c_str(), modifiers);
        }
        // Reached even without a container or with a kind outside 0 to 5: those skip only the host
        // call.
        YAudioPluginInterface::TouchAutomation(index, kind);
    });
}

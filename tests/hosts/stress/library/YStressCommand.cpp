// The stress libraries' one entry beside the host's: what the editor's buttons, menus and controls
// do (undo, redo, the oversampling factor, an edit of a parameter), asked by the stress host on its
// GUI thread, where the editor runs them. A host reaches them only through the editor's input,
// which a headless editor in a loaded library does not take.

#include "tests/hosts/stress/library/YStressCommand.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGuiLock.h"
#include "plugin/YAudioPlugin.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace
{

std::atomic<YAudioPlugin*> s_plugin{nullptr};

} // namespace

void RememberStressPlugin(YAudioPlugin* plugin)
{
    s_plugin.store(plugin);
}

/// Runs "undo", "redo", "oversampling" (factor 2 to the power of index, 0 to 3) or "edit"
/// (parameter index set to a normalised value with its undo step, as a control's edit) on the
/// remembered plug-in; false when there is none or the command is unknown.
extern "C" __attribute__((visibility("default"))) bool BrvStressCommand(const char* command, int32_t index, double value)
{
    YAudioPlugin* const plugin = s_plugin.load();
    if (plugin == nullptr || command == nullptr)
        return false;
    // Under the GUI lock, as the editor's window messages run them.
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    return YCatchAll::Run("BrvStressCommand", false, [&] {
        if (std::strcmp(command, "undo") == 0)
            plugin->Undo();
        else if (std::strcmp(command, "redo") == 0)
            plugin->Redo();
        else if (std::strcmp(command, "edit") == 0 && index >= 0 && index < plugin->GetHostParameterCount())
            plugin->AutomateParameter(index, value);
        else if (std::strcmp(command, "oversampling") == 0 && index >= 0 && index <= 3)
        {
            // The settings menu's factor, as the editor window's command applies it.
            plugin->SetOversamplingFactor(1 << index);
            plugin->UpdateLatency();
        }
        else
            return false;
        return true;
    });
}

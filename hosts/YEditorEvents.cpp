/*
 * Finds the window system behind an editor by casting the editor to its control side, then pumps
 * that system's messages or measures the editor's system window. A null editor, or one without a
 * window system, gives no work or false.
 */
#include "hosts/YEditorEvents.h"

#include "foundation/core/YCatchAll.h"
#include "gui/controls/YControl.h"
#include "gui/windows/YWindowSystem.h"
#include "plugin/editor/YPluginEditor.h"

void DispatchEditorEvents(YPluginEditor* window) noexcept
{
    YCatchAll::Run("DispatchEditorEvents", [&] {
        auto* const control = dynamic_cast<YControl*>(window);
        if (YWindowSystem* const system = control != nullptr ? control->GetWindowSystem() : nullptr)
            system->ProcessPendingMessages();
    });
}

bool HasSystemWindowSize(YPluginEditor* window, int32_t width, int32_t height) noexcept
{
    return YCatchAll::Run("HasSystemWindowSize", false, [&] {
        auto* const control = dynamic_cast<YControl*>(window);
        YWindowSystem* const system = control != nullptr ? control->GetWindowSystem() : nullptr;
        if (system == nullptr || !window->HasNativeWindow())
            return false;
        YRect r;
        system->GetSystemWindowRect(r, control);
        // The rectangle's edges count as inside it, hence the + 1: left 0 and right 799 match a
        // width of 800.
        return !r.IsEmpty() && r.right - r.left + 1 == width && r.bottom - r.top + 1 == height;
    });
}

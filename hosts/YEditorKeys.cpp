/*
 * Turns one host key into at most two window events, a character event first and a key event
 * second. The host's character decides the path; only when it is 0 does the virtual key table
 * supply a code. Modifiers and mouse position are asked of the window for each event, not taken
 * from the host.
 */
#include "hosts/YEditorKeys.h"

#include "foundation/core/YCatchAll.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "plugin/editor/YPluginEditor.h"

#include <iterator>

namespace
{

/// Sends one keyboard event of the kind to the window; whether it was used.
bool Send(YControl& window, int32_t kind, int32_t code, char16_t character)
{
    YControlEvent event;
    event.window = &window;
    event.kind = kind;
    YPoint at{};
    window.GetMousePosition(at);
    event.x = at.x;
    event.y = at.y;
    event.modifiers = window.GetModifierKeys();
    event.code = code;
    event.character = character;
    return window.SendEvent(event) != 0;
}

} // namespace

int32_t VSTVirtualKeyCode(int32_t virtualKey) noexcept
{
    // Indexed by the virtual key; 0: no key code (clear, pause, select, snapshot).
    static constexpr int32_t kCodes[] = {0, 8, 9, 0, 13, 0, 27, 32, 34, 35, 36, 37,
                                         38, 39, 40, 33, 34, 0, 42, 13, 0, 45, 46, 47};
    // The range is tested before the table is read, so -1 and 24 answer 0 like a gap in the table;
    // 7 gives 32, and 4 and 19 both give 13.
    return virtualKey >= 0 && virtualKey < static_cast<int32_t>(std::size(kCodes)) ? kCodes[virtualKey] : 0;
}

bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, YPluginEditor* editor, bool down)
{
    return YCatchAll::Run("ProcessVSTKeyDown", false, [&] {
        auto* const window = dynamic_cast<YControl*>(editor);
        if (window == nullptr)
            return false;
        const int32_t keyKind = down ? YControlEvent::kKeyDown : YControlEvent::kKeyUp;
        // These two characters go out as key events alone, on press and on release, without a
        // character event.
        if (character == 13 || character == 8)
            return Send(*window, keyKind, character, 0);
        if (character == 0)
        {
            const int32_t code = VSTVirtualKeyCode(virtualKey);
            if (code == 0)
                return false;
            // Space is typed as the character it is.
            if (code != 32)
                return Send(*window, keyKind, code, 0);
            character = 32;
        }
        const bool shift = (window->GetModifierKeys() & YControlEvent::kShift) != 0;
        int32_t c = character;
        if (shift)
        {
            // Shift with 'a' gives 'A'; with '2' it picks index 2 of the signs, '@'.
            if (c >= 'a' && c <= 'z')
                c -= 'a' - 'A';
            else if (c >= '0' && c <= '9')
                c = ")!@#$%^&*("[c - '0'];
        }
        else if (c >= 'A' && c <= 'Z')
        {
            c += 'a' - 'A';
        }
        bool used = down && Send(*window, YControlEvent::kCharacter, 0, static_cast<char16_t>(c));
        // Send stands left of the ||, so the key event goes out even when the character event was
        // used. An 'a' (97) is sent with key code 97 - 32 = 65.
        if (c >= 'a' && c <= 'z')
            used = Send(*window, keyKind, c - ('a' - 'A'), 0) || used;
        else if (c >= 'A' && c <= 'Z')
            used = Send(*window, keyKind, c, 0) || used;
        else if (c >= '0' && c <= '9')
            used = Send(*window, keyKind, c, 0) || used;
        return used;
    });
}

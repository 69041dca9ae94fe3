#pragma once

#include "foundation/text/YCharFilter.h"
#include "gui/controls/YControl.h"

#include <cstdint>
#include <functional>

class YEdit;
class YLayout;

/// The on-screen keyboard: rows of key buttons that type into an edit with the mouse. The edit's
/// filter chooses the blocks (its keyboard kind: bits 1 and 8 the letters and space, bit 2 the
/// number pad; Backspace and Delete always, Tab and Enter for a multi-line edit) and disables the
/// keys it refuses. Character keys send character events to the target edit, letters capitalised
/// at the start of the text and after a sentence end; special keys send a key press (Tab with
/// Ctrl, so that the edit inserts a tabulation). GUI thread; events go to the target at once.
class YOnScreenKeyboard : public YControl
{
public:
    /// Virtual-key codes of the special keys.
    static constexpr int32_t kBackspace = 8, kTab = 9, kEnter = 13, kDelete = 46;

    /// The whole keyboard under parent for a filter (null: every key, kind 23) and the target's
    /// multi-line flag.
    YOnScreenKeyboard(YControl* parent, const YString& id, const YCharFilter* filter, bool multiLine);

    /// The edit that receives the keys (not owned), or null.
    void SetTarget(YEdit* target) noexcept { m_target = target; }
    YEdit* GetTarget() const noexcept { return m_target; }
    /// Where a keyboard window places its edit and its "Close" button.
    YLayout& GetEditLayout() const noexcept { return *m_editLayout; }
    YLayout& GetCloseLayout() const noexcept { return *m_closeLayout; }
    bool autoCapitalize = true;
    bool upperCase = false;

    /// Sets the pixel (x, y) of a pictogram; points outside it are ignored.
    using PixelSetter = std::function<void(int32_t, int32_t)>;
    using Painter = std::function<void(const PixelSetter&)>;
    /// A caption of a pictogram: an alpha mask of width x height whose pixels paint sets, shown in
    /// the style's text colour, with text beside it when given (the image first). Keys and the
    /// edit's keyboard button use it.
    static YSharedCaption MakePictogramCaption(int32_t width, int32_t height, const char* text, const Painter& paint);

    /// The character a key of code c (a capital for letters) sends to the target now.
    char16_t GetCharacterToSend(char16_t c) const;
    /// A click on a character key: its character to the target.
    void OnCharKey(YControlEventArgs& args);
    /// A click on a special key: key down and key up of its code to the target.
    void OnSpecialKey(YControlEventArgs& args);

private:
    /// A row of character keys in a panel "ButtonLine" under parent, indented on both sides.
    void AddKeyLine(YControl& parent, const char* characters, const YCharFilter* filter, int32_t leftIndent,
                    int32_t rightIndent);
    /// A plain 8 x 8 spacer in the panel layout.
    void AddSpacer(YLayout& panels);
    /// Sends an event of a kind to the target with the pointer and modifiers of the keyboard's window.
    void SendToTarget(int32_t kind, int32_t code, char16_t character, uint8_t extraModifiers);

    YLayout* m_editLayout = nullptr;
    YLayout* m_closeLayout = nullptr;
    YEdit* m_target = nullptr;
};

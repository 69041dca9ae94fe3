#pragma once

#include "gui/controls/YControl.h"

class YEditDialog;
class YPianoKeyboard;

/// The note picker that a MIDI note value adds under its edit dialog's text field: a plain piano
/// keyboard whose keys write "{0} ({1})", the note number and its name (60 gives "60 (C4)"); it
/// starts on the number at the start of the field's text. Owned by the dialog's extension
/// container. GUI thread.
class YNotePopup : public YControl
{
public:
    explicit YNotePopup(YEditDialog& dialog);
    ~YNotePopup() override;

    /// The control's state, then the keyboard selects the typed note again.
    void LoadWindowState(YXMLNode& node) override;

    /// The number at the start of the field's text (an optional "-", then digits; none: 0),
    /// held to 0..127.
    int32_t GetTypedNote() const;

    YEditDialog& GetDialog() const noexcept { return m_dialog; }
    YPianoKeyboard* GetKeyboard() const noexcept { return m_keyboard; }

private:
    void SelectTypedNote();
    void OnKey(YControlEventArgs&);

    YEditDialog& m_dialog;
    YPianoKeyboard* m_keyboard = nullptr;
};

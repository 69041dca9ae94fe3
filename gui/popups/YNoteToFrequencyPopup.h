#pragma once

#include "gui/controls/YControl.h"
#include "parameters/values/YValueFrequency.h"

#include <cstdint>

class YButton;
class YEditDialog;
class YPianoKeyboard;

/// The panel that a frequency value adds under its edit dialog's text field ("NoteToFrequency"):
/// a piano keyboard whose keys write the note's frequency at the tuning reference, a "Tuning"
/// value button (400 to 480 Hz, 440 at first) and "Octave down" / "Octave up", which halve or
/// double the typed frequency. It never sets the value itself: it replaces the field's text,
/// which the dialog takes as typed. Created by `CreateEditorPopup`; owned by the dialog's
/// extension container. GUI thread.
class YNoteToFrequencyPopup : public YControl
{
public:
    /// The panel in dialog's extension container for a value of lowestHz..highestHz.
    YNoteToFrequencyPopup(YEditDialog& dialog, double lowestHz, double highestHz);
    ~YNoteToFrequencyPopup() override;

    /// The control's state, then the keyboard selects the typed frequency's note again.
    void LoadWindowState(YXMLNode& node) override;

    /// The field's number (a comma counts as decimal point), times 1000 with "kHz" in the text
    /// (any case), held to 1e-5..20000.
    double GetTypedFrequency() const;
    /// round(12 log2(f / tuning) + 69), halves to even, held to 0..127.
    static int32_t NoteOf(double frequency, double tuning) noexcept;

    YEditDialog& GetDialog() const noexcept { return m_dialog; }
    double GetMinimum() const noexcept { return m_lowest; }
    double GetMaximum() const noexcept { return m_highest; }
    YPianoKeyboard* GetKeyboard() const noexcept { return m_keyboard; }
    YValueFrequency& GetTuning() noexcept { return m_tuning; }
    YButton* GetOctaveButton(bool up) const noexcept { return up ? m_octaveUp : m_octaveDown; }

private:
    void SelectTypedNote();
    void WriteFrequency(double frequency);
    void OnKey(YControlEventArgs&);
    void OnOctave(YControlEventArgs& args);

    double m_lowest;
    double m_highest;
    YEditDialog& m_dialog;
    YPianoKeyboard* m_keyboard = nullptr;
    YValueFrequency m_tuning;
    YButton* m_octaveDown = nullptr;
    YButton* m_octaveUp = nullptr;
};

/*
 * Adds a keyboard, a tuning value and two octave buttons to an edit dialog, with the dialog's text
 * field as the shared state between them. Keys and octave buttons write a frequency into the
 * field; reading the field back gives the note to select and the base for the next octave step.
 * The tuning reference enters both conversions, from note to frequency and from frequency to note.
 */
#include "gui/popups/YNoteToFrequencyPopup.h"

#include "foundation/format/YValueTexts.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/popups/YValueEditorPopup.h"
#include "gui/shared/controls/YPianoKeyboard.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YPanel.h"

#include <algorithm>
#include <cmath>

namespace
{

/// One line, centred vertically.
constexpr uint8_t kLine = 24;

} // namespace

YNoteToFrequencyPopup::YNoteToFrequencyPopup(YEditDialog& dialog, double lowestHz, double highestHz)
    : YControl(dialog.GetExtensionContainer(), YString::FromLiteral("NoteToFrequency")), m_lowest(lowestHz),
      m_highest(highestHz), m_dialog(dialog), m_tuning(YValueReference<double>(440.0), 400.0, 480.0)
{
    InitEditorPopupPanel(*this);
    m_keyboard = new YPianoKeyboard(this, YString::FromLiteral("Piano"));
    SetClientControl(m_keyboard);
    m_keyboard->GetEvent(kChange).AddListener(this, &YNoteToFrequencyPopup::OnKey);
    // Needs the keyboard created above and the tuning, which the initializer list has already set
    // to 440.
    SelectTypedNote();

    YControl& container = *dialog.GetExtensionContainer();
    YSideLayout* const panelRow = new YSideLayout(container, YSideLayout::kTop);
    panelRow->AddControl(*this);
    SetLayoutSpace(0);
    new YSideLayout(container, YSideLayout::kTop);
    auto* const tuning = new YValueButton(&container, YString::FromLiteral("Tuning"), &m_tuning, false);
    AddLabel(container, MakeSharedCaption("Tuning", kLine), *tuning);
    for (YButton** button : {&m_octaveDown, &m_octaveUp})
    {
        *button = new YButton(&container, YString(), MakeSharedCaption(button == &m_octaveUp ? "Octave up" : "Octave down", kLine));
        // Takes the layout the container lists last at this moment, so a layout added to the
        // container in between would receive the buttons instead.
        container.GetLayout(container.GetLayoutCount() - 1)->AddControl(**button);
        (*button)->GetClickEvent().AddListener(this, &YNoteToFrequencyPopup::OnOctave);
    }
    // The dialog grows by the popup: its sizes are measured again.
    dialog.RequestLayout();
}

YNoteToFrequencyPopup::~YNoteToFrequencyPopup() = default;

double YNoteToFrequencyPopup::GetTypedFrequency() const
{
    const YString& text = m_dialog.GetEdit()->GetText();
    double f = LeadingNumber(text);
    if (text.FindNoCase(YString::FromLiteral("kHz"), 0) >= 0)
        f *= 1000.0;
    // The lower bound turns zero and negative input into a small positive number, which keeps the
    // logarithm in NoteOf finite.
    return std::clamp(f, 1e-5, 20000.0);
}

int32_t YNoteToFrequencyPopup::NoteOf(double frequency, double tuning) noexcept
{
    // The factor is 12 / ln 2, which turns a natural logarithm into semitones: 880 Hz at tuning
    // 440 gives 12 + 69 = 81.
    const double n = std::nearbyint(std::log(frequency / tuning) * 17.31234049066756 + 69.0);
    return static_cast<int32_t>(std::clamp(n, 0.0, 127.0));
}

void YNoteToFrequencyPopup::SelectTypedNote()
{
    m_keyboard->SetValueReference(YIntRef::Of(NoteOf(GetTypedFrequency(), m_tuning.Get())), true);
    m_keyboard->flags |= YPianoKeyboard::kFollowNote;
    m_keyboard->SetFlag(YControlFlag::EnableSaveState, false);
}

void YNoteToFrequencyPopup::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    SelectTypedNote();
}

void YNoteToFrequencyPopup::WriteFrequency(double frequency)
{
    // No unit is written, so a field that held "2 kHz" no longer gets the factor of 1000 when it
    // is read again.
    YString text;
    text.FromDouble(frequency, 4);
    m_dialog.GetEdit()->SetText(text);
}

void YNoteToFrequencyPopup::OnKey(YControlEventArgs&)
{
    // Inverse of NoteOf with note 69 at the tuning reference: note 57 at 440 gives 2^-1 * 440 =
    // 220.
    WriteFrequency(std::pow(2.0, (m_keyboard->GetNote() - 69) / 12.0) * m_tuning.Get());
}

void YNoteToFrequencyPopup::OnOctave(YControlEventArgs& args)
{
    // Both buttons share this handler, and the sender decides the direction: "2 kHz" reads as 2000
    // and becomes 4000 or 1000.
    WriteFrequency(GetTypedFrequency() * (args.control == m_octaveUp ? 2.0 : 0.5));
}

/*
 * Puts a piano keyboard into an edit dialog and couples it with the dialog's text field in both
 * directions. The field's leading number picks the key at construction and after a state load, and
 * a key press replaces the whole text. Text written by a key reads back as the same note, because
 * parsing stops at the space after the digits.
 */
#include "gui/popups/YNotePopup.h"

#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/popups/YValueEditorPopup.h"
#include "gui/shared/controls/YPianoKeyboard.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YPanel.h"

#include <algorithm>

YNotePopup::YNotePopup(YEditDialog& dialog)
    : YControl(dialog.GetExtensionContainer(), YString::FromLiteral("NoteToFrequency")), m_dialog(dialog)
{
    InitEditorPopupPanel(*this);
    m_keyboard = new YPianoKeyboard(this, YString::FromLiteral("Piano"));
    SetClientControl(m_keyboard);
    m_keyboard->GetEvent(kChange).AddListener(this, &YNotePopup::OnKey);
    SelectTypedNote();
    (new YSideLayout(*dialog.GetExtensionContainer(), YSideLayout::kTop))->AddControl(*this);
    // The dialog grows by the popup: its sizes are measured again.
    dialog.RequestLayout();
}

YNotePopup::~YNotePopup() = default;

int32_t YNotePopup::GetTypedNote() const
{
    const YString& text = m_dialog.GetEdit()->GetText();
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        ++i;
    // The bound on n ends the loop once the value passes 127, so a long run of digits cannot
    // overflow: "99999" stops at 999 and is clamped to 127, while "-5" is clamped to 0.
    int64_t n = 0;
    for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9' && n <= 127; ++i)
        n = n * 10 + (text[i] - u'0');
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -n : n, 0, 127));
}

void YNotePopup::SelectTypedNote()
{
    m_keyboard->SetValueReference(YIntRef::Of(GetTypedNote()), true);
    m_keyboard->flags |= YPianoKeyboard::kFollowNote;
    m_keyboard->SetFlag(YControlFlag::EnableSaveState, false);
}

void YNotePopup::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    // Runs after the base class so that the field's text has the last word on the selected key.
    SelectTypedNote();
}

void YNotePopup::OnKey(YControlEventArgs&)
{
    const int32_t n = m_keyboard->GetNote();
    m_dialog.GetEdit()->SetText(
        YFormatter(YString::FromLiteral("{0} ({1})").Ref()).ArgInt(n).Arg(NoteNumberToText(n).Ref()).GetResult());
}

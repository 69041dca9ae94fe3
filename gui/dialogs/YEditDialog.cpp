/*
 * Builds a text entry window from one or two edits, an on-screen keyboard and a button row, and
 * hands the text back once it is confirmed. The waiting functions put a dialog on the stack, run
 * it in a modal scope and copy its text out only for modal result 1. The window that does not wait
 * lives on the heap and delivers its text through the text event, which is raised as the window
 * closes. Both ways depend on OK ending with result 1, whether the button closes the window by its
 * modal value or a text check does so.
 */
#include "gui/dialogs/YEditDialog.h"

#include "foundation/text/YCharFilter.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/layouts/YOccupyBorderLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YOnScreenKeyboard.h"
#include "gui/standard/YPanel.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "gui/windows/YWindowsModule.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{

/// The edits' borders, the least client sizes of the several-line edit and of a one-line name,
/// a button's least client height, the border under the content.
constexpr int32_t kEditBorder = 5, kTextAreaSize = 200, kNameSize = 20, kButtonHeight = 24, kBottomBorder = 8;
/// Modal values of "Ok" and "Cancel".
constexpr int32_t kModalOk = 1, kModalCancel = 2;
/// Mask character of hidden text.
constexpr char16_t kHiddenMask = u'#';
/// Caption type of a window without caption bar, and of the information edit's small caption.
constexpr int32_t kNoCaptionBar = 0, kSmallCaption = 1;

// Makes the large text area used by two of the modes. The caller still has to put it into a
// layout, set its filter and pass its change events on.
YEdit* MultiLineEdit(YControl& window, const YString& text)
{
    auto* const edit = new YEdit(&window, YString("Editor"), text, false);
    edit->SetMultiLine(true);
    edit->SetLayoutRatio(100, 100);
    edit->SetLayoutBorder(kEditBorder, kEditBorder);
    edit->SetMinimalClientSize(kTextAreaSize, kTextAreaSize);
    return edit;
}

/// A quarter of the width of the work area that holds the window, in GUI units of its style.
int32_t QuarterScreenWidth(YControl& window)
{
    YWindows* const windows = YWindows::Get();
    YWindowSystem* const ws = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    // Without a window system there is no work area to measure, so no least width is asked for.
    if (ws == nullptr)
        return 0;
    YRect area;
    ws->GetWorkAreaOfWindow(area, &window);
    YStyle* const style = window.GetStyle();
    // Scaling 1000 units keeps three decimals of the style's scale, and the lower limit of 1
    // prevents a division by zero. With edges 0 and 1919 and a scaled value of 1500, 1920 pixels
    // become 1280 units, and the result is 320.
    const int32_t one = style != nullptr ? std::max(1, style->ScaleX(1000)) : 1000;
    return static_cast<int32_t>((int64_t{area.right - area.left + 1} * 1000 / one) / 4);
}

} // namespace

YEditDialog::YEditDialog(YControl* parent, const YString& id, const YString& title, const YString& text,
                         bool withCancel, const YCharFilter& filter, bool hideCharacters, int32_t mode, bool readOnly)
    : YControl(YWindowsModule::WindowHostOf(parent), id), m_owner(parent), m_mode(mode)
{
    InitWindow(*this, parent, title, true, {0, 0}, {0, 0}, false);
    // A read-only report is at least a quarter of the work area wide; a dialog for typing has the
    // saving of its window size switched off instead.
    if (readOnly)
        SetMinimalClientSize(QuarterScreenWidth(*this), GetMinimalClientHeight());
    else
        SetFlag(YControlFlag::SaveWindowSize, false);
    SetFlag(YControlFlag::SaveSubControlState, false);
    SetFlag(YControlFlag::AutoSaveState, false);
    if (title.IsEmpty())
        SetCaptionType(kNoCaptionBar);

    // The row is created ahead of the content but filled last, when the buttons are made.
    YSideLayout* const buttons = new YSideLayout(*this, YSideLayout::kBottom);
    new YOccupyBorderLayout(*this, 0, 0, 0, kBottomBorder);
    // Needed in every mode, because GetExtensionContainer hands it out; each branch below places
    // it under the edits.
    m_spacer = new YPanel(this, YString(), false);
    m_spacer->SetLayoutRatio(100, 0);
    if (mode == kSingleLine)
    {
        m_edit = new YEdit(this, YString("Editor"), text, false);
        m_edit->SetLayoutBorder(kEditBorder, kEditBorder);
        m_edit->SetFilter(filter);
        RaiseChangesOf(*m_edit);
        // The keys that type into the edit fill the window between the edit and the buttons.
        SetClientControl(m_edit->CreateKeyboard(this));
        (new YSideLayout(*this, YSideLayout::kBottom))->AddControl(*m_spacer);
        (new YSideLayout(*this, YSideLayout::kTop))->AddControl(*m_edit);
    }
    else
    {
        YStackLayout* const stack = new YStackLayout(*this, YStackLayout::kVertical);
        if (mode == kWithInfo)
        {
            // In this mode the main edit is the name, so GetText, SetText and the text check work
            // on the name and not on the information text.
            m_edit = new YEdit(this, YString("Editor"), text, false);
            m_edit->SetMinimalClientSize(kNameSize, kNameSize);
            m_edit->SetLayoutRatio(100, 0);
            m_edit->SetLayoutBorder(kEditBorder, kEditBorder);
            stack->AddControl(*m_edit);
            // Starts with the name's text; EditTextWithInfo replaces it with the information text
            // before the dialog runs.
            m_infoEdit = MultiLineEdit(*this, text);
            m_infoEdit->SetFilter(filter);
            stack->AddControl(*m_infoEdit);
            RaiseChangesOf(*m_infoEdit);
        }
        else
        {
            m_edit = MultiLineEdit(*this, text);
            stack->AddControl(*m_edit);
        }
        RaiseChangesOf(*m_edit);
        if (!readOnly)
        {
            m_edit->SetFilter(filter);
            YControl* const keyboard = m_edit->CreateKeyboard(this);
            // Keeps the keyboard's horizontal ratio but gives it no share vertically, leaving
            // spare height to the text area with its ratio of 100.
            keyboard->SetLayoutRatio(keyboard->GetLayoutRatioX(), 0);
            stack->AddControl(*keyboard);
        }
        stack->AddControl(*m_spacer);
    }
    // Editable text starts fully selected, so that typing replaces it; the largest int32 serves as
    // an end beyond any text.
    if (readOnly)
        m_edit->SetReadOnly(true);
    else
        m_edit->SetSelection(0, std::numeric_limits<int32_t>::max());
    if (hideCharacters)
        m_edit->SetMaskChar(kHiddenMask);

    m_ok = new YButton(this, YString("Ok"), MakeSharedCaption("Ok", 24));
    m_ok->modalValue = kModalOk;
    m_ok->SetMinimalClientSize(m_ok->GetMinimalClientWidth(), kButtonHeight);
    m_ok->MakeDefaultButton();
    buttons->AddControl(*m_ok);
    if (withCancel)
    {
        m_cancel = new YButton(this, YString("Cancel"), MakeSharedCaption("Cancel", 24));
        m_cancel->modalValue = kModalCancel;
        m_cancel->SetMinimalClientSize(m_cancel->GetMinimalClientWidth(), kButtonHeight);
        buttons->AddControl(*m_cancel);
    }
    m_edit->SetFocus();
    // Centring needs a size, so the minimal size is computed first. With no parent, or with the
    // root as parent, there is no control to centre on.
    if (parent != nullptr && !parent->IsRoot())
    {
        ComputeMinimalSize();
        CenterOnOwner(*parent, false);
    }
}

YEditDialog::~YEditDialog() = default;

// Makes the window's own change event a listener of the edit's, which relays the arguments to the
// window's handlers. The constructor calls it once for each edit it creates.
void YEditDialog::RaiseChangesOf(YEdit& edit)
{
    edit.GetEvent(kChange).AddListener(&GetEvent(kChange), &YEvent<YControlEventArgs>::Relay);
}

void YEditDialog::SetTextCheck(std::function<bool(const YString&)> check)
{
    // With a check, OK closes the window itself once the text passes, instead of through its
    // modal value.
    if (!m_textCheck)
        m_ok->GetClickEvent().AddListener(this, &YEditDialog::OnOk);
    // Stored after the test above, which must still see the previous check: replacing one check by
    // another adds no second listener.
    m_textCheck = std::move(check);
    // An empty function gives OK its modal value back, and the button closes the window by itself
    // again.
    m_ok->modalValue = m_textCheck ? YButton::kModalNone : kModalOk;
}

void YEditDialog::OnOk(YControlEventArgs&)
{
    // The click listener stays attached when a check is removed, so it has to do nothing then.
    if (!m_textCheck)
        return;
    if (m_textCheck(m_edit->GetText()))
    {
        // The same result as the plain button gives, so the callers and OnWindowClosed need not
        // know that a check was set.
        CloseWithResult(kModalOk);
        return;
    }
    m_edit->SetSelection(0, std::numeric_limits<int32_t>::max());
    m_edit->SetFocus();
    m_edit->Invalidate();
}

// Returns a reference, not a copy; the functions below assign it to the caller's string while the
// dialog still exists.
const YString& YEditDialog::GetText() const noexcept
{
    return m_edit->GetText();
}

void YEditDialog::SetText(const YString& text)
{
    m_edit->SetText(text);
}

bool YEditDialog::IsReadOnly() const noexcept
{
    return m_edit->IsReadOnly();
}

int32_t YEditDialog::ExecuteModal()
{
    // A result of 0 means that the window was not answered or that there is no system window.
    // Cancel's 2, for example, is returned directly without asking the responder.
    const int32_t code = HasFlag(YControlFlag::HasSystemWindow) ? DoModal() : 0;
    if (code != 0)
        return code;
    // Nobody gave the window input: the scripted answer closes it.
    return YModalResponder::Answer(*this, kModalOk);
}

void YEditDialog::OnWindowClosed()
{
    YControl::OnWindowClosed();
    // Cancel or any other way of closing raises no text event.
    if (GetModalResult() != kModalOk)
        return;
    // A local copy keeps the confirmed text unchanged for all handlers, even if one of them sets a
    // new text in the dialog.
    const YString text = m_edit->GetText();
    YEditTextEventArgs args;
    args.dialog = this;
    args.text = &text;
    // Has to run before this method returns, since the arguments and the text they point to are
    // locals.
    m_textEvent.ExecuteImmediately(args);
}

namespace
{

/// Runs a dialog on the stack in a modal scope: its modal result.
int32_t RunModal(YEditDialog& dialog)
{
    // Lifts a forced mouse cursor while the dialog runs and restores it on return, whatever the
    // result.
    YModalScope scope(dialog);
    return dialog.ExecuteModal();
}

} // namespace

bool EditText(YControl* parent, const YString& title, YString& text, bool withCancel, const YCharFilter& filter,
              bool hideCharacters)
{
    YEditDialog dialog(parent, YString("EditDialog"), title, text, withCancel, filter, hideCharacters,
                       YEditDialog::kSingleLine, false);
    if (RunModal(dialog) != kModalOk)
        return false;
    text = dialog.GetText();
    return true;
}

bool EditMultiLineText(YControl* parent, const YString& title, YString& text, bool withCancel,
                       const YCharFilter& filter, bool hideCharacters)
{
    YEditDialog dialog(parent, YString("EditDialogMultiLine"), title, text, withCancel, filter, hideCharacters,
                       YEditDialog::kMultiLine, false);
    if (RunModal(dialog) != kModalOk)
        return false;
    text = dialog.GetText();
    return true;
}

void ShowMultiLineText(YControl* parent, const YString& title, const YString& text)
{
    YEditDialog dialog(parent, YString("EditDialogMultiLine"), title, text, false, AnyCharacterFilter, false,
                       YEditDialog::kMultiLine, true);
    // The result is dropped, because a read-only text has nothing to hand back.
    RunModal(dialog);
}

bool EditTextWithInfo(YControl* parent, const YString& title, YString& name, const YString& infoCaption,
                      YString& info, bool withCancel, const YCharFilter& filter, bool hideCharacters)
{
    YEditDialog dialog(parent, YString("EditDialogWithInfo"), title, name, withCancel, filter, hideCharacters,
                       YEditDialog::kWithInfo, false);
    // The information edit exists only in the mode chosen above, which is why it is used without a
    // null test. Both calls must come before the dialog runs.
    dialog.GetInfoEdit()->SetCaption(infoCaption, kSmallCaption);
    dialog.GetInfoEdit()->SetText(info);
    if (RunModal(dialog) != kModalOk)
        return false;
    // Both strings are written only after OK, so the caller gets the pair or neither.
    name = dialog.GetText();
    info = dialog.GetInfoEdit()->GetText();
    return true;
}

YEditDialog* OpenEditTextWindow(YControl* parent, const YString& title, const YString& text,
                                const YEventHandler<YEditTextEventArgs>& handler, bool withCancel,
                                const YCharFilter& filter, bool hideCharacters)
{
    auto* const dialog = new YEditDialog(parent, YString("EditDialog"), title, text, withCancel, filter,
                                         hideCharacters, YEditDialog::kSingleLine, false);
    // Attached before the window opens, so that a confirmation cannot come before its handler.
    dialog->GetTextEvent().AddHandler(handler);
    dialog->OpenWindow();
    return dialog;
}

#pragma once

#include "gui/controls/YControl.h"
#include "runtime/events/YEvent.h"

#include <cstdint>
#include <functional>

class YButton;
class YCharFilter;
class YEdit;
class YEditDialog;
class YPanel;

/// The argument of an edit dialog's text event: the dialog and the text confirmed with OK (valid
/// while the handlers run).
struct YEditTextEventArgs : YEventArgs
{
    YEditDialog* dialog = nullptr;
    const YString* text = nullptr;
};

/// The window in which the user types a name, a number or a longer text, or reads a long text:
/// the edit "Editor" (one line, several lines, or a name above a several-line information text)
/// with the on-screen keyboard "Keyboard" that types into it (none for a read-only text), over a
/// bottom row of "Ok" (the default button, modal value 1) and, when asked, "Cancel" (2). Every
/// change of an edit is the window's change event too. The five functions below run it; a
/// caller's text changes only when the user confirmed with OK.
///
/// Headless: with a window system the dialog runs in the window layer's modal loop, where the
/// user's (or a test's injected) keys and clicks answer it; when nobody gave it input, or there
/// is no window system, `YModalResponder` is asked for the modal result (1 OK, anything else
/// cancels), and without a responder the dialog is accepted as it stands. GUI thread only.
class YEditDialog : public YControl
{
public:
    /// Modes: one line, several lines, a name with an information text.
    static constexpr int32_t kSingleLine = 0;
    static constexpr int32_t kMultiLine = 1;
    static constexpr int32_t kWithInfo = 2;

    /// A dialog over parent's window (null: no owner) with the window id, title (empty: no caption
    /// bar) and text in the mode; the edit takes the input filter and, with hideCharacters, shows
    /// every character as "#".
    YEditDialog(YControl* parent, const YString& id, const YString& title, const YString& text, bool withCancel,
                const YCharFilter& filter, bool hideCharacters, int32_t mode, bool readOnly);
    ~YEditDialog() override;

    const YString& GetTitle() const noexcept { return GetCaptionText(); }
    /// The main edit's text.
    const YString& GetText() const noexcept;
    /// Replaces the main edit's text, as the user's typing does.
    void SetText(const YString& text);
    int32_t GetMode() const noexcept { return m_mode; }
    bool IsReadOnly() const noexcept;
    /// The control the dialog is shown over, or null.
    YControl* GetOwnerControl() const noexcept { return m_owner; }
    YEdit* GetEdit() const noexcept { return m_edit; }
    /// The information edit of the with-information mode, else null.
    YEdit* GetInfoEdit() const noexcept { return m_infoEdit; }
    YButton* GetOkButton() const noexcept { return m_ok; }
    /// The plain panel under the text field that a value's popup editor fills.
    YPanel* GetExtensionContainer() const noexcept { return m_spacer; }
    /// Null when the dialog has no "Cancel".
    YButton* GetCancelButton() const noexcept { return m_cancel; }
    /// A test of the main edit's text that OK must pass: a text it refuses keeps the window open,
    /// the text selected for correction; Cancel and Esc still close it. Empty: OK always closes.
    void SetTextCheck(std::function<bool(const YString&)> check);
    /// Run at once when the window closes with OK, with the confirmed text.
    YEvent<YEditTextEventArgs>& GetTextEvent() noexcept { return m_textEvent; }

    /// Runs the dialog: its modal result (1 for OK).
    int32_t ExecuteModal();
    /// Posts the close event; when the window closed with OK, runs the text event at once.
    void OnWindowClosed() override;

private:
    /// The edit's change events are the window's own too, in the mode they come in.
    void RaiseChangesOf(YEdit& edit);
    /// OK's click while a text check is set.
    void OnOk(YControlEventArgs& args);

    YControl* m_owner;
    int32_t m_mode;
    YButton* m_ok = nullptr;
    YButton* m_cancel = nullptr;
    YPanel* m_spacer = nullptr;
    std::function<bool(const YString&)> m_textCheck;
    YEvent<YEditTextEventArgs> m_textEvent;
    YEdit* m_edit = nullptr;
    YEdit* m_infoEdit = nullptr;
};

/// One line of text; true and the new text when the user confirmed with OK, else text unchanged.
bool EditText(YControl* parent, const YString& title, YString& text, bool withCancel, const YCharFilter& filter,
              bool hideCharacters);
/// The same on several lines.
bool EditMultiLineText(YControl* parent, const YString& title, YString& text, bool withCancel,
                       const YCharFilter& filter, bool hideCharacters);
/// A read-only multi-line text with only an OK button (reports such as the parameter
/// replacement log).
void ShowMultiLineText(YControl* parent, const YString& title, const YString& text);
/// A name above a several-line information text under the information caption; on OK both
/// texts are returned, else neither changes.
bool EditTextWithInfo(YControl* parent, const YString& title, YString& name, const YString& infoCaption,
                      YString& info, bool withCancel, const YCharFilter& filter, bool hideCharacters);
/// One line, without waiting: the dialog (created under the window host, which owns it) is open
/// when this returns; handler receives the text when the user confirms with OK.
YEditDialog* OpenEditTextWindow(YControl* parent, const YString& title, const YString& text,
                                const YEventHandler<YEditTextEventArgs>& handler, bool withCancel,
                                const YCharFilter& filter, bool hideCharacters);

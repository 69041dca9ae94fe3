#pragma once

#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"

#include <cstdint>

/// The modal message window behind every error, question and notice of the GUI: a message above
/// a row of up to eight buttons, one of which may be the default (Enter clicks it). The static
/// functions build one, run it and return the answer.
///
/// Headless here: running the dialog asks `YModalResponder` for the index of the button the user
/// clicks (-1 for Escape); without a responder the default button is clicked. GUI thread only.
class YMessageDialog : public YControl
{
public:
    /// Most buttons a dialog holds.
    static constexpr int32_t kMaxButtons = 8;
    /// Modal result of a dialog closed without a button (Escape, the window's frame).
    static constexpr int32_t kClosed = 0;

    /// A dialog over parent's window (null: no owner) with the title and message, buttonCount
    /// buttons (0 to 8) with empty captions and modal value 1, and the default button (none when
    /// the index names no button).
    YMessageDialog(YControl* parent, const YString& title, YSharedCaption message, int32_t buttonCount,
                   int32_t defaultButton);

    /// Gives button index its caption and modal value.
    void SetButton(int32_t index, YSharedCaption caption, int32_t modalValue);
    /// Whether Escape closes the dialog (on by default).
    void SetCloseOnEscape(bool close) noexcept { m_closeOnEscape = close; }

    const YString& GetTitle() const noexcept { return m_title; }
    /// The message's text.
    YString GetMessageText() const;
    const YSharedCaption& GetMessage() const noexcept { return m_message; }
    int32_t GetButtonCount() const noexcept { return m_buttonCount; }
    /// The caption of button index (0 <= index < count); its text is empty until it is set.
    const YSharedCaption& GetButtonCaption(int32_t index) const noexcept { return m_buttons[index].caption; }
    int32_t GetButtonValue(int32_t index) const noexcept { return m_buttons[index].modalValue; }
    /// The default button's index, -1 for none.
    int32_t GetDefaultButton() const noexcept { return m_defaultButton; }
    /// The control the dialog is shown over, or null.
    YControl* GetOwnerControl() const noexcept { return m_owner; }

    /// Runs the dialog: the modal value of the clicked button, or kClosed. While Escape does not
    /// close the dialog, an Escape leaves it open for another answer.
    int32_t ExecuteModal();

    /// An error message; an empty title gives "Error". One "Close" button with the close icon.
    static void ShowError(YControl* parent, YSharedCaption message, const YString& title);
    /// A question answered "Yes" or "No"; an empty title gives "Question". Escape does not
    /// dismiss it. True when the user chose "Yes".
    static bool AskYesNo(YControl* parent, YSharedCaption message, bool defaultYes, const YString& title);
    /// A notice; an empty title gives "Information". One "Close" button.
    static void ShowInformation(YControl* parent, YSharedCaption message, const YString& title);
    /// A question with three answers: 1, 2 or 3 for the button of that caption; an empty title
    /// gives "Question".
    static int32_t AskThreeChoices(YControl* parent, YSharedCaption message, YSharedCaption first,
                                   YSharedCaption second, YSharedCaption third, int32_t defaultButton,
                                   const YString& title);

private:
    struct Button
    {
        YSharedCaption caption;
        int32_t modalValue = 1;
    };

    YControl* m_owner;
    YString m_title;
    YSharedCaption m_message;
    Button m_buttons[kMaxButtons];
    int32_t m_buttonCount;
    int32_t m_defaultButton;
    bool m_closeOnEscape = true;
};

/// A message window whose message sits in a read-only text view; with buttons, a row of "Ok"
/// (answer 1) and "Cancel" (answer 2), each showing the given caption instead when that caption
/// has a text. True when the answer is 1.
bool ShowMessageWithButtons(YControl* parent, YSharedCaption message, const YString& title, bool buttons,
                            YSharedCaption first, YSharedCaption second);

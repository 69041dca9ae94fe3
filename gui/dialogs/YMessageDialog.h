#pragma once

#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YButton;
class YStatic;

/// The modal message window behind every error, question and notice of the GUI: a window of its
/// own over the caller's window, the message label "Info" (wrapped over several lines, at most
/// 800 scaled pixels wide) above a bottom row of up to eight buttons "Button0", "Button1" ...,
/// one of which may be the default (bold; Enter clicks it). The static functions build one on the
/// stack, run it and return the answer.
///
/// Headless: with a window system the dialog runs in the window layer's modal loop, where the
/// user's (or a test's injected) clicks and keys answer it; when nobody gave it input, or there
/// is no window system, `YModalResponder` is asked for the index of the button the user clicks
/// (-1 for Escape), and without a responder the default button is clicked. GUI thread only.
class YMessageDialog : public YControl
{
public:
    /// Most buttons a dialog holds.
    static constexpr int32_t kMaxButtons = 8;
    /// Modal result of a dialog closed without a button (Escape, the window's frame).
    static constexpr int32_t kClosed = 2;
    /// Answer of `AskThreeChoices` closed without a choice.
    static constexpr int32_t kNoChoice = 0;
    /// Widest message before it wraps, in pixels at scale 1.
    static constexpr int32_t kMaxMessageWidth = 800;

    /// A dialog over parent's window (null: no owner) with the title and message, buttonCount
    /// buttons (0 to 8) with empty captions and modal value 1, and the default button (none when
    /// the index names no button). The caller's message caption is not changed.
    YMessageDialog(YControl* parent, const YString& title, YSharedCaption message, int32_t buttonCount,
                   int32_t defaultButton);

    /// Gives button index its caption and modal value.
    void SetButton(int32_t index, const YSharedCaption& caption, int32_t modalValue);
    /// Whether Escape closes the dialog (on by default).
    void SetCloseOnEscape(bool close) { SetFlag(YControlFlag::CloseOnEscape, close); }

    const YString& GetTitle() const noexcept { return GetCaptionText(); }
    /// The message's text.
    YString GetMessageText() const;
    /// The message as the caller gave it (the label shows a wrapped copy).
    const YSharedCaption& GetMessage() const noexcept { return m_message; }
    YStatic* GetMessageLabel() const noexcept { return m_label; }
    int32_t GetButtonCount() const noexcept { return m_buttonCount; }
    YButton* GetButton(int32_t index) const noexcept { return m_buttons[index]; }
    /// The caption of button index (0 <= index < count); its text is empty until it is set.
    YSharedCaption GetButtonCaption(int32_t index) const;
    int32_t GetButtonValue(int32_t index) const noexcept;
    /// The default button's index, -1 for none.
    int32_t GetDefaultButton() const noexcept { return m_defaultButton; }
    /// The control the dialog is shown over, or null.
    YControl* GetOwnerControl() const noexcept { return m_owner; }
    /// The window's width before the user's resizing: the message's width up to 800 scaled
    /// pixels, widened to what the label and buttons need.
    int32_t GetInitialWidth() const noexcept { return m_initialWidth; }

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
    /// A question with three answers: 1, 2 or 3 for the button of that caption, kNoChoice when
    /// the question was closed without one (Escape, the window's frame, the host), which every
    /// caller takes as cancel; an empty title gives "Question".
    static int32_t AskThreeChoices(YControl* parent, YSharedCaption message, YSharedCaption first,
                                   YSharedCaption second, YSharedCaption third, int32_t defaultButton,
                                   const YString& title);

private:
    /// The message's width and the initial width at the window's scale of the moment.
    void MeasureMessage();
    /// Sizes the window to its initial width and the height its content needs there, measured
    /// at the window's scale of the moment.
    void FitWindow();

    YControl* m_owner;
    YSharedCaption m_message;
    YStatic* m_label = nullptr;
    YButton* m_buttons[kMaxButtons] = {};
    int32_t m_buttonCount;
    int32_t m_defaultButton;
    int32_t m_messageWidth = 0;
    int32_t m_initialWidth = 0;
};

/// Kept around every modal run of a dialog: while it lives, no forced cursor (a wait cursor, for
/// one) hides the controls' own cursors; at its end the forced cursor comes back. The cursor under
/// the mouse is refreshed at both ends.
class YModalScope
{
public:
    explicit YModalScope(YControl& window);
    ~YModalScope();
    YModalScope(const YModalScope&) = delete;
    YModalScope& operator=(const YModalScope&) = delete;

private:
    YControl& m_window;
    int32_t m_savedCursor;
};

/// The help window: the caption in a scrolling text viewer (window id "help", at least 500 x 250
/// scaled pixels, no automatic state saving) over owner's window, titled title ("Information"
/// when empty); with withButtonRow a row of "Ok" (1, the default) and "Cancel" (2), each showing
/// first or second instead when that one shows something, else one "Close" button showing first
/// likewise. True when the window closed with modal result 1.
bool ShowHelpWindow(YControl* owner, YSharedCaption caption, const YString& title, bool withButtonRow,
                    const YSharedCaption& first, const YSharedCaption& second);

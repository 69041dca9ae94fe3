#pragma once

#include "gui/controls/YControl.h"

#include <cstdint>

/// The modal window in which the user types or reads a text. Only the read-only report is built
/// here: `ShowMultiLineText`.
///
/// Headless here: running the dialog asks `YModalResponder` for its answer (1 OK, anything else
/// cancels); without a responder it is accepted. GUI thread only.
class YEditDialog : public YControl
{
public:
    /// Modes: one line, several lines.
    static constexpr int32_t kSingleLine = 0;
    static constexpr int32_t kMultiLine = 1;

    /// A dialog over parent's window (null: no owner) with the title and text in the mode.
    YEditDialog(YControl* parent, const YString& title, const YString& text, int32_t mode, bool readOnly);

    const YString& GetTitle() const noexcept { return m_title; }
    const YString& GetText() const noexcept { return m_text; }
    /// Replaces the text, as the user's typing does.
    void SetText(const YString& text) { m_text = text; }
    int32_t GetMode() const noexcept { return m_mode; }
    bool IsReadOnly() const noexcept { return m_readOnly; }
    /// The control the dialog is shown over, or null.
    YControl* GetOwnerControl() const noexcept { return m_owner; }

    /// Runs the dialog: 1 when accepted, else the answer given.
    int32_t ExecuteModal();

private:
    YControl* m_owner;
    YString m_title;
    YString m_text;
    int32_t m_mode;
    bool m_readOnly;
};

/// A read-only multi-line text with only an OK button (reports such as the parameter
/// replacement log).
void ShowMultiLineText(YControl* parent, const YString& title, const YString& text);

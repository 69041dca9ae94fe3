#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"

#include <cstdint>

class YBoundControl;

/// One row of a menu the plug-in core asks for: its name, a dimmer description, a standard icon
/// (-1 for none) and the value the menu gives back when the row is chosen.
struct YPluginMenuRow
{
    YString name;
    YString description;
    int32_t icon = -1;
    uint64_t value = 0;
};

/// A dialog button the plug-in core names: its text beside a standard icon (-1 for none). A
/// button without a text keeps the dialog's own word.
struct YPluginDialogButton
{
    YString text;
    int32_t icon = -1;
};

/// The windows the plug-in core opens for the user: messages, text reports and menus, each over
/// the control it belongs to (null: no owner). The GUI installs the process's implementation when
/// it starts (`YWindowsModule::Install`); without one the headless default answers
/// (`YHeadlessDialogs`). GUI thread; each call returns when the user has answered.
class YPluginDialogs
{
public:
    virtual ~YPluginDialogs() = default;

    /// A message in a read-only text view; with buttons, a row of "Ok" (answer 1) and "Cancel"
    /// (answer 2), each showing the given button instead when that one has a text. True when the
    /// answer is 1.
    virtual bool ShowMessageWithButtons(YBoundControl* owner, const YString& message, const YString& title,
                                        bool buttons, const YPluginDialogButton& first,
                                        const YPluginDialogButton& second) = 0;
    /// A notice with one "Close" button; an empty title gives "Information". The message may open
    /// with styled-text tags.
    virtual void ShowInformation(YBoundControl* owner, const YString& message, const YString& title) = 0;
    /// A read-only multi-line text with only an OK button (reports such as the parameter
    /// replacement log).
    virtual void ShowMultiLineText(YBoundControl* owner, const YString& title, const YString& text) = 0;
    /// A popup menu of the rows: the value of the chosen row, or -1 when the menu was cancelled.
    virtual int64_t RunMenu(YBoundControl* owner, const YArray<YPluginMenuRow>& rows) = 0;

    /// The installed implementation, else the process's headless default.
    static YPluginDialogs& Get() noexcept;
    /// Installs the process's implementation (not owned; null restores the headless default) and
    /// returns the one it replaces (null for the default).
    static YPluginDialogs* Install(YPluginDialogs* dialogs) noexcept;
};

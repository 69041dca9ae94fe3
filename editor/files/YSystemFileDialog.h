#pragma once

#include "foundation/text/YString.h"

#include <functional>

class YControl;

/// What an editor asks of the system's file dialog: open or save one file of one type.
struct YFileDialogRequest
{
    YControl* owner = nullptr; ///< the window the dialog belongs to
    YString dialogName;        ///< names the dialog's stored state ("SaveSettings")
    YString title;             ///< "Save settings"
    YString typeName;          ///< "Settings files"
    YString extension;         ///< without the dot: "settings"
    bool save = false;
};

/// The system's file dialog as the editor commands use it: the full path chosen, or the empty
/// text when the user cancelled. The headless window system has no file dialog, so a session
/// without a responder cancels every request; tests and scripted sessions install a responder
/// that plays the user. GUI thread.
class YSystemFileDialog
{
public:
    using Function = std::function<YString(const YFileDialogRequest& request)>;

    /// Runs the dialog: the responder's answer, or the empty text without one.
    static YString Show(const YFileDialogRequest& request);
    /// Installs the responder (an empty function restores cancelling) and returns the previous one.
    static Function SetResponder(Function responder);
};

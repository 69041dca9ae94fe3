#pragma once

#include <cstdint>
#include <functional>

class YControl;

/// The answers of the headless GUI's modal windows. There is no user to click here, so a modal
/// window asks the responder for its answer; tests and scripted sessions install one to choose a
/// menu row or a dialog button, and without one every window gets its default answer (what Enter
/// would choose). What an answer means is the window's: a row index for menus, a button index for
/// dialogs, -1 for Escape.
class YModalResponder
{
public:
    /// Receives the window that runs modally and returns the answer.
    using Function = std::function<int32_t(YControl& window)>;

    /// Installs the responder (an empty function restores the default answers) and returns the
    /// one it replaces. GUI thread.
    static Function Set(Function responder);
    /// The responder's answer for the window, or defaultAnswer without a responder. GUI thread.
    static int32_t Answer(YControl& window, int32_t defaultAnswer);
};

#pragma once

#include <cstdint>
#include <functional>

class YControl;

/// The answers of the headless GUI's modal windows. There is no user to click here, so a modal
/// window asks the responder for its answer; tests and scripted sessions install one to choose a
/// menu row or a dialog button, and without one every window gets its default answer (what Enter
/// would choose). What an answer means is the window's: a row index for menus, a button index for
/// dialogs, -1 for Escape; for a window in a modal run of its own, its modal result.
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
    /// The idle hook of the headless window system (`YHeadlessWindows::SetIdleHook`): when the
    /// message queue runs dry inside a window's modal run (`YControl::DoModal`), the responder is
    /// asked for that window's answer. A positive answer ends the run with it as the modal result,
    /// -1 (Escape) with 2 ("cancel"); 0 gives no answer now (a responder may instead inject the
    /// user's input into the window, which the loop then dispatches). Without a responder nothing
    /// is answered, and the run ends with the queue.
    static void AnswerModalLoop();
};

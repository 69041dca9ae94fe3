#pragma once

#include "foundation/text/YString.h"

class YControl;

/// What a window writes about itself on request from its caption bar: its picture as the next
/// numbered PNG file, and the diagnostic document of its control tree. GUI thread.

/// Saves the rendered image of the control's top-level window as
/// "SCREENSHOTS/<name>/<name>NN.png" in the user's data folder, <name> the module's name without
/// the maker's "Quillforge " and NN the first of 00 to 99 not taken (99 is overwritten when all
/// are). A failure is shown in an error message over the window; capture mode lasts for the call.
void SaveWindowScreenshot(YControl& window);

/// The right click on a window's caption title: with the window's system window and Ctrl and
/// Shift held, Alt as well writes the control-structure document, else the screenshot.
void OnCaptionTitleClick(YControl& window);

/// The full path of name in the framework's scratch folder (the user's vendor folder's "!temp",
/// made when missing).
YString GetScratchFilePath(const YString& name);

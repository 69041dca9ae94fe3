#pragma once

#include "runtime/events/YEventArgs.h"

class YControl;
class YHelpManual;

/// The argument of the manual events that a manual run fires: the window (or the window of the
/// caption-bar button) whose manual is being written and the run that writes it.
struct YManualEventArgs : YEventArgs
{
    YControl* control = nullptr;
    YHelpManual* manual = nullptr;
};

#pragma once

#include "plugin/editor/YScreenRect.h"

#include <cstdint>

class YControl;

/// The window system's answer to where a window may lie: the work area of the monitor that shows
/// it. The headless window system has one monitor whose work area is 1920 by 1080 pixels unless
/// set otherwise. Any thread.
class YScreenArea
{
public:
    /// The work area available to the window (the one monitor's, whatever the window).
    static YScreenRect GetWorkArea(const YControl* window) noexcept;
    /// Sets the monitor's work area.
    static void SetWorkArea(const YScreenRect& area) noexcept;
};

#pragma once

#include <cstdint>

class YControl;

/// An inclusive rectangle of screen pixels: right - left + 1 columns, bottom - top + 1 rows.
struct YScreenRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const noexcept { return right - left + 1; }
    int32_t Height() const noexcept { return bottom - top + 1; }
};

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

#pragma once

#include "platform/windows/YHeadlessWindows.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdint>
#include <vector>

/// The monitors of an X server as the headless windows hold them (`YHeadlessWindows::SetMonitors`):
/// every rule that keeps a window on the screen (the editor's size, menus that scroll, dialog
/// placement) and the density menus and dialogs open with read them. GUI thread.
class YX11Monitors
{
public:
    /// The server's monitors: RandR's list with their sizes (RandR 1.5, when withRandr), else the
    /// root window as one monitor. Each one's work area is its part of the window manager's
    /// `_NET_WORKAREA` for the current desktop (the whole monitor where it gives none or leaves
    /// the monitor no part); its DPI is `MonitorDpi`. The primary monitor (else the first) is
    /// primary. Never empty while the root window can be read.
    static std::vector<YHeadlessWindows::MonitorSetting> Read(Display* display, Window root, bool withRandr,
                                                             uint32_t userDpi);
    /// The DPI of monitor at: the user's on the main monitor, and on another one as much more or
    /// less as that monitor is denser or sparser than the main one (so that a window keeps its
    /// size on the desk as it moves over), never under 96 unless the user chose less. The user's
    /// where the server gives no sizes in millimetres.
    static uint32_t MonitorDpi(const XRRMonitorInfo& at, const XRRMonitorInfo& main, uint32_t userDpi);
    /// A monitor's density in dots per inch, in steps of 24 (the editor's scale steps of 25 %); 0
    /// when the server knows no size for it.
    static uint32_t Density(const XRRMonitorInfo& monitor);
};

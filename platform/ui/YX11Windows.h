#pragma once

#include "platform/windows/YNativeWindowLayer.h"

#include <cstdint>

/// The X11 form of the native window layer. A window embedded in a host's X window (the host's
/// window id passed as the parent handle) becomes a plain child window of it on a display
/// connection of our own, opened with the first embedded window and closed with the last. The
/// child announces itself as an XEmbed client (`_XEMBED_INFO`); the host's window is only read.
///
/// The child's events become the headless windows' messages: buttons 1 to 3 their presses and
/// releases, 4 and 5 wheel steps of +120 and -120, motion, leaving, keys with their characters
/// (`XLookupString`; a held key as repeated key-downs with the repeat bit and one key-up, through
/// XKB's detectable auto-repeat or, where the server refuses it, by folding the release and press
/// pairs of one time it sends instead), focus (also XEmbed's focus messages), exposure as
/// invalidation and the host's moves and resizes as the window's own (never asked back of the X
/// server). The pointer
/// takes the shapes the windows set (the cursor font's, or an image's through XRender). The
/// process's menus and dialogs shown while a window is embedded are top-level windows of the
/// same connection, placed on the root window's coordinates. Paints are
/// copied from the window's surface with `XPutImage`, and so are the OpenGL frames, which the
/// GL binding reads back into the surface and hands to this layer as their presenter.
///
/// While the connection is open, the headless windows' monitors are the server's (RandR's list,
/// each with its part of the window manager's `_NET_WORKAREA` and its DPI, `YX11Monitors`), read
/// again when the server's layout, the work area or the user's DPI changes; with the last window
/// the headless windows' own monitors come back.
///
/// X errors of its connection (a window that went with the host's before we heard of it) are
/// counted, never fatal; other connections' errors go on to the handler set before. A server that
/// goes away (libX11 1.7 or later) marks the connection broken instead of ending the process: the
/// windows stay without drawing until they are let go, and embedding fails until a server answers.
///
/// Events are taken whenever the headless queue is looked at, so a host's run loop only has to
/// dispatch the window system's messages: on the connection's descriptor becoming readable and on
/// a timer (a VST3 host's `IRunLoop`), or on its idle calls (VST2). GUI thread.
class YX11Windows final : public YNativeWindowLayer
{
public:
    /// The process's layer.
    static YX11Windows& Layer() noexcept;
    /// For tests: connections opened from now on take the road of a server that refuses XKB's
    /// detectable auto-repeat (a held key's release and press pairs are folded into repeats).
    static void RefuseDetectableAutoRepeatForTesting(bool refuse) noexcept;

    bool Embed(HWND window, uintptr_t hostWindow, int32_t x, int32_t y, int32_t width, int32_t height,
               bool visible) override;
    /// A top-level window on the root window: override-redirect and holding the pointer while shown
    /// for a popup, a transient window of the host's top-level window for a dialog.
    bool ShowTopLevel(HWND window, int32_t x, int32_t y, int32_t width, int32_t height,
                      const std::u16string& title) override;
    void Unembed(HWND window) override;
    void Place(HWND window, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Show(HWND window, bool visible) override;
    void Present(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    int32_t Pump() override;
    /// Waits on the connection's descriptor and on an event descriptor of the process's that
    /// `Wake` signals (made with the first connection, kept while the library is loaded).
    bool Wait(uint32_t milliseconds) override;
    void Wake() noexcept override;
    bool WarpPointer(int32_t x, int32_t y) override;
    /// Defines the shape (the cursor font's shape of a system cursor) on every embedded window.
    void ShowCursor(int32_t systemCursor) override;
    /// An image's shape through XRender (the arrow without libXrender).
    void ShowImageCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX, int32_t hotY) override;
    /// The "Xft.dpi" of the root window's resource database, followed while the connection is
    /// open (a desktop's settings change rewrites it); 96 when it sets none or a value out of 24
    /// to 960.
    uint32_t ScreenDpi() const override;
    /// The DPI where the window's top left corner is (or the monitor nearest to it): on a monitor
    /// of the server's other than the main one,
    /// `ScreenDpi` times that monitor's density over the main one's (each from its size in pixels
    /// and millimetres, RandR 1.5, in steps of 24 dpi), at least 96 unless `ScreenDpi` is less;
    /// `ScreenDpi` without monitor sizes. A window that is none of the layer's (a menu or dialog
    /// not shown yet) goes by its corner on the headless screen.
    uint32_t WindowDpi(HWND window) const override;
    bool ScreenOrigin(HWND window, int32_t& x, int32_t& y) const override;
    uint32_t ReadScreen() override;

    /// Whether the X server of the last connection went away and no connection has been opened
    /// since: the windows stay, but nothing is drawn, and no new window can be embedded until a
    /// server answers again.
    static bool ConnectionLost() noexcept;
    /// The display connection's file descriptor while a window is embedded and its server is
    /// there, else -1: a host's run loop watches it and pumps when it is readable.
    static int ConnectionDescriptor() noexcept;
    /// The X child window of an embedded window, 0 for any other window.
    static uint64_t NativeWindow(HWND window) noexcept;
    /// The display connection (a `Display*`) and the X child window of an embedded window; false
    /// for any other window.
    static bool GetDrawingTarget(HWND window, void*& display, uint64_t& xWindow) noexcept;
};

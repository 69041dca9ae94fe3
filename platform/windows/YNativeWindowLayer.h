#pragma once

#include "platform/gdi/YGdi.h"

#include <cstdint>
#include <string>

/// The machine's own window system under the headless windows: a window that a host embeds in a
/// window of its own (a handle that is no headless window) gets a native child window there, which
/// shows the window's surface and whose input and changes come back as the headless windows'
/// messages. While it has a window embedded, the process's top-level windows that are shown (the
/// editor's menus and dialogs) become native top-level windows too. The headless windows call it
/// only for the windows it realised; every other window stays headless. GUI thread.
class YNativeWindowLayer
{
public:
    using HWND = YGdi::HWND;

    virtual ~YNativeWindowLayer() = default;

    /// Makes the window's native child of the host's window at x, y (in the host window) with the
    /// window's size, shown or not; false, and nothing made, when the handle names no window of the
    /// native system or none can be reached. The host's window itself is never changed.
    virtual bool Embed(HWND window, uintptr_t hostWindow, int32_t x, int32_t y, int32_t width, int32_t height,
                       bool visible) = 0;
    /// Makes a shown top-level window a native top-level window at its place on the screen, while
    /// the layer has a window embedded: without a title a popup (a menu: above every window, not
    /// managed, holding the pointer while shown, so that a press outside takes the focus from it),
    /// with one a dialog over the host's window. False, and nothing made, otherwise.
    virtual bool ShowTopLevel(HWND /*window*/, int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/,
                              const std::u16string& /*title*/)
    {
        return false;
    }
    /// Destroys the window's native child (nothing for a window it did not embed).
    virtual void Unembed(HWND window) = 0;
    /// The window moved or changed size; nothing is asked of the native system when its window
    /// already has that place (a change it reported itself comes back here and goes no further).
    virtual void Place(HWND window, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void Show(HWND window, bool visible) = 0;
    /// Shows the rectangle (right and bottom exclusive) of the window's surface, just painted.
    virtual void Present(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    /// Turns the native events waiting into the headless windows' messages; the number taken.
    virtual int32_t Pump() = 0;
    /// Waits at most the milliseconds for native input (none is taken) or a `Wake`; false at once
    /// when the layer has nothing to wait on (a modal loop then ends on its empty queue).
    virtual bool Wait(uint32_t /*milliseconds*/) { return false; }
    /// Ends a `Wait` in progress at once, or the next one when none is: a message was posted.
    /// Any thread may call it, at any time.
    virtual void Wake() noexcept {}
    /// Moves the pointer to a point of the screen; false when the system refuses.
    virtual bool WarpPointer(int32_t x, int32_t y) = 0;
    /// The pointer's shape over the native windows: a system cursor's resource number (the
    /// headless windows' IDC_ values) or -1 for none (hidden). A layer without shapes ignores it.
    virtual void ShowCursor(int32_t /*systemCursor*/) {}
    /// The pointer's shape from an image of the window's own: width x height ARGB pixels (alpha 0
    /// or 255), the hot spot at hotX, hotY. A layer that cannot show images shows the arrow.
    virtual void ShowImageCursor(const uint32_t* /*pixels*/, int32_t /*width*/, int32_t /*height*/, int32_t /*hotX*/,
                                 int32_t /*hotY*/)
    {
        ShowCursor(32512); // IDC_ARROW
    }
    /// The dots per inch the native system's user chose, while the layer has a window embedded;
    /// 0 otherwise (the headless monitors decide).
    virtual uint32_t ScreenDpi() const { return 0; }
    /// The dots per inch for a window the layer realised, for the part of the screen it is on;
    /// `ScreenDpi` for any other window.
    virtual uint32_t WindowDpi(HWND /*window*/) const { return ScreenDpi(); }
    /// The screen point of the top left corner of a window the layer realised (the corner whose
    /// monitor gives its `WindowDpi`); false for any other window.
    virtual bool ScreenOrigin(HWND /*window*/, int32_t& /*x*/, int32_t& /*y*/) const { return false; }
    /// Reads the native screen now, also while no window is embedded (a size asked before any
    /// window shows): its monitors become the headless ones, and the answer is the dots per inch
    /// the user chose; 0 when no native screen can be reached.
    virtual uint32_t ReadScreen() { return 0; }
};

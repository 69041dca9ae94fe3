#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>

/// The calls of libX11 the X11 window layer makes, loaded when the first embedded window asks for
/// them: a plug-in that never shows its editor on a display (and every host without one) never
/// maps the library. Not synchronised: the GUI thread loads and uses it.
struct YX11Library
{
    /// The loaded library, or null when libX11 cannot be loaded (the layer stays headless).
    static const YX11Library* Get();

    decltype(&::XOpenDisplay) OpenDisplay;
    decltype(&::XCloseDisplay) CloseDisplay;
    decltype(&::XInternAtom) InternAtom;
    decltype(&::XSetErrorHandler) SetErrorHandler;
    decltype(&::XGetWindowAttributes) GetWindowAttributes;
    decltype(&::XCreateWindow) CreateWindow;
    decltype(&::XDestroyWindow) DestroyWindow;
    decltype(&::XMapWindow) MapWindow;
    decltype(&::XUnmapWindow) UnmapWindow;
    decltype(&::XMoveResizeWindow) MoveResizeWindow;
    decltype(&::XChangeProperty) ChangeProperty;
    decltype(&::XTranslateCoordinates) TranslateCoordinates;
    decltype(&::XWarpPointer) WarpPointer;
    decltype(&::XSetInputFocus) SetInputFocus;
    decltype(&::XCreateGC) CreateGC;
    decltype(&::XFreeGC) FreeGC;
    decltype(&::XCreateImage) CreateImage;
    decltype(&::XPutImage) PutImage;
    decltype(&::XLookupString) LookupString;
    decltype(&::XEventsQueued) EventsQueued;
    decltype(&::XPeekEvent) PeekEvent;
    decltype(&::XkbSetDetectableAutoRepeat) SetDetectableAutoRepeat;
    decltype(&::XPending) Pending;
    decltype(&::XNextEvent) NextEvent;
    decltype(&::XFlush) Flush;
    decltype(&::XSync) Sync;
    decltype(&::XCreateFontCursor) CreateFontCursor;
    decltype(&::XCreateBitmapFromData) CreateBitmapFromData;
    decltype(&::XCreatePixmapCursor) CreatePixmapCursor;
    decltype(&::XFreePixmap) FreePixmap;
    decltype(&::XFreeCursor) FreeCursor;
    decltype(&::XDefineCursor) DefineCursor;
    decltype(&::XMapRaised) MapRaised;
    decltype(&::XGrabPointer) GrabPointer;
    decltype(&::XUngrabPointer) UngrabPointer;
    decltype(&::XQueryTree) QueryTree;
    decltype(&::XFree) Free;
    decltype(&::XGetWindowProperty) GetWindowProperty;
    decltype(&::XSelectInput) SelectInput;
    decltype(&::XCreatePixmap) CreatePixmap;
    decltype(&::XSetIOErrorHandler) SetIOErrorHandler;
    /// libX11 1.7 and later: a connection's own exit handler, which may return instead of ending
    /// the process; null on older libraries.
    decltype(&::XSetIOErrorExitHandler) SetIOErrorExitHandler;
};

/// The calls of libXrender that make pointer shapes from images, loaded with the first such shape;
/// null without the library (the arrow is shown instead).
struct YX11RenderLibrary
{
    static const YX11RenderLibrary* Get();

    decltype(&::XRenderFindStandardFormat) FindStandardFormat;
    decltype(&::XRenderCreatePicture) CreatePicture;
    decltype(&::XRenderFreePicture) FreePicture;
    decltype(&::XRenderCreateCursor) CreateCursor;
};

/// The calls of libXrandr that list the monitors with their sizes in millimetres (RandR 1.5) and
/// report changes of the server's layout, loaded with the first connection; null without the
/// library or those calls.
struct YX11RandrLibrary
{
    static const YX11RandrLibrary* Get();

    decltype(&::XRRQueryExtension) QueryExtension;
    decltype(&::XRRQueryVersion) QueryVersion;
    decltype(&::XRRGetMonitors) GetMonitors;
    decltype(&::XRRFreeMonitors) FreeMonitors;
    decltype(&::XRRSelectInput) SelectInput;
    decltype(&::XRRUpdateConfiguration) UpdateConfiguration;
};

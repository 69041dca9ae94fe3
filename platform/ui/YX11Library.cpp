#include "platform/ui/YX11Library.h"

#include <dlfcn.h>

#include <type_traits>

namespace
{

// Fills every entry, or answers false when the library or one of its calls is missing.
bool Load(YX11Library& x)
{
    void* const library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    bool complete = true;
    const auto take = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
        complete = complete && entry != nullptr;
    };
    take(x.OpenDisplay, "XOpenDisplay");
    take(x.CloseDisplay, "XCloseDisplay");
    take(x.InternAtom, "XInternAtom");
    take(x.SetErrorHandler, "XSetErrorHandler");
    take(x.GetWindowAttributes, "XGetWindowAttributes");
    take(x.CreateWindow, "XCreateWindow");
    take(x.DestroyWindow, "XDestroyWindow");
    take(x.MapWindow, "XMapWindow");
    take(x.UnmapWindow, "XUnmapWindow");
    take(x.MoveResizeWindow, "XMoveResizeWindow");
    take(x.ChangeProperty, "XChangeProperty");
    take(x.TranslateCoordinates, "XTranslateCoordinates");
    take(x.WarpPointer, "XWarpPointer");
    take(x.SetInputFocus, "XSetInputFocus");
    take(x.CreateGC, "XCreateGC");
    take(x.FreeGC, "XFreeGC");
    take(x.CreateImage, "XCreateImage");
    take(x.PutImage, "XPutImage");
    take(x.LookupString, "XLookupString");
    take(x.Pending, "XPending");
    take(x.NextEvent, "XNextEvent");
    take(x.Flush, "XFlush");
    take(x.Sync, "XSync");
    take(x.CreateFontCursor, "XCreateFontCursor");
    take(x.CreateBitmapFromData, "XCreateBitmapFromData");
    take(x.CreatePixmapCursor, "XCreatePixmapCursor");
    take(x.FreePixmap, "XFreePixmap");
    take(x.FreeCursor, "XFreeCursor");
    take(x.DefineCursor, "XDefineCursor");
    take(x.ResourceManagerString, "XResourceManagerString");
    // The library stays mapped for the process's life: Xlib keeps state (error handlers,
    // extensions) that must not vanish under an open display.
    return complete;
}

} // namespace

const YX11Library* YX11Library::Get()
{
    static YX11Library library;
    static const bool loaded = Load(library);
    return loaded ? &library : nullptr;
}

/*
 * Opens the X libraries at run time and fills tables of function pointers from them. A loader per
 * library passes each field of its table, with the symbol's name, to one Taker, which looks it up
 * and remembers whether anything was missing. Each Get() runs its loader on the first call, keeps
 * table and outcome in function statics, and hands out the table only when its required entries
 * were all found.
 */
#include "platform/ui/YX11Library.h"

#include <dlfcn.h>


namespace
{

// Takes the library's calls into entries; the taker answers whether every one was found.
class Taker
{
public:
    // A library that fails to open makes the taker incomplete from the start. No destructor closes
    // the handle, so the entries stay valid after the taker is gone.
    explicit Taker(const char* file) : m_library(dlopen(file, RTLD_NOW | RTLD_LOCAL)), m_complete(m_library != nullptr) {}
    // Entry is deduced from the table's field, so the cast gives the symbol that field's
    // signature. Nothing checks the name against it: a new line must pair the field with its own
    // function.
    template <typename Entry>
    void operator()(Entry& entry, const char* name)
    {
        entry = m_library != nullptr ? reinterpret_cast<Entry>(dlsym(m_library, name)) : nullptr;
        m_complete = m_complete && entry != nullptr;
    }
    bool Complete() const noexcept { return m_complete; }

private:
    void* m_library;
    bool m_complete;
};

// Fills every entry, or answers false when the library or one of its calls is missing.
bool Load(YX11Library& x)
{
    Taker take("libX11.so.6");
    if (!take.Complete())
        return false;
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
    take(x.EventsQueued, "XEventsQueued");
    take(x.PeekEvent, "XPeekEvent");
    take(x.SetDetectableAutoRepeat, "XkbSetDetectableAutoRepeat");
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
    take(x.MapRaised, "XMapRaised");
    take(x.GrabPointer, "XGrabPointer");
    take(x.UngrabPointer, "XUngrabPointer");
    take(x.QueryTree, "XQueryTree");
    take(x.Free, "XFree");
    take(x.GetWindowProperty, "XGetWindowProperty");
    take(x.SelectInput, "XSelectInput");
    take(x.CreatePixmap, "XCreatePixmap");
    take(x.SetIOErrorHandler, "XSetIOErrorHandler");
    // Read before the optional lookup, because a null entry there would turn Complete() false and
    // reject a libX11 that has all the required calls.
    const bool complete = take.Complete();
    // Optional: without it a lost server still ends the process, as Xlib always did.
    take(x.SetIOErrorExitHandler, "XSetIOErrorExitHandler");
    // The library stays mapped for the process's life: Xlib keeps state (error handlers,
    // extensions) that must not vanish under an open display.
    return complete;
}

bool LoadRender(YX11RenderLibrary& x)
{
    // No early return is needed: without the library each take stores null, and Complete() is
    // already false.
    Taker take("libXrender.so.1");
    take(x.FindStandardFormat, "XRenderFindStandardFormat");
    take(x.CreatePicture, "XRenderCreatePicture");
    take(x.FreePicture, "XRenderFreePicture");
    take(x.CreateCursor, "XRenderCreateCursor");
    return take.Complete();
}

bool LoadRandr(YX11RandrLibrary& x)
{
    Taker take("libXrandr.so.2");
    take(x.QueryExtension, "XRRQueryExtension");
    take(x.QueryVersion, "XRRQueryVersion");
    take(x.GetMonitors, "XRRGetMonitors");
    take(x.FreeMonitors, "XRRFreeMonitors");
    take(x.SelectInput, "XRRSelectInput");
    take(x.UpdateConfiguration, "XRRUpdateConfiguration");
    return take.Complete();
}

} // namespace

const YX11Library* YX11Library::Get()
{
    static YX11Library library;
    // The outcome is kept as well as the table, so a failed load is not tried again: later calls
    // return null at once.
    static const bool loaded = Load(library);
    return loaded ? &library : nullptr;
}

const YX11RenderLibrary* YX11RenderLibrary::Get()
{
    static YX11RenderLibrary library;
    static const bool loaded = LoadRender(library);
    return loaded ? &library : nullptr;
}

const YX11RandrLibrary* YX11RandrLibrary::Get()
{
    static YX11RandrLibrary library;
    static const bool loaded = LoadRandr(library);
    return loaded ? &library : nullptr;
}

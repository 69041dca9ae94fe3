#pragma once

#include "graphics/raster/YBitmap.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

/// The user at the screen while the editor's thread waits inside a modal loop (a menu or a dialog
/// it runs): a display connection and a thread of their own that look for the editor's windows on
/// the screen and act on them through XTest. The script runs on the user's thread; it must end
/// (with Escape, say) whatever it finds, or the editor's loop goes on waiting.
class YX11User
{
public:
    /// The user's connection's errors (a window that went between a look at the screen and a
    /// question about it) are no failures; every other connection's go on to the handler before.
    YX11User() : m_display(XOpenDisplay(nullptr))
    {
        s_display = m_display;
        s_previous = XSetErrorHandler(&TakeError);
    }
    ~YX11User()
    {
        Join();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        XSetErrorHandler(s_previous);
        s_display = nullptr;
    }
    YX11User(const YX11User&) = delete;
    YX11User& operator=(const YX11User&) = delete;

    void Start(std::function<void(YX11User&)> script)
    {
        m_thread = std::thread([this, script = std::move(script)] { script(*this); });
    }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    Display* GetDisplay() const { return m_display; }

    /// Steps of 5 ms the waits for a window take at most.
    static constexpr int32_t kWaitSteps = 4000;

    /// A shown top-level window of the editor's (a child of the root that says what it is, as the
    /// host's windows here do not) whose override-redirect is as asked, waited
    /// for at most twenty seconds (a sanitizer's build may take seconds to show a dialog); 0 when
    /// none came.
    Window WaitForTopLevel(bool overrideRedirect)
    {
        for (int32_t i = 0; i < kWaitSteps; ++i)
        {
            for (const Window w : TopLevels())
            {
                const XWindowAttributes a = Attributes(w);
                if (a.map_state == IsViewable && (a.override_redirect != 0) == overrideRedirect && Typed(w))
                    return w;
            }
            Sleep(5);
        }
        return 0;
    }
    /// Whether the window is unmapped or gone within twenty seconds.
    bool WaitUntilHidden(Window w)
    {
        for (int32_t i = 0; i < kWaitSteps; ++i)
        {
            bool shown = false;
            for (const Window t : TopLevels())
                shown = shown || (t == w && Attributes(t).map_state == IsViewable);
            if (!shown)
                return true;
            Sleep(5);
        }
        return false;
    }

    XWindowAttributes Attributes(Window w) const
    {
        XWindowAttributes a{};
        XGetWindowAttributes(m_display, w, &a);
        return a;
    }
    /// The window's place on the screen.
    void RootPlace(Window w, int& x, int& y) const
    {
        Window unused = 0;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &unused);
    }
    /// A property's items: 8-bit ones as text bytes, 32-bit ones as numbers.
    std::string TextProperty(Window w, const char* name) const
    {
        unsigned char* data = nullptr;
        unsigned long count = 0;
        int format = 0;
        std::string out;
        if (Get(w, name, data, count, format) && format == 8)
            out.assign(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        return out;
    }
    std::vector<long> Property(Window w, const char* name) const
    {
        unsigned char* data = nullptr;
        unsigned long count = 0;
        int format = 0;
        std::vector<long> out;
        if (Get(w, name, data, count, format) && format == 32)
            out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        if (data != nullptr)
            XFree(data);
        return out;
    }

    /// What the screen shows of a window, opaque.
    YBitmap Screenshot(Window w) const
    {
        const XWindowAttributes a = Attributes(w);
        YBitmap out(YSize{a.width, a.height});
        XImage* image = XGetImage(m_display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return out;
        for (int32_t row = 0; row < a.height; ++row)
            for (int32_t col = 0; col < a.width; ++col)
                out.GetPixels()[row * a.width + col] =
                    YColor(0xFF000000u | static_cast<uint32_t>(XGetPixel(image, col, row) & 0xFFFFFFu));
        XDestroyImage(image);
        return out;
    }

    /// A click of a button at a point of the screen.
    void Click(int x, int y, unsigned int button = 1)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XSync(m_display, False);
        Sleep(30);
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XSync(m_display, False);
        Sleep(30);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XSync(m_display, False);
    }
    void Key(KeySym symbol)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, symbol), True, CurrentTime);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, symbol), False, CurrentTime);
        XSync(m_display, False);
    }
    static void Sleep(int32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

private:
    std::vector<Window> TopLevels() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<Window> out;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) != 0)
            out.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
        return out;
    }
    bool Typed(Window w) const { return !Property(w, "_NET_WM_WINDOW_TYPE").empty(); }
    bool Get(Window w, const char* name, unsigned char*& data, unsigned long& count, int& format) const
    {
        Atom type = 0;
        unsigned long after = 0;
        return XGetWindowProperty(m_display, w, XInternAtom(m_display, name, False), 0, 1024, False, AnyPropertyType,
                                  &type, &format, &count, &after, &data) == Success;
    }

    static int TakeError(Display* display, XErrorEvent* error)
    {
        if (display == s_display)
            return 0;
        return s_previous != nullptr ? s_previous(display, error) : 0;
    }

    Display* m_display;
    std::thread m_thread;
    static inline Display* s_display = nullptr;
    static inline XErrorHandler s_previous = nullptr;
};

#pragma once

#include "foundation/core/YColor.h"
#include "tests/support/YTestPng.h"
#include "graphics/raster/YBitmap.h"
#include "platform/files/YVirtualDrive.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

/// In a fixture's SetUp: skips the test without an X display, or fails it when the run asks for
/// one (YX11TestHost::DisplayRequired).
#define BRV_X11_DISPLAY_OR_SKIP(host)                                                                  \
    do                                                                                                \
    {                                                                                                 \
        ASSERT_TRUE((host).HasDisplay() || !YX11TestHost::DisplayRequired())                          \
            << "no X display in a run that needs one";                                                \
        if (!(host).HasDisplay())                                                                     \
            GTEST_SKIP() << "No X display can be opened: the X11 checks run under xvfb-run "         \
                            "(tests/hosts/run-x11-tests.sh)";                                         \
    } while (false)

/// The X11 test host: a display connection of its own and a top-level window that embeds a
/// plug-in's editor as Linux hosts do (its window id handed to the editor as the parent), the
/// user's hands through XTest, and what a host can see of the editor's window: its children, their
/// places, their properties and the pixels on the screen.
class YX11TestHost
{
public:
    YX11TestHost() : m_display(XOpenDisplay(nullptr)) {}
    ~YX11TestHost()
    {
        if (m_display == nullptr)
            return;
        if (window != 0)
            XDestroyWindow(m_display, window);
        XCloseDisplay(m_display);
    }
    YX11TestHost(const YX11TestHost&) = delete;
    YX11TestHost& operator=(const YX11TestHost&) = delete;

    /// Whether a display could be opened (the tests skip without one).
    bool HasDisplay() const { return m_display != nullptr; }
    /// Whether the run asks for a display (tests/hosts/run-x11-tests.sh does): then a test
    /// without one fails instead of skipping.
    static bool DisplayRequired() { return std::getenv("BRV_X11_REQUIRED") != nullptr; }
    Display* GetDisplay() const { return m_display; }

    /// Makes and maps the top-level window at (x, y) of the screen and waits until it is shown.
    void OpenWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        const int screen = DefaultScreen(m_display);
        window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), x, y, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, BlackPixel(m_display, screen),
                                     0x303030);
        XSelectInput(m_display, window, StructureNotifyMask | SubstructureNotifyMask);
        XMapWindow(m_display, window);
        WaitFor(MapNotify, window);
    }

    /// The host window's children.
    std::vector<Window> Children() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<Window> out;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count) != 0)
            out.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
        return out;
    }
    XWindowAttributes Attributes(Window w) const
    {
        XWindowAttributes a{};
        XGetWindowAttributes(m_display, w, &a);
        return a;
    }
    /// The window's property names, sorted.
    std::vector<Atom> Properties(Window w) const
    {
        int count = 0;
        Atom* atoms = XListProperties(m_display, w, &count);
        std::vector<Atom> out(atoms, atoms + count);
        if (atoms != nullptr)
            XFree(atoms);
        std::sort(out.begin(), out.end());
        return out;
    }
    /// The 32-bit items of a property (empty without it).
    std::vector<long> Property(Window w, const char* name) const
    {
        const Atom atom = XInternAtom(m_display, name, False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> out;
        if (XGetWindowProperty(m_display, w, atom, 0, 16, False, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success &&
            format == 32)
            out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        if (data != nullptr)
            XFree(data);
        return out;
    }

    /// What the screen shows of the host window's rectangle (x, y, width, height), opaque.
    YBitmap Screenshot(int32_t x, int32_t y, int32_t width, int32_t height) const
    {
        return Picture(window, x, y, width, height);
    }
    /// What the screen shows of a window: its part on the screen, opaque.
    YBitmap ScreenPart(Window w) const
    {
        int x = 0, y = 0;
        Window unused = 0;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &unused);
        const XWindowAttributes a = Attributes(w);
        const int32_t right = std::min(x + a.width, DisplayWidth(m_display, DefaultScreen(m_display)));
        const int32_t bottom = std::min(y + a.height, DisplayHeight(m_display, DefaultScreen(m_display)));
        if (right <= x || bottom <= y)
            return YBitmap(YSize{0, 0});
        return Picture(DefaultRootWindow(m_display), x, y, right - x, bottom - y);
    }

    /// A monitor made on the server (as `xrandr --setmonitor` makes it): its place, size and
    /// density, from which its millimetres follow.
    struct Monitor
    {
        int32_t x, width, height, dpi;
    };
    /// The server's monitors named by a prefix become these (the first the primary one, on the
    /// server's output; its density is the user's), or go (none given) and the server's own
    /// monitor of its output is the one again.
    void SetMonitors(const std::string& prefix, const std::vector<Monitor>& monitors)
    {
        const Window root = DefaultRootWindow(m_display);
        int count = 0;
        XRRMonitorInfo* old = XRRGetMonitors(m_display, root, False, &count);
        for (int i = 0; i < count; ++i)
        {
            char* name = XGetAtomName(m_display, old[i].name);
            if (name != nullptr && std::string(name).rfind(prefix, 0) == 0)
                XRRDeleteMonitor(m_display, root, old[i].name);
            if (name != nullptr)
                XFree(name);
        }
        XRRFreeMonitors(old);
        XRRScreenResources* resources = XRRGetScreenResources(m_display, root);
        if (resources == nullptr || resources->noutput < 1)
        {
            ADD_FAILURE() << "the server has no output";
            if (resources != nullptr)
                XRRFreeScreenResources(resources);
            return;
        }
        for (std::size_t i = 0; i < monitors.size(); ++i)
        {
            const Monitor& m = monitors[i];
            XRRMonitorInfo* monitor = XRRAllocateMonitor(m_display, i == 0 ? 1 : 0);
            if (i == 0)
                *monitor->outputs = resources->outputs[0];
            monitor->name = XInternAtom(m_display, (prefix + std::to_string(i)).c_str(), False);
            monitor->primary = i == 0 ? True : False;
            monitor->x = m.x;
            monitor->y = 0;
            monitor->width = m.width;
            monitor->height = m.height;
            monitor->mwidth = static_cast<int>(std::lround(25.4 * m.width / m.dpi));
            monitor->mheight = static_cast<int>(std::lround(25.4 * m.height / m.dpi));
            XRRSetMonitor(m_display, root, monitor);
            XRRFreeMonitors(monitor);
        }
        XRRFreeScreenResources(resources);
        XSync(m_display, False);
    }
    /// The desktop's resource database on the root window asking for a DPI, or none (0).
    void SetXftDpi(int32_t dpi)
    {
        const Window root = DefaultRootWindow(m_display);
        const Atom resources = XInternAtom(m_display, "RESOURCE_MANAGER", False);
        const std::string database = "Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n";
        if (dpi > 0)
            XChangeProperty(m_display, root, resources, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(database.data()), static_cast<int>(database.size()));
        else
            XDeleteProperty(m_display, root, resources);
        XSync(m_display, False);
    }

    /// The pointer to a point of the host window, and pointer moves by an offset.
    void MoveTo(int32_t x, int32_t y)
    {
        int rootX = 0, rootY = 0;
        Window unused = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &unused);
        XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
        XSync(m_display, False);
    }
    void MoveBy(int32_t dx, int32_t dy)
    {
        XTestFakeRelativeMotionEvent(m_display, dx, dy, CurrentTime);
        XSync(m_display, False);
    }
    void Button(unsigned int button, bool press)
    {
        XTestFakeButtonEvent(m_display, button, press ? True : False, CurrentTime);
        XSync(m_display, False);
    }

    /// The pointer's shape now (its image and hot spot, as the server shows it).
    struct Shape
    {
        int width = 0, height = 0, hotX = 0, hotY = 0;
        std::vector<unsigned long> pixels;
        bool operator==(const Shape&) const = default;
    };
    Shape PointerShape() const
    {
        Shape shape;
        if (XFixesCursorImage* image = XFixesGetCursorImage(m_display))
        {
            shape = {image->width, image->height, image->xhot, image->yhot,
                     std::vector<unsigned long>(image->pixels, image->pixels + image->width * image->height)};
            XFree(image);
        }
        return shape;
    }
    /// The shape the cursor font's shape shows: a window of the host's own with it, under the
    /// pointer for the moment it is read (the pointer goes back where it was).
    Shape FontShape(unsigned int fontShape)
    {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &buttons);
        const int screen = DefaultScreen(m_display);
        const Window probe = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 1000, 900, 40, 40, 0, 0, 0);
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        XChangeWindowAttributes(m_display, probe, CWOverrideRedirect, &attributes);
        const Cursor cursor = XCreateFontCursor(m_display, fontShape);
        XDefineCursor(m_display, probe, cursor);
        XSelectInput(m_display, probe, StructureNotifyMask);
        XMapRaised(m_display, probe);
        WaitFor(MapNotify, probe);
        XTestFakeMotionEvent(m_display, -1, 1020, 920, CurrentTime);
        XSync(m_display, False);
        const Shape shape = PointerShape();
        XDestroyWindow(m_display, probe);
        XFreeCursor(m_display, cursor);
        XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
        XSync(m_display, False);
        return shape;
    }

    /// Follows a child's changes of place (ConfigureNotify events on it are counted from now).
    void Watch(Window child)
    {
        XSelectInput(m_display, child, StructureNotifyMask);
        XSync(m_display, False);
    }
    /// The ConfigureNotify events of the watched child that arrived, taken.
    int32_t TakeConfigures(Window child)
    {
        XSync(m_display, False);
        int32_t n = 0;
        XEvent e;
        while (XCheckTypedWindowEvent(m_display, child, ConfigureNotify, &e))
            ++n;
        return n;
    }

    /// Calls step until done answers true or two seconds have passed; whether it did.
    static bool Until(const std::function<void()>& step, const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end)
        {
            step();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    /// The pixels in which the two pictures differ (RGB; an empty picture differs everywhere).
    static int32_t Differences(const YBitmap& a, const YBitmap& b)
    {
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetWidth() == 0)
            return -1;
        int32_t n = 0;
        for (int32_t i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
            n += ((a.GetPixels()[i].Value() ^ b.GetPixels()[i].Value()) & 0xFFFFFFu) != 0 ? 1 : 0;
        return n;
    }
    /// The part of a picture inside a rectangle (right and bottom exclusive).
    static YBitmap Part(const YBitmap& a, int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        YBitmap out(YSize{right - left, bottom - top});
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                out.GetPixels()[(y - top) * (right - left) + x - left] = a.GetPixels()[y * a.GetWidth() + x];
        return out;
    }
    /// Writes a picture as name.png into BRV_TEST_PNG_DIR when that is set (the virtual drive's
    /// root aside for the call).
    static void Save(const YBitmap& picture, const std::string& name)
    {
        SaveTestPng(picture, name);
    }

    Window window = 0;

private:
    /// A rectangle of a window as the screen shows it, opaque.
    YBitmap Picture(Window w, int32_t x, int32_t y, int32_t width, int32_t height) const
    {
        YBitmap out(YSize{width, height});
        XImage* image = XGetImage(m_display, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return out;
        for (int32_t row = 0; row < height; ++row)
            for (int32_t col = 0; col < width; ++col)
                out.GetPixels()[row * width + col] =
                    YColor(0xFF000000u | static_cast<uint32_t>(XGetPixel(image, col, row) & 0xFFFFFFu));
        XDestroyImage(image);
        return out;
    }
    void WaitFor(int type, Window w)
    {
        XEvent e;
        do
            XWindowEvent(m_display, w, StructureNotifyMask, &e);
        while (e.type != type);
    }

    Display* m_display;
};

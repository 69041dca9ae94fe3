#include "platform/ui/YX11Windows.h"

#include "platform/opengl/YWgl.h"
#include "platform/ui/YX11Library.h"
#include "platform/ui/YX11Monitors.h"
#include "platform/windows/YHeadlessWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

using W = YHeadlessWindows;

namespace
{

// The loaded libX11; only called once `Open` found it.
const YX11Library& X11()
{
    return *YX11Library::Get();
}

// XEmbed's messages and flags.
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;
constexpr long kXEmbedEmbeddedNotify = 0, kXEmbedFocusIn = 4, kXEmbedFocusOut = 5;

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;

struct Embedded
{
    W::HWND window = nullptr;
    Window child = 0;
    Window root = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    bool directPixels = false; // the surface's bytes (blue, green, red, alpha) are the visual's pixels
    int32_t x = 0, y = 0, width = 0, height = 0; // the child's place as the server last has it
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    bool visible = false;
    bool gone = false; // destroyed with the host's window
    bool topLevel = false; // a menu or dialog of the process on the screen, not in a host's window
    bool popup = false;    // a top-level menu: unmanaged, holding the pointer while shown
    uint64_t shownAt = 0;  // when it was last shown, in the connection's order of showing
};

struct ServerConnection
{
    Display* display = nullptr;
    Window root = 0;
    Atom xembedInfo = 0, xembed = 0, resourceManager = 0, utf8String = 0, wmName = 0, windowType = 0,
         dialogType = 0, popupMenuType = 0;
    std::vector<std::unique_ptr<Embedded>> windows;
    /// The pointer shapes made so far, by the headless windows' cursor number, and the one shown
    /// over every window (None: the host's, until the editor sets one).
    std::map<int32_t, Cursor> cursors;
    Cursor shownCursor = None;
    /// The pointer shape last made of an image, with the image it was made of.
    Cursor imageCursor = None;
    std::vector<uint32_t> imagePixels;
    int32_t imageWidth = 0, imageHeight = 0, imageHotX = 0, imageHotY = 0;
    /// The popup that holds the pointer (None: none does).
    Window grabbed = None;
    uint64_t showings = 0;
    uint32_t dpi = 96;
    bool monitors = false; // the server lists its monitors with their sizes (RandR 1.5)
    int randrEvents = 0;   // the first event number of RandR's, 0 without RandR
    Atom workArea = 0, currentDesktop = 0;
    /// The monitors last given to the headless windows.
    std::vector<W::MonitorSetting> shownMonitors;
    /// The server went away (stopped, or the network to it dropped): nothing is sent on the
    /// connection any more, and it is let go once its last window is.
    bool broken = false;
    /// The server sends a held key as repeated presses and one release (XKB's detectable
    /// auto-repeat), not as release and press pairs.
    bool detectableRepeat = false;
};

// Tests take the road of a server that refuses detectable auto-repeat.
bool s_refuseDetectableRepeat = false;

ServerConnection& C()
{
    static ServerConnection connection;
    return connection;
}

/// The event descriptor that posts from any thread signal to end a wait on the connection. Made on
/// the GUI thread with the first connection and closed only when the library goes, so that a
/// posting thread never writes to a descriptor closed (and maybe reused) under it.
class WakeSignal
{
public:
    ~WakeSignal()
    {
        if (const int fd = m_fd.exchange(-1); fd >= 0)
            ::close(fd);
    }
    void Make() noexcept
    {
        if (m_fd.load(std::memory_order_acquire) < 0)
            m_fd.store(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), std::memory_order_release);
    }
    int Descriptor() const noexcept { return m_fd.load(std::memory_order_acquire); }
    void Raise() noexcept
    {
        if (const int fd = Descriptor(); fd >= 0)
            (void)::eventfd_write(fd, 1); // a full counter still wakes
    }
    /// Takes the signals raised so far.
    void Clear() noexcept
    {
        eventfd_t count = 0;
        if (const int fd = Descriptor(); fd >= 0)
            (void)::eventfd_read(fd, &count);
    }

private:
    std::atomic<int> m_fd{-1};
};

WakeSignal& Wakes()
{
    static WakeSignal signal;
    return signal;
}

Embedded* Find(W::HWND window)
{
    for (auto& e : C().windows)
        if (e->window == window)
            return e.get();
    return nullptr;
}

Embedded* FindChild(Window child)
{
    for (auto& e : C().windows)
        if (e->child == child)
            return e.get();
    return nullptr;
}

// Xlib's error handler is the process's: while our connection is open, its errors are counted
// here (a window may go with the host's before we hear of it, and an error must not end the
// host), and every other connection's go on to the handler that was set before.
int s_errors = 0;
XErrorHandler s_previousHandler = nullptr;

int TakeError(Display* display, XErrorEvent* error)
{
    if (display == C().display)
    {
        ++s_errors;
        return 0;
    }
    return s_previousHandler != nullptr ? s_previousHandler(display, error) : 0;
}

// A connection whose server goes away ends in Xlib's I/O error handler (the process's) and then
// in the connection's exit handler, which by default ends the process. For our connection both
// only mark it broken and return (libX11 1.7 and later return into the call that met the loss):
// the editor stops drawing, and the host and its audio go on. Other connections' losses go on to
// the handler set before. Without the exit handler (older libX11) the process still ends.
XIOErrorHandler s_previousIOHandler = nullptr;
bool s_lost = false; // the last connection broke, and none has been opened since

void MarkBroken(Display* display)
{
    ServerConnection& c = C();
    if (display != c.display || c.broken)
        return;
    c.broken = true;
    s_lost = true;
    std::fprintf(stderr, "Brenvatica: the connection to the X server was lost; the editor stops drawing.\n");
}

int TakeIOError(Display* display)
{
    if (display == C().display)
    {
        MarkBroken(display);
        return 0;
    }
    return s_previousIOHandler != nullptr ? s_previousIOHandler(display) : 0;
}

void TakeIOExit(Display* display, void*)
{
    MarkBroken(display);
}

// Whether the connection can be used: open and its server still there.
bool Live()
{
    return C().display != nullptr && !C().broken;
}

/// Whether the calls in its scope met an X error.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : m_display(display)
    {
        if (Live())
            X11().Sync(m_display, False);
        s_errors = 0;
    }
    ~ErrorTrap()
    {
        if (Live())
            X11().Sync(m_display, False);
    }
    bool Failed()
    {
        if (Live())
            X11().Sync(m_display, False);
        return s_errors != 0 || !Live();
    }

private:
    Display* m_display;
};

// An OpenGL frame, read back into the window's surface: shown whole.
void PresentFrame(W::HWND window, const uint32_t*, int32_t, int32_t, const YGdi::Rect& area)
{
    YX11Windows::Layer().Present(window, area.left, area.top, area.right, area.bottom);
}

// The "Xft.dpi" line of the display's resource database (lines of "name:\tvalue").
uint32_t ResourceDpi(const char* resources)
{
    constexpr uint32_t kDefault = 96;
    if (resources == nullptr)
        return kDefault;
    static constexpr char kName[] = "Xft.dpi:";
    for (const char* line = resources; *line != 0;)
    {
        if (std::strncmp(line, kName, sizeof kName - 1) == 0)
        {
            char* end = nullptr;
            const double dpi = std::strtod(line + sizeof kName - 1, &end);
            if (end != line + sizeof kName - 1 && dpi >= 24 && dpi <= 960)
                return static_cast<uint32_t>(std::lround(dpi));
            return kDefault;
        }
        const char* next = std::strchr(line, '\n');
        if (next == nullptr)
            break;
        line = next + 1;
    }
    return kDefault;
}

// The DPI of the root window's resource database (the RESOURCE_MANAGER property, which desktop
// settings daemons rewrite when the user changes it).
uint32_t ReadDpi()
{
    ServerConnection& c = C();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    uint32_t dpi = ResourceDpi(nullptr);
    if (X11().GetWindowProperty(c.display, c.root, c.resourceManager, 0, 1 << 20, False, XA_STRING, &type, &format,
                                &count, &after, &data) == Success &&
        data != nullptr && format == 8)
        dpi = ResourceDpi(reinterpret_cast<const char*>(data)); // Xlib ends the data with a 0
    if (data != nullptr)
        X11().Free(data);
    return dpi;
}

// The DPI at a point of the screen (or near it): that monitor's (`YX11Monitors::MonitorDpi`); the
// user's wherever the server gives no monitor sizes.
uint32_t DpiAt(int32_t x, int32_t y)
{
    ServerConnection& c = C();
    const YX11RandrLibrary* randr = c.monitors ? YX11RandrLibrary::Get() : nullptr;
    int count = 0;
    XRRMonitorInfo* monitors = randr != nullptr ? randr->GetMonitors(c.display, c.root, True, &count) : nullptr;
    if (monitors == nullptr)
        return c.dpi;
    const XRRMonitorInfo* main = count > 0 ? &monitors[0] : nullptr;
    const XRRMonitorInfo* at = nullptr;
    int64_t atDistance = 0;
    for (int i = 0; i < count; ++i)
    {
        const XRRMonitorInfo& m = monitors[i];
        if (m.primary)
            main = &m;
        // The monitor nearest to the point (0 inside); of monitors that overlap, the smallest.
        const int64_t dx = std::max({int64_t{m.x} - x, int64_t{x} - (m.x + m.width - 1), int64_t{0}});
        const int64_t dy = std::max({int64_t{m.y} - y, int64_t{y} - (m.y + m.height - 1), int64_t{0}});
        const int64_t distance = dx * dx + dy * dy;
        if (at == nullptr || distance < atDistance ||
            (distance == atDistance && int64_t{m.width} * m.height < int64_t{at->width} * at->height))
        {
            at = &m;
            atDistance = distance;
        }
    }
    const uint32_t dpi = at != nullptr && main != nullptr ? YX11Monitors::MonitorDpi(*at, *main, c.dpi) : c.dpi;
    randr->FreeMonitors(monitors);
    return dpi;
}

// The headless windows' monitors become the server's, with the window manager's work area; set
// again only when they changed, so that the monitors' handles stay while they do not.
void ReadMonitors()
{
    ServerConnection& c = C();
    std::vector<W::MonitorSetting> monitors = YX11Monitors::Read(c.display, c.root, c.monitors, c.dpi);
    const auto same = [](const W::MonitorSetting& a, const W::MonitorSetting& b) {
        const auto rect = [](const W::RECT& r, const W::RECT& q) {
            return r.left == q.left && r.top == q.top && r.right == q.right && r.bottom == q.bottom;
        };
        return rect(a.rect, b.rect) && rect(a.work, b.work) && a.dpi == b.dpi && a.primary == b.primary;
    };
    if (monitors.empty() || std::equal(monitors.begin(), monitors.end(), c.shownMonitors.begin(), c.shownMonitors.end(), same))
        return;
    c.shownMonitors = monitors;
    W::SetMonitors(monitors);
}

bool Open()
{
    ServerConnection& c = C();
    if (c.display != nullptr)
        return !c.broken;
    if (YX11Library::Get() == nullptr)
        return false;
    c.display = X11().OpenDisplay(nullptr);
    if (c.display == nullptr)
        return false;
    c.broken = false;
    s_lost = false;
    s_previousIOHandler = X11().SetIOErrorHandler(&TakeIOError);
    if (X11().SetIOErrorExitHandler != nullptr)
        X11().SetIOErrorExitHandler(c.display, &TakeIOExit, nullptr);
    c.root = DefaultRootWindow(c.display);
    c.xembedInfo = X11().InternAtom(c.display, "_XEMBED_INFO", False);
    c.xembed = X11().InternAtom(c.display, "_XEMBED", False);
    c.resourceManager = X11().InternAtom(c.display, "RESOURCE_MANAGER", False);
    c.utf8String = X11().InternAtom(c.display, "UTF8_STRING", False);
    c.wmName = X11().InternAtom(c.display, "_NET_WM_NAME", False);
    c.windowType = X11().InternAtom(c.display, "_NET_WM_WINDOW_TYPE", False);
    c.dialogType = X11().InternAtom(c.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    c.popupMenuType = X11().InternAtom(c.display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    s_previousHandler = X11().SetErrorHandler(&TakeError);
    Wakes().Make();
    // The root window's properties (the user's DPI setting, the work area) and its size, which the
    // server also reports when the monitors on it change, followed while the connection is open.
    X11().SelectInput(c.display, c.root, PropertyChangeMask | StructureNotifyMask);
    c.dpi = ReadDpi();
    c.monitors = false;
    c.randrEvents = 0;
    if (const YX11RandrLibrary* randr = YX11RandrLibrary::Get())
    {
        int event = 0, error = 0, major = 0, minor = 0;
        c.monitors = randr->QueryExtension(c.display, &event, &error) && randr->QueryVersion(c.display, &major, &minor) &&
                     (major > 1 || (major == 1 && minor >= 5));
        // The server's layout, followed while the connection is open: screens, outputs and
        // monitors that change.
        if (c.monitors)
        {
            c.randrEvents = event;
            randr->SelectInput(c.display, c.root,
                               RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
        }
    }
    // The window manager's work area, followed too.
    c.workArea = X11().InternAtom(c.display, "_NET_WORKAREA", False);
    c.currentDesktop = X11().InternAtom(c.display, "_NET_CURRENT_DESKTOP", False);
    ReadMonitors();
    // A held key should come as the system's repeated key-downs and one key-up; where the server
    // refuses, the layer folds its release and press pairs (TakeKeyEvent).
    Bool granted = False;
    c.detectableRepeat = !s_refuseDetectableRepeat &&
                         X11().SetDetectableAutoRepeat(c.display, True, &granted) && granted;
    YWgl::SetFramePresenter(&PresentFrame);
    return true;
}

// Closes the connection once no window uses it; the monitors read from the server stay the
// headless windows' with keepMonitors, else the headless windows' own come back.
void CloseWhenUnused(bool keepMonitors = false)
{
    ServerConnection& c = C();
    if (c.display != nullptr && c.windows.empty())
    {
        YWgl::SetFramePresenter(nullptr);
        if (!c.broken)
        {
            for (const auto& [id, cursor] : c.cursors)
                X11().FreeCursor(c.display, cursor);
            if (c.imageCursor != None)
                X11().FreeCursor(c.display, c.imageCursor);
        }
        c.cursors.clear();
        c.imageCursor = None;
        c.imagePixels.clear();
        c.shownCursor = None;
        c.grabbed = None;
        // A broken connection is closed as well: Xlib sends nothing on it any more and frees it.
        X11().CloseDisplay(c.display);
        c.display = nullptr;
        c.broken = false;
        c.randrEvents = 0;
        c.shownMonitors.clear();
        if (!keepMonitors)
            W::SetMonitors({}); // without a server the headless windows' own monitors hold again
        // The handler before ours comes back, unless someone set another since.
        const XErrorHandler current = X11().SetErrorHandler(s_previousHandler);
        if (current != &TakeError)
            X11().SetErrorHandler(current);
        s_previousHandler = nullptr;
        const XIOErrorHandler currentIO = X11().SetIOErrorHandler(s_previousIOHandler);
        if (currentIO != &TakeIOError)
            X11().SetIOErrorHandler(currentIO);
        s_previousIOHandler = nullptr;
    }
}

void SetEmbedInfo(Display* display, const Embedded& e)
{
    const long info[2] = {kXEmbedVersion, e.visible ? kXEmbedMapped : 0};
    X11().ChangeProperty(display, e.child, C().xembedInfo, C().xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
}

// The virtual key of a key symbol, 0 for none.
int32_t VirtualKey(KeySym symbol)
{
    if (symbol >= XK_a && symbol <= XK_z)
        return static_cast<int32_t>('A' + (symbol - XK_a));
    if ((symbol >= XK_A && symbol <= XK_Z) || (symbol >= XK_0 && symbol <= XK_9))
        return static_cast<int32_t>(symbol);
    if (symbol >= XK_F1 && symbol <= XK_F12)
        return static_cast<int32_t>(0x70 + (symbol - XK_F1));
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
        return static_cast<int32_t>(0x60 + (symbol - XK_KP_0));
    switch (symbol)
    {
    case XK_BackSpace: return 0x08;
    case XK_Tab: case XK_ISO_Left_Tab: return 0x09;
    case XK_Return: case XK_KP_Enter: return 0x0D;
    case XK_Shift_L: case XK_Shift_R: return W::VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return W::VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: return W::VK_MENU;
    case XK_Escape: return 0x1B;
    case XK_space: return 0x20;
    case XK_Prior: case XK_KP_Prior: return 0x21;
    case XK_Next: case XK_KP_Next: return 0x22;
    case XK_End: case XK_KP_End: return 0x23;
    case XK_Home: case XK_KP_Home: return 0x24;
    case XK_Left: case XK_KP_Left: return 0x25;
    case XK_Up: case XK_KP_Up: return 0x26;
    case XK_Right: case XK_KP_Right: return 0x27;
    case XK_Down: case XK_KP_Down: return 0x28;
    case XK_Insert: case XK_KP_Insert: return 0x2D;
    case XK_Delete: case XK_KP_Delete: return 0x2E;
    case XK_KP_Multiply: return 0x6A;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Subtract: return 0x6D;
    case XK_KP_Decimal: return 0x6E;
    case XK_KP_Divide: return 0x6F;
    default: return 0;
    }
}

// The modifiers held with a pointer or key event, so that no press or release lost to another
// client leaves one stuck.
void FollowModifiers(unsigned int state)
{
    W::SetKeyState(W::VK_SHIFT, (state & ShiftMask) != 0);
    W::SetKeyState(W::VK_CONTROL, (state & ControlMask) != 0);
    W::SetKeyState(W::VK_MENU, (state & Mod1Mask) != 0);
}

// The child's client origin on the screen, from a pointer event's two positions.
void FollowOrigin(Embedded& e, int rootX, int rootY, int x, int y)
{
    W::SetNativeOrigin(e.window, rootX - x, rootY - y);
}

void TakeButton(Embedded& e, const XButtonEvent& b, bool press)
{
    FollowModifiers(b.state);
    if (e.popup && (b.x < 0 || b.y < 0 || b.x >= e.width || b.y >= e.height))
    {
        // The popup holds the pointer, so a press on a window none of ours comes here: the
        // clicked window takes the activation, as the system gives it on a click. A popup keeps
        // the activation through its first moments, so a press then left the focus nowhere with
        // the popup still open: it takes the focus back first, and this press closes it.
        if (press)
        {
            if (W::GetFocus() == nullptr)
                W::SetFocus(e.window);
            W::SetFocus(nullptr);
        }
        return;
    }
    if (!e.topLevel)
        FollowOrigin(e, b.x_root, b.y_root, b.x, b.y);
    switch (b.button)
    {
    case Button1:
        W::InjectMouse(e.window, press ? W::WM_LBUTTONDOWN : W::WM_LBUTTONUP, b.x, b.y);
        break;
    case Button2:
        W::InjectMouse(e.window, press ? W::WM_MBUTTONDOWN : W::WM_MBUTTONUP, b.x, b.y);
        break;
    case Button3:
        W::InjectMouse(e.window, press ? W::WM_RBUTTONDOWN : W::WM_RBUTTONUP, b.x, b.y);
        break;
    case Button4:
    case Button5:
        if (press)
            W::InjectWheel(e.window, b.x, b.y, b.button == Button4 ? 120 : -120);
        break;
    default:
        break;
    }
    // A click gives the window the keyboard, as a click on a host's own controls does (a popup
    // takes its keys through the window that has it).
    if (press && e.visible && !e.popup)
        X11().SetInputFocus(C().display, e.child, RevertToParent, b.time);
}

void TakeKey(Embedded& e, XKeyEvent& k, bool press)
{
    FollowModifiers(k.state);
    char text[16] = {};
    KeySym symbol = NoSymbol;
    const int length = X11().LookupString(&k, text, sizeof(text), &symbol, nullptr);
    if (const int32_t key = VirtualKey(symbol); key != 0)
        W::InjectKey(e.window, key, press);
    if (press)
        for (int i = 0; i < length; ++i) // Latin-1, the first 256 code points
            W::InjectChar(e.window, static_cast<char16_t>(static_cast<unsigned char>(text[i])));
}

// Whether a release is the first half of the auto-repeat pair a server without detectable
// auto-repeat sends: a press of the same key at the same time in the same window follows at once
// (the server sends the two together).
bool IsRepeatRelease(const XKeyEvent& release)
{
    Display* const d = C().display;
    if (X11().EventsQueued(d, QueuedAfterReading) == 0)
    {
        // The server sends a repeat's release and press together, but a release read alone may
        // have its press still on the way: a round trip brings everything sent before its reply.
        X11().Sync(d, False);
        if (X11().EventsQueued(d, QueuedAlready) == 0)
            return false;
    }
    XEvent next;
    X11().PeekEvent(d, &next);
    return next.type == KeyPress && next.xkey.window == release.window && next.xkey.keycode == release.keycode &&
           next.xkey.time == release.time;
}

// A key event as the system's key messages: a held key's repeats are key-downs of a key already
// down (the repeat bit), and only its last release is a key-up.
void TakeKeyEvent(Embedded& e, XKeyEvent& k, bool press)
{
    if (!press && !C().detectableRepeat && IsRepeatRelease(k))
        return;
    TakeKey(e, k, press);
}

// The popup shown last of those on the screen, or none.
const Embedded* ShownPopup()
{
    const Embedded* shown = nullptr;
    for (const auto& e : C().windows)
        if (e->popup && e->visible && !e->gone && (shown == nullptr || e->shownAt > shown->shownAt))
            shown = e.get();
    return shown;
}

void TakeFocus(Embedded& e, bool in)
{
    // A popup takes its keys through the window that has the server's focus: that focus coming
    // in late (the click that opened the popup gave it) leaves the keys with the popup.
    if (in && ShownPopup() == nullptr)
        W::SetFocus(e.window);
    else if (W::GetFocus() == e.window)
        W::SetFocus(nullptr);
}

void TakeConfigure(Embedded& e, const XConfigureEvent& c)
{
    // The server's place first, so that the window's own move and size come back as no request.
    e.x = c.x;
    e.y = c.y;
    e.width = c.width;
    e.height = c.height;
    int rootX = 0, rootY = 0;
    Window unused = 0;
    if (X11().TranslateCoordinates(C().display, e.child, e.root, 0, 0, &rootX, &rootY, &unused))
    {
        if (e.topLevel) // its place is on the screen, wherever a window manager framed it
        {
            e.x = rootX;
            e.y = rootY;
        }
        else
            W::SetNativeOrigin(e.window, rootX, rootY);
    }
    W::SetWindowPos(e.window, nullptr, e.x, e.y, c.width, c.height, W::SWP_NOZORDER | W::SWP_NOACTIVATE);
}

void Take(XEvent& event)
{
    ServerConnection& c = C();
    if (event.type == PropertyNotify && event.xproperty.window == c.root)
    {
        // The user changed a desktop setting; the windows' DPI timers follow a new DPI.
        if (event.xproperty.atom == c.resourceManager)
            c.dpi = ReadDpi();
        if (event.xproperty.atom == c.resourceManager || event.xproperty.atom == c.workArea ||
            event.xproperty.atom == c.currentDesktop)
            ReadMonitors();
        return;
    }
    // The server's layout changed: its size, its outputs and CRTCs (RandR's events), or the
    // monitors on it (a configure of the root window, the one event the server sends for a
    // monitor set or deleted).
    const bool rootConfigured = event.type == ConfigureNotify && event.xconfigure.window == c.root;
    if (rootConfigured ||
        (c.randrEvents != 0 && (event.type == c.randrEvents + RRScreenChangeNotify || event.type == c.randrEvents + RRNotify)))
    {
        if (c.randrEvents != 0)
            YX11RandrLibrary::Get()->UpdateConfiguration(&event);
        ReadMonitors();
        return;
    }
    Embedded* e = FindChild(event.xany.window);
    if (e == nullptr || e->gone)
        return;
    switch (event.type)
    {
    case Expose:
    {
        const W::RECT r{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                        event.xexpose.y + event.xexpose.height};
        W::InvalidateRect(e->window, &r, false);
        break;
    }
    case ButtonPress:
    case ButtonRelease:
        TakeButton(*e, event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify:
        FollowModifiers(event.xmotion.state);
        if (!e->topLevel)
            FollowOrigin(*e, event.xmotion.x_root, event.xmotion.y_root, event.xmotion.x, event.xmotion.y);
        W::InjectMouse(e->window, W::WM_MOUSEMOVE, event.xmotion.x, event.xmotion.y);
        break;
    case LeaveNotify:
        // While a button holds the pointer, the window keeps it, as a captured window does.
        if (event.xcrossing.mode == NotifyNormal &&
            (event.xcrossing.state & (Button1Mask | Button2Mask | Button3Mask)) == 0)
            W::InjectMouseLeave(e->window);
        break;
    case KeyPress:
    case KeyRelease:
        TakeKeyEvent(*e, event.xkey, event.type == KeyPress);
        break;
    case FocusIn:
    case FocusOut:
        if (event.xfocus.detail != NotifyPointer && event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab)
            TakeFocus(*e, event.type == FocusIn);
        break;
    case ConfigureNotify:
        TakeConfigure(*e, event.xconfigure);
        break;
    case DestroyNotify:
        e->gone = true; // the host destroyed its window with ours in it
        break;
    case ClientMessage:
        if (event.xclient.message_type == C().xembed && event.xclient.format == 32)
        {
            const long message = event.xclient.data.l[1];
            if (message == kXEmbedEmbeddedNotify && e->visible)
                X11().MapWindow(C().display, e->child);
            else if (message == kXEmbedFocusIn || message == kXEmbedFocusOut)
                TakeFocus(*e, message == kXEmbedFocusIn);
        }
        break;
    default:
        break;
    }
}

// The visual of the window the record's window was made in, its drawing context and the pointer
// shape shown.
void TakeVisual(Display* d, const XWindowAttributes& parent, Embedded& e)
{
    e.root = parent.root;
    e.visual = parent.visual;
    e.depth = parent.depth;
    e.directPixels = (parent.depth == 24 || parent.depth == 32) && parent.visual->red_mask == 0xFF0000 &&
                     parent.visual->green_mask == 0xFF00 && parent.visual->blue_mask == 0xFF &&
                     ImageByteOrder(d) == LSBFirst;
    e.gc = X11().CreateGC(d, e.child, 0, nullptr);
    if (C().shownCursor != None)
        X11().DefineCursor(d, e.child, C().shownCursor);
}

// The top-level window (a child of the root) that holds a window.
Window TopLevelOf(Display* d, Window window)
{
    for (;;)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (X11().QueryTree(d, window, &root, &parent, &children, &count) == 0)
            return window;
        if (children != nullptr)
            X11().Free(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

// UTF-8 of a window title.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
            out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        else
            out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                    static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
}

// The window manager's view of a top-level window: a dialog over the host's window, named by its
// title and placed where the process put it, or a popup menu.
void DescribeTopLevel(Display* d, const Embedded& e, const std::u16string& title)
{
    ServerConnection& c = C();
    const Atom type = e.popup ? c.popupMenuType : c.dialogType;
    X11().ChangeProperty(d, e.child, c.windowType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&type),
                         1);
    if (e.popup)
        return;
    // The window draws its own caption and frame: the manager is asked to add none (the
    // decorations field of _MOTIF_WM_HINTS counts, and it is empty).
    const Atom motifHints = X11().InternAtom(d, "_MOTIF_WM_HINTS", False);
    const long motif[5] = {2, 0, 0, 0, 0};
    X11().ChangeProperty(d, e.child, motifHints, motifHints, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(motif), 5);
    const std::string name = Utf8(title);
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    X11().ChangeProperty(d, e.child, XA_WM_NAME, c.utf8String, 8, PropModeReplace, bytes, static_cast<int>(name.size()));
    X11().ChangeProperty(d, e.child, c.wmName, c.utf8String, 8, PropModeReplace, bytes, static_cast<int>(name.size()));
    // WM_NORMAL_HINTS: the user's place and size (USPosition | USSize), its other fields unused.
    long hints[18] = {USPosition | USSize, e.x, e.y, e.width, e.height};
    X11().ChangeProperty(d, e.child, XA_WM_NORMAL_HINTS, XA_WM_SIZE_HINTS, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(hints), 18);
    for (const auto& other : c.windows)
        if (!other->topLevel && !other->gone)
        {
            const Window owner = TopLevelOf(d, other->child);
            X11().ChangeProperty(d, e.child, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*>(&owner), 1);
            break;
        }
}

// The pointer held by the popup shown last, while one is shown: a press outside every window of
// ours then comes to it (and closes it) instead of going to a window that would not tell us.
void FollowGrab()
{
    ServerConnection& c = C();
    if (!Live())
    {
        c.grabbed = None;
        return;
    }
    const Embedded* holder = ShownPopup();
    if (holder == nullptr)
    {
        if (c.grabbed != None)
            X11().UngrabPointer(c.display, CurrentTime);
        c.grabbed = None;
    }
    else if (holder->child != c.grabbed)
    {
        constexpr unsigned int kGrabMask =
            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
        const int result = X11().GrabPointer(c.display, holder->child, True, kGrabMask, GrabModeAsync, GrabModeAsync,
                                             None, None, CurrentTime);
        c.grabbed = result == GrabSuccess ? holder->child : None;
    }
    X11().Flush(c.display);
}

// Shows a top-level window above the others.
void MapTopLevel(Display* d, Embedded& e)
{
    e.shownAt = ++C().showings;
    X11().MapRaised(d, e.child);
    if (e.popup)
        FollowGrab();
}

// The child window of the host's window for a record of the window's place; false when the host's
// window is none of the server's.
bool MakeChild(Display* d, Window hostWindow, Embedded& e)
{
    ErrorTrap trap(d);
    XWindowAttributes host;
    if (X11().GetWindowAttributes(d, hostWindow, &host) == 0 || trap.Failed())
        return false;
    XSetWindowAttributes attributes;
    attributes.event_mask = kEventMask;
    attributes.background_pixmap = None; // no flash of a background before the first paint
    e.child = X11().CreateWindow(d, hostWindow, e.x, e.y, static_cast<unsigned>(e.width), static_cast<unsigned>(e.height), 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
    if (e.child == 0 || trap.Failed())
        return false;
    TakeVisual(d, host, e);
    SetEmbedInfo(d, e);
    if (e.visible)
        X11().MapWindow(d, e.child);
    int rootX = 0, rootY = 0;
    Window unused = 0;
    if (X11().TranslateCoordinates(d, e.child, e.root, 0, 0, &rootX, &rootY, &unused))
        W::SetNativeOrigin(e.window, rootX, rootY);
    return true;
}

// The record of a window at its place (an X window is never empty).
std::unique_ptr<Embedded> Record(W::HWND window, int32_t x, int32_t y, int32_t width, int32_t height, bool visible)
{
    auto e = std::make_unique<Embedded>();
    e->window = window;
    e->x = x;
    e->y = y;
    e->width = std::max(width, 1);
    e->height = std::max(height, 1);
    e->surfaceWidth = width;
    e->surfaceHeight = height;
    e->visible = visible;
    return e;
}

// The pointer shape of a headless cursor number: the cursor font's shape of the system cursor,
// an empty shape for none (-1), the arrow for any other. Made once per connection.
Cursor CursorOf(int32_t systemCursor)
{
    ServerConnection& c = C();
    if (const auto found = c.cursors.find(systemCursor); found != c.cursors.end())
        return found->second;
    static constexpr struct
    {
        int32_t id;
        unsigned int shape;
    } kShapes[] = {{W::IDC_IBEAM, XC_xterm},
                   {W::IDC_WAIT, XC_watch},
                   {W::IDC_CROSS, XC_crosshair},
                   {W::IDC_SIZENWSE, XC_bottom_right_corner},
                   {W::IDC_SIZEWE, XC_sb_h_double_arrow},
                   {W::IDC_SIZENS, XC_sb_v_double_arrow},
                   {W::IDC_SIZEALL, XC_fleur},
                   {W::IDC_NO, XC_X_cursor},
                   {W::IDC_HAND, XC_hand2},
                   {W::IDC_PIN, XC_hand1}};
    Cursor cursor = None;
    if (systemCursor == -1)
    {
        static const char kEmpty[1] = {0};
        const Pixmap empty = X11().CreateBitmapFromData(c.display, DefaultRootWindow(c.display), kEmpty, 1, 1);
        XColor black{};
        cursor = X11().CreatePixmapCursor(c.display, empty, empty, &black, &black, 0, 0);
        X11().FreePixmap(c.display, empty);
    }
    else
    {
        unsigned int shape = XC_left_ptr;
        for (const auto& known : kShapes)
            if (known.id == systemCursor)
                shape = known.shape;
        cursor = X11().CreateFontCursor(c.display, shape);
    }
    c.cursors[systemCursor] = cursor;
    return cursor;
}

// Shows a pointer shape over every window of ours.
void Define(Cursor cursor)
{
    ServerConnection& c = C();
    if (cursor == c.shownCursor)
        return;
    c.shownCursor = cursor;
    for (const auto& e : c.windows)
        if (!e->gone)
            X11().DefineCursor(c.display, e->child, cursor);
    X11().Flush(c.display);
}

// A pointer shape of ARGB pixels (alpha 0 or 255, so they are their own premultiplied form);
// None when the server cannot make it.
Cursor ImageCursor(const YX11RenderLibrary& render, const uint32_t* pixels, int32_t width, int32_t height,
                   int32_t hotX, int32_t hotY)
{
    ServerConnection& c = C();
    Display* d = c.display;
    ErrorTrap trap(d);
    XRenderPictFormat* format = render.FindStandardFormat(d, PictStandardARGB32);
    if (format == nullptr)
        return None;
    const Pixmap pixmap = X11().CreatePixmap(d, c.root, static_cast<unsigned>(width), static_cast<unsigned>(height), 32);
    const GC gc = X11().CreateGC(d, pixmap, 0, nullptr);
    XImage* image = X11().CreateImage(d, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)),
                                      static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    Cursor cursor = None;
    if (image != nullptr)
    {
        image->byte_order = LSBFirst; // the pixels' bytes as this machine keeps them
        X11().PutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        image->data = nullptr;
        XDestroyImage(image);
        const Picture picture = render.CreatePicture(d, pixmap, format, 0, nullptr);
        cursor = render.CreateCursor(d, picture, static_cast<unsigned>(std::clamp(hotX, 0, width - 1)),
                                     static_cast<unsigned>(std::clamp(hotY, 0, height - 1)));
        render.FreePicture(d, picture);
    }
    X11().FreeGC(d, gc);
    X11().FreePixmap(d, pixmap);
    if (trap.Failed())
    {
        if (cursor != None)
            X11().FreeCursor(d, cursor);
        return None;
    }
    return cursor;
}

} // namespace

YX11Windows& YX11Windows::Layer() noexcept
{
    static YX11Windows layer;
    return layer;
}

void YX11Windows::RefuseDetectableAutoRepeatForTesting(bool refuse) noexcept
{
    s_refuseDetectableRepeat = refuse;
}

bool YX11Windows::Embed(HWND window, uintptr_t hostWindow, int32_t x, int32_t y, int32_t width, int32_t height,
                        bool visible)
{
    // X window ids have 29 bits; any other handle is no host's window.
    if (window == nullptr || hostWindow == 0 || hostWindow > 0x1FFFFFFFu || Find(window) != nullptr)
        return false;
    if (!Open())
        return false;
    ServerConnection& c = C();
    Display* d = c.display;
    auto e = Record(window, x, y, width, height, visible);
    if (!MakeChild(d, static_cast<Window>(hostWindow), *e))
    {
        CloseWhenUnused();
        return false;
    }
    c.windows.push_back(std::move(e));
    return true;
}

bool YX11Windows::ShowTopLevel(HWND window, int32_t x, int32_t y, int32_t width, int32_t height,
                               const std::u16string& title)
{
    ServerConnection& c = C();
    if (window == nullptr || !Live() || c.windows.empty() || Find(window) != nullptr)
        return false;
    Display* d = c.display;
    ErrorTrap trap(d);
    XWindowAttributes root;
    if (X11().GetWindowAttributes(d, c.root, &root) == 0 || trap.Failed())
        return false;
    auto e = Record(window, x, y, width, height, true);
    e->topLevel = true;
    e->popup = title.empty();
    XSetWindowAttributes attributes;
    attributes.event_mask = kEventMask;
    attributes.background_pixmap = None;
    attributes.override_redirect = e->popup ? True : False;
    e->child = X11().CreateWindow(d, c.root, x, y, static_cast<unsigned>(e->width), static_cast<unsigned>(e->height), 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWEventMask | CWBackPixmap | CWOverrideRedirect, &attributes);
    if (e->child == 0 || trap.Failed())
        return false;
    TakeVisual(d, root, *e);
    DescribeTopLevel(d, *e, title);
    c.windows.push_back(std::move(e));
    MapTopLevel(d, *c.windows.back());
    return true;
}

void YX11Windows::Unembed(HWND window)
{
    ServerConnection& c = C();
    auto it = std::find_if(c.windows.begin(), c.windows.end(), [&](const auto& e) { return e->window == window; });
    if (it == c.windows.end())
        return;
    if (Live())
    {
        ErrorTrap trap(c.display);
        X11().FreeGC(c.display, (*it)->gc);
        if (!(*it)->gone)
            X11().DestroyWindow(c.display, (*it)->child);
    }
    else
        X11().FreeGC(c.display, (*it)->gc); // on a broken connection only its memory is freed
    const bool holder = (*it)->child == c.grabbed;
    c.windows.erase(it);
    if (holder)
    {
        c.grabbed = None; // the grab went with its window
        FollowGrab();
    }
    CloseWhenUnused();
}

void YX11Windows::Place(HWND window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    Embedded* e = Find(window);
    if (e == nullptr || e->gone)
        return;
    e->surfaceWidth = width;
    e->surfaceHeight = height;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (x == e->x && y == e->y && width == e->width && height == e->height)
        return;
    e->x = x;
    e->y = y;
    e->width = width;
    e->height = height;
    if (!Live())
        return;
    X11().MoveResizeWindow(C().display, e->child, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    X11().Flush(C().display);
}

void YX11Windows::Show(HWND window, bool visible)
{
    Embedded* e = Find(window);
    if (e == nullptr || e->gone || e->visible == visible)
        return;
    Display* d = C().display;
    e->visible = visible;
    if (!Live())
        return;
    if (e->topLevel)
    {
        if (visible)
            MapTopLevel(d, *e);
        else
        {
            X11().UnmapWindow(d, e->child);
            if (e->popup)
                FollowGrab();
        }
        X11().Flush(d);
        return;
    }
    SetEmbedInfo(d, *e);
    if (visible)
        X11().MapWindow(d, e->child);
    else
        X11().UnmapWindow(d, e->child);
    X11().Flush(d);
}

void YX11Windows::Present(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Embedded* e = Find(window);
    if (e == nullptr || e->gone || !e->visible || !Live())
        return;
    const int32_t width = e->surfaceWidth, height = e->surfaceHeight;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    uint32_t* pixels = YGdi::WindowPixels(window);
    if (pixels == nullptr || right <= left || bottom <= top)
        return;
    Display* d = C().display;
    const int32_t w = right - left, h = bottom - top;
    XImage* image = nullptr;
    std::vector<char> converted;
    if (e->directPixels)
    {
        // The surface's rows as they are: no copy.
        image = X11().CreateImage(d, e->visual, static_cast<unsigned>(e->depth), ZPixmap, 0, reinterpret_cast<char*>(pixels),
                             static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
        if (image == nullptr)
            return;
        X11().PutImage(d, e->child, e->gc, image, left, top, left, top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    }
    else
    {
        // Any other visual: the rectangle converted pixel by pixel.
        image = X11().CreateImage(d, e->visual, static_cast<unsigned>(e->depth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
        if (image == nullptr)
            return;
        converted.resize(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(h));
        image->data = converted.data();
        const Visual* v = e->visual;
        auto channel = [](uint32_t value, unsigned long mask) {
            if (mask == 0)
                return 0ul;
            int shift = 0;
            while (((mask >> shift) & 1u) == 0)
                ++shift;
            const unsigned long bits = mask >> shift;
            return ((static_cast<unsigned long>(value) * bits + 127) / 255) << shift;
        };
        for (int32_t row = 0; row < h; ++row)
            for (int32_t col = 0; col < w; ++col)
            {
                const uint32_t p = pixels[static_cast<size_t>(top + row) * width + left + col];
                XPutPixel(image, col, row,
                          channel((p >> 16) & 0xFF, v->red_mask) | channel((p >> 8) & 0xFF, v->green_mask) |
                              channel(p & 0xFF, v->blue_mask));
            }
        X11().PutImage(d, e->child, e->gc, image, 0, 0, left, top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    }
    image->data = nullptr; // the pixels are the surface's or the vector's
    XDestroyImage(image);
    X11().Flush(d);
}

int32_t YX11Windows::Pump()
{
    Display* d = C().display;
    if (!Live())
        return 0;
    int32_t taken = 0;
    // A lost server ends the loop: Xlib's reading meets the loss and returns to it.
    while (X11().Pending(d) > 0 && Live())
    {
        XEvent event;
        X11().NextEvent(d, &event);
        ++taken;
        Take(event);
        if (!Live()) // the last window closed from inside its own message
            break;
    }
    return taken;
}

bool YX11Windows::Wait(uint32_t milliseconds)
{
    Display* d = C().display;
    if (!Live() || C().windows.empty())
        return false;
    if (X11().Pending(d) > 0)
        return true;
    pollfd descriptors[2] = {{ConnectionNumber(d), POLLIN, 0}, {Wakes().Descriptor(), POLLIN, 0}};
    const nfds_t count = descriptors[1].fd >= 0 ? 2 : 1;
    if (::poll(descriptors, count, static_cast<int>(std::min(milliseconds, 1000u))) > 0 &&
        (descriptors[1].revents & POLLIN) != 0)
        Wakes().Clear();
    return true;
}

void YX11Windows::Wake() noexcept
{
    Wakes().Raise();
}

bool YX11Windows::WarpPointer(int32_t x, int32_t y)
{
    ServerConnection& c = C();
    if (!Live() || c.windows.empty())
        return false;
    X11().WarpPointer(c.display, None, c.windows.front()->root, 0, 0, 0, 0, x, y);
    X11().Flush(c.display);
    return true;
}

void YX11Windows::ShowCursor(int32_t systemCursor)
{
    if (Live())
        Define(CursorOf(systemCursor));
}

void YX11Windows::ShowImageCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX, int32_t hotY)
{
    ServerConnection& c = C();
    if (!Live())
        return;
    const YX11RenderLibrary* render = YX11RenderLibrary::Get();
    if (render == nullptr || pixels == nullptr || width <= 0 || height <= 0 || width > 256 || height > 256)
    {
        Define(CursorOf(W::IDC_ARROW));
        return;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const bool same = c.imageCursor != None && c.imageWidth == width && c.imageHeight == height &&
                      c.imageHotX == hotX && c.imageHotY == hotY && std::equal(pixels, pixels + count, c.imagePixels.begin());
    if (!same)
    {
        const Cursor made = ImageCursor(*render, pixels, width, height, hotX, hotY);
        if (made == None)
        {
            Define(CursorOf(W::IDC_ARROW));
            return;
        }
        Define(made);
        if (c.imageCursor != None)
            X11().FreeCursor(c.display, c.imageCursor); // the server keeps it while a window shows it
        c.imageCursor = made;
        c.imagePixels.assign(pixels, pixels + count);
        c.imageWidth = width;
        c.imageHeight = height;
        c.imageHotX = hotX;
        c.imageHotY = hotY;
    }
    Define(c.imageCursor);
}

uint32_t YX11Windows::ScreenDpi() const
{
    const ServerConnection& c = C();
    return c.display != nullptr ? c.dpi : 0;
}

uint32_t YX11Windows::WindowDpi(HWND window) const
{
    const ServerConnection& c = C();
    if (c.display == nullptr)
        return 0;
    // Its top left corner decides: a window grows and shrinks from there as its DPI changes, so the
    // monitor it is on stays the same (its middle could cross over to the other monitor and back).
    // A window without an X window yet (a menu or dialog being laid out) is where the framework
    // placed it on the screen.
    if (Find(window) == nullptr)
    {
        W::RECT r{};
        return W::GetWindowRect(window, &r) ? DpiAt(r.left, r.top) : c.dpi;
    }
    int32_t x = 0, y = 0;
    return ScreenOrigin(window, x, y) ? DpiAt(x, y) : c.dpi;
}

uint32_t YX11Windows::ReadScreen()
{
    ServerConnection& c = C();
    if (c.display != nullptr)
        return c.broken ? 0 : c.dpi;
    // A connection of its own for the moment: opening reads the user's DPI and the monitors.
    if (!Open())
        return 0;
    const uint32_t dpi = c.dpi;
    CloseWhenUnused(true);
    return dpi;
}

bool YX11Windows::ScreenOrigin(HWND window, int32_t& x, int32_t& y) const
{
    const ServerConnection& c = C();
    const Embedded* e = Find(window);
    int rootX = 0, rootY = 0;
    Window unused = 0;
    if (c.display == nullptr || e == nullptr || e->gone || c.broken ||
        !X11().TranslateCoordinates(c.display, e->child, e->root, 0, 0, &rootX, &rootY, &unused))
        return false;
    x = rootX;
    y = rootY;
    return true;
}

int YX11Windows::ConnectionDescriptor() noexcept
{
    const ServerConnection& c = C();
    return Live() && !c.windows.empty() ? ConnectionNumber(c.display) : -1;
}

uint64_t YX11Windows::NativeWindow(HWND window) noexcept
{
    const Embedded* e = Find(window);
    return e != nullptr && !e->gone && Live() ? e->child : 0;
}

bool YX11Windows::GetDrawingTarget(HWND window, void*& display, uint64_t& xWindow) noexcept
{
    const Embedded* e = Find(window);
    if (e == nullptr || e->gone || !Live())
        return false;
    display = C().display;
    xWindow = e->child;
    return true;
}


bool YX11Windows::ConnectionLost() noexcept
{
    return s_lost;
}

#include "platform/ui/YX11Windows.h"

#include "platform/opengl/YWgl.h"
#include "platform/ui/YX11Library.h"
#include "platform/windows/YHeadlessWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <X11/Xlib.h>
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
};

struct Connection
{
    Display* display = nullptr;
    Atom xembedInfo = 0, xembed = 0;
    std::vector<std::unique_ptr<Embedded>> windows;
    /// The pointer shapes made so far, by the headless windows' cursor number, and the one shown
    /// over every window (None: the host's, until the editor sets one).
    std::map<int32_t, Cursor> cursors;
    Cursor shownCursor = None;
    uint32_t dpi = 96;
};

Connection& C()
{
    static Connection connection;
    return connection;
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

/// Whether the calls in its scope met an X error.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : m_display(display)
    {
        X11().Sync(m_display, False);
        s_errors = 0;
    }
    ~ErrorTrap() { X11().Sync(m_display, False); }
    bool Failed()
    {
        X11().Sync(m_display, False);
        return s_errors != 0;
    }

private:
    Display* m_display;
};

// An OpenGL frame, read back into the window's surface: shown whole.
void PresentFrame(W::HWND window, const uint32_t*, int32_t width, int32_t height)
{
    YX11Windows::Layer().Present(window, 0, 0, width, height);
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

bool Open()
{
    Connection& c = C();
    if (c.display != nullptr)
        return true;
    if (YX11Library::Get() == nullptr)
        return false;
    c.display = X11().OpenDisplay(nullptr);
    if (c.display == nullptr)
        return false;
    c.xembedInfo = X11().InternAtom(c.display, "_XEMBED_INFO", False);
    c.xembed = X11().InternAtom(c.display, "_XEMBED", False);
    c.dpi = ResourceDpi(X11().ResourceManagerString(c.display));
    s_previousHandler = X11().SetErrorHandler(&TakeError);
    YWgl::SetFramePresenter(&PresentFrame);
    return true;
}

void CloseWhenUnused()
{
    Connection& c = C();
    if (c.display != nullptr && c.windows.empty())
    {
        YWgl::SetFramePresenter(nullptr);
        for (const auto& [id, cursor] : c.cursors)
            X11().FreeCursor(c.display, cursor);
        c.cursors.clear();
        c.shownCursor = None;
        X11().CloseDisplay(c.display);
        c.display = nullptr;
        // The handler before ours comes back, unless someone set another since.
        const XErrorHandler current = X11().SetErrorHandler(s_previousHandler);
        if (current != &TakeError)
            X11().SetErrorHandler(current);
        s_previousHandler = nullptr;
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
    // A click gives the embedded window the keyboard, as a click on a host's own controls does.
    if (press && e.visible)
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

void TakeFocus(Embedded& e, bool in)
{
    if (in)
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
        W::SetNativeOrigin(e.window, rootX, rootY);
    W::SetWindowPos(e.window, nullptr, c.x, c.y, c.width, c.height, W::SWP_NOZORDER | W::SWP_NOACTIVATE);
}

void Take(XEvent& event)
{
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
        TakeKey(*e, event.xkey, event.type == KeyPress);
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
    e.root = host.root;
    e.visual = host.visual;
    e.depth = host.depth;
    e.directPixels = (host.depth == 24 || host.depth == 32) && host.visual->red_mask == 0xFF0000 &&
                     host.visual->green_mask == 0xFF00 && host.visual->blue_mask == 0xFF && ImageByteOrder(d) == LSBFirst;
    e.gc = X11().CreateGC(d, e.child, 0, nullptr);
    if (C().shownCursor != None)
        X11().DefineCursor(d, e.child, C().shownCursor);
    SetEmbedInfo(d, e);
    if (e.visible)
        X11().MapWindow(d, e.child);
    int rootX = 0, rootY = 0;
    Window unused = 0;
    if (X11().TranslateCoordinates(d, e.child, e.root, 0, 0, &rootX, &rootY, &unused))
        W::SetNativeOrigin(e.window, rootX, rootY);
    return true;
}

// The pointer shape of a headless cursor number: the cursor font's shape of the system cursor,
// an empty shape for none (-1), the arrow for any other. Made once per connection.
Cursor CursorOf(int32_t systemCursor)
{
    Connection& c = C();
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

} // namespace

YX11Windows& YX11Windows::Layer() noexcept
{
    static YX11Windows layer;
    return layer;
}

bool YX11Windows::Embed(HWND window, uintptr_t hostWindow, int32_t x, int32_t y, int32_t width, int32_t height,
                        bool visible)
{
    // X window ids have 29 bits; any other handle is no host's window.
    if (window == nullptr || hostWindow == 0 || hostWindow > 0x1FFFFFFFu || Find(window) != nullptr)
        return false;
    if (!Open())
        return false;
    Connection& c = C();
    Display* d = c.display;
    auto e = std::make_unique<Embedded>();
    e->window = window;
    e->x = x;
    e->y = y;
    e->width = std::max(width, 1);
    e->height = std::max(height, 1);
    e->surfaceWidth = width;
    e->surfaceHeight = height;
    e->visible = visible;
    if (!MakeChild(d, static_cast<Window>(hostWindow), *e))
    {
        CloseWhenUnused();
        return false;
    }
    c.windows.push_back(std::move(e));
    return true;
}

void YX11Windows::Unembed(HWND window)
{
    Connection& c = C();
    auto it = std::find_if(c.windows.begin(), c.windows.end(), [&](const auto& e) { return e->window == window; });
    if (it == c.windows.end())
        return;
    {
        ErrorTrap trap(c.display);
        X11().FreeGC(c.display, (*it)->gc);
        if (!(*it)->gone)
            X11().DestroyWindow(c.display, (*it)->child);
    }
    c.windows.erase(it);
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
    if (e == nullptr || e->gone || !e->visible)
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
    if (d == nullptr)
        return 0;
    int32_t taken = 0;
    while (X11().Pending(d) > 0)
    {
        XEvent event;
        X11().NextEvent(d, &event);
        ++taken;
        Take(event);
        if (C().display == nullptr) // the last window closed from inside its own message
            break;
    }
    return taken;
}

bool YX11Windows::WarpPointer(int32_t x, int32_t y)
{
    Connection& c = C();
    if (c.display == nullptr || c.windows.empty())
        return false;
    X11().WarpPointer(c.display, None, c.windows.front()->root, 0, 0, 0, 0, x, y);
    X11().Flush(c.display);
    return true;
}

void YX11Windows::ShowCursor(int32_t systemCursor)
{
    Connection& c = C();
    if (c.display == nullptr)
        return;
    const Cursor cursor = CursorOf(systemCursor);
    if (cursor == c.shownCursor)
        return;
    c.shownCursor = cursor;
    for (const auto& e : c.windows)
        if (!e->gone)
            X11().DefineCursor(c.display, e->child, cursor);
    X11().Flush(c.display);
}

uint32_t YX11Windows::ScreenDpi() const
{
    const Connection& c = C();
    return c.display != nullptr ? c.dpi : 0;
}

int YX11Windows::ConnectionDescriptor() noexcept
{
    const Connection& c = C();
    return c.display != nullptr && !c.windows.empty() ? ConnectionNumber(c.display) : -1;
}

uint64_t YX11Windows::NativeWindow(HWND window) noexcept
{
    const Embedded* e = Find(window);
    return e != nullptr && !e->gone ? e->child : 0;
}

bool YX11Windows::GetDrawingTarget(HWND window, void*& display, uint64_t& xWindow) noexcept
{
    const Embedded* e = Find(window);
    if (e == nullptr || e->gone)
        return false;
    display = C().display;
    xWindow = e->child;
    return true;
}


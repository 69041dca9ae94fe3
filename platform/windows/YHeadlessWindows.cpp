/*
 * Simulates a window system inside the process: window records, message queue, update rectangles,
 * input state, cursors and monitors live in one static state. Posted messages wait in the queue
 * until NextMessage takes them, ahead of paints, timer ticks and quit; sent messages call the
 * window's procedure at once. The GUI thread adds and removes windows under the queue lock so that
 * other threads can post. Where a native layer realises windows, moves, painting, cursors and
 * waiting are passed on to it. The Inject methods turn simulated input into queued messages.
 */
#include "platform/windows/YHeadlessWindows.h"

#include "platform/threads/YThisThread.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/ui/YX11Windows.h"
#include "platform/windows/YHeadlessTimers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

using W = YHeadlessWindows;

// A systemId of 0 marks a cursor built by CreateIconIndirect, the only place that fills pixels
// (width * height values, row by row). SetCursor relies on this to choose between the layer's
// image cursor and its system cursor.
struct YHeadlessWindows::Cursor
{
    int32_t systemId = 0;
    POINT hotspot;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

struct YHeadlessWindows::Monitor
{
    MonitorSetting setting;
};

// Belongs to the WM_DROPFILES message that carries its address in wParam, until the receiver calls
// DragFinish. DestroyWindow and Reset delete the lists of messages that are still queued.
struct YHeadlessWindows::DropList
{
    std::vector<std::u16string> names;
};

namespace
{

struct ClassRecord
{
    uint32_t style = 0;
    W::WNDPROC proc = nullptr;
};

// The record's address is the timer's id in YHeadlessTimers, so two windows may use the same id of
// their own. The window holds it by unique_ptr because the address must not change when the vector
// of timers grows.
struct TimerRecord
{
    W::HWND window = nullptr;
    uintptr_t id = 0;
};

// Records are nodes of a std::map, so a pointer from Find survives the creation and destruction of
// other windows, but not of its own. A message handler may destroy the window, so code that needs
// the record after sending a message must call Find again.
struct WindowRecord
{
    std::u16string className;
    uint32_t classStyle = 0;
    W::WNDPROC proc = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    W::HWND parent = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0; // in the parent's client area (the screen's on top)
    int64_t userData = 0;
    std::u16string text;
    bool iconic = false;
    bool zoomed = false;
    int32_t normalX = 0, normalY = 0, normalWidth = 0, normalHeight = 0; // the place before maximizing
    // The update rectangle has a meaning only while this is set; InvalidateRect sets it and
    // BeginPaint clears it.
    bool hasUpdate = false;
    W::RECT update;
    bool tracksLeave = false;
    bool native = false;  // embedded in a host's native window by the native layer
    W::POINT nativeOrigin; // the client origin on the screen while native
    // A creation number: it decides which window paints first and the order of EnumWindows,
    // independent of the handles' addresses.
    uint64_t order = 0;
    std::vector<std::unique_ptr<TimerRecord>> timers;
};

// The last button press, in screen coordinates and with the plain button-down message, even when
// that press was delivered as a double click. InjectMouse compares the next press with it.
struct PressRecord
{
    W::HWND window = nullptr;
    uint32_t message = 0;
    uint32_t time = 0;
    int32_t x = 0, y = 0;
};

void DefaultMonitors(struct State& s);

struct State
{
    State() { DefaultMonitors(*this); }

    // Guards the queue, the adding and removing of windows, and the setting of the native layer.
    // It is not recursive: posting a message while holding it would deadlock.
    std::mutex queueLock;
    std::deque<W::MSG> queue;
    std::map<std::u16string, ClassRecord> classes;
    std::map<W::HWND, WindowRecord> windows;
    uint64_t nextOrder = 1;
    // A flag instead of a queued message, so that WM_QUIT is handed out only once queued messages,
    // paints and due timers are used up.
    bool quit = false;
    W::HWND capture = nullptr, focus = nullptr, foreground = nullptr, hover = nullptr;
    W::HWND desktop = nullptr;
    W::POINT cursorPos;
    W::HCURSOR cursor = nullptr;
    std::map<int32_t, std::unique_ptr<W::Cursor>> systemCursors;
    std::vector<std::unique_ptr<W::Cursor>> createdCursors;
    std::vector<std::unique_ptr<W::Monitor>> monitors;
    bool dpiForWindow = true, dpiForMonitor = true, dpiAwarenessFunction = true;
    // 0 means that no value is set, and ProcessDpiAwareness then derives one from the native
    // layer.
    int32_t awareness = 0;
    bool keys[256] = {};
    std::function<void()> idleHook;
    int32_t failCreations = 0;
    int32_t setCursorPosCount = 0;
    std::vector<W::POINT> cursorWarps;
    bool refuseCursorWarps = false;
    PressRecord lastPress;
    bool lastPressWasDouble = false;
    // Tells a layer that was never set, where the X11 layer serves, from one set to null, which
    // means no native layer at all.
    bool nativeLayerSet = false;
    YNativeWindowLayer* nativeLayer = nullptr;
    int32_t nativeCount = 0; // windows the native layer realises
};

State& S()
{
    static State state;
    return state;
}

// Takes the state as an argument because State's constructor calls it: going through S() there
// would enter the initialisation of the same static again, which is undefined.
void DefaultMonitors(State& s)
{
    s.monitors.clear();
    auto m = std::make_unique<W::Monitor>();
    m->setting.rect = {0, 0, 1920, 1080};
    m->setting.work = {0, 0, 1920, 1040};
    m->setting.dpi = 96;
    m->setting.primary = true;
    s.monitors.push_back(std::move(m));
}

// Null and handles no longer in the table give null, so this is also the validity check for
// handles and what ends the walks up the parents.
WindowRecord* Find(W::HWND window)
{
    State& s = S();
    auto it = s.windows.find(window);
    return it != s.windows.end() ? &it->second : nullptr;
}

// Puts x in the low 16 bits and y in the next 16. The casts through uint16_t keep the sign bits of
// a negative x out of y: (-1, 2) gives 0x0002FFFF.
W::LPARAM PackPoint(int32_t x, int32_t y)
{
    return static_cast<W::LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                  static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

// The window's client origin on the screen.
W::POINT Origin(W::HWND window)
{
    W::POINT p;
    // Adds up the places along the parents: a child at (5, 5) in a window at (100, 50) is at (105,
    // 55). An embedded native window ends the walk, because its nativeOrigin is a screen position
    // already.
    for (WindowRecord* w = Find(window); w != nullptr; w = Find(w->parent))
    {
        if (w->native && w->parent != nullptr) // a top-level one is where its place says
        {
            p.x += w->nativeOrigin.x;
            p.y += w->nativeOrigin.y;
            break;
        }
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

// The right and bottom edges lie outside: with right = 1920, x = 1919 is inside and 1920 is not,
// so monitors side by side never share a point.
bool Contains(const W::RECT& r, W::POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Gives 0 exactly for points that Contains accepts, which MonitorFromPoint relies on. The + 1
// counts from the last pixel inside: with right = 1920, x = 1920 is 1 away, not 0.
int64_t DistanceSquared(const W::RECT& r, W::POINT p)
{
    const int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
    const int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

// The fallback to the first monitor needs a list that is not empty; DefaultMonitors and
// SetMonitors both leave at least one entry.
const W::Monitor* Primary()
{
    State& s = S();
    for (const auto& m : s.monitors)
        if (m->setting.primary)
            return m.get();
    return s.monitors.front().get();
}

// Called by YHeadlessTimers::Pump with the record's address. KillTimer and DestroyWindow take the
// timer out of that table before they free the record.
void TimerTick(void* id)
{
    auto* timer = static_cast<TimerRecord*>(id);
    State& s = S();
    {
        // The lock must end with this block, since PostMessageW below takes it again.
        std::lock_guard<std::mutex> guard(s.queueLock);
        for (const W::MSG& m : s.queue)
            if (m.hwnd == timer->window && m.message == W::WM_TIMER && m.wParam == timer->id)
                return; // a tick still waiting is not doubled
    }
    W::PostMessageW(timer->window, W::WM_TIMER, timer->id, 0);
}

// A range of 0 to 0 means no filter, as in the system's message calls.
bool InRange(uint32_t message, uint32_t first, uint32_t last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Counts the window itself as well. SetParent uses it to refuse a parent that lies inside the
// window, which would turn the parent chain into an endless loop.
bool IsOrBelow(W::HWND window, W::HWND ancestor)
{
    for (W::HWND w = window; w != nullptr; w = W::GetParent(w))
        if (w == ancestor)
            return true;
    return false;
}

// The longest a message loop waits for native input before it looks at its queue again (a post
// wakes it before).
constexpr uint32_t kNativeWaitMost = 1000;

// The native layer while it realises a window, else null.
YNativeWindowLayer* NativeLayerInUse()
{
    // A layer can be present without showing a window of ours. Message loops must not wait for
    // input then, nor cursor calls reach the native screen, so the count is tested first.
    return S().nativeCount > 0 ? W::GetNativeLayer() : nullptr;
}

// The next message by the queue order; taken when remove is set.
bool NextMessage(W::MSG* out, W::HWND window, uint32_t first, uint32_t last, bool remove, bool pumpTimers)
{
    State& s = S();
    // The second pass, after the timers ran, comes with pumpTimers false and so skips the native
    // input too.
    if (pumpTimers)
        if (YNativeWindowLayer* layer = NativeLayerInUse())
            layer->Pump(); // the native input joins the queue first
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        // The oldest message that passes both filters wins; those that do not match keep their
        // place for a later call.
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
        {
            if ((window == nullptr || it->hwnd == window) && InRange(it->message, first, last))
            {
                *out = *it;
                if (remove && it == s.queue.begin())
                    s.queue.pop_front();
                else if (remove)
                    s.queue.erase(it);
                return true;
            }
        }
    }
    // Paints are never queued: WM_PAINT is made up from the update flag when no queued message
    // matches. The flag is left set even when remove is true, so a procedure that does not call
    // BeginPaint gets the same paint again on the next call.
    if (InRange(W::WM_PAINT, first, last))
    {
        const WindowRecord* best = nullptr;
        W::HWND bestWindow = nullptr;
        // Among visible windows with an update, the one created first is painted first.
        for (auto& [handle, record] : s.windows)
            if (record.hasUpdate && (window == nullptr || handle == window) && W::IsWindowVisible(handle) &&
                (best == nullptr || record.order < best->order))
            {
                best = &record;
                bestWindow = handle;
            }
        if (best != nullptr)
        {
            *out = W::MSG{bestWindow, W::WM_PAINT, 0, 0, YMillisecondClock::Now(), s.cursorPos};
            return true;
        }
    }
    // A filter that excludes WM_TIMER also holds back the process's callback timers, because this
    // pump drives both kinds. The queue is searched again afterwards for what the ticks posted,
    // with pumpTimers false so that the recursion goes one level deep at most.
    if (pumpTimers && InRange(W::WM_TIMER, first, last))
    {
        // Window timers post their WM_TIMER here; the process's callback timers run.
        YHeadlessTimers::Pump();
        return NextMessage(out, window, first, last, remove, false);
    }
    // Only an unfiltered call sees the quit, and it is cleared only when the message is removed,
    // so a peek without removal finds it again.
    if (s.quit && window == nullptr && first == 0 && last == 0)
    {
        *out = W::MSG{nullptr, W::WM_QUIT, 0, 0, YMillisecondClock::Now(), s.cursorPos};
        if (remove)
            s.quit = false;
        return true;
    }
    return false;
}

void Queue(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
{
    W::PostMessageW(window, message, wParam, lParam);
}

// Reads the simulated key table, so a caller must record a button's new state before it builds
// wParam with this.
uint32_t MouseKeys()
{
    State& s = S();
    uint32_t keys = 0;
    if (s.keys[W::VK_LBUTTON])
        keys |= W::MK_LBUTTON;
    if (s.keys[W::VK_RBUTTON])
        keys |= W::MK_RBUTTON;
    if (s.keys[W::VK_MBUTTON])
        keys |= W::MK_MBUTTON;
    if (s.keys[W::VK_SHIFT])
        keys |= W::MK_SHIFT;
    if (s.keys[W::VK_CONTROL])
        keys |= W::MK_CONTROL;
    return keys;
}

// The focus window takes keyboard input; the window named by the test counts only while nothing
// has the focus.
W::HWND KeyTarget(W::HWND window)
{
    State& s = S();
    return s.focus != nullptr ? s.focus : window;
}

} // namespace

// --- Window classes and windows -------------------------------------------------------------------

uint16_t W::RegisterClassExW(const WNDCLASSEXW* windowClass) noexcept
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr)
        return 0;
    State& s = S();
    const std::u16string name(windowClass->lpszClassName);
    // A name already taken is refused, which leaves the first registration unchanged.
    if (s.classes.count(name) != 0)
        return 0;
    s.classes[name] = ClassRecord{windowClass->style, windowClass->lpfnWndProc};
    // Counted after the insert, so the first class gives 0xC001; success never returns 0 here.
    return static_cast<uint16_t>(0xC000 + s.classes.size());
}

bool W::UnregisterClassW(const char16_t* className, void*) noexcept
{
    return className != nullptr && S().classes.erase(std::u16string(className)) != 0;
}

W::HWND W::CreateWindowExW(uint32_t exStyle, const char16_t* className, const char16_t* title, uint32_t style,
                           int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, void*, void*,
                           void*) noexcept
{
    State& s = S();
    // A parent must be a window of this table. Only SetParent accepts the handle of a host's
    // native window.
    if (className == nullptr || (parent != nullptr && Find(parent) == nullptr))
        return nullptr;
    const std::u16string name(className);
    ClassRecord cls;
    // STATIC needs no registration and runs the default procedure.
    if (name == u"STATIC")
        cls.proc = &W::DefWindowProcW;
    else if (auto it = s.classes.find(name); it != s.classes.end())
        cls = it->second;
    else
        return nullptr;
    // Tested after the parent and the class, so a call refused for those does not use up an
    // injected failure.
    if (s.failCreations > 0)
    {
        --s.failCreations;
        return nullptr;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The surface is at least 1 by 1, while the record below keeps the true size, which may be 0.
    // The surface's handle is the window's handle.
    HWND window = YGdi::CreateWindowSurface(std::max(width, 1), std::max(height, 1));
    if (window == nullptr)
        return nullptr;
    try
    {
        // Posting threads look windows up under the queue lock; the table changes under it too.
        std::lock_guard<std::mutex> guard(s.queueLock);
        WindowRecord& w = s.windows[window];
        w.className = name;
        // Style and procedure are copied, so the window goes on working after its class is
        // unregistered.
        w.classStyle = cls.style;
        w.proc = cls.proc;
        w.style = style;
        w.exStyle = exStyle;
        w.parent = parent;
        w.x = x;
        w.y = y;
        w.width = width;
        w.height = height;
        w.text = title != nullptr ? std::u16string(title) : std::u16string();
        w.order = s.nextOrder++;
    }
    catch (...)
    {
        {
            // The guard of the try block was released when the exception left it, so locking again
            // here does not deadlock.
            std::lock_guard<std::mutex> guard(s.queueLock);
            s.windows.erase(window);
        }
        YGdi::DestroyWindowSurface(window);
        return nullptr;
    }
    // The result of WM_CREATE is not looked at; creation fails at this point only when the
    // procedure destroyed the window, which the check below finds.
    SendMessageW(window, WM_CREATE, 0, 0);
    if (!IsWindow(window))
        return nullptr;
    if (style & WS_VISIBLE)
        InvalidateRect(window, nullptr, false);
    return window;
}

bool W::DestroyWindow(HWND window) noexcept
{
    State& s = S();
    if (Find(window) == nullptr)
        return false;
    // The window hears of its end first, while it and its children still exist; the children get
    // their own WM_DESTROY afterwards.
    SendMessageW(window, WM_DESTROY, 0, 0);
    // The children are listed first because destroying one removes it from the map this loop
    // walks. A handle that has died by its turn is refused by the recursive call.
    std::vector<HWND> children;
    for (auto& [handle, record] : s.windows)
        if (record.parent == window)
            children.push_back(handle);
    for (HWND child : children)
        DestroyWindow(child);
    // The procedures called above may have destroyed this window already, so the earlier lookup no
    // longer counts.
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return true;
    if (w->native)
    {
        GetNativeLayer()->Unembed(window);
        w->native = false;
        --s.nativeCount;
    }
    // The timer table holds the addresses of these records, so the timers must go before the
    // record that owns them is erased.
    for (auto& timer : w->timers)
        YHeadlessTimers::Kill(timer.get());
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        // A drop nobody received still owns its list of names, which would leak if the message
        // were just erased.
        for (const MSG& m : s.queue)
            if (m.hwnd == window && m.message == WM_DROPFILES)
                delete reinterpret_cast<DropList*>(m.wParam);
        s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [&](const MSG& m) { return m.hwnd == window; }),
                      s.queue.end());
    }
    // Capture, focus, foreground, hover and the last press are bare handles; left in place they
    // would name a window that is gone, or a new one that gets the same address.
    if (s.capture == window)
        s.capture = nullptr;
    if (s.focus == window)
        s.focus = nullptr;
    if (s.foreground == window)
        s.foreground = nullptr;
    if (s.hover == window)
        s.hover = nullptr;
    if (s.lastPress.window == window)
        s.lastPress = PressRecord{};
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        s.windows.erase(window);
    }
    // Comes last, since the surface is the handle by which the table and the state knew the
    // window.
    YGdi::DestroyWindowSurface(window);
    return true;
}

bool W::IsWindow(HWND window) noexcept
{
    return Find(window) != nullptr;
}

int64_t W::GetWindowLongPtrW(HWND window, int32_t index) noexcept
{
    const WindowRecord* w = Find(window);
    if (w == nullptr)
        return 0;
    switch (index)
    {
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_WNDPROC:
        return static_cast<int64_t>(reinterpret_cast<uintptr_t>(w->proc));
    case GWL_STYLE:
        // Passes through int32_t, so a style with its top bit set comes back as a negative number.
        return static_cast<int32_t>(w->style);
    case GWL_EXSTYLE:
        return static_cast<int32_t>(w->exStyle);
    default:
        return 0;
    }
}

int64_t W::SetWindowLongPtrW(HWND window, int32_t index, int64_t value) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return 0;
    const int64_t old = GetWindowLongPtrW(window, index);
    switch (index)
    {
    case GWLP_USERDATA:
        w->userData = value;
        break;
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(value));
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE:
    {
        const uint32_t next = static_cast<uint32_t>(value);
        // The window is told before and after the change. The handler of the first message may
        // destroy it, so the record is looked up again before the new value is stored.
        SendMessageW(window, WM_STYLECHANGING, static_cast<WPARAM>(static_cast<int64_t>(index)), 0);
        if (WindowRecord* again = Find(window))
            (index == GWL_STYLE ? again->style : again->exStyle) = next;
        SendMessageW(window, WM_STYLECHANGED, static_cast<WPARAM>(static_cast<int64_t>(index)), 0);
        break;
    }
    default:
        return 0;
    }
    return old;
}

int32_t W::SetWindowLongW(HWND window, int32_t index, int32_t value) noexcept
{
    // User data keeps its sign, while the other values are widened without it: -1 stays -1 as user
    // data but is passed on as 0xFFFFFFFF for a style.
    return static_cast<int32_t>(SetWindowLongPtrW(window, index, index == GWLP_USERDATA ? value : int64_t{value} & 0xFFFFFFFF));
}

W::HWND W::SetParent(HWND window, HWND parent) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return nullptr;
    // A parent that is not in the table is taken for the handle of a host's native window.
    const bool foreign = parent != nullptr && Find(parent) == nullptr;
    if (parent != nullptr && !foreign && IsOrBelow(parent, window))
        return nullptr;
    const HWND old = w->parent;
    // The window is already native under this parent, so it is not taken out and embedded anew.
    if (w->native && old == parent)
        return old;
    // Tested before anything changes, so a refusal for lack of a layer leaves the window where it
    // was.
    if (foreign && GetNativeLayer() == nullptr)
        return nullptr;
    // Leaves the previous host first. If Embed below then refuses, the window remains a plain one
    // without a parent.
    if (w->native)
    {
        GetNativeLayer()->Unembed(window);
        w->native = false;
        w->parent = nullptr;
        --S().nativeCount;
    }
    if (foreign)
    {
        // A host's window: the native layer makes the window's child there, or the parent is refused.
        if (!GetNativeLayer()->Embed(window, reinterpret_cast<uintptr_t>(parent), w->x, w->y, w->width, w->height,
                                     (w->style & WS_VISIBLE) != 0))
            return nullptr;
        // Becomes native only after the layer has accepted it. The whole window is invalidated
        // because the new native window has none of its content yet.
        if (WindowRecord* again = Find(window))
        {
            again->native = true;
            again->parent = parent;
            ++S().nativeCount;
            InvalidateRect(window, nullptr, false);
        }
        return old != nullptr ? old : GetDesktopWindow();
    }
    // The position keeps its numbers: it is now taken in the new parent's client area.
    w->parent = parent;
    // The old parent's handle, or the desktop's for a top-level window.
    return old != nullptr ? old : GetDesktopWindow();
}

W::HWND W::GetParent(HWND window) noexcept
{
    const WindowRecord* w = Find(window);
    // For a window embedded in a host this is the host's handle, which Find does not know; walks
    // up the parents end there.
    return w != nullptr ? w->parent : nullptr;
}

W::HWND W::GetAncestor(HWND window, uint32_t flags) noexcept
{
    const WindowRecord* w = Find(window);
    if (w == nullptr || flags != GA_PARENT)
        return nullptr;
    return w->parent != nullptr ? w->parent : GetDesktopWindow();
}

W::HWND W::GetDesktopWindow() noexcept
{
    // Made on first use and kept out of the window table, so IsWindow is false for it and
    // EnumWindows does not list it.
    State& s = S();
    if (s.desktop == nullptr)
        s.desktop = YGdi::CreateWindowSurface(1, 1);
    return s.desktop;
}

bool W::SetWindowTextW(HWND window, const char16_t* text) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return false;
    try
    {
        w->text = text != nullptr ? std::u16string(text) : std::u16string();
    }
    catch (...)
    {
        return false;
    }
    return true;
}

std::u16string W::GetWindowText(HWND window)
{
    const WindowRecord* w = Find(window);
    return w != nullptr ? w->text : std::u16string();
}

bool W::SetWindowPos(HWND window, HWND, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return false;
    // Only a real change counts: setting the present place and size again sends no message and
    // repaints nothing. The window to insert after is ignored, as no stacking order is kept.
    const bool move = (flags & SWP_NOMOVE) == 0 && (x != w->x || y != w->y);
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool size = (flags & SWP_NOSIZE) == 0 && (width != w->width || height != w->height);
    if (move)
    {
        w->x = x;
        w->y = y;
    }
    if (size)
    {
        w->width = width;
        w->height = height;
        YGdi::ResizeWindowSurface(window, width, height);
        InvalidateRect(window, nullptr, false);
    }
    // The native window follows before the messages go out, so their handlers find it in its new
    // place.
    if ((move || size) && w->native)
        GetNativeLayer()->Place(window, w->x, w->y, w->width, w->height);
    // The messages use the arguments instead of the record, which may be gone once the WM_MOVE
    // handler has run.
    if (move)
        SendMessageW(window, WM_MOVE, 0, PackPoint(x, y));
    if (size)
        SendMessageW(window, WM_SIZE, SIZE_RESTORED, PackPoint(width, height));
    return true;
}

bool W::MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, bool) noexcept
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool W::GetWindowRect(HWND window, RECT* rect) noexcept
{
    const WindowRecord* w = Find(window);
    if (w == nullptr || rect == nullptr)
        return false;
    // Windows have no frame here: the window rectangle is the client area placed on the screen, so
    // both rectangles have the same size.
    const POINT o = Origin(window);
    *rect = RECT{o.x, o.y, o.x + w->width, o.y + w->height};
    return true;
}

bool W::GetClientRect(HWND window, RECT* rect) noexcept
{
    const WindowRecord* w = Find(window);
    if (w == nullptr || rect == nullptr)
        return false;
    *rect = RECT{0, 0, w->width, w->height};
    return true;
}

bool W::ShowWindow(HWND window, int32_t command) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return false;
    // The result is the visibility before the call, not whether the call succeeded.
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    switch (command)
    {
    case SW_HIDE:
        if (wasVisible)
        {
            w->style &= ~WS_VISIBLE;
            SendMessageW(window, WM_SHOWWINDOW, 0, 0);
        }
        break;
    case SW_MINIMIZE:
        // A minimized window keeps its place, its size and WS_VISIBLE; only the iconic flag and
        // the SIZE_MINIMIZED message tell of it.
        w->iconic = true;
        w->style |= WS_VISIBLE;
        SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SW_MAXIMIZE:
    {
        w->iconic = false;
        w->style |= WS_VISIBLE;
        MONITORINFO info;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
        // Saved only on the way into the maximized state; a second SW_MAXIMIZE would otherwise
        // overwrite the normal place with the maximized one.
        if (!w->zoomed)
        {
            w->normalX = w->x;
            w->normalY = w->y;
            w->normalWidth = w->width;
            w->normalHeight = w->height;
        }
        w->zoomed = true;
        // Compared before the place is overwritten, since it decides whether WM_MOVE is sent.
        const bool moved = w->x != info.rcWork.left || w->y != info.rcWork.top;
        w->x = info.rcWork.left;
        w->y = info.rcWork.top;
        w->width = info.rcWork.right - info.rcWork.left;
        w->height = info.rcWork.bottom - info.rcWork.top;
        YGdi::ResizeWindowSurface(window, w->width, w->height);
        InvalidateRect(window, nullptr, false);
        if (moved)
            SendMessageW(window, WM_MOVE, 0, PackPoint(w->x, w->y));
        // The WM_MOVE handler may have destroyed the window, so the size is taken from the
        // monitor's data, not from the record.
        if (Find(window) != nullptr)
            SendMessageW(window, WM_SIZE, SIZE_MAXIMIZED, PackPoint(info.rcWork.right - info.rcWork.left,
                                                                info.rcWork.bottom - info.rcWork.top));
        break;
    }
    default: // SW_SHOWNORMAL, SW_SHOW, SW_RESTORE
    {
        const bool wasIconic = w->iconic;
        w->iconic = false;
        if (!wasVisible)
        {
            w->style |= WS_VISIBLE;
            SendMessageW(window, WM_SHOWWINDOW, 1, 0);
        }
        if (WindowRecord* again = Find(window))
        {
            InvalidateRect(window, nullptr, false);
            // SW_SHOW makes the window visible but leaves it maximized; the other commands that
            // land here restore it. SetWindowPos then sends the move and size messages, so the
            // branch for a minimized window is not needed as well.
            if (again->zoomed && command != SW_SHOW)
            {
                // A maximized window goes back to the place it had before.
                again->zoomed = false;
                SetWindowPos(window, nullptr, again->normalX, again->normalY, again->normalWidth, again->normalHeight,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            else if (wasIconic)
                SendMessageW(window, WM_SIZE, SIZE_RESTORED, PackPoint(again->width, again->height));
        }
        break;
    }
    }
    // The commands above only change the record and send messages; here the native side learns of
    // the result. An embedded window is shown or hidden, where minimized counts as hidden.
    if (WindowRecord* again = Find(window))
    {
        const bool shown = (again->style & WS_VISIBLE) != 0 && !again->iconic;
        if (again->native)
            GetNativeLayer()->Show(window, shown);
        else if (YNativeWindowLayer* layer = NativeLayerInUse(); layer != nullptr && shown && again->parent == nullptr &&
                 layer->ShowTopLevel(window, again->x, again->y, again->width, again->height, again->text))
        {
            // A menu or dialog of an embedded window: a native top-level window from now on.
            if (WindowRecord* realised = Find(window))
            {
                realised->native = true;
                ++S().nativeCount;
            }
        }
    }
    return wasVisible;
}

bool W::IsWindowVisible(HWND window) noexcept
{
    // The window and its parents must all have WS_VISIBLE, up to a top-level or native window;
    // whether the host shows its own window is not asked. The iconic flag is not looked at, so a
    // minimized window counts as visible.
    for (const WindowRecord* w = Find(window); w != nullptr; w = Find(w->parent))
    {
        if ((w->style & WS_VISIBLE) == 0)
            return false;
        if (w->parent == nullptr || w->native)
            return true;
    }
    return false;
}

bool W::IsIconic(HWND window) noexcept
{
    const WindowRecord* w = Find(window);
    return w != nullptr && w->iconic;
}

bool W::ScreenToClient(HWND window, POINT* point) noexcept
{
    if (Find(window) == nullptr || point == nullptr)
        return false;
    const POINT o = Origin(window);
    point->x -= o.x;
    point->y -= o.y;
    return true;
}

bool W::ClientToScreen(HWND window, POINT* point) noexcept
{
    if (Find(window) == nullptr || point == nullptr)
        return false;
    const POINT o = Origin(window);
    point->x += o.x;
    point->y += o.y;
    return true;
}

bool W::EnumWindows(WNDENUMPROC callback, LPARAM parameter) noexcept
{
    // Works on a sorted copy, so the callback may create or destroy windows. Those destroyed
    // meanwhile are skipped, new ones are not visited, and a result of 0 from the callback ends
    // the walk.
    std::vector<std::pair<uint64_t, HWND>> top;
    for (auto& [handle, record] : S().windows)
        if (record.parent == nullptr)
            top.emplace_back(record.order, handle);
    std::sort(top.begin(), top.end());
    for (auto& entry : top)
        if (IsWindow(entry.second) && callback(entry.second, parameter) == 0)
            break;
    return true;
}

uint32_t W::GetWindowThreadProcessId(HWND window, uint32_t* processId) noexcept
{
    if (Find(window) == nullptr)
        return 0;
    if (processId != nullptr)
        *processId = GetCurrentProcessId();
    return 1;
}

uint32_t W::GetCurrentProcessId() noexcept
{
    return static_cast<uint32_t>(::getpid());
}

uint32_t W::GetCurrentThreadId() noexcept
{
    return static_cast<uint32_t>(YThisThread::Id());
}

bool W::GetGUIThreadInfo(uint32_t, GUITHREADINFO* info) noexcept
{
    if (info == nullptr)
        return false;
    State& s = S();
    info->hwndActive = s.foreground;
    info->hwndFocus = s.focus;
    info->hwndCapture = s.capture;
    info->hwndMoveSize = nullptr;
    return true;
}

// --- Messages -------------------------------------------------------------------------------------

W::LRESULT W::SendMessageW(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Runs the procedure on the calling thread before returning, past the queue. The record is not
    // touched after the call, so the procedure may destroy its own window.
    const WindowRecord* w = Find(window);
    if (w == nullptr || w->proc == nullptr)
        return 0;
    return w->proc(window, message, wParam, lParam);
}

bool W::PostMessageW(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) noexcept
{
    State& s = S();
    YNativeWindowLayer* layer = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        // Only the GUI thread changes the window table; a handle is checked against it under the lock.
        if (window != nullptr && s.windows.count(window) == 0)
            return false;
        // A failed push is reported as false, which lets a caller such as InjectDropFiles keep and
        // free what the message would have carried.
        try
        {
            s.queue.push_back(MSG{window, message, wParam, lParam, YMillisecondClock::Now(), s.cursorPos});
        }
        catch (...)
        {
            return false;
        }
        // The same choice as in GetNativeLayer, made under the lock because SetNativeLayer may
        // change it meanwhile. Wake is called after the lock is released.
        layer = s.nativeLayerSet ? s.nativeLayer : &YX11Windows::Layer();
    }
    // A modal loop waiting on the native input takes the message now.
    if (layer != nullptr)
        layer->Wake();
    return true;
}

void W::PostQuitMessage(int32_t) noexcept
{
    // The exit code is not kept; GetMessageW reports the quit by returning 0.
    S().quit = true;
}

bool W::PeekMessageW(MSG* message, HWND window, uint32_t first, uint32_t last, uint32_t remove) noexcept
{
    if (message == nullptr)
        return false;
    return NextMessage(message, window, first, last, (remove & PM_REMOVE) != 0, true);
}

int32_t W::GetMessageW(MSG* message, HWND window, uint32_t first, uint32_t last) noexcept
{
    if (message == nullptr)
        return -1;
    // An empty queue goes through three steps: the idle hook runs, the queue is tried again in
    // case the hook posted something, and then the loop either waits for native input or ends.
    while (!NextMessage(message, window, first, last, true, true))
    {
        if (S().idleHook)
        {
            try
            {
                // Runs a copy, because the hook may call SetIdleHook, which would destroy the
                // function while it is executing. Exceptions stop here, since this method is
                // noexcept.
                std::function<void()> hook = S().idleHook;
                hook();
            }
            catch (...)
            {
            }
        }
        if (NextMessage(message, window, first, last, true, true))
            break;
        // While native windows are shown, the loop waits for their input, the next timer or a
        // message another thread posts (which wakes the wait); else an empty queue ends it.
        YNativeWindowLayer* const layer = NativeLayerInUse();
        // Sleeps at most kNativeWaitMost, or less when a timer is due sooner. Without a layer in
        // use, or when the wait reports false, a made-up WM_QUIT ends the loop instead of blocking
        // for good.
        if (layer == nullptr || !layer->Wait(YHeadlessTimers::UntilNextTick(kNativeWaitMost)))
        {
            *message = MSG{nullptr, WM_QUIT, 0, 0, YMillisecondClock::Now(), S().cursorPos};
            break;
        }
    }
    return message->message == WM_QUIT ? 0 : 1;
}

bool W::TranslateMessage(const MSG* message) noexcept
{
    // Only tells whether the message is a key press; no WM_CHAR is posted. Text input comes from
    // InjectChar.
    return message != nullptr && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN);
}

W::LRESULT W::DispatchMessageW(const MSG* message) noexcept
{
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

W::LRESULT W::DefWindowProcW(HWND window, uint32_t message, WPARAM, LPARAM) noexcept
{
    switch (message)
    {
    // The whole window counts as client area, so a hit test never names a border or a caption.
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
    {
        // The empty paint clears the update flag; without it NextMessage would hand out the same
        // WM_PAINT forever.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return 0;
    }
}

// --- Painting -------------------------------------------------------------------------------------

bool W::InvalidateRect(HWND window, const RECT* rect, bool) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return false;
    RECT r = rect != nullptr ? *rect : RECT{0, 0, w->width, w->height};
    // Clipped to the client area. A rectangle wholly outside leaves nothing to paint, which still
    // counts as success.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w->width);
    r.bottom = std::min(r.bottom, w->height);
    if (r.right <= r.left || r.bottom <= r.top)
        return true;
    // A single bounding rectangle is kept: invalidating (0, 0, 10, 10) and then (50, 50, 60, 60)
    // gives (0, 0, 60, 60), including the area between them.
    if (!w->hasUpdate)
        w->update = r;
    else
        w->update = RECT{std::min(w->update.left, r.left), std::min(w->update.top, r.top),
                         std::max(w->update.right, r.right), std::max(w->update.bottom, r.bottom)};
    w->hasUpdate = true;
    return true;
}

bool W::GetUpdateRect(HWND window, RECT* rect, bool) noexcept
{
    const WindowRecord* w = Find(window);
    if (w == nullptr || !w->hasUpdate)
    {
        if (rect != nullptr)
            *rect = RECT{};
        return false;
    }
    if (rect != nullptr)
        *rect = w->update;
    return true;
}

bool W::UpdateWindow(HWND window) noexcept
{
    const WindowRecord* w = Find(window);
    if (w == nullptr)
        return false;
    // Paints at once, ahead of messages still in the queue; without a pending update nothing is
    // sent.
    if (w->hasUpdate)
        SendMessageW(window, WM_PAINT, 0, 0);
    return true;
}

W::HDC W::BeginPaint(HWND window, PAINTSTRUCT* paint) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr || paint == nullptr)
        return nullptr;
    // The update is copied out and cleared before any drawing, so an InvalidateRect made during
    // the paint starts a new update instead of being lost.
    paint->rcPaint = w->hasUpdate ? w->update : RECT{};
    paint->fErase = 0;
    w->hasUpdate = false;
    paint->hdc = YGdi::GetDC(window);
    return paint->hdc;
}

bool W::EndPaint(HWND window, const PAINTSTRUCT* paint) noexcept
{
    if (paint == nullptr)
        return false;
    if (paint->hdc != nullptr)
        YGdi::ReleaseDC(window, paint->hdc);
    // A native window gets only the painted rectangle copied to the screen; an empty one, as from
    // a paint without an update, is not presented.
    const RECT& r = paint->rcPaint;
    if (const WindowRecord* w = Find(window); w != nullptr && w->native && r.right > r.left && r.bottom > r.top)
        GetNativeLayer()->Present(window, r.left, r.top, r.right, r.bottom);
    return true;
}

// --- Timers ---------------------------------------------------------------------------------------

uintptr_t W::SetTimer(HWND window, uintptr_t id, uint32_t period, void*) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return 0;
    try
    {
        // An id already in use keeps its record and thus its address, so the call below replaces
        // the timer's period instead of adding a second timer.
        TimerRecord* timer = nullptr;
        for (auto& t : w->timers)
            if (t->id == id)
                timer = t.get();
        if (timer == nullptr)
        {
            w->timers.push_back(std::make_unique<TimerRecord>(TimerRecord{window, id}));
            timer = w->timers.back().get();
        }
        // Periods below 10 ms are raised to 10, so a period of 0 does not make the timer due at
        // every pump.
        YHeadlessTimers::Set(timer, std::max<uint32_t>(period, 10), &TimerTick);
    }
    catch (...)
    {
        return 0;
    }
    // 0 reports failure, so a timer set with id 0 reports 1; its record keeps the id 0.
    return id == 0 ? 1 : id;
}

bool W::KillTimer(HWND window, uintptr_t id) noexcept
{
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return false;
    for (auto it = w->timers.begin(); it != w->timers.end(); ++it)
        if ((*it)->id == id)
        {
            // Taken out of the timer table first, since that table knows the record by the address
            // that erase frees.
            YHeadlessTimers::Kill(it->get());
            w->timers.erase(it);
            return true;
        }
    return false;
}

uint32_t W::timeGetTime() noexcept
{
    return YMillisecondClock::Now();
}

// --- Input state ----------------------------------------------------------------------------------

W::HWND W::SetCapture(HWND window) noexcept
{
    State& s = S();
    const HWND old = s.capture;
    // An unknown window, null included, leaves the capture as it is; ReleaseCapture is the way to
    // end it.
    if (Find(window) == nullptr)
        return old;
    // Changed before the message goes out, so the old window's handler already sees the new owner,
    // which lParam names too.
    s.capture = window;
    if (old != nullptr && old != window)
        SendMessageW(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(reinterpret_cast<intptr_t>(window)));
    return old;
}

bool W::ReleaseCapture() noexcept
{
    State& s = S();
    const HWND old = s.capture;
    // Cleared before the message is sent: a handler that releases the capture again finds none,
    // and no second message follows.
    s.capture = nullptr;
    if (old != nullptr)
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

W::HWND W::GetCapture() noexcept
{
    return S().capture;
}

W::HWND W::SetFocus(HWND window) noexcept
{
    State& s = S();
    const HWND old = s.focus;
    // Null is accepted and clears the focus, unlike an unknown handle, which changes nothing.
    if (window != nullptr && Find(window) == nullptr)
        return nullptr;
    if (old == window)
        return old;
    s.focus = window;
    if (old != nullptr)
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere; this window is told only if it
    // still has it.
    if (window != nullptr && s.focus == window)
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

W::HWND W::GetFocus() noexcept
{
    return S().focus;
}

bool W::SetForegroundWindow(HWND window) noexcept
{
    if (Find(window) == nullptr)
        return false;
    // Only recorded: no activation message is sent and the focus does not move.
    S().foreground = window;
    return true;
}

W::HWND W::GetForegroundWindow() noexcept
{
    return S().foreground;
}

int16_t W::GetAsyncKeyState(int32_t key) noexcept
{
    if (key < 0 || key > 255)
        return 0;
    // Only the pressed bit is given; whether the key went down since the last query is not
    // tracked.
    return S().keys[key] ? static_cast<int16_t>(0x8000) : 0;
}

bool W::GetCursorPos(POINT* point) noexcept
{
    if (point == nullptr)
        return false;
    *point = S().cursorPos;
    return true;
}

bool W::SetCursorPos(int32_t x, int32_t y) noexcept
{
    State& s = S();
    // Counted and recorded before the chance to refuse, so a test also sees attempts that failed.
    // The position changes only when neither the test nor the native layer refuses, and no mouse
    // message is queued for it.
    ++s.setCursorPosCount;
    s.cursorWarps.push_back(POINT{x, y});
    if (s.refuseCursorWarps)
        return false;
    if (YNativeWindowLayer* layer = NativeLayerInUse(); layer != nullptr && !layer->WarpPointer(x, y))
        return false;
    s.cursorPos = POINT{x, y};
    return true;
}

bool W::TrackMouseEvent(TRACKMOUSEEVENT* track) noexcept
{
    if (track == nullptr)
        return false;
    WindowRecord* w = Find(track->hwndTrack);
    if (w == nullptr)
        return false;
    // Holds for one leave: the flag is cleared when WM_MOUSELEAVE is queued, and the window must
    // ask again.
    w->tracksLeave = (track->dwFlags & TME_LEAVE) != 0;
    return true;
}

void W::DragAcceptFiles(HWND window, bool accept) noexcept
{
    if (WindowRecord* w = Find(window))
        w->exStyle = accept ? (w->exStyle | WS_EX_ACCEPTFILES) : (w->exStyle & ~WS_EX_ACCEPTFILES);
}

uint32_t W::DragQueryFileW(HDROP drop, uint32_t index, char16_t* buffer, uint32_t size) noexcept
{
    if (drop == nullptr)
        return 0;
    if (index == 0xFFFFFFFF)
        return static_cast<uint32_t>(drop->names.size());
    if (index >= drop->names.size())
        return 0;
    const std::u16string& name = drop->names[index];
    // Without a buffer the length is returned, not counting the terminating zero, so a caller
    // needs room for one character more.
    if (buffer == nullptr)
        return static_cast<uint32_t>(name.size());
    if (size == 0)
        return 0;
    // Leaves room for the terminating zero: a name of 10 characters with size 5 gives 4
    // characters, the zero, and the result 4.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(name.size()), size - 1);
    std::memcpy(buffer, name.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    return n;
}

void W::DragFinish(HDROP drop) noexcept
{
    delete drop;
}

// --- Cursors --------------------------------------------------------------------------------------

W::HCURSOR W::LoadCursorW(void* instance, int32_t id) noexcept
{
    static constexpr int32_t kKnown[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_SIZENWSE, IDC_SIZEWE,
                                         IDC_SIZENS, IDC_SIZEALL, IDC_NO,     IDC_HAND,  IDC_PIN};
    if (instance != nullptr || std::find(std::begin(kKnown), std::end(kKnown), id) == std::end(kKnown))
        return nullptr;
    State& s = S();
    // One cursor object per id, made on first use, so loading the same id again returns the same
    // handle. Reset keeps these.
    auto& slot = s.systemCursors[id];
    if (!slot)
    {
        slot = std::make_unique<Cursor>();
        slot->systemId = id;
    }
    return slot.get();
}

W::HCURSOR W::CreateIconIndirect(const ICONINFO* info) noexcept
{
    if (info == nullptr || info->hbmMask == nullptr || info->hbmColor == nullptr)
        return nullptr;
    YGdi::BitmapRecord mask, colour;
    // Both bitmaps must hold 32-bit pixels and agree in size, because the loop below reads them
    // side by side with the same coordinates.
    if (YGdi::GetObjectW(info->hbmMask, sizeof(mask), &mask) == 0 ||
        YGdi::GetObjectW(info->hbmColor, sizeof(colour), &colour) == 0 || mask.bitsPixel != 32 ||
        colour.bitsPixel != 32 || mask.width != colour.width || mask.height != colour.height || mask.bits == nullptr ||
        colour.bits == nullptr)
        return nullptr;
    try
    {
        auto cursor = std::make_unique<Cursor>();
        cursor->hotspot = POINT{static_cast<int32_t>(info->xHotspot), static_cast<int32_t>(info->yHotspot)};
        cursor->width = colour.width;
        // The bitmap's height may be negative, so its absolute value gives the number of rows.
        cursor->height = std::abs(colour.height);
        cursor->pixels.resize(size_t(cursor->width) * size_t(cursor->height));
        for (int32_t y = 0; y < cursor->height; ++y)
            for (int32_t x = 0; x < cursor->width; ++x)
            {
                // A pixel with any mask colour becomes 0, fully transparent; the rest take the
                // bitmap's colour with full alpha. With mask 0, the colour 0x00FF8000 becomes
                // 0xFFFF8000. Rows are found through widthBytes, which may be more than 4 * width.
                uint32_t m, c;
                std::memcpy(&m, static_cast<const uint8_t*>(mask.bits) + int64_t{y} * mask.widthBytes + 4 * x, 4);
                std::memcpy(&c, static_cast<const uint8_t*>(colour.bits) + int64_t{y} * colour.widthBytes + 4 * x, 4);
                cursor->pixels[size_t(y) * size_t(cursor->width) + size_t(x)] =
                    (m & 0xFFFFFF) != 0 ? 0 : (c & 0xFFFFFF) | 0xFF000000;
            }
        S().createdCursors.push_back(std::move(cursor));
        return S().createdCursors.back().get();
    }
    catch (...)
    {
        return nullptr;
    }
}

bool W::DestroyCursor(HCURSOR cursor) noexcept
{
    State& s = S();
    for (auto it = s.createdCursors.begin(); it != s.createdCursors.end(); ++it)
        if (it->get() == cursor)
        {
            // The current cursor must not go on pointing to a freed object. System cursors are not
            // in this list, so for them the method returns false.
            if (s.cursor == cursor)
                s.cursor = nullptr;
            s.createdCursors.erase(it);
            return true;
        }
    return false;
}

W::HCURSOR W::SetCursor(HCURSOR cursor) noexcept
{
    State& s = S();
    const HCURSOR old = s.cursor;
    s.cursor = cursor;
    if (YNativeWindowLayer* layer = NativeLayerInUse())
    {
        // Cursors with an image go to the layer as pixels, system ones by their id; -1 stands for
        // no cursor.
        if (cursor != nullptr && cursor->systemId == 0)
            layer->ShowImageCursor(cursor->pixels.data(), cursor->width, cursor->height, cursor->hotspot.x,
                                   cursor->hotspot.y);
        else
            layer->ShowCursor(cursor == nullptr ? -1 : cursor->systemId);
    }
    return old;
}

W::HCURSOR W::GetCursor() noexcept
{
    return S().cursor;
}

// --- Monitors and DPI -----------------------------------------------------------------------------

W::HMONITOR W::MonitorFromPoint(POINT point, uint32_t flags) noexcept
{
    State& s = S();
    // Under this flag a point on no monitor gets the primary one, however near another monitor may
    // be.
    if (flags == MONITOR_DEFAULTTOPRIMARY)
    {
        for (const auto& m : s.monitors)
            if (Contains(m->setting.rect, point))
                return m.get();
        return Primary();
    }
    const Monitor* best = nullptr;
    int64_t bestDistance = 0;
    for (const auto& m : s.monitors)
    {
        const int64_t d = DistanceSquared(m->setting.rect, point);
        // The strict comparison keeps the earlier monitor when two are equally near.
        if (best == nullptr || d < bestDistance)
        {
            best = m.get();
            bestDistance = d;
        }
    }
    // A distance of 0 means that the point lies on a monitor, so anything else is off them all.
    if (flags == MONITOR_DEFAULTTONULL && bestDistance != 0)
        return nullptr;
    return best;
}

W::HMONITOR W::MonitorFromWindow(HWND window, uint32_t flags) noexcept
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return flags == MONITOR_DEFAULTTONULL ? nullptr : Primary();
    // A window the native layer realised (or inside one, as an editor in a host's window is) is
    // where the native screen shows it, wherever its place in its parent is.
    if (const YNativeWindowLayer* layer = GetNativeLayer())
        for (HWND w = window; Find(w) != nullptr; w = GetParent(w))
            if (IsNativeWindow(w))
            {
                int32_t x = 0, y = 0;
                RECT native;
                if (layer->ScreenOrigin(w, x, y) && GetWindowRect(w, &native))
                {
                    // The shift between where the layer shows the native window and where the
                    // records put it is applied to the rectangle asked about. With the records at
                    // x = 0 and the layer at 1920, a rectangle from 100 to 300 becomes 2020 to
                    // 2220.
                    const int32_t dx = x - native.left, dy = y - native.top;
                    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
                }
                break;
            }
    // The centre of the rectangle decides, so a window across two monitors belongs to the one that
    // holds its middle.
    return MonitorFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, flags);
}

bool W::GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) noexcept
{
    if (monitor == nullptr || info == nullptr)
        return false;
    info->rcMonitor = monitor->setting.rect;
    info->rcWork = monitor->setting.work;
    info->dwFlags = monitor == Primary() ? MONITORINFOF_PRIMARY : 0;
    return true;
}

bool W::SystemParametersInfoW(uint32_t action, uint32_t, void* data, uint32_t) noexcept
{
    if (action != SPI_GETWORKAREA || data == nullptr)
        return false;
    *static_cast<RECT*>(data) = Primary()->setting.work;
    return true;
}

namespace
{
// Only the addresses are used: they serve as module handles that GetProcAddress compares.
char g_user32;
char g_shcore;

// While a native layer has windows embedded, its system's DPI holds for every window (each at its
// place on the screen).
uint32_t NativeScreenDpi()
{
    const YNativeWindowLayer* layer = W::GetNativeLayer();
    return layer != nullptr ? layer->ScreenDpi() : 0;
}

uint32_t DpiForWindow(W::HWND window)
{
    if (const YNativeWindowLayer* layer = W::GetNativeLayer())
    {
        // The layer's DPI where the window's native one is: itself or the first of its parents.
        W::HWND native = window;
        for (W::HWND w = window; Find(w) != nullptr; w = W::GetParent(w))
            if (W::IsNativeWindow(w))
            {
                native = w;
                break;
            }
        // A result of 0 means that the layer gives no DPI for the window, and the simulated
        // monitors decide instead.
        if (const uint32_t dpi = layer->WindowDpi(native); dpi != 0)
            return dpi;
    }
    // As on a native system, the monitor of the window's top left corner: a window grows and
    // shrinks from there as its DPI changes.
    W::RECT r{};
    const W::HMONITOR m = W::GetWindowRect(window, &r) ? W::MonitorFromPoint(W::POINT{r.left, r.top}, W::MONITOR_DEFAULTTONEAREST)
                                                         : W::MonitorFromWindow(window, W::MONITOR_DEFAULTTONEAREST);
    return m != nullptr ? m->setting.dpi : 96;
}

int32_t DpiForMonitor(W::HMONITOR monitor, int32_t, uint32_t* x, uint32_t* y)
{
    if (monitor == nullptr || x == nullptr || y == nullptr)
        return static_cast<int32_t>(0x80070057); // E_INVALIDARG
    *x = *y = monitor->setting.dpi;
    return 0;
}

int32_t ProcessDpiAwareness(void*, int32_t* awareness)
{
    if (awareness == nullptr)
        return static_cast<int32_t>(0x80070057);
    // A native system's windows are scaled as its user chose: the process is aware while it has them.
    *awareness = S().awareness != 0 ? S().awareness : (NativeScreenDpi() != 0 ? 2 : 0);
    return 0;
}
} // namespace

void* W::GetModuleHandleA(const char* name) noexcept
{
    if (name == nullptr)
        return &g_user32;
    if (std::strcmp(name, "user32.dll") == 0)
        return &g_user32;
    State& s = S();
    // The module is found only while it has a function to offer; with both switched off it looks
    // absent.
    if (std::strcmp(name, "SHCore.dll") == 0 && (s.dpiForMonitor || s.dpiAwarenessFunction))
        return &g_shcore;
    return nullptr;
}

void* W::GetProcAddress(void* module, const char* name) noexcept
{
    State& s = S();
    if (name == nullptr)
        return nullptr;
    // A function switched off by SetDpiFunctions gives null, so a test can drive the caller's path
    // for a system without it.
    if (module == &g_user32 && std::strcmp(name, "GetDpiForWindow") == 0 && s.dpiForWindow)
        return reinterpret_cast<void*>(&DpiForWindow);
    if (module == &g_shcore && std::strcmp(name, "GetDpiForMonitor") == 0 && s.dpiForMonitor)
        return reinterpret_cast<void*>(&DpiForMonitor);
    if (module == &g_shcore && std::strcmp(name, "GetProcessDpiAwareness") == 0 && s.dpiAwarenessFunction)
        return reinterpret_cast<void*>(&ProcessDpiAwareness);
    return nullptr;
}

// --- The test's side ------------------------------------------------------------------------------

void W::SetMonitors(const std::vector<MonitorSetting>& monitors)
{
    State& s = S();
    if (monitors.empty())
    {
        DefaultMonitors(s);
        return;
    }
    // Frees the old monitors, so monitor handles obtained before this call must not be used any
    // more.
    s.monitors.clear();
    bool anyPrimary = false;
    for (const MonitorSetting& m : monitors)
    {
        auto monitor = std::make_unique<Monitor>();
        monitor->setting = m;
        anyPrimary = anyPrimary || m.primary;
        s.monitors.push_back(std::move(monitor));
    }
    // Keeps the rule that one monitor is primary, which MONITORINFOF_PRIMARY and the default
    // monitor depend on.
    if (!anyPrimary)
        s.monitors.front()->setting.primary = true;
}

void W::SetMonitorDpi(int32_t index, uint32_t dpi) noexcept
{
    State& s = S();
    if (index < 0 || index >= static_cast<int32_t>(s.monitors.size()))
        return;
    const Monitor* monitor = s.monitors[size_t(index)].get();
    s.monitors[size_t(index)]->setting.dpi = dpi;
    // The windows are listed before any message is sent, because a handler may move or destroy
    // windows and so change the map. Only visible top-level windows are told.
    std::vector<HWND> onIt;
    for (auto& [handle, record] : s.windows)
        if (record.parent == nullptr && IsWindowVisible(handle) &&
            MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST) == monitor)
            onIt.push_back(handle);
    for (HWND window : onIt)
    {
        RECT suggested;
        GetWindowRect(window, &suggested);
        // Both halves of wParam hold the DPI: 144 gives 0x00900090. The suggested rectangle is the
        // window's present one, not scaled, and is valid only during the call.
        SendMessageW(window, WM_DPICHANGED, WPARAM{dpi} | WPARAM{dpi} << 16,
                     static_cast<LPARAM>(reinterpret_cast<intptr_t>(&suggested)));
    }
}

void W::SetDpiFunctions(bool forWindow, bool forMonitor, bool processAwareness) noexcept
{
    State& s = S();
    s.dpiForWindow = forWindow;
    s.dpiForMonitor = forMonitor;
    s.dpiAwarenessFunction = processAwareness;
}

void W::SetProcessDpiAwareness(int32_t awareness) noexcept
{
    S().awareness = awareness;
}

void W::InjectMouse(HWND window, uint32_t message, int32_t x, int32_t y) noexcept
{
    State& s = S();
    WindowRecord* w = Find(window);
    if (w == nullptr)
        return;
    // The arguments are in the window's client area. They go through screen coordinates because
    // the capture window, which may receive the message, has another origin.
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    s.cursorPos = screen;
    // Buttons follow the message before wParam is built, as the system's key state does.
    switch (message)
    {
    case WM_LBUTTONDOWN:
        s.keys[VK_LBUTTON] = true;
        break;
    case WM_LBUTTONUP:
        s.keys[VK_LBUTTON] = false;
        break;
    case WM_RBUTTONDOWN:
        s.keys[VK_RBUTTON] = true;
        break;
    case WM_RBUTTONUP:
        s.keys[VK_RBUTTON] = false;
        break;
    case WM_MBUTTONDOWN:
        s.keys[VK_MBUTTON] = true;
        break;
    case WM_MBUTTONUP:
        s.keys[VK_MBUTTON] = false;
        break;
    default:
        break;
    }
    // Only a move takes the pointer out of the former window, and only a window that asked through
    // TrackMouseEvent is told.
    if (message == WM_MOUSEMOVE && s.hover != nullptr && s.hover != window)
        if (WindowRecord* old = Find(s.hover); old != nullptr && old->tracksLeave)
        {
            old->tracksLeave = false;
            Queue(s.hover, WM_MOUSELEAVE, 0, 0);
        }
    s.hover = window;
    // With the capture set, its window gets the message whatever window was named, and the
    // coordinates may be negative or beyond its size.
    HWND target = s.capture != nullptr ? s.capture : window;
    POINT client = screen;
    ScreenToClient(target, &client);
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
    {
        const uint32_t now = YMillisecondClock::Now();
        const PressRecord& last = s.lastPress;
        const WindowRecord* t = Find(target);
        // A double click needs a class with CS_DBLCLKS and a press of the same button on the same
        // window, close enough in time and place. A press that follows a double click counts as
        // single, so four quick presses give single, double, single, double.
        const bool dbl = t != nullptr && (t->classStyle & CS_DBLCLKS) != 0 && !s.lastPressWasDouble &&
                         last.window == target && last.message == message && now - last.time <= kDoubleClickTime &&
                         std::abs(last.x - screen.x) <= kDoubleClickDistance &&
                         std::abs(last.y - screen.y) <= kDoubleClickDistance;
        // Stored after the comparison, since last refers to this same record, and before message
        // changes, so that the plain button-down message is kept.
        s.lastPress = PressRecord{target, message, now, screen.x, screen.y};
        s.lastPressWasDouble = dbl;
        if (dbl)
            message += 2; // WM_xBUTTONDOWN + 2 is the double click of the same button
    }
    Queue(target, message, MouseKeys(), PackPoint(client.x, client.y));
}

void W::InjectWheel(HWND window, int32_t x, int32_t y, int32_t delta) noexcept
{
    if (Find(window) == nullptr)
        return;
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    S().cursorPos = screen;
    // The distance goes in the high word as a signed 16-bit value: -120 becomes 0xFF88, and the
    // keys stay in the low word. The position is sent in screen coordinates, unlike that of the
    // button messages.
    const WPARAM w = MouseKeys() | static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
    Queue(window, WM_MOUSEWHEEL, w, PackPoint(screen.x, screen.y));
}

void W::InjectKey(HWND window, int32_t key, bool down) noexcept
{
    State& s = S();
    if (key < 0 || key > 255)
        return;
    const bool wasDown = s.keys[key];
    s.keys[key] = down;
    // Alt held down turns other keys into system keys; the Alt key itself is sent as a plain one.
    const bool alt = s.keys[VK_MENU] && key != VK_MENU;
    const uint32_t message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1; bit 30 the previous state, bit 31 the transition (set on release).
    const LPARAM l = 1 | (wasDown ? LPARAM{1} << 30 : 0) | (down ? 0 : LPARAM{1} << 31);
    Queue(KeyTarget(window), message, static_cast<WPARAM>(key), l);
}

void W::InjectChar(HWND window, char16_t character) noexcept
{
    Queue(KeyTarget(window), WM_CHAR, character, 1);
}

void W::InjectPointer(HWND window, uint32_t message, uint16_t pointerId, int32_t x, int32_t y, uint32_t flags) noexcept
{
    if (Find(window) == nullptr)
        return;
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    // The pointer's id fills the low word and the upper half of flags the high word; the lower 16
    // bits of flags are dropped. The cursor position is not changed.
    Queue(window, message, WPARAM{pointerId} | (WPARAM{flags} & 0xFFFF0000u), PackPoint(screen.x, screen.y));
}

bool W::InjectDropFiles(HWND window, int32_t x, int32_t y, const std::vector<std::u16string>& names)
{
    const WindowRecord* w = Find(window);
    if (w == nullptr || (w->exStyle & WS_EX_ACCEPTFILES) == 0)
        return false;
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    // Set before posting: the message itself carries no place, so the drop point reaches the
    // receiver through the cursor position.
    S().cursorPos = screen;
    auto drop = std::make_unique<DropList>();
    drop->names = names;
    if (!PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop.get()), 0))
        return false;
    // From here the queued message owns the list. Had the post failed, the unique_ptr would have
    // freed it.
    drop.release();
    return true;
}

void W::SetNativeLayer(YNativeWindowLayer* layer) noexcept
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.queueLock); // posting threads read it
    s.nativeLayer = layer;
    s.nativeLayerSet = true;
}

YNativeWindowLayer* W::GetNativeLayer() noexcept
{
    const State& s = S();
    // The X11 layer serves until SetNativeLayer is called; after SetNativeLayer(nullptr) there is
    // none.
    return s.nativeLayerSet ? s.nativeLayer : &YX11Windows::Layer();
}

bool W::IsNativeWindow(HWND window) noexcept
{
    const WindowRecord* w = Find(window);
    return w != nullptr && w->native;
}

void W::SetNativeOrigin(HWND window, int32_t x, int32_t y) noexcept
{
    // Origin reads this only for a native window with a parent; a native top-level window is
    // placed by its own x and y.
    if (WindowRecord* w = Find(window))
        w->nativeOrigin = POINT{x, y};
}

void W::InjectMouseLeave(HWND window) noexcept
{
    State& s = S();
    // For a pointer that leaves without entering another window, where InjectMouse would see no
    // move to notice it by.
    if (s.hover == window)
        s.hover = nullptr;
    if (WindowRecord* w = Find(window); w != nullptr && w->tracksLeave)
    {
        w->tracksLeave = false;
        Queue(window, WM_MOUSELEAVE, 0, 0);
    }
}

void W::SetKeyState(int32_t key, bool down) noexcept
{
    // Changes the state without queuing a message, for instance to hold a modifier during injected
    // mouse input.
    if (key >= 0 && key <= 255)
        S().keys[key] = down;
}

void W::SetIdleHook(std::function<void()> hook)
{
    S().idleHook = std::move(hook);
}

void W::FailNextWindowCreations(int32_t count) noexcept
{
    // Sets the count rather than adding to it, so 0 cancels failures still pending.
    S().failCreations = count;
}

int32_t W::SetCursorPosCount() noexcept
{
    return S().setCursorPosCount;
}

const std::vector<W::POINT>& W::CursorWarps() noexcept
{
    // Includes refused warps. The reference is to the live list, which grows with the next
    // SetCursorPos and is emptied by Reset.
    return S().cursorWarps;
}

void W::RefuseCursorWarps(bool refuse) noexcept
{
    S().refuseCursorWarps = refuse;
}

int32_t W::PendingMessageCount() noexcept
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.queueLock);
    // Counts queued messages only; pending paints, due timers and a posted quit are not in the
    // queue.
    return static_cast<int32_t>(s.queue.size());
}

int32_t W::CursorSystemId(HCURSOR cursor) noexcept
{
    return cursor != nullptr ? cursor->systemId : 0;
}

W::POINT W::CursorHotspot(HCURSOR cursor) noexcept
{
    return cursor != nullptr ? cursor->hotspot : POINT{};
}

std::vector<uint32_t> W::CursorPixels(HCURSOR cursor)
{
    return cursor != nullptr ? cursor->pixels : std::vector<uint32_t>();
}

void W::Reset()
{
    State& s = S();
    // Starts again from the map's first entry in each round, because DestroyWindow removes
    // children and handlers may change the table.
    while (!s.windows.empty())
    {
        // Top-level windows first, so that each takes its children with it (a window in a host's
        // window is one: its parent is none of ours).
        HWND top = s.windows.begin()->first;
        while (Find(GetParent(top)) != nullptr)
            top = GetParent(top);
        DestroyWindow(top);
    }
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        for (const MSG& m : s.queue)
            if (m.message == WM_DROPFILES)
                delete reinterpret_cast<DropList*>(m.wParam);
        s.queue.clear();
        // The layer is forgotten only now, since destroying the native windows above still had to
        // call it.
        s.nativeLayerSet = false;
        s.nativeLayer = nullptr;
    }
    // The system cursors, the desktop's surface and the creation counter are not reset.
    s.classes.clear();
    s.quit = false;
    s.capture = s.focus = s.foreground = s.hover = nullptr;
    s.cursorPos = POINT{};
    s.cursor = nullptr;
    s.createdCursors.clear();
    DefaultMonitors(s);
    s.dpiForWindow = s.dpiForMonitor = s.dpiAwarenessFunction = true;
    s.awareness = 0;
    std::fill(std::begin(s.keys), std::end(s.keys), false);
    s.idleHook = nullptr;
    s.failCreations = 0;
    s.setCursorPosCount = 0;
    s.cursorWarps.clear();
    s.refuseCursorWarps = false;
    s.lastPress = PressRecord{};
    s.lastPressWasDouble = false;
}

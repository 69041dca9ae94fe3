#pragma once

#include "platform/gdi/YGdi.h"
#include "platform/windows/YNativeWindowLayer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The windows, message queue, input, cursors and monitors of the headless window system, under
/// the system's call names, message numbers and parameter packing, so that the window code reads
/// as written for the system. A window is an object with a class, a parent, a rectangle, styles,
/// a user-data word and a 32-bit surface of its client size (the GDI layer's window surface, so a
/// window handle is a surface handle and its device context paints into it).
///
/// The queue: sent messages run at once on the caller's thread; posted messages are taken in
/// order, then a paint message for the first window with an update region, then the due timers
/// (window timers post WM_TIMER, `YHeadlessTimers` callbacks run); an empty queue calls the idle
/// hook once and, without native windows, never blocks: `GetMessageW` then answers WM_QUIT (0).
/// Time is the settable millisecond clock.
///
/// A window made a child of a handle that is no headless window (a host's native window, such as
/// an X11 window id) is realised by the native window layer when it takes the handle: the layer
/// shows its surface after each paint and turns the native input into the messages below, pumped
/// whenever the queue is looked at. Without a layer that takes it, such a parent is refused. While
/// the layer realises windows, a top-level window shown becomes a native one too (its menus and
/// dialogs), and `GetMessageW` waits on the layer's input and the timers instead of answering
/// WM_QUIT, so that modal loops run on the native system's events.
///
/// Tests stand in for the user and the machine: they inject mouse, wheel, key, character, touch
/// pointer and file-drop input, set the monitors with their work areas and DPI (and which DPI
/// functions the system offers), and read the cursor, capture and focus back. GUI thread, except
/// `PostMessageW`, which any thread may call.
class YHeadlessWindows
{
public:
    using HWND = YGdi::HWND;
    using HDC = YGdi::HDC;
    using HBITMAP = YGdi::HBITMAP;
    using WPARAM = uint64_t;
    using LPARAM = int64_t;
    using LRESULT = int64_t;
    using WNDPROC = LRESULT (*)(HWND, uint32_t, WPARAM, LPARAM);
    using RECT = YGdi::Rect;
    struct Cursor;
    struct Monitor;
    struct DropList;
    using HCURSOR = Cursor*;
    using HMONITOR = const Monitor*;
    using HDROP = DropList*;

    struct POINT
    {
        int32_t x = 0, y = 0;
    };
    struct MSG
    {
        HWND hwnd = nullptr;
        uint32_t message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        uint32_t time = 0;
        POINT pt;
    };
    struct WNDCLASSEXW
    {
        uint32_t cbSize = sizeof(WNDCLASSEXW);
        uint32_t style = 0;
        WNDPROC lpfnWndProc = nullptr;
        int32_t cbClsExtra = 0;
        int32_t cbWndExtra = 0;
        void* hInstance = nullptr;
        void* hIcon = nullptr;
        HCURSOR hCursor = nullptr;
        void* hbrBackground = nullptr;
        const char16_t* lpszMenuName = nullptr;
        const char16_t* lpszClassName = nullptr;
        void* hIconSm = nullptr;
    };
    struct PAINTSTRUCT
    {
        HDC hdc = nullptr;
        int32_t fErase = 0;
        RECT rcPaint;
    };
    struct MONITORINFO
    {
        uint32_t cbSize = sizeof(MONITORINFO);
        RECT rcMonitor;
        RECT rcWork;
        uint32_t dwFlags = 0;
    };
    struct ICONINFO
    {
        int32_t fIcon = 0;
        uint32_t xHotspot = 0, yHotspot = 0;
        HBITMAP hbmMask = nullptr;
        HBITMAP hbmColor = nullptr;
    };
    struct TRACKMOUSEEVENT
    {
        uint32_t cbSize = sizeof(TRACKMOUSEEVENT);
        uint32_t dwFlags = 0;
        HWND hwndTrack = nullptr;
        uint32_t dwHoverTime = 0;
    };
    struct GUITHREADINFO
    {
        uint32_t cbSize = sizeof(GUITHREADINFO);
        uint32_t flags = 0;
        HWND hwndActive = nullptr, hwndFocus = nullptr, hwndCapture = nullptr, hwndMenuOwner = nullptr,
             hwndMoveSize = nullptr, hwndCaret = nullptr;
        RECT rcCaret;
    };
    using WNDENUMPROC = int32_t (*)(HWND, LPARAM);
    /// The DPI functions that the window code looks up at run time.
    using GetDpiForWindowProc = uint32_t (*)(HWND);
    using GetDpiForMonitorProc = int32_t (*)(HMONITOR, int32_t type, uint32_t* dpiX, uint32_t* dpiY);
    using GetProcessDpiAwarenessProc = int32_t (*)(void* process, int32_t* awareness);

    // Messages.
    static constexpr uint32_t WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
                              WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
                              WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018,
                              WM_SETCURSOR = 0x0020, WM_HELP = 0x0053, WM_STYLECHANGING = 0x007C,
                              WM_STYLECHANGED = 0x007D, WM_NCHITTEST = 0x0084, WM_KEYDOWN = 0x0100,
                              WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
                              WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_MOUSEMOVE = 0x0200,
                              WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
                              WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
                              WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
                              WM_MOUSEWHEEL = 0x020A, WM_SIZING = 0x0214, WM_CAPTURECHANGED = 0x0215,
                              WM_DROPFILES = 0x0233, WM_POINTERUPDATE = 0x0245, WM_POINTERDOWN = 0x0246,
                              WM_POINTERUP = 0x0247, WM_MOUSELEAVE = 0x02A3, WM_DPICHANGED = 0x02E0,
                              WM_USER = 0x0400;
    // Mouse-message key flags (wParam).
    static constexpr uint32_t MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8,
                              MK_MBUTTON = 0x10;
    // Virtual keys.
    static constexpr int32_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_SHIFT = 0x10,
                             VK_CONTROL = 0x11, VK_MENU = 0x12;
    // Pointer-message flags (in wParam's high word, at their bit positions there).
    static constexpr uint32_t POINTER_FLAG_INCONTACT = 0x40000, POINTER_FLAG_FIRSTBUTTON = 0x100000,
                              POINTER_FLAG_SECONDBUTTON = 0x200000, POINTER_FLAG_THIRDBUTTON = 0x400000;
    // Window styles and extended styles.
    static constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                              WS_CLIPSIBLINGS = 0x04000000, WS_SYSMENU = 0x00080000,
                              WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000;
    static constexpr uint32_t WS_EX_TOPMOST = 0x8, WS_EX_ACCEPTFILES = 0x10, WS_EX_TOOLWINDOW = 0x80;
    // Class styles.
    static constexpr uint32_t CS_DBLCLKS = 0x8, CS_PARENTDC = 0x80;
    // Window words.
    static constexpr int32_t GWLP_WNDPROC = -4, GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_USERDATA = -21;
    // ShowWindow commands.
    static constexpr int32_t SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_MAXIMIZE = 3, SW_SHOW = 5, SW_MINIMIZE = 6,
                             SW_RESTORE = 9;
    // WM_SIZE kinds.
    static constexpr uint32_t SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
    // SetWindowPos flags.
    static constexpr uint32_t SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOACTIVATE = 0x10;
    // PeekMessage.
    static constexpr uint32_t PM_NOREMOVE = 0x0, PM_REMOVE = 0x1;
    // Monitors.
    static constexpr uint32_t MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1, MONITOR_DEFAULTTONEAREST = 2,
                              MONITORINFOF_PRIMARY = 1;
    static constexpr int32_t MDT_EFFECTIVE_DPI = 0;
    static constexpr uint32_t SPI_GETWORKAREA = 0x30;
    // GetAncestor, _TrackMouseEvent, hit test.
    static constexpr uint32_t GA_PARENT = 1, TME_LEAVE = 0x2;
    static constexpr int64_t HTCLIENT = 1;
    // System cursors (the resource numbers LoadCursorW takes).
    static constexpr int32_t IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515,
                             IDC_SIZENWSE = 32642, IDC_SIZEWE = 32644, IDC_SIZENS = 32645, IDC_SIZEALL = 32646,
                             IDC_NO = 32648, IDC_HAND = 32649, IDC_PIN = 32671;
    /// The interval within which a second press makes a double click, and the distance it may lie
    /// from the first.
    static constexpr uint32_t kDoubleClickTime = 500;
    static constexpr int32_t kDoubleClickDistance = 4;

    // --- Window classes and windows -------------------------------------------------------------
    /// Registers a class by name; 0 when a class of that name exists or the record is incomplete.
    static uint16_t RegisterClassExW(const WNDCLASSEXW* windowClass) noexcept;
    static bool UnregisterClassW(const char16_t* className, void* instance) noexcept;
    /// A window of a registered class (or the built-in "STATIC", which only does the default
    /// processing). Sends WM_CREATE. Null when the class is unknown, a parent handle is not a
    /// window, or a creation is to fail (`FailNextWindowCreations`, or the GDI layer's failures).
    static HWND CreateWindowExW(uint32_t exStyle, const char16_t* className, const char16_t* title, uint32_t style,
                                int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, void* menu,
                                void* instance, void* parameter) noexcept;
    /// Sends WM_DESTROY, destroys the child windows first, drops the window's queued messages,
    /// timers, capture and focus, and frees its surface.
    static bool DestroyWindow(HWND window) noexcept;
    static bool IsWindow(HWND window) noexcept;
    static int64_t GetWindowLongPtrW(HWND window, int32_t index) noexcept;
    static int64_t SetWindowLongPtrW(HWND window, int32_t index, int64_t value) noexcept;
    static int32_t SetWindowLongW(HWND window, int32_t index, int32_t value) noexcept;
    /// Makes the window a child of parent (null: a top-level window); its position keeps its
    /// numbers, now in the new parent's client area. Returns the old parent (the desktop window
    /// for a top-level one), null on failure.
    static HWND SetParent(HWND window, HWND parent) noexcept;
    static HWND GetParent(HWND window) noexcept;
    static HWND GetAncestor(HWND window, uint32_t flags) noexcept;
    static HWND GetDesktopWindow() noexcept;
    static bool SetWindowTextW(HWND window, const char16_t* text) noexcept;
    static std::u16string GetWindowText(HWND window);
    /// Moves and sizes a window (x, y in its parent's client coordinates, the screen's for a
    /// top-level window); sends WM_MOVE and WM_SIZE (SIZE_RESTORED) for what changed.
    static bool SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                             uint32_t flags) noexcept;
    static bool MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) noexcept;
    /// The window's rectangle on the screen (right and bottom exclusive).
    static bool GetWindowRect(HWND window, RECT* rect) noexcept;
    static bool GetClientRect(HWND window, RECT* rect) noexcept;
    /// Shows, hides, minimises, maximises (to the work area of its monitor) or restores; returns
    /// whether the window was visible before.
    static bool ShowWindow(HWND window, int32_t command) noexcept;
    /// Visible when it and every ancestor have WS_VISIBLE.
    static bool IsWindowVisible(HWND window) noexcept;
    static bool IsIconic(HWND window) noexcept;
    static bool ScreenToClient(HWND window, POINT* point) noexcept;
    static bool ClientToScreen(HWND window, POINT* point) noexcept;
    /// Calls back for every top-level window in creation order until the callback answers 0.
    static bool EnumWindows(WNDENUMPROC callback, LPARAM parameter) noexcept;
    static uint32_t GetWindowThreadProcessId(HWND window, uint32_t* processId) noexcept;
    static uint32_t GetCurrentProcessId() noexcept;
    static uint32_t GetCurrentThreadId() noexcept;
    /// The GUI thread's state: no window is moved or sized by the system here.
    static bool GetGUIThreadInfo(uint32_t thread, GUITHREADINFO* info) noexcept;

    // --- Messages --------------------------------------------------------------------------------
    static LRESULT SendMessageW(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) noexcept;
    /// Queues a message for a window (any thread); false for a handle that is not a window.
    static bool PostMessageW(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) noexcept;
    static void PostQuitMessage(int32_t exitCode) noexcept;
    /// Takes (PM_REMOVE) or looks at the next message of the queue order above, for any window
    /// (null) or one window, within [first, last] (0, 0: all). Never blocks, never calls the idle
    /// hook.
    static bool PeekMessageW(MSG* message, HWND window, uint32_t first, uint32_t last, uint32_t remove) noexcept;
    /// As `PeekMessageW` with PM_REMOVE; when nothing is waiting it calls the idle hook and looks
    /// again, and when still nothing is waiting it waits for native input while native windows
    /// exist (and looks again), else answers WM_QUIT. 0 for WM_QUIT, else 1.
    static int32_t GetMessageW(MSG* message, HWND window, uint32_t first, uint32_t last) noexcept;
    static bool TranslateMessage(const MSG* message) noexcept;
    static LRESULT DispatchMessageW(const MSG* message) noexcept;
    /// The default processing: HTCLIENT for WM_NCHITTEST, destruction for WM_CLOSE, 0 otherwise.
    static LRESULT DefWindowProcW(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) noexcept;

    // --- Painting --------------------------------------------------------------------------------
    /// Adds the rectangle (the whole client area for null) to the window's update region.
    static bool InvalidateRect(HWND window, const RECT* rect, bool erase) noexcept;
    /// The bounds of the update region; false (and an empty rectangle) when there is none.
    static bool GetUpdateRect(HWND window, RECT* rect, bool erase) noexcept;
    /// Sends WM_PAINT at once when the window has an update region.
    static bool UpdateWindow(HWND window) noexcept;
    /// The window's device context and the update bounds; the region is validated.
    static HDC BeginPaint(HWND window, PAINTSTRUCT* paint) noexcept;
    static bool EndPaint(HWND window, const PAINTSTRUCT* paint) noexcept;

    // --- Timers ----------------------------------------------------------------------------------
    /// A window timer: WM_TIMER (wParam id) is posted each period while none of it is waiting.
    static uintptr_t SetTimer(HWND window, uintptr_t id, uint32_t period, void* callback) noexcept;
    static bool KillTimer(HWND window, uintptr_t id) noexcept;
    /// The system's millisecond time (the settable clock).
    static uint32_t timeGetTime() noexcept;

    // --- Input state -----------------------------------------------------------------------------
    static HWND SetCapture(HWND window) noexcept;
    static bool ReleaseCapture() noexcept;
    static HWND GetCapture() noexcept;
    static HWND SetFocus(HWND window) noexcept;
    static HWND GetFocus() noexcept;
    static bool SetForegroundWindow(HWND window) noexcept;
    static HWND GetForegroundWindow() noexcept;
    static int16_t GetAsyncKeyState(int32_t key) noexcept;
    static bool GetCursorPos(POINT* point) noexcept;
    static bool SetCursorPos(int32_t x, int32_t y) noexcept;
    static bool TrackMouseEvent(TRACKMOUSEEVENT* track) noexcept;
    static void DragAcceptFiles(HWND window, bool accept) noexcept;
    /// 0xFFFFFFFF: the count; a null buffer: the name's length; else copies at most size - 1
    /// units and a terminating 0 and returns the units copied (0 past the end).
    static uint32_t DragQueryFileW(HDROP drop, uint32_t index, char16_t* buffer, uint32_t size) noexcept;
    static void DragFinish(HDROP drop) noexcept;

    // --- Cursors ---------------------------------------------------------------------------------
    /// A system cursor by resource number (instance null); null for an unknown number.
    static HCURSOR LoadCursorW(void* instance, int32_t id) noexcept;
    /// A cursor from a mask and a colour bitmap (32-bit sections of one size); null on failure.
    static HCURSOR CreateIconIndirect(const ICONINFO* info) noexcept;
    static bool DestroyCursor(HCURSOR cursor) noexcept;
    /// Shows the cursor (null hides it) and returns the one shown before.
    static HCURSOR SetCursor(HCURSOR cursor) noexcept;
    static HCURSOR GetCursor() noexcept;

    // --- Monitors and DPI ------------------------------------------------------------------------
    static HMONITOR MonitorFromPoint(POINT point, uint32_t flags) noexcept;
    static HMONITOR MonitorFromWindow(HWND window, uint32_t flags) noexcept;
    static bool GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) noexcept;
    static bool SystemParametersInfoW(uint32_t action, uint32_t parameter, void* data, uint32_t winIni) noexcept;
    /// A module of the process when it is loaded: "user32.dll" always, "SHCore.dll" when a DPI
    /// function of it is offered; null otherwise.
    static void* GetModuleHandleA(const char* name) noexcept;
    /// "GetDpiForWindow" of user32, "GetDpiForMonitor" and "GetProcessDpiAwareness" of SHCore,
    /// each only while offered (`SetDpiFunctions`); null otherwise.
    static void* GetProcAddress(void* module, const char* name) noexcept;

    // --- The native window system -----------------------------------------------------------------
    /// The layer that realises windows embedded in a host's native window: the X11 layer unless set
    /// (null: every window stays headless).
    static void SetNativeLayer(YNativeWindowLayer* layer) noexcept;
    static YNativeWindowLayer* GetNativeLayer() noexcept;
    /// Whether the window is embedded in a host's native window by the native layer.
    static bool IsNativeWindow(HWND window) noexcept;
    /// The native layer's side: the screen point of the window's client origin (where its native
    /// window is on the screen), which the window's screen coordinates follow.
    static void SetNativeOrigin(HWND window, int32_t x, int32_t y) noexcept;
    /// The pointer left the window: WM_MOUSELEAVE for it when it tracks that.
    static void InjectMouseLeave(HWND window) noexcept;

    // --- The test's side: the user and the machine -----------------------------------------------
    struct MonitorSetting
    {
        RECT rect;        ///< the monitor on the virtual screen (right and bottom exclusive)
        RECT work;        ///< its work area
        uint32_t dpi = 96;
        bool primary = false;
    };
    /// Replaces the monitors (at least one; the first is primary when none says so; none: the
    /// initial ones again). Initially one 1920 x 1080 primary monitor at 96 DPI whose work area
    /// leaves 40 pixels at the bottom; the X11 layer sets the server's while it is connected.
    static void SetMonitors(const std::vector<MonitorSetting>& monitors);
    /// Sets one monitor's DPI and sends WM_DPICHANGED to every visible top-level window on it.
    static void SetMonitorDpi(int32_t index, uint32_t dpi) noexcept;
    /// Which DPI functions the system offers (all three initially) and the process's awareness
    /// (0 initially: not aware).
    static void SetDpiFunctions(bool forWindow, bool forMonitor, bool processAwareness) noexcept;
    static void SetProcessDpiAwareness(int32_t awareness) noexcept;

    /// Moves the cursor to a client point of the window and queues the mouse message there (the
    /// capture window takes it instead when one is set), with wParam from the key state and the
    /// button that the message presses or releases. A press in a window of a CS_DBLCLKS class
    /// within the double-click time and distance of the previous press of the same button becomes
    /// the double-click message. A move off a window that tracks the mouse leaving queues
    /// WM_MOUSELEAVE for it.
    static void InjectMouse(HWND window, uint32_t message, int32_t x, int32_t y) noexcept;
    /// Queues WM_MOUSEWHEEL (delta in wParam's high word, screen position in lParam) for the window
    /// under a client point.
    static void InjectWheel(HWND window, int32_t x, int32_t y, int32_t delta) noexcept;
    /// Sets the key's state and queues WM_KEYDOWN / WM_KEYUP (WM_SYSKEY... while Alt is down) for
    /// the focus window, else the given one.
    static void InjectKey(HWND window, int32_t key, bool down) noexcept;
    /// Queues WM_CHAR for the focus window, else the given one.
    static void InjectChar(HWND window, char16_t character) noexcept;
    /// Queues a pointer message for a client point of the window: wParam = the pointer id in its
    /// low word with the flags, lParam = the screen point.
    static void InjectPointer(HWND window, uint32_t message, uint16_t pointerId, int32_t x, int32_t y,
                              uint32_t flags) noexcept;
    /// Moves the cursor to a client point of the window and queues WM_DROPFILES with the names
    /// there when the window accepts files; false otherwise.
    static bool InjectDropFiles(HWND window, int32_t x, int32_t y, const std::vector<std::u16string>& names);
    /// Sets a key or button as held (or not) without a message.
    static void SetKeyState(int32_t key, bool down) noexcept;
    /// Called when a `GetMessageW` finds the queue empty (and again each time it does).
    static void SetIdleHook(std::function<void()> hook);
    /// Makes the next count window creations fail.
    static void FailNextWindowCreations(int32_t count) noexcept;
    /// How often `SetCursorPos` was called, and the messages waiting.
    static int32_t SetCursorPosCount() noexcept;
    /// The screen points asked of `SetCursorPos`, in order, refused ones included.
    static const std::vector<POINT>& CursorWarps() noexcept;
    /// Makes `SetCursorPos` fail (the cursor stays) until called again with false.
    static void RefuseCursorWarps(bool refuse) noexcept;
    static int32_t PendingMessageCount() noexcept;
    /// The system cursor number of a cursor (0 for a created one), and a created cursor's hotspot
    /// and pixels (colour where the mask is black, 0 where it is white).
    static int32_t CursorSystemId(HCURSOR cursor) noexcept;
    static POINT CursorHotspot(HCURSOR cursor) noexcept;
    static std::vector<uint32_t> CursorPixels(HCURSOR cursor);
    /// Destroys every window, class, queued message, cursor and setting: the state after start-up.
    static void Reset();
};

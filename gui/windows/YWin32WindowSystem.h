#pragma once

#include "foundation/core/YCriticalSection.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"
#include "gui/windows/YWindowSystem.h"
#include "platform/windows/YHeadlessWindows.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class YBitmap;
class YControl;
class YCursorImage;
class YDrawer;
class YSystemCursor;
class YWin32WindowData;
class YWindows;
struct YStyleInfo;

/// The window system: the layer between the control tree and the system's windows. Every
/// top-level control (editor window, dialog, popup) gets one native window of the framework's own
/// class; the controls inside are drawn by the framework, so the native window is a bare surface
/// that receives messages and shows a picture. It makes and destroys these windows, places them
/// in the host's parent window, follows their DPI scale, moves, sizes, shows, hides, maximises and
/// restores them, runs message and modal loops, paints them from a back buffer, sets mouse
/// cursors and reports mouse positions. The window procedure turns the system's messages into
/// control events.
///
/// A window's record (`YWin32WindowData`) is attached to its control under "W3WD"; every
/// per-window operation on a control without one does nothing and answers its empty result
/// (false, 0, null, or the rectangle {0, 0, -1, -1}). Rectangles handed to the framework are
/// inclusive. "Counted" operations run their system calls under a counting `YMessageLoopCounter`,
/// so that a message those calls cause on another thread is refused. One object per process,
/// owned by `YWindows`; GUI thread, except `ShowSystemWindow`.
class YWin32WindowSystem : public YWindowSystem
{
public:
    using HDC = YHeadlessWindows::HDC;
    using WPARAM = YHeadlessWindows::WPARAM;
    using LPARAM = YHeadlessWindows::LPARAM;
    using LRESULT = YHeadlessWindows::LRESULT;

    /// The window-style words of a popup (as created) and of a child of a native parent.
    static constexpr uint32_t kPopupStyle = 0x840B0000;
    static constexpr uint32_t kChildStyle = 0x440B0000;
    /// The tag of the window record in a control's attachment table, and its home place.
    static constexpr int32_t kWindowDataTag = 0x44573357; // 'W', '3', 'W', 'D'
    static constexpr int32_t kWindowDataHome = 7;
    /// Private messages: the end of a modal loop (lParam the dialog), show and hide.
    static constexpr uint32_t kEndModalMessage = YHeadlessWindows::WM_USER;
    static constexpr uint32_t kShowMessage = YHeadlessWindows::WM_USER + 2;
    static constexpr uint32_t kHideMessage = YHeadlessWindows::WM_USER + 3;

    YWin32WindowSystem();
    /// Unregisters the window class.
    ~YWin32WindowSystem() override;

    /// 3: the system reports the mouse leaving a window, and windows move live while dragged.
    void GetCapabilities(int32_t& out) override;
    /// Number 0, the class name and the description "Win32 native window-system".
    void GetInfo(YStyleInfo& out) override;
    /// Registers the window class "YWindow" + this object's address in hexadecimal and reads the
    /// DPI scale of the primary monitor (when "HDPI" is on and the process is DPI aware).
    void Initialize(YWindows* owner) override;
    void GetWorkAreaOfWindow(YRect& out, const YControl* control) override;
    void GetWorkArea(YRect& out, const YPoint* point) override;
    void SetInputEnabled(bool mouse, bool keyboard) override;
    /// Makes the native window of a control. Throws `YException` "Sorry, your system is out of
    /// resources.\n\nInformation: Could not create a window." after showing it when the system
    /// gives no window; the control then keeps no record. While the GPU setting is not 0 the window
    /// is painted through OpenGL; when its context cannot be made, the window and every later one
    /// are painted by software and the user is told why.
    void CreateSystemWindow(YControl* control, const YString& title, bool showInTaskbar, YPoint position,
                                    YSize size, bool embedded) override;
    void DestroySystemWindow(YControl* control) override;
    void RealizeWindow(YControl* control) override;
    double GetWindowScale(const YControl* control) override;
    double GetOpeningScale() override;
    double GetExtraScale() override;
    void UpdateWindowScale(YControl* control) override;
    void NotifyStyleChanged(YControl* control) override;
    void AttachToOwner(YControl* control, YControl* owner, bool attach) override;
    void SetParentWindow(YControl* control, HWND parent) override;
    HWND GetSystemHandle(const YControl* control) override;
    int32_t ReservedSlot17() override;
    bool IsSystemWindowVisible(const YControl* control) override;
    void UpdateTitle(YControl* control) override;
    void SetWindowPosition(YControl* control, YPoint point) override;
    void SetWindowRect(YControl* control, const YRect& rect) override;
    void GetSystemWindowRect(YRect& out, const YControl* control) override;
    bool BeginSystemDrag(YControl* control) override;
    void MaximizeWindow(YControl* control) override;
    void RestoreWindow(YControl* control) override;
    void MinimizeWindow(YControl* control) override;
    bool IsMaximized(const YControl* control) override;
    bool IsMinimized(const YControl* control) override;
    void ShowSystemWindow(YControl* control) override;
    void HideSystemWindow(YControl* control) override;
    void ActivateWindow(YControl* control) override;
    YControl* GetForegroundControl() override;
    /// Dispatches waiting messages: at most 1024, and stops after the eleventh paint or timer
    /// message in a row; nothing while the message permit is 0. Returns how many ran.
    int32_t ProcessPendingMessages() override;
    /// Dispatches messages until the control's modal result is set, its end message arrives or the
    /// queue ends; returns the last `GetMessageW` result.
    int32_t RunModalLoop(YControl* control) override;
    /// Sets the modal result (the first call wins) and posts the end message.
    void EndModalLoop(YControl* control, int32_t result) override;
    void RunMessageLoop() override;
    void QuitMessageLoop() override;
    void DrawDragFrame(YControl* control, int32_t x, int32_t y, int32_t width, int32_t height, bool show) override;
    /// Marks a rectangle of the root's window (right and bottom exclusive; null: all) for painting.
    void InvalidateSystemWindow(YControl& control, const RECT* rect) override;
    void UpdateSystemWindow(YControl& control) override;
    /// The window's drawer with its clip set to the whole drawer; null without a record.
    YDrawer* GetWindowDrawer(YControl& control) override;
    bool GetScreenShot(YControl* control, YBitmap& out) override;
    void SetMouseCapture(YControl* control, bool capture) override;
    /// A system cursor for the types 0 to 15 while system cursors are on, else the style's image.
    void SetMouseCursor(YControl* control, YCursorImage& image, int32_t type) override;
    void SetDefaultCursor(YControl* window, bool flag) override;
    void GetMousePosition(YPoint& out) override;
    void GetMousePositionInWindow(YPoint& out, const YControl* control) override;
    bool SetMousePositionInWindow(YControl* control, YPoint client) override;
    void TrackMouseLeave(YControl* control, bool track) override;
    /// 1 left, 2 middle, 4 right, 16 Ctrl, 32 Alt, 64 Shift.
    void GetMouseButtons(uint8_t& out) override;

    /// The window procedure of the class.
    static LRESULT YWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
    /// Paints the update rectangle (right and bottom exclusive) of the control's window: the
    /// control tree paints into the back buffer, which is copied to the window.
    void PaintWindow(YControl* control, const RECT& update, HDC dc);
    /// A native cursor from a style cursor image. Throws "Could not create system cursor.".
    std::unique_ptr<YSystemCursor> CreateSystemCursor(const YCursorImage& image);
    /// A hidden 1 x 1 tool window for timers and set-ups. Throws "Could not create temporary
    /// background window.".
    static HWND CreateHiddenWindow();
    static void DestroyHiddenWindow(HWND window) noexcept;

    /// The control's window record, null without one.
    static YWin32WindowData* FindWindowData(const YControl* control) noexcept;
    /// The primary monitor's DPI scale (1 unless "HDPI" is on and the process is DPI aware).
    double GetSystemScale() const noexcept override { return m_systemScale; }
    const YString& GetClassName() const noexcept { return m_className; }
    YWindows* GetOwner() const noexcept { return m_owner; }
    bool IsMouseInputEnabled() const noexcept { return m_mouseInput; }
    bool IsKeyboardInputEnabled() const noexcept { return m_keyboardInput; }
    bool AreSystemCursorsEnabled() const noexcept { return m_systemCursors; }
    void SetSystemCursorsEnabled(bool on) noexcept { m_systemCursors = on; }
    bool IsCursorWarpingAllowed() const noexcept { return m_cursorWarping; }
    void SetCursorWarpingAllowed(bool allowed) noexcept { m_cursorWarping = allowed; }
    uint32_t GetModalLoopStart() const noexcept { return m_modalLoopStart; }
    /// The window of the innermost modal loop running now, or null.
    YControl* GetModalLoopWindow() const noexcept { return m_modalLoops.empty() ? nullptr : m_modalLoops.back(); }
    int32_t GetProcessDpiAwareness() const noexcept { return m_processDpiAwareness; }
    YCriticalSection& GetPaintLock() noexcept { return m_paintLock; }

private:
    friend class YMessageLoopCounter;

    void CreateOpenGLContext(YControl& control, YWin32WindowData& data);

    YWindows* m_owner = nullptr;
    double m_systemScale = 1.0;
    uint32_t m_guiThread = 0;
    bool m_mouseInput = true;
    bool m_keyboardInput = true;
    bool m_systemCursors = false;
    bool m_cursorWarping = true;
    std::atomic<int32_t> m_loopCounter{0};
    uint64_t m_loopThread = 0;
    YCriticalSection m_counterLock;
    uint32_t m_modalLoopStart = 0;
    std::vector<YControl*> m_modalLoops;
    YString m_className;
    std::u16string m_classUnits;
    bool m_registered = false;
    int32_t m_processDpiAwareness = 0;
    YCriticalSection m_paintLock;
    YHeadlessWindows::GetDpiForWindowProc m_getDpiForWindow = nullptr;
    YHeadlessWindows::GetDpiForMonitorProc m_getDpiForMonitor = nullptr;
    YHeadlessWindows::GetProcessDpiAwarenessProc m_getAwareness = nullptr;
};

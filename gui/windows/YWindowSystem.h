#pragma once

#include "foundation/text/YString.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"
#include "platform/windows/YHeadlessWindows.h"

#include <cstdint>

class YBitmap;
class YControl;
class YCursorImage;
class YDrawer;
class YWindows;
struct YStyleInfo;

/// The window-system interface: the layer between the control tree and the native windows, its
/// operations in their fixed order. `YWin32WindowSystem` is the implementation on the system's
/// windows (the headless layer here). Every operation here has the empty behaviour and result
/// (nothing, false, 0, null, the rectangle {0, 0, -1, -1}); so has an implementation's operation
/// on a control without a native window. A control passed here is a window's root unless said
/// otherwise; rectangles handed to the framework are inclusive. One object per process, owned by
/// `YWindows`. GUI thread, except `ShowSystemWindow`.
class YWindowSystem
{
public:
    using HWND = YHeadlessWindows::HWND;
    using RECT = YHeadlessWindows::RECT;

    YWindowSystem() noexcept = default;
    YWindowSystem(const YWindowSystem&) = delete;
    YWindowSystem& operator=(const YWindowSystem&) = delete;
    virtual ~YWindowSystem();

    /// Capability bits: 1 the system reports the mouse leaving a window, 2 windows move live while
    /// dragged (the framework then draws no drag outline).
    virtual void GetCapabilities(int32_t& out);
    virtual void GetInfo(YStyleInfo& out);
    /// Prepares the window system for the GUI object that owns it.
    virtual void Initialize(YWindows* owner);
    virtual void GetWorkAreaOfWindow(YRect& out, const YControl* control);
    virtual void GetWorkArea(YRect& out, const YPoint* point);
    virtual void SetInputEnabled(bool mouse, bool keyboard);
    /// Makes the native window of a control; throws `YException` (after showing the message) when
    /// the system gives none.
    virtual void CreateSystemWindow(YControl* control, const YString& title, bool showInTaskbar, YPoint position,
                                    YSize size, bool embedded);
    virtual void DestroySystemWindow(YControl* control);
    virtual void RealizeWindow(YControl* control);
    virtual double GetWindowScale(const YControl* control);
    /// The scale a window gets once its native window shows on the primary monitor, as the
    /// screen is now (read afresh where a native screen can be reached); the base: the system's.
    virtual double GetOpeningScale();
    virtual double GetExtraScale();
    virtual void UpdateWindowScale(YControl* control);
    virtual void NotifyStyleChanged(YControl* control);
    virtual void AttachToOwner(YControl* control, YControl* owner, bool attach);
    virtual void SetParentWindow(YControl* control, HWND parent);
    virtual HWND GetSystemHandle(const YControl* control);
    virtual int32_t ReservedSlot17();
    virtual bool IsSystemWindowVisible(const YControl* control);
    virtual void UpdateTitle(YControl* control);
    virtual void SetWindowPosition(YControl* control, YPoint point);
    virtual void SetWindowRect(YControl* control, const YRect& rect);
    virtual void GetSystemWindowRect(YRect& out, const YControl* control);
    virtual bool BeginSystemDrag(YControl* control);
    virtual void MaximizeWindow(YControl* control);
    virtual void RestoreWindow(YControl* control);
    virtual void MinimizeWindow(YControl* control);
    virtual bool IsMaximized(const YControl* control);
    virtual bool IsMinimized(const YControl* control);
    virtual void ShowSystemWindow(YControl* control);
    virtual void HideSystemWindow(YControl* control);
    virtual void ActivateWindow(YControl* control);
    virtual YControl* GetForegroundControl();
    /// Dispatches waiting messages: at most 1024, and stops after the eleventh paint or timer
    /// message in a row; nothing while the message permit is 0. Returns how many ran.
    virtual int32_t ProcessPendingMessages();
    /// Dispatches messages until the control's modal result is set, its end message arrives or the
    /// queue ends; returns the last `GetMessageW` result.
    virtual int32_t RunModalLoop(YControl* control);
    /// Sets the modal result (the first call wins) and posts the end message.
    virtual void EndModalLoop(YControl* control, int32_t result);
    virtual void RunMessageLoop();
    virtual void QuitMessageLoop();
    virtual void DrawDragFrame(YControl* control, int32_t x, int32_t y, int32_t width, int32_t height, bool show);
    /// Marks a rectangle of the root's window (right and bottom exclusive; null: all) for painting.
    virtual void InvalidateSystemWindow(YControl& control, const RECT* rect);
    virtual void UpdateSystemWindow(YControl& control);
    /// The window's drawer with its clip set to the whole drawer; null without a record.
    virtual YDrawer* GetWindowDrawer(YControl& control);
    virtual bool GetScreenShot(YControl* control, YBitmap& out);
    virtual void SetMouseCapture(YControl* control, bool capture);
    /// A system cursor for the types 0 to 15 while system cursors are on, else the style's image.
    virtual void SetMouseCursor(YControl* control, YCursorImage& image, int32_t type);
    virtual void SetDefaultCursor(YControl* window, bool flag);
    virtual void GetMousePosition(YPoint& out);
    virtual void GetMousePositionInWindow(YPoint& out, const YControl* control);
    virtual bool SetMousePositionInWindow(YControl* control, YPoint client);
    virtual void TrackMouseLeave(YControl* control, bool track);
    /// 1 left, 2 middle, 4 right, 16 Ctrl, 32 Alt, 64 Shift.
    virtual void GetMouseButtons(uint8_t& out);


    /// The DPI scale of the primary monitor (1 unless the system reports another).
    virtual double GetSystemScale() const noexcept;
};

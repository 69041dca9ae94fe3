/*
 * Carries out the framework's window operations through Win32 calls: creation, placement, DPI
 * scale, message loops, mouse and painting requests. Each window has a record attached to its
 * control, and most methods look that record up first and do nothing without it. The native
 * window's user data points back to the control. Many native calls run under a
 * YMessageLoopCounter, which marks the current thread as the loop thread while they last.
 * Initialize has to come before the first window, because it registers the window class and finds
 * the DPI functions and the system scale.
 */
#include "gui/windows/YWin32WindowSystem.h"

#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/styles/YStyleInfo.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YMessageLoopCounter.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWindows.h"
#include "platform/windows/YNativeWindowLayer.h"
#include "runtime/module/YModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using W = YHeadlessWindows;

namespace
{

// Inclusive rectangles for the framework: right and bottom one less.
YRect Inclusive(const W::RECT& r)
{
    // A native work area of 0, 0, 1920, 1040 becomes 0, 0, 1919, 1039, so a width is right - left
    // + 1 from here on.
    return YRect{r.left, r.top, r.right - 1, r.bottom - 1};
}

// Empty under the inclusive convention: the width is -1 - 0 + 1 = 0.
const YRect kNoRect{0, 0, -1, -1};

} // namespace

YWin32WindowSystem::YWin32WindowSystem() = default;

YWin32WindowSystem::~YWin32WindowSystem()
{
    // Windows refuses to unregister a class that still has windows, so they must be gone before
    // this object is.
    if (m_registered)
        W::UnregisterClassW(m_classUnits.c_str(), nullptr);
}

YWin32WindowData* YWin32WindowSystem::FindWindowData(const YControl* control) noexcept
{
    if (control == nullptr)
        return nullptr;
    // The cast relies on this tag and place being used for no other type of attached object.
    return static_cast<YWin32WindowData*>(control->Attachments().GetObject(kWindowDataTag, kWindowDataHome));
}

void YWin32WindowSystem::GetCapabilities(int32_t& out)
{
    out = 3;
}

void YWin32WindowSystem::GetInfo(YStyleInfo& out)
{
    out.first = 0;
    out.name = YString::FromLiteral("YWin32WindowSystem");
    out.description = YString::FromLiteral("Win32 native window-system");
}

void YWin32WindowSystem::Initialize(YWindows* owner)
{
    m_owner = owner;
    // The thread that calls Initialize counts as the GUI thread; ShowSystemWindow compares against
    // it.
    m_guiThread = W::GetCurrentThreadId();
    // Two hex digits for each byte of a pointer and one for the terminator: 17 characters in a
    // 64-bit process.
    char hex[2 * sizeof(void*) + 1];
    // The object's address makes the class name its own, so two window systems alive in one
    // process do not clash. An object at 0x1F40 registers "YWindow1F40".
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    m_className = YString("YWindow");
    m_className.Append(YString(hex));
    m_classUnits = m_className.ToStdU16();
    W::WNDCLASSEXW windowClass;
    // Without CS_DBLCLKS Windows sends no double-click messages to windows of this class.
    windowClass.style = W::CS_DBLCLKS | W::CS_PARENTDC;
    windowClass.lpfnWndProc = &YWin32WindowSystem::YWindowProc;
    windowClass.lpszClassName = m_classUnits.c_str();
    if (W::RegisterClassExW(&windowClass) == 0)
        throw YException("Could not register the window class.");
    m_registered = true;
    m_systemCursors = true;
    // With HDPI off the function pointers stay unset and the system scale keeps its initial value.
    if (!YGPUSettings::Get().hdpi)
        return;
    // Only modules already loaded are asked; a missing function keeps its fallback.
    if (void* user32 = W::GetModuleHandleA("user32.dll"))
        m_getDpiForWindow = reinterpret_cast<W::GetDpiForWindowProc>(W::GetProcAddress(user32, "GetDpiForWindow"));
    if (void* shcore = W::GetModuleHandleA("SHCore.dll"))
    {
        m_getDpiForMonitor = reinterpret_cast<W::GetDpiForMonitorProc>(W::GetProcAddress(shcore, "GetDpiForMonitor"));
        m_getAwareness = reinterpret_cast<W::GetProcessDpiAwarenessProc>(W::GetProcAddress(shcore, "GetProcessDpiAwareness"));
    }
    if (m_getAwareness != nullptr)
        m_getAwareness(nullptr, &m_processDpiAwareness);
    // Awareness 0 means that the process is DPI unaware; the system scale then keeps its initial
    // value.
    if (m_processDpiAwareness != 0 && m_getDpiForMonitor != nullptr)
    {
        uint32_t dpiX = 0, dpiY = 0;
        const W::HMONITOR primary = W::MonitorFromPoint(W::POINT{0, 0}, W::MONITOR_DEFAULTTOPRIMARY);
        // 96 DPI is scale 1, so 144 DPI gives 1.5. A lower value such as 72 DPI would give 0.75
        // and is raised to 1.
        if (m_getDpiForMonitor(primary, W::MDT_EFFECTIVE_DPI, &dpiX, &dpiY) == 0)
            m_systemScale = std::max(dpiX / 96.0, 1.0);
    }
}

void YWin32WindowSystem::GetWorkAreaOfWindow(YRect& out, const YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    // A control without a window gets the primary monitor's work area, which is what a null point
    // asks for.
    if (data == nullptr || data->window == nullptr)
    {
        GetWorkArea(out, nullptr);
        return;
    }
    W::MONITORINFO info;
    W::GetMonitorInfoW(W::MonitorFromWindow(data->window, W::MONITOR_DEFAULTTONEAREST), &info);
    out = Inclusive(info.rcWork);
}

void YWin32WindowSystem::GetWorkArea(YRect& out, const YPoint* point)
{
    W::RECT work;
    // A point outside every monitor still gets an answer, from the nearest one.
    if (point != nullptr)
    {
        W::MONITORINFO info;
        W::GetMonitorInfoW(W::MonitorFromPoint(W::POINT{point->x, point->y}, W::MONITOR_DEFAULTTONEAREST), &info);
        work = info.rcWork;
    }
    else
        W::SystemParametersInfoW(W::SPI_GETWORKAREA, 0, &work, 0);
    out = Inclusive(work);
}

void YWin32WindowSystem::SetInputEnabled(bool mouse, bool keyboard)
{
    m_mouseInput = mouse;
    m_keyboardInput = keyboard;
}

void YWin32WindowSystem::CreateSystemWindow(YControl* control, const YString& title, bool showInTaskbar,
                                            YPoint position, YSize size, bool embedded)
{
    // A control that already has a record keeps its window; the second request is ignored.
    if (control == nullptr || FindWindowData(control) != nullptr)
        return;
    auto record = std::make_unique<YWin32WindowData>(control);
    YWin32WindowData* data = record.get();
    data->system = this;
    data->embedded = embedded;
    data->scale = m_systemScale;
    // The control owns the record from here on, and the raw pointer stays valid until the
    // attachment is removed. The record is attached before the window exists, so until then its
    // window handle is null.
    if (!control->Attachments().SetOwned(kWindowDataTag, kWindowDataHome, std::move(record)))
        throw YException("The control has no free attachment place.");
    const uint32_t exStyle = W::WS_EX_TOPMOST | W::WS_EX_ACCEPTFILES | (showInTaskbar ? 0u : W::WS_EX_TOOLWINDOW);
    const std::u16string name = title.ToStdU16();
    // An embedded window starts at the origin whatever position was asked for, because the host
    // places it.
    const int32_t x = embedded ? 0 : position.x;
    const int32_t y = embedded ? 0 : position.y;
    data->positionX = x;
    data->positionY = y;
    const HWND window = W::CreateWindowExW(exStyle, m_classUnits.c_str(), name.c_str(), kPopupStyle, x, y, size.width,
                                           size.height, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr)
    {
        // No caller may go on with a window that does not exist: the message is shown and raised.
        static const char* const kMessage = "Sorry, your system is out of resources.\n\nInformation: Could not create a window.";
        // Removing the record first leaves the control as it was before the call, so a later
        // attempt is not turned away by the check at the top.
        control->Attachments().Remove(kWindowDataTag, kWindowDataHome);
        ShowErrorMessage(YString(kMessage));
        throw YException(kMessage);
    }
    data->window = window;
    if (!embedded)
        control->SetPosition(x, y);
    // Set once creation has returned, so messages that Windows sends during CreateWindowExW find
    // no control in the user data.
    W::SetWindowLongPtrW(window, W::GWLP_USERDATA, static_cast<int64_t>(reinterpret_cast<intptr_t>(control)));
    // SetParentWindow may ask for the same timer again; Windows then replaces timer 0 of this
    // window instead of adding a second one.
    if (embedded && m_processDpiAwareness != 0)
        W::SetTimer(window, 0, 200, nullptr);
    // The owner lists the window before the control hears of it, and the OpenGL context comes
    // last, when both already know the window.
    if (m_owner != nullptr)
        m_owner->AddWindow(*control);
    control->OnSystemWindowCreated();
    if (YGPUSettings::Get().enable != 0)
        CreateOpenGLContext(*control, *data);
}

void YWin32WindowSystem::CreateOpenGLContext(YControl& control, YWin32WindowData& data)
{
    if (data.gl.CreateWindowContext(data.window))
    {
        // A new paint target: the kept frame decides from now on whether paints repaint everything.
        control.SetPaintTarget(new YPaintTarget, true);
        // The record itself answers the drawer's questions about the window, so it has to live as
        // long as the context does.
        data.gl.AttachWindow(&data);
        return;
    }
    // The window, and every later one, is painted by software.
    YGPUSettings::Get().DisableOpenGLForProcess();
    // GPU drawing is already off when the message is shown, so a window created meanwhile does not
    // try OpenGL and fail again.
    YString text("Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. Please "
                 "consider buying a modern graphics card. If this occurs commonly, use software settings to disable "
                 "GPU acceleration permanently.\n\nInformation: ");
    text.Append(data.gl.LastError());
    ShowErrorMessage(text);
}

void YWin32WindowSystem::DestroySystemWindow(YControl* control)
{
    YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    // The context is released while its window still exists.
    if (data->gl.HasContext())
        data->gl.ReleaseWindowContext();
    if (data->window != nullptr)
    {
        // Clearing the user data first keeps the messages that DestroyWindow sends, such as
        // WM_DESTROY, from finding the control.
        W::SetWindowLongPtrW(data->window, W::GWLP_USERDATA, 0);
        YMessageLoopCounter counter(*this, false);
        W::DestroyWindow(data->window);
        // The record's destructor destroys any window it still holds, so the handle must be null
        // before the record is removed below.
        data->window = nullptr;
    }
    // This frees the record; data must not be used after this line.
    control->Attachments().Remove(kWindowDataTag, kWindowDataHome);
    if (m_owner != nullptr)
        m_owner->RemoveWindow(*control);
    // Called last, when the control has neither record nor window, so it could ask for a new
    // window from here.
    control->OnSystemWindowDestroyed();
}

void YWin32WindowSystem::RealizeWindow(YControl* control)
{
    UpdateWindowScale(control);
}

double YWin32WindowSystem::GetWindowScale(const YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    // The window's own scale counts only in a DPI-aware process with HDPI on; otherwise all
    // windows share the system scale.
    if (YGPUSettings::Get().hdpi && m_processDpiAwareness != 0 && data != nullptr)
        return data->scale;
    return m_systemScale;
}

double YWin32WindowSystem::GetOpeningScale()
{
    // Shown in a native system's window, the window follows the DPI of its monitor (as
    // `SetParentWindow` and `UpdateWindowScale` make it).
    YNativeWindowLayer* const layer = W::GetNativeLayer();
    if (!YGPUSettings::Get().hdpi || layer == nullptr || m_getDpiForMonitor == nullptr || layer->ReadScreen() == 0)
        return m_systemScale;
    uint32_t dpiX = 0, dpiY = 0;
    const W::HMONITOR primary = W::MonitorFromPoint(W::POINT{0, 0}, W::MONITOR_DEFAULTTOPRIMARY);
    // The system scale steps in when the query fails or reports 0 DPI. There is no lower bound of
    // 1 here: 72 DPI gives 0.75.
    return m_getDpiForMonitor(primary, W::MDT_EFFECTIVE_DPI, &dpiX, &dpiY) == 0 && dpiX > 0 ? dpiX / 96.0 : m_systemScale;
}

double YWin32WindowSystem::GetExtraScale()
{
    return 1.0;
}

void YWin32WindowSystem::UpdateWindowScale(YControl* control)
{
    YWin32WindowData* data = FindWindowData(control);
    if (!YGPUSettings::Get().hdpi || m_processDpiAwareness == 0 || data == nullptr || data->window == nullptr)
        return;
    double scale = m_systemScale;
    // The window's own DPI is preferred; the monitor's is asked only where GetDpiForWindow was not
    // found. With neither function the system scale applies.
    if (m_getDpiForWindow != nullptr)
        scale = m_getDpiForWindow(data->window) / 96.0;
    else if (m_getDpiForMonitor != nullptr)
    {
        // The monitor of the window's top left corner, as the system's own answer for a window
        // goes by: the window grows and shrinks from there as its DPI changes.
        YRect r;
        GetSystemWindowRect(r, control);
        uint32_t dpiX = 0, dpiY = 0;
        if (m_getDpiForMonitor(W::MonitorFromPoint(W::POINT{r.left, r.top}, W::MONITOR_DEFAULTTONEAREST),
                               W::MDT_EFFECTIVE_DPI, &dpiX, &dpiY) == 0)
            scale = std::max(dpiX / 96.0, 1.0);
    }
    // The tolerance keeps rounding noise from triggering a rescale. A window going from 96 to 144
    // DPI calls Rescale(1.0, 1.5).
    if (std::fabs(scale - data->scale) >= 1e-10)
    {
        const double old = data->scale;
        // Stored before Rescale runs: if the control's new size leads back here through
        // SetWindowRect, the scales already agree and the recursion ends.
        data->scale = scale;
        control->Rescale(old, scale);
    }
}

void YWin32WindowSystem::NotifyStyleChanged(YControl*) {}

void YWin32WindowSystem::AttachToOwner(YControl* control, YControl* owner, bool attach)
{
    const YWin32WindowData* data = FindWindowData(control);
    // Only attaching does something; a request to detach leaves the parent and the style as they
    // are.
    if (!attach || data == nullptr)
        return;
    const YWin32WindowData* ownerData = FindWindowData(owner);
    // An owner without a window gives a null parent, which for SetParent means the desktop.
    W::SetParent(data->window, ownerData != nullptr ? ownerData->window : nullptr);
    W::SetWindowLongW(data->window, W::GWL_STYLE, static_cast<int32_t>(kChildStyle));
    UpdateWindowScale(control);
}

void YWin32WindowSystem::SetParentWindow(YControl* control, HWND parent)
{
    YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    {
        YMessageLoopCounter counter(*this, false);
        // Inside the host's window the window starts at its origin, wherever it was made.
        if (parent != nullptr)
            W::SetWindowPos(data->window, nullptr, 0, 0, 0, 0, W::SWP_NOSIZE | W::SWP_NOZORDER | W::SWP_NOACTIVATE);
        W::SetParent(data->window, parent); // a refusal is ignored: style and record follow anyway
        W::SetWindowLongW(data->window, W::GWL_STYLE, static_cast<int32_t>(parent != nullptr ? kChildStyle : kPopupStyle));
    }
    // Remembering the host changes later calls: SetWindowPosition does nothing, SetWindowRect
    // changes only the size, and ActivateWindow brings the host forward. A null parent undoes this
    // and gives the window its popup style back.
    data->hostParent = parent;
    // Inside a native system's window the process can have become aware: asked again, and the
    // window then follows its DPI as every embedded window of an aware process does (a window
    // made again for a reopened editor too).
    if (parent != nullptr && m_processDpiAwareness == 0 && m_getAwareness != nullptr)
        m_getAwareness(nullptr, &m_processDpiAwareness);
    if (parent != nullptr && m_processDpiAwareness != 0)
        W::SetTimer(data->window, 0, 200, nullptr);
    UpdateWindowScale(control);
}

YWin32WindowSystem::HWND YWin32WindowSystem::GetSystemHandle(const YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    return data != nullptr ? data->window : nullptr;
}

int32_t YWin32WindowSystem::ReservedSlot17()
{
    return 0;
}

bool YWin32WindowSystem::IsSystemWindowVisible(const YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return false;
    YMessageLoopCounter counter(*this, false);
    // Windows also looks at the parents, so a window inside a hidden host counts as not visible.
    return W::IsWindowVisible(data->window);
}

void YWin32WindowSystem::UpdateTitle(YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    const std::u16string title = control->GetCaptionText().ToStdU16();
    YMessageLoopCounter counter(*this, false);
    W::SetWindowTextW(data->window, title.c_str());
}

void YWin32WindowSystem::SetWindowPosition(YControl* control, YPoint point)
{
    YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    if (data->hostParent != nullptr)
        return; // the host places a window inside its own; the framework's points are the screen's
    {
        YMessageLoopCounter counter(*this, false);
        // The zero size is ignored because of SWP_NOSIZE.
        W::SetWindowPos(data->window, nullptr, point.x, point.y, 0, 0,
                        W::SWP_NOACTIVATE | W::SWP_NOZORDER | W::SWP_NOSIZE);
        data->positionX = point.x;
        data->positionY = point.y;
    }
    // The move may have brought the window to a monitor with another DPI.
    UpdateWindowScale(control);
}

void YWin32WindowSystem::SetWindowRect(YControl* control, const YRect& rect)
{
    YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    // Both edges belong to the rectangle: left 10 and right 109 make a width of 100.
    const int32_t width = rect.right - rect.left + 1;
    const int32_t height = rect.bottom - rect.top + 1;
    {
        YMessageLoopCounter counter(*this, false);
        // A window inside the host's window keeps the place the host gave it: only its size follows.
        if (data->embedded || data->hostParent != nullptr)
            W::SetWindowPos(data->window, nullptr, 0, 0, width, height,
                            W::SWP_NOACTIVATE | W::SWP_NOZORDER | W::SWP_NOMOVE);
        else
            W::SetWindowPos(data->window, nullptr, rect.left, rect.top, width, height,
                            W::SWP_NOACTIVATE | W::SWP_NOZORDER);
    }
    UpdateWindowScale(control);
}

void YWin32WindowSystem::GetSystemWindowRect(YRect& out, const YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    // Set first, so that a missing window and a failed query both give the empty rectangle.
    out = kNoRect;
    if (data == nullptr || data->window == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    W::RECT r;
    if (W::GetWindowRect(data->window, &r))
        out = Inclusive(r);
}

bool YWin32WindowSystem::BeginSystemDrag(YControl*)
{
    return false;
}

void YWin32WindowSystem::MaximizeWindow(YControl* control)
{
    YWin32WindowData* data = FindWindowData(control);
    // Turning away a second call protects the saved rectangle, which would otherwise be
    // overwritten with the maximised one.
    if (data == nullptr || data->maximized)
        return;
    YMessageLoopCounter counter(*this, false);
    data->maximized = true;
    // Must come before the move, as RestoreWindow goes back to this rectangle.
    W::GetWindowRect(data->window, &data->savedRect);
    YRect work;
    GetWorkAreaOfWindow(work, control->GetRoot());
    // The work area is inclusive, so 1 is added to get the size that MoveWindow expects.
    W::MoveWindow(data->window, work.left, work.top, work.right - work.left + 1, work.bottom - work.top + 1, true);
}

void YWin32WindowSystem::RestoreWindow(YControl* control)
{
    YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    // A minimised window is only brought back by Windows; the maximised mark is cleared and the
    // saved rectangle is not applied.
    if (W::IsIconic(data->window))
    {
        W::ShowWindow(data->window, W::SW_RESTORE);
        data->maximized = false;
        return;
    }
    if (!data->maximized)
        return;
    data->maximized = false;
    const W::RECT& r = data->savedRect;
    // The saved rectangle is in native form with exclusive edges, so 100 to 900 is a width of 800
    // with no 1 added. The test skips the initial 0, 0, -1, -1, which holds no saved place.
    if (r.right >= r.left && r.bottom >= r.top)
        W::MoveWindow(data->window, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
}

void YWin32WindowSystem::MinimizeWindow(YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    W::ShowWindow(data->window, W::SW_MINIMIZE);
}

bool YWin32WindowSystem::IsMaximized(const YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    // Maximising is done by moving the window, so the record's own mark is asked here, whereas the
    // minimised state comes from Windows.
    return data != nullptr && data->window != nullptr && data->maximized;
}

bool YWin32WindowSystem::IsMinimized(const YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    return data != nullptr && W::IsIconic(data->window);
}

void YWin32WindowSystem::ShowSystemWindow(YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    // On another thread the request is posted to the window instead, and the call returns without
    // waiting for the window to appear.
    if (W::GetCurrentThreadId() == m_guiThread)
        W::ShowWindow(data->window, W::SW_SHOWNORMAL);
    else
        W::PostMessageW(data->window, kShowMessage, 0, 0);
}

void YWin32WindowSystem::HideSystemWindow(YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    W::ShowWindow(data->window, W::SW_HIDE);
    if (m_owner != nullptr)
    {
        // Presses that reach the windows below within 100 ms belong to the hidden one.
        const int64_t now = W::timeGetTime();
        // Times are in milliseconds: hiding at 5000 suppresses presses until 5100.
        m_owner->suppressionStart = now;
        m_owner->suppressionEnd = now + 100;
    }
}

void YWin32WindowSystem::ActivateWindow(YControl* control)
{
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    W::ReleaseCapture();
    // A child window cannot be the foreground window, so the host's window is brought forward in
    // its place.
    W::SetForegroundWindow(data->hostParent != nullptr ? data->hostParent : data->window);
    // An embedded window takes the keyboard focus only when the settings allow plug-in keyboard
    // input; otherwise the focus is left where it is.
    if (YGPUSettings::Get().enablePluginKeyboardInput || !data->embedded)
        W::SetFocus(data->window);
}

YControl* YWin32WindowSystem::GetForegroundControl()
{
    const HWND window = W::GetForegroundWindow();
    // Only a window served by YWindowProc keeps a control pointer in its user data; in any other
    // window the value could mean anything. The result can still be null while a window is being
    // made or destroyed.
    if (window == nullptr ||
        W::GetWindowLongPtrW(window, W::GWLP_WNDPROC) !=
            static_cast<int64_t>(reinterpret_cast<uintptr_t>(&YWin32WindowSystem::YWindowProc)))
        return nullptr;
    return reinterpret_cast<YControl*>(static_cast<intptr_t>(W::GetWindowLongPtrW(window, W::GWLP_USERDATA)));
}

int32_t YWin32WindowSystem::ProcessPendingMessages()
{
    if (YWindows::MessagePumpEnabled.load() == 0)
        return 0;
    YMessageLoopCounter counter(*this, false);
    int32_t dispatched = 0;
    int32_t paintRun = 0;
    W::MSG message;
    // At most 1024 messages are handled in one call, so a steady stream of them cannot hold the
    // caller for good.
    while (dispatched < 1024 && W::PeekMessageW(&message, nullptr, 0, 0, W::PM_REMOVE))
    {
        W::TranslateMessage(&message);
        W::DispatchMessageW(&message);
        ++dispatched;
        if (message.message == W::WM_PAINT || message.message == W::WM_TIMER)
        {
            // Paint and timer messages are produced again as long as there is a reason for them,
            // so a queue of them may never run dry. The eleventh in a row ends the call; any other
            // message starts the count again.
            if (++paintRun == 11)
                break;
        }
        else
            paintRun = 0;
    }
    return dispatched;
}

int32_t YWin32WindowSystem::RunModalLoop(YControl* control)
{
    m_modalLoopStart = W::timeGetTime();
    // Modal loops can nest, and the innermost control is last in the list.
    m_modalLoops.push_back(control);
    struct Leave
    {
        std::vector<YControl*>& loops;
        // The destructor removes the entry on every way out, also when a dispatched message
        // throws.
        ~Leave() { loops.pop_back(); }
    } leave{m_modalLoops};
    W::MSG message;
    int32_t result = 0;
    for (;;)
    {
        result = W::GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT. The modal result is looked at as well, since it may
        // have been set while the loop was waiting.
        if (result == 0 || control->GetModalResult() != 0)
            break;
        // The message names its control, so an end message meant for another modal loop does not
        // stop this one and is dispatched like the rest.
        if (message.message == kEndModalMessage &&
            message.lParam == static_cast<LPARAM>(reinterpret_cast<intptr_t>(control)))
            break;
        W::TranslateMessage(&message);
        W::DispatchMessageW(&message);
        if (control->GetModalResult() != 0)
            break;
    }
    // This is the last GetMessageW result, 0 after a quit message; the dialog's own answer is read
    // from the control.
    return result;
}

void YWin32WindowSystem::EndModalLoop(YControl* control, int32_t result)
{
    // The first result stands: once a nonzero one is set, later calls change nothing.
    if (control == nullptr || control->GetModalResult() != 0)
        return;
    // Set before posting, so the loop finds the result when the message wakes it from GetMessageW.
    control->SetModalResult(result);
    if (const YWin32WindowData* data = FindWindowData(control))
        W::PostMessageW(data->window, kEndModalMessage, 0, static_cast<LPARAM>(reinterpret_cast<intptr_t>(control)));
}

void YWin32WindowSystem::RunMessageLoop()
{
    // The counter stays raised for as long as the loop runs, not just for a single call.
    YMessageLoopCounter counter(*this, false);
    W::MSG message;
    while (W::GetMessageW(&message, nullptr, 0, 0) != 0)
    {
        W::TranslateMessage(&message);
        W::DispatchMessageW(&message);
    }
}

void YWin32WindowSystem::QuitMessageLoop()
{
    // The quit message goes to the calling thread's queue, so this has to run on the thread whose
    // loop is to end.
    W::PostQuitMessage(0);
}

void YWin32WindowSystem::InvalidateSystemWindow(YControl& control, const RECT* rect)
{
    // The window belongs to the root control, so the rectangle is in the root window's client
    // coordinates; a null one means the whole client area.
    const YWin32WindowData* data = FindWindowData(control.GetRoot());
    if (data != nullptr)
        W::InvalidateRect(data->window, rect, false);
}

void YWin32WindowSystem::UpdateSystemWindow(YControl& control)
{
    const YWin32WindowData* data = FindWindowData(control.GetRoot());
    if (data == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    // Windows sends WM_PAINT directly, past the queue, and only if some part is invalid; the
    // painting is done when this returns.
    W::UpdateWindow(data->window);
}

YDrawer* YWin32WindowSystem::GetWindowDrawer(YControl& control)
{
    YWin32WindowData* data = FindWindowData(&control);
    if (data == nullptr)
        return nullptr;
    if (data->gl.HasContext())
        return &data->gl;
    // A clip left over from earlier drawing is widened to the whole back buffer; for 800 by 600
    // that is 0, 0, 799, 599.
    data->drawer.SetClipRect(YRect{0, 0, data->drawer.GetWidth() - 1, data->drawer.GetHeight() - 1});
    return &data->drawer;
}

bool YWin32WindowSystem::GetScreenShot(YControl* control, YBitmap& out)
{
    control->RepaintNow();
    control->RepaintNow();
    if (YWin32WindowData* data = FindWindowData(control))
    {
        if (data->gl.HasContext())
        {
            data->gl.GetScreenShot(out);
            return true;
        }
        out.CopyFrom(data->backBuffer);
        // Makes the copy fully opaque, whatever alpha the painting left in the back buffer.
        out.SetAlpha(255);
    }
    return true;
}

void YWin32WindowSystem::SetMouseCapture(YControl* control, bool capture)
{
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    if (capture)
        W::SetCapture(data->window);
    else
        W::ReleaseCapture();
}

void YWin32WindowSystem::SetDefaultCursor(YControl*, bool) {}

void YWin32WindowSystem::GetMousePosition(YPoint& out)
{
    YMessageLoopCounter counter(*this, false);
    W::POINT p;
    W::GetCursorPos(&p);
    out = YPoint{p.x, p.y};
}

void YWin32WindowSystem::GetMousePositionInWindow(YPoint& out, const YControl* control)
{
    out = YPoint{};
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return;
    YMessageLoopCounter counter(*this, false);
    W::POINT p;
    W::GetCursorPos(&p);
    // The cursor position comes in screen coordinates and is converted to the window's client
    // area.
    W::ScreenToClient(data->window, &p);
    out = YPoint{p.x, p.y};
}

bool YWin32WindowSystem::SetMousePositionInWindow(YControl* control, YPoint client)
{
    if (!m_cursorWarping)
        return false;
    const YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr)
        return false;
    YMessageLoopCounter counter(*this, false);
    W::POINT target{client.x, client.y};
    W::ClientToScreen(data->window, &target);
    W::POINT now;
    W::GetCursorPos(&now);
    // When the pointer is already in place, nothing is moved and waiting mouse moves stay in the
    // queue.
    if (now.x != target.x || now.y != target.y)
    {
        if (!W::SetCursorPos(target.x, target.y))
            return false;
        // The moves that were waiting would undo the warp.
        W::MSG message;
        // The null window makes this take the waiting moves of all windows of this thread, not
        // just those of this one.
        while (W::PeekMessageW(&message, nullptr, W::WM_MOUSEMOVE, W::WM_MOUSEMOVE, W::PM_REMOVE))
        {
        }
    }
    return true;
}

void YWin32WindowSystem::TrackMouseLeave(YControl* control, bool track)
{
    const YWin32WindowData* data = FindWindowData(control);
    if (!track || data == nullptr)
        return;
    W::TRACKMOUSEEVENT request;
    request.dwFlags = W::TME_LEAVE;
    request.hwndTrack = data->window;
    // Windows answers a request with one WM_MOUSELEAVE and then forgets it, so tracking has to be
    // asked for again when the mouse returns.
    W::TrackMouseEvent(&request);
}

void YWin32WindowSystem::GetMouseButtons(uint8_t& out)
{
    // The top bit says that the key is down at this moment.
    const auto down = [](int32_t key) { return (W::GetAsyncKeyState(key) & 0x8000) != 0; };
    // Left button with Shift gives 0x01 | 0x40 = 0x41.
    out = static_cast<uint8_t>((down(W::VK_LBUTTON) ? 0x01 : 0) | (down(W::VK_MBUTTON) ? 0x02 : 0) |
                               (down(W::VK_RBUTTON) ? 0x04 : 0) | (down(W::VK_CONTROL) ? 0x10 : 0) |
                               (down(W::VK_MENU) ? 0x20 : 0) | (down(W::VK_SHIFT) ? 0x40 : 0));
}

YWin32WindowSystem::HWND YWin32WindowSystem::CreateHiddenWindow()
{
    // STATIC is a class of Windows itself, so this window needs no registration and its messages
    // do not go to YWindowProc. It is made without WS_VISIBLE, and the caller hands it back to
    // DestroyHiddenWindow.
    const HWND window =
        W::CreateWindowExW(W::WS_EX_TOOLWINDOW, u"STATIC", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr)
        throw YException("Could not create temporary background window.");
    return window;
}

void YWin32WindowSystem::DestroyHiddenWindow(HWND window) noexcept
{
    // A null handle is accepted. Windows lets only the thread that created a window destroy it, so
    // both calls belong on the same thread.
    if (window != nullptr)
        W::DestroyWindow(window);
}

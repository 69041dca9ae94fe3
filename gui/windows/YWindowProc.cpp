// The window procedure of the framework's window class: messages become control events, window
// operations or the default processing.
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/text/YStringArray.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YMessageLoopCounter.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "runtime/files/YFile.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>

using W = YHeadlessWindows;
using HWND = W::HWND;
using WPARAM = W::WPARAM;
using LPARAM = W::LPARAM;
using LRESULT = W::LRESULT;

namespace
{

/// The modal result of a window closed without an answer, as the controls' own close gives it:
/// "cancel", which no caller takes for a choice.
constexpr int32_t kClosedResult = 2;

// Takes the low 16 bits as a signed number, because packed coordinates go negative left of or
// above the origin: 0xFFF6 gives -10, not 65526.
int32_t LowSigned(uint64_t v)
{
    return static_cast<int16_t>(v & 0xFFFF);
}

// The same for bits 16 to 31. An lParam of 0x0005FFF6 is the point (-10, 5), and a wheel wParam
// with 0xFF88 in these bits is a turn of -120.
int32_t HighSigned(uint64_t v)
{
    return static_cast<int16_t>((v >> 16) & 0xFFFF);
}

// True while the current time lies in [suppressionStart, suppressionEnd). An end of 0 means no
// suppression, and a time outside the interval resets the end to 0, so later calls leave at the
// first test. Without an owner nothing is suppressed.
bool InSuppression(YWindows* owner)
{
    if (owner == nullptr || owner->suppressionEnd == 0)
        return false;
    const int64_t now = W::timeGetTime();
    if (now >= owner->suppressionStart && now < owner->suppressionEnd)
        return true;
    owner->suppressionEnd = 0;
    return false;
}

// Turns a mouse message into one control event and returns what ProcessEvent gave. 0 means that
// nothing used it, which the double-click case relies on to try again as a press. `fresh` takes
// position and modifiers from the control instead of the message parameters, and `press` marks
// input that may activate the window.
int32_t WndProcMouse(YWin32WindowSystem& ws, WPARAM wParam, LPARAM lParam, YControl* control, int32_t kind,
                     int32_t wheel, bool fresh, bool press)
{
    return YCatchAll::Run("WndProcMouse", int32_t{0}, [&]() -> int32_t {
        if (!ws.IsMouseInputEnabled() || !control->IsInputAllowed())
        {
            control->UpdateKeyboardFocusOnMouse();
            return 0;
        }
        YPoint position{LowSigned(static_cast<uint64_t>(lParam)), HighSigned(static_cast<uint64_t>(lParam))};
        const YWin32WindowData* data = YWin32WindowSystem::FindWindowData(control);
        const bool focused = data != nullptr && W::GetFocus() == data->window;
        const bool embedded = data != nullptr && data->embedded;
        // A window without the keyboard focus goes through the activation rules first. An embedded
        // window skips them while enablePluginKeyboardInput is off, and its input goes straight on
        // to the event. A control without window data counts as neither focused nor embedded.
        if (!focused && (YGPUSettings::Get().enablePluginKeyboardInput || !embedded))
        {
            // An inactive window: a press (or a window that takes input while inactive) activates it;
            // the other input reaches it only while its open popup leaves it the input.
            const YControl* const popup = control->FindTopOpenPopup();
            if (press || control->HasFlag(YControlFlag::WindowInputWhenInactive))
                control->ReturnActivation();
            else if (popup == nullptr || !popup->LeavesInputTo(*control))
            {
                control->UpdateKeyboardFocusOnMouse();
                return 0;
            }
        }
        uint8_t buttons = 0;
        // Wheel messages carry screen coordinates in lParam, and the press retried after an unused
        // double click belongs where the cursor is now, so both calls ask the control instead.
        if (fresh)
        {
            control->GetMousePosition(position);
            buttons = control->GetModifierKeys();
        }
        else
        {
            // The MK_ flags of a mouse message have no bit for Alt, so its state is asked
            // separately. The top bit of GetAsyncKeyState means that the key is down.
            buttons = static_cast<uint8_t>(((wParam & W::MK_LBUTTON) ? YControlEvent::kLeftButton : 0) |
                                           ((wParam & W::MK_MBUTTON) ? YControlEvent::kMiddleButton : 0) |
                                           ((wParam & W::MK_RBUTTON) ? YControlEvent::kRightButton : 0) |
                                           ((wParam & W::MK_CONTROL) ? YControlEvent::kControl : 0) |
                                           ((wParam & W::MK_SHIFT) ? YControlEvent::kShift : 0) |
                                           ((W::GetAsyncKeyState(W::VK_MENU) & 0x8000) ? YControlEvent::kAlt : 0));
        }
        // This test stands after the activation, so a suppressed press still activates its window.
        // The answer 1 counts as used: a suppressed double click is therefore not sent again as a
        // press. Moves pass even during the suppression.
        if (kind != YControlEvent::kMouseMove && InSuppression(ws.GetOwner()))
            return 1;
        YControlEvent event;
        event.window = control;
        event.kind = kind;
        event.x = position.x;
        event.y = position.y;
        event.modifiers = buttons;
        event.code = wheel;
        return control->ProcessEvent(event);
    });
}

// Gives the slot that holds a pointer id, with -1 marking a free slot. An unknown id gets the
// first free slot if `create` is set, else the answer is -1. The index also selects the pointer's
// entry in pointerTargets, so both arrays must change together.
int32_t FindPointerSlot(YWin32WindowData& data, int64_t id, bool create)
{
    for (int32_t i = 0; i < YWin32WindowData::kPointerSlots; ++i)
        if (data.pointerIds[i] == id)
            return i;
    if (!create)
        return -1;
    for (int32_t i = 0; i < YWin32WindowData::kPointerSlots; ++i)
        if (data.pointerIds[i] == -1)
        {
            data.pointerIds[i] = id;
            return i;
        }
    // All slots are taken, so every tracked pointer is forgotten together with its target, and the
    // new id starts again in slot 0. Moves of a forgotten pointer then find no target and are
    // ignored.
    for (int32_t i = 0; i < YWin32WindowData::kPointerSlots; ++i)
    {
        data.pointerIds[i] = -1;
        data.pointerTargets[i] = nullptr;
    }
    data.pointerIds[0] = id;
    return 0;
}

// Cursor warping stays off while a touch event is dispatched.
class WarpPause
{
public:
    // The destructor allows warping again on every way out, an early return or an exception
    // included. It sets the state to allowed without looking at what it was before, so an inner
    // scope would end the pause of an outer one.
    explicit WarpPause(YWin32WindowSystem& ws) : m_ws(ws) { m_ws.SetCursorWarpingAllowed(false); }
    ~WarpPause() { m_ws.SetCursorWarpingAllowed(true); }

private:
    YWin32WindowSystem& m_ws;
};

// Translates touch input into the mouse events that controls understand. A down looks up the
// control under the finger and keeps it in the pointer's slot; moves and the up go to that same
// control, even when the finger has left it. Two quick taps become a double click, and a second
// finger beside a resting one becomes a right press.
int32_t WndProcTouch(YWin32WindowSystem& ws, uint32_t message, WPARAM wParam, LPARAM lParam, YControl* control)
{
    const char* context = message == W::WM_POINTERDOWN ? "Touch down"
                          : message == W::WM_POINTERUP ? "Touch up"
                                                       : "Touch move";
    return YCatchAll::Run(context, int32_t{0}, [&]() -> int32_t {
        if (InSuppression(ws.GetOwner()))
            return 0;
        // An up is let through without the contact test, since the finger has just left the
        // surface and its slot must still be freed.
        if (message != W::WM_POINTERUP && (wParam & W::POINTER_FLAG_INCONTACT) == 0)
            return 0;
        YWin32WindowData* data = YWin32WindowSystem::FindWindowData(control);
        if (data == nullptr)
            return 0;
        W::POINT p{LowSigned(static_cast<uint64_t>(lParam)), HighSigned(static_cast<uint64_t>(lParam))};
        // Pointer messages give screen coordinates, while the controls work in the window's client
        // coordinates.
        W::ScreenToClient(data->window, &p);
        const int64_t id = static_cast<int64_t>(wParam & 0xFFFF);
        const int32_t slot = FindPointerSlot(*data, id, true);
        // The count includes the present pointer, because its slot was claimed above and an up
        // frees it only later. With two fingers down, the first up counts 2 and is not single; the
        // second up counts 1 and is.
        int32_t inUse = 0;
        for (int64_t pointer : data->pointerIds)
            inUse += pointer >= 0 ? 1 : 0;
        const bool single = inUse < 2;
        // Without a button flag the contact counts as the first button.
        const int32_t button = (wParam & W::POINTER_FLAG_FIRSTBUTTON)    ? 0
                               : (wParam & W::POINTER_FLAG_SECONDBUTTON) ? 1
                               : (wParam & W::POINTER_FLAG_THIRDBUTTON)  ? 2
                                                                         : 0;
        // Event kinds indexed by button: the second button is 1 when pressed, 4 when released and
        // 7 when double-clicked.
        static constexpr int32_t kPress[3] = {0, 1, 2}, kDouble[3] = {6, 7, 8}, kRelease[3] = {3, 4, 5};
        YControlEvent event;
        event.window = control;
        event.x = p.x;
        event.y = p.y;
        event.modifiers = control->GetModifierKeys();
        event.touch = slot + 1;
        if (message == W::WM_POINTERDOWN)
        {
            // The cursor follows only the first finger. This has to come before the pause below,
            // which turns warping off for the rest of the down.
            if (inUse <= 1)
                control->WarpMouse(YPoint{p.x, p.y}, YPoint{p.x, p.y}, false);
            WarpPause pause(ws);
            YControl* target = control->FindDeepestChildAt(YPoint{p.x, p.y}, true);
            // Stored even when null: the later moves and the up of this finger then end early,
            // instead of reaching the target of an earlier pointer in the same slot.
            data->pointerTargets[slot] = target;
            data->secondTap = false;
            if (target == nullptr)
                return 0;
            event.window = target;
            const uint32_t now = W::timeGetTime();
            YStyle* style = control->GetStyle();
            YStyle* windowStyle = style != nullptr ? style->GetStyleForWindow(control) : nullptr;
            // Both distances are scaled by the window's style, so they keep their visible size on
            // a scaled window; without a style the plain pixel values hold.
            const int32_t tapDistance = windowStyle != nullptr ? windowStyle->ScaleX(16) : 16;
            const int32_t pairDistance = windowStyle != nullptr ? windowStyle->ScaleX(150) : 150;
            // The difference is taken in 64 bits and made positive, so a clock that has wrapped
            // round gives a large interval and not a false quick tap. A lastTapTime of 0 likewise
            // yields a large one, which is how a finished gesture is forgotten.
            const uint32_t dt = static_cast<uint32_t>(std::abs(static_cast<int64_t>(now) - data->lastTapTime));
            // Tells whether the finger of the last tap is still down. -1 means that it was lifted,
            // which allows a double click; any slot means that the present finger is an additional
            // one.
            int32_t previous = -1;
            for (int32_t i = 0; i < YWin32WindowData::kPointerSlots; ++i)
                if (data->lastTapPointer >= 0 && data->pointerIds[i] == data->lastTapPointer)
                    previous = i;
            bool renew = true;
            // Example with unscaled distances: a second tap 250 ms later and 10 pixels away, with
            // the first finger lifted, is a double click. At 16 pixels it is a new press, since
            // the test is strict. With the first finger still down, 250 ms is too late for the
            // pair and a plain press follows.
            if (dt <= 399)
            {
                const double d = std::hypot(double(p.x) - data->lastTapX, double(p.y) - data->lastTapY);
                if (d < tapDistance && previous == -1)
                {
                    event.kind = kDouble[button];
                    const int32_t result = target->HandleEvent(event, single);
                    // Cleared so that a third quick tap does not form another double click with
                    // this one.
                    data->lastTapTime = 0;
                    if (result != 0)
                        return result;
                    // Nobody used the double click, so it goes on as a press below. That press is
                    // not recorded as a first tap, or the next tap could become a double click
                    // again.
                    renew = false;
                }
                else if (dt <= 199 && d < pairDistance && previous != -1)
                {
                    // A second finger close to the first: the first finger's press becomes a right press.
                    event.x = data->lastTapX;
                    // The release of the left button has to precede the right press, so that the
                    // first press is closed before another begins. Both are placed at the recorded
                    // point of the first finger.
                    event.y = data->lastTapY;
                    event.kind = YControlEvent::kLeftUp;
                    target->HandleEvent(event, false);
                    // Without a target the second finger's own moves and its up do nothing. With
                    // secondTap set, the first finger's up is sent as the right release that ends
                    // this press.
                    data->pointerTargets[slot] = nullptr;
                    data->secondTap = true;
                    event.kind = YControlEvent::kRightDown;
                    target->HandleEvent(event, false);
                    data->lastTapTime = 0;
                    return 1;
                }
            }
            if (renew)
            {
                // This press becomes the candidate that the next down is compared with, by pointer
                // id, place and time.
                data->lastTapPointer = id;
                data->lastTapX = p.x;
                data->lastTapY = p.y;
                data->lastTapTime = now;
            }
            event.kind = kPress[button];
            return target->HandleEvent(event, single);
        }
        if (message == W::WM_POINTERUPDATE)
        {
            // The control found at the down receives the move, wherever the finger is now.
            YControl* target = data->pointerTargets[slot];
            if (target == nullptr)
                return 0;
            WarpPause pause(ws);
            event.window = target;
            event.kind = YControlEvent::kMouseMove;
            return target->HandleEvent(event, single);
        }
        // WM_POINTERUP
        data->pointerIds[slot] = -1;
        YControl* target = data->pointerTargets[slot];
        if (target == nullptr)
            return 0;
        WarpPause pause(ws);
        event.window = target;
        // Matches the release to the press that was last sent: after a two-finger gesture this is
        // the right button, whatever the message's own button flag says.
        event.kind = data->secondTap ? YControlEvent::kRightUp : kRelease[button];
        const int32_t result = target->HandleEvent(event, single);
        data->pointerTargets[slot] = nullptr;
        return result;
    });
}

// Keys and characters: a key that no control uses goes back to the host as not handled.
LRESULT OnKeyMessage(YWin32WindowSystem& ws, YControl* control, HWND window, uint32_t message, WPARAM wParam,
                     LPARAM lParam, const char* context, int32_t kind)
{
    LRESULT result = 0;
    // With keyboard input off the message ends here; it does not reach the default processing
    // either.
    if (!ws.IsKeyboardInputEnabled())
        return 0;
    try
    {
        YPoint position;
        control->GetMousePosition(position);
        YControlEvent event;
        event.window = control;
        event.kind = kind;
        event.x = position.x;
        event.y = position.y;
        event.modifiers = control->GetModifierKeys();
        // A character event carries one UTF-16 unit, so a character outside the basic plane
        // arrives as two events. Key events carry the virtual key code instead.
        if (kind == YControlEvent::kCharacter)
            event.character = static_cast<char16_t>(wParam & 0xFFFF);
        else
            event.code = static_cast<int32_t>(wParam);
        // A 0 from the control hands the key to the default processing, which is what keeps system
        // keys such as Alt+F4 working.
        result = control->ProcessEvent(event);
        if (result == 0)
            result = W::DefWindowProcW(window, message, wParam, lParam);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // A YException is dropped silently and anything else is reported; either way the result so
        // far is returned and nothing is thrown into the caller.
        YCatchAll::Report(context);
    }
    return result;
}

LRESULT OnDropFiles(YControl* control, HWND window, WPARAM wParam, LPARAM lParam)
{
    auto drop = reinterpret_cast<W::HDROP>(wParam);
    YStringArray files;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const uint32_t count = W::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    char16_t buffer[1024];
    for (uint32_t i = 0; i < count; ++i)
    {
        // The returned length leaves out the terminator, so the string is built from exactly n
        // units.
        const uint32_t n = W::DragQueryFileW(drop, i, buffer, 1024);
        if (n == 0)
            break;
        // The normal form has '/' as its only separator, so no doubled backslash survives it.
        files.Add(YFile::NormalizePath(YString(std::u16string_view(buffer, n))));
    }
    // Frees the memory behind the drop handle, so it must follow the last query; the names have
    // been copied into `files` by then.
    W::DragFinish(drop);
    if (control->DispatchDroppedFiles(files))
        return 0;
    return W::DefWindowProcW(window, W::WM_DROPFILES, wParam, lParam);
}

// Handles one message for a control that YWindowProc has already checked, under the GUI lock. The
// return value is the message's result unless `returnsOne` is set, which makes the procedure
// answer 1. Exceptions pass through to YWindowProc.
LRESULT Dispatch(YWin32WindowSystem& ws, YControl* control, HWND window, uint32_t message, WPARAM wParam,
                 LPARAM lParam, bool& returnsOne)
{
    YWin32WindowData* data = YWin32WindowSystem::FindWindowData(control);
    switch (message)
    {
    case W::WM_CREATE:
    case W::WM_SHOWWINDOW:
    case W::WM_HELP:
        return 0;
    case W::WM_DESTROY:
    case W::WM_ERASEBKGND:
    case W::WM_SETCURSOR:
    case W::WM_NCHITTEST:
        // For WM_ERASEBKGND, 1 says that the background is done, so the system does not fill it
        // before a paint. For WM_SETCURSOR it stops further cursor handling. For WM_NCHITTEST it
        // is HTCLIENT, so the whole window counts as client area.
        returnsOne = true;
        return 0;
    case W::WM_MOVE:
        if (data != nullptr)
        {
            data->positionX = LowSigned(static_cast<uint64_t>(lParam));
            data->positionY = HighSigned(static_cast<uint64_t>(lParam));
            // A top-level window's position is its place on the screen; an embedded one keeps its own.
            if (!data->embedded)
                control->SetPosition(data->positionX, data->positionY);
        }
        ws.UpdateWindowScale(control);
        return W::DefWindowProcW(window, message, wParam, lParam);
    case W::WM_SIZE:
        // A minimized window reports no size to the control, so its layout is not squeezed to
        // nothing.
        if (wParam == W::SIZE_RESTORED)
            control->OnSystemResize(static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF));
        else if (wParam == W::SIZE_MAXIMIZED)
        {
            // The window fills the work area while staying in the normal state.
            YRect work;
            if (YControl* root = control->GetRoot(); YWin32WindowSystem::FindWindowData(root) != nullptr)
                ws.GetWorkAreaOfWindow(work, root);
            else
                ws.GetWorkArea(work, nullptr);
            W::ShowWindow(window, W::SW_SHOWNORMAL);
            // The work area is inclusive, hence the + 1: left 0 and right 1919 make a width of
            // 1920.
            W::MoveWindow(window, work.left, work.top, work.right - work.left + 1, work.bottom - work.top + 1, true);
        }
        ws.UpdateWindowScale(control);
        return W::DefWindowProcW(window, message, wParam, lParam);
    case W::WM_SETFOCUS:
    {
        control->ReturnActivation();
        // Where input is not allowed, the control gets no activation event, although
        // ReturnActivation has run.
        if (control->IsInputAllowed())
        {
            YControlEvent event;
            event.window = control;
            event.kind = YControlEvent::kActivation;
            event.flag = 1;
            control->ProcessEvent(event);
        }
        return 0;
    }
    case W::WM_KILLFOCUS:
    {
        const HWND to = reinterpret_cast<HWND>(wParam);
        // The window receiving the focus may belong to other code, and its user data may then be
        // anything. The value is therefore compared with the registered windows before it is used
        // as a control; without a match or an owner it becomes null.
        auto* other = reinterpret_cast<YControl*>(static_cast<intptr_t>(W::GetWindowLongPtrW(to, W::GWLP_USERDATA)));
        if (other != nullptr && (ws.GetOwner() == nullptr || !ws.GetOwner()->ContainsWindow(*other)))
            other = nullptr;
        // An open popup that loses the focus within 100 ms of the start of a modal loop is not
        // told, so the focus changes around opening do not deactivate it.
        if (control->HasFlag(YControlFlag::OpenedWindow) && control->HasFlag(YControlFlag::PopupWindow) &&
            W::timeGetTime() - ws.GetModalLoopStart() < 100)
            return 0;
        YControlEvent event;
        event.window = control;
        event.kind = YControlEvent::kActivation;
        event.flag = 0;
        event.other = other;
        control->ProcessEvent(event);
        return 0;
    }
    case W::WM_PAINT:
    {
        W::RECT update;
        if (W::GetUpdateRect(window, &update, false))
        {
            // Held from BeginPaint to EndPaint, so whatever else takes this lock waits for the
            // whole paint.
            YScopedLock paintLock(ws.GetPaintLock());
            W::PAINTSTRUCT paint;
            W::BeginPaint(window, &paint);
            try
            {
                ws.PaintWindow(control, paint.rcPaint, paint.hdc);
            }
            catch (...)
            {
                // EndPaint must follow each BeginPaint, also when painting fails; the exception
                // then goes on to YWindowProc.
                W::EndPaint(window, &paint);
                throw;
            }
            W::EndPaint(window, &paint);
            // Repeated after each paint, so a changed AcceptsFiles flag takes effect with the next
            // one.
            W::DragAcceptFiles(window, control->HasFlag(YControlFlag::AcceptsFiles));
        }
        return 0;
    }
    case W::WM_CLOSE:
        if (control->HasFlag(YControlFlag::OpenedWindow))
        {
            // Closed by its frame or by the host: the run ends cancelled, never without a result
            // (which a dialog would take for "nobody answered" and give its default answer).
            if (!control->HasFlag(YControlFlag::DirectClose) && control->GetModalResult() == 0)
                control->SetModalResult(kClosedResult);
            // Posted rather than handled here, so this message finishes before the modal run ends.
            // The control's address travels in lParam to tell which run is meant. The default
            // processing is not called, since it would destroy the window at once.
            W::PostMessageW(window, YWin32WindowSystem::kEndModalMessage, 0,
                            static_cast<LPARAM>(reinterpret_cast<intptr_t>(control)));
        }
        else
            control->HideSubtreeWindows();
        return 0;
    case W::WM_STYLECHANGING:
    case W::WM_STYLECHANGED:
    case W::WM_SYSCOMMAND:
        return W::DefWindowProcW(window, message, wParam, lParam);
    case W::WM_KEYDOWN:
    case W::WM_SYSKEYDOWN:
        return OnKeyMessage(ws, control, window, message, wParam, lParam, "Processing keyboard event KeyDown",
                            YControlEvent::kKeyDown);
    case W::WM_KEYUP:
    case W::WM_SYSKEYUP:
        return OnKeyMessage(ws, control, window, message, wParam, lParam, "Processing keyboard event KeyUp",
                            YControlEvent::kKeyUp);
    case W::WM_CHAR:
        return OnKeyMessage(ws, control, window, message, wParam, lParam, "Processing keyboard event Char",
                            YControlEvent::kCharacter);
    case W::WM_TIMER:
    {
        W::GUITHREADINFO info;
        W::GetGUIThreadInfo(0, &info);
        // While a window is being moved or resized by the user, the scale stays as it is; a later
        // timer message catches up.
        if (info.hwndMoveSize == nullptr)
            ws.UpdateWindowScale(control);
        return 0;
    }
    case W::WM_MOUSEMOVE:
        return WndProcMouse(ws, wParam, lParam, control, YControlEvent::kMouseMove, 0, false, false);
    case W::WM_LBUTTONDOWN:
        return WndProcMouse(ws, wParam, lParam, control, YControlEvent::kLeftDown, 0, false, true);
    case W::WM_RBUTTONDOWN:
        return WndProcMouse(ws, wParam, lParam, control, YControlEvent::kRightDown, 0, false, true);
    case W::WM_MBUTTONDOWN:
        return WndProcMouse(ws, wParam, lParam, control, YControlEvent::kMiddleDown, 0, false, true);
    case W::WM_LBUTTONUP:
        return WndProcMouse(ws, wParam, lParam, control, YControlEvent::kLeftUp, 0, false, false);
    case W::WM_RBUTTONUP:
        return WndProcMouse(ws, wParam, lParam, control, YControlEvent::kRightUp, 0, false, false);
    case W::WM_MBUTTONUP:
        return WndProcMouse(ws, wParam, lParam, control, YControlEvent::kMiddleUp, 0, false, false);
    case W::WM_LBUTTONDBLCLK:
    case W::WM_RBUTTONDBLCLK:
    case W::WM_MBUTTONDBLCLK:
    {
        // The order left, right, middle matches the event kinds. A right double click is sent as
        // 7, and if that returns 0, as the press 1.
        const int32_t button = message == W::WM_LBUTTONDBLCLK ? 0 : message == W::WM_RBUTTONDBLCLK ? 1 : 2;
        const int32_t used = WndProcMouse(ws, wParam, lParam, control, 6 + button, 0, false, true);
        if (used != 0)
            return used;
        // A double click that nothing used is a press where the cursor is now.
        return WndProcMouse(ws, wParam, lParam, control, button, 0, true, true);
    }
    case W::WM_MOUSEWHEEL:
        // The turn is in the signed upper half of wParam, 120 for one notch of a common wheel and
        // negative towards the user.
        return WndProcMouse(ws, wParam, lParam, control, YControlEvent::kWheel, HighSigned(wParam), true, false);
    case W::WM_SIZING:
    {
        auto* r = reinterpret_cast<W::RECT*>(static_cast<intptr_t>(lParam));
        if (r != nullptr)
        {
            // With limits of 200 and 600, a size of 700 becomes 601 and a size of 100 becomes 201.
            // The minimum is applied last, so it wins if the two conflict.
            const auto clamp = [](int32_t size, int32_t minimum, int32_t maximum) {
                size = std::min(size, (maximum != INT32_MAX ? maximum : minimum) + 1);
                return std::max(size, minimum + 1);
            };
            r->right = r->left + clamp(r->right - r->left, control->GetMinimalWidth(), control->GetMaximalWidth());
            r->bottom = r->top + clamp(r->bottom - r->top, control->GetMinimalHeight(), control->GetMaximalHeight());
        }
        return 0;
    }
    case W::WM_CAPTURECHANGED:
        control->ReleaseHover();
        return 0;
    case W::WM_DROPFILES:
        return OnDropFiles(control, window, wParam, lParam);
    case W::WM_POINTERUPDATE:
    case W::WM_POINTERDOWN:
    case W::WM_POINTERUP:
        return WndProcTouch(ws, message, wParam, lParam, control);
    case W::WM_MOUSELEAVE:
        if (ws.IsMouseInputEnabled())
            control->MouseLeave();
        return 0;
    case W::WM_DPICHANGED:
        ws.UpdateWindowScale(control);
        return 0;
    case YWin32WindowSystem::kShowMessage:
        // Show and hide also exist as messages because a window procedure runs on the thread that
        // made the window, whichever thread posted the request.
        W::ShowWindow(window, W::SW_SHOWNORMAL);
        return 0;
    case YWin32WindowSystem::kHideMessage:
        W::ShowWindow(window, W::SW_HIDE);
        return 0;
    default:
        return W::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Entry point for the messages of the framework's windows. It finds the control through the
// window's user data, takes the GUI lock, enters the message check and then calls Dispatch. A
// window that fails one of the early tests gets the default processing.
LRESULT YWin32WindowSystem::YWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // Windows sends messages while a window is still being created, before its user data is set;
    // those take this way out.
    auto* control = reinterpret_cast<YControl*>(static_cast<intptr_t>(W::GetWindowLongPtrW(window, W::GWLP_USERDATA)));
    if (control == nullptr)
        return W::DefWindowProcW(window, message, wParam, lParam);
    YWin32WindowData* data = FindWindowData(control);
    if (data == nullptr || data->system == nullptr)
        return W::DefWindowProcW(window, message, wParam, lParam);
    YWin32WindowSystem& ws = *data->system;
    YWindows* windows = ws.GetOwner();
    // While an exclusive window is set, messages of the other windows do not reach their controls.
    if (windows != nullptr && windows->exclusiveWindow != nullptr && windows->exclusiveWindow != control)
        return W::DefWindowProcW(window, message, wParam, lParam);
    // The lock must be recursive: moving or showing a window inside Dispatch sends further
    // messages, which enter this procedure again on the same thread.
    std::lock_guard<std::recursive_mutex> guiLock(YWindows::GetGuiLock());
    // Held in an optional so that its constructor can fail inside its own try block, while the
    // object lives on until the procedure returns.
    std::optional<YMessageLoopCounter> check;
    try
    {
        check.emplace(ws, true);
    }
    catch (const YException&)
    {
        // Another thread is inside a window operation: the message is not processed.
        if (message == W::WM_PAINT)
            W::InvalidateRect(window, nullptr, false);
        return W::DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    bool returnsOne = false;
    try
    {
        result = Dispatch(ws, control, window, message, wParam, lParam, returnsOne);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // No exception may leave a window procedure, because the caller is system code. After a
        // failure the result is still 0, or 1 if `returnsOne` was already set.
        YCatchAll::Report("YWindowProc (messages)");
    }
    return returnsOne ? 1 : result;
}

// Controls as windows: creation and owners, showing and activation, modal runs and closing, the
// frame's drags and buttons, and the placement of windows and popups inside the work areas.
#include "gui/controls/YControl.h"

#include "gui/controls/YControlEvent.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "gui/windows/YWindowsModule.h"

#include <algorithm>

namespace
{

/// Control types a window keeps; any other becomes "window".
constexpr int32_t kTypeWindow = 2, kTypeMenu = 23;
/// Caption types.
constexpr int32_t kCaptionNone = 0, kCaptionLarge = 3;
/// Modal results.
constexpr int32_t kResultCancel = 2;
/// Windows never get smaller than this many pixels a side.
constexpr int32_t kMinimalWindowSide = 16;

/// Moves r left and up by what it exceeds the area's right and bottom edges, then right and down
/// so that it starts inside the area; with cut, the right and bottom edges are cut to the area.
YRect FitIntoArea(YRect r, const YRect& area, bool cut)
{
    if (r.right > area.right)
    {
        r.left -= r.right - area.right;
        r.right = area.right;
    }
    if (r.bottom > area.bottom)
    {
        r.top -= r.bottom - area.bottom;
        r.bottom = area.bottom;
    }
    // Left and top are corrected last and therefore win for a rectangle larger than the area. With
    // an area 0..99, 50..169 first becomes -20..99, then 0..119; cut makes it 0..99, and without
    // cut it sticks out on the right.
    if (r.left < area.left)
    {
        r.right += area.left - r.left;
        r.left = area.left;
    }
    if (r.top < area.top)
    {
        r.bottom += area.top - r.top;
        r.top = area.top;
    }
    if (cut)
    {
        r.right = std::min(r.right, area.right);
        r.bottom = std::min(r.bottom, area.bottom);
    }
    return r;
}

void RemoveWindowFrom(YPointerArray<YControl>& list, const YControl* window) noexcept
{
    // Runs backwards because RemoveAt moves the later entries down. It goes through the whole
    // list, so duplicates of the window disappear as well.
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        if (list[i] == window)
            list.RemoveAt(i);
}

bool IsOpenPopup(const YControl& popup)
{
    // OpenWindow and DoModal set OpenedWindow and BeforeCloseWindow clears it, so a popup merely
    // shown through ShowSystemWindow does not count as open.
    return popup.HasFlag(YControlFlag::OpenedWindow) && popup.GetEffectiveWidth() > 0 &&
           popup.GetEffectiveHeight() > 0 && popup.IsShownInTree();
}

YWindowSystem* ProcessWindowSystem() noexcept
{
    // Asks the process-wide YWindows instead of a control, so CreateNativeWindow can use it for a
    // control that has no system window yet.
    YWindows* const windows = YWindows::Get();
    return windows != nullptr ? windows->GetWindowSystem() : nullptr;
}

/// Holds a flag off (or on) for a scope and puts it back.
class FlagHold
{
public:
    // m_old is read in the initializer list, before the body sets the new value. A change made to
    // the flag inside the scope is lost when the destructor puts m_old back, and the control has
    // to outlive the hold.
    FlagHold(YControl& control, YControlFlag flag, bool value)
        : m_control(control), m_flag(flag), m_old(control.HasFlag(flag))
    {
        control.SetFlag(flag, value);
    }
    ~FlagHold() { m_control.SetFlag(m_flag, m_old); }
    // A copy would put the flag back a second time, at the end of its own life.
    FlagHold(const FlagHold&) = delete;
    FlagHold& operator=(const FlagHold&) = delete;

private:
    YControl& m_control;
    YControlFlag m_flag;
    bool m_old;
};

} // namespace

// --- Creation and owners ----------------------------------------------------------------------

void YControl::InitWindow(YControl& control, YControl* owner, const YString& title, bool showInTaskbar,
                          YPoint position, YSize size, bool inputWhenInactive)
{
    // The owner is taken as its root window, and it is dropped if that root has no system window
    // or is the window host. The window is then created without an owner.
    YControl* ownerRoot = owner != nullptr ? owner->GetRoot() : nullptr;
    if (ownerRoot == nullptr || !ownerRoot->HasFlag(YControlFlag::HasSystemWindow) ||
        ownerRoot->HasFlag(YControlFlag::WindowHost))
        ownerRoot = nullptr;
    if (!control.IsRoot())
        control.SetParent(nullptr);
    // The owner's style has to be in place before the size is scaled below, since the scaling asks
    // the control for its style.
    if (ownerRoot != nullptr && ownerRoot->m_style != nullptr)
        control.SetStyle(ownerRoot->m_style);
    if (control.HasFlag(YControlFlag::AskResizeMode))
    {
        control.SetFlag(YControlFlag::ResizableX, true);
        control.SetFlag(YControlFlag::ResizableY, true);
    }
    control.SetFlag(YControlFlag::DragAnywhere, true);
    control.SetFlag(YControlFlag::TabStop, false);
    control.SetFlag(YControlFlag::OpenedWindow, false);
    if (control.m_controlType != kTypeEmpty && control.m_controlType != kTypeNoBackground &&
        control.m_controlType != kTypeMenu)
        control.m_controlType = kTypeWindow;
    if (control.m_captionType == kCaptionNone)
        control.SetCaptionType(kCaptionLarge);

    YPoint place{control.m_x, control.m_y};
    YSize extent{control.GetWidth(), control.GetHeight()};
    // A position counts as given when either coordinate is above zero: (0, 50) is used, while (0,
    // 0) keeps the control's own place and size. The size parameter is looked at only together
    // with a given position.
    if (position.x > 0 || position.y > 0)
    {
        place = position;
        if (size.width > 1)
        {
            YStyle* const style = control.GetStyle();
            YStyle* const scaled = style != nullptr ? style->GetStyleForWindow(&control) : nullptr;
            extent = {std::max(1, scaled != nullptr ? scaled->ScaleX(size.width) : size.width),
                      std::max(1, scaled != nullptr ? scaled->ScaleY(size.height) : size.height)};
        }
    }
    control.SetCaptionText(title);
    control.CreateNativeWindow(showInTaskbar, place, extent, inputWhenInactive);
    // The owner follows the creation because CreateNativeWindow clears m_popupOwner.
    if (ownerRoot != nullptr)
        control.SetOwnerWindow(ownerRoot);
}

void YControl::CreateNativeWindow(bool showInTaskbar, YPoint position, YSize size, bool inputWhenInactive)
{
    int32_t width = std::max(size.width, kMinimalWindowSide);
    int32_t height = std::max(size.height, kMinimalWindowSide);
    YWindows* const windows = YWindows::Get();
    const int32_t step = windows != nullptr ? windows->sizeStep : 1;
    // Rounds up to a multiple of the step: with a step of 8, 100 becomes 107 / 8 * 8 = 104, and
    // 104 stays 104. The minimum is applied first, so rounding cannot take a side below it.
    if (step > 1)
    {
        width = (width + step - 1) / step * step;
        height = (height + step - 1) / step * step;
    }
    SetPosition(position.x, position.y);
    StoreSize(width, height);
    if (YWindowSystem* const ws = ProcessWindowSystem())
        ws->CreateSystemWindow(this, m_caption, showInTaskbar, position, {width, height}, false);
    SetFlag(YControlFlag::WindowInputWhenInactive, inputWhenInactive);
    if (m_paintTarget == nullptr)
        SetPaintTarget(new YPaintTarget, true);
    m_popupOwner = nullptr;
    // The window is created hidden; ShowSystemWindow sets the flag again.
    SetFlag(YControlFlag::Visible, false);
}

// Gives an existing control a window of its own at its present place and size, with the same
// preparation as InitWindow but without touching caption, style or parent. Returns false and
// changes nothing if it already has a system window.
bool YControl::CreateOwnWindow(bool showInTaskbar, bool inputWhenInactive)
{
    if (HasFlag(YControlFlag::HasSystemWindow))
        return false;
    if (m_controlType != kTypeEmpty && m_controlType != kTypeNoBackground && m_controlType != kTypeMenu)
        m_controlType = kTypeWindow;
    if (HasFlag(YControlFlag::AskResizeMode))
    {
        SetFlag(YControlFlag::ResizableX, true);
        SetFlag(YControlFlag::ResizableY, true);
    }
    SetFlag(YControlFlag::DragAnywhere, true);
    SetFlag(YControlFlag::TabStop, false);
    SetFlag(YControlFlag::OpenedWindow, false);
    CreateNativeWindow(showInTaskbar, {m_x, m_y}, {GetWidth(), GetHeight()}, inputWhenInactive);
    return true;
}

void YControl::SetOwnerWindow(YControl* owner)
{
    YControl* const newOwner = owner != nullptr ? owner->GetRoot() : nullptr;
    // An unchanged owner needs no work, and a window cannot own itself, which would make the owner
    // chain a circle.
    if (newOwner == m_popupOwner || newOwner == this)
        return;
    // The window leaves the old owner's list before it joins the new one, so it does not stay
    // listed under both.
    if (m_popupOwner != nullptr)
        RemoveWindowFrom(m_popupOwner->m_popups, this);
    m_popupOwner = newOwner;
    if (newOwner == nullptr)
        return;
    YWindows* const windows = YWindows::Get();
    // The owner lists the popup only if YWindows knows that owner, whereas m_popupOwner is set in
    // either case. Walks up the owner chain and walks down the popup lists can therefore differ.
    if (windows != nullptr && windows->ContainsWindow(*newOwner))
        newOwner->m_popups.Add(this);
    ShareStyle(*newOwner);
    // The native owner relation needs no call here: the window system keeps popups top-level.
}

void YControl::SetParentWindow(YGdi::HWND parent)
{
    if (YWindowSystem* const ws = GetWindowSystem())
        ws->SetParentWindow(this, parent);
    // Embedded changes later geometry: ApplyWindowRect places the native window at 0,0,
    // KeepOnScreen holds just the size, and GetFrameHit ignores the left and top edges.
    SetFlag(YControlFlag::Embedded, parent != nullptr);
}

void YControl::DetachSystemWindow()
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr)
        return;
    ws->DestroySystemWindow(this);
    SetFlag(YControlFlag::HasSystemWindow, false);
    if (YWindows* const windows = YWindows::Get())
        windows->RemoveWindow(*this);
    // The owner's list holds plain pointers, so the entry has to go before the link to the owner
    // is cleared; afterwards the list could no longer be reached from here.
    if (m_popupOwner != nullptr)
        RemoveWindowFrom(m_popupOwner->m_popups, this);
    m_popupOwner = nullptr;
}

YControl* YControl::CreatePopupWindow(YControl* owner, const YString& name)
{
    YWindowsModule* const module = owner != nullptr ? owner->GetModule() : nullptr;
    YControl* const host = module != nullptr ? module->GetWindowHost() : nullptr;
    auto* const popup = new YControl(host, name);
    // The window host is passed to the constructor as parent; InitWindow then detaches the popup
    // if it is not a root.
    InitPopupWindow(*popup, owner);
    return popup;
}

void YControl::InitPopupWindow(YControl& popup, YControl* owner)
{
    popup.SetModule(owner != nullptr ? owner->GetModule() : nullptr);
    YControl* const ownerControl = owner != nullptr && !owner->HasFlag(YControlFlag::WindowHost) ? owner : nullptr;
    InitWindow(popup, ownerControl, YString(), true, YPoint{}, YSize{}, false);
    popup.SetFlag(YControlFlag::MoveToScreenCenter, false);
    popup.SetFlag(YControlFlag::AutoSaveState, false);
    popup.SetFlag(YControlFlag::OwnFrame, false);
    popup.SetFlag(YControlFlag::ClickActivates, true);
    popup.SetFlag(YControlFlag::CloseOnDeactivation, true);
    popup.SetFlag(YControlFlag::PopupWindow, true);
    // Caption and control type are set after InitWindow, which turns a missing caption into the
    // large one and may change the type to "window". Set earlier, the caption choice would be
    // overwritten.
    popup.SetCaptionType(kCaptionNone);
    if (popup.HasFlag(YControlFlag::Realized))
        popup.ArrangeSubtree();
    popup.m_controlType = kTypeMenu;
}

// --- Showing and activation -------------------------------------------------------------------

void YControl::ReadWindowPosition()
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr)
        return;
    YRect r;
    ws->GetSystemWindowRect(r, this);
    // An inverted rectangle is ignored and the stored position stays. The size is left alone in
    // either case.
    if (r.right >= r.left && r.bottom >= r.top)
        SetPosition(r.left, r.top);
}

// Shows a root window in a fixed order: flags, position, realizing, focus, the native window,
// popups and finally activation. Calls for a child control or without a window system do nothing.
void YControl::ShowSystemWindow()
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr || !IsRoot())
        return;
    SetFlag(YControlFlag::Shown, true);
    SetFlag(YControlFlag::Visible, true);
    {
        // Realized is held off while the position is read back, so SetPosition does not act on a
        // realized window here.
        FlagHold held(*this, YControlFlag::Realized, false);
        ReadWindowPosition();
    }
    // Realizing reads the state file the first time and builds the tab ring.
    Realize();
    if (m_focusedControl == nullptr)
    {
        // The search starts at the window itself and follows the tab ring until a control can take
        // the focus. It stops at the end of the ring or before it comes round to the window again.
        YControl* candidate = this;
        while (!candidate->CanReceiveFocus() && candidate->m_nextInTabRing != nullptr &&
               candidate->m_nextInTabRing != this)
            candidate = candidate->m_nextInTabRing;
        candidate->SetFocus();
    }
    ws->ShowSystemWindow(this);
    // Popups marked Shown come back with their owner, and their own popups in turn. CloseWindowNow
    // clears that mark, so a popup closed that way stays closed.
    for (int32_t i = 0; i < m_popups.Count(); ++i)
        if (m_popups[i]->HasFlag(YControlFlag::Shown))
            m_popups[i]->ShowSystemWindow();
    ReturnActivation();
}

// Follows the first open popup of each window down to the last one and returns null if the root
// has none. With a menu opened from a window and a submenu opened from that menu, the result is
// the submenu.
YControl* YControl::FindTopOpenPopup() const
{
    const YControl* window = GetRoot();
    YControl* last = nullptr;
    // A chain of windows is short; the bound only guards against an owner cycle.
    for (int32_t depth = 0; depth < 64 && window != nullptr; ++depth)
    {
        YControl* next = nullptr;
        for (YControl* popup : window->m_popups)
            if (IsOpenPopup(*popup))
            {
                next = popup;
                break;
            }
        if (next == nullptr)
            break;
        last = next;
        window = next;
    }
    return last;
}

// Decides which window is to be active after this one was shown or another one closed. A modal
// window elsewhere comes first, then an open popup further down the chain, and otherwise the root
// itself.
void YControl::ReturnActivation()
{
    YControl* const root = GetRoot();
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr)
        return;
    // The owner is told through an activation event with flag 0 before the native activation
    // moves, and both windows drop their hover state.
    if (root->m_popupOwner != nullptr)
    {
        YControlEvent event;
        event.window = root->m_popupOwner;
        event.kind = YControlEvent::kActivation;
        event.flag = 0;
        event.other = root;
        root->m_popupOwner->ProcessEvent(event);
        root->m_popupOwner->MouseLeave();
        root->MouseLeave();
    }
    YControl* const modal = m_module != nullptr ? m_module->modalWindow : nullptr;
    if (modal != nullptr && modal->GetRoot() != root)
    {
        ws->ActivateWindow(modal->GetRoot());
        return;
    }
    if (modal == nullptr)
    {
        // Climbs through the owners to the nearest window that was opened. Its deepest open popup
        // gets the activation if that is not this root.
        YControl* opened = root;
        for (int32_t depth = 0; depth < 64 && opened != nullptr && !opened->HasFlag(YControlFlag::OpenedWindow); ++depth)
            opened = opened->m_popupOwner;
        if (opened != nullptr)
            if (YControl* const last = opened->FindTopOpenPopup(); last != nullptr && last != root)
            {
                ws->ActivateWindow(last->GetRoot());
                return;
            }
    }
    else if (this != root)
    {
        // Here the modal window lies in this root, but the call came from a control inside it: the
        // root is activated without the return event below.
        ws->ActivateWindow(root);
        return;
    }
    ws->ActivateWindow(root);
    YControlEvent returned;
    returned.window = root;
    returned.kind = YControlEvent::kActivationReturned;
    // The record's other field carries the number 1 here, not a control.
    returned.other = reinterpret_cast<YControl*>(uintptr_t{1});
    root->OnEvent(returned);
    root->SetFlag(YControlFlag::WindowActive, true);
}

bool YControl::IsInputAllowed() const
{
    const YControl* const root = GetRoot();
    if (m_module != nullptr && m_module->modalWindow != nullptr)
    {
        // The modal window and the popups it opened (submenus, drop-down lists) take input.
        const YControl* const modal = m_module->modalWindow->GetRoot();
        const YControl* window = root;
        for (int32_t depth = 0; depth < 64 && window != nullptr; ++depth, window = window->m_popupOwner)
            if (window == modal)
                return true;
        return false;
    }
    const YControl* opened = root;
    for (int32_t depth = 0; depth < 64 && opened != nullptr && !opened->HasFlag(YControlFlag::OpenedWindow); ++depth)
        opened = opened->m_popupOwner;
    // No window in the owner chain was opened, so no popup can hold the input back.
    if (opened == nullptr)
        return true;
    // With a list D open over a window W that was opened, W finds D as its last popup and is
    // refused unless D leaves input to it. D finds no popup of its own and is allowed.
    const YControl* const last = opened->FindTopOpenPopup();
    return last == nullptr || last == this || last == root || last->LeavesInputTo(*root);
}

bool YControl::LeavesInputTo(const YControl&) const
{
    // The answer here is no, so IsInputAllowed refuses windows below an open popup.
    return false;
}

void YControl::OpenWindow()
{
    SetFlag(YControlFlag::OpenedWindow, true);
    // DirectClose makes CloseWithResult close the window at once; no modal loop runs here that
    // could be ended instead.
    SetFlag(YControlFlag::DirectClose, true);
    m_modalResult = 0;
    // Showing moves the activation about, so closing on deactivation is held off until
    // ShowSystemWindow returns.
    FlagHold hold(*this, YControlFlag::CloseOnDeactivation, false);
    ShowSystemWindow();
}

int32_t YControl::DoModal()
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr)
        return kResultCancel;
    YWindowsModule* const module = m_module;
    // The previous values are kept because modal runs can nest: when an inner dialog ends, the
    // outer one has to become the modal window again.
    YControl* const activeMain = module != nullptr ? module->activeMainWindow : nullptr;
    YControl* const outerModal = module != nullptr ? module->modalWindow : nullptr;
    struct Restore
    {
        YWindowsModule* module;
        YControl* activeMain;
        YControl* modal;
        void operator()() const noexcept
        {
            if (module != nullptr)
            {
                module->activeMainWindow = activeMain;
                module->modalWindow = modal;
            }
        }
        // The destructor covers an exception during the run. After a normal run it writes the same
        // saved values a second time.
        ~Restore() { (*this)(); }
    } restore{module, activeMain, outerModal};
    if (module != nullptr)
    {
        module->activeMainWindow = nullptr;
        module->modalWindow = this;
    }
    SetFlag(YControlFlag::OpenedWindow, true);
    // With DirectClose off, CloseWithResult ends the loop instead of closing the window, and the
    // closing is done here once RunModalLoop returns.
    SetFlag(YControlFlag::DirectClose, false);
    m_modalResult = 0;
    {
        FlagHold hold(*this, YControlFlag::CloseOnDeactivation, false);
        ShowSystemWindow();
    }
    ws->RunModalLoop(this);
    SetFlag(YControlFlag::Shown, false);
    // The window is closed here without CloseWindowNow, which would give the owner its activation
    // while this window is still registered as the modal one.
    BeforeCloseWindow();
    // The owner takes the activation back only once this window is no longer the modal one.
    restore();
    if (m_popupOwner != nullptr)
    {
        m_popupOwner->m_modalResult = 0;
        m_popupOwner->ReturnActivation();
    }
    return m_modalResult;
}

int32_t YControl::PopupAtCursor()
{
    // The size has to be measured before the rectangle is built from the effective width and
    // height below.
    ComputeMinimalSize();
    YPoint cursor;
    YRect area{0, 0, -1, -1};
    if (YWindowSystem* const ws = GetWindowSystem())
    {
        ws->GetMousePosition(cursor);
        ws->GetWorkArea(area, &cursor);
    }
    // The popup starts at the pointer and is moved, not cut: with the area's right edge at 1919, a
    // width of 200 at x = 1800 gives 1800..1999 and ends as 1720..1919.
    const YRect r = FitIntoArea({cursor.x, cursor.y, cursor.x + GetEffectiveWidth() - 1,
                                 cursor.y + GetEffectiveHeight() - 1},
                                area, false);
    // The native window takes the rectangle whole: the measured size comes with the place.
    ApplyWindowRect(r);
    return DoModal();
}

// --- Closing ------------------------------------------------------------------------------------

void YControl::BeforeCloseWindow()
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr)
        return;
    SetFlag(YControlFlag::OpenedWindow, false);
    // The state is written before the window is hidden, while the window system can still be asked
    // whether it is maximized. With SaveStateOnConfirmation, results 0 and 1 save and 2 (cancel)
    // or more do not; without that flag the result does not matter.
    if (IsRoot() && HasFlag(YControlFlag::AutoSaveState) &&
        !(HasFlag(YControlFlag::SaveStateOnConfirmation) && m_modalResult >= 2))
        SaveWindowStateFile();
    // Closing a popup can shorten the list, so the index is checked against the present count
    // before each access.
    for (int32_t i = m_popups.Count() - 1; i >= 0; --i)
        if (i < m_popups.Count() && m_popups[i]->IsWindowVisible())
            m_popups[i]->BeforeCloseWindow();
    ReleaseMouseCapture();
    ws->HideSystemWindow(this);
    SetFlag(YControlFlag::Visible, false);
    OnHidden();
}

void YControl::OnWindowClosed()
{
    YControlEventArgs args;
    args.control = this;
    m_events[kClose].PostEvent(args);
}

void YControl::CloseWindowNow()
{
    // Popups are closed first, even when this window itself is not visible.
    for (int32_t i = m_popups.Count() - 1; i >= 0; --i)
        if (i < m_popups.Count())
            m_popups[i]->CloseWindowNow();
    // A window already hidden stops here, so a second call neither moves the activation again nor
    // posts another close event.
    if (!IsWindowVisible())
        return;
    BeforeCloseWindow();
    SetFlag(YControlFlag::Shown, false);
    // The owner gets the activation back after this window is hidden and before the close event
    // goes out, so a handler finds the window already closed.
    if (m_popupOwner != nullptr)
        m_popupOwner->ReturnActivation();
    OnWindowClosed();
}

// Passes the request to the popups first. An opened window then ends with the cancel result, while
// any other is closed directly with its m_modalResult untouched.
void YControl::RequestClose()
{
    for (int32_t i = m_popups.Count() - 1; i >= 0; --i)
        if (i < m_popups.Count())
            m_popups[i]->RequestClose();
    if (!HasFlag(YControlFlag::OpenedWindow))
    {
        CloseWindowNow();
        return;
    }
    CloseWithResult(kResultCancel);
}

void YControl::CloseWithResult(int32_t result)
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr)
        return;
    // OpenedWindow without DirectClose is the state DoModal sets, so a modal loop is waiting for
    // the result.
    if (HasFlag(YControlFlag::OpenedWindow) && !HasFlag(YControlFlag::DirectClose))
    {
        // The modal loop ends on its next message, and the run closes the window.
        ws->EndModalLoop(this, result);
        return;
    }
    m_modalResult = result;
    CloseWindowNow();
}

void YControl::OnCloseButton()
{
    // OnCloseRequest can refuse; the window and its popups then stay open.
    if (OnCloseRequest())
        RequestClose();
}

// --- Window state of the system window ---------------------------------------------------------

bool YControl::IsWindowVisible() const
{
    YWindowSystem* const ws = GetWindowSystem();
    // The question goes to the root, so a child control answers for the window it lies in.
    return ws != nullptr && ws->IsSystemWindowVisible(GetRoot());
}

bool YControl::IsWindowMaximized() const
{
    YWindowSystem* const ws = GetWindowSystem();
    return ws != nullptr && ws->IsMaximized(GetRoot());
}

void YControl::EndFrameInteraction() noexcept
{
    // Clears the drag state but not the mouse capture, which the callers release themselves.
    m_frameDrag = 0;
    SetFlag(YControlFlag::Moving, false);
    SetFlag(YControlFlag::Dragging, false);
}

void YControl::MaximizeWindow()
{
    YWindowSystem* const ws = GetWindowSystem();
    // One resizable axis is enough here, whereas LoadWindowState asks for both before it
    // maximizes.
    if (ws == nullptr || !(HasFlag(YControlFlag::ResizableX) || HasFlag(YControlFlag::ResizableY)))
        return;
    ReleaseMouseCapture();
    ws->MaximizeWindow(this);
    EndFrameInteraction();
}

void YControl::RestoreWindow()
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr || !(HasFlag(YControlFlag::ResizableX) || HasFlag(YControlFlag::ResizableY)))
        return;
    ReleaseMouseCapture();
    ws->RestoreWindow(this);
    // The window system chooses the restored place, so the position is read back from it.
    ReadWindowPosition();
    EndFrameInteraction();
}

void YControl::ToggleMaximized()
{
    if (IsWindowMaximized())
        RestoreWindow();
    else
        MaximizeWindow();
}

bool YControl::IsMinimizable() const
{
    // Walks from this window through its owners to the first one that was not opened. An embedded
    // window met on the way rules minimizing out.
    for (const YControl* window = GetRoot(); window != nullptr; window = window->m_popupOwner)
    {
        if (window->HasFlag(YControlFlag::Embedded))
            return false;
        if (!window->HasFlag(YControlFlag::OpenedWindow))
            return true;
    }
    return true;
}

void YControl::MinimizeWindows()
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr || !IsMinimizable())
        return;
    // An opened window takes its owners down with it: for a dialog opened over a main window, the
    // dialog is minimized first, then the main window, where the walk ends.
    for (YControl* window = GetRoot(); window != nullptr;
         window = window->HasFlag(YControlFlag::OpenedWindow) ? window->m_popupOwner : nullptr)
    {
        window->ReleaseMouseCapture();
        ws->MinimizeWindow(window);
    }
    EndFrameInteraction();
}

// --- The frame ------------------------------------------------------------------------------------

int32_t YControl::GetFrameHit(YPoint point)
{
    const bool x = HasFlag(YControlFlag::ResizableX), y = HasFlag(YControlFlag::ResizableY);
    if (IsCollapsed() || (!x && !y) || IsWindowMaximized())
        return 0;
    const int32_t width = GetWidth(), height = GetHeight();
    // Distance to the nearer edge on each axis; both have to lie below the border width for the
    // point to count as a corner.
    const int32_t dx = std::min(point.x, width - point.x);
    const int32_t dy = std::min(point.y, height - point.y);
    YStyle* const style = GetStyle();
    const int32_t g = style != nullptr ? style->GetStyleForWindow(this)->ScaleX(GetResizeBorder()) : GetResizeBorder();
    // Corners take the whole border, the edges between them a quarter of it.
    const int32_t zone = dx < g && dy < g ? g : g / 4;
    const bool embedded = HasFlag(YControlFlag::Embedded);
    // Bits of the result: 1 left, 2 right, 4 top, 8 bottom; a corner is the sum of two.
    int32_t edges = 0;
    if (x)
    {
        if (point.x > width - zone)
            edges |= 2;
        else if (!embedded && point.x < zone)
            edges |= 1;
    }
    if (y)
    {
        if (point.y > height - zone)
            edges |= 8;
        else if (!embedded && point.y < zone)
            edges |= 4;
    }
    // A child under the pointer takes precedence, so the border does not swallow clicks meant for
    // it.
    if (edges != 0 && FindChildAt(point, true) != nullptr)
        return 0;
    return edges;
}

bool YControl::CanResizeFrame(bool which) const noexcept
{
    if (IsCollapsed())
        return false;
    const bool x = HasFlag(YControlFlag::ResizableX), y = HasFlag(YControlFlag::ResizableY);
    // With which set, one resizable axis is enough; without it both are needed.
    return which ? (x || y) : (x && y);
}

void YControl::StartWindowMove(YPoint point)
{
    if (IsWindowMaximized())
        return;
    ReadWindowPosition();
    YWindowSystem* const ws = GetWindowSystem();
    // If the window system takes over the drag, none of the state below is set, and
    // ContinueFrameDrag has no move to follow.
    if (ws != nullptr && ws->BeginSystemDrag(this))
        return;
    // The grab point inside the window is kept; ContinueFrameDrag subtracts it from the screen
    // position so that the same spot stays under the pointer.
    m_frameDragStart[0] = point.x;
    m_frameDragStart[1] = point.y;
    SetFlag(YControlFlag::Moving, true);
    SetFlag(YControlFlag::Dragging, true);
    CaptureMouse();
}

void YControl::ApplyWindowRect(const YRect& rect)
{
    // Edges are inclusive, hence the + 1: 10..109 is a width of 100.
    const int32_t width = rect.right - rect.left + 1;
    const int32_t height = rect.bottom - rect.top + 1;
    if (!HasFlag(YControlFlag::Embedded))
        SetPosition(rect.left, rect.top);
    StoreSize(width, height);
    // Place and size are stored before the native window is changed. An embedded window sits at
    // 0,0 of its parent and keeps its stored position.
    if (YWindowSystem* const ws = GetWindowSystem())
        ws->SetWindowRect(this, HasFlag(YControlFlag::Embedded) ? YRect{0, 0, width - 1, height - 1} : rect);
    if (HasFlag(YControlFlag::Realized))
    {
        ArrangeSubtree();
        Invalidate();
    }
}

bool YControl::ContinueFrameDrag(YPoint point)
{
    YWindowSystem* const ws = GetWindowSystem();
    if (HasFlag(YControlFlag::Moving))
    {
        const YPoint screen = GetScreenMousePosition();
        // With the pointer at (500, 300) on the screen and a grab point of (40, 10), the window
        // goes to (460, 290).
        const YPoint place{screen.x - m_frameDragStart[0], screen.y - m_frameDragStart[1]};
        SetPosition(place.x, place.y);
        if (ws != nullptr)
            ws->SetWindowPosition(this, place);
        return true;
    }
    if (m_frameDrag == 0)
        return false;
    int32_t capabilities = 0;
    if (ws != nullptr)
        ws->GetCapabilities(capabilities);
    ComputeFrameDragRect(point);
    YRect r = m_frameDragRect;
    AdjustWindowRect(r);
    // Without this capability bit a frame is drawn and the window keeps its size until
    // EndFrameDrag; with it the window follows the pointer at once.
    if ((capabilities & 2) == 0)
    {
        if (ws != nullptr)
            ws->DrawDragFrame(this, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, true);
        return true;
    }
    ApplyWindowRect(r);
    if (!HasFlag(YControlFlag::Embedded))
        KeepOnScreen();
    return true;
}

bool YControl::EndFrameDrag(YPoint point)
{
    // A move has nothing left to apply, because ContinueFrameDrag has already placed the window at
    // each step.
    if (HasFlag(YControlFlag::Moving))
    {
        SetFlag(YControlFlag::Moving, false);
        SetFlag(YControlFlag::Dragging, false);
        ReleaseMouseCapture();
        return true;
    }
    if (m_frameDrag == 0)
        return false;
    YWindowSystem* const ws = GetWindowSystem();
    int32_t capabilities = 0;
    if (ws != nullptr)
        ws->GetCapabilities(capabilities);
    // The rectangle is computed anew from the final point, so the result does not depend on a last
    // ContinueFrameDrag call.
    ComputeFrameDragRect(point);
    YRect r = m_frameDragRect;
    AdjustWindowRect(r);
    if ((capabilities & 2) == 0 && ws != nullptr)
        ws->DrawDragFrame(this, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, false);
    ApplyWindowRect(r);
    if (!HasFlag(YControlFlag::Embedded))
        KeepOnScreen();
    Invalidate();
    if (HasFlag(YControlFlag::Realized) && ws != nullptr)
        UpdateWindow();
    // The drag stays marked until the final rectangle is applied; clearing it earlier would change
    // what the calls above see.
    m_frameDrag = 0;
    SetFlag(YControlFlag::Dragging, false);
    ReleaseMouseCapture();
    return true;
}

// --- Placement ----------------------------------------------------------------------------------

void YControl::KeepOnScreen()
{
    YWindowSystem* const ws = GetWindowSystem();
    // Setting the window rectangle below can lead back into this method. The exchange lets the
    // first call through and makes a nested one return; Release opens the guard again on the way
    // out.
    if (ws == nullptr || m_keepOnScreenGuard.exchange(1) != 0)
        return;
    struct Release
    {
        std::atomic<int32_t>& guard;
        ~Release() { guard.store(0); }
    } release{m_keepOnScreenGuard};
    const int32_t oldWidth = GetWidth(), oldHeight = GetHeight();
    YRect r{m_x, m_y, m_x + GetEffectiveWidth() - 1, m_y + GetEffectiveHeight() - 1};
    YRect area;
    ws->GetWorkAreaOfWindow(area, this);
    YWindows* const windows = YWindows::Get();
    // A window system that knows no work area (an empty one) leaves the window where it is.
    const bool keep = (windows == nullptr || windows->keepOnScreen) && !area.IsEmpty();
    // Only a window larger than the area is corrected. In an area 1920 wide, an 800 wide window at
    // x = 1500 keeps its place, although it reaches beyond the edge.
    if (keep && (r.right - r.left > area.right - area.left || r.bottom - r.top > area.bottom - area.top))
    {
        const YSize held = FitIntoWorkArea({r.right - r.left + 1, r.bottom - r.top + 1},
                                           {area.right - area.left + 1, area.bottom - area.top + 1});
        r.right = r.left + held.width - 1;
        r.bottom = r.top + held.height - 1;
        // A window in a host's window keeps its place there; only its size is held.
        if (!HasFlag(YControlFlag::Embedded))
            r = FitIntoArea(r, area, true);
    }
    const int32_t step = windows != nullptr ? windows->sizeStep : 1;
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (step >= 2)
    {
        // w is the width less one here, so the sum gives the next multiple at or above the width.
        // With a step of 8, width 100 gives 99 + 8 - 3 = 104, and width 104 gives 103 + 8 - 7 =
        // 104.
        w = w + step - ((w + step) % step);
        h = h + step - ((h + step) % step);
    }
    else
    {
        w += 1;
        h += 1;
    }
    SetPosition(r.left, r.top);
    // A collapsed window keeps its stored size, since the height handled here is the effective one
    // and would replace the full height.
    if (!IsCollapsed())
        StoreSize(w, h);
    ws->SetWindowRect(this, {r.left, r.top, r.left + w - 1, r.top + h - 1});
    if (GetWidth() != oldWidth || GetHeight() != oldHeight)
    {
        ArrangeSubtree();
        Invalidate();
    }
}

void YControl::MoveWindowTo(YPoint point)
{
    YWindowSystem* const ws = GetWindowSystem();
    // Seeded with the wanted rectangle, so without a window system the fitting changes nothing.
    YRect area{point.x, point.y, point.x + GetEffectiveWidth() - 1, point.y + GetEffectiveHeight() - 1};
    if (ws != nullptr)
        ws->GetWorkArea(area, &point);
    const YRect r = FitIntoArea({point.x, point.y, point.x + GetEffectiveWidth() - 1, point.y + GetEffectiveHeight() - 1},
                                area, false);
    SetPosition(r.left, r.top);
    if (ws != nullptr)
        ws->SetWindowPosition(this, {r.left, r.top});
}

void YControl::FitAtScaleOfPlace(const std::function<void()>& fitAndPlace)
{
    // Made where it is, a window is measured at the scale of that place: put over its owner, it
    // can come onto a monitor of another density, where it is measured and placed once more.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        const double scale = GetWindowScale();
        fitAndPlace();
        if (GetWindowScale() == scale)
            break;
    }
}

void YControl::CenterOnOwner(YControl& reference, bool below)
{
    FitAtScaleOfPlace([&] { PlaceCentredOn(reference, below); });
}

void YControl::PlaceCentredOn(YControl& reference, bool below)
{
    SetFlag(YControlFlag::MoveToScreenCenter, false);
    // The flag stays off afterwards, so StoreWindowState no longer writes a position for this
    // window.
    SetFlag(YControlFlag::SaveWindowPos, false);
    ComputeMinimalSize();
    SetFlag(YControlFlag::MinimalSizeValid, true);
    YControl* const referenceRoot = reference.GetRoot();
    YPoint origin;
    YRect area{0, 0, -1, -1};
    if (YWindowSystem* const ws = reference.GetWindowSystem())
    {
        YPoint screen, client;
        ws->GetMousePosition(screen);
        ws->GetMousePositionInWindow(client, referenceRoot);
        // The same pointer position in screen and window coordinates gives the window's origin:
        // (700, 400) on the screen and (200, 100) inside put it at (500, 300).
        origin = {screen.x - client.x, screen.y - client.y};
        ws->GetWorkAreaOfWindow(area, referenceRoot);
    }
    const int32_t width = GetEffectiveWidth(), height = GetEffectiveHeight();
    // Centred horizontally only: origin 500, reference at 20 with width 100 and an own width of 60
    // give 500 + 20 + 50 - 30 = 540. Vertically the window starts at the reference's top, or right
    // under it with below.
    const int32_t x = origin.x + reference.GetWindowX() + reference.GetEffectiveWidth() / 2 - width / 2;
    const int32_t y = origin.y + reference.GetWindowY() + (below ? reference.GetEffectiveHeight() : 0);
    YRect r{x, y, x + width - 1, y + height - 1};
    // The seeded area is empty and stays so without a window system; fitting into it would cut the
    // window away.
    if (area.right >= area.left)
        r = FitIntoArea(r, area, true);
    ApplyWindowRect(r);
    KeepOnScreen();
}

// Input routing: events travel down the tree by hit test, capture and focus; the hover state and
// the cursor follow the pointer; the base keyboard handling of a control.
#include "gui/controls/YControl.h"

#include "gui/controls/YControlEvent.h"
#include "gui/menus/YMenu.h"
#include "gui/styles/YCursorImage.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"

namespace
{

using E = YControlEvent;

/// Virtual keys the base handling reads.
constexpr int32_t kKeyTab = 9, kKeyEscape = 27, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
/// Cursor kinds of the cursor table: a drag that would be taken, one that would not.
constexpr int32_t kCursorDropAccepted = 14, kCursorDropRefused = 15;
// Frame resizing on both axes, vertically and horizontally, then the cursor of controls with the
// `PressEvent` flag.
constexpr int32_t kCursorSize = 10, kCursorUpDown = 11, kCursorLeftRight = 12, kCursorLink = 4;

// Double clicks count as presses, so they too abandon a running drag in `PreviewEvent`.
bool IsPress(int32_t kind)
{
    return kind == E::kLeftDown || kind == E::kRightDown || kind == E::kMiddleDown || kind == E::kLeftDoubleClick ||
           kind == E::kRightDoubleClick || kind == E::kMiddleDoubleClick;
}

/// An enter or leave event for a control, at the mouse position (returned in p) and the keys held now.
YControlEvent HoverEvent(YControl& control, int32_t kind, YPoint& p)
{
    // The position is asked for afresh because entering and leaving are also triggered by calls
    // that carry no mouse event, such as `ClearHoverAndFocus`.
    control.GetMousePosition(p);
    YControlEvent event;
    event.window = &control;
    event.kind = kind;
    event.x = p.x;
    event.y = p.y;
    event.modifiers = control.GetModifierKeys();
    return event;
}

/// The window's style's answer to an input event (0: not used).
int32_t FilterByStyle(YControl& control, YControlEvent& event)
{
    YStyle* const style = control.GetStyle();
    return style != nullptr ? style->GetStyleForWindow(control.GetRoot())->FilterEvent(&control, event) : 0;
}

// Both edges belong to the rectangle, so a control 100 wide is tested with 0 to 99. The 64-bit
// arguments let callers subtract positions without overflow.
bool Holds(const YRect& r, int64_t x, int64_t y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Mask 3 holds the horizontal edges and mask 12 the vertical ones: 5 has one of each and gives the
// two-axis cursor, 2 gives left-right and 8 up-down. Since 0 would give up-down as well, callers
// test for it first.
int32_t FrameCursor(int32_t edges)
{
    if ((edges & 3) != 0 && (edges & 12) != 0)
        return kCursorSize;
    return (edges & 3) != 0 ? kCursorLeftRight : kCursorUpDown;
}

} // namespace

// Null until the root has a native window, so every caller has to be ready for null.
YWindowSystem* YControl::GetWindowSystem() const noexcept
{
    const YControl* const root = GetRoot();
    if (root == nullptr || !root->HasFlag(YControlFlag::HasSystemWindow))
        return nullptr;
    YWindows* const windows = YWindows::Get();
    return windows != nullptr ? windows->GetWindowSystem() : nullptr;
}

bool YControl::RunInputHook(const YControlEvent& event)
{
    if (m_events[kInputHook].GetHandlerCount() == 0)
        return false;
    // The handlers see a copy of the record, which they consume by setting its kind to -1.
    YControlEvent copy = event;
    YControlEventArgs args;
    args.control = this;
    args.x = event.x;
    args.y = event.y;
    // For this event the code field carries the event kind, not a key.
    args.code = event.kind;
    args.event = &copy;
    // Run at once and not posted, because the answer is read from the local copy right afterwards.
    m_events[kInputHook].ExecuteImmediately(args);
    // Only the kind is looked at; other changes a handler makes to the copy do not reach the
    // event.
    return copy.kind == -1;
}

void YControl::PostControlEvent(int32_t index, YPoint point)
{
    YControlEventArgs args;
    args.control = this;
    args.x = point.x;
    args.y = point.y;
    m_events[index].PostEvent(args);
}

// The pressed look is repainted only for controls that give hover feedback and are not passive.
void YControl::RepaintPressed()
{
    if (HasFlag(YControlFlag::HoverFeedback) && !HasFlag(YControlFlag::Passive))
        Invalidate();
}

// Carries one event a level down the tree; a non-zero result means it was used. Each control can
// filter and preview a mouse or key event before its child gets it, and handles it itself if the
// child returns 0. What is still unused then passes through the shortcuts and, at the root, the
// default buttons and the window handling.
int32_t YControl::ProcessEvent(YControlEvent& event)
{
    const int32_t kind = event.kind;
    int32_t result = 0;
    if (kind >= 0 && kind <= E::kWheel)
    {
        const YPoint position{event.x, event.y};
        // Disabled children and those without mouse input are not hit, so a press on one falls to
        // this control.
        YControl* const hit = FindChildAt(position, true);
        if (event.touch == 0)
            UpdateHover(position, hit);
        if (const int32_t filtered = FilterByStyle(*this, event); filtered != 0)
            return filtered;
        // The hook for a left release runs after delivery, further down. A handler that consumes
        // the release therefore cannot keep the pressed flag and the capture from being cleared.
        if (kind != E::kLeftUp && RunInputHook(event))
            return 1;
        if (PreviewEvent(hit, event) == 0)
        {
            // While a capture lasts, the event follows the capture path wherever the pointer is.
            if (m_captureChild != nullptr)
                result = m_captureChild->ProcessEvent(event);
            else
            {
                bool delivered = false;
                const YControl* const parent = GetParent();
                // This control is the end of the capture path, so it keeps the event even when the
                // pointer is over one of its children.
                const bool captureLeaf = parent != nullptr && !IsRoot() && parent->m_captureChild == this;
                if (hit != nullptr && hit->IsShown() && !captureLeaf)
                {
                    result = hit->ProcessEvent(event);
                    delivered = true;
                }
                if (result == 0)
                {
                    YWindows* const windows = YWindows::Get();
                    YControl* const source = windows != nullptr ? windows->dragSource : nullptr;
                    const YPoint relative{event.x - GetWindowX(), event.y - GetWindowY()};
                    // A release is handled only where the matching pressed flag is set. Letting go
                    // over a control after pressing elsewhere thus does not click it.
                    bool handle = true;
                    if (kind == E::kLeftUp && source != nullptr)
                    {
                        // A left release during a drag is a drop and not a click. The deepest
                        // control gets it first, and as the source is cleared there, the ancestors
                        // do not drop again.
                        FinishDragDrop(event);
                        handle = false;
                    }
                    else if ((kind == E::kLeftUp && !HasFlag(YControlFlag::LeftPressed)) ||
                             (kind == E::kRightUp && !HasFlag(YControlFlag::RightPressed)) ||
                             (kind == E::kMiddleUp && !HasFlag(YControlFlag::MiddlePressed)))
                        handle = false;
                    else if (kind == E::kMouseMove && source != nullptr)
                        OnDragOver(*source, windows->dragText, relative);
                    // A transparent control leaves the event unused and the cursor alone, so its
                    // parent can handle it.
                    const bool transparent = HasFlag(YControlFlag::Transparent);
                    if (handle && !transparent)
                        result = HandleEvent(event, false);
                    // Only the control that passed the event to no child sets the cursor;
                    // otherwise each ancestor would replace it on the way back.
                    if (!delivered && !transparent)
                        UpdateCursor(relative);
                }
            }
            if (kind == E::kLeftUp && RunInputHook(event))
                return 1;
        }
    }
    else if (kind == E::kMouseEnter || kind == E::kMouseLeave)
    {
        // Entering and leaving concern this control alone: its children enter and leave
        // themselves as the pointer reaches them.
        if (const int32_t filtered = FilterByStyle(*this, event); filtered != 0)
            return filtered;
        if (RunInputHook(event))
            return 1;
        if (PreviewEvent(nullptr, event) == 0 && !HasFlag(YControlFlag::Transparent))
            result = HandleEvent(event, false);
    }
    else if (kind >= E::kKeyDown && kind <= E::kCharacter)
    {
        if (const int32_t filtered = FilterByStyle(*this, event); filtered != 0)
            return filtered;
        // Unlike in the mouse branch, a previewed key returns at once, and the input hook is not
        // run for keys.
        if (const int32_t previewed = PreviewEvent(m_focusChild, event); previewed != 0)
            return previewed;
        // Each call goes one step down the focus path. The control at its end has no focus child
        // and handles the key.
        if (GetRoot()->m_focusedControl != nullptr && m_focusChild != nullptr)
            result = m_focusChild->ProcessEvent(event);
        else
            result = HandleEvent(event, false);
    }
    else
    {
        // Focus, activation and the remaining kinds stay with the control they were sent to.
        if (const int32_t filtered = FilterByStyle(*this, event); filtered != 0)
            return filtered;
        result = HandleEvent(event, false);
    }

    if (result != 0)
        return result;
    // Keys nobody used reach the shortcuts: a press posts the matching handlers, and the release
    // of a shortcut key is swallowed.
    if ((kind == E::kKeyDown || kind == E::kKeyUp) && RunShortcuts(event, false, kind == E::kKeyDown))
        return 1;
    if (IsRoot())
    {
        // The default buttons are asked before the window itself, and the first non-zero answer
        // ends the search.
        for (YControl* button : m_defaultButtons)
            if ((result = button->OnWindowEvent(event)) != 0)
                return result;
        if ((result = OnWindowEvent(event)) != 0)
            return result;
        // Reached only by a key press that nothing has used, and the result stays 0.
        if (kind == E::kKeyDown && HasFlag(YControlFlag::F1Help))
            ShowHelpAtEvent(event);
    }
    // An inner part reports the event as unused, so the control it belongs to can handle it.
    if (HasFlag(YControlFlag::InnerPart))
        return result;
    // These presses count as used even if nobody acted on them, so the ancestors do not handle
    // them as well. For a left press this holds only in windows that draw their own frame.
    if (kind == E::kRightDown || kind == E::kMiddleDown ||
        (kind == E::kLeftDown && GetRoot()->HasFlag(YControlFlag::OwnFrame)))
        return 1;
    return result;
}

// Shifts mouse positions by the distance between the two controls, each taken as its window
// position plus its root's position. With 10 + 200 here and 5 + 150 at the target, an x of 30
// becomes 85. The record is changed in place, so the caller sees the shifted values afterwards.
int32_t YControl::SendEventTo(YControl& target, YControlEvent& event)
{
    if (event.kind >= 0 && event.kind <= E::kMouseLeave)
    {
        const YControl* const root = GetRoot();
        const YControl* const targetRoot = target.GetRoot();
        event.x += GetWindowX() + root->GetX() - target.GetWindowX() - targetRoot->GetX();
        event.y += GetWindowY() + root->GetY() - target.GetWindowY() - targetRoot->GetY();
    }
    return target.ProcessEvent(event);
}

// Works in three stages: focus, capture and pressed flags for a press, then `OnEvent`, then the
// releases and clicks. An override of `OnEvent` thus finds the pressed flag set on a press and
// still set on the release.
int32_t YControl::HandleEvent(YControlEvent& event, bool passToRoot)
{
    const int32_t kind = event.kind;
    const bool mouse = event.touch == 0;
    const YPoint relative{event.x - GetWindowX(), event.y - GetWindowY()};
    const bool inside = Holds({0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1}, relative.x, relative.y);
    const auto pressCapture = [this] {
        // The right and middle buttons and double clicks capture along the path, the hover
        // children following it.
        CaptureMouse();
    };
    switch (kind)
    {
    // Touch input takes neither focus nor capture, but it does set the pressed flag, without which
    // `ProcessEvent` would ignore its release.
    case E::kLeftDown:
        if (mouse)
            SetFocus();
        if (HasFlag(YControlFlag::PressEvent) && inside)
            PostControlEvent(kLeftPress, relative);
        // The capture brings the release back here even if the pointer has left the control by
        // then.
        if (mouse && !HasFlag(YControlFlag::NoCaptureOnPress))
            CaptureMouse();
        SetFlag(YControlFlag::LeftPressed, true);
        RepaintPressed();
        break;
    case E::kRightDown:
    case E::kMiddleDown:
        SetFocus();
        pressCapture();
        SetFlag(kind == E::kRightDown ? YControlFlag::RightPressed : YControlFlag::MiddlePressed, true);
        break;
    case E::kLeftDoubleClick:
        if (mouse)
            pressCapture();
        // Set as for a plain press, so the release after a double click is handled and posts a
        // click too.
        SetFlag(YControlFlag::LeftPressed, true);
        break;
    case E::kRightDoubleClick:
    case E::kMiddleDoubleClick:
        pressCapture();
        SetFlag(kind == E::kRightDoubleClick ? YControlFlag::RightPressed : YControlFlag::MiddlePressed, true);
        break;
    case E::kFocusGained:
    case E::kFocusLost:
        if (!HasFlag(YControlFlag::Passive))
            Invalidate();
        break;
    case E::kActivation:
        if (event.flag != 0)
        {
            SetFlag(YControlFlag::WindowActive, true);
            UpdateCursorAtMouse();
        }
        else
        {
            // The focused control only hears that the focus is gone; `m_focusedControl` and the
            // path stay, so keys reach the same control once the window is active again.
            if (YControl* const focused = GetRoot()->m_focusedControl)
            {
                YControlEvent lost;
                lost.window = focused;
                lost.kind = E::kFocusLost;
                // Goes straight to `OnEvent`, past the style filter and the shortcuts.
                focused->OnEvent(lost);
            }
            SetFlag(YControlFlag::WindowActive, false);
        }
        Invalidate();
        break;
    default:
        break;
    }

    const int32_t result = OnEvent(event);

    const auto release = [&](YControlFlag pressed, int32_t click) {
        // The flag and the capture are cleared in any case, but the click is posted only when the
        // pointer is still inside. For a control 100 wide, a release at x 100 is outside and posts
        // nothing.
        SetFlag(pressed, false);
        ReleaseMouseCapture();
        if (inside)
            PostControlEvent(click, relative);
        RepaintPressed();
    };
    switch (kind)
    {
    case E::kLeftUp:
        release(YControlFlag::LeftPressed, kLeftClick);
        break;
    case E::kRightUp:
        release(YControlFlag::RightPressed, kRightClick);
        break;
    case E::kMiddleUp:
        release(YControlFlag::MiddlePressed, kMiddleClick);
        break;
    case E::kLeftDoubleClick:
    case E::kRightDoubleClick:
    case E::kMiddleDoubleClick:
        if (inside)
            PostControlEvent(kind == E::kLeftDoubleClick    ? kLeftDoubleClick
                             : kind == E::kRightDoubleClick ? kRightDoubleClick
                                                            : kMiddleDoubleClick,
                             relative);
        break;
    case E::kMouseLeave:
        // Leaving drops the presses, so a later release is no longer taken for a click.
        if (HasFlag(YControlFlag::LeftPressed) || HasFlag(YControlFlag::RightPressed) ||
            HasFlag(YControlFlag::MiddlePressed))
        {
            SetFlag(YControlFlag::LeftPressed, false);
            SetFlag(YControlFlag::RightPressed, false);
            SetFlag(YControlFlag::MiddlePressed, false);
            RepaintPressed();
        }
        break;
    default:
        break;
    }
    // `ProcessEvent` passes false here, since it does its own climb; a caller that passes true
    // sends an unused event to the root. The root itself is excluded, which keeps it from sending
    // the event to itself.
    if (result == 0 && passToRoot && !IsRoot())
        return GetRoot()->ProcessEvent(event);
    return result;
}

// The first matching child in order wins. With `enabledOnly` a disabled child is looked through,
// so a later sibling at the same place can be hit.
YControl* YControl::FindChildAt(YPoint point, bool enabledOnly)
{
    for (YControl* child : m_children)
    {
        if (!child->IsVisible() || child->HasFlag(YControlFlag::Transparent))
            continue;
        const int64_t x = int64_t{point.x} - child->GetWindowX();
        const int64_t y = int64_t{point.y} - child->GetWindowY();
        if (!Holds(child->GetVisibleRect(), x, y))
            continue;
        if (enabledOnly && !(child->IsEnabledInTree() && child->HasFlag(YControlFlag::MouseInput)))
            continue;
        return child;
    }
    return nullptr;
}

// Unlike `FindChildAt`, this tests the control itself first, ignores the enabled state and goes
// down to the deepest level. With `visibleOnly` false, invisible controls count as well.
YControl* YControl::FindDeepestChildAt(YPoint point, bool visibleOnly)
{
    // Children in order, the first whose visible rectangle holds the point wins, down to the
    // deepest; transparent controls are skipped.
    const auto holds = [&](const YControl& c) {
        if ((visibleOnly && !c.IsVisible()) || c.HasFlag(YControlFlag::Transparent))
            return false;
        return Holds(c.GetVisibleRect(), int64_t{point.x} - c.GetWindowX(), int64_t{point.y} - c.GetWindowY());
    };
    if (!holds(*this))
        return nullptr;
    YControl* hit = this;
    for (bool deeper = true; deeper;)
    {
        deeper = false;
        for (int32_t i = 0; i < hit->GetChildCount(); ++i)
            if (YControl* child = hit->GetChild(i); holds(*child))
            {
                hit = child;
                deeper = true;
                break;
            }
    }
    return hit;
}

// Looks only at siblings that come after this control in the parent's order. `UpdateCursor` uses
// it when a control answers -1 for its cursor.
YControl* YControl::FindNextSiblingAt(YPoint point, bool enabledOnly)
{
    YControl* const parent = GetParent();
    if (parent == nullptr || IsRoot())
        return nullptr;
    bool after = false;
    for (YControl* sibling : parent->m_children)
    {
        if (sibling == this)
        {
            after = true;
            continue;
        }
        if (!after || !sibling->IsVisible() || sibling->HasFlag(YControlFlag::Transparent))
            continue;
        if (enabledOnly && !(sibling->IsEnabledInTree() && sibling->HasFlag(YControlFlag::MouseInput)))
            continue;
        if (Holds(sibling->GetVisibleRect(), int64_t{point.x} - sibling->GetWindowX(),
                  int64_t{point.y} - sibling->GetWindowY()))
            return sibling;
    }
    return nullptr;
}

void YControl::UpdateHover(YPoint position, YControl* hit)
{
    const YControl* const parent = IsRoot() ? nullptr : GetParent();
    // The hover state is frozen during a drag and for controls on the capture path.
    if (m_captureChild != nullptr || HasFlag(YControlFlag::Dragging) ||
        (parent != nullptr && parent->m_captureChild == this))
        return;
    // The caller's hit leaves out disabled children; this second search lets one of them become
    // the hover child all the same.
    if (hit == nullptr)
        hit = FindChildAt(position, false);
    if (m_hoverChild != hit)
    {
        // The old child leaves first, because its `MouseLeave` clears this link and would wipe a
        // new value. The new child is entered by its own `UpdateHover` once the event reaches it.
        if (YControl* const old = m_hoverChild)
            old->MouseLeave();
        m_hoverChild = hit;
    }
    int32_t capabilities = 0;
    if (YWindowSystem* const ws = GetWindowSystem())
        ws->GetCapabilities(capabilities);
    // When capability bit 1 is set, the position is not tested and the pointer counts as inside.
    if ((capabilities & 1) == 0 &&
        !Holds(GetVisibleRect(), int64_t{position.x} - GetWindowX(), int64_t{position.y} - GetWindowY()))
    {
        if (HasFlag(YControlFlag::MouseInside))
            MouseLeave();
        return;
    }
    if (!HasFlag(YControlFlag::MouseInside))
        MouseEnter();
}

void YControl::MouseEnter()
{
    SetFlag(YControlFlag::MouseInside, true);
    if (!IsRoot())
        if (YControl* const parent = GetParent())
            parent->m_hoverChild = this;
    YPoint p;
    YControlEvent event = HoverEvent(*this, E::kMouseEnter, p);
    ProcessEvent(event);
    // Only the root asks the window system to report the pointer leaving, as the native window
    // belongs to it.
    if (IsRoot())
        if (YWindowSystem* const ws = GetWindowSystem())
            ws->TrackMouseLeave(this, true);
}

void YControl::MouseLeave()
{
    if (IsRoot())
        if (YWindowSystem* const ws = GetWindowSystem())
            ws->TrackMouseLeave(this, false);
    // The link is cleared before the call, and the hover path below leaves from the deepest
    // control upwards, so children get their leave event before this control does.
    if (YControl* const hover = m_hoverChild)
    {
        m_hoverChild = nullptr;
        hover->MouseLeave();
    }
    SetFlag(YControlFlag::MouseInside, false);
    // Only this control's link of the capture path is cut; the system's mouse capture is not
    // touched here.
    m_captureChild = nullptr;
    if (!IsRoot())
        if (YControl* const parent = GetParent(); parent != nullptr && parent->m_hoverChild == this)
            parent->m_hoverChild = nullptr;
    YPoint p;
    YControlEvent event = HoverEvent(*this, E::kMouseLeave, p);
    ProcessEvent(event);
}

// Cuts the capture path below this control, marks the hover path as left and sends one leave
// event, to this control only. The final `UpdateHover` then finds `MouseInside` cleared and enters
// again if the pointer is still over the control and no capture or drag holds the hover state.
void YControl::ReleaseHover()
{
    const auto releaseBelow = [](YControl& control, const auto& self) -> void {
        if (YControl* const child = control.m_captureChild)
        {
            control.m_captureChild = nullptr;
            self(*child, self);
        }
    };
    releaseBelow(*this, releaseBelow);
    for (YControl* c = this; c != nullptr; c = c->m_hoverChild)
        c->SetFlag(YControlFlag::MouseInside, false);
    YPoint p;
    YControlEvent event = HoverEvent(*this, E::kMouseLeave, p);
    ProcessEvent(event);
    UpdateHover(p, nullptr);
}

// Links every ancestor to the next control on the way down, so `ProcessEvent` can follow the path
// from the root. Clearing the own link first makes this control the end of it.
void YControl::CaptureMouse()
{
    m_captureChild = nullptr;
    for (YControl* c = this; !c->IsRoot() && c->GetParent() != nullptr; c = c->GetParent())
    {
        YControl* const parent = c->GetParent();
        parent->m_captureChild = c;
        if (parent->m_hoverChild != c)
        {
            // Must come before the new link is set, since the old child's `MouseLeave` resets
            // `m_hoverChild`.
            if (YControl* const old = parent->m_hoverChild)
                old->MouseLeave();
            parent->m_hoverChild = c;
        }
    }
    // The capture is held in the name of the root, which owns the native window.
    if (YWindowSystem* const ws = GetWindowSystem())
        ws->SetMouseCapture(GetRoot(), true);
}

void YControl::ReleaseMouseCapture()
{
    ReleaseCapturePath();
    if (YWindowSystem* const ws = GetWindowSystem())
        ws->SetMouseCapture(GetRoot(), false);
}

// Takes a point in the control's own coordinates. A running drag decides first, then a forced
// cursor (-1 means none), then the control itself if the window is active or takes input while
// inactive. Otherwise kind 0 is used.
void YControl::UpdateCursor(YPoint point)
{
    YWindowSystem* const ws = GetWindowSystem();
    YWindows* const windows = YWindows::Get();
    if (ws == nullptr || windows == nullptr)
        return;
    YControl* const root = GetRoot();
    int32_t kind = 0;
    // `ProcessEvent` has already called `OnDragOver` for a mouse move, so an override can be asked
    // twice for one move.
    if (windows->dragSource != nullptr)
        kind = OnDragOver(*windows->dragSource, windows->dragText, point) ? kCursorDropAccepted : kCursorDropRefused;
    else if (windows->GetForcedCursor() != -1)
        kind = windows->GetForcedCursor();
    else if (root->HasFlag(YControlFlag::WindowActive) || root->HasFlag(YControlFlag::WindowInputWhenInactive))
    {
        kind = GetCursor(point.x, point.y);
        if (kind == -1)
        {
            // The point goes through window coordinates: 5 in a control at 100 is 105 in the
            // window, and 25 in a sibling at 80.
            const YPoint windowPoint{point.x + GetWindowX(), point.y + GetWindowY()};
            if (YControl* const next = FindNextSiblingAt(windowPoint, true))
                kind = next->GetCursor(windowPoint.x - next->GetWindowX(), windowPoint.y - next->GetWindowY());
        }
        if (kind == -1)
            kind = 0;
    }
    static YCursorImage s_noImage;
    YStyle* const style = GetStyle();
    YCursorImage& image = style != nullptr ? style->GetStyleForWindow(root)->GetStdCursor(kind) : s_noImage;
    ws->SetMouseCursor(root, image, kind);
}

// Sets the cursor without a mouse event, for key presses and for activation, by asking for the
// position and walking down to the control under it.
void YControl::UpdateCursorAtMouse()
{
    YWindowSystem* const ws = GetWindowSystem();
    if (ws == nullptr)
        return;
    YPoint p;
    GetMousePosition(p);
    if (Holds(GetVisibleRect(), int64_t{p.x} - GetWindowX(), int64_t{p.y} - GetWindowY()))
    {
        YControl* target = this;
        // `p` stays in window coordinates during the descent, as `FindChildAt` expects.
        for (YControl* child = target->FindChildAt(p, true); child != nullptr; child = target->FindChildAt(p, true))
        {
            if (!child->IsShown())
                break;
            target = child;
        }
        target->UpdateCursor({p.x - target->GetWindowX(), p.y - target->GetWindowY()});
        return;
    }
    YControl* const root = GetRoot();
    // With the pointer outside this control, a running frame drag keeps its resize cursor;
    // otherwise the window's default applies.
    if (root->m_frameDrag != 0)
    {
        static YCursorImage s_noImage;
        const int32_t kind = FrameCursor(root->m_frameDrag);
        YStyle* const style = GetStyle();
        ws->SetMouseCursor(root, style != nullptr ? style->GetStyleForWindow(root)->GetStdCursor(kind) : s_noImage,
                           kind);
    }
    else
        ws->SetDefaultCursor(root, true);
}

YPoint YControl::GetScreenMousePosition() const
{
    YPoint p;
    if (YWindowSystem* const ws = GetWindowSystem())
        ws->GetMousePosition(p);
    return p;
}

YPoint YControl::GetMousePositionInControl() const
{
    YPoint p;
    GetMousePosition(p);
    return {p.x - GetWindowX(), p.y - GetWindowY()};
}

// The root answers for its frame edges. A passive control without `PressEvent` asks its parent,
// with the point moved into the parent's coordinates.
int32_t YControl::GetCursor(int32_t x, int32_t y)
{
    if (IsRoot())
    {
        const int32_t edges = GetFrameHit({x, y});
        return edges == 0 ? 0 : FrameCursor(edges);
    }
    if (HasFlag(YControlFlag::PressEvent))
        return kCursorLink;
    if (HasFlag(YControlFlag::Passive))
        if (YControl* const parent = GetParent())
            return parent->GetCursor(x + GetWindowX() - parent->GetWindowX(), y + GetWindowY() - parent->GetWindowY());
    return 0;
}

// Runs before a child gets the event, and a non-zero answer keeps the event from it.
int32_t YControl::PreviewEvent(YControl*, YControlEvent& event)
{
    const int32_t kind = event.kind;
    if (IsPress(kind))
    {
        // Any press abandons a running drag without telling its source.
        if (YWindows* const windows = YWindows::Get())
            windows->dragSource = nullptr;
        return 0;
    }
    if (IsRoot() && (kind == E::kLeftUp || kind == E::kMouseMove))
    {
        const YPoint p{event.x, event.y};
        // The root takes moves and the left release while its frame is dragged, but `OnEvent`
        // still hears them.
        if (kind == E::kLeftUp ? EndFrameDrag(p) : ContinueFrameDrag(p))
        {
            OnEvent(event);
            return 1;
        }
        return 0;
    }
    if (kind == E::kKeyDown || kind == E::kKeyUp)
    {
        UpdateCursorAtMouse();
        // Shortcuts that want the key ahead of the focused control run here, at every level of the
        // focus path.
        return RunShortcuts(event, true, kind == E::kKeyDown) ? 1 : 0;
    }
    return 0;
}

// `preview` tells the handlers the stage: kind 1 before the focus path gets the key, kind 0 after
// nobody used it. With `post` false, as for a key release, nothing is posted; the call only says
// whether a handler matches.
bool YControl::RunShortcuts(const YControlEvent& event, bool preview, bool post)
{
    YFilteredEventArgs args;
    args.word1 = reinterpret_cast<uintptr_t>(this);
    args.code = event.code;
    args.modifiers = event.modifiers;
    args.kind = preview ? 1 : 0;
    return post ? PostToMatchingHandlers(m_shortcutEvent, args) : HasMatchingHandler(m_shortcutEvent, args);
}

// Acts on a left press that nothing in the window used. A press on a resizable frame edge starts
// resizing, and otherwise the press may start moving the window.
int32_t YControl::OnWindowEvent(YControlEvent& event)
{
    if (!IsRoot() || event.kind != E::kLeftDown)
        return 0;
    const YPoint p{event.x, event.y};
    if (!IsCollapsed() && (HasFlag(YControlFlag::ResizableX) || HasFlag(YControlFlag::ResizableY)))
        if (const int32_t edges = GetFrameHit(p); edges != 0)
        {
            int32_t capabilities = 0;
            if (YWindowSystem* const ws = GetWindowSystem())
                ws->GetCapabilities(capabilities);
            OnFrameDrag(p, edges, (capabilities & 2) == 0);
            return 1;
        }
    if (!HasFlag(YControlFlag::DragAnywhere) || HasFlag(YControlFlag::Embedded))
        return 0;
    // A window with its own frame moves only by the caption band that its style reports, so
    // without a style it does not move. Without an own frame any unused spot will do.
    if (HasFlag(YControlFlag::OwnFrame))
    {
        YStyle* const style = GetStyle();
        if (style == nullptr || !style->GetStyleForWindow(this)->IsInCaptionBand(this, p))
            return 0;
    }
    // The press may have captured the mouse already in `HandleEvent`, so that capture ends before
    // the move begins.
    ReleaseMouseCapture();
    StartWindowMove(p);
    return 1;
}

int32_t YControl::OnEvent(YControlEvent& event)
{
    const int32_t kind = event.kind;
    YControl* const root = GetRoot();
    if (kind == E::kKeyDown)
    {
        switch (event.code)
        {
        case kKeyTab:
            if ((event.modifiers & E::kShift) != 0)
                FocusPrevious();
            else
                FocusNext();
            // The key counts as used even when the focus had nowhere else to go.
            return 1;
        case kKeyLeft:
        case kKeyUp:
            FocusPrevious();
            return 1;
        case kKeyRight:
        case kKeyDown:
            FocusNext();
            return 1;
        case kKeyEscape:
            if (YWindows* const windows = YWindows::Get(); windows != nullptr && windows->dragSource != nullptr)
            {
                // The drag ends here: this control, not necessarily the source, hears how.
                windows->dragSource = nullptr;
                // Only the source was cleared, so the text is still there to hand over. The last
                // argument says that the drop was not accepted.
                OnDragFinished(this, windows->dragText, YPoint{}, false);
                return 1;
            }
            if (!root->HasFlag(YControlFlag::CloseOnEscape))
                return 0;
            // `OnCloseRequest` can refuse the closing, but Escape counts as used either way.
            if (root->OnCloseRequest())
                root->RequestClose();
            return 1;
        default:
            return 0;
        }
    }
    // The releases of keys used on the press are used too, so they do not go on to ancestors or
    // shortcuts. Escape follows the `CloseOnEscape` flag alone.
    if (kind == E::kKeyUp)
    {
        switch (event.code)
        {
        case kKeyTab:
        case kKeyLeft:
        case kKeyUp:
        case kKeyRight:
        case kKeyDown:
            return 1;
        case kKeyEscape:
            return root->HasFlag(YControlFlag::CloseOnEscape) ? 1 : 0;
        default:
            return 0;
        }
    }
    // Offered only when the control has a help text of its own and nobody listens for its right
    // click; the root is left out.
    if (kind == E::kRightUp && !IsRoot() && !m_help.IsEmpty() && m_events[kRightClick].GetHandlerCount() == 0)
    {
        // The one-entry context menu of a control that can explain itself.
        YMenu menu(this, YString("HelpMenu"));
        menu.AddItem(new YMenuItem(YString("Help"), YString("Displays information about the control."), -1, 0));
        if (menu.Run() == YMenu::kChosen)
            ShowHelpOf(0, this);
        return 1;
    }
    if (kind == E::kActivation)
    {
        // The window stays open while it has a popup of its own. The result 2 equals the modal
        // value of the Cancel button.
        if (event.flag == 0 && IsRoot() && HasFlag(YControlFlag::CloseOnDeactivation) &&
            HasFlag(YControlFlag::OpenedWindow) && FindTopOpenPopup() == nullptr)
            CloseWithResult(2);
        // Passes the activation down the whole tree through `OnEvent`, without the filters and
        // state changes of `ProcessEvent`.
        for (YControl* child : m_children)
            child->OnEvent(event);
        return 0;
    }
    return 0;
}

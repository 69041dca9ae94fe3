// Keyboard focus and the tab ring, and the enabled and visible states that the focus rules read.
#include "gui/controls/YControl.h"

#include "gui/controls/YControlEvent.h"
#include "gui/windows/YWindowSystem.h"

// Climbs to the root and needs every control on the way to be enabled.
bool YControl::IsEnabledInTree() const noexcept
{
    for (const YControl* c = this;; c = c->GetParent())
    {
        if (!c->IsEnabled())
            return false;
        const YControl* const parent = c->GetParent();
        if (c->IsRoot() || parent == nullptr)
            return true;
        // Enabled flags alone are not enough: each step up also needs the child to be an inner
        // part or to have `EnablingSkips`, or the parent to have `EnablingPasses`. Without one of
        // these the answer is false even under an enabled parent.
        if (!c->HasFlag(YControlFlag::InnerPart) && !parent->HasFlag(YControlFlag::EnablingPasses) &&
            !c->HasFlag(YControlFlag::EnablingSkips))
            return false;
    }
}

bool YControl::IsShown() const noexcept
{
    return GetEffectiveWidth() > 0 && GetEffectiveHeight() > 0 && IsShownInTree();
}

bool YControl::CanReceiveFocus()
{
    if (!HasFlag(YControlFlag::TabStop) || !HasFlag(YControlFlag::MouseInput) || !IsEnabledInTree())
        return false;
    if (IsShown())
        return true;
    // Focus may be placed before the window is on screen.
    YWindowSystem* const ws = GetWindowSystem();
    return ws == nullptr || !ws->IsSystemWindowVisible(GetRoot());
}

// True for the focused control and its ancestors: every link from the root down to this control
// must match. Without a focused control it is false, whatever links remain.
bool YControl::IsOnFocusPath() const noexcept
{
    const YControl* const root = GetRoot();
    if (root == nullptr || root->m_focusedControl == nullptr)
        return false;
    for (const YControl* c = this; c != root; c = c->GetParent())
    {
        const YControl* const parent = c->GetParent();
        if (parent == nullptr || parent->m_focusChild != c)
            return false;
    }
    return true;
}

// All links are changed before the events go out, so the handlers of both events already see the
// new focus.
void YControl::SetFocus()
{
    if (IsRoot())
        ReturnActivation();
    YControl* const root = GetRoot();
    if (root->m_focusedControl == this || !CanReceiveFocus())
        return;
    YControl* const previous = root->m_focusedControl;
    root->m_focusedControl = this;
    // Key events follow `m_focusChild` downwards, so an old link here would carry them past this
    // control.
    m_focusChild = nullptr;
    for (YControl* c = this; c != root && c->GetParent() != nullptr; c = c->GetParent())
        c->GetParent()->m_focusChild = c;
    if (previous != nullptr)
    {
        YControlEvent lost;
        lost.window = previous;
        lost.kind = YControlEvent::kFocusLost;
        previous->ProcessEvent(lost);
    }
    YControlEvent gained;
    gained.window = this;
    gained.kind = YControlEvent::kFocusGained;
    ProcessEvent(gained);
}

// Walks the ring once and stops on coming back to this control, which is itself never returned.
// Null means that no other control can take the focus.
YControl* YControl::FindFocusable(bool forward)
{
    for (YControl* c = forward ? m_nextInTabRing : m_previousInTabRing; c != nullptr && c != this;
         c = forward ? c->m_nextInTabRing : c->m_previousInTabRing)
        if (c->CanReceiveFocus())
            return c;
    return nullptr;
}

void YControl::FocusNext()
{
    if (YControl* const next = FindFocusable(true))
        next->SetFocus();
    else
        SetFocus();
}

void YControl::FocusPrevious()
{
    if (YControl* const previous = FindFocusable(false))
        previous->SetFocus();
    else
        SetFocus();
}

// Links the subtree depth first, in child order. With children A (holding A1) and B the ring runs
// this, A, A1, B and back to this. Children added later are not in it until it is built again.
void YControl::BuildTabRing()
{
    YControl* last = this;
    const auto link = [&last](YControl& control, const auto& self) -> void {
        for (YControl* child : control.m_children)
        {
            last->m_nextInTabRing = child;
            child->m_previousInTabRing = last;
            last = child;
            self(*child, self);
        }
    };
    link(*this, link);
    // Closes the ring; a control without children is linked to itself.
    last->m_nextInTabRing = this;
    m_previousInTabRing = last;
}

void YControl::SetEnabled(bool enabled)
{
    if (IsEnabled() == enabled)
        return;
    // The flag changes before the focus search below, so controls inside a disabled container fail
    // `IsEnabledInTree` and the focus moves past the whole subtree.
    SetFlag(YControlFlag::Enabled, enabled);
    Invalidate();
    // A buddy pointing back at this control stops at the first test above.
    if (m_buddy != nullptr && m_buddy != this)
        m_buddy->SetEnabled(enabled);
    // When no other control can take the focus, it stays where it is.
    if (!enabled && IsOnFocusPath())
        if (YControl* const next = FindFocusable(true))
            next->SetFocus();
}

void YControl::SetAllEnabled(const YPointerArray<YControl>& controls, bool enabled)
{
    for (YControl* control : controls)
        control->SetEnabled(enabled);
}

void YControl::SetVisible(bool visible)
{
    if (IsVisible() == visible || (visible && !HasFlag(YControlFlag::Showable)))
        return;
    // Taken before the flag changes, since `IsShown` would be false afterwards and the hidden
    // event is meant for controls that were shown.
    const bool wasShown = IsShown();
    SetFlag(YControlFlag::Visible, visible);
    // The comparison with the buddy's state ends the recursion when two controls are each other's
    // buddies.
    if (m_buddy != nullptr && m_buddy != this && m_buddy->IsVisible() != visible)
        m_buddy->SetVisible(visible);
    if (!visible && wasShown)
        OnHidden();
    YControl* const root = GetRoot();
    // Before realization the flags, the buddy and the hidden events are all there is to update.
    if (!root->HasFlag(YControlFlag::Realized))
        return;
    if (!visible && IsOnFocusPath())
        if (YControl* const next = FindFocusable(true))
            next->SetFocus();
    YControl* const parent = IsRoot() ? nullptr : GetParent();
    if (parent == nullptr)
        Invalidate();
    else if (parent->IsShown())
    {
        // Who places the control decides what is redone: the parent's layout, the realization of
        // the window when the parent is the root, or a repaint and relayout of the parent.
        if (HasFlag(YControlFlag::PlacedByParent))
            parent->UpdateLayout();
        else if (parent->IsRoot())
            parent->Realize();
        else
        {
            parent->Invalidate();
            parent->Relayout();
        }
    }
}

// The control hears it before its children. A child that is itself invisible is skipped together
// with its subtree.
void YControl::OnHidden()
{
    YControlEvent hidden;
    hidden.window = this;
    hidden.kind = YControlEvent::kHidden;
    ProcessEvent(hidden);
    for (YControl* child : m_children)
        if (child->IsVisible())
            child->OnHidden();
}

// The focus links are dropped without a focus-lost event, and only those of this control.
void YControl::ClearHoverAndFocus()
{
    MouseLeave();
    if (YControl* const hover = m_hoverChild)
    {
        m_hoverChild = nullptr;
        hover->MouseLeave();
    }
    m_focusedControl = nullptr;
    m_focusChild = nullptr;
}

// The sizes of a control and its window: setting them within their limits, realizing a root
// window, the rules by which changes ask for a new layout, and collapsing alone or in a ring.
#include "gui/controls/YControl.h"

#include "gui/styles/YStyle.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"

#include <algorithm>

namespace
{

// Null when no window data is found for the root; callers then skip the work area, the window's
// scale and the maximized state.
YWin32WindowSystem* WindowSystemOf(const YControl* root)
{
    const YWin32WindowData* data = YWin32WindowSystem::FindWindowData(root);
    return data != nullptr ? data->system : nullptr;
}

// The style is resolved through the root, so the controls of one window ask for the style of that
// same window. Null when the control has none.
YStyle* StyleOf(const YControl& control)
{
    YStyle* const style = control.GetStyle();
    return style != nullptr ? style->GetStyleForWindow(control.GetRoot()) : nullptr;
}

/// The control types a root keeps when realized: "nobackground", "window" and "menu".
constexpr int32_t kTypeWindow = 2;
constexpr int32_t kTypeMenu = 23;
/// The frame flags of the maximize and the collapse button.
constexpr uint8_t kFrameMaximizeButton = 0x02;
constexpr uint8_t kFrameCollapseButton = 0x10;

} // namespace

// The bare setter: it neither limits the size nor asks for a layout, and OnSizeChanged runs only
// on a real change. The auto-size paths below use it to drop a size to 0 x 0 without starting a
// realization.
void YControl::StoreSize(int32_t width, int32_t height)
{
    if (width == GetWidth() && height == GetHeight())
        return;
    m_width.store(width, std::memory_order_relaxed);
    m_height.store(height, std::memory_order_relaxed);
    OnSizeChanged();
}

// A root is held to its work area and, when realized, realized again. A control inside a window
// takes the size as given and causes a new layout only if it is its parent's client control;
// otherwise it is just repainted.
void YControl::SetSize(int32_t width, int32_t height)
{
    if (width == GetWidth() && height == GetHeight())
        return;
    YControl* const root = GetRoot();
    if (root == this)
    {
        // A window is held within its work area before it takes the size: it never has, nor
        // reports, a size beyond it.
        YWin32WindowSystem* const ws = WindowSystemOf(this);
        if (ws != nullptr)
        {
            const YWindows* const windows = YWindows::Get();
            YRect area;
            ws->GetWorkAreaOfWindow(area, this);
            if ((windows == nullptr || windows->keepOnScreen) && !area.IsEmpty())
            {
                // The area's right and bottom are its last pixels, hence the + 1: 0 to 1919 is
                // 1920 wide. If the height is cut while the width stays 800, x may still lie
                // anywhere from 0 to 1920 - 800 = 1120.
                const YSize held = FitIntoWorkArea({width, height}, {area.right - area.left + 1, area.bottom - area.top + 1});
                // Held to the area, it lies within it too (a window in a host's window keeps its
                // place there).
                if ((held.width != width || held.height != height) && !HasFlag(YControlFlag::Embedded))
                    SetPosition(std::clamp(m_x, area.left, area.right + 1 - held.width),
                                std::clamp(m_y, area.top, area.bottom + 1 - held.height));
                width = held.width;
                height = held.height;
            }
        }
        StoreSize(width, height);
        if (HasFlag(YControlFlag::Realized))
            Realize();
        if (ws != nullptr && HasFlag(YControlFlag::Realized))
            KeepOnScreen();
        return;
    }
    StoreSize(width, height);
    if (root == nullptr || !root->HasFlag(YControlFlag::Realized))
        return;
    YControl* const parent = GetParent();
    if (parent != nullptr && parent->GetClientControl() == this)
    {
        parent->Relayout();
        parent->Invalidate();
    }
    else
        Invalidate();
}

// If either measure is below 1, both fall back to the minimal size; otherwise each is raised to
// its own minimum. With a minimum of 200 x 100, a request for 150 x 300 gives 200 x 300, and 0 x
// 300 gives 200 x 100. A collapsed control keeps its current size, yet the layout below still
// runs.
void YControl::SetWindowSize(int32_t width, int32_t height)
{
    int32_t w, h;
    if (width < 1 || height < 1)
    {
        w = m_minimalWidth;
        h = m_minimalHeight;
    }
    else
    {
        if (width == GetWidth() && height == GetHeight())
            return;
        w = IsCollapsed() ? GetWidth() : std::max(width, m_minimalWidth);
        h = IsCollapsed() ? GetHeight() : std::max(height, m_minimalHeight);
    }
    YControl* const root = GetRoot();
    const bool realized = root->HasFlag(YControlFlag::Realized);
    // Held off so that the size alone realizes nothing; the window follows once below.
    root->SetFlag(YControlFlag::Realized, false);
    SetSize(w, h);
    root->SetFlag(YControlFlag::Realized, realized);
    if (!realized)
        return;
    if (root == this)
        Realize();
    else if (IsVisible())
    {
        Invalidate();
        Relayout();
    }
}

// The flags go first because SetSize may realize a root at once, and that would measure the
// minimum and ask for the resize mode again. The minimum is then taken from the stored size rather
// than the arguments, since the work area may have reduced it.
void YControl::SetFixedSize(int32_t width, int32_t height)
{
    SetFlag(YControlFlag::AutoDetectMinimalWidth, false);
    SetFlag(YControlFlag::AutoDetectMinimalHeight, false);
    SetFlag(YControlFlag::KeepMinimalSize, true);
    SetFlag(YControlFlag::ResizableX, false);
    SetFlag(YControlFlag::ResizableY, false);
    SetFlag(YControlFlag::AskResizeMode, false);
    SetSize(width, height);
    SetMinimalSize(GetWidth(), GetHeight());
}

bool YControl::ShowsCollapseButton() const noexcept
{
    return HasFlag(YControlFlag::Collapsable) && (m_frameFlags & kFrameCollapseButton) != 0;
}

// A plastic control counts with its minimal width only, any other with at least its present one.
// With a minimum of 100, an effective width of 160 and a border of 5 the result is 170, or 110
// when plastic.
int32_t YControl::MeasureLayoutWidth() const noexcept
{
    int32_t w = m_minimalWidth;
    if (!HasFlag(YControlFlag::Plastic))
        w = std::max(w, GetEffectiveWidth());
    return w + 2 * m_effectiveBorderX;
}

void YControl::FetchCollapsedSize()
{
    if (YStyle* const style = StyleOf(*this))
    {
        YSize collapsed;
        style->GetCaptionSize(collapsed, this);
        SetCollapsedSize(collapsed.width, collapsed.height);
    }
}

// Prepares a root for display: state file, minimal size, maximized state, centring, then layout.
// The passes repeat until one ends with the same style it began with, as sizes taken from a
// replaced style would no longer fit. Realizing makes nested calls from these steps return at
// once.
void YControl::Realize()
{
    if (HasFlag(YControlFlag::Realizing))
        return;
    for (;;)
    {
        // While this is off, a SetSize made by the steps below only stores the size and starts no
        // layout.
        SetFlag(YControlFlag::Realized, false);
        SetFlag(YControlFlag::Realizing, true);
        YWin32WindowSystem* const ws = WindowSystemOf(this);
        if (ws != nullptr)
            ws->UpdateWindowScale(this);
        if (m_controlType != kTypeNoBackground && m_controlType != kTypeWindow && m_controlType != kTypeMenu)
            m_controlType = kTypeWindow;
        bool restored = false;
        if (HasFlag(YControlFlag::AutoSaveState) && !HasFlag(YControlFlag::StateLoaded))
        {
            // The state file is read once per window, the first time it is realized.
            SetFlag(YControlFlag::StateLoaded, true);
            SetFlag(YControlFlag::PositionRestored, false);
            // Needs both a successful load and a position found in it; a file that gave no
            // position leaves the centring below in force.
            restored = LoadWindowStateFile() == 0 && HasFlag(YControlFlag::PositionRestored);
        }
        // Remembered for the comparison at the end of the pass.
        YStyle* const style = StyleOf(*this);
        if (IsCollapsed())
            FetchCollapsedSize();
        BuildTabRing();
        // Measuring is skipped while MinimalSizeValid is set. Code that changes what the minimum
        // depends on has to clear the flag on the root before it realizes, as RequestLayout and
        // SetCollapsed do.
        if ((HasFlag(YControlFlag::AutoDetectMinimalWidth) || HasFlag(YControlFlag::AutoDetectMinimalHeight)) &&
            !HasFlag(YControlFlag::MinimalSizeValid))
        {
            ResetClientSizes();
            ComputeMinimalSize();
            SetFlag(YControlFlag::MinimalSizeValid, true);
            if (HasFlag(YControlFlag::AskResizeMode))
            {
                const int32_t mode = GetResizeMode();
                SetFlag(YControlFlag::ResizableX, (mode & kResizeX) != 0);
                SetFlag(YControlFlag::ResizableY, (mode & kResizeY) != 0);
            }
        }
        SetFlag(YControlFlag::Realized, true);
        const bool resizableX = HasFlag(YControlFlag::ResizableX);
        const bool resizableY = HasFlag(YControlFlag::ResizableY);
        // A window may stay maximized only with a maximize button, uncollapsed and resizable both
        // ways. One that has lost any of these is restored, and a drag in progress is ended with
        // it; a window resizable in neither direction is left as it is.
        const bool mayStayMaximized = (m_frameFlags & kFrameMaximizeButton) != 0 && !IsCollapsed() && resizableX && resizableY;
        if (ws != nullptr && !mayStayMaximized && (resizableX || resizableY) && ws->IsMaximized(this))
        {
            ws->RestoreWindow(this);
            ws->SetMouseCapture(this, false);
            m_frameDrag = 0;
            SetFlag(YControlFlag::Dragging, false);
            SetFlag(YControlFlag::Moving, false);
        }
        // A window its state file placed keeps that place at every later realization too.
        if (restored)
            SetFlag(YControlFlag::MoveToScreenCenter, false);
        // Centring happens once, as the flag is cleared afterwards. A popup is centred in the work
        // area of its owner's window. For an area from 0 to 1919 and a width of 800, x is 959 -
        // 400 = 559.
        if (ws != nullptr && HasFlag(YControlFlag::MoveToScreenCenter))
        {
            YRect area;
            if (m_popupOwner != nullptr)
                ws->GetWorkAreaOfWindow(area, m_popupOwner->GetRoot());
            else
                ws->GetWorkArea(area, nullptr);
            const int32_t x = std::max(0, (area.left + area.right) / 2 - GetWidth() / 2);
            const int32_t y = std::max(0, (area.top + area.bottom) / 2 - GetHeight() / 2);
            SetPosition(x, y);
            ws->SetWindowPosition(this, YPoint{x, y});
            SetFlag(YControlFlag::MoveToScreenCenter, false);
        }
        if (StyleOf(*this) == style)
        {
            // Realizing is still set here, so a layout step that asks for a realization does not
            // start a second one inside this one.
            Relayout();
            SetFlag(YControlFlag::Realizing, false);
            if (IsShown())
                SetFlag(YControlFlag::InitialSizePending, false);
            Invalidate();
            // The system window takes the size the realization gave, within the work area.
            if (HasFlag(YControlFlag::HasSystemWindow))
                KeepOnScreen();
            UpdateCursorAtMouse();
            return;
        }
        SetFlag(YControlFlag::Realizing, false);
    }
}

// Does nothing before the root is realized, since the realization lays out the whole window
// anyway. A hidden control inside a window is skipped too.
void YControl::UpdateLayout()
{
    YControl* const root = GetRoot();
    if (root == nullptr || !root->HasFlag(YControlFlag::Realized))
        return;
    if (root == this)
        Realize();
    else if (IsVisible())
    {
        Invalidate();
        Relayout();
    }
}

// An auto-sized control first gives up its size, so that the old one does not count in the new
// measurement. Without a realized root only the minimal size is computed, and the layout waits for
// the realization.
void YControl::RequestLayout()
{
    if (HasFlag(YControlFlag::AutoSize))
        StoreSize(0, 0);
    YControl* const root = GetRoot();
    if (root == nullptr || !root->HasFlag(YControlFlag::Realized))
    {
        ComputeMinimalSize();
        return;
    }
    // A control inside the window lost its size with its auto size: the window is realized again,
    // which measures and places it anew, rather than only the control laid out at size 0.
    SetFlag(YControlFlag::MinimalSizeValid, false);
    // Realize looks at the root's flag, so clearing only this control's own would leave the old
    // minimum in use.
    root->SetFlag(YControlFlag::MinimalSizeValid, false);
    root->UpdateLayout();
}

// Measures again without a layout of its own. Realized is off on the root during the measurement
// and is put back before SetSize, which may then realize. With keepLarger, an old 300 x 200 and a
// new 250 x 240 give 300 x 240.
void YControl::RestoreSize(bool keepLarger)
{
    const int32_t oldWidth = GetWidth();
    const int32_t oldHeight = GetHeight();
    if (HasFlag(YControlFlag::AutoSize))
        StoreSize(0, 0);
    SetFlag(YControlFlag::MinimalSizeValid, false);
    YControl* const root = GetRoot();
    const bool realized = root->HasFlag(YControlFlag::Realized);
    root->SetFlag(YControlFlag::Realized, false);
    ComputeMinimalSize();
    root->SetFlag(YControlFlag::Realized, realized);
    if (keepLarger)
        SetSize(std::max(oldWidth, GetWidth()), std::max(oldHeight, GetHeight()));
}

// Walks the whole subtree: a control that keeps its size may still hold auto-sized ones below it.
void YControl::ResetClientSizes()
{
    if (HasFlag(YControlFlag::PlacedByParent) && HasFlag(YControlFlag::AutoSize))
        StoreSize(0, 0);
    for (YControl* child : m_children)
        child->ResetClientSizes();
}

// The link points to the state in force, either this control's own or one shared with others. A
// request can share another control's state, write a value into the state in force, or detach with
// a value of its own. The result tells whether this call changed anything here.
bool YControl::UpdateCollapseState(const CollapseRequest& request) noexcept
{
    if (request.share != nullptr && request.share != this)
    {
        // The other control's link is copied, not the address of its own state. If B already uses
        // A's state and C shares with B, C points straight to A's.
        CollapseState* const shared = request.share->m_collapseLink.load(std::memory_order_relaxed);
        if (m_collapseLink.load(std::memory_order_relaxed) == shared)
            return false;
        m_collapseLink.store(shared, std::memory_order_relaxed);
        m_collapse.isExplicit = 1;
        // The controls that share one state form a ring, which also lets a destroyed owner hand
        // the sharers their own states back.
        JoinCollapseRing(*request.share);
        return true;
    }
    const uint8_t value = request.collapsed ? 1 : 0;
    if (request.isExplicit)
    {
        // Writing through the link changes the value for every control that shares this state, not
        // for this one alone.
        CollapseState* const inForce = m_collapseLink.load(std::memory_order_relaxed);
        if (inForce->collapsed.load(std::memory_order_relaxed) == value)
            return false;
        inForce->collapsed.store(value, std::memory_order_relaxed);
        return true;
    }
    if (m_collapseLink.load(std::memory_order_relaxed) == &m_collapse)
        return false;
    m_collapse.collapsed.store(value, std::memory_order_relaxed);
    m_collapseLink.store(&m_collapse, std::memory_order_relaxed);
    LeaveCollapseRing();
    return true;
}

// Changes the state, tells the ring, then lays out the window. When a control inside a window
// expands, it notes in which directions the window had to grow, and the next collapse takes back
// the size only there.
void YControl::SetCollapsed(const CollapseRequest& request)
{
    const bool before = IsCollapsed();
    if (!UpdateCollapseState(request))
        return;
    OnCollapse();
    // A value goes to every other control of the ring; one that shares the state in force has it
    // already and is told when it changed.
    if (request.share == nullptr)
    {
        CollapseState* const inForce = m_collapseLink.load(std::memory_order_relaxed);
        for (YControl* member = m_nextInCollapseRing; member != nullptr && member != this;
             member = member->m_nextInCollapseRing)
        {
            // A member on the same state already reads the new value, so its earlier one has to be
            // the value saved at the top. UpdateCollapseState finds nothing to change for it, and
            // only this comparison gets its OnCollapse called.
            const bool memberBefore =
                member->m_collapseLink.load(std::memory_order_relaxed) == inForce ? before : member->IsCollapsed();
            if (member->UpdateCollapseState(request) || member->IsCollapsed() != memberBefore)
                member->OnCollapse();
        }
    }

    YControl* const root = GetRoot();
    if (root == nullptr || !root->HasFlag(YControlFlag::Realized))
        return;
    if (root == this)
    {
        SetFlag(YControlFlag::MinimalSizeValid, false);
        Realize();
        if (HasFlag(YControlFlag::HasSystemWindow))
            KeepOnScreen();
        return;
    }
    // The window's size before the layout: the base for shrinking on collapse, and the measure of
    // growth after expanding.
    int32_t a = root->GetWidth();
    int32_t b = root->GetHeight();
    const bool collapsed = IsCollapsed();
    if (collapsed)
    {
        FetchCollapsedSize();
        if (HasFlag(YControlFlag::CollapseResetsWindowSize))
        {
            if (YStyle* const style = StyleOf(*root))
                style->CollapseControl(root);
            root->SetFlag(YControlFlag::SaveWindowSize, false);
        }
        const bool grewWidth = HasFlag(YControlFlag::CollapseGrewWidth);
        const bool grewHeight = HasFlag(YControlFlag::CollapseGrewHeight);
        // In a window 500 wide, a control of 200 that collapses to 40 gives back 160, leaving 340.
        // The max keeps a collapsed size larger than the control from widening the window.
        if (grewWidth)
            a -= std::max(0, GetWidth() - GetCollapsedWidth());
        if (grewHeight)
            b -= std::max(0, GetHeight() - GetCollapsedHeight());
        if (grewWidth || grewHeight)
        {
            // With Realized off, SetSize only stores the reduced size; the single realization
            // below then does the layout.
            root->SetFlag(YControlFlag::Realized, false);
            root->SetSize(a, b);
            root->SetFlag(YControlFlag::Realized, true);
        }
    }
    root->SetFlag(YControlFlag::MinimalSizeValid, false);
    root->Realize();
    if (!collapsed)
    {
        // Recorded per direction: a window that was already wide enough did not grow and must not
        // shrink at the next collapse.
        SetFlag(YControlFlag::CollapseGrewWidth, root->GetWidth() > a);
        SetFlag(YControlFlag::CollapseGrewHeight, root->GetHeight() > b);
    }
}

void YControl::ToggleCollapsed()
{
    CollapseRequest request;
    request.collapsed = !IsCollapsed();
    SetCollapsed(request);
}

// The ring is a circular list linked one way, and a null link means the control is in none. A
// control belongs to one ring at a time, so it leaves its old one first.
void YControl::JoinCollapseRing(YControl& member) noexcept
{
    if (&member == this)
        return;
    LeaveCollapseRing();
    // A lone member is first linked to itself, so the insertion below also closes a ring of two:
    // member to this and back to member.
    if (member.m_nextInCollapseRing == nullptr)
        member.m_nextInCollapseRing = &member;
    m_nextInCollapseRing = member.m_nextInCollapseRing;
    member.m_nextInCollapseRing = this;
}

// Does nothing outside a ring. Otherwise it unlinks this control and gives the controls that used
// its state their own back, so none keeps pointing into it.
void YControl::LeaveCollapseRing() noexcept
{
    YControl* const next = m_nextInCollapseRing;
    if (next == nullptr)
        return;
    // With links in one direction only, the predecessor is found by going round, which relies on
    // the ring being closed. When B leaves A, B, C, next is C and before ends at A, so A is linked
    // to C. In a ring of two, before is next itself.
    YControl* before = next;
    while (before->m_nextInCollapseRing != this)
        before = before->m_nextInCollapseRing;
    // A ring of two leaves the other control alone.
    before->m_nextInCollapseRing = before == next ? nullptr : next;
    m_nextInCollapseRing = nullptr;
    // The members that shared this control's state use their own again.
    YControl* other = before;
    // The body runs before the test because a control left alone has a null link but may still
    // point to this control's state.
    do
    {
        if (other->m_collapseLink.load(std::memory_order_relaxed) == &m_collapse)
            other->m_collapseLink.store(&other->m_collapse, std::memory_order_relaxed);
        other = other->m_nextInCollapseRing;
    } while (other != nullptr && other != before);
}

// The control's side of the window system: input handed in by the window procedure, the mouse
// state read back, the native window's creation and destruction, resizing and rescaling of a
// root window.
#include "gui/controls/YControl.h"

#include "foundation/text/YStringArray.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
YWin32WindowSystem* WindowSystemOf(const YControl* root)
{
    const YWin32WindowData* data = YWin32WindowSystem::FindWindowData(root);
    return data != nullptr ? data->system : nullptr;
}
} // namespace

void YControl::GetMousePosition(YPoint& out) const
{
    out = YPoint{};
    const YControl* root = GetRoot();
    if (YWin32WindowSystem* ws = WindowSystemOf(root))
        ws->GetMousePositionInWindow(out, root);
}

uint8_t YControl::GetModifierKeys() const
{
    uint8_t buttons = 0;
    if (YWin32WindowSystem* ws = WindowSystemOf(GetRoot()))
        ws->GetMouseButtons(buttons);
    return buttons;
}

YPoint YControl::WarpMouse(YPoint point, YPoint fallback, bool refuse)
{
    YControl* root = GetRoot();
    YWin32WindowSystem* ws = WindowSystemOf(root);
    if (refuse || ws == nullptr)
        return fallback;
    return ws->SetMousePositionInWindow(root, point) ? point : fallback;
}

YPoint YControl::MovePointerTo(YPoint anchor, YPoint point, bool touch)
{
    const YPoint offset{GetWindowX(), GetWindowY()};
    const YPoint reached = WarpMouse(YPoint{anchor.x + offset.x, anchor.y + offset.y}, YPoint{point.x + offset.x, point.y + offset.y},
                                     touch || YGPUSettings::Get().tabletMode);
    return YPoint{reached.x - offset.x, reached.y - offset.y};
}

bool YControl::DispatchDroppedFiles(const YStringArray& files)
{
    if (!IsInputAllowed())
        return false;
    YPoint p;
    GetMousePosition(p);
    // The deepest shown, enabled control taking mouse input under the pointer, then upwards to
    // the first that takes files.
    YControl* hit = this;
    for (YControl* child = FindChildAt(p, true); child != nullptr && child->IsShown(); child = hit->FindChildAt(p, true))
        hit = child;
    for (YControl* c = hit; c != nullptr; c = c->IsRoot() ? nullptr : c->GetParent())
        if (c->HasFlag(YControlFlag::AcceptsFiles))
            return c->AcceptFiles(files);
    return hit->AcceptFiles(files);
}

void YControl::OnSystemResize(int32_t width, int32_t height)
{
    // The window already has the size: it is stored as it is, never below the minimal size, and
    // the tree arranged.
    StoreSize(std::max(width, m_minimalWidth), std::max(height, m_minimalHeight));
    ArrangeSubtree();
}

void YControl::Rescale(double oldScale, double newScale)
{
    if (oldScale <= 0.0)
        return;
    MouseLeave();
    if (m_hoverChild != nullptr)
        m_hoverChild->MouseLeave();
    m_hoverChild = nullptr;
    m_focusedControl = nullptr;
    m_focusChild = nullptr;
    RefreshStyle();
    const double f = newScale / oldScale;
    YWin32WindowSystem* const ws = WindowSystemOf(this);
    if (ws != nullptr)
    {
        YRect r;
        ws->GetSystemWindowRect(r, this);
        SetPosition(r.left, r.top);
    }
    const YSize size = GetRescaledSize(f);
    YControl* const root = GetRoot();
    const bool realized = root->HasFlag(YControlFlag::Realized);
    root->SetFlag(YControlFlag::Realized, false);
    SetSize(size.width, size.height);
    root->SetFlag(YControlFlag::Realized, realized);
    SetFlag(YControlFlag::MinimalSizeValid, false);
    UpdateLayout();
    MarkWholeDirty();
}

YSize YControl::GetScreenSize() const
{
    YWin32WindowSystem* const ws = WindowSystemOf(GetRoot());
    if (ws == nullptr)
        return {};
    YRect area;
    ws->GetWorkAreaOfWindow(area, GetRoot());
    const double scale = ws->GetWindowScale(GetRoot());
    const double f = scale > 0.0 ? scale : 1.0;
    return {static_cast<int32_t>(std::lround((area.right - area.left + 1) / f)),
            static_cast<int32_t>(std::lround((area.bottom - area.top + 1) / f))};
}

void YControl::HideSubtreeWindows()
{
    if (YWin32WindowSystem* ws = WindowSystemOf(this))
        ws->HideSystemWindow(this);
}

void YControl::RepaintNow()
{
    YWin32WindowSystem* ws = WindowSystemOf(this);
    if (ws == nullptr || !ws->IsSystemWindowVisible(this))
        return;
    // The window is marked first: a rectangle already pending would not mark it again, and a
    // window that keeps its frame would then not be painted at all.
    InvalidateRect({0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1});
    MarkWholeDirty();
    UpdateWindow();
}

void YControl::OnSystemWindowCreated()
{
    SetFlag(YControlFlag::HasSystemWindow, true);
    SetFlag(YControlFlag::Realized, true);
    if (m_paintTarget == nullptr)
        SetPaintTarget(new YPaintTarget, true);
    ArrangeSubtree();
}

void YControl::OnSystemWindowDestroyed() noexcept
{
    SetFlag(YControlFlag::HasSystemWindow, false);
    SetFlag(YControlFlag::Realized, false);
}

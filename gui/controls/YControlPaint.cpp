#include "gui/controls/YControl.h"

#include "foundation/core/YCatchAll.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"

#include <algorithm>

// Invalidation and paint dispatch: controls mark rectangles dirty (from any thread), the GUI
// timer flushes each window's dirty rectangle to the window system, and the window system's paint
// request paints the tree parent first.

namespace
{

using PaintGuard = std::lock_guard<std::recursive_mutex>;

/// a grown to the bounding box of a and b; a is taken as it is when b is empty, b when a is.
YRect Union(const YRect& a, const YRect& b) noexcept
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}


/// The process's window system, or null.
YWindowSystem* WindowSystem() noexcept
{
    YWindows* const windows = YWindows::Get();
    return windows != nullptr ? windows->GetWindowSystem() : nullptr;
}

} // namespace

void YControl::InvalidateRect(const YRect& rect)
{
    YControl* const root = GetRoot();
    if (!root->HasFlag(YControlFlag::Realized) || !root->HasFlag(YControlFlag::HasSystemWindow))
        return;
    if (GetEffectiveWidth() <= 0 || GetEffectiveHeight() <= 0 || !IsShownInTree())
        return;
    PaintGuard guard(YPaintTarget::GetPaintLock());
    if (root->HasFlag(YControlFlag::FullRepaint))
    {
        root->SetFlag(YControlFlag::WindowDirty, true);
        return;
    }
    const YRect clipped = rect.Intersection(GetVisibleRect());
    // The lock is held already: the paint target is asked directly rather than through
    // AddDirtyRect, which would take it again.
    if (clipped.IsEmpty() || root->m_paintTarget == nullptr || !root->m_paintTarget->AddDirtyRect(*this, clipped))
        return;
    const int32_t x = GetWindowX();
    const int32_t y = GetWindowY();
    // The window keeps the native form: right and bottom one beyond the last pixel.
    root->MergeWindowDirty({clipped.left + x, clipped.top + y, clipped.right + x + 1, clipped.bottom + y + 1});
}

void YControl::MergeWindowDirty(const YRect& windowRect) noexcept
{
    // Rectangles of the native form are empty when right <= left or bottom <= top.
    const bool empty = windowRect.right <= windowRect.left || windowRect.bottom <= windowRect.top;
    const bool storedEmpty =
        m_windowDirtyRect.right <= m_windowDirtyRect.left || m_windowDirtyRect.bottom <= m_windowDirtyRect.top;
    if (!HasFlag(YControlFlag::WindowDirty) || storedEmpty)
    {
        SetFlag(YControlFlag::WindowDirty, true);
        m_windowDirtyRect = windowRect;
        return;
    }
    if (empty)
        return;
    m_windowDirtyRect = {std::min(m_windowDirtyRect.left, windowRect.left),
                         std::min(m_windowDirtyRect.top, windowRect.top),
                         std::max(m_windowDirtyRect.right, windowRect.right),
                         std::max(m_windowDirtyRect.bottom, windowRect.bottom)};
}

void YControl::MarkWholeDirty()
{
    AddDirtyRect({0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1});
}

bool YControl::AddDirtyRect(const YRect& rect)
{
    if (rect.IsEmpty())
        return false;
    YControl* const root = GetRoot();
    PaintGuard guard(YPaintTarget::GetPaintLock());
    if (root->HasFlag(YControlFlag::FullRepaint) || root->m_paintTarget == nullptr)
        return false;
    return root->m_paintTarget->AddDirtyRect(*this, rect);
}

void YControl::FlushPaint()
{
    YWindowSystem* const system = WindowSystem();
    PaintGuard guard(YPaintTarget::GetPaintLock());
    if (!HasFlag(YControlFlag::WindowDirty))
        return;
    SetFlag(YControlFlag::WindowDirty, false);
    if (HasFlag(YControlFlag::FullRepaint))
    {
        // The native rectangle's right and bottom are exclusive: the whole window is
        // (0, 0, width, height), so the last column and row are repainted too.
        const YGdi::Rect whole{0, 0, GetEffectiveWidth(), GetEffectiveHeight()};
        if (system != nullptr)
            system->InvalidateSystemWindow(*this, &whole);
        return;
    }
    const YGdi::Rect dirty{m_windowDirtyRect.left, m_windowDirtyRect.top, m_windowDirtyRect.right,
                           m_windowDirtyRect.bottom};
    m_windowDirtyRect = YRect();
    if (system != nullptr)
        system->InvalidateSystemWindow(*this, &dirty);
}

void YControl::UpdateWindow()
{
    YControl* const root = GetRoot();
    if (!root->HasFlag(YControlFlag::Realized) || !root->HasFlag(YControlFlag::HasSystemWindow))
        return;
    root->FlushPaint();
    if (YWindowSystem* const system = WindowSystem())
        system->UpdateSystemWindow(*root);
}

void YControl::PerformPaintDispatch()
{
    YCatchAll::Run("YControl::PerformPaintDispatch", [this] {
        if (!HasFlag(YControlFlag::FullRepaint))
            PropagatePaintRegion(nullptr);
        PaintTree();
    });
}

void YControl::PropagatePaintRegion(const YRect* rect)
{
    if (GetRoot()->HasFlag(YControlFlag::FullRepaint))
        return;
    PaintGuard guard(YPaintTarget::GetPaintLock());
    SetFlag(YControlFlag::PaintDirty, HasFlag(YControlFlag::PendingDirty));
    m_paintRect = m_pendingRect;
    if (rect != nullptr)
    {
        SetFlag(YControlFlag::PaintDirty, true);
        m_paintRect = Union(m_paintRect, *rect);
    }
    for (YControl* child : m_children)
    {
        if (child->GetEffectiveWidth() <= 0 || child->GetEffectiveHeight() <= 0 || !child->IsShownInTree())
        {
            child->SetFlag(YControlFlag::PendingDirty, false);
            child->SetFlag(YControlFlag::PaintDirty, false);
            child->m_pendingRect = YRect();
            continue;
        }
        // The child's area in this control's coordinates, from the window positions that the
        // layout gave both.
        const int32_t dx = child->GetWindowX() - GetWindowX();
        const int32_t dy = child->GetWindowY() - GetWindowY();
        const YRect area{dx, dy, dx + child->GetEffectiveWidth() - 1, dy + child->GetEffectiveHeight() - 1};
        const YRect shared = area.Intersection(m_paintRect);
        if (shared.IsEmpty())
        {
            child->PropagatePaintRegion(nullptr);
            continue;
        }
        const YRect inChild{shared.left - dx, shared.top - dy, shared.right - dx, shared.bottom - dy};
        child->PropagatePaintRegion(&inChild);
    }
    SetFlag(YControlFlag::PendingDirty, false);
    m_pendingRect = YRect();
}

void YControl::PaintTree()
{
    if (GetEffectiveWidth() <= 0 || GetEffectiveHeight() <= 0 || !IsShownInTree())
        return;
    YControl* const root = GetRoot();
    if (YStyle* const style = GetStyle())
        style->GetStyleForWindow(root)->UpdateControlInversion(this);
    // The working copy lets a paint operation change the inverted flag for its own painters.
    SetFlag(YControlFlag::InvertedWorking, HasFlag(YControlFlag::InvertedColours));
    YPaintTarget* const target = root->m_paintTarget;
    const YRect visible = GetVisibleRect();
    if (target != nullptr)
    {
        if (root->HasFlag(YControlFlag::FullRepaint))
        {
            if (!visible.IsEmpty())
                target->PaintControl(*this, visible);
        }
        else if (HasFlag(YControlFlag::PaintDirty))
        {
            const YRect part = visible.Intersection(m_paintRect);
            if (!part.IsEmpty())
                target->PaintControl(*this, part);
        }
    }
    SetFlag(YControlFlag::InvertedColours, HasFlag(YControlFlag::InvertedWorking));
    for (YControl* child : m_children)
        child->PaintTree();
}

void YControl::SetPaintTarget(YPaintTarget* target, bool fullRepaint)
{
    PaintGuard guard(YPaintTarget::GetPaintLock());
    if (target != m_paintTarget)
        delete m_paintTarget;
    m_paintTarget = target;
    SetFlag(YControlFlag::FullRepaint, fullRepaint);
}

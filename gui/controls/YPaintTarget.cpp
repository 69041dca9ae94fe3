/*
 * Collects dirty rectangles per control and, with propagate set, per window, and sets up the
 * drawers that painting uses. Pending areas are kept as a single bounding rectangle, so they only
 * grow here. Painting looks up the root's window drawer each time and does nothing when there is
 * none.
 */
#include "gui/controls/YPaintTarget.h"

#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"

#include <algorithm>

namespace
{

// Edges are inclusive and equal rectangles count as inside. An empty outer holds nothing, so a
// first dirty rectangle is not rejected.
bool Inside(const YRect& inner, const YRect& outer) noexcept
{
    return !outer.IsEmpty() && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

/// The pending rectangle grown by rect (taken as it is when the pending one is empty).
YRect Merged(const YRect& pending, const YRect& rect) noexcept
{
    if (pending.IsEmpty())
        return rect;
    if (rect.IsEmpty())
        return pending;
    return {std::min(pending.left, rect.left), std::min(pending.top, rect.top), std::max(pending.right, rect.right),
            std::max(pending.bottom, rect.bottom)};
}

// Null when there is no YWindows object, no window system or no drawer for this root; callers must
// check.
YDrawer* WindowDrawer(YControl& root)
{
    YWindows* const windows = YWindows::Get();
    YWindowSystem* const system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    return system != nullptr ? system->GetWindowDrawer(root) : nullptr;
}

} // namespace

std::recursive_mutex& YPaintTarget::GetPaintLock() noexcept
{
    // Built on the first call. Being recursive, it can be taken again by a thread that already
    // holds it.
    static std::recursive_mutex lock;
    return lock;
}

bool YPaintTarget::AddDirtyRect(YControl& control, const YRect& rect)
{
    YRect pending = control.GetPendingRect();
    if (Inside(rect, pending))
        return false;
    // The union also covers the gap between the two: 0..9 and 20..29 on one axis become 0..29.
    control.SetPendingRect(Merged(pending, rect));
    if (propagate)
    {
        YControl& root = *control.GetRoot();
        const int32_t x = control.GetWindowX() - root.GetWindowX();
        const int32_t y = control.GetWindowY() - root.GetWindowY();
        const YRect visible = root.GetVisibleRect();
        // Shifts rect into root coordinates and clips it to the root's visible part. With x = 30,
        // a left edge of 5 becomes 35; a rect wholly outside comes out empty and is skipped below.
        const YRect moved{std::max(rect.left + x, visible.left), std::max(rect.top + y, visible.top),
                          std::min(rect.right + x, visible.right), std::min(rect.bottom + y, visible.bottom)};
        const YRect rootPending = root.GetPendingRect();
        if (!moved.IsEmpty() && !Inside(moved, rootPending))
            root.SetPendingRect(Merged(rootPending, moved));
    }
    return true;
}

void YPaintTarget::PaintControl(YControl& control, const YRect& rect)
{
    if (control.GetControlType() == YControl::kTypeEmpty)
        return;
    YControl& root = *control.GetRoot();
    YDrawer* const window = WindowDrawer(root);
    if (window == nullptr)
        return;
    YStyle* const style = control.GetStyle();
    YControlDrawer drawer(*window, control, style != nullptr ? style->GetStyleForWindow(&root) : nullptr);
    const YPoint offset = drawer.GetOffset();
    // The clip needs the drawer's offset, so the drawer is built first.
    window->SetClipRect({rect.left + offset.x, rect.top + offset.y, rect.right + offset.x, rect.bottom + offset.y});
    // The background is painted even for a collapsed control; only the content is left out.
    if (control.PaintBackground(drawer) && !control.IsCollapsed())
        control.Paint(drawer);
}

YControlDrawer* YPaintTarget::CreateControlDrawer(YControl& control)
{
    YControl& root = *control.GetRoot();
    YDrawer* const window = WindowDrawer(root);
    YStyle* const style = control.GetStyle();
    // The caller owns the result and hands it back through ReleaseControlDrawer. No clip is set
    // here, unlike in PaintControl.
    return window != nullptr
               ? new YControlDrawer(*window, control, style != nullptr ? style->GetStyleForWindow(&root) : nullptr)
               : nullptr;
}

void YPaintTarget::ReleaseControlDrawer(YControlDrawer* drawer)
{
    delete drawer;
}

#pragma once

#include "graphics/raster/YRect.h"

#include <cstdint>
#include <mutex>

class YControl;
class YControlDrawer;

/// The paint target of a window: it records the dirty rectangles of the window's controls and
/// prepares each control's paint call. The root owns it; a window with an OpenGL context gets a new
/// one when the context is attached.
///
/// The dirty-rectangle bookkeeping of every window is guarded by one process-wide recursive lock
/// (`GetPaintLock`); painting itself runs without it on the GUI thread.
class YPaintTarget
{
public:
    YPaintTarget() noexcept = default;
    YPaintTarget(const YPaintTarget&) = delete;
    YPaintTarget& operator=(const YPaintTarget&) = delete;
    virtual ~YPaintTarget() = default;

    /// The global paint lock.
    static std::recursive_mutex& GetPaintLock() noexcept;

    /// Records rect (control coordinates, inclusive) in the control's pending rectangle and, with
    /// propagate set, in the root's; false when rect already lies inside the control's pending
    /// rectangle. The caller holds the paint lock.
    virtual bool AddDirtyRect(YControl& control, const YRect& rect);
    /// Prepares a control drawer over the window's drawer, clips the window's drawer to rect (moved
    /// into window coordinates) and lets the control paint its background and, when that answers
    /// true and the control is not collapsed, its content. A control of type "empty" paints
    /// nothing.
    virtual void PaintControl(YControl& control, const YRect& rect);
    /// The drawer that `PaintControl` prepares, on the heap, for painting outside the dispatch;
    /// null when the window has no drawer.
    virtual YControlDrawer* CreateControlDrawer(YControl& control);
    /// Deletes a drawer of `CreateControlDrawer`.
    virtual void ReleaseControlDrawer(YControlDrawer* drawer);

    /// A word that no operation here uses (0 at creation).
    uintptr_t word = 0;
    /// The dirty rectangle is also recorded in the root's pending rectangle.
    bool propagate = true;
};

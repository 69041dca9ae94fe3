#pragma once

#include "graphics/raster/YRect.h"

class YDrawer;

/// Narrows a drawer's clip rectangle for a scope and gives the saved one back when it ends: the
/// clip becomes rect (intersected with the saved clip when asked). An empty result leaves the clip
/// as it was and marks the guard empty, so the caller skips its painting.
class YClipGuard
{
public:
    YClipGuard(YDrawer& drawer, const YRect& rect, bool intersect);
    /// `Restore`.
    ~YClipGuard();
    YClipGuard(const YClipGuard&) = delete;
    YClipGuard& operator=(const YClipGuard&) = delete;

    /// True when the asked clip was empty (nothing changed, nothing to paint).
    bool IsEmpty() const noexcept { return m_empty; }
    /// Asks for another clip, the saved one kept for `Restore`: rect, intersected with the saved
    /// clip when asked. An empty result marks the guard empty and changes nothing else; otherwise
    /// the clip becomes it and the guard is active.
    void Set(const YRect& rect, bool intersect);
    /// Gives the drawer back the saved clip once; nothing when the guard is not active.
    void Restore();

private:
    YDrawer& m_drawer;
    YRect m_saved;
    bool m_active = false;
    bool m_empty = false;
};

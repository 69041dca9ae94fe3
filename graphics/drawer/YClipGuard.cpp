/*
 * Saves the drawer's clip once at construction and puts that same clip back, however often another
 * one is set in between.
 */
#include "graphics/drawer/YClipGuard.h"

#include "graphics/drawer/YDrawer.h"

#include <algorithm>

YClipGuard::YClipGuard(YDrawer& drawer, const YRect& rect, bool intersect) : m_drawer(drawer)
{
    drawer.GetClipRect(m_saved);
    Set(rect, intersect);
}

void YClipGuard::Set(const YRect& rect, bool intersect)
{
    YRect clip = rect;
    // Intersects with the saved clip, not the current one, so a later call can widen what an
    // earlier call narrowed.
    if (intersect)
        clip = YRect{std::max(clip.left, m_saved.left), std::max(clip.top, m_saved.top),
                     std::min(clip.right, m_saved.right), std::min(clip.bottom, m_saved.bottom)};
    if (clip.IsEmpty())
    {
        // A clip set by an earlier call stays in force, and m_active with it, so it is still
        // restored.
        m_empty = true;
        return;
    }
    m_empty = false;
    m_drawer.SetClipRect(clip);
    m_active = true;
}

YClipGuard::~YClipGuard()
{
    Restore();
}

void YClipGuard::Restore()
{
    if (!m_active)
        return;
    m_drawer.SetClipRect(m_saved);
    m_active = false;
}

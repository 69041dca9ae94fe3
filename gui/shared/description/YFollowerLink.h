#pragma once

#include "gui/controls/YControl.h"

/// The control that a description control invalidates together with itself (a knob that follows
/// it), not owned. A chain of followers repaints together; a chain closed into a ring stops where
/// it began. GUI thread.
class YFollowerLink
{
public:
    void Set(YControl* follower) noexcept { m_follower = follower; }
    YControl* Get() const noexcept { return m_follower; }
    /// Invalidates the follower, unless there is none or this link is already doing so.
    void Invalidate()
    {
        if (m_follower == nullptr || m_busy)
            return;
        m_busy = true;
        m_follower->Invalidate();
        m_busy = false;
    }

private:
    YControl* m_follower = nullptr;
    bool m_busy = false;
};

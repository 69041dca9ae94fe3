#pragma once

#include "parameters/values/YBoundControl.h"

#include <algorithm>
#include <vector>

/// The controls that show one object's data (an analyzer's graphs, a tuner's readout): the object
/// keeps them so that the editor's update can repaint every one. The controls are not owned; a
/// control removes itself before it is destroyed. Editor thread.
class YDisplayList
{
public:
    /// Adds a control once; null is ignored.
    void Add(YBoundControl* display)
    {
        if (display && std::find(m_displays.begin(), m_displays.end(), display) == m_displays.end())
            m_displays.push_back(display);
    }
    /// Removes a control; one that is not listed is ignored.
    void Remove(YBoundControl* display)
    {
        m_displays.erase(std::remove(m_displays.begin(), m_displays.end(), display), m_displays.end());
    }
    /// Repaints every listed control.
    void RepaintAll() const
    {
        for (YBoundControl* display : m_displays)
            display->Repaint();
    }
    int32_t Count() const noexcept { return static_cast<int32_t>(m_displays.size()); }

private:
    std::vector<YBoundControl*> m_displays;
};

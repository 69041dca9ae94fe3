/*
 * Draws a vertical line for each marker by reading its atomic value at paint time.
 */
#include "gui/shared/graphs/YMarkerLayer.h"

#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <cmath>

void YMarkerLayer::AddMarker(const std::atomic<double>* value)
{
    // Null markers all point at the one m_ownValue, so SetOwnValue moves them together.
    m_markers.Append(1, value != nullptr ? value : &m_ownValue);
}

void YMarkerLayer::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    const YRect& g = owner.GetGraphRect();
    YClipGuard clip(drawer, g, true);
    if (clip.IsEmpty())
        return;
    YPen pen;
    GetColor(pen.colour, drawer);
    for (const std::atomic<double>* marker : m_markers)
    {
        // Relaxed order is enough because the loop needs just this number and no other data
        // published with it.
        const double at = m_x.ToPixel(marker->load(std::memory_order_relaxed));
        if (std::isfinite(at) && at >= g.left && at <= g.right)
            drawer.Line(YDoublePoint{at, double(g.top)}, YDoublePoint{at, double(g.bottom)}, pen);
    }
    clip.Restore();
}

#pragma once

#include "foundation/containers/YArray.h"
#include "gui/shared/graphs/YGraph.h"

#include <atomic>

/// A graph layer that draws one vertical line across the plot per marker, at the marker's X value.
/// A marker reads a value that another thread may write (a level the audio thread publishes), or
/// the layer's own value; a value outside the visible range draws nothing.
class YMarkerLayer : public YGraph
{
public:
    /// Adds a marker at the value (not owned; it outlives the layer), or at the layer's own value
    /// when value is null.
    void AddMarker(const std::atomic<double>* value);
    int32_t GetMarkerCount() const noexcept { return m_markers.Count(); }
    void SetOwnValue(double value) noexcept { m_ownValue.store(value, std::memory_order_relaxed); }

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

private:
    YArray<const std::atomic<double>*> m_markers;
    std::atomic<double> m_ownValue{0.0};
};

#pragma once

#include "gui/shared/graphs/YGraphLayer.h"
#include "gui/shared/graphs/YGraphMarker.h"

#include "modulation/timegraph/YTimeGraph.h"

#include <array>
#include <cstdint>

class YGraphLayerOwner;

/// The write position of a time graph's history in its graph editor: a short strip that fades in
/// from the left up to the cursor, in the layer colour at most 120 of alpha.
class YTimeCursorLayer : public YGraphLayer
{
public:
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

    /// Pixels from the left edge of the plot.
    int32_t cursorPosition = 0;
    /// While set, the time graph's sources record nothing.
    bool hold = false;
};

/// A guide line the user drags to a level of a time graph's history (values 0..1 from the
/// bottom of the plot, shown in decibels).
class YTimeGuideMarker : public YGraphYMarker
{
public:
    double ValueToAxis(double value) const override { return value; }
    double AxisToValue(double coordinate) const override;
    void FormatValue(YString& text, YGraphLayerOwner& owner, double value) const override;
};

/// The editor side of a time graph: its cursor layer and its four guide markers, each bound to
/// the graph's guide value, which the graph stores. The graph must outlive these layers.
class YTimeGraphLayers
{
public:
    explicit YTimeGraphLayers(YTimeGraph& graph);

    /// Lists the cursor layer and then the guide markers on the owner.
    void AttachTo(YGraphLayerOwner& owner);
    /// Before a paint: the cursor at the history's write position.
    void Update() noexcept;
    /// Holds the graph's recording (the cursor layer shows the hold) or lets it go on.
    void SetHold(bool hold) noexcept;

    YTimeCursorLayer& GetCursor() noexcept { return m_cursor; }
    YTimeGuideMarker& GetGuide(int32_t index) noexcept { return m_guides[index]; }

private:
    YTimeGraph& m_graph;
    YTimeCursorLayer m_cursor;
    std::array<YTimeGuideMarker, YTimeGraph::kGuideCount> m_guides;
};

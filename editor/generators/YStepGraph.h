#pragma once

#include "editor/generators/YBarGraph.h"
#include "generators/generator/YSignalGenerator.h"
#include "graphics/raster/YPointArrays.h"

/// The step sequence editor's bar graph. Without a generator it paints bars; with one it paints
/// the generator's own rendering of the sequence (step types included) as a filled curve around
/// the height of value 0, one point per plot column holding the largest sample of the column, so
/// that narrow peaks stay visible. GUI thread.
class YStepGraph : public YBarGraph
{
public:
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

    /// The points of the last curve painted (one per visible plot column).
    const YDoublePointArray& GetCurve() const noexcept { return m_points; }

private:
    float m_rendered[YSignalGenerator::kTableSize] = {};
    YDoublePointArray m_points;
};

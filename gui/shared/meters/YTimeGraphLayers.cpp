/*
 * Connects a time graph to its editor: the guide markers work directly on the graph's guide
 * values, while the cursor layer holds a copied write position that Update must refresh before
 * painting.
 */
#include "gui/shared/meters/YTimeGraphLayers.h"

#include "foundation/format/YValueTexts.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>

void YTimeCursorLayer::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    YColor colour;
    GetColor(colour, drawer);
    const int32_t alpha = std::max<int32_t>(1, colour.Alpha());
    const YRect& plot = owner.GetGraphRect();
    const int32_t x = plot.left + cursorPosition;
    const int32_t width = drawer.ScaleX(5);
    YRect strip{x - width, plot.top, x, plot.bottom};
    // Both ends share the same colour and differ in alpha alone, from 0 at the left to the full
    // strength at the cursor; a layer alpha of 255 gives 256 * 120 / 256 = 120.
    const uint32_t rgb = colour.Value() & 0x00FFFFFFu;
    const YColor start(rgb);
    const YColor end(rgb | static_cast<uint32_t>(((alpha + 1) * 120) >> 8) << 24);
    drawer.FillRectangleGradient(strip, start, end, 1, 1);
}

double YTimeGuideMarker::AxisToValue(double coordinate) const
{
    // A drag beyond the plot stops at its edge: 1.2 becomes 1.
    return std::clamp(coordinate, 0.0, 1.0);
}

void YTimeGuideMarker::FormatValue(YString& text, YGraphLayerOwner&, double value) const
{
    text = AmplitudeToDecibelText(value);
}

YTimeGraphLayers::YTimeGraphLayers(YTimeGraph& graph) : m_graph(graph)
{
    for (int32_t i = 0; i < YTimeGraph::kGuideCount; ++i)
    {
        YTimeGuideMarker& guide = m_guides[static_cast<size_t>(i)];
        guide.SetColorIndex(2);
        guide.SetOwnColor(YColor(guide.GetOwnColor().Value() & 0x00FFFFFFu));
        // The marker gets the address of the graph's own value, so there is no second copy to keep
        // in step.
        guide.SetValue(&graph.m_guides[i]);
    }
}

void YTimeGraphLayers::AttachTo(YGraphLayerOwner& owner)
{
    owner.AddLayer(m_cursor);
    for (YTimeGuideMarker& guide : m_guides)
        owner.AddLayer(guide);
}

void YTimeGraphLayers::Update() noexcept
{
    m_cursor.cursorPosition = m_graph.m_staticWritePosition;
}

void YTimeGraphLayers::SetHold(bool hold) noexcept
{
    // The flag is kept in two places, and the graph's m_frozen is set here too; setting the
    // cursor's hold directly would leave the graph unchanged.
    m_cursor.hold = hold;
    m_graph.m_frozen = hold;
}

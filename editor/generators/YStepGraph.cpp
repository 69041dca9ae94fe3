/*
 * Draws the sequence in two ways. Without a generator the base class's bars are used; with one,
 * its whole edited sequence is rendered into m_rendered on each paint and then reduced to one
 * point per visible column in m_points. That array feeds both the fill and the line, so the two
 * cannot drift apart, and it stays readable afterwards.
 */
#include "editor/generators/YStepGraph.h"

#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YFlatColorSource.h"
#include "graphics/drawer/YPen.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kTableSize = YSignalGenerator::kTableSize;
} // namespace

void YStepGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    YSignalGenerator* const generator = GetGenerator();
    if (generator == nullptr)
    {
        PaintBars(owner, drawer);
        return;
    }
    const YRect& r = owner.GetGraphRect();
    const int32_t width = r.right - r.left + 1;
    if (GetCount() < 1 || width < 1 || r.bottom <= r.top)
        return;
    generator->RenderStepSequence(generator->EditedBlock, m_rendered, 1.0);

    YRect clip;
    drawer.GetClipRect(clip);
    const double y0 = owner.GetYZoomStart(), y1 = owner.GetYZoomEnd();
    // The floor keeps the divisions below finite when the zoom range has shrunk to nothing.
    const double view = std::max(y1 - y0, 1e-12);
    const double rows = r.bottom - r.top;
    const int32_t from = std::max(r.left, clip.left), to = std::min(r.right, clip.right);
    if (to < from)
        return;
    // The array keeps its storage while the visible width stays.
    m_points.SetCount(to - from + 1);
    int32_t previous = -1;
    // Starts at the plot's left edge even when the clip begins further right, so a column's peak
    // does not depend on which part is repainted.
    for (int32_t x = r.left; x <= to; ++x)
    {
        // Multiplied in 64 bits before dividing. The last column gives width - 1, so k stays below
        // kTableSize.
        const int32_t k = static_cast<int32_t>((static_cast<int64_t>(x - r.left) * kTableSize) / width);
        // The largest sample since the previous column's, so that no peak falls between columns.
        float* const first = m_rendered + (previous < 0 ? k : std::min(previous + 1, k));
        // In a plot wider than the table, neighbouring columns share one k and the range is that
        // single sample.
        const float s = std::clamp(*std::max_element(first, m_rendered + k + 1), -1.0f, 1.0f);
        previous = k;
        if (x >= from)
            m_points[x - from] = YDoublePoint{double(x), r.bottom - rows * ((1.0 + s) / 2.0 - y0) / view};
    }

    YColor colour;
    GetColor(colour, drawer);
    const uint32_t a = colour.Alpha();
    const uint32_t rgb = colour.Value() & 0xFFFFFFu;
    // Value 0 lies at 0.5 of the unzoomed height, hence y0 - 0.5.
    const int32_t base = static_cast<int32_t>(std::lround(r.bottom + rows * (y0 - 0.5) / view));
    // The fill has 100/256 of the line's alpha: 255 becomes 256 * 100 >> 8 = 100.
    YFlatColorSource fill(YColor(rgb | ((((a + 1) * 100) >> 8) << 24)));
    YClipGuard guard(drawer, r, true);
    if (guard.IsEmpty())
        return;
    drawer.PaintHorizontalGraph(m_points, base, fill, kAlphaBlend, YPoint{0, 0});
    YPen pen;
    pen.colour = colour;
    pen.width = drawer.ScaleX(2);
    pen.mode = kAlphaBlend;
    drawer.PaintHorizontalPolyLine(m_points, pen, YPoint{0, 0});
}

/*
 * Draws a distortion module's transfer curve with a private shaper, so painting does not run the
 * module's own. Each paint clips to the graph, copies the module's mode and threshold into the
 * shaper, then samples it either per pixel column for a line and fill or once per bar. The sampled
 * outputs are held to 0..1 before they become pixels.
 */
#include "editor/displays/YShaperCurveLayer.h"

#include "foundation/core/YPowerOfTwo.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YFlatColorSource.h"
#include "graphics/drawer/YPen.h"
#include "graphics/drawer/YRainbowColorSource.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "modules/distortion/YDistortionModule.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kTopToBottom = 2;


YColor WithAlpha(YColor colour, double alpha) noexcept
{
    // The result is at least 1, so this cannot make a colour fully transparent. An alpha of 76.5
    // (0.3 of 255) is cut to 76.
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 1.0, 255.0));
    return YColor((colour.Value() & 0x00FFFFFFu) | (a << 24));
}

// The colour's alpha weakened as the bottom of a gradient: (alpha x 100 + 100) / 256.
YColor Weakened(YColor colour) noexcept
{
    // An alpha of 255 becomes 25600 / 256 = 100, and 0 stays 0.
    return YColor((colour.Value() & 0x00FFFFFFu) | (((colour.Alpha() * 100u + 100u) / 256u) << 24));
}
} // namespace

bool YShaperGraphLayer::CopyShape() noexcept
{
    if (m_source == nullptr)
        return false;
    const double root = m_source->m_threshold.GetApplied();
    m_shaper.Setup(m_source->m_mode.Value().Get(), root * root, true, false);
    // Fixed whatever the module's own settings are, so the graph shows the bare shape.
    m_shaper.m_mix = 1.0f;
    m_shaper.m_evenHarmonics = 0.0f;
    return true;
}

void YShaperGraphLayer::Paint(YGraphLayerOwner&, YDrawer&)
{
    CopyShape();
}

YShaperCurveLayer::YShaperCurveLayer()
{
    SetOpacity(1.0f);
}

void YShaperCurveLayer::SizePoints(YDoublePointArray& points, int32_t n)
{
    // 500 points ask for 512 and 20 for 32. An array of 1024 is kept when 512 would do, while one
    // of 2048 is shrunk; the slack avoids reallocating on small size changes.
    const int32_t capacity = std::max(32, PowerOfTwoAtLeast(n));
    if (points.Capacity() < capacity || points.Capacity() / 2 > capacity)
        points.SetCapacity(capacity);
    points.SetCount(n);
}

void YShaperCurveLayer::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    YClipGuard clip(drawer, owner.GetGraphRect(), true);
    if (clip.IsEmpty() || !CopyShape())
        return;
    YRect area;
    // Read after the guard has narrowed the clip, so PaintCurve computes just the columns that can
    // be seen.
    drawer.GetClipRect(area);
    YColor colour;
    GetColor(colour, drawer);
    if (m_colorMapping)
        drawer.AdjustStyleColor(colour, YColor(colour));
    if (m_barCount > 0)
        PaintBars(drawer, colour, GetOpacity());
    else
        PaintCurve(drawer, area, colour);
    clip.Restore();
}

void YShaperCurveLayer::PaintCurve(YDrawer& drawer, const YRect& area, YColor colour)
{
    // Both edge columns count: 10 to 19 gives 10 points.
    const int32_t n = area.right - area.left + 1;
    SizePoints(m_curve, n);
    // The base points all land on the pixel of 0, since min(v, 0) held to 0..1 is 0.
    if (m_splitFill)
        SizePoints(m_base, n);
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t x = area.left + i;
        const double v = Shape(m_x.ToCoordinate(x));
        m_curve[i] = YDoublePoint{double(x), m_y.ToPixel(std::clamp(v, 0.0, 1.0))};
        if (m_splitFill)
            m_base[i] = YDoublePoint{double(x), m_y.ToPixel(std::clamp(std::min(v, 0.0), 0.0, 1.0))};
    }
    // WithAlpha would lift a zero opacity to 1 and leave a faint fill, so the fill has to be
    // skipped here; the line below is tested for the same reason.
    if (m_fillAlpha > 1e-10f)
    {
        const YColor fill = WithAlpha(colour, m_fillAlpha * colour.Alpha());
        if (m_splitFill)
            drawer.PaintHorizontalIntervalGraph(m_curve, m_base, fill, kAlphaBlend, YPoint{0, 0});
        else
        {
            YFlatColorSource colours(fill);
            const auto base = static_cast<int32_t>(std::lround(m_y.ToPixel(m_fillBase)));
            drawer.PaintHorizontalGraph(m_curve, base, colours, kAlphaBlend, YPoint{0, 0});
        }
    }
    if (m_lineAlpha > 1e-10f)
    {
        YPen pen;
        pen.colour = WithAlpha(colour, m_lineAlpha * colour.Alpha());
        pen.width = m_lineWidth > 1 ? drawer.ScaleX(m_lineWidth) : m_lineWidth;
        pen.mode = kAlphaBlend;
        drawer.PaintHorizontalPolyLine(m_curve, pen, YPoint{0, 0});
    }
}

void YShaperCurveLayer::PaintBars(YDrawer& drawer, YColor colour, float opacity)
{
    const double paletteAlpha = std::min(opacity * 255.0 * m_paletteAlpha, 255.0);
    const int32_t n = m_barCount;
    const auto bottom = static_cast<int32_t>(std::lround(m_y.ToPixel(m_fillBase)));
    int32_t left = static_cast<int32_t>(std::lround(m_x.ToPixel(0.0)));
    const YRainbowColorSource rainbow(static_cast<uint32_t>(std::max(paletteAlpha, 1.0)), colour);
    for (int32_t i = 1; i <= n; ++i)
    {
        // Four bars sample the inputs 0.125, 0.375, 0.625 and 0.875.
        const double v = std::clamp(Shape((i - 0.5) / n), 0.0, 1.0);
        const auto top = static_cast<int32_t>(std::lround(m_y.ToPixel(v)));
        const auto right = static_cast<int32_t>(std::lround(m_x.ToPixel(static_cast<double>(i) / n)));
        YColor first = colour;
        if (m_rainbow)
            first = rainbow.ColorAt(static_cast<double>(i - 1) / n);
        // The curve may lie on either side of the fill base, so the two edges are put in order
        // first.
        YRect bar{left, std::min(top, bottom), right, std::max(top, bottom)};
        // With many bars the gap can use up a bar's whole width: after a right edge at 10 the next
        // bar starts at 12, and if it ends at 11 it is left out.
        if (bar.right >= bar.left)
            drawer.FillRectangleGradient(bar, first, Weakened(first), kTopToBottom, kAlphaBlend);
        left = right + 2;
    }
}

/*
 * Draws an equalizer response as a filled area with a line over it, one point per pixel column of
 * the clip. Paint refreshes the private copy through TakeCopy, re-reads the display range, updates
 * the axis mapping and then samples the copy into a reused point array. Both drawing passes share
 * that array, so it must be complete before either runs.
 */
#include "editor/graphs/eq/EqShapeCurve.h"

#include "dsp/eq/YEqGraph.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "graphics/drawer/YFlatColorSource.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kAlphaBlend = 1;

YColor WithAlpha(YColor colour, double alpha) noexcept
{
    // The cast truncates: an alpha of 255 with the default fill opacity of 0.3 gives 76.5, stored
    // as 76.
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0, 255.0));
    return YColor((colour.Value() & 0x00FFFFFFu) | (a << 24));
}
} // namespace

EqShapeCurve::EqShapeCurve(YEqGraph& model, int32_t channel, const EqBand* band)
    : m_model(model), m_channel(channel), m_band(band)
{
    SetOpacity(1.0f);
    SetXRange(YEqGraph::kMinX, YEqGraph::kMaxX);
    double low = 0, high = 0;
    model.DisplayRange(low, high);
    SetYRange(low, high);
    m_copy.Begin(48000.0, band != nullptr);
}

bool EqShapeCurve::TakeCopy()
{
    // Written as a negated comparison so that a NaN sample rate is refused too.
    if (!(m_model.m_sampleRate >= 1.0))
        return false;
    try
    {
        const YScopedLock lock(m_model.m_lock);
        // The flag is cleared before the rebuild, so a request raised while it runs stays pending
        // for the next copy.
        if (m_model.m_recompute.exchange(0, std::memory_order_acq_rel) != 0)
            m_model.Rebuild();
        m_model.CopyResponse(m_copy, m_channel, m_band);
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
}

void EqShapeCurve::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    YClipGuard clip(drawer, owner.GetGraphRect(), true);
    if (clip.IsEmpty())
        return;
    // The result is ignored on purpose: after a failure the previous copy is drawn.
    TakeCopy();
    double low = 0, high = 0;
    m_model.DisplayRange(low, high);
    SetYRange(low, high);
    UpdateMapping(owner);

    YRect area;
    drawer.GetClipRect(area);
    // The right edge is inclusive: 10 to 19 makes 10 columns.
    const int32_t columns = area.right - area.left + 1;
    if (columns <= 0)
        return;
    m_points.SetCount(columns);
    try
    {
        for (int32_t i = 0; i < columns; ++i)
        {
            const double x = area.left + i;
            // Values beyond the display range run flat along its edge.
            const double db = std::clamp(m_copy.ResponseDb(m_x.ToCoordinate(x)), low, high);
            m_points[i] = YDoublePoint{x, m_y.ToPixel(db)};
        }
    }
    catch (const YException&)
    {
        // A pole on the unit circle: this curve is not drawn.
        return;
    }

    YColor colour;
    GetColor(colour, drawer);
    const double alpha = colour.Alpha();
    const YPoint origin{0, 0};
    if (m_fillOpacity > 1e-10f)
    {
        YFlatColorSource fill(WithAlpha(colour, alpha * m_fillOpacity));
        const auto base = static_cast<int32_t>(std::lround(m_y.ToPixel(m_zeroLevel)));
        drawer.PaintHorizontalGraph(m_points, base, fill, kAlphaBlend, origin);
    }
    if (m_lineOpacity > 1e-10f)
    {
        const YControl* control = owner.GetGraphControl();
        YPen pen;
        pen.colour = WithAlpha(colour, std::min(255.0, alpha * m_lineOpacity));
        // Without a control there is no scale to apply, so the width is used as it is.
        pen.width = m_lineWidth >= 2 && control != nullptr ? control->ScaleLength(m_lineWidth) : m_lineWidth;
        pen.mode = kAlphaBlend;
        drawer.PaintHorizontalPolyLine(m_points, pen, origin);
    }
}

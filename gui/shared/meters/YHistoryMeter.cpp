/*
 * Draws the history of a meter source as a trace in a graph editor and stores its settings as XML.
 * YTraceMeter::Update sets the source's history length to the plot width, copies the ring with its
 * start index and has the layer unroll it into m_values. Paint builds its pixel points from
 * m_values, so new values show only after UpdateSeries has run. UpdateAppearance is a separate
 * path that copies colour, opacity and drawing fields from the meter to the layer.
 */
#include "gui/shared/meters/YHistoryMeter.h"

#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YFlatColorSource.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YStoreFields.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kAlphaBlend = 1;

// Replaces the top byte of the colour and keeps the other three. The alpha is truncated, not
// rounded: a fillAlpha of 0.3 on an opaque colour gives 76.5 and is stored as 76.
YColor WithAlpha(YColor colour, double alpha) noexcept
{
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0, 255.0));
    return YColor((colour.Value() & 0x00FFFFFFu) | (a << 24));
}

// A length in pixels at scale 1 as the editor's control shows it.
int32_t Scaled(const YGraphLayerOwner& owner, int32_t length)
{
    const YControl* control = owner.GetGraphControl();
    return control != nullptr ? control->ScaleLength(length) : length;
}
} // namespace

YHistoryLayer::YHistoryLayer()
{
    SetOpacity(1.0f);
}

void YHistoryLayer::SetHistory(const YAlignedArray<float, 0>* history, int32_t start) noexcept
{
    // The fallback keeps m_history from ever being null. Only the pointer is held, so the ring
    // must outlive its use here.
    m_history = history != nullptr ? history : &m_defaultHistory;
    m_start = start;
}

void YHistoryLayer::SetSecondHistory(const YAlignedArray<float, 0>* history, int32_t start) noexcept
{
    m_history2 = history;
    m_start2 = start;
}

void YHistoryLayer::ReadRing(const YAlignedArray<float, 0>* ring, int32_t start, YAlignedArray<float, 0>& out)
{
    const int32_t n = ring != nullptr ? ring->Count() : 0;
    if (n == 0)
    {
        out.SetCount(1);
        out[0] = 0.0f;
        return;
    }
    out.SetCount(n);
    // A start outside 1..n-1 is read as 0, so the index below cannot go negative. With n = 4 and
    // start = 3 the ring is read at 3, 0, 1, 2.
    start = start > 0 && start < n ? start : 0;
    for (int32_t i = 0; i < n; ++i)
        out[i] = (*ring)[(start + i) % n];
}

void YHistoryLayer::UpdateSeries()
{
    ReadRing(m_history, m_start, m_values);
    if (m_history2 != nullptr)
        ReadRing(m_history2, m_start2, m_values2);
}

// n must not exceed series.Count(); both calls in Paint ensure this with std::min. With 500 values
// and n = 300, first is 200 and the values 200 to 499 are used. lift is subtracted from each y.
void YHistoryLayer::MakePoints(const YAlignedArray<float, 0>& series, int32_t n, double step, double lift,
                               YDoublePointArray& out) const
{
    // More values than pixels: the newest are drawn.
    const int32_t first = std::max(series.Count() - n, 0);
    const double x0 = GetOwner()->GetGraphRect().left;
    // The range may have its ends swapped, and std::clamp needs the lower bound first.
    const double yMin = std::min(m_yRange[0], m_yRange[1]), yMax = std::max(m_yRange[0], m_yRange[1]);
    out.SetCount(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const double v = std::clamp(static_cast<double>(series[first + i]), yMin, yMax);
        out[i] = YDoublePoint{x0 + i * step, m_y.ToPixel(v) - lift};
    }
}

void YHistoryLayer::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    const YRect plot = owner.GetGraphRect();
    YClipGuard clip(drawer, plot, true);
    if (clip.IsEmpty() || plot.IsEmpty())
        return;
    const int32_t width = plot.right - plot.left + 1;
    // Fewer values than pixels are stretched over the plot: 100 values on 300 pixels give a step
    // of 3. Otherwise the step is 1.
    const int32_t n = std::min(width, m_values.Count());
    const double step = n > 0 ? static_cast<double>(width) / n : 1.0;
    const int32_t base = static_cast<int32_t>(std::lround(m_y.ToPixel(baseline)));
    const bool band = (traceFlags & kBand) != 0;

    MakePoints(m_values, n, step, 0.0, m_points);
    m_dots.SetCount(0);
    if (dotAlpha > 0)
        for (int32_t i = 0; i < n; ++i)
            if (std::fabs(m_points[i].y - base) >= 1e-10)
                m_dots.Add(YPoint{plot.left + i, static_cast<int32_t>(std::lround(m_points[i].y))});
    // The second series can be shorter than the first, so its own count limits it too. Because of
    // the lift of 2, the band is still 2 pixels high where both series are equal.
    if (band)
        MakePoints(m_values2, std::min(n, m_values2.Count()), step, 2.0, m_points2);

    YColor colour;
    GetColor(colour, drawer);
    const double a = colour.Alpha();
    const YPoint origin{0, 0};
    if (fillAlpha > 1e-10)
    {
        const YColor fill = WithAlpha(colour, fillAlpha * a);
        if (band)
            drawer.PaintHorizontalIntervalGraph(m_points, m_points2, fill, kAlphaBlend, origin);
        else
        {
            YFlatColorSource colours(fill);
            drawer.PaintHorizontalGraph(m_points, base, colours, kAlphaBlend, origin);
        }
    }
    if (lineAlpha > 1e-10)
    {
        YPen pen;
        pen.colour = WithAlpha(colour, lineAlpha * a);
        // A width of 1 stays one pixel at any control scale; only widths from 2 up are scaled.
        pen.width = lineWidth >= 2 ? Scaled(owner, lineWidth) : lineWidth;
        pen.mode = kAlphaBlend;
        drawer.PaintHorizontalPolyLine(m_points, pen, origin);
        if (band)
            drawer.PaintHorizontalPolyLine(m_points2, pen, origin);
    }
    if (dotAlpha > 1e-10 && m_dots.Count() > 0)
    {
        const int32_t radius = Scaled(owner, dotRadius);
        const YColor dot = WithAlpha(colour, dotAlpha * a);
        for (const YPoint& p : m_dots)
            drawer.FillCircle(p, radius, dot, kAlphaBlend);
    }
}

YHistoryMeter::YHistoryMeter(const YString& name)
{
    m_name = name;
    m_boundName = name;
}

void YHistoryMeter::Reset()
{
    if (m_source != nullptr)
        m_source->ClearHistory();
}

void YHistoryMeter::Store(const YStoreContext& context)
{
    YStoreFields::StoreBool(context, YXMLAttributeKey::FromLiteral("Visible"), visible, visibleDefault);
    double a = alpha;
    YStoreFields::StoreDouble(context, YXMLAttributeKey::FromLiteral("Alpha"), a, alphaDefault);
    alpha = static_cast<float>(a);
    if (!colourStored)
        return;
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("Color");
    if (context.IsSaving())
    {
        // Only a colour that differs from the default is written, so on loading a missing
        // attribute has to mean colourDefault.
        if (colour != colourDefault)
            node.SetAttribute(key, YVariant(ColorToHexString(colour)));
    }
    else
        colour = node.HasAttribute(key) ? node.GetAttribute().GetString().ToHexValue() : colourDefault;
}

YTraceMeter::YTraceMeter(const YString& name) : YHistoryMeter(name) {}

void YTraceMeter::UpdateAppearance()
{
    if (m_owner != nullptr && !m_owner->m_enabled)
    {
        m_layer.SetFlag(YGraphLayer::kVisible, false);
        return;
    }
    YColor shown = colour;
    if (YGraphLayerOwner* editor = m_layer.GetOwner(); editor != nullptr && editor->GetGraphControl() != nullptr)
    {
        // The brightest channel follows the style's brightness, or at most 128 on a dark style.
        const YColor style = editor->GetGraphControl()->GetStyleColor(1);
        // m is the colour's own peak and t the wanted one; scaling by t / m keeps the hue. A style
        // of 200 turns (100, 50, 0) into (200, 100, 0); on a style of 60 a peak of 255 drops to
        // 128 and one of 90 stays.
        const int32_t s = std::max({style.Red(), style.Green(), style.Blue()});
        const int32_t m = std::max({colour.Red(), colour.Green(), colour.Blue()});
        const int32_t t = s >= 128 ? s : std::min(m, 128);
        // c is at most m, so the result is at most t and fits a byte. Black would divide by zero
        // and takes t instead: grey on a bright style, still black on a dark one.
        const auto channel = [&](uint8_t c) { return static_cast<uint8_t>(m == 0 ? t : c * t / m); };
        shown = YColor::FromRGBA(channel(colour.Red()), channel(colour.Green()), channel(colour.Blue()),
                                 colour.Alpha());
    }
    m_layer.SetFlag(YGraphLayer::kVisible, m_enabled && visible);
    m_layer.SetOpacity(alpha);
    m_layer.SetOwnColor(shown);
    m_layer.fillAlpha = fillAlpha;
    m_layer.lineAlpha = lineAlpha;
    m_layer.lineWidth = lineWidth;
    m_layer.dotAlpha = dotRadius > 0 ? 1.0f : 0.0f;
    m_layer.dotRadius = dotRadius;
    m_layer.baseline = m_source != nullptr ? m_source->GetNeutral() : 0.0;
}

void YTraceMeter::AttachToGraph(YGraphLayerOwner& editor)
{
    m_layer.SetHistory(&m_historyCopy, 0);
    editor.AddLayer(m_layer);
}

void YTraceMeter::Update()
{
    const YGraphLayerOwner* editor = m_layer.GetOwner();
    const YRect plot = editor != nullptr ? editor->GetGraphRect() : YRect{};
    const int32_t length = !plot.IsEmpty() ? plot.right - plot.left + 1
                           : m_source != nullptr ? m_source->GetHistoryLength()
                                                 : 0;
    Update(length);
}

void YTraceMeter::Update(int32_t length)
{
    if (m_source == nullptr)
        return;
    // The source builds a ring of the new length here, on the GUI thread, and hands it over to
    // the audio thread at its next block.
    m_source->SetHistoryLength(length);
    int32_t position = 0;
    m_source->GetHistory(m_historyCopy, position);
    // The start index moves with the ring, so it is passed on again after each copy and before
    // UpdateSeries reads it.
    m_layer.SetHistory(&m_historyCopy, position);
    m_layer.UpdateSeries();
}

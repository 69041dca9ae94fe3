// The envelope graph's painting: the area under the curve, the curve, the rubber band, the
// smoothing controllers, the points, the curvature handles and the readout. It paints a snapshot
// of the envelope, so the audio side waits only while the snapshot is taken.
#include "editor/graphs/YEnvelopeGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YValueTexts.h"
#include "generators/envelopes/YEnvelope.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YFlatColorSource.h"
#include "graphics/drawer/YDrawer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// These lengths are unscaled and pass through ScaleLength before use. kReach is the least distance
// a smoothing bar extends to either side of its point.
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kLineWidth = 2, kPointRadius = 3, kHandleRadius = 4, kBarHeight = 3, kTickHeight = 10, kReach = 8;
constexpr uint32_t kSelectedColour = 0xff00ff00u, kProtectedColour = 0xffff0000u;
// Measured in envelope units, not pixels: it absorbs rounding in the band comparison.
constexpr double kTolerance = 1e-10;

// The handle fill: white on black, each channel stretched to full on a dark colour, black on a
// bright one.
YColor Contrast(YColor c) noexcept
{
    const uint32_t r = c.Red(), g = c.Green(), b = c.Blue();
    const uint32_t m = std::max({r, g, b});
    // Black has no channel to stretch, and the division by m below would fail on it.
    if (m == 0)
        return YColor(0xFFFFFFu).WithAlpha(c.Alpha());
    if (m >= 128)
        return YColor(0u).WithAlpha(c.Alpha());
    // Dividing by the largest channel keeps the hue: 50, 100, 25 has m = 100 and becomes 127, 255,
    // 63.
    return YColor::FromRGBA(uint8_t(r * 255 / m), uint8_t(g * 255 / m), uint8_t(b * 255 / m), c.Alpha());
}

int32_t Round(double v) noexcept
{
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int32_t>(std::lround(v));
}

YRect Intersect(const YRect& a, const YRect& b) noexcept
{
    // Rectangles that do not meet give an inverted result, with left beyond right or top beyond
    // bottom; it is not normalised here.
    return YRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

bool Inside(const double band[4], const YEnvelopePoint& p) noexcept
{
    // The band holds low x, low y, high x, high y in that order. The caller must have sorted the
    // corners, since an inverted band matches no point.
    return band[0] <= p.x + kTolerance && p.x <= band[2] + kTolerance && band[1] <= p.y + kTolerance &&
           p.y <= band[3] + kTolerance;
}

} // namespace

void YEnvelopeGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    auto* const editor = dynamic_cast<YGraphEditor*>(&owner);
    if (editor == nullptr || m_envelope == nullptr || m_envelope->PointCount() == 0)
        return;
    const YRect area = editor->GetGraphRect();
    // The clip on entry is kept because the point pass sets a clip wider than the graph area. Both
    // exits after the curve put it back.
    YRect saved;
    drawer.GetClipRect(saved);
    YClipGuard curveClip(drawer, area, true);
    if (curveClip.IsEmpty())
        return;
    YRect clip;
    drawer.GetClipRect(clip);
    // Both g and h are visible columns, so a clip from 10 to 14 means five columns, and h equal to
    // g still paints one.
    const int32_t g = std::max(clip.left, area.left), h = std::min(clip.right, area.right);
    if (h < g)
        return;
    const YRect rows{g, std::max(clip.top, area.top), h, std::min(clip.bottom, area.bottom)};

    // The snapshot: the points as they are now, and the curve through them.
    YEnvelope* snapshot;
    {
        // The copy and the curve are made under one hold of the lock, so the points and the
        // samples painted below describe the same state. From here on, read e and m_curve for the
        // envelope's content; reading m_envelope would need the lock again.
        YScopedLock hold(m_envelope->GetLock(), true, YLock::kShared);
        snapshot = new YEnvelope(*m_envelope);
        m_curve.Build(*m_envelope, true, false, true);
    }
    const std::unique_ptr<YEnvelope> owned(snapshot);
    const YEnvelope& e = *snapshot;
    const int32_t n = e.PointCount();

    // One sample per visible column.
    const int32_t columns = h - g + 1;
    m_samples.SetCount(columns);
    const double x0 = PixelToX(*editor, g, false);
    const double step = (PixelToX(*editor, h, false) - x0) / columns;
    m_curve.RenderGrid(m_samples.begin(), x0, step, columns);

    YColor colour;
    GetColor(colour, drawer);
    const uint32_t a = colour.Alpha();
    // The line takes 200/256 of the style colour's alpha: 255 gives 256 * 200 >> 8 = 200. The fill
    // below takes 100/256 the same way, so a full alpha gives 100.
    const YColor line = colour.WithAlpha(((a + 1) * 200) >> 8);

    if ((m_options & kFillArea) != 0)
    {
        YClipGuard fillClip(drawer, rows, true);
        if (!fillClip.IsEmpty())
        {
            m_fill.SetCount(columns);
            // Samples are held within the envelope's y range for the fill only; the curve line
            // below uses them as they come.
            for (int32_t i = 0; i < columns; ++i)
                m_fill[i] = YDoublePoint{double(g + i), ToPixelY(std::clamp(double(m_samples[i]), e.MinY(), e.MaxY()))};
            YFlatColorSource fill(colour.WithAlpha((((a + 1) * 100) >> 8) & 0x7F));
            drawer.PaintHorizontalGraph(m_fill, Round(ToPixelY(e.m_baseY)), fill, kAlphaBlend, YPoint{0, 0});
        }
    }

    const bool pointsVisible = HasFlag(kPointsVisible);
    const YPen pen{line, editor->ScaleLength(kLineWidth)};
    // Samples start at column g, so the column must lie in g..h. The clamps on j and last in the
    // loop keep it there.
    const auto sampleY = [&](int32_t column) { return ToPixelY(m_samples[column - g]); };
    // Each segment between neighbouring points is a polyline of its own, walked one column at a
    // time. With g = 10 and h = 100, a segment from column 4 to 12 starts at the sample of column
    // 10, adds 11 and 12, then ends on the exact end point if points are visible.
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        const YEnvelopePoint& p = e.Point(i);
        const YEnvelopePoint& q = e.Point(i + 1);
        const int32_t s = static_cast<int32_t>(std::floor(ToPixelX(p.x) + 0.5));
        const int32_t end = static_cast<int32_t>(std::floor(ToPixelX(q.x) + 0.5));
        if (end < 0 || s >= area.right)
            continue;
        const int32_t j = std::clamp(s, g, h), last = std::clamp(end, g, h);
        // An unclamped start is on screen, so the line begins at the point itself instead of the
        // sample in its column. With the exact end added below, the curve meets the dots even
        // where it is steep, and two points sharing a column are still joined by a vertical
        // stroke.
        if (pointsVisible && s == j)
            drawer.LineToF(YDoublePoint{double(s), ToPixelY(p.y)}, pen);
        else
            drawer.LineToF(YDoublePoint{double(j), sampleY(j)}, pen);
        for (int32_t c = j + 1; c <= last; ++c)
            drawer.LineToF(YDoublePoint{double(c), sampleY(c)}, pen);
        if (pointsVisible)
            drawer.LineToF(YDoublePoint{ToPixelX(q.x), ToPixelY(q.y)}, pen);
        drawer.EndLineToF();
    }
    // In drawing mode, or with the points hidden, the curve is all there is: no band, bars, dots,
    // handles or readout.
    if (e.m_drawingMode || !pointsVisible)
    {
        drawer.SetClipRect(saved);
        return;
    }

    // Low bounds above high bounds make an empty band until a rubber band is really being dragged.
    double band[4] = {1, 1, 0, 0};
    bool banding = false;
    for (const YEnvelopeDragState& s : m_drag)
        if (s.kind == kHitSelectionRect && s.index >= 0)
            banding = true;
    if (banding)
    {
        YGraphEditor::DrawSelectionRect(drawer,
                                        YRect{Round(ToPixelX(m_selection[0])), Round(ToPixelY(m_selection[1])),
                                              Round(ToPixelX(m_selection[2])), Round(ToPixelY(m_selection[3]))},
                                        3);
        // The drag can run in any direction, so its corners are sorted before Inside compares
        // against them.
        band[0] = std::min(m_selection[0], m_selection[2]);
        band[2] = std::max(m_selection[0], m_selection[2]);
        band[1] = std::min(m_selection[1], m_selection[3]);
        band[3] = std::max(m_selection[1], m_selection[3]);
    }

    const int32_t margin = editor->ScaleLength(kHandleRadius) + 1;
    const YRect pointArea{area.left - margin, area.top - margin, area.right + margin, area.bottom + margin};
    // The clip is rebuilt from the saved one, because a point on the edge of the area would
    // otherwise be cut in half. The margin comes from the handle radius, which is larger than the
    // point radius.
    drawer.SetClipRect(Intersect(pointArea, saved));
    // Half heights, halved as integers: at scale one the bar of 3 gives 1 and spans Y - 1 to Y +
    // 1, the tick of 10 gives 5.
    const int32_t hb = editor->ScaleLength(kBarHeight) / 2, ht = editor->ScaleLength(kTickHeight) / 2;
    const int32_t reach = editor->ScaleLength(kReach), radius = editor->ScaleLength(kPointRadius);
    for (int32_t i = 0; i < n; ++i)
    {
        const YEnvelopePoint& p = e.Point(i);
        const int32_t X = Round(ToPixelX(p.x)), Y = Round(ToPixelY(p.y));
        // A lone point gets a dot but no smoothing bar.
        if (n >= 2)
        {
            double l, r;
            e.GetSmoothingRange(i, l, r);
            // The bar shows the smoothing range but never shrinks below the reach: with X = 100, a
            // range starting at 97 and a reach of 8, left is 92. That keeps the ticks apart from
            // the dot when there is little or no smoothing.
            const int32_t left = std::min(Round(ToPixelX(l)), X - reach);
            const int32_t right = std::max(Round(ToPixelX(r)), X + reach);
            YRect bar{left, Y - hb, right, Y + hb};
            YRect tickL{left - hb, Y - ht, left + hb, Y + ht};
            YRect tickR{right - hb, Y - ht, right + hb, Y + ht};
            drawer.FillRectangle(bar, line, kAlphaBlend);
            drawer.FillRectangle(tickL, line, kAlphaBlend);
            drawer.FillRectangle(tickR, line, kAlphaBlend);
        }
        YColor dot = line;
        // Selection wins over the protected colour, so a locked point that is selected shows as
        // selected. Points inside the band are coloured the same way during the drag, without
        // their flags being touched.
        if ((p.flags & YEnvelopePoint::kSelected) != 0 || (banding && Inside(band, p)))
            dot = YColor(kSelectedColour);
        else if ((p.flags & YEnvelopePoint::kLocked) != 0 || p.IsFullyFixed())
            dot = YColor(kProtectedColour);
        drawer.FillCircle(YPoint{X, Y}, radius, dot, kAlphaBlend);
    }

    // Curvature handles, unlike the dots, are cut at the edge of the graph area.
    drawer.SetClipRect(Intersect(area, saved));
    const YColor contrast = Contrast(line);
    const int32_t handle = editor->ScaleLength(kHandleRadius);
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        // The type of a segment's first point decides whether the segment has a handle, so the
        // last point is not asked.
        if (!HasCurvatureHandle(e.Point(i).type))
            continue;
        double x, y;
        HandleOf(e, i, x, y);
        const YPoint c{static_cast<int32_t>(ToPixelX(x)), static_cast<int32_t>(ToPixelY(y))};
        drawer.FillCircle(c, handle, contrast, kAlphaBlend);
        drawer.Circle(c, handle, line, kAlphaBlend);
    }

    PaintReadout(*editor, e);
    drawer.SetClipRect(saved);
}

YString YEnvelopeGraph::PointText(YGraphEditor& editor, const YEnvelopePoint& point) const
{
    YString text;
    // A formatter set on the graph replaces the default text, which is made from the point's pixel
    // position.
    if (m_pointText != nullptr)
        return m_pointText(text, *this, point);
    return editor.FormatPixelPoint(text, ToPixelX(point.x), ToPixelY(point.y));
}

void YEnvelopeGraph::PaintReadout(YGraphEditor& editor, const YEnvelope& e)
{
    // The first drag state alone selects the text: with no drag it is the point under the mouse,
    // otherwise the thing being dragged.
    const YEnvelopeDragState& s = m_drag[0];
    const int32_t n = e.PointCount();
    YString text;
    if (s.index < 0)
    {
        const YPoint mouse = editor.GetMousePositionInControl();
        const int32_t i = HitTestPoint(editor, false, mouse.x, mouse.y);
        // The hit test is not given the snapshot, so its index is checked against the snapshot's
        // count before use; the dragged index is checked the same way below.
        if (i >= 0 && i < n)
            text = PointText(editor, e.Point(i));
    }
    else if (s.kind == kHitSelectionRect)
    {
        YString x1, y1, x2, y2;
        editor.GetXFormatter()(x1, editor, m_selection[0]);
        editor.FormatY(y1, m_selection[1]);
        editor.GetXFormatter()(x2, editor, m_selection[2]);
        editor.FormatY(y2, m_selection[3]);
        text = x1;
        text.Append(YString::FromLiteral(", ")).Append(y1).Append(YString::FromLiteral("\n")).Append(x2).Append(YString::FromLiteral(", ")).Append(y2);
    }
    else if (s.index < n)
    {
        const YEnvelopePoint& p = e.Point(s.index);
        switch (s.kind)
        {
        case kHitPoint:
        case kHitSelection:
            text = PointText(editor, p);
            break;
        case kHitCurvatureHandle:
            text = p.GetCurvatureText();
            break;
        case kHitLine:
            // A line is described by both its ends, so the segment needs a following point.
            if (s.index + 1 < n)
            {
                text = YString::FromLiteral("A = ");
                text.Append(PointText(editor, p)).Append(YString::FromLiteral("\nB = ")).Append(PointText(editor, e.Point(s.index + 1)));
            }
            break;
        case kHitSmoothingLeft:
            text = FormatPercent(p.SmoothX1);
            break;
        case kHitSmoothingRight:
            text = FormatPercent(p.SmoothX2);
            break;
        default:
            break;
        }
    }
    // With nothing to say, the hint is left alone rather than set to an empty text.
    if (!text.IsEmpty())
        editor.SetHint(text, YColor(0u));
}

// Draws the whole curve into the drawer, inside a margin, without points or fill. It takes no
// lock, so the caller must pass an envelope that nobody changes meanwhile; GetPresetPicture passes
// a private one.
void TraceEnvelopeCurve(const YEnvelope& envelope, YDrawer& drawer, int32_t mode)
{
    const int32_t w = drawer.GetWidth(), h = drawer.GetHeight();
    // Two pixels go to the margin, so anything smaller would leave n at zero or below, and n is a
    // divisor further down.
    if (w <= 2 || h <= 2)
        return;
    YColor colour;
    drawer.GetStyleColor(colour, 1);
    YEnvelopeCurve curve;
    curve.Build(envelope, true, true);
    const int32_t n = w - 2;
    YArray<float> samples;
    samples.SetCount(n);
    const double minY = envelope.MinY(), spanY = envelope.MaxY() - envelope.MinY();
    curve.RenderGrid(samples.begin(), envelope.MinX(), (envelope.MaxX() - envelope.MinX()) / n, n);
    const YPen pen{colour, 1, mode};
    for (int32_t i = 0; i < n; ++i)
    {
        // An empty y range would divide by zero, so it is drawn as level 0. Levels run upwards
        // while rows run downwards: in a height of 48, level 0 lands on row 46 and level 1 on row
        // 0.
        const double level = spanY != 0 ? (samples[i] - minY) / spanY : 0.0;
        drawer.LineToF(YDoublePoint{double(i + 1), (h - 2) * (1 - level)}, pen);
    }
    drawer.EndLineToF();
}

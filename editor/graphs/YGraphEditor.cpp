// The graph editor's structure, layout, painting, help and state; its input is in
// YGraphEditorInput.cpp.
#include "editor/graphs/YGraphEditor.h"

#include "dsp/eq/YGraphViewRange.h"
#include "editor/graphs/YEnvelopeGraph.h"
#include "editor/graphs/YGraphLayerChild.h"
#include "editor/help/YHelpManual.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/layouts/YCornerLayout.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphLayer.h"
#include "gui/standard/YZoomScrollBar.h"
#include "gui/windows/YGPUSettings.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

// Indexes of style metrics, not alpha values themselves: Paint passes them to GetStyleMetric and
// scales the alpha of the reference colour by the metric found, in 256ths.
constexpr int32_t kMetricGraphGridAlpha = 38, kMetricGraphGridSmallAlpha = 39, kMetricGraphUnitsAlpha = 40;
constexpr int32_t kLabelFont = 3;
// Label alignment codes: horizontal 0 left, 1 centre, 2 right; vertical 0 top, 4 bottom, 8 centre;
// 16 one line.
constexpr uint8_t kAlignLeftMiddle = 24, kAlignRightMiddle = 26, kAlignCentreMiddle = 25, kAlignRightBottom = 22,
                  kAlignRightTop = 18, kAlignLeftBottom = 20, kAlignLeftTop = 16;

/// The contrast of a colour: dark colours brightened until their largest channel is 255 (black
/// becomes white), light ones black; the alpha stays.
YColor ContrastColor(YColor c)
{
    // The largest channel alone decides, not the perceived brightness. Example: (64, 32, 0) has
    // 64, so it is scaled by 255 / 64 to (255, 127, 0), while (0, 0, 128) already counts as light
    // and gives black.
    const uint32_t m = std::max({c.Red(), c.Green(), c.Blue()});
    if (m >= 128)
        return YColor(0u).WithAlpha(c.Alpha());
    // Black has no channel to scale up, and the division below would be by zero.
    if (m == 0)
        return YColor(0x00FFFFFFu).WithAlpha(c.Alpha());
    return YColor::FromRGBA(static_cast<uint8_t>(c.Red() * 255 / m), static_cast<uint8_t>(c.Green() * 255 / m),
                            static_cast<uint8_t>(c.Blue() * 255 / m), c.Alpha());
}

// The box a one-line text of the size takes when aligned in room by a label alignment code.
YRect AlignedBox(const YRect& room, YSize size, uint8_t alignment) noexcept
{
    // Rectangles include their right and bottom pixels, hence the + 1 here and the - 1 in the
    // result. Example: a text 20 wide centred in a room from 0 to 99 has 80 to spare and lands on
    // 40 to 59. A text larger than the room gives a negative spare and sticks out, which
    // LabelPlacer checks against the band, not the room.
    const int32_t spareX = room.right - room.left + 1 - size.width, spareY = room.bottom - room.top + 1 - size.height;
    const int32_t horizontal = alignment & 3;
    const int32_t left = horizontal == 0 ? room.left : horizontal == 1 ? room.left + spareX / 2 : room.left + spareX;
    // Centre is tested before bottom, and with neither bit set the box stays at the top. The
    // one-line bit, 16, plays no part here.
    const int32_t top = (alignment & 8) != 0 ? room.top + spareY / 2 : (alignment & 4) != 0 ? room.top + spareY : room.top;
    return YRect{left, top, left + size.width - 1, top + size.height - 1};
}

// Two boxes count as near when they overlap or have fewer than gap + 1 free pixels between them in
// both directions. Example: with a gap of 4, a box ending at 10 meets one starting at 14 but not
// one starting at 15. With a gap of 0 boxes may lie side by side.
bool Near(const YRect& a, const YRect& b, int32_t gap) noexcept
{
    return a.left <= b.right + gap && b.left <= a.right + gap && a.top <= b.bottom + gap && b.top <= a.bottom + gap;
}

// The labels one paint draws: a label goes where its alignment puts it in its room unless its
// box would leave the band or come within the gap of a label of the same axis (from axisStart
// on) or meet one of another axis.
struct LabelPlacer
{
    // The list of drawn boxes belongs to the editor and is shared by the three axes of a paint;
    // PaintAxes empties it before the first axis.
    YDrawer& drawer;
    YArray<YRect>& drawn;
    int32_t axisStart = 0;
    static constexpr int32_t kGap = 4;

    // Must come before the first label of an axis: boxes already in the list then count as another
    // axis, for which no gap is kept.
    void StartAxis() noexcept { axisStart = drawn.Count(); }

    // First come, first served: a label that was drawn stays and a later one that conflicts is
    // dropped, so the callers draw the labels that matter most first. False means that nothing was
    // drawn or recorded.
    bool Draw(const YFont& font, const YRect& room, const YRect& band, const YString& text, uint8_t alignment,
              const YColor& colour)
    {
        const YRect box = AlignedBox(room, YTextLayout::Measure(font, text), alignment);
        if (box.IsEmpty() || box.left < band.left || box.right > band.right || box.top < band.top ||
            box.bottom > band.bottom)
            return false;
        for (int32_t i = 0; i < drawn.Count(); ++i)
            if (Near(box, drawn[i], i >= axisStart ? kGap : 0))
                return false;
        // The box already has the size and place of the text, so the text is drawn from its top
        // left corner whatever alignment was asked for.
        drawer.AlignedTextOut(font, box, text, kAlignLeftTop, colour, static_cast<int32_t>(YBlendMode::AlphaBlend));
        drawn.Add(box);
        return true;
    }
};

} // namespace

// Worked out once per paint and handed to the axis painters. The alpha of the grid and label
// colours already includes the style's metrics.
struct YGraphEditor::Colours
{
    YColor label;
    YColor major;
    YColor minor;
};

// Puts the X text on the first line and the Y text on the second, the latter through the left
// axis's formatter even if a right axis is shown. The cast needs the owner to be a YGraphEditor;
// the point is in axis units, not view positions.
YString& FormatGraphPoint(YString& text, const YGraphLayerOwner& owner, const double* point)
{
    const auto& editor = static_cast<const YGraphEditor&>(owner);
    YString x, y;
    editor.GetXFormatter()(x, owner, point[0]);
    editor.GetLeftAxisText()(y, owner, point[1]);
    text = x;
    text.Append(YString::FromLiteral("\n")).Append(y);
    return text;
}

YGraphEditor::YGraphEditor(YControl* parent, const YString& id)
    : YControl(parent, id), m_xText(FormatPercentReadout), m_pointText(FormatGraphPoint)
{
    SetControlType(kTypeDisplay);
    SetFlag(YControlFlag::TabStop, true);
    SetFlag(YControlFlag::SaveSubControlState, true);
    auto* const corners = new YCornerLayout(*this);
    // Both zoomers work on the view range 0 to 1, not on axis values, so a change of the axis
    // ranges needs no change here.
    m_zoomers[0] = new YZoomScrollBar(this, YString("ZoomerX"), 1, 0.0, 1.0, YZoomScrollBar::kAllParts, 1e-8);
    m_zoomers[1] = new YZoomScrollBar(this, YString("ZoomerY"), 2, 0.0, 1.0, YZoomScrollBar::kAllParts, 1e-8);
    for (YZoomScrollBar* zoomer : m_zoomers)
        zoomer->GetEvent(kChange).AddListener(this, &YGraphEditor::OnZoomersChanged);
    // Each zoomer keeps its own thickness and stretches along its axis.
    m_zoomers[0]->SetLayoutRatio(100, 0);
    m_zoomers[1]->SetLayoutRatio(0, 100);
    corners->GetEdge(3).AddControl(*m_zoomers[0]);
    corners->GetEdge(2).AddControl(*m_zoomers[1]);
    // An empty plot until Layout has run; Paint returns early on it.
    SetGraphRect(YRect{0, 0, -1, -1});
}

YGraphEditor::~YGraphEditor()
{
    // The graphs stay with their host; their layer children are controls of this tree.
    for (int32_t i = 0; i < GetLayerCount(); ++i)
        GetLayer(i)->SetProxyControl(nullptr);
}

void YGraphEditor::AddGraph(YGraphLayer& graph, bool takeRange)
{
    // Read before AddLayer, which changes the count. Only the first graph can set the axis ranges;
    // a later one is shown in the ranges that exist, even with takeRange.
    const bool first = GetLayerCount() == 0;
    if (takeRange && first)
    {
        double x0, x1, y0, y1;
        graph.GetDefaultRange(x0, x1, y0, y1);
        SetXRange(x0, x1);
        SetLeftYRange(y0, y1);
    }
    // The child control must exist before Layout runs below, because Layout gives it its position
    // and size. From then on PaintGraphs passes this graph over and leaves the painting to its
    // child.
    if (graph.HasFlag(YGraphLayer::kProxyControl) && graph.GetProxyControl() == nullptr &&
        YGPUSettings::Get().enable == 0)
        graph.SetProxyControl(std::make_unique<YGraphLayerChild>(*this, graph));
    AddLayer(graph);
    Layout();
    Invalidate();
}

// Clearing the options is what lasts, as Layout sets the visibility of the zoomers from them each
// time. The direct calls hide the zoomers at once; the plot takes over the freed margins at the
// next Layout.
void YGraphEditor::HideZoomersAndLabels()
{
    SetOption(kZoomerX | kZoomerY | kBottomLabels | kLeftLabels | kRightLabels | kAxisLines, false);
    m_zoomers[0]->SetVisible(false);
    m_zoomers[1]->SetVisible(false);
}

void YGraphEditor::BindViewRange(YGraphViewRange& record)
{
    // The view gets the addresses of the record's fields rather than their values, so the record
    // has to stay in place for as long as it is bound.
    BindView(&record.minX, &record.maxX, &record.minY, &record.maxY);
    m_zoomers[0]->BindLock(YBoolRef(reinterpret_cast<int8_t*>(&record.lockX)), false);
    m_zoomers[1]->BindLock(YBoolRef(reinterpret_cast<int8_t*>(&record.lockY)), false);
    // Runs Layout, which writes the view that is now bound into the zoomers and remaps the graphs.
    Arrange();
}

void YGraphEditor::SetXFormatter(YAxisTextFunction function) noexcept
{
    // Null brings back the percent text, so the painting code can call m_xText without a check.
    m_xText = function != nullptr ? function : FormatPercentReadout;
}

void YGraphEditor::SetPointFormatter(YGraphPointTextFunction function) noexcept
{
    // Null brings back the two-line default, so Paint can call m_pointText without a check.
    m_pointText = function != nullptr ? function : FormatGraphPoint;
}

// ---- mapping -----------------------------------------------------------------------------------

double YGraphEditor::MapToPixelX(double n) const noexcept
{
    // Takes a view position, where 0 to 1 is the full axis range, not an axis value, and returns
    // an unrounded pixel. Example: for a plot from 100 to 500 and a zoom of 0.25 to 0.75, the
    // position 0.5 gives 100 + 0.25 * 400 / 0.5 = 300. Positions outside the zoom map outside the
    // plot.
    const YRect& p = GetGraphRect();
    return p.left + (n - GetXZoomStart()) * (p.right - p.left) / (GetXZoomEnd() - GetXZoomStart());
}

double YGraphEditor::MapToPixelY(double n) const noexcept
{
    // Pixels grow downwards and values upwards, so the zoom start lies at the bottom. Example: for
    // a plot from 10 to 210 and the full view, 0.25 gives 210 - 50 = 160.
    const YRect& p = GetGraphRect();
    return p.bottom - (n - GetYZoomStart()) * (p.bottom - p.top) / (GetYZoomEnd() - GetYZoomStart());
}

YString& YGraphEditor::FormatPixelPoint(YString& text, double px, double py) const
{
    const YRect& p = GetGraphRect();
    // Goes from the pixel to a fraction of the plot, then to a position in the full range, then to
    // axis values. Example: the middle of the plot is 0.5, which in a zoom of 0.5 to 1 becomes
    // 0.75, and on an axis from 0 to 200 becomes 150. The Y value is on the left axis.
    const double fx = (px - p.left) / (p.right - p.left), fy = (p.bottom - py) / (p.bottom - p.top);
    const double zx = GetXZoomStart() + fx * (GetXZoomEnd() - GetXZoomStart());
    const double zy = GetYZoomStart() + fy * (GetYZoomEnd() - GetYZoomStart());
    const YGraphAxisRange& x = m_ranges[0];
    const YGraphAxisRange& y = m_ranges[1];
    return FormatPoint(text, x.minimum + zx * (x.maximum - x.minimum), y.minimum + zy * (y.maximum - y.minimum));
}

// The inverse of MapToPixelX for whole pixels; the result is a view position that still has to be
// scaled by the axis range. Pixels outside the plot are not clamped. The factor of type double
// comes first, so the division by the integer width keeps its fraction.
double YGraphEditor::ToViewX(int32_t x) const noexcept
{
    const YRect& p = GetGraphRect();
    return GetXZoomStart() + (GetXZoomEnd() - GetXZoomStart()) * (x - p.left) / (p.right - p.left);
}

// The inverse of MapToPixelY: the bottom pixel of the plot gives the zoom start and the top pixel
// the zoom end.
double YGraphEditor::ToViewY(int32_t y) const noexcept
{
    const YRect& p = GetGraphRect();
    return GetYZoomStart() + (GetYZoomEnd() - GetYZoomStart()) * (p.bottom - y) / (p.bottom - p.top);
}

bool YGraphEditor::IsInPlot(YPoint point) const noexcept
{
    return GetGraphRect().Contains(point.x, point.y);
}

// ---- layout ------------------------------------------------------------------------------------

YGraphEditor::Margins YGraphEditor::ComputeMargins() const
{
    Margins m;
    if (!HasOption(kAxisLines | kBottomLabels | kLeftLabels | kRightLabels))
        return m;
    // Without a label font the bands keep room for labels of the usual width and height.
    const LabelExtents& e = m_labelExtents;
    // A measured height of 0 marks the whole set of extents as not measured, so all three values
    // switch to their defaults together.
    const int32_t h = e.height > 0 ? e.height : ScaleLength(12);
    const int32_t left = e.height > 0 ? e.left : ScaleLength(36);
    const int32_t right = e.height > 0 ? e.right : ScaleLength(36);
    // The side bands end 4 pixels before the plot and the bottom band starts below the frame
    // (2 pixels around the plot), so a label of the measured size fits with a pixel to spare.
    m.top = 5;
    // Example: labels 30 wide give a margin of 35. PaintYAxis then has a band from area.left to
    // area.left + 31, which holds a box of 30. Without labels the 5 pixels still leave room for
    // the frame, which lies 2 pixels outside the plot.
    m.left = HasOption(kLeftLabels) ? std::max(left + 5, 5) : 5;
    m.right = HasOption(kRightLabels) ? std::max(right + 5, 5) : 5;
    m.bottom = HasOption(kBottomLabels) ? h + 5 : 5;
    return m;
}

// Returns the largest extent across the axis: the height of the texts for the horizontal axis,
// their width for the side axes. Index 0 is the X axis, 1 the left and 2 the right one. The length
// matters just for the plain labels; without a font the result is 0.
int32_t YGraphEditor::MeasureAxisLabels(YDrawer& drawer, int32_t index, bool horizontal, int32_t length) const
{
    const YFont* const font = drawer.GetStyleFont(kLabelFont);
    if (font == nullptr)
        return 0;
    int32_t widest = 0;
    const auto measure = [&](const YString& text) {
        const YSize size = YTextLayout::Measure(*font, text);
        widest = std::max(widest, horizontal ? size.height : size.width);
    };
    // The same choice as in PaintXAxis and PaintYAxis, so that the margins fit the grid that is
    // really painted. A grid without lines falls through to the plain labels.
    const YGraphGrid* const grid = m_overrideGrids[index] != nullptr ? m_overrideGrids[index] : m_grids[index];
    if (grid != nullptr && grid->GetLineCount() > 0)
    {
        for (int32_t i = 0; i < grid->GetLineCount(); ++i)
            if (const YSharedCaption& label = grid->GetLine(i).label)
                measure(label.GetText());
        return widest;
    }
    // The texts the plain labels show over the full range (`PaintXAxis`, `PaintYAxis`).
    const int32_t spacing = std::max(1, ScaleLength(m_labelSpacing[horizontal ? 0 : 1]));
    // Example: a length of 200 with a spacing of 40 gives 5 steps and so 6 texts, from minimum to
    // maximum. A length of 0, as MeasureLabels passes for the X axis, gives one step and measures
    // the two ends.
    const int32_t count = std::max(1, length / spacing);
    const YGraphAxisRange& r = m_ranges[index];
    const YAxisTextFunction format = index == 0 ? m_xText : index == 1 ? GetLeftAxisText() : GetRightAxisText();
    for (int32_t k = 0; k <= count; ++k)
    {
        YString text;
        measure(format(text, *this, r.minimum + k * (r.maximum - r.minimum) / count));
    }
    return widest;
}

void YGraphEditor::MeasureLabels()
{
    // Cleared first, so that with no font, or no label option set, ComputeMargins falls back to
    // its defaults rather than to sizes from an earlier style.
    m_labelExtents = LabelExtents{};
    if (!HasOption(kBottomLabels | kLeftLabels | kRightLabels))
        return;
    // A failure in a grid or formatter ends here, and Layout goes on to place the plot.
    YCatchAll::Run("YGraphEditor::MeasureLabels", false, [&] {
        YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
            const YFont* const font = drawer.GetStyleFont(kLabelFont);
            if (font == nullptr)
                return;
            // The lock PaintAxes holds as well, so measuring and painting do not use the grids and
            // formatters at the same time.
            YScopedLock hold(m_paintingLock);
            LabelExtents e;
            // At least the height of a digit, so an X axis whose grid has no label texts still
            // yields a height above 0 and the extents count as measured.
            e.height = std::max(YTextLayout::Measure(*font, YString::FromLiteral("0")).height,
                                MeasureAxisLabels(drawer, 0, true, 0));
            if (e.height <= 0)
                return;
            // The side labels follow the plot's height, which the bottom band alone decides.
            m_labelExtents.height = e.height;
            // Needs the height stored just before; with 0 there it would work with the default
            // height. The side margins in this result are not final, and just top and bottom are
            // used. Example: an area 200 high with bottom labels 12 high leaves 200 - 5 - 17 = 178
            // for the side axes.
            const Margins vertical = ComputeMargins();
            const YRect area = GetLayoutRect();
            const int32_t height = area.bottom - area.top + 1 - vertical.top - vertical.bottom;
            if (HasOption(kLeftLabels))
                e.left = MeasureAxisLabels(drawer, 1, false, height);
            if (HasOption(kRightLabels))
                e.right = MeasureAxisLabels(drawer, 2, false, height);
            m_labelExtents = e;
        });
        return true;
    });
}

void YGraphEditor::Arrange()
{
    // The base class comes first, since Layout then reads the layout rectangle and sets the plot
    // within it.
    YControl::Arrange();
    Layout();
}

void YGraphEditor::Actualise()
{
    Invalidate();
    Layout();
}

void YGraphEditor::Layout()
{
    // The order of the steps counts: label sizes decide the margins, the margins decide the plot,
    // and the mapping of the graphs further down needs the plot set.
    MeasureLabels();
    const Margins m = ComputeMargins();
    const YRect area = GetLayoutRect();
    const YRect plot{area.left + m.left, area.top + m.top, area.right - m.right, area.bottom - m.bottom};
    SetGraphRect(plot);
    // The layer rectangle reaches further than the frame at the top and on the right, where it
    // runs to the edge of the area; the graphs' child controls get this larger one.
    m_frameRect = YRect{plot.left - 2, plot.top - 2, plot.right + 2, plot.bottom + 2};
    m_layerRect = YRect{plot.left - 2, area.top, area.right, plot.bottom + 2};

    m_zoomers[1]->SetVisible(HasOption(kZoomerY));
    m_zoomers[0]->SetVisible(HasOption(kZoomerX));
    // Hidden zoomers follow the view too: the label bands zoom through them.
    m_zoomers[0]->SetZoom(0.0, 1.0, GetXZoomStart(), GetXZoomEnd() - GetXZoomStart(), false);
    // The vertical zoomer counts from the top while the view counts from the bottom, so its start
    // is the distance of the view's end from 1. Example: a view of 0.2 to 0.5 is set as start 0.5
    // and length 0.3.
    m_zoomers[1]->SetZoom(0.0, 1.0, 1.0 - GetYZoomEnd(), GetYZoomEnd() - GetYZoomStart(), false);

    for (int32_t i = 0; i < GetLayerCount(); ++i)
    {
        YGraphLayer& graph = *GetLayer(i);
        // Has to follow SetGraphRect, as a graph's mapping depends on the plot. It is done for
        // graphs with a child control too.
        graph.UpdateMapping(*this);
        if (YControl* child = graph.GetProxyControl())
        {
            child->SetPosition(m_layerRect.left, m_layerRect.top);
            child->StoreSize(m_layerRect.right - m_layerRect.left + 1, m_layerRect.bottom - m_layerRect.top + 1);
            child->Arrange();
        }
    }
}

void YGraphEditor::GetMinimalSize(int32_t& width, int32_t& height)
{
    // The label spacing is the least the plot may shrink to; a graph that asks for more raises it,
    // separately for width and height.
    int32_t w = m_labelSpacing[0], h = m_labelSpacing[1];
    for (int32_t i = 0; i < GetLayerCount(); ++i)
    {
        int32_t gw = 0, gh = 0;
        GetLayer(i)->GetMinimalSize(*this, gw, gh);
        w = std::max(w, gw);
        h = std::max(h, gh);
    }
    // Uses the label sizes of the last Layout, or the default ones if none were measured yet.
    const Margins m = ComputeMargins();
    width = m.left + m.right + w;
    height = m.top + m.bottom + h;
}

// ---- painting ----------------------------------------------------------------------------------

void YGraphEditor::Paint(YDrawer& drawer)
{
    const YRect& plot = GetGraphRect();
    // Ends before beforePaintEvent, so its listeners are not called for an empty plot, and before
    // the mapping divides by the plot's size.
    if (plot.IsEmpty())
        return;
    YControlEventArgs args;
    args.control = this;
    // Colours, options, grids and ranges are read after this call, so what a listener changes in
    // them counts for this very paint.
    beforePaintEvent.ExecuteImmediately(args);

    Colours colours;
    // A failing grid leaves the axes unpainted; the graphs still paint.
    YCatchAll::Run("YGraphEditor::Paint axes", false, [&] {
        YColor reference;
        drawer.GetStyleColor(reference, 1);
        // Adding 1 makes a full alpha of 255 into 256, so that the division by 256 returns the
        // metric unchanged; an alpha of 127 gives exactly half of it.
        const uint32_t a = reference.Alpha() + 1u;
        colours.label = m_labelColour.Alpha() != 0
                            ? m_labelColour
                            : reference.WithAlpha(a * uint32_t(drawer.GetStyleMetric(kMetricGraphUnitsAlpha)) / 256);
        // An alpha of 0 means that no colour was set, here and for the label colour. The minor
        // lines get half the alpha of a set colour: 255 becomes 128.
        if (m_gridColour.Alpha() != 0)
        {
            colours.major = m_gridColour;
            colours.minor = m_gridColour.WithAlpha((m_gridColour.Alpha() + 1u) / 2);
        }
        else
        {
            const YColor contrast = ContrastColor(reference);
            colours.major = contrast.WithAlpha(a * uint32_t(drawer.GetStyleMetric(kMetricGraphGridAlpha)) / 256);
            colours.minor =
                contrast.WithAlpha(a * uint32_t(drawer.GetStyleMetric(kMetricGraphGridSmallAlpha)) / 256);
        }
        PaintAxes(drawer, colours);
        return true;
    });

    // Cleared before the graphs paint, so the hint drawn below is one put there during this paint.
    // Cleared later, it would wipe out what the graphs have just set.
    GetReadout().text = YString();
    // Taken once, so that the graphs, the crosshair and the hint of one paint agree on the
    // pointer's place.
    m_mouse = GetMousePositionInControl();
    PaintGraphs(drawer);

    const bool inside = IsInPlot(m_mouse);
    if (inside && HasOption(kVerticalCrosshair | kHorizontalCrosshair))
    {
        YColor c;
        drawer.GetStyleColor(c, 1);
        // Scales the alpha by 80 / 256: a full 255 becomes 80.
        const YPen pen{c.WithAlpha((c.Alpha() * 80u + 80u) / 256), 1};
        if (HasOption(kHorizontalCrosshair))
            drawer.Line(YPoint{plot.left, m_mouse.y}, YPoint{plot.right, m_mouse.y}, pen);
        if (HasOption(kVerticalCrosshair))
            drawer.Line(YPoint{m_mouse.x, plot.top}, YPoint{m_mouse.x, plot.bottom}, pen);
    }

    // A hint from a graph replaces the plain coordinates and is shown even when the pointer is
    // outside the plot; the coordinates need the pointer inside.
    const YGraphReadout& hint = GetReadout();
    if (!hint.text.IsEmpty())
        DrawHint(drawer, hint.text, hint.colour, hint.position);
    else if (HasOption(kReadout) && inside)
    {
        const YGraphAxisRange& x = m_ranges[0];
        const YGraphAxisRange& y = m_ranges[1];
        // ToViewX and ToViewY take the zoom into account and give a position in the full range;
        // the axis ranges turn it into values. The Y value is on the left axis.
        const double point[2] = {x.minimum + (x.maximum - x.minimum) * ToViewX(m_mouse.x),
                                 y.minimum + (y.maximum - y.minimum) * ToViewY(m_mouse.y)};
        YString text;
        m_pointText(text, *this, point);
        DrawHint(drawer, text, YColor(0u), YPoint{YGraphReadout::kAtPointer, YGraphReadout::kAtPointer});
    }

    // The drag corners are kept in axis units and turned into pixels here, so the rectangle stays
    // on the same values if the view moves. It may come out reversed, which DrawSelectionRect puts
    // right.
    if (HasOption(kRectangleDrag))
        DrawSelectionRect(drawer,
                          YRect{ToPixelX(m_dragStart[0]), ToPixelY(m_dragStart[1]), ToPixelX(m_dragEnd[0]),
                                ToPixelY(m_dragEnd[1])},
                          4);
}

void YGraphEditor::PaintAxes(YDrawer& drawer, const Colours& colours)
{
    const YRect& plot = GetGraphRect();
    if (HasOption(kAxisLines))
    {
        const YPen pen{colours.label, 1};
        drawer.Line(YPoint{plot.left, plot.bottom}, YPoint{plot.right, plot.bottom}, pen);
        drawer.Line(YPoint{plot.left, plot.top}, YPoint{plot.left, plot.bottom}, pen);
    }
    // The snap lists are refilled by the grids in drawing order, major lines before minor ones, so
    // the sorted marks are taken back along with the contents.
    m_snapX.Clear();
    m_snapY.Clear();
    m_labelBoxes.Clear();
    m_snapXSorted = m_snapYSorted = false;
    YScopedLock hold(m_paintingLock);
    // The order settles conflicts between labels: those of the X axis are placed first, then the
    // left ones, then the right ones, and a later label that overlaps an earlier one is left out.
    PaintXAxis(drawer, colours);
    PaintYAxis(drawer, colours, false);
    PaintYAxis(drawer, colours, true);

    const YPen pen{colours.major, 1};
    const YGraphAxisRange& x = m_ranges[0];
    const YGraphAxisRange& y = m_ranges[1];
    // Runs between the corners of the full ranges, not of the view, so when zoomed in its ends lie
    // outside the plot and it shows the slope that belongs to the zoom.
    if (HasOption(kRisingDiagonal))
        drawer.Line(YPoint{ToPixelX(x.minimum), ToPixelY(y.minimum)}, YPoint{ToPixelX(x.maximum), ToPixelY(y.maximum)},
                    pen);
    if (HasOption(kFallingDiagonal))
        drawer.Line(YPoint{ToPixelX(x.minimum), ToPixelY(y.maximum)}, YPoint{ToPixelX(x.maximum), ToPixelY(y.minimum)},
                    pen);
}

namespace
{

// A grid's lines of one axis, drawn across the plot area with their labels in the band; the
// positions of the lines drawn go to the snap list. False when the grid produced nothing.
struct AxisGrid
{
    // The members refer to variables of the calling painter, so an AxisGrid must not outlive that
    // call.
    YDrawer& drawer;
    const YRect& plot;
    const YRect& band;
    bool horizontal; // the lines are vertical (the X axis)
    bool labels;
    uint8_t labelAlignment;
    const YColor& labelColour;
    bool lines;
    // Set along with the axis lines, which already mark edges of the plot: the first and last
    // major lines are then neither drawn nor offered for snapping.
    bool skipEnds;
    const YColor& major;
    const YColor& minor;
    // Used just when the grid's layout brings no minor lines of its own.
    int32_t subdivisions;
    YArray<double>* snap;
    YArray<YRect>* boxes;

    void DrawLine(double pixel, const YColor& colour) const
    {
        // Rounded to the nearest pixel before the test, so a line at the plot's very edge is not
        // lost to a tiny rounding error.
        const int32_t p = static_cast<int32_t>(std::lround(pixel));
        const YPen pen{colour, 1};
        if (horizontal)
        {
            if (p >= plot.left && p <= plot.right)
                drawer.Line(YPoint{p, plot.top}, YPoint{p, plot.bottom}, pen);
        }
        else if (p >= plot.top && p <= plot.bottom)
            drawer.Line(YPoint{plot.left, p}, YPoint{plot.right, p}, pen);
    }

    bool Paint(YGraphGrid& grid, double viewStart, double viewEnd) const
    {
        YGraphGridLayout layout;
        YGraphGridOptions options;
        options.showLabels = labels;
        // False sends the caller on to its plain labels and lines, so it is returned before
        // anything has been drawn.
        if (!grid.Layout(drawer, band, horizontal ? YGraphGrid::kHorizontal : YGraphGrid::kVertical, layout, options,
                         viewStart, viewEnd, kLabelFont))
            return false;
        YFont* const font = drawer.GetStyleFont(kLabelFont);
        if (labels && font != nullptr)
        {
            // Starts behind the boxes of the axes painted before, which are still checked for
            // overlap. Without a font the labels are skipped, but the lines below are drawn all
            // the same.
            LabelPlacer placer{drawer, *boxes};
            placer.StartAxis();
            const int32_t count = layout.labels.Count();
            const auto draw = [&](const YGraphGridLabel& label) {
                if (label.label)
                    placer.Draw(*font, label.labelRect, band, label.label.GetText(), labelAlignment, labelColour);
            };
            // The ends first: they frame the axis, the others fill in where they fit.
            if (count > 0)
                draw(layout.labels[0]);
            // With a single entry the first label is also the last and must not be drawn twice.
            if (count > 1)
                draw(layout.labels[count - 1]);
            for (int32_t i = 1; i + 1 < count; ++i)
                draw(layout.labels[i]);
        }
        // The right axis stops here: it adds labels, while the left axis supplies the horizontal
        // lines for both.
        if (!lines)
            return true;
        // An entry in the label list stands for a major line even when its text is missing or
        // found no room, so the lines do not depend on which labels were drawn.
        const int32_t count = layout.labels.Count();
        for (int32_t i = 0; i < count; ++i)
        {
            if (skipEnds && (i == 0 || i == count - 1))
                continue;
            DrawLine(layout.labels[i].pixel, major);
            snap->Add(layout.labels[i].position);
        }
        // Minor lines from the grid take precedence over an even division, which would be wrong
        // where the grid spaces them unevenly.
        if (layout.lines.Count() > 0)
        {
            for (const YGraphGridPlainLine& line : layout.lines)
            {
                DrawLine(line.pixel, minor);
                snap->Add(line.position);
            }
            return true;
        }
        for (int32_t i = 0; i + 1 < count; ++i)
        {
            const YGraphGridLabel& a = layout.labels[i];
            const YGraphGridLabel& b = layout.labels[i + 1];
            // Example: 4 subdivisions between pixels 100 and 140 give lines at 110, 120 and 130;
            // with 1 or 0 there are none. Gaps next to an end line that was skipped are divided as
            // well. Pixels and positions are interpolated separately.
            for (int32_t k = 1; k < subdivisions; ++k)
            {
                DrawLine(a.pixel + (b.pixel - a.pixel) * k / subdivisions, minor);
                snap->Add(a.position + (b.position - a.position) * k / subdivisions);
            }
        }
        return true;
    }
};

} // namespace

void YGraphEditor::PaintXAxis(YDrawer& drawer, const Colours& colours)
{
    const YRect& plot = GetGraphRect();
    const YRect band{plot.left, plot.bottom + 1, plot.right, GetLayoutRect().bottom};
    const bool labels = HasOption(kBottomLabels);
    YGraphGrid* const grid = m_overrideGrids[0] != nullptr ? m_overrideGrids[0] : m_grids[0];
    const AxisGrid axis{drawer,         plot,
                        band,           true,
                        labels,         kAlignCentreMiddle,
                        colours.label,  HasOption(kVerticalLines),
                        HasOption(kAxisLines), colours.major,
                        colours.minor,  m_subdivisions[0],
                        &m_snapX,       &m_labelBoxes};
    // What follows is the plain version for an axis without a usable grid: labels at even pixel
    // steps, with values that change as the view moves.
    if (grid != nullptr && axis.Paint(*grid, GetXZoomStart(), GetXZoomEnd()))
        return;

    // Both serve as divisors below, so they are kept at 1 or more.
    const int32_t sx = std::max(1, ScaleLength(m_labelSpacing[0])), sy = std::max(1, ScaleLength(m_labelSpacing[1]));
    const int32_t w = plot.right - plot.left + 1;
    YFont* const font = drawer.GetStyleFont(kLabelFont);
    if (labels && font != nullptr)
    {
        const YGraphAxisRange& r = m_ranges[0];
        // The values at the left and right edges of the current view, not of the full range.
        const double first = r.minimum + (r.maximum - r.minimum) * GetXZoomStart();
        const double last = r.minimum + (r.maximum - r.minimum) * GetXZoomEnd();
        const auto text = [&](double v) {
            YString t;
            return m_xText(t, *this, v);
        };
        LabelPlacer placer{drawer, m_labelBoxes};
        placer.StartAxis();
        // The two ends go first so that they win their places; inner labels that come too close to
        // them are dropped.
        placer.Draw(*font, band, band, text(first), kAlignLeftMiddle, colours.label);
        placer.Draw(*font, band, band, text(last), kAlignRightMiddle, colours.label);
        // Example: a width of 400 with a spacing of 80 gives 5 steps and inner labels at 80, 160,
        // 240 and 320. With 0 or 1 step the loop does not run, so the division by c is never by
        // zero.
        const int32_t c = w / sx;
        for (int32_t k = 1; k < c; ++k)
        {
            const int32_t x = plot.left + w * k / c;
            // The 60 pixels to each side just centre the text on x. A wider text is still drawn as
            // long as it stays inside the band and clear of other labels.
            const YRect room{x - 60, band.top, x + 60, band.bottom};
            placer.Draw(*font, room, band, text(first + k * (last - first) / c), kAlignCentreMiddle, colours.label);
        }
    }
    if (!HasOption(kVerticalLines))
        return;
    // The last factor adds columns when labels are spaced wider across than down, which keeps the
    // cells near square. Example: width 400, spacings 80 and 40 and 2 subdivisions give 5 * 2 * 2
    // = 20 columns, a line every 20 pixels. Each second line is then major, at 40, 80 and so on,
    // so there is a label at every other major line.
    const int32_t n = (w / sx) * m_subdivisions[0] * std::max(1, sx / sy);
    for (int32_t l = 1; l < n; ++l)
    {
        const int32_t x = plot.left + w * l / n;
        const bool major = m_subdivisions[0] > 0 && l % m_subdivisions[0] == 0;
        drawer.Line(YPoint{x, plot.top}, YPoint{x, plot.bottom}, YPen{major ? colours.major : colours.minor, 1});
    }
}

void YGraphEditor::PaintYAxis(YDrawer& drawer, const Colours& colours, bool right)
{
    const YRect& plot = GetGraphRect();
    const YRect& area = GetLayoutRect();
    // Four pixels away from the plot on either side; ComputeMargins counts on this when it sizes
    // the side margins.
    const YRect band = right ? YRect{plot.right + 4, plot.top, area.right, plot.bottom}
                             : YRect{area.left, plot.top, plot.left - 4, plot.bottom};
    const int32_t index = right ? 2 : 1;
    const bool labels = HasOption(right ? kRightLabels : kLeftLabels);
    const bool follow = HasOption(right ? kRightLabelsFollowView : kLeftLabelsFollowView);
    // Without the follow option the labels span the full range whatever the zoom, so they then
    // describe the whole axis and not the part in view.
    const double viewStart = follow ? GetYZoomStart() : 0.0;
    const double viewEnd = follow ? GetYZoomEnd() : 1.0;
    YGraphGrid* const grid = m_overrideGrids[index] != nullptr ? m_overrideGrids[index] : m_grids[index];
    const AxisGrid axis{drawer,
                        plot,
                        band,
                        false,
                        // The right band shows its labels whenever its grid produces lines.
                        right || labels,
                        right ? kAlignLeftMiddle : kAlignRightMiddle,
                        colours.label,
                        !right && HasOption(kHorizontalLines),
                        HasOption(kAxisLines),
                        colours.major,
                        colours.minor,
                        m_subdivisions[1],
                        &m_snapY,
                        &m_labelBoxes};
    if (grid != nullptr && axis.Paint(*grid, viewStart, viewEnd))
        return;

    const int32_t sx = std::max(1, ScaleLength(m_labelSpacing[0])), sy = std::max(1, ScaleLength(m_labelSpacing[1]));
    const int32_t h = plot.bottom - plot.top + 1;
    YFont* const font = drawer.GetStyleFont(kLabelFont);
    if (labels && font != nullptr)
    {
        const YGraphAxisRange& r = m_ranges[index];
        const double bottom = r.minimum + (r.maximum - r.minimum) * viewStart;
        const double top = r.minimum + (r.maximum - r.minimum) * viewEnd;
        const YAxisTextFunction format = right ? GetRightAxisText() : GetLeftAxisText();
        const auto text = [&](double v) {
            YString t;
            return format(t, *this, v);
        };
        LabelPlacer placer{drawer, m_labelBoxes};
        placer.StartAxis();
        // The end labels sit in the corners of the band, flush with the plot's bottom and top,
        // instead of being centred on their values, as half of such a text would leave the band
        // and be rejected.
        placer.Draw(*font, band, band, text(bottom), right ? kAlignLeftBottom : kAlignRightBottom, colours.label);
        placer.Draw(*font, band, band, text(top), right ? kAlignLeftTop : kAlignRightTop, colours.label);
        const int32_t c = h / sy;
        for (int32_t k = 1; k < c; ++k)
        {
            // Counts up from the bottom as the values do; the room of 10 pixels above and below
            // centres the text on this height.
            const int32_t y = plot.bottom - h * k / c;
            const YRect room{band.left, y - 10, band.right, y + 10};
            placer.Draw(*font, room, band, text(bottom + k * (top - bottom) / c),
                        right ? kAlignLeftMiddle : kAlignRightMiddle, colours.label);
        }
    }
    // The horizontal lines are drawn during the left axis's call alone; drawn twice, their partly
    // transparent colours would add up.
    if (right || !HasOption(kHorizontalLines))
        return;
    // Mirrors PaintXAxis. Example: height 200, spacings 80 across and 40 down and 2 subdivisions
    // give 5 * 2 * 1 = 10 rows of 20 pixels, matching the 20 pixel columns there; 40 / 80 is 0,
    // which the max raises to 1.
    const int32_t n = (h / sy) * m_subdivisions[1] * std::max(1, sy / sx);
    for (int32_t l = 1; l < n; ++l)
    {
        const int32_t y = plot.bottom - h * l / n;
        const bool major = m_subdivisions[1] > 0 && l % m_subdivisions[1] == 0;
        drawer.Line(YPoint{plot.left, y}, YPoint{plot.right, y}, YPen{major ? colours.major : colours.minor, 1});
    }
}

void YGraphEditor::PaintGraphs(YDrawer& drawer)
{
    // Last added first, so the first graph lies on top; graphs that ask for it come after all
    // others, again from the last.
    bool deferred = false;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        // The second round is run just when the first one met a visible graph that asked for it.
        if (pass == 1 && !deferred)
            break;
        for (int32_t i = GetLayerCount() - 1; i >= 0; --i)
        {
            YGraphLayer& graph = *GetLayer(i);
            // A graph with a proxy control is painted by that child; painting it here too would
            // draw it twice.
            if (!graph.HasFlag(YGraphLayer::kVisible) || graph.GetProxyControl() != nullptr)
                continue;
            const bool late = graph.HasFlag(YGraphLayer::kSecondPass);
            if (late && pass == 0)
            {
                deferred = true;
                continue;
            }
            // In the first round this holds for the ordinary graphs and in the second for the late
            // ones, so no graph is painted in both.
            if (late == (pass == 1))
                graph.Paint(*this, drawer);
        }
    }
}

// ---- hints -------------------------------------------------------------------------------------

void YGraphEditor::SetHint(const YString& text, YColor colour)
{
    // The hint lasts for one paint, since Paint empties the text before the graphs draw. A colour
    // with alpha 0 leaves the choice to DrawHint.
    YGraphReadout& hint = GetReadout();
    hint.text = text;
    hint.colour = colour;
    hint.position = YPoint{YGraphReadout::kAtPointer, YGraphReadout::kAtPointer};
}

void YGraphEditor::InvalidateLayer(YGraphLayer& layer)
{
    // With a child control just the child is redrawn, which spares the axes and the other graphs;
    // otherwise the whole editor has to be.
    if (YControl* child = layer.GetProxyControl())
        child->Invalidate();
    else
        Invalidate();
}

YRect YGraphEditor::PlaceHintRect(YPoint position, YSize size, bool offsetX, bool offsetY)
{
    const YRect& plot = GetGraphRect();
    const int32_t g = ScaleLength(20);
    const int32_t gx = offsetX ? g : 0, gy = offsetY ? g : 0;
    // Right of the position if there is room, else left of it, and never left of the plot's edge.
    // Example: plot 0 to 400, position 390, width 50 and an offset of 20 would start at 410, so
    // the box moves to 390 - 20 - 50 - 1 = 319. A text wider than the plot starts at its left edge
    // and runs past the right one.
    int32_t left = std::max(position.x, plot.left) + gx;
    if (left + size.width > plot.right)
        left = std::max(std::min(position.x, plot.right) - gx - size.width - 1, plot.left);
    // The same rule downwards: below the position if it fits, else above it, and not above the
    // plot's top. The two directions are decided independently.
    int32_t top = std::max(position.y, plot.top) + gy;
    if (top + size.height > plot.bottom)
        top = std::max(std::min(position.y, plot.bottom) - gy - size.height - 1, plot.top);
    return YRect{left, top, left + size.width - 1, top + size.height - 1};
}

void YGraphEditor::DrawHint(YDrawer& drawer, const YString& text, YColor colour, YPoint position)
{
    YFont* const font = drawer.GetStyleFont(-1);
    if (font == nullptr)
        return;
    const YSize measured = YTextLayout::Measure(*font, text);
    // Two pixels on each side for the outline and a free pixel; DrawHintBox insets its text
    // rectangle by the same 2, so the two must change together.
    const YSize size{measured.width + 4, measured.height + 4};
    const bool atMouse = position.x == YGraphReadout::kAtPointer && position.y == YGraphReadout::kAtPointer;
    // A hint at the pointer is moved aside so the pointer does not cover it; one at a given
    // position starts right there.
    const YRect box = PlaceHintRect(atMouse ? m_mouse : position, size, atMouse, atMouse);
    if (colour.Alpha() == 0)
    {
        YColor c;
        drawer.GetStyleColor(c, 1);
        colour = ContrastColor(c).WithAlpha(c.Alpha());
    }
    const YColor contrast = ContrastColor(colour);
    // Luma of the contrast colour in 65536ths, which makes the box a neutral grey that stands out
    // from the text. The weights add up to 65535, so the result fits a byte: a dark grey text has
    // white as its contrast and gets a box of 254.
    const uint32_t grey = (19595u * contrast.Red() + 38469u * contrast.Green() + 7471u * contrast.Blue()) / 65536u;
    const YColor boxColour = YColor::FromRGBA(uint8_t(grey), uint8_t(grey), uint8_t(grey), colour.Alpha());
    DrawHintBox(drawer, text, colour, boxColour, *font, box);
}

void YGraphEditor::DrawHintBox(YDrawer& drawer, const YString& text, YColor textColour, YColor boxColour, YFont& font,
                               const YRect& rect)
{
    const int32_t mode = static_cast<int32_t>(YBlendMode::AlphaBlend);
    YRect outline = rect;
    drawer.Rectangle(outline, boxColour, mode);
    // One pixel inside the outline, so the translucent fill does not blend over it. The fill's
    // alpha is 100 / 256 of the box colour's: 255 becomes 100.
    YRect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    drawer.FillRectangle(inner, boxColour.WithAlpha((boxColour.Alpha() * 100u + 100u) / 256), mode);
    const YRect textRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    drawer.AlignedTextOut(font, textRect, text, 0, textColour, mode);
}

void YGraphEditor::DrawSelectionRect(YDrawer& drawer, YRect rect, int32_t colourIndex)
{
    // A drag to the left or upwards gives reversed corners, and a reversed rectangle counts as
    // empty.
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    YColor c;
    drawer.GetStyleColor(c, colourIndex);
    const int32_t mode = static_cast<int32_t>(YBlendMode::AlphaBlend);
    // The fill takes 50 / 256 of the style colour's alpha so the graphs show through, while the
    // outline is fully opaque.
    drawer.FillRectangle(rect, c.WithAlpha((c.Alpha() * 50u + 50u) / 256), mode);
    drawer.Rectangle(rect, c.WithAlpha(255), mode);
}

// ---- help, reset, state ------------------------------------------------------------------------

void YGraphEditor::GetHelpInfo(YHelpRecord& help)
{
    YControl::GetHelpInfo(help);
    const bool anyZoomer = HasOption(kZoomerX | kZoomerY);
    // The texts on the wheel, the zoom rectangle and scrolling apply to both directions, so they
    // need both zoomers; the first one is given for either.
    const bool both = HasOption(kZoomerX) && HasOption(kZoomerY);
    AppendHelpEntry(
        help, "Graph editor", "Graph editor will show and edit one or more graphs.",
        {anyZoomer ? "<control>Zoomers</control> below and on the right control the zoom amount and position of the "
                     "view."
                   : nullptr,
         both ? "<control>Mouse wheel</control> zooms in or out. Hold <control>Shift</control> to move the view "
                "horizontally instead, without zooming. Hold <control>Ctrl</control> to move the view vertically "
                "instead, without zooming. Alternatively you can zoom in using <control>Alt + right button double "
                "click</control> and out using <control>Alt + left button double click</control>. You can also use "
                "keyboard <control>numbers 0 to 9</control> to quickly set the zoom level."
              : nullptr,
         both ? "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the "
                "selected rectangle if possible."
              : nullptr,
         both ? "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. "
                "This is not possible when zoomed all the way out as there is nothing to scroll."
              : nullptr});
    // The graphs belong to this editor, not to its kind: their entries follow its own text.
    YString& collected = help.info;
    for (int32_t i = 0; i < GetLayerCount(); ++i)
    {
        const YGraphLayer& graph = *GetLayer(i);
        // Hidden graphs, and those that give no name, add nothing to the help.
        if (!graph.HasFlag(YGraphLayer::kVisible))
            continue;
        YGraphLayerHelp entry;
        graph.GetHelpInfo(entry);
        if (entry.name.IsEmpty())
            continue;
        collected.Append(YString::FromLiteral("<header1>")).Append(entry.name).Append(YString::FromLiteral("</header1>"));
        collected.Append(entry.description);
        for (int32_t k = 0; k < entry.items.Count(); ++k)
            collected.Append(YFormatter(YString::FromLiteral("<li>{0}</li>")).Arg(entry.items[k]).GetResult());
    }
}

void YGraphEditor::ResetState()
{
    YControl::ResetState();
    YControlEventArgs args;
    args.control = this;
    // The listeners run before the graphs reset, so a graph's own reset has the last word on its
    // state.
    resetEvent.ExecuteImmediately(args);
    for (int32_t i = 0; i < GetLayerCount(); ++i)
        GetLayer(i)->ResetState(*this);
}

void YGraphEditor::WriteHelpScreens(YHelpManual& manual)
{
    if (YHelpManual::RunMode == 2)
        return;
    {
        // Puts the depth back when the block ends, also when a graph's screens throw. The depth
        // member reads the manual through the member declared above it, so their order must stay.
        struct Deeper
        {
            YHelpManual& manual;
            const int32_t depth = manual.GetDepth();
            ~Deeper() { manual.SetDepth(depth); }
        } deeper{manual};
        manual.SetDepth(deeper.depth + 1);
        for (int32_t i = 0; i < GetLayerCount(); ++i)
            if (auto* const graph = dynamic_cast<YEnvelopeGraph*>(GetLayer(i)))
                graph->WriteHelpScreens(*this, manual);
    }
    // Comes after the block on purpose: the listeners find the manual at the depth it had on
    // entry, not at that of the graphs' screens.
    YManualEventArgs args;
    args.control = this;
    args.manual = &manual;
    helpScreensEvent.ExecuteImmediately(args);
}

namespace
{
// The name comes from the graph's place in the list, the first being graph0, so stored states go
// to the right graphs just when these are added in the same order.
YString GraphElementName(int32_t index)
{
    return YFormatter(YString::FromLiteral("graph{0}")).ArgInt(index).GetResult();
}
} // namespace

bool YGraphEditor::StoreWindowState(YXMLNode& node)
{
    bool stored = YControl::StoreWindowState(node);
    for (int32_t i = 0; i < GetLayerCount(); ++i)
    {
        // The element is created before the graph is asked, so it exists even if the graph stores
        // nothing; the result says whether the base class or a graph stored something.
        YXMLNode* const element = node.GetOrAddSubItem(GraphElementName(i));
        if (GetLayer(i)->StoreState(*element))
            stored = true;
    }
    return stored;
}

void YGraphEditor::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    // A graph without an element, for instance one added since the state was stored, keeps the
    // state it has.
    for (int32_t i = 0; i < GetLayerCount(); ++i)
        if (YXMLNode* const element = node.FindSubItem(GraphElementName(i)))
            GetLayer(i)->LoadState(*element);
    // Has to come last, once the stored state has reached the zoomers. Without it the view would
    // keep its old values, and the next Layout would write them back into the zoomers.
    ReadViewFromZoomers();
}

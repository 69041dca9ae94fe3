/*
 * Shows a modulator's or module's levels as history traces, with two bound lines in the
 * modulator's case. Attach registers the traces, hooks the editor's before-paint event and
 * switches the time graph to attached; from then on that event runs Refresh, which pulls fresh
 * values before the traces are drawn. The bound lines fetch their own value in Paint instead.
 * Destroying the meters layer puts the graph's attached flag back as it was.
 */
#include "editor/displays/YModulatorLevelDisplay.h"

#include "editor/graphs/YGraphEditor.h"
#include "foundation/format/YFormatter.h"
#include "modulation/modulators/YLFOLevelSource.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"

YLFOBoundGraph::YLFOBoundGraph(const YLFOLevelBound& bound) : m_bound(bound)
{
    SetName(bound.name);
    // The base marker is given the address of m_shown, not of the bound's value, so the line shows
    // whatever Paint last copied there.
    SetValue(&m_shown);
    SetTagPosition(bound.marker == 1 ? 0.0 : 1.0);
}

double YLFOBoundGraph::ValueToAxis(double value) const
{
    return YLFOLevelBound::PositionOf(value);
}

double YLFOBoundGraph::AxisToValue(double coordinate) const
{
    return YLFOLevelBound::ValueAt(coordinate);
}

void YLFOBoundGraph::FormatValue(YString& text, YGraphLayerOwner&, double value) const
{
    text = YFormatter(YString::FromLiteral("{0.1} dB")).ArgDouble(value).GetResult();
}

void YLFOBoundGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    // A bound without a value draws no line at all; otherwise the copy must come before the base
    // Paint, which would show the previous value.
    if (m_bound.value == nullptr)
        return;
    m_shown = *m_bound.value;
    YGraphYMarker::Paint(owner, drawer);
}

// Names, sources, copies and traces share one index: 0 level, 1 threshold, 2 detector. The
// attached flag is saved here and not in Attach, so attaching twice cannot overwrite the saved
// state.
YMetersLayer::YMetersLayer(YTimeGraph& graph, YLFOLevelSource& level, YLFOLevelSource& threshold,
                           YLFOLevelSource& detector)
    : m_graph(graph), m_wasAttached(graph.m_attached), m_sources{&level, &threshold, &detector}
{
    static const char* const kNames[] = {"Level", "Threshold", "Detector"};
    for (int32_t k = 0; k < 3; ++k)
    {
        YHistoryLayer& trace = m_traces[k];
        trace.SetName(YString(kNames[k]));
        trace.SetColorIndex(k + 1);
        trace.SetHistory(&m_copies[k], 0);
    }
    m_traces[0].fillAlpha = 0;
    m_traces[1].fillAlpha = 0;
    m_traces[1].lineWidth = 1;
    // The detector's magnitude as a filled area under a faint line.
    m_traces[2].fillAlpha = 0.8f;
    m_traces[2].lineAlpha = 1.0f;
    m_traces[2].lineWidth = 1;
}

YMetersLayer::YMetersLayer(YTimeGraph& graph, const std::vector<MeterTrace>& traces)
    : m_graph(graph), m_wasAttached(graph.m_attached)
{
    for (const MeterTrace& t : traces)
    {
        auto meter = std::make_unique<YTraceMeter>(YString(t.name));
        meter->SetMeterSource(t.source);
        meter->colour = t.colour;
        meter->alpha = 1.0f;
        meter->fillAlpha = 0.0f;
        meter->lineAlpha = 1.0f;
        meter->lineWidth = 1;
        meter->GetLayer().SetName(YString(t.name));
        m_meters.push_back(std::move(meter));
    }
}

YMetersLayer::~YMetersLayer()
{
    m_graph.m_attached = m_wasAttached;
}

int32_t YMetersLayer::GetTraceCount() const noexcept
{
    // An empty meter list selects the three built-in traces; GetTrace and Attach make the same
    // choice. GetTrace does not check its index, so callers stay below this count.
    return m_meters.empty() ? 3 : static_cast<int32_t>(m_meters.size());
}

YHistoryLayer& YMetersLayer::GetTrace(int32_t index) noexcept
{
    return m_meters.empty() ? m_traces[index] : m_meters[static_cast<std::size_t>(index)]->GetLayer();
}

void YMetersLayer::Attach(YGraphEditor& editor)
{
    if (m_meters.empty())
        for (YHistoryLayer& trace : m_traces)
            editor.AddGraph(trace, false);
    for (const std::unique_ptr<YTraceMeter>& meter : m_meters)
    {
        meter->AttachToGraph(editor);
        meter->UpdateAppearance();
    }
    editor.beforePaintEvent.AddListener(this, &YMetersLayer::OnBeforePaint);
    m_graph.m_attached = true;
}

void YMetersLayer::Refresh()
{
    // A meter source hands its history over whole (atomic entries), sized to the plot's width.
    for (const std::unique_ptr<YTraceMeter>& meter : m_meters)
        meter->Update();
    // The constructor that takes meter traces leaves the sources null, so this loop ends at once
    // for it.
    for (int32_t k = 0; k < 3 && m_sources[k] != nullptr; ++k)
    {
        // The position first: the entries behind it are at least as new.
        const YLFOLevelSource& source = *m_sources[k];
        const int32_t length = source.GetHistoryLength();
        const int32_t oldest = length > 0 ? source.GetValuePosition() : 0;
        YAlignedArray<float, 0>& copy = m_copies[k];
        copy.SetCount(length);
        for (int32_t i = 0; i < length; ++i)
            copy[i] = source.ValueAt(i);
        // The copy keeps the source's index order, so the start position has to go with it. With 4
        // entries and position 2, the order in time is 2, 3, 0, 1.
        m_traces[k].SetHistory(&copy, oldest);
        m_traces[k].UpdateSeries();
    }
}

YModulatorLevelDisplay::YModulatorLevelDisplay(YTimeGraph& graph, YLFOLevelSource& level, YLFOLevelSource& threshold,
                                               YLFOLevelSource& detector, const YLFOLevelBound& lower,
                                               const YLFOLevelBound& upper)
    : m_meters(graph, level, threshold, detector), m_lower(lower), m_upper(upper)
{
}

void YModulatorLevelDisplay::Attach(YGraphEditor& editor)
{
    // Both axes run 0..1 because the bounds convert their decibels to that range themselves.
    editor.SetXRange(0, 1);
    editor.SetLeftYRange(0, 1);
    m_meters.Attach(editor);
    editor.AddGraph(m_lower, false);
    editor.AddGraph(m_upper, false);
}

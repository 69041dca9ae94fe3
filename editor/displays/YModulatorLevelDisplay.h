#pragma once

#include "foundation/containers/YAlignedArray.h"
#include "gui/shared/graphs/YGraphMarker.h"
#include "gui/shared/meters/YHistoryMeter.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>

class YGraphEditor;
class YLFOLevelSource;
class YTimeGraph;
struct YControlEventArgs;
struct YLFOLevelBound;

/// A level bound of a modulator's follower or envelope ("Level Min" and "Level Max", "On" and
/// "Off") as a horizontal line that follows its decibel value, on the axis that maps -80 dB to 0
/// and 0 dB to 1.
class YLFOBoundGraph : public YGraphYMarker
{
public:
    explicit YLFOBoundGraph(const YLFOLevelBound& bound);

    /// position = dB x 0.0125 + 1.
    double ValueToAxis(double value) const override;
    /// dB = position x 80 - 80.
    double AxisToValue(double coordinate) const override;
    /// "{0} dB" with one decimal.
    void FormatValue(YString& text, YGraphLayerOwner& owner, double value) const override;
    /// Takes the bound's value, then draws the line.
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    /// The line follows its setting: no drags.
    int32_t OnMouseEvent(YGraphLayerOwner&, YControlEvent&) override { return 0; }
    int32_t GetCursor(YGraphLayerOwner&, YPoint) const override { return -1; }

private:
    const YLFOLevelBound& m_bound;
    double m_shown = 0;
};

/// The time graph of a modulator's level display in a graph editor: the traces of its three level
/// sources, each a history of one value per pixel, the newest at the right: the detected level on
/// the meter scale as a line, the modulator's output (0..1) as a line, and the detector's
/// magnitude as an area. While it is attached the graph records; before each paint the traces
/// copy the sources' rings.
class YMetersLayer : public YEventListener
{
public:
    YMetersLayer(YTimeGraph& graph, YLFOLevelSource& level, YLFOLevelSource& threshold, YLFOLevelSource& detector);
    ~YMetersLayer() override;
    YMetersLayer(const YMetersLayer&) = delete;
    YMetersLayer& operator=(const YMetersLayer&) = delete;

    /// Adds the three traces to the editor and lets the graph record.
    void Attach(YGraphEditor& editor);
    /// Copies the sources' rings into the traces.
    void Refresh();

    YHistoryLayer& GetTrace(int32_t kind) noexcept { return m_traces[kind]; }

private:
    void OnBeforePaint(YControlEventArgs&) { Refresh(); }

    YTimeGraph& m_graph;
    YLFOLevelSource* m_sources[3];
    YHistoryLayer m_traces[3];
    YAlignedArray<float, 0> m_copies[3];
};

/// A modulator's level display in one graph editor: the meters layer and the two bounds.
class YModulatorLevelDisplay
{
public:
    YModulatorLevelDisplay(YTimeGraph& graph, YLFOLevelSource& level, YLFOLevelSource& threshold,
                           YLFOLevelSource& detector, const YLFOLevelBound& lower, const YLFOLevelBound& upper);

    void Attach(YGraphEditor& editor);

    YMetersLayer& GetMeters() noexcept { return m_meters; }
    YLFOBoundGraph& GetBound(int32_t index) noexcept { return index == 0 ? m_lower : m_upper; }

private:
    YMetersLayer m_meters;
    YLFOBoundGraph m_lower;
    YLFOBoundGraph m_upper;
};

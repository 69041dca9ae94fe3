#pragma once

#include "foundation/containers/YAlignedArray.h"
#include "gui/shared/graphs/YGraphMarker.h"
#include "gui/shared/meters/YHistoryMeter.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>
#include <vector>

class YGraphEditor;
class YLFOLevelSource;
class YMeterSource;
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

/// The time graph of a level display in a graph editor: history traces, one value per pixel, the
/// newest at the right, brought up to date before each paint; while it is attached the graph
/// records.
///
/// A modulator's traces come from its three level sources: the detected level on the meter scale
/// as a line, the modulator's output (0..1) as a line, and the detector's magnitude as an area. A
/// module's traces come from its meter sources, one line each on the source's history scale
/// (amplitude for levels, the graph's decibel range for gain reduction).
class YMetersLayer : public YEventListener
{
public:
    /// One trace of a module's meters: its source (owned by the time graph), name and colour.
    struct MeterTrace
    {
        YMeterSource* source;
        const char* name;
        YColor colour;
    };

    YMetersLayer(YTimeGraph& graph, YLFOLevelSource& level, YLFOLevelSource& threshold, YLFOLevelSource& detector);
    YMetersLayer(YTimeGraph& graph, const std::vector<MeterTrace>& traces);
    ~YMetersLayer() override;
    YMetersLayer(const YMetersLayer&) = delete;
    YMetersLayer& operator=(const YMetersLayer&) = delete;

    /// Adds the traces to the editor and lets the graph record.
    void Attach(YGraphEditor& editor);
    /// Brings the traces up to date from their sources.
    void Refresh();

    int32_t GetTraceCount() const noexcept;
    YHistoryLayer& GetTrace(int32_t index) noexcept;

private:
    void OnBeforePaint(YControlEventArgs&) { Refresh(); }

    YTimeGraph& m_graph;
    // Whether the graph recorded before (a module's records for its whole life).
    bool m_wasAttached;
    // A modulator's: its three level sources, their traces and the copies of their rings.
    YLFOLevelSource* m_sources[3] = {};
    YHistoryLayer m_traces[3];
    YAlignedArray<float, 0> m_copies[3];
    // A module's: one trace meter per meter source.
    std::vector<std::unique_ptr<YTraceMeter>> m_meters;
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

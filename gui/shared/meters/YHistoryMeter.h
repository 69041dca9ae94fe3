#pragma once

#include "foundation/containers/YAlignedArray.h"
#include "foundation/core/YColor.h"
#include "graphics/raster/YPointArrays.h"
#include "gui/shared/graphs/YGraph.h"
#include "gui/shared/meters/YMeter.h"
#include "modulation/timegraph/YTimeGraphListener.h"

#include <cstdint>

/// The graph layer of a history trace: a series of values, oldest first, one per pixel of the
/// plot, drawn as a line, an area filled down to the baseline value and optional dots where the
/// trace leaves the baseline; or, in band mode, the band between two series. The values are read
/// from rings (a history and the index of its oldest value) by UpdateSeries.
class YHistoryLayer : public YGraph
{
public:
    /// Trace flag bits.
    static constexpr uint8_t kBand = 0x01;

    YHistoryLayer();

    /// The plot area, clipped: fill, line and dots in the layer colour.
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    /// The drawn values from the rings in chronological order; an empty ring gives one value 0.
    void UpdateSeries();

    /// The ring of the first series (null: the layer's own empty one) and of the second (band
    /// mode; null: none), each with the index of its oldest value.
    void SetHistory(const YAlignedArray<float, 0>* history, int32_t start) noexcept;
    void SetSecondHistory(const YAlignedArray<float, 0>* history, int32_t start) noexcept;

    const YAlignedArray<float, 0>& GetValues() const noexcept { return m_values; }
    const YDoublePointArray& GetPoints() const noexcept { return m_points; }
    const YAlignedArray<YPoint, 0>& GetDots() const noexcept { return m_dots; }

    float lineAlpha = 1.0f;
    int32_t lineWidth = 2;
    float fillAlpha = 0.3f;
    float dotAlpha = 0.0f;
    int32_t dotRadius = 4;
    uint8_t traceFlags = 0;
    /// The value from which the area is filled.
    double baseline = 0.0;

private:
    static void ReadRing(const YAlignedArray<float, 0>* ring, int32_t start, YAlignedArray<float, 0>& out);
    // Points of the newest n values of series, spread over the plot at step t.
    void MakePoints(const YAlignedArray<float, 0>& series, int32_t n, double step, double lift,
                    YDoublePointArray& out) const;

    YAlignedArray<float, 0> m_values;
    YAlignedArray<float, 0> m_values2;
    YAlignedArray<float, 0> m_defaultHistory;
    const YAlignedArray<float, 0>* m_history = &m_defaultHistory;
    const YAlignedArray<float, 0>* m_history2 = nullptr;
    int32_t m_start = 0;
    int32_t m_start2 = 0;
    YDoublePointArray m_points;
    YDoublePointArray m_points2;
    YAlignedArray<YPoint, 0> m_dots;
};

/// A meter that shows its source's history in a graph editor (stored as its name followed by
/// "T"): the settings "Visible", "Alpha" and "Color" and the drawing fields its group sets.
class YHistoryMeter : public YTimeGraphListener, public YMeter
{
public:
    explicit YHistoryMeter(const YString& name);

    /// Applies the settings to what the meter draws.
    virtual void UpdateAppearance() = 0;
    /// Adds what the meter draws to a graph editor.
    virtual void AttachToGraph(YGraphLayerOwner& editor) = 0;

    void SetShape(int32_t channels, double) override { channelCount = channels; }
    /// The source's history back to its neutral value.
    void Reset();
    void Store(const YStoreContext& context) override;

    float fillAlpha = 0.5f;
    float lineAlpha = 1.0f;
    int32_t lineWidth = 1;
    int32_t dotRadius = 0;
    YColor colour{0u};
    YColor colourDefault{0u};
    /// "Color" is stored only when this is set.
    bool colourStored = true;
    float alpha = 0.5f;
    float alphaDefault = 0.5f;
};

/// The history meter of one series: its trace layer reads a copy of the source's history, one
/// value per pixel of the editor's plot.
class YTraceMeter : public YHistoryMeter
{
public:
    explicit YTraceMeter(const YString& name);

    /// Colour (brightened or dimmed to the editor control's style colour 1), visibility,
    /// opacity, drawing fields and the source's neutral value as the baseline.
    void UpdateAppearance() override;
    /// Points the layer at the history copy and adds it to the editor.
    void AttachToGraph(YGraphLayerOwner& editor) override;
    /// The history as long as the editor's plot is wide (kept without an editor).
    void Update() override;
    /// The source keeps length values; the layer is brought up to date from them.
    void Update(int32_t length);

    YHistoryLayer& GetLayer() noexcept { return m_layer; }

private:
    YHistoryLayer m_layer;
    YAlignedArray<float, 0> m_historyCopy;
};

#pragma once

#include "editor/displays/YModulatorLevelDisplay.h"
#include "editor/graphs/YEnvelopeGraph.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "gui/shared/graphs/YGraphGridKinds.h"
#include "gui/shared/graphs/YGraphMarker.h"

#include <cstdint>
#include <memory>

class YGraphEditor;
class YCompressorProcessor;
class YMultiFollowerCompressorModule;

/// A vertical line per channel of the compressor module at the channel's current level on the
/// transfer graph's input axis: the square root of the combined follower level that the module
/// published after its last block. The colour is the layer's with a weaker alpha; a level outside
/// the visible range draws nothing.
class YCompressorLevelMarkers : public YGraph
{
public:
    explicit YCompressorLevelMarkers(const YMultiFollowerCompressorModule& module);

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

private:
    const YMultiFollowerCompressorModule& m_module;
};

/// The threshold of one of the module's processors as a vertical marker on the transfer graph,
/// its value held to 0.01..1 on both ways of the mapping. It shows the processor's threshold as
/// each paint finds it, hidden while the processor is off; a drag sets the processor's
/// "Threshold" as a user edit.
class YCompressorProcessorGraph : public YGraphXMarker
{
public:
    /// Without a processor the marker shows nothing.
    YCompressorProcessorGraph() noexcept;
    void SetProcessor(YCompressorProcessor* processor) noexcept { m_processor = processor; }

    /// min(max(value, 0.01), 1).
    static double MapValue(double value) noexcept;

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    double ValueToAxis(double value) const override { return MapValue(value); }
    double AxisToValue(double coordinate) const override { return MapValue(coordinate); }
    /// The threshold in dB of its amplitude (the square of the value).
    void FormatValue(YString& text, YGraphLayerOwner& owner, double value) const override;

private:
    void OnDragged(YGraphChangedArgs& args);

    YCompressorProcessor* m_processor = nullptr;
    double m_threshold = 1.0;
};

/// The module's transfer curve as its graph shows it: output against input, both as square roots
/// of amplitudes over 0..1. The curve is built on the GUI thread from the processors' values
/// whenever they changed since the last paint, and drawn column by column; it takes no edits.
class YCompressorTransferGraph : public YEnvelopeGraph
{
public:
    explicit YCompressorTransferGraph(const YMultiFollowerCompressorModule& module);

    /// Builds the curve again when a processor's value moved; true when it did.
    bool Refresh();
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    /// The curve follows the processors: the mouse does not edit it.
    int32_t OnMouseEvent(YGraphLayerOwner&, YControlEvent&) override { return 0; }
    int32_t GetCursor(YGraphLayerOwner&, YPoint) const override { return -1; }

private:
    static constexpr int32_t kSignatureLength = 7 * 4 + 2;

    const YMultiFollowerCompressorModule& m_module;
    YEnvelopeCurve m_segments;
    double m_signature[kSignatureLength] = {};
    bool m_built = false;
};

/// The compressor module's graphs: in one graph editor the transfer curve, the processors'
/// threshold markers, the level markers and the level grid on both axes ("silence", then -120 dB
/// to 0 dB); in others the followers' transformation curves, and the meter history of gain
/// reduction, input, side chain and output. Every layer reads the module as it paints.
///
/// The transformation graphs edit the module's own curves, under their lock (the plug-in's event
/// lock, which blocks hold and the editor takes only for an edit or a paint's copy of the points);
/// the next block that has the transformation on follows the edit.
class YCompressorGraphs
{
public:
    static constexpr int32_t kFollowerCount = 4;

    explicit YCompressorGraphs(YMultiFollowerCompressorModule& module);
    YCompressorGraphs(const YCompressorGraphs&) = delete;
    YCompressorGraphs& operator=(const YCompressorGraphs&) = delete;

    /// Adds the layers and grids to the editor, taking the transfer curve's range.
    void Attach(YGraphEditor& editor);
    /// Adds follower k's (0..3) output transformation ("Transformation") or input transformation
    /// ("TransformationIn") curve to the editor, taking its range.
    void AttachTransformation(YGraphEditor& editor, int32_t follower, bool input);
    /// Adds the meter history's four traces to the editor over 0..1. The module's four meter
    /// sources are made on the first call for any editor and kept by its meter history from then
    /// on; the blocks feed them while they are shown.
    void AttachMeters(YGraphEditor& editor);

    YCompressorTransferGraph& GetTransferGraph() noexcept { return m_transfer; }
    YCompressorLevelMarkers& GetLevelMarkers() noexcept { return m_levelMarkers; }
    YCompressorProcessorGraph& GetProcessorGraph(int32_t index) noexcept { return m_processorGraphs[index]; }
    YEnvelopeGraph& GetTransformationGraph(int32_t follower, bool input) noexcept
    {
        return m_transformations[follower + (input ? kFollowerCount : 0)];
    }
    /// After AttachMeters; null before.
    YMetersLayer* GetMeters() noexcept { return m_meters.get(); }

private:
    YMultiFollowerCompressorModule& m_module;
    YSqrtDecibelGrid m_xGrid{0};
    YSqrtDecibelGrid m_yGrid{0};
    YCompressorTransferGraph m_transfer;
    YCompressorLevelMarkers m_levelMarkers;
    YCompressorProcessorGraph m_processorGraphs[4];
    // The output transformations, then the input ones.
    YEnvelopeGraph m_transformations[2 * kFollowerCount];
    std::unique_ptr<YMetersLayer> m_meters;
};

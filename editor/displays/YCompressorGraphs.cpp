/*
 * Draws a compressor's settings and levels as layers of graph editors and writes threshold drags
 * back to the module. YCompressorGraphs owns the layers and hands them to an editor in its Attach
 * methods; the transfer curve and markers then read the module inside their own Paint. The curve
 * compares the settings with a stored copy and is rebuilt when they differ. A drag runs the other
 * way, from the marker through OnDragged into the processor, and the curve picks up the new
 * threshold at its next paint.
 */
#include "editor/displays/YCompressorGraphs.h"

#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YValueTexts.h"
#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "graphics/raster/YPointArrays.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"

#include <algorithm>
#include <cmath>

YCompressorLevelMarkers::YCompressorLevelMarkers(const YMultiFollowerCompressorModule& module) : m_module(module)
{
    SetName(YString::FromLiteral("Level"));
}

void YCompressorLevelMarkers::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    YPen pen;
    GetColor(pen.colour, drawer);
    const uint32_t alpha = pen.colour.Alpha();
    // Scales the alpha by about 100/256 and keeps the colour bits: 255 becomes 100, 128 becomes
    // 50, 0 stays 0.
    pen.colour = YColor((pen.colour.Value() & 0x00FFFFFFu) | (((alpha * 100 + 100) / 256) << 24));
    pen.width = 1;
    const YRect& g = owner.GetGraphRect();
    const double x0 = g.left, x1 = g.right;
    const double xMin = m_x.ToCoordinate(x0), xMax = m_x.ToCoordinate(x1);
    const int32_t channels = m_module.GetLevelChannelCount();
    for (int32_t c = 0; c < channels; ++c)
    {
        // The root puts the level on the graph's axis, so a level of 0.25 is drawn at 0.5. The
        // clamp comes first because a negative level has no real root.
        const double v = std::sqrt(std::max(0.0, static_cast<double>(m_module.GetChannelLevel(c))));
        if (!(v >= xMin && v <= xMax))
            continue;
        const double px = x0 + (v - xMin) * (x1 - x0) / (xMax - xMin);
        // When xMin equals xMax the division above gives 0/0; the resulting NaN fails both
        // comparisons and no line is drawn.
        if (px >= x0 && px <= x1)
            drawer.Line(YDoublePoint{px, double(g.top)}, YDoublePoint{px, double(g.bottom)}, pen);
    }
}

YCompressorProcessorGraph::YCompressorProcessorGraph() noexcept
{
    // The marker works on m_threshold through this pointer, so the member is the meeting point of
    // both directions: Paint fills it from the processor and OnDragged reads it back.
    SetValue(&m_threshold);
    SetTagPosition(0);
    SetTagSide(1);
    GetChangedEvent().AddListener(this, &YCompressorProcessorGraph::OnDragged);
}

double YCompressorProcessorGraph::MapValue(double value) noexcept
{
    // The lower bound keeps the decibel text finite: 0.01 squared is 0.0001, which is -80 dB.
    return std::min(std::max(value, 0.01), 1.0);
}

void YCompressorProcessorGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    if (m_processor == nullptr || !m_processor->m_enabled.IsOn())
        return;
    // A negative id means no drag is running. During a drag the copy is left alone, otherwise a
    // repaint would overwrite the position under the mouse with the processor's applied value.
    if (GetDragId() < 0)
        m_threshold = m_processor->m_threshold.GetApplied();
    YGraphXMarker::Paint(owner, drawer);
}

void YCompressorProcessorGraph::OnDragged(YGraphChangedArgs&)
{
    if (m_processor == nullptr)
        return;
    YParameterGainSqrt& threshold = m_processor->m_threshold;
    // The marker's value is in the parameter's own units and has to be normalized before it is
    // stored; ApplyChange follows so that it acts on the new value.
    threshold.SetNormalized(threshold.Value().ToNormalized(m_threshold));
    threshold.ApplyChange(true, false, true);
}

void YCompressorProcessorGraph::FormatValue(YString& text, YGraphLayerOwner&, double value) const
{
    // Squaring undoes the axis's square root: 0.5 stands for amplitude 0.25, about -12 dB.
    text = AmplitudeToDecibelText(value * value);
}

YCompressorTransferGraph::YCompressorTransferGraph(const YMultiFollowerCompressorModule& module) : m_module(module)
{
    SetName(YString::FromLiteral("Transfer curve"));
    GetEnvelope()->SetRangeX(0, 1);
    GetEnvelope()->SetRangeY(0, 1);
}

bool YCompressorTransferGraph::Refresh()
{
    // Seven values for each processor and two of the module, 7 * 4 + 2 = 30. A setting added to
    // the copy below needs kSignatureLength raised with it, or the writes run past the array.
    double signature[kSignatureLength];
    double* s = signature;
    for (const YCompressorProcessor& p : m_module.m_processors)
    {
        *s++ = p.m_enabled.IsOn() ? 1 : 0;
        *s++ = p.m_threshold.GetApplied();
        *s++ = p.m_ratio.GetApplied();
        *s++ = p.m_knee.GetApplied();
        *s++ = p.m_range.GetApplied();
        *s++ = p.m_expander.IsOn() ? 1 : 0;
        *s++ = p.m_inverse.IsOn() ? 1 : 0;
    }
    *s++ = m_module.m_maximize.GetApplied();
    *s++ = m_module.m_sideChainCompensation.IsOn() ? 1 : 0;
    // m_built forces the first build, since settings that are all zero would equal the initial
    // m_signature.
    if (m_built && std::equal(signature, signature + kSignatureLength, m_signature))
        return false;
    std::copy(signature, signature + kSignatureLength, m_signature);
    m_built = true;
    YEnvelope& envelope = *GetEnvelope();
    m_module.BuildTransferDisplay(envelope);
    envelope.SetRangeX(0, 1);
    envelope.SetRangeY(0, 1);
    // Paint evaluates m_segments and not the envelope, so this must follow the build and the range
    // calls.
    m_segments.Build(envelope, false, true);
    return true;
}

void YCompressorTransferGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    Refresh();
    const YRect& g = owner.GetGraphRect();
    YClipGuard clip(drawer, g, true);
    if (clip.IsEmpty())
        return;
    YPen pen;
    GetColor(pen.colour, drawer);
    pen.width = 1;
    YDoublePointArray points;
    // One point per pixel column, both edges included: a rectangle from 10 to 110 gives 101
    // points.
    for (int32_t px = g.left; px <= g.right; ++px)
    {
        const double x = m_x.ToCoordinate(px);
        points.Append(1, YDoublePoint{double(px), m_y.ToPixel(m_segments.Evaluate(x))});
    }
    drawer.PolyLineF(points, pen, YPoint{0, 0});
    clip.Restore();
}

YCompressorGraphs::YCompressorGraphs(YMultiFollowerCompressorModule& module)
    : m_module(module), m_transfer(module), m_levelMarkers(module)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        YCompressorProcessorGraph& graph = m_processorGraphs[i];
        graph.SetName(YFormatter(YString::FromLiteral("Threshold {0}")).ArgInt(i + 1).GetResult());
        graph.SetProcessor(&module.m_processors[i]);
    }
    // Outputs fill slots 0 to 3 and inputs 4 to 7, matching GetTransformationGraph: the input
    // curve of follower 2 is slot 6. The graphs point at curves inside the module, which must
    // therefore outlive them.
    for (int32_t k = 0; k < kFollowerCount; ++k)
    {
        YMultiFollowerCompressorModule::FollowerState& state = module.m_followerStates[k];
        YEnvelopeGraph& output = m_transformations[k];
        output.SetName(YString::FromLiteral("Transformation"));
        output.SetEnvelope(&state.transform, false);
        YEnvelopeGraph& input = m_transformations[kFollowerCount + k];
        input.SetName(YString::FromLiteral("TransformationIn"));
        input.SetEnvelope(&state.transformIn, false);
    }
}

void YCompressorGraphs::AttachTransformation(YGraphEditor& editor, int32_t follower, bool input)
{
    editor.AddGraph(GetTransformationGraph(follower, input), true);
}

void YCompressorGraphs::AttachMeters(YGraphEditor& editor)
{
    using Module = YMultiFollowerCompressorModule;
    YTimeGraph& history = m_module.m_meterHistory;
    static const char* const kNames[Module::kMeterSourceCount] = {"GainReduction", "Input", "SideChain", "Output"};
    YTimeGraphSource** slots = m_module.m_meterSources;
    YMeterSource* sources[Module::kMeterSourceCount] = {};
    {
        // The blocks look at the slots only under the editor lock.
        YScopedLock editorLock(m_module.GetGUILock());
        for (int32_t k = 0; k < Module::kMeterSourceCount; ++k)
        {
            // A slot filled by an earlier call is reused, so attaching a second editor adds no
            // duplicate source to the history.
            if (slots[k] == nullptr)
            {
                std::unique_ptr<YMeterSource> made;
                if (k == Module::kGainReductionMeter)
                    made = std::make_unique<YReductionSource>(kNames[k]);
                else
                    made = std::make_unique<YLevelSource>(kNames[k]);
                // The source gets its channel count and rate before it joins the history, whose
                // blocks may then feed it.
                made->SetShape(history.GetShownChannels(), history.GetSampleRate());
                slots[k] = &history.AddSource(std::move(made));
            }
            // The downcast relies on these slots holding nothing but YMeterSource objects, as the
            // branch above stores them.
            sources[k] = static_cast<YMeterSource*>(slots[k]);
        }
    }
    // The names are picked by literal index here but by slot number in the loop, so kNames must
    // keep the order of the module's meter constants.
    m_meters = std::make_unique<YMetersLayer>(
        history, std::vector<YMetersLayer::MeterTrace>{
                     {sources[Module::kGainReductionMeter], kNames[0], YColor(0xFFE04040u)},
                     {sources[Module::kInputMeter], kNames[1], YColor(0xFFA0A0A0u)},
                     {sources[Module::kSideChainMeter], kNames[2], YColor(0xFF4080E0u)},
                     {sources[Module::kOutputMeter], kNames[3], YColor(0xFF40C060u)}});
    editor.SetXRange(0, 1);
    editor.SetLeftYRange(0, 1);
    m_meters->Attach(editor);
}

void YCompressorGraphs::Attach(YGraphEditor& editor)
{
    // The curve has to exist before AddGraph, which takes the editor's range from it.
    m_transfer.Refresh();
    // The editor receives the addresses of grids held in this object, so it must not use them
    // after this object is gone.
    editor.SetXGrid(&m_xGrid);
    editor.SetYGrid(&m_yGrid);
    editor.AddGraph(m_transfer, true);
    for (YCompressorProcessorGraph& graph : m_processorGraphs)
        editor.AddGraph(graph, false);
    editor.AddGraph(m_levelMarkers, false);
}

/*
 * Connects an equalizer model to a graph editor: builds the layers, hands them over in Attach, and
 * answers the events that the handles and markers fire. A point edit is remembered in the model
 * under its lock, marked for rebuild, and then reported through the band's parameters. Drag starts
 * and ends become begin and end touches. m_gestures holds the parameters still open, keyed by the
 * dragged band, so that the end of the drag or the destructor can close them.
 */
#include "editor/graphs/eq/YEqGraphView.h"

#include "dsp/eq/YEqBandParameter.h"
#include "dsp/eq/YEqGraph.h"
#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YScopedLock.h"
#include "parameters/base/YParameter.h"
#include "foundation/format/YFormatter.h"
#include "gui/shared/graphs/YAxisReadout.h"

#include <cmath>

namespace
{
void Touch(YParameter& parameter, int32_t kind)
{
    YParameterTouchArgs args;
    args.parameter = &parameter;
    args.gesture.kind = kind;
    parameter.TouchEvent().ExecuteImmediately(args);
}

YString& FormatLogFrequency(YString& text, const YGraphLayerOwner&, double n)
{
    // n is the fraction of an axis that is linear in log10 of Hz. 1500 Hz takes the kHz form with
    // 1.5, 999 Hz the Hz form.
    const double hz = std::pow(10.0, YEqGraph::kMinX + n * (YEqGraph::kMaxX - YEqGraph::kMinX));
    text = hz >= 1000.0 ? YFormatter(YString::FromLiteral("{0.2} kHz")).ArgDouble(hz / 1000.0).GetResult()
                        : YFormatter(YString::FromLiteral("{0.1} Hz")).ArgDouble(hz).GetResult();
    return text;
}

YString& FormatGain(YString& text, const YGraphLayerOwner&, double n)
{
    // Linear in dB: on a range of -24 to 24, n = 0.75 is 12 dB.
    const double db = YEqGraph::kMinY + n * (YEqGraph::kMaxY - YEqGraph::kMinY);
    text = YFormatter(YString::FromLiteral("{+0.1} dB")).ArgDouble(db).GetResult();
    return text;
}
} // namespace

YEqGraphView::YEqGraphView(YEqGraph& model, bool gainMarkers)
    : m_model(model), m_gainGrid(YEqGraph::kMinY, YEqGraph::kMaxY, 6, YString::FromLiteral("dB")), m_points(model), m_listen(model, m_points), m_areasLayer(model.m_areas)
{
    m_markers[0].SetName(YString::FromLiteral("HP"));
    m_markers[1].SetName(YString::FromLiteral("LP"));
    m_markers[0].SetValue(model.m_highPassFrequency);
    m_markers[1].SetValue(model.m_lowPassFrequency);
    for (YFrequencyMarker& marker : m_markers)
        marker.GetChangedEvent().AddListener(this, &YEqGraphView::OnMarkerChanged);
    if (gainMarkers)
        m_points.m_display = 0x7F;
    for (int32_t c = 0; c < 2; ++c)
    {
        m_curves[c] = std::make_unique<EqShapeCurve>(model, c);
        m_curves[c]->m_fillOpacity = 0.4f;
    }
    // Curve k belongs to band k of the model, which BandCurve counts on. The bands stay the
    // model's property.
    for (const std::unique_ptr<EqBand>& band : model.m_bands)
        m_bandCurves.push_back(std::make_unique<EqShapeCurve>(model, 0, band.get()));
    m_points.pointChanged.AddListener(this, &YEqGraphView::OnPointChanged);
    m_points.pointEnabledChanged.AddListener(this, &YEqGraphView::OnPointChanged);
    m_points.pointDragStart.AddListener(this, &YEqGraphView::OnDragStart);
    m_points.widthDragStart.AddListener(this, &YEqGraphView::OnDragStart);
    m_points.gainDragStart.AddListener(this, &YEqGraphView::OnDragStart);
    m_points.dragEnded.AddListener(this, &YEqGraphView::OnDragEnded);
}

YEqGraphView::~YEqGraphView()
{
    // A view destroyed during a drag still ends the touches it began, so the parameters must exist
    // at this point.
    EndGestures(-1);
}

void YEqGraphView::Attach(YGraphEditor& editor)
{
    editor.SetXRange(YEqGraph::kMinX, YEqGraph::kMaxX);
    editor.SetLeftYRange(YEqGraph::kMinY, YEqGraph::kMaxY);
    // The grids are passed by address, so the view must outlive the editor's use of them.
    editor.SetXGrid(&m_frequencyGrid);
    editor.SetYGrid(&m_gainGrid);
    editor.SetXFormatter(FormatLogFrequency);
    editor.SetYFormatter(FormatGain);
    editor.AddGraph(m_points, false);
    editor.AddGraph(m_listen, false);
    // A marker without a value has no cutoff to show and is left out.
    for (YFrequencyMarker& marker : m_markers)
        if (marker.GetValue() != nullptr)
            editor.AddGraph(marker, false);
    for (const std::unique_ptr<EqShapeCurve>& curve : m_bandCurves)
        editor.AddGraph(*curve, false);
    editor.AddGraph(*m_curves[1], false);
    editor.AddGraph(*m_curves[0], false);
    editor.AddGraph(m_areasLayer, false);
}

void YEqGraphView::OnMarkerChanged(YGraphChangedArgs&)
{
    // Only the rebuild mark: no band values are remembered and bandEdited does not fire.
    YEqBandChange::MarkRebuild(&m_model, nullptr);
}

void YEqGraphView::OnPointChanged(EqPointArgs& args)
{
    // As a band parameter's change: the design reads the current values, the stages are due.
    {
        const YScopedLock lock(m_model.m_lock);
        YEqBandChange::RememberBands(&m_model);
        for (const std::unique_ptr<EqBand>& band : m_model.m_bands)
            band->m_rememberedDynamicGain = band->m_dynamicGain;
    }
    // The lock's scope has ended before the mark, the parameter notifications and bandEdited, so
    // their listeners do not run under it.
    YEqBandChange::MarkRebuild(&m_model, nullptr);
    // The band's parameters, whose values are the band's fields, report the edit to the host.
    for (int32_t k = 0;; ++k)
    {
        YParameter* parameter = m_model.BandParameter(args.index, k);
        if (parameter == nullptr)
            break;
        parameter->NotifyEdited();
    }
    bandEdited.ExecuteImmediately(args);
}

void YEqGraphView::OnDragStart(EqPointArgs& args)
{
    // Closes what an earlier drag of this band left open, so a repeated start does not begin a
    // parameter twice.
    EndGestures(args.index);
    // The bands selected with the dragged one move with it.
    const int32_t count = static_cast<int32_t>(m_model.m_bands.size());
    int32_t selected = 0;
    for (const std::unique_ptr<EqBand>& band : m_model.m_bands)
        selected += band->m_selected != 0 ? 1 : 0;
    for (int32_t band = 0; band < count; ++band)
    {
        // A single selected band does not follow: with bands 1 and 3 selected, dragging 1 opens
        // both; with only 3 selected, dragging 1 opens band 1 alone.
        const bool moves = selected >= 2 && m_model.m_bands[static_cast<std::size_t>(band)]->m_selected != 0;
        if (band != args.index && !moves)
            continue;
        for (int32_t k = 0;; ++k)
        {
            YParameter* parameter = m_model.BandParameter(band, k);
            if (parameter == nullptr)
                break;
            // A parameter the host does not list gets no gesture: its index means nothing there.
            if (!parameter->HasFlag(YParameterBase::kHostVisible))
                continue;
            // Stored under the dragged band, not the parameter's own, so the one end event closes
            // the companions too.
            m_gestures.push_back({args.index, parameter});
            Touch(*parameter, YParameterGesture::kBegin);
        }
    }
}

void YEqGraphView::OnDragEnded(EqPointArgs& args)
{
    EndGestures(args.index);
}

void YEqGraphView::EndGestures(int32_t draggedBand)
{
    // Every gesture when draggedBand is -1.
    std::vector<Gesture> ending;
    // The next entry moves into an erased one's place, so i advances only when nothing was
    // removed.
    for (std::size_t i = 0; i < m_gestures.size();)
        if (draggedBand < 0 || m_gestures[i].draggedBand == draggedBand)
        {
            ending.push_back(m_gestures[i]);
            m_gestures.erase(m_gestures.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    // The touches go out after m_gestures is updated, so a handler that leads back here does not
    // end the same parameter again.
    for (const Gesture& gesture : ending)
        Touch(*gesture.parameter, YParameterGesture::kEnd);
}

/*
 * Maps a cutoff marker's log10 frequency to and from the X axis, and turns mouse gestures on the
 * graph into the model's listen state. The mouse handler writes the listen fields under the
 * model's lock, then raises m_recompute with release ordering. Paint reads the same fields for the
 * readout and switches the points layer's rubber band according to band solo.
 */
#include "editor/graphs/eq/YEqGraphListening.h"

#include "dsp/eq/YEqGraph.h"
#include "editor/graphs/eq/EqPointsLayer.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YValueTexts.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>
#include <cmath>

YFrequencyMarker::YFrequencyMarker()
{
    SetXRange(0.0, 1.0);
}

// Takes off log10 20 and divides by the three decades up to 20 kHz: 1000 Hz is held as 3.0 and
// gives 1 - 0.4337 = 0.5663.
double YFrequencyMarker::ValueToAxis(double value) const
{
    return std::clamp(value * 0.3333333333333333 - 0.4336766652213271, 0.0, 1.0);
}

// Inverse of ValueToAxis: 0.5 gives 1.5 + 1.3010 = 2.8010, about 632 Hz.
double YFrequencyMarker::AxisToValue(double coordinate) const
{
    return std::clamp(coordinate * 3.0 + 1.3010299956639813, 1.3010299956639813, 4.301029995663981);
}

void YFrequencyMarker::FormatValue(YString& text, YGraphLayerOwner&, double value) const
{
    text = FrequencyToText(std::pow(10.0, value));
}

EqListenReadoutLayer::EqListenReadoutLayer(YEqGraph& model, EqPointsLayer& points) : m_model(model), m_points(points)
{
}

void EqListenReadoutLayer::Paint(YGraphLayerOwner& owner, YDrawer&)
{
    // Done before the listening test, so the flag follows band solo even when nothing is being
    // listened to.
    m_points.m_behaviour = m_model.m_bandSolo != 0 ? (m_points.m_behaviour & ~EqPointsLayer::kRubberBand)
                                                   : (m_points.m_behaviour | EqPointsLayer::kRubberBand);
    if (m_model.m_listen == 0)
        return;
    YGraphReadout& readout = owner.GetReadout();
    readout.text = FrequencyToText(m_model.m_listenFrequency);
    readout.text.Append(YString::FromLiteral("\n")).Append(FrequencyToNoteAndCentsText(m_model.m_listenFrequency));
    readout.colour = YColor(0u);
    readout.position = YPoint{YGraphReadout::kAtPointer, YGraphReadout::kAtPointer};
}

int32_t EqListenReadoutLayer::OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event)
{
    YControl* control = owner.GetGraphControl();
    const YRect& plot = owner.GetGraphRect();
    const bool inside = control != nullptr && event.x >= 0 && event.y >= 0 && event.x < control->GetWidth() &&
                        event.y < control->GetHeight();
    // Only the press needs the pointer inside the control. A move counts whenever listening is on,
    // so a drag goes on outside and the clamps below hold its values in range.
    const bool press = event.kind == YControlEvent::kLeftDown && inside &&
                       (m_model.m_bandSolo != 0 || (event.modifiers & YControlEvent::kShift) != 0);
    if (press || (event.kind == YControlEvent::kMouseMove && m_model.m_listen != 0))
    {
        const double s = owner.GetXZoomStart(), e = owner.GetXZoomEnd();
        const double vs = owner.GetYZoomStart(), ve = owner.GetYZoomEnd();
        // At least 1, so an empty plot does not divide by zero.
        const double width = std::max(plot.right - plot.left, 1), height = std::max(plot.bottom - plot.top, 1);
        const double p = std::clamp(s + (e - s) * (event.x - plot.left) / width, 0.0, 1.0);
        {
            // The audio thread designs the listen band-pass from these under the model's lock.
            const YScopedLock lock(m_model.m_lock);
            m_model.m_listen = 1;
            // This is exp(p * ln 1000 + ln 20): p = 0.5 gives exp(6.4496), about 632 Hz.
            m_model.m_listenFrequency = std::exp(p * 6.907755278982137 + 2.995732273553991);
            m_model.m_listenHeight = std::clamp(vs + (ve - vs) * (plot.bottom - event.y) / height, 0.0, 1.0);
        }
        m_model.m_recompute.store(1, std::memory_order_release);
        if (control != nullptr)
            control->Invalidate();
        return 1;
    }
    if (event.kind == YControlEvent::kLeftUp && m_model.m_listen != 0)
    {
        {
            const YScopedLock lock(m_model.m_lock);
            m_model.m_listen = 0;
        }
        m_model.m_recompute.store(1, std::memory_order_release);
        m_model.RebuildIfDue();
        if (control != nullptr)
            control->Invalidate();
        return 1;
    }
    return 0;
}

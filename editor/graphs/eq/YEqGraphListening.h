#pragma once

#include "gui/shared/graphs/YGraphMarker.h"

#include <cstdint>

class EqPointsLayer;
class YEqGraph;

/// A vertical marker at a cutoff frequency held as log10 of Hz: at (x - log10 20) / 3 of the X
/// axis, dragged within 20 Hz .. 20 kHz, its readout the frequency's text.
class YFrequencyMarker : public YGraphXMarker
{
public:
    YFrequencyMarker();
    double ValueToAxis(double value) const override;
    double AxisToValue(double coordinate) const override;
    void FormatValue(YString& text, YGraphLayerOwner& owner, double value) const override;
};

/// Listening on an equalizer's graph: a left press on the plot with Shift (or any press while the
/// model's band solo is on) and the moves after it put the model's listen band-pass under the
/// mouse, 20 x 1000^p Hz at the fraction p of the visible X axis, its width from the height; the
/// release ends the listening and rebuilds the stages. While listening the frequency and its note
/// are the readout; the band handles' rubber band is off while band solo is on. GUI thread.
class EqListenReadoutLayer : public YGraphLayer
{
public:
    EqListenReadoutLayer(YEqGraph& model, EqPointsLayer& points);

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    int32_t OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event) override;

private:
    YEqGraph& m_model;
    EqPointsLayer& m_points;
};

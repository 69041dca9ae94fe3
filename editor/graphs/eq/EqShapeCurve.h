#pragma once

#include "dsp/eq/EqResponseCopy.h"
#include "graphics/raster/YPointArrays.h"
#include "gui/shared/graphs/YGraph.h"

#include <cstdint>

class EqBand;
class YEqGraph;

/// The response curve of an equalizer in a graph editor: the sum of all bands of one channel (no
/// band), or one band's own response. X is log10 of the frequency over log10(20)..log10(20000), Y
/// the gain over the model's display range, mapped as every graph element of the editor is.
///
/// Each paint copies what it evaluates from the model under the model's lock (carrying out a
/// pending rebuild first), then evaluates the copy at every pixel column without the lock and
/// fills between the curve and the zero line. The processing side only tries that lock, so it
/// never waits for a paint. GUI thread.
class EqShapeCurve : public YGraph
{
public:
    /// A curve of the model's channel (0 left, 1 right), or of the band's own stages.
    EqShapeCurve(YEqGraph& model, int32_t channel, const EqBand* band = nullptr);

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

    /// Copies the model's response under its lock, running a pending rebuild first. False when
    /// the model is not prepared (the previous copy stays) or the lock refused.
    bool TakeCopy();
    /// The copy's response in dB at x (log10 of Hz).
    double ResponseDb(double x) const { return m_copy.ResponseDb(x); }

    float m_lineOpacity = 1.0f;
    /// Pixels at scale 1; 2 and more follow the editor's scale.
    int32_t m_lineWidth = 2;
    float m_fillOpacity = 0.3f;
    /// The level in dB that the fill reaches.
    double m_zeroLevel = 0.0;

private:
    YEqGraph& m_model;
    int32_t m_channel;
    const EqBand* m_band;
    EqResponseCopy m_copy;
    YDoublePointArray m_points;
};

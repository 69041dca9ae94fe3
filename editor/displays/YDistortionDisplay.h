#pragma once

#include "editor/displays/YShaperCurveLayer.h"
#include "gui/shared/graphs/YGraphGridKinds.h"
#include "gui/shared/graphs/YMarkerLayer.h"

class YDistortionModule;
class YGraphEditor;

/// The distortion module's curve display in one graph editor: the transfer curve of its current
/// shape and threshold, a line at its smoothed input level (half opaque) and the decibel grid
/// ("silence", then -90 dB to 0 dB) on both axes. While it lives the module keeps that level.
class YDistortionDisplay
{
public:
    explicit YDistortionDisplay(YDistortionModule& module);
    ~YDistortionDisplay();
    YDistortionDisplay(const YDistortionDisplay&) = delete;
    YDistortionDisplay& operator=(const YDistortionDisplay&) = delete;

    /// Adds the layers and grids to the editor, its ranges 0..1 on both axes.
    void Attach(YGraphEditor& editor);

    YShaperCurveLayer& GetCurveLayer() noexcept { return m_curve; }
    YMarkerLayer& GetLevelMarker() noexcept { return m_level; }

private:
    YDistortionModule& m_module;
    YDecibelGrid m_xGrid{0};
    YDecibelGrid m_yGrid{0};
    YShaperCurveLayer m_curve;
    YMarkerLayer m_level;
};

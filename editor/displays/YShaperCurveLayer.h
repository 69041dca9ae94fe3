#pragma once

#include "foundation/containers/YArray.h"
#include "graphics/raster/YPointArrays.h"
#include "gui/shared/graphs/YGraph.h"
#include "kernels/shapers/YWaveShaper.h"

#include <cstdint>

class YDistortionModule;

/// A graph layer that shows a distortion module's shape: it keeps a private wave shaper that each
/// paint sets up from the module's current "Mode" and "Threshold" (squared), normalised, without
/// antialiasing, fully wet and without even harmonics.
class YShaperGraphLayer : public YGraph
{
public:
    /// The module whose shape is shown (not owned); none shows nothing.
    void SetSource(const YDistortionModule* module) noexcept { m_source = module; }
    const YDistortionModule* GetSource() const noexcept { return m_source; }

    /// Copies the source's shape into the private shaper; paints nothing.
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

protected:
    /// The private shaper set up from the source; false without a source.
    bool CopyShape() noexcept;
    /// The shaper's output for an input value.
    double Shape(double x) noexcept { return m_shaper.ProcessSample(m_state, static_cast<float>(x)); }

private:
    const YDistortionModule* m_source = nullptr;
    YWaveShaper m_shaper;
    YShaperChannelState m_state;
};

/// The distortion's transfer curve on its graph: per pixel column the shaper's output for the
/// column's input, held to 0..1, drawn as a line over a fill down to the fill base (or, split,
/// between the curve and the zero line); or, with a bar count, that many bars sampling the shape at
/// their middles, 2 pixels apart, with a gradient from the layer's (or the rainbow palette's)
/// colour at the top to a weaker one at the bottom.
class YShaperCurveLayer : public YShaperGraphLayer
{
public:
    YShaperCurveLayer();

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

    /// Opacities of the line and of the fill; 1e-10 or less leaves either out.
    void SetLineAlpha(float alpha) noexcept { m_lineAlpha = alpha; }
    void SetFillAlpha(float alpha) noexcept { m_fillAlpha = alpha; }
    /// The line's width in logical pixels.
    void SetLineWidth(int32_t width) noexcept { m_lineWidth = width; }
    void SetSplitFill(bool on) noexcept { m_splitFill = on; }
    void SetColorMapping(bool on) noexcept { m_colorMapping = on; }
    void SetFillBase(double base) noexcept { m_fillBase = base; }
    /// 0 draws the continuous curve, n > 0 n bars.
    void SetBarCount(int32_t count) noexcept { m_barCount = count; }
    void SetRainbow(bool on, float paletteAlpha) noexcept { m_rainbow = on, m_paletteAlpha = paletteAlpha; }

    const YDoublePointArray& GetCurvePoints() const noexcept { return m_curve; }

private:
    void PaintCurve(YDrawer& drawer, const YRect& area, YColor colour);
    void PaintBars(YDrawer& drawer, YColor colour, float opacity);
    // Brings a point array to n points: its capacity the next power of two from 32 on, shrunk
    // when far fewer are needed.
    static void SizePoints(YDoublePointArray& points, int32_t n);

    YDoublePointArray m_curve;
    YDoublePointArray m_base;
    float m_lineAlpha = 1.0f;
    int32_t m_lineWidth = 2;
    float m_fillAlpha = 0.3f;
    bool m_splitFill = false;
    bool m_colorMapping = false;
    double m_fillBase = 0;
    int32_t m_barCount = 0;
    bool m_rainbow = false;
    float m_paletteAlpha = 0;
};

#pragma once

#include "analyzers/spectrum/YSpectrumAnalyzer.h"
#include "graphics/raster/YPointArrays.h"
#include "gui/shared/graphs/YGraph.h"

#include <cstdint>
#include <memory>
#include <vector>

class YBitmap;

class YMBAnalyzer;
class YSmoothingBank;
struct YAnalyzerCurveStyle;

/// What a spectrum layer's post-processing reads of its analyzer's settings; every pointer may be
/// null (unbound).
struct YSpectrumDisplaySettings
{
    const double* slope = nullptr;
    const double* gain = nullptr;
    const double* deharmonize = nullptr;
    YSmoothingBank* smoothing = nullptr;
    const int32_t* barCount = nullptr;
    const int32_t* viewType = nullptr;
    const bool* maximizedSmoothing = nullptr;
    const bool* normalize = nullptr;
    const bool* normalizeAbove0 = nullptr;
    const float* peakReference = nullptr;
    const bool* usePeakMax = nullptr;

    double Slope() const noexcept { return slope != nullptr ? *slope : 0.0; }
    double Gain() const noexcept { return gain != nullptr ? *gain : 0.0; }
    double Deharmonize() const noexcept { return deharmonize != nullptr ? *deharmonize : 0.0; }
    bool Normalize() const noexcept { return normalize != nullptr && *normalize; }
    /// The bars a curve is grouped into: the bound bar count when positive, else 30 for view type
    /// 1, 10 for 2, none (0) otherwise.
    int32_t GroupCount() const noexcept;
    /// Slope (dB per octave over the 1024 bins' 9.9658 octaves), gain, smoothing and grouping of
    /// a 1024-value curve, in place.
    void PostProcess(float* curve) const;
};

/// A graph layer that shows a 1024-bin display spectrum over the normalised logarithmic
/// frequency axis (0 at 20 Hz, 1 at 20 kHz) and 0..1 in level: each `Update` fetches the layer's
/// linear spectrum (`ComputeCurve`), weights it, holds its peaks with the bound decay and
/// post-processes it; paints normalise it first.
class YSpectrumLayer : public YGraph
{
public:
    static constexpr int32_t kBins = YSpectrumAnalyzer::kDisplayBins;

    YSpectrumLayer();

    YSpectrumDisplaySettings& View() noexcept { return m_view; }
    /// The analyzer that weights the curve and gives the level floor and the frequencies of the
    /// peak labels and the strips' palette; none: no weighting, no labels, no strips, -80 dB.
    void SetAnalyzer(YMBAnalyzer* analyzer) noexcept { m_analyzer = analyzer; }
    /// The decay of the held peaks (per update the held curve is scaled by its square root); none
    /// holds nothing.
    void SetDecay(const double* decay) noexcept { m_decay = decay; }

    /// Refreshes the curve; answers its maximum. Under the analyzer's owner lock.
    float Update();
    /// `YSpectrumDisplaySettings::PostProcess` on the curve.
    virtual void PostProcess();
    /// Scales the curve by the shared peak reference (or its own maximum) as the settings ask.
    virtual void Normalize();
    /// The layer's linear spectrum into destination (1024 values).
    virtual void ComputeCurve(float* destination) = 0;

    const float* GetCurve() const noexcept { return m_curve; }

protected:
    YSpectrumDisplaySettings m_view;
    float m_curve[kBins] = {};
    float m_displayCurve[kBins] = {};
    float m_held[kBins] = {};
    YMBAnalyzer* m_analyzer = nullptr;
    const double* m_decay = nullptr;
};

/// One plot of an analyzer: the spectrum of one accumulator kind of one analysed channel, as a
/// filled curve with a line or as bars; with an analyzer, labels at its four strongest peaks
/// (frequency and note) and heat-colour strips along the bottom.
class YSpectrumCurveLayer : public YSpectrumLayer
{
public:
    /// A plot of the channel (0 or 1) and accumulator kind (0..3) of the analyzer.
    YSpectrumCurveLayer(YMBAnalyzer* analyzer, int32_t channel, int32_t kind);

    void ComputeCurve(float* destination) override;
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

    /// The style's opacities, width, peak labels and strips.
    void ApplyStyle(const YAnalyzerCurveStyle& style);
    void SetLine(float opacity, int32_t width) noexcept { m_line = opacity, m_lineWidth = width; }
    void SetFill(float opacity) noexcept { m_fill = opacity; }
    void SetBaseline(double value) noexcept { m_baseline = value; }
    void SetRainbow(bool on, float alpha) noexcept { m_rainbow = on, m_rainbowAlpha = alpha; }
    void SetPeaks(bool on) noexcept { m_peaks = on; }
    void SetStrips(bool on, bool fill, int32_t index) noexcept
    {
        m_showColorValues = on, m_showColorValuesFill = fill, m_stripIndex = index;
    }
    int32_t GetChannel() const noexcept { return m_channel; }
    int32_t GetKind() const noexcept { return m_kind; }
    /// The bars of the last paint (0: a continuous curve).
    int32_t GetBarCount() const noexcept { return m_barCount; }

    /// Display bins per pixel decide how a column samples the display curve.
    struct Sampler
    {
        enum Mode : int32_t { kInterpolate, kTwoBins, kRange };
        Mode mode = kInterpolate;
        int32_t halfWidth = 0;
        /// The value of the 1024-value curve at x (0..1).
        float At(const float* c, double x) const noexcept;
    };

private:
    struct Area
    {
        double xMin, xMax;
        YRect plot;
    };
    void PaintPeakLabels(YGraphLayerOwner& owner, YDrawer& drawer, const Area& area, YColor colour);
    void PaintStrips(YDrawer& drawer, const Area& area, uint32_t alpha);
    void PaintCurve(YDrawer& drawer, const Area& area, YColor colour);
    double PixelX(const Area& area, double x) const noexcept;

    YDoublePointArray m_points;
    float m_line = 1.0f;
    int32_t m_lineWidth = 2;
    float m_fill = 0.3f;
    double m_baseline = 0;
    int32_t m_barCount = 0;
    bool m_rainbow = false;
    float m_rainbowAlpha = 1.0f;
    bool m_peaks = false;
    bool m_showColorValues = true;
    bool m_showColorValuesFill = false;
    int32_t m_stripIndex = 0;
    int32_t m_channel;
    int32_t m_kind;
    Sampler m_sampler;
};

/// The stored comparison curve shown beside the spectra: a copy of the 1024 values of its source.
class YComparisonLayer : public YSpectrumCurveLayer
{
public:
    /// The curve read at every update (not owned; 1024 values); none leaves it zero.
    explicit YComparisonLayer(YMBAnalyzer* analyzer, const float* source);

    void ComputeCurve(float* destination) override;

private:
    const float* m_source;
};

/// The analyzer's sonogram: the recent spectra of its first channel as a picture that scrolls
/// upward, one pixel row per analysed frame (the newest at the bottom), frequency across on the
/// display axis, level as colour through the analyzer's five "Colors" from its floor up to 0 dB.
/// The analyzer's history keeps the raw rows as high as the plot; each paint moves the waiting
/// rows in and renders the new ones into strips of 64 rows, and renders every row again when the
/// plot's size, the view, the slope, the gain, the floor or the colours changed.
///
/// GUI thread: the paint takes the history's lock only to move the waiting rows, and renders
/// under the analysis lock (weighting and settings), which the audio thread never takes.
class YSonogramLayer : public YSpectrumLayer
{
public:
    static constexpr int32_t kStripRows = 64;

    explicit YSonogramLayer(YMBAnalyzer& analyzer);
    ~YSonogramLayer() override;

    /// Channel 0's current spectrum (kind 0) with the bound "Deharmonize".
    void ComputeCurve(float* destination) override;
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

    int32_t GetStripCount() const noexcept { return static_cast<int32_t>(m_strips.size()); }
    /// The blits of the last paint.
    int32_t GetBlitCount() const noexcept { return m_blits; }
    /// Rows rendered by the last paint.
    int32_t GetRenderedRows() const noexcept { return m_rendered; }

private:
    struct Rendering
    {
        double slope = 0, gain = 0, viewMin = 0, viewMax = 0, floor = 0;
        int32_t width = -1, height = -1;
        uint32_t colours[5] = {};
        bool SameAs(const Rendering& other) const noexcept;
    };
    void RenderRow(int32_t row);

    Rendering m_rendering;
    std::vector<std::unique_ptr<YBitmap>> m_strips;
    std::vector<uint32_t> m_rowPixels;
    int32_t m_blits = 0;
    int32_t m_rendered = 0;
};

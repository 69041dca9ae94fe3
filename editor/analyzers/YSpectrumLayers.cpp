/*
 * Turns analyzer spectra into pictures on a graph. Update fetches linear values through
 * ComputeCurve, weights them, optionally merges them with decaying peaks and post-processes the
 * result into m_curve; the curve layers' Paint then normalises it, converts it to decibels scaled
 * to 0..1 in m_displayCurve, picks a sampling mode from the zoom and draws labels and strips, then
 * bars or a line. The sonogram goes another way: its Paint takes raw rows from the analyzer's
 * history, renders them into bitmap strips and blits those. Update has to run before a curve is
 * painted.
 */
#include "editor/analyzers/YSpectrumLayers.h"

#include "analyzers/spectrum/YAnalyzerCurveStyle.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/spectrum/YSmoothingBank.h"
#include "editor/graphs/YGraphEditor.h"
#include "foundation/format/YValueTexts.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YFlatColorSource.h"
#include "graphics/drawer/YPaletteColor.h"
#include "graphics/drawer/YPen.h"
#include "graphics/drawer/YRainbowColorSource.h"
#include "graphics/text/YTextLayout.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "foundation/core/YScopedLock.h"
#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kVertical = 2;
constexpr int32_t kBins = YSpectrumLayer::kBins;
// ln(10) / 20, and that over the bins' 9.9658 octaves per 1024 bins: a slope of 1 dB per octave.
constexpr double kDecibelToLn = 0.11512925464970228;
constexpr double kSlopePerBin = 0.0011204639902226592;
// log10(20): the axis value of a frequency is (log10 f - log10 20) / 3.
constexpr double kAxisOrigin = 0.4336766652213271;
} // namespace

int32_t YSpectrumDisplaySettings::GroupCount() const noexcept
{
    if (barCount != nullptr && *barCount > 0)
        return *barCount;
    const int32_t type = viewType != nullptr ? *viewType : 0;
    return type == 1 ? 30 : type == 2 ? 10 : 0;
}

// The order matters: slope and gain scale the linear values, smoothing then works on the scaled
// curve, and grouping comes last so that smoothing does not blur the steps between bars.
void YSpectrumDisplaySettings::PostProcess(float* curve) const
{
    const double s = Slope();
    if (slope != nullptr && std::fabs(s) >= 1e-4)
    {
        const double r = std::exp(s * kSlopePerBin);
        if (std::fabs(r - 1.0) >= 1e-10)
        {
            // A running product replaces an exponential per bin. Bin 0 keeps its value, so the
            // slope pivots at 20 Hz; at 1 dB per octave the last bin, 1023 steps on, is raised by
            // about 9.96 dB.
            double factor = 1.0;
            for (int32_t i = 1; i < kBins; ++i)
            {
                factor *= r;
                curve[i] = static_cast<float>(curve[i] * factor);
            }
        }
    }
    if (gain != nullptr)
    {
        const auto g = static_cast<float>(std::exp(*gain * kDecibelToLn));
        for (int32_t i = 0; i < kBins; ++i)
            curve[i] *= g;
    }
    if (smoothing != nullptr)
    {
        if (maximizedSmoothing != nullptr && *maximizedSmoothing)
            smoothing->ApplyMaximum(curve, curve, kBins);
        else
            smoothing->ApplyAverage(curve, curve, kBins, true);
    }
    const int32_t count = GroupCount();
    for (int32_t k = 0; k < count; ++k)
    {
        // A group ends where the next begins, so no bin is lost to rounding: 30 groups give 0..33,
        // 34..67 and so on, the last from 989 to 1023. With more groups than bins some are empty
        // and are skipped, as they have no maximum.
        const int32_t from = kBins * k / count, to = kBins * (k + 1) / count;
        if (to <= from)
            continue;
        const float m = *std::max_element(curve + from, curve + to);
        std::fill(curve + from, curve + to, m);
    }
}

YSpectrumLayer::YSpectrumLayer()
{
    SetOpacity(1.0f);
}

float YSpectrumLayer::Update()
{
    if (m_decay == nullptr)
    {
        ComputeCurve(m_curve);
        if (m_analyzer != nullptr)
            m_analyzer->ApplyWeighting(m_curve);
    }
    else
    {
        // The peaks are held before post-processing, and PostProcess works on a copy of them.
        // Otherwise slope and gain would be applied again at each update, and a changed setting
        // would not act properly on peaks already held.
        float newest[kBins] = {};
        ComputeCurve(newest);
        if (m_analyzer != nullptr)
            m_analyzer->ApplyWeighting(newest);
        // Two updates together scale a held value by the decay: with 0.81 the factor is 0.9, so
        // 1.0 falls to 0.9 and then 0.81 unless a newer value is higher. The decay must not be
        // negative.
        const auto k = static_cast<float>(std::sqrt(*m_decay));
        for (int32_t i = 0; i < kBins; ++i)
            m_held[i] = std::max(m_held[i] * k, newest[i]);
        std::copy(m_held, m_held + kBins, m_curve);
    }
    PostProcess();
    return *std::max_element(m_curve, m_curve + kBins);
}

void YSpectrumLayer::PostProcess()
{
    m_view.PostProcess(m_curve);
}

// Works in place on m_curve, so it counts on a fresh Update before it runs; a second run would
// start from a curve that is already scaled.
void YSpectrumLayer::Normalize()
{
    const bool normalize = m_view.Normalize();
    const bool above0 = m_view.normalizeAbove0 == nullptr || *m_view.normalizeAbove0;
    if (m_view.normalizeAbove0 != nullptr && !above0 && !normalize)
        return;
    const bool shared = m_view.peakReference != nullptr && (m_view.usePeakMax == nullptr || *m_view.usePeakMax);
    const float x = shared ? *m_view.peakReference : *std::max_element(m_curve, m_curve + kBins);
    // With full normalising off but normalizeAbove0 on, a reference of 2.0 gives a scale of 0.5,
    // while one of 0.5 leaves the curve alone. With full normalising on, the 1e-4 limit bounds the
    // boost at 10000 and avoids a division by zero in silence.
    if (normalize || (above0 && x > 1.0f))
    {
        const float scale = 1.0f / std::max(x, 1e-4f);
        for (float& v : m_curve)
            v *= scale;
    }
}

float YSpectrumCurveLayer::Sampler::At(const float* c, double x) const noexcept
{
    // Stops at bin 1022 so that c[i + 1] exists. At x = 1 the position is 1023, i is 1022 and the
    // fraction 1, which still yields the last bin.
    const int32_t i = std::clamp(static_cast<int32_t>(std::floor(x * (kBins - 1))), 0, kBins - 2);
    switch (mode)
    {
    case kInterpolate:
        return static_cast<float>(c[i] + (c[i + 1] - c[i]) * (x * (kBins - 1) - i));
    case kTwoBins:
        return std::max(c[i], c[i + 1]);
    default:
        // The range is cut at both ends of the curve; the final + 1 turns the last bin into an
        // exclusive end. Taking the maximum keeps a narrow peak visible when a pixel covers many
        // bins.
        return *std::max_element(c + std::max(i - halfWidth, 0), c + std::min(i + halfWidth, kBins - 1) + 1);
    }
}

YSpectrumCurveLayer::YSpectrumCurveLayer(YMBAnalyzer* analyzer, int32_t channel, int32_t kind)
    : m_channel(channel), m_kind(kind)
{
    SetAnalyzer(analyzer);
    SetFlag(kFollowYZoom, false);
}

void YSpectrumCurveLayer::ComputeCurve(float* destination)
{
    if (m_analyzer == nullptr)
    {
        std::fill(destination, destination + kBins, 0.0f);
        return;
    }
    YSpectrumChannel& channel = m_analyzer->Channel(m_channel);
    if (!channel.IsSetUp() || m_analyzer->WholeMap().DisplayBinCount() != kBins)
    {
        std::fill(destination, destination + kBins, 0.0f);
        return;
    }
    m_analyzer->ComputeSpectrum(channel, destination, m_kind, m_view.Deharmonize());
}

void YSpectrumCurveLayer::ApplyStyle(const YAnalyzerCurveStyle& style)
{
    m_fill = style.fill;
    m_line = style.line;
    m_lineWidth = style.lineWidth;
    m_peaks = style.peaks;
    m_showColorValues = style.showColorValues;
    m_showColorValuesFill = style.showColorValuesFill;
}

// Maps linearly without clipping, so positions outside the view land outside the plot: with a view
// of 0.25 to 0.75 on pixels 100 to 300, 0.5 gives 200 and 1.0 gives 400.
double YSpectrumCurveLayer::PixelX(const Area& area, double x) const noexcept
{
    return area.plot.left + (x - area.xMin) * (area.plot.right - area.plot.left) / (area.xMax - area.xMin);
}

void YSpectrumCurveLayer::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    Normalize();
    std::copy(m_curve, m_curve + kBins, m_displayCurve);
    YSpectrumAnalyzer::SpectrumToDecibels(m_displayCurve);
    const double floor = m_analyzer != nullptr ? m_analyzer->Settings().resolutionDb : -80.0;
    // Level becomes height: with a floor of -80 dB, -20 dB gives 60 / 80 = 0.75, and values under
    // the floor or above 0 dB are clamped to 0 or 1. The floor has to be negative.
    for (float& v : m_displayCurve)
        v = static_cast<float>(std::clamp((v - floor) / -floor, 0.0, 1.0));

    Area area;
    area.plot = owner.GetGraphRect();
    if (area.plot.right <= area.plot.left)
        return;
    area.xMin = m_x.ToCoordinate(area.plot.left);
    area.xMax = m_x.ToCoordinate(area.plot.right);
    // Display bins per pixel: the full axis on 512 columns gives 2 and so the larger of two bins,
    // while a view of a quarter of it gives 0.5 and interpolates. At 5.2 the half width is 2, a
    // range of five bins.
    const double e = (area.xMax - area.xMin) * kBins / (area.plot.right - area.plot.left + 1);
    m_sampler.mode = e <= 1 ? Sampler::kInterpolate : e <= 3 ? Sampler::kTwoBins : Sampler::kRange;
    m_sampler.halfWidth = static_cast<int32_t>(std::floor(e)) / 2;

    YColor colour;
    GetColor(colour, drawer);
    m_barCount = m_view.GroupCount();
    if (m_barCount == 0 && m_analyzer != nullptr)
    {
        if (m_peaks)
            PaintPeakLabels(owner, drawer, area, colour);
        if (m_showColorValues || m_showColorValuesFill)
            PaintStrips(drawer, area, std::max<uint32_t>(colour.Alpha(), 1u));
    }
    PaintCurve(drawer, area, colour);
}

void YSpectrumCurveLayer::PaintPeakLabels(YGraphLayerOwner& owner, YDrawer& drawer, const Area& area, YColor colour)
{
    // The frequencies belong to the analyzer's configuration, which a set-up replaces whole under
    // this lock.
    YScopedLock hold(m_analyzer->GetAnalysisLock());
    auto* editor = dynamic_cast<YGraphEditor*>(owner.GetGraphControl());
    YFont* font = drawer.GetStyleFont(0);
    const float* c = m_displayCurve;
    const float m = *std::max_element(c, c + kBins);
    if (editor == nullptr || font == nullptr || m <= 1e-10f || m_analyzer->WholeMap().DisplayBinCount() != kBins)
        return;
    struct Peak
    {
        int32_t bin;
        float level;
    };
    Peak peaks[kBins];
    int32_t count = 0;
    // The limits leave two neighbours on either side. The strict comparisons reject a flat top,
    // such as neighbouring bins clamped to 1, which then gets no label.
    for (int32_t i = 2; i < kBins - 2; ++i)
    {
        const float v = c[i] - 1e-10f;
        if (v > 0.1f * m && v > c[i - 2] && v > c[i - 1] && v > c[i + 1] && v > c[i + 2])
            peaks[count++] = Peak{i, c[i]};
    }
    std::stable_sort(peaks, peaks + count, [](const Peak& a, const Peak& b) { return a.level > b.level + 1e-10f; });
    const float* fr = m_analyzer->WholeMap().Frequencies();
    const uint32_t t = std::max<uint32_t>(colour.Alpha(), 1u);
    const uint32_t luminance = (19595u * colour.Red() + 38469u * colour.Green() + 7471u * colour.Blue()) >> 16;
    // Dark curves get white boxes with black text and light ones the reverse: pure green has
    // luminance 149, so grey is 0.
    const uint32_t grey = luminance < 128 ? 255u : 0u;
    static constexpr uint32_t kAlphas[] = {255, 224, 193, 162};
    const YRect& plot = area.plot;
    // Runs from the weakest of the chosen peaks to the strongest, so the strongest is drawn last
    // and lies on top. Peaks skipped below are not replaced, so a zoomed view may show fewer than
    // four.
    for (int32_t k = std::min(count, 4) - 1; k >= 0; --k)
    {
        const int32_t i = peaks[k].bin;
        const double a = std::exp(c[i - 1]), b = std::exp(c[i]), g = std::exp(c[i + 1]);
        const double den = a + g - 2 * b;
        // Offset in bins of the vertex of a parabola through the exponentials of three levels.
        // With 1.5, 2 and 1.8, den is -0.7 and p is about 0.21, towards the higher neighbour. A
        // nearly straight triple keeps the bin's own position.
        const double p = std::fabs(den / 2) >= 1e-10 ? (a - g) / (2 * den) : 0.0;
        const double li = std::log10(fr[i]);
        const double l = p >= 0 ? li + (std::log10(fr[i + 1]) - li) * p : li + (std::log10(fr[i - 1]) - li) * -p;
        const double f = std::pow(10.0, l);
        if (f < 20 || f > 20000)
            continue;
        // From log10 of the frequency to the 0..1 axis: 1000 Hz gives 1 - 0.4337 = 0.5663.
        const double x = l / 3 - kAxisOrigin;
        const auto px = static_cast<int32_t>(PixelX(area, x));
        const auto py = static_cast<int32_t>(plot.bottom - c[i] * (plot.bottom - plot.top));
        if (px < plot.left || px > plot.right || py < plot.top || py > plot.bottom)
            continue;
        YString text = FrequencyToText(f);
        text.Append(YString::FromLiteral("\n"));
        text.Append(FrequencyToNoteText(f));
        YSize size = YTextLayout::Measure(*font, text);
        size.width += 4, size.height += 4;
        const YRect box = editor->PlaceHintRect(YPoint{px, py - 20}, size, true, true);
        // Weaker labels are fainter: at full curve opacity the strongest gets 255 and the fourth
        // 162.
        const uint32_t alpha = ((t + 1) * kAlphas[k]) >> 8;
        const YColor label(grey | grey << 8 | grey << 16 | alpha << 24);
        const uint32_t inverse = 255u - grey;
        const YColor textColour(inverse | inverse << 8 | inverse << 16 | alpha << 24);
        drawer.FillCircle(YPoint{px, py}, 2, label, kAlphaBlend);
        const double ex = px < box.left ? box.left : box.right;
        const double ey = (box.top + box.bottom) / 2.0;
        const YPen pen{label, 1, kAlphaBlend};
        drawer.LineToF(YDoublePoint{ex, ey}, pen);
        drawer.LineToF(YDoublePoint{(ex + px) / 2, ey}, pen);
        drawer.LineToF(YDoublePoint{double(px), double(py)}, pen);
        drawer.EndLineToF();
        editor->DrawHintBox(drawer, text, textColour, label, *font, box);
    }
}

void YSpectrumCurveLayer::PaintStrips(YDrawer& drawer, const Area& area, uint32_t t)
{
    const YRect& plot = area.plot;
    const int32_t band = drawer.ScaleX(10);
    // Strips stack upward from the plot's bottom by index: with a band of 10, index 2 starts 20
    // pixels up.
    const int32_t bottom = plot.bottom - m_stripIndex * band;
    const int32_t height = m_showColorValuesFill ? plot.bottom - plot.top + 1 - m_stripIndex * band : band;
    const uint32_t factor = m_showColorValuesFill ? t >> 1 : t;
    const YColor* palette = m_analyzer->Settings().sonogramColors.colors;
    for (int32_t x = plot.left; x <= plot.right; ++x)
    {
        const double axis = area.xMin + (x - plot.left) * (area.xMax - area.xMin) / (plot.right - plot.left);
        YColor colour = PaletteColorAt(palette, YSonogramPalette::kCount, m_sampler.At(m_displayCurve, axis));
        colour = colour.WithAlpha(((colour.Alpha() + 1) * factor) >> 8);
        YRect column{x, bottom - height, x, bottom};
        drawer.FillRectangle(column, colour, kAlphaBlend);
    }
}

void YSpectrumCurveLayer::PaintCurve(YDrawer& drawer, const Area& area, YColor colour)
{
    YClipGuard clip(drawer, area.plot, true);
    if (clip.IsEmpty())
        return;
    YRect visible;
    drawer.GetClipRect(visible);
    const uint32_t t = std::max<uint32_t>(colour.Alpha(), 1u);
    const auto baseline = static_cast<int32_t>(std::lround(m_y.ToPixel(m_baseline)));
    const auto rainbowAlpha = static_cast<uint32_t>(std::min(GetOpacity() * 255.0 * m_rainbowAlpha, 255.0));
    YRainbowColorSource rainbow(rainbowAlpha, colour);
    if (m_barCount > 0)
    {
        const int32_t n = m_barCount;
        auto left = static_cast<int32_t>(PixelX(area, 0.0));
        for (int32_t i = 1; i <= n; ++i)
        {
            const auto right = static_cast<int32_t>(PixelX(area, static_cast<double>(i) / n));
            // The bar samples the middle of its group, where grouping has spread the group's
            // maximum: bar 1 of 10 reads x = 0.05, bin 51 of the group 0..101.
            const double v = std::clamp<double>(m_sampler.At(m_displayCurve, (i - 0.5) / n), 0.0, 1.0);
            const auto top = static_cast<int32_t>(std::lround(m_y.ToPixel(v)));
            YColor bar = colour;
            if (m_rainbow)
            {
                bar = rainbow.ColorAt(static_cast<double>(i - 1) / n);
                bar = bar.WithAlpha(static_cast<uint32_t>(bar.Alpha() * m_rainbowAlpha));
            }
            const YColor end = bar.WithAlpha(((bar.Alpha() + 1) * 100) >> 8);
            YRect rect{left, std::min(top, baseline), right, std::max(top, baseline)};
            if (right >= left)
                drawer.FillRectangleGradient(rect, bar, end, kVertical, kAlphaBlend);
            // Leaves a gap between bars; where bars are too narrow, right falls below left and the
            // bar is not drawn.
            left = right + 2;
        }
        clip.Restore();
        return;
    }
    const int32_t n = visible.right - visible.left + 1;
    m_points.SetCount(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t x = visible.left + i;
        const double axis =
            area.xMin + (x - area.plot.left) * (area.xMax - area.xMin) / (area.plot.right - area.plot.left);
        const double v = std::clamp<double>(m_sampler.At(m_displayCurve, axis), 0.0, 1.0);
        m_points[i] = YDoublePoint{double(x), m_y.ToPixel(v)};
    }
    // The fill is painted before the line, so the line stays on top.
    if (m_fill > 1e-10f)
    {
        if (m_rainbow)
        {
            rainbow.ScaleAlpha(m_fill);
            drawer.PaintHorizontalGraph(m_points, baseline, rainbow, kAlphaBlend, YPoint{0, 0});
        }
        else
        {
            YFlatColorSource flat(colour.WithAlpha(static_cast<uint32_t>(colour.Alpha() * m_fill)));
            drawer.PaintHorizontalGraph(m_points, baseline, flat, kAlphaBlend, YPoint{0, 0});
        }
    }
    if (m_line > 1e-10f)
    {
        YPen pen;
        pen.colour = colour.WithAlpha(static_cast<uint32_t>(std::min(m_line * t, 255.0f)));
        pen.width = m_lineWidth >= 2 ? drawer.ScaleX(m_lineWidth) : m_lineWidth;
        pen.mode = kAlphaBlend;
        drawer.PaintHorizontalPolyLine(m_points, pen, YPoint{0, 0});
    }
    clip.Restore();
}

YComparisonLayer::YComparisonLayer(YMBAnalyzer* analyzer, const float* source)
    : YSpectrumCurveLayer(analyzer, 0, 0), m_source(source)
{
    SetFill(0.3f);
    SetLine(1.0f, 2);
}

// The stored values pass through the same weighting, holding and post-processing as a live
// spectrum, so the source has to hold unprocessed linear values.
void YComparisonLayer::ComputeCurve(float* destination)
{
    if (m_source != nullptr)
        std::copy(m_source, m_source + kBins, destination);
    else
        std::fill(destination, destination + kBins, 0.0f);
}

YSonogramLayer::YSonogramLayer(YMBAnalyzer& analyzer)
{
    SetAnalyzer(&analyzer);
    SetName(YString::FromLiteral("Sonogram"));
}

// Defined here, where YBitmap is a complete type; the header just declares it, and destroying the
// strips' unique_ptrs needs the full type.
YSonogramLayer::~YSonogramLayer() = default;

void YSonogramLayer::ComputeCurve(float* destination)
{
    m_analyzer->ComputeSpectrum(m_analyzer->Channel(0), destination, 0, m_view.Deharmonize());
}

// A new Rendering has width -1, which no painted plot has, so the first paint renders every row.
bool YSonogramLayer::Rendering::SameAs(const Rendering& o) const noexcept
{
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-10; };
    return width == o.width && height == o.height && std::equal(colours, colours + 5, o.colours) &&
           near(slope, o.slope) && near(gain, o.gain) && near(viewMin, o.viewMin) && near(viewMax, o.viewMax) &&
           near(floor, o.floor);
}

void YSonogramLayer::RenderRow(int32_t row)
{
    YBitmap& strip = *m_strips[static_cast<std::size_t>(row / kStripRows)];
    const int32_t width = m_rendering.width;
    // The same size only marks the strip changed.
    strip.SetSize(YSize{width, kStripRows});
    const YSonogramHistory& history = m_analyzer->Sonogram();
    std::copy(history.Row(row), history.Row(row) + kBins, m_curve);
    m_analyzer->ApplyWeighting(m_curve);
    m_view.PostProcess(m_curve);
    std::copy(m_curve, m_curve + kBins, m_displayCurve);
    YSpectrumAnalyzer::SpectrumToDecibels(m_displayCurve, kBins);
    YSonogramHistory::ToColorScale(m_displayCurve, kBins, m_rendering.floor);
    m_rowPixels.resize(static_cast<std::size_t>(width));
    YSonogramHistory::RenderPixels(m_displayCurve, width, m_rendering.viewMin, m_rendering.viewMax,
                                   m_rendering.colours, m_rowPixels.data());
    YColor* pixels = strip.GetPixels() + static_cast<std::ptrdiff_t>(row % kStripRows) * width;
    for (int32_t j = 0; j < width; ++j)
        pixels[j] = YColor(m_rowPixels[static_cast<std::size_t>(j)]);
    ++m_rendered;
}

void YSonogramLayer::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    m_blits = 0;
    m_rendered = 0;
    const YRect& plot = owner.GetGraphRect();
    if (m_analyzer == nullptr || plot.IsEmpty())
        return;
    YSonogramHistory& history = m_analyzer->Sonogram();
    // Done before the analysis lock is taken, so moving rows does not lengthen the time it is
    // held.
    history.MoveInPending();

    YScopedLock hold(m_analyzer->GetAnalysisLock());
    Rendering now;
    now.slope = m_view.Slope();
    now.gain = m_view.Gain();
    now.viewMin = m_x.ToCoordinate(plot.left);
    now.viewMax = m_x.ToCoordinate(plot.right);
    now.floor = m_analyzer->Floor();
    now.width = plot.right - plot.left + 1;
    now.height = plot.bottom - plot.top + 1;
    const YColor* palette = m_analyzer->Settings().sonogramColors.colors;
    for (int32_t i = 0; i < 5; ++i)
        now.colours[i] = palette[i].Value();
    int32_t row = 0;
    if (!now.SameAs(m_rendering))
    {
        m_rendering = now;
        if (history.RingLength() != now.height)
            history.Resize(now.height);
        m_strips.resize(static_cast<std::size_t>(history.StripCount()));
        for (std::unique_ptr<YBitmap>& strip : m_strips)
            if (!strip)
                strip = std::make_unique<YBitmap>();
        for (int32_t r = 0; r < history.RingLength(); ++r)
            RenderRow(r);
        // The loop above has rendered the waiting rows too, so they are taken off the queue
        // without work; left there, the next paint would render them again.
        while (history.NextRowToRender(row))
        {
        }
    }
    else
        while (history.NextRowToRender(row))
            RenderRow(row);

    YColor style;
    drawer.GetStyleColor(style, 1);
    const auto alpha = static_cast<uint8_t>(
        ((static_cast<uint32_t>(static_cast<int32_t>(GetOpacity() * 255.0f) & 0xFF) + 1) * style.Alpha()) >> 8);
    // The oldest row at the top: the rows from the write position to the end, then from the start,
    // in runs that stay inside one strip.
    const int32_t length = history.RingLength(), w = history.WritePosition();
    int32_t y = plot.top;
    const auto pass = [&](int32_t from, int32_t to) {
        while (from < to)
        {
            // A run ends at the next strip boundary. With 200 rows and the write position at 70,
            // the runs are 70..127, 128..191, 192..199, 0..63 and 64..69: five blits that fill 200
            // pixel rows.
            const int32_t n = std::min(to - from, kStripRows - from % kStripRows);
            drawer.BitBlt(YRect{plot.left, y, plot.right, y + n - 1}, *m_strips[static_cast<std::size_t>(from / kStripRows)],
                          YPoint{0, from % kStripRows}, alpha, kAlphaBlend);
            ++m_blits;
            y += n;
            from += n;
        }
    };
    pass(w, length);
    pass(0, w);
}

/*
 * Loads or saves the analyzer's settings in one pass over a store node, so both directions share
 * the same names, defaults and order. Plain values go through an attribute helper, while the
 * envelopes, plot styles, comparison and sonogram colours use child nodes of their own. Steps that
 * repair or apply what was read, such as most range limits and the smoothing update, run only when
 * the context is not saving. The pass holds the owner's lock and then the analysis lock from the
 * first attribute to the last.
 */
#include "analyzers/spectrum/YMBAnalyzer.h"

#include "analyzers/detail/YAnalyzerAttributes.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YStringSwitch.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

// The default mode 2 counts from 0 into this table and so means "Mix"; inserting or reordering
// names shifts what the default and the numbers held in the field refer to.
const char* const kChannelModes[] = {"Left", "Right", "Mix", "Left and right"};
const char* const kWindowTypes[] = {"Rectangular", "Hamming", "Hann",     "Blackman", "Cosine",
                                    "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
// The template argument is the length of the table, so a new name needs both changed together.
const YStringSwitch<4> kChannelModeSwitch(kChannelModes);
const YStringSwitch<9> kWindowTypeSwitch(kWindowTypes);
constexpr int32_t kDefaultChannelMode = 2;
constexpr int32_t kDefaultWindowType = 2;

// Tells whether a child node still holds nothing after its values were stored. Asking for a child
// with GetOrAddSubItem creates it, on a load too, so callers use this to remove nodes that would
// otherwise stay behind empty.
bool IsEmpty(const YXMLNode& node)
{
    return node.GetAttributeCount() == 0 && node.GetChildCount() == 0;
}

} // namespace

// Does nothing without a node. Otherwise the order matters in places: the smoothing update follows
// the values it depends on, the comparison is stored only once its enable flag is final, and the
// limits at the end see the result of every earlier read.
void YMBAnalyzer::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YAnalyzerSettings& s = m_settings;
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    YAnalyzerAttributes a(context);
    // A load rewrites what the display update reads (the smoothing's envelope, the comparison
    // curve): it holds the analysis lock, after the owner's as every set-up does.
    YScopedLock owner(m_ownerLock);
    YScopedLock analysis(GetAnalysisLock());

    a.Bool("Enabled", m_enabled, true);
    a.Int("Source", m_source, 3);
    // Unlike the limits at the end, this and the fallback below also run on a save, after the
    // attribute has been handled.
    m_source = std::clamp(m_source, 0, 5);
    // With neither the side chain nor the bands available, any choice falls back to source 0; the
    // default of 3 then becomes 0 as well.
    if ((m_sourceAvailability & (kSourceSideChain | kSourceBands)) == 0)
        m_source = 0;
    a.Double("Slope", s.slope, 3.0);
    a.Double("Gain", s.gain, 0.0);
    a.Double("Deharmonize", s.deharmonize, 0.0);
    a.Double("Decay", s.decay, 0.0);
    a.Name("AnalyzerChannelMode", m_channelMode, kChannelModes, kChannelModeSwitch, kDefaultChannelMode, false);
    a.Bool("Normalize", s.normalize, true);
    a.Bool("NormalizeAbove0", s.normalizeAbove0, true);
    a.Bool("Freeze", s.freeze, false);
    a.Bool("SuperResolution", m_fixedSize, false);
    a.Int("ViewType", s.viewType, 0);
    // One stored opacity serves both traces.
    a.Float("Alpha", m_alpha[0], s.defaultAlpha);
    // Only the first opacity has an attribute, so a save also brings the second trace in line with
    // it.
    m_alpha[1] = m_alpha[0];
    a.Double("AverageLength", s.averageLength, 0.3);
    a.Double("Smoothness", s.smoothness, 0.01);
    a.Double("MinSmoothness", s.minSmoothness, 1.0);
    a.Double("TimeResolution", s.timeResolution, 0.0);
    a.Double("PeakDetection", s.peakDetection, 0.0);
    a.Double("PeakDetectionThreshold", s.peakDetectionThreshold, -40.0);
    a.Bool("MaximizedSmoothing", s.maximizedSmoothing, false);
    a.Bool("LogAveraging", s.logAveraging, true);
    a.Bool("EnableWhenHidden", m_keepFeeding, false);
    a.Bool("UsePeakMax", s.usePeakMax, true);
    a.Bool("RainbowEnabled", s.rainbowEnabled, false);
    a.Float("RainbowAlpha", s.rainbowAlpha, 0.6f);

    // The envelopes are never left without points.
    s.smoothnessEnvelope.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("SmoothnessEnv"))), true);
    if (s.smoothnessEnvelope.PointCount() == 0)
        s.smoothnessEnvelope.Reset(1.0, 0.0);
    // By now the smoothness amounts, the maximized flag and the envelope have been read and the
    // envelope has at least its reset point, so the update works from the complete loaded state.
    if (!save)
        UpdateSmoothing();
    s.zoom.Store(context, YString::FromLiteral("Zoom"));

    a.Int("ResolutiondB", s.resolutionDb, -60);
    // The size is held as an exponent, 12 standing for 4096. "FFTSize" is handled second and
    // targets the same field, so a value it supplies replaces the one from "FFTSizePow"; the
    // overlap pair works the same way. The limits on both exponents are applied further down.
    a.Int("FFTSizePow", m_resolution, 12);
    a.LoadPower("FFTSize", m_resolution);
    a.Int("OverlapPow", s.overlapPow, 2);
    a.LoadPower("Overlap", s.overlapPow);
    a.Name("WindowType", s.windowType, kWindowTypes, kWindowTypeSwitch, kDefaultWindowType, true);
    a.Color("AxisColor", s.axisColor, YColor(), true);
    a.Color("GridColor", s.gridColor, YColor(), true);

    // The envelope and its "Depth" share this one child node, which is why the context is kept for
    // both.
    const YStoreContext weighting = context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Prefiltering")));
    s.prefiltering.Store(weighting, true);
    if (s.prefiltering.PointCount() == 0)
        s.prefiltering.Reset(0.0, 0.0);
    YAnalyzerAttributes(weighting).Double("Depth", s.prefilteringDepth, 1.0);

    bool anyPlot = false;
    // Each plot has a child named by its index, "AP0" for the first. The flag and the style go
    // into the same child, and anyPlot remembers whether at least one plot is on.
    for (int32_t i = 0; i < YAnalyzerSettings::kPlotCount; ++i)
    {
        YString name = YString::FromLiteral("AP");
        YString digits;
        digits.FromInteger(i, 10, 0, u' ');
        name.Append(digits);
        YXMLNode* plot = node.GetOrAddSubItem(name);
        YAnalyzerAttributes(context.Nested(plot)).Bool("Enabled", s.plotEnabled[i], false);
        s.plotStyles[i].Store(context.Nested(plot));
        anyPlot = anyPlot || s.plotEnabled[i];
        // This has to stay the last use of the node in the loop body, because the pointer must not
        // be touched after the deletion.
        if (IsEmpty(*plot))
            plot->Delete();
    }
    // A load that leaves every plot off turns on the first one; a save keeps the state as it is.
    if (!save && !anyPlot)
        s.plotEnabled[0] = true;

    a.Bool("ComparisonEnable", s.comparisonEnable, false);
    // When present on a load, this attribute overrides "ComparisonEnable". GetAttribute takes no
    // key and refers to the attribute that HasAttribute has just found, so no other look-up on the
    // node may come between the two.
    const YXMLAttributeKey showComparison = YXMLAttributeKey::FromLiteral("ShowComparison");
    if (!save && node.HasAttribute(showComparison))
        s.comparisonEnable = node.GetAttribute().GetBool();
    // With the comparison off, its child is neither created nor read, and a load leaves the curve
    // and style in memory unchanged.
    if (s.comparisonEnable)
    {
        const YStoreContext comparison = context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Comparison")));
        s.comparison.Store(comparison);
        s.comparisonStyle.Store(comparison);
    }

    YXMLNode* sonogram = node.GetOrAddSubItem(YString::FromLiteral("Sonogram"));
    YAnalyzerAttributes sonogramAttributes(context.Nested(sonogram));
    sonogramAttributes.Bool("Enabled", s.sonogramEnabled, false);
    sonogramAttributes.Float("Alpha", s.sonogramAlpha, 1.0f);
    if (IsEmpty(*sonogram))
        sonogram->Delete();

    // Colours are written only when they differ from the defaults, so a missing child means
    // default colours and a load has to set them explicitly. GetSubItem relies on the HasSubItem
    // call directly before it.
    const YString colors = YString::FromLiteral("Colors");
    if (!save)
    {
        if (node.HasSubItem(colors))
            s.sonogramColors.Store(context.Nested(node.GetSubItem()));
        else
            s.sonogramColors.SetDefaults();
    }
    else if (!s.sonogramColors.IsDefault())
        s.sonogramColors.Store(context.Nested(node.GetOrAddSubItem(colors)));

    if (!save)
    {
        // Stored values outside what the analysis can run with are kept within their ranges.
        m_resolution = std::clamp(m_resolution, YAnalyzerSettings::kMinFftSizePow, YAnalyzerSettings::kMaxFftSizePow);
        s.overlapPow = std::clamp(s.overlapPow, YAnalyzerSettings::kMinOverlapPow, YAnalyzerSettings::kMaxOverlapPow);
        // The test for a finite value comes first because clamp passes a NaN through unchanged. An
        // infinite length also becomes 0.3 instead of the maximum.
        s.averageLength = std::isfinite(s.averageLength)
                              ? std::clamp(s.averageLength, 0.0, YAnalyzerSettings::kMaxAverageLength)
                              : 0.3;
        s.resolutionDb =
            std::clamp(s.resolutionDb, YAnalyzerSettings::kMinResolutionDb, YAnalyzerSettings::kMaxResolutionDb);
        // Amounts that are not numbers load as their defaults, the time resolution and the peak
        // detection within 0..1.
        const auto finite = [](double value, double fallback) { return std::isfinite(value) ? value : fallback; };
        // The fallback is applied inside the clamp: a NaN gives 0.0, and 1.7 gives 1.0. The
        // threshold, deharmonize amount and depth below are only made finite and keep any finite
        // value.
        s.timeResolution = std::clamp(finite(s.timeResolution, 0.0), 0.0, 1.0);
        s.peakDetection = std::clamp(finite(s.peakDetection, 0.0), 0.0, 1.0);
        s.peakDetectionThreshold = finite(s.peakDetectionThreshold, -40.0);
        s.deharmonize = finite(s.deharmonize, 0.0);
        s.prefilteringDepth = finite(s.prefilteringDepth, 1.0);
    }
}

#include "analyzers/spectrum/YMBAnalyzer.h"

#include "foundation/core/YStringSwitch.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

const char* const kChannelModes[] = {"Left", "Right", "Mix", "Left and right"};
const char* const kWindowTypes[] = {"Rectangular", "Hamming", "Hann",     "Blackman", "Cosine",
                                    "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
const YStringSwitch<4> kChannelModeSwitch(kChannelModes);
const YStringSwitch<9> kWindowTypeSwitch(kWindowTypes);
constexpr int32_t kDefaultChannelMode = 2;
constexpr int32_t kDefaultWindowType = 2;

// One attribute by the settings rule: written only when it differs from its default (reals by
// 1e-10 or more, floats compared in single precision); an absent one loads its default.
class Attributes
{
public:
    explicit Attributes(const YStoreContext& context) : m_node(*context.m_node), m_save(context.IsSaving()) {}

    void Bool(const char* name, bool& field, bool defaultValue)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (field != defaultValue)
                m_node.SetAttribute(key, YVariant(static_cast<int8_t>(field ? 1 : 0)));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetBool() : defaultValue;
    }
    void Int(const char* name, int32_t& field, int32_t defaultValue)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (field != defaultValue)
                m_node.SetAttribute(key, YVariant(field));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetInt() : defaultValue;
    }
    void Double(const char* name, double& field, double defaultValue)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (std::fabs(field - defaultValue) >= 1e-10)
                m_node.SetAttribute(key, YVariant(field));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetDouble() : defaultValue;
    }
    void Float(const char* name, float& field, float defaultValue)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (std::fabs(field - defaultValue) >= 1e-10f)
                m_node.SetAttribute(key, YVariant(field));
        }
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetFloat() : defaultValue;
    }
    // An enumeration by its name; a load of an absent, empty or unknown name gives the default.
    template <int32_t N>
    void Name(const char* name, int32_t& field, const char* const (&names)[N], const YStringSwitch<N>& lookup,
              int32_t defaultValue, bool always)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
        {
            if (always || field != defaultValue)
                m_node.SetAttribute(key, YVariant(YString(names[field >= 0 && field < N ? field : defaultValue])));
            return;
        }
        const int32_t found = m_node.HasAttribute(key) ? lookup.Find(m_node.GetAttribute().GetString()) : -1;
        field = found >= 0 ? found : defaultValue;
    }
    // Always written as eight hexadecimal digits; an absent one loads the zero colour.
    void Color(const char* name, YColor& field)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save)
            m_node.SetAttribute(key, YVariant(ColorToHexString(field)));
        else
            field = m_node.HasAttribute(key) ? m_node.GetAttribute().GetString().ToHexValue() : YColor();
    }
    // floor(log2(n)) of a load-only count, 0 below 2; false when the key is absent.
    bool LoadPower(const char* name, int32_t& field)
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
        if (m_save || !m_node.HasAttribute(key))
            return false;
        const int32_t n = m_node.GetAttribute().GetInt();
        int32_t power = 0;
        while (n >= 2 && (int64_t{1} << (power + 1)) <= n)
            ++power;
        field = power;
        return true;
    }

private:
    YXMLNode& m_node;
    bool m_save;
};

bool IsEmpty(const YXMLNode& node)
{
    return node.GetAttributeCount() == 0 && node.GetChildCount() == 0;
}

} // namespace

void YMBAnalyzer::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YAnalyzerSettings& s = m_settings;
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    Attributes a(context);

    a.Bool("Enabled", m_enabled, true);
    a.Int("Source", m_source, 3);
    m_source = std::clamp(m_source, 0, 5);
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

    a.Int("ResolutiondB", s.resolutionDb, -60);
    a.Int("FFTSizePow", m_resolution, 12);
    a.LoadPower("FFTSize", m_resolution);
    a.Int("OverlapPow", s.overlapPow, 2);
    a.LoadPower("Overlap", s.overlapPow);
    a.Name("WindowType", s.windowType, kWindowTypes, kWindowTypeSwitch, kDefaultWindowType, true);
    a.Color("AxisColor", s.axisColor);
    a.Color("GridColor", s.gridColor);

    const YStoreContext weighting = context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Prefiltering")));
    s.prefiltering.Store(weighting, true);
    if (s.prefiltering.PointCount() == 0)
        s.prefiltering.Reset(0.0, 0.0);
    Attributes(weighting).Double("Depth", s.prefilteringDepth, 1.0);

    bool anyPlot = false;
    for (int32_t i = 0; i < YAnalyzerSettings::kPlotCount; ++i)
    {
        YString name = YString::FromLiteral("AP");
        YString digits;
        digits.FromInteger(i, 10, 0, u' ');
        name.Append(digits);
        YXMLNode* plot = node.GetOrAddSubItem(name);
        Attributes(context.Nested(plot)).Bool("Enabled", s.plotEnabled[i], false);
        anyPlot = anyPlot || s.plotEnabled[i];
        if (IsEmpty(*plot))
            plot->Delete();
    }
    if (!save && !anyPlot)
        s.plotEnabled[0] = true;

    a.Bool("ComparisonEnable", s.comparisonEnable, false);
    const YXMLAttributeKey showComparison = YXMLAttributeKey::FromLiteral("ShowComparison");
    if (!save && node.HasAttribute(showComparison))
        s.comparisonEnable = node.GetAttribute().GetBool();

    YXMLNode* sonogram = node.GetOrAddSubItem(YString::FromLiteral("Sonogram"));
    Attributes sonogramAttributes(context.Nested(sonogram));
    sonogramAttributes.Bool("Enabled", s.sonogramEnabled, false);
    sonogramAttributes.Float("Alpha", s.sonogramAlpha, 1.0f);
    if (IsEmpty(*sonogram))
        sonogram->Delete();
}

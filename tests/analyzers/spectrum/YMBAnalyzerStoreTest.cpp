#include "analyzers/spectrum/YMBAnalyzer.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

namespace
{

YString Attribute(const YXMLNode& node, const char* key)
{
    return node.GetAttributeString(YXMLAttributeKey::FromLiteral(key), YString("(none)"));
}

void Set(YXMLNode& node, const char* key, const YVariant& value)
{
    node.SetAttribute(YXMLAttributeKey::FromLiteral(key), value);
}

} // namespace

TEST(YMBAnalyzerStoreTest, ANewAnalyzerSavesItsDifferencesFromTheLoadDefaults)
{
    YMBAnalyzer analyzer;
    YXMLNode node(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(Attribute(node, "Source"), YString("1"));
    EXPECT_EQ(analyzer.GetSource(), 0) << "without a source capability the source is 0";
    EXPECT_EQ(Attribute(node, "Smoothness").ToDouble(), 0.05);
    EXPECT_EQ(Attribute(node, "RainbowEnabled"), YString("1"));
    EXPECT_EQ(Attribute(node, "WindowType"), YString("Hann"));
    EXPECT_EQ(Attribute(node, "AxisColor"), YString("00000000"));
    EXPECT_EQ(Attribute(node, "GridColor"), YString("00000000"));
    EXPECT_EQ(Attribute(node, "Enabled"), YString("(none)"));
    EXPECT_EQ(Attribute(node, "AnalyzerChannelMode"), YString("(none)"));
    EXPECT_NE(node.FindSubItem(YString("SmoothnessEnv")), nullptr);
    EXPECT_NE(node.FindSubItem(YString("Prefiltering")), nullptr);
    ASSERT_NE(node.FindSubItem(YString("AP0")), nullptr);
    EXPECT_EQ(Attribute(*node.FindSubItem(YString("AP0")), "Enabled"), YString("1"));
    EXPECT_EQ(node.FindSubItem(YString("AP1")), nullptr);
    EXPECT_EQ(node.FindSubItem(YString("Sonogram")), nullptr);
}

TEST(YMBAnalyzerStoreTest, AnEmptyElementLoadsTheDefaults)
{
    YMBAnalyzer analyzer;
    analyzer.SetSourceAvailability(YMBAnalyzer::kSourceBands);
    analyzer.Settings().plotEnabled[0] = false;
    analyzer.Settings().plotEnabled[2] = true;
    analyzer.SetChannelMode(YMBAnalyzer::kLeft);
    YXMLNode node(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{0, &node});
    const YAnalyzerSettings& s = analyzer.Settings();
    EXPECT_EQ(analyzer.GetSource(), 3);
    EXPECT_DOUBLE_EQ(s.smoothness, 0.01);
    EXPECT_FALSE(s.rainbowEnabled);
    EXPECT_TRUE(s.plotEnabled[0]) << "no plot left enabled: the first";
    EXPECT_FALSE(s.plotEnabled[2]);
    EXPECT_EQ(analyzer.GetChannelMode(), YMBAnalyzer::kMix);
    EXPECT_EQ(s.windowType, 2);
    EXPECT_EQ(s.axisColor, YColor());
    EXPECT_GE(s.smoothnessEnvelope.PointCount(), 2);
    EXPECT_GE(s.prefiltering.PointCount(), 2);
}

TEST(YMBAnalyzerStoreTest, NamesCountsAndColoursLoadByTheirRules)
{
    struct Case
    {
        const char* fftSize;
        int32_t power;
    };
    for (const Case& c : {Case{"4096", 12}, Case{"1000", 9}, Case{"1", 0}})
    {
        YMBAnalyzer analyzer;
        YXMLNode node(nullptr, YString("Analyzer"));
        Set(node, "FFTSizePow", YVariant(10));
        Set(node, "FFTSize", YVariant(YString(c.fftSize)));
        Set(node, "AnalyzerChannelMode", YVariant(YString("lEFT AND RIGHT")));
        Set(node, "WindowType", YVariant(YString("kaiser")));
        Set(node, "AxisColor", YVariant(YString("FF0000")));
        Set(node, "GridColor", YVariant(YString("FF000080")));
        Set(node, "ShowComparison", YVariant(static_cast<int8_t>(1)));
        Set(node, "ComparisonEnable", YVariant(static_cast<int8_t>(0)));
        analyzer.Store(YStoreContext{0, &node});
        EXPECT_EQ(analyzer.GetResolution(), c.power) << c.fftSize;
        EXPECT_EQ(analyzer.GetChannelMode(), YMBAnalyzer::kLeftAndRight);
        EXPECT_EQ(analyzer.Settings().windowType, 8);
        EXPECT_EQ(analyzer.Settings().axisColor, YColor::FromRGBA(255, 0, 0, 255));
        EXPECT_EQ(analyzer.Settings().gridColor, YColor::FromRGBA(255, 0, 0, 128));
        EXPECT_TRUE(analyzer.Settings().comparisonEnable);
    }
    YMBAnalyzer analyzer;
    YXMLNode node(nullptr, YString("Analyzer"));
    Set(node, "AnalyzerChannelMode", YVariant(YString("Stereo")));
    Set(node, "AxisColor", YVariant(YString("")));
    analyzer.Store(YStoreContext{0, &node});
    EXPECT_EQ(analyzer.GetChannelMode(), YMBAnalyzer::kMix);
    EXPECT_EQ(analyzer.Settings().axisColor, YColor::FromRGBA(0, 0, 0, 255));
}

TEST(YMBAnalyzerStoreTest, SettingsRoundTrip)
{
    YMBAnalyzer first;
    YAnalyzerSettings& s = first.Settings();
    first.SetSourceAvailability(YMBAnalyzer::kSourceSideChain);
    first.SetSource(2);
    first.SetAlpha(0.25f, 0.25f);
    first.SetKeepFeeding(true);
    s.slope = 4.5;
    s.plotEnabled[3] = true;
    s.sonogramEnabled = true;
    s.sonogramAlpha = 0.5f;
    s.prefilteringDepth = 0.5;
    s.overlapPow = 3;
    first.SetEnabled(false);
    YXMLNode node(nullptr, YString("Analyzer"));
    first.Store(YStoreContext{YStoreContext::kSave, &node});

    YMBAnalyzer second;
    second.SetSourceAvailability(YMBAnalyzer::kSourceSideChain);
    second.Store(YStoreContext{0, &node});
    const YAnalyzerSettings& t = second.Settings();
    EXPECT_EQ(second.GetSource(), 2);
    EXPECT_FLOAT_EQ(second.GetAlpha(0), 0.25f);
    EXPECT_FLOAT_EQ(second.GetAlpha(1), 0.25f);
    EXPECT_TRUE(second.IsKeepFeeding());
    EXPECT_DOUBLE_EQ(t.slope, 4.5);
    EXPECT_TRUE(t.plotEnabled[0]);
    EXPECT_TRUE(t.plotEnabled[3]);
    EXPECT_TRUE(t.sonogramEnabled);
    EXPECT_FLOAT_EQ(t.sonogramAlpha, 0.5f);
    EXPECT_DOUBLE_EQ(t.prefilteringDepth, 0.5);
    EXPECT_EQ(t.overlapPow, 3);
    EXPECT_FALSE(second.IsEnabled());
}

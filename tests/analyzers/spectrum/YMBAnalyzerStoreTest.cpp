/*
 * The tests drive the analyzer's Store in both directions through an in-memory node: a context
 * with kSave writes the settings into the node, a context with 0 reads them back. They rely on two
 * different sets of values, those a new analyzer is built with and those a load assumes for an
 * absent attribute or element, so saving and then loading must bridge the gap. Most loads
 * therefore start from an analyzer whose values differ from the expected ones, to prove that the
 * load itself set them. Other cases feed hand-made nodes with out-of-range numbers, NaN, odd
 * lengths or partial elements, and two go on to set up the analyzer with what was loaded.
 */
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

// An absent attribute reads as "(none)", which lets a test tell "not written" apart from a written
// zero.
YString Attribute(const YXMLNode& node, const char* key)
{
    return node.GetAttributeString(YXMLAttributeKey::FromLiteral(key), YString("(none)"));
}

// The variant keeps the type the caller gives it, so the tests can store the same kind of setting
// as a number or as text, as FFTSizePow and FFTSize show.
void Set(YXMLNode& node, const char* key, const YVariant& value)
{
    node.SetAttribute(YXMLAttributeKey::FromLiteral(key), value);
}

} // namespace

// A new analyzer has smoothness 0.05 and the rainbow on, while an empty element loads 0.01 and
// off. Both must therefore be written, or a reload would change them. Enabled and the channel mode
// already match what a load assumes and stay out of the node.
TEST(YMBAnalyzerStoreTest, ANewAnalyzerSavesItsDifferencesFromTheLoadDefaults)
{
    YMBAnalyzer analyzer;
    YXMLNode node(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(Attribute(node, "Source"), YString("1"));
    EXPECT_EQ(analyzer.GetSource(), 0) << "without a source capability the source is 0";
    EXPECT_EQ(Attribute(node, "Smoothness").ToDouble(), 0.05);
    EXPECT_EQ(Attribute(node, "RainbowEnabled"), YString("1"));
    // The window type is stored by name. It is written here even though an empty element loads the
    // same type, index 2.
    EXPECT_EQ(Attribute(node, "WindowType"), YString("Hann"));
    EXPECT_EQ(Attribute(node, "AxisColor"), YString("00000000"));
    EXPECT_EQ(Attribute(node, "GridColor"), YString("00000000"));
    EXPECT_EQ(Attribute(node, "Enabled"), YString("(none)"));
    EXPECT_EQ(Attribute(node, "AnalyzerChannelMode"), YString("(none)"));
    EXPECT_NE(node.FindSubItem(YString("SmoothnessEnv")), nullptr);
    EXPECT_NE(node.FindSubItem(YString("Prefiltering")), nullptr);
    // This has to be an ASSERT, because the next line dereferences the element.
    ASSERT_NE(node.FindSubItem(YString("AP0")), nullptr);
    EXPECT_EQ(Attribute(*node.FindSubItem(YString("AP0")), "Enabled"), YString("1"));
    EXPECT_EQ(node.FindSubItem(YString("AP1")), nullptr);
    EXPECT_EQ(node.FindSubItem(YString("Sonogram")), nullptr);
}

TEST(YMBAnalyzerStoreTest, AnEmptyElementLoadsTheDefaults)
{
    YMBAnalyzer analyzer;
    analyzer.SetSourceAvailability(YMBAnalyzer::kSourceBands);
    // Plot 0 off and plot 2 on is the reverse of the expected result. The load must switch plot 2
    // off for want of an element and then, with no plot left on, switch the first one on.
    analyzer.Settings().plotEnabled[0] = false;
    analyzer.Settings().plotEnabled[2] = true;
    analyzer.SetChannelMode(YMBAnalyzer::kLeft);
    YXMLNode node(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{0, &node});
    const YAnalyzerSettings& s = analyzer.Settings();
    EXPECT_EQ(analyzer.GetSource(), 3);
    // This is the value a load assumes, not the 0.05 that the analyzer was built with.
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
    // A point count becomes the power of two at or below it: 4096 gives 12, and 1000 gives 9
    // because 512 <= 1000 < 1024. A count of 1 would give 0 and is raised to the smallest allowed
    // power.
    for (const Case& c : {Case{"4096", 12}, Case{"1000", 9}, Case{"1", YAnalyzerSettings::kMinFftSizePow}})
    {
        YMBAnalyzer analyzer;
        YXMLNode node(nullptr, YString("Analyzer"));
        // The power 10 is none of the expected results, so each case also shows that FFTSize wins
        // over FFTSizePow when both are present.
        Set(node, "FFTSizePow", YVariant(10));
        Set(node, "FFTSize", YVariant(YString(c.fftSize)));
        // Mode and window names match whatever their case: this one loads as kLeftAndRight and
        // "kaiser" as window type 8.
        Set(node, "AnalyzerChannelMode", YVariant(YString("lEFT AND RIGHT")));
        Set(node, "WindowType", YVariant(YString("kaiser")));
        // Six hex digits are red, green and blue with alpha taken as 255. Eight digits end with
        // the alpha, so the 80 in "FF000080" loads as 128.
        Set(node, "AxisColor", YVariant(YString("FF0000")));
        Set(node, "GridColor", YVariant(YString("FF000080")));
        // ShowComparison set to 1 turns the comparison on even though ComparisonEnable is 0 in the
        // same node.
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
    // A mode name that is not recognised falls back to the mix and does not fail the load.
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
    // The values set here differ from those of a new analyzer, such as alpha 0.75, slope 3 and
    // overlap 2, so a setting lost on the way would show up in the second analyzer.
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
    // The second analyzer gets the same capability before its source is read, since the source it
    // reports depends on what is available.
    second.SetSourceAvailability(YMBAnalyzer::kSourceSideChain);
    second.Store(YStoreContext{0, &node});
    const YAnalyzerSettings& t = second.Settings();
    EXPECT_EQ(second.GetSource(), 2);
    EXPECT_FLOAT_EQ(second.GetAlpha(0), 0.25f);
    EXPECT_FLOAT_EQ(second.GetAlpha(1), 0.25f);
    EXPECT_TRUE(second.IsKeepFeeding());
    EXPECT_DOUBLE_EQ(t.slope, 4.5);
    // Plot 0 is on from construction and plot 3 was added, so this checks that several enabled
    // plots survive together.
    EXPECT_TRUE(t.plotEnabled[0]);
    EXPECT_TRUE(t.plotEnabled[3]);
    EXPECT_TRUE(t.sonogramEnabled);
    EXPECT_FLOAT_EQ(t.sonogramAlpha, 0.5f);
    EXPECT_DOUBLE_EQ(t.prefilteringDepth, 0.5);
    EXPECT_EQ(t.overlapPow, 3);
    EXPECT_FALSE(second.IsEnabled());
}

TEST(YMBAnalyzerStoreTest, SizingSettingsOutsideTheirRangesLoadWithinThem)
{
    struct Case
    {
        // The first four fields go into the node, and the four ending in Loaded are what must come
        // out.
        int32_t fftSizePow;
        int32_t overlapPow;
        double averageLength;
        int32_t resolutionDb;
        int32_t fftSizePowLoaded;
        int32_t overlapPowLoaded;
        double averageLengthLoaded;
        int32_t resolutionDbLoaded;
    };
    // The first two rows push each setting past opposite ends of its range, which gives the limits
    // 6 to 16 for the FFT power, 0 to 5 for the overlap, 0 to 10 for the average length and -200
    // to -1 for the resolution. The last row lies inside all of them and must pass unchanged.
    const Case cases[] = {
        {31, -3, 1e6, 0, 16, 0, 10.0, -1},
        {-5, 40, -1.0, -1000, 6, 5, 0.0, -200},
        {13, 3, 2.0, -90, 13, 3, 2.0, -90},
    };
    for (const Case& c : cases)
    {
        YXMLNode node(nullptr, YString("Analyzer"));
        Set(node, "FFTSizePow", YVariant(c.fftSizePow));
        Set(node, "OverlapPow", YVariant(c.overlapPow));
        Set(node, "AverageLength", YVariant(c.averageLength));
        Set(node, "ResolutiondB", YVariant(c.resolutionDb));
        YMBAnalyzer analyzer;
        analyzer.Store(YStoreContext{0, &node});
        EXPECT_EQ(analyzer.GetResolution(), c.fftSizePowLoaded) << c.fftSizePow;
        EXPECT_EQ(analyzer.Settings().overlapPow, c.overlapPowLoaded) << c.overlapPow;
        EXPECT_DOUBLE_EQ(analyzer.Settings().averageLength, c.averageLengthLoaded) << c.averageLength;
        EXPECT_EQ(analyzer.Settings().resolutionDb, c.resolutionDbLoaded) << c.resolutionDb;
        // The loaded values set an analyzer up that runs.
        analyzer.SetVisible(true);
        // The analyzer is shown before this call because the channels of a hidden one that is not
        // kept feeding get no frames from the set-up.
        analyzer.UpdateAnalyzer(48000.0, true);
        EXPECT_EQ(analyzer.FftSize(), 1 << c.fftSizePowLoaded);
        EXPECT_DOUBLE_EQ(analyzer.Floor(), c.resolutionDbLoaded);
        // Nothing is checked after the feed: the case passes if it runs through. The extremes
        // differ widely, as 4096 samples do not fill one frame of 65536 points, while frames of 64
        // points with overlap 5 advance by 64 >> 5 = 2 samples.
        std::vector<float> x(4096, 0.5f);
        float* one[1] = {x.data()};
        analyzer.Feed(one, 4096, 1, 0);
        analyzer.AnalyzePending();
    }
}

TEST(YMBAnalyzerStoreTest, PlotAndComparisonStylesAreWrittenWhereTheyDiffer)
{
    YMBAnalyzer analyzer;
    analyzer.Settings().comparisonEnable = true;
    analyzer.Settings().comparisonStyle.color1 = YColor::FromRGBA(1, 2, 3, 4);
    // Plot 2 is off, so its changed line width is the sole reason for its element to be written.
    analyzer.Settings().plotStyles[2].lineWidth = 3;
    YXMLNode node(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{YStoreContext::kSave, &node});
    const YXMLNode* plot0 = node.FindSubItem(YString("AP0"));
    ASSERT_NE(plot0, nullptr);
    // Peaks and ShowColorValues are on in a new analyzer's plot 0 but differ from the style
    // defaults of a load, so they are written although the test never touched them.
    EXPECT_EQ(Attribute(*plot0, "Peaks"), YString("1"));
    EXPECT_EQ(Attribute(*plot0, "ShowColorValues"), YString("1"));
    EXPECT_EQ(Attribute(*plot0, "Color0"), YString("(none)"));
    EXPECT_EQ(Attribute(*plot0, "Fill"), YString("(none)"));
    const YXMLNode* plot2 = node.FindSubItem(YString("AP2"));
    ASSERT_NE(plot2, nullptr) << "a changed style keeps its plot element";
    EXPECT_EQ(Attribute(*plot2, "LineWidth"), YString("3"));
    EXPECT_EQ(Attribute(*plot2, "Enabled"), YString("(none)"));
    const YXMLNode* comparison = node.FindSubItem(YString("Comparison"));
    ASSERT_NE(comparison, nullptr);
    // Construction gives the comparison fill 0.3 and line width 2, where a load assumes 1 and 1.
    // The line opacity is 1 in both and is left out.
    EXPECT_EQ(comparison->GetAttributeCount(), 3) << "Fill, LineWidth and the changed Color1";
    // The fill is a float, and 0.3 has no exact float value, hence the tolerance.
    EXPECT_NEAR(Attribute(*comparison, "Fill").ToDouble(), 0.3, 1e-6);
    EXPECT_EQ(Attribute(*comparison, "LineWidth"), YString("2"));
    EXPECT_EQ(Attribute(*comparison, "Color1"), YString("01020304"));

    // Loaded back; an element without plot elements gives plot 0 the style defaults, and a
    // comparison without its element the style defaults, keeping the curve.
    YMBAnalyzer loaded;
    loaded.Store(YStoreContext{0, &node});
    EXPECT_EQ(loaded.Settings().plotStyles[2].lineWidth, 3);
    EXPECT_TRUE(loaded.Settings().plotStyles[0].peaks);
    EXPECT_EQ(loaded.Settings().comparisonStyle.color1, YColor::FromRGBA(1, 2, 3, 4));
    YXMLNode bare(nullptr, YString("Analyzer"));
    Set(bare, "ComparisonEnable", YVariant(static_cast<int8_t>(1)));
    // The marker 7 tells whether the next load touches the curve. That load must reset the
    // comparison style, which this analyzer just took from the first node, and leave the values
    // alone.
    loaded.Settings().comparison.values[5] = 7.0f;
    loaded.Store(YStoreContext{0, &bare});
    EXPECT_FALSE(loaded.Settings().plotStyles[0].peaks);
    EXPECT_FLOAT_EQ(loaded.Settings().comparisonStyle.fill, 1.0f);
    EXPECT_EQ(loaded.Settings().comparisonStyle.lineWidth, 1);
    EXPECT_FLOAT_EQ(loaded.Settings().comparison.values[5], 7.0f);
}

TEST(YMBAnalyzerStoreTest, ComparisonCurvesOfAnyLengthFitTo1024Values)
{
    struct Case
    {
        int32_t bytes;
        bool changes;
    };
    // In floats the lengths are 1024 (as stored), 2048 (shrunk), 100 (stretched), 1 (spread over
    // the whole curve) and less than one, which must be ignored.
    for (const Case& c : {Case{4096, true}, Case{8192, true}, Case{400, true}, Case{4, true}, Case{2, false}})
    {
        const int32_t n = c.bytes / 4;
        std::vector<uint8_t> data(static_cast<size_t>(c.bytes), 0);
        std::vector<float> values(static_cast<size_t>(std::max(n, 1)));
        for (int32_t i = 0; i < n; ++i)
        {
            // A straight ramp makes linear resampling predictable, since a value between two
            // samples lies on the same line.
            values[static_cast<size_t>(i)] = 1.0f + 0.5f * static_cast<float>(i);
            // The bytes are laid out lowest first by shifting, so the data is little-endian
            // whatever the byte order of the machine running the test.
            uint32_t bits;
            std::memcpy(&bits, &values[static_cast<size_t>(i)], 4);
            for (int32_t b = 0; b < 4; ++b)
                data[static_cast<size_t>(4 * i + b)] = static_cast<uint8_t>(bits >> (8 * b));
        }
        YXMLNode node(nullptr, YString("Analyzer"));
        Set(node, "ComparisonEnable", YVariant(static_cast<int8_t>(1)));
        node.GetOrAddSubItem(YString("Comparison"))->SetValueData(data.data(), c.bytes, false);
        YMBAnalyzer analyzer;
        // The ramp starts at 1 and rises, so -3 can only be left over from before the load.
        for (float& v : analyzer.Settings().comparison.values)
            v = -3.0f;
        analyzer.Store(YStoreContext{0, &node});
        const float* curve = analyzer.Settings().comparison.values;
        if (!c.changes)
        {
            EXPECT_FLOAT_EQ(curve[0], -3.0f) << "fewer than 4 bytes keep the curve";
            continue;
        }
        // Linear resampling from n values to 1024 keeps both ends.
        for (int32_t j : {0, 1, 511, 1000, 1023})
        {
            // Output j falls at input position j * (n - 1) / 1023. With n = 100 and j = 511 that
            // is about 49.45, so the expected value is about 25.73. A single value has no span to
            // divide, so the position stays 0 and the curve is 1 throughout.
            const double x = n > 1 ? static_cast<double>(j) * (n - 1) / 1023.0 : 0.0;
            const double expected = 1.0 + 0.5 * x;
            // The tolerance is relative because the ramp of 2048 values reaches 1024.5, where a
            // fixed one suited to 1 would be too tight for floats.
            EXPECT_NEAR(curve[j], expected, 1e-3 * expected) << c.bytes << " " << j;
        }
    }

    // A curve saves as 4096 little-endian bytes and loads back unchanged.
    YMBAnalyzer first;
    first.Settings().comparisonEnable = true;
    for (int32_t i = 0; i < YComparisonCurve::kCount; ++i)
        first.Settings().comparison.values[i] = std::sin(0.01f * static_cast<float>(i));
    YXMLNode node(nullptr, YString("Analyzer"));
    first.Store(YStoreContext{YStoreContext::kSave, &node});
    YMBAnalyzer second;
    second.Store(YStoreContext{0, &node});
    for (int32_t i = 0; i < YComparisonCurve::kCount; ++i)
        ASSERT_EQ(second.Settings().comparison.values[i], first.Settings().comparison.values[i]) << i;
}

TEST(YMBAnalyzerStoreTest, SonogramColoursAreWrittenAllOrNone)
{
    YMBAnalyzer analyzer;
    YXMLNode defaults(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{YStoreContext::kSave, &defaults});
    EXPECT_EQ(defaults.FindSubItem(YString("Colors")), nullptr);

    // The packed value has alpha in its top byte, while the stored text puts alpha last:
    // 0xFF102030 is written as "102030FF".
    analyzer.Settings().sonogramColors.colors[4] = YColor(0xFF102030u);
    YXMLNode changed(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{YStoreContext::kSave, &changed});
    const YXMLNode* colors = changed.FindSubItem(YString("Colors"));
    ASSERT_NE(colors, nullptr);
    // One changed colour causes all five to be written, including the untouched Color1 checked
    // below.
    EXPECT_EQ(colors->GetAttributeCount(), 5);
    EXPECT_EQ(Attribute(*colors, "Color1"), YString("143C78FF"));
    EXPECT_EQ(Attribute(*colors, "Color4"), YString("102030FF"));

    // Only "Color2" present: colour 2 changes, the others keep theirs.
    YXMLNode partial(nullptr, YString("Analyzer"));
    Set(*partial.GetOrAddSubItem(YString("Colors")), "Color2", YVariant(YString("11223344")));
    YMBAnalyzer loaded;
    loaded.Store(YStoreContext{0, &partial});
    EXPECT_EQ(loaded.Settings().sonogramColors.colors[2], YColor::FromRGBA(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(loaded.Settings().sonogramColors.colors[1].Value(), 0xFF143C78u);
    // Colour 2 still holds the value from the partial load, so this shows that a missing element
    // resets the colours, unlike a missing attribute inside a present one.
    loaded.Store(YStoreContext{0, &defaults});
    EXPECT_TRUE(loaded.Settings().sonogramColors.IsDefault()) << "no element loads the defaults";
}

TEST(YMBAnalyzerStoreTest, TheGraphsViewRangeIsStoredUnderZoomOnlyWhenZoomed)
{
    YMBAnalyzer analyzer;
    YXMLNode plain(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{YStoreContext::kSave, &plain});
    EXPECT_EQ(plain.FindSubItem(YString("Zoom")), nullptr);

    // One changed bound and one lock are enough to have the element written, and the lock is
    // stored under the short key "LY".
    analyzer.Settings().zoom.minX = 0.25;
    analyzer.Settings().zoom.lockY = 1;
    YXMLNode zoomed(nullptr, YString("Analyzer"));
    analyzer.Store(YStoreContext{YStoreContext::kSave, &zoomed});
    const YXMLNode* zoom = zoomed.FindSubItem(YString("Zoom"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(Attribute(*zoom, "MinX").ToDouble(), 0.25);
    EXPECT_EQ(Attribute(*zoom, "LY"), YString("1"));

    YMBAnalyzer loaded;
    loaded.Store(YStoreContext{0, &zoomed});
    EXPECT_EQ(loaded.Settings().zoom, analyzer.Settings().zoom);
    // The analyzer is still zoomed from the previous load, so the full range has to come from the
    // missing element.
    loaded.Store(YStoreContext{0, &plain});
    EXPECT_EQ(loaded.Settings().zoom, YGraphViewRange()) << "no Zoom element: the whole graph";
}

TEST(YMBAnalyzerStoreTest, DamagedStylesLoadAsTheNearestSoundOnesAndADamagedCurveIsRefused)
{
    struct Case
    {
        YVariant opacity;
        YVariant width;
        float expectedOpacity;
        int32_t expectedWidth;
    };
    // Numbers outside the range go to the nearer limit. NaN has no nearer limit, as every ordering
    // comparison with it is false, so the opacity takes its default of 1 while the valid width 4
    // beside it is kept.
    const Case cases[] = {
        {YVariant(-0.5f), YVariant(-3), 0.0f, 0},
        {YVariant(7.0f), YVariant(100000), 1.0f, YAnalyzerCurveStyle::kMaxLineWidth},
        {YVariant(std::nanf("")), YVariant(4), 1.0f, 4},
    };
    for (const Case& c : cases)
    {
        YMBAnalyzer analyzer;
        YXMLNode node(nullptr, YString("Analyzer"));
        YXMLNode* plot = node.GetOrAddSubItem(YString("AP1"));
        Set(*plot, "Fill", c.opacity);
        Set(*plot, "Line", c.opacity);
        Set(*plot, "LineWidth", c.width);
        analyzer.Store(YStoreContext{0, &node});
        const YAnalyzerCurveStyle& style = analyzer.Settings().plotStyles[1];
        EXPECT_EQ(style.fill, c.expectedOpacity) << c.expectedWidth;
        EXPECT_EQ(style.line, c.expectedOpacity) << c.expectedWidth;
        EXPECT_EQ(style.lineWidth, c.expectedWidth);
    }

    // A curve holding a number that is not finite, at the stored length or another, leaves the
    // curve as it was.
    for (int32_t count : {1024, 300})
    {
        YMBAnalyzer analyzer;
        for (float& v : analyzer.Settings().comparison.values)
            v = 0.25f;
        std::vector<float> damaged(static_cast<std::size_t>(count), 2.0f);
        // The bad number comes last, so a load that copied values while checking them would
        // already have overwritten the start of the curve. A length of 1024 needs no resampling
        // and 300 does, so both ways in are covered.
        damaged[static_cast<std::size_t>(count - 1)] = std::numeric_limits<float>::infinity();
        YXMLNode node(nullptr, YString("Analyzer"));
        Set(node, "ComparisonEnable", YVariant(static_cast<int8_t>(1)));
        node.GetOrAddSubItem(YString("Comparison"))
            ->SetValueData(damaged.data(), static_cast<int64_t>(4 * damaged.size()), false);
        analyzer.Store(YStoreContext{0, &node});
        EXPECT_EQ(analyzer.Settings().comparison.values[0], 0.25f) << count;
        EXPECT_EQ(analyzer.Settings().comparison.values[1023], 0.25f) << count;
    }
}

TEST(YMBAnalyzerStoreTest, AmountsThatAreNotNumbersLoadAsTheirDefaults)
{
    YXMLNode node(nullptr, YString("Analyzer"));
    const double nan = std::nan("");
    Set(node, "TimeResolution", YVariant(nan));
    // This is the one real number in the set: 7 is limited to 1, whereas the NaN amounts take
    // their defaults.
    Set(node, "PeakDetection", YVariant(7.0));
    Set(node, "PeakDetectionThreshold", YVariant(nan));
    Set(node, "Deharmonize", YVariant(nan));
    Set(node, "AverageLength", YVariant(nan));
    Set(*node.GetOrAddSubItem(YString("Prefiltering")), "Depth", YVariant(nan));
    YMBAnalyzer analyzer;
    analyzer.Store(YStoreContext{0, &node});
    const YAnalyzerSettings& s = analyzer.Settings();
    EXPECT_EQ(s.timeResolution, 0.0);
    EXPECT_EQ(s.peakDetection, 1.0);
    EXPECT_EQ(s.peakDetectionThreshold, -40.0);
    EXPECT_EQ(s.deharmonize, 0.0);
    EXPECT_EQ(s.averageLength, 0.3);
    EXPECT_EQ(s.prefilteringDepth, 1.0);
    // The window length depends on the time resolution, so a NaN kept there would reach this
    // set-up. With the default of 0 the window spans the whole frame of 2^12 = 4096 points.
    analyzer.UpdateAnalyzer(48000.0, true);
    EXPECT_EQ(analyzer.WindowLength(), 4096);
}

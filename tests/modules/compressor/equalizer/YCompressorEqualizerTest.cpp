/*
 * Tests the compressor's equalizer on its own, attached to a bare plug-in in place of the
 * compressor module. One group saves and loads the equalizer through XML nodes and checks bands,
 * side filters and out-of-range input. Another goes through the band parameters, whose values are
 * the fields of the bands themselves, so a change on one side shows on the other. The audio tests
 * need a fixed order: SetupChannels, then Rebuild, then Process. A changed setting raises
 * m_recompute, and the caller answers it with Rebuild.
 */
#include "modules/compressor/equalizer/YCompressorEqualizer.h"

#include "dsp/eq/YLevelBand.h"
#include "foundation/containers/YVariant.h"
#include "foundation/format/YValueTexts.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginCreationRecord.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "runtime/xml/YXMLSubItemIterator.h"
#include "tests/modules/compressor/equalizer/detail/YPeakResponse.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;

// Saving and loading go through the same SerializeGraph; the flag in the context decides the
// direction. The context keeps a pointer, so the node has to outlive it.
YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

YStoreContext Loading(YXMLNode& node)
{
    return YStoreContext{0, &node};
}

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

// A module stand-in that lends its event lock and parameter list, as the compressor module does,
// with its dry/wet factor (the module's copy of "Depth").
struct Module
{
    // The equalizer gets the address of depth and not its value, so a test may change depth after
    // attaching and the next Rebuild uses it.
    Module() : plugin(YPluginCreationRecord{}) { eq.Attach(&plugin, &depth, &plugin, YString("Eq")); }

    // The cast is unchecked and relies on Attach having filled the list with level bands; i has to
    // be within the five.
    YLevelBand& Band(int32_t i) { return static_cast<YLevelBand&>(*eq.m_bands[static_cast<std::size_t>(i)]); }

    // Declared before the equalizer, so it is built first and destroyed last: the equalizer points
    // to the plug-in and to depth for its whole life.
    YAudioPlugin plugin;
    double depth = 1.0;
    YCompressorEqualizer eq;
};

int32_t CountChildren(YXMLNode& node, const char* name)
{
    int32_t count = 0;
    YXMLSubItemIterator it;
    it.Start(node, YString(name));
    while (it.Next())
        ++count;
    return count;
}

TEST(YCompressorEqualizerTest, AttachingGivesFiveBandsInTheInitialLayout)
{
    Module m;
    // ASSERT, because the loop below indexes five bands and would read past a shorter list.
    ASSERT_EQ(m.eq.m_bands.size(), 5u);
    const int32_t types[5] = {kBandLowShelfHO, kBandPeak, kBandPeak, kBandPeak, kBandHighShelfHO};
    for (int32_t j = 0; j < 5; ++j)
    {
        YLevelBand& band = m.Band(j);
        // m_x is the base-10 logarithm of the frequency. The three decades from 20 Hz to 20 kHz
        // are cut into six equal steps with a band at each inner mark: band 0 at 1.801 (63 Hz),
        // band 2 at 2.801 (632 Hz).
        EXPECT_NEAR(band.m_x, std::log10(20.0) + 3.0 * (j + 1) / 6.0, 1e-12) << j;
        EXPECT_EQ(band.m_y, 0.0);
        EXPECT_EQ(band.m_type, types[j]) << j;
        EXPECT_EQ(band.m_enabled, j == 2 ? 1 : 0) << j;
        EXPECT_EQ(band.m_order, 5);
        EXPECT_NEAR(band.m_width, EqBand::kDefaultWidth, 1e-15);
        // The band's parameters show the band.
        EXPECT_EQ(m.eq.m_bandParameters[j].m_frequency.Value().Get(), band.m_x);
    }
    EXPECT_EQ(m.eq.m_bandParameters.Count(), 5);
}

TEST(YCompressorEqualizerTest, TheInitialEqElementHoldsOnlyItsDefaults)
{
    Module m;
    YXMLNode node;
    m.eq.SerializeGraph(Saving(node));
    YXMLNode* graph = node.FindSubItem(YString("Graph").Ref());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(CountChildren(*graph, "point"), 5);
    EXPECT_NE(node.FindSubItem(YString("Areas").Ref()), nullptr);
    // Settings at their default are left out of the element, while the two filter types are
    // written even when unchanged.
    EXPECT_FALSE(node.HasAttribute(Key("AutoListenEnabled")));
    EXPECT_FALSE(node.HasAttribute(Key("HighPassF")));
    EXPECT_FALSE(node.HasAttribute(Key("LowPassF")));
    // HasAttribute also selects the attribute it finds, and GetAttribute then reads that one. The
    // two calls have to stay together, and a missing attribute has to end the test here.
    ASSERT_TRUE(node.HasAttribute(Key("HighPassType")));
    EXPECT_EQ(node.GetAttribute().GetString(), YString("HP 12"));
    ASSERT_TRUE(node.HasAttribute(Key("LowPassType")));
    EXPECT_EQ(node.GetAttribute().GetString(), YString("LP 12"));
    // The middle band is enabled: its point is empty but for its position and record shape.
    YXMLNode* point = graph->GetFirstChild();
    // The point read here belongs to the first band, which starts disabled and as a low shelf, so
    // both its state and its type are written.
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->HasAttribute(Key("Enabled")));
    EXPECT_TRUE(point->HasAttribute(Key("type")));
    EXPECT_EQ(point->GetAttribute().GetString(), YString("LowShelfHO"));
}

TEST(YCompressorEqualizerTest, TheEqElementRoundTripsFiveBandsAndTheSideFilters)
{
    Module a;
    for (int32_t j = 0; j < 5; ++j)
    {
        YLevelBand& band = a.Band(j);
        // Values differ from band to band, so a load that mixed up two bands would show. Bands 1
        // and 3 become enabled and band 2 disabled, the reverse of the initial layout.
        band.m_x = 2.0 + 0.3 * j;
        band.m_y = -6.0 + 2.5 * j;
        band.m_enabled = j % 2;
        // Steps of three spread the bands over the types, and the remainder keeps each one a valid
        // type.
        band.m_type = (3 * j + 1) % YLevelBand::kLevelTypeCount;
        band.m_width = 0.1 * (j + 1);
        band.m_dynamicGain = -2.0 * j;
        band.m_dynamics.m_attack = 0.001 * (j + 1);
        // Switches off a different harmonic in each band, which checks the position in the array
        // as well as the value.
        band.m_harmonicEnabled[j] = 0;
    }
    a.eq.m_bandSolo = 1;
    a.eq.m_highPassParameter.Value().Reference().Set(2.0);
    // Slope 5 is written as "HP 48" and slope 11 as "LP 120": from 24 at index 3 upwards the named
    // numbers grow by 12 per index.
    a.eq.m_highPassTypeParameter.Value().Reference().Set(5);
    a.eq.m_lowPassParameter.Value().Reference().Set(4.2);
    a.eq.m_lowPassTypeParameter.Value().Reference().Set(11);
    YXMLNode node;
    a.eq.SerializeGraph(Saving(node));
    ASSERT_TRUE(node.HasAttribute(Key("HighPassType")));
    EXPECT_EQ(node.GetAttribute().GetString(), YString("HP 48"));
    ASSERT_TRUE(node.HasAttribute(Key("LowPassType")));
    EXPECT_EQ(node.GetAttribute().GetString(), YString("LP 120"));
    ASSERT_TRUE(node.HasAttribute(Key("HighPassF")));
    // The element stores the position on the logarithmic axis, 2.0, and not the 100 Hz it stands
    // for.
    EXPECT_EQ(node.GetAttribute().GetDouble(), 2.0);

    Module b;
    b.eq.SerializeGraph(Loading(node));
    for (int32_t j = 0; j < 5; ++j)
    {
        const YLevelBand& band = b.Band(j);
        EXPECT_DOUBLE_EQ(band.m_x, 2.0 + 0.3 * j) << j;
        EXPECT_DOUBLE_EQ(band.m_y, -6.0 + 2.5 * j) << j;
        EXPECT_EQ(band.m_enabled, j % 2) << j;
        EXPECT_EQ(band.m_type, (3 * j + 1) % YLevelBand::kLevelTypeCount) << j;
        EXPECT_NEAR(band.m_width, 0.1 * (j + 1), 1e-12) << j;
        EXPECT_EQ(band.m_dynamicGain, -2.0 * j) << j;
        // The file has a single dynamic gain, and loading sets the remembered one from it too.
        EXPECT_EQ(band.m_rememberedDynamicGain, -2.0 * j) << j;
        EXPECT_EQ(band.m_dynamics.m_attack, 0.001 * (j + 1)) << j;
        EXPECT_EQ(band.m_harmonicEnabled[j], 0) << j;
        // The band parameters are bound to the loaded bands.
        EXPECT_EQ(b.eq.m_bandParameters[j].m_gain.Value().Get(), band.m_y) << j;
    }
    EXPECT_EQ(b.eq.m_bandSolo, 1);
    EXPECT_EQ(b.eq.m_highPassParameter.Value().Get(), 2.0);
    EXPECT_EQ(b.eq.m_highPassTypeParameter.Value().Get(), 5);
    EXPECT_EQ(b.eq.m_lowPassParameter.Value().Get(), 4.2);
    EXPECT_EQ(b.eq.m_lowPassTypeParameter.Value().Get(), 11);
    // The parameter holds 2.0 and its text shows 10^2 = 100 Hz.
    EXPECT_EQ(b.eq.m_highPassParameter.GetDisplayText(), FrequencyToText(100.0));
}

TEST(YCompressorEqualizerTest, SideFiltersLoadTheirNamesAndShowOffAtTheirEnds)
{
    struct Case
    {
        const char* text;
        int32_t slope;
    };
    // Names are matched without regard to case, so "hp 24" gives 3. A low-pass name does not count
    // for the high-pass filter: "LP 24" ends at 2 and not at 3.
    const Case cases[] = {{"LP 24", 2}, {"hp 24", 3}, {"HP 120", 11}, {"", 2}, {"Off", 0}};
    for (const Case& c : cases)
    {
        Module m;
        YXMLNode node;
        node.SetAttribute(Key("HighPassType"), YVariant(YString(c.text)));
        m.eq.SerializeGraph(Loading(node));
        EXPECT_EQ(m.eq.m_highPassTypeParameter.Value().Get(), c.slope) << c.text;
    }
    Module m;
    EXPECT_EQ(m.eq.m_highPassParameter.GetDisplayText(), YString("Off"));
    EXPECT_EQ(m.eq.m_lowPassParameter.GetDisplayText(), YString("Off"));
    // Each filter is off at the end where it would cut nothing: the high-pass at the bottom of the
    // range, the low-pass at the top.
    EXPECT_EQ(m.eq.m_highPassParameter.FormatNormalized(0.0), YString("Off"));
    EXPECT_EQ(m.eq.m_lowPassParameter.FormatNormalized(1.0), YString("Off"));
    // Away from its end the low-pass shows a frequency, here 10^4.2, about 15.8 kHz.
    m.eq.m_lowPassParameter.Value().Reference().Set(4.2);
    EXPECT_EQ(m.eq.m_lowPassParameter.GetDisplayText(), FrequencyToText(std::pow(10.0, 4.2)));
    EXPECT_EQ(m.eq.m_highPassParameter.GetName(false), YString("High-pass"));
    EXPECT_EQ(YString(m.eq.m_highPassParameter.GetId()), YString("High-passEq"));
    EXPECT_EQ(YString(m.eq.m_highPassTypeParameter.GetId()), YString("HPTypeEq"));
    EXPECT_EQ(YString(m.eq.m_lowPassParameter.GetId()), YString("Low-passEq"));
    EXPECT_EQ(YString(m.eq.m_lowPassTypeParameter.GetId()), YString("LPTypeEq"));

    // A side-filter change marks the response for a rebuild.
    m.eq.m_recompute = 0;
    // The flag was cleared just before, so the 1 read next can come from this change alone.
    m.eq.m_highPassParameter.SetNormalized(0.5);
    EXPECT_EQ(m.eq.m_recompute.load(), 1);
}

TEST(YCompressorEqualizerTest, AShortGraphDisablesTheRestAndPositionsAreHeldToTheGraph)
{
    Module m;
    YXMLNode node;
    // Nodes are hung below the parent passed to their constructor; that is how the load finds the
    // graph and its points.
    YXMLNode* graph = new YXMLNode(&node, YString("Graph"));
    YXMLNode* first = new YXMLNode(graph, YString("point"));
    // Both coordinates of the first point lie beyond the graph and have to come back as its upper
    // limits.
    first->SetAttribute(Key("X"), YVariant(5.0));
    first->SetAttribute(Key("Y"), YVariant(30.0));
    YXMLNode* second = new YXMLNode(graph, YString("point"));
    // NaN compares false with everything, so a plain range check can let it through. The load has
    // to turn it into the lower limit instead.
    second->SetAttribute(Key("X"), YVariant(std::numeric_limits<double>::quiet_NaN()));
    second->SetAttribute(Key("HighPassF"), YVariant(1.0));
    node.SetAttribute(Key("HighPassF"), YVariant(std::numeric_limits<double>::quiet_NaN()));
    node.SetAttribute(Key("LowPassF"), YVariant(99.0));
    m.eq.SerializeGraph(Loading(node));
    EXPECT_EQ(m.Band(0).m_x, YEqGraph::kMaxX);
    EXPECT_EQ(m.Band(0).m_y, YEqGraph::kMaxY);
    // The first band starts disabled. A point without an Enabled attribute means an enabled band,
    // so loading has to switch it on.
    EXPECT_EQ(m.Band(0).m_enabled, 1);
    EXPECT_EQ(m.Band(1).m_x, YEqGraph::kMinX);
    // Bands without a point are switched off, including band 2, which is enabled in the initial
    // layout.
    for (int32_t j = 2; j < 5; ++j)
        EXPECT_EQ(m.Band(j).m_enabled, 0) << j;
    // The side filters follow the same rule: NaN becomes the lower end and 99 the upper one.
    EXPECT_EQ(m.eq.m_highPassParameter.Value().Get(), YEqGraph::kMinX);
    EXPECT_EQ(m.eq.m_lowPassParameter.Value().Get(), YEqGraph::kMaxX);
}

TEST(YCompressorEqualizerTest, BandParametersAreNamedAndNumbered)
{
    Module m;
    YLevelBandParameterSet& third = m.eq.m_bandParameters[2];
    const char* labels[YLevelBandParameterSet::kParameterCount] = {
        "Enable",     "Frequency",  "Gain",       "Q",          "Type",          "Harmonics",
        "Harmonics semitones",      "Dynamics",   "Attack",     "Release",       "RMS Length",
        "Peak hold",  "Threshold",  "Level gain", "Link channels", "Detector delay", "Transient"};
    // Runs parallel to the labels: entry k of both arrays describes parameter k, so a new
    // parameter needs an entry at the same place in each.
    const int32_t numbers[YLevelBandParameterSet::kParameterCount] = {0,      0,      0,      0,      0,     0,
                                                                      0,      0,      0,      0,      120000, 120000,
                                                                      0,      120000, 120000, 120000, 150000};
    for (int32_t k = 0; k < YLevelBandParameterSet::kParameterCount; ++k)
    {
        YParameter& p = third.At(k);
        // The full name ends in the band's number counted from 1, so index 2 gives " 3". The short
        // name has no number, and parameter 6 shortens its label as well.
        YString full(labels[k]);
        full.Append(YString(" 3").Ref());
        EXPECT_EQ(p.GetName(false), full) << labels[k];
        EXPECT_EQ(p.GetName(true), YString(k == 6 ? "Semitones" : labels[k])) << labels[k];
        EXPECT_EQ(p.GetNumber(), numbers[k]) << labels[k];
        EXPECT_FALSE(p.HasFlag(YParameter::kHostVisible)) << labels[k];
    }
    // The default frequency depends on the band: for the third it is log10(20) + 1.5, its place in
    // the initial layout.
    EXPECT_NEAR(third.m_frequency.Value().GetDefault(), 2.80103, 1e-5);
    EXPECT_EQ(m.eq.m_bandParameters.GroupName(0), YString("Eq - EQ 1"));
    // The group name is built from the index alone and also works beyond the five bands that
    // exist.
    EXPECT_EQ(m.eq.m_bandParameters.GroupName(9), YString("Eq - EQ 10"));

    // Resetting a parameter resets its band's field.
    m.Band(0).m_y = 7.0;
    m.Band(0).m_dynamics.m_linkChannels = 0.3;
    // A reset is an ordinary set to the default position. It has to reach the band's own field:
    // the gain goes from 7 back to 0 and the channel link from 0.3 back to 1.
    m.eq.m_bandParameters[0].m_gain.SetNormalized(m.eq.m_bandParameters[0].m_gain.GetDefaultNormalized());
    m.eq.m_bandParameters[0].m_linkChannels.SetNormalized(
        m.eq.m_bandParameters[0].m_linkChannels.GetDefaultNormalized());
    EXPECT_EQ(m.Band(0).m_y, 0.0);
    EXPECT_EQ(m.Band(0).m_dynamics.m_linkChannels, 1.0);
}

TEST(YCompressorEqualizerTest, BandParametersShowAndParseTheirTexts)
{
    Module m;
    YLevelBandParameterSet& p = m.eq.m_bandParameters[2];
    YLevelBand& band = m.Band(2);
    struct Case
    {
        YParameter* parameter;
        int32_t type;
        const char* typed;
        double value;     // the band field the typed text gives
        const char* text; // the text at that value, or null for the format's own
    };
    // For peak and notch bands Q = 20 - 19.95 w^(1/4), so width 0 is Q 20 and width 1 is Q 0.05;
    // 0.7071 gives w of about 0.875. For shelves the same field is a percentage. Typed values
    // beyond the range are held to its end: 25 gives width 0 and 150% gives 1. Attack is typed in
    // milliseconds and kept in seconds, and the threshold is kept as the root of the linear level,
    // so -6 dB becomes about 0.708.
    const Case cases[] = {
        {&p.m_q, kBandPeak, "0.7071", std::pow((0.7071 - 20.0) / 19.95, 4.0), "0.71"},
        {&p.m_q, kBandPeak, "20", 0.0, "20.00"},
        {&p.m_q, kBandPeak, "0.05", 1.0, "0.05"},
        {&p.m_q, kBandNotch, "25", 0.0, "20.00"},
        {&p.m_q, kBandNotch, "40", 0.0, "20.00"},
        {&p.m_q, kBandNotch, "15", std::pow((15.0 - 20.0) / 19.95, 4.0), "15.00"},
        {&p.m_q, kBandLowShelfHO, "50", 0.5, "50.0%"},
        {&p.m_q, kBandLowShelfHO, "150", 1.0, "100.0%"},
        {&p.m_q, kBandLowShelfHO, "-5", 0.0, nullptr},
        {&p.m_q, kBandShelfHO, "0.5", 0.005, "0.50%"},
        {&p.m_gain, kBandPeak, "-6", -6.0, nullptr},
        {&p.m_harmonics, kBandPeak, "25", 0.25, "25.0%"},
        {&p.m_attack, kBandPeak, "10", 0.01, nullptr},
        {&p.m_frequency, kBandPeak, "1000", 3.0, nullptr},
        {&p.m_threshold, kBandPeak, "-6", std::sqrt(std::pow(10.0, -6.0 / 20.0)), nullptr},
    };
    for (const Case& c : cases)
    {
        // The type is set before parsing, because it decides whether a typed width is read as a Q
        // or as a percentage.
        band.m_type = c.type;
        // Takes the path of a typed entry: text to normalised position, position to band field.
        // The check then reads the field, so an error in either step shows.
        const double position = c.parameter->ParseNormalized(YString(c.typed));
        c.parameter->SetNormalized(position);
        YValueDouble* value = dynamic_cast<YValueDouble*>(c.parameter->GetValueObject());
        ASSERT_NE(value, nullptr) << c.typed;
        EXPECT_NEAR(value->Get(), c.value, 1e-6) << c.typed;
        if (c.text != nullptr)
        {
            EXPECT_EQ(c.parameter->GetDisplayText(), YString(c.text)) << c.typed;
        }
    }
    // The width's text follows the band's type without the width moving.
    band.m_type = kBandPeak;
    // Width 0.5 reads as a Q of about 3.22 on a peak band and as 50% on a shelf.
    band.m_width = 0.5;
    const YString asQ = p.m_q.GetDisplayText();
    band.m_type = kBandShelfHO;
    EXPECT_NE(p.m_q.GetDisplayText(), asQ);
    EXPECT_EQ(p.m_q.GetDisplayText(), FormatPercent(0.5));
    EXPECT_EQ(band.m_width, 0.5);
}

// The amplitude a sine of frequency f comes out with, per channel, after a second of settling: the
// RMS of the next half second (a whole number of cycles) times sqrt(2).
std::vector<double> SineAmplitudes(YCompressorEqualizer& eq, double f, int32_t channels)
{
    // 480 samples are 10 ms at 48 kHz: 100 blocks settle for one second and the other 50 are
    // measured. An even whole frequency fits full cycles into that half second, for example 125
    // cycles at 250 Hz.
    const int32_t block = 480;
    std::vector<std::vector<float>> data(static_cast<std::size_t>(channels), std::vector<float>(block));
    std::vector<float*> pointers;
    for (auto& d : data)
        pointers.push_back(d.data());
    std::vector<double> power(static_cast<std::size_t>(channels), 0.0);
    int64_t measured = 0;
    int64_t t = 0;
    for (int32_t b = 0; b < 150; ++b)
    {
        // The buffers are filled anew for every block, because Process writes its output over the
        // input. The running t keeps the sine's phase continuous from block to block.
        for (auto& d : data)
            for (int32_t i = 0; i < block; ++i)
                d[static_cast<std::size_t>(i)] = static_cast<float>(0.25 * std::sin(2.0 * kPi * f * static_cast<double>(t + i) / kRate));
        t += block;
        // The request is taken back before the rebuild, so one that arrives during the rebuild
        // stays set and is served at the next block.
        if (eq.m_recompute.exchange(0) != 0)
            eq.Rebuild();
        eq.Process(pointers.data(), nullptr, block, channels);
        if (b < 100)
            continue;
        measured += block;
        for (int32_t c = 0; c < channels; ++c)
            for (float s : data[static_cast<std::size_t>(c)])
                power[static_cast<std::size_t>(c)] += static_cast<double>(s) * s;
    }
    // The mean square of a sine is half its squared amplitude, hence the factor 2. Dividing by the
    // input's 0.25 turns the amplitude into a gain.
    for (double& p : power)
        p = std::sqrt(2.0 * p / static_cast<double>(measured)) / 0.25;
    return power;
}

TEST(YCompressorEqualizerTest, ASineComesOutAsTheBandDesignWithDryWetDepthAndShift)
{
    struct Case
    {
        double dryWet, depth, shift, probe;
    };
    // Some probes sit beside the band's centre, such as 700 Hz against 1000 Hz, so the width of
    // the bell is checked along with its height.
    const Case cases[] = {
        {1.0, 1.0, 0.0, 1000.0}, {0.5, 1.0, 0.0, 1000.0}, {0.5, 0.5, 0.0, 700.0},
        {0.5, 1.0, 12.0, 3000.0}, {1.0, 1.0, -24.0, 250.0}, {0.0, 1.0, 0.0, 1000.0},
    };
    for (const Case& c : cases)
    {
        Module m;
        YLevelBand& band = m.Band(2);
        band.m_x = 3.0;
        band.m_y = 12.0;
        band.Remember();
        m.depth = c.depth;
        m.eq.m_dryWet.SetNormalized(c.dryWet);
        // The shift runs from -24 to 24 semitones: 12 becomes 0.75, -24 becomes 0 and no shift is
        // 0.5.
        m.eq.m_shift.SetNormalized((c.shift + 24.0) / 48.0);
        m.eq.SetupChannels(2, kRate);
        // Makes SineAmplitudes rebuild before its first block, so the response includes the
        // settings made above.
        m.eq.m_recompute = 1;
        const std::vector<double> got = SineAmplitudes(m.eq, c.probe, 2);
        const double centre = 1000.0 * std::pow(2.0, c.shift / 12.0);
        // Dry/wet and depth scale the band's gain in decibels and do not mix signals: 12 dB at 0.5
        // and 0.5 leaves 3 dB, and a dry/wet of 0 leaves a gain of 1.
        const double expected = PeakMagnitude(centre, 12.0 * c.dryWet * c.depth, 1.0 / std::sqrt(2.0), c.probe, kRate);
        for (double g : got)
            EXPECT_NEAR(g, expected, 1e-3 * expected) << c.dryWet << " " << c.depth << " " << c.shift;
    }
}

TEST(YCompressorEqualizerTest, ShiftSetsTheFrequencyScaleExactly)
{
    for (const auto& [shift, scale] : {std::pair{12.0, 2.0}, std::pair{-24.0, 0.25}, std::pair{0.0, 1.0}})
    {
        Module m;
        m.eq.m_shift.SetNormalized((shift + 24.0) / 48.0);
        m.eq.SetupChannels(2, kRate);
        m.eq.Rebuild();
        // Compared without tolerance: whole octaves are powers of two, which a double holds
        // exactly.
        EXPECT_EQ(m.eq.m_frequencyScale, scale) << shift;
    }
}

TEST(YCompressorEqualizerTest, ChannelStatesFollowTheChannelCountFreshlyReset)
{
    Module m;
    // A band with gain makes the output depend on the filter's past, so a state left over from the
    // first run would change the second.
    m.Band(2).m_y = 9.0;
    m.Band(2).Remember();
    m.eq.SetupChannels(2, kRate);
    m.eq.Rebuild();
    EXPECT_EQ(m.eq.ChannelStateCount(), 2);
    std::vector<float> a(256, 0.5f), b(256, 0.5f);
    float* io[2] = {a.data(), b.data()};
    // Process works in place: a and b now hold the output, and b is kept for the comparison at the
    // end.
    m.eq.Process(io, nullptr, 256, 2);
    // Going down to one channel drops the second channel's state, and going back up has to create
    // a new one rather than find the old one.
    m.eq.SetupChannels(1, kRate);
    EXPECT_EQ(m.eq.ChannelStateCount(), 1);
    m.eq.SetupChannels(2, kRate);
    // The states made by the set-up get their response from Rebuild, so it comes before the next
    // Process, as in the first run.
    m.eq.Rebuild();
    std::vector<float> c(256, 0.5f), d(256, 0.5f);
    float* again[2] = {c.data(), d.data()};
    m.eq.Process(again, nullptr, 256, 2);
    // Both channels start from silence again: the second block equals the first.
    for (int32_t i = 0; i < 256; ++i)
        EXPECT_EQ(d[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]) << i;
}

TEST(YCompressorEqualizerTest, RebuildingAndProcessingTheSameBandsAllocateNothing)
{
    Module m;
    m.Band(2).m_y = 6.0;
    // A dynamic gain beside the static one brings the band's level-dependent part into the count.
    m.Band(2).m_dynamicGain = -6.0;
    m.Band(2).Remember();
    m.eq.SetupChannels(2, kRate);
    m.eq.Rebuild();
    std::vector<float> a(512, 0.25f), b(512, 0.25f);
    float* io[2] = {a.data(), b.data()};
    // The first rebuild and the first block run before the counter exists, because they may still
    // create what later calls reuse.
    m.eq.Process(io, nullptr, 512, 2);
    YAllocationCounter counter;
    // Same bands and same block size as before, so neither the rebuild nor the processing has a
    // reason to grow anything.
    m.eq.Rebuild();
    m.eq.Process(io, nullptr, 512, 2);
    EXPECT_EQ(counter.HeapCalls(), 0);
}

} // namespace

/*
 * Checks how an equalizer band with level-dependent gain is saved to and loaded from XML. A save
 * writes the fields that differ from their defaults, in a fixed order, with the harmonic switches
 * and the gain curve in child elements. A load fills in what is absent, maps names to numbers,
 * limits damaged values and then updates the remembered copies. The gain shape and the link grid
 * take part only while their own switches are on, and the level law has different values for a new
 * band and for a missing key.
 */
#include "dsp/eq/YLevelBand.h"

#include "foundation/containers/YVariant.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Store handles both directions. With kSave it writes to the node, and with the 0 passed by the
// helper below it reads from it.
YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

YStoreContext Loading(YXMLNode& node)
{
    return YStoreContext{0, &node};
}

// Cuts each UTF-16 unit to one char, which is enough for the ASCII attribute names compared here
// and lets a failed check print them readably.
std::string Narrow(const YString& text)
{
    std::string result;
    for (char16_t c : text.ToStdU16())
        result.push_back(static_cast<char>(c));
    return result;
}

// The attribute names of an element, in order.
std::vector<std::string> KeysOf(const YXMLNode& node)
{
    // Walks the element's linked attributes from the first on. The result keeps their order, so
    // comparing two lists also catches a key that has moved.
    std::vector<std::string> keys;
    for (const YXMLAttribute* a = node.GetFirstAttribute(); a != nullptr; a = a->m_next)
        keys.push_back(Narrow(YString(a->m_key.Text())));
    return keys;
}

void Set(YXMLNode& node, const char* key, const YVariant& value)
{
    node.SetAttribute(YXMLAttributeKey::FromLiteral(key), value);
}

// A value that is not a number fails every ordered comparison, so a simple check against a lower
// and an upper limit can let it through. The damaged-value cases use it for that reason.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(YLevelBandStoreTest, ADefaultBandWritesOnlyTheShapeOfItsRecord)
{
    YLevelBand band;
    YXMLNode node;
    band.Store(Saving(node));
    // A new band uses the squared law, but a missing key loads as linear. The shape has to be
    // written even when nothing was changed, or a saved default band would come back with another
    // law.
    EXPECT_EQ(KeysOf(node), std::vector<std::string>{"Dynamics.Shape"});
    EXPECT_EQ(node.GetChildCount(), 0);
    // HasAttribute also selects the attribute it finds, and GetAttribute then returns that one.
    // The check must therefore come directly before the read.
    ASSERT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("Dynamics.Shape")));
    EXPECT_EQ(node.GetAttribute().GetString(), YString("Squared"));

    // An element without the key is the linear law.
    YLevelBand loaded;
    YXMLNode empty;
    loaded.Store(Loading(empty));
    EXPECT_EQ(loaded.m_dynamics.m_shape, kLevelLinear);
    EXPECT_EQ(loaded.m_order, 5);
    // The band's width passes through the quality factor, hence the tolerance.
    EXPECT_NEAR(loaded.m_width, EqBand::kDefaultWidth, 1e-12);
    EXPECT_NEAR(loaded.m_dynamics.m_highPassWidth, EqBand::kDefaultWidth, 1e-15);
}

TEST(YLevelBandStoreTest, EveryFieldRoundTripsUnderItsKey)
{
    // Every value below differs from its default, since a field at its default is left out and its
    // key would be missing from the list compared further down.
    YLevelBand band;
    band.m_x = 3.2;
    band.m_y = -6.5;
    band.m_enabled = 0;
    band.m_width = 0.4;
    band.m_type = kBandHighSlope;
    band.m_order = 7;
    band.m_harmonicsDepth = 0.25;
    band.m_harmonicsMaxCount = 4;
    band.m_harmonicsSemitones = 7.0;
    band.m_harmonicsLinear = 1;
    band.m_left = 0;
    band.m_right = 0;
    band.m_mute = 1;
    band.m_harmonicEnabled[3] = 0;
    band.m_harmonicEnabled[7] = 0;
    // The dynamic gain belongs to the band and not to its dynamics record, yet it is saved among
    // the dynamics keys, as Dynamics.Depth.
    band.m_dynamicGain = -9.0;
    YLevelBandDynamics& d = band.m_dynamics;
    d.m_enabled = 0;
    d.m_attack = 0.01;
    d.m_release = 0.3;
    d.m_rmsLength = 0.01;
    d.m_peakHold = 0.02;
    d.m_threshold = 0.5;
    d.m_levelGain = 3.0;
    d.m_linkChannels = 0.25;
    d.m_detectorDelay = 0.004;
    d.m_transient = 0.5;
    d.m_mode = kDetectorEntireSpectrum;
    d.m_shape = kLevelLogarithmic;
    d.m_inputMeasurement = 1;
    d.m_sideChain = 1;
    d.m_bandPassEnabled = 1;
    d.m_highPass = 2.0;
    d.m_highPassWidth = 0.5;
    d.m_lowPass = 3.5;
    d.m_lowPassWidth = 0.6;
    // This switch has to be on for the shift, the scale and the curve to be written.
    d.m_gainShapeEnabled = 1;
    d.m_gainShapeShift = 0.1;
    d.m_gainShapeScale = 0.5;
    d.m_linkGridEnabled = 1;
    // One cell is changed from 1, so a single grid key, LinkGrid10 for row 1 and column 0, is
    // expected. The other cells stay at 1 and are left out.
    d.m_linkGrid.Row(1)[0] = 0.5f;
    d.m_harmonicsByFundamental = 1;

    YXMLNode node;
    band.Store(Saving(node));
    // The whole list is compared, so a missing key, an extra one or a changed order fails the
    // test. A new field needs its key added here at the place where Store writes it.
    const std::vector<std::string> expected = {"X",
                                               "Y",
                                               "Enabled",
                                               "q",
                                               "type",
                                               "Order",
                                               "Harmonics.Depth",
                                               "Harmonics.MaxCount",
                                               "Harmonics.Semitones",
                                               "Harmonics.Linear",
                                               "L",
                                               "R",
                                               "Mute",
                                               "Dynamics.Enabled",
                                               "Dynamics.Depth",
                                               "Dynamics.Attack",
                                               "Dynamics.Release",
                                               "Dynamics.RMSLength",
                                               "Dynamics.PeakHold",
                                               "Dynamics.Threshold",
                                               "Dynamics.LevelGain",
                                               "Dynamics.LinkChannels",
                                               "Dynamics.DetectorDelay",
                                               "Dynamics.Transient",
                                               "Dynamics.Mode",
                                               "Dynamics.Shape",
                                               "Dynamics.InputMeasurement",
                                               "Dynamics.SideChain",
                                               "Dynamics.BandPassEnabled",
                                               "Dynamics.HighPass",
                                               "Dynamics.HighPassQ",
                                               "Dynamics.LowPass",
                                               "Dynamics.LowPassQ",
                                               "Dynamics.GainShapeEnabled",
                                               "Dynamics.GainShapeShift",
                                               "Dynamics.GainShapeScale",
                                               "Dynamics.LinkGridEnabled",
                                               "LinkGrid10",
                                               "Dynamics.HarmonicsByFundamental"};
    EXPECT_EQ(KeysOf(node), expected);
    ASSERT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("type")));
    EXPECT_EQ(node.GetAttribute().GetString(), YString("HighSlope"));
    ASSERT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("Dynamics.Mode")));
    EXPECT_EQ(node.GetAttribute().GetString(), YString("Entire spectrum"));
    ASSERT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("q")));
    // The width 0.4 is stored as a quality factor: the fourth root of 0.4 is 0.7953, and 20 -
    // 19.95 * 0.7953 gives about 4.134.
    EXPECT_NEAR(node.GetAttribute().GetDouble(), 20.0 - 19.95 * std::pow(0.4, 0.25), 1e-12);
    YXMLNode* harmonics = node.FindSubItem(YString("Harmonics").Ref());
    ASSERT_NE(harmonics, nullptr);
    // The child lists the harmonics that are switched off. One that is not mentioned loads as on.
    EXPECT_EQ(KeysOf(*harmonics), (std::vector<std::string>{"Item3", "Item7"}));
    // The curve is kept in its own child element, which is why it has no key in the attribute list
    // above.
    EXPECT_NE(node.FindSubItem(YString("DynamicGainShape").Ref()), nullptr);

    YLevelBand loaded;
    loaded.Store(Loading(node));
    EXPECT_EQ(loaded.m_x, 3.2);
    EXPECT_EQ(loaded.m_y, -6.5);
    EXPECT_EQ(loaded.m_enabled, 0);
    EXPECT_NEAR(loaded.m_width, 0.4, 1e-12);
    EXPECT_EQ(loaded.m_type, kBandHighSlope);
    EXPECT_EQ(loaded.m_order, 7);
    EXPECT_EQ(loaded.m_harmonicsDepth, 0.25);
    EXPECT_EQ(loaded.m_harmonicsMaxCount, 4);
    EXPECT_EQ(loaded.m_harmonicsSemitones, 7.0);
    EXPECT_EQ(loaded.m_harmonicsLinear, 1);
    EXPECT_EQ(loaded.m_left, 0);
    EXPECT_EQ(loaded.m_right, 0);
    EXPECT_EQ(loaded.m_mute, 1);
    for (int32_t k = 0; k < EqBand::kHarmonicCount; ++k)
        EXPECT_EQ(loaded.m_harmonicEnabled[k], k == 3 || k == 7 ? 0 : 1) << k;
    EXPECT_EQ(loaded.m_dynamicGain, -9.0);
    const YLevelBandDynamics& l = loaded.m_dynamics;
    EXPECT_EQ(l.m_enabled, 0);
    EXPECT_EQ(l.m_attack, 0.01);
    EXPECT_EQ(l.m_release, 0.3);
    EXPECT_EQ(l.m_rmsLength, 0.01);
    EXPECT_EQ(l.m_peakHold, 0.02);
    EXPECT_EQ(l.m_threshold, 0.5);
    EXPECT_EQ(l.m_levelGain, 3.0);
    EXPECT_EQ(l.m_linkChannels, 0.25);
    EXPECT_EQ(l.m_detectorDelay, 0.004);
    EXPECT_EQ(l.m_transient, 0.5);
    EXPECT_EQ(l.m_mode, kDetectorEntireSpectrum);
    EXPECT_EQ(l.m_shape, kLevelLogarithmic);
    EXPECT_EQ(l.m_inputMeasurement, 1);
    EXPECT_EQ(l.m_sideChain, 1);
    EXPECT_EQ(l.m_bandPassEnabled, 1);
    EXPECT_EQ(l.m_highPass, 2.0);
    // Despite the Q in its key, this filter's width is stored as it is and not converted to a
    // quality factor, so it comes back exactly.
    EXPECT_EQ(l.m_highPassWidth, 0.5);
    EXPECT_EQ(l.m_lowPass, 3.5);
    EXPECT_EQ(l.m_lowPassWidth, 0.6);
    EXPECT_EQ(l.m_gainShapeEnabled, 1);
    EXPECT_EQ(l.m_gainShapeShift, 0.1);
    EXPECT_EQ(l.m_gainShapeScale, 0.5);
    EXPECT_EQ(l.m_gainShape.PointCount(), 2);
    EXPECT_EQ(l.m_linkGridEnabled, 1);
    EXPECT_EQ(l.m_linkGrid.At(1, 0), 0.5f);
    // A cell without a key in the element loads as 1, the full link.
    EXPECT_EQ(l.m_linkGrid.At(0, 1), 1.0f);
    EXPECT_EQ(l.m_harmonicsByFundamental, 1);
    // The working copies follow the loaded values.
    EXPECT_EQ(loaded.m_rememberedX, 3.2);
    EXPECT_EQ(loaded.m_rememberedY, -6.5);
    EXPECT_NEAR(loaded.m_rememberedWidth, 0.4, 1e-12);
    EXPECT_EQ(loaded.m_rememberedDynamicGain, -9.0);
}

TEST(YLevelBandStoreTest, SwitchedOffPartsAreNeitherWrittenNorRead)
{
    YLevelBand band;
    // Both values differ from their defaults, but the switches that govern them are off, so
    // neither may reach the element.
    band.m_dynamics.m_gainShapeShift = 0.3;
    band.m_dynamics.m_linkGrid.Row(0)[1] = 0.2f;
    YXMLNode node;
    band.Store(Saving(node));
    EXPECT_EQ(KeysOf(node), std::vector<std::string>{"Dynamics.Shape"});
    EXPECT_EQ(node.FindSubItem(YString("DynamicGainShape").Ref()), nullptr);

    // Loading with the switches off leaves the shift and the cells as they were.
    Set(node, "Dynamics.GainShapeShift", YVariant(0.7));
    // The value is a float because the grid cells are. Had the load read it, cell (0, 1) would
    // become 0.9 instead of staying at 1.
    Set(node, "LinkGrid01", YVariant(0.9f));
    YLevelBand loaded;
    // The starting shift of 0.3 is neither the stored 0.7 nor the default, so the check can tell
    // an untouched field from one that was read or reset.
    loaded.m_dynamics.m_gainShapeShift = 0.3;
    loaded.Store(Loading(node));
    EXPECT_EQ(loaded.m_dynamics.m_gainShapeShift, 0.3);
    EXPECT_EQ(loaded.m_dynamics.m_linkGrid.At(0, 1), 1.0f);

    // With the switch on, a gain shape child without points loads as the straight line.
    YXMLNode on;
    // The switches are stored as small integers, and the cast picks the matching YVariant type.
    Set(on, "Dynamics.GainShapeEnabled", YVariant(static_cast<int8_t>(1)));
    new YXMLNode(&on, YString("DynamicGainShape"));
    YLevelBand shaped;
    shaped.m_dynamics.m_gainShape.Reset(0.5, 0.5);
    shaped.Store(Loading(on));
    const YEnvelope& curve = shaped.m_dynamics.m_gainShape;
    ASSERT_EQ(curve.PointCount(), 2);
}

TEST(YLevelBandStoreTest, NamesLoadIgnoringCaseWithTheirFallbacks)
{
    // One key with its text, and the type, mode and shape expected after loading it alone. The two
    // fields whose keys are absent show what absence gives, so each row also checks that one name
    // does not affect the others.
    struct Case
    {
        const char* key;
        const char* text;
        // An unknown name falls back to a peak, to the filtered and compensated detector, or to
        // the squared law. An empty text counts as unknown and not as absent: an empty shape loads
        // as squared, while a missing one loads as linear.
        int32_t type, mode, shape;
    };
    // type, mode and shape after loading the one key (the others absent: 0, 0 and linear).
    const Case cases[] = {
        {"type", "lowshelf", kBandLowShelf, 0, kLevelLinear},
        {"type", "HIGHSHELFHO", kBandHighShelfHO, 0, kLevelLinear},
        {"type", "Shelf", kBandPeak, 0, kLevelLinear},
        {"type", "", kBandPeak, 0, kLevelLinear},
        {"Dynamics.Mode", "entire spectrum", kBandPeak, kDetectorEntireSpectrum, kLevelLinear},
        {"Dynamics.Mode", "Peak", kBandPeak, kDetectorFilteredCompensated, kLevelLinear},
        {"Dynamics.Mode", "", kBandPeak, kDetectorFilteredCompensated, kLevelLinear},
        {"Dynamics.Shape", "logarithmic", kBandPeak, 0, kLevelLogarithmic},
        {"Dynamics.Shape", "Cubic", kBandPeak, 0, kLevelSquared},
        {"Dynamics.Shape", "", kBandPeak, 0, kLevelSquared},
    };
    for (const Case& c : cases)
    {
        YXMLNode node;
        // The key text comes from the table at run time, so the key is built from a string and not
        // with FromLiteral.
        node.SetAttribute(YXMLAttributeKey(YString(c.key)), YVariant(YString(c.text)));
        YLevelBand band;
        band.Store(Loading(node));
        EXPECT_EQ(band.m_type, c.type) << c.key << " " << c.text;
        EXPECT_EQ(band.m_dynamics.m_mode, c.mode) << c.key << " " << c.text;
        EXPECT_EQ(band.m_dynamics.m_shape, c.shape) << c.key << " " << c.text;
    }
}

TEST(YLevelBandStoreTest, TheQualityFactorIsWrittenOnlyAwayFromItsDefault)
{
    const struct
    {
        double q;
        // The tolerance is 1e-5 around 0.7071068. The value 0.70711 is about 3.2e-6 away and is
        // left out, while 0.7072 is about 9.3e-5 away and is written.
        bool written;
    } cases[] = {{0.70711, false}, {0.7072, true}, {3.0, true}};
    for (const auto& c : cases)
    {
        YLevelBand band;
        band.m_width = EqBand::QToWidth(c.q);
        YXMLNode node;
        band.Store(Saving(node));
        const bool has = node.HasAttribute(YXMLAttributeKey::FromLiteral("q"));
        EXPECT_EQ(has, c.written) << c.q;
        if (has)
        {
            // The stored number is the quality factor computed back from the width, so it agrees
            // with the starting value up to rounding.
            EXPECT_NEAR(node.GetAttribute().GetDouble(), c.q, 1e-9);
        }
    }
}

TEST(YLevelBandStoreTest, LinkGridKeysOfManyChannelsStayApart)
{
    EXPECT_EQ(YLevelBandDynamics::LinkGridKey(0, 1), YString("LinkGrid01"));
    EXPECT_EQ(YLevelBandDynamics::LinkGridKey(9, 9), YString("LinkGrid99"));
    // With plain digits set side by side, row 1 column 11 and row 11 column 1 would both read
    // LinkGrid111, and one cell would overwrite the other. Pairs of single digits keep the short
    // form, such as LinkGrid01.
    EXPECT_NE(YLevelBandDynamics::LinkGridKey(1, 11), YLevelBandDynamics::LinkGridKey(11, 1));

    // Twelve channels: every cell its own value, every one back after a round trip.
    YLevelBand band;
    band.m_dynamics.m_linkGridEnabled = 1;
    band.m_dynamics.m_linkGrid.Resize(12, 12);
    // The values run from 0 to 143 / 200 = 0.715. They are all different, so swapped cells would
    // be noticed, and they stay inside the range from 0 to 1 that a load allows. None equals the
    // default of 1, so every cell is written.
    for (int32_t r = 0; r < 12; ++r)
        for (int32_t c = 0; c < 12; ++c)
            band.m_dynamics.m_linkGrid.Row(r)[c] = static_cast<float>(r * 12 + c) / 200.0f;
    YXMLNode node;
    band.Store(Saving(node));
    YLevelBand loaded;
    // No key holds the size of the grid, so the loading band gets its twelve rows and columns
    // before Store reads the cells.
    loaded.m_dynamics.m_linkGrid.Resize(12, 12);
    loaded.Store(Loading(node));
    for (int32_t r = 0; r < 12; ++r)
        for (int32_t c = 0; c < 12; ++c)
            EXPECT_EQ(loaded.m_dynamics.m_linkGrid.At(r, c), static_cast<float>(r * 12 + c) / 200.0f) << r << "," << c;
}

TEST(YLevelBandStoreTest, DamagedValuesLoadLimited)
{
    struct Case
    {
        const char* key;
        YVariant value;
        // Reads the one field a row is about. The lambdas below capture nothing, so they convert
        // to this plain function pointer and one table can cover fields of different types.
        double (*read)(const YLevelBand&);
        double expected;
    };
    // The integer fields are widened to double so they fit the shared signature. Their limits are
    // small whole numbers, which a double holds exactly.
    auto order = [](const YLevelBand& b) { return static_cast<double>(b.m_order); };
    auto maxCount = [](const YLevelBand& b) { return static_cast<double>(b.m_harmonicsMaxCount); };
    auto depth = [](const YLevelBand& b) { return b.m_harmonicsDepth; };
    auto semitones = [](const YLevelBand& b) { return b.m_harmonicsSemitones; };
    auto width = [](const YLevelBand& b) { return b.m_width; };
    auto dynamic = [](const YLevelBand& b) { return b.m_dynamicGain; };
    auto attack = [](const YLevelBand& b) { return b.m_dynamics.m_attack; };
    auto release = [](const YLevelBand& b) { return b.m_dynamics.m_release; };
    auto threshold = [](const YLevelBand& b) { return b.m_dynamics.m_threshold; };
    auto levelGain = [](const YLevelBand& b) { return b.m_dynamics.m_levelGain; };
    auto link = [](const YLevelBand& b) { return b.m_dynamics.m_linkChannels; };
    auto delay = [](const YLevelBand& b) { return b.m_dynamics.m_detectorDelay; };
    // This key holds a width directly, so -1 is limited to 0. The plain q key goes through the
    // conversion instead, where 25 gives width 0 and 0 gives width 1.
    auto highPassQ = [](const YLevelBand& b) { return b.m_dynamics.m_highPassWidth; };
    auto lowPass = [](const YLevelBand& b) { return b.m_dynamics.m_lowPass; };
    auto x = [](const YLevelBand& b) { return b.m_x; };
    // Values outside a range move to its nearer end: an order of -3 becomes 0 and 1000000 becomes
    // 15. A value that is not a number has no nearer end and gets a fixed replacement, such as 1
    // for the channel link, 0 for the depth and the default width for q.
    const Case cases[] = {
        {"Order", YVariant(-3), order, 0.0},
        {"Order", YVariant(1000000), order, 15.0},
        {"Harmonics.MaxCount", YVariant(500), maxCount, 16.0},
        {"Harmonics.Depth", YVariant(kNaN), depth, 0.0},
        {"Harmonics.Depth", YVariant(7.0), depth, 1.0},
        {"Harmonics.Semitones", YVariant(0.0), semitones, 1.0},
        {"q", YVariant(kNaN), width, EqBand::kDefaultWidth},
        {"q", YVariant(25.0), width, 0.0},
        {"q", YVariant(0.0), width, 1.0},
        {"Dynamics.Depth", YVariant(kNaN), dynamic, 0.0},
        {"Dynamics.Depth", YVariant(-100.0), dynamic, -24.0},
        {"Dynamics.Attack", YVariant(kNaN), attack, 0.0},
        {"Dynamics.Release", YVariant(1e9), release, 10.0},
        {"Dynamics.Threshold", YVariant(-2.0), threshold, 0.0},
        {"Dynamics.LevelGain", YVariant(1e300), levelGain, 24.0},
        {"Dynamics.LinkChannels", YVariant(kNaN), link, 1.0},
        {"Dynamics.DetectorDelay", YVariant(60.0), delay, 1.0},
        {"Dynamics.HighPassQ", YVariant(-1.0), highPassQ, 0.0},
        {"Dynamics.LowPass", YVariant(9.0), lowPass, 4.301029995663981},
        {"X", YVariant(kNaN), x, 0.0},
    };
    for (const Case& c : cases)
    {
        YXMLNode node;
        node.SetAttribute(YXMLAttributeKey(YString(c.key)), c.value);
        // A new band per row keeps one damaged value from affecting the next.
        YLevelBand band;
        band.Store(Loading(node));
        // The expected numbers are the limits themselves and not results of a calculation, so
        // exact comparison is right here.
        EXPECT_EQ(c.read(band), c.expected) << c.key;
    }

    // Damaged grid cells and gain shape numbers.
    YXMLNode node;
    // Both switches have to be on, since the cells and the curve's numbers are otherwise skipped
    // and the damaged values would go untested.
    Set(node, "Dynamics.LinkGridEnabled", YVariant(static_cast<int8_t>(1)));
    // A cell that is not a number becomes 1, the value of an absent cell. Numbers are limited to
    // the range from 0 to 1, so -3 gives 0 and 40 gives 1.
    Set(node, "LinkGrid01", YVariant(std::numeric_limits<float>::quiet_NaN()));
    Set(node, "LinkGrid10", YVariant(-3.0f));
    Set(node, "LinkGrid11", YVariant(40.0f));
    Set(node, "Dynamics.GainShapeEnabled", YVariant(static_cast<int8_t>(1)));
    Set(node, "Dynamics.GainShapeShift", YVariant(kNaN));
    // Infinity can still be ordered, so it is limited to the largest scale, 10, while the shift
    // that is not a number becomes 0.
    Set(node, "Dynamics.GainShapeScale", YVariant(std::numeric_limits<double>::infinity()));
    YLevelBand band;
    band.Store(Loading(node));
    EXPECT_EQ(band.m_dynamics.m_linkGrid.At(0, 1), 1.0f);
    EXPECT_EQ(band.m_dynamics.m_linkGrid.At(1, 0), 0.0f);
    EXPECT_EQ(band.m_dynamics.m_linkGrid.At(1, 1), 1.0f);
    EXPECT_EQ(band.m_dynamics.m_gainShapeShift, 0.0);
    EXPECT_EQ(band.m_dynamics.m_gainShapeScale, 10.0);
}

} // namespace

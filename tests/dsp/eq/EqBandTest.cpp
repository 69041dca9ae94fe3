/*
 * Checks how one equalizer band, and a list of bands, is written to and read from XML. The same
 * Store method works in both directions, and the context's flag picks which. Saving leaves out
 * fields that stand at their defaults, and loading limits or replaces odd values and then
 * refreshes the band's remembered copies. The bandwidth is held as a width from 0 to 1 but stored
 * as a quality factor, so the conversion between the two is tested as well.
 */
#include "dsp/eq/EqBand.h"

#include "foundation/core/YException.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

// A flag of 0, without kSave, makes Store read from the node.
YStoreContext Loading(YXMLNode& node)
{
    return YStoreContext{0, &node};
}

// Runs f and returns the text of the YException it throws, or a fixed text when it returns
// normally. Each UTF-16 unit is cut to one char, which keeps ASCII messages intact. Other
// exception types pass through and fail the test.
template <typename F> std::string MessageOf(F&& f)
{
    try
    {
        f();
    }
    catch (const YException& e)
    {
        std::string text;
        for (char16_t c : e.Message().ToStdU16())
            text.push_back(static_cast<char>(c));
        return text;
    }
    return "no exception";
}

} // namespace

TEST(EqBandTest, DefaultBandStoresNothing)
{
    EqBand band;
    YXMLNode node;
    band.Store(Saving(node));
    EXPECT_EQ(node.GetAttributeCount(), 0);
    EXPECT_EQ(node.GetChildCount(), 0);
    EXPECT_NEAR(EqBand::WidthToQ(EqBand::kDefaultWidth), 0.7071067811865476, 1e-12);

    // 0.70711 lies about 3.2e-6 from the default 0.7071068, inside the 1e-5 tolerance, so this
    // slightly different width still writes no attribute.
    band.m_width = EqBand::QToWidth(0.70711);
    band.Store(Saving(node));
    EXPECT_EQ(node.GetAttributeCount(), 0) << "a Q within 1e-5 of the default is not written";
}

TEST(EqBandTest, RoundTripOfEveryField)
{
    // Every field below is moved off its default, because a field left there would not be written
    // and its round trip would prove nothing.
    EqBand band;
    band.m_x = 3.2;
    band.m_y = -7.5;
    band.m_enabled = 0;
    band.m_width = 0.3;
    band.m_type = 3;
    band.m_order = 2;
    band.m_harmonicsDepth = -0.4;
    band.m_harmonicsMaxCount = 5;
    band.m_harmonicsSemitones = 7.0;
    band.m_harmonicsLinear = 1;
    band.m_left = 0;
    band.m_right = 0;
    band.m_mute = 1;
    band.m_harmonicEnabled[3] = 0;
    band.m_harmonicEnabled[15] = 0;
    YXMLNode node;
    band.Store(Saving(node));
    // The thirteen scalar fields set above give one attribute each. The two harmonic switches are
    // not counted here, since they go into the Harmonics child.
    EXPECT_EQ(node.GetAttributeCount(), 13);
    ASSERT_NE(node.FindSubItem(YString::FromLiteral("Harmonics").Ref()), nullptr);
    EXPECT_EQ(node.GetAttributeString(YXMLAttributeKey::FromLiteral("type"), YString()), YString("HighShelf"));

    EqBand loaded;
    loaded.Store(Loading(node));
    EXPECT_EQ(loaded.m_x, 3.2);
    EXPECT_EQ(loaded.m_y, -7.5);
    EXPECT_EQ(loaded.m_enabled, 0);
    // The width passes through the quality factor and back, so it is compared with a tolerance
    // while the directly stored numbers must match exactly.
    EXPECT_NEAR(loaded.m_width, 0.3, 1e-12);
    EXPECT_EQ(loaded.m_type, 3);
    EXPECT_EQ(loaded.m_order, 2);
    EXPECT_EQ(loaded.m_harmonicsDepth, -0.4);
    EXPECT_EQ(loaded.m_harmonicsMaxCount, 5);
    EXPECT_EQ(loaded.m_harmonicsSemitones, 7.0);
    EXPECT_EQ(loaded.m_harmonicsLinear, 1);
    EXPECT_EQ(loaded.m_left, 0);
    EXPECT_EQ(loaded.m_right, 0);
    EXPECT_EQ(loaded.m_mute, 1);
    for (int k = 0; k < EqBand::kHarmonicCount; ++k)
        EXPECT_EQ(loaded.m_harmonicEnabled[k], k == 3 || k == 15 ? 0 : 1) << k;
    // Loading remembers what it loaded.
    EXPECT_EQ(loaded.m_rememberedX, 3.2);
    EXPECT_EQ(loaded.m_rememberedY, -7.5);
    EXPECT_NEAR(loaded.m_rememberedWidth, 0.3, 1e-12);
}

TEST(EqBandTest, QualityFactorsLoadAsClampedWidths)
{
    // The width is ((q - 20) / 19.95)^4, which gives 0 at q = 20 and 1 at q = 0.05. The even power
    // loses the sign, so without a limit 25 would give 0.0039, the same as 15. A value that is not
    // a number falls back to the default width.
    struct Case
    {
        double q;
        double width;
    };
    // Above 20 the narrowest band: 25 is not the mirror image 15, 40 is not the widest band.
    const Case cases[] = {{20.0, 0.0},
                          {0.05, 1.0},
                          {0.01, 1.0},
                          {25.0, 0.0},
                          {40.0, 0.0},
                          {std::nan(""), EqBand::kDefaultWidth},
                          {0.71, std::pow((0.71 - 20.0) / 19.95, 4.0)}};
    for (const Case& c : cases)
    {
        YXMLNode node;
        node.SetAttribute(YXMLAttributeKey::FromLiteral("q"), YVariant(c.q));
        EqBand band;
        band.Store(Loading(node));
        EXPECT_NEAR(band.m_width, c.width, 1e-12) << c.q;
    }
    // Worked through, (0.71 - 20) / 19.95 is -0.9669, and its fourth power is 0.8741.
    EXPECT_NEAR(EqBand::QToWidth(0.71), 0.8741, 1e-4);
}

TEST(EqBandTest, TypeNamesIgnoreCaseAndUnknownNamesArePeaks)
{
    const char* texts[] = {"lowshelf", "NOTCH", "Wobble", ""};
    const int32_t types[] = {2, 9, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        YXMLNode node;
        node.SetAttribute(YXMLAttributeKey::FromLiteral("type"), YVariant(YString(texts[i])));
        EqBand band;
        // Starting from type 5 shows that the 0 for an unknown or empty name is set by the load
        // and not left over.
        band.m_type = 5;
        band.Store(Loading(node));
        EXPECT_EQ(band.m_type, types[i]) << texts[i];
    }
    EXPECT_EQ(EqBand::TypeName(8), std::string("BandPass"));
    // Number 9 is the last type with a name, so 10 gives a null pointer, which a caller has to
    // check before using the text.
    EXPECT_EQ(EqBand::TypeName(10), nullptr);
}

TEST(EqBandTest, HarmonicSwitchesFromAttributesAndElements)
{
    YXMLNode node;
    // Passing the parent to the constructor links the new node below it, so no separate add call
    // is needed.
    YXMLNode* harmonics = new YXMLNode(&node, YString("Harmonics"));
    harmonics->SetAttribute(YXMLAttributeKey::FromLiteral("Item0"), YVariant(YString("0")));
    harmonics->SetAttribute(YXMLAttributeKey::FromLiteral("Item1"), YVariant(YString("false")));
    harmonics->SetAttribute(YXMLAttributeKey::FromLiteral("Item2"), YVariant(YString("")));
    // A switch may also be given as a child element with a value attribute. Item3 appears in
    // neither form and therefore stays on.
    YXMLNode* item = new YXMLNode(harmonics, YString("Item5"));
    item->SetAttribute(YXMLAttributeKey::FromLiteral("value"), YVariant(YString("0")));
    EqBand band;
    band.Store(Loading(node));
    EXPECT_EQ(band.m_harmonicEnabled[0], 0);
    EXPECT_EQ(band.m_harmonicEnabled[1], 1) << "a text that does not begin with 0 is on";
    EXPECT_EQ(band.m_harmonicEnabled[2], 0) << "an empty text is off";
    EXPECT_EQ(band.m_harmonicEnabled[3], 1);
    EXPECT_EQ(band.m_harmonicEnabled[5], 0);

    YXMLNode broken;
    // In the element form the value attribute is required: an Item3 element without it makes the
    // load throw.
    new YXMLNode(new YXMLNode(&broken, YString("Harmonics")), YString("Item3"));
    EXPECT_EQ(MessageOf([&] { band.Store(Loading(broken)); }), "Could not find required attribute (value).");
}

TEST(EqBandTest, ListsSaveInOrderAndLoadWithOrWithoutReplacing)
{
    std::vector<std::unique_ptr<EqBand>> bands;
    for (double x : {1.5, 2.5, 3.5})
    {
        bands.push_back(std::make_unique<EqBand>());
        bands.back()->m_x = x;
    }
    YXMLNode node;
    const YString name("point");
    EqBand::StoreList(Saving(node), name, false, bands);
    EXPECT_EQ(node.GetChildCount(), 3);

    std::vector<std::unique_ptr<EqBand>> loaded;
    // One band is in the list beforehand, so that appending and replacing give different sizes.
    loaded.push_back(std::make_unique<EqBand>());
    // With the flag false the three stored bands are added behind the existing one, so the first
    // of them lands at index 1. With true the list is emptied first and it lands at index 0.
    EqBand::StoreList(Loading(node), name, false, loaded);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[1]->m_x, 1.5);
    EXPECT_EQ(loaded[3]->m_x, 3.5);
    EqBand::StoreList(Loading(node), name, true, loaded);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0]->m_x, 1.5);
}

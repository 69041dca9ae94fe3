/*
 * Checks how compare slots are stored as a named element of a settings node and read back, and how
 * two attributes of a description node fall back to defaults. StoreValues serves both directions:
 * the context's kSave flag makes it write the array as raw bytes, and a context without it fills
 * the array from them. Reading is bounded by the stored length, the published control count and
 * the array's length; published controls with no stored value ask the callback for a default.
 */
#include "plugin/YCompareSlots.h"

#include "runtime/xml/YStoreContext.h"

#include <gtest/gtest.h>

namespace
{

YArray<double> ArrayOf(std::initializer_list<double> values)
{
    YArray<double> array;
    for (double v : values)
        array.Add(v);
    return array;
}

TEST(YCompareSlotsTest, DescriptionAttributesHaveTheirDefaults)
{
    YXMLNode description(nullptr, YString("description"));
    EXPECT_EQ(YCompareSlots::ReadPresetFoldersAttribute(description), 1);
    EXPECT_EQ(YCompareSlots::ReadPublicMultiAttribute(description), 0);
    // One attribute is given as text and the other as a number; both must read back as integers.
    description.SetAttribute(YXMLAttributeKey::FromLiteral("presetfolders"), YVariant(YString("3")));
    description.SetAttribute(YXMLAttributeKey::FromLiteral("publicmulti"), YVariant(static_cast<int32_t>(15)));
    EXPECT_EQ(YCompareSlots::ReadPresetFoldersAttribute(description), 3);
    EXPECT_EQ(YCompareSlots::ReadPublicMultiAttribute(description), 15);
}

TEST(YCompareSlotsTest, ValuesRoundTripAsLittleEndianDoubles)
{
    YXMLNode settings(nullptr, YString("settings"));
    YArray<double> a = ArrayOf({0.25, 1.0, -0.5});
    YCompareSlots::StoreValues(YStoreContext{YStoreContext::kSave, &settings}, YString("a"), a, 3,
                               [](int32_t) { return 9.0; });
    YXMLNode* element = settings.GetOrAddSubItem(YString("a"));
    unsigned char bytes[24] = {};
    // Three doubles of 8 bytes each make 24 bytes.
    ASSERT_EQ(element->GetValueData(bytes, 24, false, 0), 24);
    // 0.25 is 0x3FD0000000000000: its lowest byte comes first.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[7], 0x3F);
    EXPECT_EQ(bytes[6], 0xD0);

    YArray<double> back = ArrayOf({0.0, 0.0, 0.0});
    // The callback's 9.0 is none of the saved values, so a fallback to it would show.
    YCompareSlots::StoreValues(YStoreContext{0, &settings}, YString("a"), back, 3, [](int32_t) { return 9.0; });
    EXPECT_EQ(back[0], 0.25);
    EXPECT_EQ(back[1], 1.0);
    EXPECT_EQ(back[2], -0.5);
}

TEST(YCompareSlotsTest, AShorterStoredSlotGivesTheLaterControlsTheirDefaults)
{
    YXMLNode settings(nullptr, YString("settings"));
    YArray<double> three = ArrayOf({0.1, 0.2, 0.3});
    YCompareSlots::StoreValues(YStoreContext{YStoreContext::kSave, &settings}, YString("b"), three, 3,
                               [](int32_t) { return 0.0; });
    YArray<double> seven = ArrayOf({-1, -1, -1, -1, -1, -1, -1});
    // Three values are stored and five controls are published: indices 0 to 2 are read, 3 and 4
    // get 0.5 + 3 = 3.5 and 0.5 + 4 = 4.5, and 5 and 6 are left alone.
    YCompareSlots::StoreValues(YStoreContext{0, &settings}, YString("b"), seven, 5,
                               [](int32_t index) { return 0.5 + index; });
    EXPECT_EQ(seven[0], 0.1);
    EXPECT_EQ(seven[2], 0.3);
    EXPECT_EQ(seven[3], 3.5);
    EXPECT_EQ(seven[4], 4.5);
    EXPECT_EQ(seven[5], -1); // beyond the published controls
}

TEST(YCompareSlotsTest, AMissingSlotGivesEveryPublishedControlItsDefault)
{
    YXMLNode settings(nullptr, YString("settings"));
    YArray<double> values = ArrayOf({-1, -1});
    YCompareSlots::StoreValues(YStoreContext{0, &settings}, YString("a"), values, 2, [](int32_t) { return 0.75; });
    EXPECT_EQ(values[0], 0.75);
    EXPECT_EQ(values[1], 0.75);
}

TEST(YCompareSlotsTest, ALongerStoredSlotFillsOnlyTheArray)
{
    YXMLNode settings(nullptr, YString("settings"));
    YArray<double> four = ArrayOf({1, 2, 3, 4});
    YCompareSlots::StoreValues(YStoreContext{YStoreContext::kSave, &settings}, YString("a"), four, 4,
                               [](int32_t) { return 0.0; });
    YArray<double> two = ArrayOf({0, 0});
    // Four values are stored and published, but the array has room for two; it must be neither
    // grown nor overrun.
    YCompareSlots::StoreValues(YStoreContext{0, &settings}, YString("a"), two, 4, [](int32_t) { return 9.0; });
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(two[0], 1.0);
    EXPECT_EQ(two[1], 2.0);
}

TEST(YCompareSlotsTest, ASlotThatIsNotAByteBlockIsRefused)
{
    YXMLNode settings(nullptr, YString("settings"));
    settings.GetOrAddSubItem(YString("a"))->SetValueData(nullptr, 0, false);
    // The start value 0.5 differs from the default 0.25, so an array left untouched would fail.
    YArray<double> values = ArrayOf({0.5});
    // An empty element reads no value: the default takes its place.
    YCompareSlots::StoreValues(YStoreContext{0, &settings}, YString("a"), values, 1, [](int32_t) { return 0.25; });
    EXPECT_EQ(values[0], 0.25);
}

} // namespace

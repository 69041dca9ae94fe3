#include "parameters/values/YValueChoice.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const char* const kModes[] = {"Peak", "RMS", "\xC9nergie"};

YValueChoice Modes(int32_t index)
{
    return YValueChoice(YValueReference<int32_t>(index), kModes, 3);
}
} // namespace

TEST(YValueChoiceTest, PositionsSelectItems)
{
    struct Case
    {
        double position;
        int32_t index;
    };
    const Case cases[] = {{0.0, 0}, {0.5, 1}, {1.0, 2}, {0.34, 1}, {0.16, 0}, {0.33, 0}, {0.3334, 1}, {0.84, 2}, {-3.0, 0}, {7.0, 2}};
    for (const Case& c : cases)
    {
        YValueChoice v(YValueReference<int32_t>(0), kModes, 3);
        v.SetNormalized(c.position);
        EXPECT_EQ(v.Get(), c.index) << c.position;
        EXPECT_EQ(v.FormatNormalized(c.position), kModes[c.index]) << c.position;
        EXPECT_DOUBLE_EQ(v.GetNormalized(), c.index / 2.0);
    }
    YValueChoice v(YValueReference<int32_t>(1), kModes, 3);
    v.SetNormalized(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(v.Get(), 1) << "not-a-number gives the default";
    v.SetNormalized(std::numeric_limits<double>::infinity());
    EXPECT_EQ(v.Get(), 2);
}

TEST(YValueChoiceTest, OneItem)
{
    YValueChoice v(YValueReference<int32_t>(0), kModes, 1);
    EXPECT_EQ(v.GetNormalized(), 0.0);
    v.SetNormalized(0.9);
    EXPECT_EQ(v.Get(), 0);
    EXPECT_EQ(v.ParseNormalized(YString("Peak")), 0.0);
}

TEST(YValueChoiceTest, TypedTextsIgnoreCaseAndAccents)
{
    struct Case
    {
        const char* text;
        bool found;
        int32_t index;
    };
    const Case cases[] = {{"rms", true, 1}, {"PEAK", true, 0}, {"energie", true, 2}, {"Energ", false, 0}, {"", false, 0}};
    for (const Case& c : cases)
    {
        YValueChoice v = Modes(0);
        v.SetChanged(0);
        EXPECT_EQ(v.ParseDisplayText(YString(c.text)), c.found && c.index != 0) << c.text;
        EXPECT_EQ(v.Get(), c.index) << c.text;
        EXPECT_EQ(v.GetChanged(), c.found ? 1 : 0) << c.text;
        EXPECT_DOUBLE_EQ(v.ParseNormalized(YString(c.text)), c.found ? c.index / 2.0 : 0.0) << c.text;
    }
}

TEST(YValueChoiceTest, ClampStepAndMenu)
{
    YValueChoice v = Modes(1);
    EXPECT_TRUE(v.Step(5, 4));
    EXPECT_EQ(v.Get(), 2);
    EXPECT_TRUE(v.StepFine(-9));
    EXPECT_EQ(v.Get(), 0);
    v.Reference().Set(9);
    EXPECT_EQ(v.GetDisplayText(), "\xC9nergie") << "shown clamped into the list";
    v.Clamp();
    EXPECT_EQ(v.Get(), 2);
    EXPECT_EQ(v.GetStepCount(), 3);
    EXPECT_EQ(v.GetStepText(1), "RMS");
    EXPECT_EQ(v.GetStepText(3), "");
    EXPECT_TRUE(v.SelectStep(0));
    EXPECT_FALSE(v.SelectStep(0));
    EXPECT_EQ(v.ToNormalized(2.0), 0.0);
    EXPECT_EQ(v.GetNormalizedOrigin(), 0.0);
    EXPECT_EQ(&v.GetTextFilter(), &AnyCharacterFilter);

    YValueChoice empty;
    EXPECT_EQ(empty.GetDisplayText(), "");
    empty.Reference().Set(4);
    empty.Clamp();
    EXPECT_EQ(empty.Get(), 0);
}

TEST(YValueChoiceTest, StoredFormIsTheItemText)
{
    YValueChoice v = Modes(0);
    v.SetName(YString("detector"));
    YXMLNode node;
    v.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeCount(), 0);
    v.SelectStep(1);
    v.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("detector"), YString()), "RMS");

    YValueChoice loaded = Modes(0);
    loaded.SetName(YString("detector"));
    loaded.Store(YStoreContext{0, &node});
    EXPECT_EQ(loaded.Get(), 1);

    node.SetAttribute(YHashedName::FromLiteral("detector"), YVariant(YString("nothing")));
    loaded.Store(YStoreContext{0, &node});
    EXPECT_EQ(loaded.Get(), 1) << "a text that names no item leaves the index";
    YXMLNode empty;
    loaded.Store(YStoreContext{0, &empty});
    EXPECT_EQ(loaded.Get(), 0);
}

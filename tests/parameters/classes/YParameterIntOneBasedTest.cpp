/*
 * Checks an integer parameter that holds an index from zero but shows and reads it counted from
 * one. Texts add one, typed input takes one away, and the stored attribute keeps the bare index.
 * Formats and list items follow the same rule.
 */
#include "parameters/classes/YParameterIntOneBased.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// A list of processors 0..7 stored as indices and shown counted from one.
TEST(YParameterIntOneBasedTest, TextsCountFromOne)
{
    YParameterIntOneBased p(YValueReference<int32_t>(0), 0, 7);
    YValueInt& v = p.Value();
    EXPECT_EQ(p.GetDisplayText(), YString("1"));
    EXPECT_EQ(v.GetDisplayText(), YString("1"));

    // Position texts: rint(min + (max - min) x p) + 1.
    for (const double position : {0.0, 0.2, 3.0 / 7.0, 0.5, 1.0})
        EXPECT_EQ(p.FormatNormalized(position), YString(std::to_string(static_cast<int32_t>(std::rint(7.0 * position)) + 1).c_str()))
            << position;

    // Typed texts: the leading decimal number minus one.
    const struct
    {
        const char* text;
        int32_t index;
    } typed[] = {{"7", 6}, {"-3abc", -4}, {"3 Compressor", 2}, {"x", -1}};
    // Text after the number is ignored, and text without one reads as 0, hence index -1 for "x".
    // The range -10..10 leaves room for negative results: "-3abc" gives -4, at position (-4 + 10)
    // / 20 = 0.3.
    for (const auto& t : typed)
    {
        YParameterIntOneBased q(YValueReference<int32_t>(0), -10, 10);
        EXPECT_NEAR(q.ParseNormalized(YString(t.text)), (t.index + 10) / 20.0, 1e-12) << t.text;
        // Returns whether the index changed. Each round starts a new parameter at 0, so the
        // comparison with 0 gives the expected answer.
        EXPECT_EQ(q.Value().ParseDisplayText(YString(t.text)), t.index != 0) << t.text;
        EXPECT_EQ(q.Value().Get(), t.index) << t.text;
    }

    // A typed position beyond the list is held to it.
    EXPECT_TRUE(v.ParseDisplayText(YString("12")));
    // "12" means index 11, which is held to the last one, 7, and shows as 8.
    EXPECT_EQ(v.Get(), 7);
    EXPECT_EQ(v.GetDisplayText(), YString("8"));
}

TEST(YParameterIntOneBasedTest, ItemsAndFormat)
{
    // A minimum other than zero separates the item number from the index: item 0 is index 2 and
    // reads "3".
    YParameterIntOneBased p(YValueReference<int32_t>(2), 2, 5);
    YValueInt& v = p.Value();
    ASSERT_EQ(v.GetStepCount(), 4);
    // Item a reads min + a + 1 and selects index min + a.
    for (int32_t a = 0; a < 4; ++a)
    {
        EXPECT_EQ(YString(v.GetStepText(a)), YString(std::to_string(2 + a + 1).c_str())) << a;
        v.SelectStep(a);
        EXPECT_EQ(v.Get(), 2 + a);
    }
    // The loop left the last item selected, index 5, so the format receives 6. Position 0 is index
    // 2 and gives 3.
    v.SetFormat(YString("Slot {0}"));
    EXPECT_EQ(v.GetDisplayText(), YString("Slot 6"));
    EXPECT_EQ(v.FormatNormalized(0.0), YString("Slot 3"));
}

TEST(YParameterIntOneBasedTest, StoresTheIndexItself)
{
    YParameterIntOneBased p(YValueReference<int32_t>(0), 0, 7);
    p.SetNames(nullptr, YString("Processor"), YString("processor"), YString());
    // Typing 4 selects index 3, and 3 is what the node must hold. Writing the shown number would
    // move the selection by one on each save and load.
    p.Value().ParseDisplayText(YString("4"));
    YXMLNode node;
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#processor")));
    EXPECT_EQ(node.GetAttribute().GetInt(), 3);

    YParameterIntOneBased loaded(YValueReference<int32_t>(0), 0, 7);
    loaded.SetNames(nullptr, YString("Processor"), YString("processor"), YString());
    loaded.Store(YStoreContext{2, &node}, false);
    // The index comes back unchanged, and the one is added again only for the text.
    EXPECT_EQ(loaded.Value().Get(), 3);
    EXPECT_EQ(loaded.GetDisplayText(), YString("4"));
}

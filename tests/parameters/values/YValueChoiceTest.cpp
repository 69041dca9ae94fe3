/*
 * Selects one item of a fixed list of texts by position, typed text, step or stored attribute,
 * with the index as the value behind all of them. Positions passed in are split evenly among the
 * items, whereas the position read back is the index divided by the last index. The changed mark
 * is cleared before an action where a test needs to see that action set it.
 */
#include "parameters/values/YValueChoice.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// The escape ends after C9 because n is not a hex digit. That byte is an accented capital E in
// Latin-1, which the typed "energie" still matches.
const char* const kModes[] = {"Peak", "RMS", "\xC9nergie"};
const char* const kDetection[] = {"Quick", "Accurate by detection", "Accurate by pitch"};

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
    // Each item covers a third of the way, so the first border lies at 1/3: 0.33 gives 3*0.33 -
    // 0.5 = 0.49 and item 0, 0.3334 gives 0.5002 and item 1. Positions outside 0 to 1 select the
    // nearest end.
    const Case cases[] = {{0.0, 0}, {0.5, 1}, {1.0, 2}, {0.34, 1}, {0.16, 0}, {0.33, 0}, {0.3334, 1}, {0.84, 2}, {-3.0, 0}, {7.0, 2}};
    for (const Case& c : cases)
    {
        YValueChoice v(YValueReference<int32_t>(0), kModes, 3);
        v.SetNormalized(c.position);
        EXPECT_EQ(v.Get(), c.index) << c.position;
        EXPECT_EQ(v.FormatNormalized(c.position), kModes[c.index]) << c.position;
        // Reading back does not return the position that was set: 0.34 selects item 1 and comes
        // back as 0.5.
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
    // With a single item the last index is 0 and cannot serve as a divisor, so the position is
    // simply 0.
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
        // The return value tells whether the index moved, the changed mark whether the text named
        // an item. "PEAK" on item 0 therefore returns false but sets the mark. Part of a name,
        // such as "Energ", does not match.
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
    // Writing through the reference skips the range check, so the index stays at 9 until Clamp;
    // reading the text in between copes with that.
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

    // A choice without items shows an empty text and clamps to 0, not to a last index of -1.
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
    // Item 0 is the default here, so saving writes nothing until another item is selected.
    v.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeCount(), 0);
    v.SelectStep(1);
    v.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("detector"), YString()), "RMS");

    YValueChoice loaded = Modes(0);
    loaded.SetName(YString("detector"));
    loaded.Store(YStoreContext{0, &node});
    EXPECT_EQ(loaded.Get(), 1);

    // Since the item's text is what gets stored, renaming an item makes data saved under the old
    // name load as the first item.
    node.SetAttribute(YHashedName::FromLiteral("detector"), YVariant(YString("nothing")));
    loaded.Store(YStoreContext{0, &node});
    EXPECT_EQ(loaded.Get(), 0) << "a text that names no item selects the first item";
    YXMLNode empty;
    loaded.Store(YStoreContext{0, &empty});
    EXPECT_EQ(loaded.Get(), 0);
}

// The analysis options' three-way choices as the generator windows and the tuner use them: the
// index from a position (3x - 0.5 rounded, halves to even), from a text, from wheel deltas, and
// from a description's "default" and "value".
TEST(YValueChoiceTest, ThreeWayOptions)
{
    struct Case
    {
        const char* what;
        int32_t start;
        double position;   // NaN: not set
        const char* text;  // null: not set
        int32_t wheel;     // 0: not turned
        int32_t index;
    };
    // NaN marks an unused position and compares unequal even to itself, which is why the loop asks
    // isnan.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"position 0.5", 0, 0.5, nullptr, 0, 1},
        {"position 0.16: round(-0.02) = 0", 2, 0.16, nullptr, 0, 0},
        {"position 1: 2.5 to even", 0, 1.0, nullptr, 0, 2},
        {"a name in lower case", 0, none, "accurate by pitch", 0, 2},
        {"a name of no item", 2, none, "Sine", 0, 0},
        {"an empty text", 1, none, "", 0, 0},
        {"wheel -9 from 2: down by 2", 2, none, nullptr, -9, 0},
        {"wheel -9 from 1: held at 0", 1, none, nullptr, -9, 0},
        {"wheel 3 from 0: at least one", 0, none, nullptr, 3, 1},
    };
    for (const Case& c : cases)
    {
        YValueChoice v(YValueReference<int32_t>(c.start), kDetection, 3);
        v.SetChanged(0);
        if (!std::isnan(c.position))
            v.SetNormalized(c.position);
        // SetText always settles on an item: an unknown or empty text selects the first one and
        // sets the changed mark, which ParseDisplayText leaves alone for such a text.
        if (c.text != nullptr)
            v.SetText(YString(c.text));
        if (c.wheel != 0)
            v.StepFine(c.wheel);
        EXPECT_EQ(v.Get(), c.index) << c.what;
        EXPECT_EQ(v.GetChanged(), 1) << c.what;
        EXPECT_EQ(v.GetText(), kDetection[c.index]) << c.what;
    }

    struct Description
    {
        const char* defaultText;  // null: no attribute
        const char* valueText;
        int32_t value, defaultIndex;
    };
    // A lone "default" or "value" sets both the index and the default; when both are given, each
    // sets its own. With neither, the starting index 2 remains for both, and an unknown text
    // counts as item 0.
    const Description descriptions[] = {
        {nullptr, "Spectrum", 1, 1},
        {"loudest frequency", nullptr, 2, 2},
        {"Robust", "Spectrum", 1, 0},
        {"Nothing", nullptr, 0, 0},
        {nullptr, nullptr, 2, 2},
    };
    const char* const methods[] = {"Robust", "Spectrum", "Loudest frequency"};
    for (const Description& d : descriptions)
    {
        YValueChoice v(YValueReference<int32_t>(2), methods, 3);
        YXMLNode element;
        element.SetAttribute(YHashedName::FromLiteral("id"), YVariant(YString("PitchDetectionMode")));
        if (d.defaultText != nullptr)
            element.SetAttribute(YHashedName::FromLiteral("default"), YVariant(YString(d.defaultText)));
        if (d.valueText != nullptr)
            element.SetAttribute(YHashedName::FromLiteral("value"), YVariant(YString(d.valueText)));
        v.LoadDescription(element);
        const std::string what = std::string(d.defaultText ? d.defaultText : "-") + "/" + (d.valueText ? d.valueText : "-");
        EXPECT_EQ(v.Get(), d.value) << what;
        EXPECT_EQ(v.GetDefault(), d.defaultIndex) << what;
        EXPECT_EQ(v.GetName(), "PitchDetectionMode") << what;
    }
}

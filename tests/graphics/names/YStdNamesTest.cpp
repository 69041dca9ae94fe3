/*
 * Pins the name tables of YStdNames, whose positions act as the numbers of the standard resources.
 * CheckNameTable() first covers each table in general; the later tests fix chosen indices, entries
 * without a name, and the number of leading characters that the lookup hashes.
 */
#include "graphics/names/YStdNames.h"

#include "tests/graphics/names/NameTableChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// The prefix length a switch over the table's names chooses.
template <int32_t N> int32_t PrefixLengthOf(const YNameTable& table)
{
    // N is passed by hand because the array and YStringSwitch need a constant. It must not exceed
    // the table's Count(), as the loop reads the names 0 to N - 1.
    const char* names[N];
    for (int32_t i = 0; i < N; ++i)
        names[i] = table.Name(i);
    const YStringSwitch<N> lookup(names);
    return lookup.PrefixLength();
}

} // namespace

TEST(YStdNamesTest, EveryTableFindsEachOfItsNamesAndRefusesNearMisses)
{
    CheckNameTable(YStdNames::Icons(), "icons");
    CheckNameTable(YStdNames::Bitmaps(), "bitmaps");
    CheckNameTable(YStdNames::Cursors(), "cursors");
    CheckNameTable(YStdNames::Fonts(), "fonts");
    CheckNameTable(YStdNames::Colors(), "colours");
    CheckNameTable(YStdNames::HorizontalLayouts(), "horizontal");
    CheckNameTable(YStdNames::VerticalLayouts(), "vertical");
}

TEST(YStdNamesTest, TheNumbersOfTheStandardResources)
{
    const YNameTable& icons = YStdNames::Icons();
    // With 138 entries the last index is 137, so "left" at 0 and "stepsequencer" at 137 pin both
    // ends of the table.
    ASSERT_EQ(icons.Count(), 138);
    struct Case
    {
        const YNameTable& table;
        const char* name;
        int32_t index;
    };
    // The same word has a different number in each table: "arrow" is icon 53 but cursor 0, "no" is
    // cursor 5 but bitmap 1. Inserting a name in the middle shifts the numbers after it and fails
    // here.
    const Case cases[] = {
        {icons, "left", 0},          {icons, "stepsequencer", 137}, {icons, "rotate-left", 18},
        {icons, "help", 30},         {icons, "arrow", 53},          {icons, "eraser", 50},
        {icons, "link", 131},        {icons, "close", 26},          {icons, "ok", 45},
        {icons, "cancel", 46},       {icons, "randomize", 112},     {icons, "bullet1", 89},
        {YStdNames::Cursors(), "arrow", 0},   {YStdNames::Cursors(), "eraser", 7},
        {YStdNames::Cursors(), "link", 4},    {YStdNames::Cursors(), "no", 5},
        {YStdNames::Cursors(), "hollow", 13}, {YStdNames::Bitmaps(), "no", 1},
        {YStdNames::Bitmaps(), "exclamation", 4}, {YStdNames::Fonts(), "large4", 7},
        {YStdNames::Fonts(), "BOLD", 1},      {YStdNames::Colors(), "blue", 4},
        {YStdNames::Colors(), "shape", 1},    {YStdNames::HorizontalLayouts(), "center", 1},
        {YStdNames::VerticalLayouts(), "bottom", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table.Find(YString(c.name)), c.index) << c.name;
    // The hyphen counts: "rotate-left" is entry 18, the spelling without it is no entry.
    EXPECT_EQ(icons.Find(YString("rotateleft")), -1);
    EXPECT_EQ(YStdNames::Bitmaps().Count(), 5);
    EXPECT_EQ(YStdNames::Fonts().Count(), 8);
    EXPECT_EQ(YStdNames::Colors().Count(), 5);
}

TEST(YStdNamesTest, TheLastTwoCursorKindsHaveNoName)
{
    const YNameTable& cursors = YStdNames::Cursors();
    ASSERT_EQ(cursors.Count(), 16);
    EXPECT_EQ(cursors.Name(14), nullptr);
    EXPECT_EQ(cursors.Name(15), nullptr);
    EXPECT_TRUE(cursors.NameText(15).IsEmpty());
    // Empty text must not match the two entries that have no name.
    EXPECT_EQ(cursors.Find(YString("")), -1);
}

TEST(YStdNamesTest, AnAccentedLetterInTheHashedPrefixIsNotFound)
{
    // The hash folds only A-Z, so "àdd" starts its search elsewhere than "add".
    EXPECT_EQ(YStdNames::Icons().Find(YString(u"\u00E0dd")), -1);
    // The plain word in capitals is found, so it is the accent alone that makes the lookup above
    // fail.
    EXPECT_EQ(YStdNames::Icons().Find(YString("ADD")), 12);
}

TEST(YStdNamesTest, ThePrefixLengthsFollowTheNames)
{
    // One character already spreads "Left", "Center", "Right"; "Top", "Center", "Bottom" need
    // two; "large1" to "large4" differ only in their sixth character.
    EXPECT_EQ(PrefixLengthOf<3>(YStdNames::HorizontalLayouts()), 1);
    // The first letters T, C and B already differ, so distinct letters are not sufficient; what
    // counts is how the hash spreads them.
    EXPECT_EQ(PrefixLengthOf<3>(YStdNames::VerticalLayouts()), 2);
    EXPECT_EQ(PrefixLengthOf<8>(YStdNames::Fonts()), 6);
}

/*
 * Checks the lookup tables that YGuiNames hands out. The first test runs the shared CheckNameTable
 * over eight tables; the second pins chosen names to their exact indices and then the table sizes,
 * so a reordered, added or dropped entry shows up.
 */
#include "gui/description/YGuiNames.h"

#include "tests/graphics/names/NameTableChecks.h"

#include <gtest/gtest.h>

TEST(YGuiNamesTest, EveryTableFindsEachOfItsNamesAndRefusesNearMisses)
{
    CheckNameTable(YGuiNames::Languages(), "languages");
    CheckNameTable(YGuiNames::Countries(), "countries");
    CheckNameTable(YGuiNames::ThreadPriorities(), "thread priorities");
    CheckNameTable(YGuiNames::ControlTypes(), "control types");
    CheckNameTable(YGuiNames::CaptionTypes(), "caption types");
    CheckNameTable(YGuiNames::ModalValues(), "modal values");
    CheckNameTable(YGuiNames::CheckBoxStates(), "check box states");
    CheckNameTable(YGuiNames::Placements(), "placements");
}

TEST(YGuiNamesTest, TheIndicesOfTheNames)
{
    struct Case
    {
        const YNameTable& table;
        const char* name;
        int32_t index;
    };
    // Lookup ignores case, so English, english and ENGLISH must all give 31. The order is not
    // purely alphabetical: Nynorsk sits at 141, after Zulu at 140.
    const Case cases[] = {
        {YGuiNames::Languages(), "Default", 0},
        {YGuiNames::Languages(), "C", 1},
        {YGuiNames::Languages(), "English", 31},
        {YGuiNames::Languages(), "english", 31},
        {YGuiNames::Languages(), "ENGLISH", 31},
        {YGuiNames::Languages(), "Nynorsk", 141},
        {YGuiNames::Languages(), "Zulu", 140},
        {YGuiNames::Countries(), "Default", 0},
        {YGuiNames::Countries(), "Germany", 82},
        {YGuiNames::Countries(), "NetherlandsAntilles", 152},
        {YGuiNames::Countries(), "Yugoslavia", 238},
        {YGuiNames::Countries(), "Zimbabwe", 240},
        {YGuiNames::ThreadPriorities(), "Normal", 3},
        {YGuiNames::ThreadPriorities(), "critical", 6},
        {YGuiNames::ControlTypes(), "window", 2},
        {YGuiNames::ControlTypes(), "menubar", 24},
        {YGuiNames::CaptionTypes(), "large", 3},
        {YGuiNames::ModalValues(), "cancel", 2},
        {YGuiNames::CheckBoxStates(), "grayed", 2},
        {YGuiNames::Placements(), "center,center", 0},
        {YGuiNames::Placements(), "left,top", 5},
        {YGuiNames::Placements(), "right,bottom", 10},
        {YGuiNames::Placements(), "LEFT,CENTER", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table.Find(YString(c.name)), c.index) << c.name;
    // Indices start at 0, so a count is one more than the last index: 142 languages end with
    // Nynorsk at 141, 241 countries with Zimbabwe at 240, 25 control types with menubar at 24.
    EXPECT_EQ(YGuiNames::Languages().Count(), 142);
    EXPECT_EQ(YGuiNames::Countries().Count(), 241);
    EXPECT_EQ(YGuiNames::ControlTypes().Count(), 25);
    EXPECT_EQ(YGuiNames::Placements().Count(), 11);
    // Names are matched with their punctuation and spacing: "left,top" is index 5, but a blank
    // after the comma makes it unknown, which Find reports as -1.
    EXPECT_EQ(YGuiNames::Placements().Find(YString("left, top")), -1);
}

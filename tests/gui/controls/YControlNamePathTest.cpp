/*
 * Checks that GetNamePath joins the ids from the root down to the control with underscores, and
 * that an empty id adds no separator.
 */
#include "gui/controls/YControl.h"

#include <gtest/gtest.h>

#include <string>

TEST(YControlNamePathTest, TheIdsOfTheAncestorsComeFirstEachCutAndEmptyOnesLeftOut)
{
    YControl root(nullptr, YString("A"));
    auto* const panel = new YControl(&root, YString("B"));
    auto* const unnamed = new YControl(panel, YString());
    auto* const leaf = new YControl(unnamed, YString("C"));
    const std::string longId(70, 'x');
    auto* const named = new YControl(panel, YString(longId.c_str()));

    const struct
    {
        const YControl* control;
        // Limits each id, not the whole path: 3 turns the 70 x's into xxx but leaves A and B
        // whole, and 0 empties every id, so no underscores remain.
        int32_t maximum;
        std::string path;
    } cases[] = {
        {&root, 56, "A"},
        {unnamed, 56, "A_B"},
        {leaf, 56, "A_B_C"},
        {named, 56, "A_B_" + std::string(56, 'x')},
        {named, 3, "A_B_xxx"},
        {leaf, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YControl::GetNamePath(*c.control, c.maximum), YString(c.path.c_str())) << c.path;

    YControl nameless(nullptr, YString());
    EXPECT_TRUE(YControl::GetNamePath(nameless, 56).IsEmpty());
}

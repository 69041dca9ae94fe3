/*
 * Checks that Init names an integer parameter, marks it immediate and writes the given number
 * through to the bound variable, held to the range 1 to 16, so 40 arrives as 16.
 */
#include "parameters/classes/YParameterInt.h"

#include <gtest/gtest.h>

TEST(YParameterIntTest, InitNamesTheParameterAndTakesTheNumberHeldToTheRange)
{
    int32_t bound = 2;
    YParameterInt steps(YValueReference<int32_t>(&bound), 1, 16);
    steps.Value().SetChanged(0);
    steps.Init(nullptr, YString("Steps"), YString("ArpSteps"), YString(), 8);
    EXPECT_EQ(steps.GetName(false), YString("Steps"));
    EXPECT_NE(steps.GetFlags() & YParameterBase::kImmediate, 0u) << "integer parameters apply host changes at once";
    EXPECT_EQ(bound, 8);
    EXPECT_EQ(steps.Value().GetChanged(), 1);
    steps.Init(nullptr, YString("Steps"), YString(), YString(), 40);
    EXPECT_EQ(bound, 16);
}

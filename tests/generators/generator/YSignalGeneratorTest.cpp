/*
 * Fills the generator's table with a ramp and checks the samples just outside it:
 * SetGuardPoints(true) takes them from the opposite end, while false repeats the nearest end
 * sample.
 */
#include "generators/generator/YSignalGenerator.h"

#include <gtest/gtest.h>

namespace
{

TEST(YSignalGenerator, GuardPointsFollowTheShapeKind)
{
    YSignalGenerator generator;
    EXPECT_EQ(*generator.TableReference(), generator.Table());
    float* t = generator.EditTable();
    for (int i = 0; i < YSignalGenerator::kTableSize; ++i)
        t[i] = static_cast<float>(i);
    generator.SetGuardPoints(true);
    const float* r = generator.Table();
    EXPECT_EQ(r[-1], 8191.0f);
    EXPECT_EQ(r[8192], 0.0f);
    EXPECT_EQ(r[8193], 1.0f);
    generator.SetGuardPoints(false);
    EXPECT_EQ(r[-1], 0.0f);
    EXPECT_EQ(r[8192], 8191.0f);
    EXPECT_EQ(r[8193], 8191.0f);
}

} // namespace

/*
 * Compares points of the built-in waves (8192 samples a cycle), the square table and the step
 * curves with values worked out from formulas or given as literals. Shape numbers index WaveTables
 * and ShapeNames directly, while the step curves begin at shape 16 and sit 16 rows lower in their
 * own table. The second test turns whole, fractional and out-of-range shape numbers into captions.
 * Both tests only read what they check, so their order does not matter.
 */
#include "generators/generator/YGeneratorShapeTables.h"


#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Worked values of the built-in shapes, computed from their definitions.
TEST(YGeneratorShapeTablesTest, EveryShapeHasItsWorkedValues)
{
    const YGeneratorShapeTables& t = YGeneratorShapeTables::BuildShapeTables();
    EXPECT_EQ(&t, &YGeneratorShapeTables::BuildShapeTables()) << "built once, shared";
    // One table index as an angle: index 2048 is a quarter turn, where the sine is 1.
    const double w = 2.0 * 3.14159265358979323846 / 8192.0;
    struct Point
    {
        int shape;
        int index;
        double value;
    };
    // Edges matter most here. Shape 11 climbs over 15 samples (7/15 at index 7, 1 at 15) and
    // repeats that negated from 4096, so index 4111 gives -1.
    const Point points[] = {
        {0, 1024, std::pow(0.5, 4.0)}, {0, 4096 + 1024, -std::pow(0.5, 4.0)}, {1, 2048, 1.0}, {1, 1024, 0.5},
        {1, 6144, -1.0}, {2, 1000, std::pow(std::sin(w * 1000), 8.0)}, {4, 3000, std::pow(std::sin(w * 1096), 2.0)},
        {5, 0, 0.0}, {5, 2048, 1.0}, {5, 4096, 0.0}, {5, 6144, -1.0}, {5, 777, std::sin(w * 777)},
        {6, 500, 0.5 * std::sin(w * 500) + 0.3 * std::sin(2 * w * 500) + 0.1 * std::sin(4 * w * 500)},
        {8, 0, 0.0}, {8, 8191, 0.0},
        {9, 1000, std::sqrt(std::sin(w * 1000))}, {10, 2048, 1.0}, {10, 1, std::pow(std::sin(w), 0.2)},
        {11, 0, 0.0}, {11, 4095, 0.0}, {11, 4096, 0.0}, {11, 15, 1.0}, {11, 4111, -1.0}, {11, 8191, 0.0}, {11, 7, 7.0 / 15.0},
        {12, 0, 1.0}, {12, 2048, 1.0}, {12, 4096, 0.0}, {12, 6144, -1.0}, {12, 8000, -1.0},
        {13, 0, 1.0}, {13, 4096, 0.0}, {13, 8191, 1.0 - 8191.0 / 4096.0},
        {14, 0, 38.0 * 2.0 / 32767.0 - 1.0}, {14, 1, 7719.0 * 2.0 / 32767.0 - 1.0}, {15, 0, -0.920188}, {15, 1, 0.121648},
    };
    for (const Point& p : points)
        EXPECT_NEAR(t.WaveTables[p.shape][p.index], p.value, 1e-6) << "shape " << p.shape << " at " << p.index;
    EXPECT_NEAR(t.WaveTables[10][1], 0.23821, 1e-5);
    // Unlike shape 11, this square has no ramp: it jumps from 1 to -1 between two neighbouring
    // samples.
    EXPECT_EQ(t.SquareTable[4095], 1.0f);
    EXPECT_EQ(t.SquareTable[4096], -1.0f);

    // Step curves (shape number n is table n - 16) at x = i / 1023.
    const auto step = [&t](int shape, int i) { return static_cast<double>(t.StepShapeTables[shape - 16][i]); };
    // x is about 0.293, and the mirrored index is 1023 - 300 = 723. For the curves built on 3x, 3x
    // is about 0.88, inside the first of three repeats.
    const double x = 300.0 / 1023.0;
    EXPECT_EQ(step(16, 300), 1.0);
    EXPECT_NEAR(step(17, 300), x, 1e-7);
    EXPECT_NEAR(step(18, 723), x, 1e-7) << "down is the reverse of up";
    EXPECT_NEAR(step(21, 300), std::pow(x, 4.0), 1e-7);
    EXPECT_NEAR(step(25, 300), std::pow(x, 0.25), 1e-7);
    EXPECT_NEAR(step(27, 300), 0.5 - 0.5 * std::cos(3.14159265358979323846 * x), 1e-7);
    EXPECT_NEAR(step(29, 0), 1.0 / 256.0, 1e-7);
    EXPECT_EQ(step(31, 511), 0.0);
    EXPECT_EQ(step(31, 512), 1.0);
    EXPECT_EQ(step(32, 511), 1.0);
    EXPECT_NEAR(step(33, 0), 0.0, 1e-7);
    EXPECT_NEAR(step(36, 300), 0.5 + 0.5 * std::cos(2 * 3.14159265358979323846 * x), 1e-7);
    EXPECT_NEAR(step(39, 300), std::pow(3 * x - std::floor(3 * x), 1.6) * (0.8 + 0.2 * x), 1e-6);
    EXPECT_NEAR(step(43, 300), std::pow(3 * x - std::floor(3 * x), 0.625) * (0.8 + 0.2 * x), 1e-6);
    EXPECT_EQ(step(47, 300), step(39, 723));
    EXPECT_EQ(step(52, 300), step(44, 723));
    EXPECT_STREQ(t.ShapeNames[41], "Wobble 1");
    EXPECT_STREQ(t.ShapeNames[52], "Wobble 4 mirror");
}

TEST(YGeneratorShapeTablesTest, CaptionsNameTheNearestShapesOrTheMix)
{
    // Numbers outside 0..15 are limited first (-3 to 0, 99 to 15). A mix that rounds to a whole
    // shape shows one name, so 5.004 is plain "Sine", while 5.25 weighs shape 5 by 75%.
    const struct
    {
        double shape;
        const char* caption;
    } cases[] = {{5.0, "Sine"},     {5.004, "Sine"},       {4.999, "Sine"},
                 {-3.0, "Exponential"}, {15.0, "Mess"}, {99.0, "Mess"},
                 {5.25, "75% Sine, 25% Harmonics"}, {0.5, "50% Exponential, 50% Triangle"}};
    for (const auto& c : cases)
        EXPECT_EQ(YGeneratorShapeTables::ShapeCaption(c.shape).ToStdU16(), YString(c.caption).ToStdU16()) << c.shape;
}

} // namespace

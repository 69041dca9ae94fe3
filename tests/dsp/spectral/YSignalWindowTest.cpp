/*
 * Checks YSignalWindow against values worked out by hand: single points of each type, sums, and
 * the complemented form. Generate() always builds the window, while Set() builds only when type or
 * length differs from what is stored. The remaining tests fix the edges: one point, no points, and
 * a type number past the last known one.
 */
#include "dsp/spectral/YSignalWindow.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace
{
TEST(YSignalWindow, NamesOfTheTypes)
{
    EXPECT_STREQ(YSignalWindow::TypeName(0), "Rectangular");
    EXPECT_STREQ(YSignalWindow::TypeName(2), "Hann");
    EXPECT_STREQ(YSignalWindow::TypeName(8), "Kaiser");
    EXPECT_EQ(YSignalWindow::TypeName(9), nullptr);
}

struct WindowCase
{
    int type;
    int length;
    int index;
    double value;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << "type " << c.type << ", length " << c.length << ", index " << c.index;
}

class YSignalWindowValues : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(YSignalWindowValues, Value)
{
    const WindowCase c = GetParam();
    YSignalWindow w(0, 170.0);
    w.Generate(c.length, c.type, false);
    ASSERT_EQ(w.Count(), c.length);
    // The absolute part of the tolerance covers points that are 0, where a relative one would
    // allow no rounding at all.
    EXPECT_NEAR(w.Data()[c.index], c.value, 2e-7 + 1e-6 * std::fabs(c.value)) << YSignalWindow::TypeName(c.type);
}

// Hann and Blackman span length - 1 steps: Hann at index 1 of 5 is 0.5 - 0.5 cos(pi/2) = 0.5, and
// Blackman there is 0.42 - 0 - 0.08 = 0.34. Kaiser differs, with its peak at length / 2, index 4
// of 8.
INSTANTIATE_TEST_SUITE_P(
    Types, YSignalWindowValues,
    ::testing::Values(WindowCase{0, 5, 3, 1.0}, WindowCase{1, 2, 0, 0.07672}, WindowCase{1, 2, 1, 0.07672},
                      WindowCase{2, 5, 1, 0.5}, WindowCase{2, 5, 2, 1.0}, WindowCase{3, 5, 1, 0.34},
                      WindowCase{4, 3, 1, 1.0}, WindowCase{4, 3, 0, 0.0}, WindowCase{5, 3, 0, 0.8414709848078965},
                      WindowCase{5, 3, 1, 1.0}, WindowCase{5, 3, 2, 0.8414709848078965}, WindowCase{6, 5, 1, 0.5},
                      WindowCase{6, 5, 4, 0.0}, WindowCase{7, 3, 0, 0.04393693362340742}, WindowCase{7, 3, 1, 1.0},
                      WindowCase{8, 8, 4, 1.0}, WindowCase{8, 8, 0, 2.0006e-7}));

TEST(YSignalWindow, OnePointIsOneForEveryType)
{
    // With a single point, length - 1 is 0 and cannot serve as a divisor, so the value must be 1
    // whatever the type.
    for (int type = 0; type <= 8; ++type)
    {
        YSignalWindow w(0, 170.0);
        w.Generate(1, type, false);
        ASSERT_EQ(w.Count(), 1);
        EXPECT_EQ(w.Data()[0], 1.0f) << YSignalWindow::TypeName(type);
        EXPECT_EQ(w.Sum(), 1.0f);
    }
}

TEST(YSignalWindow, KaiserBelowTwentyDecibelsIsABox)
{
    YSignalWindow w(0, 19.0);
    w.Generate(16, YSignalWindow::kKaiser, false);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(w.Data()[i], 1.0f);
    EXPECT_EQ(w.Sum(), 16.0f);
    EXPECT_EQ(w.SumSquares(), 16.0f);
}

TEST(YSignalWindow, KaiserFirstValueAt170dB)
{
    // Kaiser's rule for strong attenuation, 0.1102 (A - 8.7), multiplied out. The window's first
    // value is 1 / I0(beta), the 2.0006e-7 of the table above, held here to a much tighter
    // tolerance.
    const double beta = 0.1102 * 170 - 0.9587399999999999;
    EXPECT_NEAR(beta, 17.77526, 1e-9);
    EXPECT_NEAR(1.0 / BesselI0(beta), 2.0006e-7, 1e-10);
    EXPECT_DOUBLE_EQ(BesselI0(0.0), 1.0);
    EXPECT_NEAR(BesselI0(1.0), 1.2660658777520082, 1e-8);
}

TEST(YSignalWindow, SumAndSumOfSquares)
{
    YSignalWindow w;
    w.Generate(4, YSignalWindow::kBartlett, false); // 0, 2/3, 2/3, 0
    // Two values of 2/3 give 4/3, and their squares 4/9 + 4/9 give 8/9.
    EXPECT_FLOAT_EQ(w.Sum(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(w.SumSquares(), 8.0f / 9.0f);
}

TEST(YSignalWindow, ComplementaryHalves)
{
    YSignalWindow plain, comp;
    plain.Generate(4, YSignalWindow::kHann, false);
    comp.Generate(4, YSignalWindow::kHann, true);
    // Points half a length apart must add up to 1. The plain window is 0, 0.75, 0.75, 0, so the
    // complemented one is 0.25, 1, 0.75, 0: only the first half changes.
    EXPECT_FLOAT_EQ(comp.Data()[0], 1.0f - plain.Data()[2]);
    EXPECT_FLOAT_EQ(comp.Data()[1], 1.0f - plain.Data()[3]);
    EXPECT_FLOAT_EQ(comp.Data()[2], plain.Data()[2]);
    EXPECT_FLOAT_EQ(comp.Data()[3], plain.Data()[3]);
}

TEST(YSignalWindow, SetRegeneratesOnlyOnTypeOrLength)
{
    YSignalWindow w;
    w.Set(4, YSignalWindow::kHann, false);
    // The first value tells the two forms apart: 0 when plain, 0.25 when complemented.
    const float before = w.Data()[0];
    w.Set(4, YSignalWindow::kHann, true); // the flag alone keeps the old window
    EXPECT_EQ(w.Data()[0], before);
    w.Set(4, YSignalWindow::kHann + 1, false);
    EXPECT_EQ(w.Type(), YSignalWindow::kBlackman);
    w.Set(6, YSignalWindow::kBlackman, false);
    EXPECT_EQ(w.Length(), 6);
    EXPECT_EQ(w.Count(), 6);
    // Storage may be larger than the window, so Count() and not Capacity() bounds the valid
    // values.
    EXPECT_EQ(w.Capacity(), 8);
}

TEST(YSignalWindow, UnknownTypeThrowsAfterStoringTypeAndLength)
{
    YSignalWindow w;
    try
    {
        w.Generate(8, 9, false);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_TRUE(e.Message() == "Unknown signal window type.");
        EXPECT_EQ(e.Code(), 0);
        EXPECT_TRUE(e.Context().IsEmpty());
    }
    // The exception comes after the members are set, so a caller who catches it finds the new
    // type, length and count.
    EXPECT_EQ(w.Type(), 9);
    EXPECT_EQ(w.Length(), 8);
    EXPECT_EQ(w.Count(), 8);
}

TEST(YSignalWindow, LengthBelowOneIsEmpty)
{
    YSignalWindow w;
    w.Generate(8, YSignalWindow::kHann, false);
    // Going from 8 points to none must release the storage and clear the sum, not just the count.
    w.Generate(0, YSignalWindow::kHann, false);
    EXPECT_EQ(w.Count(), 0);
    EXPECT_EQ(w.Capacity(), 0);
    EXPECT_EQ(w.Sum(), 0.0f);
    w.Generate(-3, 12, false); // an empty window does not check the type
    EXPECT_EQ(w.Count(), 0);
}
} // namespace

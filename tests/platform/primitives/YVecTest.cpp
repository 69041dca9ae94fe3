/*
 * Checks the array operations of YVec against scalar loops and hand-computed values, and the
 * alignment of blocks from YAlignedMemory. The parameterised tests repeat the element-wise
 * operations and reductions over many lengths, with inputs from Ramp whose extremes and signs are
 * known beforehand. The remaining tests fix the behaviour at the edges: empty input, NaN,
 * overlapping moves, the packed spectrum layout and windows of one sample.
 */
#include "platform/primitives/YVec.h"

#include "platform/primitives/YAlignedMemory.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Computes each value from its index instead of adding the step repeatedly, so rounding does not
// build up along the array.
std::vector<float> Ramp(int n, float start, float step)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = start + step * static_cast<float>(i);
    return v;
}

// Element-wise operations over lengths that cover the vector bodies and their tails.
class YVecLengths : public ::testing::TestWithParam<int>
{
};

// The ramp a is positive throughout, which Sqrt and Ln need. The ramp b falls from 3 and is
// exactly 0 at index 24, so lengths from 33 up also divide 12.25 by 0 and expect infinity. At
// length 1000 it reaches -121.875, where Exp underflows to 0 in float.
TEST_P(YVecLengths, ElementWiseMatchesScalar)
{
    const int n = GetParam();
    const std::vector<float> a = Ramp(n, 0.25f, 0.5f);
    const std::vector<float> b = Ramp(n, 3.0f, -0.125f);
    // The extra element keeps its 7 through the whole test, since no operation may touch d[n].
    std::vector<float> d(static_cast<size_t>(n) + 1, 7.0f); // one guard element
    // The reference receives both inputs even when the operation uses one, so one helper serves
    // all of them. An ASSERT failure leaves only this lambda, and the operations after it still
    // run.
    auto check = [&](auto op, auto ref, const char* what) {
        for (int i = 0; i < n; ++i)
            ASSERT_FLOAT_EQ(d[static_cast<size_t>(i)], ref(a[static_cast<size_t>(i)], b[static_cast<size_t>(i)]))
                << what << " n=" << n << " i=" << i;
        ASSERT_EQ(d[static_cast<size_t>(n)], 7.0f) << what << " wrote past the end";
        (void)op;
    };
    YVec::Add(a.data(), b.data(), d.data(), n);
    check(0, [](float x, float y) { return x + y; }, "Add");
    YVec::Subtract(a.data(), b.data(), d.data(), n);
    check(0, [](float x, float y) { return x - y; }, "Subtract");
    YVec::Multiply(a.data(), b.data(), d.data(), n);
    check(0, [](float x, float y) { return x * y; }, "Multiply");
    YVec::Divide(a.data(), b.data(), d.data(), n);
    check(0, [](float x, float y) { return x / y; }, "Divide");
    YVec::MultiplyConstant(a.data(), 3.0f, d.data(), n);
    check(0, [](float x, float) { return x * 3.0f; }, "MultiplyConstant");
    YVec::AddConstant(a.data(), -1.5f, d.data(), n);
    check(0, [](float x, float) { return x - 1.5f; }, "AddConstant");
    YVec::Square(b.data(), d.data(), n);
    check(0, [](float, float y) { return y * y; }, "Square");
    YVec::Sqrt(a.data(), d.data(), n);
    check(0, [](float x, float) { return std::sqrt(x); }, "Sqrt");
    YVec::Ln(a.data(), d.data(), n);
    check(0, [](float x, float) { return std::log(x); }, "Ln");
    YVec::Exp(b.data(), d.data(), n);
    check(0, [](float, float y) { return std::exp(y); }, "Exp");
    YVec::Abs(b.data(), d.data(), n);
    check(0, [](float, float y) { return std::fabs(y); }, "Abs");
    // AddProduct adds to what d already holds, so d is first filled with a and the expected value
    // is a + a * b.
    YVec::Copy(a.data(), d.data(), n);
    YVec::AddProduct(a.data(), b.data(), d.data(), n);
    check(0, [](float x, float y) { return x + x * y; }, "AddProduct");
    YVec::Copy(b.data(), d.data(), n);
    // The form with two arrays subtracts the first from the second in place: d starts as b and
    // ends as b - a.
    YVec::Subtract(a.data(), d.data(), n);
    check(0, [](float x, float y) { return y - x; }, "Subtract in place");
}

// The ramp rises strictly, so the minimum is at index 0 and the maximum at n - 1. For n = 5 the
// values are -2, -1.25, -0.5, 0.25 and 1, with sum -2.5 and dot product 6.875.
TEST_P(YVecLengths, Reductions)
{
    const int n = GetParam();
    const std::vector<float> a = Ramp(n, -2.0f, 0.75f);
    double sum = 0, dot = 0;
    for (float v : a)
    {
        sum += v;
        dot += static_cast<double>(v) * v;
    }
    EXPECT_FLOAT_EQ(YVec::Sum(a.data(), n), static_cast<float>(sum));
    EXPECT_FLOAT_EQ(YVec::DotProduct(a.data(), a.data(), n), static_cast<float>(dot));
    // front() and back() are undefined on an empty vector, so length 0 checks only the sum and the
    // dot product, which must be 0.
    if (n > 0)
    {
        EXPECT_EQ(YVec::Max(a.data(), n), a.back());
        int index = 0;
        EXPECT_EQ(YVec::MaxIndex(a.data(), n, index), a.back());
        EXPECT_EQ(index, n - 1);
        float mn, mx;
        int mni, mxi;
        YVec::MinMaxIndex(a.data(), n, mn, mni, mx, mxi);
        EXPECT_EQ(mn, a.front());
        EXPECT_EQ(mni, 0);
        EXPECT_EQ(mx, a.back());
        EXPECT_EQ(mxi, n - 1);
    }
}

// The lengths lie below, at and above multiples of 4, 8 and 16. Length 0 leaves just the guard
// element to check.
INSTANTIATE_TEST_SUITE_P(Lengths, YVecLengths, ::testing::Values(0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 64, 1000));

TEST(YVec, EmptyReductions)
{
    // Starts at a value that is not the answer, so the -1 below shows that the call wrote it.
    int index = 5;
    EXPECT_EQ(YVec::Sum(static_cast<const float*>(nullptr), 0), 0.0f);
    EXPECT_EQ(YVec::Max(nullptr, 0), -FLT_MAX);
    EXPECT_EQ(YVec::MaxIndex(nullptr, 0, index), -FLT_MAX);
    EXPECT_EQ(index, -1);
}

TEST(YVec, MaxSkipsNaNAndFindsFirstOccurrence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN in front would stay the maximum in a scan that starts from v[0] and compares with >.
    // The value 5 stands at indices 2 and 4, and the first must be reported.
    std::vector<float> v = {nan, 1.0f, 5.0f, nan, 5.0f, 2.0f, 0.0f, -1.0f, nan, 3.0f};
    EXPECT_EQ(YVec::Max(v.data(), static_cast<int>(v.size())), 5.0f);
    int index = -1;
    EXPECT_EQ(YVec::MaxIndex(v.data(), static_cast<int>(v.size()), index), 5.0f);
    EXPECT_EQ(index, 2);
}

TEST(YVec, SumIsAccumulatedInDouble)
{
    // 1e8 + 1 + 1 + ... stays exact in double, not in a float accumulator.
    std::vector<float> v(1001, 1.0f);
    v[0] = 16777216.0f; // 2^24: adding 1 in float is lost
    // 16777216 + 1000 is even, so float can hold it exactly. A float accumulator would stay at
    // 16777216.
    EXPECT_EQ(YVec::Sum(v.data(), 1001), 16778216.0f);
}

TEST(YVec, MoveOverlapsAndWidenNarrow)
{
    std::vector<float> v = Ramp(10, 0.0f, 1.0f);
    // Source and destination share six elements. The array becomes 2 to 9 followed by the
    // untouched 8 and 9, which is why w[3] is 5 further down.
    YVec::Move(v.data() + 2, v.data(), 8);
    EXPECT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[7], 9.0f);
    std::vector<double> w(10);
    YVec::Widen(v.data(), w.data(), 10);
    EXPECT_EQ(w[3], 5.0);
    // The double nearest to 0.1 narrows to the float nearest to 0.1, so the comparison with 0.1f
    // is exact.
    YVec::Set(0.1, w.data(), 4);
    YVec::Narrow(w.data(), v.data(), 4);
    EXPECT_EQ(v[3], 0.1f);
    YVec::Zero(v.data(), 10);
    EXPECT_EQ(YVec::Sum(v.data(), 10), 0.0f);
}

TEST(YVec, ComplexValues)
{
    // Three interleaved pairs of real and imaginary part: 3 + 4i, -1 and -2i. The count passed to
    // the calls is 3 pairs, not 6 floats.
    const float z[6] = {3.0f, 4.0f, -1.0f, 0.0f, 0.0f, -2.0f};
    float mag[3], ph[3], back[6];
    YVec::Magnitude(z, mag, 3);
    EXPECT_FLOAT_EQ(mag[0], 5.0f);
    EXPECT_FLOAT_EQ(mag[1], 1.0f);
    EXPECT_FLOAT_EQ(mag[2], 2.0f);
    YVec::Phase(z, ph, 3);
    // The negative real axis with a positive zero as imaginary part belongs to +pi, not -pi.
    EXPECT_FLOAT_EQ(ph[1], 3.14159265f);
    EXPECT_FLOAT_EQ(ph[2], -1.5707963f);
    YVec::CartesianToPolar(z, mag, ph, 3);
    YVec::PolarToCartesian(mag, ph, back, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(back[i], z[i], 1e-6);
}

TEST(YVec, PhaseIsWithinSinglePrecisionEverywhere)
{
    // Points on rings of several radii, every octant and the axes.
    std::vector<float> z;
    for (int i = 0; i < 4000; ++i)
    {
        // Dividing by 3999 makes the last of the 4000 points land on the far end of the circle, so
        // both sides of the jump between -pi and pi are covered.
        const double angle = -3.14159265358979 + 6.28318530717958 * i / 3999.0;
        // The radius changes from point to point through 1e-3, 1 and 1e5, since the phase must not
        // depend on the magnitude.
        const double radius = i % 3 == 0 ? 1e-3 : (i % 3 == 1 ? 1.0 : 1e5);
        z.push_back(static_cast<float>(radius * std::cos(angle)));
        z.push_back(static_cast<float>(radius * std::sin(angle)));
    }
    // Adds nine points with exact coordinates: the four half-axes, the four diagonals and the
    // origin. The rounded sines and cosines above do not give such exact zeros.
    for (float v : {1.0f, -1.0f, 0.0f})
        for (float w : {1.0f, -1.0f, 0.0f})
        {
            z.push_back(v);
            z.push_back(w);
        }
    const int count = static_cast<int>(z.size() / 2);
    std::vector<float> phase(count);
    YVec::Phase(z.data(), phase.data(), count);
    for (int k = 0; k < count; ++k)
    {
        const float re = z[2 * k], im = z[2 * k + 1];
        // The origin has no direction, and the phase expected for it is 0.
        const double expected = re == 0.0f && im == 0.0f ? 0.0 : std::atan2(static_cast<double>(im), re);
        ASSERT_NEAR(phase[k], expected, 3e-7) << re << " " << im;
    }
}

TEST(YVec, MultiplyPackedTreatsFirstTwoAsReals)
{
    const float a[6] = {2.0f, 3.0f, 1.0f, 2.0f, 0.0f, 1.0f};
    const float b[6] = {5.0f, -1.0f, 3.0f, -1.0f, 0.0f, 1.0f};
    float d[6];
    // The length counts floats: two separate reals and two complex pairs. Taken as a complex pair,
    // the first two would give (2 + 3i)(5 - i) = 13 + 13i instead of 10 and -3.
    YVec::MultiplyPacked(a, b, d, 6);
    EXPECT_EQ(d[0], 10.0f);
    EXPECT_EQ(d[1], -3.0f);
    EXPECT_EQ(d[2], 5.0f); // (1 + 2i)(3 - i) = 5 + 5i
    EXPECT_EQ(d[3], 5.0f);
    EXPECT_EQ(d[4], -1.0f); // i * i
    EXPECT_EQ(d[5], 0.0f);
}

TEST(YVec, Windows)
{
    // Applied to ones, a window leaves its own coefficients. For five points Hann is 0.5 - 0.5 *
    // cos(2*pi*i/4), which gives 0, 0.5, 1, 0.5, 0.
    std::vector<float> w(5, 1.0f);
    YVec::WindowHann(w.data(), 5);
    EXPECT_FLOAT_EQ(w[0], 0.0f);
    EXPECT_FLOAT_EQ(w[1], 0.5f);
    EXPECT_FLOAT_EQ(w[2], 1.0f);
    EXPECT_FLOAT_EQ(w[4], 0.0f);
    w.assign(5, 1.0f);
    // With 0.16 the terms weigh 0.42, 0.5 and 0.08. The edge is 0.42 - 0.5 + 0.08 = 0, the next
    // point 0.42 - 0.08 = 0.34 and the middle 1. The edge is a cancellation, hence a tolerance
    // rather than equality.
    YVec::WindowBlackman(w.data(), 5, -0.16);
    EXPECT_NEAR(w[0], 0.0f, 1e-7);
    EXPECT_NEAR(w[1], 0.34f, 1e-6);
    EXPECT_FLOAT_EQ(w[2], 1.0f);
    w.assign(5, 1.0f);
    YVec::WindowBartlett(w.data(), 5);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[1], 0.5f);
    EXPECT_EQ(w[2], 1.0f);
    EXPECT_EQ(w[3], 0.5f);
    EXPECT_EQ(w[4], 0.0f);
    // One sample has no span to divide by (n - 1 = 0), and the three windows must leave it as it
    // is.
    float one = 2.0f;
    YVec::WindowHann(&one, 1);
    YVec::WindowBlackman(&one, 1, -0.16);
    YVec::WindowBartlett(&one, 1);
    EXPECT_EQ(one, 2.0f);
}

TEST(YAlignedMemory, BlocksAreAligned)
{
    // A request for no bytes gives null, and Free accepts null, so a caller can release an empty
    // block without a test of its own.
    EXPECT_EQ(YAlignedMemory::Allocate(0), nullptr);
    for (size_t bytes : {1u, 31u, 64u, 1000u})
    {
        void* block = YAlignedMemory::Allocate(bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % YAlignedMemory::kAlignment, 0u);
        YAlignedMemory::Free(block);
    }
    YAlignedMemory::Free(nullptr);
}
} // namespace

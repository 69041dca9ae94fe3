/*
 * Holds the double-precision AVX2 logarithm, exponential, power and sine to the standard library
 * within small error bounds, and to exact results for zeros, infinities, NaN and out-of-range
 * arguments. Inputs come from fixed seeds, pass through a block function either as a whole array
 * or one element at a time, and are compared element by element. Two further tests require that a
 * value's result does not depend on its place or the block length, and that the power may
 * overwrite its own input. Each test leaves first when the processor lacks AVX2, since the
 * functions are called directly.
 */
#include "kernels/avx2/YDoubleVectorMath.h"

#include "tests/kernels/detail/KernelTestSupport.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace
{

using KernelTest::UlpDistance;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Measures the hardware itself, because no dispatch table stands between these tests and the AVX2
// instructions, which would fault on a processor without them.
bool HasAvx2()
{
    return YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would run on.
#define SKIP_WITHOUT_AVX2()                                                                                  \
    if (!HasAvx2())                                                                                          \
    GTEST_SKIP() << "the AVX2 level (8): this processor lacks it"

std::vector<double> Apply(void (*block)(double*, const double*, int32_t), const std::vector<double>& x)
{
    std::vector<double> y(x.size(), 0.0);
    block(y.data(), x.data(), static_cast<int32_t>(x.size()));
    return y;
}

// Runs a block of length 1, which gives the reference value for the comparison of step widths.
double One(void (*block)(double*, const double*, int32_t), double x)
{
    double y = 0.0;
    block(&y, &x, 1);
    return y;
}

double PowOne(double x, double y)
{
    double r = 0.0;
    YDoubleVectorMathAvx2::Pow(&r, &x, 1, y);
    return r;
}

/// Positive doubles spread over every binade from 2^-1020 to 2^1020.
std::vector<double> Positives(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    // Both bounds are included and the mantissa lies in [1, 2), so the values stay below 2^1021
    // and above the denormals.
    std::uniform_int_distribution<int> exponent(-1020, 1020);
    std::vector<double> x(count);
    for (double& v : x)
        v = std::ldexp(mantissa(random), exponent(random));
    return x;
}

std::vector<double> Uniform(size_t count, uint32_t seed, double low, double high)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(low, high);
    std::vector<double> x(count);
    for (double& v : x)
        v = uniform(random);
    return x;
}

/// The largest distance in units in the last place from the standard library's function.
template <typename Standard>
double WorstUlps(const std::vector<double>& x, const std::vector<double>& y, Standard&& standard)
{
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        worst = std::max(worst, UlpDistance(standard(x[i]), y[i]));
    return worst;
}

TEST(DoubleVectorMath, LogFollowsTheStandardLogarithm)
{
    SKIP_WITHOUT_AVX2();
    auto x = Positives(20000, 1);
    // About 20 of the 20000 values above fall in [0.5, 2), so this adds the range around 1, where
    // the logarithm nears zero and relative error shows most.
    for (double v : Uniform(20000, 2, 0.5, 2.0))
        x.push_back(v);
    EXPECT_LE(WorstUlps(x, Apply(YDoubleVectorMathAvx2::Log, x), [](double v) { return std::log(v); }), 4.0);
}

TEST(DoubleVectorMath, ExpFollowsTheStandardExponential)
{
    SKIP_WITHOUT_AVX2();
    // Stays inside the cut-offs: at 708.39 and -708.39 the function already gives infinity and 0.
    auto x = Uniform(40000, 3, -708.0, 708.0);
    for (double v : Uniform(20000, 4, -1.0, 1.0))
        x.push_back(v);
    EXPECT_LE(WorstUlps(x, Apply(YDoubleVectorMathAvx2::Exp, x), [](double v) { return std::exp(v); }), 4.0);
}

TEST(DoubleVectorMath, PowIsTheExponentialOfTheScaledLogarithm)
{
    SKIP_WITHOUT_AVX2();
    const auto x = Uniform(20000, 5, 1e-3, 30.0);
    for (double exponent : {0.5, 2.0, 7.5, -1.3, 0.01})
    {
        std::vector<double> y(x.size());
        YDoubleVectorMathAvx2::Pow(y.data(), x.data(), static_cast<int32_t>(x.size()), exponent);
        for (size_t i = 0; i < x.size(); ++i)
        {
            // The logarithm's rounding grows by the size of y log x in the exponential.
            const double expected = std::pow(x[i], exponent);
            // For 30^7.5 the scaled logarithm is about 25.5, so the relative bound is about
            // 1.06e-14.
            const double bound = 4e-16 * (1.0 + std::fabs(exponent * std::log(x[i])));
            ASSERT_LE(std::fabs(y[i] - expected), bound * expected) << x[i] << "^" << exponent;
        }
    }
}

TEST(DoubleVectorMath, SinFollowsTheStandardSine)
{
    SKIP_WITHOUT_AVX2();
    const auto x = Uniform(40000, 6, -100.0, 100.0);
    const auto y = Apply(YDoubleVectorMathAvx2::Sin, x);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double expected = std::sin(x[i]);
        // Near a multiple of pi the sine is tiny and so are its units: at 1e-10 one is about
        // 1.3e-26. The absolute bound covers the error left by reducing the argument there.
        ASSERT_TRUE(UlpDistance(expected, y[i]) <= 4.0 || std::fabs(expected - y[i]) <= 2e-16) << x[i];
    }
}

TEST(DoubleVectorMath, WorkedValuesAndSpecials)
{
    SKIP_WITHOUT_AVX2();
    const auto log = [](double x) { return One(YDoubleVectorMathAvx2::Log, x); };
    const auto exp = [](double x) { return One(YDoubleVectorMathAvx2::Exp, x); };
    const auto sin = [](double x) { return One(YDoubleVectorMathAvx2::Sin, x); };
    EXPECT_EQ(log(1.0), 0.0);
    EXPECT_LE(UlpDistance(log(0.5), -std::numbers::ln2), 2.0);
    EXPECT_LE(UlpDistance(log(2.0), std::numbers::ln2), 2.0);
    EXPECT_EQ(log(0.0), -kInf);
    EXPECT_EQ(log(-0.0), -kInf);
    // Denormals of either sign count as zero: the true logarithm here is about -744.4, and the
    // negative one gives -infinity, not NaN.
    EXPECT_EQ(log(std::numeric_limits<double>::denorm_min()), -kInf);
    EXPECT_EQ(log(-std::numeric_limits<double>::denorm_min()), -kInf);
    EXPECT_TRUE(std::isnan(log(-1.0)));
    EXPECT_TRUE(std::isnan(log(-kInf)));
    EXPECT_TRUE(std::isnan(log(kNaN)));
    EXPECT_EQ(log(kInf), kInf);

    EXPECT_EQ(exp(0.0), 1.0);
    EXPECT_EQ(exp(708.39), kInf); // the cut-off, below the overflow limit
    // The true value, about 2.24e-308, is still a normal double, but the lower cut-off gives 0.
    EXPECT_EQ(exp(-708.39), 0.0);
    EXPECT_EQ(exp(-kInf), 0.0);
    EXPECT_EQ(exp(kInf), kInf);
    EXPECT_TRUE(std::isnan(exp(kNaN)));

    // Through the logarithm: ln 0 is -infinity, doubled it stays so, and its exponential is 0.
    // Likewise 400 ln 10 is about 921, past the cut-off, hence infinity below.
    EXPECT_EQ(PowOne(0.0, 2.0), 0.0);
    EXPECT_EQ(PowOne(1.0, 7.5), 1.0);
    EXPECT_EQ(PowOne(3.0, 0.0), 1.0);
    EXPECT_TRUE(std::isnan(PowOne(-0.5, 2.0))); // a negative base has no logarithm
    EXPECT_EQ(PowOne(10.0, 400.0), kInf);
    EXPECT_EQ(PowOne(0.1, 400.0), 0.0);

    EXPECT_EQ(sin(0.0), 0.0);
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(sin(-0.0)));
    EXPECT_EQ(sin(std::numbers::pi / 2), 1.0);
    EXPECT_EQ(sin(-std::numbers::pi / 2), -1.0);
    // The double nearest pi misses it by this amount, so a reduction with pi as a single double
    // would give 0 here.
    EXPECT_NEAR(sin(std::numbers::pi), 1.2246467991473532e-16, 4e-32);
    // An argument this large gives a zero with the argument's sign, not its sine; only infinities
    // and NaN give NaN.
    EXPECT_EQ(sin(2e9), 0.0);
    EXPECT_EQ(sin(-2e9), 0.0);
    EXPECT_TRUE(std::signbit(sin(-2e9)));
    EXPECT_TRUE(std::isnan(sin(kInf)));
    EXPECT_TRUE(std::isnan(sin(-kInf)));
    EXPECT_TRUE(std::isnan(sin(kNaN)));
}

TEST(DoubleVectorMath, EveryStepWidthGivesTheSameValues)
{
    SKIP_WITHOUT_AVX2();
    // Values with specials among them: a special lane's fix-up changes no other lane, and an
    // element gets the same bits from the four-lane, the two-lane and the one-element step.
    auto x = Uniform(67, 7, -20.0, 20.0);
    // The offsets 0 to 3 below move each special through the four lane positions.
    x[5] = kNaN;
    x[12] = -kInf;
    x[13] = 0.0;
    x[30] = 3e9;
    x[41] = kInf;
    x[50] = -1e-310;
    for (auto block : {YDoubleVectorMathAvx2::Log, YDoubleVectorMathAvx2::Exp, YDoubleVectorMathAvx2::Sin})
        for (int32_t n = 0; n <= 67; ++n)
            for (int32_t offset = 0; offset <= 3 && offset + n <= 67; ++offset)
            {
                // The extra last element must keep its 12345.0, which shows that nothing is
                // written past n, also for n = 0.
                std::vector<double> y(static_cast<size_t>(n) + 1, 12345.0);
                block(y.data(), x.data() + offset, n);
                EXPECT_EQ(y[static_cast<size_t>(n)], 12345.0);
                for (int32_t i = 0; i < n; ++i)
                {
                    const double alone = One(block, x[static_cast<size_t>(offset + i)]);
                    // Comparing bits tells -0.0 from 0.0; two NaNs match whatever their payloads.
                    ASSERT_TRUE(std::bit_cast<uint64_t>(alone) == std::bit_cast<uint64_t>(y[static_cast<size_t>(i)]) ||
                                (std::isnan(alone) && std::isnan(y[static_cast<size_t>(i)])))
                        << "n " << n << " offset " << offset << " at " << i;
                }
            }
}

TEST(DoubleVectorMath, InPlace)
{
    SKIP_WITHOUT_AVX2();
    // 19 is four steps of four, one of two and one of one, so each step width writes over its
    // input.
    auto x = Uniform(19, 8, 0.1, 5.0);
    auto expected = x;
    // The separate result must come first, since the second call overwrites x.
    YDoubleVectorMathAvx2::Pow(expected.data(), x.data(), 19, 1.7);
    YDoubleVectorMathAvx2::Pow(x.data(), x.data(), 19, 1.7);
    EXPECT_EQ(x, expected);
}

} // namespace

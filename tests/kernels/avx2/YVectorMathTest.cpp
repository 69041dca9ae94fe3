/*
 * Checks the vector forms of log, exp, pow and sin, and of cos in single precision, for accuracy
 * and for how they treat lanes. Seeded generators and tables of special values supply the
 * arguments, small wrappers run a block over them, and the results meet one of three references:
 * the standard library within a tolerance, hand-picked exact values, or bit patterns. The bit
 * comparisons use either the same block run on one element or a scalar model of the steps, so they
 * catch a result that depends on block length, offset or neighbouring lanes. The processor's level
 * is checked before a block runs, because executing an instruction the processor lacks would end
 * the whole test program.
 */
#include "kernels/avx2/YVectorMath.h"
#include "kernels/avx512/YVectorMathAvx512.h"

#include "tests/kernels/detail/KernelEmulation.h"
#include "tests/kernels/detail/KernelLaneMathDouble.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace
{

using KernelTest::UlpDistance;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The level is measured from the hardware itself. The comparison is >= so that a processor at
// level 9, the AVX-512 one, runs these tests too.
bool HasAvx2()
{
    return YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8;
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test's body,
// ahead of the first block call. Inside a helper it would leave only the helper, and the test
// would go on to run AVX2 code.
#define SKIP_WITHOUT_AVX2()                                                                                  \
    if (!HasAvx2())                                                                                          \
    GTEST_SKIP() << "the AVX2 level (8): this processor lacks it"

using DoubleBlock = void (*)(double*, const double*, int32_t);
using FloatBlock = void (*)(float*, const float*, int32_t);

// Log, Exp and Sin are overloaded for float and double. The declared pointer type picks the double
// overload here, which is why the constants are not declared auto.
constexpr DoubleBlock kLog = YVectorMathAvx2::Log;
constexpr DoubleBlock kExp = YVectorMathAvx2::Exp;
constexpr DoubleBlock kSin = YVectorMathAvx2::Sin;

// Runs a block over the whole vector into a separate buffer of the same size, so x stays unchanged
// for the comparison that follows.
std::vector<double> Apply(void (*block)(double*, const double*, int32_t), const std::vector<double>& x)
{
    std::vector<double> y(x.size(), 0.0);
    block(y.data(), x.data(), static_cast<int32_t>(x.size()));
    return y;
}

// A length of 1 reaches only the step for the last element, which makes this the reference for
// what an element yields without neighbours.
double One(void (*block)(double*, const double*, int32_t), double x)
{
    double y = 0.0;
    block(&y, &x, 1);
    return y;
}

// The double Pow takes one exponent for the whole block, passed by value after the length. The
// float form reads an exponent for each element instead.
double PowOne(double x, double y)
{
    double r = 0.0;
    YVectorMathAvx2::Pow(&r, &x, 1, y);
    return r;
}

/// Positive doubles spread over every binade from 2^-1020 to 2^1020.
std::vector<double> Positives(size_t count, uint32_t seed)
{
    // The exponent range keeps every value normal and finite: the smallest is 2^-1020, above the
    // smallest normal 2^-1022, and the largest stays below 2^1021. Scaling by ldexp is therefore
    // exact, and no value falls under the logarithm's rule for subnormals.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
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
    // Expects y to be at least as long as x. Starting from 0 means that an empty input reports no
    // error.
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        worst = std::max(worst, UlpDistance(standard(x[i]), y[i]));
    return worst;
}

TEST(DoubleVectorMath, LogFollowsTheStandardLogarithm)
{
    SKIP_WITHOUT_AVX2();
    // The binades test the exponent's part of the result. The second set crowds around 1, where
    // the logarithm passes through zero and a small absolute error already counts as many units in
    // the last place.
    auto x = Positives(20000, 1);
    for (double v : Uniform(20000, 2, 0.5, 2.0))
        x.push_back(v);
    EXPECT_LE(WorstUlps(x, Apply(kLog, x), [](double v) { return std::log(v); }), 4.0);
}

TEST(DoubleVectorMath, ExpFollowsTheStandardExponential)
{
    SKIP_WITHOUT_AVX2();
    // The range ends just inside the cut-off at 708.39, where the block jumps to 0 or infinity and
    // a distance in ulps would mean nothing. The second set adds arguments near zero, which the
    // wide range seldom hits.
    auto x = Uniform(40000, 3, -708.0, 708.0);
    for (double v : Uniform(20000, 4, -1.0, 1.0))
        x.push_back(v);
    EXPECT_LE(WorstUlps(x, Apply(kExp, x), [](double v) { return std::exp(v); }), 4.0);
}

TEST(DoubleVectorMath, PowIsTheExponentialOfTheScaledLogarithm)
{
    SKIP_WITHOUT_AVX2();
    // The bases are positive because the power goes through the logarithm, which gives NaN for a
    // negative number.
    const auto x = Uniform(20000, 5, 1e-3, 30.0);
    for (double exponent : {0.5, 2.0, 7.5, -1.3, 0.01})
    {
        std::vector<double> y(x.size());
        YVectorMathAvx2::Pow(y.data(), x.data(), static_cast<int32_t>(x.size()), exponent);
        for (size_t i = 0; i < x.size(); ++i)
        {
            // The logarithm's rounding grows by the size of y log x in the exponential.
            const double expected = std::pow(x[i], exponent);
            // A relative bound that widens with the exponential's argument. For x = 30 and
            // exponent 7.5, y log x is about 25.5, so the bound is 4e-16 * 26.5, about 1.06e-14;
            // near x = 1 it shrinks to about 4e-16. A fixed ulp limit would be too tight at one
            // end or too loose at the other.
            const double bound = 4e-16 * (1.0 + std::fabs(exponent * std::log(x[i])));
            ASSERT_LE(std::fabs(y[i] - expected), bound * expected) << x[i] << "^" << exponent;
        }
    }
}

TEST(DoubleVectorMath, SinFollowsTheStandardSine)
{
    SKIP_WITHOUT_AVX2();
    const auto x = Uniform(40000, 6, -100.0, 100.0);
    const auto y = Apply(kSin, x);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double expected = std::sin(x[i]);
        // Near a multiple of pi the sine is almost zero and its ulps become tiny, so a reduction
        // error that is negligible in absolute terms would span many of them. The absolute limit
        // accepts those elements, and the ulp limit governs the others.
        ASSERT_TRUE(UlpDistance(expected, y[i]) <= 4.0 || std::fabs(expected - y[i]) <= 2e-16) << x[i];
    }
}

TEST(DoubleVectorMath, WorkedValuesAndSpecials)
{
    SKIP_WITHOUT_AVX2();
    const auto log = [](double x) { return One(kLog, x); };
    const auto exp = [](double x) { return One(kExp, x); };
    const auto sin = [](double x) { return One(kSin, x); };
    EXPECT_EQ(log(1.0), 0.0);
    EXPECT_LE(UlpDistance(log(0.5), -std::numbers::ln2), 2.0);
    EXPECT_LE(UlpDistance(log(2.0), std::numbers::ln2), 2.0);
    EXPECT_EQ(log(0.0), -kInf);
    EXPECT_EQ(log(-0.0), -kInf);
    // Subnormals count as zero here, and that holds for negative ones as well: they give
    // -infinity, not the NaN of other negative arguments.
    EXPECT_EQ(log(std::numeric_limits<double>::denorm_min()), -kInf);
    EXPECT_EQ(log(-std::numeric_limits<double>::denorm_min()), -kInf);
    EXPECT_TRUE(std::isnan(log(-1.0)));
    EXPECT_TRUE(std::isnan(log(-kInf)));
    EXPECT_TRUE(std::isnan(log(kNaN)));
    EXPECT_EQ(log(kInf), kInf);

    EXPECT_EQ(exp(0.0), 1.0);
    EXPECT_EQ(exp(708.39), kInf); // the cut-off, below the overflow limit
    // The cut-off is symmetric. e^-708.39 is still a normal number, about 2.24e-308, yet the block
    // returns exactly 0.
    EXPECT_EQ(exp(-708.39), 0.0);
    EXPECT_EQ(exp(-kInf), 0.0);
    EXPECT_EQ(exp(kInf), kInf);
    EXPECT_TRUE(std::isnan(exp(kNaN)));

    // The steps give this without a special case: log 0 is -infinity, twice that is still
    // -infinity, and its exponential is 0.
    EXPECT_EQ(PowOne(0.0, 2.0), 0.0);
    EXPECT_EQ(PowOne(1.0, 7.5), 1.0);
    EXPECT_EQ(PowOne(3.0, 0.0), 1.0);
    EXPECT_TRUE(std::isnan(PowOne(-0.5, 2.0))); // a negative base has no logarithm
    // 400 * ln 10 is about 921, beyond the exponential's cut-off, so the result is infinity. The
    // base 0.1 gives -921 and therefore 0.
    EXPECT_EQ(PowOne(10.0, 400.0), kInf);
    EXPECT_EQ(PowOne(0.1, 400.0), 0.0);

    EXPECT_EQ(sin(0.0), 0.0);
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign of a zero needs its own check.
    EXPECT_TRUE(std::signbit(sin(-0.0)));
    EXPECT_EQ(sin(std::numbers::pi / 2), 1.0);
    EXPECT_EQ(sin(-std::numbers::pi / 2), -1.0);
    // The double nearest pi misses it by about 1.22e-16, and that gap is the correct sine. A
    // reduction using pi in plain double precision would return 0 and fail the 4e-32 tolerance.
    EXPECT_NEAR(sin(std::numbers::pi), 1.2246467991473532e-16, 4e-32);
    // Beyond the reduction limit the block gives up on the angle and returns a zero carrying the
    // argument's sign.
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
    x[5] = kNaN;
    x[12] = -kInf;
    x[13] = 0.0;
    x[30] = 3e9;
    x[41] = kInf;
    x[50] = -1e-310;
    for (DoubleBlock block : {kLog, kExp, kSin})
        for (int32_t n = 0; n <= 67; ++n)
            for (int32_t offset = 0; offset <= 3 && offset + n <= 67; ++offset)
            {
                // The extra element holds a marker that must survive, which catches a step writing
                // past n. With n = 0 it shows that nothing is written.
                std::vector<double> y(static_cast<size_t>(n) + 1, 12345.0);
                block(y.data(), x.data() + offset, n);
                EXPECT_EQ(y[static_cast<size_t>(n)], 12345.0);
                for (int32_t i = 0; i < n; ++i)
                {
                    const double alone = One(block, x[static_cast<size_t>(offset + i)]);
                    // Comparing bits separates 0.0 from -0.0, which == would not. Two NaNs match
                    // whatever their payloads.
                    ASSERT_TRUE(std::bit_cast<uint64_t>(alone) == std::bit_cast<uint64_t>(y[static_cast<size_t>(i)]) ||
                                (std::isnan(alone) && std::isnan(y[static_cast<size_t>(i)])))
                        << "n " << n << " offset " << offset << " at " << i;
                }
            }
}

/// The double blocks of one column: the AVX2 forms (four lanes, then two, the last element through
/// the two-lane step) or the AVX-512 forms (eight lanes, the rest through one more eight-lane step).
struct DoubleForms
{
    const char* m_name;
    DoubleBlock m_log;
    DoubleBlock m_exp;
    void (*m_pow)(double*, const double*, int32_t, double);
    DoubleBlock m_sin;
};

/// The AVX2 forms and the emulated AVX-512 ones wherever AVX2 runs, the native AVX-512 ones where
/// the processor has AVX-512.
std::vector<DoubleForms> EveryDoubleForm()
{
    namespace E = YKernelsAvx512Emulated::VectorMath;
    namespace N = YKernelsAvx512::VectorMath;
    // A level 9 processor passes both checks and returns all three forms. Below level 8 the list
    // stays empty, and the caller must turn that into a skip.
    std::vector<DoubleForms> forms;
    const int32_t level = YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware());
    if (level >= 8)
    {
        forms.push_back({"AVX2", YVectorMathAvx2::Log, YVectorMathAvx2::Exp, YVectorMathAvx2::Pow, YVectorMathAvx2::Sin});
        forms.push_back({"AVX-512 emulated", E::Log, E::Exp, E::Pow, E::Sin});
    }
    if (level >= 9)
        forms.push_back({"AVX-512 native", N::Log, N::Exp, N::Pow, N::Sin});
    return forms;
}

/// The arguments each function treats apart (zeros, subnormals, the smallest normal and the
/// logarithm's split at sqrt 0.5 with their neighbours, the exponential's cut-off at 708.39 and
/// the overflow limit, the sine's reduction limit about 1.69e9 and huge values, infinities, NaNs of
/// both signs with payloads), then a sweep: every bit pattern at random (all binades, NaNs among
/// them) and uniform values where each function does its work.
std::vector<double> Arguments()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double smallest = std::numeric_limits<double>::min();
    // The double nearest sqrt 0.5. Its neighbours on both sides go into the table, so that each
    // branch of the split is taken right at the edge.
    const double split = 0.7071067811865476;
    std::vector<double> x{0.0, -0.0, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                          1e-310, -1e-310, std::nextafter(smallest, 0.0), smallest, -smallest, std::nextafter(smallest, 1.0),
                          1.0, -1.0, 0.5, 2.0, split, std::nextafter(split, 0.0), std::nextafter(split, 1.0),
                          2.0 * split, 1.4142135623730951, 3.0, 10.0, 1e-300, 1e300, 1e308,
                          std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), inf, -inf,
                          std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                          std::bit_cast<double>(0x7ff8000000000123ull), std::bit_cast<double>(0xfff8000000000456ull),
                          708.39, -708.39, std::nextafter(708.39, 0.0), std::nextafter(-708.39, 0.0), 709.78, -745.2,
                          700.0, -700.0, 0.34657359027997264, -0.34657359027997264, 1.0397207708399179,
                          std::numbers::pi / 2, -std::numbers::pi / 2, std::numbers::pi, -std::numbers::pi,
                          std::numbers::pi / 4, 2.0 * std::numbers::pi, 1686629713.0, 1686629714.0, -1686629713.5,
                          1.6e9, 2e9, -2e9, 3e15, -1e200};
    // A random pattern has a uniform exponent field, so about 1 in 2048 is an infinity or NaN,
    // roughly three of these 6000.
    std::mt19937_64 random(153u);
    for (int32_t k = 0; k < 6000; ++k)
        x.push_back(std::bit_cast<double>(random()));
    for (double v : Uniform(3000, 31, 0.25, 4.0))
        x.push_back(v);
    // Wider than the exponential's cut-off, so both the saturated and the computed results appear,
    // often within one step. The range of 2.2e9 further down crosses the sine's reduction limit in
    // the same way.
    for (double v : Uniform(3000, 32, -720.0, 720.0))
        x.push_back(v);
    for (double v : Uniform(3000, 33, -10.0, 10.0))
        x.push_back(v);
    for (double v : Uniform(2000, 34, -2.2e9, 2.2e9))
        x.push_back(v);
    for (double v : Positives(2000, 35))
        x.push_back(v);
    return x;
}

// With anyNaN false, a NaN must match in sign and payload too, so a form that replaces an incoming
// NaN by a default one fails.
bool SameDouble(double expected, double actual, bool anyNaN)
{
    return std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(actual) ||
           (anyNaN && std::isnan(expected) && std::isnan(actual));
}

// Every element of every step width, in every column, against the functions' steps computed here
// (KernelLaneMathDouble.h) bit for bit: over the table of specials and the sweep, lengths 0 to 40,
// 67 and 1001 at offsets 0 to 3, apart and in place. A NaN comes back with its own bits from the
// logarithm and the exponential; the sine of an infinity or NaN is some NaN (the infinity's value
// is the forms' own choice).
TEST(DoubleVectorMath, EveryLaneFollowsItsSteps)
{
    const std::vector<DoubleForms> forms = EveryDoubleForm();
    if (forms.empty())
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    const std::vector<double> x = Arguments();
    const double exponents[] = {2.0, 0.5, -1.3, 7.5, 0.0, 1.0, 1e-3, 300.0, -300.0};
    // Pairs a block with the scalar model of one of its elements. The form is an argument of
    // m_block, so one entry serves every instruction set.
    struct Function
    {
        const char* m_name;
        std::function<void(const DoubleForms&, double*, const double*, int32_t)> m_block;
        std::function<double(double)> m_steps;
        bool m_anyNaN;
    };
    std::vector<Function> functions{
        {"log", [](const DoubleForms& f, double* d, const double* s, int32_t n) { f.m_log(d, s, n); },
         [](double v) { return KernelTest::LaneLogDouble(v); }, false},
        {"exp", [](const DoubleForms& f, double* d, const double* s, int32_t n) { f.m_exp(d, s, n); },
         [](double v) { return KernelTest::LaneExpDouble(v); }, false},
        {"sin", [](const DoubleForms& f, double* d, const double* s, int32_t n) { f.m_sin(d, s, n); },
         [](double v) { return KernelTest::LaneSinDouble(v); }, true}};
    // Each exponent becomes an entry of its own, and y is captured by value because the lambdas
    // are called after this loop has ended.
    for (const double y : exponents)
        functions.push_back({"pow", [y](const DoubleForms& f, double* d, const double* s, int32_t n) { f.m_pow(d, s, n, y); },
                             [y](double v) { return KernelTest::LanePowDouble(v, y); }, false});
    // A failed ASSERT ends the whole test, so a mismatch in one form leaves the later forms and
    // functions unchecked in that run.
    for (const DoubleForms& form : forms)
        for (const Function& function : functions)
        {
            // The whole table in one block, then every short length at every offset, apart and in place.
            std::vector<double> all(x.size());
            function.m_block(form, all.data(), x.data(), static_cast<int32_t>(x.size()));
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_TRUE(SameDouble(function.m_steps(x[i]), all[i], function.m_anyNaN))
                    << form.m_name << " " << function.m_name << "(" << x[i] << " = 0x" << std::hex
                    << std::bit_cast<uint64_t>(x[i]) << std::dec << "): expected " << function.m_steps(x[i]) << " got "
                    << all[i];
            for (const int32_t n : KernelTest::ShortAndLongLengths())
                for (const int32_t offset : KernelTest::Offsets())
                    for (const bool inPlace : {false, true})
                    {
                        // Moves the window through the table with offset and length, so that the
                        // specials land in different lanes. Offset 3 with n = 40 starts at 21 + 1
                        // = 22. The start is at most 21 + 12 = 33, which leaves ample room in the
                        // table even for length 1001.
                        const size_t at = static_cast<size_t>(offset) * 7u + static_cast<size_t>(n) % 13u;
                        // Eight elements more than n: the offset takes up to three of them in
                        // front, and at least five remain behind the block to reveal a stray
                        // write.
                        std::vector<double> source(x.begin() + static_cast<std::ptrdiff_t>(at),
                                                   x.begin() + static_cast<std::ptrdiff_t>(at) + n + 8);
                        // In place, out is a copy, so source keeps the arguments after the block
                        // has overwritten them and can still supply the expected values.
                        std::vector<double> out = inPlace ? source : std::vector<double>(source.size(), 12345.0);
                        function.m_block(form, out.data() + offset, (inPlace ? out : source).data() + offset, n);
                        for (size_t k = 0; k < out.size(); ++k)
                        {
                            const int32_t i = static_cast<int32_t>(k) - offset;
                            // Elements outside [0, n) must be untouched: the original argument in
                            // place, the marker otherwise.
                            const double expected = i >= 0 && i < n ? function.m_steps(source[k]) : (inPlace ? source[k] : 12345.0);
                            // The freedom over NaN bits applies only inside the block. A NaN lying
                            // outside it must keep its exact bits.
                            ASSERT_TRUE(SameDouble(expected, out[k], function.m_anyNaN && i >= 0 && i < n))
                                << form.m_name << " " << function.m_name << " n " << n << " offset " << offset
                                << (inPlace ? " in place" : "") << " at " << i;
                        }
                    }
        }
}

TEST(DoubleVectorMath, InPlace)
{
    SKIP_WITHOUT_AVX2();
    // Nineteen elements are four steps of four lanes, one of two and a last single element, so
    // each step width runs in place. The positive bases yield no NaN, which would make the final
    // vector comparison fail against itself.
    auto x = Uniform(19, 8, 0.1, 5.0);
    auto expected = x;
    // The reference has to be computed first, since the next call overwrites x.
    YVectorMathAvx2::Pow(expected.data(), x.data(), 19, 1.7);
    YVectorMathAvx2::Pow(x.data(), x.data(), 19, 1.7);
    EXPECT_EQ(x, expected);
}

// ---- single precision: eight lanes a step.

constexpr FloatBlock kLogF = YVectorMathAvx2::Log;
constexpr FloatBlock kExpF = YVectorMathAvx2::Exp;
constexpr FloatBlock kSinF = YVectorMathAvx2::Sin;
constexpr FloatBlock kCosF = YVectorMathAvx2::Cos;

float OneF(FloatBlock block, float x)
{
    float y = 0.0f;
    block(&y, &x, 1);
    return y;
}

// Here the exponent is passed by address, because the float Pow reads one exponent for each base.
float PowOneF(float b, float e)
{
    float y = 0.0f;
    YVectorMathAvx2::Pow(&y, &b, &e, 1);
    return y;
}

std::vector<float> UniformF(size_t count, uint32_t seed, float low, float high)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(low, high);
    std::vector<float> x(count);
    for (float& v : x)
        v = uniform(random);
    return x;
}

/// Every element within maxUlps of the standard function (computed in double and rounded), or
/// within absolute of it (sine and cosine near their zeros).
template <typename Standard>
void ExpectFollows(FloatBlock block, const std::vector<float>& x, Standard&& standard, double maxUlps, double absolute,
                   const char* what)
{
    // A failed ASSERT returns from this helper only, so the test goes on to check its remaining
    // functions.
    std::vector<float> y(x.size());
    block(y.data(), x.data(), static_cast<int32_t>(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
    {
        const float expected = static_cast<float>(standard(static_cast<double>(x[i])));
        ASSERT_TRUE(UlpDistance(expected, y[i]) <= maxUlps ||
                    std::fabs(static_cast<double>(expected) - y[i]) <= absolute)
            << what << "(" << x[i] << "): " << expected << " " << y[i];
    }
}

TEST(FloatVectorMath, EachFollowsTheStandardFunction)
{
    SKIP_WITHOUT_AVX2();
    std::vector<float> positives = UniformF(20000, 21, 1e-3f, 1e3f);
    for (float v : UniformF(20000, 22, 0.5f, 2.0f))
        positives.push_back(v);
    ExpectFollows(kLogF, positives, [](double v) { return std::log(v); }, 4.0, 0.0, "log");
    // Ends just inside the float cut-off at 87.3, beyond which the block returns 0 or infinity.
    ExpectFollows(kExpF, UniformF(40000, 23, -87.0f, 87.0f), [](double v) { return std::exp(v); }, 4.0, 0.0, "exp");
    const auto angles = UniformF(40000, 24, -100.0f, 100.0f);
    ExpectFollows(kSinF, angles, [](double v) { return std::sin(v); }, 4.0, 2e-7, "sin");
    ExpectFollows(kCosF, angles, [](double v) { return std::cos(v); }, 4.0, 2e-7, "cos");
    // Powers: the logarithm's rounding grows by the size of e log b in the exponential.
    const auto bases = UniformF(20000, 25, 1e-2f, 20.0f);
    const auto exponents = UniformF(20000, 26, -3.0f, 3.0f);
    std::vector<float> y(bases.size());
    YVectorMathAvx2::Pow(y.data(), bases.data(), exponents.data(), static_cast<int32_t>(y.size()));
    for (size_t i = 0; i < y.size(); ++i)
    {
        const double expected = std::pow(static_cast<double>(bases[i]), static_cast<double>(exponents[i]));
        // For base 20 and exponent 3, e log b is about 8.99, so the relative bound is 2.4e-7 *
        // 9.99, about 2.4e-6.
        const double bound = 4.0 * 6e-8 * (1.0 + std::fabs(exponents[i] * std::log(static_cast<double>(bases[i]))));
        ASSERT_LE(std::fabs(y[i] - expected), bound * expected) << bases[i] << "^" << exponents[i];
    }
}

TEST(FloatVectorMath, WorkedValuesAndSpecials)
{
    SKIP_WITHOUT_AVX2();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    EXPECT_EQ(bits(OneF(kSinF, 0.0f)), bits(0.0f));
    EXPECT_EQ(bits(OneF(kSinF, -0.0f)), bits(-0.0f));
    EXPECT_EQ(OneF(kCosF, 0.0f), 1.0f);
    EXPECT_LE(UlpDistance(OneF(kCosF, 3.14159265f), -1.0f), 2.0);
    EXPECT_LE(UlpDistance(OneF(kSinF, 4.71238898f), -1.0f), 2.0);
    EXPECT_EQ(OneF(kExpF, 0.0f), 1.0f);
    EXPECT_EQ(OneF(kExpF, 87.3f), inf); // the cut-off, below the overflow limit
    EXPECT_EQ(OneF(kExpF, 88.0f), inf);
    EXPECT_EQ(OneF(kExpF, -87.3f), 0.0f);
    EXPECT_EQ(OneF(kExpF, -inf), 0.0f);
    EXPECT_TRUE(std::isnan(OneF(kExpF, nan)));
    EXPECT_EQ(OneF(kLogF, 1.0f), 0.0f);
    EXPECT_EQ(OneF(kLogF, 8.0f), 2.07944155f);
    EXPECT_EQ(OneF(kLogF, 0.0f), -inf);
    EXPECT_EQ(OneF(kLogF, -0.0f), -inf);
    EXPECT_EQ(OneF(kLogF, std::numeric_limits<float>::denorm_min()), -inf);
    // Compared by bits because a negative argument yields one particular NaN, the same for -1 and
    // -infinity.
    EXPECT_EQ(bits(OneF(kLogF, -1.0f)), 0x7fc00101u);
    EXPECT_EQ(bits(OneF(kLogF, -inf)), 0x7fc00101u);
    EXPECT_EQ(OneF(kLogF, inf), inf);
    EXPECT_TRUE(std::isnan(OneF(kLogF, nan)));
    EXPECT_EQ(PowOneF(0.0f, 2.5f), 0.0f);
    EXPECT_EQ(PowOneF(1.0f, 7.5f), 1.0f);
    // log 0 is -infinity, and 0 times -infinity is NaN, which the exponential passes on.
    EXPECT_TRUE(std::isnan(PowOneF(0.0f, 0.0f))); // the library's powf gives 1
    EXPECT_TRUE(std::isnan(PowOneF(-2.0f, 2.0f)));
    // A finite argument whose octant leaves 32 bits: sine +-0, cosine 1; an infinite one NaN,
    // unless such a finite argument shares its step.
    EXPECT_EQ(bits(OneF(kSinF, -2e9f)), bits(-0.0f));
    EXPECT_EQ(OneF(kCosF, 2e9f), 1.0f);
    EXPECT_TRUE(std::isnan(OneF(kSinF, inf)));
    EXPECT_TRUE(std::isnan(OneF(kCosF, -inf)));
    // From an octant of 2^24 on (|x| about 1.32e7, where the floats are 1 apart) the octant no longer
    // fits a float: sine +-0 and cosine 1 there too, and no value beyond 1 below it.
    EXPECT_EQ(bits(OneF(kSinF, -2e8f)), bits(-0.0f));
    EXPECT_EQ(bits(OneF(kSinF, 1.32e7f)), bits(0.0f));
    EXPECT_EQ(OneF(kCosF, 2e8f), 1.0f);
    std::vector<float> large;
    // Grows by 1.37 percent a value, which gives about 590 values from 1e6 to 3e9. They pass both
    // the octant of 2^24 and the one where 32 bits run out.
    for (float v = 1e6f; v < 3e9f; v *= 1.0137f)
        large.push_back(v);
    std::vector<float> ls(large.size()), lc(large.size());
    YVectorMathAvx2::Sin(ls.data(), large.data(), static_cast<int32_t>(large.size()));
    YVectorMathAvx2::Cos(lc.data(), large.data(), static_cast<int32_t>(large.size()));
    for (size_t i = 0; i < large.size(); ++i)
        ASSERT_TRUE(std::fabs(ls[i]) <= 1.0f && std::fabs(lc[i]) <= 1.0f) << large[i] << ": " << ls[i] << " " << lc[i];
    // All eight lanes share one step. The two finite values of size 2e9 switch on the overflow
    // rule, so the infinities, and for the cosine the NaN, give the fixed results instead of NaN,
    // while 0.5 and 1 keep their ordinary values.
    const float mixed[8] = {inf, 2e9f, 0.5f, -inf, nan, 1.0f, -2e9f, 0.0f};
    float s[8], c[8];
    YVectorMathAvx2::Sin(s, mixed, 8);
    YVectorMathAvx2::Cos(c, mixed, 8);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[3], 1.0f);
    EXPECT_EQ(c[4], 1.0f);
    EXPECT_LE(UlpDistance(s[2], std::sin(0.5f)), 2.0);
    EXPECT_LE(UlpDistance(c[5], std::cos(1.0f)), 2.0);
}

TEST(FloatVectorMath, EveryBlockLengthGivesTheSameValues)
{
    SKIP_WITHOUT_AVX2();
    // Unlike the double test, this data must hold no finite value whose octant leaves 32 bits.
    // Such a value changes what an infinity in the same step returns, so the result would rightly
    // differ from that of the infinity run alone.
    auto x = UniformF(67, 27, -20.0f, 20.0f);
    x[5] = std::numeric_limits<float>::quiet_NaN();
    x[12] = -std::numeric_limits<float>::infinity();
    x[13] = 0.0f;
    x[41] = std::numeric_limits<float>::infinity();
    x[50] = -1e-40f;
    for (FloatBlock block : {kLogF, kExpF, kSinF, kCosF})
        for (int32_t n = 0; n <= 67; ++n)
            for (int32_t offset = 0; offset <= 3 && offset + n <= 67; ++offset)
            {
                std::vector<float> y(static_cast<size_t>(n) + 1, 12345.0f);
                block(y.data(), x.data() + offset, n);
                EXPECT_EQ(y[static_cast<size_t>(n)], 12345.0f);
                for (int32_t i = 0; i < n; ++i)
                {
                    const float alone = OneF(block, x[static_cast<size_t>(offset + i)]);
                    ASSERT_TRUE(std::bit_cast<uint32_t>(alone) == std::bit_cast<uint32_t>(y[static_cast<size_t>(i)]) ||
                                (std::isnan(alone) && std::isnan(y[static_cast<size_t>(i)])))
                        << "n " << n << " offset " << offset << " at " << i;
                }
            }
}

} // namespace

/*
 * Tests the fast exponential and logarithm in two ways: against the standard library within a few
 * units in the last place, and form against form for identical bits. The input builders mix
 * special values with ordinary ones, and ExpectFormsAgree drives the SSE2 and AVX2 functions
 * directly over them, without the dispatcher. The remaining tests mostly go through the YFastMath
 * entry points, whose installed form and level cap are state shared by the whole process, so the
 * test that changes them restores them at its end.
 */
#include "kernels/math/YFastMath.h"

#include "kernels/YKernelDispatch.h"
#include "kernels/math/detail/YFastMathForms.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Neighbouring doubles of one sign have neighbouring bit patterns, so the difference of the
// patterns counts the representable steps between them. Both values must have the same sign: the
// patterns of 0.0 and -0.0 lie half the integer range apart. NaN has no meaningful distance and is
// tested separately.
int64_t UlpDistance(double a, double b)
{
    const int64_t ia = std::bit_cast<int64_t>(a);
    const int64_t ib = std::bit_cast<int64_t>(b);
    return ia > ib ? ia - ib : ib - ia;
}

// 1.0f and the next float above it give 1. A library result in double must be rounded to float
// before the call, since a mixed pair of arguments matches neither overload better and does not
// compile.
int32_t UlpDistance(float a, float b)
{
    const int32_t ia = std::bit_cast<int32_t>(a);
    const int32_t ib = std::bit_cast<int32_t>(b);
    return ia > ib ? ia - ib : ib - ia;
}

template <typename T>
auto Bits(T v)
{
    // Comparing patterns lets a NaN equal itself and tells 0.0 from -0.0, neither of which ==
    // does.
    return std::bit_cast<std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>(v);
}

// Inputs for the form comparisons: every special the per-lane fallbacks take (NaN of both signs,
// infinities, zeros, subnormals, the range edges, huge and tiny values) spread between ordinary
// values, so that each one lands in every lane of a vector and of a tail as the start moves.
template <typename T>
std::vector<T> FormInputs(const std::vector<T>& specials, double low, double high, uint32_t seed)
{
    // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> ordinary(low, high);
    std::vector<T> v;
    for (int32_t round = 0; round < 3; ++round)
        for (T special : specials)
        {
            // The gap grows by round: a special comes every 3, then 4, then 5 elements. Strides of
            // 3 and 5 share no factor with 4 or 8 lanes, so the specials wander through the lanes
            // even before the start is moved.
            v.push_back(special);
            for (int32_t k = 0; k < 2 + round; ++k)
                v.push_back(static_cast<T>(ordinary(random)));
        }
    // Filling up to 1100 lets lengths up to 1093 run from the largest start, 7, without being
    // skipped.
    while (v.size() < 1100)
        v.push_back(static_cast<T>(ordinary(random)));
    return v;
}

std::vector<float> LnInputs()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> specials = {nan, -nan, inf, -inf, 0.0f, -0.0f, 1e-40f, std::numeric_limits<float>::denorm_min(),
                                   -1e-40f, std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), 3e38f,
                                   1e-37f, -1.0f, -3e38f, 1.0f, 0.70710677f, 1.4142135f};
    // The ordinary values drawn here are exponents; the loop below turns them into inputs from
    // about 4e-18 to 1e13. Specials must stay as they are, and NaN needs its own test there
    // because it never compares equal and std::find misses it.
    std::vector<float> v = FormInputs(specials, -40.0, 30.0, 21);
    // Spread over the decades, not the exponents: e^x of the ordinary values.
    for (float& x : v)
        if (std::find(specials.begin(), specials.end(), x) == specials.end() && !std::isnan(x))
            x = std::exp(x);
    return v;
}

std::vector<float> ExpInputs()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The ends of the fast range, -87 and 88, appear together with their nearest neighbours
    // outside it. Ordinary values are drawn from a wider range, so some of those leave it as well.
    return FormInputs<float>({nan, -nan, inf, -inf, 0.0f, -0.0f, 1e-40f, -1e-40f, -87.0f, 88.0f,
                              std::nextafter(-87.0f, -100.0f), std::nextafter(88.0f, 100.0f), -103.0f, 89.0f, 1e30f,
                              -1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1e-30f},
                             -100.0, 100.0, 22);
}

std::vector<double> ExpToFloatInputs()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The input is double but the result is float, so 89 and 700 have finite exponentials in
    // double that overflow float, while -103 is an ordinary double result that is subnormal in
    // float.
    return FormInputs<double>({nan, -nan, inf, -inf, 0.0, -0.0, 5e-324, -1e-310, -87.0, 88.0,
                               std::nextafter(-87.0, -100.0), std::nextafter(88.0, 100.0), -103.0, 89.0, 700.0,
                               -745.0, 1e300, -1e300, std::numeric_limits<double>::max(), 1e-300},
                              -100.0, 100.0, 23);
}

bool HardwareHasAvx2()
{
    // Level 8 is where the AVX2 forms begin; the dispatch test below applies the same threshold to
    // its cap.
    return YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8;
}

// Runs both forms over every length 0..17 and the longer ones, from several starts in the inputs,
// into guarded buffers at several offsets, out of place and in place, and expects the same bits.
template <typename In, typename Kernel>
void ExpectFormsAgree(const std::vector<In>& inputs, Kernel baseline, Kernel avx2, const char* what)
{
    // The start moves the specials through the lanes, and the offset moves the destination
    // relative to vector alignment. An ASSERT here leaves only this helper, so a test that calls
    // it several times still goes on with its next kernel.
    for (int32_t n : KernelTest::Lengths())
        for (int32_t start : {0, 1, 2, 3, 5, 7})
            for (int32_t offset : KernelTest::Offsets())
            {
                if (static_cast<size_t>(start + n) > inputs.size())
                    continue;
                const In* src = inputs.data() + start;
                // Allocated anew for each case and only as long as needed, so a write past the n
                // results hits a guard and not leftover space.
                KernelTest::GuardedBuffer<float> expected(static_cast<size_t>(n + offset));
                KernelTest::GuardedBuffer<float> actual(static_cast<size_t>(n + offset));
                baseline(src, expected.Data() + offset, n);
                avx2(src, actual.Data() + offset, n);
                ASSERT_TRUE(actual.GuardsIntact()) << what << " n=" << n << " offset=" << offset;
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(Bits(expected.Data()[offset + i]), Bits(actual.Data()[offset + i]))
                        << what << " n=" << n << " start=" << start << " offset=" << offset << " input=" << src[i];
                // Only a float input can share its array with the float output. The branch has to
                // be constexpr, because the calls inside would not compile for double input.
                if constexpr (std::is_same_v<In, float>)
                {
                    KernelTest::GuardedBuffer<float> inPlace(static_cast<size_t>(n + offset));
                    std::copy(src, src + n, inPlace.Data() + offset);
                    // Compared with the out-of-place baseline result, so a fallback that reads its
                    // input after the vector result has overwritten it gives different bits.
                    avx2(inPlace.Data() + offset, inPlace.Data() + offset, n);
                    ASSERT_TRUE(inPlace.GuardsIntact()) << what << " in place, n=" << n;
                    for (int32_t i = 0; i < n; ++i)
                        ASSERT_EQ(Bits(expected.Data()[offset + i]), Bits(inPlace.Data()[offset + i]))
                            << what << " in place, n=" << n << " start=" << start << " input=" << src[i];
                }
            }
}

} // namespace

TEST(YFastMathTest, Avx2FormsGiveTheBaselineBits)
{
    // Calling the AVX2 functions directly bypasses the dispatcher, so the processor must be
    // checked first; without the instructions the test would crash, not fail.
    if (!HardwareHasAvx2())
        GTEST_SKIP() << "the processor has no AVX2";
    ExpectFormsAgree(LnInputs(), &YFastMathSse2::LnBlock, &YFastMathAvx2::LnBlock, "LnBlock");
    ExpectFormsAgree(ExpInputs(), &YFastMathSse2::ExpBlock, &YFastMathAvx2::ExpBlock, "ExpBlock");
    ExpectFormsAgree(ExpToFloatInputs(), &YFastMathSse2::ExpToFloatBlock, &YFastMathAvx2::ExpToFloatBlock,
                     "ExpToFloatBlock");
}

TEST(YFastMathTest, InPlaceBlocksTakeTheLibraryAnswerFromTheInput)
{
    const float inf = std::numeric_limits<float>::infinity();
    using Kernel = void (*)(const float*, float*, int32_t) noexcept;
    std::vector<Kernel> lnForms = {&YFastMathSse2::LnBlock};
    std::vector<Kernel> expForms = {&YFastMathSse2::ExpBlock};
    if (HardwareHasAvx2())
    {
        lnForms.push_back(&YFastMathAvx2::LnBlock);
        expForms.push_back(&YFastMathAvx2::ExpBlock);
    }
    // Specials inside whole vectors and in the tail.
    for (int32_t n : {3, 8, 11, 16, 19})
    {
        for (Kernel ln : lnForms)
        {
            // The shortest length is 3, which keeps the first, second and last elements distinct.
            // In groups of four, 3 is all tail, 8 and 16 have none, and 11 and 19 end with one.
            std::vector<float> x(static_cast<size_t>(n), 2.0f);
            x[0] = 0.0f;
            x[1] = inf;
            x[static_cast<size_t>(n) - 1] = 1e-40f;
            ln(x.data(), x.data(), n);
            EXPECT_EQ(x[0], -inf) << n;
            EXPECT_EQ(x[1], inf) << n;
            // 1e-40 is subnormal and is expected to give exactly the library's logarithm, which is
            // possible only if the original input is still known when the result is replaced.
            EXPECT_EQ(x[static_cast<size_t>(n) - 1], std::log(1e-40f)) << n;
        }
        for (Kernel exp : expForms)
        {
            std::vector<float> x(static_cast<size_t>(n), 1.0f);
            x[0] = -100.0f;
            x[1] = 100.0f;
            x[static_cast<size_t>(n) - 1] = -inf;
            exp(x.data(), x.data(), n);
            // exp(-100) is about 3.7e-44, subnormal in float, and exp(100) overflows to infinity.
            // Both lie outside the fast range, so the library's answer is expected to the bit.
            EXPECT_EQ(x[0], std::exp(-100.0f)) << n;
            EXPECT_EQ(x[1], inf) << n;
            EXPECT_EQ(x[static_cast<size_t>(n) - 1], 0.0f) << n;
        }
    }
}

TEST(YFastMathTest, BlockEntryPointsInstallTheFormOfTheLevel)
{
    const bool avx2 = HardwareHasAvx2();
    for (int32_t cap : {7, 9})
    {
        YKernelDispatch::SetLevelCap(cap);
        // Without the reset an entry point would keep the form chosen under the previous cap, and
        // the second pass would test nothing new.
        YFastMath::LnBlock.ResetForTesting();
        YFastMath::ExpBlock.ResetForTesting();
        YFastMath::ExpToFloatBlock.ResetForTesting();
        // A cap of 7 must give SSE2 on any processor; a cap of 9 gives AVX2 only where the
        // hardware has it. The forms are read after the calls below, once each entry point has
        // been used under the new cap.
        const YKernelForm expected = cap >= 8 && avx2 ? YKernelForm::Avx2 : YKernelForm::Sse2;
        float x[2] = {1.0f, 4.0f};
        const double d[2] = {0.0, 1.0};
        YFastMath::LnBlock(x, x, 2);
        YFastMath::ExpBlock(x, x, 2);
        YFastMath::ExpToFloatBlock(d, x, 2);
        // The third call has overwritten both elements by now, so this is exp(0) from
        // ExpToFloatBlock.
        EXPECT_EQ(x[0], 1.0f);
        EXPECT_EQ(YFastMath::LnBlock.Current(), YFastMath::LnBlock.Form(expected)) << cap;
        EXPECT_EQ(YFastMath::ExpBlock.Current(), YFastMath::ExpBlock.Form(expected)) << cap;
        EXPECT_EQ(YFastMath::ExpToFloatBlock.Current(), YFastMath::ExpToFloatBlock.Form(expected)) << cap;
    }
    EXPECT_EQ(YFastMath::LnBlock.Form(YKernelForm::Sse2), &YFastMathSse2::LnBlock);
    EXPECT_EQ(YFastMath::LnBlock.Form(YKernelForm::Avx2), &YFastMathAvx2::LnBlock);
    // These kernels have no separate AVX-512 function, and asking for that form yields the AVX2
    // one.
    EXPECT_EQ(YFastMath::LnBlock.Form(YKernelForm::Avx512), &YFastMathAvx2::LnBlock);
    // Puts the shared dispatch state back for the tests that follow. The checks above are EXPECT,
    // which do not return, so this is reached even when one of them fails.
    YKernelDispatch::SetLevelCap(9);
    YFastMath::LnBlock.ResetForTesting();
    YFastMath::ExpBlock.ResetForTesting();
    YFastMath::ExpToFloatBlock.ResetForTesting();
}

TEST(YFastMathTest, ExpIsWithinTwoUnitsOfTheLibrary)
{
    std::mt19937_64 random(7);
    // Stays just inside the fast range, which ends before 700. Every other draw comes from the
    // narrower range instead, where the wide one would place few samples.
    std::uniform_real_distribution<double> wide(-699.0, 699.0);
    std::uniform_real_distribution<double> levels(-40.0, 1.0);
    for (int i = 0; i < 200000; ++i)
    {
        const double x = i % 2 == 0 ? wide(random) : levels(random);
        ASSERT_LE(UlpDistance(YFastMath::Exp(x), std::exp(x)), 2) << x;
    }
    // Half of ln 2 is the point where the nearest multiple of ln 2 changes from 0 to 1, a natural
    // seam for a reduced argument. The bound is tighter here than for the random values.
    for (double x : {0.0, -0.0, 1.0, -1.0, 1e-300, -1e-300, 0.5 * std::log(2.0), -0.5 * std::log(2.0)})
        EXPECT_LE(UlpDistance(YFastMath::Exp(x), std::exp(x)), 1) << x;
    EXPECT_EQ(YFastMath::Exp(0.0), 1.0);
}

TEST(YFastMathTest, ExpOutsideTheFastRangeIsTheLibrarys)
{
    // Covers each way out: exp(709) is still finite, 710 overflows to infinity, -745 gives the
    // smallest subnormal and -746 gives zero. Equality is exact because no approximation is
    // allowed here.
    for (double x : {700.0, 709.0, 710.0, -700.0, -745.0, -746.0, -1e300,
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(YFastMath::Exp(x), std::exp(x)) << x;
    EXPECT_TRUE(std::isnan(YFastMath::Exp(std::numeric_limits<double>::quiet_NaN())));
}

TEST(YFastMathTest, LnBlockIsWithinTwoUnitsOfTheLibraryAtEveryLength)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> exponent(-40.0f, 30.0f);
    for (int32_t n : {0, 1, 3, 4, 5, 7, 8, 17, 33, 1000})
    {
        // The two extra elements leave one untouched slot on each side of the n results. They keep
        // the fill value -7 unless the kernel writes out of bounds, and at n = 0 nothing else is
        // checked.
        std::vector<float> x(static_cast<std::size_t>(n) + 2);
        for (float& v : x)
            v = std::exp2(exponent(random));
        std::vector<float> out(x.size(), -7.0f);
        // Offset by one so that the groups of four do not start aligned.
        YFastMath::LnBlock(x.data() + 1, out.data() + 1, n);
        EXPECT_EQ(out[0], -7.0f);
        EXPECT_EQ(out[static_cast<std::size_t>(n) + 1], -7.0f);
        for (int32_t i = 1; i <= n; ++i)
            ASSERT_LE(UlpDistance(out[static_cast<std::size_t>(i)], std::log(x[static_cast<std::size_t>(i)])), 2)
                << n << " " << x[static_cast<std::size_t>(i)];
    }
}

TEST(YFastMathTest, LnBlockNearOneAndAtTheEdges)
{
    std::vector<float> x;
    // Covers 0.8 to 1.2 in steps of 0.0001. The logarithm passes through zero there, so a small
    // absolute error becomes many units in the last place: ln(1.0001) is only about 0.0001.
    for (int i = -2000; i <= 2000; ++i)
        x.push_back(1.0f + static_cast<float>(i) * 1e-4f);
    // The first four values lie just below and just above sqrt(1/2) and sqrt(2), the usual limits
    // when a mantissa is folded around 1.
    for (float v : {0.70710677f, 0.70710683f, 1.4142135f, 1.4142137f, 2.0f, 0.5f, 1e-15f, 3.4e38f})
        x.push_back(v);
    std::vector<float> out(x.size());
    YFastMath::LnBlock(x.data(), out.data(), static_cast<int32_t>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_LE(UlpDistance(out[i], std::log(x[i])), 2) << x[i];

    const float inf = std::numeric_limits<float>::infinity();
    // Eight values make two groups of four. The second holds NaN beside 1, 4 and 0.25, whose
    // results must not suffer from their neighbour's special treatment.
    std::vector<float> special = {0.0f, -1.0f, 1e-40f, inf, std::numeric_limits<float>::quiet_NaN(), 1.0f, 4.0f, 0.25f};
    std::vector<float> result(special.size());
    YFastMath::LnBlock(special.data(), result.data(), static_cast<int32_t>(special.size()));
    EXPECT_EQ(result[0], -inf);
    EXPECT_TRUE(std::isnan(result[1]));
    EXPECT_EQ(result[2], std::log(1e-40f));
    EXPECT_EQ(result[3], inf);
    EXPECT_TRUE(std::isnan(result[4]));
    EXPECT_EQ(result[5], 0.0f);
    EXPECT_LE(UlpDistance(result[6], std::log(4.0f)), 1);
    EXPECT_LE(UlpDistance(result[7], std::log(0.25f)), 1);
}

TEST(YFastMathTest, ExpPairIsExpOnEachLane)
{
    std::mt19937_64 random(11);
    // Reaches beyond the fast range on both sides, so some pairs have one lane inside and the
    // other outside.
    std::uniform_real_distribution<double> wide(-720.0, 720.0);
    for (int i = 0; i < 100000; ++i)
    {
        const double a = wide(random);
        // One pair in three has opposite signs and related sizes: a = 710 goes with b = -355,
        // which puts only the first lane out of range.
        const double b = i % 3 == 0 ? -a * 0.5 : wide(random);
        double ya = 0.0;
        double yb = 0.0;
        YFastMath::ExpPair(a, b, ya, yb);
        // The reference is YFastMath::Exp and not the library: a caller may swap two single calls
        // for one pair without changing a bit.
        ASSERT_EQ(std::bit_cast<uint64_t>(ya), std::bit_cast<uint64_t>(YFastMath::Exp(a))) << a;
        ASSERT_EQ(std::bit_cast<uint64_t>(yb), std::bit_cast<uint64_t>(YFastMath::Exp(b))) << b;
    }
    double ya = 0.0;
    double yb = 0.0;
    YFastMath::ExpPair(std::numeric_limits<double>::quiet_NaN(), 1.0, ya, yb);
    EXPECT_TRUE(std::isnan(ya));
    EXPECT_EQ(yb, YFastMath::Exp(1.0));
}

TEST(YFastMathTest, ExpBlockIsWithinTwoUnitsOfTheLibraryAtEveryLength)
{
    std::mt19937 random(5);
    // Unlike the form comparison, this stays within the fast range, because the bound of two units
    // is meant for the approximation itself.
    std::uniform_real_distribution<float> wide(-87.0f, 88.0f);
    std::uniform_real_distribution<float> levels(-35.0f, 3.0f);
    for (int32_t n : {0, 1, 3, 4, 5, 7, 8, 17, 33, 1000, 20000})
    {
        std::vector<float> x(static_cast<std::size_t>(n) + 2);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = i % 2 == 0 ? wide(random) : levels(random);
        std::vector<float> out(x.size(), -7.0f);
        YFastMath::ExpBlock(x.data() + 1, out.data() + 1, n);
        EXPECT_EQ(out[0], -7.0f);
        EXPECT_EQ(out[static_cast<std::size_t>(n) + 1], -7.0f);
        for (int32_t i = 1; i <= n; ++i)
            ASSERT_LE(UlpDistance(out[static_cast<std::size_t>(i)], std::exp(x[static_cast<std::size_t>(i)])), 2)
                << x[static_cast<std::size_t>(i)];
    }
}

TEST(YFastMathTest, ExpBlockAtTheEdges)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> x = {0.0f, -0.0f, 1.0f, 88.0f, 88.5f, 89.0f, -87.0f, -90.0f, -104.0f, -inf, inf,
                            std::numeric_limits<float>::quiet_NaN()};
    std::vector<float> out(x.size());
    YFastMath::ExpBlock(x.data(), out.data(), static_cast<int32_t>(x.size()));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_LE(UlpDistance(out[2], std::exp(1.0f)), 1);
    EXPECT_LE(UlpDistance(out[3], std::exp(88.0f)), 2);
    // Indices 4 to 10 lie outside the fast range and must match the library exactly, except 6,
    // which is -87, the lower end that still belongs to it. Among them 88.5 is finite, 89
    // overflows, -90 is subnormal and -104 rounds to zero.
    for (std::size_t i = 4; i < 11; ++i)
    {
        if (i != 6)
        {
            EXPECT_EQ(out[i], std::exp(x[i])) << x[i];
        }
    }
    EXPECT_LE(UlpDistance(out[6], std::exp(-87.0f)), 2);
    EXPECT_TRUE(std::isnan(out[11]));
}

TEST(YFastMathTest, ExpToFloatBlockIsWithinTwoUnitsOfTheRoundedLibraryResultAtEveryLength)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> wide(-87.0, 88.0);
    std::uniform_real_distribution<double> levels(-40.0, 1.0);
    for (int32_t n : {0, 1, 2, 3, 4, 5, 7, 8, 16, 17, 23, 33, 4096})
    {
        std::vector<double> x(static_cast<std::size_t>(n) + 2);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = i % 2 == 0 ? wide(random) : levels(random);
        std::vector<float> out(x.size(), -7.0f);
        // Offset by one so that the groups of four do not start aligned.
        YFastMath::ExpToFloatBlock(x.data() + 1, out.data() + 1, n);
        EXPECT_EQ(out[0], -7.0f);
        EXPECT_EQ(out[static_cast<std::size_t>(n) + 1], -7.0f);
        for (int32_t i = 1; i <= n; ++i)
        {
            const double v = x[static_cast<std::size_t>(i)];
            // The reference is computed in double and rounded once. Taking the float exponential
            // of a rounded input would add an error that the kernel did not make.
            ASSERT_LE(UlpDistance(out[static_cast<std::size_t>(i)], static_cast<float>(std::exp(v))), 2) << n << " " << v;
        }
    }
}

TEST(YFastMathTest, ExpToFloatBlockAtTheEdges)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A group of four with one value outside the fast range, and single values in the tail.
    std::vector<double> x = {0.0, -0.0, 1.0, 89.0, 88.0, -87.0, -90.0, -104.0, -inf, inf, 700.0,
                             std::numeric_limits<double>::quiet_NaN(), 0.5 * std::log(2.0), -100.0};
    // Fourteen values form three groups of four and a tail of two. The first group has only 89 out
    // of range, and the tail pairs an ordinary value with -100.
    std::vector<float> out(x.size());
    YFastMath::ExpToFloatBlock(x.data(), out.data(), static_cast<int32_t>(x.size()));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_LE(UlpDistance(out[2], static_cast<float>(std::exp(1.0))), 1);
    EXPECT_EQ(out[3], std::numeric_limits<float>::infinity());
    EXPECT_LE(UlpDistance(out[4], static_cast<float>(std::exp(88.0))), 2);
    EXPECT_LE(UlpDistance(out[5], static_cast<float>(std::exp(-87.0))), 2);
    // exp(700) is finite in double, about 1e304, and becomes infinity only when narrowed to float,
    // so the narrowing is part of the expected result.
    for (std::size_t i : {6u, 7u, 8u, 9u, 10u, 13u})
        EXPECT_EQ(out[i], static_cast<float>(std::exp(x[i]))) << x[i];
    EXPECT_TRUE(std::isnan(out[11]));
    EXPECT_LE(UlpDistance(out[12], static_cast<float>(std::sqrt(2.0))), 1);
}

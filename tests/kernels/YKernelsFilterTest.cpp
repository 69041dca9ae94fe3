#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <ostream>
#include <utility>
#include <vector>

using namespace KernelTest;

namespace
{

struct Design
{
    int32_t m_type;
    double m_gain;
    double m_frequency;
    double m_q;
};

void PrintTo(const Design& c, std::ostream* os)
{
    *os << "type " << c.m_type << ", " << c.m_frequency << " Hz, gain " << c.m_gain << ", Q " << c.m_q;
}

const Design kDesigns[] = {
    {YBiquadFilter::kLowPass, 0.0, 1000.0, 0.7},  {YBiquadFilter::kPeak, 6.0, 1000.0, 2.0},
    {YBiquadFilter::kHighShelf, -4.0, 8000.0, 0.7}, {YBiquadFilter::kHighPass6, 0.0, 200.0, 0.7},
    {YBiquadFilter::kAllPass, 0.0, 5000.0, 0.5},  {YBiquadFilter::kNotch, 0.0, 3000.0, 4.0},
    {YBiquadFilter::kLowShelf, 9.0, 150.0, 0.9},  {YBiquadFilter::kBandPass, 0.0, 12000.0, 1.5},
};

YBiquadFilter Section(const Design& d)
{
    YBiquadFilter f;
    f.Set(d.m_type, d.m_gain, d.m_frequency, 48000.0, d.m_q);
    return f;
}

// Doubles that may differ by the rounding of a different but equivalent evaluation order.
template <typename T>
void ExpectNearBlock(const T* expected, const T* actual, size_t count, double tolerance, const std::string& what)
{
    size_t reported = 0;
    for (size_t i = 0; i < count && reported < 3; ++i)
    {
        const double e = static_cast<double>(expected[i]);
        const double a = static_cast<double>(actual[i]);
        if ((std::isnan(e) && std::isnan(a)) || e == a)
            continue;
        if (!(std::fabs(e - a) <= tolerance * std::max(1.0, std::fabs(e))))
        {
            ADD_FAILURE() << what << " at " << i << ": expected " << e << " got " << a;
            ++reported;
        }
    }
}

// The count of values before the first one that reaches the limit (or is NaN) in either block:
// from there on a wide form's block step, which holds its four lanes as computed, parts from a form
// that holds every sample before the next one takes it (to the bit in
// tests/kernels/avx2/YAvx2FilterOracleTest.cpp).
template <typename T>
size_t BeforeTheLimit(const T* expected, const T* actual, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!(std::fabs(static_cast<double>(expected[i])) < 100000.0) || !(std::fabs(static_cast<double>(actual[i])) < 100000.0))
            return i;
    return count;
}

void ExpectNearState(const YBiquadState& e, const YBiquadState& a, double tolerance, const std::string& what)
{
    const double ev[4] = {e.m_y1, e.m_x1, e.m_y2, e.m_x2};
    const double av[4] = {a.m_y1, a.m_x1, a.m_y2, a.m_x2};
    ExpectNearBlock(ev, av, 4, tolerance, what + " state");
}

// The same bits; a NaN matches any NaN, since which operand's NaN an operation passes on (and
// so its sign) follows the order the optimiser gives to equivalent operations.
template <typename T>
void ExpectSameBits(const T* expected, const T* actual, size_t count, const std::string& what)
{
    for (size_t i = 0; i < count; ++i)
        if (!(std::isnan(expected[i]) && std::isnan(actual[i])) &&
            std::memcmp(expected + i, actual + i, sizeof(T)) != 0)
        {
            ADD_FAILURE() << what << " at " << i << ": expected " << expected[i] << " got " << actual[i];
            return;
        }
}

void ExpectSameState(const YBiquadState& e, const YBiquadState& a, const std::string& what)
{
    const double ev[4] = {e.m_y1, e.m_x1, e.m_y2, e.m_x2};
    const double av[4] = {a.m_y1, a.m_x1, a.m_y2, a.m_x2};
    ExpectSameBits(ev, av, 4, what + " state");
}

template <typename T>
std::vector<T> Input(size_t count, uint32_t seed, bool specials)
{
    std::vector<T> v(count);
    Fill(v.data(), count, seed, 1.0, specials);
    return v;
}

class BiquadRunnerForms : public ::testing::TestWithParam<Design>
{
};

TEST_P(BiquadRunnerForms, DoubleAndFloatRunnersMatchTheReference)
{
    const YBiquadFilter section = Section(GetParam());
    for (const bool specials : {false, true})
    {
        for (const int32_t offset : Offsets())
        {
            for (const int32_t n : FullLengths())
            {
                const std::string what = "n=" + std::to_string(n) + " offset=" + std::to_string(offset);
                const auto srcD = Input<double>(static_cast<size_t>(n + 40), 7u + static_cast<uint32_t>(n), specials);
                const auto srcF = Input<float>(static_cast<size_t>(n + 40), 9u + static_cast<uint32_t>(n), specials);
                YBiquadFilter a = section;
                YBiquadFilter b = section;
                YBiquadState refState{0.1, -0.2, 0.05, 0.3};
                YBiquadState sseState = refState;
                GuardedBuffer<double> refOut(n + 40 + 3);
                GuardedBuffer<double> sseOut(n + 40 + 3);
                // Two calls in a row, so that the state carries between blocks.
                YKernelReference::ProcessBiquadDouble(&a, &refState, srcD.data(), refOut.Data() + offset, n);
                YKernelReference::ProcessBiquadDouble(&a, &refState, srcD.data() + n, refOut.Data() + offset + n, 37);
                YKernelsSse2::ProcessBiquadDouble(&b, &sseState, srcD.data(), sseOut.Data() + offset, n);
                YKernelsSse2::ProcessBiquadDouble(&b, &sseState, srcD.data() + n, sseOut.Data() + offset + n, 37);
                ExpectNearBlock(refOut.Storage().data(), sseOut.Storage().data(), refOut.Storage().size(), 1e-8,
                                "double " + what);
                ExpectNearState(refState, sseState, 1e-8, "double " + what);
                EXPECT_TRUE(sseOut.GuardsIntact());
                if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
                {
                    // The block recursion, in place for the second call.
                    YBiquadFilter c = section;
                    YBiquadState avxState{0.1, -0.2, 0.05, 0.3};
                    GuardedBuffer<double> avxOut(n + 40 + 3);
                    YKernelsAvx2::ProcessBiquadDouble(&c, &avxState, srcD.data(), avxOut.Data() + offset, n);
                    std::copy(srcD.begin() + n, srcD.begin() + n + 37, avxOut.Data() + offset + n);
                    YKernelsAvx2::ProcessBiquadDouble(&c, &avxState, avxOut.Data() + offset + n,
                                                      avxOut.Data() + offset + n, 37);
                    const size_t before = BeforeTheLimit(refOut.Storage().data(), avxOut.Storage().data(), refOut.Storage().size());
                    ExpectNearBlock(refOut.Storage().data(), avxOut.Storage().data(), before, 1e-8, "double AVX2 " + what);
                    if (before == refOut.Storage().size())
                        ExpectNearState(refState, avxState, 1e-8, "double AVX2 " + what);
                    EXPECT_TRUE(avxOut.GuardsIntact());
                }

                YBiquadState refF{};
                YBiquadState sseF{};
                GuardedBuffer<float> refFloat(n + 3);
                GuardedBuffer<float> sseFloat(n + 3);
                YKernelReference::ProcessBiquadFloat(&a, &refF, srcF.data(), refFloat.Data() + offset, n);
                YKernels::ProcessBiquadFloat(&b, &sseF, srcF.data(), sseFloat.Data() + offset, n);
                const size_t before = BeforeTheLimit(refFloat.Storage().data(), sseFloat.Storage().data(), refFloat.Storage().size());
                ExpectNearBlock(refFloat.Storage().data(), sseFloat.Storage().data(), before, 1e-6, "float " + what);
                if (before == refFloat.Storage().size())
                    ExpectNearState(refF, sseF, 1e-8, "float " + what);
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_P(BiquadRunnerForms, RunsInPlace)
{
    YBiquadFilter section = Section(GetParam());
    auto data = Input<float>(100, 3, false);
    std::vector<float> expected(100);
    YBiquadState s1{};
    YBiquadState s2{};
    YKernels::ProcessBiquadFloat(&section, &s1, data.data(), expected.data(), 100);
    YKernels::ProcessBiquadFloat(&section, &s2, data.data(), data.data(), 100);
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(data[i], expected[i]);
}

// At every level this processor has, over lengths, offsets, in place and specials (NaN, infinities,
// huge values): the SSE2 form to the bit against the reference, the AVX2 form within the rounding of
// its fused steps (outputs and state), every NaN restarting the section with a 0 output in both.
TEST_P(BiquadRunnerForms, SaturatedRunnerMatchesTheReference)
{
    const YBiquadFilter section = Section(GetParam());
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const bool specials : {false, true})
            for (const int32_t offset : Offsets())
                for (const bool inPlace : {false, true})
                    for (const int32_t n : Lengths())
                        for (const double amount : {0.0, 0.4, 1.0})
                        {
                            const std::string what = "level " + std::to_string(cap) + " n=" + std::to_string(n) +
                                                     " offset=" + std::to_string(offset) + " amount=" + std::to_string(amount) +
                                                     (specials ? " specials" : "") + (inPlace ? " in place" : "");
                            auto src = Input<float>(static_cast<size_t>(n + offset + 37), 21u + static_cast<uint32_t>(n), specials);
                            for (size_t i = 5; specials && i < src.size(); i += 41)
                                src[i] = 3e5f;
                            const auto run = [&](auto form, std::vector<float>& out) {
                                YBiquadFilter f = section;
                                YBiquadState st{0.1, -0.2, 0.05, 0.3};
                                out = inPlace ? src : std::vector<float>(src.size(), -9.0f);
                                const float* in = inPlace ? out.data() : src.data();
                                // Two calls in a row, so that the state carries between blocks.
                                form(&f, &st, in + offset, out.data() + offset, n, amount);
                                form(&f, &st, in + offset + n, out.data() + offset + n, 37, amount);
                                return st;
                            };
                            std::vector<float> ref, sse2, table;
                            const YBiquadState refState = run(YKernelReference::ProcessBiquadSaturated, ref);
                            const YBiquadState sse2State = run(YKernelsSse2::ProcessBiquadSaturated, sse2);
                            const YBiquadState tableState = run([](auto... a) { YKernels::ProcessBiquadSaturated(a...); }, table);
                            ExpectSameBits(ref.data(), sse2.data(), ref.size(), "SSE2 " + what);
                            ExpectSameState(refState, sse2State, "SSE2 " + what);
                            if (cap >= 8)
                            {
                                ExpectNearBlock(sse2.data(), table.data(), sse2.size(), 1e-6, what);
                                ExpectNearState(sse2State, tableState, 1e-9, what);
                                for (size_t i = static_cast<size_t>(offset); i < static_cast<size_t>(offset + n + 37); ++i)
                                {
                                    if (std::isnan(src[i]))
                                    {
                                        ASSERT_EQ(std::bit_cast<uint32_t>(table[i]), 0u) << what << " at " << i;
                                    }
                                }
                            }
                            else
                                ExpectSameBits(sse2.data(), table.data(), sse2.size(), what);
                            if (HasFailure())
                                return;
                        }
    }
}

TEST_P(BiquadRunnerForms, StereoRunnerGivesEachChannelItsOwnResult)
{
    using Mono = void (*)(YBiquadFilter*, YBiquadState*, const float*, float*, int32_t);
    using Stereo = void (*)(YBiquadFilter*, YBiquadState*, YBiquadState*, const float*, const float*, float*, float*,
                            int32_t);
    std::vector<std::pair<Mono, Stereo>> forms = {
        {YKernelReference::ProcessBiquadFloat, YKernelReference::ProcessBiquadFloatStereo},
        {YKernelsSse2::ProcessBiquadFloat, YKernelsSse2::ProcessBiquadFloatStereo}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back(YKernelsAvx2::ProcessBiquadFloat, YKernelsAvx2::ProcessBiquadFloatStereo);
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back(YKernelsAvx512Emulated::ProcessBiquadFloat, YKernelsAvx512Emulated::ProcessBiquadFloatStereo);
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 9)
        forms.emplace_back(YKernelsAvx512::ProcessBiquadFloat, YKernelsAvx512::ProcessBiquadFloatStereo);
    for (const auto& [mono, stereo] : forms)
        for (const bool specials : {false, true})
            for (const int32_t n : Lengths())
            {
                const std::string what = "n=" + std::to_string(n) + " specials=" + std::to_string(specials);
                auto first = Input<float>(static_cast<size_t>(2 * n), 11u + static_cast<uint32_t>(n), specials);
                auto second = Input<float>(static_cast<size_t>(2 * n), 17u + static_cast<uint32_t>(n), false);
                // One channel alone runs into the limit now and then.
                for (size_t i = 3; i < second.size(); i += 29)
                    second[i] = 3e5f;
                YBiquadFilter section = Section(GetParam());
                YBiquadState mono0{0.1, -0.2, 0.05, 0.3};
                YBiquadState mono1{-0.4, 0.2, 0.0, 0.1};
                YBiquadState stereo0 = mono0;
                YBiquadState stereo1 = mono1;
                std::vector<float> expected0(2 * n), expected1(2 * n);
                std::vector<float> actual0(2 * n), actual1 = second;
                // Two calls in a row, the second channel in place.
                for (int32_t call = 0; call < 2; ++call)
                {
                    const int32_t at = call * n;
                    mono(&section, &mono0, first.data() + at, expected0.data() + at, n);
                    mono(&section, &mono1, second.data() + at, expected1.data() + at, n);
                    stereo(&section, &stereo0, &stereo1, first.data() + at, actual1.data() + at, actual0.data() + at,
                           actual1.data() + at, n);
                }
                ExpectSameBits(expected0.data(), actual0.data(), expected0.size(), "first " + what);
                ExpectSameBits(expected1.data(), actual1.data(), expected1.size(), "second " + what);
                ExpectSameState(mono0, stereo0, "first " + what);
                ExpectSameState(mono1, stereo1, "second " + what);
                if (HasFailure())
                    return;
            }
}

// The float runner through the table at every level this processor has, against the SSE2 form:
// the AVX2 form's block recursion (fused steps, four samples unrolled) rounds differently, so its
// outputs stay within 4 units in the last place of the SSE2 form's float outputs (or 1e-9 of them
// near zero) and its double states within 1e-9 relative (a low shelf's poles near 1 carry the
// rounding over a long block), up to the first output at the limit (the wide forms hold a block
// step's lanes as computed, the SSE2 form each sample). Lengths, offsets, in place, two calls in a
// row, specials.
TEST_P(BiquadRunnerForms, FloatRunnerAtEveryLevelStaysWithinRoundingOfTheSse2Form)
{
    for (const int32_t cap : LevelCaps())
    {
        LevelCapScope scope(cap);
        const YBiquadFilter section = Section(GetParam());
        for (const bool specials : {false, true})
            for (const bool inPlace : {false, true})
                for (const int32_t offset : Offsets())
                    for (const int32_t n : FullLengths())
                    {
                        const std::string what = "level " + std::to_string(cap) + " n=" + std::to_string(n) +
                                                 " offset=" + std::to_string(offset) + " specials=" +
                                                 std::to_string(specials) + " in place=" + std::to_string(inPlace);
                        const auto src = Input<float>(static_cast<size_t>(2 * n + 8), 5u + static_cast<uint32_t>(n), specials);
                        YBiquadFilter a = section;
                        YBiquadFilter b = section;
                        YBiquadState expectedState{0.1, -0.2, 0.05, 0.3};
                        YBiquadState actualState = expectedState;
                        GuardedBuffer<float> expected(static_cast<size_t>(2 * n) + 3);
                        GuardedBuffer<float> actual(static_cast<size_t>(2 * n) + 3);
                        std::copy(src.begin(), src.begin() + 2 * n, actual.Data() + offset);
                        for (int32_t call = 0; call < 2; ++call)
                        {
                            const int32_t at = call * n;
                            YKernelsSse2::ProcessBiquadFloat(&a, &expectedState, src.data() + at, expected.Data() + offset + at, n);
                            float* out = actual.Data() + offset + at;
                            YKernels::ProcessBiquadFloat(&b, &actualState, inPlace ? out : src.data() + at, out, n);
                        }
                        ASSERT_TRUE(actual.GuardsIntact()) << what;
                        const int32_t before = static_cast<int32_t>(
                            BeforeTheLimit(expected.Data() + offset, actual.Data() + offset, static_cast<size_t>(2 * n)));
                        for (int32_t i = 0; i < before; ++i)
                        {
                            const float e = expected.Data()[offset + i];
                            const float v = actual.Data()[offset + i];
                            ASSERT_TRUE(UlpDistance(e, v) <= 4.0 || std::fabs(static_cast<double>(e) - v) <= 1e-9)
                                << what << " at " << i << ": " << e << " " << v;
                        }
                        if (before == 2 * n)
                            ExpectNearState(expectedState, actualState, 1e-9, what);
                        if (HasFailure())
                            return;
                    }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, BiquadRunnerForms, ::testing::ValuesIn(kDesigns));

namespace
{

using FloatRunner = void (*)(YBiquadFilter*, YBiquadState*, const float*, float*, int32_t);

// The float runner's forms this processor runs.
std::vector<FloatRunner> FloatRunners()
{
    std::vector<FloatRunner> runners{YKernelReference::ProcessBiquadFloat, YKernelsSse2::ProcessBiquadFloat};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
    {
        runners.push_back(YKernelsAvx2::ProcessBiquadFloat);
        runners.push_back(YKernelsAvx512Emulated::ProcessBiquadFloat);
    }
    return runners;
}

} // namespace

TEST(BiquadRunners, UnstableSectionSaturatesAtTheLimit)
{
    YBiquadFilter section;
    section.m_b0 = 1.0;
    section.m_fb1 = 2.0;
    for (auto run : FloatRunners())
    {
        std::vector<float> x(64, 0.0f);
        x[0] = 1.0f;
        YBiquadState state{};
        run(&section, &state, x.data(), x.data(), 64);
        EXPECT_EQ(x[30], 100000.0f);
        EXPECT_EQ(x[63], 100000.0f);
        EXPECT_EQ(state.m_y1, 100000.0);
    }
    std::vector<double> d(33, 0.0);
    d[0] = 1.0;
    YBiquadState state{};
    YKernels::ProcessBiquadDouble(&section, &state, d.data(), d.data(), 33);
    EXPECT_EQ(d[32], 100000.0);
}

// The limit, the difference the block-recursion forms name against the SSE2 form's rounding: at
// every level, in the block steps, the tails and short blocks alike, every output of the float and
// double section runners, and so every value fed back, lies within [-100000, 100000] and no NaN
// comes out. Where the SSE2 form first stops at the limit the table's form stops there too, at
// exactly the same value (a growing section, and a stable one driven past the limit by huge
// inputs, where the forms' rounding apart cannot decide whether the limit is reached; after it a
// wide form's block step goes on from its lanes held as computed); a section ringing up at both
// limits holds the bound. Lengths, offsets, in place, two calls in a row, specials.
TEST(BiquadRunners, EveryFormHoldsEveryOutputWithinTheLimit)
{
    struct LimitCase
    {
        const char* m_name;
        double m_b0, m_fb1, m_fb2;
        bool m_sameLimit;
    };
    const LimitCase cases[] = {
        {"growing", 1.0, 2.0, 0.0, true},
        {"driven", 0.9, 0.5, -0.3, true},
        {"ringing up", 0.5, 1.1887, -1.21, false},
    };
    const auto check = [](const auto* sse2, const auto* table, int32_t count, bool sameLimit, const std::string& what) {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            const double v = static_cast<double>(table[i]);
            ASSERT_TRUE(std::fabs(v) <= 100000.0) << what << " at " << i << ": " << v;
            if (sameLimit && first && std::fabs(static_cast<double>(sse2[i])) == 100000.0)
            {
                ASSERT_EQ(v, static_cast<double>(sse2[i])) << what << " at " << i;
                first = false;
            }
        }
    };
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const LimitCase& c : cases)
            for (const bool specials : {false, true})
                for (const bool inPlace : {false, true})
                    for (const int32_t offset : Offsets())
                        for (const int32_t n : FullLengths())
                        {
                            const std::string what = "level " + std::to_string(cap) + " " + c.m_name + " n=" +
                                                     std::to_string(n) + " offset=" + std::to_string(offset) +
                                                     (specials ? " specials" : "") + (inPlace ? " in place" : "");
                            YBiquadFilter section;
                            section.m_b0 = c.m_b0;
                            section.m_fb1 = c.m_fb1;
                            section.m_fb2 = c.m_fb2;
                            section.m_changed = 1;
                            const size_t size = static_cast<size_t>(2 * n + offset);
                            auto srcF = Input<float>(size, 41u + static_cast<uint32_t>(n), specials);
                            auto srcD = Input<double>(size, 43u + static_cast<uint32_t>(n), specials);
                            for (size_t i = 6; i < size; i += 23)
                            {
                                srcF[i] = i % 2 == 0 ? 3e5f : -3e5f;
                                srcD[i] = i % 2 == 0 ? 3e5 : -3e5;
                            }
                            const auto run = [&](auto form, const auto& src) {
                                YBiquadFilter f = section;
                                YBiquadState st{0.1, -0.2, 0.05, 0.3};
                                auto out = src;
                                std::fill(out.begin(), out.end(), -9);
                                if (inPlace)
                                    out = src;
                                for (int32_t call = 0; call < 2; ++call)
                                {
                                    const int32_t at = offset + call * n;
                                    form(&f, &st, (inPlace ? out.data() : src.data()) + at, out.data() + at, n);
                                }
                                return out;
                            };
                            const auto sseF = run(YKernelsSse2::ProcessBiquadFloat, srcF);
                            const auto tableF = run([](auto... a) { YKernels::ProcessBiquadFloat(a...); }, srcF);
                            check(sseF.data() + offset, tableF.data() + offset, 2 * n, c.m_sameLimit, "float " + what);
                            const auto sseD = run(YKernelsSse2::ProcessBiquadDouble, srcD);
                            const auto tableD = run([](auto... a) { YKernels::ProcessBiquadDouble(a...); }, srcD);
                            check(sseD.data() + offset, tableD.data() + offset, 2 * n, c.m_sameLimit, "double " + what);
                            if (HasFailure())
                                return;
                        }
    }
}

TEST(BiquadRunners, NaNBecomesSilenceAndTheSectionRecovers)
{
    YBiquadFilter section;
    section.Set(YBiquadFilter::kLowPass, 0.0, 1000.0, 48000.0, 0.7);
    for (auto run : FloatRunners())
    {
        std::vector<float> x(64, 0.5f);
        x[10] = std::numeric_limits<float>::quiet_NaN();
        YBiquadState state{};
        run(&section, &state, x.data(), x.data(), 64);
        EXPECT_EQ(x[10], 0.0f);
        for (float v : x)
        {
            EXPECT_FALSE(std::isnan(v));
            EXPECT_LT(std::fabs(v), 1.0f);
        }
        EXPECT_FALSE(std::isnan(state.m_y1));
    }
}

// A NaN input restarts the saturated section from silence at every level: a 0 output, a zeroed
// state and the next samples as from a fresh state, never the limit.
TEST(BiquadRunners, SaturatedSectionRestartsAfterANaN)
{
    YBiquadFilter section;
    section.Set(YBiquadFilter::kPeak, 6.0, 1000.0, 48000.0, 2.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float in[6] = {0.5f, -0.25f, nan, 0.75f, 0.1f, -0.3f};
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        YBiquadState state{};
        float out[6];
        YKernels::ProcessBiquadSaturated(&section, &state, in, out, 6, 1.0);
        EXPECT_EQ(std::bit_cast<uint32_t>(out[2]), 0u) << "level " << cap;
        YBiquadState fresh{};
        float after[3];
        YKernels::ProcessBiquadSaturated(&section, &fresh, in + 3, after, 3, 1.0);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(out[3 + i], after[i]) << "level " << cap << " sample " << 3 + i;
        EXPECT_EQ(state.m_y1, fresh.m_y1) << "level " << cap;
        EXPECT_EQ(state.m_x2, fresh.m_x2) << "level " << cap;
    }
}

TEST(BiquadRunners, SaturatedFeedbackIsLimitedAndSoftClipped)
{
    YBiquadFilter section;
    section.m_b0 = 1.0;
    section.m_fb1 = 0.5;
    const float big[2] = {1e9f, 0.0f};
    float out[2];
    YBiquadState state{};
    YKernels::ProcessBiquadSaturated(&section, &state, big, out, 1, 1.0);
    EXPECT_EQ(out[0], 100000.0f);
    EXPECT_NEAR(state.m_y1, 0.016643047382363805 * 100000.0 + 0.9461024711289657, 1e-9);
    YBiquadState plain{};
    YBiquadState saturated{};
    const float small[3] = {0.25f, -0.5f, 0.125f};
    float a[3];
    float b[3];
    YKernels::ProcessBiquadFloat(&section, &plain, small, a, 3);
    YKernels::ProcessBiquadSaturated(&section, &saturated, small, b, 3, 0.0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-7);
}

TEST(BiquadRunners, OnePoleMatchesTheReferenceAndReturnsTheLastOutput)
{
    using OnePole = double (*)(float*, const float*, int32_t, double, double, double);
    std::vector<OnePole> forms{YKernelsSse2::OnePoleLowpass};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back(YKernelsAvx2::OnePoleLowpass);
    for (const OnePole run : forms)
    {
        const float x[5] = {1.0f, 0.5f, -0.25f, 2.0f, 0.125f};
        float dst[5];
        EXPECT_EQ(run(dst, x, 0, 0.1, 0.9, 0.75), 0.75);
        EXPECT_EQ(run(dst, x, -3, 0.1, 0.9, 0.75), 0.75);
        for (const int32_t count : {3, 4, 5})
        {
            const double last = run(dst, x, count, 0.1, 0.9, 0.0);
            double y = 0.0;
            for (int32_t i = 0; i < count; ++i)
            {
                y = 0.1 * x[i] + 0.9 * y;
                EXPECT_NEAR(dst[i], y, 1e-7);
            }
            EXPECT_NEAR(last, y, 1e-15);
            EXPECT_EQ(dst[count - 1], static_cast<float>(last));
        }
        // The AVX2 form's four-sample steps (fused, unrolled) round differently from the SSE2 form's
        // two-sample steps: within 1e-6 of the reference's outputs and 1e-12 of its last value, in
        // place too, over lengths, offsets and with a settled input converging to it.
        for (const int32_t offset : Offsets())
            for (const int32_t n : Lengths())
            {
                const auto src = Input<float>(static_cast<size_t>(n + 3), 5u, false);
                std::vector<float> ref(n + 3);
                std::vector<float> actual(src);
                const double r = YKernelReference::OnePoleLowpass(ref.data(), src.data() + offset, n, 0.02, 0.98, 0.3);
                const double s = run(actual.data() + offset, actual.data() + offset, n, 0.02, 0.98, 0.3);
                EXPECT_NEAR(r, s, 1e-12);
                ExpectNearBlock(ref.data(), actual.data() + offset, static_cast<size_t>(n), 1e-6,
                                "one-pole n=" + std::to_string(n));
            }
        std::vector<float> steady(4096, 0.5f);
        const double settled = run(steady.data(), steady.data(), 4096, 0.01, 0.99, 0.0);
        EXPECT_NEAR(settled, 0.5, 1e-9);
    }
}

// The one-pole recursion as the wide columns compute it: groups of four, then one of two, then
// one sample, each output its inputs' weights (0 before its own input) fused in input order onto the
// first product and the carried output's power fused on last.
double FusedOnePole(float* dst, const float* src, int32_t n, double k, double a, double y)
{
    const double a2 = a * a;
    const double a3 = a2 * a;
    const double a4 = a3 * a;
    const double weights[4] = {k, a * k, a2 * k, a3 * k};
    const double powers[4] = {a, a2, a3, a4};
    int32_t i = 0;
    const auto group = [&](int32_t size) {
        double outputs[4];
        for (int32_t lane = 0; lane < size; ++lane)
        {
            double v = static_cast<double>(src[i]) * weights[lane];
            for (int32_t input = 1; input < size; ++input)
                v = std::fma(static_cast<double>(src[i + input]), input <= lane ? weights[lane - input] : 0.0, v);
            outputs[lane] = std::fma(powers[lane], y, v);
        }
        for (int32_t lane = 0; lane < size; ++lane)
            dst[i + lane] = static_cast<float>(outputs[lane]);
        y = outputs[size - 1];
        i += size;
    };
    while (i + 4 <= n)
        group(4);
    if (i + 2 <= n)
        group(2);
    if (i < n)
    {
        y = std::fma(static_cast<double>(src[i]), k, y * a);
        dst[i] = static_cast<float>(y);
    }
    return y;
}

// The AVX2 and the AVX-512 column's one-pole smoother (native and emulated) give that computation's
// bits and return its last output (the state the follower carries), over lengths, offsets, in
// place and on data with specials; an empty or negative count returns the given output.
TEST(BiquadRunners, OnePoleOfTheWideColumnsGivesTheFusedBits)
{
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap) && cap != 8)
            continue;
        const LevelCapScope scope(cap);
        float none[1] = {7.0f};
        EXPECT_EQ(YKernels::OnePoleLowpass(none, none, 0, 0.1, 0.9, 0.75), 0.75);
        EXPECT_EQ(YKernels::OnePoleLowpass(none, none, -2, 0.1, 0.9, 0.75), 0.75);
        EXPECT_EQ(none[0], 7.0f);
        for (const bool inPlace : {false, true})
            for (const int32_t offset : Offsets())
                for (const int32_t n : FullLengths())
                {
                    std::vector<float> src(static_cast<size_t>(n + 4));
                    Fill(src.data(), src.size(), 23u + static_cast<uint32_t>(n));
                    std::vector<float> expected(src);
                    std::vector<float> actual(src);
                    const double e = FusedOnePole(expected.data() + offset, src.data() + offset, n, 0.02, 0.98, 0.3);
                    const double r = YKernels::OnePoleLowpass(actual.data() + offset,
                                                              (inPlace ? actual : src).data() + offset, n, 0.02, 0.98, 0.3);
                    const std::string what = "one-pole level " + std::to_string(cap) + " n=" + std::to_string(n) +
                                             " offset=" + std::to_string(offset) + (inPlace ? " in place" : "");
                    EXPECT_EQ(std::bit_cast<uint64_t>(e), std::bit_cast<uint64_t>(r)) << what;
                    ExpectClose(expected.data(), actual.data(), expected.size(), 0, what);
                    if (cap == kEmulatedAvx512Level)
                    {
                        std::vector<float> native(src);
                        double q = 0.0;
                        if (RunOnNativeAvx512Column([&] {
                                q = YKernels::OnePoleLowpass(native.data() + offset,
                                                             (inPlace ? native : src).data() + offset, n, 0.02, 0.98, 0.3);
                            }))
                        {
                            EXPECT_EQ(std::bit_cast<uint64_t>(q), std::bit_cast<uint64_t>(r)) << what << " native";
                            ExpectClose(actual.data(), native.data(), actual.size(), 0, what + " native");
                        }
                    }
                    if (HasFailure())
                        return;
                }
    }
}

// The saturated section as the AVX-512 column computes it: the clamped output from the sum of
// the two product pairs with b0 x fused on, the soft clip's polynomial in fused steps (a fused line
// from 2.65 up) with the output's sign, the recursion continuing from fma(clip - y, amount, y); a
// NaN output is 0 and restarts the section.
void FusedSaturated(const YBiquadFilter& s, YBiquadState& st, const float* src, float* dst, int32_t n, double amount)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[i];
        double y = std::fma(s.m_b0, x, (s.m_fb1 * st.m_y1 + s.m_fb2 * st.m_y2) + (s.m_b1 * st.m_x1 + s.m_b2 * st.m_x2));
        if (std::isnan(y))
        {
            st = YBiquadState{};
            dst[i] = 0.0f;
            continue;
        }
        y = std::max(std::min(y, 100000.0), -100000.0);
        dst[i] = static_cast<float>(y);
        const double a = std::fabs(y);
        double clip = std::fma(a, 0.016643047382363805, 0.9461024711289657);
        if (a < 2.65)
        {
            const double a2 = a * a;
            const double u = std::fma(a2, 0.006991251452063807, std::fma(a, -0.07531478194505326, 0.3059115174837643));
            const double v = std::fma(a2, u, std::fma(a, -0.5168815521901706, 0.04239076087833382));
            clip = std::fma(v, a2, a * 0.9987566805102688);
        }
        if (y < 0.0)
            clip = -clip;
        st = YBiquadState{std::fma(clip - y, amount, y), x, st.m_y1, st.m_x1};
    }
}

// The AVX-512 column's saturated section (native and emulated) gives that computation's bits,
// outputs and state, over the designs, lengths, amounts and inputs that drive it past the soft
// clip's knee, the limit and through NaN.
TEST(BiquadRunners, SaturatedOfTheAvx512ColumnGivesTheFusedBits)
{
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap))
            continue;
        const LevelCapScope scope(cap);
        for (const Design& design : kDesigns)
            for (const double amount : {0.0, 0.4, 1.0})
                for (const int32_t n : FullLengths())
                {
                    auto src = Input<float>(static_cast<size_t>(n), 71u + static_cast<uint32_t>(n), true);
                    for (size_t i = 3; i < src.size(); i += 13)
                        src[i] = i % 2 == 0 ? 3.5f : -4e5f;
                    const YBiquadFilter section = Section(design);
                    YBiquadState expectedState{0.1, -0.2, 0.05, 0.3};
                    YBiquadState actualState = expectedState;
                    std::vector<float> expected(src.size(), -9.0f);
                    std::vector<float> actual(src.size(), -9.0f);
                    FusedSaturated(section, expectedState, src.data(), expected.data(), n, amount);
                    YBiquadFilter f = section;
                    YKernels::ProcessBiquadSaturated(&f, &actualState, src.data(), actual.data(), n, amount);
                    const std::string what = "saturated level " + std::to_string(cap) + " n=" + std::to_string(n) +
                                             " amount=" + std::to_string(amount);
                    ExpectSameBits(expected.data(), actual.data(), expected.size(), what);
                    ExpectSameState(expectedState, actualState, what);
                    if (cap == kEmulatedAvx512Level)
                    {
                        YBiquadState nativeState{0.1, -0.2, 0.05, 0.3};
                        std::vector<float> native(src.size(), -9.0f);
                        YBiquadFilter g = section;
                        if (RunOnNativeAvx512Column([&] {
                                YKernels::ProcessBiquadSaturated(&g, &nativeState, src.data(), native.data(), n, amount);
                            }))
                        {
                            ExpectSameBits(actual.data(), native.data(), actual.size(), what + " native");
                            ExpectSameState(actualState, nativeState, what + " native");
                        }
                    }
                    if (HasFailure())
                        return;
                }
    }
}

// A chain of sections designed afresh for every run, since running a pair changes its records.
struct Chain
{
    explicit Chain(int32_t count, bool pairs) : m_sections(count), m_states(count)
    {
        for (int32_t i = 0; i < count; ++i)
            m_sections[i] = Section(kDesigns[i % 8]);
        if (pairs && count > 0)
            YBiquadFilter::AllowPairs(m_sections.data(), count);
        for (int32_t i = 0; i < count; ++i)
        {
            m_sectionPointers.push_back(&m_sections[i]);
            m_statePointers.push_back(&m_states[i]);
        }
    }

    std::vector<YBiquadFilter> m_sections;
    std::vector<YBiquadState> m_states;
    std::vector<YBiquadFilter*> m_sectionPointers;
    std::vector<YBiquadState*> m_statePointers;
};

TEST(BiquadCascade, EveryFormMatchesTheReference)
{
    for (const int32_t cap : LevelCaps())
    {
        LevelCapScope scope(cap);
        for (const bool pairs : {false, true})
        {
            for (int32_t count = 0; count <= 9; ++count)
            {
                for (const int32_t n : Lengths())
                {
                    const std::string what = "level " + std::to_string(cap) + " pairs=" + std::to_string(pairs) +
                                             " count=" + std::to_string(count) + " n=" + std::to_string(n);
                    const auto src = Input<float>(static_cast<size_t>(2 * n + 8), 31u, false);
                    Chain ref(count, pairs);
                    Chain sse(count, pairs);
                    Chain indirect(count, pairs);
                    std::vector<float> refOut(2 * n + 8, -7.0f);
                    std::vector<float> sseOut(2 * n + 8, -7.0f);
                    std::vector<float> indOut(2 * n + 8, -7.0f);
                    for (int32_t call = 0; call < 2; ++call)
                    {
                        YKernelReference::ProcessBiquadCascade(ref.m_sections.data(), ref.m_states.data(), count,
                                                               src.data() + call * n, refOut.data() + call * n, n, 1);
                        YKernels::ProcessBiquadCascade(sse.m_sections.data(), sse.m_states.data(), count,
                                                       src.data() + call * n, sseOut.data() + call * n, n, 1);
                        YKernels::ProcessBiquadCascadeIndirect(indirect.m_sectionPointers.data(),
                                                               indirect.m_statePointers.data(), count,
                                                               src.data() + call * n, indOut.data() + call * n, n, 1);
                    }
                    ExpectNearBlock(refOut.data(), sseOut.data(), refOut.size(), 1e-5, what);
                    for (size_t i = 0; i < sseOut.size(); ++i)
                        ASSERT_EQ(sseOut[i], indOut[i]) << what << " indirect at " << i;
                    for (int32_t i = 0; i < count; ++i)
                        ExpectNearState(ref.m_states[i], sse.m_states[i], 1e-7, what);
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

// The samples outside a cascade's groups of four as the AVX-512 column runs them: groups of up to
// four sections, a pair in direct form from its product (((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 +
// p7)) with F4 y4 fused on, not held), a lone section of a group of two to four as s = (fb1 y1 + fb2
// y2) + (b1 x1 + b2 x2), y = fma(b0, x, s) held within +-100000. Short blocks (all of them here) of
// two to four sections, paired or not, against that computation to the bit, native and emulated.
TEST(BiquadCascade, TheAvx512ColumnsSamplePathIsTheFusedDirectForm)
{
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap))
            continue;
        const LevelCapScope scope(cap);
        for (const bool pairs : {false, true})
            for (const int32_t count : {2, 3, 4})
                for (const int32_t n : {1, 3, 7})
                {
                    const std::string what = "level " + std::to_string(cap) + " pairs=" + std::to_string(pairs) +
                                             " count=" + std::to_string(count) + " n=" + std::to_string(n);
                    const auto src = Input<float>(static_cast<size_t>(n), 81u + static_cast<uint32_t>(n), false);
                    Chain chain(count, pairs);
                    Chain model(count, pairs);
                    std::vector<float> actual(static_cast<size_t>(n), -7.0f);
                    YKernels::ProcessBiquadCascade(chain.m_sections.data(), chain.m_states.data(), count, src.data(),
                                                   actual.data(), n, 1);
                    // The model: the same pairs (their products through the table), from silence;
                    // sections and pairs alike held within +-100000.
                    YBiquadPairHolder* held[2] = {nullptr, nullptr};
                    double x[2][4] = {}, y[2][4] = {};
                    for (int32_t k = 0; pairs && k < 2 && 2 * k + 1 < count; ++k)
                        held[k] = model.m_sections[2 * k].GetPairLayout(model.m_sections[2 * k + 1],
                                                                      &model.m_states[2 * k], &model.m_states[2 * k + 1]);
                    for (int32_t j = 0; j < n; ++j)
                    {
                        double v = src[static_cast<size_t>(j)];
                        for (int32_t i = 0; i < count;)
                        {
                            if (i % 2 == 0 && held[i / 2] != nullptr)
                            {
                                const YBiquadPairHolder& p = *held[i / 2];
                                double* const px = x[i / 2];
                                double* const py = y[i / 2];
                                const double s = ((p.m_b0 * v + p.m_b4 * px[3]) + (p.m_b2 * px[1] + p.m_fb2 * py[1])) +
                                                 ((p.m_b1 * px[0] + p.m_fb1 * py[0]) + (p.m_b3 * px[2] + p.m_fb3 * py[2]));
                                const double out = std::max(std::min(std::fma(p.m_fb4, py[3], s), 100000.0), -100000.0);
                                for (int32_t k = 3; k > 0; --k)
                                {
                                    px[k] = px[k - 1];
                                    py[k] = py[k - 1];
                                }
                                px[0] = v;
                                py[0] = out;
                                v = out;
                                i += 2;
                            }
                            else
                            {
                                const YBiquadFilter& f = model.m_sections[i];
                                YBiquadState& st = model.m_states[i];
                                double out = std::fma(f.m_b0, v, (f.m_fb1 * st.m_y1 + f.m_fb2 * st.m_y2) +
                                                                     (f.m_b1 * st.m_x1 + f.m_b2 * st.m_x2));
                                out = std::max(std::min(out, 100000.0), -100000.0);
                                st = YBiquadState{out, v, st.m_y1, st.m_x1};
                                v = out;
                                i += 1;
                            }
                        }
                        const float expected = static_cast<float>(v);
                        ASSERT_EQ(std::bit_cast<uint32_t>(actual[static_cast<size_t>(j)]), std::bit_cast<uint32_t>(expected))
                            << what << " at " << j;
                    }
                    // The histories in double: a pair's in its two sections' states, x1, x2 and y1, y2 in the
                    // first, x3, x4 and y3, y4 in the second.
                    for (int32_t i = 0; i < count;)
                    {
                        if (i % 2 == 0 && held[i / 2] != nullptr)
                        {
                            const double* const px = x[i / 2];
                            const double* const py = y[i / 2];
                            ExpectSameState({py[0], px[0], py[1], px[1]}, chain.m_states[i], what + " pair");
                            ExpectSameState({py[2], px[2], py[3], px[3]}, chain.m_states[i + 1], what + " pair");
                            i += 2;
                        }
                        else
                        {
                            ExpectSameState(model.m_states[i], chain.m_states[i], what + " section");
                            i += 1;
                        }
                    }
                    if (cap == kEmulatedAvx512Level)
                    {
                        Chain again(count, pairs);
                        std::vector<float> native(static_cast<size_t>(n), -7.0f);
                        if (RunOnNativeAvx512Column([&] {
                                YKernels::ProcessBiquadCascade(again.m_sections.data(), again.m_states.data(), count,
                                                               src.data(), native.data(), n, 1);
                            }))
                            ExpectSameBits(actual.data(), native.data(), actual.size(), what + " native");
                    }
                }
    }
}

TEST(BiquadCascade, EqualsTheSectionsRunOneAtATime)
{
    for (const int32_t n : {7, 9, 64, 1000})
    {
        for (const bool pairs : {false, true})
        {
            Chain chain(5, pairs);
            const auto src = Input<float>(static_cast<size_t>(n), 41u, false);
            std::vector<float> cascade(n);
            YKernels::ProcessBiquadCascade(chain.m_sections.data(), chain.m_states.data(), 5, src.data(),
                                           cascade.data(), n, 1);
            std::vector<float> single = src;
            std::vector<double> wide(src.begin(), src.end());
            for (int32_t i = 0; i < 5; ++i)
            {
                YBiquadFilter s = Section(kDesigns[i]);
                YBiquadState st{};
                YKernelReference::ProcessBiquadDouble(&s, &st, wide.data(), wide.data(), n);
            }
            for (int32_t i = 0; i < n; ++i)
                single[i] = static_cast<float>(wide[i]);
            // The fourth-order form of a pair and the narrowing between groups round differently.
            ExpectNearBlock(single.data(), cascade.data(), single.size(), 1e-4,
                            "n=" + std::to_string(n) + " pairs=" + std::to_string(pairs));
        }
    }
}

// Two channels through the stereo cascade against each channel through the one-channel cascade,
// three calls with the second section redesigned before the last.
TEST(BiquadCascade, StereoGivesEachChannelItsOwnResult)
{
    using Mono = void (*)(YBiquadFilter*, YBiquadState*, int32_t, const float*, float*, int32_t, uint8_t);
    using Stereo = void (*)(YBiquadFilter*, YBiquadState*, YBiquadState*, int32_t, const float*, const float*,
                            float*, float*, int32_t, uint8_t);
    struct Forms
    {
        Mono m_mono;
        Stereo m_stereo;
        // The level the table's section and pair runners resolve to: the one-channel cascade runs
        // its sections and pairs through them.
        int32_t m_cap;
    };
    std::vector<Forms> forms = {{YKernelReference::ProcessBiquadCascade, YKernelReference::ProcessBiquadCascadeStereo, 7},
                                {YKernelsSse2::ProcessBiquadCascade, YKernelsSse2::ProcessBiquadCascadeStereo, 7}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({YKernelsAvx2::ProcessBiquadCascade, YKernelsAvx2::ProcessBiquadCascadeStereo, 8});
    // The table's two slots at every level (the AVX-512 column native and emulated).
    for (const int32_t cap : LevelCaps())
        forms.push_back({[](YBiquadFilter* s, YBiquadState* st, int32_t c, const float* in, float* out, int32_t n,
                            uint8_t p) { YKernels::ProcessBiquadCascade(s, st, c, in, out, n, p); },
                         [](YBiquadFilter* s, YBiquadState* a, YBiquadState* b, int32_t c, const float* in0,
                            const float* in1, float* out0, float* out1, int32_t n, uint8_t p) {
                             YKernels::ProcessBiquadCascadeStereo(s, a, b, c, in0, in1, out0, out1, n, p);
                         },
                         cap});
    for (const Forms& form : forms)
    {
        LevelCapScope scope(form.m_cap);
        const Mono mono = form.m_mono;
        const Stereo stereo = form.m_stereo;
        for (const bool pairs : {false, true})
            for (const int32_t count : {0, 1, 2, 3, 4, 5})
                for (const int32_t n : {0, 1, 5, 7, 8, 9, 15, 64, 257, 260, 1000})
                {
                    const std::string what = "pairs=" + std::to_string(pairs) + " count=" + std::to_string(count) +
                                             " n=" + std::to_string(n);
                    auto first = Input<float>(static_cast<size_t>(3 * n), 51u + static_cast<uint32_t>(n), true);
                    auto second = Input<float>(static_cast<size_t>(3 * n), 53u + static_cast<uint32_t>(n), false);
                    for (size_t i = 5; i < second.size(); i += 37)
                        second[i] = 4e5f;
                    // The stereo run's channels share the first chain's sections.
                    Chain alone(count, pairs);
                    Chain other(count, pairs);
                    Chain both(count, pairs);
                    std::vector<YBiquadState> secondStates(static_cast<size_t>(count));
                    for (int32_t i = 0; i < count; ++i)
                    {
                        const YBiquadState start{0.01 * i, -0.02, 0.03, 0.0};
                        alone.m_states[i] = start;
                        both.m_states[i] = start;
                        other.m_states[i] = {0.05, 0.01 * i, 0.0, -0.03};
                        secondStates[i] = other.m_states[i];
                    }
                    std::vector<float> expected0(3 * n), expected1(3 * n);
                    std::vector<float> actual0(3 * n), actual1 = second;
                    for (int32_t call = 0; call < 3; ++call)
                    {
                        const int32_t at = call * n;
                        // A redesign between calls: a pair's product follows it from the next call
                        // on both channels.
                        if (call == 2 && count >= 2)
                            for (Chain* chain : {&alone, &both})
                                chain->m_sections[1].Set(YBiquadFilter::kLowPass, 0.0, 2000.0, 48000.0, 0.7);
                        mono(alone.m_sections.data(), alone.m_states.data(), count, first.data() + at,
                             expected0.data() + at, n, 1);
                        mono(alone.m_sections.data(), other.m_states.data(), count, second.data() + at,
                             expected1.data() + at, n, 1);
                        stereo(both.m_sections.data(), both.m_states.data(), secondStates.data(), count,
                               first.data() + at, actual1.data() + at, actual0.data() + at, actual1.data() + at, n, 1);
                    }
                    ExpectSameBits(expected0.data(), actual0.data(), expected0.size(), "first " + what);
                    ExpectSameBits(expected1.data(), actual1.data(), expected1.size(), "second " + what);
                    for (int32_t i = 0; i < count; ++i)
                    {
                        ExpectSameState(alone.m_states[i], both.m_states[i], "first " + what);
                        ExpectSameState(other.m_states[i], secondStates[i], "second " + what);
                    }
                    if (HasFailure())
                        return;
                }
    }
}

// A two-section stereo cascade given its pair against the same form's stereo cascade, which looks
// the pair up itself: the caller's look-up before each call (after a redesign too) is the one the
// cascade makes, so outputs and states agree to the bit, the second channel in place.
TEST(BiquadCascade, APairGivenByTheCallerRunsAsTheStereoCascadeLooksItUp)
{
    using Stereo = void (*)(YBiquadFilter*, YBiquadState*, YBiquadState*, int32_t, const float*, const float*,
                            float*, float*, int32_t, uint8_t);
    using Pair = void (*)(YBiquadFilter*, YBiquadPairHolder*, YBiquadState*, YBiquadState*, const float*,
                          const float*, float*, float*, int32_t);
    struct Forms
    {
        Stereo m_stereo;
        Pair m_pair;
        int32_t m_cap;
    };
    std::vector<Forms> forms = {
        {YKernelReference::ProcessBiquadCascadeStereo, YKernelReference::ProcessPairCascadeStereo, 7},
        {YKernelsSse2::ProcessBiquadCascadeStereo, YKernelsSse2::ProcessPairCascadeStereo, 7}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({YKernelsAvx2::ProcessBiquadCascadeStereo, YKernelsAvx2::ProcessPairCascadeStereo, 8});
    // The table's two slots at every level (the AVX-512 column native and emulated).
    for (const int32_t cap : LevelCaps())
        forms.push_back({[](YBiquadFilter* s, YBiquadState* a, YBiquadState* b, int32_t c, const float* in0,
                            const float* in1, float* out0, float* out1, int32_t n, uint8_t p) {
                             YKernels::ProcessBiquadCascadeStereo(s, a, b, c, in0, in1, out0, out1, n, p);
                         },
                         [](YBiquadFilter* s, YBiquadPairHolder* h, YBiquadState* a, YBiquadState* b, const float* in0,
                            const float* in1, float* out0, float* out1, int32_t n) {
                             YKernels::ProcessPairCascadeStereo(s, h, a, b, in0, in1, out0, out1, n);
                         },
                         cap});
    for (const Forms& form : forms)
    {
        LevelCapScope scope(form.m_cap);
        for (const bool pairs : {false, true})
            for (const int32_t n : {0, 1, 3, 5, 7, 8, 9, 12, 15, 31, 64, 255, 256, 257, 260, 263, 264, 520, 1000})
            {
                const std::string what =
                    "cap=" + std::to_string(form.m_cap) + " pairs=" + std::to_string(pairs) + " n=" + std::to_string(n);
                auto first = Input<float>(static_cast<size_t>(3 * n), 61u + static_cast<uint32_t>(n), true);
                auto second = Input<float>(static_cast<size_t>(3 * n), 67u + static_cast<uint32_t>(n), false);
                for (size_t i = 3; i < second.size(); i += 41)
                    second[i] = 4e5f;
                if (n > 20)
                    first[static_cast<size_t>(n) + 11] = std::numeric_limits<float>::quiet_NaN();
                Chain looked(2, pairs);
                Chain given(2, pairs);
                YBiquadState looked1[2] = {{0.05, 0.01, 0.0, -0.03}, {-0.02, 0.0, 0.04, 0.01}};
                YBiquadState given1[2] = {looked1[0], looked1[1]};
                for (Chain* chain : {&looked, &given})
                {
                    // The first look-up makes the product (as a set-up does), then the memories.
                    chain->m_sections[0].GetPairLayout(chain->m_sections[1], nullptr, nullptr);
                    chain->m_states[0] = {0.01, -0.02, 0.03, 0.0};
                    chain->m_states[1] = {0.0, 0.02, -0.01, 0.04};
                }
                std::vector<float> expected0(3 * n), expected1 = second;
                std::vector<float> actual0(3 * n), actual1 = second;
                for (int32_t call = 0; call < 3; ++call)
                {
                    const int32_t at = call * n;
                    if (call == 2)
                        for (Chain* chain : {&looked, &given})
                            chain->m_sections[1].Set(YBiquadFilter::kLowPass, 0.0, 2000.0, 48000.0, 0.7);
                    form.m_stereo(looked.m_sections.data(), looked.m_states.data(), looked1, 2, first.data() + at,
                                  expected1.data() + at, expected0.data() + at, expected1.data() + at, n, 1);
                    YBiquadPairHolder* pair = given.m_sections[0].GetPairLayout(given.m_sections[1], &given.m_states[0],
                                                                                &given.m_states[1]);
                    ASSERT_EQ(pair != nullptr, pairs) << what;
                    form.m_pair(given.m_sections.data(), pair, given.m_states.data(), given1, first.data() + at,
                                actual1.data() + at, actual0.data() + at, actual1.data() + at, n);
                }
                ExpectSameBits(expected0.data(), actual0.data(), expected0.size(), "first " + what);
                ExpectSameBits(expected1.data(), actual1.data(), expected1.size(), "second " + what);
                for (int32_t i = 0; i < 2; ++i)
                {
                    ExpectSameState(looked.m_states[i], given.m_states[i], "first " + what);
                    ExpectSameState(looked1[i], given1[i], "second " + what);
                }
                if (HasFailure())
                    return;
            }
    }
}

TEST(BiquadCascade, NoSectionsCopiesAndEmptyBlocksDoNothing)
{
    const float src[5] = {1, 2, 3, 4, 5};
    float dst[5] = {0, 0, 0, 0, 0};
    YKernels::ProcessBiquadCascade(nullptr, nullptr, 0, src, dst, 0, 1);
    EXPECT_EQ(dst[0], 0.0f);
    YKernels::ProcessBiquadCascade(nullptr, nullptr, 0, src, dst, 5, 1);
    EXPECT_EQ(dst[4], 5.0f);
    YKernels::ProcessBiquadCascade(nullptr, nullptr, 0, dst, dst, 5, 1);
    EXPECT_EQ(dst[4], 5.0f);
}

TEST(BiquadCascade, PairsNeedTheFirstSectionsPermissionAndStartFromSilence)
{
    Chain chain(2, true);
    chain.m_sections[0].m_pairAllowed = 0;
    chain.m_states[0] = {0.5, 0.5, 0.5, 0.5};
    std::vector<float> x(16, 0.0f);
    YKernels::ProcessBiquadCascade(chain.m_sections.data(), chain.m_states.data(), 2, x.data(), x.data(), 16, 1);
    EXPECT_NE(x[0], 0.0f);
    EXPECT_EQ(chain.m_sections[0].m_pairHolder->m_fresh, 1);

    Chain paired(2, true);
    paired.m_states[0] = {0.5, 0.5, 0.5, 0.5};
    std::vector<float> y(16, 0.0f);
    YKernels::ProcessBiquadCascade(paired.m_sections.data(), paired.m_states.data(), 2, y.data(), y.data(), 16, 1);
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(paired.m_sections[0].m_pairHolder->m_fresh, 0);
}

namespace
{

using FourthRunner = void (*)(YBiquadPairHolder*, double*, double*, int32_t);

// The pair runner's forms this processor runs.
std::vector<FourthRunner> FourthRunners()
{
    std::vector<FourthRunner> runners{YKernelReference::ProcessFourthOrder, YKernelsSse2::ProcessFourthOrder};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
    {
        runners.push_back(YKernelsAvx2::ProcessFourthOrder);
        runners.push_back(YKernelsAvx512Emulated::ProcessFourthOrder);
    }
    return runners;
}

} // namespace

TEST(BiquadCascade, FourthOrderPairsAreLimitedInEveryForm)
{
    for (auto run : FourthRunners())
    {
        // The holder's changed flag tells the block-layout form that the coefficients are new.
        YBiquadPairHolder h;
        h.m_b0 = 1.0;
        h.m_fb1 = 2.0;
        h.m_changed = 1;
        std::vector<double> x(64, 0.0);
        x[0] = 1.0;
        double state[8] = {};
        run(&h, state, x.data(), 64);
        EXPECT_EQ(x[63], 100000.0);
        EXPECT_EQ(state[4], 100000.0);
        x.assign(64, 0.25);
        x[5] = std::numeric_limits<double>::quiet_NaN();
        h.m_fb1 = 0.5;
        h.m_changed = 1;
        double calm[8] = {};
        run(&h, calm, x.data(), 64);
        EXPECT_EQ(x[5], 0.0);
        for (double v : x)
            EXPECT_FALSE(std::isnan(v));
        EXPECT_FALSE(std::isnan(calm[4]));
    }
}

// A cascade's sections and two channels' states, for the roads that run one channel (contiguous
// and through pointers) and the stereo roads, which share the sections.
struct StereoChain
{
    StereoChain(const std::vector<YBiquadFilter>& sections) : m_sections(sections)
    {
        YBiquadFilter::AllowPairs(m_sections.data(), static_cast<int32_t>(m_sections.size()));
        for (auto& states : m_states)
            states.assign(m_sections.size(), YBiquadState{});
    }
    int32_t Count() const { return static_cast<int32_t>(m_sections.size()); }

    std::vector<YBiquadFilter> m_sections;
    std::vector<YBiquadState> m_states[2];
};

using CascadeRoad = void (*)(StereoChain&, const float*, const float*, float*, float*, int32_t);

// Every road of the table that runs a cascade: slots 155, 156, 158 and 181 (two sections).
std::vector<std::pair<const char*, CascadeRoad>> CascadeRoads(int32_t count)
{
    std::vector<std::pair<const char*, CascadeRoad>> roads = {
        {"cascade",
         [](StereoChain& c, const float* s0, const float* s1, float* d0, float* d1, int32_t n) {
             YKernels::ProcessBiquadCascade(c.m_sections.data(), c.m_states[0].data(), c.Count(), s0, d0, n, 1);
             YKernels::ProcessBiquadCascade(c.m_sections.data(), c.m_states[1].data(), c.Count(), s1, d1, n, 1);
         }},
        {"indirect",
         [](StereoChain& c, const float* s0, const float* s1, float* d0, float* d1, int32_t n) {
             for (int32_t k = 0; k < 2; ++k)
             {
                 std::vector<YBiquadFilter*> sections;
                 std::vector<YBiquadState*> states;
                 for (int32_t i = 0; i < c.Count(); ++i)
                 {
                     sections.push_back(&c.m_sections[static_cast<size_t>(i)]);
                     states.push_back(&c.m_states[k][static_cast<size_t>(i)]);
                 }
                 YKernels::ProcessBiquadCascadeIndirect(sections.data(), states.data(), c.Count(), k == 0 ? s0 : s1,
                                                        k == 0 ? d0 : d1, n, 1);
             }
         }},
        {"stereo", [](StereoChain& c, const float* s0, const float* s1, float* d0, float* d1, int32_t n) {
             YKernels::ProcessBiquadCascadeStereo(c.m_sections.data(), c.m_states[0].data(), c.m_states[1].data(),
                                                  c.Count(), s0, s1, d0, d1, n, 1);
         }}};
    if (count == 2)
        roads.emplace_back("given pair", [](StereoChain& c, const float* s0, const float* s1, float* d0, float* d1,
                                            int32_t n) {
            YBiquadPairHolder* pair = c.m_sections[0].GetPairLayout(c.m_sections[1], &c.m_states[0][0], &c.m_states[0][1]);
            YKernels::ProcessPairCascadeStereo(c.m_sections.data(), pair, c.m_states[0].data(), c.m_states[1].data(), s0,
                                               s1, d0, d1, n);
        });
    return roads;
}

// Runs a road over the two inputs in blocks of n frames.
void RunInBlocks(CascadeRoad road, StereoChain& chain, const std::vector<float> (&in)[2], std::vector<float> (&out)[2],
                 int32_t n)
{
    const auto total = static_cast<int32_t>(in[0].size());
    for (auto& o : out)
        o.assign(in[0].size(), -7.0f);
    for (int32_t at = 0; at < total; at += n)
    {
        const int32_t m = std::min(n, total - at);
        road(chain, in[0].data() + at, in[1].data() + at, out[0].data() + at, out[1].data() + at, m);
    }
}

// The limit on an unstable pair and the restart after a NaN, in every form of every cascade road
// (the AVX-512 column native and emulated, the two to the bit), at every length of a block that
// runs only sample by sample, at lengths whose last samples do, and at lengths of whole groups of
// four. The wide columns leave a pair's outputs in a cascade's last samples unheld: there a pair
// alone grows past the limit, where a third section after it holds the output.
TEST(BiquadCascade, EveryFormHoldsAnUnstablePairAndRestartsAfterANaNAtEveryBlockLength)
{
    // y = x + 2 y1 and y = x + 0.5 y1: their pair grows without bound; held at the limit, its
    // next output (1.5e5 before the limit) stays there, and so does a third section like the first.
    YBiquadFilter growing;
    growing.m_b0 = 1.0;
    growing.m_fb1 = 2.0;
    growing.m_changed = 1;
    YBiquadFilter decaying = growing;
    decaying.m_fb1 = 0.5;
    const std::vector<float> steady[2] = {std::vector<float>(1200, 0.5f), std::vector<float>(1200, -0.5f)};
    // A stable pair fed noise with a NaN in each channel.
    std::vector<float> noisy[2] = {Input<float>(600, 91u, false), Input<float>(600, 93u, false)};
    noisy[0][300] = std::numeric_limits<float>::quiet_NaN();
    noisy[1][300] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> afterNaN[2];
    for (int32_t k = 0; k < 2; ++k)
        afterNaN[k].assign(noisy[k].begin() + 301, noisy[k].end());
    std::vector<int32_t> lengths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 64};
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const int32_t count : {2, 3})
            for (const auto& [road, run] : CascadeRoads(count))
                for (const int32_t n : lengths)
                {
                    const std::string what = std::string(road) + " level " + std::to_string(cap) + " sections " +
                                             std::to_string(count) + " n=" + std::to_string(n);
                    std::vector<YBiquadFilter> unstable = {growing, decaying};
                    if (count == 3)
                        unstable.push_back(growing);
                    StereoChain held(unstable);
                    std::vector<float> out[2];
                    RunInBlocks(run, held, steady, out, n);
                    // The emulated column predicts the native one to the bit.
                    const auto expectNativeBits = [&](const std::vector<YBiquadFilter>& sections,
                                                      const std::vector<float> (&in)[2], const std::string& part) {
                        StereoChain again(sections);
                        std::vector<float> native[2];
                        if (cap == kEmulatedAvx512Level && RunOnNativeAvx512Column([&] { RunInBlocks(run, again, in, native, n); }))
                            for (int32_t k = 0; k < 2; ++k)
                                ExpectSameBits(out[k].data(), native[k].data(), out[k].size(), what + " native " + part);
                    };
                    expectNativeBits(unstable, steady, "unstable");
                    const bool tailHeld = cap == 7 || count == 3 || (n >= 8 && n % 4 == 0);
                    for (int32_t k = 0; k < 2; ++k)
                    {
                        if (!tailHeld)
                        {
                            EXPECT_TRUE(std::any_of(out[k].begin(), out[k].end(), [](float v) { return !(std::fabs(v) <= 100000.0f); }))
                                << what << " channel " << k << ": the pair's last samples are held";
                            continue;
                        }
                        for (size_t i = 0; i < out[k].size(); ++i)
                            ASSERT_TRUE(std::fabs(out[k][i]) <= 100000.0f) << what << " channel " << k << " at " << i
                                                                           << ": " << out[k][i];
                        EXPECT_EQ(out[k].back(), k == 0 ? 100000.0f : -100000.0f) << what << " channel " << k;
                    }

                    std::vector<YBiquadFilter> stable = {Section(kDesigns[0]), Section(kDesigns[1])};
                    if (count == 3)
                        stable.push_back(Section(kDesigns[2]));
                    StereoChain restarted(stable);
                    RunInBlocks(run, restarted, noisy, out, n);
                    expectNativeBits(stable, noisy, "after a NaN");
                    // After the NaN, a pair alone runs as one started afresh on the samples after it.
                    StereoChain fresh(stable);
                    std::vector<float> freshOut[2];
                    RunInBlocks(run, fresh, afterNaN, freshOut, n);
                    for (int32_t k = 0; k < 2; ++k)
                    {
                        for (size_t i = 0; i < out[k].size(); ++i)
                            ASSERT_TRUE(std::isfinite(out[k][i]) && std::fabs(out[k][i]) < 10.0f)
                                << what << " channel " << k << " at " << i << ": " << out[k][i];
                        if (count == 2)
                            ExpectNearBlock(freshOut[k].data(), out[k].data() + 301, freshOut[k].size(), 1e-5,
                                            what + " after the NaN, channel " + std::to_string(k));
                    }
                    if (HasFailure())
                        return;
                }
    }
}

// Several channels may run one pair: the first to find its coefficients changed rebuilds the
// block layout while the others never wait. While the rebuild guard is taken (another channel
// rebuilding), the AVX2 pair runner goes on with the layout in force, the one before the change,
// or from the coefficients by the pair's sample step when there is no layout yet; a rebuild writes
// the layout not in force, so the one in force stays whole.
TEST(BiquadCascade, APairRebuildNeverWaits)
{
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 8)
    {
        std::cout << "[ SKIPPED  ] the AVX2 pair runner: this processor lacks the AVX2 level (8)\n";
        return;
    }
    const YBiquadFilter a = Section(kDesigns[1]);
    const YBiquadFilter b = Section(kDesigns[5]);
    const YBiquadFilter c = Section(kDesigns[0]);
    const YBiquadFilter d = Section(kDesigns[6]);
    const auto input = Input<double>(68, 17u, false);
    const auto run = [&](YBiquadPairHolder& h, const double* start, int32_t n) {
        std::vector<double> x(input.begin(), input.begin() + n);
        double st[8];
        std::copy(start, start + 8, st);
        YKernelsAvx2::ProcessFourthOrder(&h, st, x.data(), n);
        x.insert(x.end(), st, st + 8);
        return x;
    };
    const double start[8] = {0.1, -0.2, 0.05, 0.0, 0.3, -0.1, 0.02, 0.01};
    for (const int32_t n : {8, 12, 64, 68})
    {
        const std::string what = "n=" + std::to_string(n);
        YBiquadPairHolder before;
        YKernels::MultiplyBiquads(&before, &a, &b);
        YBiquadPairHolder after;
        YKernels::MultiplyBiquads(&after, &c, &d);
        const auto expectedBefore = run(before, start, n);
        const auto expectedAfter = run(after, start, n);

        YBiquadPairHolder h;
        YKernels::MultiplyBiquads(&h, &a, &b);
        run(h, start, n);
        const double* const first = h.m_layout;
        ASSERT_EQ(first, h.m_layoutArea[0]) << what;
        YKernels::MultiplyBiquads(&h, &c, &d);
        h.m_rebuilding = 1;
        ExpectSameBits(expectedBefore.data(), run(h, start, n).data(), expectedBefore.size(), what + " while taken");
        EXPECT_EQ(h.m_changed, 1) << what;
        EXPECT_EQ(h.m_layout, first) << what;
        h.m_rebuilding = 0;
        ExpectSameBits(expectedAfter.data(), run(h, start, n).data(), expectedAfter.size(), what + " rebuilt");
        EXPECT_EQ(h.m_changed, 0) << what;
        EXPECT_EQ(h.m_rebuilding, 0) << what;
        EXPECT_EQ(h.m_layout, h.m_layoutArea[1]) << what;
        // The layout that was in force is left as it was.
        ExpectSameBits(before.m_layout, h.m_layoutArea[0], 48, what + " previous layout");

        // No layout yet and the guard taken: the block runs from the coefficients, by the pair's
        // sample step (tests/kernels/avx2/YAvx2FilterOracleTest.cpp holds its bits), within the
        // rounding of the SSE2 form's.
        YBiquadPairHolder fresh;
        YKernels::MultiplyBiquads(&fresh, &c, &d);
        fresh.m_rebuilding = 1;
        std::vector<double> sse(input.begin(), input.begin() + n);
        double sseState[8];
        std::copy(start, start + 8, sseState);
        YKernelsSse2::ProcessFourthOrder(&fresh, sseState, sse.data(), n);
        sse.insert(sse.end(), sseState, sseState + 8);
        ExpectNearBlock(sse.data(), run(fresh, start, n).data(), sse.size(), 1e-10, what + " no layout yet");
        EXPECT_EQ(fresh.m_layout, nullptr) << what;
    }
}

// Two channels on two threads run one pair whose coefficients have just changed, through the
// table: neither waits for the other, and both get the pair's result (within the rounding of the
// block recursion or the coefficient form) however their rebuild tries meet.
TEST(BiquadCascade, TwoThreadsRunOnePairThroughItsRebuild)
{
    const YBiquadFilter a = Section(kDesigns[2]);
    const YBiquadFilter b = Section(kDesigns[4]);
    const auto input = Input<double>(256, 23u, false);
    for (int32_t round = 0; round < 200; ++round)
    {
        YBiquadPairHolder h;
        YKernels::MultiplyBiquads(&h, &a, &b);
        YBiquadPairHolder reference;
        YKernels::MultiplyBiquads(&reference, &a, &b);
        std::vector<double> expected = input;
        double expectedState[8] = {};
        YKernelReference::ProcessFourthOrder(&reference, expectedState, expected.data(), 256);
        std::vector<double> outputs[2] = {input, input};
        double states[2][8] = {};
        std::thread other([&] { YKernels::ProcessFourthOrder(&h, states[1], outputs[1].data(), 256); });
        YKernels::ProcessFourthOrder(&h, states[0], outputs[0].data(), 256);
        other.join();
        for (int32_t t = 0; t < 2; ++t)
        {
            ExpectNearBlock(expected.data(), outputs[t].data(), 256, 1e-10, "thread " + std::to_string(t));
            ExpectNearBlock(expectedState, states[t], 8, 1e-10, "thread " + std::to_string(t) + " state");
        }
        EXPECT_EQ(h.m_rebuilding, 0);
        // The vectorised forms rebuild the layout; the SSE2 form reads the coefficients.
        if (YKernelDispatch::ChooseForm() != YKernelForm::Sse2)
        {
            EXPECT_EQ(h.m_changed, 0);
        }
        if (HasFailure())
            return;
    }
}

// Every pair runner against the reference; the AVX2 form's block recursion rounds differently, so
// its outputs and states stay within 1e-10 relative. Lengths, two calls in a row, specials.
TEST(BiquadCascade, FourthOrderFormsMatchTheReference)
{
    YBiquadFilter a = Section(kDesigns[1]);
    YBiquadFilter b = Section(kDesigns[5]);
    for (auto run : FourthRunners())
        for (const int32_t n : Lengths())
        {
            YBiquadPairHolder h;
            YKernels::MultiplyBiquads(&h, &a, &b);
            auto ref = Input<double>(static_cast<size_t>(2 * n), 13u, true);
            auto actual = ref;
            double rs[8] = {0.1, 0.2, 0.3, 0.4, 0.0, -0.1, 0.05, 0.0};
            double as[8];
            std::copy(rs, rs + 8, as);
            for (int32_t call = 0; call < 2; ++call)
            {
                YKernelReference::ProcessFourthOrder(&h, rs, ref.data() + call * n, n);
                run(&h, as, actual.data() + call * n, n);
            }
            const size_t before = BeforeTheLimit(ref.data(), actual.data(), ref.size());
            ExpectNearBlock(ref.data(), actual.data(), before, 1e-10, "n=" + std::to_string(n));
            if (before == ref.size())
                ExpectNearBlock(rs, as, 8, 1e-10, "state n=" + std::to_string(n));
        }
}

} // namespace

namespace
{

// Coefficient sets for the preparation kernels: every design, then sections with NaN, infinities,
// denormals, signed zeros and huge values among their coefficients.
std::vector<YBiquadFilter> PreparationSections()
{
    std::vector<YBiquadFilter> sections;
    for (const Design& d : kDesigns)
        sections.push_back(Section(d));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min() * 7;
    const double specials[][5] = {
        {nan, 0.5, 0.25, -0.125, 0.0},   {1.0, inf, -0.5, 0.25, 1.0},    {tiny, -tiny, tiny, 0.0, -0.0},
        {-0.0, 0.0, -0.0, 0.0, -0.0},    {1e60, -3e59, 7e59, -2e60, 1e60}, {0.5, -inf, 0.25, inf, nan},
        {1.0, 1.999, 0.3, -0.9995, -0.2}, {3.0, -1.0, 1e-300, 1e-200, 2.0},
    };
    for (const auto& c : specials)
    {
        YBiquadFilter f;
        f.m_b0 = c[0];
        f.m_fb1 = c[1];
        f.m_b1 = c[2];
        f.m_fb2 = c[3];
        f.m_b2 = c[4];
        sections.push_back(f);
    }
    return sections;
}

// A fused result against the SSE2 form's: the same NaN, the same infinity, or within the rounding
// of one sum of terms whose magnitudes add up to `size` (one unit in the last place of it).
void ExpectOneRoundingApart(double sse2, double fused, long double size, const std::string& what)
{
    if (std::isnan(sse2) || std::isnan(fused) || std::isinf(sse2) || std::isinf(fused))
    {
        EXPECT_TRUE((std::isnan(sse2) && std::isnan(fused)) || sse2 == fused) << what << ": " << sse2 << " " << fused;
        return;
    }
    const long double bound = size * std::ldexp(1.0L, -52) + std::numeric_limits<double>::denorm_min();
    EXPECT_LE(std::fabs(static_cast<long double>(sse2) - fused), bound) << what << ": " << sse2 << " " << fused;
}

// The magnitudes of a pair's layout weights' terms: the four outputs of the recursion with every
// coefficient's magnitude, started from a unit in each source (x[n-1..n-4], x[n..n+3], y[n-1..n-4]).
std::vector<long double> PairLayoutMagnitudes(const YBiquadPairHolder& h)
{
    const long double c[5] = {std::fabs(h.m_b0), std::fabs(h.m_b1), std::fabs(h.m_b2), std::fabs(h.m_b3), std::fabs(h.m_b4)};
    const long double q[5] = {0, std::fabs(h.m_fb1), std::fabs(h.m_fb2), std::fabs(h.m_fb3), std::fabs(h.m_fb4)};
    std::vector<long double> sizes(48);
    for (int32_t r = 0; r < 12; ++r)
    {
        long double x[8] = {};
        long double y[8] = {};
        if (r < 4)
            x[3 - r] = 1;
        else if (r < 8)
            x[r] = 1;
        else
            y[11 - r] = 1;
        for (int32_t k = 0; k < 4; ++k)
        {
            long double v = 0;
            for (int32_t j = 0; j <= 4; ++j)
                v += c[j] * x[4 + k - j];
            for (int32_t j = 1; j <= 4; ++j)
                v += q[j] * y[4 + k - j];
            y[4 + k] = v;
            sizes[static_cast<std::size_t>(4 * r + k)] = v;
        }
    }
    return sizes;
}

} // namespace

// The three preparation kernels through the table at every level this processor has, against the
// SSE2 form: the pair's layout holds its bits but in the AVX2 column, whose weights fuse their
// products into their sums (to the bit in tests/kernels/avx2/YAvx2FilterOracleTest.cpp), within a
// few units of the weight and its terms; the pair's product and the section's layout round their
// fused sums once in the AVX2 form, so those coefficients stay within one unit in the last place of
// the sum of their terms' magnitudes (the single-operation ones keep the bits).
TEST(BiquadPreparation, EveryLevelMatchesTheSse2Form)
{
    const std::vector<YBiquadFilter> sections = PreparationSections();
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (std::size_t i = 0; i < sections.size(); ++i)
            for (std::size_t k = 0; k < sections.size(); ++k)
            {
                const std::string what = "level " + std::to_string(cap) + " sections " + std::to_string(i) + ", " +
                                         std::to_string(k);
                const YBiquadFilter& a = sections[i];
                const YBiquadFilter& b = sections[k];
                YBiquadPairHolder expected;
                YBiquadPairHolder actual;
                YKernelsSse2::MultiplyBiquads(&expected, &a, &b);
                YKernels::MultiplyBiquads(&actual, &a, &b);
                EXPECT_EQ(actual.m_changed, 1) << what;
                using L = long double;
                const auto m = [](double x, double y) { return std::fabs(static_cast<L>(x) * y); };
                const L sizes[9] = {0,
                                    m(a.m_b0, b.m_b1) + m(b.m_b0, a.m_b1),
                                    m(a.m_b0, b.m_b2) + m(b.m_b1, a.m_b1) + m(b.m_b0, a.m_b2),
                                    m(b.m_b2, a.m_b1) + m(b.m_b1, a.m_b2),
                                    0,
                                    0,
                                    std::fabs(static_cast<L>(b.m_fb2) + a.m_fb2) + m(b.m_fb1, a.m_fb1),
                                    m(b.m_fb2, a.m_fb1) + m(b.m_fb1, a.m_fb2),
                                    0};
                const double e[9] = {expected.m_b0, expected.m_b1, expected.m_b2, expected.m_b3, expected.m_b4,
                                     expected.m_fb1, expected.m_fb2, expected.m_fb3, expected.m_fb4};
                const double v[9] = {actual.m_b0, actual.m_b1, actual.m_b2, actual.m_b3, actual.m_b4,
                                     actual.m_fb1, actual.m_fb2, actual.m_fb3, actual.m_fb4};
                for (int32_t c = 0; c < 9; ++c)
                {
                    if (cap < 8 || sizes[c] == 0)
                        ExpectSameBits(e + c, v + c, 1, what + " coefficient " + std::to_string(c));
                    else
                        ExpectOneRoundingApart(e[c], v[c], sizes[c], what + " coefficient " + std::to_string(c));
                }

                // The pair's layout from the same product: its bits at every level.
                YBiquadPairHolder layoutExpected = expected;
                YBiquadPairHolder layoutActual = expected;
                YKernelsSse2::PrepareFourthOrderLayout(&layoutExpected);
                YKernels::PrepareFourthOrderLayout(&layoutActual);
                ASSERT_EQ(layoutActual.m_layout, layoutActual.m_layoutArea[0]) << what;
                EXPECT_EQ(layoutActual.m_changed, 0) << what;
                // The SSE2 form's unit recursion spreads a coefficient's NaN or infinity (0 NaN, 0 inf)
                // into weights whose formulas do not hold it: such products' fused weights are held
                // by the oracle alone. Each weight rounds several times: within 16 units of its terms'
                // magnitudes, or 8 of the smallest subnormal.
                const double product[9] = {expected.m_b0, expected.m_b1, expected.m_b2, expected.m_b3, expected.m_b4,
                                           expected.m_fb1, expected.m_fb2, expected.m_fb3, expected.m_fb4};
                const bool finite = std::all_of(std::begin(product), std::end(product), [](double c) { return std::isfinite(c); });
                if (cap == 8 && finite)
                {
                    const std::vector<long double> sizes = PairLayoutMagnitudes(expected);
                    for (int32_t w = 0; w < 48; ++w)
                        ExpectOneRoundingApart(layoutExpected.m_layout[w], layoutActual.m_layout[w], 16 * sizes[w] + std::ldexp(1.0L, -1019),
                                               what + " pair layout weight " + std::to_string(w));
                }
                else if (cap != 8)
                    ExpectSameBits(layoutExpected.m_layout, layoutActual.m_layout, 48, what + " pair layout");
                if (HasFailure())
                    return;
            }
        for (std::size_t i = 0; i < sections.size(); ++i)
        {
            const std::string what = "level " + std::to_string(cap) + " section " + std::to_string(i);
            YBiquadFilter expected = sections[i];
            YBiquadFilter actual = sections[i];
            expected.m_changed = 1;
            actual.m_changed = 1;
            YKernelsSse2::PrepareBiquadLayout(&expected);
            YKernels::PrepareBiquadLayout(&actual);
            ASSERT_EQ(actual.m_layout, actual.m_layoutArea) << what;
            EXPECT_EQ(actual.m_changed, 0) << what;
            ExpectSameBits(expected.m_layout, actual.m_layout, 7, what + " layout");
            ExpectSameBits(expected.m_layout + 8, actual.m_layout + 8, 16, what + " layout");
            const long double c = static_cast<long double>(actual.m_fb1) * actual.m_fb1;
            const long double p2 = std::fabs(static_cast<long double>(actual.m_fb2));
            if (cap < 8)
                ExpectSameBits(expected.m_layout + 7, actual.m_layout + 7, 1, what + " layout");
            else
                ExpectOneRoundingApart(expected.m_layout[7], actual.m_layout[7], 2 * (c * c + 3 * c * p2 + p2 * p2),
                                       what + " weight of y[n-1] in y[n+3]");
            if (HasFailure())
                return;
        }
    }
}

// The layouts through the filters' own road: a redesign raises the changed flag, the pair look-up
// rebuilds both sections' layouts and the product, and the next pair block rebuilds its layout, at
// every level; the pair then runs the product of the redesigned sections.
TEST(BiquadPreparation, APairLookUpRebuildsAfterARedesign)
{
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        Chain chain(2, true);
        std::vector<float> x(64, 0.0f);
        x[0] = 1.0f;
        YKernels::ProcessBiquadCascade(chain.m_sections.data(), chain.m_states.data(), 2, x.data(), x.data(), 64, 1);
        YBiquadPairHolder* holder = chain.m_sections[0].m_pairHolder.get();
        ASSERT_NE(holder, nullptr);
        if (cap >= 8)
        {
            EXPECT_EQ(holder->m_changed, 0);
        }
        EXPECT_EQ(chain.m_sections[0].m_changed, 0);
        EXPECT_EQ(chain.m_sections[1].m_changed, 0);
        chain.m_sections[1].Set(YBiquadFilter::kLowPass, 0.0, 2000.0, 48000.0, 0.7);
        EXPECT_EQ(chain.m_sections[1].m_changed, 1);
        YBiquadPairHolder* again =
            chain.m_sections[0].GetPairLayout(chain.m_sections[1], &chain.m_states[0], &chain.m_states[1]);
        ASSERT_EQ(again, holder);
        EXPECT_EQ(holder->m_changed, 1) << "level " << cap;
        EXPECT_EQ(chain.m_sections[1].m_changed, 0) << "level " << cap;
        YBiquadPairHolder product;
        YKernels::MultiplyBiquads(&product, &chain.m_sections[0], &chain.m_sections[1]);
        ExpectSameBits(&product.m_b0, &holder->m_b0, 9, "level " + std::to_string(cap) + " product");
        double state[8] = {};
        std::vector<double> block(8, 0.5);
        YKernels::ProcessFourthOrder(holder, state, block.data(), 8);
        // The block-layout form rebuilds the pair's layout; the SSE2 form runs from the coefficients.
        if (cap >= 8)
        {
            EXPECT_EQ(holder->m_changed, 0) << "level " << cap;
        }
    }
}

// A redesigned section whose layout something else rebuilt first (the section runners, through
// the table, before the section next runs in its pair; or the layout slot called directly) has its
// changed flag cleared by then: the pair look-up still makes the product of the coefficients now
// in force, at every level, and the pair runs it.
TEST(BiquadPreparation, APairLookUpRefreshesTheProductAfterTheChangedFlagWasClearedElsewhere)
{
    for (const int32_t cap : LevelCaps())
        for (const bool byRunner : {true, false})
        {
            const LevelCapScope scope(cap);
            const std::string what = "level " + std::to_string(cap) + (byRunner ? " runner" : " layout slot");
            Chain chain(2, true);
            YBiquadPairHolder* holder =
                chain.m_sections[0].GetPairLayout(chain.m_sections[1], &chain.m_states[0], &chain.m_states[1]);
            ASSERT_NE(holder, nullptr);
            chain.m_sections[1].Set(YBiquadFilter::kLowPass, 0.0, 2000.0, 48000.0, 0.7);
            if (byRunner)
            {
                YBiquadState single{};
                std::vector<float> x(64, 0.25f);
                YKernels::ProcessBiquadFloat(&chain.m_sections[1], &single, x.data(), x.data(), 64);
                // The block-layout form reads the layout and so rebuilt it.
                if (cap >= 8)
                {
                    EXPECT_EQ(chain.m_sections[1].m_changed, 0) << what;
                }
            }
            else
                YKernels::PrepareBiquadLayout(&chain.m_sections[1]);
            ASSERT_EQ(chain.m_sections[0].GetPairLayout(chain.m_sections[1], &chain.m_states[0], &chain.m_states[1]),
                      holder);
            YBiquadPairHolder product;
            YKernels::MultiplyBiquads(&product, &chain.m_sections[0], &chain.m_sections[1]);
            ExpectSameBits(&product.m_b0, &holder->m_b0, 9, what + " product");
            double runState[8] = {};
            double productState[8] = {};
            std::vector<double> run(16, 0.5);
            std::vector<double> expected(16, 0.5);
            YKernels::ProcessFourthOrder(holder, runState, run.data(), 16);
            YKernels::ProcessFourthOrder(&product, productState, expected.data(), 16);
            ExpectSameBits(expected.data(), run.data(), 16, what + " pair run");
            // Nothing changed since: the look-up keeps the product.
            holder->m_changed = 0;
            EXPECT_EQ(chain.m_sections[0].GetPairLayout(chain.m_sections[1], &chain.m_states[0], &chain.m_states[1]),
                      holder);
            EXPECT_EQ(holder->m_changed, 0) << what;
        }
}

// Each of the ten coefficients the pair's product is made from, moved alone while the sections'
// changed flags are clear (a runner rebuilt their layouts): the look-up makes the product anew,
// from the coefficients now in force, bit for bit; a second look-up keeps it.
TEST(BiquadPreparation, APairLookUpRefreshesTheProductWhenAnyOneOfItsCoefficientsMoves)
{
    using Coefficient = double YBiquadFilter::*;
    const Coefficient coefficients[5] = {&YBiquadFilter::m_b0, &YBiquadFilter::m_fb1, &YBiquadFilter::m_b1,
                                         &YBiquadFilter::m_fb2, &YBiquadFilter::m_b2};
    for (int32_t k = 0; k < 10; ++k)
    {
        const std::string what = "coefficient " + std::to_string(k);
        Chain chain(2, true);
        YBiquadFilter& first = chain.m_sections[0];
        YBiquadFilter& second = chain.m_sections[1];
        YBiquadPairHolder* holder = first.GetPairLayout(second, &chain.m_states[0], &chain.m_states[1]);
        ASSERT_NE(holder, nullptr);
        YBiquadFilter& moved = k < 5 ? first : second;
        double& value = moved.*coefficients[k % 5];
        value = value * 1.25 + 0.0625;
        YKernels::PrepareBiquadLayout(&moved);
        ASSERT_EQ(moved.m_changed, 0) << what;
        ASSERT_EQ(first.GetPairLayout(second, &chain.m_states[0], &chain.m_states[1]), holder) << what;
        YBiquadPairHolder product;
        YKernels::MultiplyBiquads(&product, &first, &second);
        ExpectSameBits(&product.m_b0, &holder->m_b0, 9, what + " product");
        holder->m_changed = 0;
        ASSERT_EQ(first.GetPairLayout(second, &chain.m_states[0], &chain.m_states[1]), holder) << what;
        EXPECT_EQ(holder->m_changed, 0) << what << " kept";
    }
}

// The AVX-512 column's own steps, computed here from their formulas: a section's sample step
// s = (fb1 y1 + fb2 y2) + (b1 x1 + b2 x2), y = fma(b0, x, s) for blocks of fewer than eight and
// the last samples; its four-sample step from the layout rows, w0 row3 + w1 row4 + w2 row5 +
// w3 row6 + row1 y2 + row2 y1 fused in that order; a pair's step g0 row5, then g1 .. g3, x1 .. x4,
// y1 .. y4 fused on in that order; and the product of two sections with its fused sums. On the
// native column where the processor has it and on the emulated one.
TEST(BiquadRunners, Avx512ColumnComputesItsOwnSteps)
{
    bool ran = false;
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap))
            continue;
        ran = true;
        const LevelCapScope scope(cap);
        const std::string level = "level " + std::to_string(cap);
        YBiquadFilter section = Section(kDesigns[1]);
        const YBiquadState start{0.1, -0.2, 0.05, 0.3};
        const auto x = Input<float>(11, 7u, false);
        // Eleven samples: eight in two four-sample steps, three sample by sample.
        double y1 = start.m_y1, x1 = start.m_x1, y2 = start.m_y2, x2 = start.m_x2;
        std::vector<float> expected(11);
        YKernels::PrepareBiquadLayout(&section);
        const double* row = section.m_layout;
        for (int32_t g = 0; g < 8; g += 4)
        {
            double in[6] = {x2, x1, x[g], x[g + 1], x[g + 2], x[g + 3]};
            double w[4];
            for (int32_t k = 0; k < 4; ++k)
                w[k] = std::fma(section.m_b2, in[k], std::fma(section.m_b1, in[k + 1], section.m_b0 * in[k + 2]));
            double out[4];
            for (int32_t lane = 0; lane < 4; ++lane)
            {
                double v = w[0] * row[8 + lane];
                v = std::fma(w[1], row[12 + lane], v);
                v = std::fma(w[2], row[16 + lane], v);
                v = std::fma(w[3], row[20 + lane], v);
                v = std::fma(y2, row[lane], v);
                out[lane] = std::fma(y1, row[4 + lane], v);
                expected[g + lane] = static_cast<float>(out[lane]);
            }
            y2 = out[2];
            y1 = out[3];
            x2 = in[4];
            x1 = in[5];
        }
        for (int32_t i = 8; i < 11; ++i)
        {
            const double v = x[i];
            const double s = (section.m_fb1 * y1 + section.m_fb2 * y2) + (section.m_b1 * x1 + section.m_b2 * x2);
            const double y = std::fma(section.m_b0, v, s);
            expected[i] = static_cast<float>(y);
            y2 = y1;
            y1 = y;
            x2 = x1;
            x1 = v;
        }
        YBiquadState state = start;
        section.m_changed = 1;
        std::vector<float> actual(11);
        YKernels::ProcessBiquadFloat(&section, &state, x.data(), actual.data(), 11);
        ExpectSameBits(expected.data(), actual.data(), 11, level + " section");
        const YBiquadState end{y1, x1, y2, x2};
        ExpectSameState(end, state, level + " section");

        // A pair's block of eight from a non-zero state.
        YBiquadFilter a = Section(kDesigns[1]);
        YBiquadFilter b = Section(kDesigns[5]);
        YBiquadPairHolder h;
        YKernels::MultiplyBiquads(&h, &a, &b);
        const double n1 = std::fma(b.m_b1, a.m_b0, b.m_b0 * a.m_b1);
        const double n2 = std::fma(b.m_b2, a.m_b0, std::fma(b.m_b1, a.m_b1, b.m_b0 * a.m_b2));
        const double n3 = std::fma(b.m_b2, a.m_b1, b.m_b1 * a.m_b2);
        const double f2 = std::fma(-b.m_fb1, a.m_fb1, b.m_fb2 + a.m_fb2);
        const double f3 = std::fma(-b.m_fb2, a.m_fb1, -(b.m_fb1 * a.m_fb2));
        const double product[9] = {b.m_b0 * a.m_b0, n1, n2, n3, b.m_b2 * a.m_b2, b.m_fb1 + a.m_fb1, f2, f3,
                                   b.m_fb2 * -a.m_fb2};
        const double made[9] = {h.m_b0, h.m_b1, h.m_b2, h.m_b3, h.m_b4, h.m_fb1, h.m_fb2, h.m_fb3, h.m_fb4};
        ExpectSameBits(product, made, 9, level + " product");
        YBiquadPairHolder layoutHolder = h;
        YKernels::PrepareFourthOrderLayout(&layoutHolder);
        const double* r = layoutHolder.m_layout;
        double st[8] = {0.1, 0.2, -0.3, 0.4, 0.05, -0.1, 0.15, 0.02};
        auto buffer = Input<double>(8, 9u, false);
        std::vector<double> want(8);
        double hx[4] = {st[0], st[1], st[2], st[3]};
        double hy[4] = {st[4], st[5], st[6], st[7]};
        for (int32_t g = 0; g < 8; g += 4)
        {
            double out[4];
            for (int32_t lane = 0; lane < 4; ++lane)
            {
                double v = buffer[g] * r[16 + lane];
                for (int32_t k = 1; k < 4; ++k)
                    v = std::fma(buffer[g + k], r[4 * (4 + k) + lane], v);
                for (int32_t k = 0; k < 4; ++k)
                    v = std::fma(hx[k], r[4 * k + lane], v);
                for (int32_t k = 0; k < 4; ++k)
                    v = std::fma(hy[k], r[4 * (8 + k) + lane], v);
                out[lane] = v;
                want[g + lane] = v;
            }
            for (int32_t k = 0; k < 4; ++k)
            {
                hx[k] = buffer[g + 3 - k];
                hy[k] = out[3 - k];
            }
        }
        YKernels::ProcessFourthOrder(&h, st, buffer.data(), 8);
        ExpectSameBits(want.data(), buffer.data(), 8, level + " pair");
        const double wantState[8] = {hx[0], hx[1], hx[2], hx[3], hy[0], hy[1], hy[2], hy[3]};
        ExpectSameBits(wantState, st, 8, level + " pair state");
    }
    if (!ran)
        GTEST_SKIP() << "the AVX-512 column: this processor lacks AVX2 for its emulation";
}

/*
 * Runs the level kernels (scaled magnitudes, floored ratios, minima and maxima, a lower threshold,
 * the ceiling walk and the finite copy) in several forms and checks that they agree bit for bit.
 * Most tests collect the forms into a list of function pointers, compute the expected result with
 * the reference, a one-block kernel or a rule written out in the test, then loop over forms,
 * lengths, offsets and parameters. The AVX2 forms join a list only after the processor's measured
 * level allows them. Shared generators supply blocks rich in NaN, infinities, denormals and signed
 * zeros, where vector and scalar code tend to part. Worked-value tests pin the actual numbers,
 * since agreement alone would also hold if all forms were wrong together.
 */
#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "platform/cpu/YCpuProbe.h"
#include "platform/system/YFloatingPointControl.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace KernelTest;

namespace
{

using Magnitude = void (*)(float*, const float*, int32_t, float);
using Ratio = void (*)(float*, const float*, const float*, int32_t, float, float, float);

// One implementation of the two elementwise kernels under a name for failure messages. Both
// pointers must come from the same implementation, or a failure would be reported under the wrong
// name.
struct Forms
{
    const char* m_name;
    Magnitude m_magnitude;
    Ratio m_ratio;
};

// Every form this processor runs: the SSE2 one, the table's choice and, with AVX2, the AVX2 one.
std::vector<Forms> FormsToCheck()
{
    // The table's entries are wrapped in lambdas without captures, which convert to the plain
    // function pointer types, so a call through YKernels sits in the list beside the direct ones.
    std::vector<Forms> forms = {
        {"sse2", YKernelsSse2::MagnitudeScaledFinite, YKernelsSse2::FlooredRatioClamp},
        {"table", [](float* d, const float* s, int32_t n, float k) { YKernels::MagnitudeScaledFinite(d, s, n, k); },
         [](float* d, const float* a, const float* b, int32_t n, float f, float lo, float hi) {
             YKernels::FlooredRatioClamp(d, a, b, n, f, lo, hi);
         }}};
    // The level must be measured before an AVX2 function is listed, because each listed form gets
    // called and an instruction the processor lacks would end the whole test run.
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({"avx2", YKernelsAvx2::MagnitudeScaledFinite, YKernelsAvx2::FlooredRatioClamp});
    return forms;
}

// Levels with zeros, values below the floor, negatives and the specials of Fill.
std::vector<float> Levels(size_t count, uint32_t seed)
{
    // The order of the writes matters: Fill covers the whole block, then zeros go to 0, 11, 22 and
    // so on, then 3e-9 to 5, 18, 31 and so on. Where the two patterns meet, the later one wins, so
    // index 44 holds 3e-9 and not zero.
    std::vector<float> x(count);
    Fill(x.data(), x.size(), seed, 3.0, true);
    for (size_t i = 0; i < count; i += 11)
        x[i] = 0.0f;
    // 3e-9 is positive but lies under the 1e-8 floor that the ratio test passes, so flooring is
    // exercised by small nonzero levels as well as by zeros.
    for (size_t i = 5; i < count; i += 13)
        x[i] = 3e-9f;
    return x;
}

// Compares bytes because == would call two equal NaNs different and the two zeros equal. The
// ASSERT leaves this function only, so after a mismatch the calling test carries on with its next
// case. A length of zero or less compares nothing.
void ExpectSameBits(const float* expected, const float* actual, int32_t n, const std::string& what)
{
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(std::memcmp(&expected[i], &actual[i], sizeof(float)), 0)
            << what << " i " << i << ": " << expected[i] << " " << actual[i];
}

using Reduction = float (*)(const float*, int32_t);
using Floor = void (*)(float*, const float*, int32_t, float);

// One implementation of the two reductions and of the lower threshold. They share a struct because
// their tests run over the same lengths and source blocks.
struct ReductionForms
{
    const char* m_name;
    Reduction m_maxAbs;
    Reduction m_min;
    Floor m_floor;
};

// Builds its list by the same rule as FormsToCheck: SSE2 and the table unconditionally, AVX2 only
// from the measured level of 8 up.
std::vector<ReductionForms> ReductionFormsToCheck()
{
    std::vector<ReductionForms> forms = {
        {"sse2", YKernelsSse2::MaxAbs, YKernelsSse2::Min, YKernelsSse2::ThresholdLower},
        {"table", [](const float* x, int32_t n) { return YKernels::MaxAbs(x, n); },
         [](const float* x, int32_t n) { return YKernels::Min(x, n); },
         [](float* d, const float* s, int32_t n, float level) { YKernels::ThresholdLower(d, s, n, level); }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({"avx2", YKernelsAvx2::MaxAbs, YKernelsAvx2::Min, YKernelsAvx2::ThresholdLower});
    return forms;
}

// Every length up to 67 (each tail of the 32-, 16- and 8-value steps, and the four runs of the
// minimum's AVX2 form from their shortest), then longer blocks.
std::vector<int32_t> ReductionLengths()
{
    std::vector<int32_t> lengths;
    // Starts at -1 so that a negative length is tried along with the empty one. Callers that size
    // a buffer from these lengths have to clamp them at zero first.
    for (int32_t n = -1; n <= 67; ++n)
        lengths.push_back(n);
    // The neighbours of 96 and 256 put a length just short of, on and just past a multiple of the
    // vector steps, so the change from vector loop to tail is crossed in larger blocks too.
    for (int32_t n : {95, 96, 97, 255, 256, 257, 1000, 1024, 4096})
        lengths.push_back(n);
    return lengths;
}

// Blocks whose smallest value is a zero: zeros of both signs at random places among positive
// values, NaN and infinities, so that the sign of the result shows the order the zeros were taken in.
std::vector<float> SignedZeros(size_t count, uint32_t seed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Four of the nine entries are zeros, two of each sign, so a block of some length holds many
    // ties for the minimum. The denormal is larger than zero as it stands but ties with it once
    // denormals are taken as zero.
    const float values[] = {0.0f, -0.0f, 0.0f, -0.0f, 0.5f, 2.0f, nan, inf, std::numeric_limits<float>::denorm_min()};
    std::mt19937 random(seed);
    // The distribution includes both of its ends, hence the - 1: the picks run from 0 to 8 for the
    // nine values.
    std::uniform_int_distribution<size_t> pick(0, sizeof(values) / sizeof(values[0]) - 1);
    std::vector<float> x(count);
    for (float& v : x)
        v = values[pick(random)];
    return x;
}

// The blocks the reductions run over: the specials of Fill, NaN everywhere, signed zeros, all equal.
std::vector<std::vector<float>> ReductionSources()
{
    // The 8 spare values let a block of the longest length, 4096, start up to 8 values into the
    // source without reading past its end.
    const size_t size = 4096 + 8;
    // The order of the blocks matters to tests that pick them by index: 0 to 2 come from Fill, 3
    // has a NaN at each third place, 4 to 9 are signed zeros, 10 is all -0 and 11 is all NaN.
    std::vector<std::vector<float>> sources;
    for (uint32_t seed : {3u, 4u, 5u})
    {
        sources.emplace_back(size);
        Fill(sources.back().data(), size, seed, 3.0, true);
    }
    std::vector<float> nans = Levels(size, 31u);
    // Puts a NaN at 0, 3, 6 and so on over the levels. As 3 shares no factor with a lane count of
    // 4 or 8, the NaNs wander through the lanes instead of staying in one.
    for (size_t i = 0; i < size; i += 3)
        nans[i] = std::numeric_limits<float>::quiet_NaN();
    sources.push_back(nans);
    for (uint32_t seed = 0; seed < 6; ++seed)
        sources.push_back(SignedZeros(size, seed));
    // With nothing but -0 the minimum has no +0 to choose, so a form that brings in a +0 of its
    // own shows up in the sign.
    sources.emplace_back(size, -0.0f);
    sources.emplace_back(size, std::numeric_limits<float>::quiet_NaN());
    return sources;
}

// True for two NaNs with the same sign and payload, false for +0 against -0; == gives the opposite
// answer in both cases.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// The overload for the ceiling walk's levels, which are doubles. Comparing them after a conversion
// to float would hide differences in the lower bits.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

} // namespace

// Each case runs a form twice, once into a separate buffer and once over its own input, and holds
// both results to the same reference output.
TEST(LevelKernels, MagnitudesGivesTheReferenceBitsInEveryForm)
{
    const std::vector<float> source = Levels(4096 + 8, 17u);
    for (const Forms& form : FormsToCheck())
        for (int32_t n : Lengths())
            for (int32_t offset : Offsets())
                for (float k : {1.0f, 0.35f, 4.0f})
                {
                    // The 4 spare values leave room for the offset, so a write of n values from
                    // Data() + offset stays inside the buffer for offsets up to 4.
                    GuardedBuffer<float> expected(static_cast<size_t>(n) + 4);
                    GuardedBuffer<float> actual(static_cast<size_t>(n) + 4);
                    GuardedBuffer<float> inPlace(static_cast<size_t>(n) + 4);
                    const float* in = source.data() + offset;
                    // The in-place buffer has to hold the input before the call, because it serves
                    // as both source and destination. A form that stores a value before it has
                    // read all it needs from that place gives different bits here.
                    std::copy(in, in + n, inPlace.Data() + offset);
                    YKernelReference::MagnitudeScaledFinite(expected.Data() + offset, in, n, k);
                    form.m_magnitude(actual.Data() + offset, in, n, k);
                    form.m_magnitude(inPlace.Data() + offset, inPlace.Data() + offset, n, k);
                    // The guards are checked before the values so that a write outside the buffer
                    // is reported as such. Comparing n values alone would not notice a vector
                    // store that runs past the tail.
                    ASSERT_TRUE(actual.GuardsIntact() && inPlace.GuardsIntact()) << form.m_name << " n " << n;
                    const std::string what = std::string(form.m_name) + " n " + std::to_string(n);
                    ExpectSameBits(expected.Data() + offset, actual.Data() + offset, n, what);
                    ExpectSameBits(expected.Data() + offset, inPlace.Data() + offset, n, what + " in place");
                }
}

TEST(LevelKernels, RatioGivesTheReferenceBitsInEveryForm)
{
    // Different seeds keep the two inputs independent, so zeros, tiny values and specials of one
    // meet ordinary values of the other. The fixed positions written by Levels still coincide,
    // which gives floor over floor at index 0.
    const std::vector<float> num = Levels(4096 + 8, 23u);
    const std::vector<float> den = Levels(4096 + 8, 29u);
    for (const Forms& form : FormsToCheck())
        for (int32_t n : Lengths())
            for (int32_t offset : Offsets())
                for (float high : {1.0f, 0.25f})
                {
                    GuardedBuffer<float> expected(static_cast<size_t>(n) + 4);
                    GuardedBuffer<float> actual(static_cast<size_t>(n) + 4);
                    GuardedBuffer<float> inPlace(static_cast<size_t>(n) + 4);
                    const float* a = num.data() + offset;
                    const float* b = den.data() + offset;
                    // The destination shares memory with the second input, the divisor, and not
                    // with the first. This is the one kind of overlap the test covers for the
                    // ratio.
                    std::copy(b, b + n, inPlace.Data() + offset);
                    // The reference gets the same floor of 1e-8, lower bound of 0 and upper bound
                    // as the forms. Lowering the upper bound from 1 to 0.25 makes many more
                    // quotients hit the clamp.
                    YKernelReference::FlooredRatioClamp(expected.Data() + offset, a, b, n, 1e-8f, 0.0f, high);
                    form.m_ratio(actual.Data() + offset, a, b, n, 1e-8f, 0.0f, high);
                    form.m_ratio(inPlace.Data() + offset, a, inPlace.Data() + offset, n, 1e-8f, 0.0f, high);
                    ASSERT_TRUE(actual.GuardsIntact() && inPlace.GuardsIntact()) << form.m_name << " n " << n;
                    const std::string what = std::string(form.m_name) + " n " + std::to_string(n);
                    ExpectSameBits(expected.Data() + offset, actual.Data() + offset, n, what);
                    ExpectSameBits(expected.Data() + offset, inPlace.Data() + offset, n, what + " in place");
                }
}

TEST(LevelKernels, WorkedValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers a negative value, a positive one, both infinities, a NaN and a negative zero. With a
    // factor of 2, -0.5 becomes 1 and 0.25 becomes 0.5, while the values that are not finite
    // become 0.
    const float x[6] = {-0.5f, 0.25f, -inf, nan, inf, -0.0f};
    float y[6];
    YKernels::MagnitudeScaledFinite(y, x, 6, 2.0f);
    const float magnitudes[6] = {1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Checked by bits, so the magnitude of -0 has to come out as +0; EXPECT_EQ would accept either
    // sign.
    ExpectSameBits(magnitudes, y, 6, "magnitudes");

    // Output level over input level: each held at the floor from below, a NaN quotient as 0, then
    // within 0..high.
    const float out[6] = {0.5f, 0.0f, 0.0f, nan, 0.9f, inf};
    const float in[6] = {1.0f, 0.0f, 0.5f, 1.0f, 0.3f, inf};
    float r[6];
    YKernels::FlooredRatioClamp(r, out, in, 6, 1e-8f, 0.0f, 2.0f);
    EXPECT_EQ(r[0], 0.5f);
    // Both levels are 0, so both are raised to 1e-8 and their quotient is 1. Silence over silence
    // therefore reads as an unchanged level and not as 0 or NaN.
    EXPECT_EQ(r[1], 1.0f);
    // Only the output level is raised here: 1e-8 / 0.5 is 2e-8, small but above the lower bound of
    // 0, so the clamp leaves it alone.
    EXPECT_EQ(r[2], 1e-8f / 0.5f);
    EXPECT_EQ(r[3], 0.0f);
    // 0.9 / 0.3 is about 3, which the upper bound cuts to 2.
    EXPECT_EQ(r[4], 2.0f);
    // Infinity over infinity is NaN, so it ends as 0 by the same rule as the NaN input at index 3,
    // and not at the upper bound.
    EXPECT_EQ(r[5], 0.0f);
}

TEST(LevelKernels, ReductionsGiveTheReferenceBitsInEveryForm)
{
    const std::vector<std::vector<float>> sources = ReductionSources();
    for (const ReductionForms& form : ReductionFormsToCheck())
        for (size_t k = 0; k < sources.size(); ++k)
            for (int32_t n : ReductionLengths())
                for (int32_t offset : Offsets())
                {
                    const float* x = sources[k].data() + offset;
                    // The pointer is formed from the offset first, so a length of -1 or 0 still
                    // comes with a valid address. The forms have to treat such a length as the
                    // reference does.
                    const float expectedMax = YKernelReference::MaxAbs(x, n);
                    const float expectedMin = YKernelReference::Min(x, n);
                    const float max = form.m_maxAbs(x, n);
                    const float min = form.m_min(x, n);
                    ASSERT_TRUE(SameBits(expectedMax, max))
                        << form.m_name << " MaxAbs source " << k << " n " << n << " offset " << offset << ": "
                        << expectedMax << " " << max;
                    ASSERT_TRUE(SameBits(expectedMin, min))
                        << form.m_name << " Min source " << k << " n " << n << " offset " << offset << ": "
                        << expectedMin << " " << min << (std::signbit(min) ? " (negative)" : "");
                    // The SSE2 form's own result, to the bit, whichever form the table runs.
                    ASSERT_TRUE(SameBits(YKernelsSse2::Min(x, n), min)) << form.m_name << " n " << n;
                }
}

TEST(LevelKernels, TwoBlockReductionsGiveTheOneBlockSlotsOnEachBlock)
{
    using TwoBlocks = float (*)(const float*, const float*, int32_t);
    // One implementation of the reductions that take two blocks and return a single value for
    // both. The reference is listed as a form as well, since the expected values come from the
    // one-block kernels.
    struct TwoBlockForms
    {
        const char* m_name;
        TwoBlocks m_min;
        TwoBlocks m_maxAbs;
    };
    std::vector<TwoBlockForms> forms = {
        {"reference", YKernelReference::MinTwo, YKernelReference::MaxAbsTwo},
        {"sse2", YKernelsSse2::MinTwo, YKernelsSse2::MaxAbsTwo},
        {"table", [](const float* a, const float* b, int32_t n) { return YKernels::MinTwo(a, b, n); },
         [](const float* a, const float* b, int32_t n) { return YKernels::MaxAbsTwo(a, b, n); }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({"avx2", YKernelsAvx2::MinTwo, YKernelsAvx2::MaxAbsTwo});
    using EachBlock = void (*)(const float*, const float*, int32_t, float*);
    // MaxAbsEach writes two results through a pointer instead of returning one, so its signature
    // does not fit TwoBlockForms and it needs a list of its own.
    std::vector<std::pair<const char*, EachBlock>> eachForms = {
        {"reference", YKernelReference::MaxAbsEach},
        {"sse2", YKernelsSse2::MaxAbsEach},
        {"table", [](const float* a, const float* b, int32_t n, float* maxima) { YKernels::MaxAbsEach(a, b, n, maxima); }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        eachForms.emplace_back("avx2", YKernelsAvx2::MaxAbsEach);
    const std::vector<std::vector<float>> sources = ReductionSources();
    // With denormals as they are and taken as zero, over each source against the next one (the
    // signed zeros' sources against each other among them) and against itself.
    for (const bool flushed : {false, true})
    {
        // The optional lets one loop body serve both modes: it stays empty on the first pass and
        // holds the scope until the end of the second. Expected and tested values are both
        // computed inside it, so they see the same treatment of denormals.
        std::optional<YFloatingPointControl::FlushScope> flush;
        if (flushed)
            flush.emplace();
        for (size_t k = 0; k < sources.size(); ++k)
            for (const size_t other : {(k + 1) % sources.size(), k})
                for (int32_t n : ReductionLengths())
                    for (int32_t offset : Offsets())
                    {
                        const float* first = sources[k].data() + offset;
                        // The second block starts at another offset than the first: 0 goes with 1,
                        // and 3 wraps to 0. A form that derives the position of one block from
                        // that of the other would read wrong values here.
                        const float* second = sources[other].data() + (offset + 1) % 4;
                        // The one-block slots on each block, joined as a stereo report joins them.
                        const float minFirst = YKernels::Min(first, n);
                        const float minSecond = YKernels::Min(second, n);
                        // On a tie the first block's value stays, which matters for zeros: -0 in
                        // the first and +0 in the second must give -0, and the reverse must give
                        // +0. Swapping the operands of the comparison would change the expected
                        // sign.
                        const float expectedMin = minSecond < minFirst ? minSecond : minFirst;
                        const float maxFirst = YKernels::MaxAbs(first, n);
                        const float maxSecond = YKernels::MaxAbs(second, n);
                        const float expectedMax = maxFirst < maxSecond ? maxSecond : maxFirst;
                        for (const TwoBlockForms& form : forms)
                        {
                            const float min = form.m_min(first, second, n);
                            const float max = form.m_maxAbs(first, second, n);
                            ASSERT_TRUE(SameBits(expectedMin, min))
                                << form.m_name << " MinTwo sources " << k << " " << other << " n " << n << " offset "
                                << offset << (flushed ? " flushed" : "") << ": " << expectedMin << " " << min
                                << (std::signbit(min) ? " (negative)" : "");
                            ASSERT_TRUE(SameBits(expectedMax, max))
                                << form.m_name << " MaxAbsTwo sources " << k << " " << other << " n " << n << " offset "
                                << offset << (flushed ? " flushed" : "") << ": " << expectedMax << " " << max;
                        }
                        for (const auto& [name, each] : eachForms)
                        {
                            // A largest magnitude cannot be negative, so -1 marks a slot the call
                            // did not write. An empty block must still have its slot written, with
                            // the one-block result.
                            float maxima[2] = {-1.0f, -1.0f};
                            each(first, second, n, maxima);
                            ASSERT_TRUE(SameBits(maxFirst, maxima[0]) && SameBits(maxSecond, maxima[1]))
                                << name << " MaxAbsEach sources " << k << " " << other << " n " << n << " offset "
                                << offset << (flushed ? " flushed" : "") << ": " << maxFirst << " " << maxima[0]
                                << ", " << maxSecond << " " << maxima[1];
                        }
                    }
    }
}

TEST(LevelKernels, ReductionsOfWorkedBlocks)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const ReductionForms& form : ReductionFormsToCheck())
    {
        // An empty block may come with a null pointer. The results are the starting values of the
        // two searches: FLT_MAX for the minimum, not infinity, and 0 for the largest magnitude.
        EXPECT_EQ(form.m_min(nullptr, 0), FLT_MAX) << form.m_name;
        EXPECT_EQ(form.m_maxAbs(nullptr, 0), 0.0f) << form.m_name;
        const float specials[6] = {nan, -inf, 0.5f, -0.0f, inf, nan};
        EXPECT_EQ(form.m_min(specials, 6), -inf) << form.m_name;
        EXPECT_EQ(form.m_maxAbs(specials, 6), inf) << form.m_name;
        // The first value alone is a NaN. It is skipped, so one NaN gives the same results as an
        // empty block, whereas the infinities in the full block do count.
        EXPECT_EQ(form.m_maxAbs(specials, 1), 0.0f) << form.m_name;
        EXPECT_EQ(form.m_min(specials, 1), FLT_MAX) << form.m_name;
        // The extreme at each place in turn, in the vector steps and in the tail, among NaN values.
        for (int32_t n = 1; n <= 70; ++n)
            for (int32_t at = 0; at < n; ++at)
            {
                std::vector<float> v(static_cast<size_t>(n));
                for (int32_t i = 0; i < n; ++i)
                    v[static_cast<size_t>(i)] = (i % 3 == 1) ? nan : 0.25f * static_cast<float>((i * 7) % 5) - 0.5f;
                // -3 is both the smallest value and the one of largest magnitude, so one block
                // serves both reductions. It is written last and may replace a NaN; missing it at
                // a single place leaves a result within half of zero, or the starting value.
                v[static_cast<size_t>(at)] = -3.0f;
                ASSERT_EQ(form.m_min(v.data(), n), -3.0f) << form.m_name << " n " << n << " at " << at;
                ASSERT_EQ(form.m_maxAbs(v.data(), n), 3.0f) << form.m_name << " n " << n << " at " << at;
            }
        // Zeros alone: a lane keeps its first zero, lane k + 4 is taken over lane k, and the lanes
        // 0 to 3 and the tail keep the first.
        const auto zeroSign = [&](int32_t negativeAt, int32_t n) {
            std::vector<float> zeros(static_cast<size_t>(n), 0.0f);
            zeros[static_cast<size_t>(negativeAt)] = -0.0f;
            return std::signbit(form.m_min(zeros.data(), n));
        };
        // Index 8 is the second value of lane 0, which already holds the +0 of index 0 and keeps
        // it on a tie.
        EXPECT_FALSE(zeroSign(8, 16)) << form.m_name;
        // Index 4 is the first value of lane 4, which is taken over lane 0, so its sign survives.
        // The next case is the mirror image: the -0 in lane 0 gives way to the +0 in lane 4.
        EXPECT_TRUE(zeroSign(4, 16)) << form.m_name;
        EXPECT_FALSE(zeroSign(0, 16)) << form.m_name;
        // Seven values do not fill one step of eight lanes, so they are walked in order and the
        // first zero wins. The same -0 at index 0 loses in a block of 16.
        EXPECT_TRUE(zeroSign(0, 7)) << form.m_name;
        // Index 16 is the one value left after two steps of eight; the +0 found by the lanes is
        // not replaced by an equal value from the tail.
        EXPECT_FALSE(zeroSign(16, 17)) << form.m_name;
        EXPECT_TRUE(zeroSign(4, 256)) << form.m_name;
        // 100 is 12 * 8 + 4, so this -0 falls in lane 4 like the one before, but that lane has
        // held the +0 of index 4 since the first step. The longer block has to keep the order of
        // the short one.
        EXPECT_FALSE(zeroSign(100, 256)) << form.m_name;
    }
}

TEST(LevelKernels, FloorGivesTheReferenceBitsInEveryForm)
{
    const std::vector<std::vector<float>> sources = ReductionSources();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The step of 3 takes blocks 0, 3, 6 and 9: one from Fill, the one with NaN at each third
    // place and two of signed zeros. This bounds the run time, as six levels multiply the cases.
    for (const ReductionForms& form : ReductionFormsToCheck())
        for (size_t k = 0; k < sources.size(); k += 3)
            for (int32_t n : ReductionLengths())
                for (int32_t offset : Offsets())
                    for (float level : {0.0f, -0.0f, FLT_MIN, 1.0f, -2.0f, nan})
                    {
                        // The length can be -1, so it is clamped before the conversion to size_t
                        // and before the copy below, whose end would otherwise lie ahead of its
                        // start. For such lengths the value checks compare nothing and only the
                        // guards can show a stray write.
                        const size_t size = static_cast<size_t>(std::max(n, 0)) + 4;
                        GuardedBuffer<float> expected(size);
                        GuardedBuffer<float> actual(size);
                        GuardedBuffer<float> inPlace(size);
                        const float* in = sources[k].data() + offset;
                        std::copy(in, in + std::max(n, 0), inPlace.Data() + offset);
                        YKernelReference::ThresholdLower(expected.Data() + offset, in, n, level);
                        form.m_floor(actual.Data() + offset, in, n, level);
                        form.m_floor(inPlace.Data() + offset, inPlace.Data() + offset, n, level);
                        ASSERT_TRUE(actual.GuardsIntact() && inPlace.GuardsIntact()) << form.m_name << " n " << n;
                        const std::string what = std::string(form.m_name) + " n " + std::to_string(n);
                        ExpectSameBits(expected.Data() + offset, actual.Data() + offset, n, what);
                        ExpectSameBits(expected.Data() + offset, inPlace.Data() + offset, n, what + " in place");
                    }
    // Worked values: below the level to the level, NaN kept, an equal value (either zero) kept.
    const float x[5] = {-1.0f, nan, -0.0f, 0.0f, 2.0f};
    float y[5];
    // The rule behind the expected values is that only x < level is replaced. The comparison is
    // false for NaN and for either zero against 0, so those pass through; a form that took the
    // level on a tie would lose the sign of y[2].
    YKernels::ThresholdLower(y, x, 5, 0.0f);
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_TRUE(std::isnan(y[1]));
    EXPECT_TRUE(std::signbit(y[2]));
    EXPECT_FALSE(std::signbit(y[3]));
    EXPECT_EQ(y[4], 2.0f);
}

// The safety limiter's walk on a pair and on one channel, every form against the reference walking
// each channel alone: outputs and levels to the bit. The channels hold peaks that cross the
// ceiling, sit on it or stay a float below it, infinities and NaNs, so the levels rise, are held
// and fall back below the ceiling again and again, on one channel while the other is held too;
// the walks start from levels above, on and below the ceiling, with and without jumps.
TEST(LevelKernels, HoldToCeilingWalksEachChannelAsTheReferenceDoes)
{
    using Walk = void (*)(float*, float*, int32_t, double*, double, double, uint8_t);
    // One implementation of the walk, which works in place on one or two channels and carries a
    // level for each of them in and out through the double pointer.
    struct WalkForm
    {
        const char* m_name;
        Walk m_walk;
    };
    // The reference is listed too, because the expected values come from its one-channel walk:
    // here its own pair walk is held to that.
    std::vector<WalkForm> forms = {
        {"reference", YKernelReference::HoldToCeiling},
        {"sse2", YKernelsSse2::HoldToCeiling},
        {"table", [](float* a, float* b, int32_t n, double* l, double r, double c, uint8_t j) {
             YKernels::HoldToCeiling(a, b, n, l, r, c, j);
         }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({"avx2", YKernelsAvx2::HoldToCeiling});
    const double ceiling = 0.9942600727081299;
    const float onCeiling = static_cast<float>(ceiling);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // nextafter towards 0 gives the float just below the converted ceiling, so a comparison that
    // is off by a single step shows. The negative peaks check that the magnitude is what counts.
    const float peaks[] = {1.3f, onCeiling, std::nextafter(onCeiling, 0.0f), 1.01f, -1.002f, 2.5f, inf, nan, -inf};
    std::mt19937 random(17);
    std::uniform_real_distribution<float> quiet(-0.9f, 0.9f);
    const int32_t kLength = 300;
    std::vector<float> channels[2];
    for (int32_t c = 0; c < 2; ++c)
    {
        channels[c].resize(kLength);
        for (int32_t i = 0; i < kLength; ++i)
            channels[c][static_cast<size_t>(i)] = quiet(random);
        // Channel 0 gets a peak at 0, 7, 14 and so on, channel 1 at 1, 12, 23 and so on, so they
        // mostly peak apart. The index i / 7 gives channel 1 the entries 0, 1, 3, 4 and so on; at
        // sample 56 both channels get entry 8, -inf.
        for (int32_t i = c; i < kLength; i += 7 + 4 * c)
            channels[c][static_cast<size_t>(i)] = peaks[static_cast<size_t>(i / 7) % std::size(peaks)];
    }
    // Each row starts the channels from different states except the first. In the second and third
    // one channel begins above the ceiling and the other below, so a pair walk cannot treat both
    // alike.
    const double starts[][2] = {{0.0, 0.0}, {2.0, 0.3}, {0.5, 1.5}, {ceiling, std::nextafter(ceiling, 0.0)}};
    for (const double release : {std::exp(-100.0 / 48000.0), 0.9, 0.0, 1.0, -0.25})
        for (const uint8_t jumps : {uint8_t{1}, uint8_t{0}})
            for (const auto& start : starts)
                for (const int32_t n : {0, 1, 2, 3, 7, 8, 9, 17, 64, 100, 300})
                    for (const int32_t offset : {0, 1, 5})
                    {
                        // Keeps the stretch inside the 300 samples: a length of 300 from offset 5
                        // becomes 295, whose tail differs from that of the full length.
                        const int32_t length = std::min(n, kLength - offset);
                        std::vector<float> expected[2];
                        double expectedLevels[2];
                        for (int32_t c = 0; c < 2; ++c)
                        {
                            expected[c].assign(channels[c].begin() + offset, channels[c].begin() + offset + length);
                            double level[2] = {start[c], 0.0};
                            // Each channel is walked by itself, with a null second channel and its
                            // level in the first slot. This makes the expected result free of any
                            // influence between channels, which is just what the pair walk must
                            // match.
                            YKernelReference::HoldToCeiling(expected[c].data(), nullptr, length, level, release,
                                                            ceiling, jumps);
                            expectedLevels[c] = level[0];
                        }
                        for (const WalkForm& form : forms)
                            for (const bool pair : {true, false})
                            {
                                // The walk overwrites both samples and levels, so each form and
                                // each mode starts from fresh copies; reusing them would feed one
                                // walk's output to the next.
                                std::vector<float> actual[2];
                                double levels[2] = {start[0], start[1]};
                                for (int32_t c = 0; c < 2; ++c)
                                    actual[c].assign(channels[c].begin() + offset,
                                                     channels[c].begin() + offset + length);
                                if (pair)
                                    form.m_walk(actual[0].data(), actual[1].data(), length, levels, release, ceiling,
                                                jumps);
                                else
                                    for (int32_t c = 0; c < 2; ++c)
                                    {
                                        // The -1 in the second slot is a marker: a walk without a
                                        // second channel must leave that level untouched, which
                                        // the check after the call confirms.
                                        double level[2] = {levels[c], -1.0};
                                        form.m_walk(actual[c].data(), nullptr, length, level, release, ceiling, jumps);
                                        EXPECT_EQ(level[1], -1.0) << form.m_name;
                                        levels[c] = level[0];
                                    }
                                const std::string what = std::string(form.m_name) + (pair ? " pair" : " single") +
                                                         " release " + std::to_string(release) + " jumps " +
                                                         std::to_string(jumps) + " start " + std::to_string(start[0]) +
                                                         " n " + std::to_string(length) + " offset " +
                                                         std::to_string(offset);
                                for (int32_t c = 0; c < 2; ++c)
                                {
                                    // The levels are compared before the samples because they
                                    // carry over into a following block. A level that is off in
                                    // its last bit may not yet have changed a sample here.
                                    ASSERT_TRUE(SameBits(expectedLevels[c], levels[c]))
                                        << what << " channel " << c << ": " << expectedLevels[c] << " " << levels[c];
                                    for (int32_t i = 0; i < length; ++i)
                                        ASSERT_TRUE(SameBits(expected[c][static_cast<size_t>(i)],
                                                             actual[c][static_cast<size_t>(i)]))
                                            << what << " channel " << c << " sample " << i << ": "
                                            << expected[c][static_cast<size_t>(i)] << " "
                                            << actual[c][static_cast<size_t>(i)];
                                }
                            }
                    }
}

// A held run broken by one infinity or NaN at every place of a 16-sample block, and ended by one
// quiet sample at every place, in every form against the reference: outputs and levels to the bit.
// With a negative release an infinity would drive the falling form to infinity and hold the level
// there; the walk must leave the level as it was over the bad sample.
TEST(LevelKernels, HoldToCeilingLeavesTheLevelOverABadSampleInsideAHeldRun)
{
    using Walk = void (*)(float*, float*, int32_t, double*, double, double, uint8_t);
    // Only the vector forms are listed. The test walks a single channel, and the reference's walk
    // of it is already the expected result.
    std::vector<std::pair<const char*, Walk>> forms = {{"sse2", YKernelsSse2::HoldToCeiling}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.push_back({"avx2", YKernelsAvx2::HoldToCeiling});
    const double ceiling = 0.9942600727081299;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr int32_t kLength = 16;
    // The first three values are the bad samples. 0.25 is finite and below the ceiling, so it is
    // the quiet sample that ends the held run.
    for (const double release : {std::exp(-100.0 / 48000.0), 0.5, -0.25})
        for (const float odd : {inf, -inf, nan, 0.25f})
            for (int32_t at = 0; at < kLength; ++at)
                for (const uint8_t jumps : {uint8_t{1}, uint8_t{0}})
                {
                    std::vector<float> block(kLength);
                    // The samples alternate between -1.5 and 1.25, all above the ceiling in
                    // magnitude, so the sample replaced next is the only break in the run.
                    for (int32_t i = 0; i < kLength; ++i)
                        block[static_cast<size_t>(i)] = (i % 2 ? 1.25f : -1.5f);
                    block[static_cast<size_t>(at)] = odd;
                    std::vector<float> expected = block;
                    // Starting at 1.5, the largest magnitude in the block, puts the level above
                    // the ceiling from the first sample, so a break at place 0 also falls inside a
                    // held state.
                    double expectedLevel[2] = {1.5, 0.0};
                    YKernelReference::HoldToCeiling(expected.data(), nullptr, kLength, expectedLevel, release, ceiling,
                                                    jumps);
                    for (const auto& [name, walk] : forms)
                    {
                        std::vector<float> actual = block;
                        double level[2] = {1.5, 0.0};
                        walk(actual.data(), nullptr, kLength, level, release, ceiling, jumps);
                        const std::string what = std::string(name) + " release " + std::to_string(release) +
                                                 " odd " + std::to_string(odd) + " at " + std::to_string(at);
                        ASSERT_TRUE(SameBits(expectedLevel[0], level[0])) << what;
                        for (int32_t i = 0; i < kLength; ++i)
                            ASSERT_TRUE(SameBits(expected[static_cast<size_t>(i)], actual[static_cast<size_t>(i)]))
                                << what << " sample " << i;
                    }
                }
}

// The finite copy in every form against the reference, in place and into another block, over
// blocks of every length up to 40 and a long one at several offsets: infinities, NaNs of both signs
// and payloads become +0, every other value (signed zeros, denormals, the largest values) keeps
// its bits.
TEST(LevelKernels, FiniteCopySilencesExactlyTheNonFiniteSamples)
{
    // The pair forms run on two channels at once, the second channel's source a shifted stretch of
    // the first one's, and give each channel the one-channel copy's bits.
    using Copy = void (*)(float*, const float*, int32_t);
    using CopyTwo = void (*)(float*, float*, const float*, const float*, int32_t);
    std::vector<std::pair<const char*, Copy>> forms = {
        {"reference", YKernelReference::FiniteCopy},
        {"sse2", YKernelsSse2::FiniteCopy},
        {"table", [](float* d, const float* s, int32_t n) { YKernels::FiniteCopy(d, s, n); }}};
    std::vector<std::pair<const char*, CopyTwo>> pairForms = {
        {"reference pair", YKernelReference::FiniteCopyTwo},
        {"sse2 pair", YKernelsSse2::FiniteCopyTwo},
        {"table pair", [](float* d0, float* d1, const float* s0, const float* s1, int32_t n) {
             YKernels::FiniteCopyTwo(d0, d1, s0, s1, n);
         }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
    {
        forms.push_back({"avx2", YKernelsAvx2::FiniteCopy});
        pairForms.push_back({"avx2 pair", YKernelsAvx2::FiniteCopyTwo});
    }
    // A quiet NaN whose low bits carry 0x123. memcpy moves the pattern into the float unchanged,
    // where an assignment would convert the integer's value. A form that recognised only the
    // standard NaN would let this one through.
    uint32_t nanBits = 0x7FC00123u;
    float payloadNan = 0.0f;
    std::memcpy(&payloadNan, &nanBits, sizeof payloadNan);
    const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                              payloadNan, -0.0f, 0.0f, std::numeric_limits<float>::denorm_min(), -FLT_MAX, FLT_MAX};
    std::mt19937 random(29);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<float> source(300);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = i % 3 == 1 ? specials[(i / 3) % std::size(specials)] : value(random);
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    // The longest read starts at offset 5 plus the 2 of the second channel and ends at 5 + 2 + 291
    // = 298, within the 300 samples. A larger length, offset or shift needs a larger source.
    lengths.push_back(291);
    // States the rule one sample at a time and independently of the kernels, which is why the
    // reference can be tested as a form like the others.
    const auto expectedOf = [](const float* src, int32_t n) {
        std::vector<float> expected(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            expected[static_cast<size_t>(i)] = std::isfinite(src[i]) ? src[i] : 0.0f;
        return expected;
    };
    for (const int32_t n : lengths)
        for (const int32_t offset : {0, 1, 3, 5})
        {
            const float* src = source.data() + offset;
            const std::vector<float> expected = expectedOf(src, n);
            // Checks the expected values themselves: a silenced sample has to be +0 even when the
            // source was -infinity or a NaN with its sign set.
            for (int32_t i = 0; i < n; ++i)
                ASSERT_TRUE(std::isfinite(src[i]) || !std::signbit(expected[static_cast<size_t>(i)]));
            for (const auto& [name, copy] : forms)
            {
                // A 7 stands on each side of the n values as a guard; the copy starts at index 1,
                // so a store before or past its range changes one. With n = 0 the two guards are
                // all there is and both must survive.
                std::vector<float> into(static_cast<size_t>(n) + 2, 7.0f);
                copy(into.data() + 1, src, n);
                std::vector<float> inPlace(src, src + n);
                copy(inPlace.data(), inPlace.data(), n);
                EXPECT_EQ(into.front(), 7.0f) << name;
                EXPECT_EQ(into.back(), 7.0f) << name << " n " << n;
                for (int32_t i = 0; i < n; ++i)
                {
                    ASSERT_TRUE(SameBits(expected[static_cast<size_t>(i)], into[static_cast<size_t>(i) + 1]))
                        << name << " n " << n << " offset " << offset << " sample " << i;
                    ASSERT_TRUE(SameBits(expected[static_cast<size_t>(i)], inPlace[static_cast<size_t>(i)]))
                        << name << " in place n " << n << " offset " << offset << " sample " << i;
                }
            }
            // The second channel starts two samples later, so the specials fall on other lanes.
            const float* src1 = src + 2;
            const std::vector<float> expected1 = expectedOf(src1, n);
            for (const auto& [name, copy] : pairForms)
            {
                // Each channel has its own guarded output, so a store that runs over in one
                // channel is caught even when the other is right.
                std::vector<float> into0(static_cast<size_t>(n) + 2, 7.0f);
                std::vector<float> into1(static_cast<size_t>(n) + 2, 7.0f);
                copy(into0.data() + 1, into1.data() + 1, src, src1, n);
                std::vector<float> inPlace0(src, src + n);
                std::vector<float> inPlace1(src1, src1 + n);
                // The two in-place blocks are separate copies, although the sources they were
                // taken from overlap. Each channel is written over its own input only.
                copy(inPlace0.data(), inPlace1.data(), inPlace0.data(), inPlace1.data(), n);
                for (const std::vector<float>* into : {&into0, &into1})
                {
                    EXPECT_EQ(into->front(), 7.0f) << name;
                    EXPECT_EQ(into->back(), 7.0f) << name << " n " << n;
                }
                for (int32_t i = 0; i < n; ++i)
                {
                    const size_t k = static_cast<size_t>(i);
                    ASSERT_TRUE(SameBits(expected[k], into0[k + 1]) && SameBits(expected1[k], into1[k + 1]))
                        << name << " n " << n << " offset " << offset << " sample " << i;
                    ASSERT_TRUE(SameBits(expected[k], inPlace0[k]) && SameBits(expected1[k], inPlace1[k]))
                        << name << " in place n " << n << " offset " << offset << " sample " << i;
                }
            }
        }
}

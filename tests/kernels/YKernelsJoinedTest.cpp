/*
 * Runs kernels that do several steps in one pass and checks that they give the same bits as a
 * plain reference form or as the separate kernel slots run one after another. The helpers at the
 * top list the callable forms of a kernel: reference, SSE2, the dispatch table and, where the
 * processor allows, AVX2. The tests sweep lengths, special values and, for some kernels, in-place
 * use, and build inputs from fixed seeds so that a form starts from the same data as its
 * expectation. Kernels change buffers, rings and sums in place, so a form gets its own copy of
 * that state. Many loops stop at the first mismatch to keep a failure readable.
 */
#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "platform/cpu/YCpuProbe.h"
#include "platform/system/YFloatingPointControl.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace KernelTest;

namespace
{

// Two NaNs count as equal whatever their payload, since forms may produce different NaN bits.
// Everything else is compared as bytes, so 0.0 and -0.0 differ, although == would call them equal.
bool SameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(a)) == 0;
}

bool SameValue(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(a)) == 0;
}

using RatioRun = void (*)(float* const*, float* const*, float* const*, const float* const*, double*, int32_t, int32_t,
                          float, float, float, float);
using ClampedRun = double (*)(float*, const float*, float*, int32_t, double, float, float, float, float, float, float);

using ClampTwoRun = float (*)(float*, float*, const float*, const float*, int32_t, float);

// The table entry is a lambda without captures, so it converts to the same plain function pointer
// type as the direct entries. Calling through it exercises whatever form YKernels selects at the
// time of the call.
std::vector<std::pair<const char*, ClampTwoRun>> ClampTwoForms()
{
    std::vector<std::pair<const char*, ClampTwoRun>> forms = {
        {"reference", YKernelReference::ClampTwo},
        {"sse2", YKernelsSse2::ClampTwo},
        {"table", [](float* d0, float* d1, const float* s0, const float* s1, int32_t n, float limit) {
             return YKernels::ClampTwo(d0, d1, s0, s1, n, limit);
         }}};
    // AVX2 code faults on a processor without those instructions, so this form is listed only when
    // the probed hardware measures level 8 or more. The number of forms therefore depends on the
    // machine.
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::ClampTwo);
    return forms;
}

// The forms share one signature, so a test can give them identical arguments in a loop. The lambda
// drops nothing: the kernel's results come back through the levels, rings and sums it is handed.
std::vector<std::pair<const char*, RatioRun>> RatioForms()
{
    std::vector<std::pair<const char*, RatioRun>> forms = {
        {"reference", YKernelReference::MovingMeanRatioRun},
        {"sse2", YKernelsSse2::MovingMeanRatioRun},
        {"table", [](float* const* a, float* const* l, float* const* b, const float* const* s, double* sums, int32_t c,
                     int32_t n, float k, float f, float lo, float hi) {
             YKernels::MovingMeanRatioRun(a, l, b, s, sums, c, n, k, f, lo, hi);
         }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::MovingMeanRatioRun);
    return forms;
}

std::vector<std::pair<const char*, ClampedRun>> ClampedForms()
{
    std::vector<std::pair<const char*, ClampedRun>> forms = {
        {"reference", YKernelReference::ClampedMovingMeanRun},
        {"sse2", YKernelsSse2::ClampedMovingMeanRun},
        {"table", [](float* r, const float* s, float* d, int32_t n, double sum, float k, float c, float g, float lo,
                     float hi, float post) { return YKernels::ClampedMovingMeanRun(r, s, d, n, sum, k, c, g, lo, hi, post); }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::ClampedMovingMeanRun);
    return forms;
}

/// Channels of a ratio run: levels (magnitudes, as the meters feed them), signals around zero, rings
/// with what earlier runs left, and sums; with specials, infinities and NaN that make sums infinite
/// or NaN.
struct RatioCase
{
    // Builds the whole state from its arguments alone, so two cases made with the same arguments
    // start equal and can be compared after different forms have run on them.
    RatioCase(int32_t channels, int32_t n, bool specials, double start)
        : channels(channels), n(n), sums(static_cast<std::size_t>(2 * channels), start)
    {
        // One element more than the run uses. It shows whether a form touches the sample just past
        // the end, and it keeps the vectors from being empty when n is 0.
        const auto size = static_cast<std::size_t>(n + 1);
        for (int32_t c = 0; c < channels; ++c)
        {
            // A channel uses four seeds, from seed to seed + 3, and channels are 5 apart, so no
            // two buffers of a case share one. For n = 2, channel 0 takes 34 to 37 and channel 1
            // takes 39 to 42.
            const auto seed = static_cast<uint32_t>(17 * n + 5 * c);
            std::vector<float> level(size), signal(size), ringA(size), ringB(size);
            Fill(level.data(), size, seed, 1.5, false);
            // Magnitudes are taken before the infinity is planted further down, and the level
            // therefore never goes into its window with a negative sign.
            for (float& x : level)
                x = std::fabs(x);
            Fill(signal.data(), size, seed + 1, 2.0, specials);
            Fill(ringA.data(), size, seed + 2, 1.0, false);
            Fill(ringB.data(), size, seed + 3, 1.0, false);
            // Both windows average magnitudes, the signal's included, so what an earlier run left
            // in either ring must be non-negative too.
            for (float& x : ringA)
                x = std::fabs(x);
            for (float& x : ringB)
                x = std::fabs(x);
            // Silent samples at 4, 13, 22 and so on. They are written after the fill, so they
            // replace a special value that landed there.
            for (std::size_t i = 4; i < size; i += 9)
                signal[i] = 0.0f;
            // Index 6 lies inside the run only when n is at least 7; at n = 6 it would be the
            // spare element, which the run does not cover. Once the infinity is in the sum, later
            // finite samples cannot bring the sum back to a finite value.
            if (specials && n > 6)
                level[6] = std::numeric_limits<float>::infinity();
            levels.push_back(level);
            signals.push_back(signal);
            ringsA.push_back(ringA);
            ringsB.push_back(ringB);
        }
        // Makes the first sum differ from the others, so a form that mixes up channels or windows
        // gives a different result. With start = 3.25 the first sum is 3.75 and the rest are 3.25.
        // The sums are set freely, not added up from the rings.
        sums[0] = start + 0.5;
    }
    // Gathers one pointer per channel, because the kernel takes arrays of channel pointers. The
    // run consumes the case: ratios replace the levels, and rings and sums move on, so another
    // form needs a freshly built case. Only the signals stay as they were.
    void Run(RatioRun run, float ceiling)
    {
        std::vector<float*> a, l, b;
        std::vector<const float*> s;
        for (int32_t c = 0; c < channels; ++c)
        {
            a.push_back(ringsA[static_cast<std::size_t>(c)].data());
            l.push_back(levels[static_cast<std::size_t>(c)].data());
            b.push_back(ringsB[static_cast<std::size_t>(c)].data());
            s.push_back(signals[static_cast<std::size_t>(c)].data());
        }
        // The window scale is 1/48, the floor 1e-8 and the lower bound 0; only the upper bound
        // varies between tests. The step-by-step test repeats these same constants, so a change
        // here must be made there as well.
        run(a.data(), l.data(), b.data(), s.data(), sums.data(), channels, n, 1.0f / 48.0f, 1e-8f, 0.0f, ceiling);
    }

    int32_t channels;
    int32_t n;
    // Two sums per channel: first the level windows of all channels, then the signal windows. With
    // 2 channels, sums[1] is the second level sum and sums[3] the second signal sum.
    std::vector<double> sums;
    // After a run, levels holds the clamped ratios instead of the magnitudes it was filled with.
    std::vector<std::vector<float>> levels, signals, ringsA, ringsB;
};

} // namespace

// Runs the reference once per combination and compares the other forms' sums, ratios and both
// rings with it. The reference is also in the list, so it is compared with a second run of itself,
// which shows that equal arguments really do build equal cases.
TEST(JoinedKernels, MovingMeanRatioRunFormsGiveTheReferenceBits)
{
    const auto forms = RatioForms();
    std::vector<int32_t> lengths = Lengths();
    // 4096 + 1, so a long run leaves exactly one sample over for vectors of 4, 8 or 16 floats and
    // the tail code follows many full steps.
    lengths.push_back(4097);
    for (const int32_t channels : {1, 2, 3, 4})
        for (const bool specials : {false, true})
            for (const double start : {0.0, 3.25})
                for (const float ceiling : {1.0f, 0.75f})
                    for (const int32_t n : lengths)
                    {
                        const std::string what = "channels=" + std::to_string(channels) + " specials=" +
                                                 std::to_string(specials) + " start=" + std::to_string(start) +
                                                 " ceiling=" + std::to_string(ceiling) + " n=" + std::to_string(n);
                        RatioCase expected(channels, n, specials, start);
                        expected.Run(YKernelReference::MovingMeanRatioRun, ceiling);
                        for (const auto& [name, run] : forms)
                        {
                            RatioCase actual(channels, n, specials, start);
                            actual.Run(run, ceiling);
                            for (std::size_t k = 0; k < actual.sums.size(); ++k)
                                EXPECT_TRUE(SameValue(actual.sums[k], expected.sums[k])) << name << " sum " << k << " " << what;
                            // EXPECT does not leave the loop, so the conditions test HasFailure to
                            // stop after the first differing sample instead of reporting
                            // thousands. The index runs up to and including n, so the spare
                            // element must match as well.
                            for (std::size_t c = 0; c < static_cast<std::size_t>(channels) && !HasFailure(); ++c)
                                for (std::size_t i = 0; i <= static_cast<std::size_t>(n) && !HasFailure(); ++i)
                                {
                                    EXPECT_TRUE(SameValue(actual.levels[c][i], expected.levels[c][i]))
                                        << name << " ratio " << c << " at " << i << " " << what;
                                    EXPECT_TRUE(SameValue(actual.ringsA[c][i], expected.ringsA[c][i]))
                                        << name << " level ring " << c << " at " << i << " " << what;
                                    EXPECT_TRUE(SameValue(actual.ringsB[c][i], expected.ringsB[c][i]))
                                        << name << " signal ring " << c << " at " << i << " " << what;
                                }
                            // Ends the whole test after the first form that differs; further
                            // combinations would mostly repeat the same message.
                            if (HasFailure())
                                return;
                        }
                    }
}

// Takes two equal cases, runs the joined kernel on one and the separate slots on the other, then
// compares them. Lengths below, at and above common vector widths are used, and 1001 for a long
// run with an uneven end.
TEST(JoinedKernels, MovingMeanRatioRunIsTheTwoFlooredMeansAndTheirFlooredRatio)
{
    // The run against the slots it joins: each window's floored moving mean, the signal's
    // magnitudes, and the ratio of the means.
    for (const bool specials : {false, true})
        for (const int32_t n : {1, 2, 3, 4, 5, 8, 13, 256, 1001})
        {
            const std::string what = "specials=" + std::to_string(specials) + " n=" + std::to_string(n);
            RatioCase joined(2, n, specials, 1.0);
            RatioCase apart(2, n, specials, 1.0);
            joined.Run([](float* const* a, float* const* l, float* const* b, const float* const* s, double* sums,
                          int32_t c, int32_t count, float k, float f, float lo, float hi) {
                YKernels::MovingMeanRatioRun(a, l, b, s, sums, c, count, k, f, lo, hi);
            }, 0.75f);
            for (std::size_t c = 0; c < 2; ++c)
            {
                const auto size = static_cast<std::size_t>(n);
                std::vector<float> b(size);
                // The mean overwrites the levels it reads, and the returned sum replaces the old
                // one, as the joined run does with its state. The last argument is 1 for the
                // floored mean; the clamped test passes 0 to get the signed one.
                apart.sums[c] = YKernels::MovingMeanRun(apart.ringsA[c].data(), apart.levels[c].data(),
                                                        apart.levels[c].data(), n, apart.sums[c], 1.0f / 48.0f, 1);
                // The magnitudes go to a buffer of their own. They, not the signed samples, enter
                // the window, so ringsB ends up holding absolute values.
                for (std::size_t i = 0; i < size; ++i)
                    b[i] = std::fabs(apart.signals[c][i]);
                // The signal sums start after the level sums, and this case has 2 channels, hence
                // the index 2 + c.
                apart.sums[2 + c] =
                    YKernels::MovingMeanRun(apart.ringsB[c].data(), b.data(), b.data(), n, apart.sums[2 + c], 1.0f / 48.0f, 1);
                // Must come after both means, since it overwrites the level mean with the ratio.
                // The ratio is the signal's mean over the level's: 0.125 / 0.25 gives 0.5.
                YKernels::FlooredRatioClamp(apart.levels[c].data(), b.data(), apart.levels[c].data(), n, 1e-8f, 0.0f, 0.75f);
                for (std::size_t i = 0; i < size; ++i)
                {
                    ASSERT_TRUE(SameValue(joined.levels[c][i], apart.levels[c][i])) << c << " at " << i << " " << what;
                    ASSERT_TRUE(SameValue(joined.ringsB[c][i], apart.ringsB[c][i])) << c << " at " << i << " " << what;
                }
                EXPECT_TRUE(SameValue(joined.sums[c], apart.sums[c])) << what;
                EXPECT_TRUE(SameValue(joined.sums[2 + c], apart.sums[2 + c])) << what;
            }
        }
    // Worked value: windows of 2 from silence, level 0.5 and signal -0.25 twice: means 0.25 and
    // 0.125 after the first sample, then 0.5 and 0.25; both ratios 0.5.
    float ringA[2] = {0.0f, 0.0f}, ringB[2] = {0.0f, 0.0f}, level[2] = {0.5f, 0.5f};
    const float signal[2] = {-0.25f, -0.25f};
    float* a[1] = {ringA};
    float* l[1] = {level};
    float* b[1] = {ringB};
    const float* s[1] = {signal};
    double sums[2] = {0.0, 0.0};
    YKernels::MovingMeanRatioRun(a, l, b, s, sums, 1, 2, 0.5f, 1e-8f, 0.0f, 1.0f);
    EXPECT_EQ(level[0], 0.5f);
    EXPECT_EQ(level[1], 0.5f);
    // Both zeros in the window have been replaced, so the sum is 0.5 + 0.5. The values here are
    // exactly representable in binary, which is why EXPECT_EQ can ask for exact equality.
    EXPECT_EQ(sums[0], 1.0);
    EXPECT_EQ(sums[1], 0.5);
    // The signal was -0.25, so a positive 0.25 in the ring shows that the magnitude is stored.
    EXPECT_EQ(ringB[1], 0.25f);
}

// The expectation comes from the separate slots alone, and the reference form is checked against
// it like the others, so agreement ties all forms to the slots at once.
TEST(JoinedKernels, ClampedMovingMeanRunFormsGiveTheReferenceBitsAndTheSlotsItJoins)
{
    const auto forms = ClampedForms();
    std::vector<int32_t> lengths = Lengths();
    lengths.push_back(4097);
    constexpr float kScale = 1.0f / 48.0f;
    for (const bool specials : {false, true})
        for (const double start : {0.0, -0.0, -3.25})
            for (const bool inPlace : {false, true})
                for (const float c : {0.0f, 1.5f})
                    for (const int32_t n : lengths)
                    {
                        const std::string what = "specials=" + std::to_string(specials) + " start=" +
                                                 std::to_string(start) + " inPlace=" + std::to_string(inPlace) +
                                                 " c=" + std::to_string(c) + " n=" + std::to_string(n);
                        const auto size = static_cast<std::size_t>(n + 1);
                        std::vector<float> src(size), ring(size);
                        Fill(src.data(), size, 41u + static_cast<uint32_t>(n), 20.0, specials);
                        Fill(ring.data(), size, 43u + static_cast<uint32_t>(n), 6.0, false);
                        // Plants zeros of alternating sign: i / 11 is 0 at index 2, 1 at 13 and 2
                        // at 24, giving 0.0, -0.0 and 0.0.
                        for (std::size_t i = 2; i < size; i += 11)
                            src[i] = (i / 11) % 2 == 0 ? 0.0f : -0.0f;
                        // The slots it joins: the scale and clamp, the signed mean, the scale after.
                        std::vector<float> apartRing = ring, apartOut(size, 7.0f);
                        YKernels::AddScaleClamp(apartOut.data(), src.data(), n, c, 0.7f, -12.0f, 12.0f);
                        // Reads and writes apartOut in place. The returned sum belongs to the
                        // clamped samples, so it must be kept as it is and not include the scale
                        // applied to the means afterwards.
                        const double apartSum = YKernels::MovingMeanRun(apartRing.data(), apartOut.data(),
                                                                        apartOut.data(), n, start, kScale, 0);
                        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
                            apartOut[i] *= 0.11512925f;
                        for (const auto& [name, run] : forms)
                        {
                            // The output starts as a copy of the source so that the in-place case
                            // has its input there. The out-of-place case simply writes over it.
                            std::vector<float> actualRing = ring, actualOut = src;
                            // Marks the element just past the run with a known value, so that a
                            // write beyond n shows up.
                            actualOut[static_cast<std::size_t>(n)] = 7.0f;
                            const float* input = inPlace ? actualOut.data() : src.data();
                            const double sum = run(actualRing.data(), input, actualOut.data(), n, start, kScale, c, 0.7f,
                                                   -12.0f, 12.0f, 0.11512925f);
                            EXPECT_TRUE(SameValue(sum, apartSum)) << name << " sum " << what;
                            // The ring is compared over its spare element too, while the output is
                            // compared only within the run.
                            for (std::size_t i = 0; i < size && !HasFailure(); ++i)
                            {
                                EXPECT_TRUE(SameValue(actualRing[i], apartRing[i])) << name << " ring at " << i << " " << what;
                                if (i < static_cast<std::size_t>(n))
                                {
                                    EXPECT_TRUE(SameValue(actualOut[i], apartOut[i])) << name << " mean at " << i << " " << what;
                                }
                            }
                            if (!inPlace)
                            {
                                EXPECT_EQ(actualOut[static_cast<std::size_t>(n)], 7.0f) << name << " past the run " << what;
                            }
                            if (HasFailure())
                                return;
                        }
                    }
}

// The joined kernel returns the peak, writes the cleaned copy and, if asked, writes scaled
// magnitudes. The expectation is built once per combination with the magnitude slot and a plain
// loop, then used for each form.
TEST(JoinedKernels, FiniteCopyMagnitudesFormsGiveTheSlotsItJoins)
{
    using Run = float (*)(float*, float*, const float*, int32_t, float);
    std::vector<std::pair<const char*, Run>> forms = {
        {"reference", YKernelReference::FiniteCopyMagnitudes},
        {"sse2", YKernelsSse2::FiniteCopyMagnitudes},
        {"table", [](float* d, float* l, const float* s, int32_t n, float k) { return YKernels::FiniteCopyMagnitudes(d, l, s, n, k); }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::FiniteCopyMagnitudes);
    std::vector<int32_t> lengths = Lengths();
    lengths.push_back(4097);
    for (const bool specials : {false, true})
        for (const bool withLevels : {false, true})
            for (const bool inPlace : {false, true})
                for (const float k : {1.0f, 2.5f, 3e38f})
                    for (const int32_t n : lengths)
                        for (const int32_t at : Offsets())
                        {
                            const std::string what = "specials=" + std::to_string(specials) + " levels=" +
                                                     std::to_string(withLevels) + " inPlace=" + std::to_string(inPlace) +
                                                     " k=" + std::to_string(k) + " n=" + std::to_string(n) +
                                                     " at=" + std::to_string(at);
                            // The run starts at index at, so the pointers handed to the kernel
                            // begin at different places in the buffers. Elements before that index
                            // must stay untouched.
                            const auto size = static_cast<std::size_t>(n + at);
                            std::vector<float> src(size);
                            Fill(src.data(), size, 53u + static_cast<uint32_t>(n), 4.0, specials);
                            // The largest finite magnitude, negative, is still finite and so must
                            // survive the copy and become the peak. The test on n keeps index 20
                            // inside the run.
                            if (specials && n > 20)
                                src[static_cast<std::size_t>(at) + 20] = -std::numeric_limits<float>::max();
                            // The slots it joins: the magnitudes, the copy, its non-finite samples as
                            // silence, its largest magnitude.
                            std::vector<float> expectedLevels(size, 5.0f), expected(src);
                            YKernels::MagnitudeScaledFinite(expectedLevels.data() + at, src.data() + at, n, k);
                            float expectedPeak = 0.0f;
                            // Starts at the offset, so a non-finite sample in front of the run
                            // stays in the expectation, as a form must leave it alone. The peak is
                            // taken after the replacement and without the factor k; an empty run
                            // or one of only NaNs gives 0.
                            for (std::size_t i = static_cast<std::size_t>(at); i < size; ++i)
                            {
                                if (!std::isfinite(expected[i]))
                                    expected[i] = 0.0f;
                                expectedPeak = std::max(expectedPeak, std::fabs(expected[i]));
                            }
                            for (const auto& [name, run] : forms)
                            {
                                GuardedBuffer<float> out(size), levels(size);
                                std::copy(src.begin(), src.end(), out.Data());
                                // The value 5 marks the levels as unwritten, both before the
                                // offset and, when no levels are asked for, throughout the buffer.
                                std::fill(levels.Data(), levels.Data() + size, 5.0f);
                                const float* input = inPlace ? out.Data() : src.data();
                                // A null levels pointer asks for the copy and peak only. The
                                // levels buffer is still checked afterwards and must hold nothing
                                // but 5.
                                const float peak = run(out.Data() + at, withLevels ? levels.Data() + at : nullptr,
                                                       input + at, n, k);
                                ASSERT_TRUE(out.GuardsIntact() && levels.GuardsIntact()) << name << " " << what;
                                EXPECT_TRUE(SameValue(peak, expectedPeak)) << name << " peak " << what;
                                for (std::size_t i = 0; i < size && !HasFailure(); ++i)
                                {
                                    EXPECT_TRUE(SameValue(out.Data()[i], expected[i])) << name << " copy at " << i << " " << what;
                                    const float level = withLevels ? expectedLevels[i] : 5.0f;
                                    EXPECT_TRUE(SameValue(levels.Data()[i], level)) << name << " level at " << i << " " << what;
                                }
                                if (HasFailure())
                                    return;
                            }
                        }
}

TEST(JoinedKernels, SumOfSquaresFlooredFormsGiveTheSlotsItJoins)
{
    // Each form against the slots it joins at its own level: the pair's scaled sum of squares,
    // then the clamp with no top. The scalar reference and the SSE2 form against the SSE2 slots,
    // the AVX2 and AVX-512 forms (native and emulated) against their own builds of the slots, and
    // the table at every level against the table's own slots there.
    using Run = void (*)(float*, const float*, const float*, int32_t, float, float);
    using Squares = void (*)(float*, const float* const*, int32_t, int32_t, float);
    using Clamp = float (*)(float*, const float*, int32_t, float, float);
    // Ties a joined form to the slots it is measured against, because forms at different levels
    // are not all held to one common result.
    struct Form
    {
        // An owning string rather than a pointer, since the table entries build their name from
        // the level at run time.
        std::string name;
        Run run;
        Squares squares;
        Clamp clamp;
    };
    const auto tableRun = [](float* d, const float* a, const float* b, int32_t n, float k, float f) {
        YKernels::SumOfSquaresFloored(d, a, b, n, k, f);
    };
    const auto tableSquares = [](float* d, const float* const* c, int32_t count, int32_t n, float k) {
        YKernels::SumOfSquaresScaled(d, c, count, n, k);
    };
    const auto tableClamp = [](float* d, const float* s, int32_t n, float low, float high) {
        return YKernels::Clamp(d, s, n, low, high);
    };
    std::vector<Form> forms = {
        {"reference", YKernelReference::SumOfSquaresFloored, YKernelsSse2::SumOfSquaresScaled, YKernelsSse2::Clamp},
        {"sse2", YKernelsSse2::SumOfSquaresFloored, YKernelsSse2::SumOfSquaresScaled, YKernelsSse2::Clamp}};
    // The emulated AVX-512 form needs only level 8, so its code is also tested on machines that
    // cannot run the native form, which needs level 9.
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
    {
        forms.push_back({"avx2", YKernelsAvx2::SumOfSquaresFloored, YKernelsAvx2::SumOfSquaresScaled, YKernelsAvx2::Clamp});
        forms.push_back({"avx512 emulated", YKernelsAvx512Emulated::SumOfSquaresFloored,
                         YKernelsAvx512Emulated::SumOfSquaresScaled, YKernelsAvx512Emulated::Clamp});
    }
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 9)
        forms.push_back({"avx512", YKernelsAvx512::SumOfSquaresFloored, YKernelsAvx512::SumOfSquaresScaled, YKernelsAvx512::Clamp});
    std::vector<int32_t> lengths = Lengths();
    lengths.push_back(4097);
    const auto check = [&](const Form& form) {
        for (const bool specials : {false, true})
            for (const bool inPlace : {false, true})
                for (const int32_t n : lengths)
                {
                    const std::string what = form.name + " specials=" + std::to_string(specials) +
                                             " inPlace=" + std::to_string(inPlace) + " n=" + std::to_string(n);
                    const auto size = static_cast<std::size_t>(n);
                    std::vector<float> first(size), second(size);
                    Fill(first.data(), size, 61u + static_cast<uint32_t>(n), 1.0, specials);
                    Fill(second.data(), size, 67u + static_cast<uint32_t>(n), 1.0, specials);
                    // Puts both inputs well under the floor at 5, 12, 19 and so on: 0.5 * (1e-18 +
                    // 1e-18) is 1e-18, which the floor raises to 1e-15. Other samples rarely get
                    // that small.
                    for (std::size_t i = 5; i < size; i += 7)
                        first[i] = second[i] = 1e-9f;
                    std::vector<float> expected(size);
                    const float* const pair[2] = {first.data(), second.data()};
                    form.squares(expected.data(), pair, 2, n, 0.5f);
                    // Clamps the squares in place. The infinite upper bound leaves only the floor
                    // at work.
                    form.clamp(expected.data(), expected.data(), n, 1e-15f, std::numeric_limits<float>::infinity());
                    // Starting from a copy of the first input lets the same buffer act as input
                    // and output in the in-place case. The second input is a separate buffer in
                    // both cases.
                    std::vector<float> actual = first;
                    form.run(actual.data(), inPlace ? actual.data() : first.data(), second.data(), n, 0.5f, 1e-15f);
                    for (std::size_t i = 0; i < size; ++i)
                        ASSERT_TRUE(SameValue(actual[i], expected[i])) << what << " at " << i;
                }
    };
    for (const Form& form : forms)
    {
        check(form);
        // An ASSERT inside the lambda returns only from the lambda, so the caller has to look for
        // the failure itself to stop.
        if (HasFatalFailure())
            return;
    }
    for (const int32_t cap : LevelCaps())
    {
        // A named object, so the cap stays in force until the end of this pass and covers both the
        // slots and the joined run. An unnamed temporary would be gone before check is called.
        const LevelCapScope scope(cap);
        check({"table at level " + std::to_string(cap), tableRun, tableSquares, tableClamp});
        if (HasFatalFailure())
            return;
    }
}

// Clamps two blocks in one call and compares them with two calls of the single-block clamp. The
// single returned peak must be the larger of the two.
TEST(JoinedKernels, ClampTwoFormsGiveTheClampSlotOnEachBlock)
{
    std::vector<std::pair<const char*, ClampTwoRun>> forms = ClampTwoForms();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<int32_t> lengths = Lengths();
    lengths.push_back(4097);
    // With denormals as they are and, as blocks run, taken as zero (the clamp then writes them as
    // zeros even where every sample lies within the limit).
    for (const bool flushed : {false, true})
        for (const float limit : {1.0f, 100000.0f, inf, 0.0f})
        {
            // Holds the flush mode only when it is wanted and ends it with this limit's pass. It
            // is entered before the expectation is computed, so the slot and the forms run in the
            // same mode.
            std::optional<YFloatingPointControl::FlushScope> flush;
            if (flushed)
                flush.emplace();
            // One odd sample, in either block, at its start, middle or end: past the limit, at it, NaN,
            // infinite, denormal, the smallest normal, a signed zero; or none.
            const float odd[] = {-2.0f * limit, limit, -limit, nan, inf, 1e-40f, std::numeric_limits<float>::min(), -0.0f, 0.5f};
            for (const float value : odd)
                for (const int32_t n : lengths)
                    for (const int32_t where : {0, n / 2, n - 1})
                        for (const int32_t block : {0, 1})
                            for (const bool inPlace : {true, false})
                            {
                                // An empty run has no place for the odd sample, and n - 1 would be
                                // -1. One block choice at position 0 is enough for that length.
                                if (n == 0 && (where != 0 || block != 0))
                                    continue;
                                const std::string what = std::string(flushed ? "flushed " : "") + "limit=" + std::to_string(limit) + " odd=" + std::to_string(value) +
                                                         " n=" + std::to_string(n) + " at " + std::to_string(where) +
                                                         " block " + std::to_string(block) + (inPlace ? " in place" : "");
                                const auto size = static_cast<std::size_t>(n);
                                std::vector<float> src[2] = {std::vector<float>(size), std::vector<float>(size)};
                                Fill(src[0].data(), size, 71u + static_cast<uint32_t>(n), 0.9, false);
                                Fill(src[1].data(), size, 73u + static_cast<uint32_t>(n), 0.9, false);
                                if (n > 0)
                                    src[block][static_cast<std::size_t>(where)] = value;
                                // The slot it joins, on each block.
                                std::vector<float> expected[2] = {src[0], src[1]};
                                const float peak0 = YKernels::Clamp(expected[0].data(), src[0].data(), n, -limit, limit);
                                const float peak1 = YKernels::Clamp(expected[1].data(), src[1].data(), n, -limit, limit);
                                const float peak = std::max(peak0, peak1);
                                for (const auto& [name, run] : forms)
                                {
                                    // The scalar reference keeps a denormal's bits where the vector forms flush it.
                                    if (flushed && std::string(name) == "reference")
                                        continue;
                                    GuardedBuffer<float> out0(size), out1(size);
                                    std::copy(src[0].begin(), src[0].end(), out0.Data());
                                    std::copy(src[1].begin(), src[1].end(), out1.Data());
                                    // In place, each block is its own source, and both blocks are
                                    // switched together.
                                    const float written = run(out0.Data(), out1.Data(), inPlace ? out0.Data() : src[0].data(),
                                                              inPlace ? out1.Data() : src[1].data(), n, limit);
                                    ASSERT_TRUE(out0.GuardsIntact() && out1.GuardsIntact()) << name << " " << what;
                                    ASSERT_TRUE(SameValue(written, peak)) << name << " peak " << what;
                                    for (std::size_t i = 0; i < size; ++i)
                                    {
                                        ASSERT_TRUE(SameValue(out0.Data()[i], expected[0][i])) << name << " first at " << i << " " << what;
                                        ASSERT_TRUE(SameValue(out1.Data()[i], expected[1][i])) << name << " second at " << i << " " << what;
                                    }
                                }
                            }
        }
}

// A block the output clamp wrote comes out of it again unchanged, with the same peak, in every
// form and either floating-point mode: a second clamp of the same samples (a module passing its
// input on unchanged after the one before it clamped it) is a copy.
TEST(JoinedKernels, ClampTwoOfAClampedBlockChangesNoBitAndGivesTheSamePeak)
{
    std::vector<std::pair<const char*, ClampTwoRun>> forms = ClampTwoForms();
    // Adds the single-block clamp, called twice, as one more form. The lambda combines the two
    // peaks so that it fits the two-block signature.
    forms.emplace_back("one-block slot", [](float* d0, float* d1, const float* s0, const float* s1, int32_t n, float limit) {
        const float first = YKernels::Clamp(d0, s0, n, -limit, limit);
        const float second = YKernels::Clamp(d1, s1, n, -limit, limit);
        return second > first ? second : first;
    });
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    // Beyond the specials the fill spreads (NaN, infinities, denormals of both signs, signed
    // zeros): the largest finite values and a lone denormal.
    const float odd[] = {big, -big, 1e-40f, -1e-40f, -0.0f};
    for (const bool flushed : {false, true})
        for (const float limit : {1.0f, 100000.0f, inf, 0.0f})
        {
            std::optional<YFloatingPointControl::FlushScope> flush;
            if (flushed)
                flush.emplace();
            for (const int32_t n : Lengths())
                for (const float value : odd)
                {
                    const auto size = static_cast<std::size_t>(n);
                    std::vector<float> src[2] = {std::vector<float>(size), std::vector<float>(size)};
                    // Asks for twice the limit, so that samples can fall outside it, but caps the
                    // limit at 4 first. Limit 1 gives 2, while 100000 and infinity both give 8,
                    // which keeps the argument finite.
                    Fill(src[0].data(), size, 91u + static_cast<uint32_t>(n), 2.0 * std::min(limit, 4.0f));
                    Fill(src[1].data(), size, 97u + static_cast<uint32_t>(n), 2.0 * std::min(limit, 4.0f));
                    // Even lengths put the odd value in the first block and odd lengths in the
                    // second, at the middle: for n = 5 it goes to index 2 of the second block.
                    if (n > 0)
                        src[static_cast<std::size_t>(n) % 2][size / 2] = value;
                    for (const auto& [name, run] : forms)
                    {
                        const std::string what = std::string(name) + (flushed ? " flushed" : "") +
                                                 " limit=" + std::to_string(limit) + " n=" + std::to_string(n) +
                                                 " odd=" + std::to_string(value);
                        std::vector<float> once[2] = {std::vector<float>(size), std::vector<float>(size)};
                        const float peak = run(once[0].data(), once[1].data(), src[0].data(), src[1].data(), n, limit);
                        // Again in place, and again from the clamped block into buffers of its own.
                        std::vector<float> twice[2] = {once[0], once[1]};
                        const float inPlace = run(twice[0].data(), twice[1].data(), twice[0].data(), twice[1].data(), n, limit);
                        GuardedBuffer<float> apart0(size), apart1(size);
                        const float outOfPlace = run(apart0.Data(), apart1.Data(), once[0].data(), once[1].data(), n, limit);
                        ASSERT_TRUE(apart0.GuardsIntact() && apart1.GuardsIntact()) << what;
                        // The returned peak has to describe the samples written, not those read.
                        // With limit 1 and a sample of 2, a peak of the input would be 2 on the
                        // first clamp and 1 on the second.
                        ASSERT_TRUE(SameValue(inPlace, peak) && SameValue(outOfPlace, peak)) << "peak " << what;
                        for (std::size_t i = 0; i < size; ++i)
                            for (std::size_t c = 0; c < 2; ++c)
                            {
                                // Stricter than SameValue: even the bits of a NaN must stay.
                                // Comparing bytes also keeps the floating-point mode out of it,
                                // since with denormals taken as zero an ordinary comparison would
                                // call a denormal equal to 0.
                                ASSERT_TRUE(std::memcmp(&twice[c][i], &once[c][i], sizeof(float)) == 0)
                                    << "in place, channel " << c << " at " << i << " " << what;
                                const float apart = (c == 0 ? apart0 : apart1).Data()[i];
                                ASSERT_TRUE(std::memcmp(&apart, &once[c][i], sizeof(float)) == 0)
                                    << "apart, channel " << c << " at " << i << " " << what;
                            }
                    }
                }
        }
}

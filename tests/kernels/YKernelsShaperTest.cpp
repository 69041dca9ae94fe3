#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/shapers/YWaveShaper.h"
#include "kernels/shapers/detail/YShaperMath.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelEmulation.h"
#include "tests/kernels/detail/KernelLaneSine.h"
#include "tests/kernels/detail/KernelShaperOracle.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include <xmmintrin.h>

using namespace KernelTest;

namespace
{

// Family-and-variant flags in the selector's order: antialiased, thresholdActive, folder.
struct Flags
{
    bool m_antialiased;
    bool m_thresholdActive;
    bool m_folder;
};

constexpr Flags kVariants[] = {{false, false, false}, {false, false, true}, {false, true, false},
                               {false, true, true},   {true, false, false}};

YShaperBlockKernel SelectFor(Variant variant, const Flags& f, int32_t type)
{
    switch (variant)
    {
    case Variant::Reference:
        return YKernelReference::SelectShaperKernel(f.m_antialiased, f.m_thresholdActive, f.m_folder, type);
    case Variant::Sse2:
        return YKernelsSse2::SelectShaperKernel(f.m_antialiased, f.m_thresholdActive, f.m_folder, type);
    case Variant::Table:
        break;
    }
    return YKernels::SelectShaperKernel(f.m_antialiased, f.m_thresholdActive, f.m_folder, type);
}

// A record configured for the variant: antialiased ones without threshold, threshold ones at 0.25.
YWaveShaper RecordFor(int32_t type, const Flags& f, float mix, float even)
{
    YWaveShaper shaper;
    shaper.Setup(type, f.m_thresholdActive ? 0.25 : 0.0, true, f.m_antialiased);
    shaper.m_mix = mix;
    shaper.m_evenHarmonics = even;
    return shaper;
}

// One block at an offset through an expected kernel and the kernel under test, the latter also in
// place, each from a fresh channel memory.
struct BlockRun
{
    BlockRun(const YWaveShaper& shaper, YShaperBlockKernel expectedKernel, YShaperBlockKernel kernel,
             const float* source, int32_t n, int32_t offset)
        : m_expected(static_cast<size_t>(n) + 4), m_actual(static_cast<size_t>(n) + 4),
          m_inPlace(static_cast<size_t>(n) + 4), m_offset(offset)
    {
        const float* in = source + offset;
        std::copy(in, in + n, m_inPlace.Data() + offset);
        expectedKernel(&shaper, &m_expectedState, in, m_expected.Data() + offset, n);
        kernel(&shaper, &m_actualState, in, m_actual.Data() + offset, n);
        kernel(&shaper, &m_inPlaceState, m_inPlace.Data() + offset, m_inPlace.Data() + offset, n);
    }

    bool GuardsIntact() const { return m_actual.GuardsIntact() && m_inPlace.GuardsIntact(); }
    float Expected(int32_t i) const { return m_expected.Data()[m_offset + i]; }
    float Actual(int32_t i) const { return m_actual.Data()[m_offset + i]; }
    float InPlace(int32_t i) const { return m_inPlace.Data()[m_offset + i]; }

    GuardedBuffer<float> m_expected;
    GuardedBuffer<float> m_actual;
    GuardedBuffer<float> m_inPlace;
    int32_t m_offset;
    YShaperChannelState m_expectedState;
    YShaperChannelState m_actualState;
    YShaperChannelState m_inPlaceState;
};

// The AVX-512 column's antialiased kernel of a group, as its oracle takes its steps
// (tests/kernels/detail/KernelShaperOracle.h).
template <ShaperOracle::Group G>
void Avx512AntialiasedKernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output,
                             int32_t frames)
{
    ShaperOracle::AntialiasedBlock(G, *s, *state, input, output, frames);
}

// Avx512AntialiasedKernel of a shape type of the column's own antialiased kernels (1, 2, 4 to 8).
YShaperBlockKernel Avx512AntialiasedKernelOf(int32_t type)
{
    using ShaperOracle::Group;
    constexpr YShaperBlockKernel kKernels[] = {
        &Avx512AntialiasedKernel<Group::Cubic>, &Avx512AntialiasedKernel<Group::Parabola>,
        &Avx512AntialiasedKernel<Group::Tanh>, &Avx512AntialiasedKernel<Group::RationalTangent>,
        &Avx512AntialiasedKernel<Group::Arctangent>};
    return kKernels[static_cast<int32_t>(ShaperOracle::GroupOfType(type))];
}

// The antiderivative of a family's unit curve as the AVX2 antialiased kernels form it, each product
// that meets a sum fused where the family's form fuses it: the sine's 1 - cos u and |u| - (pi/2 - 1);
// the cubic's p = fma(-0.0375, u u, 0.5), p = fma(-0.05, |u|, p), F = p u u and the line
// fma(|u|, f(d0), -0.31394781631824953); the parabola's fma(|u| (-1/3), u u, u u) and
// |u| + (-0.33333333333333326); the rational's 0.5 ln(fma(u, u, 1)) and
// fma(0.5, |u|, -0.15342640972002736); the tanh's ln cosh |u| and fma(|u|, tanh pi, -0.67956...);
// the rational tangent's fma(4/3, ln(fma(9, q, 27)), fma(q, 1/18, -4.394449155)) and
// |u| - 0.651607518834374; the arctangent's fma(|u|, atan |u|, -0.5 ln(fma(u, u, 1))) and
// fma(|u|, atan(2 pi), -1.8503844667068492).
template <int32_t F>
double PartAntiderivative(double u, bool inside)
{
    const double au = std::fabs(u);
    const double q = u * u;
    switch (F)
    {
    case YShaperMath::kSine:
        return inside ? 1.0 - std::cos(u) : au - 0.5707963267948966;
    case YShaperMath::kCubic:
    {
        double p = std::fma(-0.0375, q, 0.5);
        p = std::fma(-0.05, au, p);
        return inside ? p * q : std::fma(au, 0.7248232177119183, -0.31394781631824953);
    }
    case YShaperMath::kParabola:
        return inside ? std::fma(au * -0.3333333333333333, q, q) : au + -0.33333333333333326;
    case YShaperMath::kRational:
        return inside ? 0.5 * std::log(std::fma(u, u, 1.0)) : std::fma(0.5, au, -0.15342640972002736);
    case YShaperMath::kTanh:
        return inside ? std::log(std::cosh(au)) : std::fma(au, 0.99627207622075, -0.6795698613736127);
    case YShaperMath::kRationalTangent:
        return inside ? std::fma(1.3333333333333333, std::log(std::fma(9.0, q, 27.0)), std::fma(q, 0.05555555555555555, -4.394449155))
                      : au - 0.651607518834374;
    default:
        return inside ? std::fma(au, std::atan(au), -0.5 * std::log(std::fma(u, u, 1.0)))
                      : std::fma(au, 1.4129651365067377, -1.8503844667068492);
    }
}

// The AVX2 antialiased kernel of family F, one sample at a time: u = K x in double, F(u) by
// PartAntiderivative, the secant slope (F - F') / (u - u') where the inputs lie more than 1e-10
// apart, else the unit curve at the midpoint (every form's rule for a held input), a NaN input
// leaving the memory as it was; then g = slope (as float) times the output gain and the fused mix
// fma(fma(m m, even, g - x), mix, x) with m = min(|g|, |g - x|), the record's input gain and clamp.
template <int32_t F>
void Avx2AntialiasedKernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output,
                           int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i)
    {
        const float x = YShaperMath::ReadInput(*s, input[i]);
        const double un = static_cast<double>(x) * YShaperMath::kUnitScale[F];
        if (un == un)
        {
            const double fn = PartAntiderivative<F>(un, std::fabs(x) <= 1.0f);
            const double du = un - state->m_u;
            state->m_y = std::fabs(du) > 1e-10 ? (fn - state->m_f) / du : YShaperMath::UnitCurve<F>(0.5 * (un + state->m_u));
            state->m_u = un;
            state->m_f = fn;
        }
        const float g = static_cast<float>(state->m_y) * s->m_outputGain;
        const float diff = g - x;
        const float m = std::fmin(std::fabs(g), std::fabs(diff));
        output[i] = YShaperMath::WriteOutput(*s, std::fma(std::fma(m * m, s->m_evenHarmonics, diff), s->m_mix, x));
    }
}

YShaperBlockKernel Avx2AntialiasedKernelOf(int32_t type)
{
    constexpr YShaperBlockKernel kKernels[YShaperMath::kFamilyCount] = {
        &Avx2AntialiasedKernel<YShaperMath::kSine>,       &Avx2AntialiasedKernel<YShaperMath::kCubic>,
        &Avx2AntialiasedKernel<YShaperMath::kParabola>,   &Avx2AntialiasedKernel<YShaperMath::kRational>,
        &Avx2AntialiasedKernel<YShaperMath::kTanh>,       &Avx2AntialiasedKernel<YShaperMath::kRationalTangent>,
        &Avx2AntialiasedKernel<YShaperMath::kArctangent>};
    return kKernels[YShaperMath::FamilyOf(type)];
}

// The computation whose bits an antialiased kernel gives at a level cap: the AVX2 form's own (the
// AVX-512 column runs it for "Soft 1" and "Soft 4"), else the AVX-512 column's own.
YShaperBlockKernel AntialiasedBitsAt(int32_t cap, int32_t type)
{
    return cap == 8 || type == 0 || type == 3 ? Avx2AntialiasedKernelOf(type) : Avx512AntialiasedKernelOf(type);
}

} // namespace

TEST(YKernelsShaperTest, SelectorRefusesTypesOutsideTheTable)
{
    for (Variant variant : {Variant::Reference, Variant::Sse2, Variant::Table})
        for (int32_t type : {9, -1, 1000})
            for (const Flags& f : kVariants)
                EXPECT_EQ(SelectFor(variant, f, type), nullptr) << type;
}

TEST(YKernelsShaperTest, FoldersShareTheKernelsOfTheirCurves)
{
    for (Variant variant : {Variant::Reference, Variant::Sse2, Variant::Table})
        for (const Flags& f : kVariants)
        {
            EXPECT_EQ(SelectFor(variant, f, 7), SelectFor(variant, f, 1));
            EXPECT_EQ(SelectFor(variant, f, 8), SelectFor(variant, f, 6));
        }
}

TEST(YKernelsShaperTest, AntialiasedSelectionIgnoresThresholdAndFolder)
{
    for (int32_t type = 0; type <= 8; ++type)
    {
        const YShaperBlockKernel first = YKernels::SelectShaperKernel(true, false, false, type);
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(YKernels::SelectShaperKernel(true, true, false, type), first);
        EXPECT_EQ(YKernels::SelectShaperKernel(true, false, true, type), first);
        EXPECT_EQ(YKernels::SelectShaperKernel(true, true, true, type), first);
    }
}

TEST(YKernelsShaperTest, FormsAgreeWithTheReferenceOverEveryFamilyAndVariant)
{
    constexpr size_t kPool = 4096 + 64;
    std::vector<float> source(kPool);
    Fill(source.data(), source.size(), 7u, 3.5, false);
    for (int32_t type = 0; type <= 6; ++type)
        for (const Flags& f : kVariants)
            for (float even : {0.0f, 0.7f})
                for (float mix : {1.0f, 0.6f})
                {
                    const YWaveShaper shaper = RecordFor(type, f, mix, even);
                    const YShaperBlockKernel reference = SelectFor(Variant::Reference, f, type);
                    for (Variant variant : {Variant::Sse2, Variant::Table})
                    {
                        const YShaperBlockKernel kernel = SelectFor(variant, f, type);
                        for (int32_t n : Lengths())
                            for (int32_t offset : Offsets())
                            {
                                const BlockRun run(shaper, reference, kernel, source.data(), n, offset);
                                ASSERT_TRUE(run.GuardsIntact());
                                for (int32_t i = 0; i < n; ++i)
                                {
                                    const float e = run.Expected(i);
                                    const float tolerance = 4e-6f * std::max(1.0f, std::fabs(e));
                                    ASSERT_NEAR(run.Actual(i), e, tolerance)
                                        << "type " << type << " variant " << f.m_antialiased << f.m_thresholdActive
                                        << f.m_folder << " n " << n << " i " << i;
                                    ASSERT_EQ(run.InPlace(i), run.Actual(i));
                                }
                                EXPECT_EQ(run.m_actualState.m_u, run.m_expectedState.m_u);
                                // The wide columns' antiderivatives fuse where the SSE2 form's
                                // round twice; their slopes hold the bits of their own steps
                                // (EveryLevelGivesTheBitsOfTheFormBelow).
                                if (variant == Variant::Sse2 || YKernelDispatch::ChooseForm() == YKernelForm::Sse2)
                                    EXPECT_EQ(run.m_actualState.m_y, run.m_expectedState.m_y);
                                else
                                    EXPECT_NEAR(run.m_actualState.m_y, run.m_expectedState.m_y,
                                                4e-6 * std::max(1.0, std::fabs(run.m_expectedState.m_y)));
                            }
                    }
                }
}

namespace
{

// The approximations keep every output within 16 units in the last place of the SSE2 form's (a
// few units of the curve, times output gains up to 4.4 and the mix); specials and NaN as the SSE2
// form has them.
void ExpectWithinApproximationBound(float e, float a, int32_t type, const Flags& f, int32_t n, int32_t offset, int32_t i)
{
    ASSERT_LE(UlpDistance(e, a), 16.0) << "type " << type << " variant " << f.m_thresholdActive << f.m_folder << " n "
                                       << n << " offset " << offset << " i " << i << ": " << e << " " << a;
}

} // namespace

namespace
{

using Selector = YShaperBlockKernel (*)(bool antialiased, bool thresholdActive, bool folder, int32_t type);

struct WideForm
{
    const char* m_name;
    Selector m_select;
};

// The selectors of the wide forms this processor runs: the AVX2 form, the AVX-512 form on the
// emulation (both need AVX2) and the native AVX-512 form.
std::vector<WideForm> WideForms()
{
    std::vector<WideForm> forms;
    const int32_t level = YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware());
    if (level >= 8)
    {
        forms.push_back({"AVX2", YKernelsAvx2::SelectShaperKernel});
        forms.push_back({"AVX-512 (emulated)", YKernelsAvx512Emulated::SelectShaperKernel});
    }
    if (level >= 9)
        forms.push_back({"AVX-512", YKernelsAvx512::SelectShaperKernel});
    return forms;
}

// The kernel whose bits an antialiased kernel of a wide form gives (AntialiasedBitsAt).
YShaperBlockKernel AntialiasedBitsOf(const WideForm& form, int32_t type)
{
    return AntialiasedBitsAt(form.m_select == YKernelsAvx2::SelectShaperKernel ? 8 : 9, type);
}

} // namespace

// Held runs of every length up to six (zeros, values inside and beyond the curve's range, steps
// below 1e-10), NaN and infinite samples inside runs, among noisy samples: the AVX2 and AVX-512
// antialiased kernels take the midpoint's curve value for a held input lane by lane where a
// one-sample computation does it sample by sample, so they must meet its memory on every split of
// the block, and its bits (AntialiasedBitsAt: the AVX2 form's fused antiderivatives, or the
// AVX-512 column's own steps).
TEST(YKernelsShaperTest, WideAntialiasedKernelsKeepTheirQuotientsOnHeldInputs)
{
    const std::vector<WideForm> forms = WideForms();
    if (forms.empty())
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    std::vector<float> noise(600);
    Fill(noise.data(), noise.size(), 17u, 2.0, false);
    const float inf = std::numeric_limits<float>::infinity();
    const float held[] = {0.0f, -0.0f, 0.5f, -0.25f, 1.0f, 3.0f, -2.0f, 1e-12f, 2e-12f, 1e-30f, 0.75f};
    std::vector<float> source;
    size_t k = 0;
    for (int32_t run = 1; source.size() < 4000; run = run % 6 + 1)
    {
        for (int32_t r = 0; r < run; ++r)
            source.push_back(held[k % std::size(held)]);
        source.push_back(noise[k % noise.size()]);
        if (k % 23 == 5)
            source.push_back(std::nanf(""));
        if (k % 31 == 7)
            source.push_back(k % 2 ? inf : -inf);
        ++k;
    }
    for (int32_t type = 0; type <= 8; ++type)
        for (float even : {0.0f, 0.7f})
            for (float mix : {1.0f, 0.6f})
            {
                const YWaveShaper shaper = RecordFor(type, kVariants[4], mix, even);
                for (const WideForm& form : forms)
                {
                    const YShaperBlockKernel sse2 = AntialiasedBitsOf(form, type);
                    const YShaperBlockKernel wide = form.m_select(true, false, false, type);
                    for (int32_t start : {0, 1, 2, 3, 5, 11})
                        for (int32_t n : Lengths())
                        {
                            if (static_cast<size_t>(start + n) > source.size())
                                continue;
                            std::vector<float> expected(source.begin() + start, source.begin() + start + n);
                            std::vector<float> actual = expected;
                            YShaperChannelState s1, s2;
                            // In place, as the shaper runs them.
                            sse2(&shaper, &s1, expected.data(), expected.data(), n);
                            wide(&shaper, &s2, actual.data(), actual.data(), n);
                            for (int32_t i = 0; i < n; ++i)
                            {
                                const float e = expected[static_cast<size_t>(i)];
                                const float a = actual[static_cast<size_t>(i)];
                                ASSERT_TRUE(std::memcmp(&e, &a, sizeof(e)) == 0 || (std::isnan(e) && std::isnan(a)))
                                    << form.m_name << " type " << type << " start " << start << " n " << n << " i " << i
                                    << ": " << e << " " << a;
                            }
                            ASSERT_EQ(std::memcmp(&s1, &s2, sizeof(s1)), 0) << form.m_name << " type " << type << " n " << n;
                        }
                }
            }
}

TEST(YKernelsShaperTest, SpecialValuesStayInsideTheBlock)
{
    std::vector<float> source(1100);
    Fill(source.data(), source.size(), 3u, 4.0, true);
    for (int32_t type = 0; type <= 6; ++type)
        for (const Flags& f : kVariants)
        {
            const YWaveShaper shaper = RecordFor(type, f, 1.0f, 0.5f);
            GuardedBuffer<float> out(source.size());
            YShaperChannelState state;
            SelectFor(Variant::Table, f, type)(&shaper, &state, source.data(), out.Data(),
                                               static_cast<int32_t>(source.size()));
            EXPECT_TRUE(out.GuardsIntact());
            // A NaN sample leaves the antialiasing memory usable: the last samples are finite.
            EXPECT_TRUE(std::isfinite(out.Data()[source.size() - 1]));
        }
}

TEST(YKernelsShaperTest, SineKernelWorkedValues)
{
    for (Variant variant : {Variant::Reference, Variant::Sse2})
    {
        YWaveShaper shaper;
        const YShaperBlockKernel kernel = SelectFor(variant, kVariants[0], 0);
        const float in[5] = {0.5f, -0.5f, 1.25f, 0.5f, -0.5f};
        float out[5];
        YShaperChannelState state;
        kernel(&shaper, &state, in, out, 5);
        EXPECT_FLOAT_EQ(out[0], 0.70710677f);
        EXPECT_FLOAT_EQ(out[1], -0.70710677f);
        EXPECT_EQ(out[2], 1.0f);
        shaper.m_evenHarmonics = 1.0f;
        kernel(&shaper, &state, in, out, 5);
        EXPECT_NEAR(out[0], 0.75f, 1e-6f);
        EXPECT_NEAR(out[1], -0.66421354f, 1e-6f);
        EXPECT_NEAR(out[3], 0.75f, 1e-6f);
        EXPECT_NEAR(out[4], -0.66421354f, 1e-6f);
    }
}

TEST(YKernelsShaperTest, SineStaysWithinItsBoundOverTheCurveRange)
{
    // The curve's arguments run from 0 to pi/2 and a few roundings beyond; the bound is the
    // polynomial's error there, against the sine taken in double.
    constexpr int32_t kSteps = 1 << 22;
    double largest = 0.0;
    for (int32_t i = 0; i <= kSteps; ++i)
    {
        const float t = static_cast<float>(1.5725 * i / kSteps);
        largest = std::max(largest, std::fabs(static_cast<double>(YShaperMath::Sine(t)) - std::sin(static_cast<double>(t))));
    }
    EXPECT_LE(largest, 1.2e-7);
    EXPECT_EQ(YShaperMath::Sine(0.0f), 0.0f);
    // Tiny arguments pass unchanged, as the sine's slope of 1 at 0 says.
    EXPECT_EQ(YShaperMath::Sine(1e-20f), 1e-20f);
}

TEST(YKernelsShaperTest, SineKernelFollowsTheExactCurveInEveryForm)
{
    // "Soft 1" normalised, threshold 0, fully wet: sin(pi/2 x) for |x| < 1. The bound adds to the
    // sine's own error the roundings of the argument (pi/2 x in float) and of the two output
    // scales.
    constexpr int32_t kCount = 1 << 16;
    std::vector<float> in(kCount);
    for (int32_t i = 0; i < kCount; ++i)
        in[static_cast<size_t>(i)] = static_cast<float>((i % 2 == 0 ? 1.0 : -1.0) * i / kCount);
    YWaveShaper shaper;
    shaper.Setup(0, 0.0, true, false);
    for (Variant variant : {Variant::Reference, Variant::Sse2, Variant::Table})
        for (const Flags& f : {kVariants[0], kVariants[1]})
        {
            std::vector<float> out(kCount);
            SelectFor(variant, f, 0)(&shaper, nullptr, in.data(), out.data(), kCount);
            double largest = 0.0;
            for (int32_t i = 0; i < kCount; ++i)
            {
                const double x = in[static_cast<size_t>(i)];
                largest = std::max(largest, std::fabs(out[static_cast<size_t>(i)] - std::sin(1.5707963267948966 * x)));
            }
            EXPECT_LE(largest, 3.5e-7) << static_cast<int>(variant) << f.m_folder;
        }
}

TEST(YKernelsShaperTest, ClampedKernelHoldsTheLevelFromOne)
{
    for (Variant variant : {Variant::Reference, Variant::Sse2})
        for (int32_t type = 0; type <= 6; ++type)
        {
            YWaveShaper shaper;
            shaper.Setup(type, 0.0, true, false);
            const float in[5] = {1.0f, -1.0f, 0.999f, 7.0f, -7.0f};
            float out[5];
            SelectFor(variant, kVariants[0], type)(&shaper, nullptr, in, out, 5);
            EXPECT_EQ(out[0], shaper.m_level);
            EXPECT_EQ(out[1], -shaper.m_level);
            YShaperChannelState state;
            EXPECT_NEAR(out[2], shaper.ProcessSample(state, 0.999f), 1e-6f);
            EXPECT_LE(std::fabs(out[2]), 1.0f);
            EXPECT_EQ(out[3], 1.0f);
            EXPECT_EQ(out[4], -1.0f);
        }
}

TEST(YKernelsShaperTest, FoldedKernelsReflectTheInput)
{
    for (Variant variant : {Variant::Reference, Variant::Sse2})
        for (int32_t type = 0; type <= 6; ++type)
        {
            // Folding of every family, including those Setup never folds (the sine among them).
            YWaveShaper shaper;
            shaper.Setup(type, 0.0, true, false);
            const YShaperBlockKernel folded = SelectFor(variant, kVariants[1], type);
            const float in[8] = {1.5f, -1.5f, 2.0f, 3.0f, 0.5f, -0.5f, 1.0f, 1.0f};
            float out[8];
            folded(&shaper, nullptr, in, out, 8);
            EXPECT_NEAR(out[0], out[4], 1e-6f) << type;
            EXPECT_NEAR(out[1], out[5], 1e-6f) << type;
            EXPECT_NEAR(out[2], 0.0f, 1e-6f) << type;
            EXPECT_NEAR(out[3], out[6], 1e-6f) << type;
        }
}

TEST(YKernelsShaperTest, ThresholdKernelIsContinuousAtTheThreshold)
{
    for (Variant variant : {Variant::Reference, Variant::Sse2})
    {
        YWaveShaper shaper;
        shaper.Setup(0, 0.25, true, false);
        const float in[4] = {0.25f, -0.25f, 0.2f, 0.2f};
        float out[4];
        SelectFor(variant, kVariants[2], 0)(&shaper, nullptr, in, out, 4);
        EXPECT_NEAR(out[0], 0.25f * shaper.m_outputGain, 1e-6f);
        EXPECT_NEAR(out[1], -0.25f * shaper.m_outputGain, 1e-6f);
        EXPECT_NEAR(out[2], 0.2f * shaper.m_outputGain, 1e-6f);
    }
}

TEST(YKernelsShaperTest, EmptyAndNegativeCountsTouchNothing)
{
    for (const Flags& f : kVariants)
    {
        const YWaveShaper shaper = RecordFor(1, f, 1.0f, 0.0f);
        const float in[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        float out[4] = {9.0f, 9.0f, 9.0f, 9.0f};
        YShaperChannelState state{1.0, 2.0, 3.0};
        for (int32_t n : {0, -5})
        {
            YKernels::SelectShaperKernel(f.m_antialiased, f.m_thresholdActive, f.m_folder, 1)(&shaper, &state, in, out, n);
            EXPECT_EQ(out[0], 9.0f);
            EXPECT_EQ(state.m_u, 1.0);
            EXPECT_EQ(state.m_f, 2.0);
            EXPECT_EQ(state.m_y, 3.0);
        }
    }
}

TEST(YKernelsShaperTest, TinyEvenWeightIsLeftOutOnlyByThePlainKernels)
{
    const float in[4] = {0.5f, -0.7f, 0.9f, 0.2f};
    YWaveShaper plain = RecordFor(4, kVariants[0], 1.0f, 5e-9f);
    YWaveShaper none = RecordFor(4, kVariants[0], 1.0f, 0.0f);
    float a[4], b[4];
    YKernels::SelectShaperKernel(false, false, false, 4)(&plain, nullptr, in, a, 4);
    YKernels::SelectShaperKernel(false, false, false, 4)(&none, nullptr, in, b, 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], b[i]);

    // The antialiased kernel applies the term at any weight: a large input shows it.
    YWaveShaper aa = RecordFor(4, kVariants[4], 1.0f, 1e-3f);
    YWaveShaper aaNone = RecordFor(4, kVariants[4], 1.0f, 0.0f);
    const float big[2] = {0.0f, 1000.0f};
    YShaperChannelState s1, s2;
    YKernels::SelectShaperKernel(true, false, false, 4)(&aa, &s1, big, a, 2);
    YKernels::SelectShaperKernel(true, false, false, 4)(&aaNone, &s2, big, b, 2);
    EXPECT_NE(a[1], b[1]);
}

TEST(YKernelsShaperTest, AntialiasedBlocksSplitAnywhereGiveTheSameOutput)
{
    std::vector<float> in(100);
    Fill(in.data(), in.size(), 5u, 1.5, false);
    for (int32_t type = 0; type <= 6; ++type)
    {
        const YWaveShaper shaper = RecordFor(type, kVariants[4], 0.8f, 0.3f);
        const YShaperBlockKernel kernel = YKernels::SelectShaperKernel(true, false, false, type);
        std::vector<float> whole(100), split(100);
        YShaperChannelState s1, s2;
        kernel(&shaper, &s1, in.data(), whole.data(), 100);
        kernel(&shaper, &s2, in.data(), split.data(), 37);
        kernel(&shaper, &s2, in.data() + 37, split.data() + 37, 63);
        for (int32_t i = 0; i < 100; ++i)
            ASSERT_EQ(whole[i], split[i]);
        EXPECT_EQ(s1.m_u, s2.m_u);
        EXPECT_EQ(s1.m_f, s2.m_f);
        EXPECT_EQ(s1.m_y, s2.m_y);
    }
}

TEST(YKernelsShaperTest, AntialiasedConstantInputSettlesOnTheCurve)
{
    // Cubic family, x = 0.5: u = 0.5 kU. The step from the zeroed state averages the curve over
    // 0..u, F(u) / u with F(u) = u^2 (0.5 - 0.05 u - 0.0375 u^2); every later sample of the steady
    // input is the curve itself, f(u) = u - 0.15 u^2 - 0.15 u^3.
    const YWaveShaper shaper = RecordFor(1, kVariants[4], 1.0f, 0.0f);
    const double u = 0.5 * 1.1941918983186133;
    const double quotient = u * (0.5 - 0.05 * u - 0.0375 * u * u);
    const double curve = u - 0.15 * u * u - 0.15 * u * u * u;
    const float in[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (Variant variant : {Variant::Reference, Variant::Sse2, Variant::Table})
    {
        float out[6];
        YShaperChannelState state;
        SelectFor(variant, kVariants[4], 1)(&shaper, &state, in, out, 6);
        EXPECT_NEAR(out[0], static_cast<float>(quotient) * shaper.m_outputGain, 1e-6f);
        for (int32_t i = 1; i < 6; ++i)
            EXPECT_NEAR(out[i], static_cast<float>(curve) * shaper.m_outputGain, 1e-6f) << i;
    }
}

TEST(YKernelsShaperTest, InputGainAndClampInTheKernelGiveAScaledCopyAndTheClampSlot)
{
    // A record's input gain and output clamp against a scaled copy of the input, the kernel
    // without either, then the Clamp slot: every family and variant, every form, the bits.
    constexpr size_t kPool = 4096 + 64;
    std::vector<float> source(kPool);
    Fill(source.data(), source.size(), 23u, 1.6, true);
    const bool avx2 = YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8;
    for (int32_t type = 0; type <= 8; ++type)
        for (const Flags& f : kVariants)
            for (const bool applyGain : {false, true})
                for (const bool clamp : {false, true})
                    for (float even : {0.0f, 0.7f})
                    {
                        YWaveShaper shaper = RecordFor(type, f, 0.6f, even);
                        for (int32_t form = 0; form < (avx2 ? 4 : 3); ++form)
                        {
                            const Variant variants[3] = {Variant::Reference, Variant::Sse2, Variant::Table};
                            const YShaperBlockKernel kernel =
                                form == 3 ? YKernelsAvx2::SelectShaperKernel(f.m_antialiased, f.m_thresholdActive,
                                                                            f.m_folder, type)
                                          : SelectFor(variants[form], f, type);
                            for (int32_t n : Lengths())
                                for (int32_t offset : Offsets())
                                {
                                    const float* in = source.data() + offset;
                                    std::vector<float> expected(in, in + n);
                                    if (applyGain)
                                        for (float& x : expected)
                                            x *= 1.7f;
                                    YShaperChannelState s1, s2, s3;
                                    shaper.m_applyInputGain = false;
                                    shaper.m_clampOutput = false;
                                    kernel(&shaper, &s1, expected.data(), expected.data(), n);
                                    if (clamp)
                                        YKernels::Clamp(expected.data(), expected.data(), n, -1.0f, 1.0f);
                                    shaper.m_inputGain = 1.7f;
                                    shaper.m_applyInputGain = applyGain;
                                    shaper.m_clampOutput = clamp;
                                    GuardedBuffer<float> actual(static_cast<size_t>(n) + 4);
                                    kernel(&shaper, &s2, in, actual.Data() + offset, n);
                                    ASSERT_TRUE(actual.GuardsIntact());
                                    std::vector<float> inPlace(in, in + n);
                                    kernel(&shaper, &s3, inPlace.data(), inPlace.data(), n);
                                    for (int32_t i = 0; i < n; ++i)
                                    {
                                        const float e = expected[static_cast<size_t>(i)];
                                        const float a = actual.Data()[offset + i];
                                        const float p = inPlace[static_cast<size_t>(i)];
                                        ASSERT_TRUE((std::memcmp(&e, &a, sizeof(e)) == 0 || (std::isnan(e) && std::isnan(a))) &&
                                                    (std::memcmp(&a, &p, sizeof(a)) == 0 || (std::isnan(a) && std::isnan(p))))
                                            << "form " << form << " type " << type << " variant " << f.m_antialiased
                                            << f.m_thresholdActive << f.m_folder << " gain " << applyGain << " clamp "
                                            << clamp << " n " << n << " i " << i << ": " << e << " " << a;
                                    }
                                    EXPECT_EQ(std::memcmp(&s1, &s2, sizeof(s1)), 0);
                                }
                        }
                    }
}

TEST(YKernelsShaperTest, Avx2TangentAndArctangentLanesFollowTheirCurves)
{
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 8)
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    // Normalised, no threshold, full mix: type 4 gives tanh(pi v) / tanh(pi), type 6 gives
    // atan(2 pi v) / atan(2 pi), both 1 from full scale on. Sixteen samples, so all of them go
    // through the eight-lane steps, across both branches of each approximation.
    const float input[16] = {0.5f,  -0.25f, 0.75f, 1.0f,      3.0f,       0.0f,  -0.0f,  0.199f,
                             0.2f,  -0.05f, 1e-6f, -0.0625f, 0.13262912f, 0.9f, -0.99f, 0.3841f};
    for (int32_t type : {4, 6})
    {
        YWaveShaper shaper;
        shaper.Setup(type, 0.0, true, false);
        shaper.m_mix = 1.0f;
        shaper.m_evenHarmonics = 0.0f;
        const YShaperBlockKernel kernel = YKernelsAvx2::SelectShaperKernel(false, false, false, type);
        float output[16];
        YShaperChannelState state;
        kernel(&shaper, &state, input, output, 16);
        const double pi = 3.141592653589793;
        for (int32_t i = 0; i < 16; ++i)
        {
            const double v = std::fabs(static_cast<double>(input[i]));
            const double curve = v >= 1.0 ? 1.0
                                 : type == 4 ? std::tanh(pi * v) / std::tanh(pi)
                                             : std::atan(2.0 * pi * v) / std::atan(2.0 * pi);
            const float expected = static_cast<float>(input[i] < 0.0f ? -curve : curve);
            EXPECT_LE(UlpDistance(expected, output[i]), 16.0)
                << "type " << type << " x " << input[i] << ": " << expected << " " << output[i];
            if (input[i] != 0.0f)
            {
                EXPECT_EQ(std::signbit(output[i]), std::signbit(input[i])) << "type " << type << " x " << input[i];
            }
        }
    }
}

TEST(YKernelsShaperTest, Avx512SelectorMapsEveryRequest)
{
    for (const WideForm& form : WideForms())
    {
        if (form.m_select == YKernelsAvx2::SelectShaperKernel)
            continue;
        for (int32_t type : {9, 100, -1})
            for (const Flags& f : kVariants)
                EXPECT_EQ(form.m_select(f.m_antialiased, f.m_thresholdActive, f.m_folder, type), nullptr) << form.m_name;
        std::vector<YShaperBlockKernel> plain;
        for (int32_t type = 0; type <= 8; ++type)
        {
            const YShaperBlockKernel antialiased = form.m_select(true, false, false, type);
            ASSERT_NE(antialiased, nullptr);
            for (bool threshold : {false, true})
                for (bool folder : {false, true})
                {
                    EXPECT_EQ(form.m_select(true, threshold, folder, type), antialiased);
                    const YShaperBlockKernel kernel = form.m_select(false, threshold, folder, type);
                    ASSERT_NE(kernel, nullptr);
                    if (type <= 6)
                        plain.push_back(kernel);
                    else
                        EXPECT_EQ(kernel, form.m_select(false, threshold, folder, type == 7 ? 1 : 6));
                }
            // The sine and rational families keep their AVX2 antialiased kernels; the others
            // have their own.
            const bool ownForm = type != 0 && type != 3;
            EXPECT_EQ(antialiased == YKernelsAvx2::SelectShaperKernel(true, false, false, type), !ownForm)
                << form.m_name << " type " << type;
        }
        std::vector<YShaperBlockKernel> distinct = plain;
        std::sort(distinct.begin(), distinct.end());
        EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << form.m_name;
    }
}

namespace
{

// The shaper records of the cross-form harness: every threshold kind (none, a quarter, one whose
// fold scale the set-up caps), mix and even weight, with and without the input gain and the clamp
// that the block kernels apply as they read and write.
std::vector<YWaveShaper> HarnessRecords(int32_t type, const Flags& f)
{
    std::vector<YWaveShaper> records;
    const std::vector<double> thresholds =
        f.m_antialiased ? std::vector<double>{0.0} : std::vector<double>{0.0, 0.25, 0.999995};
    for (double threshold : thresholds)
        for (float even : {0.0f, 0.7f})
            for (float mix : {1.0f, 0.6f})
                for (int32_t road = 0; road < 3; ++road)
                {
                    YWaveShaper shaper;
                    shaper.Setup(type, threshold, true, f.m_antialiased);
                    shaper.m_mix = mix;
                    shaper.m_evenHarmonics = even;
                    shaper.m_applyInputGain = road >= 1;
                    shaper.m_inputGain = 1.7f;
                    shaper.m_clampOutput = road == 2;
                    records.push_back(shaper);
                }
    return records;
}

} // namespace

// A wide column's lanes against the form below: within the approximations' bound, or within 1e-4
// of magnitudes up to 1 (relative above): the SSE2 sine family's polynomial, which the lane sine
// replaces, strays that far from the sine on the arguments up to 2 pi / 3 that the plain kernels
// meet with the harness's knee records.
void ExpectWithinTheLanesBound(float e, float a, int32_t type, const Flags& f, int32_t n, int32_t offset, int32_t i)
{
    if (std::isnan(e) && std::isnan(a))
        return;
    ASSERT_TRUE(UlpDistance(e, a) <= 16.0 || std::fabs(e - a) <= 1e-4f * std::max(1.0f, std::fabs(e)))
        << "type " << type << " variant " << f.m_thresholdActive << f.m_folder << " n " << n << " offset " << offset
        << " i " << i << ": " << e << " " << a;
}

// The families whose AVX-512 lanes divide by the reciprocal estimate (rational, hyperbolic tangent,
// rational tangent, arctangent: types 3 to 6 and 8), whose low bits are the processor's.
bool DividesByTheEstimate(int32_t type)
{
    return type >= 3 && type != 7;
}

// The table's shaper kernels at every level this processor has (and the emulated AVX-512 column)
// against the form of the level below them: the AVX2 and AVX-512 plain kernels do their own
// arithmetic in every step (held to the lanes' bound of the form below, and to the bits of the
// computation they give by Avx2PlainKernelsDoTheirColumnsOwnArithmeticInEveryStep and
// Avx512PlainKernelsDoTheirColumnsOwnArithmeticInEveryStep), the antialiased ones the bits of
// their own steps (AntialiasedBitsAt). Lengths 0 to 67 and
// longer, offsets 0 to 3, in place, NaN, infinities, denormals and signed zeros, the memory of the
// antialiased kernels.
TEST(YKernelsShaperTest, EveryLevelGivesTheBitsOfTheFormBelow)
{
    constexpr size_t kPool = 4096 + 64;
    std::vector<float> source(kPool);
    Fill(source.data(), source.size(), 19u, 2.5, true);
    for (int32_t cap : LevelCaps())
    {
        LevelCapScope scope(cap);
        const Selector below = cap >= 9 ? YKernelsAvx2::SelectShaperKernel : YKernelsSse2::SelectShaperKernel;
        for (int32_t type = 0; type <= 8; ++type)
            for (const Flags& f : kVariants)
                for (const YWaveShaper& shaper : HarnessRecords(type, f))
                {
                    const YShaperBlockKernel expectedKernel =
                        f.m_antialiased && cap >= 8
                            ? AntialiasedBitsAt(cap, type)
                            : below(f.m_antialiased, f.m_thresholdActive, f.m_folder, type);
                    const YShaperBlockKernel kernel =
                        YKernels::SelectShaperKernel(f.m_antialiased, f.m_thresholdActive, f.m_folder, type);
                    for (int32_t n : Lengths())
                        for (int32_t offset : Offsets())
                        {
                            const BlockRun run(shaper, expectedKernel, kernel, source.data(), n, offset);
                            ASSERT_TRUE(run.GuardsIntact());
                            for (int32_t i = 0; i < n; ++i)
                            {
                                const float e = run.Expected(i);
                                const float a = run.Actual(i);
                                const float p = run.InPlace(i);
                                ASSERT_TRUE(std::memcmp(&a, &p, sizeof(a)) == 0 || (std::isnan(a) && std::isnan(p)));
                                if (cap >= 8 && !f.m_antialiased)
                                {
                                    // The SSE2 sine family's polynomial is no sine beyond arguments
                                    // of about 2 pi / 3 (the capped knee's scale), the lane sine is;
                                    // and it keeps an infinite folded input infinite, where the lane
                                    // sine makes it NaN (which the clamp holds at 0, not at 1). A
                                    // magnitude of 2^31 and more folds to 0 in the wide columns,
                                    // to the SSE2 form's sum with the conversion's -2^31.
                                    const float x = source[static_cast<size_t>(offset + i)];
                                    if (type == 0 && (shaper.m_scaleA > 2.1f || !std::isfinite(x)))
                                        continue;
                                    if (f.m_folder && !(std::fabs(x) * 1.7f * shaper.m_foldScale < 2147483648.0f))
                                        continue;
                                    ExpectWithinTheLanesBound(e, a, type, f, n, offset, i);
                                    continue;
                                }
                                ASSERT_TRUE(std::memcmp(&e, &a, sizeof(e)) == 0 || (std::isnan(e) && std::isnan(a)))
                                    << "level " << cap << " type " << type << " variant " << f.m_antialiased
                                    << f.m_thresholdActive << f.m_folder << " n " << n << " offset " << offset << " i "
                                    << i << ": " << e << " " << a;
                            }
                            ASSERT_EQ(std::memcmp(&run.m_expectedState, &run.m_actualState, sizeof(YShaperChannelState)), 0)
                                << "level " << cap << " type " << type;
                        }
                }
        // Where the processor has AVX-512, its native kernels give the emulated ones' bits, but where
        // a quotient takes the reciprocal estimate (held to the approximations' bound there).
        if (cap == kEmulatedAvx512Level && YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 9)
            for (int32_t type = 0; type <= 8; ++type)
                for (const Flags& f : kVariants)
                    for (const YWaveShaper& shaper : HarnessRecords(type, f))
                    {
                        const int32_t n = 1000;
                        std::vector<float> native(n), emulated(n);
                        YShaperChannelState s1, s2;
                        YKernelsAvx512::SelectShaperKernel(f.m_antialiased, f.m_thresholdActive, f.m_folder, type)(
                            &shaper, &s1, source.data(), native.data(), n);
                        YKernelsAvx512Emulated::SelectShaperKernel(f.m_antialiased, f.m_thresholdActive, f.m_folder,
                                                                   type)(&shaper, &s2, source.data(), emulated.data(), n);
                        for (int32_t i = 0; i < n; ++i)
                        {
                            if (!f.m_antialiased && DividesByTheEstimate(type))
                            {
                                ExpectWithinApproximationBound(emulated[i], native[i], type, f, n, 0, i);
                                continue;
                            }
                            ASSERT_TRUE(std::memcmp(&native[i], &emulated[i], sizeof(float)) == 0 ||
                                        (std::isnan(native[i]) && std::isnan(emulated[i])))
                                << "type " << type << " i " << i;
                        }
                        ASSERT_EQ(std::memcmp(&s1, &s2, sizeof(s1)), 0);
                    }
    }
}

namespace
{

// The kind of step of the wide plain kernels a sample falls in: sixteen lanes (AVX-512 only), eight
// or four lanes, or one sample.
enum class Step
{
    Wide,
    Narrow,
    One
};

// The step of sample i of n in a column whose widest step takes `widest` lanes (16 or 8).
Step StepOf(int32_t i, int32_t n, int32_t widest = 16)
{
    const int32_t wide = widest == 16 ? n / 16 * 16 : 0;
    if (i < wide)
        return Step::Wide;
    return i < wide + ((n - wide) & ~3) ? Step::Narrow : Step::One;
}

// Where the 12-bit estimate of the eight- and four-lane steps comes from: the processor's (its
// scalar instruction gives the bits of its vector one), or the exact reciprocal rounded, the
// estimate without error, to which the bound of the refined estimate is held.
bool s_exactNarrowEstimate = false;

// n / d as the step forms it: one sample divides exactly; the lanes take the reciprocal estimate r
// (the emulated column's 14-bit estimate is the exact quotient 1 / d, the 12-bit one the
// processor's, which its scalar instruction gives too) and q = fma(-e, r, q0) with q0 = n r,
// e = fma(d, q0, -n).
float NarrowEstimate(float d)
{
    return s_exactNarrowEstimate ? 1.0f / d : _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
}

float DivideIn(Step step, float n, float d)
{
    if (step == Step::One)
        return n / d;
    const float r = step == Step::Wide ? 1.0f / d : NarrowEstimate(d);
    const float q0 = n * r;
    return std::fma(-std::fma(d, q0, -n), r, q0);
}

float WithSign(float magnitude, float sign)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(magnitude) ^ (std::bit_cast<uint32_t>(sign) & 0x80000000u));
}

// The lanes' tanh: the odd polynomial up to 0.625, 1 - 2 / (1 + e^(2w)) above it by the Taylor
// polynomial times 2^n and the estimate's Newton step, 1 from 2w = 87.3 or beyond 44.4.
float LaneTanh(float z, Step step)
{
    if (std::isnan(z))
        return z;
    const float w = std::fabs(z);
    const float w2 = w * w;
    const float w4 = w2 * w2;
    const float w8 = w4 * w4;
    float lo = std::fma(0.133314416f, w2, -0.333332807f);
    lo = std::fma(w8, -0.00570498873f, lo);
    const float hi = std::fma(0.020639088f, w2, -0.0537397154f);
    const float small = std::fma(w * w2, std::fma(hi, w4, lo), w);
    const float n = std::nearbyint(w * 2.88539004f);
    float r = std::fma(n, -0.693359375f, w + w);
    r = std::fma(n, 0.000212194442f, r);
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float p1 = std::fma(0.166666672f, r, 0.5f);
    const float p2 = std::fma(std::fma(0.000198412701f, r, 0.00138888892f), r4, p1);
    const float p3 = std::fma(std::fma(0.00833333377f, r, 0.0416666679f), r2, p2);
    const float p = std::fma(p3, r2, r);
    const float power = std::bit_cast<float>(std::bit_cast<uint32_t>(n + 8388735.0f) << 23);
    const float den = std::fma(p, power, power) + 1.0f;
    const float rc = step == Step::Wide ? 1.0f / den : NarrowEstimate(den);
    const float q0 = rc * -2.0f;
    float t = w <= 0.625f ? small : std::fma(-std::fma(den, q0, 2.0f), rc, q0) + 1.0f;
    if (w + w >= 87.3f || w > 44.4f)
        t = 1.0f;
    return WithSign(t, z);
}

// The lanes' arctangent: |z| in three ranges, the quotient by the estimate's Newton step, the odd
// polynomial, the range's offset; +-inf to +-pi/2.
float LaneAtan(float z, Step step)
{
    if (std::isnan(z))
        return z;
    const float w = std::fabs(z);
    const bool upTo = w <= 2.4142137f;
    const bool from = w >= 0.41421357f;
    const float y = DivideIn(step, (from ? -1.0f : 0.0f) + (upTo ? w : 0.0f), (from ? w : 0.0f) + (upTo ? 1.0f : 0.0f));
    const float offset = from && !upTo ? 1.5707964f : from ? 0.7853982f : 0.0f;
    const float q = y * y;
    const float p = std::fma(std::fma(0.080537446f, q, -0.13877685f), q * q, std::fma(0.19977711f, q, -0.3333295f));
    const float a = std::isinf(w) ? 1.5707964f : std::fma(q * y, p, y) + offset;
    return WithSign(a, z);
}

// The curve of the frame's families (sine, cubic, tanh, arctangent) as the step takes it.
float FrameCurve(int32_t type, float h, Step step)
{
    const YShaperMath::Family family = static_cast<YShaperMath::Family>(YShaperMath::FamilyOf(type));
    if (family == YShaperMath::kSine)
        return step == Step::One ? std::sin(h) : LaneSine(h);
    if (family == YShaperMath::kCubic)
    {
        if (step == Step::One)
        {
            const float c = (h * h) * 0.15f;
            return h + std::fma(-h, c, -c);
        }
        const float c = (h * h) * -0.15f;
        return std::fma(h, c, c + h);
    }
    if (family == YShaperMath::kTanh)
        return step == Step::One ? std::tanh(h) : LaneTanh(h, step);
    return step == Step::One ? std::atan(h) : LaneAtan(h, step);
}

// The fold: n = trunc(t) (-2^31 beyond the 32-bit range and for NaN), f = t - trunc(t).
float FoldOf(float t)
{
    const int32_t n = t < 2147483648.0f && t >= -2147483648.0f ? static_cast<int32_t>(t) : INT32_MIN;
    const float f = t - std::trunc(t);
    return (n & 1) != 0 ? 1.0f - f : f;
}

// A wide column's plain kernel's unsigned shaped value of the magnitude a of a sample in the given
// step (the AVX2 and the AVX-512 column take the same steps but the sixteen-lane one), for the family of type and the selector's flags: the frame's four maps with G formed once,
// the fused knee and each family's own formulas, the one-sample step with the library's functions
// and exact quotients, the fold only above 1 there and the threshold's argument unfolded up to 1.
float WideMagnitude(const YWaveShaper& s, int32_t type, bool threshold, bool folder, float a, Step step)
{
    const int32_t family = YShaperMath::FamilyOf(type);
    const float G = s.m_scaleB * s.m_outputGain;
    const float k = std::fma(-s.m_threshold, s.m_scaleA, s.m_scaleA);
    const float span = 1.0f - s.m_threshold;
    const bool one = step == Step::One;
    // The tests, in the lanes' order: the level from 1 on, the line below the threshold.
    if (!folder && !(a < 1.0f) && !(threshold && a < s.m_threshold))
        return s.m_level;
    if (threshold && a < s.m_threshold)
        return a * s.m_outputGain;
    // The folded magnitude and the threshold's distance (folded above 1 in the one-sample step,
    // from the threshold on in the lanes).
    const float u = one && a <= 1.0f ? a : FoldOf(a);
    const float folded = FoldOf((a - s.m_threshold) * s.m_foldScale);
    const float distance = !folder ? a - s.m_threshold : one && a <= 1.0f ? a - s.m_threshold : folded * span;
    if (family == YShaperMath::kParabola)
    {
        if (!threshold && !folder)
        {
            const float t = std::fma(s.m_scaleA, a, -1.0f);
            return std::fma(-(t * t), G, G);
        }
        if (!threshold)
        {
            const float t = std::fma(u, s.m_scaleA, -1.0f);
            return step == Step::Wide ? std::fma(-(t * t), G, G) : std::fma(-t, t, 1.0f) * G;
        }
        const float t = std::fma(distance, s.m_scaleA, -1.0f);
        return std::fma(-std::fma(t, t, -1.0f), s.m_scaleB, s.m_threshold) * s.m_outputGain;
    }
    if (family == YShaperMath::kRational)
    {
        const auto quotient = [&](float n, float t) {
            const float p = s.m_scaleA * t;
            return DivideIn(step, n, std::fma(p, p, 1.0f));
        };
        if (!threshold)
        {
            const float m = folder ? u : a;
            return quotient(s.m_outputGain * m, m);
        }
        return (quotient(distance, distance) + s.m_threshold) * s.m_outputGain;
    }
    if (family == YShaperMath::kRationalTangent)
    {
        const auto quotient = [&](float d, float scale) {
            const float q = d * d;
            return DivideIn(step, (scale * d) * (q + 27.0f), std::fma(q, 9.0f, 27.0f));
        };
        if (!threshold)
            return quotient(s.m_scaleA * (folder ? u : a), G);
        const float d = folder && !(one && a <= 1.0f) ? (one ? (folded * span) * s.m_scaleA : folded * k)
                                                    : distance * s.m_scaleA;
        return (quotient(d, s.m_scaleB) + s.m_threshold) * s.m_outputGain;
    }
    if (!threshold)
    {
        const float curve = FrameCurve(type, s.m_scaleA * (folder ? u : a), step);
        // The one-sample folded step scales by the output scale, then the gain (the cubic by G).
        if (one && folder && family != YShaperMath::kCubic)
            return (curve * s.m_scaleB) * s.m_outputGain;
        return curve * G;
    }
    const float h = folder && !(one && a <= 1.0f) ? (one ? (folded * span) * s.m_scaleA : folded * k)
                                                : distance * s.m_scaleA;
    return std::fma(FrameCurve(type, h, step), s.m_scaleB, s.m_threshold) * s.m_outputGain;
}

// A wide column's plain kernel's output for the sample x in the given step: the input gain, the
// shaped value with x's sign, the mix with the even term (fma(mix, fma(m m, even, y), x (1 - mix))
// in the lanes, fma(fma(m m, even, y - x), mix, x) in the one-sample step) and the clamp.
float WidePlainOutput(const YWaveShaper& s, int32_t type, bool threshold, bool folder, float x, Step step)
{
    x = YShaperMath::ReadInput(s, x);
    const float magnitude = WideMagnitude(s, type, threshold, folder, std::fabs(x), step);
    const float y = x < 0.0f ? -magnitude : magnitude;
    const bool even = static_cast<double>(s.m_evenHarmonics) > 1e-8;
    const float m = std::fmin(std::fabs(y), std::fabs(y - x));
    float out;
    if (step == Step::One)
        out = even ? std::fma(std::fma(m * m, s.m_evenHarmonics, y - x), s.m_mix, x) : std::fma(s.m_mix, y - x, x);
    else
        out = std::fma(s.m_mix, even ? std::fma(m * m, s.m_evenHarmonics, y) : y, x * (1.0f - s.m_mix));
    return YShaperMath::WriteOutput(s, out);
}

} // namespace

// The AVX-512 column's plain kernels, emulated and native, on every family, variant, threshold
// kind, mix, even weight, input gain and clamp, over lengths whose blocks end in every kind of
// step: each sample gets the bits of the column's own computation in its step (the sixteen-lane,
// the eight- and four-lane or the one-sample form). The native column's sixteen-lane quotients
// take the processor's 14-bit estimate, whose low bits the emulated one does not have: there the
// families that divide are held to the emulated column within the estimate's bound by
// EveryLevelGivesTheBitsOfTheFormBelow.
TEST(YKernelsShaperTest, Avx512PlainKernelsDoTheirColumnsOwnArithmeticInEveryStep)
{
    const int32_t level = YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware());
    if (level < 8)
        GTEST_SKIP() << "no AVX2 on this processor (the emulated column needs it)";
    struct Column
    {
        const char* m_name;
        Selector m_select;
        bool m_native;
    };
    std::vector<Column> columns{{"AVX-512 (emulated)", YKernelsAvx512Emulated::SelectShaperKernel, false}};
    if (level >= 9)
        columns.push_back({"AVX-512", YKernelsAvx512::SelectShaperKernel, true});
    std::vector<float> source(4096 + 64);
    Fill(source.data(), source.size(), 29u, 2.5, true);
    for (const Column& column : columns)
        for (int32_t type = 0; type <= 6; ++type)
        {
            if (column.m_native && DividesByTheEstimate(type))
                continue;
            for (const Flags& f : {kVariants[0], kVariants[1], kVariants[2], kVariants[3]})
                for (const YWaveShaper& shaper : HarnessRecords(type, f))
                {
                    const YShaperBlockKernel kernel = column.m_select(false, f.m_thresholdActive, f.m_folder, type);
                    for (int32_t n : {1, 3, 4, 7, 8, 12, 15, 16, 17, 31, 35, 45, 1000})
                    {
                        std::vector<float> out(static_cast<size_t>(n));
                        kernel(&shaper, nullptr, source.data(), out.data(), n);
                        for (int32_t i = 0; i < n; ++i)
                        {
                            const float expected = WidePlainOutput(shaper, type, f.m_thresholdActive, f.m_folder,
                                                                     source[static_cast<size_t>(i)], StepOf(i, n));
                            const float actual = out[static_cast<size_t>(i)];
                            ASSERT_TRUE(std::memcmp(&expected, &actual, sizeof(float)) == 0 ||
                                        (std::isnan(expected) && std::isnan(actual)))
                                << column.m_name << " type " << type << " variant " << f.m_thresholdActive << f.m_folder
                                << " threshold " << shaper.m_threshold << " mix " << shaper.m_mix << " even "
                                << shaper.m_evenHarmonics << " gain " << shaper.m_applyInputGain << " clamp "
                                << shaper.m_clampOutput << " n " << n << " i " << i << " x "
                                << source[static_cast<size_t>(i)] << ": " << expected << " " << actual;
                        }
                    }
                }
        }
}

// Test data for the wide plain kernels: uniform values with denormals, NaN, infinities and signed
// zeros (Fill) and huge magnitudes, whose folds and knees leave the curves' ranges.
std::vector<float> ShaperSource(uint32_t seed)
{
    std::vector<float> source(4096 + 64);
    Fill(source.data(), source.size(), seed, 2.5, true);
    const float huge[] = {1e30f, -3e38f, 2147483648.0f, -5e9f, 1.6e7f, -65537.5f};
    for (size_t k = 0; k < std::size(huge); ++k)
        for (size_t at = 5 + 7 * k; at < source.size(); at += 97)
            source[at] = huge[k];
    return source;
}

// The AVX2 column's plain kernels through the table at level 8, on every family, variant,
// threshold kind, mix, even weight, input gain and clamp, over lengths 0 to 40, 67 and 1001 at
// offsets 0 to 3, apart and in place: each sample gets the bits of its column's computation in its
// step (the eight- and four-lane steps with the lane sine, the lanes' tanh and arctangent, the
// processor's 12-bit estimate refined by one fused Newton step and the fused mix; the last count
// mod 4 samples with the library's functions, exact quotients and the fused single-step mix), and
// lies within the refined estimate's bound of the same computation on an exact estimate.
TEST(YKernelsShaperTest, Avx2PlainKernelsDoTheirColumnsOwnArithmeticInEveryStep)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 level (8): this processor or the run's level cap lacks it";
    LevelCapScope scope(8);
    const std::vector<float> source = ShaperSource(31u);
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    lengths.push_back(67);
    lengths.push_back(1001);
    for (int32_t type = 0; type <= 8; ++type)
        for (const Flags& f : {kVariants[0], kVariants[1], kVariants[2], kVariants[3]})
            for (const YWaveShaper& shaper : HarnessRecords(type, f))
            {
                const YShaperBlockKernel kernel = YKernels::SelectShaperKernel(false, f.m_thresholdActive, f.m_folder, type);
                for (int32_t n : lengths)
                    for (int32_t offset : Offsets())
                    {
                        GuardedBuffer<float> apart(static_cast<size_t>(n) + 4);
                        GuardedBuffer<float> inPlace(static_cast<size_t>(n) + 4);
                        const float* in = source.data() + offset;
                        std::copy(in, in + n, inPlace.Data() + offset);
                        kernel(&shaper, nullptr, in, apart.Data() + offset, n);
                        kernel(&shaper, nullptr, inPlace.Data() + offset, inPlace.Data() + offset, n);
                        ASSERT_TRUE(apart.GuardsIntact() && inPlace.GuardsIntact());
                        for (int32_t i = 0; i < n; ++i)
                        {
                            const float x = in[i];
                            const Step step = StepOf(i, n, 8);
                            s_exactNarrowEstimate = false;
                            const float expected = WidePlainOutput(shaper, type, f.m_thresholdActive, f.m_folder, x, step);
                            s_exactNarrowEstimate = true;
                            const float bound = WidePlainOutput(shaper, type, f.m_thresholdActive, f.m_folder, x, step);
                            s_exactNarrowEstimate = false;
                            const float actual = apart.Data()[offset + i];
                            const float again = inPlace.Data()[offset + i];
                            ASSERT_TRUE(std::memcmp(&expected, &actual, sizeof(float)) == 0 ||
                                        (std::isnan(expected) && std::isnan(actual)))
                                << "type " << type << " variant " << f.m_thresholdActive << f.m_folder << " threshold "
                                << shaper.m_threshold << " mix " << shaper.m_mix << " even " << shaper.m_evenHarmonics
                                << " gain " << shaper.m_applyInputGain << " clamp " << shaper.m_clampOutput << " n " << n
                                << " offset " << offset << " i " << i << " x " << x << ": " << expected << " " << actual;
                            ASSERT_TRUE(std::memcmp(&again, &actual, sizeof(float)) == 0 || (std::isnan(again) && std::isnan(actual)));
                            ASSERT_TRUE((std::isnan(bound) && std::isnan(actual)) || UlpDistance(bound, actual) <= 16.0)
                                << "type " << type << " n " << n << " i " << i << " x " << x << ": " << bound << " " << actual;
                        }
                    }
            }
}

namespace
{

// The records of the sine tests on small samples: the harness's, one with the threshold at full
// scale (whose input scale the set-up leaves at pi/2), and two as the product runs them (the
// compressor's saturator: an input gain, a small mix and an even term; the distortion: a small
// threshold, an even term, half mix and the clamp).
std::vector<YWaveShaper> SineRecords(const Flags& f)
{
    std::vector<YWaveShaper> records = HarnessRecords(0, f);
    const auto add = [&records](double threshold, float mix, float even, float inputGain, bool clamp) {
        YWaveShaper shaper;
        shaper.Setup(0, threshold, true, false);
        shaper.m_mix = mix;
        shaper.m_evenHarmonics = even;
        shaper.m_applyInputGain = inputGain != 1.0f;
        shaper.m_inputGain = inputGain;
        shaper.m_clampOutput = clamp;
        records.push_back(shaper);
    };
    add(1.0, 0.6f, 0.7f, 1.0f, false);
    add(0.0, 0.10002f, 0.1f, 1.18196f, false);
    add(0.00432026, 0.5f, 0.24f, 1.0f, true);
    return records;
}

// The bits of the first input in [0, 1] whose magnitude after the record's input gain satisfies
// the predicate (false at 0, monotonic); the bits of 1 when none does.
template <typename Predicate>
uint32_t FirstInputWhere(const YWaveShaper& s, Predicate holds)
{
    uint32_t low = 0;
    uint32_t high = std::bit_cast<uint32_t>(1.0f);
    while (low < high)
    {
        const uint32_t middle = low + (high - low) / 2;
        if (holds(std::fabs(YShaperMath::ReadInput(s, std::bit_cast<float>(middle)))))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// The inputs of a sine record's small-sample test: every 4099th float from 0 to 1, then each of
// the 129 floats around each edge in a step of its own (eight times): where the lane sine's
// argument h (k a, or k (a - threshold)) leaves its first octant (h 4/pi reaches 1), where the
// magnitude a reaches 1 and where it reaches the threshold. The signs alternate.
std::vector<float> SmallSineInputs(const YWaveShaper& s, bool threshold)
{
    std::vector<uint32_t> bits;
    for (uint32_t b = 0; b <= std::bit_cast<uint32_t>(1.0f); b += 4099)
        bits.push_back(b);
    bits.resize((bits.size() + 7) / 8 * 8, 0u);
    const uint32_t edges[] = {
        FirstInputWhere(s, [&](float a) { return (threshold ? (a - s.m_threshold) * s.m_scaleA : s.m_scaleA * a) * 1.27323949f >= 1.0f; }),
        FirstInputWhere(s, [](float a) { return a >= 1.0f; }),
        FirstInputWhere(s, [&](float a) { return a >= s.m_threshold; })};
    for (uint32_t edge : edges)
        for (uint32_t b = edge > 64 ? edge - 64 : 0; b <= edge + 64; ++b)
            bits.insert(bits.end(), 8, b);
    std::vector<float> inputs;
    for (size_t i = 0; i < bits.size(); ++i)
        inputs.push_back((i & 1) != 0 ? -std::bit_cast<float>(bits[i]) : std::bit_cast<float>(bits[i]));
    return inputs;
}

} // namespace

// The AVX2 sine kernels (plain and with the threshold) through the table at level 8, on small
// samples, whose steps mostly lie where the lane sine's argument stays in its first octant: each
// sample, on the block kernel and on both channels of the pair kernel, gets the bits of its step's
// computation, for every record of SineRecords, on a grid of the floats up to 1 and on steps of
// the floats around the edges of the octant, the level and the threshold. And on every
// float magnitude from 2^-8 to 1, with the signs alternating, each sample of a step of such samples
// gets the bits it gets in a step that also holds a NaN (where no lane is in the first octant).
TEST(YKernelsShaperTest, Avx2SineKernelsGiveSmallSamplesTheirStepsBits)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 level (8): this processor or the run's level cap lacks it";
    LevelCapScope scope(8);
    for (const Flags& f : {kVariants[0], kVariants[2]})
    {
        const YShaperBlockKernel kernel = YKernels::SelectShaperKernel(false, f.m_thresholdActive, false, 0);
        const YShaperPairKernel pair = YKernels::SelectShaperPairKernel(f.m_thresholdActive, false, 0);
        for (const YWaveShaper& shaper : SineRecords(f))
        {
            const std::vector<float> inputs = SmallSineInputs(shaper, f.m_thresholdActive);
            const std::vector<float> reversed(inputs.rbegin(), inputs.rend());
            const int32_t n = static_cast<int32_t>(inputs.size());
            std::vector<float> out(inputs.size()), out0(inputs.size()), out1(inputs.size());
            kernel(&shaper, nullptr, inputs.data(), out.data(), n);
            pair(&shaper, inputs.data(), reversed.data(), out0.data(), out1.data(), n);
            for (int32_t i = 0; i < n; ++i)
            {
                const Step step = StepOf(i, n, 8);
                const float expected[2] = {WidePlainOutput(shaper, 0, f.m_thresholdActive, false, inputs[i], step),
                                           WidePlainOutput(shaper, 0, f.m_thresholdActive, false, reversed[i], step)};
                const float actual[3] = {out[i], out0[i], out1[i]};
                for (int32_t c = 0; c < 3; ++c)
                    ASSERT_TRUE(std::memcmp(&expected[c / 2], &actual[c], sizeof(float)) == 0)
                        << "variant " << f.m_thresholdActive << " threshold " << shaper.m_threshold << " mix "
                        << shaper.m_mix << " even " << shaper.m_evenHarmonics << " gain " << shaper.m_applyInputGain
                        << " clamp " << shaper.m_clampOutput << " output " << c << " i " << i << " x "
                        << (c == 2 ? reversed[i] : inputs[i]) << ": " << expected[c / 2] << " " << actual[c];
            }
        }
    }
    // Every float magnitude from 2^-8 to 1 in steps of eight neighbours, against the same steps with
    // a NaN in lane 0 (for lanes 1 to 7) and in lane 7 (for lane 0).
    // The plain record, and the product's saturator and distortion.
    YWaveShaper plain;
    plain.Setup(0, 0.0, true, false);
    plain.m_mix = 1.0f;
    plain.m_evenHarmonics = 0.0f;
    const std::vector<YWaveShaper> records = SineRecords(kVariants[2]);
    const struct
    {
        const YWaveShaper* m_shaper;
        bool m_threshold;
    } sweeps[] = {{&plain, false}, {&records[records.size() - 2], false}, {&records.back(), true}};
    constexpr uint32_t kChunk = 1u << 20;
    std::vector<float> steps(kChunk), first(kChunk), last(kChunk), out(kChunk), outFirst(kChunk), outLast(kChunk);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& sweep : sweeps)
    {
        const YShaperBlockKernel kernel = YKernels::SelectShaperKernel(false, sweep.m_threshold, false, 0);
        for (uint32_t from = std::bit_cast<uint32_t>(0.00390625f); from < std::bit_cast<uint32_t>(1.0f); from += kChunk)
        {
            for (uint32_t i = 0; i < kChunk; ++i)
            {
                const float v = std::bit_cast<float>(from + i);
                steps[i] = (i & 1) != 0 ? -v : v;
                first[i] = i % 8 == 0 ? nan : steps[i];
                last[i] = i % 8 == 7 ? nan : steps[i];
            }
            kernel(sweep.m_shaper, nullptr, steps.data(), out.data(), kChunk);
            kernel(sweep.m_shaper, nullptr, first.data(), outFirst.data(), kChunk);
            kernel(sweep.m_shaper, nullptr, last.data(), outLast.data(), kChunk);
            for (uint32_t i = 0; i < kChunk; ++i)
            {
                const float whole = i % 8 == 0 ? outLast[i] : outFirst[i];
                ASSERT_TRUE(std::memcmp(&whole, &out[i], sizeof(float)) == 0)
                    << "variant " << sweep.m_threshold << " threshold " << sweep.m_shaper->m_threshold << " x " << steps[i]
                    << ": " << whole << " " << out[i];
            }
        }
    }
}

// Every level's two-channel kernel, where it has one, against its block kernel on each channel:
// every type and plain variant, with and without the even-harmonic term, a mix, the input gain and
// the clamp, over lengths and offsets, apart and each channel in place.
TEST(YKernelsShaperTest, PairKernelsGiveTheBlockKernelsBitsOnEachChannel)
{
    struct Level
    {
        const char* m_name;
        YShaperBlockKernel (*m_block)(bool, bool, bool, int32_t);
        YShaperPairKernel (*m_pair)(bool, bool, int32_t);
    };
    std::vector<Level> levels = {
        {"table", [](bool a, bool t, bool f, int32_t type) { return YKernels::SelectShaperKernel(a, t, f, type); },
         [](bool t, bool f, int32_t type) { return YKernels::SelectShaperPairKernel(t, f, type); }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        levels.push_back({"AVX2", YKernelsAvx2::SelectShaperKernel, YKernelsAvx2::SelectShaperPairKernel});
    for (int32_t type = 0; type <= 8; ++type)
    {
        EXPECT_EQ(YKernelReference::SelectShaperPairKernel(false, false, type), nullptr);
        EXPECT_EQ(YKernelsSse2::SelectShaperPairKernel(false, false, type), nullptr);
    }
    for (const Level& level : levels)
    {
        EXPECT_EQ(level.m_pair(false, false, 9), nullptr);
        EXPECT_EQ(level.m_pair(false, false, -1), nullptr);
    }
    constexpr size_t kPool = 2 * 4096 + 64;
    std::vector<float> source(kPool);
    Fill(source.data(), source.size(), 23u, 2.5, true);
    const float* first = source.data();
    const float* second = source.data() + 4099;
    for (const Level& level : levels)
        for (int32_t type = 0; type <= 8; ++type)
            for (const Flags& f : kVariants)
            {
                if (f.m_antialiased)
                    continue;
                const YShaperPairKernel pair = level.m_pair(f.m_thresholdActive, f.m_folder, type);
                if (pair == nullptr)
                    continue;
                const YShaperBlockKernel block = level.m_block(false, f.m_thresholdActive, f.m_folder, type);
                for (float even : {0.0f, 0.7f})
                    for (float mix : {1.0f, 0.6f})
                        for (int32_t road = 0; road < 4; ++road)
                        {
                            YWaveShaper shaper = RecordFor(type, f, mix, even);
                            shaper.m_applyInputGain = (road & 1) != 0;
                            shaper.m_inputGain = 1.75f;
                            shaper.m_clampOutput = (road & 2) != 0;
                            for (int32_t n : Lengths())
                                for (int32_t offset : {0, 3})
                                {
                                    const size_t size = static_cast<size_t>(n) + 4;
                                    GuardedBuffer<float> expected0(size), expected1(size), actual0(size), actual1(size),
                                        inPlace0(size), inPlace1(size);
                                    YShaperChannelState state;
                                    block(&shaper, &state, first + offset, expected0.Data() + offset, n);
                                    block(&shaper, &state, second + offset, expected1.Data() + offset, n);
                                    pair(&shaper, first + offset, second + offset, actual0.Data() + offset,
                                         actual1.Data() + offset, n);
                                    std::copy(first + offset, first + offset + n, inPlace0.Data() + offset);
                                    std::copy(second + offset, second + offset + n, inPlace1.Data() + offset);
                                    pair(&shaper, inPlace0.Data() + offset, inPlace1.Data() + offset,
                                         inPlace0.Data() + offset, inPlace1.Data() + offset, n);
                                    ASSERT_TRUE(actual0.GuardsIntact() && actual1.GuardsIntact() &&
                                                inPlace0.GuardsIntact() && inPlace1.GuardsIntact());
                                    const GuardedBuffer<float>* expected[2] = {&expected0, &expected1};
                                    const GuardedBuffer<float>* got[4] = {&actual0, &actual1, &inPlace0, &inPlace1};
                                    for (int32_t g = 0; g < 4; ++g)
                                        for (int32_t i = 0; i < n; ++i)
                                        {
                                            const float e = expected[g % 2]->Data()[offset + i];
                                            const float a = got[g]->Data()[offset + i];
                                            ASSERT_TRUE(std::memcmp(&e, &a, sizeof(e)) == 0 ||
                                                        (std::isnan(e) && std::isnan(a)))
                                                << level.m_name << " type " << type << " variant "
                                                << f.m_thresholdActive << f.m_folder << " even " << even << " mix "
                                                << mix << " road " << road << " n " << n << " offset " << offset
                                                << " channel " << g << " i " << i << ": " << e << " " << a;
                                        }
                                }
                        }
            }
}

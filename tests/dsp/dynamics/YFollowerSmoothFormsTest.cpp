#include "dsp/dynamics/YEnvelopeFollower.h"
#include "dsp/dynamics/detail/YFollowerSmoothForms.h"
#include "kernels/YKernelDispatch.h"
#include "kernels/detail/YKernelForms.h"
#include "tests/kernels/detail/KernelEmulation.h"
#include "platform/cpu/YCpuProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

bool HardwareHasAvx2()
{
    return YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8;
}

// Installs the smoothing loop's form of the instruction level cap (7: the baseline, 9: the widest).
void UseLevel(int32_t cap)
{
    YKernelDispatch::SetLevelCap(cap);
    YFollowerSmoothing::FastLoop.ResetForTesting();
    YFollowerSmoothing::StereoPower.ResetForTesting();
}

// Detector powers that make the follower alternate short attacks and releases (noise, loud and
// quiet), release for long stretches (a decay after a burst, silence), jump (impulses) and meet
// the specials (a NaN, an infinity, tiny and huge powers).
std::vector<float> Powers()
{
    std::vector<float> x;
    uint32_t state = 777u;
    auto noise = [&]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    };
    for (int32_t i = 0; i < 3000; ++i)
        x.push_back(noise() * (i % 1000 < 500 ? 1.0f : 0.03f));
    for (int32_t i = 0; i < 300; ++i)
        x.push_back(0.9f * static_cast<float>(std::sin(0.05 * i)));
    x.insert(x.end(), 2500, 0.0f);
    for (int32_t i = 0; i < 400; ++i)
        x.push_back(i % 97 == 0 ? 1.5f : 1e-20f * noise());
    for (float& v : x)
        v *= v;
    x[3100] = std::numeric_limits<float>::quiet_NaN();
    x[4100] = std::numeric_limits<float>::infinity();
    x[4200] = 1e30f;
    return x;
}

struct Outcome
{
    std::vector<float> out;
    double envelope = 0.0;
};

Outcome Follow(const YEnvelopeFollowerSettings& settings, std::vector<float> power, int32_t block)
{
    YEnvelopeFollower follower;
    follower.Prepare(settings);
    YEnvelopeFollowerChannel channel;
    follower.ResetChannel(channel);
    follower.ApplyToChannel(channel);
    const auto n = static_cast<int32_t>(power.size());
    for (int32_t start = 0; start < n; start += block)
        follower.Process(channel, power.data() + start, std::min(block, n - start));
    return {power, channel.envelope};
}

} // namespace

TEST(YFollowerSmoothFormsTest, FastLawsGiveTheSameEnvelopesInEveryForm)
{
    if (!HardwareHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    struct Case
    {
        double attack;
        double release;
        double floor;
        double hold;
        double rms;
        // A true hold (the default) takes the square roots before the loop, which then takes the
        // logarithms only; a decaying one leaves the roots to the loop.
        bool trueHold;
    };
    const Case cases[] = {
        {0.0005, 0.01, 0.0, 0.0, 0.0, true},    {0.01, 0.1, 0.0, 0.0, 0.0, true},
        {0.01, 0.1, 0.02, 0.0, 0.0, true},      {0.0, 0.0, 0.0, 0.0, 0.0, true},
        {0.002, 1.0, 0.0, 0.001, 0.0, true},    {0.001, 0.05, 0.0, 0.0, 0.003, true},
        {0.0005, 0.02, 0.01, 0.0002, 0.0, true}, {0.002, 0.05, 0.0, 0.001, 0.0, false},
    };
    const std::vector<float> power = Powers();
    for (const Case& c : cases)
        for (int32_t block : {1, 3, 5, 7, 64, 255, 256, 257, 700, 10000})
        {
            YEnvelopeFollowerSettings s;
            s.sampleRate = kRate;
            s.AttackMode = kFollowerFast;
            s.ReleaseMode = kFollowerFast;
            s.Attack = c.attack;
            s.Release = c.release;
            s.levelFloor = c.floor;
            s.PeakHold = c.hold;
            s.RMSLength = c.rms;
            s.TrueHold = c.trueHold;
            UseLevel(7);
            const Outcome baseline = Follow(s, power, block);
            UseLevel(9);
            const Outcome widest = Follow(s, power, block);
            ASSERT_EQ(baseline.out.size(), widest.out.size());
            for (std::size_t i = 0; i < power.size(); ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(baseline.out[i]), std::bit_cast<uint32_t>(widest.out[i]))
                    << c.attack << " " << c.release << " " << c.floor << " " << c.hold << " " << c.rms << " block "
                    << block << " at " << i;
            EXPECT_EQ(std::bit_cast<uint64_t>(baseline.envelope), std::bit_cast<uint64_t>(widest.envelope)) << block;
        }
    UseLevel(9);
}

TEST(YFollowerSmoothFormsTest, FastLoopFormsAgreeOnEveryDetectorValue)
{
    // The loop's forms called directly with detector values the follower's own passes never hand
    // them (negative values, zeros of both signs, subnormals, infinities, NaN, huge values), so that
    // the logarithms and the read-out of the release runs meet the lanes the library answers: every
    // length, start and chunk split, with and without the roots and a level floor. The pending marks
    // are all zero again after every block.
    if (!HardwareHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    using Loop = void (*)(YFollowerSmoothing::SmoothContext&, float*, int32_t);
    const Loop forms[2] = {YFollowerSmoothing::FastLoop.Form(YKernelForm::Sse2),
                           YFollowerSmoothing::FastLoop.Form(YKernelForm::Avx2)};
    std::vector<float> x;
    uint32_t state = 4242u;
    for (int32_t i = 0; i < 1400; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float u = static_cast<float>(state >> 8) / 16777216.0f;
        x.push_back(u * u * (i % 300 < 150 ? 1.0f : 1e-6f));
    }
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -0.0f, 0.0f, -1e-15f, -9.99e-16f,
                              1e-45f, -1e-45f, 3e38f, -0.5f, 1e-38f};
    for (std::size_t k = 0; k < std::size(specials); ++k)
    {
        x[200 + 53 * k] = specials[k];
        x[201 + 53 * k] = specials[(k + 5) % std::size(specials)];
    }
    x[1100] = std::numeric_limits<float>::quiet_NaN();
    // Release runs whose levels lie beyond the vector exponential's range: above 88 (a release from
    // a huge envelope toward a large value) and at minus infinity (arguments of exactly zero).
    std::fill(x.begin() + 1000, x.begin() + 1002, 3e38f);
    std::fill(x.begin() + 1002, x.begin() + 1012, 1e30f);
    std::fill(x.begin() + 1020, x.begin() + 1032, -1e-15f);
    constexpr int32_t kChunk = YEnvelopeFollower::kChunk;
    for (bool roots : {true, false})
        for (double floor : {0.0, 0.01})
            for (int32_t n : {1, 2, 5, 8, 9, 31, 33, 64, 255, 256, 257, 600})
                for (int32_t start : {0, 3, 190, 253, 640, 790, 999, 1019})
                {
                    float out[2][600];
                    uint64_t envelope[2];
                    for (int32_t f = 0; f < 2; ++f)
                    {
                        std::vector<float> lx(kChunk);
                        std::vector<double> levels(kChunk);
                        std::vector<int32_t> pending(kChunk, 0);
                        YEnvelopeFollowerChannel channel;
                        channel.envelope = 0.3;
                        channel.attackCoefficient = 0.9;
                        channel.releaseCoefficient = 0.999;
                        YFollowerSmoothing::SmoothContext k;
                        k.channel = &channel;
                        k.levelFloor = floor;
                        k.noFloor = floor <= 1e-5;
                        k.logReleaseRuns = true;
                        k.lx = lx.data();
                        k.levels = levels.data();
                        k.pending = pending.data();
                        k.roots = roots;
                        // Two blocks, the second going on from the first's state.
                        std::copy(x.begin() + start, x.begin() + start + n, out[f]);
                        const int32_t first = n / 3;
                        forms[f](k, out[f], first);
                        forms[f](k, out[f] + first, n - first);
                        envelope[f] = std::bit_cast<uint64_t>(channel.envelope);
                        for (int32_t i = 0; i < kChunk; ++i)
                            ASSERT_EQ(pending[static_cast<std::size_t>(i)], 0) << f << " " << n << " " << start;
                    }
                    // A NaN envelope is NaN in every form; its sign and payload follow the operand order
                    // the compiler picks for a sum of two NaNs, so only NaN itself is compared there.
                    for (int32_t i = 0; i < n; ++i)
                        if (!std::isnan(out[0][i]) || !std::isnan(out[1][i]))
                        {
                            ASSERT_EQ(std::bit_cast<uint32_t>(out[0][i]), std::bit_cast<uint32_t>(out[1][i]))
                                << roots << " " << floor << " " << n << " " << start << " at " << i;
                        }
                    if (!std::isnan(std::bit_cast<double>(envelope[0])) || !std::isnan(std::bit_cast<double>(envelope[1])))
                    {
                        EXPECT_EQ(envelope[0], envelope[1]) << roots << " " << floor << " " << n << " " << start;
                    }
                }
}

TEST(YFollowerSmoothFormsTest, StereoPowerFormsRoundAsTheStereoSumOfSquaresOfTheirLevel)
{
    // The linked pair's mean power stands in for the table's stereo sum of squares on scaled copies
    // of the channels, so each form must give that slot's bits at its level: the SSE2 form the SSE2
    // slot's, the AVX2 form the AVX2 slot's, the AVX-512 column's entry those of the slot's AVX-512
    // form (emulated, and native where the processor has it).
    if (!HardwareHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    using Squares = void (*)(float*, const float* const*, int32_t, int32_t, float);
    struct Form
    {
        const char* name;
        YFollowerSmoothing::StereoPowerKernel* power;
        Squares squares;
    };
    std::vector<Form> forms = {
        {"sse2", YFollowerSmoothing::StereoPower.Form(YKernelForm::Sse2), YKernelsSse2::SumOfSquaresScaled},
        {"avx2", YFollowerSmoothing::StereoPower.Form(YKernelForm::Avx2), YKernelsAvx2::SumOfSquaresScaled},
        {"avx512 emulated", YFollowerSmoothing::StereoPower.Form(YKernelForm::Avx512),
         YKernelsAvx512Emulated::SumOfSquaresScaled}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 9)
        forms.push_back({"avx512", YFollowerSmoothing::StereoPower.Form(YKernelForm::Avx512), YKernelsAvx512::SumOfSquaresScaled});
    // Ordinary samples with the specials spread between them, and huge ones whose powers overflow.
    std::vector<float> a, b;
    uint32_t state = 99u;
    for (int32_t i = 0; i < 1200; ++i)
    {
        state = state * 1664525u + 1013904223u;
        a.push_back(static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
        b.push_back(static_cast<float>(state & 0xFFFF) / 32768.0f - 1.0f);
    }
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 3e38f, -0.0f, 1e-45f};
    for (std::size_t k = 0; k < std::size(specials); ++k)
    {
        a[300 + 37 * k] = specials[k];
        b[900 + 11 * k] = specials[k];
    }
    for (const Form& form : forms)
        for (int32_t n : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 256, 257})
            for (int32_t start : {0, 1, 5, 290, 880, 1000})
                for (bool inPlace : {false, true})
                {
                    const auto count = static_cast<std::size_t>(n);
                    std::vector<float> x(a.begin() + start, a.begin() + start + n);
                    const std::vector<float> y(b.begin() + start, b.begin() + start + n);
                    // The slot of the level on the scaled copies.
                    std::vector<float> scaledX(count), scaledY(count), expected(count);
                    for (std::size_t i = 0; i < count; ++i)
                    {
                        scaledX[i] = x[i] * 1.7f;
                        scaledY[i] = y[i] * 1.7f;
                    }
                    const float* const pair[2] = {scaledX.data(), scaledY.data()};
                    form.squares(expected.data(), pair, 2, n, 0.5f);
                    const bool expectedBad = std::any_of(expected.begin(), expected.end(), [](float p) { return !std::isfinite(p); });
                    std::vector<float> out(count, 3.0f);
                    float* dst = inPlace ? x.data() : out.data();
                    const bool bad = form.power(dst, x.data(), y.data(), 1.7f, 0.5f, n);
                    for (std::size_t i = 0; i < count; ++i)
                        ASSERT_EQ(std::bit_cast<uint32_t>(dst[i]), std::bit_cast<uint32_t>(expected[i]))
                            << form.name << " " << n << " " << start << " " << inPlace << " " << i;
                    EXPECT_EQ(bad, expectedBad) << form.name << " " << n << " " << start;
                }
    // The SSE2 form in its operations: each scaled sample squared, the squares summed, the mean.
    const auto baseline = YFollowerSmoothing::StereoPower.Form(YKernelForm::Sse2);
    std::vector<float> out(a.size());
    baseline(out.data(), a.data(), b.data(), 1.7f, 0.5f, static_cast<int32_t>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const float x0 = a[i] * 1.7f;
        const float x1 = b[i] * 1.7f;
        ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>((x0 * x0 + x1 * x1) * 0.5f)) << i;
    }
}

TEST(YFollowerSmoothFormsTest, TheLoopInstallsTheFormOfTheLevel)
{
    const bool avx2 = HardwareHasAvx2();
    YEnvelopeFollowerSettings s;
    s.sampleRate = kRate;
    s.AttackMode = kFollowerFast;
    s.ReleaseMode = kFollowerFast;
    for (int32_t cap : {7, 9})
    {
        UseLevel(cap);
        const Outcome o = Follow(s, std::vector<float>(100, 0.25f), 100);
        EXPECT_GT(o.out.back(), 0.0f);
        const YKernelForm expected = cap >= 8 && avx2 ? YKernelForm::Avx2 : YKernelForm::Sse2;
        EXPECT_EQ(YFollowerSmoothing::FastLoop.Current(), YFollowerSmoothing::FastLoop.Form(expected)) << cap;
    }
    EXPECT_EQ(YFollowerSmoothing::FastLoop.Form(YKernelForm::Avx2), &YFollowerSmoothAvx2::SmoothFast);
    EXPECT_EQ(YFollowerSmoothing::FastLoop.Form(YKernelForm::Avx512), &YFollowerSmoothAvx2::SmoothFast);
    EXPECT_NE(YFollowerSmoothing::FastLoop.Form(YKernelForm::Sse2), &YFollowerSmoothAvx2::SmoothFast);
    EXPECT_EQ(YFollowerSmoothing::StereoPower.Form(YKernelForm::Avx2), &YFollowerSmoothAvx2::StereoPower);
    EXPECT_EQ(YFollowerSmoothing::StereoPower.Form(YKernelForm::Avx512), &YFollowerSmoothAvx2::StereoPower);
    UseLevel(9);
}

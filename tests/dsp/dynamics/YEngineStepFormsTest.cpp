/*
 * Runs the SSE2 and AVX2 forms of the level, level-with-logarithm, root and gain passes on equal
 * copies of the same inputs and demands the same bits in what they write. The comparing tests
 * fetch the forms with Form() and call them directly, so the form installed in a slot plays no
 * part in them. The last test goes the other way: it caps the instruction level, resets the slots,
 * calls the passes through them and looks at which form got installed. Cap and slots are shared by
 * the whole process, so that test must put both back before it ends.
 */
#include "dsp/dynamics/detail/YEngineStepForms.h"
#include "kernels/math/detail/YFastMathForms.h"
#include "kernels/YKernelDispatch.h"
#include "platform/cpu/YCpuProbe.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Asks the processor itself and not the capped level, because the tests call the AVX2 form
// directly and an instruction the processor lacks would end the whole run. Level 8 is the border
// the installation test below also uses for AVX2.
bool HardwareHasAvx2()
{
    return YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8;
}

// Ordinary values with every special spread between them (NaN of both signs, infinities, zeros,
// subnormals, huge and tiny values, negatives), so that each lands in every lane and in the tails
// as the start moves.
std::vector<float> Inputs(float low, float high, uint32_t seed)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both signs of NaN and of zero are listed because the comparison is made on bits: a form that
    // drops or flips a sign is caught even where the values count as equal.
    const float specials[] = {nan, -nan, inf, -inf, 0.0f, -0.0f, 1e-45f, -1e-40f, 1e-15f, 3e38f, -3e38f, 1e-30f};
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> ordinary(low, high);
    std::vector<float> v;
    // Each special is followed by three ordinary values, so the twelve specials sit at indices 0,
    // 4, 8 and so on up to 44, and from index 48 on the values are all ordinary.
    for (float s : specials)
    {
        v.push_back(s);
        for (int32_t k = 0; k < 3; ++k)
            v.push_back(ordinary(random));
    }
    // The length must cover the furthest read. That is in the gain test, where channel 2 reads up
    // to 20 + 1000 + 48 = 1068, so raising a length, a start or the channel offset may call for
    // more than 1400 values.
    while (v.size() < 1400)
        v.push_back(ordinary(random));
    return v;
}

// Compares bit patterns, since == would call two equal NaNs different and would let -0 pass for
// +0. Vectors of different length are never the same.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i]))
            return false;
    return true;
}

// Lengths on and beside 4, 8, 16, 32 and 256, so that loops over whole vectors run with no
// remainder, with one value left over and with nearly a full vector left over. Zero checks that an
// empty block is harmless in both forms.
const int32_t kLengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 15, 16, 17, 23, 31, 33, 64, 255, 256, 257, 1000};
// The small starts shift the specials against the vector lanes, and 48 steps past the last of
// them, which leaves a run of ordinary values alone.
const int32_t kStarts[] = {0, 1, 3, 5, 48};

} // namespace

TEST(YEngineStepFormsTest, LevelPassFormsAgree)
{
    if (!HardwareHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    const auto baseline = YEngineSteps::LevelPass.Form(YKernelForm::Sse2);
    const auto avx2 = YEngineSteps::LevelPass.Form(YKernelForm::Avx2);
    // The seed is fixed, so a failing combination of length and start fails again on the next run.
    const std::vector<float> src = Inputs(-2.0f, 2.0f, 3);
    for (int32_t n : kLengths)
        for (int32_t start : kStarts)
            for (bool keep : {false, true})
                for (bool inPlace : {false, true})
                    for (float offset : {0.0f, 1e-15f})
                    {
                        std::vector<float> results[2];
                        std::vector<float> keptResults[2];
                        // Both start at the same value, so if one form writes the last level and
                        // the other leaves it alone, as could happen at length 0, the difference
                        // shows.
                        float lasts[2] = {-1.0f, -1.0f};
                        bool bads[2] = {false, false};
                        for (int32_t f = 0; f < 2; ++f)
                        {
                            std::vector<float> b(src.begin() + start, src.begin() + start + n);
                            // The source for the runs that are not in place. It is a separate
                            // copy, so the pass can write b without touching what it reads.
                            std::vector<float> own(b);
                            // The fill shows stray writes: without a kept buffer the pass gets
                            // null and all the sevens must survive alike in both runs.
                            std::vector<float> kept(static_cast<std::size_t>(n), 7.0f);
                            bads[f] = (f == 0 ? baseline : avx2)(inPlace ? b.data() : own.data(), 0.75f, b.data(),
                                                                 keep ? kept.data() : nullptr, offset, n, lasts[f]);
                            results[f] = b;
                            keptResults[f] = kept;
                        }
                        // The buffers are asserted, so the first mismatch ends the test instead of
                        // repeating itself through the 840 combinations.
                        ASSERT_TRUE(SameBits(results[0], results[1])) << n << " " << start << " " << keep << " " << inPlace;
                        ASSERT_TRUE(SameBits(keptResults[0], keptResults[1])) << n << " " << start;
                        EXPECT_EQ(bads[0], bads[1]) << n << " " << start;
                        // Compared as bits because the last level may be NaN, which EXPECT_EQ on
                        // floats would report as unequal to itself.
                        EXPECT_EQ(std::bit_cast<uint32_t>(lasts[0]), std::bit_cast<uint32_t>(lasts[1])) << n << " " << start;
                    }
}

TEST(YEngineStepFormsTest, LevelsWithTheirLogarithmsAreTheLevelPassThenTheLogarithmsOfItsValues)
{
    // Each form of the joined pass against the baseline level pass followed by the baseline
    // logarithm of its values: the same levels, kept levels, last level, non-finite answer and
    // logarithms, bit for bit, with scales that overflow some products.
    const bool avx2 = HardwareHasAvx2();
    const auto level = YEngineSteps::LevelPass.Form(YKernelForm::Sse2);
    const std::vector<float> src = Inputs(-2.0f, 2.0f, 5);
    for (YKernelForm form : {YKernelForm::Sse2, YKernelForm::Avx2})
    {
        // Leaves out this form only. The joined SSE2 form is still compared with the two separate
        // passes on a processor without AVX2.
        if (form == YKernelForm::Avx2 && !avx2)
            continue;
        const auto joined = YEngineSteps::LevelLnPass.Form(form);
        for (int32_t n : kLengths)
            for (int32_t start : kStarts)
                for (bool keep : {false, true})
                    for (bool inPlace : {false, true})
                        for (float offset : {0.0f, 1e-15f})
                            for (float scale : {0.75f, 1.0f, 2e38f})
                            {
                                std::vector<float> b[2];
                                std::vector<float> kept[2];
                                std::vector<float> t[2];
                                // With the scale 2e38 an input beyond about 1.7 in size leaves the
                                // float range, so some of the ordinary values between -2 and 2
                                // become infinite, besides the specials.
                                float lasts[2] = {-1.0f, -1.0f};
                                bool bads[2] = {false, false};
                                for (int32_t f = 0; f < 2; ++f)
                                {
                                    b[f].assign(src.begin() + start, src.begin() + start + n);
                                    std::vector<float> own(b[f]);
                                    kept[f].assign(static_cast<std::size_t>(n), 7.0f);
                                    t[f].assign(static_cast<std::size_t>(n), 5.0f);
                                    const float* from = inPlace ? b[f].data() : own.data();
                                    float* keptTo = keep ? kept[f].data() : nullptr;
                                    if (f == 0)
                                    {
                                        bads[f] = level(from, scale, b[f].data(), keptTo, offset, n, lasts[f]);
                                        // Has to run after the level pass, because it takes the
                                        // logarithms of the levels just written to b and not of
                                        // the source.
                                        YFastMathSse2::LnBlock(b[f].data(), t[f].data(), n);
                                    }
                                    else
                                        bads[f] = joined(from, scale, b[f].data(), keptTo, offset, t[f].data(), n,
                                                         lasts[f]);
                                }
                                // The macros evaluate the streamed part only on failure, so the
                                // message costs nothing in the passing combinations.
                                const auto where = [&] {
                                    return ::testing::Message() << static_cast<int>(form) << " n " << n << " start "
                                                                << start << " keep " << keep << " in place " << inPlace
                                                                << " offset " << offset << " scale " << scale;
                                };
                                ASSERT_TRUE(SameBits(b[0], b[1])) << where();
                                ASSERT_TRUE(SameBits(kept[0], kept[1])) << where();
                                ASSERT_TRUE(SameBits(t[0], t[1])) << where();
                                EXPECT_EQ(bads[0], bads[1]) << where();
                                EXPECT_EQ(std::bit_cast<uint32_t>(lasts[0]), std::bit_cast<uint32_t>(lasts[1])) << where();
                            }
    }
}

TEST(YEngineStepFormsTest, RootPassFormsAgree)
{
    if (!HardwareHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    const auto baseline = YEngineSteps::RootPass.Form(YKernelForm::Sse2);
    const auto avx2 = YEngineSteps::RootPass.Form(YKernelForm::Avx2);
    const std::vector<float> src = Inputs(0.0f, 4.0f, 5);
    for (int32_t n : kLengths)
        for (int32_t start : kStarts)
            for (bool keep : {false, true})
            {
                std::vector<float> xs[2], roots[2], levels[2];
                for (int32_t f = 0; f < 2; ++f)
                {
                    xs[f].assign(src.begin() + start, src.begin() + start + n);
                    // Roots and levels get different fills, so that an element left unwritten by
                    // one form, or all the levels when null is passed, compares by its known
                    // value.
                    roots[f].assign(static_cast<std::size_t>(n), 5.0f);
                    levels[f].assign(static_cast<std::size_t>(n), 6.0f);
                    (f == 0 ? baseline : avx2)(xs[f].data(), roots[f].data(), keep ? levels[f].data() : nullptr, n);
                }
                // The inputs are compared as well: whatever a form does to its first buffer, the
                // other must do too.
                ASSERT_TRUE(SameBits(xs[0], xs[1])) << n << " " << start;
                ASSERT_TRUE(SameBits(roots[0], roots[1])) << n << " " << start;
                ASSERT_TRUE(SameBits(levels[0], levels[1])) << n << " " << start;
            }
}

TEST(YEngineStepFormsTest, GainPassFormsAgree)
{
    if (!HardwareHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    const std::vector<float> curve = Inputs(0.0f, 1.5f, 7);
    const std::vector<float> levels = Inputs(1e-15f, 2.0f, 11);
    const std::vector<float> sound = Inputs(-1.0f, 1.0f, 13);
    for (bool squared : {false, true})
    {
        const auto& slot = squared ? YEngineSteps::SquaredGainPass : YEngineSteps::GainPass;
        const auto baseline = slot.Form(YKernelForm::Sse2);
        const auto avx2 = slot.Form(YKernelForm::Avx2);
        for (int32_t n : kLengths)
            for (int32_t start : kStarts)
                for (int32_t count : {0, 1, 2, 3})
                    for (bool keep : {false, true})
                        for (bool inPlace : {false, true})
                        {
                            std::vector<float> xs[2], kept[2], outs[2][3];
                            for (int32_t f = 0; f < 2; ++f)
                            {
                                const std::vector<float> t(curve.begin() + start, curve.begin() + start + n);
                                // The pass writes its gains over these levels, so each form needs
                                // a fresh copy. The curve t is only handed in and is not compared.
                                xs[f].assign(levels.begin() + start, levels.begin() + start + n);
                                kept[f].assign(static_cast<std::size_t>(n), 9.0f);
                                // The audio of channel c is the sound from a start of its own, the
                                // outputs in place or beside it; the pass writes from `start` on.
                                std::vector<float> audio[3];
                                const float* in[3];
                                float* out[3];
                                for (int32_t c = 0; c < 3; ++c)
                                {
                                    // The audio is n + start long because the pass begins at index
                                    // start. The offset of 10 per channel gives the channels
                                    // different sound, so a mixed-up channel would show.
                                    audio[c].assign(sound.begin() + 10 * c, sound.begin() + 10 * c + n + start);
                                    outs[f][c].assign(audio[c].size(), 2.0f);
                                    // Copied before the pointers are taken, since assigning to a
                                    // vector may move its storage.
                                    if (inPlace)
                                        outs[f][c] = audio[c];
                                    in[c] = inPlace ? outs[f][c].data() : audio[c].data();
                                    out[c] = outs[f][c].data();
                                }
                                (f == 0 ? baseline : avx2)(t.data(), xs[f].data(), keep ? kept[f].data() : nullptr, n,
                                                           0.8f, 0.6f, 0.4f, in, out, count, start);
                            }
                            ASSERT_TRUE(SameBits(xs[0], xs[1])) << squared << " " << n << " " << start << " " << count;
                            ASSERT_TRUE(SameBits(kept[0], kept[1])) << squared << " " << n << " " << start;
                            // Checks all three outputs even when count is lower, so the forms must
                            // also agree on the channels beyond count. At count 0 only the gains
                            // are left to compare.
                            for (int32_t c = 0; c < 3; ++c)
                                ASSERT_TRUE(SameBits(outs[0][c], outs[1][c]))
                                    << squared << " " << n << " " << start << " " << count << " " << c;
                        }
    }
}

TEST(YEngineStepFormsTest, PassesInstallTheFormOfTheLevel)
{
    const bool avx2 = HardwareHasAvx2();
    // Cap 7 lies below the AVX2 level and must give the SSE2 form on any processor. Cap 9 allows
    // AVX2, which is then expected only where the hardware has it.
    for (int32_t cap : {7, 9})
    {
        // The cap comes first and the resets after it, so that the next call of each slot chooses
        // its form under the new cap.
        YKernelDispatch::SetLevelCap(cap);
        YEngineSteps::LevelPass.ResetForTesting();
        YEngineSteps::LevelLnPass.ResetForTesting();
        YEngineSteps::RootPass.ResetForTesting();
        YEngineSteps::GainPass.ResetForTesting();
        YEngineSteps::SquaredGainPass.ResetForTesting();
        float logs[4] = {};
        float levels[4] = {0.25f, 1.0f, 4.0f, 9.0f};
        float lastLevel = 0.0f;
        EXPECT_FALSE(YEngineSteps::LevelLnPass(levels, 1.0f, levels, nullptr, 0.0f, logs, 4, lastLevel));
        EXPECT_NEAR(logs[2], std::log(4.0f), 1e-6f);
        float x[4] = {0.25f, 1.0f, 4.0f, 9.0f};
        float t[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        float root[4] = {};
        float last = 0.0f;
        // Scale 1 and offset 0 leave the positive values as they are, so the last level is exactly
        // 9 and x still holds 0.25, 1, 4, 9 for the root pass.
        EXPECT_FALSE(YEngineSteps::LevelPass(x, 1.0f, x, nullptr, 0.0f, 4, last));
        EXPECT_EQ(last, 9.0f);
        YEngineSteps::RootPass(x, root, nullptr, 4);
        EXPECT_EQ(root[2], std::sqrt(4.0f + 1e-15f));
        // No channels, hence the null audio pointers. With these factors the gain is t / (x +
        // 1e-15), written over x: the element 1 becomes 0.5.
        YEngineSteps::GainPass(t, x, nullptr, 4, 1.0f, 1.0f, 0.0f, nullptr, nullptr, 0, 0);
        EXPECT_EQ(x[1], 0.5f / (1.0f + 1e-15f));
        // Called only so that the slot installs a form. Its input is the gains left in x, and the
        // values it gives are not checked.
        YEngineSteps::SquaredGainPass(t, x, nullptr, 4, 1.0f, 1.0f, 0.0f, nullptr, nullptr, 0, 0);
        const YKernelForm expected = cap >= 8 && avx2 ? YKernelForm::Avx2 : YKernelForm::Sse2;
        EXPECT_EQ(YEngineSteps::LevelPass.Current(), YEngineSteps::LevelPass.Form(expected)) << cap;
        EXPECT_EQ(YEngineSteps::LevelLnPass.Current(), YEngineSteps::LevelLnPass.Form(expected)) << cap;
        EXPECT_EQ(YEngineSteps::RootPass.Current(), YEngineSteps::RootPass.Form(expected)) << cap;
        EXPECT_EQ(YEngineSteps::GainPass.Current(), YEngineSteps::GainPass.Form(expected)) << cap;
        EXPECT_EQ(YEngineSteps::SquaredGainPass.Current(), YEngineSteps::SquaredGainPass.Form(expected)) << cap;
    }
    // Asking for AVX-512 yields the AVX2 form in these slots. Only addresses are compared and
    // nothing is run, so this holds on any processor.
    EXPECT_EQ(YEngineSteps::LevelPass.Form(YKernelForm::Avx512), YEngineSteps::LevelPass.Form(YKernelForm::Avx2));
    EXPECT_EQ(YEngineSteps::LevelLnPass.Form(YKernelForm::Avx512), YEngineSteps::LevelLnPass.Form(YKernelForm::Avx2));
    EXPECT_EQ(YEngineSteps::GainPass.Form(YKernelForm::Avx512), YEngineSteps::GainPass.Form(YKernelForm::Avx2));
    // Puts the cap back to 9 and clears the slots, or later tests in the same process would go on
    // with forms chosen here.
    YKernelDispatch::SetLevelCap(9);
    YEngineSteps::LevelPass.ResetForTesting();
    YEngineSteps::LevelLnPass.ResetForTesting();
    YEngineSteps::RootPass.ResetForTesting();
    YEngineSteps::GainPass.ResetForTesting();
    YEngineSteps::SquaredGainPass.ResetForTesting();
}

/*
 * Checks the cycle that the signal generator renders from a settings block, sample by sample,
 * against formulas written out here. Two paths are used: RenderShape fills a caller's buffer
 * straight from a block, while the generator's own table changes through EditedBlock,
 * ApplyPendingSettings and then Update, in that order. Further tests feed out-of-range settings,
 * set and clear a custom sample, and compare renders under different instruction level caps bit
 * for bit. The expected values lean on the shared shape tables, which are checked separately.
 */
#include "generators/generator/YSignalGenerator.h"

#include "generators/generator/YGeneratorShapeTables.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr int kN = YSignalGenerator::kTableSize;
const double kPi = std::numbers::pi;

// Points into the shared tables, so the caller neither owns nor frees the row; valid indices are
// 0..8191, which is why callers wrap with % kN.
const float* Wave(int shape)
{
    return YGeneratorShapeTables::BuildShapeTables().WaveTables[shape];
}

TEST(YSignalGeneratorRenderTest, ANewGeneratorHoldsOneSineCycle)
{
    YSignalGenerator generator;
    // The pointer is kept across the updates below, so the test also relies on Update rendering
    // into the same storage.
    const float* t = generator.Table();
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[2048], 1.0f);
    EXPECT_EQ(t[4096], 0.0f);
    EXPECT_EQ(t[6144], -1.0f);
    // The table has guard samples, one before the cycle and two after it, so that an interpolating
    // reader can step over the ends. By default they continue the cycle periodically.
    EXPECT_EQ(t[-1], t[8191]);
    EXPECT_EQ(t[8192], t[0]);
    EXPECT_EQ(t[8193], t[1]);
    EXPECT_EQ(generator.SamplesPerSpan(), 8192.0);

    // With the flag off, the guards repeat the nearest end sample instead of wrapping. They are
    // written by the render, hence the Update before they are read.
    generator.Interpolate10 = false;
    generator.Update();
    EXPECT_EQ(t[-1], t[0]);
    EXPECT_EQ(t[8192], t[8191]);
    EXPECT_EQ(t[8193], t[8191]);

    // Reset without apply leaves the table until the next update.
    generator.EditedBlock.Shape = 13.0;
    // Applying the settings does not render. The saw would give 1 - 2048/4096 = 0.5 at index 2048,
    // so a 1 there shows that the sine is still in the table.
    generator.ApplyPendingSettings();
    generator.Reset(false);
    EXPECT_EQ(t[2048], 1.0f);
    generator.Update();
    EXPECT_EQ(t[2048], 1.0f) << "the reset settings render the sine again";
}

// The default steps (+1 and -1 alternately over eight steps of 1024 samples), averaged over one
// cycle by normalised weights exp(-(2k / w)^2), |k| <= ceil(w), for w = Smoothness x 256 (at least 1).
double SmoothedSteps(int i, double smoothness)
{
    // Smoothness 0.05 gives w = 12.8 and d = 13; 0.5 gives 128 for both; 1/300 gives 0.85, which
    // is raised to 1 and takes the unsmoothed branch below.
    const double w = std::clamp(smoothness * 256.0, 1.0, 256.0);
    const int d = static_cast<int>(std::ceil(w));
    if (d <= 1)
        return (i / 1024) % 2 == 0 ? 1.0 : -1.0;
    double sum = 0.0;
    double total = 0.0;
    for (int k = -d; k <= d; ++k)
    {
        const double weight = std::exp(-(2.0 * k / w) * (2.0 * k / w));
        // In C++ the remainder of a negative number is negative, so kN is added and the remainder
        // taken again: i = 0 with k = -13 reads sample 8179, in the last step.
        const int j = ((i + k) % kN + kN) % kN;
        sum += weight * ((j / 1024) % 2 == 0 ? 1.0 : -1.0);
        total += weight;
    }
    // Dividing by the summed weights keeps a flat stretch at its level, whatever the width of the
    // window.
    return sum / total;
}

// One row of the table-driven test. The setter gets both objects because some settings belong to
// the generator (Normalize, Invert, step count and types) and the rest to the block. A tolerance
// of 0 demands exact equality.
struct ShapeCase
{
    const char* name;
    std::function<void(YSignalGenerator&, YGeneratorShapeBlock&)> set;
    std::function<double(int)> expected; // sample i of the rendered cycle
    double tolerance;
};

// "Normal" rendering: each case sets a block and compares every sample with the value the shape
// and operation formulas give.
TEST(YSignalGeneratorRenderTest, ShapesAndOperationsRenderTheirFormulas)
{
    // Takes a fractional position, which the table cannot be indexed with; the harmonic 3 case
    // needs it for 2048.1.
    const auto sine = [](double p) { return std::sin(2.0 * kPi * p / kN); };
    // Cases that do not set a shape expect the sine, shape 5, and cases that leave the steps alone
    // expect eight items of +1 and -1 in turn. Normalize is on by default, so a case that checks
    // raw levels has to switch it off.
    const std::vector<ShapeCase> cases = {
        {"Shape 15 is Mess", [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.Shape = 15.0; },
         [](int i) { return Wave(15)[i]; }, 0.0},
        {"Shape 5.5 mixes Sine and Harmonics",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.Shape = 5.5; },
         [](int i) { return 0.5 * Wave(5)[i] + 0.5 * Wave(6)[i]; }, 1e-6},
        {"full step depth is the steps alone",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.StepDepth = 1.0; b.Items[2] = 0.25; },
         [](int i) { const int step = i / 1024; return step == 2 ? 0.25 : (step % 2 == 0 ? 1.0 : -1.0); }, 0.0},
        {"half step depth adds a quarter",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) {
             g.Normalize = false;
             // At depth 0.5 the sine keeps half its level, while items of 1 add 0.5 x 0.5 = 0.25;
             // at depth 1 they add their full value.
             b.StepDepth = 0.5;
             for (double& item : b.Items)
                 item = 1.0;
         },
         [&](int i) { return 0.5 * Wave(5)[i] + 0.25; }, 1e-6},
        {"a rising step type from the lowest point",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) {
             g.Normalize = false;
             b.StepDepth = 1.0;
             // Two steps split the cycle at 4096: item 0 is +1 and uses the rising curve, item 1
             // is -1 and stays flat.
             g.StepItemCount = 2;
             g.StepTypes[0] = 1; // "Linear up"
         },
         [](int i) {
             if (i >= 4096)
                 return -1.0;
             // The 4096 samples of the step share 1024 curve points, four samples to a point: i =
             // 2048 reads point 512.
             const double s = YGeneratorShapeTables::BuildShapeTables().StepShapeTables[1][(i * 1024) / 4096];
             // The curve's 0..1 is stretched to run from -1 up to the item's +1. The rounding to
             // float before the subtraction is part of the expected value, since this case has
             // tolerance 0.
             return static_cast<double>(static_cast<float>(s * 2.0) - 1.0f);
         }, 0.0},
        {"Phase 0.25 moves sample 0 to 2048",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.Shape = 13.0; b.Phase = 0.25; },
         [](int i) { return Wave(13)[(i - 2048 + kN) % kN]; }, 0.0},
        {"Skew 0 and Phase 1 change nothing",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.Phase = 1.0; b.Skew = 0.0; },
         [&](int i) { return Wave(5)[i]; }, 0.0},
        {"Skew 1 reads along the cubic with slope 3",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.Shape = 1.0; b.Skew = 1.0; },
         [](int i) {
             const double x = i / 8191.0;
             // The cubic maps 0 to 0, 0.5 to 0.5 and 1 to 1. Its slope is 3 at both ends and 0 in
             // the middle, and it never falls, so the read position stays within the cycle.
             const double y = 4 * x * x * x - 6 * x * x + 3 * x;
             const double p = static_cast<float>(y) * 8191.0;
             const int k = static_cast<int>(p);
             // Reads between two samples; the last position, 8191, has sample 0 as its right-hand
             // neighbour, so the index must wrap.
             return Wave(1)[k] + (p - k) * (Wave(1)[(k + 1) % kN] - Wave(1)[k]);
         }, 1e-5},
        {"Halve 0.5 puts the first half in 0..6142",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.Shape = 1.0; b.Halve = 0.5; },
         [](int i) {
             const auto triangle = [](double p) { return p <= 2048.0 ? p / 2048.0 : p <= 6144.0 ? 2.0 - p / 2048.0 : p / 2048.0 - 4.0; };
             // Samples 0..6142 stretch over source positions 0..4095, and 6143..8191 squeeze in
             // 4096..8191. Both ends of each part are hit exactly: i = 8191 gives 4096 + 2048 *
             // 4095 / 2048 = 8191.
             return i <= 6142 ? triangle(i * 4095.0 / 6142.0) : triangle(4096.0 + (i - 6143) * 4095.0 / 2048.0);
         }, 1e-4},
        {"harmonic 2 at level 1 adds the shape twice over",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.HarmonicLevels[0] = 1.0; },
         [&](int i) { return Wave(5)[i] + Wave(5)[(2 * i) % kN]; }, 1e-6},
        {"harmonic 3 with a phase reads between samples",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) {
             g.Normalize = false;
             // The harmonic arrays start at harmonic 2, so index 1 is harmonic 3.
             b.HarmonicLevels[1] = 0.5;
             b.HarmonicPhases[1] = 1.25 + 0.1 / kN; // fmod to 0.25 and a tenth of a sample
         },
         [&](int i) { return Wave(5)[i] + 0.5 * sine(2048.1 + 3.0 * i); }, 2e-4},
        {"Smoothness 0.05 averages over 13 samples each side, across the cycle's end",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.StepDepth = 1.0; b.Smoothness = 0.05; },
         [](int i) { return SmoothedSteps(i, 0.05); }, 1e-5},
        {"Smoothness 0.5 averages over 128 samples each side through the FFT",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.StepDepth = 1.0; b.Smoothness = 0.5; },
         [](int i) { return SmoothedSteps(i, 0.5); }, 1e-5},
        {"Smoothness up to 1/256 changes nothing",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Normalize = false; b.StepDepth = 1.0; b.Smoothness = 1.0 / 300.0; },
         [](int i) { return SmoothedSteps(i, 0.0); }, 0.0},
        {"Normalize gains at most 10",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) {
             // A peak of 0.05 would need a gain of 20 to reach full scale; the limit of 10 leaves
             // it at 0.5.
             b.StepDepth = 1.0;
             for (double& item : b.Items)
                 item = 0.05;
             (void)g;
         },
         [](int) { return static_cast<double>(0.05f * (1.0f / 0.1f)); }, 1e-6},
        {"Normalize scales the peak to 1",
         [](YSignalGenerator&, YGeneratorShapeBlock& b) { b.HarmonicLevels[0] = 1.0; },
         [&](int i) {
             // The peak is searched over the whole cycle, about 1.76 for this sum, and every
             // sample is divided by it.
             double peak = 0.0;
             for (int j = 0; j < kN; ++j)
                 peak = std::max(peak, std::fabs(static_cast<double>(Wave(5)[j] + Wave(5)[(2 * j) % kN])));
             return (Wave(5)[i] + Wave(5)[(2 * i) % kN]) / peak;
         }, 1e-6},
        {"Post wraps 0.8 + 1 to -0.2",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) {
             g.Normalize = false;
             b.StepDepth = 1.0;
             for (double& item : b.Items)
                 item = 0.8;
             b.PostEnable = true;
             b.PostWrap = true;
             // PostAdd counts double: 0.5 adds 1.0, so 0.8 becomes 1.8, and the wrap takes off 2.
             b.PostAdd = 0.5;
         },
         [](int) { return static_cast<double>(0.8f + 1.0f - 2.0f); }, 1e-6},
        {"Post without wrap limits to 1, Invert negates",
         [](YSignalGenerator& g, YGeneratorShapeBlock& b) { g.Invert = true; b.PostEnable = true; b.PostScale = 3.0; },
         [&](int i) { return -std::clamp(3.0 * Wave(5)[i], -1.0, 1.0); }, 1e-6},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new generator for each case keeps generator-wide settings such as Invert or
        // StepItemCount from leaking into the next one.
        YSignalGenerator generator;
        YGeneratorShapeBlock block;
        // Reset must come before the case's setter, or it would wipe out what the setter wrote.
        block.Reset();
        c.set(generator, block);
        std::vector<float> out(kN);
        generator.RenderShape(out.data(), block);
        int bad = 0;
        for (int i = 0; i < kN && bad < 4; ++i)
        {
            // Written as a negated <= so that a NaN, which fails every comparison, counts as a bad
            // sample.
            if (!(std::fabs(out[i] - c.expected(i)) <= c.tolerance))
            {
                ADD_FAILURE() << "sample " << i << ": " << out[i] << " != " << c.expected(i);
                ++bad;
            }
        }
    }
}

TEST(YSignalGeneratorRenderTest, RenderingLimitsWhatItReads)
{
    YSignalGenerator generator;
    YGeneratorShapeBlock block;
    block.Reset();
    // RenderShape takes the block by reference and writes the limited values back, which is how
    // the test can read 15 and 0 from it afterwards.
    block.Shape = 20.0;
    block.CustomSampleDepth = 0.7;
    generator.StepItemCount = 1000; // stored counts beyond the tables
    generator.StepTypes[0] = 99;
    block.StepDepth = 1.0;
    std::vector<float> out(kN);
    generator.RenderShape(out.data(), block);
    EXPECT_EQ(block.Shape, 15.0);
    EXPECT_EQ(block.CustomSampleDepth, 0.0) << "no custom sample present";
    // At the topmost shape the fraction reads 1, not 0 as the whole number might suggest.
    EXPECT_EQ(generator.MorphFraction(), 1.0);
    // From here on the test only needs each render to return, with a negative step count and then
    // with a harmonic count far above the table's size.
    generator.StepItemCount = -5;
    generator.RenderShape(out.data(), block);
    generator.Mode = YSignalGenerator::kModeHarmonics;
    generator.Count = 100000;
    generator.Update();
    generator.Mode = 7; // unknown: nothing rendered, the last cycle stays
    generator.Update();
}

TEST(YSignalGeneratorRenderTest, CustomSampleKeepsItsLevelUnlessLouderThanFullScale)
{
    // Index 2048 is the crest of the sine: a peak of 0.5 is kept, a peak of 2 is brought down to
    // 1.
    for (const float peak : {0.5f, 2.0f})
    {
        YSignalGenerator generator;
        YAudioBuffer sample;
        sample.Create(1, 48000.0, kN, false);
        for (int i = 0; i < kN; ++i)
            sample.Channel(0)[i] = static_cast<float>(peak * std::sin(2.0 * kPi * i / kN));
        generator.SetCustomSample(sample);
        EXPECT_TRUE(generator.CustomSamplePresent);
        // Setting the sample only flags a render; the table changes at the next Update.
        EXPECT_TRUE(generator.RenderPending);
        EXPECT_NEAR(generator.CustomSample[2048], std::min(peak, 1.0f), 1e-6);

        generator.Normalize = false;
        // At full depth the custom sample replaces the shape: with the peak of 2 the table holds 1
        // where the saw alone has 0.5.
        generator.EditedBlock.CustomSampleDepth = 1.0;
        generator.EditedBlock.Shape = 13.0;
        generator.ApplyPendingSettings();
        generator.Update();
        EXPECT_NEAR(generator.Table()[2048], std::min(peak, 1.0f), 1e-6);
        // The depth setting is still 1 here, yet with no sample present the render falls back to
        // the pure saw.
        generator.ClearCustomSample();
        generator.Update();
        EXPECT_EQ(generator.Table()[2048], Wave(13)[2048]);
    }
    YSignalGenerator generator;
    YAudioBuffer empty;
    // A rejected buffer throws before the generator is marked as having a custom sample.
    EXPECT_THROW(generator.SetCustomSample(empty), YException);
    EXPECT_FALSE(generator.CustomSamplePresent);
}

} // namespace

namespace
{

// A generator's cycle rendered through its public call with the kernel table capped at a level.
std::vector<float> RenderAtLevel(int32_t cap, const std::function<void(YSignalGenerator&, YGeneratorShapeBlock&)>& set)
{
    // Has to be a named local declared first: the cap must be in place before the generator is
    // made and last through the render, and an unnamed temporary would end at once.
    const KernelTest::LevelCapScope scope(cap);
    YSignalGenerator generator;
    YGeneratorShapeBlock block;
    block.Reset();
    set(generator, block);
    std::vector<float> out(kN);
    generator.RenderShape(out.data(), block);
    return out;
}

} // namespace

// The kernels' forms give the same bits: cycles that read along the skew and halve curves, mix
// shapes, add harmonics, smooth steps and post-process them are the same at the SSE2 level (6), at
// the AVX2 level (8) and in the AVX-512 column (9, natively where the processor has it and on the
// emulation).
TEST(YSignalGeneratorRenderTest, EveryInstructionLevelRendersTheSameBits)
{
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 8)
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    // Each entry drives another group of kernels: mixing, skewed and halved reading, steps with
    // smoothing, a phased harmonic, and post-processing.
    const std::vector<std::function<void(YSignalGenerator&, YGeneratorShapeBlock&)>> settings = {
        [](YSignalGenerator&, YGeneratorShapeBlock& b) { b.Shape = 5.5; },
        [](YSignalGenerator&, YGeneratorShapeBlock& b) { b.Shape = 1.0; b.Skew = 0.7; },
        [](YSignalGenerator&, YGeneratorShapeBlock& b) { b.Shape = 2.3; b.Halve = 0.35; b.Skew = -0.4; },
        [](YSignalGenerator& g, YGeneratorShapeBlock& b) {
            // Five steps do not divide 8192 evenly (1638.4 samples each), so step borders fall
            // between samples.
            g.StepItemCount = 5;
            g.StepTypes[0] = 1;
            b.StepDepth = 0.6;
            b.Smoothness = 0.05;
        },
        [](YSignalGenerator&, YGeneratorShapeBlock& b) {
            b.HarmonicLevels[1] = 0.5;
            b.HarmonicPhases[1] = 0.3;
            b.Phase = 0.2;
        },
        [](YSignalGenerator& g, YGeneratorShapeBlock& b) {
            g.Invert = true;
            b.Shape = 13.0;
            b.PostEnable = true;
            // 2.5 times a saw that starts at 1 goes well past full scale, so the limiter takes
            // part too.
            b.PostScale = 2.5;
            b.PostAdd = 0.1;
        },
    };
    for (std::size_t k = 0; k < settings.size(); ++k)
    {
        // The level 6 render is the reference, made once for each setting; lower caps than 8 are
        // skipped in the loop.
        const std::vector<float> sse2 = RenderAtLevel(6, settings[k]);
        for (const int32_t cap : KernelTest::LevelCaps())
        {
            if (cap < 8)
                continue;
            const std::vector<float> wide = RenderAtLevel(cap, settings[k]);
            // Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 are equal as
            // floats but fail here.
            for (int i = 0; i < kN; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(sse2[i]), std::bit_cast<uint32_t>(wide[i]))
                    << "setting " << k << " level " << cap << " sample " << i;
        }
    }
}

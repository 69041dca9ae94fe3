#include "generators/generator/YSignalGenerator.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "generators/generator/YGeneratorPitchFinder.h"
#include "generators/generator/YGeneratorShapeTables.h"
#include "generators/generator/detail/YGeneratorTransformPool.h"
#include "tests/support/YAllocationCounter.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/generators/audio/AudioTestSupport.h"

#include "tests/generators/detail/YFloatWav.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

constexpr int kN = YSignalGenerator::kTableSize;
const double kPi = std::numbers::pi;

TEST(YSignalGeneratorHarmonicsTest, TheDefaultHarmonicIsASineOfFullScale)
{
    for (const bool normalize : {false, true})
    {
        YSignalGenerator generator;
        generator.Normalize = normalize;
        generator.Mode = YSignalGenerator::kModeHarmonics;
        generator.Update();
        for (int i = 0; i < kN; i += 7)
            ASSERT_NEAR(generator.Table()[i], std::sin(2.0 * kPi * i / kN), 2e-6) << i;
    }
    // Two harmonics of magnitude 1 would exceed full scale un-normalised: the peak becomes 1.
    YSignalGenerator generator;
    generator.Normalize = false;
    generator.Mode = YSignalGenerator::kModeHarmonics;
    generator.EditedHarmonics.Magnitudes[1] = 1.0f;
    generator.EditedHarmonics.Phases[1] = 0.25f;
    generator.ApplyPendingSettings();
    generator.Update();
    double peak = 0.0, formulaPeak = 0.0;
    for (int i = 0; i < kN; ++i)
    {
        peak = std::max(peak, std::fabs(static_cast<double>(generator.Table()[i])));
        formulaPeak = std::max(formulaPeak, std::fabs(std::sin(2 * kPi * i / kN) + std::cos(4 * kPi * i / kN)));
    }
    EXPECT_NEAR(peak, 1.0, 1e-6);
    for (int i = 0; i < kN; i += 13)
        ASSERT_NEAR(generator.Table()[i], (std::sin(2 * kPi * i / kN) + std::cos(4 * kPi * i / kN)) / formulaPeak, 1e-5) << i;
}

// A sawtooth analyses to harmonics of amplitude 2/(pi n) (magnitudes are their roots, phases a
// quarter cycle for a falling saw's sines), and the harmonics rebuild its band-limited series.
TEST(YSignalGeneratorHarmonicsTest, TheAudioSidesRenderNeverWaitsForTheTransform)
{
    YSignalGenerator generator;
    generator.Mode = YSignalGenerator::kModeHarmonics;
    generator.Count = 3;
    generator.EditedHarmonics.Magnitudes[2] = 0.5f;
    generator.ApplyPendingSettings();
    generator.Update();
    const std::vector<float> before(generator.Table(), generator.Table() + kN);

    // A change that the audio side renders: the made generator's share of the transform's work
    // buffers is there, so the render allocates nothing.
    generator.EditedHarmonics.Magnitudes[1] = 0.7f;
    generator.ApplyPendingSettings();
    generator.MarkChanged(true);
    {
        YAllocationCounter counter;
        ASSERT_TRUE(generator.TryUpdate());
        EXPECT_EQ(counter.HeapCalls(), 0);
    }
    const std::vector<float> changed(generator.Table(), generator.Table() + kN);
    EXPECT_NE(changed, before);

    // With every work buffer in use the audio side's render keeps the table for the next try.
    generator.EditedHarmonics.Magnitudes[1] = 0.0f;
    generator.ApplyPendingSettings();
    generator.MarkChanged(true);
    std::vector<std::unique_ptr<YGeneratorTransformPool::Lease>> leases;
    for (;;)
    {
        auto lease = std::make_unique<YGeneratorTransformPool::Lease>(false);
        if (!lease->Held())
            break;
        leases.push_back(std::move(lease));
    }
    ASSERT_GE(leases.size(), 2u);
    {
        YAllocationCounter counter;
        EXPECT_FALSE(generator.TryUpdate());
        EXPECT_EQ(counter.HeapCalls(), 0);
    }
    EXPECT_EQ(generator.GetChangedFlag(), 1);
    EXPECT_EQ(std::vector<float>(generator.Table(), generator.Table() + kN), changed);
    leases.clear();
    EXPECT_TRUE(generator.TryUpdate());
    EXPECT_EQ(generator.GetChangedFlag(), 0);
    for (int i = 0; i < kN; ++i)
        ASSERT_NEAR(generator.Table()[i], before[static_cast<size_t>(i)], 1e-6f) << i;
}

TEST(YSignalGeneratorHarmonicsTest, ASawtoothAnalysesToItsSeriesAndRebuildsIt)
{
    YSignalGenerator generator;
    generator.Normalize = false;
    generator.EditedBlock.Shape = YGeneratorShapeTables::kShapeIndexSaw;
    generator.ApplyPendingSettings();
    generator.Update();
    generator.ConvertToHarmonics();
    EXPECT_EQ(generator.Mode, YSignalGenerator::kModeHarmonics);
    EXPECT_EQ(generator.Count, 256);
    for (int n = 1; n <= 16; ++n)
    {
        const float m = generator.ActiveHarmonics.Magnitudes[n - 1];
        EXPECT_NEAR(m * m, 2.0 / (kPi * n), 2e-3) << "harmonic " << n;
        // Sampled, the saw's harmonics are 1/(4096 sin(pi n/8192)), half a sample early.
        EXPECT_NEAR(m * m, 1.0 / (4096.0 * std::sin(kPi * n / kN)), 2e-5) << "harmonic " << n;
        EXPECT_NEAR(generator.ActiveHarmonics.Phases[n - 1], 0.5 * n / kN, 2e-5) << "harmonic " << n;
    }
    // Harmonic n of the sampled saw 1 - i/4096 is sin(2 pi n (i + 1/2) / 8192) / (4096 sin(pi n / 8192)).
    std::vector<double> series(kN, 0.0);
    double peak = 0.0;
    for (int i = 0; i < kN; ++i)
    {
        for (int n = 1; n <= 256; ++n)
            series[i] += std::sin(2.0 * kPi * n * (i + 0.5) / kN) / (4096.0 * std::sin(kPi * n / kN));
        peak = std::max(peak, std::fabs(series[i]));
    }
    // The un-normalised sum exceeds full scale, so the render scales its peak to 1.
    double error = 0.0;
    for (int i = 0; i < kN; ++i)
        error = std::max(error, std::fabs(generator.Table()[i] - series[i] / peak));
    EXPECT_LT(error, 2e-3);
}

// The settings draws of the library's random generator, predicted from its state.
struct Draws
{
    explicit Draws(uint64_t seed) : state(seed) { YGlobalRandom::SetState(seed); }
    uint32_t Raw()
    {
        state = YGlobalRandom::Advance(state);
        return static_cast<uint32_t>(state >> 16);
    }
    double U()
    {
        const uint32_t v = Raw();
        return v == 0xffffffffu ? 0.0 : v / 4294967295.0;
    }
    double R()
    {
        const uint32_t v = Raw();
        return v == 0xffffffffu ? -1.0 : v * 2.0 / 4294967295.0 - 1.0;
    }
    uint64_t state;
};

TEST(YSignalGeneratorHarmonicsTest, RandomizeDrawsOrMovesTheGenerationSettings)
{
    for (const uint64_t seed : {uint64_t{1}, uint64_t{0x5eed}, uint64_t{0xabcdef012345}})
    {
        SCOPED_TRACE(seed);
        YSignalGenerator generator;
        const float before = generator.Table()[100];
        Draws d(seed);
        generator.Randomize(1.0);
        const YGeneratorHarmonicsBlock& b = generator.EditedHarmonics;
        EXPECT_DOUBLE_EQ(b.Harmonicity, 2.0 * std::sqrt(d.U()) - 1.0);
        const double slope = d.U();
        EXPECT_DOUBLE_EQ(b.Slope, 2.0 * slope * slope - 1.0);
        EXPECT_DOUBLE_EQ(b.Fullness, d.U());
        EXPECT_DOUBLE_EQ(b.FundamentalMinimum, std::sqrt(d.U()));
        EXPECT_EQ(generator.Seed, static_cast<int64_t>(d.Raw()));
        const double sharpen = d.U() > 0.5 ? -1.0 : d.R();
        EXPECT_DOUBLE_EQ(b.Sharpen, sharpen);
        for (const double value : {b.Noise, b.Clean, b.Compress, b.Harmonize, b.SampleRatio})
        {
            const double expected = d.U() > 0.5 ? 0.0 : d.U();
            EXPECT_DOUBLE_EQ(value, expected);
        }
        EXPECT_EQ(generator.Table()[100], before) << "the table waits for a render";

        // A partial amount moves each setting within its range and keeps Seed.
        const YGeneratorHarmonicsBlock start = b;
        const int64_t seedBefore = generator.Seed;
        generator.Randomize(0.3);
        const double starts[10] = {start.Harmonicity, start.Slope, start.Fullness, start.FundamentalMinimum, start.Sharpen,
                                   start.Noise, start.Clean, start.Compress, start.Harmonize, start.SampleRatio};
        const double now[10] = {b.Harmonicity, b.Slope, b.Fullness, b.FundamentalMinimum, b.Sharpen,
                                b.Noise, b.Clean, b.Compress, b.Harmonize, b.SampleRatio};
        const double lows[10] = {-1, -1, 0, 0, -1, 0, 0, 0, 0, 0};
        for (int i = 0; i < 10; ++i)
            EXPECT_DOUBLE_EQ(now[i], std::clamp(starts[i] + d.R() * 0.3, lows[i], 1.0)) << i;
        EXPECT_EQ(generator.Seed, seedBefore);
    }
}

TEST(YSignalGeneratorHarmonicsTest, TheRandomizeRequestActsInHarmonicsModeOnly)
{
    YSignalGenerator generator;
    const YGeneratorHarmonicsBlock untouched = generator.EditedHarmonics;
    const int64_t seed = generator.Seed;
    generator.OnRandomize();
    EXPECT_EQ(generator.EditedHarmonics.Harmonicity, untouched.Harmonicity);
    EXPECT_EQ(generator.Seed, seed);

    generator.Mode = YSignalGenerator::kModeHarmonics;
    YGlobalRandom::SetState(77);
    generator.OnRandomize();
    // The edited harmonics are regenerated from the new settings and become the active ones.
    YGeneratorHarmonicsBlock expected = generator.EditedHarmonics;
    generator.RenderCustomSample(expected);
    for (int k = 0; k < 256; ++k)
    {
        ASSERT_EQ(generator.EditedHarmonics.Magnitudes[k], expected.Magnitudes[k]) << k;
        ASSERT_EQ(generator.ActiveHarmonics.Magnitudes[k], expected.Magnitudes[k]) << k;
    }
    EXPECT_EQ(generator.ActiveHarmonics.Fullness, generator.EditedHarmonics.Fullness);
}

TEST(YSignalGeneratorHarmonicsTest, GeneratedSpectraFollowTheirSeedAndPostProcessing)
{
    YSignalGenerator generator;
    generator.Seed = 12345;
    YGeneratorHarmonicsBlock a;
    a.Reset();
    generator.RenderCustomSample(a);
    YGeneratorHarmonicsBlock b;
    b.Reset();
    generator.RenderCustomSample(b);
    for (int k = 0; k < 256; ++k)
    {
        ASSERT_EQ(a.Magnitudes[k], b.Magnitudes[k]);
        ASSERT_EQ(a.Phases[k], b.Phases[k]);
        ASSERT_GE(a.Magnitudes[k], 0.0f);
        ASSERT_LE(a.Magnitudes[k], 1.0f);
    }
    float largest = 0.0f;
    for (float m : a.Magnitudes)
        largest = std::max(largest, m);
    EXPECT_EQ(largest, 1.0f) << "the spectrum is divided by its largest magnitude";
    generator.Seed = 54321;
    YGeneratorHarmonicsBlock other;
    other.Reset();
    generator.RenderCustomSample(other);
    EXPECT_NE(std::vector<float>(a.Phases, a.Phases + 256), std::vector<float>(other.Phases, other.Phases + 256));

    // Analysed harmonics alone (SampleRatio 1): no draws, the sample's magnitudes over their largest.
    generator.SampleAvailable = true;
    std::fill(std::begin(generator.SampleMagnitudes), std::end(generator.SampleMagnitudes), 0.0f);
    generator.SampleMagnitudes[0] = 0.5f;
    generator.SampleMagnitudes[2] = 0.25f;
    YGeneratorHarmonicsBlock c;
    c.Reset();
    c.SampleRatio = 1.0;
    c.Harmonize = 0.5;
    generator.RenderCustomSample(c);
    // Harmonic 3 (0.5) feeds 6, 12, ...; the fundamental (1) feeds 2, 4, 8, ... 128 and 256.
    EXPECT_FLOAT_EQ(c.Magnitudes[0], 1.0f);
    EXPECT_FLOAT_EQ(c.Magnitudes[1], 0.5f);
    EXPECT_FLOAT_EQ(c.Magnitudes[3], 0.25f);
    EXPECT_FLOAT_EQ(c.Magnitudes[127], 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(c.Magnitudes[255], 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(c.Magnitudes[2], 0.5f);
    EXPECT_FLOAT_EQ(c.Magnitudes[5], 0.25f);
    EXPECT_EQ(c.Magnitudes[4], 0.0f);

    const struct
    {
        float in;
        float out;
    } clean[] = {{0.44f, 0.0f}, {0.47f, (0.47f - 0.45f) * 9.9999981f}, {0.6f, 0.6f}, {1.0f, 1.0f}};
    std::fill(std::begin(generator.SampleMagnitudes), std::end(generator.SampleMagnitudes), 0.0f);
    for (int i = 0; i < 4; ++i)
        generator.SampleMagnitudes[i] = clean[i].in;
    YGeneratorHarmonicsBlock d;
    d.Reset();
    d.Clean = 0.5;
    generator.RenderCustomSample(d);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(d.Magnitudes[i], clean[i].out, 1e-6) << clean[i].in;
}

/// A detector that answers a fixed pitch, as the modulators' one would for a steady tone.
class FixedPitch final : public YGeneratorPitchFinder
{
public:
    explicit FixedPitch(double hz) : m_hz(hz) {}
    double FindPitch(const float*, int32_t count, double) override
    {
        counted = count;
        return m_hz;
    }
    int32_t counted = 0;

private:
    double m_hz;
};

class YSignalGeneratorSampleTest : public AudioScratchTest
{
};

// The cycle of a tone is found, averaged and analysed; every detection mode recovers the tone.
TEST_F(YSignalGeneratorSampleTest, ASampleCycleIsFoundAndAnalysed)
{
    if (!ToolExists("sox"))
        GTEST_SKIP() << "sox is not installed";
    ASSERT_TRUE(RunTool({"sox", "-n", "-r", "48000", "-b", "24", "-c", "1", PathOf("tone.wav"), "synth", "1", "sine", "187.5",
                         "vol", "0.5"}));
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE("detection mode " + std::to_string(mode));
        YSignalGenerator generator;
        generator.Normalize = false;
        generator.DetectionMode = mode;
        generator.SampleAveraging = 2.5;
        generator.LoadSampleFile(FrameworkPath("tone.wav"));
        FixedPitch pitch(187.5);
        generator.AnalyzeSample(pitch);
        ASSERT_TRUE(generator.SampleAvailable);
        EXPECT_EQ(pitch.counted, 48000 - 9600) << "one second, from 20% of the file on";
        EXPECT_EQ(generator.Mode, YSignalGenerator::kModeHarmonics);
        // 187.5 Hz at 48 kHz: 256 samples a period; the averaged cycle is a full-scale sine.
        EXPECT_NEAR(generator.SampleMagnitudes[0], 1.0f, 0.02f);
        for (int k = 1; k < 8; ++k)
            EXPECT_LT(generator.SampleMagnitudes[k], 0.1f) << k;
        EXPECT_EQ(generator.CycleBuffer.Length(), kN);
        EXPECT_NE(generator.AnalysisInfo().ToStdU16().find(u"Sample was analyzed successfully."), std::u16string::npos);
    }
}

// Cycles longer than the table (a tone far below the detected pitch) never overrun the scratch,
// and failures are reported, not thrown.
TEST_F(YSignalGeneratorSampleTest, LongCyclesShortSamplesAndBadFilesAreSafe)
{
    YSignalGenerator generator;
    generator.DetectionMode = 0; // "Quick": copies the whole cycle
    generator.SampleBuffer.Create(1, 48000.0, 100000, false);
    for (int i = 0; i < 100000; ++i)
        generator.SampleBuffer.Channel(0)[i] = static_cast<float>(std::sin(2.0 * kPi * i / 40000.0 + 0.1));
    FixedPitch wrong(100.0);
    generator.AnalyzeSample(wrong);
    EXPECT_TRUE(generator.SampleAvailable);

    FixedPitch none(5.0);
    generator.AnalyzeSample(none);
    EXPECT_FALSE(generator.SampleAvailable);
    EXPECT_EQ(generator.AnalysisInfo().ToStdU16(), u"Unable to detect the sample pitch.");
    generator.SampleBuffer.Create(1, 48000.0, 8191, true);
    generator.AnalyzeSample(none);
    EXPECT_EQ(generator.AnalysisInfo().ToStdU16(), u"Sample was not loaded or is too short.");

    // An unreadable file throws.
    for (const YString& path : {FrameworkPath(""), FrameworkPath("missing.wav")})
        EXPECT_THROW(generator.LoadSampleFile(path), YException);
    WriteBytes("junk.wav", std::string(100, 'x'));
    EXPECT_THROW(generator.LoadSampleFile(FrameworkPath("junk.wav")), YException);
    EXPECT_EQ(generator.SampleBuffer.Length(), 8191) << "the previous sample stays";
}


/// A harmonics generator preset naming the sample file, as the harmonics generator saves it.
std::unique_ptr<YXMLNode> PresetNaming(const YString& path)
{
    YSignalGenerator source;
    source.SampleFilePath = path;
    auto node = std::make_unique<YXMLNode>(nullptr, YString("Preset"));
    source.StoreSampleHarmonics(YStoreContext{YStoreContext::kSave, node.get()});
    return node;
}

/// Loads the preset and then its sample file, as a preset or window state load does, on another
/// thread: false when the load has not finished within ten seconds. A load left waiting on a pipe
/// is then freed by opening the pipe's other end, so that the test run still ends.
bool LoadPresetWithin(YSignalGenerator& generator, YXMLNode& preset)
{
    auto done = std::async(std::launch::async, [&] {
        generator.StoreSampleHarmonics(YStoreContext{0, &preset});
        generator.ReloadSampleFile();
    });
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    std::error_code error;
    if (std::filesystem::is_fifo(std::filesystem::path(generator.SampleFilePath.ToStdU16()), error))
        std::ofstream writer(std::filesystem::path(generator.SampleFilePath.ToStdU16()));
    return false;
}

// A preset's sample path opens only a regular audio file under the size cap, never waits on a
// pipe or a device, and a path that fails keeps the sample loaded before.
TEST_F(YSignalGeneratorSampleTest, APresetsSamplePathOpensOnlyRegularAudioFiles)
{
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 187.5 * static_cast<double>(i) / 48000.0));
    WriteBytes("tone.wav", FloatWav(tone));

    ASSERT_EQ(mkfifo(PathOf("pipe.wav").c_str(), 0600), 0);
    std::filesystem::create_directory(PathOf("folder.wav"));
    std::filesystem::create_symlink("/dev/zero", PathOf("zero.wav"));
    {
        std::ofstream(PathOf("huge.wav"), std::ios::binary) << FloatWav(tone);
    }
    std::filesystem::resize_file(PathOf("huge.wav"), static_cast<uintmax_t>(YSignalGenerator::kMaxSampleFileBytes) + 1);

    for (const char* name : {"pipe.wav", "folder.wav", "zero.wav", "huge.wav", "missing.wav"})
    {
        SCOPED_TRACE(name);
        YSignalGenerator generator;
        auto good = PresetNaming(FrameworkPath("tone.wav"));
        ASSERT_TRUE(LoadPresetWithin(generator, *good));
        ASSERT_EQ(generator.SampleBuffer.Length(), 48000) << "a good file loads";

        auto bad = PresetNaming(FrameworkPath(name));
        ASSERT_TRUE(LoadPresetWithin(generator, *bad)) << "the load waited on the file";
        EXPECT_EQ(generator.SampleBuffer.Length(), 48000) << "the previous sample stays";
        EXPECT_EQ(generator.SampleFilePath.ToStdU16(), FrameworkPath(name).ToStdU16()) << "the preset's path is kept";
    }

    // An empty path empties the sample.
    YSignalGenerator generator;
    auto good = PresetNaming(FrameworkPath("tone.wav"));
    ASSERT_TRUE(LoadPresetWithin(generator, *good));
    auto none = PresetNaming(YString());
    ASSERT_TRUE(LoadPresetWithin(generator, *none));
    EXPECT_EQ(generator.SampleBuffer.Length(), 0);
}

// Samples that are not finite become silence: the analysed cycle and the rendered shape stay
// finite and still follow the tone.
TEST_F(YSignalGeneratorSampleTest, NonFiniteSamplesOfTheFileBecomeZero)
{
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 187.5 * static_cast<double>(i) / 48000.0));
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < tone.size(); i += 97)
        tone[i] = bad[(i / 97) % 3];
    WriteBytes("broken.wav", FloatWav(tone));

    YSignalGenerator generator;
    generator.Normalize = false;
    auto preset = PresetNaming(FrameworkPath("broken.wav"));
    ASSERT_TRUE(LoadPresetWithin(generator, *preset));
    ASSERT_EQ(generator.SampleBuffer.Length(), 48000);
    for (int32_t i = 0; i < generator.SampleBuffer.Length(); ++i)
    {
        const float x = generator.SampleBuffer.Channel(0)[i];
        ASSERT_EQ(x, i % 97 == 0 ? 0.0f : tone[static_cast<size_t>(i)]) << i;
    }
    FixedPitch pitch(187.5);
    generator.AnalyzeSample(pitch);
    ASSERT_TRUE(generator.SampleAvailable);
    generator.Update();
    for (int i = 0; i < kN; ++i)
        ASSERT_TRUE(std::isfinite(generator.Table()[i])) << i;
    EXPECT_NEAR(generator.SampleMagnitudes[0], 1.0f, 0.05f);
}

} // namespace

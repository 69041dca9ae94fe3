#include "dsp/eq/YLevelBand.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/modules/compressor/equalizer/detail/YPeakResponse.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// The compressor module's equalizer while audio runs: bands come from a loaded state, the editor
// edits them and the host moves the module's parameters between blocks, and the response is
// measured with quiet sines against the filter formulas.

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;
// Probe frequencies, each a whole number of cycles in the measuring window.
const std::vector<double> kProbes = {50.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0};
constexpr double kProbeAmplitude = 0.001;
// The last 0.2 s of a run: 9600 samples.
constexpr std::size_t kWindow = 9600;

float Probes(int64_t t)
{
    double x = 0.0;
    for (const double f : kProbes)
        x += kProbeAmplitude * std::sin(2.0 * kPi * f * static_cast<double>(t) / kRate);
    return static_cast<float>(x);
}

// Least-squares fit of a sin + b cos at frequency f over the last kWindow samples: sqrt(a^2 + b^2).
double FitAmplitude(const std::vector<float>& y, double f, int64_t firstSample)
{
    const std::size_t from = y.size() - kWindow;
    double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
    for (std::size_t i = from; i < y.size(); ++i)
    {
        const double phase = 2.0 * kPi * f * static_cast<double>(firstSample + static_cast<int64_t>(i)) / kRate;
        const double s = std::sin(phase);
        const double c = std::cos(phase);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y[i] * s;
        yc += y[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::hypot(a, b);
}

double Db(double x)
{
    return 20.0 * std::log10(x);
}

// The host under test and a plain one (equalizer off) that get the same signals and the same moves;
// the equalizer's response is the ratio of their outputs at each probe frequency.
struct Rig
{
    YCompressorModuleHost host;
    YCompressorModuleHost plain;
    int64_t t = 0;

    // Both hosts play blocks of the probes on the main input and side(t) on the side chain.
    std::vector<double> Measure(int32_t blocks, const std::function<float(int64_t)>& side)
    {
        const int64_t start = t;
        const std::vector<float> a = host.Play(blocks, [&](int64_t i) { return Probes(start + i); },
                                               [&](int64_t i) { return side(start + i); });
        const std::vector<float> b = plain.Play(blocks, [&](int64_t i) { return Probes(start + i); },
                                                [&](int64_t i) { return side(start + i); });
        t += static_cast<int64_t>(blocks) * host.blockFrames;
        std::vector<double> response;
        for (const double f : kProbes)
            response.push_back(FitAmplitude(a, f, start) / FitAmplitude(b, f, start));
        return response;
    }
    std::vector<double> Measure(int32_t blocks)
    {
        return Measure(blocks, [](int64_t) { return 0.0f; });
    }

    // A host move of a module parameter, on both hosts.
    void Move(const std::string& name, double normalized)
    {
        host.SetNormalized(name, normalized);
        plain.SetNormalized(name, normalized);
    }
};

// The module's state with one band set up by set(band), loaded through the host's state chunk.
void LoadBand(YCompressorModuleHost& host, int32_t index, const std::function<void(YLevelBand&)>& set)
{
    YCompressorModuleHost source;
    set(static_cast<YLevelBand&>(*source.Module().m_equalizer.m_bands[static_cast<std::size_t>(index)]));
    ASSERT_TRUE(LoadChunk(host.adapter, SaveChunk(source.adapter)));
}

YLevelBand& Band(YCompressorModuleHost& host, int32_t index)
{
    return static_cast<YLevelBand&>(*host.Module().m_equalizer.m_bands[static_cast<std::size_t>(index)]);
}

// An edit made in the editor: the parameter's value object moves through the plug-in core.
void Edit(YCompressorModuleHost& host, const std::string& name, double normalized)
{
    const int32_t index = host.Index(name);
    ASSERT_GE(index, 0) << name;
    host.plugin->SetParameterValue(index, normalized);
}

void SetPeak(YLevelBand& band, double gainDb)
{
    band.m_x = 3.0;
    band.m_y = gainDb;
    band.m_enabled = 1;
}

void ExpectPeak(const std::vector<double>& response, double gainDb, const char* when)
{
    for (std::size_t k = 0; k < kProbes.size(); ++k)
        EXPECT_NEAR(Db(response[k]), Db(PeakMagnitude(1000.0, gainDb, 1.0 / std::sqrt(2.0), kProbes[k], kRate)), 0.02)
            << when << " at " << kProbes[k] << " Hz";
}

// Processor 1's threshold, moved by the host: the module's parameter update marks the equalizer for
// a rebuild in the next block.
const char* const kThreshold = "Processor 1 - Threshold";

} // namespace

TEST(YCompressorModuleEqualizerLiveEditTest, StaticBandsKeepTheirResponseAcrossEditsAndParameterMoves)
{
    Rig rig;
    LoadBand(rig.host, 2, [](YLevelBand& band) { SetPeak(band, 12.0); });
    rig.host.SetOn("Eq", true);
    ExpectPeak(rig.Measure(40), 12.0, "first blocks");

    rig.Move(kThreshold, 0.3);
    ExpectPeak(rig.Measure(30), 12.0, "after a threshold move");

    // A band that builds nothing (enabled at 0 dB) and a harmonic edit of a silent band rebuild too.
    Edit(rig.host, "EQ 4 - Enable 4", 1.0);
    ExpectPeak(rig.Measure(30), 12.0, "after enabling a flat band");
    ASSERT_EQ(Band(rig.host, 3).m_enabled, 1);

    YLevelBandParameterSet& third = rig.host.Module().m_equalizer.m_bandParameters[2];
    Edit(rig.host, "EQ 3 - Gain 3", third.m_gain.Value().ToNormalized(6.0));
    ExpectPeak(rig.Measure(30), 6.0, "after the band's gain moved to +6 dB");
    EXPECT_NEAR(Band(rig.host, 2).m_rememberedY, 6.0, 1e-9);

    rig.Move(kThreshold, 0.6);
    ExpectPeak(rig.Measure(30), 6.0, "after a second threshold move");
}

TEST(YCompressorModuleEqualizerLiveEditTest, ASteepDynamicShelfCutsByItsDepthAndReturnsToFlatWhenQuiet)
{
    // "LowShelfHO" at 500 Hz with depth -12 dB, listening to the side chain: a side chain of 1.0
    // drives the cut to its range, -12 dB, at every width; the quiet main input is measured.
    struct Case
    {
        double width;
        int32_t sections;
    };
    for (const Case c : {Case{0.8, 1}, Case{0.5, 5}, Case{1.0 - std::sqrt(0.65), 13}})
    {
        Rig rig;
        LoadBand(rig.host, 0, [&](YLevelBand& band) {
            band.m_type = kBandLowShelfHO;
            band.m_x = std::log10(500.0);
            band.m_y = 0.0;
            band.m_width = c.width;
            band.m_enabled = 1;
            band.m_dynamicGain = -12.0;
            band.m_dynamics.m_sideChain = 1;
            // Quiet probes stay below it: no cut without the side chain.
            band.m_dynamics.m_threshold = 0.1;
        });
        rig.host.SetOn("Eq", true);
        const std::vector<double> quiet = rig.Measure(30);
        for (std::size_t k = 0; k < kProbes.size(); ++k)
            EXPECT_NEAR(Db(quiet[k]), 0.0, 0.02) << c.sections << " sections, before, at " << kProbes[k];

        auto loud = [](int64_t) { return 1.0f; };
        const std::vector<double> cut = rig.Measure(40, loud);
        ASSERT_EQ(rig.host.Module().m_equalizer.m_items[0]->m_designs[0].SectionCount(), c.sections);
        for (std::size_t k = 0; k < kProbes.size(); ++k)
            EXPECT_NEAR(Db(cut[k]), Db(SteepLowShelfMagnitude(500.0, -12.0, c.width, kProbes[k], kRate)), 0.05)
                << c.sections << " sections, loud, at " << kProbes[k];
        // The depth heard deep in the shelf is the depth set.
        EXPECT_NEAR(Db(cut[0]), -12.0, 0.5) << c.sections << " sections";

        // A rebuild while the band is cut, then silence on the side chain: back to flat.
        rig.Move(kThreshold, 0.3);
        rig.Measure(10, loud);
        const std::vector<double> back = rig.Measure(40);
        for (std::size_t k = 0; k < kProbes.size(); ++k)
            EXPECT_NEAR(Db(back[k]), 0.0, 0.02) << c.sections << " sections, quiet again, at " << kProbes[k];
    }
}

TEST(YCompressorModuleEqualizerLiveEditTest, ANaNSampleCostsAtMostItsBlock)
{
    for (const double depth : {0.0, -6.0})
    {
        YCompressorModuleHost host;
        LoadBand(host, 2, [&](YLevelBand& band) {
            SetPeak(band, 12.0);
            band.m_dynamicGain = depth;
        });
        host.SetOn("Eq", true);
        const int32_t blocks = 60;
        const int64_t nanAt = 30 * host.blockFrames + 100;
        const std::vector<float> clean = host.Play(blocks, Probes);
        const std::vector<float> out = host.Play(blocks, [&](int64_t t) {
            return t == nanAt ? std::numeric_limits<float>::quiet_NaN() : Probes(t + blocks * host.blockFrames);
        });
        const std::size_t next = static_cast<std::size_t>(31 * host.blockFrames);
        for (std::size_t i = next; i < out.size(); ++i)
            ASSERT_TRUE(std::isfinite(out[i])) << "depth " << depth << ", sample " << i;
        for (const double f : kProbes)
            EXPECT_NEAR(FitAmplitude(out, f, blocks * host.blockFrames) / FitAmplitude(clean, f, 0), 1.0, 1e-3)
                << "depth " << depth << " at " << f << " Hz";
    }
}

TEST(YCompressorModuleEqualizerLiveEditTest, BandEditsThatAddHarmonicsSectionsAndBandsAllocateNothing)
{
    YCompressorModuleHost host;
    LoadBand(host, 2, [](YLevelBand& band) { SetPeak(band, 12.0); });
    host.SetOn("Eq", true);
    host.Play(8, Probes);
    YCompressorEqualizer& eq = host.Module().m_equalizer;
    const int32_t before = eq.m_items.m_builtCount;
    YLevelBandParameterSet& first = eq.m_bandParameters[0];
    YLevelBandParameterSet& second = eq.m_bandParameters[1];
    YLevelBandParameterSet& third = eq.m_bandParameters[2];
    YLevelBandParameterSet& fifth = eq.m_bandParameters[4];
    const std::vector<std::pair<std::string, double>> edits = {
        {"EQ 3 - Harmonics 3", third.m_harmonics.Value().ToNormalized(0.7)},
        {"EQ 1 - Enable 1", 1.0},
        {"EQ 1 - Gain 1", first.m_gain.Value().ToNormalized(6.0)},
        {"EQ 1 - Q 1", 0.1},
        {"EQ 3 - Type 3", third.m_type.ParseNormalized(YString("BandShelfHO"))},
        {"EQ 3 - Q 3", 0.2},
        {"EQ 2 - Enable 2", 1.0},
        {"EQ 2 - Dynamics 2", second.m_dynamics.Value().ToNormalized(-6.0)},
        {"EQ 2 - Harmonics 2", second.m_harmonics.Value().ToNormalized(0.9)},
        {"EQ 5 - Enable 5", 1.0},
        {"EQ 5 - Dynamics 5", fifth.m_dynamics.Value().ToNormalized(6.0)},
        {"EQ 2 - Link channels 2", second.m_linkChannels.Value().ToNormalized(0.5)},
        {"EQ 2 - Transient 2", second.m_transient.Value().ToNormalized(0.5)},
    };
    int64_t heapCalls = 0;
    int64_t t = 8 * host.blockFrames;
    int32_t most = before;
    for (const auto& [name, value] : edits)
    {
        Edit(host, name, value);
        for (int32_t b = 0; b < 3; ++b)
        {
            // The host's timer runs after the block that took the edit: an edit that asks for
            // more items than the set-up made room for (harmonics) has its set-up run there.
            if (b == 1)
                host.adapter.OnTimer();
            for (int32_t i = 0; i < host.blockFrames; ++i, ++t)
                host.in[0][static_cast<std::size_t>(i)] = host.in[1][static_cast<std::size_t>(i)] = 0.3f * Probes(t) * 100.0f;
            YAllocationCounter counter;
            host.Run();
            heapCalls += counter.HeapCalls();
        }
        most = std::max(most, eq.m_items.m_builtCount);
        EXPECT_EQ(heapCalls, 0) << "after " << name;
    }
    EXPECT_GT(most, before + 8);
    int32_t sections = 0;
    for (int32_t i = 0; i < eq.m_items.m_builtCount; ++i)
        sections = std::max(sections, eq.m_items[i]->m_designs[0].SectionCount());
    EXPECT_GT(sections, 4);
}

#include "midi/processor/YMIDINoteEvent.h"
#include "modulation/links/YParameterLink.h"
#include "modules/distortion/YDistortionModule.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/modules/detail/YChainPlugin.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/modules/detail/YStillModulation.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YSaturationFormulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Host = YStageHost<YDistortionModule>;

constexpr double kPi = 3.141592653589793;

double DB(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

using YSaturationFormulas::Harmonics;
using YSaturationFormulas::Saturate;

/// A chain holding one distortion, made through the registry as the product's chain document makes it.
struct ChainRig
{
    ChainRig()
    {
        chain = new YChainPlugin([this](YChainPlugin& m) { processor = &m.Put(0, 0, "Saturator"); });
        adapter.AttachStereo(chain);
        module = static_cast<YDistortionModule*>(processor->m_plugin.get());
    }
    void Set(const char* name, double normalized)
    {
        const int32_t index = HostIndexEndingWith(*chain, std::string("Saturator 1 - ") + name);
        ASSERT_GE(index, 0) << name;
        chain->SetParameterFromHost(0, index, normalized);
    }
    void Switch(const char* name, bool on) { Set(name, on ? 1.0 : 0.0); }
    /// seconds of the constant x on both channels in blocks of 256.
    void Run(float x, double seconds)
    {
        for (std::size_t c = 0; c < 2; ++c)
        {
            in[c].assign(256, x);
            out[c].assign(256, 0.0f);
        }
        float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        for (int32_t b = 0; b < static_cast<int32_t>(seconds * 48000.0 / 256.0); ++b)
            adapter.ProcessAudio(inputs, outputs, 256);
    }

    YRecordingAdapter adapter;
    YChainPlugin* chain = nullptr;
    YAudioPluginModular::Processor* processor = nullptr;
    YDistortionModule* module = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

/// A chain holding one distortion run on the chain's state road, as a plug-in that keeps one
/// state record per run drives it: the record laid out once the chain is set up (and
/// oversampled), the run begun, then per block the update and the record's block.
struct StateRig : ChainRig
{
    explicit StateRig(int32_t factor)
    {
        chain->SetOversamplingFactor(factor);
    }
    ~StateRig()
    {
        if (!record.empty())
            YAudioPluginModular::ReleaseStateRecord(record.data());
    }
    void Begin()
    {
        const int32_t size = chain->StateSize(nullptr);
        record.assign(static_cast<std::size_t>(size) / 8 + 1, 0);
        ASSERT_EQ(chain->StateSize(record.data()), size);
        ASSERT_TRUE(chain->StateBegin(YMIDINoteEvent(), record.data()));
    }
    /// One block of the current inputs on the state road.
    int32_t Block(bool ownBuffers)
    {
        float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        chain->UpdateIfChanged();
        return chain->ProcessVoice(48000.0, record.data(), inputs, outputs, static_cast<int32_t>(in[0].size()),
                                   ownBuffers);
    }
    /// One block of the current inputs on the chain's own road.
    void OwnBlock()
    {
        float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, static_cast<int32_t>(in[0].size()));
    }
    /// Block b of a driven sine on the left and a quieter, detuned one with noise on the right.
    void Signal(int32_t b, int32_t frames)
    {
        uint32_t seed = 0x2545f491u + static_cast<uint32_t>(b);
        for (std::size_t c = 0; c < 2; ++c)
            in[c].resize(static_cast<std::size_t>(frames));
        for (int32_t i = 0; i < frames; ++i)
        {
            const double t = (b * frames + i) / 48000.0;
            seed = seed * 1664525u + 1013904223u;
            const double noise = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
            in[0][static_cast<std::size_t>(i)] = static_cast<float>(0.8 * std::sin(2.0 * kPi * 441.0 * t));
            in[1][static_cast<std::size_t>(i)] = static_cast<float>(0.3 * std::sin(2.0 * kPi * 1234.5 * t) + 0.1 * noise);
        }
        for (std::size_t c = 0; c < 2; ++c)
            out[c].assign(static_cast<std::size_t>(frames), 0.0f);
    }

    std::vector<uint64_t> record;
};

} // namespace

TEST(YDistortionModuleTest, ParametersKeysRangesAndVariant)
{
    struct Expected
    {
        const char* key;
        const char* hostName;
        int32_t number;
        bool update;
    };
    const Expected expected[] = {
        {"Gain", "Gain", 0, false},
        {"OutputGain", "Output gain", 0, false},
        {"depth", "Dry/Wet", 0, false},
        {"threshold", "Threshold", 0, false},
        {"evenharmonics", "Even harmonics", 0, false},
        {"mode", "Mode", 0, false},
        {"Clip", "Enable clipping", 110000, false},
        {"ClipAtEnd", "Clipping at the end", 140400, false},
        {"Antialiasing", "Antialiasing", 0, false},
        {"Harmonics", "Harmonics - Harmonics", 6, false},
        {"HGain", "Harmonics - Gain", 6, false},
        {"H2", "Harmonics - 2nd", 6, false},
        {"H3", "Harmonics - 3rd", 6, false},
        {"H4", "Harmonics - 4th", 6, false},
        {"H5", "Harmonics - 5th", 6, false},
        {"EnableCompander", "Compander - Compander", 140500, true},
        {"CompanderDryWet", "Compander - Dry/Wet", 140500, true},
        {"CompanderOutput", "Compander - Output", 140500, true},
        {"CompanderThreshold", "Compander - Threshold", 140500, true},
        {"CompanderRatio", "Compander - Ratio", 140500, true},
        {"CompanderAttack", "Compander - Attack", 140500, true},
        {"CompanderRelease", "Compander - Release", 140500, true},
    };
    Host host;
    YDistortionModule& m = *host.module;
    EXPECT_TRUE(m.m_plain);
    EXPECT_FALSE(m.m_inMultiband);
    EXPECT_TRUE(m.m_levelDisplay);
    EXPECT_EQ(Narrow(m.GetCategory()), "Distortion");
    ASSERT_GE(m.GetParameterCount(), 22);
    const int32_t first = m.GetParameterCount() - 22;
    for (int32_t i = 0; i < 22; ++i)
    {
        const Expected& e = expected[i];
        YParameter* parameter = m.GetParameter(first + i);
        EXPECT_EQ(Narrow(parameter->GetId()), e.key) << i;
        EXPECT_EQ(m.LookupParameterName(YString(e.hostName)), m.GetParameterIndex(parameter)) << e.hostName;
        EXPECT_EQ(parameter->GetNumber(), e.number) << e.key;
        EXPECT_EQ(parameter->HasFlag(YParameterBase::kMarksOwner), e.update) << e.key;
        // The compander's shared texts come from the GUI text dictionary.
        if (e.number != 140500 || i == 15 || i == 17)
        {
            EXPECT_FALSE(parameter->GetHelpText().IsEmpty()) << e.key;
        }
    }
    EXPECT_EQ(Narrow(m.m_inputGain.GetName(true)), "Input");
    EXPECT_EQ(Narrow(m.m_outputGain.GetName(true)), "Output");
    EXPECT_EQ(Narrow(m.m_evenHarmonics.GetName(true)), "Analog");
    EXPECT_EQ(m.m_compander.GetEditorColor(), YColor(0xff7f5d00u));

    struct Range
    {
        YParameterDouble* parameter;
        double min, max, value;
    };
    // Made by its factory alone, the module is the top of no plug-in: its gains keep 24 dB.
    for (const Range& r :
         {Range{&m.m_inputGain, -24, 24, 0}, Range{&m.m_outputGain, -24, 24, 0}, Range{&m.m_dryWet, 0, 1, 1},
          Range{&m.m_threshold, 1e-40, 1, 1e-40}, Range{&m.m_evenHarmonics, 0, 5, 0.5},
          Range{&m.m_harmonicsGain, -24, 24, 0}, Range{&m.m_harmonicAmounts[0], -1, 1, 0},
          Range{&m.m_harmonicAmounts[3], -1, 1, 0}, Range{&m.m_companderDryWet, 0, 1, 1},
          Range{&m.m_companderOutput, -20, 20, 0}, Range{&m.m_companderThreshold, 0.009999999776482582, 1, 0.1},
          Range{&m.m_companderRatio, 1, 20, 20}, Range{&m.m_companderAttack, 0, 1, 0.01},
          Range{&m.m_companderRelease, 0.001, 10, 0.1}})
    {
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetMin(), r.min) << Narrow(r.parameter->GetId());
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetMax(), r.max) << Narrow(r.parameter->GetId());
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetDefault(), r.value) << Narrow(r.parameter->GetId());
    }
    EXPECT_TRUE(m.m_clip.IsOn());
    EXPECT_FALSE(m.m_clipAtEnd.IsOn());
    EXPECT_TRUE(m.m_antialiasing.IsOn());
    EXPECT_FALSE(m.m_harmonics.IsOn());
    EXPECT_FALSE(m.m_compander.IsOn());
    EXPECT_EQ(Narrow(m.m_threshold.GetDisplayText()), "silence");
    EXPECT_EQ(Narrow(m.m_companderRatio.GetDisplayText()), "Infinity");
    const char* const modes[] = {"Soft 1", "Soft 2",  "Soft 3",   "Soft 4",   "Clip 1",
                                 "Clip 2", "Clip 3", "Folder 1", "Folder 2", "Disabled"};
    ASSERT_EQ(m.m_mode.Value().GetCount(), 10);
    for (int32_t i = 0; i < 10; ++i)
    {
        m.m_mode.SetNormalized(i / 9.0);
        EXPECT_EQ(Narrow(m.m_mode.GetDisplayText()), modes[i]);
    }
    EXPECT_EQ(m.GetLatency(), 0);
    EXPECT_EQ(m.GetTailLength(), 0);

    // Inside a plug-in the gains reach 48 dB.
    ChainRig rig;
    EXPECT_TRUE(rig.module->m_plain);
    EXPECT_DOUBLE_EQ(rig.module->m_inputGain.Value().GetMax(), 48.0);
    EXPECT_DOUBLE_EQ(rig.module->m_outputGain.Value().GetMin(), -48.0);
    EXPECT_DOUBLE_EQ(rig.module->m_harmonicsGain.Value().GetMax(), 48.0);
    EXPECT_EQ(Narrow(rig.module->m_harmonicsGain.GetId()), "HGain");
}

TEST(YDistortionModuleTest, ShapesDriveMixAndClippersOnSteadyLevels)
{
    struct Case
    {
        int32_t mode;
        double gain; ///< input gain, dB
        double even;
        double wet;
        double x;
        bool clip;
        bool clipAtEnd;
        double outputGain; ///< dB
    };
    std::vector<Case> cases;
    for (int32_t mode = 0; mode < 9; ++mode)
    {
        cases.push_back({mode, 6.0, 0.0, 1.0, 0.3, true, false, 0.0});
        cases.push_back({mode, 0.0, 0.0, 1.0, -0.45, true, false, 0.0});
        cases.push_back({mode, 12.0, 0.0, 1.0, 0.4, true, false, 0.0});
    }
    const Case more[] = {
        {0, 0.0, 0.5, 1.0, 0.5, true, false, 0.0},   // even harmonics, below full scale
        {0, 0.0, 2.0, 1.0, 0.9, true, false, 0.0},   // the even term passes full scale: clamped
        {0, 0.0, 2.0, 1.0, 0.9, false, false, 0.0},  // ... unless clipping is off
        {0, 0.0, 2.0, 1.0, 0.9, true, true, 6.0},    // clamped at the end, before the output gain
        {2, 0.0, 0.0, 0.5, 0.6, true, false, 0.0},   // half wet
        {4, -6.0, 0.1, 0.3, -0.8, true, false, -3.0},
        {9, 12.0, 0.5, 1.0, 0.5, true, false, 0.0},  // "Disabled": neither gain nor mix
        {9, 0.0, 0.5, 1.0, 1.5, true, false, 0.0},   // ... nor the clipper after the saturation
        {9, 0.0, 0.5, 1.0, 1.5, true, true, -6.0},   // the clipper at the end still runs
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    // A steady level gives the shape's own value whether the shaper antialiases or not.
    for (const bool antialias : {false, true})
    {
        for (const Case& c : cases)
        {
            Host host;
            YDistortionModule& m = *host.module;
            host.Choose("Mode", c.mode, 10);
            host.Set("Gain", m.m_inputGain, c.gain);
            host.Set("Even harmonics", m.m_evenHarmonics, c.even);
            host.Set("Dry/Wet", m.m_dryWet, c.wet);
            host.Switch("Enable clipping", c.clip);
            host.Switch("Clipping at the end", c.clipAtEnd);
            host.Switch("Antialiasing", antialias);
            host.Set("Output gain", m.m_outputGain, c.outputGain);
            host.Fill(0, static_cast<float>(c.x));
            host.Fill(1, static_cast<float>(-c.x));
            host.Settle();

            for (std::size_t channel = 0; channel < 2; ++channel)
            {
                // The even term has one sign for both polarities.
                const double x = channel == 0 ? c.x : -c.x;
                double expected = x;
                if (c.mode < 9)
                {
                    expected = Saturate(c.mode, DB(c.gain) * x, c.even, c.wet);
                    if (c.clip && !c.clipAtEnd && (c.even > 1e-5 || c.wet != 1.0))
                        expected = std::clamp(expected, -1.0, 1.0);
                }
                if (c.clip && c.clipAtEnd)
                    expected = std::clamp(expected, -1.0, 1.0);
                expected *= DB(c.outputGain);
                EXPECT_NEAR(host.out[channel][200], expected, 2e-5)
                    << "mode " << c.mode << " gain " << c.gain << " even " << c.even << " wet " << c.wet << " x " << x
                    << " antialias " << antialias;
            }
        }
    }
}

/// The shape of type 0 ("Soft 1"), 2 ("Soft 3") or 4 ("Clip 1") with the linear threshold t, from
/// its formula: a magnitude below t passes times the output gain, one from t on takes the curve of
/// its distance above t (scaled to the rest of the range) plus t, and full scale holds from 1 on.
double ShapeAboveThreshold(int32_t type, double x, double t)
{
    constexpr double kPiHere = 3.141592653589793;
    const auto curve = [type, t](double d) {
        const double u = d / (1.0 - t);
        switch (type)
        {
        case 0:
            return std::sin(kPiHere / 2.0 * u) * (2.0 / kPiHere) * (1.0 - t);
        case 2:
            return (1.0 - (u - 1.0) * (u - 1.0)) * 0.5 * (1.0 - t);
        default:
            return std::tanh(kPiHere * u) / kPiHere * (1.0 - t);
        }
    };
    const double gain = 1.0 / (curve(1.0 - t) + t);
    const double a = std::fabs(x);
    const double s = a < t ? gain * a : a >= 1.0 ? 1.0 : (curve(a - t) + t) * gain;
    return std::copysign(s, x);
}

TEST(YDistortionModuleTest, AThresholdTheHostMovesInAndOutOfForceShapesAsItsFormulaSays)
{
    // The threshold moved from the host between none and two heights, and back, with levels below
    // and above it: each block shapes as a shaper set up at that threshold from the start.
    const double roots[] = {0.0, 0.5, 0.7, 0.0, 0.5, 0.0};
    for (const bool antialias : {false, true})
        for (const int32_t mode : {0, 2, 4})
        {
            Host host;
            YDistortionModule& m = *host.module;
            host.Choose("Mode", mode, 10);
            host.Set("Even harmonics", m.m_evenHarmonics, 0.0);
            host.Set("Dry/Wet", m.m_dryWet, 1.0);
            host.Switch("Enable clipping", false);
            host.Switch("Antialiasing", antialias);
            host.Fill(0, 0.15f);
            host.Fill(1, -0.6f);
            for (const double root : roots)
            {
                host.Set("Threshold", m.m_threshold, std::max(root, 1e-40));
                host.Settle();
                const double applied = m.m_threshold.GetApplied();
                const double t = applied * applied;
                for (std::size_t channel = 0; channel < 2; ++channel)
                {
                    const double x = host.in[channel][200];
                    const double expected = t > 1e-8 ? ShapeAboveThreshold(mode, x, t) : Saturate(mode, x, 0.0, 1.0);
                    EXPECT_NEAR(host.out[channel][200], expected, 2e-5)
                        << "mode " << mode << " threshold " << t << " x " << x << " antialias " << antialias;
                }
            }
        }
}

TEST(YDistortionModuleTest, DefaultsShapeASineSampleBySample)
{
    Host host(512);
    for (int32_t i = 0; i < 512; ++i)
    {
        host.in[0][static_cast<std::size_t>(i)] = static_cast<float>(0.9 * std::sin(2.0 * kPi * i / 64.0));
        host.in[1][static_cast<std::size_t>(i)] = static_cast<float>(0.2 * std::sin(2.0 * kPi * i / 100.0));
    }
    host.Run();
    // "Soft 1", even harmonics 50 %, fully wet, clamped since the even term is on.
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < 512; ++i)
            ASSERT_NEAR(host.out[c][i], std::clamp(Saturate(0, host.in[c][i], 0.5, 1.0), -1.0, 1.0), 2e-5)
                << c << " " << i;
}

TEST(YDistortionModuleTest, ChangedMixAndGainRampAcrossOneBlock)
{
    Host host(256);
    YDistortionModule& m = *host.module;
    const double x = 0.4;
    host.Fill(0, static_cast<float>(x));
    host.Fill(1, static_cast<float>(x));
    host.Settle();
    host.Set("Dry/Wet", m.m_dryWet, 0.2);
    host.Set("Gain", m.m_inputGain, 6.0);
    host.Run();
    for (int32_t i = 0; i < 256; i += 15)
    {
        const double mix = 1.0 + (0.2 - 1.0) * i / 256.0;
        const double gain = 1.0 + (DB(6.0) - 1.0) * i / 256.0;
        const double expected = std::clamp(Saturate(0, gain * x, 0.5, mix), -1.0, 1.0);
        EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], expected, 2e-5) << i;
    }
    host.Run();
    EXPECT_NEAR(host.out[0][100], std::clamp(Saturate(0, DB(6.0) * x, 0.5, 0.2), -1.0, 1.0), 2e-5)
        << "the next block is steady";
}

TEST(YDistortionModuleTest, AntialiasingLowersTheAliasesOfADrivenSine)
{
    // A 7010 Hz sine driven into "Clip 1": its 5th harmonic folds back to 12950 Hz. With even
    // harmonics the request is dropped and both switch states give the same output.
    const auto aliasLevel = [](bool antialias, double even, std::vector<float>* out) {
        Host host(4800);
        YDistortionModule& m = *host.module;
        host.Choose("Mode", 4, 10);
        host.Set("Gain", m.m_inputGain, 12.0);
        host.Set("Even harmonics", m.m_evenHarmonics, even);
        host.Switch("Antialiasing", antialias);
        for (int32_t i = 0; i < 4800; ++i)
            host.in[0][static_cast<std::size_t>(i)] = static_cast<float>(0.7 * std::sin(2.0 * kPi * 7010.0 * i / 48000.0));
        host.Run();
        host.Run();
        if (out)
            *out = host.out[0];
        double re = 0.0, im = 0.0;
        for (int32_t i = 0; i < 4800; ++i)
        {
            re += host.out[0][static_cast<std::size_t>(i)] * std::cos(2.0 * kPi * 12950.0 * i / 48000.0);
            im += host.out[0][static_cast<std::size_t>(i)] * std::sin(2.0 * kPi * 12950.0 * i / 48000.0);
        }
        return 20.0 * std::log10(std::hypot(re, im) / 2400.0);
    };
    const double plain = aliasLevel(false, 0.0, nullptr);
    const double antialiased = aliasLevel(true, 0.0, nullptr);
    EXPECT_LT(antialiased, plain - 6.0) << "plain " << plain << " dB, antialiased " << antialiased << " dB";
    std::vector<float> on, off;
    aliasLevel(true, 0.1, &on);
    aliasLevel(false, 0.1, &off);
    EXPECT_EQ(on, off);
}

TEST(YDistortionModuleTest, AntialiasingResumesFromTheLastInputAfterEvenHarmonicsMoved)
{
    // A loud passage antialiased, then a -26 dB passage while "Even harmonics" moves to 10 % and
    // back to 0 (blocks without antialiasing), then antialiased again: the first antialiased
    // samples are the "Soft 1" quotient (cos u[i - 1] - cos u[i]) / (u[i] - u[i - 1]), the mean
    // of sin u from the input just before them, u = x pi / 2.
    constexpr int32_t kFrames = 256;
    Host host(kFrames);
    YDistortionModule& m = *host.module;
    const auto input = [](int32_t n) {
        const double amplitude = n < 2 * kFrames ? 0.9 : DB(-26.0);
        return static_cast<float>(amplitude * std::sin(2.0 * kPi * n / 61.0));
    };
    std::vector<float> in;
    std::vector<float> out;
    for (int32_t b = 0; b < 6; ++b)
    {
        if (b == 2)
            host.Set("Even harmonics", m.m_evenHarmonics, 0.1);
        if (b == 4)
            host.Set("Even harmonics", m.m_evenHarmonics, 0.0);
        for (int32_t i = 0; i < kFrames; ++i)
        {
            const float x = input(b * kFrames + i);
            host.in[0][static_cast<std::size_t>(i)] = host.in[1][static_cast<std::size_t>(i)] = x;
            in.push_back(x);
        }
        host.Run();
        out.insert(out.end(), host.out[0].begin(), host.out[0].end());
    }
    const double halfPi = kPi / 2.0;
    double largestInputStep = 0.0;
    for (int32_t n = 5 * kFrames - 64; n < 6 * kFrames; ++n)
        largestInputStep = std::max(largestInputStep, std::fabs(static_cast<double>(in[static_cast<std::size_t>(n)]) -
                                                                in[static_cast<std::size_t>(n - 1)]));
    for (int32_t n = 5 * kFrames; n < 5 * kFrames + 32; ++n)
    {
        const double u0 = halfPi * in[static_cast<std::size_t>(n - 1)];
        const double u1 = halfPi * in[static_cast<std::size_t>(n)];
        const double expected = (std::cos(u0) - std::cos(u1)) / (u1 - u0);
        EXPECT_NEAR(out[static_cast<std::size_t>(n)], expected, 2e-5) << "at " << n;
    }
    // The slope of "Soft 1" is at most pi / 2: no step of the output beyond the input's own.
    for (int32_t n = 4 * kFrames; n < 6 * kFrames; ++n)
        EXPECT_LE(std::fabs(out[static_cast<std::size_t>(n)] - out[static_cast<std::size_t>(n - 1)]),
                  halfPi * largestInputStep + 1e-6)
            << "at " << n;
}

TEST(YDistortionModuleTest, HarmonicsGeneratorAfterTheSaturation)
{
    struct Case
    {
        double gain; ///< "Harmonics - Gain", dB
        double weights[4];
        double wet;
        double x;
    };
    const Case cases[] = {
        {0.0, {0.5, 0, 0, 0}, 1.0, 0.5},   {0.0, {0, -0.3, 0, 0}, 1.0, -0.7}, {0.0, {0, 0, 0.4, 0}, 1.0, 0.6},
        {0.0, {0, 0, 0, 1.0}, 1.0, 0.3},   {6.0, {0.2, 0.2, -0.1, 0.1}, 0.5, 0.4},
        {-6.0, {0, 0, 0, 0}, 1.0, 0.8}, // only the gain
        {0.0, {0.5, 0, 0, 0}, 1.0, 1.5},   // the polynomials see full scale
    };
    for (const Case& c : cases)
    {
        Host host;
        YDistortionModule& m = *host.module;
        host.Choose("Mode", 9, 10);
        host.Switch("Harmonics - Harmonics", true);
        host.Set("Harmonics - Gain", m.m_harmonicsGain, c.gain);
        const char* names[4] = {"Harmonics - 2nd", "Harmonics - 3rd", "Harmonics - 4th", "Harmonics - 5th"};
        for (int32_t h = 0; h < 4; ++h)
            host.Set(names[h], m.m_harmonicAmounts[h], c.weights[h]);
        host.Set("Dry/Wet", m.m_dryWet, c.wet);
        host.Fill(0, static_cast<float>(c.x));
        host.Settle();
        const double w[4] = {c.weights[0] * c.wet, c.weights[1] * c.wet, c.weights[2] * c.wet, c.weights[3] * c.wet};
        EXPECT_NEAR(host.out[0][200], Harmonics(c.x, DB(c.gain), w), 2e-5) << "x " << c.x << " gain " << c.gain;
    }
}

TEST(YDistortionModuleTest, CompanderSaturatesAtOneLevelAndGivesTheLevelBack)
{
    // A steady level L above the threshold T: an infinite ratio holds the detector's output at T,
    // so G = (T / L) k o with the half compensation k = 0.5 / T + 0.5 and the output factor o; the
    // shaper sees L G whatever L is, and the division by G gives the level back.
    struct Case
    {
        double ratio;
        double output; ///< "Compander - Output", dB
        double dryWet;
        double x;
    };
    const Case cases[] = {
        {20.0, 0.0, 1.0, 0.2}, {20.0, 0.0, 1.0, 0.05}, {20.0, 6.0, 1.0, 0.3},
        {1.0, 0.0, 1.0, 0.5},  // no compression: G = o = 1
        {1.0, 9.0, 1.0, 0.2},  // G = o
        {20.0, 6.0, 0.0, 0.3}, // the compander's dry/wet at 0: G = 1
    };
    const double threshold = 0.1 * 0.1;
    for (const Case& c : cases)
    {
        Host host;
        YDistortionModule& m = *host.module;
        host.Choose("Mode", 4, 10);
        host.Set("Even harmonics", m.m_evenHarmonics, 0.0);
        host.Switch("Antialiasing", false);
        host.Switch("Compander - Compander", true);
        host.Set("Compander - Ratio", m.m_companderRatio, c.ratio);
        host.Set("Compander - Output", m.m_companderOutput, c.output);
        host.Set("Compander - Dry/Wet", m.m_companderDryWet, c.dryWet);
        host.Fill(0, static_cast<float>(c.x));
        host.Settle(200);

        double g = DB(c.output);
        if (c.ratio == 20.0)
            g *= threshold / c.x * (0.5 / threshold + 0.5);
        g = c.dryWet * g + (1.0 - c.dryWet);
        EXPECT_NEAR(host.out[0][200], Saturate(4, c.x * g, 0.0, 1.0) / g, 2e-4 * c.x)
            << "ratio " << c.ratio << " output " << c.output << " dry/wet " << c.dryWet << " x " << c.x;
    }
}

TEST(YDistortionModuleTest, GainReductionReachesTheChainsMeter)
{
    // The 100 ms output level over the input level after the input gain, at most 1 and at most
    // 1 / level once the block's level reaches full scale; the meter holds its deepest value.
    struct Case
    {
        int32_t mode;
        double gain; ///< dB
        bool clip;
        double x;
        double reduction; ///< the meter, dB
    };
    const double driven = 0.5 * DB(12.0);
    const double unclipped = Saturate(0, driven, 0.5, 1.0);
    const Case cases[] = {
        {4, 12.0, true, 0.5, 20.0 * std::log10(1.0 / driven)},    // clipped back to full scale
        {0, 12.0, false, 0.5, 20.0 * std::log10(1.0 / driven)},   // above full scale: held to 1 / level
        {0, 0.0, true, 0.25, 0.0},                                // louder than the input: never above 1
        {9, 12.0, true, 0.5, 0.0},                                // "Disabled" applies no gain
    };
    ASSERT_GT(unclipped / driven, 1.0 / driven + 0.1);
    for (const Case& c : cases)
    {
        ChainRig rig;
        YDistortionModule& m = *rig.module;
        // The module measures its reduction only for a holder that publishes it.
        m.m_reportsGainReduction = true;
        rig.Set("Mode", c.mode / 9.0);
        rig.Set("Gain", m.m_inputGain.Value().ToNormalized(c.gain));
        rig.Set("Enable clipping", c.clip ? 1.0 : 0.0);
        rig.Run(static_cast<float>(c.x), 0.05);
        YAllocationCounter counter;
        rig.Run(static_cast<float>(c.x), 2.0);
        EXPECT_EQ(counter.HeapCalls(), 0);
        double expected = c.mode == 9 ? c.x : Saturate(c.mode, DB(c.gain) * c.x, 0.5, 1.0);
        if (c.clip && c.mode != 9)
            expected = std::min(expected, 1.0);
        EXPECT_NEAR(rig.out[0][100], expected, 2e-5) << "mode " << c.mode << " gain " << c.gain;
        EXPECT_NEAR(rig.processor->m_meterGainReduction.Value().Get(), c.reduction, 0.02)
            << "mode " << c.mode << " gain " << c.gain << " clip " << c.clip;
    }
}

TEST(YDistortionModuleTest, AFactorChangedWhileBlocksPlayMetersAsAChainSetUpAtThatFactor)
{
    // The settings menu's oversampling change while audio flows: the chain's set-up builds the
    // module's level averages apart from the blocks. From the change on, the reduction meter and
    // the output read block for block what a chain set up at that factor before any audio reads.
    const auto drive = [](ChainRig& rig) {
        // The module measures its reduction only for a holder that publishes it.
        rig.module->m_reportsGainReduction = true;
        rig.Set("Mode", 0.0);
        rig.Set("Gain", rig.module->m_inputGain.Value().ToNormalized(12.0));
        rig.Switch("Enable clipping", false);
    };
    for (const int32_t factor : {2, 4})
    {
        ChainRig fresh, played;
        drive(fresh);
        drive(played);
        fresh.chain->SetOversamplingFactor(factor);
        fresh.chain->UpdateLatency();
        played.Run(0.25f, 0.2);
        played.chain->SetOversamplingFactor(factor);
        played.chain->UpdateLatency();
        ASSERT_DOUBLE_EQ(played.module->m_processingRate, factor * 48000.0);
        // A level that moves, so that the averages' history counts in every block; Run plays whole
        // blocks of 256 frames, here one.
        constexpr double kOneBlock = 1.5 * 256.0 / 48000.0;
        for (int32_t b = 0; b < 80; ++b)
        {
            const float x = 0.25f + 0.01f * static_cast<float>(b % 7);
            fresh.Run(x, kOneBlock);
            played.Run(x, kOneBlock);
            ASSERT_EQ(played.processor->m_meterGainReduction.Value().Get(),
                      fresh.processor->m_meterGainReduction.Value().Get())
                << "factor " << factor << " block " << b;
            for (std::size_t c = 0; c < 2; ++c)
                ASSERT_EQ(played.out[c], fresh.out[c]) << "factor " << factor << " block " << b;
        }
        EXPECT_LT(played.processor->m_meterGainReduction.Value().Get(), -1.0) << "the module reduces";
    }
}

TEST(YDistortionModuleTest, RunsAtTheOversampledRateOfItsChain)
{
    // Four times oversampled, the blocks the module gets may be longer than its set-up block.
    ChainRig rig;
    rig.chain->SetOversamplingFactor(4);
    YDistortionModule& m = *rig.module;
    ASSERT_DOUBLE_EQ(m.m_processingRate, 4 * 48000.0);
    rig.Set("Mode", 4.0 / 9.0);
    rig.Set("Gain", m.m_inputGain.Value().ToNormalized(12.0));
    rig.Switch("Compander - Compander", true);
    rig.Run(0.5f, 0.05);
    YAllocationCounter counter;
    rig.Run(0.5f, 1.0);
    EXPECT_EQ(counter.HeapCalls(), 0);
    // The compander brings the level to where its curve and half compensation put it, the shaper
    // saturates that (the even term clamped), and the division gives the level back: for DC the
    // formulas of the steady case.
    const double threshold = 0.01;
    const double g = threshold / 0.5 * (0.5 / threshold + 0.5);
    EXPECT_NEAR(rig.out[0][100], std::min(Saturate(4, DB(12.0) * 0.5 * g, 0.5, 1.0), 1.0) / g, 1e-4);
}

TEST(YDistortionModuleTest, NonFiniteInputNeverLeavesAndNeverLatches)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (bool compander : {false, true})
    {
        // One module hears the bad samples, the other silence in their place.
        Host bad(256), clean(256);
        for (Host* host : {&bad, &clean})
        {
            host->Set("Even harmonics", host->module->m_evenHarmonics, 0.0); // antialiased, with memory
            host->Switch("Compander - Compander", compander);
            host->Switch("Harmonics - Harmonics", true);
        }
        for (int32_t b = 0; b < 40; ++b)
        {
            for (Host* host : {&bad, &clean})
                for (std::size_t c = 0; c < 2; ++c)
                    for (int32_t i = 0; i < 256; ++i)
                        host->in[c][static_cast<std::size_t>(i)] =
                            static_cast<float>(0.6 * std::sin(0.05 * (256 * b + i) + static_cast<double>(c)));
            if (b == 3)
            {
                bad.in[0][10] = nan;
                bad.in[0][11] = inf;
                bad.in[1][200] = -inf;
                for (std::size_t i : {10u, 11u})
                    clean.in[0][i] = 0.0f;
                clean.in[1][200] = 0.0f;
            }
            bad.Run();
            clean.Run();
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < 256; ++i)
                    ASSERT_TRUE(std::isfinite(bad.out[c][i])) << compander << " block " << b << " " << i;
            if (compander && b != 39)
                continue;
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < 256; ++i)
                    ASSERT_NEAR(bad.out[c][i], clean.out[c][i], compander ? 1e-4 : 0.0)
                        << compander << " block " << b << " " << i;
        }
    }
}

TEST(YDistortionModuleTest, AfterAnotherItShapesAndMetersAsAloneOnTheHostsInput)
{
    // A distortion after another reads that one's output as its block left it; a chain holding it
    // alone, fed the first one's output as the host's input, gives the same bits on every road of
    // the shaper and the clipper (a shape and a folder clipped in the shaper's pass, clipped at
    // the end or not at all, a ramping gain, "Disabled", the harmonics after the shaper), with
    // non-finite samples on the way. The meters between the two read the peak of what the first
    // one wrote.
    struct Rig
    {
        explicit Rig(int32_t count)
        {
            chain = new YChainPlugin([count](YChainPlugin& m) {
                for (int32_t row = 0; row < count; ++row)
                    m.Put(0, row, "Saturator");
                // As in the product: the holders' meters are kept, so each module's clamp peak
                // goes on to the next one.
                m.m_fxFlags |= YAudioPluginWithFX::kMetersOn;
            });
            adapter.AttachStereo(chain);
            for (int32_t row = 0; row < count; ++row)
                chain->GetCell(0, row)->m_metersRead.store(YChildPlugin::kInputMetersRead |
                                                           YChildPlugin::kOutputMetersRead);
        }
        void Set(int32_t module, const char* name, double normalized)
        {
            const std::string full = "Saturator " + std::to_string(module) + " - " + name;
            const int32_t index = HostIndexEndingWith(*chain, full);
            ASSERT_GE(index, 0) << full;
            chain->SetParameterFromHost(0, index, normalized);
        }
        void Play(std::vector<float> (&in)[2], std::vector<float> (&out)[2])
        {
            for (int32_t row = 0; chain->GetCell(0, row); ++row)
            {
                chain->GetCell(0, row)->m_meterIn.SetBoth(0.0);
                chain->GetCell(0, row)->m_meterOut.SetBoth(0.0);
            }
            float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, static_cast<int32_t>(in[0].size()));
        }
        double Meter(int32_t row, bool input) const
        {
            const YAudioPluginModular::Processor& p = *chain->GetCell(0, row);
            return (input ? p.m_meterIn : p.m_meterOut).Value().Get();
        }
        YRecordingAdapter adapter;
        YChainPlugin* chain = nullptr;
    };
    struct Case
    {
        int32_t mode;
        bool clip;
        bool atEnd;
        bool moveGain;
        bool harmonics = false;
        /// The first one's input gain, normalised.
        double gain = 0.75;
    };
    const Case cases[] = {{0, true, false, false}, {0, true, false, true},  {7, true, false, false},
                          {4, true, true, false},  {0, false, false, false}, {9, true, false, false},
                          {9, true, true, false},  {0, true, false, false, true, 0.4}};
    constexpr int32_t kFrames = 256;
    for (const Case& c : cases)
    {
        Rig both(2), first(1), second(1);
        for (const auto& [rig, module] :
             {std::pair{&both, 1}, std::pair{&both, 2}, std::pair{&first, 1}, std::pair{&second, 1}})
        {
            rig->Set(module, "Mode", c.mode / 9.0);
            rig->Set(module, "Even harmonics", 0.1);
            rig->Set(module, "Enable clipping", c.clip ? 1.0 : 0.0);
            rig->Set(module, "Clipping at the end", c.atEnd ? 1.0 : 0.0);
            rig->Set(module, "Harmonics - Harmonics", c.harmonics ? 1.0 : 0.0);
            rig->Set(module, "Harmonics - 3rd", 0.9);
        }
        both.Set(1, "Gain", c.gain);
        first.Set(1, "Gain", c.gain);
        const std::string where = "mode " + std::to_string(c.mode) + " clip " + std::to_string(c.clip) +
                                  " at the end " + std::to_string(c.atEnd) + " gain moved " +
                                  std::to_string(c.moveGain) + " harmonics " + std::to_string(c.harmonics);
        std::vector<float> in[2], middle[2], out[2], alone[2];
        for (auto* channels : {&in, &middle, &out, &alone})
            for (std::vector<float>& channel : *channels)
                channel.assign(kFrames, 0.0f);
        for (int32_t b = 0; b < 12; ++b)
        {
            for (std::size_t k = 0; k < 2; ++k)
                for (int32_t i = 0; i < kFrames; ++i)
                    in[k][static_cast<std::size_t>(i)] =
                        static_cast<float>(0.9 * std::sin(0.01 * (kFrames * b + i) + static_cast<double>(k)));
            if (b == 5)
            {
                in[0][10] = std::numeric_limits<float>::quiet_NaN();
                in[1][20] = std::numeric_limits<float>::infinity();
            }
            if (c.moveGain && b == 7)
            {
                both.Set(2, "Gain", 0.3);
                second.Set(1, "Gain", 0.3);
            }
            both.Play(in, out);
            first.Play(in, middle);
            second.Play(middle, alone);
            float peak = 0.0f;
            for (std::size_t k = 0; k < 2; ++k)
            {
                ASSERT_EQ(0, std::memcmp(out[k].data(), alone[k].data(), sizeof(float) * kFrames))
                    << where << " block " << b << " channel " << k;
                for (const float x : middle[k])
                    peak = std::max(peak, std::fabs(x));
            }
            // The meters show up to full scale.
            const double meter = std::min(1.0, std::sqrt(static_cast<double>(peak)));
            EXPECT_DOUBLE_EQ(both.Meter(0, false), meter) << where << " block " << b;
            EXPECT_DOUBLE_EQ(both.Meter(1, true), meter) << where << " block " << b;
        }
    }
}

TEST(YDistortionModuleTest, BlocksAllocateNothing)
{
    Host host(256);
    YDistortionModule& m = *host.module;
    for (std::size_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < 256; ++i)
            host.in[c][static_cast<std::size_t>(i)] = static_cast<float>(0.8 * std::sin(0.03 * i + c));
    host.Run();
    for (int32_t b = 0; b < 24; ++b)
    {
        host.Choose("Mode", b % 10, 10);
        host.Switch("Compander - Compander", b % 3 != 0);
        host.Set("Compander - Ratio", m.m_companderRatio, 1.0 + b % 7);
        host.Set("Compander - Attack", m.m_companderAttack, 0.001 * b);
        host.Set("Compander - Threshold", m.m_companderThreshold, 0.05 + 0.03 * b);
        host.Switch("Harmonics - Harmonics", b % 2 == 0);
        host.Set("Even harmonics", m.m_evenHarmonics, b % 4 == 0 ? 0.0 : 0.3);
        host.Set("Threshold", m.m_threshold, b % 5 == 0 ? 0.3 : 1e-40);
        host.Set("Dry/Wet", m.m_dryWet, 0.04 * b);
        host.Switch("Clipping at the end", b % 2 == 1);
        YAllocationCounter counter;
        host.Run();
        EXPECT_EQ(counter.HeapCalls(), 0) << b;
    }
}

TEST(YDistortionModuleTest, SettingsRoundTripThroughTheHostChunk)
{
    Host host;
    YDistortionModule& m = *host.module;
    YXMLNode fresh(nullptr, YString("settings"));
    m.StoreLock(YStoreContext{YStoreContext::kSave, &fresh});
    for (const char* key : {"Gain", "OutputGain", "depth", "threshold", "evenharmonics", "mode", "Clip", "HGain", "H2",
                            "EnableCompander", "CompanderRatio", "CompanderRelease"})
        EXPECT_FALSE(fresh.HasAttribute(StoredKey(key))) << key << " at its default is not written";

    host.Set("Gain", m.m_inputGain, -7.5);
    host.Set("Output gain", m.m_outputGain, 3.0);
    host.Set("Dry/Wet", m.m_dryWet, 0.4);
    host.Set("Threshold", m.m_threshold, 0.25);
    host.Set("Even harmonics", m.m_evenHarmonics, 2.5);
    host.Choose("Mode", 7, 10);
    host.Switch("Enable clipping", false);
    host.Switch("Clipping at the end", true);
    host.Switch("Harmonics - Harmonics", true);
    host.Set("Harmonics - Gain", m.m_harmonicsGain, 4.0);
    host.Set("Harmonics - 3rd", m.m_harmonicAmounts[1], -0.6);
    host.Switch("Compander - Compander", true);
    host.Set("Compander - Ratio", m.m_companderRatio, 5.0);
    host.Set("Compander - Release", m.m_companderRelease, 0.5);
    host.Run();
    YXMLNode saved(nullptr, YString("settings"));
    m.StoreLock(YStoreContext{YStoreContext::kSave, &saved});
    EXPECT_EQ(Narrow(saved.GetAttributeString(StoredKey("mode"), YString())), "Folder 1");
    EXPECT_TRUE(saved.HasAttribute(StoredKey("ClipAtEnd")));
    const std::string chunk = SaveChunk(host.adapter);

    Host other;
    ASSERT_TRUE(LoadChunk(other.adapter, chunk));
    YDistortionModule& o = *other.module;
    EXPECT_NEAR(o.m_inputGain.Value().Get(), -7.5, 1e-9);
    EXPECT_NEAR(o.m_outputGain.Value().Get(), 3.0, 1e-9);
    EXPECT_NEAR(o.m_dryWet.Value().Get(), 0.4, 1e-9);
    EXPECT_NEAR(o.m_threshold.Value().Get(), 0.25, 1e-9);
    EXPECT_NEAR(o.m_evenHarmonics.Value().Get(), 2.5, 1e-9);
    EXPECT_EQ(o.m_mode.Value().Get(), 7);
    EXPECT_FALSE(o.m_clip.IsOn());
    EXPECT_TRUE(o.m_clipAtEnd.IsOn());
    EXPECT_TRUE(o.m_harmonics.IsOn());
    EXPECT_NEAR(o.m_harmonicsGain.Value().Get(), 4.0, 1e-9);
    EXPECT_NEAR(o.m_harmonicAmounts[1].Value().Get(), -0.6, 1e-9);
    EXPECT_TRUE(o.m_compander.IsOn());
    EXPECT_NEAR(o.m_companderRatio.Value().Get(), 5.0, 1e-9);
    EXPECT_NEAR(o.m_companderRelease.Value().Get(), 0.5, 1e-9);

    // The same settings give the same audio.
    for (Host* h : {&host, &other})
        for (std::size_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 256; ++i)
                h->in[c][static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(0.07 * i + c));
    host.Settle();
    other.Settle();
    EXPECT_EQ(host.out, other.out);
}

TEST(YDistortionModuleTest, TheStateRoadGivesTheSamplesOfTheModulesOwnRoad)
{
    // Each setting on both roads, at the host rate and oversampled, with each road's record of
    // its own: the chain's own blocks and a record's blocks give the same samples.
    struct Setting
    {
        const char* name;
        std::vector<std::pair<const char*, double>> values; ///< host name, normalised value
    };
    const std::vector<Setting> settings = {
        {"defaults", {}},
        {"Clip 1 driven, half wet", {{"Mode", 4.0 / 9.0}, {"Gain", 0.6}, {"Dry/Wet", 0.5}}},
        {"Folder 2, no even harmonics, no antialiasing",
         {{"Mode", 8.0 / 9.0}, {"Even harmonics", 0.0}, {"Antialiasing", 0.0}, {"Gain", 0.55}}},
        {"Soft 3 with antialiasing", {{"Mode", 2.0 / 9.0}, {"Even harmonics", 0.0}, {"Gain", 0.58}}},
        {"clipping at the end, output gain", {{"Mode", 1.0 / 9.0}, {"Clipping at the end", 1.0}, {"Output gain", 0.6}}},
        {"disabled shaper with harmonics",
         {{"Mode", 1.0}, {"Harmonics - Harmonics", 1.0}, {"Harmonics - 2nd", 0.7}, {"Harmonics - 5th", 0.3}}},
        {"compander", {{"Mode", 3.0 / 9.0}, {"Compander - Compander", 1.0}, {"Compander - Output", 0.7}}},
    };
    for (const int32_t factor : {1, 2, 4})
        for (const Setting& setting : settings)
        {
            StateRig own(factor);
            StateRig state(factor);
            for (StateRig* rig : {&own, &state})
                for (const auto& [name, value] : setting.values)
                    rig->Set(name, value);
            state.Begin();
            ASSERT_DOUBLE_EQ(state.module->m_processingRate, factor * 48000.0);
            float largest = 0.0f;
            for (int32_t b = 0; b < 12; ++b)
            {
                // Blocks of changing length, some longer than the host's largest.
                const int32_t frames = b % 3 == 2 ? 1500 : 256 - 40 * (b % 3);
                own.Signal(b, frames);
                state.Signal(b, frames);
                own.OwnBlock();
                {
                    YAllocationCounter counter;
                    ASSERT_EQ(state.Block(b % 2 == 0), 0);
                    if (b >= 3)
                    {
                        EXPECT_EQ(counter.HeapCalls(), 0) << setting.name << ", oversampled " << factor << ", block " << b;
                    }
                }
                for (std::size_t c = 0; c < 2; ++c)
                    for (int32_t i = 0; i < frames; i += 7)
                    {
                        const std::size_t at = static_cast<std::size_t>(i);
                        ASSERT_NEAR(state.out[c][at], own.out[c][at], 1e-6)
                            << setting.name << ", oversampled " << factor << ", block " << b << ", channel " << c
                            << ", sample " << i;
                        largest = std::max(largest, std::fabs(own.out[c][at]));
                    }
            }
            EXPECT_GT(largest, 0.1f) << setting.name << ": the roads agree on sound, not on silence";
        }
}

TEST(YDistortionModuleTest, EveryRecordKeepsAStateOfItsOwn)
{
    // Two records of one chain, run one after the other in every block with signals of their
    // own: the first gives what the chain's own road gives for its signal, whatever the second
    // hears. The compander's followers and the shaper's antialiasing memories are the record's.
    StateRig own(2);
    StateRig state(2);
    for (StateRig* rig : {&own, &state})
    {
        rig->Set("Mode", 0.0);
        rig->Set("Even harmonics", 0.0);
        rig->Set("Compander - Compander", 1.0);
        rig->Set("Compander - Attack", 0.2);
    }
    state.Begin();
    std::vector<uint64_t> second(state.record.size(), 0);
    ASSERT_EQ(state.chain->StateSize(second.data()), state.chain->StateSize(nullptr));
    ASSERT_TRUE(state.chain->StateBegin(YMIDINoteEvent(), second.data()));
    for (int32_t b = 0; b < 8; ++b)
    {
        own.Signal(b, 256);
        own.OwnBlock();
        state.Signal(b, 256);
        ASSERT_EQ(state.Block(true), 0);
        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < 256; i += 5)
                ASSERT_NEAR(state.out[c][i], own.out[c][i], 1e-6) << "block " << b << " channel " << c << " " << i;
        // The second record hears a louder, later signal.
        state.Signal(b + 40, 256);
        for (std::size_t c = 0; c < 2; ++c)
            for (float& x : state.in[c])
                x *= 1.2f;
        float* inputs[4] = {state.in[0].data(), state.in[1].data(), state.in[0].data(), state.in[1].data()};
        float* outputs[2] = {state.out[0].data(), state.out[1].data()};
        ASSERT_EQ(state.chain->ProcessVoice(48000.0, second.data(), inputs, outputs, 256, b % 2 == 0), 0);
    }
    YAudioPluginModular::ReleaseStateRecord(second.data());
}

TEST(YDistortionModuleTest, ModulatedGainsAndMixApplyAroundTheChainOnTheStateRoad)
{
    // Modulated, the input gain comes before the chain, the output gain after it and "Dry/Wet"
    // mixes the unprocessed input in last, each read per sample; a changed mix ramps across the
    // block from the value the last block ended on.
    struct Case
    {
        double gain, output, mix, x;
    };
    const Case cases[] = {{6.0, 0.0, 1.0, 0.3}, {12.0, -6.0, 0.5, 0.4}, {0.0, 3.0, 0.25, -0.6}, {-6.0, 0.0, 0.0, 0.5}};
    for (const Case& c : cases)
    {
        StateRig rig(1);
        YDistortionModule& m = *rig.module;
        for (YParameterDouble* parameter :
             {static_cast<YParameterDouble*>(&m.m_inputGain), static_cast<YParameterDouble*>(&m.m_outputGain),
              static_cast<YParameterDouble*>(&m.m_dryWet)})
            parameter->SetModulation(std::make_unique<YStillModulation>());
        rig.Set("Mode", 4.0 / 9.0);
        rig.Set("Even harmonics", 0.0);
        rig.Set("Antialiasing", 0.0);
        rig.Set("Gain", m.m_inputGain.Value().ToNormalized(c.gain));
        rig.Set("Output gain", m.m_outputGain.Value().ToNormalized(c.output));
        rig.Set("Dry/Wet", m.m_dryWet.Value().ToNormalized(c.mix));
        rig.Begin();
        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            rig.in[ch].assign(256, static_cast<float>(ch == 0 ? c.x : -c.x));
            rig.out[ch].assign(256, 0.0f);
        }
        for (int32_t b = 0; b < 3; ++b)
            ASSERT_EQ(rig.Block(true), 0);
        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            const double x = ch == 0 ? c.x : -c.x;
            const double wet = Saturate(4, DB(c.gain) * x, 0.0, 1.0) * DB(c.output);
            EXPECT_NEAR(rig.out[ch][100], c.mix * wet + (1.0 - c.mix) * x, 2e-5)
                << "gain " << c.gain << " output " << c.output << " mix " << c.mix << " x " << x;
        }
    }

    // A ramp of the mix from 1 to 0.5: sample i is mixed by 1 - 0.5 i / 256.
    StateRig rig(1);
    YDistortionModule& m = *rig.module;
    m.m_dryWet.SetModulation(std::make_unique<YStillModulation>());
    rig.Set("Mode", 4.0 / 9.0);
    rig.Set("Even harmonics", 0.0);
    rig.Set("Antialiasing", 0.0);
    rig.Begin();
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        rig.in[ch].assign(256, 0.5f);
        rig.out[ch].assign(256, 0.0f);
    }
    for (int32_t b = 0; b < 3; ++b)
        ASSERT_EQ(rig.Block(false), 0);
    const double wet = rig.out[0][10];
    EXPECT_NEAR(wet, Saturate(4, 0.5, 0.0, 1.0), 2e-5);
    rig.Set("Dry/Wet", m.m_dryWet.Value().ToNormalized(0.5));
    ASSERT_EQ(rig.Block(false), 0);
    for (int32_t i = 0; i < 256; i += 51)
    {
        const double mix = 1.0 - 0.5 * i / 256.0;
        EXPECT_NEAR(rig.out[1][static_cast<std::size_t>(i)], mix * wet + (1.0 - mix) * 0.5, 2e-5) << i;
    }
}

TEST(YDistortionModuleTest, NonFiniteInputNeverLeavesTheStateRoad)
{
    // Modulated gains and mix, so the dry input is mixed in at the end: one record hears the bad
    // samples, the other silence in their place.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const bool compander : {false, true})
    {
        StateRig bad(1);
        StateRig clean(1);
        for (StateRig* rig : {&bad, &clean})
        {
            YDistortionModule& m = *rig->module;
            for (YParameterDouble* parameter :
                 {static_cast<YParameterDouble*>(&m.m_inputGain), static_cast<YParameterDouble*>(&m.m_outputGain),
                  static_cast<YParameterDouble*>(&m.m_dryWet)})
                parameter->SetModulation(std::make_unique<YStillModulation>());
            rig->Set("Even harmonics", 0.0);
            rig->Set("Dry/Wet", m.m_dryWet.Value().ToNormalized(0.6));
            rig->Set("Compander - Compander", compander ? 1.0 : 0.0);
            rig->Begin();
        }
        for (int32_t b = 0; b < 40; ++b)
        {
            bad.Signal(b, 256);
            clean.Signal(b, 256);
            if (b == 3)
            {
                bad.in[0][10] = nan;
                bad.in[0][11] = inf;
                bad.in[1][200] = -inf;
                for (std::size_t i : {10u, 11u})
                    clean.in[0][i] = 0.0f;
                clean.in[1][200] = 0.0f;
            }
            ASSERT_EQ(bad.Block(true), 0);
            ASSERT_EQ(clean.Block(true), 0);
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < 256; ++i)
                    ASSERT_TRUE(std::isfinite(bad.out[c][i])) << compander << " block " << b << " " << i;
            if (compander && b != 39)
                continue;
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < 256; ++i)
                    ASSERT_NEAR(bad.out[c][i], clean.out[c][i], compander ? 1e-4 : 0.0)
                        << compander << " block " << b << " " << i;
        }
    }
}

TEST(YDistortionModuleTest, AModulatedOutputGainRampsFromTheLastSubBlockOnThePluginsRoad)
{
    // Macro control 1 drives the modulated "Output gain"; the host moves the macro control every
    // block of one sub-block. A twin whose gain rests gives the chain's own output, so their ratio
    // is the gain: linear across each block from the value the previous block ended on.
    ChainRig moved;
    ChainRig resting;
    for (ChainRig* rig : {&moved, &resting})
        rig->module->m_outputGain.SetModulation(std::make_unique<YStillModulation>());
    YMultiParameter& macro = *moved.chain->GetMultiParameter(0);
    auto link = std::make_unique<YParameterLink>(moved.chain);
    link->SetParameterName(
        moved.chain->GetParameterName(HostIndexEndingWith(*moved.chain, "Saturator 1 - Output gain"), true));
    link->ResolveTarget();
    macro.AddLink(std::move(link));
    macro.BindLinks();
    const int32_t macroIndex = moved.chain->GetParameterIndex(&macro.Value());
    ASSERT_GE(macroIndex, 0);
    moved.Run(0.3f, 256.0 / 48000.0);
    resting.Run(0.3f, 256.0 / 48000.0);
    double last = moved.module->m_outputGain.GetApplied();
    int32_t steps = 0;
    for (const double value : {0.3, 0.9, 0.9, 0.2, 0.6})
    {
        moved.chain->SetParameterFromHost(0, macroIndex, value);
        moved.Run(0.3f, 256.0 / 48000.0);
        resting.Run(0.3f, 256.0 / 48000.0);
        const double now = moved.module->m_outputGain.GetApplied();
        steps += std::fabs(now - last) > 1.0 ? 1 : 0;
        for (std::size_t i = 0; i < 256; ++i)
        {
            const double chain = resting.out[0][i];
            ASSERT_GT(std::fabs(chain), 1e-3) << i;
            const double gain = DB(last) + (DB(now) - DB(last)) * static_cast<double>(i) / 256.0;
            ASSERT_NEAR(moved.out[0][i] / chain, gain, 2e-5 * std::max(1.0, gain))
                << value << " " << i << " from " << last << " dB to " << now << " dB";
        }
        last = now;
    }
    EXPECT_GE(steps, 3);
}

TEST(YDistortionModuleTest, TheOutputGainIsHeardFromTheBlockTheHostSetsItAndLeavesUnityBitForBit)
{
    // The host moves the "Output gain" of one module to +6.02 dB (twice the amplitude) before
    // block 2 and back to 0 dB before block 4; a twin keeps it at 0 dB. Blocks 0, 1 and 5 are the
    // twin's bit for bit, block 3 is twice the twin's and blocks 2 and 4 ramp between the two. The
    // blocks are 37 frames long and run apart and in place.
    constexpr int32_t kBlock = 37;
    constexpr int kBlocks = 6;
    constexpr std::size_t kFrames = static_cast<std::size_t>(kBlock * kBlocks);
    for (const bool inPlace : {false, true})
    {
        Host moved(kBlock);
        Host resting(kBlock);
        std::vector<float> out[2][2];
        for (int32_t h = 0; h < 2; ++h)
            for (std::size_t c = 0; c < 2; ++c)
            {
                out[h][c].resize(kFrames);
                for (std::size_t i = 0; i < kFrames; ++i)
                    out[h][c][i] = static_cast<float>((0.7 - 0.3 * static_cast<double>(c)) *
                                                      std::sin(2.0 * kPi * (441.0 + 300.0 * static_cast<double>(c)) *
                                                               static_cast<double>(i) / 48000.0));
            }
        std::vector<float> source[2] = {out[0][0], out[0][1]};
        std::vector<float> side[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
        for (int b = 0; b < kBlocks; ++b)
        {
            if (b == 2)
                moved.Set("Output gain", moved.module->m_outputGain, 20.0 * std::log10(2.0));
            if (b == 4)
                moved.Set("Output gain", moved.module->m_outputGain, 0.0);
            const std::size_t from = static_cast<std::size_t>(b * kBlock);
            for (int32_t h = 0; h < 2; ++h)
            {
                Host& host = h == 0 ? moved : resting;
                float* outputs[2] = {out[h][0].data() + from, out[h][1].data() + from};
                float* inputs[4] = {inPlace ? outputs[0] : source[0].data() + from,
                                    inPlace ? outputs[1] : source[1].data() + from, side[0].data(), side[1].data()};
                host.adapter.ProcessAudio(inputs, outputs, kBlock);
            }
        }
        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < kFrames; ++i)
            {
                const float y = out[0][c][i];
                const float x = out[1][c][i];
                const std::size_t b = i / kBlock;
                const double j = static_cast<double>(i % kBlock);
                if (b == 0 || b == 1 || b == 5)
                    ASSERT_EQ(std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(x)) << inPlace << " " << c << " " << i;
                else if (b == 3)
                    ASSERT_EQ(y, 2.0f * x) << inPlace << " " << c << " " << i;
                else
                {
                    const double ramp = b == 2 ? 1.0 + j / kBlock : 2.0 - j / kBlock;
                    ASSERT_NEAR(y, ramp * x, std::fabs(x) / kBlock + 1e-7) << inPlace << " " << c << " " << i;
                }
            }
    }
}

#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/sections/detail/YModulatorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

using namespace YModulatorHost;

namespace
{

/// The logarithmic follower scale: level (amplitude) between LevelMin and LevelMax in dB, as 0..1.
double LogScale(double level, double levelMin, double levelMax)
{
    const double db = 20.0 * std::log10(level);
    return std::clamp((db - levelMin) / (levelMax - levelMin), 0.0, 1.0);
}

} // namespace

TEST(YModulatorModesTest, AFollowerModulatorFollowsTheLevelOfASteppedSine)
{
    auto host = Loaded([](YLFO& lfo) { lfo.SetMode(YLFO::kEnvelope); });
    YLFO& lfo = host->Modulator();
    ASSERT_EQ(lfo.GetMode(), YLFO::kEnvelope);
    ASSERT_EQ(lfo.Follower().m_followerMode, 2) << "logarithmic";
    ASSERT_FALSE(lfo.Follower().m_project);
    // Silence reads as the bottom of the level window.
    EXPECT_NEAR(host->Run(0.1, Silence()), 0.0, 1e-9);
    // The RMS of a sine of amplitude a is a / sqrt(2); the window spans -50..0 dB.
    const double steps[] = {0.5, 0.05, 0.9, 0.005};
    for (const double a : steps)
    {
        const double drive = host->Run(1.0, Sine(a, 1000.0));
        EXPECT_NEAR(drive, LogScale(a / std::sqrt(2.0), -50.0, 0.0), 0.01) << a;
    }
    EXPECT_EQ(lfo.GetMode(), YLFO::kEnvelope);
}

TEST(YModulatorModesTest, AFollowerOfAPluginWithoutAnalysisBecomesAnLFO)
{
    ModesHost host;
    host.plugin->m_config.modulatorAudioLevel = 0;
    ASSERT_TRUE(LoadChunk(host.adapter, ModulatorState([](YLFO& lfo) { lfo.SetMode(YLFO::kPitch); })));
    host.Run(0.02, Sine(0.5, 440.0));
    EXPECT_EQ(host.Modulator().GetMode(), YLFO::kNormal);
}

TEST(YModulatorModesTest, AnEnvelopeStartedByNotesGivesItsStagesLevels)
{
    auto host = Loaded([](YLFO& lfo) {
        lfo.SetMode(YLFO::kMIDIEnvelope);
        lfo.Envelope().m_threshold = 0; // "MIDI"
    });
    YLFO& lfo = host->Modulator();
    ASSERT_EQ(lfo.GetMode(), YLFO::kMIDIEnvelope);
    ASSERT_EQ(lfo.Envelope().m_threshold, 0);
    EXPECT_NEAR(host->Run(0.05, Silence()), 0.0, 1e-12);

    // The default stages: 10 ms attack to 1, 10 ms decay to the sustain of 0.5, 50 ms release.
    host->Note(true, 0);
    const size_t first = host->plugin->drives.size();
    host->RunBlock(Silence());
    std::vector<double> attack(host->plugin->drives.begin() + static_cast<std::ptrdiff_t>(first),
                               host->plugin->drives.end());
    ASSERT_EQ(attack.size(), static_cast<size_t>(kBlock / kSubBlock));
    for (size_t i = 1; i < attack.size(); ++i)
        EXPECT_GT(attack[i], attack[i - 1]) << "the attack rises through the block " << i;
    EXPECT_NEAR(host->Run(0.1, Silence()), 0.5, 1e-9) << "sustain";

    host->Note(false, 0);
    host->RunBlock(Silence());
    EXPECT_LT(host->plugin->drives.back(), 0.5);
    EXPECT_NEAR(host->Run(0.1, Silence()), 0.0, 1e-9) << "released";

    // "Start single" starts a chord once; "Stop single" stops with its last note.
    host->Note(true, 0, 60);
    host->Note(true, 10, 64);
    host->Note(true, 20, 67);
    EXPECT_NEAR(host->Run(0.1, Silence()), 0.5, 1e-9);
    EXPECT_EQ(lfo.GetGate(), 1);
    host->Note(false, 0, 60);
    host->Note(false, 0, 64);
    EXPECT_NEAR(host->Run(0.1, Silence()), 0.5, 1e-9) << "one note still held";
    host->Note(false, 0, 67);
    EXPECT_NEAR(host->Run(0.1, Silence()), 0.0, 1e-9);
    EXPECT_EQ(lfo.GetGate(), 0);
}

TEST(YModulatorModesTest, AnEnvelopeStartedByTheInputLevelOpensAndClosesWithIt)
{
    auto host = Loaded([](YLFO& lfo) { lfo.SetMode(YLFO::kMIDIEnvelope); });
    YLFO& lfo = host->Modulator();
    ASSERT_EQ(lfo.Envelope().m_threshold, 1) << "an effect's envelope listens to its input";
    EXPECT_NEAR(host->Run(0.1, Silence()), 0.0, 1e-12);
    // -50 dB lies between the thresholds (-40 dB on, -60 dB off): the gate stays shut.
    EXPECT_NEAR(host->Run(0.2, Sine(std::pow(10.0, -50.0 / 20.0) * std::sqrt(2.0), 500.0)), 0.0, 1e-12);
    EXPECT_EQ(lfo.GetGate(), 0);
    EXPECT_NEAR(host->Run(0.3, Sine(0.5, 500.0)), 0.5, 1e-9);
    EXPECT_EQ(lfo.GetGate(), 1);
    EXPECT_NEAR(host->Run(0.5, Silence()), 0.0, 1e-9);
    EXPECT_EQ(lfo.GetGate(), 0);
}

TEST(YModulatorModesTest, APitchModulatorFollowsASweepOnTheLogarithmicScale)
{
    auto host = Loaded([](YLFO& lfo) { lfo.SetMode(YLFO::kPitch); });
    ASSERT_EQ(host->Modulator().GetMode(), YLFO::kPitch);
    EXPECT_NEAR(host->Run(0.05, Silence()), 0.5, 1e-12) << "no pitch yet: the value 0 is the middle";
    const double lo = std::log10(20.0);
    const double hi = std::log10(20000.0);
    for (const double hz : {220.0, 440.0, 880.0, 330.0})
    {
        const double drive = host->Run(0.8, Sine(0.5, hz));
        EXPECT_NEAR(drive, (std::log10(hz) - lo) / (hi - lo), 0.005) << hz;
    }
}

TEST(YModulatorModesTest, NotesRestartTheLFOAtTheTriggerPhase)
{
    auto host = Loaded([](YLFO& lfo) {
        lfo.m_triggerEnabled = true;
        lfo.m_triggerPhase = 0.25;
        lfo.Frequency().Value().Reference().Set(2.0);
    });
    YLFO& lfo = host->Modulator();
    ASSERT_TRUE(lfo.m_triggerEnabled);
    ASSERT_DOUBLE_EQ(lfo.m_triggerPhase, 0.25);
    // A rising ramp over the cycle: the LFO at phase p is 2p - 1, which a full-range link gives as p.
    float* table = lfo.Generator().EditTable();
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
        table[i] = static_cast<float>(-1.0 + 2.0 * i / YSignalGenerator::kTableSize);
    lfo.Generator().SetGuardPoints(false);
    host->Run(0.1, Silence());

    host->Note(true, 0);
    host->RunBlock(Silence());
    const std::vector<double>& drives = host->plugin->drives;
    const size_t n = drives.size();
    // The note restarts the phase before the first sub-block; each sub-block moves it by 2 Hz.
    for (int32_t i = 0; i < kBlock / kSubBlock; ++i)
        EXPECT_NEAR(drives[n - kBlock / kSubBlock + static_cast<size_t>(i)], 0.25 + i * kSubBlock * 2.0 / kRate, 1e-5)
            << i;
    // A note-off does not trigger; a note-on outside the note range does not either.
    lfo.m_maxNote = 70;
    host->Note(false, 0);
    host->Note(true, 0, 72);
    host->RunBlock(Silence());
    const double phase = 0.25 + kBlock * 2.0 / kRate;
    EXPECT_NEAR(host->plugin->drives[n], phase - std::floor(phase), 1e-5);
}

TEST(YModulatorModesTest, ASingleShotLFORestsAtTheEndOfItsCycle)
{
    for (const bool reset : {false, true})
    {
        auto host = Loaded([&](YLFO& lfo) {
            lfo.m_triggerEnabled = true;
            lfo.m_singleShot = true;
            lfo.m_singleShotReset = reset;
            lfo.Frequency().Value().Reference().Set(10.0);
        });
        YLFO& lfo = host->Modulator();
        float* table = lfo.Generator().EditTable();
        for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
            table[i] = static_cast<float>(-1.0 + 2.0 * i / YSignalGenerator::kTableSize);
        lfo.Generator().SetGuardPoints(false);
        host->Note(true, 0);
        // Ten cycles at 10 Hz: the cycle stops on its last point or, with the reset, on its start.
        const double drive = host->Run(1.0, Silence());
        EXPECT_NEAR(drive, reset ? 0.0 : 8191.0 / 8192.0, 1e-6) << reset;
    }
}

TEST(YModulatorModesTest, EveryModeMovesItsTargetWithoutAllocating)
{
    const int32_t modes[] = {YLFO::kNormal, YLFO::kEnvelope, YLFO::kMIDIEnvelope, YLFO::kRandom, YLFO::kPitch};
    for (const int32_t mode : modes)
    {
        auto host = Loaded([&](YLFO& lfo) {
            lfo.SetMode(mode);
            lfo.Frequency().Value().Reference().Set(3.0);
            lfo.TransientModulation().Value().Reference().Set(0.5);
        });
        host->Run(0.2, Sine(0.3, 300.0));
        YAllocationCounter::Start();
        host->Run(0.2, Sine(0.6, 400.0));
        EXPECT_EQ(YAllocationCounter::Stop(), 0) << mode;
        EXPECT_EQ(host->Modulator().GetMode(), mode);
    }
}

TEST(YModulatorModesTest, OlderStatesWithTheFollowerSwitchLoadTheirMode)
{
    // A state of the follower's switch: "Envelope" with "Enabled" and no "Mode".
    YXMLNode document(nullptr, YString("settings"));
    {
        ModesHost source;
        YMemoryStream stream;
        const std::string chunk = ModulatorState([](YLFO& lfo) {
            lfo.SetMode(YLFO::kRandom);
            lfo.Random().m_smoothness.Value().Reference().Set(0.3);
        });
        YMemoryStream bytes;
        bytes.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
        document.Load(bytes);
    }
    YXMLNode* lfo = document.FindSubItem(YString("LFOs").Ref())->FindSubItem(YString("LFO0").Ref());
    ASSERT_NE(lfo, nullptr);
    ASSERT_NE(lfo->FindSubItem(YString("Random").Ref()), nullptr);
    lfo->RemoveAttribute(YXMLAttributeKey::FromLiteral("Mode"));
    struct Case
    {
        int8_t enabled;
        int32_t mode;
    };
    for (const Case c : {Case{1, YLFO::kEnvelope}, Case{0, YLFO::kNormal}})
    {
        lfo->GetOrAddSubItem(YString("Envelope"))->SetAttribute(YXMLAttributeKey::FromLiteral("Enabled"), YVariant(c.enabled));
        YMemoryStream stream;
        document.Save(stream, true);
        const std::string chunk(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
        ModesHost target;
        ASSERT_TRUE(LoadChunk(target.adapter, chunk));
        YLFO& loaded = target.Modulator();
        EXPECT_EQ(loaded.GetMode(), c.mode) << int(c.enabled);
        // The random section of the state is not the loaded mode's: it returns to its definitions.
        EXPECT_DOUBLE_EQ(loaded.Random().Smoothness(), 1.0);
        EXPECT_TRUE(loaded.IsEnabled());
        EXPECT_EQ(loaded.GetLinkCount(), 1);
    }
}

TEST(YModulatorModesTest, TheModulatorsShapeTravelsWithThePluginState)
{
    YSignalGenerator reference;
    reference.EditedBlock.Shape = 2.5;
    reference.EditedBlock.EnvelopeDepth = 0.5;
    reference.EditedBlock.Phase = 0.25;
    reference.ApplyPendingSettings();
    reference.Update();

    auto host = Loaded([](YLFO& lfo) {
        YSignalGenerator& g = lfo.Generator();
        g.EditedBlock.Shape = 2.5;
        g.EditedBlock.EnvelopeDepth = 0.5;
        g.EditedBlock.Phase = 0.25;
        g.ApplyPendingSettings();
        g.Update();
    });
    const YSignalGenerator& loaded = host->Modulator().Generator();
    EXPECT_DOUBLE_EQ(loaded.ActiveBlock.Shape, 2.5);
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; i += 97)
        ASSERT_EQ(loaded.Table()[i], reference.Table()[i]) << i;
    // The first block starts the LFO at phase 0: a full-range link gives the table's first value.
    host->RunBlock(Silence());
    ASSERT_FALSE(host->plugin->drives.empty());
    EXPECT_NEAR(host->plugin->drives.front(), 0.5 * (reference.Table()[0] + 1.0), 0.02);
}

TEST(YModulatorModesTest, LFOFollowerAndRandomModulatorsMoveTheirTargetInEverySubBlock)
{
    // A sine whose amplitude climbs from 0.01 to 1 over a second keeps the follower's level rising.
    const auto rising = [](int64_t n) {
        const double t = static_cast<double>(n) / kRate;
        const double amplitude = 0.01 * std::pow(100.0, std::min(t, 1.0));
        return static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * t));
    };
    const int32_t modes[] = {YLFO::kNormal, YLFO::kEnvelope, YLFO::kRandom};
    for (const int32_t mode : modes)
    {
        auto host = Loaded([&](YLFO& lfo) {
            lfo.SetMode(mode);
            lfo.Frequency().Value().Reference().Set(3.0);
            // Random values between their points without the curve's overshoot past the top.
            lfo.Random().m_smoothness.Value().Reference().Set(0.0);
        });
        host->Run(0.2, rising);
        const std::vector<double>& drives = host->plugin->drives;
        const size_t first = drives.size();
        host->Run(0.5, rising);
        ASSERT_EQ(drives.size() - first, static_cast<size_t>(0.5 * kRate / kSubBlock));
        for (size_t i = first + 1; i < drives.size(); ++i)
            ASSERT_NE(drives[i], drives[i - 1]) << "mode " << mode << ", sub-block " << i - first;
        EXPECT_EQ(host->Modulator().GetMode(), mode);
    }
}

TEST(YModulatorModesTest, APitchModulatorFollowsAContinuousSweep)
{
    auto host = Loaded([](YLFO& lfo) { lfo.SetMode(YLFO::kPitch); });
    // 220 Hz to 880 Hz over four seconds, half an octave per second, after half a second at 220 Hz.
    const auto frequency = [](double t) { return 220.0 * std::exp2(0.5 * std::clamp(t - 0.5, 0.0, 4.0)); };
    double phase = 0.0;
    int64_t next = 0;
    const auto sweep = [&](int64_t n) {
        for (; next <= n; ++next)
            phase += frequency(static_cast<double>(next) / kRate) / kRate;
        return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * phase));
    };
    const double lo = std::log10(20.0);
    const double hi = std::log10(20000.0);
    double previous = 0.0;
    host->Run(0.2, sweep);
    for (int32_t step = 3; step <= 45; ++step)
    {
        const double drive = host->Run(0.1, sweep);
        const double hz = frequency(step * 0.1);
        // The detector looks back over about 85 ms: a quarter of it is a lag of 0.01 octaves.
        EXPECT_NEAR(drive, (std::log10(hz) - lo) / (hi - lo), 0.006) << hz;
        if (step > 6)
        {
            EXPECT_GT(drive, previous) << hz;
        }
        previous = drive;
    }
}

TEST(YModulatorModesTest, ASwitchedOffModulatorKeepsItsPhaseOnANote)
{
    auto host = Loaded([](YLFO& lfo) {
        lfo.m_triggerEnabled = true;
        lfo.m_triggerPhase = 0.25;
    });
    YLFO& lfo = host->Modulator();
    host->Run(0.05, Silence());
    lfo.Enabled().SetNormalized(0.0);
    lfo.Enabled().OnChanged(0.0);
    host->RunBlock(Silence());
    lfo.SetPhase(0.625);
    host->Note(true, 0);
    host->RunBlock(Silence());
    EXPECT_DOUBLE_EQ(lfo.GetPhase(), 0.625);

    // Switched on again, the next note restarts it.
    lfo.Enabled().SetNormalized(1.0);
    lfo.Enabled().OnChanged(1.0);
    host->Note(false, 0);
    host->RunBlock(Silence());
    host->Note(true, 0);
    host->RunBlock(Silence());
    EXPECT_NEAR(lfo.GetPhase(), 0.25 + kBlock * lfo.Frequency().Value().Get() / kRate, 1e-9);
}

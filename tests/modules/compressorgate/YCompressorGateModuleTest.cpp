#include "modules/compressorgate/YCompressorGateModule.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/modules/detail/YModuleHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <memory>
#include <random>

namespace
{

constexpr double kRate = 48000.0;
// A sine whose period is a whole number of samples equal to the detector's 1 ms RMS window, so
// the detector reads its RMS level without ripple.
constexpr double kPeriod = 48.0;

YCompressorGateModule* NewModule()
{
    return static_cast<YCompressorGateModule*>(YCompressorGateModule::CreateEx(YTestPlugin::Record()));
}

/// A compressor/gate in a stereo host at 48 kHz.
struct Rig
{
    Rig() : module(NewModule()), host(module, kRate, 512) {}

    void Switch(YParameter& parameter, bool on) { host.SetNormalized(parameter, on ? 1.0 : 0.0); }
    void Choose(YParameterChoice& parameter, int32_t index, int32_t count)
    {
        host.SetNormalized(parameter, static_cast<double>(index) / (count - 1));
    }
    /// Fast detection for the static tests, the logarithmic mode, processor 1 at threshold root v,
    /// the ratio, no knee.
    void Compressor(double root, double ratio, double knee = 0.0)
    {
        host.Set(module->m_attack, 0.001);
        host.Set(module->m_release, 0.01);
        Choose(module->m_shapeMode, kCurveLogarithm, 3);
        host.Set(module->m_processors[0].threshold, root);
        host.Set(module->m_processors[0].ratio, ratio);
        host.Set(module->m_processors[0].kneeSize, knee);
    }
    /// The output RMS over input RMS of the last quarter second of a steady sine of RMS level
    /// rms run for one second.
    double SteadyGain(double rms)
    {
        const std::vector<float> in = Sine(48000, rms * std::sqrt(2.0), kPeriod);
        host.Run(in);
        return Rms(host.outLeft, 36000, 12000) / Rms(in, 36000, 12000);
    }

    YCompressorGateModule* module;
    YModuleHost host;
};

/// The law of a processor above its threshold T, for a detector level L: the output level
/// T (L / T)^(1 / R), as a gain.
double CompressorGain(double level, double threshold, double ratio)
{
    return level <= threshold ? 1.0 : std::pow(level / threshold, 1.0 / ratio - 1.0);
}

} // namespace

TEST(YCompressorGateModuleTest, StaticGainFollowsThresholdAndRatio)
{
    struct Case
    {
        double root;   ///< Threshold parameter (its square is the amplitude)
        double ratio;  ///< Ratio parameter
        double rms;    ///< input level
        double dryWet; ///< Dry/Wet
        double temp;   ///< Temp gain, dB
    };
    const Case cases[] = {
        {0.5, 4.0, 0.1, 1.0, 0.0},  {0.5, 4.0, 0.5, 1.0, 0.0},  {0.5, 4.0, 1.0, 1.0, 0.0},
        {0.5, 2.0, 0.7, 1.0, 0.0},  {0.3, 8.0, 0.4, 1.0, 0.0},  {0.5, 4.0, 0.5, 0.5, 0.0},
        {0.5, 4.0, 0.5, 1.0, 6.0},  {0.5, 4.0, 0.5, 1.0, -6.0},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.Compressor(c.root, c.ratio);
        rig.host.Set(rig.module->m_dryWet, c.dryWet);
        rig.host.Set(rig.module->m_tempGain, c.temp);
        const double threshold = c.root * c.root;
        // Positive temp gain drives the detector and is taken back at the output by the ratio.
        const double inputFactor = std::pow(10.0, c.temp / 20.0);
        const double outputFactor = std::pow(10.0, -(c.temp > 0.0 ? c.temp / c.ratio : c.temp) / 20.0);
        const double wet = inputFactor * outputFactor * CompressorGain(c.rms * inputFactor, threshold, c.ratio);
        const double expected = 1.0 - c.dryWet + c.dryWet * wet;
        EXPECT_NEAR(Db(rig.SteadyGain(c.rms)), Db(expected), 0.02)
            << "threshold " << c.root << " ratio " << c.ratio << " level " << c.rms << " dry/wet " << c.dryWet
            << " temp " << c.temp;
    }
}

TEST(YCompressorGateModuleTest, InfiniteRatioHoldsTheThresholdAndTheKneeSoftensOnlyNearIt)
{
    Rig hard;
    hard.Compressor(0.3, 20.0);
    EXPECT_NEAR(Db(hard.SteadyGain(0.5)), Db(0.09 / 0.5), 0.02);

    // A knee compresses at the threshold already and leaves levels far above it on the law.
    Rig soft;
    soft.Compressor(0.1, 4.0, 0.5);
    const double atThreshold = soft.SteadyGain(0.01);
    EXPECT_LT(Db(atThreshold), -0.1);
    EXPECT_GT(Db(atThreshold), Db(CompressorGain(0.01 * 4.0, 0.01, 4.0)));
    EXPECT_NEAR(Db(soft.SteadyGain(1.0)), Db(CompressorGain(1.0, 0.01, 4.0)), 0.05);

    // At a threshold of 0 dB the knee is dropped: below it nothing changes.
    Rig top;
    top.Compressor(1.0, 4.0, 1.0);
    EXPECT_NEAR(Db(top.SteadyGain(0.5)), 0.0, 0.01);
}

TEST(YCompressorGateModuleTest, SquaredModeInterpolatesTheCurveInRootCoordinates)
{
    Rig rig;
    rig.Compressor(0.5, 4.0);
    rig.Choose(rig.module->m_shapeMode, kCurveSquareRoot, 3);
    // The curve's points (T, T) and (1, T^(1 - 1/R)), joined by a straight line in square roots.
    const double t = 0.25;
    const double top = std::pow(t, 1.0 - 1.0 / 4.0);
    for (const double level : {0.4, 0.7})
    {
        const double root = std::sqrt(t) + (std::sqrt(level) - std::sqrt(t)) * (std::sqrt(top) - std::sqrt(t)) /
                                               (1.0 - std::sqrt(t));
        EXPECT_NEAR(Db(rig.SteadyGain(level)), Db(root * root / level), 0.02) << level;
    }
}

TEST(YCompressorGateModuleTest, TheDetectorHearsTheSideChainBusWhateverTheChannelsPerBus)
{
    // A host with n channels per bus hands 2n input pointers: the main bus in slots 0 .. n-1, the
    // side-chain bus from slot n on. The stereo module processes main channels 0 and 1; with the
    // side-chain input in use its detector hears side-chain channels 0 and 1 (slots n and n + 1),
    // never main channels 2 and 3, which only pass through. Processor 1 compresses above 0.25 by 4,
    // so the main channels' gain tells which level the detector heard.
    constexpr double kQuiet = 0.05;
    constexpr double kLoud = 0.8;
    struct Case
    {
        int32_t channelsPerBus;
        double mainRms;     ///< on every main channel
        double sideRms;     ///< on every side-chain channel
        bool secondary;     ///< "Use secondary input channel"
        double detectorRms; ///< the level the detector must hear
    };
    std::vector<Case> cases;
    for (const int32_t n : {2, 4, 8})
    {
        cases.push_back({n, kQuiet, kLoud, true, kLoud});
        cases.push_back({n, kLoud, kQuiet, true, kQuiet});
        cases.push_back({n, kQuiet, kLoud, false, kQuiet});
    }
    constexpr std::size_t kFrames = 48000;
    constexpr int32_t kBlock = 512;
    for (const Case& c : cases)
    {
        Rig rig;
        const auto n = static_cast<std::size_t>(c.channelsPerBus);
        rig.host.adapter.SetChannelCounts(c.channelsPerBus, c.channelsPerBus);
        rig.host.adapter.SetupPlugin(false);
        ASSERT_EQ(rig.module->m_busStride, c.channelsPerBus);
        rig.Compressor(0.5, 4.0);
        rig.Switch(rig.module->m_sideChain, true);
        rig.Switch(rig.module->m_useSecondaryChannel, c.secondary);

        // Main channel k and side-chain channel k differ in phase, so no slot can stand in for another.
        std::vector<std::vector<float>> in(2 * n), out(n, std::vector<float>(kFrames));
        for (std::size_t k = 0; k < 2 * n; ++k)
        {
            const double rms = k < n ? c.mainRms : c.sideRms;
            in[k] = Sine(kFrames + k, rms * std::sqrt(2.0), kPeriod);
            in[k].erase(in[k].begin(), in[k].begin() + static_cast<std::ptrdiff_t>(k));
        }
        std::vector<float*> inputs(2 * n), outputs(n);
        for (std::size_t at = 0; at < kFrames; at += kBlock)
        {
            const auto frames = static_cast<int32_t>(std::min<std::size_t>(kBlock, kFrames - at));
            for (std::size_t k = 0; k < 2 * n; ++k)
                inputs[k] = in[k].data() + at;
            for (std::size_t k = 0; k < n; ++k)
                outputs[k] = out[k].data() + at;
            rig.host.adapter.ProcessAudio(inputs.data(), outputs.data(), frames);
        }

        const double expected = Db(CompressorGain(c.detectorRms, 0.25, 4.0));
        for (std::size_t k = 0; k < n; ++k)
        {
            if (k < 2)
                EXPECT_NEAR(Db(Rms(out[k], 36000, 12000) / Rms(in[k], 36000, 12000)), expected, 0.02)
                    << c.channelsPerBus << " channels per bus, main " << c.mainRms << ", side chain " << c.sideRms
                    << ", secondary " << c.secondary << ", channel " << k;
            else
                EXPECT_EQ(out[k], in[k]) << c.channelsPerBus << " channels per bus, channel " << k;
        }
    }
}

TEST(YCompressorGateModuleTest, GateClosesOverItsSizeDownToItsBottom)
{
    // Gate threshold root 0.2 (0.04), size 6 dB, bottom root 0.01 (1e-4): in the logarithmic mode the
    // output level falls in a straight line in decibels from the threshold to the bottom.
    const double threshold = 0.04;
    const double bottom = 1e-4;
    const double thresholdDb = Db(threshold);
    struct Case
    {
        double levelDb;
        double outputDb;
    };
    const Case cases[] = {
        {thresholdDb + 6.0, thresholdDb + 6.0},
        {thresholdDb - 3.0, (thresholdDb + Db(bottom)) / 2.0},
        {thresholdDb - 6.0, Db(bottom)},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.Switch(rig.module->m_processors[0].enabled, false);
        rig.Switch(rig.module->m_gate, true);
        rig.Choose(rig.module->m_shapeMode, kCurveLogarithm, 3);
        rig.host.Set(rig.module->m_attack, 0.001);
        rig.host.Set(rig.module->m_release, 0.01);
        rig.host.Set(rig.module->m_gateThreshold, 0.2);
        rig.host.Set(rig.module->m_gateKnee, 0.0);
        rig.host.Set(rig.module->m_gateBottom, 0.01);
        const double level = std::pow(10.0, c.levelDb / 20.0);
        EXPECT_NEAR(Db(level * rig.SteadyGain(level)), c.outputDb, 0.05) << c.levelDb;
    }
}

namespace
{

/// The first sample from start on at which the detector level, read back from the gain of an
/// infinite-ratio compressor at threshold t (gain t / L), has crossed target (rising or falling).
int32_t Crossing(const std::vector<float>& in, const std::vector<float>& out, std::size_t start, double t,
                 double target, bool rising)
{
    for (std::size_t i = start; i < in.size(); ++i)
    {
        if (std::fabs(in[i]) < 0.05)
            continue;
        const double level = t / (out[i] / in[i]);
        if (rising ? level >= target : level <= target)
            return static_cast<int32_t>(i - start);
    }
    return -1;
}

} // namespace

TEST(YCompressorGateModuleTest, AttackAndReleaseTimesOnASteppedSine)
{
    // An infinite ratio above 0.01 makes the gain t / L, so the output shows the detector level L.
    // "Fast" attacks linearly with exp(-1 / (Attack x rate)) and releases in logarithms with
    // exp(-1 / (Release x rate)): after one time constant the level has gone 1 - 1/e of its way,
    // in amplitude when rising, in decibels when falling; the 1 ms RMS window adds half its length.
    struct Case
    {
        double attack;
        double release;
    };
    for (const Case c : {Case{0.01, 0.1}, Case{0.003, 0.05}})
    {
        Rig rig;
        rig.Compressor(0.1, 20.0);
        rig.host.Set(rig.module->m_attack, c.attack);
        rig.host.Set(rig.module->m_release, c.release);
        const double low = 0.1;
        const double high = 0.4;
        const std::size_t step = 24000; // a whole number of periods
        std::vector<float> in = Join(Sine(step, low * std::sqrt(2.0), kPeriod), Sine(step, high * std::sqrt(2.0), kPeriod));
        in = Join(in, Sine(step, low * std::sqrt(2.0), kPeriod));
        rig.host.Run(in);
        const double rise = low + (high - low) * (1.0 - std::exp(-1.0));
        const int32_t attackSamples = Crossing(in, rig.host.outLeft, step, 0.01, rise, true);
        EXPECT_NEAR(attackSamples, c.attack * kRate + 24.0, 30.0) << c.attack;
        const double fall = std::exp(std::log(low) + (std::log(high) - std::log(low)) * std::exp(-1.0));
        const int32_t releaseSamples = Crossing(in, rig.host.outLeft, 2 * step, 0.01, fall, false);
        EXPECT_NEAR(releaseSamples, c.release * kRate + 24.0, 0.02 * c.release * kRate + 30.0) << c.release;
    }
}

TEST(YCompressorGateModuleTest, PeakHoldKeepsTheGateOpen)
{
    // A loud sine falls silent to far below the gate: the gate closes one hold time later.
    auto closing = [](double hold) {
        Rig rig;
        rig.Switch(rig.module->m_processors[0].enabled, false);
        rig.Switch(rig.module->m_gate, true);
        rig.Choose(rig.module->m_shapeMode, kCurveLogarithm, 3);
        rig.host.Set(rig.module->m_attack, 0.001);
        rig.host.Set(rig.module->m_release, 0.005);
        rig.host.Set(rig.module->m_peakHold, hold);
        const std::size_t step = 24000;
        const std::vector<float> in = Join(Sine(step, 0.3, kPeriod), Sine(step, 0.003, kPeriod));
        rig.host.Run(in);
        for (std::size_t i = step; i < in.size(); ++i)
            if (std::fabs(in[i]) > 0.002 && std::fabs(rig.host.outLeft[i] / in[i]) < 0.5)
                return static_cast<double>(i - step);
        return -1.0;
    };
    const double open = closing(0.0);
    const double held = closing(0.05);
    ASSERT_GT(open, 0.0);
    EXPECT_NEAR(held - open, 0.05 * kRate, 0.002 * kRate);
}

// The hold windows have room for the true hold in force and a tenth of a second above it: a longer
// hold is held to the room until the interface's timer runs the module's set-up, with no heap
// call in the blocks, and then keeps the gate open for all of its time.
TEST(YCompressorGateModuleTest, ATrueHoldBeyondItsWindowsRoomGrowsThemAtTheTimersSetup)
{
    const std::size_t step = 48000;
    const std::vector<float> in = Join(Sine(step, 0.3, kPeriod), Sine(step, 0.003, kPeriod));
    // Samples from the fall to the gate's closing.
    const auto closing = [&](Rig& rig) {
        rig.host.Run(in);
        for (std::size_t i = step; i < in.size(); ++i)
            if (std::fabs(in[i]) > 0.002 && std::fabs(rig.host.outLeft[i] / in[i]) < 0.5)
                return static_cast<double>(i - step);
        return -1.0;
    };
    const auto gate = [](Rig& rig, double hold) {
        rig.Switch(rig.module->m_processors[0].enabled, false);
        rig.Switch(rig.module->m_gate, true);
        rig.Choose(rig.module->m_shapeMode, kCurveLogarithm, 3);
        rig.host.Set(rig.module->m_attack, 0.001);
        rig.host.Set(rig.module->m_release, 0.005);
        rig.host.Set(rig.module->m_peakHold, hold);
    };
    Rig reference;
    gate(reference, 0.0);
    const double open = closing(reference);
    ASSERT_GT(open, 0.0);

    // Set up without a hold: room for a tenth of a second at 48 kHz.
    Rig rig;
    gate(rig, 0.6);
    const std::vector<float> quiet(512, 0.003f);
    std::vector<float> l(512), r(512);
    int64_t heapCalls = 0;
    for (int32_t b = 0; b < 4; ++b)
    {
        float* inputs[4] = {const_cast<float*>(quiet.data()), const_cast<float*>(quiet.data()),
                            const_cast<float*>(quiet.data()), const_cast<float*>(quiet.data())};
        float* outputs[2] = {l.data(), r.data()};
        const YAllocationCounter counter;
        rig.host.adapter.ProcessAudio(inputs, outputs, 512);
        heapCalls += counter.HeapCalls();
    }
    EXPECT_EQ(heapCalls, 0);
    EXPECT_NEAR(closing(rig) - open, 0.1 * kRate, 0.002 * kRate);
    rig.host.adapter.OnTimer();
    EXPECT_NEAR(closing(rig) - open, 0.6 * kRate, 0.002 * kRate);
}

TEST(YCompressorGateModuleTest, LookAheadDelaysTheAudioAndIsReportedAsLatency)
{
    Rig rig;
    rig.host.Set(rig.module->m_lookAhead, 0.005);
    // The core checks the latency again a quarter of a second after the change.
    rig.host.Run(std::vector<float>(24000, 1e-3f));
    EXPECT_EQ(rig.host.ReportedLatency(), 240);
    std::vector<float> impulse(4800, 0.0f);
    impulse[100] = 0.01f;
    rig.host.Run(impulse);
    // The first 240 samples still carry the end of the previous block.
    for (std::size_t i = 240; i < impulse.size(); ++i)
        ASSERT_EQ(rig.host.outLeft[i] != 0.0f, i == 340) << i;

    // Nothing switched on: the engine passes with no latency, whatever the look-ahead.
    rig.Switch(rig.module->m_processors[0].enabled, false);
    rig.host.Run(std::vector<float>(24000, 1e-3f));
    EXPECT_EQ(rig.host.ReportedLatency(), 0);
    EXPECT_EQ(rig.module->Graph().PointCount(), 2);
    EXPECT_EQ(rig.module->Graph().Point(0).y, 0.0);
    EXPECT_EQ(rig.module->Graph().Point(1).y, 1.0);
}

TEST(YCompressorGateModuleTest, NonFiniteInputNeverLeavesAndNeverLatches)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    std::vector<float> clean(24000);
    for (float& x : clean)
        x = noise(random);
    // With the side-chain filter on, the value also reaches the filter's memories.
    for (const bool filtered : {false, true})
        for (const float value : bad)
        {
            auto setUp = [filtered](Rig& rig) {
                rig.Compressor(0.5, 4.0);
                rig.host.Set(rig.module->m_lookAhead, 0.002);
                rig.Switch(rig.module->m_sideChain, filtered);
                rig.host.Set(rig.module->m_sideChainHighPass, 100.0);
            };
            Rig reference;
            setUp(reference);
            reference.host.Run(clean);
            const std::vector<float> expected = reference.host.outLeft;

            Rig rig;
            setUp(rig);
            std::vector<float> spoilt(4096, 0.25f);
            // Not at a block's first sample, which the interface itself checks.
            for (std::size_t i = 3; i < spoilt.size(); i += 700)
                spoilt[i] = value;
            rig.host.Run(spoilt);
            // The spoilt samples come out as silence, the others as compressed audio (the core's own
            // clamp to +-100000 would keep them finite but deafening).
            for (const std::vector<float>* out : {&rig.host.outLeft, &rig.host.outRight})
                for (std::size_t i = 0; i < out->size(); ++i)
                    ASSERT_LE(std::fabs((*out)[i]), 0.26f) << value << " filtered " << filtered << " at " << i;
            // Silence long enough for the detector and the look-ahead to forget the block, then the
            // same noise sounds as in a module that never saw it.
            rig.host.Run(std::vector<float>(48000, 0.0f));
            rig.host.Run(clean);
            for (std::size_t i = 0; i < clean.size(); ++i)
                ASSERT_NEAR(rig.host.outLeft[i], expected[i], 1e-5) << value << " filtered " << filtered << " at " << i;
        }
}

TEST(YCompressorGateModuleTest, BlocksAllocateNothingAfterWarmUp)
{
    Rig rig;
    rig.host.Set(rig.module->m_lookAhead, 0.003);
    rig.Switch(rig.module->m_gate, true);
    rig.Switch(rig.module->m_processors[1].enabled, true);
    const std::vector<float> in = Sine(512, 0.5, 100.0);
    rig.host.Run(in);
    rig.host.Run(in);
    int64_t allocations = 0;
    std::vector<float> l(512), r(512);
    for (int32_t round = 0; round < 8; ++round)
    {
        // Every block moves the curve, the times and the link, so each runs a full engine update.
        rig.host.Set(rig.module->m_processors[0].threshold, round % 2 ? 0.3 : 0.6);
        rig.host.Set(rig.module->m_release, round % 2 ? 0.05 : 0.2);
        rig.host.Set(rig.module->m_linkChannels, round % 3 ? 1.0 : 0.5);
        rig.host.Set(rig.module->m_maximize, round % 2 ? 0.5 : 0.0);
        float* inputs[4] = {const_cast<float*>(in.data()), const_cast<float*>(in.data()), const_cast<float*>(in.data()),
                            const_cast<float*>(in.data())};
        float* outputs[2] = {l.data(), r.data()};
        YAllocationCounter::Start();
        rig.host.adapter.ProcessAudio(inputs, outputs, 512);
        allocations += YAllocationCounter::Stop();
    }
    EXPECT_EQ(allocations, 0);
}

TEST(YCompressorGateModuleTest, StoredKeysAndDefaults)
{
    std::unique_ptr<YCompressorGateModule> module(NewModule());
    YRecordingAdapter adapter;
    adapter.AttachStereo(module.release());
    auto* m = static_cast<YCompressorGateModule*>(adapter.GetPlugin());

    // Parameter keys, with those whose key is their name.
    const char* keys[] = {"gain", "outputgain", "subgain", "depth", "ShapeMode", "Maximize", "Invert",
                          "LinkChannels", "Attack", "Release", "ReleaseMode", "Speed", "PeakHold", "RMSLength",
                          "LookAhead", "SideChain", "sidechainhighpass", "sidechainlowpass", "resonance",
                          "sidechaingain", "usesecondarychannel", "Gate", "gatethreshold", "gatesize", "gateknee",
                          "gatebottom", "Processor1", "threshold1", "ratio1", "kneesize1", "range1", "Processor2",
                          "threshold2", "ratio2", "kneesize2", "range2"};
    std::vector<std::u16string> stored;
    for (int32_t i = 0; i < m->GetParameterCount(); ++i)
        stored.push_back(m->GetParameter(i)->GetId().ToStdU16());
    for (const char* key : keys)
        EXPECT_NE(std::find(stored.begin(), stored.end(), YString(key).ToStdU16()), stored.end()) << key;
    // In the order of creation.
    auto at = [&](const char* key) { return std::find(stored.begin(), stored.end(), YString(key).ToStdU16()) - stored.begin(); };
    EXPECT_LT(at("gain"), at("LookAhead"));
    EXPECT_LT(at("LookAhead"), at("range2"));
    EXPECT_DOUBLE_EQ(m->m_gateThreshold.GetApplied(), 0.2);
    EXPECT_DOUBLE_EQ(m->m_processors[0].threshold.GetApplied(), 0.5);
    EXPECT_DOUBLE_EQ(m->m_processors[1].threshold.GetApplied(), 0.25);
    EXPECT_DOUBLE_EQ(m->m_processors[0].range.GetApplied(), 96.0);
    EXPECT_DOUBLE_EQ(m->m_release.GetApplied(), 0.1);
    EXPECT_DOUBLE_EQ(m->m_rmsLength.GetApplied(), 0.001);
    EXPECT_EQ(m->m_shapeMode.Value().Get(), kCurveSquareRoot);
    EXPECT_TRUE(m->m_processors[0].enabled.IsOn());
    EXPECT_FALSE(m->m_processors[1].enabled.IsOn());
    EXPECT_EQ(m->m_processors[0].ratio.FormatNormalized(1.0), YString("Infinity"));
    EXPECT_EQ(m->m_processors[0].range.GetDisplayText(), YString("Off"));
    EXPECT_EQ(m->m_lookAhead.GetDisplayText(), YString("Off"));

    // The module's own keys: a new module writes "TrueHold" and "ReleaseMode" ("Fast" is not the
    // "Slow" an absent key means) and the two child elements, nothing else of its own.
    YXMLNode saved(nullptr, YString("Dynamics"));
    m->StoreModuleSettings(YStoreContext{YStoreContext::kSave, &saved});
    EXPECT_TRUE(saved.HasAttribute(YXMLAttributeKey::FromLiteral("TrueHold")));
    EXPECT_TRUE(saved.HasAttribute(YXMLAttributeKey::FromLiteral("ReleaseMode")));
    EXPECT_EQ(saved.GetAttribute().GetString(), YString("Fast"));
    for (const char* absent : {"AttackMode", "DoNotLimitAbove0dB", "EnabledCustomShape", "Expander1", "Expander2"})
        EXPECT_FALSE(saved.HasAttribute(YXMLAttributeKey(YString(absent)))) << absent;
    EXPECT_NE(saved.FindSubItem(YString("graph").Ref()), nullptr);
    EXPECT_NE(saved.FindSubItem(YString("CustomShapes").Ref()), nullptr);

    // Loading: no "TrueHold" turns it off; no "ReleaseMode" gives "Slow", an empty or foreign one "Fast".
    struct Case
    {
        const char* releaseMode; ///< null: absent
        int32_t expected;
    };
    for (const Case c : {Case{nullptr, kFollowerSlow}, Case{"", kFollowerFast}, Case{"Opto", kFollowerFast},
                         Case{"Extreme", kFollowerExtreme}})
    {
        YXMLNode node(nullptr, YString("Dynamics"));
        if (c.releaseMode)
            node.SetAttribute(YXMLAttributeKey::FromLiteral("ReleaseMode"), YVariant(YString(c.releaseMode)));
        m->StoreModuleSettings(YStoreContext{0, &node});
        EXPECT_EQ(m->m_releaseMode, c.expected) << (c.releaseMode ? c.releaseMode : "(absent)");
        EXPECT_FALSE(m->m_trueHold);
        EXPECT_EQ(m->m_attackMode, kFollowerFast);
        // A graph of fewer than two points loads as the straight line.
        EXPECT_EQ(m->Graph().PointCount(), 2);
    }
}

TEST(YCompressorGateModuleTest, SettingsRoundTripThroughTheHostChunk)
{
    Rig rig;
    rig.host.Set(rig.module->m_processors[0].threshold, 0.3);
    rig.host.Set(rig.module->m_processors[0].ratio, 6.0);
    rig.Switch(rig.module->m_gate, true);
    rig.host.Set(rig.module->m_lookAhead, 0.004);
    rig.host.Set(rig.module->m_sideChainLowPass, 5000.0);
    rig.Choose(rig.module->m_releaseTimeMode, kReleaseOpto, 6);
    rig.host.Run(std::vector<float>(512, 0.1f));
    rig.module->m_expander2 = true;
    rig.module->m_attackMode = kFollowerCustom;
    rig.module->m_releaseMode = kFollowerMedium;
    const std::string chunk = SaveChunk(rig.host.adapter);

    Rig loaded;
    ASSERT_TRUE(LoadChunk(loaded.host.adapter, chunk));
    YCompressorGateModule& m = *loaded.module;
    EXPECT_NEAR(m.m_processors[0].threshold.Value().Get(), 0.3, 1e-9);
    EXPECT_NEAR(m.m_processors[0].ratio.Value().Get(), 6.0, 1e-9);
    EXPECT_TRUE(m.m_gate.IsOn());
    EXPECT_NEAR(m.m_lookAhead.Value().Get(), 0.004, 1e-9);
    EXPECT_NEAR(m.m_sideChainLowPass.Value().Get(), 5000.0, 1e-6);
    EXPECT_EQ(m.m_releaseTimeMode.Value().Get(), kReleaseOpto);
    EXPECT_TRUE(m.m_expander2);
    EXPECT_FALSE(m.m_expander1);
    EXPECT_TRUE(m.m_trueHold);
    EXPECT_EQ(m.m_attackMode, kFollowerCustom);
    EXPECT_EQ(m.m_releaseMode, kFollowerMedium);
    loaded.host.Run(std::vector<float>(512, 0.1f));
    EXPECT_EQ(loaded.host.ReportedLatency(), 192);
}

TEST(YCompressorGateModuleTest, TheCustomShapeZoomIsStoredUnderItsKey)
{
    // A new module leaves no "Zoom" in its settings.
    Rig fresh;
    YXMLNode saved(nullptr, YString("Dynamics"));
    fresh.module->StoreModuleSettings(YStoreContext{YStoreContext::kSave, &saved});
    EXPECT_EQ(saved.FindSubItem(YString("Zoom").Ref()), nullptr);

    // The editor's zoom of the custom-shape graph goes through the host's chunk and back.
    Rig rig;
    YGraphViewRange& zoom = rig.module->CustomShapeZoom();
    zoom.minX = 0.25;
    zoom.maxX = 0.75;
    zoom.minY = 0.125;
    zoom.maxY = 0.5;
    zoom.lockY = 1;
    rig.host.Run(std::vector<float>(512, 0.1f));
    const std::string chunk = SaveChunk(rig.host.adapter);
    Rig loaded;
    ASSERT_TRUE(LoadChunk(loaded.host.adapter, chunk));
    EXPECT_EQ(loaded.module->CustomShapeZoom(), zoom);

    // Stored between "TrueHold" and the engine's keys, as a child element with its own keys.
    YXMLNode node(nullptr, YString("Dynamics"));
    rig.module->StoreModuleSettings(YStoreContext{YStoreContext::kSave, &node});
    YXMLNode* stored = node.FindSubItem(YString("Zoom").Ref());
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->HasAttribute(YXMLAttributeKey::FromLiteral("MinX")));
    EXPECT_FALSE(stored->HasAttribute(YXMLAttributeKey::FromLiteral("LX")));

    // A settings node without it gives the whole graph back.
    YXMLNode empty(nullptr, YString("Dynamics"));
    loaded.module->StoreModuleSettings(YStoreContext{0, &empty});
    EXPECT_EQ(loaded.module->CustomShapeZoom(), YGraphViewRange{});
}

namespace
{

/// The host index of the parameter whose host name is the text, or -1.
int32_t HostIndexOf(YAudioPlugin& plugin, const std::string& name)
{
    for (int32_t i = 0; i < plugin.GetRecordCount(); ++i)
    {
        const YString text = plugin.GetParameterName(i, true);
        std::string narrow;
        for (int32_t k = 0; k < text.Length(); ++k)
            narrow += static_cast<char>(text[k] < 128 ? text[k] : '?');
        if (narrow == name)
            return i;
    }
    return -1;
}

} // namespace

TEST(YCompressorGateModuleTest, TheOptionalHostSectionsFollowTheDescriptionsSwitches)
{
    struct Case
    {
        bool customShape;
        bool equalizer;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        YCompressorGateModule* module = NewModule();
        module->GetSharedSettings().features.dynamicsAutomateCustomShape = c.customShape;
        module->GetSharedSettings().features.dynamicsAutomateEq = c.equalizer;
        YModuleHost host(module, kRate, 512);
        const int32_t point = HostIndexOf(*module, "Custom shape - Point 2 Y");
        const int32_t band = HostIndexOf(*module, "Side-chain equalizer - Frequency 1");
        EXPECT_EQ(point >= 0, c.customShape) << c.customShape << c.equalizer;
        EXPECT_EQ(band >= 0, c.equalizer) << c.customShape << c.equalizer;
        EXPECT_EQ(module->IsEqualizerPublished(), c.equalizer);
        if (point >= 0)
        {
            EXPECT_EQ(module->GetParameterRecord(point).parameter->GetNumber(), 61);
            if (band >= 0)
            {
                EXPECT_LT(point, band) << "the custom shape's section comes first";
            }
            // With the custom shape as the transfer curve, a host value moves the graph's
            // second point, which the curve follows: the straight line's end (1, 1) to (1, 0.5).
            YXMLNode settings(nullptr, YString("Dynamics"));
            settings.SetAttribute(YXMLAttributeKey::FromLiteral("EnabledCustomShape"), YVariant(int8_t{1}));
            settings.SetAttribute(YXMLAttributeKey::FromLiteral("TrueHold"), YVariant(int8_t{1}));
            module->StoreModuleSettings(YStoreContext{0, &settings});
            module->SetParameterFromHost(0, point, 0.5);
            host.Run(std::vector<float>(512, 0.1f));
            ASSERT_EQ(module->Graph().PointCount(), 2);
            EXPECT_NEAR(module->Graph().Point(1).y, 0.5, 1e-9);
            EXPECT_NEAR(module->GetParameterRecord(point).parameter->GetNormalized(), 0.5, 1e-9);
        }
        if (band >= 0)
        {
            EXPECT_EQ(module->GetParameterRecord(band).parameter->GetNumber(), 100100);
        }
    }
}

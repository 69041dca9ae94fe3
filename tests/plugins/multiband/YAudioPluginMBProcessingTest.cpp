#include "plugins/multiband/YAudioPluginMB.h"

#include "plugins/modular/YAudioPluginModular.h"
#include "dsp/oversampling/YOversampler.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/modules/detail/YModuleHost.h"
#include "tests/plugins/multiband/detail/YMBTestPlugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

/// A multiband plug-in of test bands in a stereo host at 48 kHz, blocks of up to 512 frames.
struct Rig
{
    struct Bands
    {
        std::vector<int32_t> latencies;
        std::vector<double> gains;
    };

    Rig(int32_t plugins, const Bands& bands, uint8_t flags = 0x68,
        uint8_t options = YAudioPluginMB::kMasterSwitch | YAudioPluginMB::kLatencyCompensation, bool master = false,
        int32_t maxBlock = 512, double rate = kRate)
        : mb(Make(plugins, bands, flags, options, master)), host(mb, rate, maxBlock)
    {
    }

    static YTestMB* Make(int32_t plugins, const Bands& bands, uint8_t flags, uint8_t options, bool master)
    {
        auto* mb = new YTestMB(plugins, flags, options, master);
        for (size_t b = 0; b < bands.latencies.size(); ++b)
            mb->Band(static_cast<int32_t>(b)).latency = bands.latencies[b];
        for (size_t b = 0; b < bands.gains.size(); ++b)
            mb->Band(static_cast<int32_t>(b)).gain = bands.gains[b];
        return mb;
    }

    /// A change made in the editor: the value, then its change applied at once.
    void Edit(YParameter& parameter, double normalized)
    {
        parameter.SetNormalized(normalized);
        parameter.ApplyChange(false, true, true);
    }
    void Crossover(int32_t type, int32_t mode = 3)
    {
        Edit(mb->m_crossoverSlopeParameter, mode / 7.0);
        Edit(mb->m_crossoverTypeParameter, type / 13.0);
    }
    /// Band mute and bypass are not host-visible: the editor switches them.
    void Switch(YParameter& parameter, bool on) { Edit(parameter, on ? 1.0 : 0.0); }

    YTestMB* mb;
    YModuleHost host;
};

std::vector<float> Noise(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> out(n);
    for (float& x : out)
        x = uniform(random);
    return out;
}

/// Largest |y[n] - k x[n - delay]| over n from delay + skip to the end.
double DelayedError(const std::vector<float>& y, const std::vector<float>& x, int32_t delay, double k, size_t skip = 0)
{
    double worst = 0.0;
    for (size_t n = static_cast<size_t>(delay) + skip; n < y.size(); ++n)
        worst = std::max(worst, std::fabs(y[n] - k * x[n - static_cast<size_t>(delay)]));
    return worst;
}

/// Magnitude in dB of the response h at frequency f (a plain DFT sum).
double MagnitudeDb(const std::vector<float>& h, double f)
{
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -6.283185307179586 * f / kRate * static_cast<double>(n));
    return 20.0 * std::log10(std::abs(sum));
}

const char* TypeName(int32_t type)
{
    return YAudioPluginMB::kCrossoverTypeNames[type];
}

} // namespace

// Bands that pass their share unchanged but each with its own latency: the bands sum to the input
// delayed by exactly the reported latency (crossover latency plus the largest band latency; the
// sum of the latencies in series), scaled by the band count for Parallel.
TEST(YAudioPluginMBProcessingTest, IdentityBandsGiveTheInputDelayedByTheReportedLatency)
{
    struct Case
    {
        int32_t type, mode;
        std::vector<int32_t> latencies;
        int32_t latency;
        double scale;
    };
    const Case cases[] = {
        {YAudioPluginMB::kLinearPhase, 3, {0, 32, 100}, 3072 + 100, 1.0},
        {YAudioPluginMB::kHybrid, 3, {7, 0, 64}, 3072 + 64, 1.0},
        {YAudioPluginMB::kAnalogLP, 3, {0, 32, 100}, 3072 + 100, 1.0},
        {YAudioPluginMB::kPanorama, 3, {50, 0, 3}, 50, 1.0},
        {YAudioPluginMB::kMidSide, 3, {0, 100, 3}, 100, 1.0},
        {YAudioPluginMB::kParallel, 3, {5, 10, 20}, 20, 3.0},
        {YAudioPluginMB::kSerial, 3, {10, 20, 30}, 60, 1.0},
    };
    const std::vector<float> left = Noise(16000, 1);
    const std::vector<float> right = Noise(16000, 2);
    for (const Case& c : cases)
    {
        Rig rig(3, {c.latencies, {}});
        rig.Crossover(c.type, c.mode);
        EXPECT_EQ(rig.host.ReportedLatency(), c.latency) << TypeName(c.type);
        rig.host.Run(left, right, 512);
        // The linear-phase kernels are windowed: their sum is a delta within a few 1e-6.
        const double tolerance = c.type <= YAudioPluginMB::kHybrid ? 2e-4 : 1e-6;
        EXPECT_LT(DelayedError(rig.host.outLeft, left, c.latency, c.scale), tolerance) << TypeName(c.type);
        EXPECT_LT(DelayedError(rig.host.outRight, right, c.latency, c.scale), tolerance) << TypeName(c.type);
    }
}

// IIR bands with different latencies: aligned, the bands sum to an all-pass behind the largest
// band latency: nothing comes out before it, and the magnitude is flat within 0.01 dB.
TEST(YAudioPluginMBProcessingTest, AnalogBandsAlignedSumToAnAllPass)
{
    for (int32_t mode : {2, 3, 4, 7})
    {
        Rig rig(4, {{0, 25, 100, 60}, {}});
        rig.Crossover(YAudioPluginMB::kAnalog, mode);
        rig.mb->SetBandCount(4, false);
        rig.host.adapter.SetupPlugin(false);
        EXPECT_EQ(rig.host.ReportedLatency(), 100) << mode;
        std::vector<float> impulse(8192, 0.0f);
        impulse[0] = 1.0f;
        rig.host.Run(impulse, impulse, 512);
        const std::vector<float>& h = rig.host.outLeft;
        for (int32_t n = 0; n < 100; ++n)
            ASSERT_EQ(h[static_cast<size_t>(n)], 0.0f) << mode << " at " << n;
        for (double f : {31.0, 100.0, 200.0, 440.0, 1000.0, 2000.0, 5000.0, 12000.0})
            EXPECT_NEAR(MagnitudeDb(h, f), 0.0, 0.01) << "mode " << mode << " at " << f << " Hz";
    }
}

// The delays that align the bands and age the dry signals, by band latencies.
TEST(YAudioPluginMBProcessingTest, LatencyCompensationDelaysFollowTheBandLatencies)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> latencies;
        uint8_t flags;
        int32_t bypassed;
        std::vector<int32_t> align; ///< empty: no alignment delays (every line passes through)
        std::vector<int32_t> dry;   ///< empty: no dry delays (every line passes through)
    };
    const Case cases[] = {
        {"one band, no latency", {0}, 0x68, -1, {}, {}},
        {"one band of 256 with dry/wet", {256}, 0x68, -1, {}, {256}},
        {"one band of 256 without dry/wet", {256}, 0x60, -1, {}, {}},
        {"0, 64, 64", {0, 64, 64}, 0x68, -1, {64, 0, 0}, {0, 64, 64}},
        {"0, 64, 64 without dry/wet", {0, 64, 64}, 0x60, -1, {64, 0, 0}, {}},
        {"equal 32", {32, 32, 32}, 0x68, -1, {}, {32, 32, 32}},
        {"all 0", {0, 0, 0}, 0x68, -1, {}, {}},
        {"64 bypassed", {0, 64, 10}, 0x68, 1, {10, 10, 0}, {0, 0, 10}},
    };
    for (const Case& c : cases)
    {
        const int32_t bands = static_cast<int32_t>(c.latencies.size());
        Rig rig(bands, {c.latencies, {}}, c.flags);
        if (c.bypassed >= 0)
            rig.Switch(*rig.mb->m_bandBypassParameters[static_cast<size_t>(c.bypassed)], true);
        rig.host.Run(std::vector<float>(64, 0.0f));
        // The lines of every band are kept from the set-up on, so that a latency that moves while
        // audio runs only changes their lengths.
        const auto check = [&](YBandDelays& delays, const std::vector<int32_t>& expected, const char* what) {
            if (!expected.empty())
            {
                ASSERT_EQ(delays.BandCount(), static_cast<int32_t>(expected.size())) << c.name << " " << what;
            }
            for (int32_t b = 0; b < delays.BandCount(); ++b)
            {
                // Two channels of one input bus.
                ASSERT_EQ(delays.LineCount(b), 2) << c.name;
                for (int32_t j = 0; j < 2; ++j)
                {
                    if (expected.empty())
                        EXPECT_LE(delays.Line(b, j).RequestedLength(), 0) << c.name << " " << what << " passes through";
                    else
                        EXPECT_EQ(delays.Line(b, j).RequestedLength(), expected[static_cast<size_t>(b)])
                            << c.name << " " << what << " band " << b;
                }
            }
        };
        check(rig.mb->GetBandAlignDelays(), c.align, "alignment");
        check(rig.mb->GetBandDryDelays(), c.dry, "dry");
    }

    // Switched off, nothing is kept, however the latencies differ.
    Rig off(3, {{0, 64, 128}, {}}, 0x68, YAudioPluginMB::kMasterSwitch);
    off.host.Run(std::vector<float>(64, 0.0f));
    EXPECT_TRUE(off.mb->GetBandAlignDelays().Empty());
    EXPECT_TRUE(off.mb->GetBandDryDelays().Empty());
}

// A band whose latency moves while audio runs (a module's look-ahead): the alignment and dry
// delays and the bypass rings take the new lengths in the blocks that follow, with no heap call,
// and the host hears the new latency.
TEST(YAudioPluginMBProcessingTest, AMovingBandLatencyMovesTheDelaysInPlace)
{
    Rig rig(3, {{0, 64, 64}, {}});
    rig.Crossover(YAudioPluginMB::kParallel);
    const std::vector<float> in = Noise(1024, 9);
    std::vector<float> left(in), right(in), side(in.size(), 0.0f), outLeft(in.size()), outRight(in.size());
    float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    rig.host.adapter.ProcessAudio(inputs, outputs, 512);
    ASSERT_EQ(rig.host.ReportedLatency(), 64);

    YTestBand& moved = rig.mb->Band(1);
    moved.latency = 300;
    moved.m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
    // The test host's record of the report has its room already.
    rig.host.adapter.calls.reserve(rig.host.adapter.calls.size() + 8);
    YAllocationCounter counter;
    for (int32_t block = 0; block < 3; ++block)
        rig.host.adapter.ProcessAudio(inputs, outputs, 512);
    EXPECT_EQ(counter.HeapCalls(), 0);
    EXPECT_EQ(rig.host.ReportedLatency(), 300);
    const int32_t align[] = {300, 0, 236};
    const int32_t dry[] = {0, 300, 64};
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t j = 0; j < 2; ++j)
        {
            EXPECT_EQ(rig.mb->GetBandAlignDelays().Line(b, j).RequestedLength(), align[b]) << b;
            EXPECT_EQ(rig.mb->GetBandDryDelays().Line(b, j).RequestedLength(), dry[b]) << b;
        }
    EXPECT_EQ(rig.mb->m_bypassRings[0].length, 300);
}

// A host automating the crossover type and the analog mode while audio runs: no block allocates.
// The IIR, level and panorama types take over in the block that meets the change, the linear-phase
// and spectral ones once their worker has designed them (the crossover in force runs on until
// then), and the host hears each new crossover's latency.
TEST(YAudioPluginMBProcessingTest, AnAutomatedCrossoverTypeOrAnalogModeNeverAllocates)
{
    Rig rig(4, {{0, 0, 0, 0}, {}});
    rig.mb->SetBandCount(4, false);
    rig.Crossover(YAudioPluginMB::kAnalog, 3);
    const std::vector<float> in = Noise(512, 12);
    std::vector<float> left(in), right(in), side(in.size(), 0.0f), outLeft(in.size()), outRight(in.size());
    float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (int32_t i = 0; i < 4; ++i)
        rig.host.adapter.ProcessAudio(inputs, outputs, 512);
    rig.host.adapter.calls.reserve(rig.host.adapter.calls.size() + 256);

    struct Step
    {
        int32_t type, mode, effective;
        bool worker;
    };
    using MB = YAudioPluginMB;
    const Step steps[] = {{MB::kAnalog, 6, MB::kAnalog, false},         {MB::kLinearPhase, 6, MB::kLinearPhase, true},
                          {MB::kAnalogLP, 6, MB::kAnalogLP, true},      {MB::kAnalogLP, 3, MB::kAnalogLP, true},
                          {MB::kAnalogLP, 1, MB::kAnalog, false},       {MB::kSpectrum, 1, MB::kSpectrum, true},
                          {MB::kTonalTransient, 1, MB::kTonalTransient, true}, {MB::kLevel, 1, MB::kLevel, false},
                          {MB::kHybrid, 1, MB::kHybrid, true},          {MB::kPanorama, 1, MB::kPanorama, false},
                          {MB::kSpectrum, 1, MB::kSpectrum, true},      {MB::kSerial, 1, MB::kSerial, false},
                          {MB::kAnalog, 2, MB::kAnalog, false}};
    for (const Step& step : steps)
    {
        const int32_t from = rig.mb->GetCrossoverType();
        rig.host.SetNormalized(rig.mb->m_crossoverSlopeParameter, step.mode / 7.0);
        rig.host.SetNormalized(rig.mb->m_crossoverTypeParameter, step.type / 13.0);
        int64_t calls = 0;
        const auto block = [&] {
            YAllocationCounter counter;
            rig.host.adapter.ProcessAudio(inputs, outputs, 512);
            calls += counter.HeapCalls();
        };
        block();
        if (step.worker)
        {
            // Until the worker's design arrives (within this block already, at the latest after
            // it) the crossover in force runs on.
            const int32_t now = rig.mb->GetCrossoverType();
            EXPECT_TRUE(now == from || now == step.effective) << TypeName(step.type);
            rig.mb->GetLinearPhaseDesigner()->WaitUntilDesigned();
            rig.mb->GetSpectralDesigner().WaitUntilDesigned();
            block();
        }
        EXPECT_EQ(rig.mb->GetCrossoverType(), step.effective) << TypeName(step.type) << " mode " << step.mode;
        block();
        EXPECT_EQ(calls, 0) << TypeName(step.type) << " mode " << step.mode;
        EXPECT_EQ(rig.host.ReportedLatency(), rig.mb->GetCrossoverLatency()) << TypeName(step.type);
    }
}

// Parallel bands that scale by 2, 3 and 5: a muted band adds nothing, a bypassed band adds its
// input, and the dry/wet mixes each band with its own dry input.
TEST(YAudioPluginMBProcessingTest, MuteBypassAndDryWetOfTheBands)
{
    const std::vector<float> in = Noise(2048, 3);
    struct Case
    {
        const char* name;
        int32_t muted, bypassed;
        double wet;
        double scale;
        std::vector<int32_t> latencies = {};
        int32_t delay = 0;
    };
    const Case cases[] = {
        {"all bands", -1, -1, 1.0, 10.0},
        {"band 2 muted", 1, -1, 1.0, 7.0},
        {"band 3 bypassed", -1, 2, 1.0, 6.0},
        {"wet 25 %", -1, -1, 0.25, 3 * 0.75 + 0.25 * 10.0},
        {"wet 25 %, band 1 muted", 0, -1, 0.25, 2 * 0.75 + 0.25 * 8.0},
        // Each band's dry signal is as old as its processed one: aligned, then delayed by the band.
        {"wet 25 %, band latencies", -1, -1, 0.25, 3 * 0.75 + 0.25 * 10.0, {0, 32, 100}, 100},
        {"wet 60 %, band latencies, band 2 bypassed", -1, 1, 0.6, 0.4 * 2 + 0.6 * 7.0 + 1.0, {0, 32, 100}, 100},
    };
    for (const Case& c : cases)
    {
        Rig rig(3, {c.latencies, {2.0, 3.0, 5.0}});
        rig.Crossover(YAudioPluginMB::kParallel);
        if (c.muted >= 0)
            rig.Switch(*rig.mb->m_bandMuteParameters[static_cast<size_t>(c.muted)], true);
        if (c.bypassed >= 0)
            rig.Switch(*rig.mb->m_bandBypassParameters[static_cast<size_t>(c.bypassed)], true);
        rig.host.Set(rig.mb->m_dryWetParameter, c.wet);
        rig.host.Run(in);
        EXPECT_EQ(rig.host.ReportedLatency(), c.delay) << c.name;
        rig.host.Run(in);
        EXPECT_LT(DelayedError(rig.host.outLeft, in, c.delay, c.scale), 1e-5) << c.name;
    }
}

// In series each band processes the previous band's output; only the first band takes the input
// gain, a bypassed band passes its input on, and the temporary gain is undone on the output.
TEST(YAudioPluginMBProcessingTest, SerialBandsRunOneAfterAnother)
{
    const std::vector<float> in = Noise(4096, 4);
    struct Case
    {
        const char* name;
        int32_t bypassed;
        double inputGain, tempGain;
        int32_t latency;
        double scale;
    };
    const double six = std::pow(10.0, 6.0 / 20.0);
    const Case cases[] = {
        {"three bands", -1, 0.0, 0.0, 60, 30.0},
        {"band 2 bypassed", 1, 0.0, 0.0, 40, 10.0},
        {"input gain +6 dB", -1, 6.0, 0.0, 60, 30.0 * six},
        {"temporary gain +6 dB", -1, 0.0, 6.0, 60, 30.0},
    };
    for (const Case& c : cases)
    {
        Rig rig(3, {{10, 20, 30}, {2.0, 3.0, 5.0}}, 0xE8);
        rig.Crossover(YAudioPluginMB::kSerial);
        if (c.bypassed >= 0)
            rig.Switch(*rig.mb->m_bandBypassParameters[static_cast<size_t>(c.bypassed)], true);
        rig.host.Set(rig.mb->m_inputGainParameter, c.inputGain);
        rig.host.Set(rig.mb->m_tempGainParameter, c.tempGain);
        rig.host.Run(in);
        EXPECT_EQ(rig.host.ReportedLatency(), c.latency) << c.name;
        rig.host.Run(in);
        EXPECT_LT(DelayedError(rig.host.outLeft, in, c.latency, c.scale), 2e-5) << c.name;
    }
}

// One active band: muted it silences the output, bypassed it passes its input; with a master that
// also holds when the band writes into the master's input. A master switched off lets the sum
// through and adds no latency.
TEST(YAudioPluginMBProcessingTest, OneBandAndTheMaster)
{
    const std::vector<float> in = Noise(2048, 5);
    struct Case
    {
        const char* name;
        bool master, masterOn, muted, bypassed;
        int32_t latency;
        double scale;
    };
    const Case cases[] = {
        {"band", false, true, false, false, 16, 2.0},
        {"band muted", false, true, true, false, 16, 0.0},
        {"band bypassed", false, true, false, true, 0, 1.0},
        {"band and master", true, true, false, false, 16 + 8, 6.0},
        {"band bypassed, master", true, true, false, true, 8, 3.0},
        {"band muted, master", true, true, true, false, 16 + 8, 0.0},
        {"master switched off", true, false, false, false, 16, 2.0},
    };
    for (const Case& c : cases)
    {
        auto* mb = new YTestMB(1, 0x68, YAudioPluginMB::kMasterSwitch | YAudioPluginMB::kLatencyCompensation, c.master);
        mb->Band(0).gain = 2.0;
        mb->Band(0).latency = 16;
        if (c.master)
        {
            mb->Master().gain = 3.0;
            mb->Master().latency = 8;
        }
        YModuleHost host(mb, kRate, 512);
        EXPECT_EQ(mb->GetBandCount(), 1);
        mb->m_masterEnabled = c.masterOn;
        for (auto* parameter : {mb->m_bandMuteParameters[0].get(), mb->m_bandBypassParameters[0].get()})
        {
            parameter->SetNormalized(parameter == mb->m_bandMuteParameters[0].get() ? c.muted : c.bypassed);
            parameter->ApplyChange(false, true, true);
        }
        host.adapter.SetupPlugin(false);
        host.Run(in);
        EXPECT_EQ(host.ReportedLatency(), c.latency) << c.name;
        host.Run(in);
        EXPECT_LT(DelayedError(host.outLeft, in, c.latency, c.scale), 1e-6) << c.name;
    }
}

// The largest band tail (their sum in series), an endless band tail, and the crossover's ringing.
TEST(YAudioPluginMBProcessingTest, TailOfBandsAndCrossover)
{
    struct Case
    {
        const char* name;
        int32_t type, bands;
        std::vector<int32_t> tails;
        int32_t tail;
    };
    const Case cases[] = {
        {"one band, analog", YAudioPluginMB::kAnalog, 1, {100}, 100},
        {"analog", YAudioPluginMB::kAnalog, 3, {0, 500, 100}, 500 + 4096},
        {"endless band", YAudioPluginMB::kAnalog, 3, {0, -1, 100}, -1},
        {"serial", YAudioPluginMB::kSerial, 3, {10, 20, 30}, 60},
        {"linear-phase", YAudioPluginMB::kLinearPhase, 2, {5, 7}, 7 + 2 * 3072},
        {"panorama", YAudioPluginMB::kPanorama, 2, {5, 7}, 7},
    };
    for (const Case& c : cases)
    {
        Rig rig(c.bands, {{}, {}});
        for (int32_t b = 0; b < c.bands; ++b)
            rig.mb->Band(b).tail = c.tails[static_cast<size_t>(b)];
        rig.mb->SetBandCount(c.bands, false);
        rig.Crossover(c.type);
        EXPECT_EQ(rig.mb->GetTailLength(), c.tail) << c.name;
    }
}

// A band that oversamples reports its latency in its own (oversampled) samples; the multiband
// plug-in aligns and reports it in host samples, converted with the band's oversampler, so the
// report and the alignment agree.
TEST(YAudioPluginMBProcessingTest, AnOversampledBandIsAlignedAndReportedInHostSamples)
{
    Rig rig(2, {{0, 40}, {}});
    rig.mb->SetBandCount(2, false);
    rig.mb->Band(1).SetOversamplingFactor(2);
    rig.Crossover(YAudioPluginMB::kParallel);
    rig.host.adapter.SetupPlugin(false);
    ASSERT_NE(rig.mb->Band(1).m_oversampler, nullptr);
    const int32_t band = rig.mb->Band(1).ComputeHostLatency();
    EXPECT_EQ(band, rig.mb->Band(1).m_oversampler->GetLatency() + 20);
    EXPECT_EQ(rig.host.ReportedLatency(), band);
    rig.host.Run(Noise(1024, 3));
    YBandDelays& align = rig.mb->GetBandAlignDelays();
    ASSERT_EQ(align.BandCount(), 2);
    EXPECT_EQ(align.Line(0, 0).RequestedLength(), band);
    EXPECT_EQ(align.Line(1, 0).RequestedLength(), 0);
}

// Blocks of every crossover family allocate nothing, also while the gains, pans, dry/wet and the
// band limits move (an IIR redesign at the start of a block only sets coefficients, a spectral
// one keeps the splitter's storage, linear-phase kernels are designed off the audio thread).
TEST(YAudioPluginMBProcessingTest, BlocksNeverAllocate)
{
    const std::vector<float> in = Noise(512, 6);
    for (int32_t type : {YAudioPluginMB::kAnalog, YAudioPluginMB::kLinearPhase, YAudioPluginMB::kLevel,
                         YAudioPluginMB::kPanorama, YAudioPluginMB::kMidSide, YAudioPluginMB::kSpectrum,
                         YAudioPluginMB::kTonalTransient, YAudioPluginMB::kSerial})
    {
        Rig rig(6, {{0, 10, 20, 30, 40, 50}, {}}, 0xF8);
        rig.mb->SetBandCount(6, false);
        rig.Crossover(type);
        std::vector<float> left(in), right(in), side(in.size(), 0.0f), outLeft(in.size()), outRight(in.size());
        float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        const int32_t frames = static_cast<int32_t>(in.size());
        for (int32_t i = 0; i < 4; ++i)
            rig.host.adapter.ProcessAudio(inputs, outputs, frames);
        int64_t calls = 0;
        for (int32_t i = 0; i < 8; ++i)
        {
            rig.host.Set(*rig.mb->m_bandGainParameters[static_cast<size_t>(i % 6)], i - 4.0);
            rig.host.Set(*rig.mb->m_bandPanoramaParameters[static_cast<size_t>(i % 6)], 0.1 * i);
            rig.host.Set(rig.mb->m_dryWetParameter, 0.1 * i);
            rig.host.Set(*rig.mb->m_crossoverParameters[2], std::log10(800.0 + 40.0 * i));
            YAllocationCounter counter;
            rig.host.adapter.ProcessAudio(inputs, outputs, frames);
            calls += counter.HeapCalls();
        }
        EXPECT_EQ(calls, 0) << TypeName(type);
    }
}

// A band limit that the host moves while a linear-phase crossover runs: the blocks allocate
// nothing (the kernels are designed on the designer's worker and taken between two blocks), the
// kernels that arrive are those a design of the last limit gives, and the identity bands still sum
// to the input delayed by the reported latency once the kernels took over.
TEST(YAudioPluginMBProcessingTest, MovedLinearPhaseBandLimitsAreDesignedOffTheAudioThread)
{
    for (int32_t type : {YAudioPluginMB::kAnalogLP, YAudioPluginMB::kLinearPhase, YAudioPluginMB::kHybrid})
    {
        Rig rig(4, {{0, 0, 0, 0}, {}});
        rig.mb->SetBandCount(4, false);
        rig.Crossover(type, 4);
        const int32_t latency = rig.host.ReportedLatency();
        ASSERT_EQ(latency, 3072) << TypeName(type);
        const std::vector<float> in = Noise(512, 8);
        std::vector<float> left(in), right(in), side(in.size(), 0.0f), outLeft(in.size()), outRight(in.size());
        float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        const int32_t frames = static_cast<int32_t>(in.size());
        for (int32_t i = 0; i < 4; ++i)
            rig.host.adapter.ProcessAudio(inputs, outputs, frames);

        YLinearPhaseDesigner* designer = rig.mb->GetLinearPhaseDesigner();
        ASSERT_NE(designer, nullptr);
        ASSERT_TRUE(designer->IsWorkerRunning());
        int64_t calls = 0;
        for (int32_t i = 0; i < 24; ++i)
        {
            rig.host.Set(*rig.mb->m_crossoverParameters[1], std::log10(700.0 + 50.0 * i));
            if (i % 3 == 0)
                rig.host.Set(*rig.mb->m_crossoverParameters[2], std::log10(6000.0 + 100.0 * i));
            // Now and then the worker is given time, so that designs arrive and are taken.
            if (i % 4 == 3)
                designer->WaitUntilDesigned();
            YAllocationCounter counter;
            rig.host.adapter.ProcessAudio(inputs, outputs, frames);
            calls += counter.HeapCalls();
        }
        designer->WaitUntilDesigned();
        {
            YAllocationCounter counter;
            rig.host.adapter.ProcessAudio(inputs, outputs, frames);
            calls += counter.HeapCalls();
        }
        EXPECT_EQ(calls, 0) << TypeName(type);

        // The kernels in force are the design of the last limits (no set-up ran since the
        // automation began, and the blocks designed nothing, so they came from the worker).
        double f[3] = {};
        for (int32_t j = 0; j < 3; ++j)
            f[j] = std::pow(10.0, rig.mb->m_crossoverParameters[static_cast<size_t>(j)]->Value().Reference().Get());
        EXPECT_NEAR(f[1], 1850.0, 1e-6);
        EXPECT_NEAR(f[2], 8100.0, 1e-6);
        YLinearPhaseCrossover reference;
        YAnalogCrossover design;
        if (type == YAudioPluginMB::kAnalogLP)
        {
            design.Design(4, f, kRate, 4);
            reference.BuildFromAnalog(4, design, 2048);
        }
        else
        {
            reference.BuildWindowedSinc(4, f, kRate, 2048, type == YAudioPluginMB::kHybrid);
        }
        const YLinearPhaseCrossover* kernels = rig.mb->GetLinearPhaseCrossover();
        ASSERT_NE(kernels, nullptr);
        ASSERT_EQ(kernels->BandCount(), 4);
        for (int32_t b = 0; b < 4; ++b)
        {
            const auto& taps = kernels->Kernel(b).Taps();
            const auto& expected = reference.Kernel(b).Taps();
            ASSERT_EQ(taps.Count(), expected.Count()) << TypeName(type) << " band " << b;
            double worst = 0.0;
            for (int32_t i = 0; i < taps.Count(); ++i)
                worst = std::max(worst, std::fabs(static_cast<double>(taps[i]) - expected[i]));
            EXPECT_EQ(worst, 0.0) << TypeName(type) << " band " << b;
        }

        // Past the switch the sum is the input again, delayed by the latency, within what the sum of
        // the designed kernels departs from a unit impulse at their centre (times the largest
        // input, 0.5) and the rounding of the transforms.
        double departure = 0.0;
        for (int32_t i = 0; i < reference.Kernel(0).TapCount(); ++i)
        {
            double sum = 0.0;
            for (int32_t b = 0; b < 4; ++b)
                sum += reference.Kernel(b).Taps()[i];
            departure += std::fabs(sum - (i == 1024 ? 1.0 : 0.0));
        }
        EXPECT_EQ(rig.host.ReportedLatency(), latency) << TypeName(type);
        const std::vector<float> noise = Noise(4 * 4096, 9);
        rig.host.Run(noise, noise, 512);
        std::vector<float> tail(rig.host.outLeft);
        double worst = 0.0;
        for (size_t n = 2 * static_cast<size_t>(latency); n < tail.size(); ++n)
            worst = std::max(worst, std::fabs(tail[n] - static_cast<double>(noise[n - static_cast<size_t>(latency)])));
        EXPECT_LT(worst, 0.5 * departure + 2e-5) << TypeName(type);
        EXPECT_LT(worst, 1e-3) << TypeName(type);
    }
}

// Rendering offline, a moved band limit of a linear-phase crossover takes effect in the very next
// block (the kernels are designed in place, so a render never depends on the worker's pace).
TEST(YAudioPluginMBProcessingTest, OfflineBandLimitsTakeEffectInTheNextBlock)
{
    Rig rig(3, {{0, 0, 0}, {}});
    rig.Crossover(YAudioPluginMB::kLinearPhase);
    rig.host.adapter.SetOfflineMode(true);
    ASSERT_TRUE(rig.mb->IsOffline());
    const std::vector<float> in = Noise(512, 13);
    for (int32_t i = 0; i < 6; ++i)
    {
        const double f = 300.0 + 100.0 * i;
        rig.host.Set(*rig.mb->m_crossoverParameters[0], std::log10(f));
        rig.host.Run(in, in, 512);
        double limits[2] = {f, std::pow(10.0, rig.mb->m_crossoverParameters[1]->Value().Reference().Get())};
        YLinearPhaseCrossover reference;
        reference.BuildWindowedSinc(3, limits, kRate, 2048, false);
        const YLinearPhaseCrossover* kernels = rig.mb->GetLinearPhaseCrossover();
        ASSERT_NE(kernels, nullptr);
        double worst = 0.0;
        for (int32_t t = 0; t < reference.Kernel(0).TapCount(); ++t)
            worst = std::max(worst, std::fabs(static_cast<double>(kernels->Kernel(0).Taps()[t]) - reference.Kernel(0).Taps()[t]));
        EXPECT_EQ(worst, 0.0) << f << " Hz";
    }
}

// The host moves the spectral resolution (the splitters' frame size) and the tone of a spectral
// crossover: the blocks allocate nothing (new splitters are configured on the designer's worker,
// the tone is taken in place) but for the plug-in core's answer to the new latency, the new frame
// size becomes the reported latency, and a sine inside the lowest band (every threshold at 0 dB,
// the tone tilting down) comes out delayed by exactly that latency.
TEST(YAudioPluginMBProcessingTest, MovedSpectralResolutionIsConfiguredOffTheAudioThread)
{
    for (int32_t type : {YAudioPluginMB::kSpectrum, YAudioPluginMB::kTonalTransient})
    {
        Rig rig(4, {{0, 0, 0, 0}, {}});
        rig.mb->SetBandCount(4, false);
        // Every threshold at 0 dB: whatever lies below goes to the lowest band.
        for (int32_t j = 0; j < 3; ++j)
            rig.Edit(*rig.mb->m_crossoverParameters[static_cast<size_t>(j)], 1.0);
        rig.Crossover(type);
        ASSERT_EQ(rig.host.ReportedLatency(), 2048) << TypeName(type);
        const std::vector<float> in = Sine(512, 0.01, 64.0);
        std::vector<float> left(in), right(in), side(in.size(), 0.0f), outLeft(in.size()), outRight(in.size());
        float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        for (int32_t i = 0; i < 4; ++i)
            rig.host.adapter.ProcessAudio(inputs, outputs, 512);

        YSpectralDesigner& designer = rig.mb->GetSpectralDesigner();
        ASSERT_TRUE(designer.IsWorkerRunning());
        int64_t calls = 0;
        int32_t latencyChanges = 0;
        // Every block's heap calls, those of the plug-in core's answer to a new latency (its
        // bypass delays take the new length in place) included; the test host's record of the
        // reports has its room already.
        rig.host.adapter.calls.reserve(rig.host.adapter.calls.size() + 64);
        const auto block = [&] {
            const int32_t before = rig.mb->m_reportedLatency;
            YAllocationCounter counter;
            rig.host.adapter.ProcessAudio(inputs, outputs, 512);
            if (rig.mb->m_reportedLatency != before)
                ++latencyChanges;
            calls += counter.HeapCalls();
        };
        const double resolutions[] = {0.0, 0.25, 0.75, 1.0};
        for (int32_t i = 0; i < 16; ++i)
        {
            if (i % 2 == 0)
                rig.host.Set(rig.mb->m_spectralResolutionParameter, resolutions[(i / 2) % 4]);
            rig.host.Set(rig.mb->m_crossoverToneParameter, -0.5 * i);
            if (i % 3 == 2)
                designer.WaitUntilDesigned();
            block();
        }
        designer.WaitUntilDesigned();
        block();
        EXPECT_EQ(calls, 0) << TypeName(type);
        EXPECT_GT(latencyChanges, 0) << TypeName(type);
        // Resolution 1: 2^(9 + 4) samples at 48 kHz.
        EXPECT_EQ(rig.mb->GetCrossoverLatency(), 8192) << TypeName(type);
        ASSERT_EQ(rig.mb->GetSpectralCrossoverCount(), 1);
        EXPECT_EQ(designer.Current().splitters.front()->FrameSize(), 8192);
        EXPECT_EQ(rig.host.ReportedLatency(), 8192) << TypeName(type);

        const std::vector<float> sine = Sine(6 * 8192, 0.01, 64.0);
        rig.host.Run(sine, sine, 512);
        double worst = 0.0;
        for (size_t n = 3 * 8192; n < sine.size(); ++n)
            worst = std::max(worst, std::fabs(rig.host.outLeft[n] - static_cast<double>(sine[n - 8192])));
        EXPECT_LT(worst, 1e-5) << TypeName(type);
    }
}

namespace
{

/// A band of the tests that passes on its side-chain input instead of its main input.
class SideChainBand : public YTestBand
{
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t c = 0; c < m_activeChannelCount && c < 2; ++c)
            YVec::Copy(inputs[m_busStride + c], outputs[c], frames);
    }
};

/// A multiband plug-in with side chain whose bands pass on their side chains.
class SideChainMB : public YAudioPluginMB
{
public:
    SideChainMB(int32_t bands, int32_t inUse, bool filter) : YAudioPluginMB(YTestPlugin::Record())
    {
        for (int32_t b = 0; b < bands; ++b)
        {
            auto band = std::make_unique<SideChainBand>();
            band->m_inputBusCount = 2;
            band->m_inputBusesInUse = inUse;
            AddBandPlugin(std::move(band));
        }
        m_mbOptions = kMasterSwitch | kLatencyCompensation;
        m_filterSideChain = filter;
    }
    using YAudioPluginMB::m_crossoverTypeParameter;
};

} // namespace

// The bands' side chains: while no band reads its side chain, each band's side-chain bus carries
// a copy of its own split main signal (the bands of a linear-phase crossover then sum to the main
// input, delayed); once a band reads it, the side chain is split with the same kernels (summing to
// the side-chain input, delayed), or, without "FilterSideChain", every band gets all of it.
TEST(YAudioPluginMBProcessingTest, TheBandsSideChainsFollowTheirUseAndTheFilterSwitch)
{
    struct Case
    {
        const char* name;
        int32_t inUse;
        bool filter;
        bool split;
        bool fromSideChain;
        int32_t delay;
        double scale;
    };
    const Case cases[] = {
        {"side chain unread", 1, true, false, false, 3072, 1.0},
        {"side chain read and filtered", 2, true, true, true, 3072, 1.0},
        {"side chain read, not filtered", 2, false, true, true, 0, 3.0},
    };
    const std::vector<float> main = Noise(16000, 11);
    const std::vector<float> side = Noise(16000, 12);
    for (const Case& c : cases)
    {
        auto* mb = new SideChainMB(3, c.inUse, c.filter);
        YModuleHost host(mb, kRate, 512);
        mb->SetBandCount(3, false);
        mb->m_crossoverTypeParameter.SetNormalized(static_cast<double>(YAudioPluginMB::kLinearPhase) / 13.0);
        mb->m_crossoverTypeParameter.ApplyChange(false, true, true);
        EXPECT_EQ(host.ReportedLatency(), 3072) << c.name;
        host.Run(main, main, 512, side);
        EXPECT_EQ(mb->IsSideChainSplit(), c.split) << c.name;
        const std::vector<float>& expected = c.fromSideChain ? side : main;
        EXPECT_LT(DelayedError(host.outLeft, expected, c.delay, c.scale, 3072), 2e-4) << c.name;
    }
}

namespace
{

/// A modular plug-in with one multiband module of three test bands that report the gain
/// reductions 0.5, 0.25 and 0.125, its band `muted` muted.
class ReportingChain : public YAudioPluginModular
{
public:
    explicit ReportingChain(int32_t muted) : YAudioPluginModular(Record()), m_muted(muted)
    {
        YModuleTypeEntry entry;
        entry.id = YString("MB");
        entry.inputCount = 1;
        entry.factory = [](const YPluginCreationRecord&) -> YAudioPlugin* {
            auto* mb = new YTestMB(3, 0x68);
            const float reductions[3] = {0.5f, 0.25f, 0.125f};
            for (int32_t b = 0; b < 3; ++b)
                mb->Band(b).reduction = reductions[b];
            return mb;
        };
        RegisterModuleType(entry);
        m_fxFlags |= kMetersOn;
    }
    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Chain");
        return record;
    }
    void DefineParameters() override
    {
        YAudioPluginModular::DefineParameters();
        Processor* processor = AddProcessor(0, 0, *FindModuleType(YString("MB")), false);
        auto& mb = static_cast<YTestMB&>(*processor->m_plugin);
        if (m_muted >= 0)
        {
            YParameterSwitch& mute = *mb.m_bandMuteParameters[static_cast<size_t>(m_muted)];
            mute.SetNormalized(1.0);
            mute.ApplyChange(false, true, false);
        }
    }

private:
    int32_t m_muted;
};

} // namespace

// The bands' gain reductions reach the multiband module's holder as one report: per sample the
// deepest reduction of the unmuted bands (a muted first band counts as none).
TEST(YAudioPluginMBProcessingTest, GainReductionOfTheBandsReachesTheParent)
{
    struct Case
    {
        int32_t muted;
        double reduction;
    };
    for (const Case& c : {Case{-1, 0.125}, Case{2, 0.25}, Case{0, 0.125}, Case{1, 0.125}})
    {
        YRecordingAdapter adapter;
        auto* chain = new ReportingChain(c.muted);
        adapter.AttachStereo(chain);
        ASSERT_EQ(chain->GetProcessorCount(), 1);
        std::vector<float> left(256, 0.1f), right(256, 0.1f), outLeft(256), outRight(256);
        float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        for (int32_t b = 0; b < 4; ++b)
            adapter.ProcessAudio(inputs, outputs, 256);
        EXPECT_NEAR(chain->GetProcessor(0)->m_meterGainReduction.Value().Get(), 20.0 * std::log10(c.reduction), 1e-6)
            << "band " << c.muted << " muted";
    }
}

// Band limits up to 20 kHz at rates whose Nyquist frequency lies below or near them: every analog
// mode stays stable, so an impulse gives a bounded response that dies away.
TEST(YAudioPluginMBProcessingTest, AnalogCrossoverStaysStableWithLimitsNearOrAboveNyquist)
{
    const double limits[][2] = {{1000.0, 19000.0}, {1000.0, 20000.0}, {15000.0, 20000.0}};
    for (const double rate : {22050.0, 32000.0, 44100.0})
        for (const auto& limit : limits)
            for (int32_t mode = 0; mode < 8; ++mode)
            {
                Rig rig(3, {{}, {}}, 0x68, YAudioPluginMB::kMasterSwitch | YAudioPluginMB::kLatencyCompensation,
                        false, 512, rate);
                rig.mb->SetBandCount(3, false);
                rig.Crossover(YAudioPluginMB::kAnalog, mode);
                rig.host.Set(*rig.mb->m_crossoverParameters[0], std::log10(limit[0]));
                rig.host.Set(*rig.mb->m_crossoverParameters[1], std::log10(limit[1]));
                // The first block takes the limits; the impulse comes in the second.
                std::vector<float> impulse(static_cast<size_t>(rate), 0.0f);
                impulse[512] = 1.0f;
                rig.host.Run(impulse, impulse, 512);
                double peak = 0.0;
                for (const float y : rig.host.outLeft)
                    peak = std::max(peak, std::fabs(static_cast<double>(y)));
                const std::string what = "mode " + std::to_string(mode) + " at " + std::to_string(rate) + " Hz, limit " +
                                         std::to_string(limit[1]);
                EXPECT_LT(peak, 4.0) << what;
                EXPECT_LT(Rms(rig.host.outLeft, impulse.size() - 2048, 2048), 1e-6) << what;
            }
}

// A mono host: the Panorama and Mid/Side bands each take their share of the one channel (the
// share a centred stereo signal gets), so identity bands sum to the input, also while the band
// limits move and the weights ramp.
TEST(YAudioPluginMBProcessingTest, MonoPanoramaAndMidSideBandsSumToTheInput)
{
    const std::vector<float> in = Noise(8192, 21);
    for (const int32_t type : {YAudioPluginMB::kPanorama, YAudioPluginMB::kMidSide})
        for (const int32_t bands : {2, 3, 6})
        {
            Rig rig(bands, {{}, {}});
            rig.mb->SetBandCount(bands, false);
            rig.Crossover(type);
            rig.host.adapter.SetChannelCounts(1, 1);
            rig.host.adapter.SetupPlugin(false);
            std::vector<float> x(in), side(in.size(), 0.0f), y(in.size(), 9.0f);
            for (size_t at = 0; at < in.size(); at += 512)
            {
                // Limits moved by the host between blocks: the bands' weights ramp to new ones.
                const double step = static_cast<double>(at / 512);
                for (int32_t j = 0; j + 1 < bands; ++j)
                    rig.host.Set(*rig.mb->m_crossoverParameters[static_cast<size_t>(j)],
                                 std::log10(100.0 * (j + 1) * (1.0 + 0.3 * step)));
                float* inputs[4] = {x.data() + at, nullptr, side.data() + at, nullptr};
                float* outputs[2] = {y.data() + at, nullptr};
                rig.host.adapter.ProcessAudio(inputs, outputs, 512);
            }
            const std::string what = std::string(TypeName(type)) + ", " + std::to_string(bands) + " bands";
            EXPECT_NEAR(Db(Rms(y, 0, y.size()) / Rms(in, 0, in.size())), 0.0, 0.01) << what;
            EXPECT_LT(DelayedError(y, in, 0, 1.0), 1e-5) << what;
        }
}

// The editor switching the crossover type and the analog mode (each change applied at once, as its
// controls apply them) while the host's audio thread processes blocks of changing sizes: no block
// meets a crossover being rebuilt (the rebuilds run where the blocks take them over, or while no
// block runs), every output stays finite and bounded, the audio thread touches no heap, and once
// the audio has stopped the crossover in force is the last one asked for. Two hundred runs: forty
// plug-ins, five audio threads each.
TEST(YAudioPluginMBProcessingTest, EditorCrossoverChangesWhileAudioRunsNeverMeetAHalfBuiltCrossover)
{
    using MB = YAudioPluginMB;
    struct Change
    {
        int32_t type, mode, effective;
    };
    const Change changes[] = {{MB::kLinearPhase, 3, MB::kLinearPhase}, {MB::kAnalogLP, 6, MB::kAnalogLP},
                              {MB::kAnalog, 2, MB::kAnalog},           {MB::kHybrid, 5, MB::kHybrid},
                              {MB::kSpectrum, 4, MB::kSpectrum},       {MB::kLevel, 1, MB::kLevel},
                              {MB::kAnalogLP, 4, MB::kAnalogLP}};
    const std::vector<float> in = Noise(512, 30);
    constexpr int32_t kPlugins = 40;
    constexpr int32_t kThreads = 5;
    int32_t clean = 0;
    for (int32_t plugin = 0; plugin < kPlugins; ++plugin)
    {
        Rig rig(3, {{0, 0, 0}, {}});
        rig.mb->SetBandCount(3, false);
        rig.Crossover(MB::kAnalog, 3);
        std::vector<float> left(in), right(in), side(in.size(), 0.0f), outLeft(in.size()), outRight(in.size());
        float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        for (int32_t i = 0; i < 4; ++i)
            rig.host.adapter.ProcessAudio(inputs, outputs, 512);
        rig.host.adapter.calls.reserve(rig.host.adapter.calls.size() + 256);
        for (int32_t thread = 0; thread < kThreads; ++thread)
        {
            const int32_t run = plugin * kThreads + thread;
            std::atomic<bool> stop{false};
            std::atomic<int32_t> blocks{0};
            int64_t heapCalls = 0;
            int32_t wild = 0;
            std::thread audio([&] {
                uint32_t seed = 1u + static_cast<uint32_t>(run);
                YAllocationCounter counter;
                while (!stop.load(std::memory_order_acquire))
                {
                    seed = seed * 1664525u + 1013904223u;
                    const int32_t frames = 1 + static_cast<int32_t>((seed >> 8) % 512u);
                    std::copy(in.begin(), in.begin() + frames, left.begin());
                    std::copy(in.begin(), in.begin() + frames, right.begin());
                    rig.host.adapter.ProcessAudio(inputs, outputs, frames);
                    for (int32_t i = 0; i < frames; ++i)
                        if (!(std::fabs(outLeft[static_cast<size_t>(i)]) < 1e5f) ||
                            !(std::fabs(outRight[static_cast<size_t>(i)]) < 1e5f))
                            ++wild;
                    blocks.fetch_add(1, std::memory_order_release);
                }
                heapCalls = counter.HeapCalls();
            });
            for (const Change& change : changes)
            {
                // Each change meets running blocks: the next one waits until another block has ended.
                const int32_t seen = blocks.load(std::memory_order_acquire);
                rig.Crossover(change.type, change.mode);
                while (blocks.load(std::memory_order_acquire) < seen + 1)
                    std::this_thread::yield();
            }
            stop.store(true, std::memory_order_release);
            audio.join();

            // The last change reaches the next block, or the worker's design the one after it.
            rig.host.adapter.ProcessAudio(inputs, outputs, 512);
            rig.mb->GetLinearPhaseDesigner()->WaitUntilDesigned();
            rig.mb->GetSpectralDesigner().WaitUntilDesigned();
            rig.host.adapter.ProcessAudio(inputs, outputs, 512);
            const Change& last = changes[std::size(changes) - 1];
            EXPECT_EQ(wild, 0) << "run " << run;
            EXPECT_EQ(heapCalls, 0) << "run " << run;
            EXPECT_EQ(rig.mb->GetCrossoverType(), last.effective) << "run " << run;
            if (wild == 0 && heapCalls == 0 && rig.mb->GetCrossoverType() == last.effective)
                ++clean;
        }
    }
    EXPECT_EQ(clean, kPlugins * kThreads);
}

// Without audio an editor's crossover type is built at once on the editor's thread, under the
// processing lock. A block that comes meanwhile finds the lock held: its output is silence, not
// its dry input, and the blocks after the rebuild fade in again. The event lock, held here, keeps
// the editor's thread inside the rebuild. Seeing it there takes tries of the processing lock, and
// the editor's own try can meet one of them: that change is left to a block, and the editor moves
// the type once more.
TEST(YAudioPluginMBProcessingTest, ABlockDuringARebuildWithoutAudioIsSilentNotDry)
{
    using MB = YAudioPluginMB;
    Rig rig(3, {{0, 0, 0}, {}});
    rig.mb->SetBandCount(3, false);
    const std::vector<float> in = Noise(512, 32);
    std::vector<float> left(in), right(in), side(in.size(), 0.0f), outLeft(in.size()), outRight(in.size());
    float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    constexpr int32_t kAttempts = 200;
    int32_t type = MB::kAnalog;
    bool met = false;
    for (int32_t attempt = 0; attempt < kAttempts && !met; ++attempt)
    {
        type = type == MB::kLevel ? MB::kPanorama : MB::kLevel;
        std::atomic<bool> returned{false};
        std::thread editor;
        {
            const YScopedLock events(rig.mb->GetEventLock());
            editor = std::thread([&] {
                rig.Edit(rig.mb->m_crossoverTypeParameter, static_cast<double>(type) / 13.0);
                returned.store(true, std::memory_order_release);
            });
            while (!met && !returned.load(std::memory_order_acquire))
            {
                met = !YTryLock(rig.mb->GetProcessingLock()).Held();
                std::this_thread::yield();
            }
            if (met)
            {
                rig.host.adapter.ProcessAudio(inputs, outputs, 512);
                size_t loud = 0;
                for (size_t i = 0; i < in.size(); ++i)
                    loud += static_cast<size_t>(outLeft[i] != 0.0f) + static_cast<size_t>(outRight[i] != 0.0f);
                EXPECT_EQ(loud, 0u) << "attempt " << attempt;
            }
        }
        // The rebuild, and the set-up after it, take the event lock once it is let go.
        editor.join();
    }
    ASSERT_TRUE(met);
    EXPECT_EQ(rig.mb->GetCrossoverType(), type);
    for (int32_t block = 0; block < 2; ++block)
        rig.host.adapter.ProcessAudio(inputs, outputs, 512);
    EXPECT_TRUE(std::any_of(outLeft.begin(), outLeft.end(), [](float x) { return x != 0.0f; }));
}

// One band while audio flows: a type the editor selects needs no kernels or splitters, so the next
// block takes it over at once, for every type.
TEST(YAudioPluginMBProcessingTest, OneBandTakesAnEditorsCrossoverTypeInTheNextBlock)
{
    Rig rig(3, {{0, 0, 0}, {}});
    rig.mb->SetBandCount(1, false);
    const std::vector<float> in = Noise(512, 31);
    std::vector<float> left(in), right(in), side(in.size(), 0.0f), outLeft(in.size()), outRight(in.size());
    float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (int32_t i = 0; i < 4; ++i)
        rig.host.adapter.ProcessAudio(inputs, outputs, 512);
    for (int32_t type = YAudioPluginMB::kAnalog; type <= YAudioPluginMB::kSerial; ++type)
    {
        rig.Crossover(type, 6);
        rig.host.adapter.ProcessAudio(inputs, outputs, 512);
        EXPECT_EQ(rig.mb->GetCrossoverType(), type) << TypeName(type);
    }
}

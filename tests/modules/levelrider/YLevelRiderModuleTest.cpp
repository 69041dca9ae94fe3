#include "modules/levelrider/YLevelRiderModule.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/modules/detail/YChainPlugin.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;

using Signal = std::array<std::vector<float>, 2>;

/// A stereo pair whose two channels are a sine and a cosine of one amplitude: its power summed over
/// both channels is the same at every sample, before and after any filter applied to both alike,
/// so the rider's per-sample level is steady and the applied gain is |out| / |in| at every sample.
Signal Quadrature(std::size_t n, double amplitude, double frequency, std::size_t from = 0)
{
    Signal s{std::vector<float>(n), std::vector<float>(n)};
    for (std::size_t i = from; i < n; ++i)
    {
        const double phase = 2.0 * kPi * frequency * static_cast<double>(i) / kRate;
        s[0][i] = static_cast<float>(amplitude * std::sin(phase));
        s[1][i] = static_cast<float>(amplitude * std::cos(phase));
    }
    return s;
}

/// The gain between two stereo frames that differ by one common factor.
double FrameGain(const Signal& out, const Signal& in, std::size_t outAt, std::size_t inAt)
{
    const double o = std::hypot(out[0][outAt], out[1][outAt]);
    const double i = std::hypot(in[0][inAt], in[1][inAt]);
    return o / i;
}

double Db(double factor)
{
    return 20.0 * std::log10(factor);
}

/// |H(f)| of one second-order section designed from the analog prototypes by the bilinear
/// transform with frequency warping (high shelf with gain g dB, high-pass, low-pass).
enum class Section
{
    kHighShelf,
    kHighPass,
    kLowPass
};
double Magnitude(Section type, double gainDb, double f0, double q, double f, double lift = 1.0)
{
    const double w0 = 2.0 * kPi * f0 / kRate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double b[3];
    double a[3];
    if (type == Section::kHighShelf)
    {
        const double A = std::pow(10.0, gainDb / 40.0);
        const double r = 2.0 * std::sqrt(A) * alpha;
        b[0] = A * ((A + 1) + (A - 1) * c + r);
        b[1] = -2 * A * ((A - 1) + (A + 1) * c);
        b[2] = A * ((A + 1) + (A - 1) * c - r);
        a[0] = (A + 1) - (A - 1) * c + r;
        a[1] = 2 * ((A - 1) - (A + 1) * c);
        a[2] = (A + 1) - (A - 1) * c - r;
    }
    else
    {
        const double k = type == Section::kHighPass ? 1.0 + c : 1.0 - c;
        const double sign = type == Section::kHighPass ? -1.0 : 1.0;
        b[0] = k / 2;
        b[1] = sign * k;
        b[2] = k / 2;
        a[0] = 1 + alpha;
        a[1] = -2 * c;
        a[2] = 1 - alpha;
    }
    const std::complex<double> z = std::polar(1.0, -2.0 * kPi * f / kRate);
    const std::complex<double> num = lift * (b[0] + b[1] * z + b[2] * z * z);
    const std::complex<double> den = a[0] + a[1] * z + a[2] * z * z;
    return std::abs(num / den);
}

/// The loudness weighting's gain at f: +4 dB shelf at 1501.5 Hz, high-pass at 38.05 Hz lifted by
/// 1.0049859725991726.
double Weighting(double f)
{
    return Magnitude(Section::kHighShelf, 4.0, 1501.5, 0.7072, f) *
           Magnitude(Section::kHighPass, 0.0, 38.05, 0.5, f, 1.0049859725991726);
}

/// The per-sample level in dB of a quadrature pair of amplitude a at f: 10 log10 of the weighted
/// power averaged over the two channels.
double QuadratureLevel(double amplitude, double f)
{
    const double h = Weighting(f);
    return 10.0 * std::log10(h * h * amplitude * amplitude / 2.0);
}

/// The level rider inside a stereo host, fed whole signals block by block through the plug-in
/// interface, with a side-chain pair on the second input bus.
struct Rider
{
    explicit Rider(int32_t block = 512) : host(block) {}

    Signal Run(const Signal& main, const Signal* side = nullptr)
    {
        const std::size_t n = main[0].size();
        Signal out{std::vector<float>(n), std::vector<float>(n)};
        Signal in = main;
        Signal chain = side ? *side : Signal{std::vector<float>(n), std::vector<float>(n)};
        for (std::size_t at = 0; at < n; at += static_cast<std::size_t>(host.blockFrames))
        {
            const auto frames = static_cast<int32_t>(std::min<std::size_t>(host.blockFrames, n - at));
            float* inputs[4] = {in[0].data() + at, in[1].data() + at, chain[0].data() + at, chain[1].data() + at};
            float* outputs[2] = {out[0].data() + at, out[1].data() + at};
            host.adapter.ProcessAudio(inputs, outputs, frames);
        }
        return out;
    }
    /// The latency the interface reports to the host after its timer ran.
    int32_t ReportedLatency()
    {
        host.adapter.OnTimer();
        return host.adapter.m_reportedLatency;
    }

    /// One block of the host's block length from the given buffers, without touching the heap.
    void Block(Signal& main, Signal& side, Signal& out)
    {
        float* inputs[4] = {main[0].data(), main[1].data(), side[0].data(), side[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        host.adapter.ProcessAudio(inputs, outputs, host.blockFrames);
    }

    YLevelRiderModule& m() { return *host.module; }

    YStageHost<YLevelRiderModule> host;
};

} // namespace

TEST(YLevelRiderModuleTest, WindowsLookAheadAndGateRateFollowTheirFormulas)
{
    struct Case
    {
        int32_t mode;
        double speed, fast, lookAhead;
        int32_t window, backgroundWindow, lookAheadSamples;
    };
    // W = trunc(((fast - slow) s + slow) rate), s = Speed, or Speed^2 from "Slow" on;
    // Wb = trunc((W - rate) Fast + rate); L = trunc(Look-ahead W).
    const Case cases[] = {
        {YLevelRiderModule::kFast, 0.5, 0.0, 0.5, 1200, 48000, 600},
        {YLevelRiderModule::kSlow, 0.5, 0.0, 0.0, 73200, 48000, 0},
        {YLevelRiderModule::kExtreme, 1.0, 1.0, 1.0, 48, 48, 48},
        {YLevelRiderModule::kExtreme, 0.0, 0.5, 0.25, 720, 24360, 180},
        {YLevelRiderModule::kMedium, 0.3, 0.25, 0.7, 7152, 37788, 5006},
        {YLevelRiderModule::kUltraSlow, 0.0, 0.0, 0.1, 192000, 48000, 19200},
        {YLevelRiderModule::kUltraSlow, 0.5, 1.0, 0.5, 148800, 148800, 74400},
    };
    for (const Case& c : cases)
    {
        Rider rider;
        YLevelRiderModule& m = rider.m();
        rider.host.Choose("Advanced - Speed mode", c.mode, YLevelRiderModule::kSpeedModeCount);
        rider.host.Set("Advanced - Speed", m.m_speed, c.speed);
        rider.host.Set("Side-chain - Fast", m.m_backgroundFast, c.fast);
        rider.host.Set("General - Look-ahead", m.m_lookAhead, c.lookAhead);
        // A quarter second of audio for the delayed latency check.
        rider.Run(Quadrature(14000, 0.1, 1000.0));
        const YLevelRiderModule::Timing& t = m.CurrentTiming();
        const std::string at = std::to_string(c.mode) + " " + std::to_string(c.speed);
        EXPECT_EQ(t.window, c.window) << at;
        EXPECT_EQ(t.backgroundWindow, c.backgroundWindow) << at;
        EXPECT_EQ(t.lookAhead, c.lookAheadSamples) << at;
        EXPECT_NEAR(t.gateRate, (100.0 * c.speed + 20.0) / kRate, 1e-15) << at;
        EXPECT_EQ(m.GetLatency(), c.lookAheadSamples) << at;
        EXPECT_EQ(rider.ReportedLatency(), c.lookAheadSamples) << at;
        EXPECT_EQ(m.GetDecayLength(0), 2 * c.window) << at;
        EXPECT_EQ(m.GetTailLength(), 0);
    }
}

TEST(YLevelRiderModuleTest, SteadyLevelsAreRiddenTowardTheTarget)
{
    // gain = clamp(Sensitivity (-20 - level), -Range, +Range), the level per sample of the weighted,
    // channel-averaged power; on a quadrature pair it is steady, so the average changes nothing.
    struct Case
    {
        double amplitude, frequency, sensitivity, range, inputGain, outputGain;
    };
    const Case cases[] = {
        {0.1, 1000.0, 0.5, 24.0, 0.0, 0.0},  {0.5, 1000.0, 0.5, 24.0, 0.0, 0.0}, {0.03, 5000.0, 1.0, 24.0, 0.0, 0.0},
        {0.05, 200.0, 1.0, 6.0, 0.0, 0.0},   {0.9, 3000.0, 1.0, 6.0, 0.0, 0.0},  {0.2, 1000.0, 0.0, 24.0, 0.0, 0.0},
        {0.1, 1000.0, 0.75, 24.0, 6.0, -3.0}, {0.3, 8000.0, 1.0, 0.0, -6.0, 4.0},
    };
    for (const Case& c : cases)
    {
        Rider rider;
        YLevelRiderModule& m = rider.m();
        rider.host.Set("General - Sensitivity", m.m_sensitivity, c.sensitivity);
        rider.host.Set("Advanced - Range", m.m_range, c.range);
        rider.host.Set("General - Input gain", m.m_inputGain, c.inputGain);
        rider.host.Set("General - Output gain", m.m_outputGain, c.outputGain);
        const Signal in = Quadrature(24000, c.amplitude, c.frequency);
        const Signal out = rider.Run(in);

        const double level = QuadratureLevel(c.amplitude * std::pow(10.0, c.inputGain / 20.0), c.frequency);
        const double ride = std::clamp(c.sensitivity * (-20.0 - level), -c.range, c.range);
        const double expected = c.inputGain + ride + c.outputGain;
        for (std::size_t i = 20000; i < 24000; i += 397)
            EXPECT_NEAR(Db(FrameGain(out, in, i, i)), expected, 0.01)
                << c.amplitude << " at " << c.frequency << " Hz, sensitivity " << c.sensitivity << ", sample " << i;
    }
}

TEST(YLevelRiderModuleTest, ALevelStepMovesTheGainLinearlyOverTheWindow)
{
    // The gain is averaged in decibels over W samples: after a step between two steady levels it
    // runs in a straight line from the old gain to the new one within W samples.
    Rider rider;
    YLevelRiderModule& m = rider.m();
    rider.host.Set("General - Sensitivity", m.m_sensitivity, 1.0);
    const std::size_t step = 20000;
    Signal in = Quadrature(30000, 0.05, 2000.0);
    const Signal loud = Quadrature(30000, 0.4, 2000.0);
    for (int c = 0; c < 2; ++c)
        std::copy(loud[c].begin() + step, loud[c].end(), in[c].begin() + step);
    const Signal out = rider.Run(in);
    const int32_t window = m.CurrentTiming().window;
    ASSERT_EQ(window, 1200);

    const double before = -20.0 - QuadratureLevel(0.05, 2000.0);
    const double after = -20.0 - QuadratureLevel(0.4, 2000.0);
    EXPECT_NEAR(Db(FrameGain(out, in, step - 10, step - 10)), before, 0.01);
    EXPECT_NEAR(Db(FrameGain(out, in, step + window + 100, step + window + 100)), after, 0.01);
    // Halfway and a quarter in; the weighting's step response blurs the corner by a few samples.
    for (const double share : {0.25, 0.5, 0.75})
    {
        const auto at = step + static_cast<std::size_t>(share * window);
        EXPECT_NEAR(Db(FrameGain(out, in, at, at)), before + share * (after - before), 0.15) << share;
    }
}

TEST(YLevelRiderModuleTest, NoiseGateModesBelowTheNoiseFloor)
{
    // A quiet tone is boosted; then the noise floor rises above it and the gate mode decides:
    // "Disabled" holds the gain, "Enabled" lets it fall by g dB per sample down to -Range,
    // "No attenuation" brings the boost back to 0 dB.
    const double amplitude = 0.03;
    const double boost = 0.5 * (-20.0 - QuadratureLevel(amplitude, 1000.0));
    ASSERT_GT(boost, 5.0);
    struct Case
    {
        int32_t mode;
        double settled;
    };
    const Case cases[] = {
        {YLevelRiderModule::kGateDisabled, boost},
        {YLevelRiderModule::kGateEnabled, -24.0},
        {YLevelRiderModule::kGateNoAttenuation, 0.0},
    };
    for (const Case& c : cases)
    {
        Rider rider;
        YLevelRiderModule& m = rider.m();
        rider.host.Choose("Advanced - Noise gate", c.mode, 3);
        const Signal first = Quadrature(24000, amplitude, 1000.0);
        const Signal before = rider.Run(first);
        EXPECT_NEAR(Db(FrameGain(before, first, 23000, 23000)), boost, 0.01) << c.mode;
        rider.host.Set("Advanced - Noise floor", m.m_noiseFloor, 0.0);
        const Signal second = Quadrature(48000, amplitude, 1000.0);
        const Signal after = rider.Run(second);
        EXPECT_NEAR(Db(FrameGain(after, second, 47000, 47000)), c.settled, 0.01) << c.mode;
        if (c.mode == YLevelRiderModule::kGateEnabled)
        {
            // Once the window holds only falling gains the slope is Sensitivity x g per sample.
            const double slope = (Db(FrameGain(after, second, 3000, 3000)) - Db(FrameGain(after, second, 2000, 2000))) / 1000.0;
            EXPECT_NEAR(slope, -0.5 * 70.0 / kRate, 1e-6);
        }
    }
}

TEST(YLevelRiderModuleTest, SilenceBelowTheFloorKeepsTheGainAtZeroWithTheGateDisabled)
{
    Rider rider;
    rider.host.Choose("Advanced - Noise gate", YLevelRiderModule::kGateDisabled, 3);
    const Signal in = Quadrature(24000, 0.001, 1000.0);
    const Signal out = rider.Run(in);
    for (std::size_t i = 100; i < 24000; i += 1111)
        EXPECT_NEAR(Db(FrameGain(out, in, i, i)), 0.0, 1e-4) << i;
}

TEST(YLevelRiderModuleTest, TheSideChainSetsTheTarget)
{
    // Following: target = -20 + bs (S + 20) with S the side-chain level plus Background gain,
    // averaged over Wb (one second here) and floored at -40 dB. Ducking: gain = (-40 - 40 bs) - S
    // with S held to -40 - 40 bs .. -20.
    struct Case
    {
        bool ducking;
        double sensitivity, background, backgroundGain;
    };
    const Case cases[] = {
        {false, 1.0, 0.2, 0.0}, {false, 0.5, 0.2, 0.0}, {false, 1.0, 0.05, 6.0},  {false, 0.0, 0.5, 0.0},
        {false, 1.0, 0.001, 0.0}, {true, 0.0, 0.5, 0.0}, {true, 0.0, 0.001, 0.0}, {true, 0.5, 0.03, 0.0},
        {true, 1.0, 0.05, -6.0},
    };
    for (const Case& c : cases)
    {
        Rider rider;
        YLevelRiderModule& m = rider.m();
        rider.host.Set("General - Sensitivity", m.m_sensitivity, 1.0);
        rider.host.Set("Advanced - Range", m.m_range, 48.0);
        rider.host.Switch("Side-chain - Side-chain", true);
        rider.host.Switch("Side-chain - Ducking", c.ducking);
        rider.host.Set("Side-chain - Background sensitivity", m.m_backgroundSensitivity, c.sensitivity);
        rider.host.Set("Side-chain - Background gain", m.m_backgroundGain, c.backgroundGain);
        const Signal in = Quadrature(96000, 0.1, 1000.0);
        const Signal side = Quadrature(96000, c.background, 500.0);
        const Signal out = rider.Run(in, &side);

        const double s = QuadratureLevel(c.background, 500.0) + c.backgroundGain;
        const double bs = c.sensitivity;
        double expected;
        if (c.ducking)
        {
            const double quiet = -40.0 - 40.0 * bs;
            expected = quiet - std::clamp(s, quiet, -20.0);
        }
        else
            expected = -20.0 + bs * (std::max(s, -40.0) + 20.0) - QuadratureLevel(0.1, 1000.0);
        for (std::size_t i = 90000; i < 96000; i += 1001)
            EXPECT_NEAR(Db(FrameGain(out, in, i, i)), expected, 0.01)
                << (c.ducking ? "ducking " : "following ") << c.sensitivity << " " << c.background;
    }
}

TEST(YLevelRiderModuleTest, LookAheadDelaysTheAudioByItsReportedLatency)
{
    // Range 0: the output is the input times the two gains, delayed by L.
    Rider rider;
    YLevelRiderModule& m = rider.m();
    rider.host.Set("Advanced - Range", m.m_range, 0.0);
    rider.host.Set("General - Look-ahead", m.m_lookAhead, 0.5);
    rider.host.Set("General - Input gain", m.m_inputGain, -6.0);
    rider.host.Set("General - Output gain", m.m_outputGain, 3.0);
    Signal noise{std::vector<float>(30000), std::vector<float>(30000)};
    uint32_t seed = 12345;
    for (auto& channel : noise)
        for (float& x : channel)
        {
            seed = seed * 1664525u + 1013904223u;
            x = static_cast<float>(static_cast<int32_t>(seed) / 4294967296.0);
        }
    const Signal out = rider.Run(noise);
    ASSERT_EQ(rider.ReportedLatency(), 600);
    const double factor = std::pow(10.0, -3.0 / 20.0);
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 20000; i < 30000; i += 7)
            ASSERT_NEAR(out[c][i], noise[c][i - 600] * factor, 1e-6) << c << " " << i;

    // Back to no look-ahead: no latency and no delay.
    rider.host.Set("General - Look-ahead", m.m_lookAhead, 0.0);
    const Signal again = rider.Run(noise);
    EXPECT_EQ(rider.ReportedLatency(), 0);
    for (std::size_t i = 20000; i < 30000; i += 7)
        ASSERT_NEAR(again[0][i], noise[0][i] * factor, 1e-6) << i;
}

TEST(YLevelRiderModuleTest, HoldKeepsABurstsCutOverTheLookAhead)
{
    // A 1 ms burst in a steady tone lowers the averaged gain for W + B samples, centred on the
    // burst in the audio delayed by L = W / 2; with Hold the smallest gain of the last L samples
    // applies, so the cut lasts L samples longer.
    const std::size_t burst = 20000;
    const std::size_t length = 48;
    const std::size_t window = 1200;
    const std::size_t lookAhead = 600;
    Signal in = Quadrature(26000, 0.1, 1000.0);
    const Signal loud = Quadrature(26000, 1.0, 1000.0);
    for (int c = 0; c < 2; ++c)
        std::copy(loud[c].begin() + burst, loud[c].begin() + burst + length, in[c].begin() + burst);
    std::vector<double> gains[2];
    for (const bool hold : {false, true})
    {
        Rider rider;
        YLevelRiderModule& m = rider.m();
        rider.host.Set("General - Look-ahead", m.m_lookAhead, 0.5);
        rider.host.Switch("General - Hold", hold);
        const Signal out = rider.Run(in);
        std::vector<double>& g = gains[hold ? 1 : 0];
        g.assign(in[0].size(), 0.0);
        for (std::size_t j = 1000; j + lookAhead < in[0].size(); ++j)
            g[j] = Db(FrameGain(out, in, j + lookAhead, j));
    }
    const std::vector<double>& plain = gains[0];
    const std::vector<double>& held = gains[1];
    // Sensitivity 0.5 (the default).
    const double steady = 0.5 * (-20.0 - QuadratureLevel(0.1, 1000.0));
    // The dip of the average: 48 samples of 10 dB less gain each, spread over the window.
    const double dip = 0.5 * (QuadratureLevel(1.0, 1000.0) - QuadratureLevel(0.1, 1000.0)) * length / window;
    EXPECT_NEAR(plain[burst - 2000], steady, 0.01);
    EXPECT_NEAR(held[burst - 2000], steady, 0.01);
    // From the look-ahead before the burst to the look-ahead after it, the whole burst is inside
    // the window: the plain gain is down by the full dip.
    for (std::size_t j = burst - lookAhead + length; j <= burst + lookAhead; j += 25)
    {
        EXPECT_NEAR(plain[j], steady - dip, 0.05) << j;
        EXPECT_LE(held[j], plain[j] + 1e-4) << j;
    }
    // After the window the plain gain is back; the held one keeps the cut for L samples more.
    const std::size_t late = burst + lookAhead + length + lookAhead / 2;
    EXPECT_NEAR(plain[late], steady, 0.01);
    EXPECT_NEAR(held[late], steady - dip, 0.05);
    EXPECT_NEAR(held[burst + 2 * lookAhead + length + 100], steady, 0.01);
}

TEST(YLevelRiderModuleTest, ListenAuditionsTheDetectorFilters)
{
    struct Case
    {
        bool sideChain;
        double highPass, lowPass, frequency;
    };
    const Case cases[] = {
        {false, 20.0, 20000.0, 1000.0}, {false, 1000.0, 20000.0, 300.0}, {false, 20.0, 2000.0, 5000.0},
        {false, 500.0, 4000.0, 1500.0}, {true, 20.0, 20000.0, 700.0},    {true, 2000.0, 20000.0, 700.0},
    };
    for (const Case& c : cases)
    {
        Rider rider;
        YLevelRiderModule& m = rider.m();
        rider.host.Switch(c.sideChain ? "Detector - Listen to sidechain" : "Detector - Listen", true);
        rider.host.Set("Detector - High-pass", m.m_highPass, c.highPass);
        rider.host.Set("Detector - Low-pass", m.m_lowPass, c.lowPass);
        rider.host.Set("General - Input gain", m.m_inputGain, 6.0);
        rider.host.Set("General - Output gain", m.m_outputGain, -12.0);
        const Signal main = Quadrature(12000, 0.25, c.frequency);
        const Signal side = Quadrature(12000, 0.125, c.frequency);
        const Signal out = rider.Run(main, &side);
        double expected = c.sideChain ? 1.0 : std::pow(10.0, 6.0 / 20.0);
        if (c.highPass > 20.0)
            expected *= Magnitude(Section::kHighPass, 0.0, c.highPass, 0.7071067811865476, c.frequency);
        if (c.lowPass < 20000.0)
            expected *= Magnitude(Section::kLowPass, 0.0, c.lowPass, 0.7071067811865476, c.frequency);
        for (std::size_t i = 10000; i < 12000; i += 211)
            EXPECT_NEAR(FrameGain(out, c.sideChain ? side : main, i, i), expected, 1e-4 * expected)
                << c.highPass << " " << c.lowPass << " " << c.frequency;
    }
    Rider rider;
    rider.host.Set("Detector - High-pass", rider.m().m_highPass, 20.0);
    rider.host.Set("Detector - Low-pass", rider.m().m_lowPass, 20000.0);
    rider.Run(Quadrature(600, 0.1, 100.0));
    EXPECT_EQ(Narrow(rider.m().m_highPass.GetDisplayText()), "Off");
    EXPECT_EQ(Narrow(rider.m().m_lowPass.GetDisplayText()), "Off");
}

TEST(YLevelRiderModuleTest, NonFiniteInputNeverLeavesTheModuleNorStays)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const bool lookAhead : {false, true})
        for (const bool sideChain : {false, true})
        {
            Rider rider;
            YLevelRiderModule& m = rider.m();
            rider.host.Set("General - Look-ahead", m.m_lookAhead, lookAhead ? 0.5 : 0.0);
            rider.host.Switch("Side-chain - Side-chain", sideChain);
            Signal in = Quadrature(60000, 0.1, 1000.0);
            Signal side = Quadrature(60000, 0.1, 400.0);
            for (int k = 0; k < 3; ++k)
            {
                in[k % 2][5000 + 37 * k] = bad[k];
                side[(k + 1) % 2][5100 + 41 * k] = bad[k];
            }
            const Signal out = rider.Run(in, &side);
            for (const auto& channel : out)
                for (float x : channel)
                    ASSERT_TRUE(std::isfinite(x)) << lookAhead << sideChain;
            // The state recovers: a fresh module on the clean signal ends up at the same gain.
            Rider clean;
            clean.host.Set("General - Look-ahead", clean.m().m_lookAhead, lookAhead ? 0.5 : 0.0);
            clean.host.Switch("Side-chain - Side-chain", sideChain);
            const Signal reference = clean.Run(Quadrature(60000, 0.1, 1000.0), &side);
            EXPECT_NEAR(out[0][59000], reference[0][59000], 1e-4) << lookAhead << sideChain;
        }
}

TEST(YLevelRiderModuleTest, TheGainsAndTheSilencedNonFiniteSamplesAreHeardFromTheBlockTheHostSetsThem)
{
    // With the range at 0 dB the rider applies no gain of its own: the output is the input times the
    // input gain and the output gain, every non-finite sample silenced. The host moves one of the two
    // gains to +6.02 dB (twice the amplitude) before block 2 and back to 0 dB before block 4: blocks
    // 0, 1 and 5 pass the input bit for bit, block 3 doubles it and blocks 2 and 4 ramp between the
    // two. The blocks are 37 frames long, so every part of a block's pass is met, and run apart and
    // in place. No bad sample opens a block: the interface silences a host channel whose first sample
    // is out of range.
    constexpr int32_t kBlock = 37;
    constexpr int kBlocks = 6;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const std::size_t at[] = {kBlock + 3, kBlock + 35, 3 * kBlock + 9, 5 * kBlock + 1, 5 * kBlock + 36, 5 * kBlock + 33};
    for (const char* gainName : {"General - Input gain", "General - Output gain"})
        for (const bool inPlace : {false, true})
        {
            Rider rider(kBlock);
            YLevelRiderModule& m = rider.m();
            YParameterDecibelRamped& gain =
                std::string(gainName) == "General - Input gain" ? m.m_inputGain : m.m_outputGain;
            rider.host.Set("Advanced - Range", m.m_range, 0.0);
            Signal in = Quadrature(kBlock * kBlocks, 0.1, 1000.0);
            for (std::size_t k = 0; k < std::size(at); ++k)
                in[k % 2][at[k]] = bad[k % 3];
            Signal out = in;
            Signal side{std::vector<float>(kBlock), std::vector<float>(kBlock)};
            Signal& source = inPlace ? out : in;
            for (int b = 0; b < kBlocks; ++b)
            {
                if (b == 2)
                    rider.host.Set(gainName, gain, 20.0 * std::log10(2.0));
                if (b == 4)
                    rider.host.Set(gainName, gain, 0.0);
                const std::size_t from = static_cast<std::size_t>(b * kBlock);
                float* inputs[4] = {source[0].data() + from, source[1].data() + from, side[0].data(), side[1].data()};
                float* outputs[2] = {out[0].data() + from, out[1].data() + from};
                rider.host.adapter.ProcessAudio(inputs, outputs, kBlock);
            }
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < in[c].size(); ++i)
                {
                    const float x = std::isfinite(in[c][i]) ? in[c][i] : 0.0f;
                    const float y = out[c][i];
                    const std::size_t b = i / kBlock;
                    const double j = static_cast<double>(i % kBlock);
                    if (b == 0 || b == 1 || b == 5)
                        ASSERT_EQ(std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(x))
                            << gainName << " " << inPlace << " " << c << " " << i;
                    else if (b == 3)
                        ASSERT_EQ(y, 2.0f * x) << gainName << " " << inPlace << " " << c << " " << i;
                    else
                    {
                        const double ramp = b == 2 ? 1.0 + j / kBlock : 2.0 - j / kBlock;
                        ASSERT_NEAR(y, ramp * x, std::fabs(x) / kBlock + 1e-7)
                            << gainName << " " << inPlace << " " << c << " " << i;
                    }
                }
        }
}

TEST(YLevelRiderModuleTest, AGainWrittenAfterBlocksAtUnityIsHeardFromTheBlockAfterItsWrite)
{
    // Blocks at unity gains leave the input as it is; a gain the host then writes, as a value
    // before a block or as an automation point inside one (which the block glides to), is heard
    // from there on: the block after the written one doubles the input to the bit.
    constexpr int32_t kBlock = 37;
    constexpr int32_t kPoint = 17;
    struct Road
    {
        const char* name;
        int32_t offset;
    };
    const Road roads[] = {{"host value", 0}, {"automation point", kPoint}};
    for (const char* gainName : {"General - Input gain", "General - Output gain"})
        for (const Road& road : roads)
        {
            Rider rider(kBlock);
            YLevelRiderModule& m = rider.m();
            YParameterDecibelRamped& gain =
                std::string(gainName) == "General - Input gain" ? m.m_inputGain : m.m_outputGain;
            rider.host.Set("Advanced - Range", m.m_range, 0.0);
            const Signal in = Quadrature(kBlock * 4, 0.1, 1000.0);
            Signal out = in;
            Signal side{std::vector<float>(kBlock), std::vector<float>(kBlock)};
            for (int b = 0; b < 4; ++b)
            {
                if (b == 2)
                {
                    const int32_t index = m.LookupParameterName(YString(gainName));
                    ASSERT_GE(index, 0);
                    m.SetParameterFromHost(road.offset, index,
                                           gain.GetValueObject()->ToNormalized(20.0 * std::log10(2.0)));
                }
                const std::size_t from = static_cast<std::size_t>(b * kBlock);
                float* inputs[4] = {const_cast<float*>(in[0].data()) + from, const_cast<float*>(in[1].data()) + from,
                                    side[0].data(), side[1].data()};
                float* outputs[2] = {out[0].data() + from, out[1].data() + from};
                rider.host.adapter.ProcessAudio(inputs, outputs, kBlock);
            }
            // Frames of the blocks before the write that differ from the input, and of the block after
            // it that differ from twice the input.
            int32_t before = 0;
            int32_t after = 0;
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < in[c].size(); ++i)
                {
                    const std::size_t b = i / kBlock;
                    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
                    if (b < 2)
                        before += bits(out[c][i]) != bits(in[c][i]) ? 1 : 0;
                    if (b == 3)
                        after += bits(out[c][i]) != bits(2.0f * in[c][i]) ? 1 : 0;
                }
            EXPECT_EQ(before, 0) << gainName << ", " << road.name;
            EXPECT_EQ(after, 0) << gainName << ", " << road.name;
        }
}

TEST(YLevelRiderModuleTest, ParametersStoredKeysDefaultsAndTexts)
{
    Rider rider;
    YLevelRiderModule& m = rider.m();
    struct Row
    {
        YParameterDouble* parameter;
        const char* key;
        double min, max, value;
    };
    const Row rows[] = {
        {&m.m_inputGain, "inputgain", -24, 24, 0},
        {&m.m_outputGain, "outputgain", -24, 24, 0},
        {&m.m_sensitivity, "Sensitivity", 0, 1, 0.5},
        {&m.m_lookAhead, "LookAhead", 0, 1, 0},
        {&m.m_range, "Range", 0, 48, 24},
        {&m.m_speed, "Speed", 0, 1, 0.5},
        {&m.m_noiseFloor, "NoiseFloor", -80, 0, -40},
        {&m.m_backgroundSensitivity, "SensitivityBackground", 0, 1, 0.5},
        {&m.m_backgroundGain, "SideChainGain", -24, 24, 0},
        {&m.m_backgroundFast, "BackgroundFast", 0, 1, 0},
        {&m.m_highPass, "DetectorHP", 20, 20000, 20},
        {&m.m_lowPass, "DetectorLP", 20, 20000, 20000},
        {&m.m_highPassQ, "DetectorHPQ", 0.05, 100, 0.7071067811865476},
        {&m.m_lowPassQ, "DetectorLPQ", 0.05, 100, 0.7071067811865476},
        {&m.m_automatedGain, "AutomatedGain", -48, 48, 0},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(Narrow(r.parameter->GetId()), r.key);
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetDefault(), r.value) << r.key;
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetMin(), r.min) << r.key;
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetMax(), r.max) << r.key;
    }
    EXPECT_EQ(Narrow(m.m_speedMode.GetId()), "SpeedMode");
    EXPECT_EQ(Narrow(m.m_speedMode.GetDisplayText()), "Fast");
    EXPECT_EQ(Narrow(m.m_noiseGate.GetId()), "NoiseGate");
    EXPECT_EQ(Narrow(m.m_noiseGate.GetDisplayText()), "Enabled");
    EXPECT_EQ(Narrow(m.m_sideChain.GetId()), "SideChainEnable");
    for (const char* name : {"General - Input gain", "General - Hold", "Advanced - Noise gate", "Side-chain - Side-chain",
                             "Side-chain - Ducking", "Detector - High-pass Q", "Detector - Listen to sidechain",
                             "Detector - Automated gain"})
        EXPECT_GE(m.LookupParameterName(YString(name)), 0) << name << ": " << HostNames(m);
    EXPECT_EQ(Narrow(m.m_inputGain.GetName(true)), "Input");
    EXPECT_EQ(Narrow(m.m_backgroundGain.GetName(true)), "Bg gain");
    EXPECT_EQ(Narrow(m.m_highPassQ.GetName(true)), "Q");
    m.m_range.SetBoth(12.5);
    EXPECT_EQ(Narrow(m.m_range.GetDisplayText()), "+12.50 dB");
    m.m_sensitivity.SetBoth(0.25);
    EXPECT_EQ(Narrow(m.m_sensitivity.GetDisplayText()), "25.0%");

    YXMLNode fresh(nullptr, YString("settings"));
    m.StoreLock(YStoreContext{YStoreContext::kSave, &fresh});
    for (const char* key : {"inputgain", "LookAhead", "Speed", "SideChainGain", "DetectorHPQ"})
        EXPECT_FALSE(fresh.HasAttribute(StoredKey(key))) << key << " at its default";
}

TEST(YLevelRiderModuleTest, SettingsRoundTripAndOlderSpeedKey)
{
    Rider rider;
    YLevelRiderModule& m = rider.m();
    m.m_sensitivity.SetBoth(0.8);
    m.m_lookAhead.SetBoth(0.5);
    m.m_range.SetBoth(9.0);
    m.m_highPass.SetBoth(150.0);
    m.m_lowPassQ.SetBoth(2.5);
    m.m_backgroundGain.SetBoth(-7.0);
    m.m_speedMode.SetNormalized(1.0);
    m.m_noiseGate.SetNormalized(1.0);
    m.m_ducking.SetNormalized(1.0);
    m.m_sideChain.SetNormalized(1.0);
    YXMLNode saved(nullptr, YString("settings"));
    m.StoreLock(YStoreContext{YStoreContext::kSave, &saved});

    Rider other;
    other.m().StoreLock(YStoreContext{0, &saved});
    YLevelRiderModule& o = other.m();
    EXPECT_DOUBLE_EQ(o.m_sensitivity.Value().Get(), 0.8);
    EXPECT_DOUBLE_EQ(o.m_lookAhead.Value().Get(), 0.5);
    EXPECT_DOUBLE_EQ(o.m_range.Value().Get(), 9.0);
    EXPECT_NEAR(o.m_highPass.Value().Get(), 150.0, 1e-9);
    EXPECT_DOUBLE_EQ(o.m_lowPassQ.Value().Get(), 2.5);
    EXPECT_DOUBLE_EQ(o.m_backgroundGain.Value().Get(), -7.0);
    EXPECT_EQ(o.m_speedMode.Value().Get(), YLevelRiderModule::kUltraSlow);
    EXPECT_EQ(o.m_noiseGate.Value().Get(), YLevelRiderModule::kGateNoAttenuation);
    EXPECT_TRUE(o.m_ducking.IsOn());
    EXPECT_TRUE(o.m_sideChain.IsOn());
    // The loaded look-ahead reaches the host as latency.
    other.Run(Quadrature(14000, 0.1, 1000.0));
    // "Ultra-slow" at Speed 0.5: W = trunc(((0.4 - 4) x 0.25 + 4) x 48000) = 148800, L = W / 2.
    EXPECT_EQ(other.ReportedLatency(), 74400);

    for (const char* text : {"1", "0"})
    {
        YXMLNode older(nullptr, YString("settings"));
        older.SetAttribute(YHashedName(YString("parameterUltraSlow")), YVariant(YString(text)));
        Rider loaded;
        loaded.m().StoreLock(YStoreContext{0, &older});
        EXPECT_EQ(loaded.m().m_speedMode.Value().Get(),
                  text[0] == '1' ? YLevelRiderModule::kSlow : YLevelRiderModule::kFast)
            << text;
    }
}

TEST(YLevelRiderModuleTest, BlocksNeverAllocate)
{
    Rider rider(256);
    YLevelRiderModule& m = rider.m();
    rider.host.Switch("Side-chain - Side-chain", true);
    const Signal in = Quadrature(256, 0.1, 1000.0);
    rider.Run(in, &in);
    rider.Run(in, &in);
    for (int32_t b = 0; b < 12; ++b)
    {
        rider.host.Set("General - Look-ahead", m.m_lookAhead, 0.1 * b);
        rider.host.Set("Advanced - Speed", m.m_speed, 0.08 * b);
        rider.host.Choose("Advanced - Speed mode", b % 5, 5);
        rider.host.Set("Side-chain - Fast", m.m_backgroundFast, 0.07 * b);
        rider.host.Set("Detector - High-pass", m.m_highPass, 20.0 + 100.0 * b);
        rider.host.Set("Detector - Low-pass", m.m_lowPass, 20000.0 - 1000.0 * b);
        rider.host.Set("Side-chain - Background gain", m.m_backgroundGain, b - 6.0);
        rider.host.Switch("General - Hold", b % 2 == 1);
        rider.host.Switch("Side-chain - Ducking", b % 3 == 1);
        Signal main = in;
        Signal side = in;
        Signal out = in;
        YAllocationCounter counter;
        rider.Block(main, side, out);
        rider.Block(main, side, out);
        EXPECT_EQ(counter.HeapCalls(), 0) << b;
    }
}

TEST(YLevelRiderModuleTest, ANewSampleRateWeightsTheLevelAsAtItsFirstSetupToTheBit)
{
    // A rider set up again at another rate gives, sample for sample, what a rider first set up at
    // that rate gives: the weighting follows the set-up's design at once, with the side chain's
    // weighting too, for a pair and for three channels, in blocks of 64 and of 37 frames.
    struct Case
    {
        double from;
        double to;
        int32_t channels;
        int32_t block;
    };
    const Case cases[] = {{48000.0, 96000.0, 2, 64},  {96000.0, 44100.0, 2, 37}, {44100.0, 44100.0, 2, 64},
                          {48000.0, 22050.0, 3, 64},  {22050.0, 192000.0, 2, 64}};
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(c.from) + " -> " + std::to_string(c.to) + ", " +
                                 std::to_string(c.channels) + " channels, blocks of " + std::to_string(c.block);
        YStageHost<YLevelRiderModule> moved(c.block, c.from, c.channels);
        YStageHost<YLevelRiderModule> fresh(c.block, c.to, c.channels);
        for (YStageHost<YLevelRiderModule>* host : {&moved, &fresh})
            host->Switch("Side-chain - Side-chain", true);
        const auto signal = [&](std::size_t channel, int32_t at) {
            // A low tone against a high one, so that the shelf and the high-pass both shape the level.
            for (int32_t i = 0; i < c.block; ++i)
            {
                const double t = static_cast<double>(at + i);
                const double ch = static_cast<double>(channel);
                moved.in[channel][static_cast<std::size_t>(i)] =
                    static_cast<float>(0.3 * std::sin(0.004 * (1.0 + ch) * t) + 0.05 * std::sin(0.9 * t + ch));
            }
            fresh.in[channel] = moved.in[channel];
        };
        for (int32_t b = 0; b < 20; ++b)
        {
            for (std::size_t ch = 0; ch < static_cast<std::size_t>(c.channels); ++ch)
                signal(ch, b * c.block);
            moved.Run();
        }
        moved.adapter.SetSampleRate(c.to);
        moved.adapter.SetupPlugin(false);
        for (int32_t b = 0; b < 60; ++b)
        {
            for (std::size_t ch = 0; ch < static_cast<std::size_t>(c.channels); ++ch)
                signal(ch, b * c.block);
            moved.Run();
            fresh.Run();
            for (std::size_t ch = 0; ch < static_cast<std::size_t>(c.channels); ++ch)
                for (std::size_t i = 0; i < static_cast<std::size_t>(c.block); ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(moved.out[ch][i]), std::bit_cast<uint32_t>(fresh.out[ch][i]))
                        << what << ", block " << b << ", channel " << ch << ", frame " << i;
        }
    }
}

// A rider after a saturator reads that one's output as its block left it (clamped); a chain
// holding the rider alone, fed the saturator's output as the host's input, gives the same bits:
// with and without the look-ahead and its hold, with non-finite samples on the way.
TEST(YLevelRiderModuleTest, AfterAnotherModuleItRidesAsAloneOnTheHostsInput)
{
    struct Rig
    {
        explicit Rig(std::vector<const char*> types)
        {
            chain = new YChainPlugin([types](YChainPlugin& m) {
                for (std::size_t row = 0; row < types.size(); ++row)
                    m.Put(0, static_cast<int32_t>(row), types[row]);
                // As in the product: each module's clamp peak goes on to the next one.
                m.m_fxFlags |= YAudioPluginWithFX::kMetersOn;
            });
            adapter.AttachStereo(chain);
        }
        void Set(const std::string& name, double normalized)
        {
            const int32_t index = HostIndexEndingWith(*chain, name);
            ASSERT_GE(index, 0) << name;
            chain->SetParameterFromHost(0, index, normalized);
        }
        void Play(std::vector<float> (&in)[2], std::vector<float> (&out)[2])
        {
            float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, static_cast<int32_t>(in[0].size()));
        }
        YRecordingAdapter adapter;
        YChainPlugin* chain = nullptr;
    };
    constexpr int32_t kFrames = 256;
    for (const double lookAhead : {0.0, 0.5})
        for (const bool hold : {false, true})
        {
            Rig both({"Saturator", "Glissomare"}), first({"Saturator"}), second({"Glissomare"});
            for (Rig* rig : {&both, &first})
                rig->Set("Saturator 1 - Gain", 0.75);
            for (Rig* rig : {&both, &second})
            {
                rig->Set("Glissomare 1 - General - Look-ahead", lookAhead);
                rig->Set("Glissomare 1 - General - Hold", hold ? 1.0 : 0.0);
            }
            const std::string where = "look-ahead " + std::to_string(lookAhead) + " hold " + std::to_string(hold);
            std::vector<float> in[2], middle[2], out[2], alone[2];
            for (auto* channels : {&in, &middle, &out, &alone})
                for (std::vector<float>& channel : *channels)
                    channel.assign(kFrames, 0.0f);
            for (int32_t b = 0; b < 30; ++b)
            {
                for (std::size_t c = 0; c < 2; ++c)
                    for (int32_t i = 0; i < kFrames; ++i)
                        in[c][static_cast<std::size_t>(i)] = static_cast<float>(
                            (0.05 + 0.02 * (b % 5)) * std::sin(0.01 * (kFrames * b + i) + static_cast<double>(c)));
                if (b == 5)
                {
                    in[0][10] = std::numeric_limits<float>::quiet_NaN();
                    in[1][20] = std::numeric_limits<float>::infinity();
                }
                both.Play(in, out);
                first.Play(in, middle);
                second.Play(middle, alone);
                for (std::size_t c = 0; c < 2; ++c)
                    ASSERT_EQ(0, std::memcmp(out[c].data(), alone[c].data(), sizeof(float) * kFrames))
                        << where << " block " << b << " channel " << c;
            }
        }
}

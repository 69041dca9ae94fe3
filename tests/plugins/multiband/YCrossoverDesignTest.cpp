#include "plugins/multiband/YAnalogCrossover.h"
#include "plugins/multiband/YLevelCrossover.h"
#include "plugins/multiband/YLinearPhaseCrossover.h"
#include "plugins/multiband/YPanoramaCrossover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

using Signal = std::vector<float>;

const std::vector<double>& Limits(int32_t bands)
{
    static const std::vector<double> rows[7] = {{},
                                                {},
                                                {1000.0},
                                                {300.0, 4800.0},
                                                {200.0, 1000.0, 5000.0},
                                                {100.0, 500.0, 2000.0, 8000.0},
                                                {100.0, 300.0, 1000.0, 3000.0, 8000.0}};
    return rows[bands];
}

/// Every band of an IIR crossover over one channel, block by block, as the band split runs them.
std::vector<Signal> SplitAnalog(YAnalogCrossover& design, const Signal& input)
{
    const int32_t bands = design.BandCount();
    auto state = std::make_unique<YAnalogCrossoverState>();
    state->Reserve(kBlock);
    std::vector<Signal> out(static_cast<size_t>(bands), Signal(input.size()));
    for (size_t start = 0; start < input.size(); start += kBlock)
    {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(kBlock, input.size() - start));
        for (int32_t b = 0; b < bands; ++b)
            design.ProcessBand(*state, b, input.data() + start, out[static_cast<size_t>(b)].data() + start, n);
    }
    return out;
}

/// Every band of a linear-phase crossover over one channel, block by block.
std::vector<Signal> SplitLinear(YLinearPhaseCrossover& crossover, const Signal& input)
{
    const int32_t bands = crossover.BandCount();
    std::vector<YFFTConvolverState> states(static_cast<size_t>(bands));
    std::vector<Signal> out(static_cast<size_t>(bands), Signal(input.size()));
    for (int32_t b = 0; b < bands; ++b)
        crossover.Kernel(b).Reserve(states[static_cast<size_t>(b)], kBlock);
    for (size_t start = 0; start < input.size(); start += kBlock)
    {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(kBlock, input.size() - start));
        for (int32_t b = 0; b < bands; ++b)
            crossover.Kernel(b).Process(states[static_cast<size_t>(b)], input.data() + start,
                                        out[static_cast<size_t>(b)].data() + start, n);
    }
    return out;
}

Signal Impulse(size_t length, size_t at = 0)
{
    Signal s(length, 0.0f);
    s[at] = 1.0f;
    return s;
}

Signal Sum(const std::vector<Signal>& bands)
{
    Signal s(bands.front().size(), 0.0f);
    for (const Signal& band : bands)
        for (size_t i = 0; i < s.size(); ++i)
            s[i] += band[i];
    return s;
}

/// Magnitude in dB of an impulse response at f Hz (a direct transform in double precision).
double ResponseDb(const Signal& h, double f)
{
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * f / kRate);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (size_t i = 0; i < h.size(); ++i)
    {
        sum += static_cast<double>(h[i]) * phasor;
        phasor *= step;
        if ((i & 1023) == 1023)
            phasor /= std::abs(phasor);
    }
    return 20.0 * std::log10(std::max(std::abs(sum), 1e-30));
}

/// Frequencies from 20 Hz to 20 kHz, twelve per octave.
std::vector<double> Grid()
{
    std::vector<double> f;
    for (double x = 20.0; x <= 20000.0; x *= std::pow(2.0, 1.0 / 12.0))
        f.push_back(x);
    return f;
}

/// The analog prototype's band magnitude (dB) at f, from the filter order, with the bilinear
/// transform's frequency warping: a Linkwitz-Riley low-pass of Butterworth order m has
/// |H| = 1 / (1 + W^2m), its high-pass W^2m / (1 + W^2m); the first-order pair 1 / sqrt(1 + W^2)
/// and W / sqrt(1 + W^2); W = tan(pi f / rate) / tan(pi fc / rate).
double ExpectedBandDb(int32_t mode, const std::vector<double>& limits, int32_t band, double f)
{
    const auto warp = [](double x) { return std::tan(std::numbers::pi * x / kRate); };
    const int32_t m = mode <= 2 ? 1 : 2 * (mode - 2);
    double db = 0.0;
    for (int32_t j = 0; j < static_cast<int32_t>(limits.size()); ++j)
    {
        const double w = warp(f) / warp(limits[static_cast<size_t>(j)]);
        // The serial first-order chain high-passes by every point below the band.
        const bool highPass = mode <= 1 ? j < band : j == band - 1;
        const bool lowPass = j >= band;
        if (!highPass && !lowPass)
            continue;
        if (mode <= 1)
        {
            const double mag = (highPass ? w : 1.0) / std::sqrt(1.0 + w * w);
            db += 20.0 * std::log10(mag);
            if (lowPass)
                break; // the serial chain ends with the band's own low-pass
        }
        else
        {
            const double p = std::pow(w, 2.0 * m);
            db += 20.0 * std::log10((highPass ? p : 1.0) / (1.0 + p));
        }
    }
    return db;
}

const char* const kModeNames[8] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                   "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};

} // namespace

TEST(YAnalogCrossoverTest, ButterworthQFollowsThePoleAngles)
{
    for (int32_t n = 1; n <= 5; ++n)
        for (int32_t k = 0; k < n; ++k)
            EXPECT_NEAR(YAnalogCrossover::ButterworthQ(n, k),
                        1.0 / (2.0 * std::sin((2.0 * (k + 1) - 1.0) * std::numbers::pi / (4.0 * n))), 1e-10)
                << n << " " << k;
}

// Modes 2 to 7: the bands of 2, 3 and 6 band crossovers add up to an all-pass, flat within 0.01 dB.
// This includes three or more bands in "12dB/oct", whose odd bands carry the negative sign.
TEST(YAnalogCrossoverTest, BandsOfEverySecondOrderModeSumToAnAllPass)
{
    const Signal impulse = Impulse(32768);
    const std::vector<double> grid = Grid();
    for (int32_t mode = 2; mode < 8; ++mode)
        for (int32_t bands : {2, 3, 6})
        {
            YAnalogCrossover design;
            design.Design(bands, Limits(bands).data(), kRate, mode);
            const Signal sum = Sum(SplitAnalog(design, impulse));
            double worst = 0.0;
            for (double f : grid)
                worst = std::max(worst, std::fabs(ResponseDb(sum, f)));
            EXPECT_LT(worst, 0.01) << kModeNames[mode] << ", " << bands << " bands";
        }
}

// The first-order modes split serially into complementary pairs: the bands add up to the input itself.
TEST(YAnalogCrossoverTest, FirstOrderBandsSumToTheInput)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    Signal input(20000);
    for (float& x : input)
        x = noise(random);
    for (int32_t mode : {0, 1})
        for (int32_t bands : {2, 3, 6})
        {
            YAnalogCrossover design;
            design.Design(bands, Limits(bands).data(), kRate, mode);
            const Signal sum = Sum(SplitAnalog(design, input));
            float worst = 0.0f;
            for (size_t i = 0; i < input.size(); ++i)
                worst = std::max(worst, std::fabs(sum[i] - input[i]));
            EXPECT_LT(worst, 1e-5f) << kModeNames[mode] << ", " << bands << " bands";
        }
}

// Every band's attenuation one octave outside each of its edges, against the analog prototype of
// the mode's order (the table is printed).
TEST(YAnalogCrossoverTest, SlopeOneOctaveFromEachEdgeMatchesTheOrder)
{
    const int32_t bands = 3;
    const std::vector<double>& limits = Limits(bands);
    const Signal impulse = Impulse(32768);
    std::printf("%-10s %-6s %-9s %12s %12s\n", "mode", "band", "at Hz", "measured dB", "expected dB");
    for (int32_t mode = 0; mode < 8; ++mode)
    {
        YAnalogCrossover design;
        design.Design(bands, limits.data(), kRate, mode);
        const std::vector<Signal> out = SplitAnalog(design, impulse);
        for (int32_t b = 0; b < bands; ++b)
        {
            std::vector<double> at;
            if (b > 0)
                at.push_back(limits[static_cast<size_t>(b - 1)] / 2.0);
            if (b + 1 < bands)
                at.push_back(limits[static_cast<size_t>(b)] * 2.0);
            for (double f : at)
            {
                const double measured = ResponseDb(out[static_cast<size_t>(b)], f);
                const double expected = ExpectedBandDb(mode, limits, b, f);
                std::printf("%-10s %-6d %-9.0f %12.2f %12.2f\n", kModeNames[mode], b, f, measured, expected);
                // The "B" pair is a one-pole design of the same order, not the bilinear prototype;
                // beyond 90 dB the float signal path's noise shows.
                const double tolerance = mode == 1 ? 2.5 : (expected < -90.0 ? 1.0 : 0.05);
                EXPECT_NEAR(measured, expected, tolerance) << kModeNames[mode] << " band " << b << " at " << f;
            }
        }
    }
}

namespace
{

enum class LinearKind
{
    kFromAnalog,
    kWindowedSinc,
    kHybrid
};

struct LinearCase
{
    LinearKind kind;
    int32_t mode;   // analog mode of "Analog LP"
    int32_t length; // kernel length L at 48 kHz
    const char* name;
};

// "Analog LP" kernel lengths at 48 kHz per mode: 2048 up to "48dB/oct", then 4096, 4096, 8192.
const LinearCase kLinearCases[] = {
    {LinearKind::kFromAnalog, 2, 2048, "Analog LP 12dB/oct"},  {LinearKind::kFromAnalog, 3, 2048, "Analog LP 24dB/oct"},
    {LinearKind::kFromAnalog, 4, 2048, "Analog LP 48dB/oct"},  {LinearKind::kFromAnalog, 5, 4096, "Analog LP 72dB/oct"},
    {LinearKind::kFromAnalog, 6, 4096, "Analog LP 96dB/oct"},  {LinearKind::kFromAnalog, 7, 8192, "Analog LP 120dB/oct"},
    {LinearKind::kWindowedSinc, 0, 2048, "Linear-phase"},      {LinearKind::kHybrid, 0, 2048, "Hybrid"}};

void Build(YLinearPhaseCrossover& crossover, YAnalogCrossover& design, const LinearCase& c, int32_t bands)
{
    if (c.kind == LinearKind::kFromAnalog)
    {
        design.Design(bands, Limits(bands).data(), kRate, c.mode);
        crossover.BuildFromAnalog(bands, design, c.length);
    }
    else
        crossover.BuildWindowedSinc(bands, Limits(bands).data(), kRate, c.length, c.kind == LinearKind::kHybrid);
}

} // namespace

// Noise through every band's kernel, block by block: the bands add up to the input delayed by the
// reported latency 3L/2, and an impulse comes out as one peak at that delay.
TEST(YLinearPhaseCrossoverTest, BandsSumToADelayEqualToTheLatency)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const LinearCase& c : kLinearCases)
        for (int32_t bands : {2, 3, 6})
        {
            YAnalogCrossover design;
            YLinearPhaseCrossover crossover;
            Build(crossover, design, c, bands);
            const int32_t latency = crossover.Latency();
            EXPECT_EQ(latency, 3 * c.length / 2) << c.name;
            for (int32_t b = 0; b < bands; ++b)
            {
                EXPECT_EQ(crossover.Kernel(b).TapCount(), c.length);
                EXPECT_EQ(crossover.Kernel(b).FFTSize(), 2 * c.length);
            }
            Signal input(static_cast<size_t>(latency) + 16384);
            for (float& x : input)
                x = noise(random);
            const Signal sum = Sum(SplitLinear(crossover, input));
            double error = 0.0, power = 0.0;
            for (size_t i = static_cast<size_t>(latency); i < input.size(); ++i)
            {
                const double d = sum[i] - input[i - static_cast<size_t>(latency)];
                error += d * d;
                power += static_cast<double>(input[i - static_cast<size_t>(latency)]) * input[i - static_cast<size_t>(latency)];
            }
            const double errorDb = 10.0 * std::log10(std::max(error / power, 1e-30));
            EXPECT_LT(errorDb, -60.0) << c.name << ", " << bands << " bands";

            const Signal response = Sum(SplitLinear(crossover, Impulse(static_cast<size_t>(2 * latency))));
            const auto peak = std::max_element(response.begin(), response.end(),
                                               [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            EXPECT_EQ(peak - response.begin(), latency) << c.name << ", " << bands << " bands";
            EXPECT_NEAR(*peak, 1.0f, 1e-3f) << c.name;
        }
}

// Attenuation one octave outside every band edge (table printed): "Analog LP" keeps its IIR
// source's magnitude; a windowed-sinc kernel of W taps under the Kaiser window (170 dB) is in its
// stop band, below -100 dB here (float precision), once the point lies more than the window's
// transition width (A - 8) rate / (2.285 2 pi (W - 1)) from the edge (the estimate is loose at so
// high an attenuation, so the whole width rather than half), and at least 6 dB down (the
// attenuation at the edge itself) when it lies nearer.
TEST(YLinearPhaseCrossoverTest, SlopeOneOctaveFromEachEdge)
{
    const int32_t bands = 3;
    const std::vector<double>& limits = Limits(bands);
    std::printf("%-20s %-6s %-9s %12s %14s\n", "type", "band", "at Hz", "measured dB", "expected dB");
    for (const LinearCase& c : kLinearCases)
    {
        YAnalogCrossover design;
        YLinearPhaseCrossover crossover;
        Build(crossover, design, c, bands);
        int32_t windowed[2] = {};
        for (int32_t j = 0; j + 1 < bands; ++j)
            windowed[j] = crossover.Kernel(j).WindowedLength();
        const std::vector<Signal> out = SplitLinear(crossover, Impulse(static_cast<size_t>(4 * c.length)));
        for (int32_t b = 0; b < bands; ++b)
        {
            std::vector<std::pair<double, int32_t>> at; // frequency, crossover point
            if (b > 0)
                at.emplace_back(limits[static_cast<size_t>(b - 1)] / 2.0, b - 1);
            if (b + 1 < bands)
                at.emplace_back(limits[static_cast<size_t>(b)] * 2.0, b);
            for (const auto& [f, point] : at)
            {
                const double measured = ResponseDb(out[static_cast<size_t>(b)], f);
                if (c.kind == LinearKind::kFromAnalog)
                {
                    const double expected = ExpectedBandDb(c.mode, limits, b, f);
                    std::printf("%-20s %-6d %-9.0f %12.2f %14.2f\n", c.name, b, f, measured, expected);
                    EXPECT_NEAR(measured, expected, expected < -90.0 ? 3.0 : 0.1) << c.name << " band " << b << " at " << f;
                    continue;
                }
                const double transition =
                    (170.0 - 8.0) * kRate / (2.285 * 2.0 * std::numbers::pi * (windowed[point] - 1));
                const bool stopBand = std::fabs(f - limits[static_cast<size_t>(point)]) > transition;
                std::printf("%-20s %-6d %-9.0f %12.2f %14s\n", c.name, b, f, measured, stopBand ? "< -100" : "< -6 (transition)");
                EXPECT_LT(measured, stopBand ? -100.0 : -6.0) << c.name << " band " << b << " at " << f;
            }
        }
    }
}

// Two bands: kernel 0 is the windowed low-pass and kernel 1 its complement, both centred at L/2;
// their taps sum to a unit impulse at L/2.
TEST(YLinearPhaseCrossoverTest, TwoWindowedSincKernelsAreComplementary)
{
    YLinearPhaseCrossover crossover;
    const double limit = 1000.0;
    crossover.BuildWindowedSinc(2, &limit, kRate, 2048, false);
    const float* a = crossover.Kernel(0).Taps().Data();
    const float* b = crossover.Kernel(1).Taps().Data();
    for (int32_t i = 0; i < 2048; ++i)
        EXPECT_NEAR(a[i] + b[i], i == 1024 ? 1.0f : 0.0f, 1e-6f) << i;
    EXPECT_NEAR(a[1024], 2.0 * limit / kRate, 1e-6);
}

// Levels at, above and below the thresholds: both bands next to a threshold are 6 dB down at it;
// a band is open where its neighbours' thresholds are 6/s away.
TEST(YLevelCrossoverTest, GainFollowsTheThresholdsAndTheSlope)
{
    YLevelCrossover crossover;
    const double thresholds[2] = {-40.0, -12.0};
    const double slope = 10.0 * 0.5 * 0.5 * 0.5 + 0.1;
    crossover.Setup(3, thresholds, slope);
    EXPECT_NEAR(crossover.Slope(), 1.35, 1e-12);
    struct Case
    {
        int32_t band;
        double level;
        double gainDb;
    };
    const double half = 6.0 / slope;
    const Case cases[] = {{0, -40.0, -6.0},         {1, -40.0, -6.0},        {1, -12.0, -6.0},
                          {2, -12.0, -6.0},         {0, -60.0, 0.0},         {1, -26.0, 0.0},
                          {2, 0.0, 0.0},            {0, -40.0 + half, -12.0}, {2, -12.0 - half, -12.0},
                          {0, -12.0, -(28.0 + half) * slope - (6.0 / slope + 0.0) * 0.0 - 0.0}};
    for (const Case& c : cases)
    {
        double expected = c.gainDb;
        if (&c == &cases[9])
            expected = std::min(slope * (-40.0 - half + 12.0), 0.0) + std::min(slope * (-12.0 - half + 12.0), 0.0);
        EXPECT_NEAR(crossover.GainDb(c.band, c.level), expected, 1e-9) << c.band << " at " << c.level;
    }

    // Per-sample levels and the constant form for equal first levels.
    Signal input(4, 1.0f), output(4);
    const float levels[4] = {-40.0f, -12.0f, -60.0f, 0.0f};
    crossover.ApplyBand(1, input.data(), output.data(), 4, levels);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(output[static_cast<size_t>(i)], std::pow(10.0, crossover.GainDb(1, levels[i]) / 20.0), 1e-6);
    const float flat[4] = {-40.0f, -40.0f, 0.0f, 0.0f};
    crossover.ApplyBand(0, input.data(), output.data(), 4, flat);
    for (float y : output)
        EXPECT_NEAR(y, std::pow(10.0, -6.0 / 20.0), 1e-6);
}

// The weight tables of the two panorama forms; a rebuild with an unchanged band count ramps.
TEST(YPanoramaCrossoverTest, WeightTablesAndRamps)
{
    YPanoramaCrossover crossover;
    const double x = 0.5;
    crossover.SetBands(2, &x, false);
    EXPECT_NEAR(crossover.A(0), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(crossover.A(1), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(crossover.B(0), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(crossover.B(1), 2.0 / 3.0, 1e-12);
    EXPECT_FALSE(crossover.Ramping(0));
    crossover.SetBands(2, &x, true);
    EXPECT_TRUE(crossover.Ramping(0));
    crossover.Reset();
    crossover.SetBands(2, &x, true);
    EXPECT_FALSE(crossover.Ramping(1));
    EXPECT_NEAR(crossover.A(0), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(crossover.A(1), 1.0 / 6.0, 1e-12);
    EXPECT_NEAR(crossover.B(0), 1.0 / 6.0, 1e-12);
    EXPECT_NEAR(crossover.B(1), 1.0 / 3.0, 1e-12);

    // Four Mid/Side bands rebuild a stereo signal.
    const double limits[3] = {0.2, 0.5, 0.9};
    crossover.SetBands(4, limits, true);
    const float left[3] = {0.5f, -0.25f, 1.0f}, right[3] = {-0.75f, 0.125f, 0.0f};
    float sumL[3] = {}, sumR[3] = {};
    for (int32_t b = 0; b < 4; ++b)
    {
        float l[3], r[3];
        crossover.ApplyBand(b, left, right, l, r, 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            sumL[i] += l[i];
            sumR[i] += r[i];
        }
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(sumL[i], left[i], 1e-6f);
        EXPECT_NEAR(sumR[i], right[i], 1e-6f);
    }
}

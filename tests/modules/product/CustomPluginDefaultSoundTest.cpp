#include "modules/product/CustomPlugin.h"

#include "foundation/core/YGlobalRandom.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The product's sound at its defaults, driven as a host drives it: the compressor's look-ahead
// holds its gain down until the material that lowered it has left, so nothing swells before a
// sound stops; and the defaults bring loud material to its level themselves, so the safety limiter
// after the chain stays a last guard that almost nothing reaches.

namespace
{

constexpr uint64_t kSeed = 0x5EEDu;
constexpr std::size_t kRate = 48000;

/// Largest magnitude of both channels of the output over [from, from + count).
double PeakOf(const YModuleHost& host, std::size_t from, std::size_t count)
{
    double peak = 0.0;
    for (std::size_t i = from; i < from + count && i < host.outLeft.size(); ++i)
        peak = std::max({peak, static_cast<double>(std::fabs(host.outLeft[i])), static_cast<double>(std::fabs(host.outRight[i]))});
    return peak;
}

struct Signal
{
    std::string name;
    std::vector<float> left;
    std::vector<float> right;
};

/// The four signals a user tries first: the README's demo, pink noise at -20 and -6 dBFS RMS and a
/// full-scale 1 kHz sine, each with a second of silence after it for the latency and the tails.
std::vector<Signal> LoudSignals()
{
    std::vector<Signal> all;
    Signal demo{"demo", {}, {}};
    DemoMaterial(demo.left, demo.right);
    all.push_back(demo);
    for (const double rms : {-20.0, -6.0})
        all.push_back({rms < -10.0 ? "pink -20 dBFS RMS" : "pink -6 dBFS RMS", PinkNoise(3 * kRate, rms, 4242u),
                       PinkNoise(3 * kRate, rms, 777u)});
    const std::vector<float> sine = Sine(3 * kRate, 1.0, 48.0);
    all.push_back({"sine 0 dBFS 1 kHz", sine, sine});
    for (Signal& s : all)
    {
        s.left.resize(s.left.size() + kRate, 0.0f);
        s.right.resize(s.right.size() + kRate, 0.0f);
    }
    return all;
}

} // namespace

TEST(CustomPluginDefaultSoundTest, TheSafetyLimiterReachesAlmostNoSampleOfLoudMaterial)
{
    // The same signal through the product at its defaults and through the chain with its ceiling
    // switched off: the samples where the two differ are the ones the limiter shaped. Fewer than
    // one in a thousand.
    for (const Signal& s : LoudSignals())
    {
        SCOPED_TRACE(s.name);
        YGlobalRandom::SetState(kSeed);
        YProductHost limited;
        // Both through the same settings road, so that they differ in the ceiling alone.
        SetCeiling(limited, true);
        limited.Run(s.left, s.right);
        YGlobalRandom::SetState(kSeed);
        YProductHost open;
        SetCeiling(open, false);
        open.Run(s.left, s.right);

        int64_t shaped = 0, atCeiling = 0, count = 0;
        double sum = 0.0, peak = 0.0, openSum = 0.0;
        const float ceiling = static_cast<float>(std::pow(10.0, -0.05 / 20.0));
        for (const auto& [a, b] : {std::pair{&limited.outLeft, &open.outLeft}, std::pair{&limited.outRight, &open.outRight}})
            for (std::size_t i = 0; i < a->size(); ++i)
            {
                shaped += (*a)[i] != (*b)[i] ? 1 : 0;
                atCeiling += std::fabs((*a)[i]) >= ceiling ? 1 : 0;
                sum += static_cast<double>((*a)[i]) * (*a)[i];
                openSum += static_cast<double>((*b)[i]) * (*b)[i];
                peak = std::max(peak, static_cast<double>(std::fabs((*a)[i])));
                ++count;
            }
        // The level of the sounding part: the signal without its silence.
        const std::size_t sounding = 2 * (s.left.size() - kRate);
        const double rms = std::sqrt(sum / static_cast<double>(sounding));
        const double share = 100.0 * static_cast<double>(shaped) / static_cast<double>(count);
        EXPECT_LT(share, 0.1) << shaped << " of " << count << " samples";
        std::printf("[ %-18s ] peak %6.2f dBFS, RMS %6.2f dBFS, crest %5.2f dB, %lld samples (%.3f %%) shaped by the "
                    "limiter, %lld at its ceiling; without the ceiling RMS %6.2f dBFS\n",
                    s.name.c_str(), Db(peak), Db(rms), Db(peak / rms), static_cast<long long>(shaped), share,
                    static_cast<long long>(atCeiling), Db(std::sqrt(openSum / static_cast<double>(sounding))));
    }
}

TEST(CustomPluginDefaultSoundTest, NothingSwellsBeforeASoundStops)
{
    // The compressor looks ahead: its gain for a sample is computed before the sample leaves. The
    // peak of the last 20 ms before a sound stops stays within 1 dB of the sound's steady peak.
    constexpr std::size_t kTail = 960;
    constexpr double kMostDb = 1.0;
    for (const int32_t block : {512, 37})
    {
        // A steady sine at -20 dBFS for two seconds: its steady peak over the second before the end.
        {
            const std::vector<float> sine = Join(Sine(2 * kRate, 0.1, 48.0), std::vector<float>(kRate, 0.0f));
            YGlobalRandom::SetState(kSeed);
            YProductHost host;
            host.Run(sine, sine, block);
            const std::size_t end = 2 * kRate + static_cast<std::size_t>(host.ReportedLatency());
            const double steady = Db(PeakOf(host, end - kRate, kRate - 2 * kTail));
            const double tail = Db(PeakOf(host, end - kTail, kTail));
            EXPECT_LE(tail - steady, kMostDb) << "sine, blocks of " << block;
            if (block == 512)
                std::printf("[ sine -20 dBFS     ] last 20 ms %+5.2f dB over the steady peak %6.2f dBFS\n", tail - steady,
                            steady);
        }
        // The demo's bursts: the last 20 ms of each (its fade-out included) against its peak from
        // 0.4 s to 0.775 s.
        std::vector<float> left, right;
        DemoMaterial(left, right);
        left.resize(left.size() + kRate, 0.0f);
        right.resize(right.size() + kRate, 0.0f);
        YGlobalRandom::SetState(kSeed);
        YProductHost host;
        host.Run(left, right, block);
        const std::size_t latency = static_cast<std::size_t>(host.ReportedLatency());
        for (std::size_t burst = 0; burst < 6; ++burst)
        {
            const std::size_t start = burst * (38400 + 19200) + latency;
            const double steady = Db(PeakOf(host, start + 19200, 18000));
            const double tail = Db(PeakOf(host, start + 38400 - kTail, kTail));
            EXPECT_LE(tail - steady, kMostDb) << "demo burst " << burst << ", blocks of " << block;
            if (block == 512)
                std::printf("[ demo burst %zu       ] last 20 ms %+5.2f dB over the steady peak %6.2f dBFS\n", burst,
                            tail - steady, steady);
        }
    }
}

TEST(CustomPluginDefaultSoundTest, AValueMovedWhileTheProductSleepsHoldsWhenSoundReturns)
{
    // After seconds of silence the product sleeps; "Squash" moved meanwhile holds from the first
    // sample of the sound that wakes it, as in a product that had it all along: the first 50 ms
    // after the silence, in 10 ms stretches, within 0.1 dB of that product's.
    constexpr int32_t kSquash = 8;
    const std::vector<float> noise = PinkNoise(kRate, -20.0, 99u), other = PinkNoise(kRate, -20.0, 98u);
    const std::vector<float> silence(4 * kRate, 0.0f);
    const std::vector<float> before = Join(noise, silence), after = Join(std::vector<float>(kRate / 2, 0.0f), other);
    const std::vector<float> beforeRight = Join(other, silence), afterRight = Join(std::vector<float>(kRate / 2, 0.0f), noise);
    YGlobalRandom::SetState(kSeed);
    YProductHost moved;
    moved.Run(before, beforeRight);
    moved.SetMacro(kSquash, 0.9);
    moved.Run(after, afterRight);
    YGlobalRandom::SetState(kSeed);
    YProductHost all;
    all.SetMacro(kSquash, 0.9);
    all.Run(before, beforeRight);
    all.Run(after, afterRight);
    const std::size_t start = kRate / 2 + static_cast<std::size_t>(moved.ReportedLatency());
    for (std::size_t from = start; from < start + 2400; from += 480)
    {
        const double a = Db(std::hypot(Rms(moved.outLeft, from, 480), Rms(moved.outRight, from, 480)));
        const double b = Db(std::hypot(Rms(all.outLeft, from, 480), Rms(all.outRight, from, 480)));
        EXPECT_NEAR(a, b, 0.1) << "from " << (from - start) << " samples after the sound returned";
    }
}

#include "modules/product/CustomPlugin.h"

#include "foundation/core/YGlobalRandom.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The product at its defaults, driven as a host drives it, keeps every sample within full scale:
// its safety limiter, after the whole chain and any oversampling, holds the float nearest
// -0.05 dBFS; and its compressor looks 20 ms ahead, which the host is told as latency, so that a
// sound starting after silence is not louder in its first 10 ms than once the compressor settled.

namespace
{

/// The modulator takes its seed from the global random state when the product is made: one fixed
/// state for every product of a comparison.
constexpr uint64_t kSeed = 0x5EEDu;

/// The ceiling: the single-precision value nearest -0.05 dBFS.
const float kCeiling = static_cast<float>(std::pow(10.0, -0.05 / 20.0));

struct Material
{
    const char* name;
    std::vector<float> left;
    std::vector<float> right;
};

/// What a user plays first: the demo, pink noise at -20 and -6 dBFS RMS starting at once (the
/// loud one peaks beyond full scale at the input), and one sample of 0.5 after silence.
std::vector<Material> Materials()
{
    std::vector<Material> all;
    Material demo{"demo", {}, {}};
    DemoMaterial(demo.left, demo.right);
    all.push_back(demo);
    for (const double rms : {-20.0, -6.0})
    {
        const std::vector<float> left = PinkNoise(3 * 48000, rms, 4242u), right = PinkNoise(3 * 48000, rms, 777u);
        all.push_back({rms < -10.0 ? "pink -20 dBFS RMS" : "pink -6 dBFS RMS", left, right});
    }
    std::vector<float> click(48000, 0.0f);
    click[24000] = 0.5f;
    all.push_back({"one sample of 0.5", click, click});
    return all;
}

/// RMS level of both channels of the output over [from, from + count), in dB.
double OutputDb(const YModuleHost& host, std::size_t from, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += static_cast<double>(host.outLeft[i]) * host.outLeft[i] + static_cast<double>(host.outRight[i]) * host.outRight[i];
    return 10.0 * std::log10(sum / static_cast<double>(2 * count));
}

float Peak(const YModuleHost& host)
{
    float peak = 0.0f;
    for (const std::vector<float>* channel : {&host.outLeft, &host.outRight})
        for (const float x : *channel)
            peak = std::max(peak, std::fabs(x));
    return peak;
}

} // namespace

TEST(CustomPluginFullScaleTest, TheDefaultsKeepEverySampleWithinFullScale)
{
    // Also with the oversampling a user may choose: the limiter works on what the downsampling
    // gives back at the host's rate.
    struct Run
    {
        int32_t block;
        int32_t oversampling;
    };
    for (const Material& m : Materials())
        for (const Run r : {Run{512, 1}, Run{37, 1}, Run{512, 2}, Run{100, 8}})
        {
            SCOPED_TRACE(std::string(m.name) + ", blocks of " + std::to_string(r.block) + ", oversampling " +
                         std::to_string(r.oversampling));
            YGlobalRandom::SetState(kSeed);
            YProductHost host;
            if (r.oversampling > 1)
            {
                ChooseOversampling(*host.product, r.oversampling);
                host.adapter.SetupPlugin(false);
            }
            host.Run(m.left, m.right, r.block);
            EXPECT_LE(Peak(host), kCeiling);
        }
}

TEST(CustomPluginFullScaleTest, TheCeilingIsTheSettingsOwnAndBelowItTheChainIsUnchanged)
{
    // The same material through the product at its defaults and through the chain without the
    // ceiling: where the chain stays below the ceiling the two are the same to the bit; where it
    // goes beyond, the output is the chain's signal through the safety limiter's law (a peak level
    // that follows every rise at once and falls back with a 10 ms time constant; a gain of ceiling /
    // level while the level is at or above the ceiling), computed here from that law.
    const double release = std::exp(-100.0 / YProductHost::kRate);
    const double ceiling = kCeiling;
    int64_t beyond = 0;
    for (const Material& m : Materials())
    {
        SCOPED_TRACE(m.name);
        // Each product lives its whole life from the same random state, so that both draw the
        // same values for their modulator.
        YGlobalRandom::SetState(kSeed);
        YProductHost limited;
        {
            YXMLNode document(nullptr, YString("Brenvaticasettings"));
            limited.product->StoreSettings(YStoreContext{YStoreContext::kSave, &document});
            ASSERT_TRUE(document.HasAttribute(YXMLAttributeKey::FromLiteral("Limiter"))) << "the product's own setting";
            EXPECT_EQ(document.GetAttribute().GetInt(), 1);
        }
        SetCeiling(limited, true);
        limited.Run(m.left, m.right);
        YGlobalRandom::SetState(kSeed);
        YProductHost open;
        SetCeiling(open, false);
        open.Run(m.left, m.right);
        EXPECT_EQ(limited.ReportedLatency(), open.ReportedLatency()) << "the ceiling adds no latency";

        int64_t over = 0, touched = 0;
        for (const auto& [in, out] : {std::pair{&open.outLeft, &limited.outLeft}, std::pair{&open.outRight, &limited.outRight}})
        {
            double level = 0.0;
            for (std::size_t i = 0; i < in->size(); ++i)
            {
                const double x = (*in)[i];
                const double s = std::fabs(x);
                level = s > level ? s : s + (level - s) * release;
                if (level >= ceiling)
                {
                    // The product's ceiling at work.
                    ++touched;
                    over += s > 1.0 ? 1 : 0;
                    ASSERT_EQ((*out)[i], static_cast<float>(x * (ceiling / level))) << "sample " << i;
                }
                else
                {
                    ASSERT_EQ((*out)[i], (*in)[i]) << "sample " << i << ", below the ceiling";
                }
            }
        }
        beyond += over;
        std::printf("[ %-18s ] without the ceiling %6.2f dBFS peak, %lld samples beyond full scale; with it %6.2f dBFS, "
                    "%lld samples limited\n",
                    m.name, Db(Peak(open)), static_cast<long long>(over), Db(Peak(limited)), static_cast<long long>(touched));
    }
    // The defaults keep most material below the ceiling; a lone sample after silence (and pink
    // noise that peaks beyond full scale at the input) still meets it.
    EXPECT_GT(beyond, 0) << "without the ceiling the chain goes beyond full scale";
}

TEST(CustomPluginFullScaleTest, TheHostIsToldTheDelayAnImpulseTakes)
{
    // The balancer's look-ahead ("Seer" at its default, 12.5 ms) and the compressor's (20 ms) are
    // the product's latency; the ceiling adds none. An impulse after silence comes out exactly
    // that much later, at every block size and whether the ceiling shapes it or not.
    for (const float height : {0.5f, 0.002f})
        for (const int32_t block : {512, 100, 1})
        {
            SCOPED_TRACE("impulse of " + std::to_string(height) + ", blocks of " + std::to_string(block));
            YProductHost host;
            std::vector<float> click(48000, 0.0f);
            click[24000] = height;
            host.Run(click, click, block);
            const auto loudest = std::max_element(host.outLeft.begin(), host.outLeft.end(),
                                                  [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            const int32_t delay = static_cast<int32_t>(loudest - host.outLeft.begin()) - 24000;
            EXPECT_EQ(delay, host.ReportedLatency());
            EXPECT_EQ(host.ReportedLatency(), 600 + 960);
            EXPECT_LE(std::fabs(*loudest), kCeiling);
        }
}

TEST(CustomPluginFullScaleTest, TheCeilingHoldsForAnyOutputAndAfterAStateLoad)
{
    // States hold the macro controls' values, not the chain or its processing options: a state
    // saved with "Output" at its top, loaded by a product that is already playing, comes out as
    // loud as the ceiling lets it and no louder.
    constexpr int32_t kOutput = 13;
    std::vector<float> left, right;
    DemoMaterial(left, right);
    YProductHost source;
    source.SetMacro(kOutput, 1.0);
    source.Run(left, right);
    EXPECT_LE(Peak(source), kCeiling);
    const std::string chunk = source.Save();

    YProductHost target;
    target.Run(left, right);
    ASSERT_TRUE(target.Load(chunk));
    EXPECT_DOUBLE_EQ(target.Macro(kOutput).GetValue(), 1.0);
    target.Run(left, right);
    EXPECT_LE(Peak(target), kCeiling);
    EXPECT_GT(Peak(target), 0.99f * kCeiling);
}

TEST(CustomPluginFullScaleTest, ASoundAfterSilenceIsNoLouderAtItsOnsetThanOnceSettled)
{
    // At silence the compressor's gain is its full makeup; its followers bring it down as a sound
    // arrives, and its look-ahead lets them do so before the sound leaves. The first 10 ms of a
    // sound after silence come out at most 1 dB above the steady output.
    constexpr std::size_t kTen = 480, kSecond = 48000;
    constexpr double kMostDb = 1.0;

    // The demo: each burst's first 10 ms at full level (right after its 10 ms fade-in) against the
    // same burst from 0.4 s to 0.775 s. Its uniform noise is white: 10 ms hold a steady level.
    {
        std::vector<float> left, right;
        DemoMaterial(left, right);
        left.resize(left.size() + kSecond, 0.0f);
        right.resize(right.size() + kSecond, 0.0f);
        for (const int32_t block : {512, 37})
        {
            YGlobalRandom::SetState(kSeed);
            YProductHost host;
            host.Run(left, right, block);
            const std::size_t latency = static_cast<std::size_t>(host.ReportedLatency());
            for (std::size_t burst = 0; burst < 6; ++burst)
            {
                const std::size_t start = burst * (38400 + 19200) + latency;
                const double onset = OutputDb(host, start + kTen, kTen), steady = OutputDb(host, start + 19200, 18000);
                EXPECT_LE(onset - steady, kMostDb) << "demo burst " << burst << ", blocks of " << block;
                if (block == 512)
                    std::printf("[ demo burst %zu     ] onset %+5.2f dB over the steady %6.2f dBFS RMS\n", burst, onset - steady,
                                steady);
            }
        }
    }

    // Pink noise: 10 ms of it swing by more than a decibel around its level, and the compressor's
    // peak followers with them, so the same second of noise goes through the product twice: after
    // silence, and after a second of other pink noise at the same level, when the compressor is
    // settled. Over eight seeded noises, the power of the first 10 ms after silence against the
    // power of the same 10 ms once settled.
    for (const double rms : {-20.0, -6.0})
    {
        double onsetPower = 0.0, settledPower = 0.0;
        for (uint32_t seed = 1; seed <= 8; ++seed)
        {
            const std::vector<float> left = PinkNoise(kSecond, rms, seed), right = PinkNoise(kSecond, rms, seed + 100u);
            std::vector<float> settledLeft = PinkNoise(kSecond, rms, seed + 200u), settledRight = PinkNoise(kSecond, rms, seed + 300u);
            settledLeft.insert(settledLeft.end(), left.begin(), left.end());
            settledRight.insert(settledRight.end(), right.begin(), right.end());
            std::vector<float> onsetLeft = left, onsetRight = right;
            for (std::vector<float>* channel : {&onsetLeft, &onsetRight, &settledLeft, &settledRight})
                channel->resize(channel->size() + kSecond / 10, 0.0f);

            YGlobalRandom::SetState(kSeed);
            YProductHost afterSilence;
            afterSilence.Run(onsetLeft, onsetRight);
            YGlobalRandom::SetState(kSeed);
            YProductHost settled;
            settled.Run(settledLeft, settledRight);
            const std::size_t latency = static_cast<std::size_t>(afterSilence.ReportedLatency());
            ASSERT_EQ(static_cast<std::size_t>(settled.ReportedLatency()), latency);
            onsetPower += std::pow(10.0, OutputDb(afterSilence, latency, kTen) / 10.0);
            settledPower += std::pow(10.0, OutputDb(settled, kSecond + latency, kTen) / 10.0);
        }
        const double overshoot = 10.0 * std::log10(onsetPower / settledPower);
        EXPECT_LE(overshoot, kMostDb) << "pink noise at " << rms << " dBFS RMS";
        std::printf("[ pink %+4.0f dBFS RMS ] onset %+5.2f dB over the settled output\n", rms, overshoot);
    }
}

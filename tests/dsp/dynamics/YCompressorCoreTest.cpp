#include "dsp/dynamics/YCompressorCore.h"

#include "dsp/dynamics/YGainCurve.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;

double FromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

double ToDb(double level)
{
    return 20.0 * std::log10(level);
}

struct Engine
{
    YCompressorCore core;
    std::vector<YCompressorChannel> channels;

    explicit Engine(int32_t channelCount) : channels(static_cast<std::size_t>(channelCount))
    {
        core.Init();
        core.SetSampleRate(kRate);
        for (YCompressorChannel& c : channels)
            core.ResetChannel(c);
        core.m_keepLevel = true;
        core.m_keepGain = true;
    }

    void Update(YCompressorCoreSettings& settings)
    {
        settings.follower.sampleRate = kRate;
        core.Update(settings);
        for (YCompressorChannel& c : channels)
            core.ApplyToChannel(c);
    }

    void Run(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, int32_t block, bool gainOnly)
    {
        const int32_t n = static_cast<int32_t>(in[0].size());
        const std::size_t count = in.size();
        for (int32_t start = 0; start < n; start += block)
        {
            const int32_t m = std::min(block, n - start);
            std::vector<const float*> ip(count);
            std::vector<float*> op(count);
            for (std::size_t c = 0; c < count; ++c)
            {
                ip[c] = in[c].data() + start;
                op[c] = out[c].data() + start;
            }
            core.Process(ip.data(), op.data(), nullptr, m, static_cast<int32_t>(count), channels.data(), gainOnly);
        }
    }
};

std::vector<float> Sine(double amplitude, int32_t n, double frequency = 1000.0)
{
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * i / kRate));
    return x;
}

// True RMS over ten periods of the 1 kHz test sine: the detected level is the sine's RMS exactly.
void RmsFollower(YCompressorCoreSettings& s)
{
    s.follower.RMSLength = 0.01;
    s.follower.Attack = 0.001;
    s.follower.Release = 0.01;
}

// The RMS follower and one compressor above thresholdDb at the ratio, as an engine's update.
void RmsCompressor(Engine& e, YCompressorCoreSettings& s, double thresholdDb, double ratio)
{
    RmsFollower(s);
    YGainCurveProcessor p;
    p.threshold = FromDb(thresholdDb);
    p.ratio = ratio;
    BuildGainCurve(&p, 1, nullptr, s.curve, 0.0, true);
    e.Update(s);
}

struct CurveCase
{
    const char* name;
    bool compress;
    double thresholdDb;
    double ratio;
    bool gate;
    double levelDb;
    double expectedOutDb;
};

TEST(YCompressorCoreTest, StaticGainFollowsTheCurveInDecibels)
{
    const CurveCase cases[] = {
        {"compressor above", true, -20.0, 4.0, false, -8.0, -17.0},
        {"compressor far above", true, -20.0, 4.0, false, -2.0, -15.5},
        {"compressor below", true, -20.0, 4.0, false, -30.0, -30.0},
        {"expander below", false, -40.0, 2.0, false, -50.0, -60.0},
        {"expander above", false, -40.0, 2.0, false, -10.0, -10.0},
        {"gate in its slope", true, -20.0, 1.0, true, -55.0, -65.0},
        {"gate open", true, -20.0, 1.0, true, -40.0, -40.0},
    };
    for (const CurveCase& c : cases)
    {
        Engine e(1);
        YCompressorCoreSettings s;
        RmsFollower(s);
        s.curveDomain = kCurveLogarithm;
        YGainCurveProcessor p;
        p.threshold = FromDb(c.thresholdDb);
        p.ratio = c.ratio;
        p.compress = c.compress;
        // A limited range keeps the expander's lowest point above silence.
        p.range = c.compress ? 96.0 : 20.0;
        YGainCurveGate gate;
        gate.threshold = FromDb(-50.0);
        gate.width = 10.0;
        gate.floor = FromDb(-80.0);
        BuildGainCurve(&p, 1, c.gate ? &gate : nullptr, s.curve, 0.0, true);
        e.Update(s);
        // A sine of RMS level levelDb.
        std::vector<std::vector<float>> in{Sine(FromDb(c.levelDb) * std::sqrt(2.0), 24000)};
        std::vector<std::vector<float>> out{std::vector<float>(24000)};
        e.Run(in, out, 256, true);
        const double gainDb = ToDb(out[0].back());
        EXPECT_NEAR(gainDb, c.expectedOutDb - c.levelDb, 0.01) << c.name;
        EXPECT_NEAR(ToDb(e.channels[0].levelBuffer[255]), c.levelDb, 0.005) << c.name;
    }
}

TEST(YCompressorCoreTest, LinearDomainInterpolatesTheLinearPoints)
{
    Engine e(1);
    YCompressorCoreSettings s;
    RmsFollower(s);
    YGainCurveProcessor p;
    p.threshold = FromDb(-20.0);
    p.ratio = 2.0;
    BuildGainCurve(&p, 1, nullptr, s.curve, 0.0, true);
    YEnvelope copy = s.curve;
    e.Update(s);
    const double level = FromDb(-10.0);
    std::vector<std::vector<float>> in{Sine(level * std::sqrt(2.0), 24000)};
    std::vector<std::vector<float>> out{std::vector<float>(24000)};
    e.Run(in, out, 512, true);
    EXPECT_NEAR(ToDb(out[0].back()), ToDb(copy.Evaluate(level) / level), 0.01);
    EXPECT_NEAR(e.core.m_curveGain.Gain(level), copy.Evaluate(level) / level, 1e-9);
}

// The static curve of one compressor at -20 dB, ratio 4, end level 0 dB, with a knee, worked out by
// hand: in dB the breakpoints are (-140, -140), (-20, -20), (0, -15) and the top +64 dB on the last
// span's extension; the knee rounds the corner at the threshold over the interval whose half-width is
// the smaller half-distance to the neighbouring points (in the curve's domain) times the knee. The
// tangents of both spans cross at the threshold point, so the join is the quadratic Bezier curve from
// a over the threshold point to b, with x linear in its parameter.
struct KneeCurve
{
    double a, b, ya, yb, yq;
    double leftSlope, rightSlope, xq;

    double At(double x) const
    {
        if (x < a)
            return yq + (x - xq) * leftSlope;
        if (x >= b)
            return yq + (x - xq) * rightSlope;
        const double t = (x - a) / (b - a);
        return (1 - t) * (1 - t) * ya + 2 * t * (1 - t) * yq + t * t * yb;
    }
};

KneeCurve KneeOf(double xq, double yq, double xLeft, double xRight, double leftSlope, double rightSlope, double knee)
{
    const double d = std::min((xq - xLeft) / 2.0, (xRight - xq) / 2.0) * knee;
    KneeCurve k{};
    k.a = xq - d;
    k.b = xq + d;
    k.xq = xq;
    k.yq = yq;
    k.leftSlope = leftSlope;
    k.rightSlope = rightSlope;
    k.ya = yq - d * leftSlope;
    k.yb = yq + d * rightSlope;
    return k;
}

void BuildKneeSettings(YCompressorCoreSettings& s, double knee, int32_t domain)
{
    YGainCurveProcessor p;
    p.threshold = 0.1;
    p.ratio = 4.0;
    p.knee = knee;
    s.curveDomain = domain;
    BuildGainCurve(&p, 1, nullptr, s.curve, 0.0, true);
}

TEST(YCompressorCoreTest, TheKneeRoundsTheCurveBelowTheThreshold)
{
    for (int32_t domain : {kCurveLinear, kCurveLogarithm})
    {
        double out[2] = {};
        for (int32_t k = 0; k < 2; ++k)
        {
            Engine e(1);
            YCompressorCoreSettings s;
            BuildKneeSettings(s, k == 0 ? 0.0 : 1.0, domain);
            e.Update(s);
            out[k] = 0.1 * e.core.m_curveGain.Gain(0.1);
        }
        EXPECT_NEAR(out[0], 0.1, 1e-12) << domain;
        EXPECT_LT(out[1], 0.1 - 1e-3) << domain;
    }
}

TEST(YCompressorCoreTest, TheStaticCurveWithAKneeFollowsTheWorkedCurve)
{
    const double kFromDb = 0.11512925464970228;
    const double top = std::exp(-15.0 * kFromDb); // 0 dB in, -15 dB out
    const double levels[] = {0.001, 0.03, 0.05, 0.07, 0.09, 0.1, 0.11, 0.13, 0.149, 0.16, 0.3, 0.7, 1.0, 4.0};
    // Linear domain: the spans (0, 0)..(0.1, 0.1)..(1, top), knee 1.
    const KneeCurve linear = KneeOf(0.1, 0.1, 0.0, 1.0, 1.0, (top - 0.1) / 0.9, 1.0);
    // Logarithmic domain: the same points as natural logarithms (0 as 1e-30), slopes 1 and 1/4.
    const KneeCurve logarithmic = KneeOf(std::log(0.1), std::log(0.1), std::log(1e-30), 0.0, 1.0, 0.25, 1.0);
    for (int32_t domain : {kCurveLinear, kCurveLogarithm})
    {
        Engine e(1);
        YCompressorCoreSettings s;
        BuildKneeSettings(s, 1.0, domain);
        e.Update(s);
        for (double level : levels)
        {
            const double expected = domain == kCurveLinear ? linear.At(level) / level
                                                           : std::exp(logarithmic.At(std::log(level))) / level;
            // Beyond the top point at 1.0 the linear curve follows the span to +64 dB.
            if (domain == kCurveLinear && level > 1.0)
                continue;
            EXPECT_NEAR(e.core.m_curveGain.Gain(level), expected, 1e-9 * expected) << domain << " at " << level;
        }
    }
}

// Samples until the detected level of a step crosses 63.2 % of the way between its end values.
int32_t CrossingTime(double attack, double release, bool rising)
{
    Engine e(1);
    YCompressorCoreSettings s;
    s.follower.Attack = attack;
    s.follower.Release = release;
    BuildGainCurve(nullptr, 0, nullptr, s.curve, 0.0, true);
    e.Update(s);
    const int32_t n = 48000;
    const float a = rising ? 0.1f : 1.0f;
    const float b = rising ? 1.0f : 0.1f;
    std::vector<std::vector<float>> in{std::vector<float>(static_cast<std::size_t>(n), a)};
    std::vector<std::vector<float>> out{std::vector<float>(static_cast<std::size_t>(n))};
    e.Run(in, out, n, true);
    std::fill(in[0].begin(), in[0].end(), b);
    e.core.Process(std::vector<const float*>{in[0].data()}.data(), std::vector<float*>{out[0].data()}.data(), nullptr,
                   n, 1, e.channels.data(), true);
    const float target = a + (b - a) * 0.632f;
    const std::vector<float> level(e.channels[0].levelBuffer.begin(), e.channels[0].levelBuffer.end());
    for (int32_t i = 0; i < n; ++i)
        if (rising ? level[static_cast<std::size_t>(i)] >= target : level[static_cast<std::size_t>(i)] <= target)
            return i;
    return n;
}

TEST(YCompressorCoreTest, AttackAndReleaseTimesSetTheLevelsSpeed)
{
    const int32_t attack5 = CrossingTime(0.005, 0.1, true);
    const int32_t attack20 = CrossingTime(0.020, 0.1, true);
    const int32_t release50 = CrossingTime(0.001, 0.05, false);
    const int32_t release200 = CrossingTime(0.001, 0.2, false);
    // Within a factor of three of the time constant, and four times the time takes about four times as long.
    EXPECT_GT(attack5, 0.005 * kRate / 3);
    EXPECT_LT(attack5, 0.005 * kRate * 2);
    EXPECT_NEAR(static_cast<double>(attack20) / attack5, 4.0, 0.5);
    EXPECT_GT(release50, 0.05 * kRate / 3);
    EXPECT_LT(release50, 0.05 * kRate * 2);
    EXPECT_NEAR(static_cast<double>(release200) / release50, 4.0, 0.5);
}

// Detector levels of two DC channels (1.0 and 0.0) with instant peak detection and the given link.
std::vector<float> LinkedLevels(double link, int32_t& activeCount, bool& secondTouched)
{
    Engine e(2);
    e.core.m_linkChannels = link;
    YCompressorCoreSettings s;
    s.follower.Attack = 0.0;
    s.follower.Release = 0.0;
    s.detectorGain = 0.5;
    BuildGainCurve(nullptr, 0, nullptr, s.curve, 0.0, true);
    e.Update(s);
    std::vector<std::vector<float>> in{std::vector<float>(64, 1.0f), std::vector<float>(64, 0.0f)};
    std::vector<std::vector<float>> out{std::vector<float>(64), std::vector<float>(64)};
    e.Run(in, out, 64, false);
    activeCount = e.core.m_activeChannelCount;
    secondTouched = e.channels[1].levelBuffer.Count() > 0;
    std::vector<float> r{e.channels[0].levelBuffer[63]};
    if (secondTouched)
        r.push_back(e.channels[1].levelBuffer[63]);
    return r;
}

TEST(YCompressorCoreTest, ChannelLinkingMixesTheDetectorPowers)
{
    int32_t active = 0;
    bool second = false;
    // Fully linked: the mean power of both detectors times detectorGain^2, one record.
    std::vector<float> l = LinkedLevels(1.0, active, second);
    EXPECT_EQ(active, 1);
    EXPECT_FALSE(second);
    EXPECT_NEAR(l[0], std::sqrt(0.25 * 0.5), 1e-6);
    // Half linked: 0.75 of the own power and 0.25 of the other's.
    l = LinkedLevels(0.5, active, second);
    EXPECT_EQ(active, 2);
    ASSERT_TRUE(second);
    EXPECT_NEAR(l[0], std::sqrt(0.25 * 0.75), 1e-6);
    EXPECT_NEAR(l[1], std::sqrt(0.25 * 0.25), 1e-6);
    // Unlinked: each channel alone; the silent one sits at the level floor.
    l = LinkedLevels(0.0, active, second);
    EXPECT_EQ(active, 2);
    EXPECT_NEAR(l[0], 0.5, 1e-6);
    EXPECT_LT(l[1], 1e-6);
}

TEST(YCompressorCoreTest, LinkedChannelsShareOneGain)
{
    Engine e(2);
    YCompressorCoreSettings s;
    RmsCompressor(e, s, -30.0, 3.0);
    std::vector<std::vector<float>> in{Sine(0.5, 4800), Sine(0.1, 4800, 300.0)};
    std::vector<std::vector<float>> out{std::vector<float>(4800), std::vector<float>(4800)};
    e.Run(in, out, 480, true);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_LT(out[0].back(), 0.9f);
}

struct LookAheadRun
{
    std::vector<float> output;
    std::vector<float> gain;
};

// A compressor with a 64-sample look-ahead on a two-channel burst. inPlace runs with two distinct
// pointer arrays over the same buffers.
LookAheadRun RunLookAhead(bool inPlace, bool gainOnly)
{
    Engine e(2);
    e.core.m_lookAheadDelay = 64;
    e.core.m_sideChainFilter.m_gain = 0.0; // no filtering: the detector is the input itself
    e.core.m_linkChannels = 0.0;
    YCompressorCoreSettings s;
    s.follower.Attack = 0.0005;
    s.follower.Release = 0.005;
    YGainCurveProcessor p;
    p.threshold = FromDb(-20.0);
    p.ratio = 4.0;
    BuildGainCurve(&p, 1, nullptr, s.curve, 0.0, true);
    e.Update(s);
    const int32_t n = 2048;
    std::vector<std::vector<float>> in{Sine(0.01, n), Sine(0.01, n)};
    for (int32_t i = 700; i < 1400; ++i)
    {
        in[0][static_cast<std::size_t>(i)] *= 80.0f;
        in[1][static_cast<std::size_t>(i)] *= 40.0f;
    }
    std::vector<std::vector<float>> out{std::vector<float>(n), std::vector<float>(n)};
    for (int32_t start = 0; start < n; start += 256)
    {
        std::vector<std::vector<float>>& target = inPlace ? in : out;
        const float* ip[2] = {in[0].data() + start, in[1].data() + start};
        float* op[2] = {target[0].data() + start, target[1].data() + start};
        e.core.Process(ip, op, nullptr, 256, 2, e.channels.data(), gainOnly);
    }
    LookAheadRun r;
    r.output = inPlace ? in[0] : out[0];
    r.gain.assign(e.channels[0].gainBuffer.begin(), e.channels[0].gainBuffer.end());
    return r;
}

TEST(YCompressorCoreTest, LookAheadDelaysTheAudioAgainstItsGain)
{
    const LookAheadRun gains = RunLookAhead(false, true);
    const LookAheadRun separate = RunLookAhead(false, false);
    const LookAheadRun inPlace = RunLookAhead(true, false);
    std::vector<float> input = Sine(0.01, 2048);
    for (int32_t i = 700; i < 1400; ++i)
        input[static_cast<std::size_t>(i)] *= 80.0f;
    for (int32_t i = 0; i < 2048; ++i)
    {
        const float delayed = i >= 64 ? input[static_cast<std::size_t>(i - 64)] : 0.0f;
        ASSERT_EQ(separate.output[static_cast<std::size_t>(i)], delayed * gains.output[static_cast<std::size_t>(i)]) << i;
    }
    // Distinct pointer arrays over the same buffers keep the look-ahead.
    EXPECT_EQ(inPlace.output, separate.output);
    // The burst is turned down before it arrives.
    EXPECT_LT(gains.output[700 + 63], 0.5f);
}

TEST(YCompressorCoreTest, WithLookAheadEveryLayoutGivesTheDelayedInputTimesTheGain)
{
    // Linked, unlinked and partly linked, with and without the follower (without it two channels
    // carry the same levels, so they share one gain), one to three channels, blocks shorter than
    // the look-ahead, crossing its ring's end and longer than it: separate outputs, in place and
    // the gain alone. Every output sample is the input of 64 samples before times the gain, bit for
    // bit; in place and separate give the same outputs, levels and gains.
    struct Case
    {
        double link;
        bool follower;
        int32_t channels;
        int32_t block;
    };
    std::vector<Case> cases;
    for (double link : {1.0, 0.0, 0.5})
        for (bool follower : {true, false})
            for (int32_t channels : {1, 2, 3})
                for (int32_t block : {32, 48, 100, 512})
                    cases.push_back({link, follower, channels, block});
    constexpr int32_t kDelay = 64;
    constexpr int32_t kLength = 3000;
    for (const Case& c : cases)
    {
        std::vector<std::vector<float>> results[3];
        std::vector<float> kept[3];
        std::vector<std::vector<float>> input;
        for (int32_t layout = 0; layout < 3; ++layout)
        {
            Engine e(c.channels);
            e.core.m_lookAheadDelay = kDelay;
            e.core.m_linkChannels = c.link;
            e.core.m_useFollower = c.follower;
            YCompressorCoreSettings s;
            RmsCompressor(e, s, -24.0, 4.0);
            std::vector<std::vector<float>> in;
            for (int32_t ch = 0; ch < c.channels; ++ch)
            {
                // Without the follower the detector is the level itself: the first two channels alike.
                const int32_t shape = c.follower ? ch : std::max(ch - 1, 0);
                in.push_back(Sine(0.6 - 0.2 * shape, kLength, 300.0 + 150.0 * shape));
                if (!c.follower)
                    for (float& x : in.back())
                        x = std::fabs(x);
            }
            input = in;
            std::vector<std::vector<float>> out(static_cast<std::size_t>(c.channels),
                                                std::vector<float>(static_cast<std::size_t>(kLength)));
            if (layout == 1)
            {
                e.Run(in, in, c.block, false);
                results[layout] = in;
            }
            else
            {
                e.Run(in, out, c.block, layout == 2);
                results[layout] = out;
            }
            for (const YCompressorChannel& channel : e.channels)
            {
                kept[layout].insert(kept[layout].end(), channel.levelBuffer.begin(), channel.levelBuffer.end());
                kept[layout].insert(kept[layout].end(), channel.gainBuffer.begin(), channel.gainBuffer.end());
            }
        }
        const std::string name = "link " + std::to_string(c.link) + (c.follower ? " follower " : " levels ") +
                                 std::to_string(c.channels) + " channels, blocks of " + std::to_string(c.block);
        ASSERT_EQ(results[1], results[0]) << name;
        ASSERT_EQ(kept[1], kept[0]) << name;
        for (std::size_t ch = 0; ch < results[0].size(); ++ch)
            for (std::size_t i = 0; i < static_cast<std::size_t>(kLength); ++i)
            {
                const float delayed = i >= kDelay ? input[ch][i - kDelay] : 0.0f;
                ASSERT_EQ(results[0][ch][i], delayed * results[2][ch][i]) << name << ", channel " << ch << ", " << i;
            }
        EXPECT_LT(*std::min_element(results[2][0].begin(), results[2][0].end()), 0.9f) << name;
    }
}

TEST(YCompressorCoreTest, TheKeptLevelIsTheFollowersInEveryCurveDomain)
{
    // A burst and a long release into silence, down to levels that the 1e-15 offset of the curve's
    // input would move: every domain keeps the follower's level itself, block by block.
    std::vector<float> kept[3];
    for (int32_t domain : {kCurveLinear, kCurveSquareRoot, kCurveLogarithm})
    {
        Engine e(1);
        YCompressorCoreSettings s;
        RmsFollower(s);
        s.follower.Release = 0.005;
        s.curveDomain = domain;
        YGainCurveProcessor p;
        p.threshold = FromDb(-24.0);
        p.ratio = 4.0;
        BuildGainCurve(&p, 1, nullptr, s.curve, 0.0, true);
        e.Update(s);
        std::vector<float> x = Sine(0.5, 12000);
        std::fill(x.begin() + 2000, x.end(), 0.0f);
        for (int32_t start = 0; start < 12000; start += 500)
        {
            const float* ip[1] = {x.data() + start};
            std::vector<float> out(500);
            float* op[1] = {out.data()};
            e.core.Process(ip, op, nullptr, 500, 1, e.channels.data(), true);
            kept[domain].insert(kept[domain].end(), e.channels[0].levelBuffer.begin(),
                                e.channels[0].levelBuffer.begin() + 500);
            ASSERT_EQ(kept[domain].back(), static_cast<float>(e.channels[0].follower.envelope)) << domain;
        }
    }
    EXPECT_LT(kept[kCurveLinear].back(), 1e-8f);
    EXPECT_GT(kept[kCurveLinear].back(), 0.0f);
    EXPECT_EQ(kept[kCurveSquareRoot], kept[kCurveLinear]);
    EXPECT_EQ(kept[kCurveLogarithm], kept[kCurveLinear]);
}

TEST(YCompressorCoreTest, WithoutLookAheadTheGainMultipliesTheInputInEveryBufferLayout)
{
    // Linked, unlinked and partly linked, the same blocks through separate output buffers, in place
    // and for the gain.
    for (double link : {1.0, 0.0, 0.5})
    {
        std::vector<std::vector<float>> results[3];
        for (int32_t layout = 0; layout < 3; ++layout)
        {
            Engine e(2);
            e.core.m_linkChannels = link;
            YCompressorCoreSettings s;
            RmsCompressor(e, s, -24.0, 4.0);
            std::vector<std::vector<float>> in{Sine(0.6, 3000), Sine(0.2, 3000, 450.0)};
            std::vector<std::vector<float>> out{std::vector<float>(3000), std::vector<float>(3000)};
            if (layout == 1)
            {
                e.Run(in, in, 512, false);
                results[layout] = in;
            }
            else
            {
                e.Run(in, out, 512, layout == 2);
                results[layout] = out;
            }
        }
        EXPECT_EQ(results[1], results[0]) << link;
        const std::vector<std::vector<float>> in{Sine(0.6, 3000), Sine(0.2, 3000, 450.0)};
        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < 3000; ++i)
                ASSERT_EQ(results[0][c][i], in[c][i] * results[2][c][i]) << link << " " << c << " " << i;
        EXPECT_LT(results[2][0].back(), 0.9f) << link;
    }
}

TEST(YCompressorCoreTest, DepthMakeupAndInversionScaleTheGain)
{
    struct Case
    {
        double depth, makeup, output;
        bool invert;
    };
    const Case cases[] = {{1.0, 1.0, 1.0, false}, {0.5, 1.0, 1.0, false}, {0.0, 1.0, 1.0, true},
                          {1.0, 2.0, 1.0, false}, {0.5, 2.0, 0.5, false}, {1.0, 1.0, 1.0, true}};
    // Curve gain at -10 dB RMS through a 2:1 compressor above -20 dB: -5 dB.
    const double curveGain = FromDb(-5.0);
    for (const Case& c : cases)
    {
        Engine e(1);
        YCompressorCoreSettings s;
        RmsFollower(s);
        s.curveDomain = kCurveLogarithm;
        s.depth = c.depth;
        s.makeupGain = c.makeup;
        s.outputGain = c.output;
        s.invert = c.invert;
        YGainCurveProcessor p;
        p.threshold = FromDb(-20.0);
        p.ratio = 2.0;
        BuildGainCurve(&p, 1, nullptr, s.curve, 0.0, true);
        e.Update(s);
        std::vector<std::vector<float>> in{Sine(FromDb(-10.0) * std::sqrt(2.0), 24000)};
        std::vector<std::vector<float>> out{std::vector<float>(24000)};
        e.Run(in, out, 256, true);
        const double scale = c.depth * c.makeup * c.output * (c.invert ? -1.0 : 1.0);
        EXPECT_NEAR(out[0].back(), 1.0 - c.depth + scale * curveGain, 2e-4) << c.depth << " " << c.makeup;
        EXPECT_NEAR(e.channels[0].gainBuffer[255], 1.0 - c.depth + c.depth * curveGain, 2e-4);
        EXPECT_NEAR(e.core.m_inverseOutputScale, 1.0 / (c.makeup * c.output), 1e-12);
    }
}

TEST(YCompressorCoreTest, CompensationAndZeroOutputAreGuarded)
{
    YCompressorCore core;
    YCompressorCoreSettings s;
    s.follower.sampleRate = kRate;
    s.compensation = 1.0;
    s.curve.AddPoint(YEnvelopePoint(0.0, 0.0));
    s.curve.AddPoint(YEnvelopePoint(1.0, 0.5));
    core.Update(s);
    EXPECT_NEAR(core.m_makeupGain, 2.0, 1e-12);

    YCompressorCoreSettings z;
    z.follower.sampleRate = kRate;
    z.outputGain = 0.0;
    z.curve.AddPoint(YEnvelopePoint(0.0, 0.0));
    z.curve.AddPoint(YEnvelopePoint(1.0, 1.0));
    core.Update(z);
    EXPECT_EQ(core.m_inverseOutputScale, 0.0);
    EXPECT_EQ(core.m_gainScale, 0.0);
}

TEST(YCompressorCoreTest, InactiveAndUnpreparedApplyOnlyTheStaticGain)
{
    Engine e(2);
    std::vector<std::vector<float>> in{Sine(0.5, 300), Sine(0.25, 300)};
    std::vector<std::vector<float>> out{std::vector<float>(300), std::vector<float>(300)};
    e.Run(in, out, 300, false);
    EXPECT_EQ(out, in);

    e.core.m_inactive = true;
    e.core.m_lookAheadDelay = 64;
    YCompressorCoreSettings s;
    s.depth = 0.5;
    s.makeupGain = 3.0;
    BuildGainCurve(nullptr, 0, nullptr, s.curve, 0.0, true);
    e.Update(s);
    EXPECT_FALSE(e.core.m_lookAheadActive);
    e.Run(in, out, 300, false);
    const float g0 = static_cast<float>(1.0 - 0.5 + 1.5);
    for (std::size_t i = 0; i < 300; ++i)
        EXPECT_EQ(out[1][i], in[1][i] * g0);
    EXPECT_EQ(e.core.m_activeChannelCount, 1);
    for (float g : e.channels[0].gainBuffer)
        EXPECT_EQ(g, 1.0f);
    EXPECT_TRUE(e.core.IsDecayed(2, e.channels.data()));
}

TEST(YCompressorCoreTest, IdleReleasesTowardSilence)
{
    Engine e(1);
    YCompressorCoreSettings s;
    s.follower.Release = 0.01;
    BuildGainCurve(nullptr, 0, nullptr, s.curve, 0.0, true);
    e.Update(s);
    std::vector<std::vector<float>> in{std::vector<float>(1000, 0.5f)};
    std::vector<std::vector<float>> out{std::vector<float>(1000)};
    e.Run(in, out, 1000, false);
    EXPECT_FALSE(e.core.IsDecayed(1, e.channels.data()));
    for (int32_t i = 0; i < 20; ++i)
        e.core.ProcessIdle(2000, 1, e.channels.data());
    EXPECT_TRUE(e.core.IsDecayed(1, e.channels.data()));
    EXPECT_EQ(e.channels[0].gainBuffer[1999], 1.0f);
}

TEST(YCompressorCoreTest, SerializeRoundTrips)
{
    YCompressorCore a;
    a.m_linkChannels = 0.25;
    a.m_lookAheadDelay = 32;
    a.m_trueRMS = false;
    a.m_sideChainPlay = true;
    a.m_sideChainFilter.m_enabled = true;
    YXMLNode node;
    a.Serialize(YStoreContext{YStoreContext::kSave, &node}, true);
    YCompressorCore b;
    b.Serialize(YStoreContext{0, &node}, true);
    EXPECT_EQ(b.m_linkChannels, 0.25);
    EXPECT_EQ(b.m_lookAheadDelay, 32);
    EXPECT_FALSE(b.m_trueRMS);
    EXPECT_FALSE(b.m_superFastAttack);
    EXPECT_TRUE(b.m_sideChainPlay);
    EXPECT_FALSE(b.m_sideChainSecondaryChannel);
    EXPECT_TRUE(b.m_sideChainFilter.m_enabled);

    YCompressorCore defaults;
    YXMLNode d;
    defaults.Serialize(YStoreContext{YStoreContext::kSave, &d}, true);
    EXPECT_EQ(d.GetAttributeCount(), 4);
}

} // namespace

namespace
{

// The curve of one compressor at -20 dB with ratio 4: 0.25 dB per dB above the threshold.
void CompressorCurve(YCompressorCoreSettings& s)
{
    YGainCurveProcessor p;
    p.threshold = FromDb(-20.0);
    p.ratio = 4.0;
    BuildGainCurve(&p, 1, nullptr, s.curve, 0.0, true);
}

} // namespace

TEST(YCompressorCoreTest, LinkedLookAheadKeepsEveryChannelDelayedAfterSyncAndReset)
{
    // Two channels fully linked with a look-ahead of 64; at depth 0 the gain is exactly 1, so the
    // outputs are the inputs delayed by 64 samples, whatever resets the detection in between.
    for (const bool resetFirst : {false, true})
    {
        Engine e(2);
        e.core.m_lookAheadDelay = 64;
        e.core.m_linkChannels = 1.0;
        YCompressorCoreSettings s;
        s.depth = 0.0;
        CompressorCurve(s);
        e.Update(s);
        e.core.SyncChannels(2, e.channels.data());
        if (resetFirst)
            for (YCompressorChannel& c : e.channels)
                e.core.ResetChannel(c);
        std::vector<std::vector<float>> in{std::vector<float>(256), std::vector<float>(256)};
        for (int32_t i = 0; i < 256; ++i)
        {
            in[0][static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(i + 1);
            in[1][static_cast<std::size_t>(i)] = -0.002f * static_cast<float>(i + 1);
        }
        std::vector<std::vector<float>> out{std::vector<float>(256, 9.0f), std::vector<float>(256, 9.0f)};
        e.Run(in, out, 256, false);
        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < 256; ++i)
                ASSERT_EQ(out[c][i], i < 64 ? 0.0f : in[c][i - 64]) << resetFirst << " channel " << c << " sample " << i;
    }
}

TEST(YCompressorCoreTest, NonFiniteDetectorSampleNeverSilencesTheCompressor)
{
    // Detection on the side chain: 0.5 with one NaN (then +Inf) at sample 10, then 2 s of 0.5.
    // The audio of 0.25 comes out finite everywhere and at the steady gain of a level of 0.5
    // through a compressor at -20 dB, ratio 4: 0.25 dB per dB above the threshold.
    for (const float bad : {std::nanf(""), INFINITY})
    {
        Engine e(1);
        e.core.m_sideChainSecondaryChannel = true;
        YCompressorCoreSettings s;
        s.curveDomain = kCurveLogarithm;
        CompressorCurve(s);
        e.Update(s);
        const int32_t n = 512 + static_cast<int32_t>(2 * kRate);
        std::vector<float> side(static_cast<std::size_t>(n), 0.5f);
        side[10] = bad;
        std::vector<float> audio(static_cast<std::size_t>(n), 0.25f);
        std::vector<float> out(static_cast<std::size_t>(n));
        for (int32_t start = 0; start < n; start += 512)
        {
            const int32_t m = std::min(512, n - start);
            const float* ip[1] = {audio.data() + start};
            float* op[1] = {out.data() + start};
            const float* sp[1] = {side.data() + start};
            e.core.Process(ip, op, sp, m, 1, e.channels.data(), false);
        }
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); })) << bad;
        const double levelDb = ToDb(0.5);
        const double steadyGain = FromDb(-20.0 + (levelDb + 20.0) / 4.0 - levelDb);
        EXPECT_NEAR(out.back(), 0.25 * steadyGain, 1e-5) << bad;
        EXPECT_NEAR(e.channels[0].follower.envelope, 0.5, 1e-5) << bad;
    }
}

TEST(YCompressorCoreTest, AnInfiniteOrNaNAudioSampleOfAnyChannelIsReportedUntilItHasLeftTheLookAhead)
{
    // Audio detection with a look-ahead of 64 in blocks of 32: one infinite or NaN sample in one
    // channel comes out 64 samples later. After every block whose outputs hold such a sample the
    // engine must say that they may; 256 samples after it has left, every output is finite again and
    // the engine says so. Every channel of two or three, unlinked, partly linked and fully linked.
    constexpr int32_t kBlock = 32;
    constexpr int32_t kFrames = 1024;
    constexpr int32_t kAt = 300;
    for (const double link : {0.0, 0.5, 1.0})
        for (const int32_t channelCount : {2, 3})
            for (int32_t bad = 0; bad < channelCount; ++bad)
                for (const float value : {std::nanf(""), INFINITY})
                {
                    Engine e(channelCount);
                    e.core.m_linkChannels = link;
                    e.core.m_lookAheadDelay = 64;
                    YCompressorCoreSettings s;
                    s.curveDomain = kCurveLogarithm;
                    CompressorCurve(s);
                    e.Update(s);
                    std::vector<std::vector<float>> in, out;
                    for (int32_t c = 0; c < channelCount; ++c)
                    {
                        in.push_back(Sine(0.3 + 0.1 * c, kFrames, 300.0 + 50.0 * c));
                        out.emplace_back(static_cast<std::size_t>(kFrames));
                    }
                    in[static_cast<std::size_t>(bad)][kAt] = value;
                    const std::string where = "link " + std::to_string(link) + ", " + std::to_string(channelCount) +
                                              " channels, bad in " + std::to_string(bad);
                    bool seen = false;
                    for (int32_t start = 0; start < kFrames; start += kBlock)
                    {
                        std::vector<const float*> ip;
                        std::vector<float*> op;
                        for (int32_t c = 0; c < channelCount; ++c)
                        {
                            ip.push_back(in[static_cast<std::size_t>(c)].data() + start);
                            op.push_back(out[static_cast<std::size_t>(c)].data() + start);
                        }
                        e.core.Process(ip.data(), op.data(), nullptr, kBlock, channelCount, e.channels.data(), false);
                        bool heldHere = false;
                        for (int32_t c = 0; c < channelCount; ++c)
                            for (int32_t i = 0; i < kBlock; ++i)
                                heldHere = heldHere || !std::isfinite(op[static_cast<std::size_t>(c)][i]);
                        seen = seen || heldHere;
                        if (heldHere)
                        {
                            ASSERT_TRUE(e.core.OutputsMayBeNonFinite()) << where << ", block at " << start;
                        }
                        if (start >= kAt + 64 + 256)
                        {
                            ASSERT_FALSE(heldHere) << where << ", block at " << start;
                            ASSERT_FALSE(e.core.OutputsMayBeNonFinite()) << where << ", block at " << start;
                        }
                    }
                    EXPECT_TRUE(seen) << where;
                }
}

TEST(YCompressorCoreTest, EveryOutputIsItsInputTimesTheGainForAnyChannelCountDomainAndBlock)
{
    // One to three linked channels and two unlinked ones, in every curve domain, in blocks shorter
    // and longer than the engine's scratch: the audio comes out as its input times the gain that
    // the same engine gives with gainOnly, exactly.
    struct Case
    {
        int32_t channels;
        double link;
    };
    for (const Case c : {Case{1, 1.0}, Case{2, 1.0}, Case{3, 1.0}, Case{2, 0.0}})
        for (int32_t domain : {kCurveLinear, kCurveSquareRoot, kCurveLogarithm})
            for (int32_t block : {700, 1500})
            {
                std::vector<std::vector<float>> results[2];
                std::vector<std::vector<float>> in;
                for (int32_t q = 0; q < c.channels; ++q)
                    in.push_back(Sine(0.7 - 0.2 * q, 4500, 300.0 + 170.0 * q));
                for (const bool gainOnly : {false, true})
                {
                    Engine e(c.channels);
                    e.core.m_linkChannels = c.link;
                    YCompressorCoreSettings s;
                    RmsFollower(s);
                    s.curveDomain = domain;
                    CompressorCurve(s);
                    e.Update(s);
                    std::vector<std::vector<float>> out(in.size(), std::vector<float>(4500, 7.0f));
                    e.Run(in, out, block, gainOnly);
                    results[gainOnly ? 1 : 0] = out;
                }
                for (std::size_t q = 0; q < in.size(); ++q)
                    for (std::size_t i = 0; i < 4500; ++i)
                        ASSERT_EQ(results[0][q][i], in[q][i] * results[1][q][i])
                            << c.channels << " " << c.link << " " << domain << " " << block << " " << q << " " << i;
                EXPECT_LT(results[1][0].back(), 0.9f);
            }
}

TEST(YCompressorCoreTest, EveryChannelIsProcessedBeyondSixtyFour)
{
    // 70 unlinked channels with the same sine: each gets the same gain, none keeps stale contents.
    const int32_t count = 70;
    Engine e(count);
    e.core.m_linkChannels = 0.0;
    YCompressorCoreSettings s;
    RmsFollower(s);
    s.curveDomain = kCurveLogarithm;
    CompressorCurve(s);
    e.Update(s);
    std::vector<std::vector<float>> in(static_cast<std::size_t>(count), Sine(0.5, 4800));
    std::vector<std::vector<float>> out(static_cast<std::size_t>(count), std::vector<float>(4800, 7.0f));
    e.Run(in, out, 480, true);
    const double levelDb = ToDb(0.5 / std::sqrt(2.0));
    for (std::size_t c = 0; c < out.size(); ++c)
    {
        EXPECT_EQ(out[c], out[0]) << c;
        EXPECT_NEAR(ToDb(out[c].back()), -20.0 + (levelDb + 20.0) / 4.0 - levelDb, 0.01) << c;
    }
}

TEST(YCompressorCoreTest, ChannelsWithTheSameLevelsShareTheirGainAsIfEachRanAlone)
{
    // An owner that gives the engine its levels (no follower of its own), unlinked: channels 0, 1
    // and 3 read the same levels (two of them from one buffer), channel 2 others, with a NaN among
    // both kinds. Every channel's audio, kept level and gain, level state and NaN report are those
    // of the same channel through an engine of one channel, in every curve domain and in blocks
    // shorter and longer than the engine's scratch.
    constexpr int32_t kChannels = 4;
    constexpr int32_t kFrames = 3000;
    std::vector<float> shared = Sine(0.4, kFrames, 310.0);
    std::vector<float> other = Sine(0.3, kFrames, 170.0);
    for (std::vector<float>* levels : {&shared, &other})
        for (float& v : *levels)
            v = std::fabs(v);
    shared[1700] = std::nanf("");
    other[900] = std::nanf("");
    std::vector<float> sharedCopy = shared;
    const float* levels[kChannels] = {shared.data(), sharedCopy.data(), other.data(), shared.data()};
    std::vector<std::vector<float>> audio;
    for (int32_t c = 0; c < kChannels; ++c)
        audio.push_back(Sine(0.6 - 0.1 * c, kFrames, 400.0 + 90.0 * c));
    auto prepare = [](Engine& e, int32_t domain) {
        e.core.m_linkChannels = 0.0;
        e.core.m_useFollower = false;
        e.core.m_sideChainSecondaryChannel = true;
        YCompressorCoreSettings s;
        s.curveDomain = domain;
        CompressorCurve(s);
        e.Update(s);
    };
    for (int32_t domain : {kCurveLinear, kCurveSquareRoot, kCurveLogarithm})
        for (int32_t block : {700, 1500})
        {
            Engine together(kChannels);
            prepare(together, domain);
            std::vector<std::unique_ptr<Engine>> alone;
            for (int32_t c = 0; c < kChannels; ++c)
            {
                alone.push_back(std::make_unique<Engine>(1));
                prepare(*alone.back(), domain);
            }
            for (int32_t start = 0; start < kFrames; start += block)
            {
                const int32_t m = std::min(block, kFrames - start);
                const float* in[kChannels];
                const float* side[kChannels];
                std::vector<std::vector<float>> out(kChannels, std::vector<float>(static_cast<std::size_t>(m)));
                float* op[kChannels];
                for (int32_t c = 0; c < kChannels; ++c)
                {
                    in[c] = audio[static_cast<std::size_t>(c)].data() + start;
                    side[c] = levels[c] + start;
                    op[c] = out[static_cast<std::size_t>(c)].data();
                }
                together.core.Process(in, op, side, m, kChannels, together.channels.data(), false);
                for (int32_t c = 0; c < kChannels; ++c)
                {
                    std::vector<float> single(static_cast<std::size_t>(m));
                    float* sp[1] = {single.data()};
                    Engine& e = *alone[static_cast<std::size_t>(c)];
                    e.core.Process(&in[c], sp, &side[c], m, 1, e.channels.data(), false);
                    const YCompressorChannel& a = together.channels[static_cast<std::size_t>(c)];
                    const YCompressorChannel& b = e.channels[0];
                    const std::string where = std::to_string(domain) + " " + std::to_string(block) + " " +
                                              std::to_string(start) + " channel " + std::to_string(c);
                    ASSERT_EQ(out[static_cast<std::size_t>(c)], single) << where;
                    ASSERT_TRUE(std::equal(b.levelBuffer.begin(), b.levelBuffer.begin() + m, a.levelBuffer.begin()))
                        << where;
                    ASSERT_TRUE(std::equal(b.gainBuffer.begin(), b.gainBuffer.begin() + m, a.gainBuffer.begin()))
                        << where;
                    ASSERT_EQ(a.follower.envelope, b.follower.envelope) << where;
                    ASSERT_EQ(a.follower.nonFinite, b.follower.nonFinite) << where;
                }
            }
            EXPECT_LT(together.channels[0].gainBuffer[0], 0.9f);
            EXPECT_NE(together.channels[2].gainBuffer[0], together.channels[0].gainBuffer[0]);
        }
}

TEST(YCompressorCoreTest, WithoutAFollowerTheLevelIsTheScaledDetectorHeldAtItsFloor)
{
    // Levels given by the owner, scaled by the detector gain (and averaged over linked channels),
    // an infinite or NaN one counted as silence, then held at 1e-15 from below: the kept level, the
    // level state and the NaN report, worked out here, in every curve domain, unlinked and linked,
    // in blocks of lengths that leave every tail of a four-value step.
    const float specials[] = {0.0f, -0.0f, -0.5f, 1e-20f, std::numeric_limits<float>::infinity(), std::nanf(""),
                              3e38f};
    for (int32_t domain : {kCurveLinear, kCurveSquareRoot, kCurveLogarithm})
        for (double link : {0.0, 1.0})
        {
            Engine e(2);
            e.core.m_linkChannels = link;
            e.core.m_useFollower = false;
            e.core.m_sideChainSecondaryChannel = true;
            YCompressorCoreSettings s;
            s.curveDomain = domain;
            s.detectorGain = 2.0;
            CompressorCurve(s);
            e.Update(s);
            std::vector<float> levels[2];
            for (int32_t c = 0; c < 2; ++c)
            {
                levels[c] = Sine(0.3 + 0.2 * c, 2000, 200.0 + 100.0 * c);
                for (std::size_t i = 0; i < levels[c].size(); ++i)
                    levels[c][i] = i % 37 == 5 ? specials[(i / 37 + c) % 7] : std::fabs(levels[c][i]);
            }
            int32_t start = 0;
            for (int32_t m : {1, 2, 3, 4, 5, 6, 7, 13, 250, 701})
            {
                const float* in[2] = {levels[0].data() + start, levels[1].data() + start};
                const float* side[2] = {in[0], in[1]};
                std::vector<float> out0(static_cast<std::size_t>(m)), out1(static_cast<std::size_t>(m));
                float* op[2] = {out0.data(), out1.data()};
                e.core.Process(in, op, side, m, 2, e.channels.data(), true);
                const int32_t channels = link == 1.0 ? 1 : 2;
                for (int32_t c = 0; c < channels; ++c)
                {
                    bool nonFinite = false;
                    for (int32_t i = 0; i < m; ++i)
                    {
                        float v = link == 1.0 ? (in[0][i] + in[1][i]) * 1.0f : in[c][i] * 2.0f;
                        if (!std::isfinite(v))
                        {
                            nonFinite = true;
                            v = 0.0f;
                        }
                        const float expected = v < 1e-15f ? 1e-15f : v;
                        ASSERT_EQ(e.channels[static_cast<std::size_t>(c)].levelBuffer[i], expected)
                            << domain << " " << link << " " << m << " " << c << " " << i;
                        if (i == m - 1)
                        {
                            EXPECT_EQ(e.channels[static_cast<std::size_t>(c)].follower.envelope, expected);
                        }
                    }
                    EXPECT_EQ(e.channels[static_cast<std::size_t>(c)].follower.nonFinite, nonFinite)
                        << domain << " " << link << " " << m << " " << c;
                }
                start += m;
            }
        }
}

TEST(YCompressorCoreTest, ALinkedPairAtUnityDetectorGainGivesTheBitsOfTheGeneralRoad)
{
    // A linked stereo pair at a detector gain of 1 against one at -1 with an output gain of -1
    // (the same powers and the same gain scale through the general road): noise with a NaN, an
    // infinity and a finite sample whose square is infinite, in every curve domain and in blocks
    // of 32 and 700. Audio, kept levels and gains, envelopes and NaN reports agree bit for bit.
    const int32_t n = 3000;
    std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<std::size_t>(n)));
    uint32_t state = 4242u;
    for (int32_t i = 0; i < n; ++i)
        for (std::vector<float>& channel : in)
        {
            state = state * 1664525u + 1013904223u;
            channel[static_cast<std::size_t>(i)] = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        }
    in[0][300] = std::nanf("");
    in[1][900] = std::numeric_limits<float>::infinity();
    in[0][1500] = 3e19f;
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (int32_t domain : {kCurveLinear, kCurveSquareRoot, kCurveLogarithm})
        for (int32_t block : {32, 700})
        {
            Engine unity(2);
            Engine general(2);
            for (Engine* e : {&unity, &general})
            {
                YCompressorCoreSettings s;
                s.curveDomain = domain;
                s.follower.Attack = 0.0005;
                s.follower.Release = 0.01;
                s.detectorGain = e == &unity ? 1.0 : -1.0;
                s.outputGain = e == &unity ? 1.0 : -1.0;
                CompressorCurve(s);
                e->Update(s);
            }
            std::vector<std::vector<float>> a(2, std::vector<float>(static_cast<std::size_t>(n)));
            std::vector<std::vector<float>> b = a;
            for (int32_t start = 0; start < n; start += block)
            {
                const int32_t m = std::min(block, n - start);
                const float* ip[2] = {in[0].data() + start, in[1].data() + start};
                float* ap[2] = {a[0].data() + start, a[1].data() + start};
                float* bp[2] = {b[0].data() + start, b[1].data() + start};
                unity.core.Process(ip, ap, nullptr, m, 2, unity.channels.data(), false);
                general.core.Process(ip, bp, nullptr, m, 2, general.channels.data(), false);
                const YCompressorChannel& x = unity.channels[0];
                const YCompressorChannel& y = general.channels[0];
                ASSERT_EQ(x.follower.nonFinite, y.follower.nonFinite) << domain << " " << block << " at " << start;
                ASSERT_EQ(x.follower.envelope, y.follower.envelope) << domain << " " << block << " at " << start;
                for (int32_t i = 0; i < m; ++i)
                {
                    ASSERT_EQ(bits(x.levelBuffer.Data()[i]), bits(y.levelBuffer.Data()[i])) << domain << " at " << start + i;
                    ASSERT_EQ(bits(x.gainBuffer.Data()[i]), bits(y.gainBuffer.Data()[i])) << domain << " at " << start + i;
                }
            }
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(bits(a[c][static_cast<std::size_t>(i)]), bits(b[c][static_cast<std::size_t>(i)]))
                        << domain << " " << block << " channel " << c << " at " << i;
            EXPECT_TRUE(std::isfinite(a[1][1000])) << "the detection starts over after the infinity";
        }
}

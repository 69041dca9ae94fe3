#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kSecond = 48000;

int32_t Blocks(double seconds)
{
    return static_cast<int32_t>(std::ceil(seconds * kSecond / 512));
}

// The default processor (threshold 0.25, -12.04 dB, 4 : 1) on a logarithmic curve.
const double kThreshold = ToDb(0.25);

void LogarithmicCurve(YCompressorModuleHost& host)
{
    host.Choose("General parameters - Mode", host.Module().m_shapeMode, "Logarithmic");
}

} // namespace

TEST(YMultiFollowerCompressorFollowersTest, CombiningEdgesOfDepthAndOfASilentFollower)
{
    // Follower 1 reads the input at level a, follower 2 the side chain at level d. Depth 0 leaves
    // the level as follower 1 made it under every operation; a silent follower divides
    // "Subtract (log)" by 1e-10, whose quotient is held at 1.
    const double a = 0.4;
    struct Case
    {
        const char* operation;
        double depth, d, level;
    };
    const Case cases[] = {
        {"Ratio", 0.0, 0.8, a},         {"Add", 0.0, 0.8, a},      {"Add (log)", 0.0, 0.8, a},
        {"Subtract", 0.0, 0.8, a},      {"Subtract (log)", 0.0, 0.8, a},
        {"Maximize", 0.0, 0.8, a},      {"Minimize", 0.0, 0.8, a},
        {"Subtract (log)", 0.5, 0.0, a + (1.0 - a) * 0.5},
        {"Subtract", 1.0, 0.8, 1e-15}, // floored: the curve's gain at silence
    };
    for (const Case& c : cases)
    {
        YCompressorModuleHost host;
        YMultiFollowerCompressorModule& m = host.Module();
        LogarithmicCurve(host);
        host.SetOn("Follower 2 - Follower 2", true);
        host.SetOn("Follower 2 - Side-chain", true);
        host.Choose("Follower 2 - Operation", m.m_followers[1].m_operation, c.operation);
        host.SetValue("Follower 2 - Depth", m.m_followers[1].m_depth, c.depth);
        const std::vector<float> out =
            host.Play(Blocks(1.0), [=](int64_t) { return static_cast<float>(a); },
                      [=](int64_t) { return static_cast<float>(c.d); });
        const double expected = a * CompressorGain(c.level, kThreshold, 4.0);
        EXPECT_NEAR(out.back(), expected, 2e-4) << c.operation << " depth " << c.depth << " d " << c.d;
    }
}

TEST(YMultiFollowerCompressorFollowersTest, SideChainFollowerHearsTheInputGainAsAConstantFactor)
{
    // Input gain 6 dB: the audio is raised by it, and a side-chain follower's source too, so the
    // level of the side chain's 0.4 is 0.4 x 2 (6 dB, 1.9953).
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    LogarithmicCurve(host);
    host.SetValue("General parameters - Input gain", m.m_gainIn, 6.0);
    host.SetOn("Follower 1 - Side-chain", true);
    const std::vector<float> out =
        host.Play(Blocks(1.0), [](int64_t) { return 0.1f; }, [](int64_t) { return 0.4f; });
    const double g = FromDb(6.0);
    EXPECT_NEAR(out.back(), 0.1 * g * CompressorGain(0.4 * g, kThreshold, 4.0), 2e-5);
}

TEST(YMultiFollowerCompressorFollowersTest, DelayShiftsTheLevelNotTheAudio)
{
    // A step from 0.1 to 0.8: with a follower delay of 10 ms the gain of every sample is the gain
    // the undelayed module gave 480 samples earlier, while the audio itself keeps its time.
    const int64_t step = kSecond / 4;
    auto signal = [=](int64_t t) { return t >= step ? 0.8f : 0.1f; };
    auto run = [&](double delay) {
        YCompressorModuleHost host;
        LogarithmicCurve(host);
        host.SetValue("Follower 1 - Delay", host.Module().m_followers[0].m_delay, delay);
        return host.Play(Blocks(0.6), signal);
    };
    const std::vector<float> plain = run(0.0);
    const std::vector<float> delayed = run(0.01);
    constexpr int64_t kShift = 480;
    EXPECT_FLOAT_EQ(delayed[static_cast<std::size_t>(step)], 0.8f) << "the level has not arrived yet";
    for (int64_t t = step - 100; t < step + 4000; ++t)
    {
        const double gain = delayed[static_cast<std::size_t>(t)] / signal(t);
        const double earlier = plain[static_cast<std::size_t>(t - kShift)] / signal(t - kShift);
        ASSERT_NEAR(gain, earlier, 1e-5) << t;
    }
    // A delay below half a sample is none.
    const std::vector<float> tiny = run(0.4 / kSecond);
    for (int64_t t = step; t < step + 100; ++t)
        ASSERT_EQ(tiny[static_cast<std::size_t>(t)], plain[static_cast<std::size_t>(t)]) << t;
}

TEST(YMultiFollowerCompressorFollowersTest, DecayedWhenNoFollowerRunsOrAllHaveFallenSilent)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    host.Play(Blocks(0.2), [](int64_t) { return 0.5f; });
    host.Play(Blocks(2.0), [](int64_t) { return 0.0f; });
    m.IsDecayed();
    EXPECT_TRUE(m.IsDecayed()) << "two seconds of silence after a release of 100 ms";

    YCompressorModuleHost none;
    none.SetOn("Follower 1 - Follower 1", false);
    none.Play(Blocks(0.2), [](int64_t) { return 0.5f; });
    EXPECT_TRUE(none.Module().IsDecayed());
}

TEST(YMultiFollowerCompressorFollowersTest, AFollowerSettingMovedWhileAudioRunsIsHeardFromItsSample)
{
    // Noise in blocks of 100. A follower's release-time mode, attack or release moved by a host
    // value between blocks (heard from the next block), or the release-time mode moved in the
    // editor (a point 20 ms into the audio, inside a block), leaves every sample before its point
    // as a module that kept the old setting gives it and is heard within 100 samples from it.
    auto noise = [](int64_t t) {
        uint32_t h = static_cast<uint32_t>(t) * 2654435761u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return (static_cast<float>(h >> 8) / 16777216.0f - 0.5f) * (t % 3000 < 1500 ? 1.2f : 0.3f);
    };
    constexpr int32_t kFrames = 100;
    constexpr int32_t kBefore = 6;
    constexpr int64_t kEditorOffset = 960;
    struct Case
    {
        const char* name;
        double value;
        bool editor;
    };
    const Case cases[] = {
        {"Follower 1 - Release mode", 1.0 / 5.0, false},
        {"Follower 1 - Release", 0.05, false},
        {"Follower 1 - Attack", 0.3, false},
        {"Follower 1 - Release mode", 1.0, true},
    };
    for (const Case& c : cases)
    {
        YCompressorModuleHost moved(kFrames);
        YCompressorModuleHost kept(kFrames);
        std::vector<float> a = moved.Play(kBefore, noise);
        std::vector<float> k = kept.Play(kBefore, noise);
        const int32_t index = moved.Index(c.name);
        ASSERT_GE(index, 0) << c.name;
        int64_t point = static_cast<int64_t>(kBefore) * kFrames;
        if (c.editor)
        {
            moved.plugin->SetParameterValue(index, c.value);
            point += kEditorOffset;
        }
        else
            moved.plugin->SetParameterFromHost(0, index, c.value);
        auto later = [&](int64_t t) { return noise(t + static_cast<int64_t>(kBefore) * kFrames); };
        const std::vector<float> a2 = moved.Play(20, later);
        const std::vector<float> k2 = kept.Play(20, later);
        a.insert(a.end(), a2.begin(), a2.end());
        k.insert(k.end(), k2.begin(), k2.end());
        std::size_t first = 0;
        while (first < a.size() && std::bit_cast<uint32_t>(a[first]) == std::bit_cast<uint32_t>(k[first]))
            ++first;
        EXPECT_GE(static_cast<int64_t>(first), point) << c.name << (c.editor ? " (editor)" : "");
        EXPECT_LT(static_cast<int64_t>(first), point + kFrames) << c.name << (c.editor ? " (editor)" : "");
    }
}

TEST(YMultiFollowerCompressorFollowersTest, EachChannelGetsTheGainOfItsOwnLevelWhateverTheLinkingDoes)
{
    // Two channels of unlike noise. The host moves the followers' linking, their delay or a second
    // follower between blocks. Every sample is checked against a twin: a mirror host fed the
    // channels the other way round gives the same bits in the other channel wherever the past of
    // both channels is alike. A link moved to or from 100% carries the first channel's envelope
    // over, so those sessions are checked against a host whose extra unlinked follower adds its
    // level at depth 0. A host that starts mono and turns stereo is checked the same way.
    // Noise whose linked powers do not depend on the channels' order (CoarseBurstNoise).
    const auto noise = CoarseBurstNoise;
    constexpr int32_t kFrames = 64;
    constexpr int32_t kBlocks = 16;
    constexpr int32_t kMoveAt = 6;
    enum Twin
    {
        kMirror,
        kNeutralFollower
    };
    struct Setting
    {
        int32_t follower;
        const char* name;
        double value;
    };
    struct Case
    {
        const char* name;
        std::vector<Setting> start, moved;
        Twin twin;
        bool monoFirst = false;
    };
    const Case cases[] = {
        {"unlinked, then delayed", {{0, "Link channels", 0.0}}, {{0, "Delay", 0.002}}, kMirror},
        {"partly linked, then delayed", {{0, "Link channels", 0.5}}, {{0, "Delay", 0.002}}, kMirror},
        {"linked, then unlinked", {}, {{0, "Link channels", 0.0}}, kNeutralFollower},
        {"linked beside an unlinked follower", {{1, "Link channels", 0.0}, {1, "Follower 2", 1.0}},
         {{1, "Depth", 0.3}}, kMirror},
        {"delayed and unlinked, then linked", {{0, "Delay", 0.002}, {0, "Link channels", 0.0}},
         {{0, "Link channels", 1.0}}, kNeutralFollower},
        {"linked, then delayed", {}, {{0, "Delay", 0.002}}, kMirror},
        {"a mono host, then stereo and linked", {}, {}, kMirror, true},
        {"a mono host, then stereo and unlinked", {{0, "Link channels", 0.0}}, {}, kMirror, true},
    };
    // A channel set-up starts every state over.
    auto setUp = [](YCompressorModuleHost& h, int32_t channels) {
        h.adapter.SetChannelCounts(channels, channels);
        h.adapter.SetupPlugin(false);
    };
    auto apply = [](YCompressorModuleHost& h, const std::vector<Setting>& settings) {
        for (const Setting& s : settings)
        {
            YCompressorFollower& f = h.Module().m_followers[s.follower];
            const std::string name = "Follower " + std::to_string(s.follower + 1) + " - " + s.name;
            const std::string what = s.name;
            if (what == "Link channels")
                h.SetValue(name, f.m_linkChannels, s.value);
            else if (what == "Delay")
                h.SetValue(name, f.m_delay, s.value);
            else if (what == "Depth")
                h.SetValue(name, f.m_depth, s.value);
            else
                h.SetOn(name, s.value != 0.0);
        }
    };
    for (const Case& c : cases)
    {
        YCompressorModuleHost host(kFrames);
        YCompressorModuleHost twin(kFrames);
        apply(host, c.start);
        apply(twin, c.start);
        if (c.twin == kNeutralFollower)
        {
            YCompressorFollower& f = twin.Module().m_followers[1];
            twin.SetOn("Follower 2 - Follower 2", true);
            twin.SetValue("Follower 2 - Link channels", f.m_linkChannels, 0.0);
            twin.Choose("Follower 2 - Operation", f.m_operation, "Add");
            twin.SetValue("Follower 2 - Depth", f.m_depth, 0.0);
        }
        if (c.monoFirst)
        {
            setUp(host, 1);
            setUp(twin, 1);
        }
        // The first sample that differs ends the case.
        auto session = [&]() {
            for (int32_t b = 0; b < kBlocks; ++b)
            {
                if (b == kMoveAt)
                {
                    apply(host, c.moved);
                    apply(twin, c.moved);
                    if (c.monoFirst)
                    {
                        setUp(host, 2);
                        setUp(twin, 2);
                    }
                }
                const bool mono = c.monoFirst && b < kMoveAt;
                const int32_t swap = c.twin == kMirror && !mono ? 1 : 0;
                for (int32_t i = 0; i < kFrames; ++i)
                {
                    const int64_t t = static_cast<int64_t>(b) * kFrames + i;
                    const auto u = static_cast<std::size_t>(i);
                    host.in[0][u] = noise(t, 0);
                    host.in[1][u] = noise(t, 1234);
                    twin.in[swap][u] = host.in[0][u];
                    twin.in[1 - swap][u] = host.in[1][u];
                }
                host.Run();
                twin.Run();
                for (int32_t ch = 0; ch < (mono ? 1 : 2); ++ch)
                    for (int32_t i = 0; i < kFrames; ++i)
                    {
                        const float mine = host.out[ch][static_cast<std::size_t>(i)];
                        const float other = twin.out[ch ^ swap][static_cast<std::size_t>(i)];
                        if (std::bit_cast<uint32_t>(mine) != std::bit_cast<uint32_t>(other))
                        {
                            ADD_FAILURE() << c.name << ", channel " << ch << ", block " << b << ", sample " << i
                                          << ": " << mine << " against " << other;
                            return;
                        }
                    }
            }
        };
        session();
    }
}

#include "plugin/YAudioPlugin.h"

#include "dsp/oversampling/YOversampler.h"
#include "midi/processor/YMIDINoteEvent.h"
#include "parameters/classes/YParameterGainSqrtRamped.h"
#include "plugin/engine/YSleepOnSilence.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace
{

/// A plug-in that multiplies every processed channel by its gain, ramped across each sub-block
/// from the previous gain as a gain parameter does, or by its automatable level parameter, and
/// records its sub-blocks and notes.
class GainPlugin : public YAudioPlugin
{
public:
    GainPlugin() : YAudioPlugin(YTestPlugin::Record()), level(YValueReference<double>(0.0), 0.0, 1.0) {}

    void DefineParameters() override
    {
        YAudioPlugin::DefineParameters();
        // Published to the host with the plug-in's own parameters.
        level.Init(this, YString("Level"), YString("Level"), YString());
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        subBlocks.push_back(frames);
        if (useLevel)
        {
            CopyInputsToOutputs(inputs, outputs, frames);
            ApplyGainParameter(level, outputs, frames, 1.0);
            return;
        }
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
        {
            for (int32_t i = 0; i < frames; ++i)
            {
                const float x = inputs ? inputs[c][i] : 0.0f;
                const double g = from + (gain - from) * i / frames;
                outputs[c][i] = override_ ? (c == 1 && ownRight ? right : value) : x * static_cast<float>(g);
            }
        }
        from = gain;
    }
    void ProcessNote(YMIDINoteEvent& event) override { notes.push_back(event.note); }
    int32_t GetLatency() override { return latency; }

    double gain = 2.0;
    double from = 2.0;
    bool override_ = false;
    float value = 0.0f;
    /// With override_: the second channel's value in place of value.
    bool ownRight = false;
    float right = 0.0f;
    int32_t latency = 0;
    bool useLevel = false;
    YParameterGainSqrtRamped level;
    std::vector<int32_t> subBlocks;
    std::vector<int> notes;
};

/// A stereo host around one plug-in: separate input and output blocks of a fixed length.
class Host
{
public:
    explicit Host(double rate = 48000.0, int32_t frames = 256, int32_t latency = 0, int32_t factor = 1,
                  bool limiter = false, int32_t mode = YAudioPlugin::kLeftRight)
        : frames(frames)
    {
        plugin = new GainPlugin;
        plugin->latency = latency;
        plugin->m_options.limiter = limiter ? 1 : 0;
        ChooseOversampling(*plugin, factor);
        plugin->m_channelModeSetting = mode;
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(rate);
        adapter.SetChannelCounts(2, 2);
        adapter.SetupPlugin(false);
        for (auto& channel : in)
            channel.assign(static_cast<std::size_t>(frames), 0.0f);
        for (auto& channel : out)
            channel.assign(static_cast<std::size_t>(frames), 0.0f);
    }

    /// Fills both inputs with the next block of the slow ramp the latency tests follow (blocks of
    /// 480), and appends it to history.
    void FillRamp(std::vector<float>& history)
    {
        const int32_t block = static_cast<int32_t>(history.size() / 480);
        for (int32_t ch = 0; ch < 2; ++ch)
            for (int32_t i = 0; i < 480; ++i)
                in[ch][static_cast<std::size_t>(i)] = 0.001f * static_cast<float>((block * 480 + i) % 997 + 1);
        history.insert(history.end(), in[0].begin(), in[0].begin() + 480);
    }

    /// Runs one block of the current inputs.
    void Run()
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, frames);
    }

    void Fill(float left, float right)
    {
        in[0].assign(in[0].size(), left);
        in[1].assign(in[1].size(), right);
    }

    YRecordingAdapter adapter;
    GainPlugin* plugin = nullptr;
    int32_t frames;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

const uint8_t kNoteOn60[4] = {0x90, 60, 100, 0};
const uint8_t kNoteOn61[4] = {0x90, 61, 100, 0};
const uint8_t kNoteOn62[4] = {0x90, 62, 100, 0};

} // namespace

TEST(YAudioPluginBlockTest, ProcessedBlockRunsThroughThePlugin)
{
    Host host;
    host.Fill(0.25f, -0.5f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 0.5f);
    EXPECT_FLOAT_EQ(host.out[1][255], -1.0f);
    EXPECT_FALSE(host.plugin->m_asleep);
    EXPECT_EQ(host.plugin->subBlocks, std::vector<int32_t>{256});
}

TEST(YAudioPluginBlockTest, NullFirstOutputReturnsAtOnce)
{
    Host host;
    host.Fill(0.25f, 0.25f);
    float* inputs[2] = {host.in[0].data(), host.in[1].data()};
    float* outputs[2] = {nullptr, host.out[1].data()};
    host.adapter.ProcessAudio(inputs, outputs, host.frames);
    EXPECT_TRUE(host.plugin->m_asleep);
    EXPECT_TRUE(host.plugin->subBlocks.empty());
}

TEST(YAudioPluginBlockTest, ExplodedInputChannelIsSilenced)
{
    Host host;
    host.Fill(0.1f, 0.1f);
    host.in[0][0] = 200000.0f;
    host.in[1][1] = 200000.0f;
    host.Run();
    // The plug-in reads silence in its place; the host's buffer stays as the host wrote it.
    EXPECT_EQ(host.in[0][0], 200000.0f);
    EXPECT_FLOAT_EQ(host.in[0][100], 0.1f);
    EXPECT_EQ(host.out[0][0], 0.0f);
    EXPECT_EQ(host.out[0][100], 0.0f);
    // Only the first sample is tested; the later spike is clamped on the way out.
    EXPECT_EQ(host.in[1][1], 200000.0f);
    EXPECT_FLOAT_EQ(host.out[1][0], 0.2f);
    EXPECT_EQ(host.out[1][1], 100000.0f);
}

TEST(YAudioPluginBlockTest, EachInputChannelIsReadAsTheHostGaveItOrAsSilence)
{
    // Blocks of a table in turn: each channel's first sample, whether the host names the
    // channel, and what the plug-in must read in its place (its own samples, the left channel's,
    // or silence). The rows after a completed or silenced block must read their own input again.
    enum Read { kOwn, kLeft, kSilence };
    struct Case
    {
        float first[2];
        bool named[2];
        Read read[2];
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float above = std::nextafter(100000.0f, inf);
    const Case cases[] = {
        {{0.1f, -0.1f}, {true, true}, {kOwn, kOwn}},
        {{100000.0f, -100000.0f}, {true, true}, {kOwn, kOwn}},
        {{above, 0.1f}, {true, true}, {kSilence, kOwn}},
        {{0.1f, -above}, {true, true}, {kOwn, kSilence}},
        {{0.1f, 0.1f}, {true, true}, {kOwn, kOwn}},
        {{nan, 0.1f}, {true, true}, {kSilence, kOwn}},
        {{0.1f, nan}, {true, true}, {kOwn, kSilence}},
        {{inf, -inf}, {true, true}, {kSilence, kSilence}},
        {{0.2f, 0.3f}, {true, true}, {kOwn, kOwn}},
        {{0.2f, 0.3f}, {true, false}, {kOwn, kLeft}},
        {{0.2f, 0.3f}, {true, true}, {kOwn, kOwn}},
        {{nan, 0.3f}, {true, false}, {kSilence, kSilence}},
        {{0.2f, 0.3f}, {false, true}, {kSilence, kSilence}},
        {{0.2f, 0.3f}, {true, true}, {kOwn, kOwn}},
    };
    Host host;
    for (int32_t row = 0; row < static_cast<int32_t>(std::size(cases)); ++row)
    {
        const Case& c = cases[row];
        for (int32_t ch = 0; ch < 2; ++ch)
            for (int32_t i = 0; i < host.frames; ++i)
                host.in[ch][static_cast<std::size_t>(i)] = i == 0 ? c.first[ch] : 0.001f * static_cast<float>(i * (ch + 1));
        float* inputs[2] = {c.named[0] ? host.in[0].data() : nullptr, c.named[1] ? host.in[1].data() : nullptr};
        const float* const given[2] = {inputs[0], inputs[1]};
        float* outputs[2] = {host.out[0].data(), host.out[1].data()};
        host.adapter.ProcessAudio(inputs, outputs, host.frames);
        EXPECT_EQ(inputs[0], given[0]) << row;
        EXPECT_EQ(inputs[1], given[1]) << row;
        for (int32_t ch = 0; ch < 2; ++ch)
            for (int32_t i = 0; i < host.frames; ++i)
            {
                const std::size_t at = static_cast<std::size_t>(i);
                const float read = c.read[ch] == kSilence ? 0.0f : host.in[c.read[ch] == kLeft ? 0 : ch][at];
                const float expected = std::clamp(read * 2.0f, -100000.0f, 100000.0f);
                ASSERT_EQ(host.out[ch][at], expected) << "row " << row << " channel " << ch << " sample " << i;
            }
    }
}

TEST(YAudioPluginBlockTest, OutputIsClampedAndNeverLeftNotANumber)
{
    Host host;
    host.plugin->override_ = true;
    const float values[] = {1e9f, -1e9f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const float expected[] = {100000.0f, -100000.0f, 100000.0f, 0.0f};
    host.Fill(0.1f, 0.1f);
    for (int i = 0; i < 4; ++i)
    {
        host.plugin->value = values[i];
        host.Run();
        EXPECT_EQ(host.out[0][7], expected[i]) << i;
        EXPECT_EQ(host.out[1][255], expected[i]) << i;
    }
}

TEST(YAudioPluginBlockTest, NotANumberInputLeavesNoNotANumber)
{
    Host host(48000.0, 256, 0, 1, true);
    host.Fill(0.1f, 0.1f);
    host.in[0][0] = std::numeric_limits<float>::quiet_NaN();
    host.in[1][5] = std::numeric_limits<float>::quiet_NaN();
    host.in[1][6] = -std::numeric_limits<float>::infinity();
    host.Run();
    for (int c = 0; c < 2; ++c)
        for (float x : host.out[c])
            EXPECT_FALSE(std::isnan(x));
    EXPECT_EQ(host.out[0][10], 0.0f);
    EXPECT_EQ(host.out[1][5], 0.0f);
    // The limiter's level memory is not poisoned: the next clean block passes at its gain.
    host.Fill(0.25f, 0.25f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][100], 0.5f);
    EXPECT_FLOAT_EQ(host.out[1][100], 0.5f);
}

TEST(YAudioPluginBlockTest, MusicalPositionMovesBackByTheLatency)
{
    Host host;
    host.adapter.m_reportedLatency = 512;
    YTransportInfo& transport = host.adapter.GetTransport();
    transport.tempo = 120.0;
    transport.position = 10.0;
    transport.numerator = 4;
    host.Fill(0.1f, 0.1f);
    host.Run();
    EXPECT_NEAR(host.plugin->GetTransport().position, 10.0 - 512.0 * 120.0 / 2880000.0, 1e-12);
    EXPECT_EQ(host.plugin->GetTransport().barStart, 8.0);
}

TEST(YAudioPluginBlockTest, TheBarStartFollowsAnyPositionTheHostGivesWithoutABarStart)
{
    // The host gives a tempo and a position but no bar start; the plug-in finds the bar's start
    // itself, through the latency shift or without one. Positions far beyond any count of quarter
    // notes still lie in a bar; an infinite one (given, or reached at an infinite tempo) lies in none.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double beyond = std::ldexp(1.0, 64);
    const struct
    {
        double tempo;
        double position;
        int32_t numerator;
        int32_t latency;
        double barStart;
    } rows[] = {
        {120.0, 10.5, 3, 0, 9.0},
        {120.0, 7.99, 4, 0, 4.0},
        {120.0, 10.0, 4, 512, 8.0},
        {120.0, beyond, 4, 0, beyond},
        {120.0, beyond, 4, 512, beyond},
        {120.0, 1e300, 4, 0, 1e300},
        {120.0, kInfinity, 4, 0, -1.0},
        {kInfinity, -1.0, 4, 0, -1.0},
    };
    for (const auto& row : rows)
    {
        Host host;
        host.adapter.m_reportedLatency = row.latency;
        YTransportInfo& transport = host.adapter.GetTransport();
        transport.tempo = row.tempo;
        transport.position = row.position;
        transport.numerator = row.numerator;
        host.Fill(0.1f, 0.1f);
        host.Run();
        EXPECT_EQ(host.plugin->GetTransport().barStart, row.barStart)
            << "tempo " << row.tempo << ", position " << row.position << ", latency " << row.latency;
        EXPECT_EQ(host.out[0][100], 0.2f);
    }
}

TEST(YAudioPluginBlockTest, PositionAdvancesWithoutTheHostAndJumpsAreFlagged)
{
    Host host(48000.0, 480);
    host.Fill(0.1f, 0.1f);
    host.Run();
    const double first = host.plugin->GetTransport().position;
    host.Run();
    EXPECT_NEAR(host.plugin->GetTransport().position - first, 0.02, 1e-12);
    EXPECT_EQ(host.plugin->GetTransport().flags & YTransportInfo::kPositionJumped, 0);

    YTransportInfo& transport = host.adapter.GetTransport();
    transport.position = 8.0;
    host.Run();
    transport.position = 16.0;
    host.Run();
    EXPECT_NE(host.plugin->GetTransport().flags & YTransportInfo::kPositionJumped, 0);
}

TEST(YAudioPluginBlockTest, TransportFlagsKeepTheHostsAndAddPlayingChangesAndPositionSteps)
{
    // Each row is one block: the host's position and flags, and the flags the plug-in's record
    // must hold after it. Bits the host sets beyond the three known ones are dropped.
    constexpr uint8_t kPlay = YTransportInfo::kPlaying;
    constexpr uint8_t kJump = YTransportInfo::kPositionJumped;
    constexpr uint8_t kChange = YTransportInfo::kTransportChanged;
    struct Row
    {
        double position;
        uint8_t host;
        uint8_t expected;
    };
    const Row rows[] = {
        {0.0, 0, 0},                               // the set-up's record: stopped at 0
        {0.5, kPlay, kPlay | kChange},             // starts playing
        {1.0, kPlay, kPlay},                       // plays on
        {1.5, kPlay | kChange, kPlay | kChange},   // the host's own change
        {2.0, kPlay | kJump, kPlay | kJump},       // the host's own jump
        {9.0, kPlay, kPlay | kJump},               // a step of seven quarter notes
        {7.5, kPlay, kPlay},                       // back by one and a half
        {4.0, kPlay, kPlay | kJump},               // back by three and a half
        {4.5, 0, kChange},                         // stops
        {4.5, 0x80 | 0x10, 0},                     // unknown bits only
        {4.5, 0xf0 | kPlay, kPlay | kChange},      // starts again, with unknown bits
        {20.0, 0x08, kJump | kChange},             // stops far away
        {20.0, kJump | kChange, kJump | kChange},  // both of the host's, stopped
    };
    Host host(48000.0, 64);
    host.Fill(0.1f, 0.1f);
    YTransportInfo& transport = host.adapter.GetTransport();
    transport.tempo = 120.0;
    int32_t block = 0;
    for (const Row& row : rows)
    {
        transport.position = row.position;
        transport.flags = row.host;
        host.Run();
        EXPECT_EQ(host.plugin->GetTransport().flags, row.expected) << "block " << block;
        ++block;
    }
}

TEST(YAudioPluginBlockTest, FallsAsleepAfterTwoSecondsOfSilenceAndWakesOnSound)
{
    Host host(44100.0, 4410);
    host.Fill(0.0f, 0.0f);
    host.Run();
    EXPECT_TRUE(host.plugin->m_asleep);
    EXPECT_TRUE(host.plugin->subBlocks.empty()); // a new instance sleeps until it hears something

    host.Fill(0.1f, 0.1f);
    host.Run();
    EXPECT_FALSE(host.plugin->m_asleep);
    EXPECT_EQ(host.plugin->m_silenceHold, 88200);

    host.Fill(0.0f, 0.0f);
    for (int block = 1; block < 20; ++block)
    {
        host.Run();
        EXPECT_FALSE(host.plugin->m_asleep) << block;
    }
    host.Run(); // the hold reaches 0 and the plug-in reports itself decayed
    EXPECT_TRUE(host.plugin->m_asleep);
    const std::size_t processed = host.plugin->subBlocks.size();
    host.out[0].assign(host.out[0].size(), 1.0f);
    host.Run();
    EXPECT_EQ(host.plugin->subBlocks.size(), processed);
    EXPECT_EQ(host.out[0][0], 0.0f);
    EXPECT_EQ(host.out[0][4409], 0.0f);

    // A scheduled note wakes it even in silence.
    host.plugin->ScheduleMIDIEvent(0, kNoteOn60);
    host.Run();
    EXPECT_FALSE(host.plugin->m_asleep);
    EXPECT_EQ(host.plugin->notes, std::vector<int>{60});
}

TEST(YAudioPluginBlockTest, AnOutputThatSoundsOverSilentInputKeepsThePluginAwake)
{
    // Each channel's output on its own, at the threshold and just below it, a NaN (silence once
    // clamped) and a sample beyond the output limit.
    struct Case
    {
        float left;
        float right;
        bool awake;
    };
    const Case cases[] = {
        {1e-8f, 0.0f, true},           {0.0f, -1e-8f, true}, {9.9e-9f, -9.9e-9f, false},
        {std::nanf(""), 0.0f, false}, {0.0f, 1e9f, true},
    };
    for (const Case& c : cases)
    {
        Host host(44100.0, 4410);
        host.Fill(0.1f, 0.1f);
        host.Run();
        ASSERT_FALSE(host.plugin->m_asleep);
        host.Fill(0.0f, 0.0f);
        host.plugin->override_ = true;
        host.plugin->value = c.left;
        host.plugin->ownRight = true;
        host.plugin->right = c.right;
        // Past the two seconds' hold and the decay test.
        for (int block = 0; block < 30; ++block)
            host.Run();
        EXPECT_EQ(!host.plugin->m_asleep, c.awake) << c.left << ", " << c.right;
    }
}

TEST(YAudioPluginBlockTest, TheSilenceHoldFollowsANewSampleRate)
{
    // Two seconds of silence at each rate the host sets: 20 blocks of 4410 at 44100 Hz, then 10 at
    // 22050 Hz, and 20 again back at 44100 Hz.
    Host host(44100.0, 4410);
    for (const double rate : {44100.0, 22050.0, 44100.0})
    {
        host.adapter.SetSampleRate(rate);
        host.adapter.SetupPlugin(false);
        host.Fill(0.1f, 0.1f);
        host.Run();
        ASSERT_FALSE(host.plugin->m_asleep) << rate;
        const int silentBlocks = static_cast<int>(std::lround(2.0 * rate)) / 4410;
        host.Fill(0.0f, 0.0f);
        for (int block = 1; block < silentBlocks; ++block)
        {
            host.Run();
            EXPECT_FALSE(host.plugin->m_asleep) << rate << " " << block;
        }
        host.Run();
        EXPECT_TRUE(host.plugin->m_asleep) << rate;
        const std::size_t processed = host.plugin->subBlocks.size();
        host.Run();
        EXPECT_EQ(host.plugin->subBlocks.size(), processed) << rate;
    }
}

TEST(YAudioPluginBlockTest, TheGlobalSwitchKeepsEveryPluginAwake)
{
    YSleepOnSilence::SetAllowed(false);
    Host host(44100.0, 4410);
    host.Fill(0.0f, 0.0f);
    for (int block = 0; block < 25; ++block)
    {
        const std::size_t before = host.plugin->subBlocks.size();
        host.Run();
        EXPECT_GT(host.plugin->subBlocks.size(), before) << "silence is processed too, block " << block;
    }
    EXPECT_FALSE(host.plugin->m_asleep);
    YSleepOnSilence::SetAllowed(true);
}

TEST(YAudioPluginBlockTest, BusyProcessingLockPassesTheInputThrough)
{
    Host host;
    host.Fill(0.3f, -0.4f);
    host.in[0][17] = 0.9f;
    {
        const YLockHolder busy(host.plugin->GetProcessingLock());
        host.Run();
    }
    EXPECT_EQ(host.out[0], host.in[0]);
    EXPECT_EQ(host.out[1], host.in[1]);
    EXPECT_TRUE(host.plugin->subBlocks.empty());
}

TEST(YAudioPluginBlockTest, SafetyLimiterHoldsTheCeilingAndRecovers)
{
    Host host(48000.0, 256, 0, 1, true);
    host.plugin->gain = 1.0;
    host.plugin->from = 1.0;
    for (int i = 0; i < 256; ++i)
    {
        host.in[0][static_cast<std::size_t>(i)] = (i / 8) % 2 ? 2.0f : -2.0f;
        host.in[1][static_cast<std::size_t>(i)] = 0.5f;
    }
    host.Run();
    for (int i = 0; i < 256; ++i)
        EXPECT_FLOAT_EQ(std::fabs(host.out[0][static_cast<std::size_t>(i)]), 0.99426007f) << i;
    EXPECT_FLOAT_EQ(host.out[1][0], 0.5f);

    host.Fill(0.5f, 0.5f);
    host.Run();
    const double release = std::exp(-100.0 / 48000.0);
    double level = 2.0;
    for (int i = 0; i < 256; ++i)
    {
        level = 0.5 + (level - 0.5) * release;
        const double gain = level >= 0.9942600727081299 ? 0.9942600727081299 / level : 1.0;
        EXPECT_FLOAT_EQ(host.out[0][static_cast<std::size_t>(i)], static_cast<float>(0.5 * gain)) << i;
    }
}

namespace
{

/// What a run of the limiter's law met: samples it held down, and falls of the level back below
/// the ceiling inside a block.
struct LimiterCounts
{
    int64_t limited = 0;
    int64_t falls = 0;
};

/// Runs input(channel, n) for the first `samples` samples through a host with the safety limiter
/// on, in blocks of `frames`, and checks every output sample against the limiter's law computed
/// here in double precision (a level that follows a rise at once and falls back with a 10 ms time
/// constant, left as it was by a non-finite sample; a gain of ceiling / level while the level is at
/// or above the ceiling), then the output clamp (NaN as 0, +-100000).
template <typename Input>
LimiterCounts ExpectLimiterLaw(int32_t frames, int32_t samples, const Input& input)
{
    Host host(48000.0, frames, 0, 1, true);
    host.plugin->gain = 1.0;
    host.plugin->from = 1.0;
    const double ceiling = 0.9942600727081299;
    const double release = std::exp(-100.0 / 48000.0);
    double level[2] = {0.0, 0.0};
    LimiterCounts counts;
    for (int32_t block = 0; block * frames < samples; ++block)
    {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                host.in[c][static_cast<std::size_t>(i)] = input(c, block * frames + i);
        host.Run();
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
            {
                const double x = host.in[c][static_cast<std::size_t>(i)];
                const double s = std::fabs(x);
                const bool held = level[c] >= ceiling;
                if (std::isfinite(s))
                    level[c] = s > level[c] ? s : s + (level[c] - s) * release;
                counts.falls += held && i > 0 && level[c] < ceiling ? 1 : 0;
                const double gain = level[c] >= ceiling ? ceiling / level[c] : 1.0;
                counts.limited += gain < 1.0 ? 1 : 0;
                float expected = static_cast<float>(x * gain);
                expected = std::isnan(expected) ? 0.0f : std::clamp(expected, -100000.0f, 100000.0f);
                if (host.out[c][static_cast<std::size_t>(i)] != expected)
                {
                    ADD_FAILURE() << frames << "-frame blocks, channel " << c << ", sample " << block * frames + i
                                  << ": " << host.out[c][static_cast<std::size_t>(i)] << " for " << expected;
                    return counts;
                }
            }
    }
    return counts;
}

} // namespace

TEST(YAudioPluginBlockTest, SafetyLimiterFollowsItsLawSampleForSample)
{
    // Quiet stretches, single peaks, bursts, a release that runs on into quiet samples and samples
    // right at the ceiling, in blocks of 100.
    const float atCeiling = static_cast<float>(0.9942600727081299);
    const auto input = [&](int32_t c, int32_t n) -> float {
        const double quiet = (c == 0 ? 0.3 : 0.6) * std::sin(0.05 * n);
        if (n == 150 || n == 1234)
            return c == 0 ? 1.7f : -3.0f; // single peaks
        if (n >= 700 && n < 705)
            return 1.2f; // a short burst whose release runs into the quiet samples after it
        if (n == 2000 || n == 2600)
            return c == 0 ? atCeiling : -atCeiling; // right at the ceiling
        if (n >= 3000 && n < 3300)
            return static_cast<float>(1.5 * std::sin(0.05 * n)); // a loud stretch
        return static_cast<float>(quiet);
    };
    EXPECT_GT(ExpectLimiterLaw(100, 4000, input).limited, 300);
}

TEST(YAudioPluginBlockTest, SafetyLimiterFollowsPeaksThatComeAndGoInsideOneBlock)
{
    // Peaks every 23 samples of heights that cross the ceiling, sit on it, or stay a float below
    // it, so the level rises and falls back below the ceiling many times inside one block, with
    // infinities, a NaN and one high peak whose release spans many of them, at several block
    // lengths.
    const float atCeiling = static_cast<float>(0.9942600727081299);
    const float peaks[] = {1.0f, atCeiling, std::nextafter(atCeiling, 0.0f), 1.01f, 0.9999f, 1.05f, -1.002f, 1.001f};
    const float inf = std::numeric_limits<float>::infinity();
    const auto input = [&](int32_t c, int32_t n) -> float {
        if (n == 777)
            return c == 0 ? inf : 0.5f;
        if (n == 1502)
            return std::numeric_limits<float>::quiet_NaN();
        if (n == 1503)
            return c == 0 ? 1.2f : -inf;
        if (n == 2000)
            return c == 0 ? 2.5f : -1.3f; // held across many peaks
        if (n % 23 == 5)
            return (c == 0 ? 1.0f : -1.0f) * peaks[(n / 23 + c) % 8];
        return static_cast<float>((c == 0 ? 0.4 : 0.7) * std::sin(0.031 * n));
    };
    for (const int32_t frames : {5, 32, 64, 100, 257})
    {
        const LimiterCounts counts = ExpectLimiterLaw(frames, 3000, input);
        EXPECT_GT(counts.limited, 200) << frames;
        EXPECT_GT(counts.falls, 100) << frames;
    }
}

TEST(YAudioPluginBlockTest, SmartBypassCrossfadesToTheLatencyAlignedInput)
{
    Host host(48000.0, 480, 64);
    ASSERT_EQ(host.plugin->m_reportedLatency, 64);
    std::vector<float> history;
    auto feed = [&](int block) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 480; ++i)
                host.in[c][static_cast<std::size_t>(i)] = 0.001f * static_cast<float>((block * 480 + i) % 997);
        history.insert(history.end(), host.in[0].begin(), host.in[0].end());
        host.Run();
    };
    feed(0);
    feed(1);
    host.plugin->SetBypass(true);
    feed(2);
    // The first sample of the fade is all processed signal, then the weight falls by 20 / rate.
    EXPECT_FLOAT_EQ(host.out[0][0], 2.0f * history[960]);
    const float w1 = 1.0f - static_cast<float>(20.0 / 48000.0);
    const float dry1 = history[961 - 64];
    EXPECT_NEAR(host.out[0][1], (2.0f * history[961] - dry1) * w1 + dry1, 1e-6);
    for (int block = 3; block < 9; ++block)
        feed(block);
    // 50 ms later the output is the input delayed by the latency, while the plug-in still runs.
    const std::size_t runs = host.plugin->subBlocks.size();
    feed(9);
    EXPECT_GT(host.plugin->subBlocks.size(), runs);
    for (int i = 0; i < 480; ++i)
        EXPECT_EQ(host.out[0][static_cast<std::size_t>(i)], history[static_cast<std::size_t>(9 * 480 + i - 64)]) << i;
}

// The bypass rings keep the input history whether a block fits before the ring's end, reaches
// across it, or is longer than the whole ring: the fade meets the input delayed by the latency from
// its first sample, and once settled the output is that input exactly.
TEST(YAudioPluginBlockTest, BypassRingsKeepTheHistoryForBlocksShorterAndLongerThanTheLatency)
{
    struct Case
    {
        int32_t latency;
        int32_t frames;
    };
    for (const Case c : {Case{700, 128}, Case{100, 32}, Case{97, 40}, Case{64, 480}})
    {
        SCOPED_TRACE(testing::Message() << "latency " << c.latency << ", blocks of " << c.frames);
        Host host(48000.0, c.frames, c.latency);
        ASSERT_EQ(host.plugin->m_reportedLatency, c.latency);
        std::vector<float> history;
        const auto feed = [&] {
            const int32_t start = static_cast<int32_t>(history.size());
            for (int32_t ch = 0; ch < 2; ++ch)
                for (int32_t i = 0; i < c.frames; ++i)
                    host.in[ch][static_cast<std::size_t>(i)] =
                        0.001f * static_cast<float>((start + i) % 997) * (ch == 0 ? 1.0f : -0.5f);
            history.insert(history.end(), host.in[0].begin(), host.in[0].end());
            host.Run();
        };
        const auto dry = [&](int32_t n) { return n >= c.latency ? history[static_cast<std::size_t>(n - c.latency)] : 0.0f; };
        // Past several turns of the longest ring.
        while (history.size() < 2000)
            feed();
        host.plugin->SetBypass(true);
        const int32_t first = static_cast<int32_t>(history.size());
        feed();
        // The fade's weight starts with all processed signal and falls by 20 / rate a sample, in
        // float steps.
        const float step = static_cast<float>(20.0 / 48000.0);
        float w = 1.0f;
        for (int32_t i = 0; i < c.frames; ++i)
        {
            const float x = history[static_cast<std::size_t>(first + i)];
            EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], (2.0f * x - dry(first + i)) * w + dry(first + i), 1e-6)
                << i;
            w = std::max(w - step, 0.0f);
        }
        // 50 ms later: the input delayed by the latency, sample for sample.
        while (static_cast<int32_t>(history.size()) < first + 2400 + c.frames)
            feed();
        feed();
        const int32_t last = static_cast<int32_t>(history.size()) - c.frames;
        for (int32_t i = 0; i < c.frames; ++i)
            ASSERT_EQ(host.out[0][static_cast<std::size_t>(i)], dry(last + i)) << i;
    }
}

// A set-up starts the latency-long buffers over from silence, whether it keeps their storage (the
// same latency again, as a load's set-up) or sizes them anew: nothing heard before it comes out
// after it. The bypass delays both channels by the latency, the left mode the right channel it
// passes by.
TEST(YAudioPluginBlockTest, ABypassFollowsALatencyThatMovesFromOrToNone)
{
    // The dry signal of a settled bypass is the input delayed by the latency: none while the
    // latency is none, and the rings' history once it has moved while audio runs.
    const struct
    {
        int32_t first;
        std::vector<int32_t> moves;
    } cases[] = {
        {0, {100, 0, 37, 0}},
        {64, {0, 200, 0}},
    };
    for (const auto& c : cases)
    {
        Host host(48000.0, 480, c.first);
        std::vector<float> history;
        const auto feed = [&] {
            host.FillRamp(history);
            host.Run();
        };
        const auto expectDelayedBy = [&](int32_t latency, const std::string& what) {
            const std::size_t start = history.size() - 480;
            for (int ch = 0; ch < 2; ++ch)
                for (std::size_t i = 0; i < 480; ++i)
                    ASSERT_EQ(host.out[ch][i], history[start + i - static_cast<std::size_t>(latency)])
                        << what << ", channel " << ch << ", frame " << i;
        };
        host.plugin->SetBypass(true);
        for (int block = 0; block < 8; ++block)
            feed();
        expectDelayedBy(c.first, "from " + std::to_string(c.first) + ", settled");
        for (const int32_t latency : c.moves)
        {
            host.plugin->latency = latency;
            host.plugin->m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
            feed();
            host.adapter.OnTimer();
            // The rings keep no history while there is no latency: the first block after a move
            // from none fills them.
            feed();
            feed();
            expectDelayedBy(latency, "from " + std::to_string(c.first) + ", moved to " + std::to_string(latency));
        }
    }
}

TEST(YAudioPluginBlockTest, ASetupStartsTheLatencyBuffersOverFromSilence)
{
    struct Case
    {
        int32_t mode;
        bool bypass;
        int32_t channel; // the one that comes out delayed, unprocessed
        int32_t latencyAfter;
    };
    const Case cases[] = {
        {YAudioPlugin::kLeftRight, true, 0, 64}, {YAudioPlugin::kLeftRight, true, 1, 64},
        {YAudioPlugin::kLeftRight, true, 0, 100}, {YAudioPlugin::kLeft, false, 1, 64},
        {YAudioPlugin::kLeft, false, 1, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", channel " << c.channel << ", latency 64 then "
                                        << c.latencyAfter);
        Host host(48000.0, 480, 64, 1, false, c.mode);
        if (c.bypass)
            host.plugin->SetBypass(true);
        std::vector<float> history;
        const auto feed = [&] {
            host.FillRamp(history);
            host.Run();
        };
        // Past the bypass fade: the channel is the input, the latency behind.
        for (int32_t block = 0; block < 8; ++block)
            feed();
        const std::size_t last = history.size() - 480;
        ASSERT_EQ(host.out[c.channel][100], history[last + 100 - 64]);

        host.plugin->latency = c.latencyAfter;
        host.adapter.SetupPlugin(false);
        ASSERT_EQ(host.plugin->m_reportedLatency, c.latencyAfter);
        const std::size_t start = history.size();
        feed();
        for (int32_t i = 0; i < 480; ++i)
        {
            const float expected = i < c.latencyAfter ? 0.0f : history[start + static_cast<std::size_t>(i - c.latencyAfter)];
            ASSERT_EQ(host.out[c.channel][static_cast<std::size_t>(i)], expected) << "sample " << i;
        }
    }
}

// A latency that moves while audio runs (as a module's look-ahead does) re-aligns the bypass in the
// block after the re-check, to the sample, without a heap call on the audio thread; a set-up
// holding the processing lock keeps the re-check armed instead of holding the block up, and a
// latency beyond the room the set-up left is still reported as it is, the rings held to the room
// until the interface's timer runs the set-up that makes more.
TEST(YAudioPluginBlockTest, AMovingLatencyRealignsTheBypassInPlace)
{
    Host host(48000.0, 480, 64);
    // The test plug-in's own record of its sub-blocks has its room already.
    host.plugin->subBlocks.reserve(1 << 12);
    std::vector<float> history;
    const auto feed = [&](int64_t* heapCalls) {
        host.FillRamp(history);
        YAllocationCounter counter;
        host.Run();
        if (heapCalls)
            *heapCalls += counter.HeapCalls();
    };
    const auto delayedBy = [&](int32_t latency) {
        const std::size_t start = history.size() - 480;
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < 480; ++i)
                if (host.out[c][i] != history[start + i - static_cast<std::size_t>(latency)])
                    return false;
        return true;
    };
    const auto move = [&](int32_t latency) {
        host.plugin->latency = latency;
        host.plugin->m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
    };
    host.plugin->SetBypass(true);
    for (int block = 0; block < 8; ++block)
        feed(nullptr);
    ASSERT_TRUE(delayedBy(64)) << "settled on the input 64 samples back";
    host.adapter.Take();

    for (const int32_t latency : {200, 10, 3000})
    {
        // The test host's record of the report has its room already.
        host.adapter.calls.reserve(8);
        move(latency);
        int64_t heapCalls = 0;
        feed(&heapCalls);
        // The block only marks the report; the interface's timer tells the host.
        EXPECT_TRUE(host.adapter.Take().empty()) << latency;
        EXPECT_EQ(host.adapter.GetLatencyRequest(), YAudioPluginInterface::kLatencyForce);
        host.adapter.OnTimer();
        EXPECT_EQ(host.adapter.Take(), std::vector<std::string>{"latency " + std::to_string(latency)});
        feed(&heapCalls);
        EXPECT_EQ(heapCalls, 0) << latency;
        EXPECT_TRUE(delayedBy(latency)) << "the block after the re-check reads " << latency << " samples back";
    }

    // The set-up's lock is busy at the re-check: the blocks run on and the lengths follow once it
    // is free.
    move(500);
    {
        YLockHolder setUp(host.plugin->GetProcessingLock());
        feed(nullptr);
        feed(nullptr);
    }
    EXPECT_EQ(host.plugin->m_bypassRings[0].length, 3000);
    // The passed-through blocks were not kept: two processed blocks later the rings read 500
    // samples of their own.
    for (int block = 0; block < 3; ++block)
        feed(nullptr);
    EXPECT_TRUE(delayedBy(500));

    // Beyond the room: the host hears the real latency; the rings hold what they can until the
    // timer's set-up, and then delay by all of it.
    const int32_t room = host.plugin->m_bypassRings[0].Capacity();
    EXPECT_GE(room, 64 + 4800);
    move(room + 100);
    host.adapter.Take();
    host.adapter.calls.reserve(8);
    int64_t heapCalls = 0;
    feed(&heapCalls);
    feed(&heapCalls);
    EXPECT_EQ(heapCalls, 0);
    EXPECT_TRUE(host.adapter.Take().empty());
    EXPECT_EQ(host.plugin->m_bypassRings[0].length, room);
    host.adapter.OnTimer();
    const std::vector<std::string> reports = host.adapter.Take();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "latency " + std::to_string(room + 100));
    EXPECT_EQ(host.plugin->m_bypassRings[0].length, room + 100);
    for (int block = 0; block < (room + 100) / 480 + 2; ++block)
        feed(nullptr);
    EXPECT_TRUE(delayedBy(room + 100));
}

TEST(YAudioPluginBlockTest, PlainBypassCopiesWithoutProcessing)
{
    Host host;
    host.plugin->m_options.smartBypass = 0;
    host.Fill(0.2f, 0.3f);
    host.Run();
    host.plugin->SetBypass(true);
    const std::size_t runs = host.plugin->subBlocks.size();
    host.Run();
    EXPECT_EQ(host.plugin->subBlocks.size(), runs);
    EXPECT_EQ(host.out[0], host.in[0]);
    EXPECT_EQ(host.out[1], host.in[1]);
}

TEST(YAudioPluginBlockTest, MIDIEventsCutTheBlockInOrder)
{
    Host host;
    host.Fill(0.1f, 0.1f);
    host.Run();
    host.plugin->subBlocks.clear();
    host.plugin->ScheduleMIDIEvent(100, kNoteOn60);
    host.plugin->ScheduleMIDIEvent(100, kNoteOn61);
    host.plugin->ScheduleMIDIEvent(40, kNoteOn62);
    host.plugin->ScheduleMIDIEvent(300, kNoteOn60);
    host.Run();
    EXPECT_EQ(host.plugin->subBlocks, (std::vector<int32_t>{40, 60, 156}));
    EXPECT_EQ(host.plugin->notes, (std::vector<int>{62, 60, 61}));
    ASSERT_EQ(host.plugin->GetMIDIEvents().Count(), 1);
    EXPECT_EQ(host.plugin->GetMIDIEvents()[0].offset, 44);
}

TEST(YAudioPluginBlockTest, AutomationIsSampleAccurate)
{
    Host host(48000.0, 128);
    host.Fill(0.5f, 0.5f);
    host.Run();
    host.plugin->subBlocks.clear();
    host.plugin->useLevel = true;
    const int32_t index = host.plugin->GetParameterIndex(&host.plugin->level);
    ASSERT_GE(index, 0);
    host.plugin->SetParameterFromHost(64, index, 1.0);
    host.Run();
    // The level rises from 0 to 1 over the first 64 samples and holds from the point on.
    EXPECT_EQ(host.plugin->subBlocks, (std::vector<int32_t>{64, 64}));
    EXPECT_EQ(host.out[0][0], 0.0f);
    EXPECT_FLOAT_EQ(host.out[0][32], 0.25f);
    EXPECT_FLOAT_EQ(host.out[0][63], 0.5f * 63.0f / 64.0f);
    EXPECT_EQ(host.out[0][64], 0.5f);
    EXPECT_EQ(host.out[1][127], 0.5f);
    EXPECT_EQ(host.plugin->GetAutomation().GetActiveCount(), 0);
}

TEST(YAudioPluginBlockTest, HostOffsetsCountHostSamplesUnderOversampling)
{
    struct Case
    {
        int32_t factor;
        bool hq;
        bool midi; ///< a MIDI note at the offset, else an automation point of the level
    };
    // A host offset of 100 lands at 100 x factor plus half the oversampler's latency at the
    // processing rate (factor x latency / 2, none without HQ), where the block is cut.
    const Case cases[] = {{1, false, true}, {4, false, true}, {4, true, true}, {4, false, false}, {2, true, false}};
    for (const Case& c : cases)
    {
        Host host(48000.0, 512, 0, c.factor);
        host.plugin->m_hqOversampling.SetNormalized(c.hq ? 1.0 : 0.0);
        host.adapter.SetupPlugin(false);
        host.Fill(0.1f, 0.1f);
        host.Run();
        host.Run();
        host.plugin->subBlocks.clear();
        const int32_t base = c.factor >= 2 ? c.factor * host.plugin->m_oversampler->GetLatency() / 2 : 0;
        EXPECT_EQ(base != 0, c.hq) << c.factor;
        if (c.midi)
            host.plugin->ScheduleMIDIEvent(100, kNoteOn60);
        else
            host.plugin->SetParameterFromHost(100, host.plugin->GetParameterIndex(&host.plugin->level), 1.0);
        host.Run();
        const int32_t cut = 100 * c.factor + base;
        ASSERT_LT(cut, 512 * c.factor) << c.factor;
        std::vector<int32_t> boundaries;
        int32_t sum = 0;
        for (const int32_t n : host.plugin->subBlocks)
            boundaries.push_back(sum += n);
        EXPECT_EQ(sum, 512 * c.factor) << c.factor;
        EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), cut), boundaries.end())
            << c.factor << " " << c.hq << " " << c.midi << " cut " << cut;
        if (!c.hq)
        {
            EXPECT_EQ(host.plugin->subBlocks[0], cut) << c.factor << " " << c.midi;
        }
    }
}

TEST(YAudioPluginBlockTest, ChannelModesChooseWhatTheEffectProcesses)
{
    struct Case
    {
        int32_t mode;
        float left;
        float right;
    };
    // Input left 0.5, right 0.25; the effect doubles what it processes.
    const Case cases[] = {
        {YAudioPlugin::kLeft, 1.0f, 0.25f},
        {YAudioPlugin::kRight, 0.5f, 0.5f},
        {YAudioPlugin::kMono, 0.875f, 0.625f},          // mid doubled, side kept
        {YAudioPlugin::kStereo, 0.625f, 0.125f},        // side doubled, mid kept
        {YAudioPlugin::kMonoStereo, 1.0f, 0.5f},
        {YAudioPlugin::kLeftRightNegated, 1.0f, -0.5f},
        {YAudioPlugin::kLeftZeroRight, 1.0f, 0.0f},
        {YAudioPlugin::kRightZeroLeft, 0.0f, 0.5f},
        {YAudioPlugin::kMonoZeroStereo, 0.75f, 0.75f},  // mid doubled, side zeroed
        {YAudioPlugin::kStereoZeroMono, 0.25f, -0.25f}, // side doubled, mid zeroed
    };
    for (const Case& c : cases)
    {
        Host host(48000.0, 64, 0, 1, false, c.mode);
        host.Fill(0.5f, 0.25f);
        host.Run();
        EXPECT_FLOAT_EQ(host.out[0][10], c.left) << c.mode;
        EXPECT_FLOAT_EQ(host.out[1][10], c.right) << c.mode;
        // The host's input buffers are never written.
        EXPECT_EQ(host.in[0][10], 0.5f) << c.mode;
        EXPECT_EQ(host.in[1][10], 0.25f) << c.mode;
    }
}

TEST(YAudioPluginBlockTest, InPlaceHostKeepsTheDrySignalForTheCrossfade)
{
    Host host(48000.0, 256);
    host.Fill(0.25f, 0.25f);
    host.Run();
    host.plugin->SetBypass(true);
    float* channels[2] = {host.in[0].data(), host.in[1].data()};
    host.adapter.ProcessAudio(channels, channels, 256);
    // First sample all processed (0.5), then towards the dry 0.25.
    EXPECT_FLOAT_EQ(host.in[0][0], 0.5f);
    const float w = 1.0f - 255.0f * static_cast<float>(20.0 / 48000.0);
    EXPECT_NEAR(host.in[0][255], (0.5f - 0.25f) * w + 0.25f, 1e-5);
}

TEST(YAudioPluginBlockTest, OversampledBlockPassesTheSignalAndHonoursTheCeiling)
{
    Host host(48000.0, 256, 0, 4);
    host.plugin->gain = 1.0;
    host.plugin->from = 1.0;
    host.Fill(0.25f, 0.25f);
    for (int block = 0; block < 40; ++block)
        host.Run();
    // 1024 samples at the processing rate, in one sub-block: the 2 active channels set no cap.
    EXPECT_EQ(host.plugin->subBlocks.size(), 40u);
    EXPECT_EQ(host.plugin->subBlocks.back(), 1024);
    EXPECT_NEAR(host.out[0][200], 0.25f, 1e-3);

    host.plugin->m_outputCeiling = 0.1;
    host.plugin->m_config.processingSwitches |= YPluginConfiguration::kOutputCeilingEnabled;
    host.Run();
    for (float x : host.out[0])
        EXPECT_LE(std::fabs(x), 0.1f);
}

TEST(YAudioPluginBlockTest, CeilingHasNoEffectWithoutOversampling)
{
    Host host;
    host.plugin->m_outputCeiling = 0.1;
    host.plugin->m_config.processingSwitches |= YPluginConfiguration::kOutputCeilingEnabled;
    host.Fill(0.25f, 0.25f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 0.5f);
}

TEST(YAudioPluginBlockTest, LatencyEventArmsTheRecheckForTheNextBlock)
{
    Host host(48000.0, 1);
    host.Fill(0.1f, 0.1f);
    host.plugin->latency = 32;
    host.plugin->m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
    host.adapter.Take();
    host.Run();
    EXPECT_TRUE(host.adapter.Take().empty()) << "the block calls no host";
    EXPECT_EQ(host.plugin->m_latencyCountdown, -1);
    host.adapter.OnTimer();
    EXPECT_EQ(host.adapter.Take(), std::vector<std::string>{"latency 32"});
    EXPECT_EQ(host.plugin->m_bypassRings.size(), 2u);
}

namespace
{

/// A plug-in whose processing delays every channel by its latency, as look-ahead does.
class DelayPlugin : public YAudioPlugin
{
public:
    DelayPlugin() : YAudioPlugin(YTestPlugin::Record()) {}

    int32_t GetLatency() override { return 32; }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
            {
                std::vector<float>& ring = rings[c];
                const float x = inputs[c][i];
                outputs[c][i] = ring[static_cast<std::size_t>(position[c])];
                ring[static_cast<std::size_t>(position[c])] = x;
                position[c] = (position[c] + 1) % 32;
            }
    }

    std::vector<float> rings[2] = {std::vector<float>(32, 0.0f), std::vector<float>(32, 0.0f)};
    int32_t position[2] = {0, 0};
};

} // namespace

TEST(YAudioPluginBlockTest, PassedThroughChannelIsLatencyAligned)
{
    Host host(48000.0, 64, 16, 1, false, YAudioPlugin::kRight);
    std::vector<float> left;
    for (int block = 0; block < 3; ++block)
    {
        for (int i = 0; i < 64; ++i)
        {
            host.in[0][static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(block * 64 + i + 1);
            host.in[1][static_cast<std::size_t>(i)] = 0.25f;
        }
        left.insert(left.end(), host.in[0].begin(), host.in[0].end());
        host.Run();
    }
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(host.out[0][static_cast<std::size_t>(i)], left[static_cast<std::size_t>(128 + i - 16)]) << i;
    EXPECT_FLOAT_EQ(host.out[1][5], 0.5f);
}

TEST(YAudioPluginBlockTest, AuditionOfTheDifferenceIsSilentForAnUnchangedSignal)
{
    YRecordingAdapter adapter;
    auto* plugin = new DelayPlugin;
    plugin->m_options.auditionDifference = 1;
    adapter.AttachPlugin(plugin, YString("Host"));
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetupPlugin(false);
    std::vector<float> in[2];
    std::vector<float> out[2];
    for (int c = 0; c < 2; ++c)
    {
        in[c].resize(128);
        out[c].assign(128, 1.0f);
    }
    for (int block = 0; block < 4; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                in[c][static_cast<std::size_t>(i)] = std::sin(0.05f * static_cast<float>(block * 128 + i + c));
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, 128);
        for (int c = 0; c < 2; ++c)
            for (float x : out[c])
                EXPECT_EQ(x, 0.0f) << block;
    }
}

TEST(YAudioPluginBlockTest, GainCompensationMatchesTheOutputLoudnessToTheInput)
{
    Host host(48000.0, 480);
    host.plugin->gain = 0.5;
    host.plugin->from = 0.5;
    host.plugin->m_options.agc = 1;
    host.adapter.SetupPlugin(false);
    ASSERT_TRUE(host.plugin->m_gainCompensationOn);
    float peak = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 480; ++i)
                host.in[c][static_cast<std::size_t>(i)] =
                    0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 1000.0 * (block * 480 + i) / 48000.0));
        host.Run();
    }
    for (float x : host.out[0])
        peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 0.5f, 0.03f);
}

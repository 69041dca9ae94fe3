#include "plugin/YAudioPlugin.h"

#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>
#include <xmmintrin.h>

namespace
{

/// Flush-to-zero (bit 15) and denormals-are-zero (bit 6) of the thread's MXCSR.
constexpr unsigned kFlushBits = 0x8040u;

/// A plug-in that scales its input by a gain, or, without an input, plays a constant level; it
/// never sleeps.
class LevelPlugin : public YTestPlugin
{
public:
    explicit LevelPlugin(bool withInput)
    {
        m_config.processingSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kSleepOnSilenceEnabled);
        if (!withInput)
            m_inputBusCount = 0;
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        ++blocks;
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs ? inputs[c][i] * gain : level;
    }

    float gain = 1.0f;
    float level = 0.5f;
    int32_t blocks = 0;
};

/// A stereo host that drives one plug-in with blocks as a host does.
class SafetyHost
{
public:
    explicit SafetyHost(bool withInput = true, int32_t frames = 480) : frames(frames)
    {
        plugin = new LevelPlugin(withInput);
        adapter.AttachStereo(plugin);
        for (int c = 0; c < 2; ++c)
        {
            in[c].assign(static_cast<std::size_t>(frames), 0.25f);
            out[c].assign(static_cast<std::size_t>(frames), 0.0f);
        }
    }

    /// One block; nullInputs hands the plug-in a null input array.
    void Run(bool nullInputs = false)
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(nullInputs ? nullptr : inputs, outputs, frames);
    }

    /// One block while another thread holds the processing lock, as a set-up or a state load does.
    void RunBusy()
    {
        const YLockHolder busy(plugin->GetProcessingLock());
        Run();
    }

    /// Bypass switched by the host through its parameter, at the start of the next block.
    void SetBypass(bool on)
    {
        const int32_t index = plugin->FindParameter(YString("Bypass"));
        ASSERT_GE(index, 0);
        if (index < plugin->GetHostParameterCount())
            plugin->SetParameterFromHost(0, index, on ? 1.0 : 0.0);
        else
            plugin->SetBypass(on);
    }

    YRecordingAdapter adapter;
    LevelPlugin* plugin = nullptr;
    int32_t frames;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

/// Restores the test thread's MXCSR when a test ends, passed or not.
class CallerMode
{
public:
    explicit CallerMode(unsigned bits) : m_saved(_mm_getcsr()) { _mm_setcsr((m_saved & ~kFlushBits) | bits); }
    ~CallerMode() { _mm_setcsr(m_saved); }

private:
    unsigned m_saved;
};

} // namespace

TEST(YAudioPluginHostSafetyTest, TheCallersFloatingPointModeComesBackAfterEveryBlock)
{
    struct Case
    {
        unsigned callerBits;
        bool busy;
    };
    const Case cases[] = {{0u, false}, {0u, true}, {0x8000u, false}, {0x0040u, true}, {kFlushBits, false}};
    for (const Case& c : cases)
    {
        SafetyHost host;
        // 1e-30 x 1e-10 is a denormal, which the block's flush-to-zero turns into 0.
        host.plugin->gain = 1e-10f;
        for (auto& channel : host.in)
            channel.assign(channel.size(), 1e-30f);
        const CallerMode mode(c.callerBits);
        if (c.busy)
            host.RunBusy();
        else
            host.Run();
        EXPECT_EQ(_mm_getcsr() & kFlushBits, c.callerBits) << c.callerBits << " busy " << c.busy;
        if (!c.busy)
        {
            EXPECT_EQ(host.plugin->blocks, 1);
            EXPECT_EQ(host.out[0][100], 0.0f) << "the denormal made inside the block is flushed";
        }
        // The caller's own arithmetic is its own again: a denormal stays a denormal.
        volatile float tiny = 1e-30f;
        volatile float scale = 1e-10f;
        const float product = tiny * scale;
        uint32_t bits = 0;
        std::memcpy(&bits, &product, sizeof bits);
        EXPECT_EQ(bits != 0, (c.callerBits & 0x8000u) == 0) << c.callerBits;
    }
}

TEST(YAudioPluginHostSafetyTest, TheBusyPassThroughClampsEverySample)
{
    struct Case
    {
        float input;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {inf, 100000.0f},
                          {-inf, -100000.0f},
                          {3e9f, 100000.0f},
                          {-250000.0f, -100000.0f},
                          {0.75f, 0.75f}};
    for (const Case& c : cases)
    {
        SafetyHost host;
        host.Run();
        // The first sample is the only one the input check looks at; the rest must hold anyway.
        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t i = 1; i < host.in[ch].size(); i += 7)
                host.in[ch][i] = c.input;
        host.RunBusy();
        EXPECT_EQ(host.plugin->blocks, 1) << "the busy block is not processed";
        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t i = 0; i < host.out[ch].size(); ++i)
            {
                const float expected = i % 7 == 1 ? c.expected : 0.25f;
                ASSERT_EQ(host.out[ch][i], expected) << c.input << " channel " << ch << " sample " << i;
            }
    }
}

TEST(YAudioPluginHostSafetyTest, BypassWithoutAnInputFadesAndSettlesBothWays)
{
    struct Case
    {
        bool withInput;
        bool nullInputs;
    };
    const Case cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases)
    {
        SafetyHost host(c.withInput);
        for (int block = 0; block < 3; ++block)
            host.Run(c.nullInputs);
        // Without an input array the plug-in plays its level.
        const float processed = 0.5f;
        EXPECT_EQ(host.out[0][10], processed);

        host.SetBypass(true);
        for (int block = 0; block < 6; ++block) // 60 ms of 48 kHz in blocks of 480
            host.Run(c.nullInputs);
        for (int ch = 0; ch < 2; ++ch)
            for (float x : host.out[ch])
                ASSERT_EQ(x, 0.0f) << "bypassed without an input is silence";

        host.SetBypass(false);
        host.Run(c.nullInputs);
        // The fade rises from 0 by 20 / rate per sample.
        const float step = static_cast<float>(20.0 / 48000.0);
        EXPECT_NEAR(host.out[0][100], processed * 100.0f * step, 1e-5) << c.withInput;
        for (int block = 0; block < 6; ++block)
            host.Run(c.nullInputs);
        for (int ch = 0; ch < 2; ++ch)
            for (float x : host.out[ch])
                ASSERT_EQ(x, processed) << "the fade settles on the processed signal, input " << c.withInput;
    }
}

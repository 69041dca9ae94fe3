#include "modulation/links/YParameterLink.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

using namespace YModularTestModules;

namespace
{

constexpr int32_t kFrames = 256;

/// A modular plug-in with one modulator that analyses audio and drives a parameter of the plug-in's
/// own, "Drive". Its grid: one gain of 2 in column 0 that sends its output to send channel 3.
class FeedbackModular : public YTestModular
{
public:
    FeedbackModular()
        : YTestModular([](YTestModular& m) {
              YAudioPluginModular::Processor& gain = m.Put(0, 0, "Gain");
              YTestModular::ModuleOf<Gain>(gain).m_factor.SetBoth(2.0);
              gain.m_feedbackChannel = 3;
          })
    {
        m_config.modulatorCount = 1;
        m_config.modulatorAudioLevel = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
    }
    YParameterDouble m_drive;
};

/// A host feeding the plug-in a sine of amplitude 0.1 on its main input, silence on the side chain.
struct FeedbackHost
{
    FeedbackHost() : plugin(new FeedbackModular)
    {
        adapter.AttachStereo(plugin);
        for (auto& channel : in)
            channel.assign(kFrames, 0.0f);
        for (auto& channel : out)
            channel.assign(kFrames, 0.0f);
        YLFO& lfo = Modulator();
        auto link = std::make_unique<YParameterLink>(plugin);
        link->SetParameterName(YString("Drive"));
        link->ResolveTarget();
        lfo.AddLink(std::move(link));
        lfo.BindLinks();
        lfo.SetMode(YLFO::kEnvelope);
        lfo.Enabled().SetNormalized(1.0);
        lfo.Enabled().OnChanged(1.0);
    }
    YLFO& Modulator() { return *plugin->GetModulator(0); }
    /// Runs blocks for about the given seconds; returns the modulator's level (0..1).
    double Run(double seconds)
    {
        const int64_t blocks = std::llround(seconds * 48000.0 / kFrames);
        for (int64_t b = 0; b < blocks; ++b)
        {
            for (int32_t i = 0; i < kFrames; ++i)
            {
                const float x = static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * 1000.0 * (sample + i) / 48000.0));
                in[0][static_cast<std::size_t>(i)] = x;
                in[1][static_cast<std::size_t>(i)] = x;
            }
            sample += kFrames;
            float* inputs[4] = {in[0].data(), in[1].data(), side[0].data(), side[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, kFrames);
        }
        return Modulator().GetFollowerValue();
    }

    YRecordingAdapter adapter;
    FeedbackModular* plugin;
    std::vector<float> in[2];
    std::vector<float> side[2] = {std::vector<float>(kFrames, 0.0f), std::vector<float>(kFrames, 0.0f)};
    std::vector<float> out[2];
    int64_t sample = 0;
};

/// The logarithmic follower scale of -50..0 dB for the RMS of a sine of the amplitude.
double LogScale(double amplitude)
{
    return std::clamp((20.0 * std::log10(amplitude / std::sqrt(2.0)) + 50.0) / 50.0, 0.0, 1.0);
}

} // namespace

TEST(YModularFeedbackModulatorTest, AFollowerOnAFeedbackChannelFollowsWhatTheGridSends)
{
    FeedbackHost host;
    YLFO& lfo = host.Modulator();
    ASSERT_EQ(lfo.Follower().m_followerMode, 2) << "logarithmic";
    EXPECT_NEAR(host.Run(0.5), LogScale(0.1), 0.01) << "without a feedback channel: the input";

    // Channel 4 is send channel 3: the gain's output, twice the input.
    lfo.m_feedbackChannel = 4;
    EXPECT_NEAR(host.Run(0.5), LogScale(0.2), 0.01);
    // Channel 5 receives nothing: silence, the bottom of the level window.
    lfo.m_feedbackChannel = 5;
    EXPECT_NEAR(host.Run(0.5), 0.0, 1e-9);

    // Numbers the plug-in has no channel for are ignored: the input again.
    for (const int32_t number : {17, 1000, -3})
    {
        lfo.m_feedbackChannel = number;
        EXPECT_NEAR(host.Run(0.5), LogScale(0.1), 0.01) << number;
    }
}

TEST(YModularFeedbackModulatorTest, TheFeedbackChannelIsStoredInTheFollowersElementAsRead)
{
    for (const int32_t number : {4, 40})
    {
        FeedbackHost source;
        source.Modulator().m_feedbackChannel = number;
        const std::string chunk = SaveChunk(source.adapter);

        YMemoryStream bytes;
        bytes.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
        YXMLNode document(nullptr, YString("settings"));
        document.Load(bytes);
        YXMLNode* lfos = document.FindSubItem(YString("LFOs").Ref());
        ASSERT_NE(lfos, nullptr);
        YXMLNode* envelope = lfos->FindSubItem(YString("LFO0").Ref())->FindSubItem(YString("Envelope").Ref());
        ASSERT_NE(envelope, nullptr);
        EXPECT_EQ(envelope->GetRequiredAttribute(YXMLAttributeKey::FromLiteral("FeedbackChannel")).GetInt(), number);

        FeedbackHost target;
        ASSERT_TRUE(LoadChunk(target.adapter, chunk));
        EXPECT_EQ(target.Modulator().m_feedbackChannel, number);
        // A number beyond the 16 channels loads as it is and the follower reads its input.
        if (number > 16)
        {
            EXPECT_NEAR(target.Run(0.5), LogScale(0.1), 0.01);
        }
    }
}

/*
 * Runs a pass-through plug-in in a stereo test host and checks how its output reaches the analyzer
 * and tuner of an analyzer section. While a block is processed, the plug-in leaves pointers to its
 * output in two taps, and the core feeds a tap to the section slot of the same number. The audio
 * side only hands samples over; the spectrum is computed later, in an idle update with an editor
 * open. A tap's count tells whether it was consumed: 0 after feeding, still the sub-block's length
 * otherwise.
 */
#include "plugin/YAudioPlugin.h"

#include "analyzers/YAnalyzerSection.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/tuner/YTuner.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/detail/YRecordingEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

/// A plug-in that copies its input and leaves its output in analyzer taps 2 and 5 for every
/// sub-block (tap 5 has no analyzer or tuner).
class TapPlugin : public YAudioPlugin
{
public:
    TapPlugin() : YAudioPlugin(YTestPlugin::Record()) {}

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        CopyInputsToOutputs(inputs, outputs, frames);
        for (int32_t tap : {2, 5})
        {
            // The tap gets the addresses of the output channels, not a copy, so it describes just
            // the sub-block processed last.
            for (int32_t c = 0; c < m_activeChannelCount; ++c)
                GetSharedSettings().analyzerTaps[tap].channels[c] = outputs[c];
            GetSharedSettings().analyzerTaps[tap].count = frames;
        }
    }
};

struct Host
{
    Host()
    {
        plugin = new TapPlugin;
        // The section and its slot 2 are filled before SetupPlugin, because that call passes the
        // lock and the rate on to the analyzer and tuner.
        plugin->m_analyzerSection = &section;
        auto analyzer = std::make_unique<YMBAnalyzer>();
        analyzer->SetChannelMode(YMBAnalyzer::kLeftAndRight);
        analyzer->SetVisible(true);
        section.SetAnalyzer(2, std::move(analyzer));
        section.SetTuner(2, std::make_unique<YTuner>());
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(2, 2);
        adapter.SetupPlugin(false);
        for (int c = 0; c < 2; ++c)
        {
            in[c].assign(512, 0.0f);
            out[c].assign(512, 0.0f);
        }
    }

    /// One block of 512 samples of a 440 Hz sine on the left and silence on the right.
    void Run()
    {
        // The phase runs on from position, so consecutive blocks join into one unbroken sine;
        // in[1] keeps the zeros from the constructor.
        for (int i = 0; i < 512; ++i)
            in[0][static_cast<std::size_t>(i)] =
                0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (position + i) / 48000.0));
        position += 512;
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, 512);
    }

    // Declared before the adapter, so it is destroyed after it and the plug-in's pointer to the
    // section stays valid while the adapter is torn down.
    YAnalyzerSection section;
    YRecordingAdapter adapter;
    TapPlugin* plugin = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
    int64_t position = 0;
};

} // namespace

TEST(YAudioPluginAnalyzersTest, SetUpSetsEveryAnalyzerAndTunerUpForTheProcessingRate)
{
    Host host;
    YMBAnalyzer* analyzer = host.section.GetAnalyzer(2);
    EXPECT_EQ(analyzer->GetOwnerLock(), &host.plugin->GetEventLock());
    EXPECT_DOUBLE_EQ(analyzer->GetSampleRate(), 48000.0);
    EXPECT_TRUE(analyzer->Channel(0).IsSetUp());
    EXPECT_EQ(host.section.GetTuner(2)->GetLength(), 4096);
}

TEST(YAudioPluginAnalyzersTest, TapsFeedTheirSlotAfterEverySubBlockAndAreEmptied)
{
    Host host;
    // 8 blocks of 512 make 4096 samples, exactly the one frame per channel expected below.
    for (int block = 0; block < 8; ++block)
        host.Run();
    YMBAnalyzer* analyzer = host.section.GetAnalyzer(2);
    EXPECT_EQ(analyzer->Channel(0).FrameCount(), 0) << "the audio thread only hands the samples over";
    host.plugin->IdleUpdate();
    EXPECT_EQ(analyzer->Channel(0).FrameCount(), 0) << "no editor, no analysis";
    // The open editor's update analyses what the audio thread handed over.
    YRecordingEditor editor("editor");
    host.plugin->m_mainWindow = &editor;
    host.plugin->SetEditorOpen(true);
    host.plugin->IdleUpdate();
    // The editor is a local destroyed before the host, so the plug-in must let go of it here.
    host.plugin->m_mainWindow = nullptr;
    // 4096 samples: one full frame in each channel, the right one silent.
    EXPECT_EQ(analyzer->Channel(0).FrameCount(), 1);
    EXPECT_EQ(analyzer->Channel(1).FrameCount(), 1);
    float left[YSpectrumAnalyzer::kDisplayBins];
    float right[YSpectrumAnalyzer::kDisplayBins];
    analyzer->ComputeSpectrum(analyzer->Channel(0), left, 0, 0.0);
    analyzer->ComputeSpectrum(analyzer->Channel(1), right, 0, 0.0);
    // The display bins spread three decades from 20 Hz logarithmically: log10(22) is about 1.342,
    // times 1023 / 3 gives 457.8, so bin 458.
    const int bin440 = static_cast<int>(std::lround(1023.0 * std::log10(440.0 / 20.0) / 3.0));
    EXPECT_GT(left[bin440], 0.1f) << "a sine of 0.5 reads 0.25 at its display bin";
    EXPECT_LT(right[bin440], 1e-6f);
    EXPECT_EQ(host.plugin->GetSharedSettings().analyzerTaps[2].count, 0) << "the fed tap is emptied";
    EXPECT_EQ(host.plugin->GetSharedSettings().analyzerTaps[5].count, 512) << "a slot without analyzer or tuner keeps its tap";

    for (int block = 0; block < 90; ++block)
        host.Run();
    double frequency = 0.0;
    double deviation = 0.0;
    YString note;
    ASSERT_TRUE(host.section.GetTuner(2)->GetNote(frequency, deviation, note));
    EXPECT_EQ(note, YString("A4")) << "the tuner hears the tap's first channel";
}

TEST(YAudioPluginAnalyzersTest, InactiveSectionIsNotFed)
{
    Host host;
    host.section.SetActive(false);
    for (int block = 0; block < 8; ++block)
        host.Run();
    // Called directly, without an editor, so that a count of 0 can't merely come from the analysis
    // not having run.
    host.section.GetAnalyzer(2)->AnalyzePending();
    EXPECT_EQ(host.section.GetAnalyzer(2)->Channel(0).FrameCount(), 0);
    EXPECT_EQ(host.plugin->GetSharedSettings().analyzerTaps[2].count, 512);
}

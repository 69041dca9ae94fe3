#include "tests/hosts/editor/YProductEditorTestBench.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The product's editor meters (input, preamp output, levelling, compression, output) as a host
// shows them with its transport stopped: an instance that has processed no audio, a new one or
// one a session has just loaded, paints its meters as they read after digital silence.

namespace
{

class YProductEditorMetersTest : public YProductEditorTestBench
{
public:
    void TearDown() override
    {
        Close();
        YProductEditorTestBench::TearDown();
    }

    void Close()
    {
        if (m_view != nullptr)
            CloseView(m_view);
        m_view = nullptr;
    }

    /// The editor's picture at 100 %, its view opened first when it is not, after a few ticks of
    /// the host's run loop and the display updates.
    std::vector<uint32_t> Shown()
    {
        if (m_view == nullptr)
        {
            m_view = OpenView();
            EXPECT_NE(m_view, nullptr);
            YVst3::ViewRect size{0, 0, 800, 320};
            m_view->onSize(&size);
        }
        for (int32_t tick = 0; tick < 4; ++tick)
        {
            if (frame.timer)
                frame.timer->onTimer();
            plugin->IdleUpdate();
            YHeadlessDesktop::Pump();
        }
        const YBitmap& b = Paint();
        std::vector<uint32_t> pixels;
        for (int32_t i = 0; i < b.GetWidth() * b.GetHeight(); ++i)
            pixels.push_back(b.GetPixels()[i].Value() & 0xFFFFFFu);
        return pixels;
    }

    /// Blocks of 512 frames with a constant input, for about the given seconds at 48 kHz.
    void Play(double seconds, float input)
    {
        for (int32_t b = 0; b * 512 < static_cast<int32_t>(seconds * 48000.0); ++b)
            host->Process(512, input);
    }

    YVst3::IPlugView* m_view = nullptr;
};

} // namespace

TEST_F(YProductEditorMetersTest, MetersShowSilenceUntilAudioIsProcessedInANewAndInALoadedInstance)
{
    MakeVst3();
    host->Start(48000.0, 512);
    const std::vector<uint32_t> fresh = Shown();
    SavePng("meters-new-instance");

    Play(2.0, 0.0f);
    const std::vector<uint32_t> silence = Shown();
    SavePng("meters-after-silence");
    EXPECT_TRUE(fresh == silence) << "a new instance's meters read as after silence";

    // Loud audio moves the meters; its state is saved as a host saves a session.
    Play(1.0, 0.5f);
    EXPECT_FALSE(Shown() == silence) << "the meters follow audio";
    SavePng("meters-with-audio");
    YVst3Host::Stream saved;
    ASSERT_EQ(host->component->getState(&saved), YVst3::kResultOk);

    // The session opened again: a new instance loads the state, its editor opens, no block runs.
    Close();
    host.reset();
    MakeVst3();
    YVst3Host::Stream state;
    state.data = saved.data;
    ASSERT_EQ(host->component->setState(&state), YVst3::kResultOk);
    host->Start(48000.0, 512);
    const std::vector<uint32_t> loaded = Shown();
    SavePng("meters-session-loaded");
    EXPECT_TRUE(loaded == silence) << "a loaded instance's meters read as after silence";
}

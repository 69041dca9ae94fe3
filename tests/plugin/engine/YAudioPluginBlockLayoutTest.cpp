#include "plugin/YAudioPlugin.h"

#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kFrames = 64;
constexpr float kInput = 0.25f;

/// Doubles the channels it processes.
class DoublingPlugin : public YTestPlugin
{
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs ? 2.0f * inputs[c][i] : 0.0f;
    }
};

/// A host's buffers for up to four channels of one bus, and its channel tables laid out by a
/// block layout as the adapters lay them out.
struct HostBuffers
{
    std::array<std::vector<float>, 4> in;
    std::array<std::vector<float>, 4> out;
    std::array<float*, 8> inTable{};
    std::array<float*, 8> outTable{};

    HostBuffers()
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            in[static_cast<std::size_t>(c)].assign(kFrames, kInput);
            out[static_cast<std::size_t>(c)].assign(kFrames, -1.0f);
        }
    }
    void LayOut(const YBlockLayout& layout)
    {
        inTable.fill(nullptr);
        outTable.fill(nullptr);
        const int32_t channels = std::min<int32_t>(layout.hostChannels, 4);
        for (int32_t c = 0; c < channels && c < layout.busStride; ++c)
        {
            inTable[static_cast<std::size_t>(c)] = in[static_cast<std::size_t>(c)].data();
            outTable[static_cast<std::size_t>(c)] = out[static_cast<std::size_t>(c)].data();
        }
    }
};

} // namespace

// A block whose tables the host laid out before a set-up changed the layout (stereo to four
// channels, the bus stride from 2 to 4) is read in the layout it came in and passes its input
// through, as a busy block does, instead of reading four-slot buses from a two-slot table; the
// next block, laid out anew, is processed.
TEST(YAudioPluginBlockLayoutTest, ABlockLaidOutBeforeTheSetupThatMovedTheLayoutPassesThrough)
{
    YRecordingAdapter adapter;
    auto* plugin = new DoublingPlugin;
    plugin->m_config.maximumChannelCount = 4;
    adapter.AttachStereo(plugin);
    adapter.SetMaximumBlockSize(kFrames);
    adapter.SetupPlugin(false);
    const YBlockLayout stereo = plugin->GetBlockLayout();
    ASSERT_EQ(stereo.busStride, 2);
    ASSERT_EQ(stereo.hostChannels, 2);

    adapter.SetChannelCounts(4, 4);
    adapter.SetupPlugin(false);
    const YBlockLayout quad = plugin->GetBlockLayout();
    ASSERT_EQ(quad.busStride, 4) << "the set-up publishes the new layout";
    ASSERT_EQ(quad.hostChannels, 4);

    HostBuffers host;
    host.LayOut(stereo);
    adapter.ProcessAudio(host.inTable.data(), host.outTable.data(), kFrames, stereo);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < kFrames; ++i)
            ASSERT_EQ(host.out[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)], kInput)
                << "passed through, channel " << c << " frame " << i;

    host.LayOut(quad);
    adapter.ProcessAudio(host.inTable.data(), host.outTable.data(), kFrames, quad);
    for (int32_t c = 0; c < 2; ++c)
        EXPECT_EQ(host.out[static_cast<std::size_t>(c)][kFrames - 1], 2.0f * kInput) << "processed, channel " << c;
}

// The host's audio thread lays its tables out by the layout it reads for each block while the
// main thread loads states and sets the plug-in up again, its MIDI events scheduled beside them:
// every block is either processed (faded out and in around each change) or passed through whole,
// never read in half of a layout (the
// suite's ThreadSanitizer run checks that no field the set-up writes is read by the blocks).
TEST(YAudioPluginBlockLayoutTest, SetupsAndStateLoadsBesideRunningBlocks)
{
    YRecordingAdapter adapter;
    auto* plugin = new DoublingPlugin;
    adapter.AttachStereo(plugin);
    adapter.SetMaximumBlockSize(kFrames);
    adapter.SetupPlugin(false);
    const std::string chunk = SaveChunk(adapter);
    adapter.Take();

    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> mixed{0};
    std::thread audio([&] {
        HostBuffers host;
        int32_t k = 0;
        while (running.load())
        {
            const uint8_t note[4] = {static_cast<uint8_t>(k % 2 == 0 ? 0x90 : 0x80), 60, 100, 0};
            plugin->ScheduleMIDIEvent((k * 7) % kFrames, note);
            const YBlockLayout layout = plugin->GetBlockLayout();
            host.LayOut(layout);
            adapter.ProcessAudio(host.inTable.data(), host.outTable.data(), kFrames, layout);
            // Passed through whole, or processed (doubled) whole under the gain of a load's or a
            // set-up's hand-over: silent, or fading one way across the block, both channels alike.
            const float first = host.out[0][0];
            const float last = host.out[0][kFrames - 1];
            const bool dry = first == kInput && last == kInput;
            for (int32_t i = 0; i < kFrames; ++i)
            {
                const float v = host.out[0][static_cast<std::size_t>(i)];
                const float before = i > 0 ? host.out[0][static_cast<std::size_t>(i - 1)] : first;
                const bool inFade = v >= 0.0f && v <= 2.0f * kInput &&
                                    (first <= last ? v >= before : v <= before);
                if (v != host.out[1][static_cast<std::size_t>(i)] || (dry ? v != kInput : !inFade))
                    ++mixed;
            }
            ++blocks;
            ++k;
        }
    });
    while (blocks.load() < 1)
        std::this_thread::yield();
    // Bounded by count on both sides, however a busy machine interleaves them: the passes go on
    // until both they and the blocks beside them have reached theirs.
    constexpr int32_t kPasses = 300;
    constexpr int64_t kBlocks = 1000;
    int32_t passes = 0;
    while (passes < kPasses || blocks.load() < kBlocks)
    {
        EXPECT_TRUE(LoadChunk(adapter, chunk));
        adapter.SetupPlugin(false);
        ++passes;
    }
    const int64_t seen = blocks.load();
    while (blocks.load() < seen + 4)
        std::this_thread::yield();
    running = false;
    audio.join();
    EXPECT_GE(passes, kPasses);
    EXPECT_GE(blocks.load(), kBlocks);
    EXPECT_EQ(mixed.load(), 0) << "of " << blocks.load() << " blocks";
}

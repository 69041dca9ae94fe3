#include "modules/outputstage/YOutputStageModule.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{

/// Ends the process when the audio loop has not finished in time: a hung audio thread fails the
/// test instead of holding the run up.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
              {
                  std::fprintf(stderr, "The audio thread hung: %lld blocks done\n",
                               static_cast<long long>(blocks.load()));
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

    std::atomic<int64_t> blocks{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

/// A host adapter whose calls back from the plug-in may come from the audio thread and the
/// timer's thread at once: it keeps only the latency, as the interface does.
class TwoThreadAdapter : public YRecordingAdapter
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void UpdateParameterNames() override {}
    void ReportLatency(int32_t latency) override { YAudioPluginInterface::ReportLatency(latency); }
};

} // namespace

TEST(YOutputStageSetupStressTest, HostMovesOfTheOversamplingNeverHangOrTouchTheHeapInTheBlocks)
{
    constexpr int32_t kMaxFrames = 4096;
    YPluginCreationRecord record;
    record.name = YString("Module Test");
    YAudioPlugin* plugin = YOutputStageModule::Create(record);
    TwoThreadAdapter adapter;
    adapter.AttachPlugin(plugin, YString("Host"));
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetMaximumBlockSize(kMaxFrames);
    adapter.SetupPlugin(false);
    // Every parameter whose change sets the plug-in up again.
    const int32_t normal = plugin->GetParameterIndex(&plugin->m_oversamplingNormal);
    const int32_t offline = plugin->GetParameterIndex(&plugin->m_oversamplingOffline);
    const int32_t hq = plugin->GetParameterIndex(&plugin->m_hqOversampling);
    ASSERT_GE(normal, 0);
    ASSERT_GE(offline, 0);
    ASSERT_GE(hq, 0);

    // The interface's timer runs on a thread of its own, as a real host's does.
    std::atomic<bool> stop{false};
    std::thread timer([&] {
        while (!stop.load())
        {
            adapter.OnTimer();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    std::vector<float> in[2] = {std::vector<float>(kMaxFrames), std::vector<float>(kMaxFrames)};
    std::vector<float> out[2] = {std::vector<float>(kMaxFrames), std::vector<float>(kMaxFrames)};
    std::mt19937 random(61);
    const int32_t fixedSizes[] = {512, 1, 2, 1, 2, 3, 4, 4096, 64, 1000, 1};
    int64_t heapCalls = 0;
    int64_t bad = 0;
    int64_t phase = 0;
    int32_t lastChoice = 0;
    {
        Watchdog watchdog(std::chrono::seconds(240));
        for (int32_t block = 0; block < 1500; ++block)
        {
            const int32_t frames = block < 400 ? fixedSizes[block % 11]
                                               : 1 + static_cast<int32_t>(random() % kMaxFrames);
            // The choice alternates between 1x and 2x on consecutive blocks (now and then 4x and
            // 8x), the HQ switch and the offline choice move too, at any offset of the block.
            const int32_t offset = static_cast<int32_t>(random() % static_cast<uint32_t>(frames));
            lastChoice = block % 17 == 16 ? 2 + static_cast<int32_t>(random() % 2) : block % 2;
            plugin->SetParameterFromHost(offset, normal, lastChoice / 14.0);
            if (block % 3 == 0)
                plugin->SetParameterFromHost(0, hq, static_cast<double>(random() % 2));
            if (block % 5 == 0)
                plugin->SetParameterFromHost(0, offline, static_cast<double>(random() % 4) / 14.0);
            for (int32_t i = 0; i < frames; ++i, ++phase)
                in[0][static_cast<std::size_t>(i)] = in[1][static_cast<std::size_t>(i)] =
                    static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(phase)));
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            YAllocationCounter counter;
            adapter.ProcessAudio(inputs, outputs, frames);
            heapCalls += counter.HeapCalls();
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < frames; ++i)
                {
                    const float x = out[c][static_cast<std::size_t>(i)];
                    if (!std::isfinite(x) || std::fabs(x) > 1.0f)
                        ++bad;
                }
            ++watchdog.blocks;
            // Now and then the host's thread gets a moment, as between a real host's callbacks.
            if (block % 7 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    stop.store(true);
    timer.join();
    EXPECT_EQ(heapCalls, 0) << "the blocks touched the heap";
    EXPECT_EQ(bad, 0) << "samples beyond the input's level or not finite";

    // The last choice is set up at the timer's next tick after a block took it.
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    adapter.ProcessAudio(inputs, outputs, 64);
    adapter.OnTimer();
    EXPECT_EQ(plugin->m_config.oversamplingFactor, YAudioPlugin::kOversamplingFactors[lastChoice]);
}

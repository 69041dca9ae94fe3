#include "foundation/core/YTryLock.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <string>
#include <functional>
#include <thread>
#include <vector>

// A host whose processing moves between threads (an offline render or a preview on its own
// thread, a host that settles a plug-in on its main thread): the host's thread runs the product's
// blocks, then loads a state or switches the oversampling from that same thread while its audio
// thread plays. No block of the audio thread passes its input through dry. Round after round, the
// audio thread's block comes while the change holds the processing lock, the moment at which the
// thread of the latest block is the changing one.

namespace
{

constexpr int32_t kBlock = 256;
constexpr int32_t kRounds = 24;

struct ChangeCase
{
    const char* name;
    /// The change of round r (a state load or an oversampling switch), made by the host's thread.
    std::function<void(YProductHost&, int32_t)> change;
};

/// One block of the noise at frame at through the interface; whether its output is its input.
bool PlayBlock(YProductHost& host, const std::vector<float>& left, const std::vector<float>& right, std::size_t at)
{
    std::vector<float> inLeft(left.begin() + at, left.begin() + at + kBlock);
    std::vector<float> inRight(right.begin() + at, right.begin() + at + kBlock);
    std::vector<float> outLeft(kBlock), outRight(kBlock), side(kBlock, 0.0f), side2(kBlock, 0.0f);
    float* inputs[4] = {inLeft.data(), inRight.data(), side.data(), side2.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    host.adapter.ProcessAudio(inputs, outputs, kBlock);
    bool dry = true;
    for (int32_t i = 0; i < kBlock && dry; ++i)
        dry = outLeft[static_cast<std::size_t>(i)] == left[at + static_cast<std::size_t>(i)] &&
              outRight[static_cast<std::size_t>(i)] == right[at + static_cast<std::size_t>(i)];
    return dry;
}

class CustomPluginChangeAfterOwnBlocksTest : public ::testing::TestWithParam<ChangeCase>
{
};

} // namespace

TEST_P(CustomPluginChangeAfterOwnBlocksTest, NoBlockOfTheAudioThreadPassesItsInputDry)
{
    YProductHost host;
    const std::vector<float> left = Noise(kBlock * 8 * kRounds, 0.3, 7u), right = Noise(kBlock * 8 * kRounds, 0.3, 8u);
    std::size_t at = 0;
    // The host's thread settles the product with blocks of its own.
    for (int32_t b = 0; b < 40; ++b, at = (at + kBlock) % left.size())
        PlayBlock(host, left, right, at);

    // One round: the host's thread plays two blocks, then changes; the audio thread (idle while
    // the host's thread plays) plays one block from the moment the change holds the processing
    // lock, or once the change ended without it being seen.
    std::atomic<int32_t> armed{-1}, played{-1};
    std::atomic<bool> changed{false}, stop{false};
    int32_t dry = 0, caught = 0;
    std::thread audio([&] {
        for (int32_t round = 0; round < kRounds && !stop.load(); ++round)
        {
            while (armed.load() < round && !stop.load())
                std::this_thread::yield();
            bool held = false;
            while (!held && !changed.load())
            {
                const YTryLock probe(host.product->GetProcessingLock());
                held = !probe.Held();
            }
            caught += held ? 1 : 0;
            dry += PlayBlock(host, left, right, at) ? 1 : 0;
            played.store(round);
        }
    });
    for (int32_t round = 0; round < kRounds; ++round)
    {
        for (int32_t b = 0; b < 2; ++b, at = (at + kBlock) % left.size())
            PlayBlock(host, left, right, at);
        changed.store(false);
        armed.store(round);
        GetParam().change(host, round);
        changed.store(true);
        while (played.load() < round)
            std::this_thread::yield();
        at = (at + kBlock) % left.size();
    }
    stop.store(true);
    audio.join();
    std::printf("[ %-18s ] %d rounds, the audio thread's block met the change's lock in %d\n", GetParam().name, kRounds,
                caught);
    EXPECT_GT(caught, 0) << "the audio thread's blocks met the change";
    EXPECT_EQ(dry, 0) << "blocks of the audio thread that passed their input through dry";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CustomPluginChangeAfterOwnBlocksTest,
    ::testing::Values(
        // Two states, "Squash" low and high, loaded in turn.
        ChangeCase{"StateLoad",
                   [](YProductHost& host, int32_t round) {
                       static std::string states[2];
                       if (states[0].empty())
                       {
                           const double squash = host.Macro(8).Value().GetNormalized();
                           for (int32_t k = 0; k < 2; ++k)
                           {
                               host.SetMacro(8, k == 0 ? 0.2 : 0.9);
                               states[k] = host.Save();
                           }
                           host.SetMacro(8, squash);
                       }
                       ASSERT_TRUE(host.Load(states[round % 2]));
                   }},
        // The settings menu's oversampling row, factors 2 and 1 in turn: the description's
        // choice, then its two calls.
        ChangeCase{"OversamplingSwitch",
                   [](YProductHost& host, int32_t round) {
                       const int32_t index = round % 2 == 0 ? 1 : 0;
                       host.product->GetDescription().m_oversamplingIndex = index;
                       host.product->SetOversamplingFactor(1 << index);
                       host.product->UpdateLatency();
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

#include "foundation/core/YGlobalRandom.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// A plug-in that hosts the product lays out state records of its chain (one per voice, say) on a
// thread of its own while the product's blocks play: the blocks go on as they would without it,
// sample for sample, every module processed.

namespace
{

constexpr uint64_t kSeed = 0x5EEDu;
constexpr int32_t kBlock = 256;
constexpr int32_t kBlocks = 600;
/// Records laid out while the blocks play, spread along the run.
constexpr int32_t kPacedRounds = 20;

/// The product, its modulator seeded alike in every instance, with the level rider heard.
std::unique_ptr<YProductHost> MakeHost()
{
    YGlobalRandom::SetState(kSeed);
    auto host = std::make_unique<YProductHost>();
    host->SetNormalized(*host->HostParameter("Glissomare 1 - General - Sensitivity"), 0.5);
    return host;
}

/// Plays kBlocks blocks of noise on a thread of its own and gives the left output back; while it
/// plays, layOut (when given) runs on the calling thread until the blocks end, and counts its rounds.
/// The blocks keep pace with the layouts, so that even a loaded machine lays records out all along
/// the run.
std::vector<float> PlayBeside(YProductHost& host, bool layOut, int32_t& rounds)
{
    const std::vector<float> left = Noise(kBlock * kBlocks, 0.3, 7u), right = Noise(kBlock * kBlocks, 0.3, 8u);
    std::vector<float> out(left.size(), 0.0f);
    std::atomic<bool> playing{true};
    std::atomic<int32_t> laidOut{0};
    std::thread audio([&] {
        std::vector<float> outRight(kBlock), side(kBlock, 0.0f), side2(kBlock, 0.0f);
        const std::size_t blocks = left.size() / kBlock;
        for (std::size_t at = 0; at < left.size(); at += kBlock)
        {
            const auto paced = static_cast<int32_t>((at / kBlock + 1) * kPacedRounds / blocks);
            while (layOut && laidOut.load() < paced)
                std::this_thread::yield();
            std::vector<float> inLeft(left.begin() + at, left.begin() + at + kBlock);
            std::vector<float> inRight(right.begin() + at, right.begin() + at + kBlock);
            float* inputs[4] = {inLeft.data(), inRight.data(), side.data(), side2.data()};
            float* outputs[2] = {out.data() + at, outRight.data()};
            host.adapter.ProcessAudio(inputs, outputs, kBlock);
        }
        playing.store(false);
    });
    rounds = 0;
    while (layOut && playing.load())
    {
        const int32_t size = host.product->StateSize(nullptr);
        std::vector<uint64_t> record(static_cast<std::size_t>(size + 7) / 8);
        EXPECT_EQ(host.product->StateSize(record.data()), size);
        YAudioPluginModular::ReleaseStateRecord(record.data());
        laidOut.store(++rounds);
    }
    audio.join();
    return out;
}

} // namespace

TEST(CustomPluginStateRecordTest, RecordsLaidOutBesideTheBlocksLeaveTheirSoundAsItWas)
{
    int32_t rounds = 0;
    const std::unique_ptr<YProductHost> plain = MakeHost();
    const std::vector<float> expected = PlayBeside(*plain, false, rounds);
    const std::unique_ptr<YProductHost> again = MakeHost();
    ASSERT_EQ(PlayBeside(*again, false, rounds), expected) << "two products alike play alike";

    const std::unique_ptr<YProductHost> beside = MakeHost();
    const std::vector<float> played = PlayBeside(*beside, true, rounds);
    EXPECT_GE(rounds, kPacedRounds) << "records laid out while the blocks played";
    ASSERT_EQ(played.size(), expected.size());
    int64_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        differing += played[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "samples that differ from the run without records, of " << expected.size()
                            << " (" << rounds << " records laid out)";
}

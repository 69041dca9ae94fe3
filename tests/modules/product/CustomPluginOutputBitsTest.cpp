#include "foundation/core/YGlobalRandom.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The product's output bits at its defaults, in every host block size the block engine cuts
// differently (one sub-block, two, a remainder, a modulator step inside), without automation and
// with sparse and dense sample-accurate automation of macro controls. The block engine's work
// around the modules (sub-block set-up, ramps, meters, sections) is reshaped for speed again and
// again: none of that may change a single output bit. A change meant to change the sound states
// its new figures here (a failure prints the whole table).

namespace
{

constexpr int32_t kPreampGain = 0;
constexpr int32_t kSquash = 8;
constexpr int32_t kOutput = 13;
constexpr uint64_t kSeed = 0x5EEDu;
constexpr std::size_t kFrames = 24000;

enum Automation
{
    kNone,
    kSparse,
    kDense
};

uint64_t Fnv1a(uint64_t hash, const std::vector<float>& samples)
{
    for (const float x : samples)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        for (int32_t byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xFFu;
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

/// The hash of both output channels of half a second of noise through the product in blocks of
/// block frames, the host sending the automation's points for each block before it.
uint64_t OutputHash(int32_t block, Automation automation)
{
    YGlobalRandom::SetState(kSeed);
    YProductHost host(block);
    const std::vector<float> left = PinkNoise(kFrames, -18.0, 11u);
    const std::vector<float> right = PinkNoise(kFrames, -18.0, 23u);
    std::vector<float> inL(left), inR(right);
    host.outLeft.assign(kFrames, 0.0f);
    host.outRight.assign(kFrames, 0.0f);
    const int32_t preamp = host.HostIndex(kPreampGain);
    const int32_t squash = host.HostIndex(kSquash);
    const int32_t output = host.HostIndex(kOutput);
    int32_t count = 0;
    for (std::size_t at = 0; at < kFrames; at += static_cast<std::size_t>(block), ++count)
    {
        const int32_t frames = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(block), kFrames - at));
        const double phase = static_cast<double>(at) / static_cast<double>(kFrames);
        if (automation == kSparse && count % 5 == 2)
            host.plugin->SetParameterFromHost(frames / 3, preamp, count % 10 == 2 ? 0.7 : 0.4);
        if (automation == kDense)
            for (int32_t offset = 0; offset < frames; offset += 16)
            {
                const double t = phase + static_cast<double>(offset) / static_cast<double>(kFrames);
                host.plugin->SetParameterFromHost(offset, squash, 0.3 + 0.5 * t);
                host.plugin->SetParameterFromHost(offset, output, 0.6 - 0.3 * t);
            }
        float* inputs[2] = {inL.data() + at, inR.data() + at};
        float* outputs[2] = {host.outLeft.data() + at, host.outRight.data() + at};
        host.adapter.ProcessAudio(inputs, outputs, frames);
    }
    return Fnv1a(Fnv1a(0xCBF29CE484222325ull, host.outLeft), host.outRight);
}

struct Expected
{
    int32_t block;
    uint64_t none, sparse, dense;
};

// The optimised build and the sanitizer build give the same bits, automated or not.
const Expected kExpected[] = {
    {32, 0x1C6EDD9013B11220ull, 0xC77368A52597C50Cull, 0x8BDF0D7F3D54AB6Eull},
    {64, 0xD2A0DB4918131B0Aull, 0xE2FC1C742F88CEFEull, 0x73D78CF159590055ull},
    {100, 0xF5A96789B09943CBull, 0x822EB5741720D236ull, 0xFEABD4CA336A6659ull},
    {128, 0x7FCD5A00A39A41EFull, 0x8EEEBE4DCBB41869ull, 0xBF43E04FC1036A34ull},
    {256, 0x27A60770F23FF1A4ull, 0x193483597B5B76D0ull, 0xFEA533BD33340EEEull},
    {384, 0x748E2D39EFA4364Eull, 0x2FF453F5CB58C8C5ull, 0xC0A44075EA5BFF76ull},
    {512, 0x27A60770F23FF1A4ull, 0xD2105174AC5A7C8Cull, 0x9F17EC314FF118A0ull},
    {1024, 0x27A60770F23FF1A4ull, 0x54020583C29BBA92ull, 0x6467B3F65C980197ull},
};

} // namespace

TEST(CustomPluginOutputBitsTest, EveryBlockSizeKeepsItsBitsWithAndWithoutAutomation)
{
    std::string table;
    bool same = true;
    for (const Expected& row : kExpected)
    {
        const uint64_t none = OutputHash(row.block, kNone);
        const uint64_t sparse = OutputHash(row.block, kSparse);
        const uint64_t dense = OutputHash(row.block, kDense);
        same = same && none == row.none && sparse == row.sparse && dense == row.dense;
        char line[128];
        std::snprintf(line, sizeof line, "    {%d, 0x%016llXull, 0x%016llXull, 0x%016llXull},\n", row.block,
                      static_cast<unsigned long long>(none), static_cast<unsigned long long>(sparse),
                      static_cast<unsigned long long>(dense));
        table += line;
    }
    EXPECT_TRUE(same) << "the product's outputs now hash as\n" << table;
}

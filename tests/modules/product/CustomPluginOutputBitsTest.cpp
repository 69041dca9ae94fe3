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
    {32, 0xA7FBCF5407ADA06Dull, 0x2FDA4B8B76C3835Aull, 0x8932255ED30913C7ull},
    {64, 0x3DBE95E56E4D1BFFull, 0xA02751F0364251DAull, 0x0356BAD29EE0BB91ull},
    {100, 0xC9FA4E10F9749841ull, 0x1E7853545EC2FDF4ull, 0x99C895DF32B07377ull},
    {128, 0xE09EB967613477DDull, 0x2CFC5F8C45CAE6B2ull, 0x9EBD7601D4AD30F4ull},
    {256, 0x0C5B8614D0757F32ull, 0xEF59D28DBC962043ull, 0x3DBAF988CB5E66A3ull},
    {384, 0x5172C9D13D909D6Dull, 0x20B9BE31E1228119ull, 0x3C6540B1D56F0C2Cull},
    {512, 0x0C5B8614D0757F32ull, 0xA1762DA79733D159ull, 0xDE870018CCBE4744ull},
    {1024, 0x0C5B8614D0757F32ull, 0xFAF42CB18AB9209Aull, 0x4E621585A002A286ull},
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

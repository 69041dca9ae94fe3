#include "foundation/core/YGlobalRandom.h"
#include "kernels/YKernelDispatch.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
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

// The optimised build and the sanitizer build give the same bits, automated or not. The kernel
// columns round differently where their forms do (the AVX-512 column fuses products into sums and
// its shaper takes its own sine, the AVX2 and SSE2 forms of some slots differ in their fused steps
// and approximations), so each column the table installs has its own figures: the SSE2 column
// (processors without AVX2, or a level cap of 7), the AVX2 column and the AVX-512 column.
const Expected kSse2Column[] = {
    {32, 0x59CDC1F922671322ull, 0x802E685B0F5FFBEEull, 0xA9D6DE7B50A2F91Aull},
    {64, 0x81EAF58EB2A4C190ull, 0x24E7A7D2B1039299ull, 0xA1E5EBC9DB9AA8B4ull},
    {100, 0xCCAE96D253EF8E82ull, 0x307BDD04E61BA45Bull, 0xE7793FC0B684B6BFull},
    {128, 0xEAB4847078D9CFE3ull, 0x1FA32B409B57ED09ull, 0xF11AF6352EBD910Aull},
    {256, 0x3CE3F8D8715C3E97ull, 0x1E469762BD7E3AA7ull, 0x7CD1D7325CE4C70Dull},
    {384, 0x70F38D9BDDA3A6DCull, 0xC9ECEDB88C539E74ull, 0x1AA75681F5A13BC8ull},
    {512, 0x3CE3F8D8715C3E97ull, 0xA90CB3D142515590ull, 0xA0AFF09159BA80E3ull},
    {1024, 0x3CE3F8D8715C3E97ull, 0x0351E510F9DC7F4Cull, 0x78E15D515726891Full},
};
const Expected kAvx2Column[] = {
    {32, 0x37F5A59E4D838054ull, 0x4001399B597423A0ull, 0x81EF0457235C9C7Eull},
    {64, 0x75AADC00AA65AEBDull, 0x6BFC9A9F2CFCC724ull, 0x0D2CCC5B4E15EC24ull},
    {100, 0x5118FD8BFFC46E0Bull, 0x362837192905A099ull, 0x4F12869DCE82F248ull},
    {128, 0x61C513CF2686EE4Full, 0xBF61A1C9F50E63ABull, 0xE99748877CEF3E03ull},
    {256, 0xC841B4470FF95D17ull, 0x477AB75AD17DCD14ull, 0x5B6C76BFE72132E5ull},
    {384, 0x4E9087DFDCEAC37Dull, 0x2B1460F193BEEEEFull, 0x01A0FA289EA8BEDEull},
    {512, 0xC841B4470FF95D17ull, 0x3BCCD1927D6D4C97ull, 0x90878CD720B7EFC9ull},
    {1024, 0xC841B4470FF95D17ull, 0x6F4E2BE16A23CE6Dull, 0x3A861B6CBB638335ull},
};
const Expected kAvx512Column[] = {
    {32, 0x47735FC1ED809D70ull, 0x819CF9F8FE3F4339ull, 0xDFD9EB47555CEE2Cull},
    {64, 0x938EE69779D357BFull, 0x73803924456D4DE9ull, 0x0F2965CE57B8E42Dull},
    {100, 0xE0276430016BD0B7ull, 0xFD7F3ECB06F10543ull, 0x7DB924456BFF6B7Eull},
    {128, 0xFAF7B0833A23DA25ull, 0x3F05205170773348ull, 0x65350931F549A6BAull},
    {256, 0x440D842E892934A1ull, 0x1430CEED29BCD427ull, 0x749A636DBC3D1C27ull},
    {384, 0x8C6CD7314E9D2D73ull, 0x074AA1ABAB13C780ull, 0xB1B033B85C935B9Bull},
    {512, 0x440D842E892934A1ull, 0x7FEF1EEC4C1C2C11ull, 0x24BDAFC105664658ull},
    {1024, 0x440D842E892934A1ull, 0x2B77C1AEC6B20F0Cull, 0xEC71722B1843DF54ull},
};

} // namespace

TEST(CustomPluginOutputBitsTest, EveryBlockSizeKeepsItsBitsWithAndWithoutAutomation)
{
    const YKernelForm column = YKernelDispatch::ChooseForm();
    const Expected* expected = column == YKernelForm::Avx512 ? kAvx512Column
                               : column == YKernelForm::Avx2 ? kAvx2Column
                                                             : kSse2Column;
    const char* name = column == YKernelForm::Avx512 ? "AVX-512" : column == YKernelForm::Avx2 ? "AVX2" : "SSE2";
    std::string table;
    bool same = true;
    for (const Expected& row : std::span(expected, std::size(kAvx2Column)))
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
    EXPECT_TRUE(same) << "the product's outputs in the " << name << " column now hash as\n" << table;
}

#include "foundation/core/YGlobalRandom.h"
#include "tests/modules/product/detail/YProductHost.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

// The settings menu's oversampling switch on a product that plays: the modules' set-up at the new
// rate is built while the blocks play on and swapped in under the locks. After the switch the
// product plays bit for bit as one set up at that factor before any audio, and its blocks make no
// heap call and no blocking lock call.

namespace
{

constexpr uint64_t kSeed = 0x5EEDu;
constexpr int32_t kBlock = 256;

/// The settings menu's row for the factor 2^index: the description's choice, then its two calls.
/// The second set-up, the last, draws the modulator's seed from the same random state in every
/// product.
void ChooseFactor(YProductHost& host, int32_t index)
{
    host.product->GetDescription().m_oversamplingIndex = index;
    host.product->SetOversamplingFactor(1 << index);
    YGlobalRandom::SetState(kSeed);
    host.product->UpdateLatency();
}

/// Plays x in blocks through the interface; counts the blocks' heap and blocking lock calls.
struct CountedRun
{
    CountedRun(YProductHost& host, const std::vector<float>& x)
    {
        left.assign(x.size(), 0.0f);
        right.assign(x.size(), 0.0f);
        std::vector<float> inLeft(x), inRight(x), side(x.size(), 0.0f), side2(x.size(), 0.0f);
        for (std::size_t at = 0; at < x.size(); at += kBlock)
        {
            const auto frames = static_cast<int32_t>(std::min<std::size_t>(kBlock, x.size() - at));
            float* inputs[4] = {inLeft.data() + at, inRight.data() + at, side.data() + at, side2.data() + at};
            float* outputs[2] = {left.data() + at, right.data() + at};
            const YAllocationCounter heap;
            const YLockCounter locks;
            host.adapter.ProcessAudio(inputs, outputs, frames);
            heapCalls += heap.HeapCalls();
            blockingLocks += locks.BlockingCalls();
        }
    }
    std::vector<float> left, right;
    int64_t heapCalls = 0;
    int64_t blockingLocks = 0;
};

struct SwitchCase
{
    int32_t fromIndex;
    int32_t toIndex;
    /// Host parameters both products take before they play, at their normalised values: a module
    /// heard that the defaults leave silent, or whose set-up then builds state of other sizes.
    std::vector<std::pair<const char*, double>> values = {};
};

/// The case's host values, as the host sends them before the first block.
void SendCaseValues(YProductHost& host, const SwitchCase& c)
{
    for (const auto& [name, normalized] : c.values)
    {
        YParameter* parameter = host.HostParameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        host.SetNormalized(*parameter, normalized);
    }
}

/// The level rider heard (the product's Leveller at 0 leaves its gain out), its windows at Speed.
SwitchCase Riding(int32_t fromIndex, int32_t toIndex, double speed, double backgroundFast)
{
    return SwitchCase{fromIndex,
                      toIndex,
                      {{"Glissomare 1 - General - Sensitivity", 0.5},
                       {"Glissomare 1 - Advanced - Speed", speed},
                       {"Glissomare 1 - Side-chain - Fast", backgroundFast}}};
}

/// The level rider heard with its look-ahead at lookAhead: its delay lines and hold window at the
/// length the look-ahead gives at the new rate.
SwitchCase RidingAhead(int32_t fromIndex, int32_t toIndex, double lookAhead)
{
    return SwitchCase{fromIndex,
                      toIndex,
                      {{"Glissomare 1 - General - Sensitivity", 0.5},
                       {"Glissomare 1 - General - Look-ahead", lookAhead}}};
}

class CustomPluginOversamplingSwitchTest : public ::testing::TestWithParam<SwitchCase>
{
};

} // namespace

TEST_P(CustomPluginOversamplingSwitchTest, TheProductAfterASwitchPlaysAsOneSetUpAtThatFactor)
{
    const SwitchCase& c = GetParam();
    // Half a second of a 1 kHz sine at -14 dBFS peak.
    const std::vector<float> tone = Sine(24000, 0.2, 48.0);

    YProductHost fresh;
    SendCaseValues(fresh, c);
    ChooseFactor(fresh, c.toIndex);
    const CountedRun expected(fresh, tone);

    YProductHost played;
    SendCaseValues(played, c);
    if (c.fromIndex != 0)
        ChooseFactor(played, c.fromIndex);
    const CountedRun before(played, tone);
    ASSERT_EQ(played.product->OversamplingFactor(), 1 << c.fromIndex);
    // Between two blocks, while audio flows.
    ChooseFactor(played, c.toIndex);
    const CountedRun after(played, tone);

    ASSERT_EQ(played.product->OversamplingFactor(), 1 << c.toIndex);
    EXPECT_EQ(played.ReportedLatency(), fresh.ReportedLatency());
    EXPECT_EQ(before.heapCalls + after.heapCalls, 0);
    EXPECT_EQ(before.blockingLocks + after.blockingLocks, 0);
    ASSERT_EQ(after.left.size(), expected.left.size());
    for (std::size_t i = 0; i < expected.left.size(); ++i)
    {
        ASSERT_EQ(after.left[i], expected.left[i]) << "sample " << i;
        ASSERT_EQ(after.right[i], expected.right[i]) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, CustomPluginOversamplingSwitchTest,
                         ::testing::Values(SwitchCase{0, 1}, SwitchCase{1, 0}, SwitchCase{0, 2}, SwitchCase{2, 1},
                                           // The level rider's gain and side-chain windows, at
                                           // its default Speed and at other lengths.
                                           Riding(0, 1, 0.5, 0.0), Riding(1, 0, 0.9, 0.7), Riding(2, 1, 0.2, 0.3),
                                           // Its look-ahead's lines and hold window, off and at
                                           // lengths of their own.
                                           RidingAhead(0, 1, 0.0), RidingAhead(1, 0, 0.5), RidingAhead(2, 1, 1.0),
                                           // Bypassed: the input delayed by the new latency.
                                           SwitchCase{0, 1, {{"Bypass", 1.0}}}, SwitchCase{2, 0, {{"Bypass", 1.0}}}));

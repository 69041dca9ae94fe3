#include "foundation/core/YGlobalRandom.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// While no editor is open the product leaves alone the per-block work whose result only an editor
// reads (the module meters that no macro control and no host reads). None of that may change a
// sample or a value anything else reads: the product with its editor closed is compared, bit for
// bit, with the same product with its editor open, which does all of that work, in blocks of 32,
// 64, 512 and 4,096 frames. Both runs are made here, by the same build on the same processor, so
// the comparison holds whatever kernel forms the machine runs.

namespace
{

constexpr uint64_t kSeed = 0x5EEDu;
constexpr std::size_t kFrames = 24576;

struct Rendered
{
    std::vector<float> left, right;
    /// Every meter macro control's value (what the host reads of the meters), at the end.
    std::vector<double> meterMacros;
    /// A module meter that nothing but an editor reads, at the end.
    double editorOnlyMeter = 0.0;
};

/// Half a second of pink noise through the product in blocks of block frames, its editor open or
/// not, with the modulator's random state seeded.
Rendered Render(int32_t block, bool editorOpen)
{
    YGlobalRandom::SetState(kSeed);
    YProductHost host(block);
    host.plugin->SetEditorOpen(editorOpen);
    std::vector<float> inL = PinkNoise(kFrames, -18.0, 11u);
    std::vector<float> inR = PinkNoise(kFrames, -18.0, 23u);
    Rendered run{std::vector<float>(kFrames, 0.0f), std::vector<float>(kFrames, 0.0f), {}, 0.0};
    for (std::size_t at = 0; at < kFrames; at += static_cast<std::size_t>(block))
    {
        const int32_t frames =
            static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(block), kFrames - at));
        float* inputs[2] = {inL.data() + at, inR.data() + at};
        float* outputs[2] = {run.left.data() + at, run.right.data() + at};
        host.adapter.ProcessAudio(inputs, outputs, frames);
    }
    for (int32_t k = 0; k < host.product->GetMultiParameterCount(); ++k)
        if (host.Macro(k).IsMeter())
            run.meterMacros.push_back(host.Macro(k).Value().GetNormalized());
    const YParameter* meter = host.HostParameter("Dynamics 1 - Meters - In dB");
    EXPECT_NE(meter, nullptr);
    run.editorOnlyMeter = meter ? meter->GetNormalized() : 0.0;
    host.plugin->SetEditorOpen(false);
    return run;
}

/// The first sample at which two channels' bits differ, or -1.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<int64_t>(i);
    return -1;
}

} // namespace

TEST(CustomPluginEditorClosedTest, ClosedEditorKeepsEveryOutputBitAndEveryMeterMacroControlOfAnOpenOne)
{
    for (const int32_t block : {32, 64, 512, 4096})
    {
        const Rendered closed = Render(block, false);
        const Rendered open = Render(block, true);
        EXPECT_EQ(FirstDifference(closed.left, open.left), -1) << "left channel, blocks of " << block;
        EXPECT_EQ(FirstDifference(closed.right, open.right), -1) << "right channel, blocks of " << block;
        ASSERT_EQ(closed.meterMacros.size(), 5u);
        EXPECT_EQ(closed.meterMacros, open.meterMacros) << "blocks of " << block;
        // The input meter of a module no macro control reads moves only for an open editor.
        EXPECT_NE(open.editorOnlyMeter, closed.editorOnlyMeter) << "blocks of " << block;
    }
}

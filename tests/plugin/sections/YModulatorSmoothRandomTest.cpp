#include "plugin/YAudioPlugin.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YGlobalRandom.h"
#include "modulation/modulators/YLFO.h"
#include "parameters/classes/YParameterDouble.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/sections/detail/YSectionBlockHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// A smooth random modulator glides from one random point to the next: between two steps it follows
// a curve through four random values, and at every step the curve moves on by one value, so its
// output never jumps. Its target, Drive, is recorded at the start of every sub-block and must move
// by no more than the curve's steepest slope allows from one sub-block to the next, over many
// steps, with seeds drawn at random or taken from the step count, whatever the smoothness, and
// across a speed change, the modulator switched off and on, and a state load (where it may jump
// once).

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 96;
constexpr int32_t kSubBlock = 32;
constexpr int32_t kBlocks = 900;
constexpr uint64_t kSeed = 0x5EEDF00Dull;
/// The curve's position advances by 2^speed per half second without a host position: about 0.02
/// of a step per sub-block at this speed, so a run crosses many steps.
constexpr double kSpeed = 3.9;

struct YSmoothRandomHost : YSectionBlockHost<YDriveRecordingPlugin>
{
    YSmoothRandomHost(bool trueRandom, double smoothness)
        : YSectionBlockHost(new YDriveRecordingPlugin(kBlocks * (kBlock / kSubBlock) + 64), kBlock, kSubBlock)
    {
        YLFO& lfo = Modulator();
        lfo.SetMode(YLFO::kRandom);
        lfo.Random().m_mode = YLFORandom::kSmooth;
        lfo.Random().m_trueRandom = trueRandom;
        lfo.Random().m_smoothness.SetBoth(smoothness);
        lfo.Random().m_speed.SetBoth(kSpeed);
        LinkModulator(0, "Drive");
        Switch(true);
        Setup(kRate, 0.1f);
    }
    YLFO& Modulator() { return *plugin->GetModulator(0); }
    void Switch(bool on) { SwitchModulator(0, on); }
};

/// What happens before a block; true where the output may jump at that block's start.
using YBlockEvent = std::function<bool(YSmoothRandomHost&, int32_t block)>;

struct YSmoothCase
{
    const char* name;
    YBlockEvent event;
};

/// The largest move of Drive from one sub-block to the next at a speed: the curve's slope stays
/// below 2 per step for values in 0..1, and Drive follows it one to one.
double LargestMove(double speed)
{
    return 2.0 * std::exp2(speed) * kSubBlock / (0.5 * kRate);
}

void RunCase(const YSmoothCase& c, bool trueRandom, double smoothness)
{
    YRandom48::SetState(kSeed);
    YSmoothRandomHost host(trueRandom, smoothness);
    std::vector<double>& drives = host.plugin->drives;
    double least = 1.0;
    double most = 0.0;
    int32_t crossings = 0;
    const double middle = 0.5;
    for (int32_t block = 0; block < kBlocks; ++block)
    {
        const bool mayJump = c.event(host, block);
        const size_t from = drives.size();
        host.Block();
        const double bound = LargestMove(host.Modulator().Random().Speed());
        for (size_t i = std::max<size_t>(from, 1); i < drives.size(); ++i)
        {
            const double move = std::fabs(drives[i] - drives[i - 1]);
            if (!(mayJump && i == from))
            {
                ASSERT_LE(move, bound) << c.name << (trueRandom ? ", drawn seeds" : ", counted seeds")
                                       << ", smoothness " << smoothness << ", block " << block << ", sub-block "
                                       << i - from << ": Drive " << drives[i - 1] << " to " << drives[i];
            }
            crossings += (drives[i - 1] < middle) != (drives[i] < middle) ? 1 : 0;
            least = std::min(least, drives[i]);
            most = std::max(most, drives[i]);
        }
    }
    // The run went through many random values.
    EXPECT_GT(most - least, 0.4) << c.name;
    EXPECT_GE(crossings, 4) << c.name;
}

} // namespace

TEST(YModulatorSmoothRandomTest, ASmoothRandomGlidesWithoutAJumpThroughEveryStepAndEverySettingChange)
{
    YMemoryStream state;
    {
        // A state of the same plug-in; its load draws the modulator's seeds anew.
        YRandom48::SetState(kSeed + 1);
        YSmoothRandomHost source(true, 1.0);
        source.Block();
        source.adapter.SaveState(state);
    }
    const YSmoothCase cases[] = {
        {"steps only", [](YSmoothRandomHost&, int32_t) { return false; }},
        {"a speed change between blocks",
         [](YSmoothRandomHost& h, int32_t block) {
             if (block != 300 && block != 600)
                 return false;
             h.Modulator().Random().m_speed.SetBoth(block == 300 ? kSpeed - 1.3 : kSpeed + 0.4);
             return true;
         }},
        {"the modulator switched off, then on",
         [](YSmoothRandomHost& h, int32_t block) {
             if (block == 250)
                 h.Switch(false);
             if (block == 400)
                 h.Switch(true);
             return block == 400;
         }},
        {"a state load between blocks",
         [&state](YSmoothRandomHost& h, int32_t block) {
             if (block != 450)
                 return false;
             YMemoryBlock chunk;
             chunk.Attach(const_cast<uint8_t*>(state.GetData()), state.GetSize());
             EXPECT_TRUE(h.adapter.LoadState(chunk));
             return true;
         }},
    };
    for (const bool trueRandom : {false, true})
        for (const double smoothness : {0.0, 0.5, 1.0})
            for (const YSmoothCase& c : cases)
                RunCase(c, trueRandom, smoothness);
}

TEST(YModulatorSmoothRandomTest, ASetUpAgainDrawsTheCurveAsTheFirstSetUpDoes)
{
    // A host that sets the plug-in up again after playing (a new rate, a re-activation) hears the
    // drawn curve start as one set up once from the same generator state: what the blocks before
    // drew, the step they had reached included, is forgotten.
    constexpr int32_t kAfter = 300;
    const auto drivesAfterSetup = [](int32_t blocksBefore) {
        YRandom48::SetState(kSeed);
        YSmoothRandomHost host(true, 0.5);
        for (int32_t block = 0; block < blocksBefore; ++block)
            host.Block();
        YRandom48::SetState(kSeed + 2);
        host.Setup(kRate, 0.1f);
        std::vector<double>& drives = host.plugin->drives;
        const size_t from = drives.size();
        for (int32_t block = 0; block < kAfter; ++block)
            host.Block();
        return std::vector<double>(drives.begin() + static_cast<std::ptrdiff_t>(from), drives.end());
    };
    const std::vector<double> fresh = drivesAfterSetup(0);
    ASSERT_EQ(fresh.size(), static_cast<size_t>(kAfter * (kBlock / kSubBlock)));
    // 500 blocks cross many steps of the curve before the set-up.
    EXPECT_EQ(drivesAfterSetup(500), fresh);
}

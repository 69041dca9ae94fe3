#include "plugin/YAudioPlugin.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YGlobalRandom.h"
#include "modulation/links/YParameterLink.h"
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

// A modulator whose output holds still (random values drawn on MIDI notes, and no note comes)
// writes the same number into its target at every sub-block; the target leaves out a write that
// would change nothing. Whatever else moves the target (host values between and inside blocks,
// the modulator switched off and on, a state load, the target's own range) must still be
// overwritten by the modulator from the next sub-block on, exactly as a write at every sub-block
// does. Drive, the target, is recorded at the start of every sub-block.

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 96;
constexpr int32_t kSubBlock = 32;
constexpr int32_t kBlocks = 24;
constexpr uint64_t kSeed = 0x0DDBA11ull;

struct YHeldModulatorHost : YSectionBlockHost<YDriveRecordingPlugin>
{
    /// The modulator, switched on, draws its value on MIDI notes and drives all of Drive.
    YHeldModulatorHost() : YSectionBlockHost(new YDriveRecordingPlugin(4096), kBlock, kSubBlock)
    {
        YLFO& lfo = Modulator();
        lfo.SetMode(YLFO::kRandom);
        lfo.Random().m_mode = YLFORandom::kOnNote;
        LinkModulator(0, "Drive");
        Switch(true);
        Setup(kRate, 0.1f);
    }
    YLFO& Modulator() { return *plugin->GetModulator(0); }
    /// The editor's switch of the modulator.
    void Switch(bool on) { SwitchModulator(0, on); }
    /// Where the modulator puts Drive over 0..scale: its held value, mapped from -1..1 to 0..1.
    double Modulated(double scale = 1.0)
    {
        const double m = std::clamp(2.0 * Modulator().GetHeldRandom() - 1.0, -1.0, 1.0);
        return (0.5 * m + 0.5) * scale;
    }
};

/// What a case does before a block: it may move Drive's expected value, and name the values the
/// host gives Drive in that block, which Drive may show until the modulator's next write.
struct YBlockPlan
{
    double expected = 0.0;
    std::vector<double> heard;
};

struct YHeldCase
{
    const char* name;
    std::function<void(YHeldModulatorHost&, int32_t block, YBlockPlan&)> drive;
};

/// Runs a case: every sub-block starts with Drive where the modulator puts it, except right where a
/// host value lands, and every block ends with it there.
void RunCase(const YHeldCase& c)
{
    YRandom48::SetState(kSeed);
    YHeldModulatorHost host;
    YBlockPlan plan;
    plan.expected = host.Modulated();
    ASSERT_EQ(host.plugin->m_drive.Value().Get(), plan.expected) << c.name << ": the set-up's write";
    std::vector<double>& drives = host.plugin->drives;
    for (int32_t block = 0; block < kBlocks; ++block)
    {
        plan.heard.clear();
        c.drive(host, block, plan);
        const size_t from = drives.size();
        host.Block();
        // Cut to the modulation length while the modulator runs, whole while it is off.
        ASSERT_GE(drives.size(), from + (host.Modulator().IsEnabled() ? kBlock / kSubBlock : 1)) << c.name << ", block "
                                                                                                  << block;
        for (size_t i = from; i < drives.size(); ++i)
        {
            const double d = drives[i];
            const bool heard = std::find(plan.heard.begin(), plan.heard.end(), d) != plan.heard.end();
            ASSERT_TRUE(d == plan.expected || heard)
                << c.name << ", block " << block << ", sub-block " << i - from << ": Drive " << d << " where the modulator puts "
                << plan.expected;
        }
        ASSERT_EQ(host.plugin->m_drive.Value().Get(), plan.expected) << c.name << ", after block " << block;
    }
}

} // namespace

TEST(YModulatorRepeatedWriteTest, WhatMovesTheTargetOfAModulatorHoldingStillIsOverwrittenAtTheNextSubBlock)
{
    YMemoryStream state;
    {
        // A state of the same plug-in with Drive elsewhere.
        YRandom48::SetState(kSeed + 1);
        YHeldModulatorHost source;
        source.Block();
        source.adapter.SaveState(state);
    }
    const YHeldCase cases[] = {
        {"a host value between blocks",
         [](YHeldModulatorHost& h, int32_t block, YBlockPlan& plan) {
             if (block == 5 || block == 9)
             {
                 h.Set("Drive", block == 5 ? 0.9 : 0.05);
                 plan.heard = {0.9, 0.05};
             }
         }},
        {"automation inside a block",
         [](YHeldModulatorHost& h, int32_t block, YBlockPlan& plan) {
             if (block == 6)
             {
                 h.Set("Drive", 0.2, 40);
                 h.Set("Drive", 0.8, 70);
                 plan.heard = {0.2, 0.8};
             }
         }},
        {"a host value while the modulator is off, then switched on",
         [](YHeldModulatorHost& h, int32_t block, YBlockPlan& plan) {
             if (block == 5)
                 h.Switch(false);
             if (block == 7)
             {
                 h.Set("Drive", 0.7);
                 plan.expected = 0.7;
             }
             if (block == 12)
             {
                 h.Switch(true);
                 plan.expected = h.Modulated();
             }
         }},
        {"a state load between blocks",
         [&state](YHeldModulatorHost& h, int32_t block, YBlockPlan& plan) {
             if (block == 6)
             {
                 YMemoryBlock chunk;
                 chunk.Attach(const_cast<uint8_t*>(state.GetData()), state.GetSize());
                 ASSERT_TRUE(h.adapter.LoadState(chunk));
                 // The load moves only values: the modulator keeps the value it drew, and Drive,
                 // loaded elsewhere, is overwritten with it.
                 plan.expected = h.Modulated();
                 ASSERT_NE(h.plugin->m_drive.GetNormalized(), plan.expected) << "the load must move Drive";
             }
         }},
        {"the target's range doubled between blocks",
         [](YHeldModulatorHost& h, int32_t block, YBlockPlan& plan) {
             if (block == 8)
             {
                 h.plugin->m_drive.Value().SetMinMax(0.0, 2.0);
                 plan.expected = h.Modulated(2.0);
             }
         }},
    };
    for (const YHeldCase& c : cases)
        RunCase(c);
}

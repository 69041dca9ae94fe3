#include "plugin/YAudioPlugin.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YGlobalRandom.h"
#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/sections/detail/YSectionBlockHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// The macro controls' block question keeps an answer of "all at rest" between blocks. Each test
// drives one plug-in as a host does and a twin the same way, whose meter control is given its kind
// again before every block: that changes no sound, but makes every block of the twin answer
// afresh. Drive, the parameter the controls move, is recorded at the start of every sub-block and
// must be the twin's to the bit, and it must have moved.

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 96;
constexpr int32_t kSubBlock = 32;
constexpr uint64_t kSeed = 0x5EED1234ull;
const char* const kMacro0 = "MultiParameters - Param 1";
const char* const kMacro1 = "MultiParameters - Param 2";
const char* const kMacro2 = "MultiParameters - Param 3";

/// A plug-in with one parameter of its own, four macro controls and one modulator; it records Drive
/// at the start of every sub-block.
class YRestingPlugin : public YTestPlugin
{
public:
    YRestingPlugin()
    {
        m_config.modulatorCount = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
        drives.reserve(8192);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        if (drives.size() < drives.capacity())
            drives.push_back(m_drive.GetNormalized());
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    YParameterDouble m_drive;
    std::vector<double> drives;
};

struct YRestingHost : YSectionBlockHost<YRestingPlugin>
{
    /// The plug-in attached; configure runs before the host's set-up. Macro control 3 is a meter
    /// linked to nothing.
    explicit YRestingHost(const std::function<void(YRestingHost&)>& configure)
        : YSectionBlockHost(new YRestingPlugin, kBlock, kSubBlock)
    {
        Multi(3).SetMode(YMultiParameter::kMeter);
        configure(*this);
        Setup(kRate, 0.1f);
    }
    YMultiParameter& Multi(int32_t i) { return *plugin->GetMultiParameter(i); }
    /// Links a section to a parameter by its host name, over the whole range.
    static void Link(YAudioPlugin& plugin, YPluginSectionBase& section, const char* name)
    {
        auto link = std::make_unique<YParameterLink>(&plugin);
        link->SetParameterName(YString(name));
        link->ResolveTarget();
        section.AddLink(std::move(link));
        section.BindLinks();
    }
    /// Macro control i glides to Drive, over the whole range in seconds.
    void GlideToDrive(int32_t i, double seconds)
    {
        Link(*plugin, Multi(i), "Drive");
        Multi(i).Speed().Value().Reference().Set(seconds);
    }
};

/// The Drive records of blocks driven by drive, kept or answered afresh at every block. The global
/// generator starts from the same state, so a randomizer draws the same numbers in both.
std::vector<double> Record(const std::function<void(YRestingHost&)>& configure,
                           const std::function<void(YRestingHost&, int32_t block)>& drive, int32_t blocks,
                           bool afresh)
{
    YRandom48::SetState(kSeed);
    YRestingHost host(configure);
    for (int32_t block = 0; block < blocks; ++block)
    {
        if (afresh)
            host.Multi(3).SetMode(YMultiParameter::kMeter);
        drive(host, block);
        host.Block();
    }
    // Automation points and loads may split a block further.
    EXPECT_GE(host.plugin->drives.size(), static_cast<size_t>(blocks * kBlock / kSubBlock));
    return host.plugin->drives;
}

void CheckAgainstAFreshAnswer(const std::function<void(YRestingHost&)>& configure,
                              const std::function<void(YRestingHost&, int32_t block)>& drive, int32_t blocks)
{
    const std::vector<double> kept = Record(configure, drive, blocks, false);
    const std::vector<double> fresh = Record(configure, drive, blocks, true);
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(std::memcmp(&kept[i], &fresh[i], sizeof(double)), 0)
            << "sub-block " << i << ": " << kept[i] << " against " << fresh[i];
    int32_t moves = 0;
    for (size_t i = 1; i < kept.size(); ++i)
        moves += kept[i] != kept[i - 1] ? 1 : 0;
    EXPECT_GE(moves, 10) << "Drive must glide";
}

TEST(YMacroControlRestingAnswerTest, HostValuesBetweenAndInsideBlocksGlideAsWhenEveryBlockAsksAfresh)
{
    CheckAgainstAFreshAnswer([](YRestingHost& h) { h.GlideToDrive(0, 0.02); },
                             [](YRestingHost& h, int32_t block) {
                                 if (block == 3)
                                     h.Set(kMacro0, 0.9);
                                 if (block == 40)
                                 {
                                     // Automation inside a block: two points at sample offsets.
                                     h.Set(kMacro0, 0.3, 10);
                                     h.Set(kMacro0, 0.7, 50);
                                 }
                                 if (block == 80)
                                     h.Set(kMacro0, 0.1, 70);
                             },
                             140);
}

TEST(YMacroControlRestingAnswerTest, AModulatorMovingAMacroControlGlidesAsWhenEveryBlockAsksAfresh)
{
    CheckAgainstAFreshAnswer(
        [](YRestingHost& h) {
            h.GlideToDrive(0, 0.002);
            YLFO& lfo = *h.plugin->GetModulator(0);
            YRestingHost::Link(*h.plugin, lfo, kMacro0);
            lfo.Frequency().Value().Reference().Set(4.0);
            lfo.Enabled().SetNormalized(1.0);
            lfo.Enabled().OnChanged(1.0);
        },
        [](YRestingHost&, int32_t) {}, 120);
}

TEST(YMacroControlRestingAnswerTest, ARandomizerGivingAMacroControlNewValuesGlidesAsWhenEveryBlockAsksAfresh)
{
    CheckAgainstAFreshAnswer(
        [](YRestingHost& h) {
            h.GlideToDrive(0, 0.02);
            // Control 1 is a trigger with the randomizer: each rising crossing of 0.5 gives its
            // link, control 0's Value, a random value.
            YRestingHost::Link(*h.plugin, h.Multi(1), kMacro0);
            h.Multi(1).SetMode(YMultiParameter::kTrigger);
            h.Multi(1).m_randomizer = true;
            h.Multi(1).BindLinks();
        },
        [](YRestingHost& h, int32_t block) {
            if (block % 30 == 5)
                h.Set(kMacro1, 1.0);
            if (block % 30 == 6)
                h.Set(kMacro1, 0.0);
        },
        150);
}

TEST(YMacroControlRestingAnswerTest, AControlALoadedStateMakesGlideIsHeardAsWhenEveryBlockAsksAfresh)
{
    // A state in which control 2, a meter before, glides to Drive; loaded while the controls rest,
    // then the host moves control 2.
    YRandom48::SetState(kSeed);
    YRestingHost source([](YRestingHost& h) { h.GlideToDrive(2, 0.02); });
    source.Block();
    YMemoryStream state;
    source.adapter.SaveState(state);
    const auto configure = [](YRestingHost& h) {
        h.GlideToDrive(2, 0.02);
        h.GlideToDrive(0, 0.02);
        h.Multi(2).SetMode(YMultiParameter::kMeter);
    };
    CheckAgainstAFreshAnswer(configure,
                             [&state](YRestingHost& h, int32_t block) {
                                 if (block == 4)
                                 {
                                     YMemoryBlock chunk;
                                     chunk.Attach(const_cast<uint8_t*>(state.GetData()), state.GetSize());
                                     ASSERT_TRUE(h.adapter.LoadState(chunk));
                                     ASSERT_FALSE(h.Multi(2).IsMeter());
                                 }
                                 if (block == 10)
                                     h.Set(kMacro2, 0.8);
                                 if (block == 60)
                                     h.Set(kMacro2, 0.2, 40);
                             },
                             120);
}


TEST(YMacroControlRestingAnswerTest, AMeterTheEditorMakesAGlidingControlGlidesFromItsSmoothedValue)
{
    // Control 2 is a meter of Drive, which control 0 moves: the meter's Value follows Drive while
    // its SmoothedValue stays at 0.5. The editor then makes it a gliding control, which moves Drive
    // from its SmoothedValue to its Value at its speed, with nothing written since.
    const auto configure = [](YRestingHost& h) {
        h.GlideToDrive(0, 0.02);
        YRestingHost::Link(*h.plugin, h.Multi(2), "Drive");
        h.Multi(2).SetMode(YMultiParameter::kMeter);
        h.Multi(2).Speed().Value().Reference().Set(0.02);
    };
    constexpr int32_t kChange = 30;
    const auto drive = [](YRestingHost& h, int32_t block) {
        if (block == 3)
            h.Set(kMacro0, 0.9);
        if (block == kChange)
        {
            ASSERT_NEAR(h.Multi(2).GetValue(), 0.9, 1e-12);
            ASSERT_EQ(h.Multi(2).GetSmoothedValue(), 0.5);
            h.Multi(2).SetMode(YMultiParameter::kNormal);
        }
    };
    const std::vector<double> drives = Record(configure, drive, 60, false);
    // Sub-blocks of 32 frames, Drive recorded after each one's sections ran: from the first sub-block
    // after the change Drive steps by 32 / (0.02 x 48000) from the SmoothedValue towards 0.9.
    const size_t first = kChange * (kBlock / kSubBlock);
    ASSERT_GE(drives.size(), first + 40);
    EXPECT_NEAR(drives[first - 1], 0.9, 1e-12);
    const double step = kSubBlock / (0.02 * kRate);
    for (size_t k = 0; k < 40; ++k)
        EXPECT_NEAR(drives[first + k], std::min(0.5 + static_cast<double>(k + 1) * step, 0.9), 1e-9)
            << "sub-block " << k;
}

} // namespace

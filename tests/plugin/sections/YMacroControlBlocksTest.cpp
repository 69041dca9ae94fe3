#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

/// A plug-in with one parameter of its own ("Drive") and four macro controls.
class YMacroPlugin : public YTestPlugin
{
public:
    YMacroPlugin() { m_drive.Init(this, YString("Drive"), YString(), YString()); }
    YParameterDouble m_drive;
};

/// A host that drives the plug-in through its interface: blocks of audio, host values, state.
struct YMacroHost
{
    /// The plug-in attached; configure runs before the host's set-up (links, kinds, times).
    template <class Configure> explicit YMacroHost(Configure configure)
    {
        plugin = new YMacroPlugin;
        adapter.AttachPlugin(plugin, YString("Host"));
        configure(*this);
        adapter.SetSampleRate(kRate);
        adapter.SetChannelCounts(2, 2);
        adapter.SetupPlugin(false);
        for (auto& channel : in)
            channel.assign(16384, 0.1f);
        for (auto& channel : out)
            channel.assign(16384, 0.0f);
    }
    YMultiParameter& Multi(int32_t i) { return *plugin->GetMultiParameter(i); }
    /// Links macro control i to Drive over the whole range.
    void LinkDrive(int32_t i)
    {
        auto link = std::make_unique<YParameterLink>(plugin);
        link->SetParameterName(YString("Drive"));
        link->ResolveTarget();
        Multi(i).AddLink(std::move(link));
        Multi(i).BindLinks();
    }
    int32_t HostIndex(const char* name) { return plugin->FindParameter(YString(name)); }
    /// The host sets a value at the start of the next block.
    void Set(const char* name, double value) { plugin->SetParameterFromHost(0, HostIndex(name), value); }
    /// One block of n frames.
    void Block(int32_t n)
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, n);
    }
    double Drive() const { return plugin->m_drive.GetNormalized(); }

    YRecordingAdapter adapter;
    YMacroPlugin* plugin = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

TEST(YMacroControlBlocksTest, AHostValueGlidesAtTheControlsSpeed)
{
    YMacroHost host([](YMacroHost& h) {
        h.LinkDrive(0);
        h.Multi(0).SetValue(0.0);
        h.Multi(0).Speed().Value().Reference().Set(1.0); // the whole range in one second
    });
    host.Block(64);
    EXPECT_NEAR(host.Drive(), 0.0, 1e-12);
    host.Set("MultiParameters - Param 1", 1.0);
    host.Block(64); // the host value lands at the end of this block
    const double start = host.Drive();
    EXPECT_LT(start, 64.0 / kRate + 1e-9);
    // From here the control moves by frames / (speed x rate) per block, whatever the block length.
    double expected = start;
    for (const int32_t n : {4800, 480, 1, 1000, 2400})
    {
        host.Block(n);
        expected += n / kRate;
        EXPECT_NEAR(host.Drive(), expected, 1e-9) << n;
    }
    for (int32_t i = 0; i < 12; ++i)
        host.Block(4800);
    EXPECT_NEAR(host.Drive(), 1.0, 1e-12);
    EXPECT_NEAR(host.Multi(0).GetSmoothedValue(), 1.0, 1e-12);
}

TEST(YMacroControlBlocksTest, ASwitchMovesItsLinksOverTheSwitchTime)
{
    YMacroHost host([](YMacroHost& h) {
        h.LinkDrive(0);
        h.Multi(0).SetValue(0.0);
        h.Multi(0).SetMode(YMultiParameter::kSwitch);
        h.Multi(0).SwitchTime().Value().Reference().Set(0.1); // 4800 samples
    });
    host.Block(64);
    EXPECT_NEAR(host.Drive(), 0.0, 1e-12);
    for (const double wanted : {0.7, 0.2})
    {
        const double end = wanted >= 0.5 ? 1.0 : 0.0;
        host.Set("MultiParameters - Param 1", wanted);
        host.Block(64); // lands
        host.Block(64); // the transition starts: the Value snaps to its end
        EXPECT_TRUE(host.Multi(0).IsSwitching());
        const double from = host.Drive();
        host.Block(1200);
        EXPECT_NEAR(std::fabs(host.Drive() - from), 1200.0 / 4800.0, 1e-9) << wanted;
        host.Block(4800);
        EXPECT_NEAR(host.Drive(), end, 1e-12) << wanted;
        EXPECT_FALSE(host.Multi(0).IsSwitching());
    }
}

TEST(YMacroControlBlocksTest, ATriggerRisesAndFallsOverTheSwitchTime)
{
    YMacroHost host([](YMacroHost& h) {
        h.LinkDrive(1);
        h.Multi(1).SetValue(0.0);
        h.Multi(1).SetMode(YMultiParameter::kTrigger);
        h.Multi(1).SwitchTime().Value().Reference().Set(0.1);
    });
    host.Block(64);
    EXPECT_NEAR(host.Drive(), 0.0, 1e-12);
    host.Set("MultiParameters - Param 2", 1.0);
    host.Block(64);
    host.Block(64);
    ASSERT_TRUE(host.Multi(1).IsSwitching());
    const double rising = host.Multi(1).GetSwitchPosition();
    host.Block(2400);
    EXPECT_NEAR(host.Multi(1).GetSwitchPosition() - rising, 0.5, 1e-9);
    EXPECT_NEAR(host.Drive(), host.Multi(1).GetSwitchPosition(), 1e-12);
    host.Block(2400);
    // Past the peak the Value reads 0 while the links fall back.
    EXPECT_DOUBLE_EQ(host.Multi(1).GetValue(), 0.0);
    EXPECT_LT(host.Multi(1).GetSwitchDirection(), 0.0);
    const double falling = host.Drive();
    host.Block(1200);
    EXPECT_NEAR(falling - host.Drive(), 0.25, 1e-9);
    host.Block(4800);
    EXPECT_NEAR(host.Drive(), 0.0, 1e-12);
    EXPECT_FALSE(host.Multi(1).IsSwitching());
}

TEST(YMacroControlBlocksTest, AMeterShowsItsTargetOncePer256Frames)
{
    // Blocks of 256 frames or more show it every block; shorter ones every 256 frames, the first
    // block after the set-up at once.
    for (const int32_t frames : {256, 64})
    {
        YMacroHost host([](YMacroHost& h) {
            h.LinkDrive(2);
            h.Multi(2).SetMode(YMultiParameter::kMeter);
        });
        host.Set("Drive", 0.3);
        host.Block(frames);
        EXPECT_NEAR(host.Multi(2).GetValue(), 0.3, 1e-9) << frames;
        host.Set("Drive", 0.8);
        for (int32_t b = 0; b + 1 < 256 / frames; ++b)
        {
            host.Block(frames);
            EXPECT_NEAR(host.Multi(2).GetValue(), 0.3, 1e-9) << "block " << b << " of " << frames;
        }
        host.Block(frames);
        EXPECT_NEAR(host.Multi(2).GetValue(), 0.8, 1e-9) << frames;
    }
}

TEST(YMacroControlBlocksTest, KindsAndValuesComeBackWithTheState)
{
    YMacroHost source([](YMacroHost& h) {
        h.LinkDrive(0);
        h.Multi(0).SetMode(YMultiParameter::kSwitch);
        h.Multi(0).SwitchTime().Value().Reference().Set(0.25);
    });
    source.Set("MultiParameters - Param 1", 0.9);
    source.Block(64);
    for (int32_t i = 0; i < 3; ++i)
        source.Block(4800);
    EXPECT_NEAR(source.Drive(), 1.0, 1e-12);
    const std::string chunk = SaveChunk(source.adapter);

    YMacroHost target([](YMacroHost&) {});
    ASSERT_TRUE(LoadChunk(target.adapter, chunk));
    target.Block(64);
    YMultiParameter& multi = target.Multi(0);
    EXPECT_EQ(multi.GetMode(), YMultiParameter::kSwitch);
    EXPECT_DOUBLE_EQ(multi.SwitchTime().Value().Get(), 0.25);
    EXPECT_DOUBLE_EQ(multi.GetValue(), source.Multi(0).GetValue());
    EXPECT_DOUBLE_EQ(multi.GetSwitchPosition(), 1.0);
    ASSERT_EQ(multi.GetLinkCount(), 1);
    EXPECT_NEAR(target.Drive(), 1.0, 1e-12);
    // Switching back runs over the loaded switch time: 12000 samples.
    target.Set("MultiParameters - Param 1", 0.0);
    target.Block(64);
    target.Block(64);
    const double from = target.Drive();
    target.Block(6000);
    EXPECT_NEAR(from - target.Drive(), 0.5, 1e-9);
}

TEST(YMacroControlBlocksTest, BlocksWithMovingControlsAllocateNothing)
{
    YMacroHost host([](YMacroHost& h) {
        for (int32_t i = 0; i < 3; ++i)
            h.LinkDrive(i);
        h.Multi(0).Speed().Value().Reference().Set(0.5);
        h.Multi(1).SetMode(YMultiParameter::kTrigger);
        h.Multi(1).SwitchTime().Value().Reference().Set(0.05);
        h.Multi(2).SetMode(YMultiParameter::kMeter);
    });
    host.Block(512);
    host.Block(512);
    int64_t heap = 0;
    for (int32_t round = 0; round < 40; ++round)
    {
        host.Set("MultiParameters - Param 1", (round & 1) ? 0.9 : 0.1);
        if (round % 5 == 0)
            host.Set("MultiParameters - Param 2", 1.0);
        YAllocationCounter::Start();
        host.Block(round % 3 == 0 ? 512 : 77);
        heap += YAllocationCounter::Stop();
    }
    EXPECT_EQ(heap, 0);
}

} // namespace

#include "plugin/YAudioPlugin.h"

#include "foundation/core/YScopedLock.h"
#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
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

TEST(YMacroControlBlocksTest, ASwitchOrTriggerAtRestStartsAtEveryNewValue)
{
    // Sessions of a switch or a trigger over Drive (0.02 s: 960 samples) that rest for many blocks
    // between the host's moves, so every move meets controls that had nothing to do: host values
    // at a block's start and inside a block, values that stay on one side of 0.5, and a state
    // load of the other side. After every move the links must run the whole transition.
    enum Move { kHostValue, kInsideBlock, kLoad };
    struct Step
    {
        Move move;
        double value;
        /// Where Drive ends, and whether it must pass through the middle on the way.
        double end;
        bool transition;
    };
    struct Session
    {
        int32_t kind;
        std::vector<Step> steps;
    };
    const Session sessions[] = {
        {YMultiParameter::kSwitch,
         {{kHostValue, 0.8, 1.0, true},
          {kHostValue, 0.6, 1.0, false},
          {kInsideBlock, 0.1, 0.0, true},
          {kInsideBlock, 0.4, 0.0, false},
          {kHostValue, 0.9, 1.0, true},
          {kLoad, 0.0, 0.0, false},
          {kHostValue, 0.7, 1.0, true},
          {kLoad, 1.0, 1.0, false},
          {kInsideBlock, 0.2, 0.0, true}}},
        {YMultiParameter::kTrigger,
         {{kHostValue, 1.0, 0.0, true},
          {kInsideBlock, 1.0, 0.0, true},
          {kHostValue, 0.3, 0.0, false},
          {kLoad, 0.0, 0.0, false},
          {kInsideBlock, 0.9, 0.0, true}}},
    };
    const auto configure = [](int32_t kind, double value) {
        return [kind, value](YMacroHost& h) {
            h.LinkDrive(0);
            h.Multi(0).SetValue(value);
            h.Multi(0).SetMode(kind);
            h.Multi(0).SwitchTime().Value().Reference().Set(0.02);
        };
    };
    for (const Session& session : sessions)
    {
        YMacroHost host(configure(session.kind, 0.0));
        const int32_t index = host.HostIndex("MultiParameters - Param 1");
        for (int32_t b = 0; b < 20; ++b)
            host.Block(64);
        ASSERT_EQ(host.Drive(), 0.0);
        int32_t step = 0;
        for (const Step& s : session.steps)
        {
            ++step;
            if (s.move == kLoad)
            {
                // A state saved by a host whose control settled at the value.
                YMacroHost source(configure(session.kind, s.value));
                for (int32_t b = 0; b < 20; ++b)
                    source.Block(64);
                ASSERT_TRUE(LoadChunk(host.adapter, SaveChunk(source.adapter)));
            }
            else
                host.plugin->SetParameterFromHost(s.move == kInsideBlock ? 17 : 0, index, s.value);
            // The transition takes 15 blocks; the rest after it lets the controls settle again.
            int32_t between = 0;
            double highest = host.Drive();
            for (int32_t b = 0; b < 40; ++b)
            {
                host.Block(64);
                const double drive = host.Drive();
                between += drive > 0.01 && drive < 0.99 ? 1 : 0;
                highest = std::max(highest, drive);
            }
            EXPECT_NEAR(host.Drive(), s.end, 1e-12) << session.kind << " step " << step;
            if (s.transition)
            {
                EXPECT_GE(between, 10) << session.kind << " step " << step;
                if (session.kind == YMultiParameter::kTrigger)
                {
                    EXPECT_NEAR(highest, 1.0, 0.07) << "step " << step;
                }
            }
            else
            {
                EXPECT_EQ(between, 0) << session.kind << " step " << step;
            }
        }
    }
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

TEST(YMacroControlBlocksTest, AControlMadeAMeterBetweenBlocksShowsItsTargetFromThenOn)
{
    YMacroHost host([](YMacroHost& h) {
        h.LinkDrive(2);
        h.Multi(2).SetMode(YMultiParameter::kMeter);
    });
    host.Set("Drive", 0.3);
    for (int32_t b = 0; b < 3; ++b)
        host.Block(256);
    EXPECT_NEAR(host.Multi(2).GetValue(), 0.3, 1e-9);
    // Control 4 becomes a second meter of Drive while the blocks keep their answer of all at rest.
    host.Multi(3).SetMode(YMultiParameter::kMeter);
    host.LinkDrive(3);
    for (const double drive : {0.7, 0.2, 0.9})
    {
        host.Set("Drive", drive);
        host.Block(256);
        host.Block(256);
        EXPECT_NEAR(host.Multi(2).GetValue(), drive, 1e-9);
        EXPECT_NEAR(host.Multi(3).GetValue(), drive, 1e-9);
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

TEST(YMacroControlBlocksTest, KindsLoadedAfterBlocksRanAreHeardFromTheNextBlock)
{
    // The state: control 1 a switch of 0.1 s over Drive, control 3 a meter of Drive.
    YMacroHost source([](YMacroHost& h) {
        h.LinkDrive(0);
        h.Multi(0).SetValue(0.0);
        h.Multi(0).SetMode(YMultiParameter::kSwitch);
        h.Multi(0).SwitchTime().Value().Reference().Set(0.1);
        h.LinkDrive(2);
        h.Multi(2).SetMode(YMultiParameter::kMeter);
    });
    source.Block(64);
    const std::string chunk = SaveChunk(source.adapter);

    // One host loads it before its first block; the other after blocks of kinds of its own (a
    // gliding control 1 on the move, a control 3 that glides too). From the load on, both give the
    // same targets and Values at every block.
    YMacroHost fresh([](YMacroHost&) {});
    ASSERT_TRUE(LoadChunk(fresh.adapter, chunk));
    YMacroHost running([](YMacroHost& h) {
        h.LinkDrive(0);
        h.Multi(0).Speed().Value().Reference().Set(1.0);
        h.Multi(2).Speed().Value().Reference().Set(1.0);
    });
    running.Set("MultiParameters - Param 1", 0.3);
    for (int32_t b = 0; b < 3; ++b)
        running.Block(64);
    ASSERT_TRUE(LoadChunk(running.adapter, chunk));
    ASSERT_EQ(running.Multi(0).GetMode(), YMultiParameter::kSwitch);
    ASSERT_EQ(running.Multi(2).GetMode(), YMultiParameter::kMeter);

    int32_t frames = 0;
    for (const int32_t n : {64, 64, 64, 1200, 333, 77, 4800, 256})
    {
        if (frames == 64)
        {
            fresh.Set("MultiParameters - Param 1", 0.7);
            running.Set("MultiParameters - Param 1", 0.7);
        }
        if (frames == 64 + 64 + 64 + 1200)
        {
            fresh.Set("Drive", 0.4);
            running.Set("Drive", 0.4);
        }
        fresh.Block(n);
        running.Block(n);
        frames += n;
        EXPECT_EQ(running.Drive(), fresh.Drive()) << frames;
        EXPECT_EQ(running.Multi(0).IsSwitching(), fresh.Multi(0).IsSwitching()) << frames;
        EXPECT_EQ(running.Multi(0).GetSwitchPosition(), fresh.Multi(0).GetSwitchPosition()) << frames;
        EXPECT_EQ(running.Multi(2).GetValue(), fresh.Multi(2).GetValue()) << frames;
    }
    // The switch ran: its links went up over the switch time.
    EXPECT_FALSE(fresh.Multi(0).IsSwitching());
    EXPECT_DOUBLE_EQ(fresh.Multi(0).GetSwitchPosition(), 1.0);
}

TEST(YMacroControlBlocksTest, LinksABusyListKeptOutReachTheTargetAtTheNextBlock)
{
    YMacroHost host([](YMacroHost& h) {
        h.LinkDrive(0);
        h.Multi(0).SetValue(0.0);
        // A trigger elsewhere makes the controls time-dependent, so the blocks ask them.
        h.LinkDrive(1);
        h.Multi(1).SetValue(0.0);
        h.Multi(1).SetMode(YMultiParameter::kTrigger);
        h.Multi(1).SwitchTime().Value().Reference().Set(0.1);
    });
    host.Block(64);
    ASSERT_NEAR(host.Drive(), 0.0, 1e-12);

    // The editor holds control 1's link list while the host value lands in a block: the block
    // neither waits nor moves the target, and leaves the links pending.
    host.Set("MultiParameters - Param 1", 0.6);
    std::promise<void> held;
    std::promise<void> release;
    std::thread editor([&] {
        const YScopedLock guard(host.Multi(0).GetSectionLock());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    std::future<void> block = std::async(std::launch::async, [&] { host.Block(64); });
    const bool finished = block.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    release.set_value();
    editor.join();
    block.wait();
    ASSERT_TRUE(finished);
    EXPECT_NEAR(host.Multi(0).GetValue(), 0.6, 1e-12);
    EXPECT_NEAR(host.Drive(), 0.0, 1e-12);

    // The next block gives the links the value in force, before any timer runs.
    host.Block(64);
    EXPECT_NEAR(host.Drive(), 0.6, 1e-12);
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

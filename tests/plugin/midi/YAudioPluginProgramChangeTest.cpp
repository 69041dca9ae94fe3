#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCriticalSection.h"
#include "midi/processor/YMIDIFilter.h"
#include "runtime/events/YEventQueue.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/support/YLockCounter.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{

/// A child MIDI node of the plug-in that records the program changes it gets.
class ProgramNode : public YMIDIProcessorBase
{
public:
    void ProcessProgramChange(int32_t offset, double position, int8_t channel, uint8_t program) override
    {
        received.push_back(int32_t{program} + 256 * channel);
        YMIDIProcessorBase::ProcessProgramChange(offset, position, channel, program);
    }
    std::vector<int32_t> received;
};

/// Lets everything through but program changes.
class NoPrograms : public YMIDIFilter
{
public:
    bool AcceptNote(const YMIDINoteEvent&) override { return true; }
    bool AcceptController(int32_t, double, int8_t, int8_t, double) override { return true; }
    bool AcceptSustain(int32_t, double, int8_t, bool, double) override { return true; }
    bool AcceptSostenuto(int32_t, double, int8_t, bool, double) override { return true; }
    bool AcceptMonoMode(int32_t, double, int8_t) override { return true; }
    bool AcceptAftertouch(const YMIDINoteEvent&) override { return true; }
    bool AcceptProgramChange(int32_t, double, int8_t, uint8_t) override { return false; }
    bool AcceptVolume(int32_t, double, int8_t, double) override { return true; }
    bool AcceptPan(int32_t, double, int8_t, double) override { return true; }
    bool AcceptPitchBend(int32_t, double, int8_t, double) override { return true; }
};

/// The editor's side: what the program-change event brings.
class ProgramListener : public YEventListener
{
public:
    void OnProgramChange(const YPluginEventArgs& args)
    {
        values.push_back(args.value);
        plugins.push_back(args.plugin);
    }
    std::vector<int64_t> values;
    std::vector<YAudioPluginBase*> plugins;
};

class YAudioPluginProgramChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = new YTestPlugin;
        adapter.AttachStereo(plugin);
        in[0].assign(256, 0.0f);
        in[1].assign(256, 0.0f);
        out[0].assign(256, 0.0f);
        out[1].assign(256, 0.0f);
        // Every child listens on every channel but bit 3 is missing for the second.
        everyChannel.SetChannelMask(0xFFFFFFFFu);
        notChannel3.SetChannelMask(0xFFFFFFFFu & ~(1u << 3));
        refusing.SetChannelMask(0xFFFFFFFFu);
        refusing.SetFilter(&filter);
        plugin->AddChild(&everyChannel);
        plugin->AddChild(&notChannel3);
        plugin->AddChild(&refusing);
    }
    void TearDown() override { YEventQueue::GetGlobal().Run(); }

    /// One host block with the message at offset 100.
    void Block(uint8_t status, uint8_t data1)
    {
        const uint8_t message[4] = {status, data1, 0, 0};
        plugin->ScheduleMIDIEvent(100, message);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, 256);
    }

    // The children outlive the plug-in, which the adapter deletes.
    NoPrograms filter;
    ProgramNode everyChannel;
    ProgramNode notChannel3;
    ProgramNode refusing;
    YRecordingAdapter adapter;
    YTestPlugin* plugin = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

} // namespace

TEST_F(YAudioPluginProgramChangeTest, ReachesTheListeningChildrenAndIsPostedForTheEditor)
{
    ProgramListener listener;
    plugin->m_programChangeEvent.AddListener(&listener, &ProgramListener::OnProgramChange);

    Block(0xC3, 5);
    EXPECT_EQ(everyChannel.received, (std::vector<int32_t>{5 + 256 * 3}));
    EXPECT_TRUE(notChannel3.received.empty()) << "its channel mask lacks bit 3";
    EXPECT_TRUE(refusing.received.empty()) << "its filter refuses program changes";
    EXPECT_TRUE(listener.values.empty()) << "delivered on the editor's thread, not in the block";

    Block(0xC0, 127);
    EXPECT_EQ(notChannel3.received, (std::vector<int32_t>{127}));
    EXPECT_EQ(plugin->m_programChangeEvent.GetPendingCount(), 0) << "the block only queues them";
    // The interface's timer posts them, the editor's thread delivers them.
    plugin->ForwardIdle();
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(listener.values, (std::vector<int64_t>{5 + 256 * 3, 127}));
    ASSERT_EQ(listener.plugins.size(), 2u);
    EXPECT_EQ(listener.plugins[0], plugin);
}

TEST_F(YAudioPluginProgramChangeTest, WithoutHandlersNothingIsPosted)
{
    Block(0xC2, 9);
    EXPECT_EQ(everyChannel.received, (std::vector<int32_t>{9 + 256 * 2}));
    plugin->ForwardIdle();
    EXPECT_EQ(plugin->m_programChangeEvent.GetPendingCount(), 0);
}

TEST_F(YAudioPluginProgramChangeTest, TheBlockDoesNotWaitForItsListeners)
{
    ProgramListener listener;
    plugin->m_programChangeEvent.AddListener(&listener, &ProgramListener::OnProgramChange);
    Block(0xC1, 4);
    plugin->ForwardIdle();
    YEventQueue::GetGlobal().Run();
    const uint8_t message[4] = {0xC1, 6, 0, 0};
    plugin->ScheduleMIDIEvent(100, message);
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    {
        const YLockCounter locks;
        adapter.ProcessAudio(inputs, outputs, 256);
        EXPECT_EQ(locks.BlockingCalls(), 0);
    }
    plugin->ForwardIdle();
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(listener.values, (std::vector<int64_t>{4 + 256, 6 + 256}));
}

// A child node with a lock of its own (a child plug-in's event lock): the block takes it by a try
// with its own, so that forwarding makes no blocking lock call (it made two, and a block meeting a
// lock held by another thread waited for it); while another thread holds it the block forwards
// nothing, and the next block delivers the change.
TEST_F(YAudioPluginProgramChangeTest, AChildsOwnLockIsOnlyTriedAndAHeldOneDefersTheEventsToTheNextBlock)
{
    YCriticalSection firstLock, secondLock;
    everyChannel.SetLock(&firstLock);
    notChannel3.SetLock(&secondLock);
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    {
        const uint8_t message[4] = {0xC0, 3, 0, 0};
        plugin->ScheduleMIDIEvent(100, message);
        const YLockCounter locks;
        adapter.ProcessAudio(inputs, outputs, 256);
        EXPECT_EQ(locks.BlockingCalls(), 0);
    }
    EXPECT_EQ(everyChannel.received, (std::vector<int32_t>{3}));
    EXPECT_EQ(notChannel3.received, (std::vector<int32_t>{3}));
    {
        YLockHolder holder(secondLock);
        const uint8_t message[4] = {0xC0, 8, 0, 0};
        plugin->ScheduleMIDIEvent(100, message);
        const YLockCounter locks;
        adapter.ProcessAudio(inputs, outputs, 256);
        EXPECT_EQ(locks.BlockingCalls(), 0);
        EXPECT_EQ(everyChannel.received, (std::vector<int32_t>{3})) << "no node gets it while one is busy";
        EXPECT_EQ(notChannel3.received, (std::vector<int32_t>{3}));
    }
    adapter.ProcessAudio(inputs, outputs, 256);
    EXPECT_EQ(everyChannel.received, (std::vector<int32_t>{3, 8}));
    EXPECT_EQ(notChannel3.received, (std::vector<int32_t>{3, 8}));
    // Every lock was let go: another thread takes them at once.
    std::thread other([&] {
        EXPECT_TRUE(firstLock.Lock(false));
        EXPECT_TRUE(secondLock.Lock(false));
        firstLock.Unlock();
        secondLock.Unlock();
    });
    other.join();
    everyChannel.SetLock(nullptr);
    notChannel3.SetLock(nullptr);
}

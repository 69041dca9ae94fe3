#include "hosts/aax/YAAXDispatch.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Dispatch.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/YVST3Dispatch.h"
#include "tests/hosts/detail/YAaxTestHost.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

// The audio thread of the product never waits for another thread: over a thousand blocks it makes
// no blocking lock call at all, while the host's other threads automate, read values and their
// texts, save and load the state and run the interface's timer as hosts do. The adapter is made
// through the creation entry inside the test program, so that the counting lock calls see it.
TEST(YAdapterLockTest, VST3AudioThreadTakesNoBlockingLockWhileHostThreadsWork)
{
    constexpr int32_t kFrames = 256;
    YVst3TestHost host(YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics"));
    ASSERT_NE(host.component, nullptr);
    auto* adapter = static_cast<YAudioPluginVST3Adapter*>(host.processor);
    host.Start(48000.0, kFrames);
    YVst3Host::Stream saved;
    ASSERT_EQ(host.component->getState(&saved), YVst3::kResultOk);
    const int32_t parameters = host.controller->getParameterCount();
    ASSERT_GT(parameters, 4);
    std::vector<YVst3::ParamID> ids;
    for (int32_t i = 0; i < parameters; ++i)
    {
        YVst3::ParameterInfo info{};
        host.controller->getParameterInfo(i, info);
        ids.push_back(info.id);
    }

    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> blockingCalls{0};
    std::atomic<int64_t> waits{0};
    std::atomic<int64_t> worstBlock{-1};
    std::thread audio([&] {
        YVst3Host::Events events;
        YVst3::ProcessContext context{};
        context.state = YVst3::kPlaying | YVst3::kTempoValid | YVst3::kProjectTimeMusicValid;
        context.tempo = 120.0;
        std::vector<float> in(kFrames, 0.1f), out0(kFrames), out1(kFrames);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out0.data(), out1.data()};
        YVst3::AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = 2;
        inBus.channelBuffers32 = ins;
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outs;
        YVst3::ProcessData data{};
        data.symbolicSampleSize = YVst3::kSample32;
        data.numSamples = kFrames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputEvents = &events;
        data.outputEvents = &host.outputEvents;
        data.processContext = &context;
        host.outputEvents.events.reserve(256);
        for (int32_t block = 0; block < 1000; ++block)
        {
            context.projectTimeSamples = block * kFrames;
            const double value = (block % 50) / 50.0;
            // The host's own automation of one parameter, two points a block.
            YVst3Host::Changes changes;
            changes.Add(ids[1], {{0, value}, {kFrames / 2, 1.0 - value}});
            data.inputParameterChanges = &changes;
            host.outputEvents.events.clear();
            const YLockCounter locks;
            host.processor->process(data);
            const int64_t calls = locks.BlockingCalls();
            blockingCalls += calls;
            waits += locks.Waits();
            if (calls > 0 && worstBlock.load() < 0)
                worstBlock = block;
            ++blocks;
        }
        running = false;
    });
    std::thread automation([&] {
        int32_t step = 0;
        while (running.load())
        {
            const YVst3::ParamID id = ids[static_cast<std::size_t>(2 + step % (parameters - 2))];
            const double value = (step % 97) / 97.0;
            host.controller->setParamNormalized(id, value);
            YVst3::String128 text = {};
            host.controller->getParamStringByValue(id, host.controller->getParamNormalized(id), text);
            ++step;
        }
    });
    std::thread main([&] {
        while (running.load())
        {
            YVst3Host::Stream state;
            host.component->getState(&state);
            YVst3Host::Stream load;
            load.data = saved.data;
            host.component->setState(&load);
            for (int tick = 0; tick < 4 && running.load(); ++tick)
            {
                adapter->OnTimer();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    });
    audio.join();
    automation.join();
    main.join();
    EXPECT_EQ(blocks.load(), 1000);
    EXPECT_EQ(blockingCalls.load(), 0) << "first in block " << worstBlock.load();
    EXPECT_EQ(waits.load(), 0);
}

// The VST2 adapter's blocks take the host's MIDI and send the plug-in's MIDI without a blocking
// lock call, while another thread makes output events as fast as it can: every one of them
// reaches the host, in the order made.
TEST(YAdapterLockTest, VST2BlocksNeverWaitForTheMIDIListsAndLoseNoOutputEvent)
{
    constexpr int32_t kFrames = 128;
    constexpr int32_t kMade = 3000;
    YVst2TestHost host([](YVst2::HostCallback callback) -> YVst2::AEffect* {
        YAudioPluginVSTAdapter* made = YVST2DispatchCreateInstance("Brenvatica", "Dynamics", 1, callback);
        return made ? made->GetEffect() : nullptr;
    });
    ASSERT_NE(host.effect, nullptr);
    YAudioPluginVSTAdapter* adapter = YAudioPluginVSTAdapter::FromEffect(host.effect);
    ASSERT_NE(adapter, nullptr);
    host.Start(48000.0f, kFrames);
    std::vector<float> in(kFrames, 0.1f), out0(kFrames), out1(kFrames);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out0.data(), out1.data()};
    const std::vector<YVst2TestHost::SentEvent> pair = {{3, {0x90, 60, 100, 0}}, {9, {0x80, 60, 0, 0}}};

    std::atomic<bool> making{true};
    std::thread maker([&] {
        for (int32_t i = 0; i < kMade; ++i)
        {
            const uint8_t message[4] = {0xB0, static_cast<uint8_t>(i % 128), static_cast<uint8_t>(i / 128), 0};
            adapter->GenerateMIDIEvent(0, message);
            if (i % 16 == 0)
                std::this_thread::yield();
        }
        making = false;
    });
    int64_t blockingCalls = 0;
    int64_t blocks = 0;
    while (making.load() || blocks < 100)
    {
        YVst2TestHost::MIDIList midi = YVst2TestHost::MakeMIDI(pair);
        host.SendMIDI(midi);
        const YLockCounter locks;
        host.effect->processReplacing(host.effect, ins, outs, kFrames);
        blockingCalls += locks.BlockingCalls();
        ++blocks;
    }
    maker.join();
    host.effect->processReplacing(host.effect, ins, outs, kFrames);

    EXPECT_EQ(blockingCalls, 0) << "over " << blocks << " blocks";
    std::vector<int32_t> sent;
    for (const std::vector<YVst2TestHost::SentEvent>& list : host.sentLists)
        for (const YVst2TestHost::SentEvent& event : list)
            sent.push_back(event.data[1] + 128 * event.data[2]);
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kMade));
    for (int32_t i = 0; i < kMade; ++i)
        ASSERT_EQ(sent[static_cast<std::size_t>(i)], i) << "event " << i;
}

// A VST2 host hands its events over on the audio thread right before the block (effProcessEvents):
// neither the handing over nor the block makes a blocking lock call, also with more events than
// the input list has room for (the rest are dropped, nothing grows).
TEST(YAdapterLockTest, VST2EventsHandedOverOnTheAudioThreadTakeNoBlockingLock)
{
    constexpr int32_t kFrames = 128;
    YVst2TestHost host([](YVst2::HostCallback callback) -> YVst2::AEffect* {
        YAudioPluginVSTAdapter* made = YVST2DispatchCreateInstance("Brenvatica", "Dynamics", 1, callback);
        return made ? made->GetEffect() : nullptr;
    });
    ASSERT_NE(host.effect, nullptr);
    host.Start(48000.0f, kFrames);
    std::vector<float> in(kFrames, 0.1f), out0(kFrames), out1(kFrames);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out0.data(), out1.data()};
    std::vector<YVst2TestHost::SentEvent> many;
    for (int32_t i = 0; i < 1500; ++i)
        many.push_back({i % kFrames, {0xB0, static_cast<uint8_t>(i % 120), static_cast<uint8_t>(i % 128), 0}});
    const std::vector<YVst2TestHost::SentEvent> pair = {{3, {0x90, 60, 100, 0}}, {9, {0x80, 60, 0, 0}}};
    for (int32_t block = 0; block < 40; ++block)
    {
        YVst2TestHost::MIDIList midi = YVst2TestHost::MakeMIDI(block == 20 ? many : pair);
        const YLockCounter locks;
        const YAllocationCounter heap;
        host.SendMIDI(midi);
        host.effect->processReplacing(host.effect, ins, outs, kFrames);
        EXPECT_EQ(locks.BlockingCalls(), 0) << "block " << block;
        if (block >= 4)
        {
            EXPECT_EQ(heap.HeapCalls(), 0) << "block " << block;
        }
    }
}

// The AAX adapter's render calls of the product, with MIDI in, take no blocking lock while another
// thread makes output events.
TEST(YAdapterLockTest, AAXRenderCallsTakeNoBlockingLockWhileAnotherThreadMakesMIDIOutput)
{
    YAaxTestHost host(YAAXDispatchCreateInstance("Brenvatica", "Dynamics"), &YAAXProcessCallback);
    ASSERT_NE(host.effect, nullptr);
    auto* adapter = dynamic_cast<YAudioPluginAAXAdapter*>(host.effect);
    ASSERT_NE(adapter, nullptr);
    host.Process(256, 0.1f);
    std::atomic<bool> making{true};
    std::thread maker([&] {
        for (int32_t i = 0; i < 3000; ++i)
        {
            const uint8_t message[4] = {0xB0, static_cast<uint8_t>(i % 128), 0, 0};
            adapter->GenerateMIDIEvent(0, message);
        }
        making = false;
    });
    int64_t blockingCalls = 0;
    int64_t blocks = 0;
    while (making.load() || blocks < 100)
    {
        host.midiIn.Add(3, 0x90, 60, 100);
        host.midiIn.Add(9, 0x80, 60, 0);
        const YLockCounter locks;
        host.Render();
        blockingCalls += locks.BlockingCalls();
        host.midiIn.packets.clear();
        ++blocks;
    }
    maker.join();
    EXPECT_EQ(blockingCalls, 0) << "over " << blocks << " blocks";
}

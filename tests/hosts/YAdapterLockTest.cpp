#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/YVST3Dispatch.h"
#include "tests/hosts/detail/YVst3TestHost.h"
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

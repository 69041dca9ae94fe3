#pragma once

#include "tests/hosts/detail/YVst3FrameAndLoop.h"
#include "tests/hosts/stress/detail/YStressRun.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockCounter.h"
#include "tools/host/YVst3HostInstance.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// The host's frame of the editor view on the GUI thread: it answers the view's resize requests
/// with onSize inside the call, as hosts do, and lends its run loop, whose timer the GUI
/// thread's tick fires.
class YStressPlugFrame : public YVst3FrameAndLoop
{
public:
    YVst3::tresult resizeView(YVst3::IPlugView* view, YVst3::ViewRect* size) override { return view->onSize(size); }
    YVst3::tresult registerEventHandler(YVst3::IEventHandler*, int) override { return YVst3::kNotImplemented; }
    YVst3::tresult unregisterEventHandler(YVst3::IEventHandler*) override { return YVst3::kNotImplemented; }
    YVst3::tresult registerTimer(YVst3::ITimerHandler* handler, uint64_t) override
    {
        timer = handler;
        return YVst3::kResultOk;
    }
    YVst3::tresult unregisterTimer(YVst3::ITimerHandler* handler) override
    {
        if (timer == handler)
            timer = nullptr;
        return YVst3::kResultOk;
    }
    /// GUI thread only.
    YVst3::ITimerHandler* timer = nullptr;
};

/// A realtime block of 32-bit samples on one input and one output bus, as the stress runs send it.
inline YVst3::ProcessData YStressBlock(int32_t frames, YVst3::AudioBusBuffers& inBus, YVst3::AudioBusBuffers& outBus,
                                       YVst3::IParameterChanges* changes, YVst3::IEventList* events,
                                       YVst3::IEventList* outputEvents)
{
    YVst3::ProcessData data{};
    data.processMode = YVst3::kRealtime;
    data.symbolicSampleSize = YVst3::kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    data.outputEvents = outputEvents;
    return data;
}

/// What a VST3 stress run moves: the automatable parameters, and among them the groups of work:
/// the chain's switches (the published switches and selectors) and the crossover (by its titles).
struct YVst3StressParameters
{
    std::vector<YVst3::ParamID> automatable;
    std::vector<YVst3::ParamID> chain;
    std::vector<YVst3::ParamID> crossover;
    YVst3::ParamID bypass = 0;
    bool hasBypass = false;
    YVst3::ParamID programs = 0;
    bool hasPrograms = false;
};

/// One VST3 library under stress: loaded through its entry points (YVst3HostInstance), started at
/// 48 kHz with blocks of up to 4,096 frames, then an audio thread, a host thread and a GUI
/// thread drive it together (see YVst3StressTest.cpp).
class YVst3StressHost
{
public:
    YVst3StressHost(const char* bundle, const YStressSettings& settings)
        : m_settings(settings), instance(bundle, true, u"Stress Host")
    {
        EXPECT_EQ(instance.Error(), "");
        command = instance.Library().Symbol<YStressCommand>("BrvStressCommand");
        if (!instance.Controller())
            return;
        instance.Controller()->setComponentHandler(&handler);
        FindParameters();
    }
    ~YVst3StressHost()
    {
        if (instance.Controller())
            instance.Controller()->setComponentHandler(nullptr);
    }

    /// Runs the three threads for the settings' actions or time, then checks what the audio
    /// thread saw. groups: the parameter groups the host thread moves on their own.
    void Run(const std::vector<std::vector<YVst3::ParamID>*>& groups);

    YStressSettings m_settings;
    YVst3HostInstance instance;
    YVst3Host::Handler handler;
    YStressCommand command = nullptr;
    YVst3StressParameters parameters;
    /// Whether the plug-in has an editor, which every opening must then open.
    bool hasEditor = true;
    /// The titles of the published parameters, in order.
    std::vector<std::u16string> titles;

private:
    void FindParameters();
    void Audio();
    void Act(YStressRandom& random, const std::vector<std::vector<YVst3::ParamID>*>& groups);
    void Editor(YStressRandom& random);
    void CloseEditor();

    /// A host value for the next block: the parameter and its normalised value in one word (the
    /// value's float bits low), 0 when none waits; the latest wins, as a host's block does.
    static uint64_t Pack(YVst3::ParamID id, double value)
    {
        const float v = static_cast<float>(std::clamp(value, 0.0, 1.0));
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return (static_cast<uint64_t>(id) + 1) << 32 | bits;
    }
    void PostToBlock(YVst3::ParamID id, double value) { m_posted.store(Pack(id, value)); }

    std::atomic<bool> m_audioRunning{true};
    std::atomic<uint64_t> m_posted{0};
    std::atomic<int32_t> m_automateBlocks{0};
    int32_t m_bypassActions = 0; ///< host thread only: actions left until bypass goes off again
    std::atomic<int64_t> m_blocks{0};
    YStressTally m_tally;
    std::vector<std::vector<uint8_t>> m_states;
    std::unique_ptr<YStressGuiThread> m_gui;
    YStressPlugFrame m_frame;
    YVst3::IPlugView* m_view = nullptr; ///< GUI thread only
    int32_t m_editorOpenings = 0;       ///< GUI thread only
    int32_t m_editorRefusals = 0;       ///< GUI thread only
};

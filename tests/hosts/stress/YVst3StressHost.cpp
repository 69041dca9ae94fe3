#include "tests/hosts/stress/detail/YVst3StressHost.h"

#include <cstring>
#include <pthread.h>

namespace
{

using namespace YVst3;

bool Has(const std::u16string& title, const char16_t* part)
{
    return title.find(part) != std::u16string::npos;
}

} // namespace

void YVst3StressHost::FindParameters()
{
    IEditController* const controller = instance.Controller();
    for (int32_t i = 0; i < controller->getParameterCount(); ++i)
    {
        ParameterInfo info{};
        controller->getParameterInfo(i, info);
        const std::u16string title = info.title;
        titles.push_back(title);
        if (info.flags & kIsBypass)
        {
            parameters.bypass = info.id;
            parameters.hasBypass = true;
            continue;
        }
        if (!(info.flags & kCanAutomate))
            continue;
        parameters.automatable.push_back(info.id);
        // The chain's switches as the host sees them: the published switches and selectors (a
        // product's macro controls that switch its modules in and out or choose their banks).
        if (info.stepCount > 0)
            parameters.chain.push_back(info.id);
        if (Has(title, u"Crossover type") || Has(title, u"Crossover analog mode"))
            parameters.crossover.push_back(info.id);
    }
    if (IUnitInfo* const units = instance.Query<IUnitInfo>(kIUnitInfoId))
    {
        ProgramListInfo list{};
        if (units->getProgramListCount() > 0 && units->getProgramListInfo(0, list) == kResultOk)
        {
            parameters.programs = static_cast<ParamID>(list.id);
            parameters.hasPrograms = true;
        }
        units->release();
    }
}

void YVst3StressHost::Audio()
{
    pthread_setname_np(pthread_self(), "stress-audio");
    YStressRandom random(m_settings.seed, 1);
    YStressBuffers buffers;
    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = buffers.inputs;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = buffers.outputs;
    ProcessContext context{};
    context.state = kPlaying | kTempoValid | kProjectTimeMusicValid;
    context.sampleRate = 48000.0;
    context.tempo = 120.0;
    YVst3Host::Events events;
    YVst3Host::Events outputEvents;
    outputEvents.events.reserve(1 << 14);
    int64_t position = 0;
    // The bypass as the host reads it back, around each block: a bypassed block sounds dry.
    IEditController* const controller = instance.Controller();
    const auto bypassed = [&] {
        return parameters.hasBypass && controller->getParamNormalized(parameters.bypass) >= 0.5;
    };
    while (m_audioRunning.load(std::memory_order_relaxed))
    {
        const int32_t frames = random.BlockSize();
        buffers.Prepare(frames);
        // The block's parameter points, made before the counted call.
        YVst3Host::Changes changes;
        if (const uint64_t posted = m_posted.exchange(0); posted != 0)
        {
            float value;
            const uint32_t bits = static_cast<uint32_t>(posted);
            std::memcpy(&value, &bits, 4);
            changes.Add(static_cast<ParamID>((posted >> 32) - 1), {{random.Below(frames), value}});
        }
        if (m_automateBlocks.load(std::memory_order_relaxed) > 0 && !parameters.automatable.empty())
        {
            m_automateBlocks.fetch_sub(1, std::memory_order_relaxed);
            const ParamID id = parameters.automatable[static_cast<std::size_t>(random.Below(
                static_cast<int32_t>(parameters.automatable.size())))];
            std::vector<std::pair<int32_t, double>> points;
            for (int32_t p = 0, at = 0; p < 4 && at < frames; ++p, at += 1 + random.Below(frames))
                points.emplace_back(at, random.Unit());
            changes.Add(id, std::move(points));
        }
        ProcessData data = YStressBlock(frames, inBus, outBus, &changes, &events, &outputEvents);
        context.projectTimeSamples = position;
        context.projectTimeMusic = static_cast<double>(position) / 24000.0;
        data.processContext = &context;
        outputEvents.events.clear();
        int64_t heapCalls = 0, blockingCalls = 0;
        tresult result;
        const bool bypassedBefore = bypassed();
        {
            const YAllocationCounter heap;
            const YLockCounter locks;
            result = instance.Processor()->process(data);
            heapCalls = heap.HeapCalls();
            blockingCalls = locks.BlockingCalls();
        }
        EXPECT_EQ(result, kResultOk);
        m_tally.Block(buffers, frames, heapCalls, blockingCalls, bypassedBefore || bypassed());
        position += frames;
        m_blocks.fetch_add(1, std::memory_order_relaxed);
    }
}

void YVst3StressHost::Editor(YStressRandom& random)
{
    // Every editor call is the GUI thread's; its choices are drawn here, on the host thread.
    const int32_t what = random.Below(3);
    const int32_t width = 300 + random.Below(1400), height = 150 + random.Below(900);
    m_gui->Post([this, what, width, height] {
        IEditController* const controller = instance.Controller();
        if (m_view == nullptr)
        {
            m_view = controller->createView("editor");
            if (m_view == nullptr)
                return;
            m_view->setFrame(&m_frame);
            ViewRect size{};
            m_view->getSize(&size);
            // No display: the editor opens headless, in a host window that is only a number.
            if (m_view->attached(reinterpret_cast<void*>(uintptr_t{0x3a00001}), kPlatformTypeX11EmbedWindowID) ==
                kResultOk)
                ++m_editorOpenings;
            else
            {
                ++m_editorRefusals;
                m_view->setFrame(nullptr);
                m_view->release();
                m_view = nullptr;
            }
        }
        else if (what < 2)
        {
            ViewRect size{0, 0, width, height};
            m_view->checkSizeConstraint(&size);
            m_view->onSize(&size);
        }
        else
            CloseEditor();
    });
}

void YVst3StressHost::CloseEditor()
{
    if (m_view == nullptr)
        return;
    m_view->removed();
    m_view->setFrame(nullptr);
    m_view->release();
    m_view = nullptr;
}

void YVst3StressHost::Act(YStressRandom& random, const std::vector<std::vector<ParamID>*>& groups)
{
    IEditController* const controller = instance.Controller();
    IComponent* const component = instance.Component();
    // Bypass stays on for a few actions only, so that most blocks are processed.
    if (m_bypassActions > 0 && --m_bypassActions == 0)
    {
        controller->setParamNormalized(parameters.bypass, 0.0);
        PostToBlock(parameters.bypass, 0.0);
        return;
    }
    const auto pick = [&](const std::vector<ParamID>& ids) {
        return ids[static_cast<std::size_t>(random.Below(static_cast<int32_t>(ids.size())))];
    };
    // A host moves a parameter on its side and sends the value with the next block.
    const auto move = [&](ParamID id, double value) {
        controller->setParamNormalized(id, value);
        PostToBlock(id, value);
    };
    switch (random.Below(12))
    {
    case 0: // a state loaded, as a host restores a session or a user picks a saved one
        if (!m_states.empty())
        {
            const std::vector<uint8_t>& chosen = m_states[static_cast<std::size_t>(random.Below(
                static_cast<int32_t>(m_states.size())))];
            YVst3Host::Stream stream, copy;
            stream.data = chosen;
            copy.data = chosen;
            component->setState(&stream);
            controller->setComponentState(&copy);
        }
        break;
    case 1: // a state saved, kept for later loads
    {
        YVst3Host::Stream stream;
        if (component->getState(&stream) == kResultOk && !stream.data.empty())
        {
            if (m_states.size() < 8)
                m_states.push_back(std::move(stream.data));
            else
                m_states[static_cast<std::size_t>(random.Below(8))] = std::move(stream.data);
        }
        break;
    }
    case 2: // a preset chosen through the program list, sent with the next block
        if (parameters.hasPrograms)
            PostToBlock(parameters.programs, random.Below(128) / 128.0 + 1.0 / 256.0);
        break;
    case 3: // undo or redo, as the editor's buttons run them, or the settings menu's oversampling
    {
        const int32_t which = random.Below(3);
        const int32_t factor = random.Below(4);
        if (command)
            m_gui->Post([this, which, factor] {
                command(which == 0 ? "undo" : which == 1 ? "redo" : "oversampling", factor, 0.0);
            });
        break;
    }
    case 4: // a control's edit in the editor, which makes an undo step
    {
        const int32_t index = random.Below(static_cast<int32_t>(titles.size()));
        const double value = random.Unit();
        if (command)
            m_gui->Post([this, index, value] { command("edit", index, value); });
        break;
    }
    case 5: // a parameter moved by the host
        if (!parameters.automatable.empty())
            move(pick(parameters.automatable), random.Unit());
        break;
    case 6: // automation for the next blocks
        m_automateBlocks.store(1 + random.Below(64));
        break;
    case 7: // a group's own parameter: the chain's switches, the crossover
    {
        std::vector<ParamID>* const group = groups.empty() ? nullptr : groups[static_cast<std::size_t>(
                                                                            random.Below(static_cast<int32_t>(groups.size())))];
        if (group && !group->empty())
            move(pick(*group), random.Unit());
        break;
    }
    case 8: // bypass switched on for a few actions
        if (parameters.hasBypass && m_bypassActions == 0)
        {
            move(parameters.bypass, 1.0);
            m_bypassActions = 1 + random.Below(8);
        }
        break;
    case 9: // the editor opened, resized or closed
    case 10:
        Editor(random);
        break;
    default: // a host's display of a value
        if (!parameters.automatable.empty())
        {
            const ParamID id = pick(parameters.automatable);
            String128 text{};
            controller->getParamStringByValue(id, controller->getParamNormalized(id), text);
            ParamValue back = 0.0;
            controller->getParamValueByString(id, text, back);
        }
        handler.Clear();
        break;
    }
}

void YVst3StressHost::Run(const std::vector<std::vector<ParamID>*>& groups)
{
    ASSERT_NE(instance.Component(), nullptr);
    instance.Start(48000.0, YStressBuffers::kMaxFrames);
    YVst3Host::Stream first;
    ASSERT_EQ(instance.Component()->getState(&first), kResultOk);
    m_states.push_back(first.data);
    m_gui = std::make_unique<YStressGuiThread>([this] {
        if (m_frame.timer)
            m_frame.timer->onTimer();
    });
    std::thread audio([this] { Audio(); });
    while (m_blocks.load() < 4)
        std::this_thread::yield();
    YStressRandom random(m_settings.seed, 2);
    const int32_t actions = RunStressActions(m_settings, random, [&](YStressRandom& r) { Act(r, groups); });
    m_gui->Post([this] { CloseEditor(); });
    m_gui->Stop();
    // The blocks after the last action take what it left.
    const int64_t blocksAtEnd = m_blocks.load();
    while (m_blocks.load() < blocksAtEnd + 16)
        std::this_thread::yield();
    m_audioRunning = false;
    audio.join();
    instance.Stop();
    std::printf("%zu automatable parameters, %zu chain switches, %zu crossover settings\n",
                parameters.automatable.size(), parameters.chain.size(), parameters.crossover.size());
    std::printf("%d host actions, %lld GUI calls, %d editor openings, %d refused\n", actions,
                static_cast<long long>(m_gui->Ran()), m_editorOpenings, m_editorRefusals);
    m_gui.reset();
    EXPECT_GT(actions, 50);
    if (hasEditor)
    {
        EXPECT_GT(m_editorOpenings, 0);
        EXPECT_EQ(m_editorRefusals, 0);
    }
    m_tally.Expect();
}

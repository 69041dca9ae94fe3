/*
 * Implements the adapter's lifetime, its setup for the host, its buses, its state and its timer
 * registration. The host reaches the interfaces through queryInterface, and they share one
 * reference count. initialize builds the buses and then the parameter list, and the bus queries
 * answer from those vectors. terminate drops the parameters and the host's pointers so that
 * initialize can run again. State passes through a memory stream in both directions, and loading
 * first replaces the values kept for the controller. The run loop pointer records whether the host
 * drives the timer.
 */
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGuiLock.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "hosts/YHostText.h"
#include "hosts/vst3/YVST3EditorView.h"
#include "parameters/base/YParameter.h"
#include "plugin/YAudioPlugin.h"
#include "runtime/streams/YMemoryStream.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

using namespace YVst3;

namespace
{

constexpr int32_t kStateReadSize = 4096;

} // namespace

YAudioPluginVST3Adapter::YAudioPluginVST3Adapter(YAudioPlugin* plugin)
{
    // The plug-in is attached before the timer is set going, because a tick works on the plug-in.
    AttachPlugin(plugin, YString::FromLiteral("VST3"));
    RunTimerOnOwnThread();
}

YAudioPluginVST3Adapter::~YAudioPluginVST3Adapter()
{
    // No tick may reach the handler or the members from here on.
    HandTimerToHost(false);
    StopOwnTimer();
    // A view the host still holds stays inert.
    if (m_currentView)
        m_currentView->ForgetAdapter();
    // Set here only if terminate did not run after the handler was given: terminate releases both
    // host pointers and nulls them, so neither is released twice.
    if (m_componentHandler)
        m_componentHandler->release();
    if (m_hostContext)
        m_hostContext->release();
}

tresult YAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    // The object is its own controller: hosts must never connect it to itself.
    if (kIConnectionPointId.Is(iid))
        return kNoInterface;
    // Several bases derive from FUnknown, so one of them has to stand for it. Choosing IComponent
    // each time gives the host the same FUnknown pointer whichever interface it asks through. The
    // casts matter too: each base can sit at its own address inside the object, and a plain this
    // would hand out the wrong table of methods.
    if (kFUnknownId.Is(iid) || kIPluginBaseId.Is(iid) || kIComponentId.Is(iid))
        *obj = static_cast<IComponent*>(this);
    else if (kIAudioProcessorId.Is(iid))
        *obj = static_cast<IAudioProcessor*>(this);
    else if (kIProcessContextRequirementsId.Is(iid))
        *obj = static_cast<IProcessContextRequirements*>(this);
    else if (kIEditControllerId.Is(iid))
        *obj = static_cast<IEditController*>(this);
    else if (kIEditController2Id.Is(iid))
        *obj = static_cast<IEditController2*>(this);
    else if (kIMidiMappingId.Is(iid))
        *obj = static_cast<IMidiMapping*>(this);
    else if (kIUnitInfoId.Is(iid))
        *obj = static_cast<IUnitInfo*>(this);
    else if (kIInfoListenerId.Is(iid))
        *obj = static_cast<IInfoListener*>(this);
    else if (kITimerHandlerId.Is(iid))
        *obj = static_cast<ITimerHandler*>(this);
    else
        return kNoInterface;
    // This reference belongs to the caller, who must release it. The refusals above return without
    // adding one.
    addRef();
    return kResultOk;
}

uint32_t YAudioPluginVST3Adapter::addRef()
{
    // fetch_add answers the count before the addition, hence the + 1: the first call after
    // construction finds 1 and returns 2. Relaxed order is enough, as the caller already holds a
    // reference that keeps the object alive.
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t YAudioPluginVST3Adapter::release()
{
    // Acquire and release order makes what other threads did before their last release visible to
    // the thread that deletes.
    const uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        YCatchAll::Run("YAudioPluginVST3Adapter::release", [this] { delete this; });
    // The count is a local copy because the object may be gone by now; no member may be touched
    // after the delete.
    return left;
}

tresult YAudioPluginVST3Adapter::initialize(FUnknown* context)
{
    // Hosts may initialise through the component and again through the controller.
    if (m_initialized)
        return kResultOk;
    m_initialized = true;
    if (context)
    {
        // Keeps the context alive until terminate or the destructor releases it.
        context->addRef();
        m_hostContext = context;
    }
    YCatchAll::Run("YAudioPluginVST3Adapter::initialize", [&] {
        // The context need not be a host application. The name is read only when the query
        // succeeds, and the reference the query gave is released afterwards.
        IHostApplication* application = nullptr;
        if (context && context->queryInterface(reinterpret_cast<const char*>(kIHostApplicationId.bytes),
                                               reinterpret_cast<void**>(&application)) == kResultOk &&
            application)
        {
            String128 name = {};
            if (application->getName(name) == kResultOk)
                HostText(0) = YHostText::ReadUnits(name, 128);
            application->release();
        }
        // The arrangements are set before the buses are rebuilt, since RebuildAudioBuses copies
        // them into each bus.
        m_inputArrangement = kStereo;
        m_outputArrangement = kStereo;
        SetChannelCounts(2, 2);
        RebuildAudioBuses();
        const uint8_t features = GetPlugin()->m_config.featureFlags1;
        // Emptied first because initialize can run again after terminate, and would otherwise add
        // a second "Midi In" or "Midi Out".
        m_eventInputs.clear();
        m_eventOutputs.clear();
        if (features & YPluginConfiguration::kReceivesMIDI)
        {
            Bus bus;
            bus.name = YString::FromLiteral("Midi In");
            bus.eventChannels = 16;
            m_eventInputs.push_back(bus);
        }
        if (features & YPluginConfiguration::kHasArpeggiator)
        {
            Bus bus;
            bus.name = YString::FromLiteral("Midi Out");
            bus.eventChannels = 16;
            m_eventOutputs.push_back(bus);
        }
        PublishParameters();
        SetupPlugin(false);
    });
    DetectHostQuirks();
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::terminate()
{
    // The host's run loop is the host context's: it lets go of the timer first.
    HandTimerToHost(false);
    // The timer's reports go to the handler: it is let go between ticks.
    YScopedLock timer(GetTimerLock());
    // Hosts initialise a terminated object again (validators do before their automation
    // tests): the next initialise publishes everything anew.
    m_initialized = false;
    m_parameters.Clear();
    if (m_componentHandler)
        m_componentHandler->release();
    // Nulled after the release so that the destructor or a second terminate does not release it
    // again.
    m_componentHandler = nullptr;
    if (m_hostContext)
        m_hostContext->release();
    m_hostContext = nullptr;
    return kResultOk;
}

bool YAudioPluginVST3Adapter::HasAudioInputs()
{
    return GetPlugin()->m_inputBusCount > 0;
}

void YAudioPluginVST3Adapter::RebuildAudioBuses()
{
    YAudioPlugin& plugin = *GetPlugin();
    m_audioInputs.clear();
    m_audioOutputs.clear();
    for (int32_t i = 0; i < plugin.m_inputBusCount; ++i)
    {
        Bus bus;
        bus.name = plugin.GetInputName(i);
        // The second input is the auxiliary one: with two input buses, index 0 is main and index 1
        // is aux. Outputs keep the main type that Bus starts with.
        bus.busType = i == 1 ? kAux : kMain;
        bus.arrangement = m_inputArrangement;
        m_audioInputs.push_back(bus);
    }
    for (int32_t i = 0; i < plugin.m_outputBusCount; ++i)
    {
        Bus bus;
        bus.name = plugin.GetOutputName(i);
        bus.arrangement = m_outputArrangement;
        m_audioOutputs.push_back(bus);
    }
}

void YAudioPluginVST3Adapter::PublishParameters()
{
    YAudioPlugin& plugin = *GetPlugin();
    int32_t count = 0;
    {
        YScopedLock lock(plugin.GetHostCallLock());
        // An index has to lie below both counts before its record may be read, so the smaller one
        // bounds the loop.
        count = std::min(plugin.GetHostParameterCount(), plugin.GetRecordCount());
    }
    m_parameters.Clear();
    for (int32_t i = 0; i < count; ++i)
    {
        YString name;
        int32_t values = 0;
        double defaultValue = 0.0;
        {
            // Taken anew for each parameter, so the lock is free between two of them.
            YTryLock lock(plugin.GetHostCallLock());
            if (lock.Held() && plugin.GetParameterRecord(i).parameter)
            {
                name = plugin.GetParameterName(i, true);
                values = plugin.GetParameterRecord(i).parameter->GetStepCount();
                defaultValue = plugin.GetParameterRecord(i).parameter->GetDefaultNormalized();
            }
        }
        const std::u16string title = name.ToStdU16();
        // An entry is added for every index, even one without a parameter, so that the id stays
        // equal to the plug-in's index. The list wants steps, not values: 3 values give 2 steps,
        // while 0 or 1 value gives 0, a continuous parameter.
        m_parameters.Add(static_cast<ParamID>(i), title.c_str(), values >= 2 ? values - 1 : 0,
                         static_cast<float>(defaultValue), kCanAutomate);
    }
    m_parameters.Add(kBypassId, u"Bypass", 1, 0.0, kCanAutomate | kIsBypass);
    // A plug-in with audio inputs gets one set of controllers, one without gets a set for each of
    // the 16 MIDI channels.
    const int32_t channels = HasAudioInputs() ? 1 : 16;
    for (int32_t c = 0; c < kMIDIControllers; ++c)
        for (int32_t d = 0; d < channels; ++d)
        {
            std::string title = channels == 1 ? "MIDI CC " + std::to_string(c)
                                              : "MIDI CC " + std::to_string(c) + " channel " + std::to_string(d + 1);
            const std::u16string units(title.begin(), title.end());
            // The ids run through all controllers of a channel before the next channel starts.
            // Controller 7 on channel 3 (d = 2) gets kMIDIControllerBase + 2 * kMIDIControllers +
            // 7. Code that maps a controller to an id has to use the same formula.
            m_parameters.Add(kMIDIControllerBase + static_cast<ParamID>(kMIDIControllers * d + c), units.c_str(), 0,
                             0.0, 0);
        }
}

// Any direction other than kInput counts as output, and an unknown media type gives null, which
// callers must test. The pointer leads to the member itself, so activateBus changes the real bus
// through it.
std::vector<YAudioPluginVST3Adapter::Bus>* YAudioPluginVST3Adapter::BusList(int32_t type, int32_t direction) noexcept
{
    if (type == kAudio)
        return direction == kInput ? &m_audioInputs : &m_audioOutputs;
    if (type == kEvent)
        return direction == kInput ? &m_eventInputs : &m_eventOutputs;
    return nullptr;
}

tresult YAudioPluginVST3Adapter::getControllerClassId(TUID)
{
    // Component and controller are one object, so there is no separate controller class to name.
    return kNotImplemented;
}

tresult YAudioPluginVST3Adapter::setIoMode(int32_t)
{
    return kNotImplemented;
}

int32_t YAudioPluginVST3Adapter::getBusCount(int32_t type, int32_t direction)
{
    const std::vector<Bus>* list = BusList(type, direction);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

tresult YAudioPluginVST3Adapter::getBusInfo(int32_t type, int32_t direction, int32_t index, BusInfo& info)
{
    std::vector<Bus>* list = BusList(type, direction);
    if (!list || index < 0 || index >= static_cast<int32_t>(list->size()))
        return kResultFalse;
    const Bus& bus = (*list)[static_cast<std::size_t>(index)];
    // Cleared first so that no field keeps what the host's structure held before.
    info = BusInfo{};
    info.mediaType = type;
    info.direction = direction;
    info.channelCount = type == kAudio ? ChannelCount(bus.arrangement) : bus.eventChannels;
    YHostText::WriteUnits(bus.name, info.name, 128);
    info.busType = bus.busType;
    info.flags = bus.flags;
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
    return kNotImplemented;
}

tresult YAudioPluginVST3Adapter::activateBus(int32_t type, int32_t direction, int32_t index, TBool state)
{
    std::vector<Bus>* list = BusList(type, direction);
    if (!list || index < 0 || index >= static_cast<int32_t>(list->size()))
        return kResultFalse;
    (*list)[static_cast<std::size_t>(index)].active = state != 0;
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    YMemoryStream chunk;
    SaveState(chunk);
    int32_t written = 0;
    return state->write(const_cast<uint8_t*>(chunk.GetData()), static_cast<int32_t>(chunk.GetSize()), &written);
}

tresult YAudioPluginVST3Adapter::setState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    YMemoryStream chunk;
    uint8_t piece[kStateReadSize];
    // Reads until the stream fails or gives nothing, so a short read does not end the loop. A
    // state of 10000 bytes may come as 4096, 4096 and 1808, then a read of 0 stops it.
    for (;;)
    {
        int32_t read = 0;
        if (state->read(piece, kStateReadSize, &read) != kResultOk || read <= 0)
            break;
        chunk.Write(piece, read);
    }
    YMemoryBlock block;
    if (chunk.GetSize() > 0)
        block.Attach(const_cast<uint8_t*>(chunk.GetData()), chunk.GetSize());
    {
        // A state the host loads supersedes the values it set on the controller before: from
        // here on the plug-in's own values are answered.
        YScopedLock lock(m_pendingLock);
        m_pendingValues.clear();
    }
    {
        // A reader that meets the load holding the plug-in answers the values published last:
        // the plug-in's own, as they stand before the load.
        YAudioPlugin& plugin = *GetPlugin();
        // Held only for this block and released before LoadState is called.
        YScopedLock lock(plugin.GetHostCallLock());
        const int32_t count = std::min(plugin.GetHostParameterCount(), plugin.GetRecordCount());
        for (int32_t index = 0; index < count; ++index)
            if (YParameter* parameter = plugin.GetParameterRecord(index).parameter)
                m_parameters.SetValue(static_cast<ParamID>(index), parameter->GetNormalized());
    }
    return LoadState(block) ? kResultOk : kInternalError;
}

tresult YAudioPluginVST3Adapter::setComponentState(IBStream*)
{
    // The controller is the component itself, so setState has already given it this state.
    return kNotImplemented;
}

bool YAudioPluginVST3Adapter::StartHostTimer()
{
    // Already registered: a second registration would need a second unregister, and StopHostTimer
    // makes just one.
    if (m_runLoop)
        return true;
    // The run loop of the editor's frame, else the one of the host context.
    IRunLoop* loop = nullptr;
    for (FUnknown* source : {static_cast<FUnknown*>(m_frame), m_hostContext})
        if (!loop && source &&
            (source->queryInterface(reinterpret_cast<const char*>(kIRunLoopId.bytes), reinterpret_cast<void**>(&loop)) !=
                 kResultOk ||
             !loop))
            loop = nullptr;
    if (!loop)
        return false;
    if (loop->registerTimer(static_cast<ITimerHandler*>(this), kTimerPeriod) != kResultOk)
    {
        loop->release();
        return false;
    }
    // Keeps the reference that queryInterface gave; StopHostTimer releases it.
    m_runLoop = loop;
    return true;
}

void YAudioPluginVST3Adapter::StopHostTimer()
{
    // The member is cleared before the host is called, so a repeated or nested stop finds null and
    // does nothing.
    IRunLoop* const loop = m_runLoop;
    m_runLoop = nullptr;
    if (!loop)
        return;
    // The same cast as at registration, so the run loop is given the very pointer it knows.
    loop->unregisterTimer(static_cast<ITimerHandler*>(this));
    loop->release();
}

void YAudioPluginVST3Adapter::onTimer()
{
    // The run loop of the editor's frame: the editor's updates (what another thread asked of
    // it), then the interface's timer, as a VST2 host's idle call runs them.
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    YCatchAll::Run("YAudioPluginVST3Adapter::onTimer", [&] {
        if (YAudioPlugin* const plugin = GetPlugin())
            plugin->IdleUpdate();
        RunHostTimerTick();
    });
}

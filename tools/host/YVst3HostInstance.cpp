/*
 * Brings one VST3 instance up, runs blocks through it and takes it down again. Both constructors
 * end in Attach, which obtains the processor and controller from the component; a failed step
 * leaves a message in m_error and returns early. Start, Process and Stop use those pointers
 * without a null check, so a caller looks at Error first and calls Start before Process.
 */
#include "tools/host/YVst3HostInstance.h"

#include <cstring>
#include <utility>

using namespace YVst3;

YVst3HostInstance::YVst3HostInstance(const std::string& bundle, bool initialise, std::u16string hostName)
    : m_library(YPluginLibrary::LibraryOfBundle(bundle)), m_application(std::move(hostName))
{
    if (!m_library.IsOpen())
    {
        m_error = m_library.Error();
        return;
    }
    auto entry = m_library.Symbol<bool (*)(void*)>("ModuleEntry");
    auto getFactory = m_library.Symbol<IPluginFactory* (*)()>("GetPluginFactory");
    // ModuleExit is looked up here although only the destructor calls it, so a library lacking it
    // is refused before ModuleEntry runs.
    if (!entry || !getFactory || !m_library.Symbol<void*>("ModuleExit"))
    {
        m_error = "the library does not export ModuleEntry, ModuleExit and GetPluginFactory";
        return;
    }
    if (!entry(m_library.Handle()))
    {
        m_error = "the library's ModuleEntry failed";
        return;
    }
    m_factory = getFactory();
    PClassInfo info{};
    if (!m_factory || m_factory->getClassInfo(0, &info) != kResultOk)
    {
        m_error = "the library's factory offers no class";
        return;
    }
    // Kept so that further instances can be created from the same factory through ClassId; these
    // are 16 raw bytes, not a terminated string.
    std::memcpy(m_classId, info.cid, 16);
    void* object = nullptr;
    if (m_factory->createInstance(m_classId, Id(kIComponentId), &object) != kResultOk || !object)
    {
        m_error = "the factory could not create its class";
        return;
    }
    Attach(static_cast<IComponent*>(object), initialise);
}

YVst3HostInstance::YVst3HostInstance(FUnknown* instance, std::u16string hostName)
    : m_library(""), m_application(std::move(hostName))
{
    void* object = nullptr;
    if (instance)
    {
        // A successful query adds a reference of its own, so the one handed in is released whether
        // or not the query succeeds.
        instance->queryInterface(Id(kIComponentId), &object);
        instance->release();
    }
    if (!object)
    {
        m_error = "no component was made";
        return;
    }
    Attach(static_cast<IComponent*>(object), true);
}

YVst3HostInstance::~YVst3HostInstance()
{
    if (m_component)
    {
        Stop();
        // One flag serves both sides because Attach initialises them together. m_application and
        // m_library are members, so they outlive these calls and ModuleExit below.
        if (m_initialised)
        {
            m_controller->terminate();
            m_component->terminate();
        }
        if (m_processor)
            m_processor->release();
        if (m_controller)
            m_controller->release();
        m_component->release();
    }
    if (m_factory)
        m_factory->release();
    if (auto exit = m_library.Symbol<bool (*)()>("ModuleExit"))
        exit();
}

void YVst3HostInstance::Attach(IComponent* component, bool initialise)
{
    m_component = component;
    m_processor = Query<IAudioProcessor>(kIAudioProcessorId);
    m_controller = Query<IEditController>(kIEditControllerId);
    // Both interfaces are required. Whichever was obtained is given back, and the null m_component
    // makes the destructor skip the component's teardown.
    if (!m_processor || !m_controller)
    {
        m_error = "the component has no audio processor or controller";
        if (m_processor)
            m_processor->release();
        if (m_controller)
            m_controller->release();
        m_processor = nullptr;
        m_controller = nullptr;
        m_component->release();
        m_component = nullptr;
        return;
    }
    if (initialise)
    {
        m_component->initialize(&m_application);
        m_controller->initialize(&m_application);
        m_initialised = true;
    }
}

tresult YVst3HostInstance::Start(double rate, int32_t maxBlock, int32_t processMode)
{
    ProcessSetup setup{processMode, kSample32, maxBlock, rate};
    // A refusal does not stop the activation, so Stop is still needed afterwards. To change the
    // rate or block size, call Stop first, as set-up belongs to the inactive state.
    const tresult answer = m_processor->setupProcessing(setup);
    m_component->setActive(1);
    m_processor->setProcessing(1);
    m_started = true;
    return answer;
}

void YVst3HostInstance::Stop()
{
    // Makes repeated calls harmless and lets the destructor call this unconditionally.
    if (!m_started)
        return;
    m_processor->setProcessing(0);
    m_component->setActive(0);
    m_started = false;
}

tresult YVst3HostInstance::Process(int32_t frames, int32_t channels, float** inputs, float** outputs,
                                   IParameterChanges* changes, IEventList* events, IEventList* outputEvents,
                                   ProcessContext* context, int32_t processMode)
{
    AudioBusBuffers inBus{};
    inBus.numChannels = channels;
    inBus.channelBuffers32 = inputs;
    AudioBusBuffers outBus{};
    outBus.numChannels = channels;
    outBus.channelBuffers32 = outputs;
    ProcessData data{};
    data.processMode = processMode;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    // With frames 0 the bus counts stay 0 and the bus pointers null, so channels, inputs and
    // outputs go unused. With frames 512 and channels 2, each side has one bus of two pointers to
    // 512 floats.
    if (frames > 0)
    {
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
    }
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    data.outputEvents = outputEvents;
    data.processContext = context;
    return m_processor->process(data);
}

#pragma once

#include "platform/vst3/YVst3Abi.h"
#include "tests/hosts/detail/YLoadedLibrary.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

/// Host-side objects of the VST3 test host. They live on the test's stack; reference counts are
/// kept only to be checked.
namespace YVst3Host
{

using namespace YVst3;

template <typename Interface> class Object : public Interface
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (kFUnknownId.Is(iid) || Id().Is(iid))
        {
            *obj = static_cast<Interface*>(this);
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    virtual const Uid& Id() const = 0;
    int32_t refs = 1;
};

class Application : public Object<IHostApplication>
{
public:
    explicit Application(std::u16string name) : m_name(std::move(name)) {}
    const Uid& Id() const override { return kIHostApplicationId; }
    tresult getName(String128 name) override
    {
        std::memset(name, 0, sizeof(String128));
        m_name.copy(name, 127);
        return kResultOk;
    }
    tresult createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }

private:
    std::u16string m_name;
};

/// A byte stream; reads deliver at most `piece` bytes at a time.
class Stream : public Object<IBStream>
{
public:
    const Uid& Id() const override { return kIBStreamId; }
    tresult read(void* buffer, int32_t bytes, int32_t* bytesRead) override
    {
        const int32_t n = std::max(0, std::min({bytes, piece, static_cast<int32_t>(data.size()) - position}));
        if (n > 0)
            std::memcpy(buffer, data.data() + position, static_cast<std::size_t>(n));
        position += n;
        if (bytesRead)
            *bytesRead = n;
        return kResultOk;
    }
    tresult write(void* buffer, int32_t bytes, int32_t* written) override
    {
        data.insert(data.end(), static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + bytes);
        ++writes;
        if (written)
            *written = bytes;
        return kResultOk;
    }
    tresult seek(int64_t pos, int32_t, int64_t* result) override
    {
        position = static_cast<int32_t>(pos);
        if (result)
            *result = pos;
        return kResultOk;
    }
    tresult tell(int64_t* pos) override
    {
        *pos = position;
        return kResultOk;
    }
    std::vector<uint8_t> data;
    int32_t position = 0;
    int32_t piece = 1 << 30;
    int32_t writes = 0;
};

class Handler : public Object<IComponentHandler>
{
public:
    const Uid& Id() const override { return kIComponentHandlerId; }
    tresult beginEdit(ParamID id) override { return Record("begin", id, 0.0); }
    tresult performEdit(ParamID id, ParamValue value) override { return Record("perform", id, value); }
    tresult endEdit(ParamID id) override { return Record("end", id, 0.0); }
    tresult restartComponent(int32_t flags) override { return Record("restart", static_cast<ParamID>(flags), 0.0); }
    struct Call
    {
        std::string what;
        ParamID id;
        double value;
    };
    std::vector<Call> calls;

private:
    tresult Record(const char* what, ParamID id, double value)
    {
        calls.push_back(Call{what, id, value});
        return kResultOk;
    }
};

class Queue : public Object<IParamValueQueue>
{
public:
    Queue(ParamID id, std::vector<std::pair<int32_t, double>> points) : m_id(id), m_points(std::move(points)) {}
    const Uid& Id() const override { return kIParamValueQueueId; }
    ParamID getParameterId() override { return m_id; }
    int32_t getPointCount() override { return static_cast<int32_t>(m_points.size()); }
    tresult getPoint(int32_t index, int32_t& offset, ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        offset = m_points[static_cast<std::size_t>(index)].first;
        value = m_points[static_cast<std::size_t>(index)].second;
        return kResultOk;
    }
    tresult addPoint(int32_t, ParamValue, int32_t&) override { return kResultFalse; }

private:
    ParamID m_id;
    std::vector<std::pair<int32_t, double>> m_points;
};

class Changes : public Object<IParameterChanges>
{
public:
    const Uid& Id() const override { return kIParameterChangesId; }
    void Add(ParamID id, std::vector<std::pair<int32_t, double>> points) { queues.emplace_back(id, std::move(points)); }
    int32_t getParameterCount() override { return static_cast<int32_t>(queues.size()); }
    IParamValueQueue* getParameterData(int32_t index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<std::size_t>(index)] : nullptr;
    }
    IParamValueQueue* addParameterData(const ParamID&, int32_t&) override { return nullptr; }
    std::vector<Queue> queues;
};

class Events : public Object<IEventList>
{
public:
    const Uid& Id() const override { return kIEventListId; }
    int32_t getEventCount() override { return static_cast<int32_t>(events.size()); }
    tresult getEvent(int32_t index, Event& event) override
    {
        if (index < 0 || index >= getEventCount())
            return kResultFalse;
        event = events[static_cast<std::size_t>(index)];
        return kResultOk;
    }
    tresult addEvent(Event& event) override
    {
        events.push_back(event);
        if (event.type == Event::kDataEvent && event.data.bytes)
            dataBytes.emplace_back(event.data.bytes, event.data.bytes + event.data.size);
        return kResultOk;
    }
    std::vector<Event> events;
    std::vector<std::vector<uint8_t>> dataBytes;
};

} // namespace YVst3Host

/// A VST3 host of the tests: it loads a bundle's library, calls ModuleEntry and the factory, and
/// creates one instance, whose interfaces it asks for by their ids.
class YVst3TestHost
{
public:
    explicit YVst3TestHost(const char* path, bool initialise = true) : library(path)
    {
        auto entry = library.Symbol<bool (*)(void*)>("ModuleEntry");
        auto getFactory = library.Symbol<YVst3::IPluginFactory* (*)()>("GetPluginFactory");
        EXPECT_NE(entry, nullptr);
        EXPECT_NE(getFactory, nullptr);
        EXPECT_NE(library.Symbol<void*>("ModuleExit"), nullptr);
        if (!entry || !getFactory || !entry(library.Handle()))
            return;
        factory = getFactory();
        YVst3::PClassInfo info{};
        if (!factory || factory->getClassInfo(0, &info) != YVst3::kResultOk)
            return;
        std::memcpy(classId, info.cid, 16);
        void* object = nullptr;
        factory->createInstance(classId, Id(YVst3::kIComponentId), &object);
        Attach(static_cast<YVst3::IComponent*>(object), initialise);
    }
    /// A host of an instance made in the test program itself (its reference is taken over).
    explicit YVst3TestHost(YVst3::FUnknown* instance) : library("")
    {
        void* object = nullptr;
        if (instance)
        {
            instance->queryInterface(Id(YVst3::kIComponentId), &object);
            instance->release();
        }
        Attach(static_cast<YVst3::IComponent*>(object), true);
    }
    ~YVst3TestHost()
    {
        if (component)
        {
            controller->terminate();
            component->terminate();
            processor->release();
            controller->release();
            component->release();
        }
        if (factory)
            factory->release();
        if (auto exit = library.Symbol<bool (*)()>("ModuleExit"))
            exit();
    }
    YVst3TestHost(const YVst3TestHost&) = delete;
    YVst3TestHost& operator=(const YVst3TestHost&) = delete;

    void Attach(YVst3::IComponent* instance, bool initialise)
    {
        component = instance;
        if (!component)
            return;
        processor = Query<YVst3::IAudioProcessor>(YVst3::kIAudioProcessorId);
        controller = Query<YVst3::IEditController>(YVst3::kIEditControllerId);
        if (initialise)
        {
            component->initialize(&application);
            controller->initialize(&application);
        }
    }

    static const char* Id(const YVst3::Uid& id) { return reinterpret_cast<const char*>(id.bytes); }

    /// The instance's interface of an id (with its own reference), or null.
    template <typename Interface> Interface* Query(const YVst3::Uid& id)
    {
        void* object = nullptr;
        component->queryInterface(Id(id), &object);
        return static_cast<Interface*>(object);
    }

    /// Set-up, activation and processing switched on, as hosts start an instance.
    void Start(double rate = 48000.0, int32_t block = 512)
    {
        YVst3::ProcessSetup setup{YVst3::kRealtime, YVst3::kSample32, block, rate};
        processor->setupProcessing(setup);
        component->setActive(1);
        processor->setProcessing(1);
    }

    /// One stereo block with constant inputs.
    void Process(int32_t frames, float input = 0.0f, YVst3::IParameterChanges* changes = nullptr,
                 YVst3::IEventList* events = nullptr, YVst3::ProcessContext* context = nullptr)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c].assign(static_cast<std::size_t>(std::max(frames, 1)), input);
            out[c].assign(static_cast<std::size_t>(std::max(frames, 1)), -9.0f);
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
        YVst3::AudioBusBuffers inBus{};
        inBus.numChannels = 2;
        inBus.channelBuffers32 = inPointers;
        YVst3::AudioBusBuffers outBus{};
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outPointers;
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
        data.outputEvents = &outputEvents;
        data.processContext = context;
        EXPECT_EQ(processor->process(data), YVst3::kResultOk);
    }

    /// The title of the published parameter with an id, or "?".
    std::u16string Title(YVst3::ParamID id)
    {
        for (int32_t i = 0; i < controller->getParameterCount(); ++i)
        {
            YVst3::ParameterInfo info{};
            controller->getParameterInfo(i, info);
            if (info.id == id)
                return info.title;
        }
        return u"?";
    }

    std::u16string ValueText(YVst3::ParamID id, double value)
    {
        YVst3::String128 text = {};
        EXPECT_EQ(controller->getParamStringByValue(id, value, text), YVst3::kResultOk);
        return text;
    }

    YLoadedLibrary library;
    YVst3Host::Application application{u"Test Host"};
    YVst3::IPluginFactory* factory = nullptr;
    char classId[16] = {};
    YVst3::IComponent* component = nullptr;
    YVst3::IAudioProcessor* processor = nullptr;
    YVst3::IEditController* controller = nullptr;
    YVst3Host::Events outputEvents;
    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inPointers[2] = {};
    float* outPointers[2] = {};
};

#pragma once

#include "platform/vst3/YVst3Abi.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// The host-side objects a VST3 host hands to a plug-in: its application, byte streams of state
/// chunks, a component handler that records the plug-in's calls, and the parameter changes and
/// event lists of a block. They live with their host (on its stack or in its members), so reference
/// counts are only kept, never acted on.
namespace YVst3Host
{

using namespace YVst3;

/// The identity part of every host object: it answers its own id and FUnknown's.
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

/// The host's application object, passed to `initialize`; it tells its name.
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
    /// Modes 0 (from the start), 1 (from the position) and 2 (from the end); the position stays
    /// inside the data.
    tresult seek(int64_t pos, int32_t mode, int64_t* result) override
    {
        const int64_t base = mode == 1 ? position : (mode == 2 ? static_cast<int64_t>(data.size()) : 0);
        position = static_cast<int32_t>(std::clamp<int64_t>(base + pos, 0, static_cast<int64_t>(data.size())));
        if (result)
            *result = position;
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

/// The component handler: it records every edit and restart the plug-in asks for, with the
/// thread that called. The plug-in calls it from the host's threads and from its own timer
/// thread, so the record is read through `Calls` and emptied through `Clear`.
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
        std::thread::id thread;
    };
    /// A copy of the calls so far.
    std::vector<Call> Calls() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return calls;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        calls.clear();
    }
    /// Read directly only while no other thread may call.
    std::vector<Call> calls;

private:
    tresult Record(const char* what, ParamID id, double value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        calls.push_back(Call{what, id, value, std::this_thread::get_id()});
        return kResultOk;
    }
    mutable std::mutex m_lock;
};

/// One parameter's points of a block (sample offset, normalised value).
class Queue final : public Object<IParamValueQueue>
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

/// The parameter changes of a block, one queue per parameter.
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

/// An event list of a block; events added by the plug-in are kept with copies of their data bytes.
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

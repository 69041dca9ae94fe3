#pragma once

#include "platform/vst3/YVst3Abi.h"
#include "platform/system/YPluginLibrary.h"
#include "tools/host/YVst3HostObjects.h"

#include <string>

/// One instance of a VST3 plug-in as a host makes it: the bundle's library opened, ModuleEntry
/// called with its handle, the factory's first class created and asked for its component,
/// processor and controller, and both sides initialised with the host's application. The
/// destructor undoes it in the reverse order, ModuleExit last. Main thread.
class YVst3HostInstance
{
public:
    /// Loads the bundle (a "*.vst3" folder or the library itself). When any step fails, `Error`
    /// says which and `Component` is null; with initialise false neither side is initialised.
    explicit YVst3HostInstance(const std::string& bundle, bool initialise = true,
                               std::u16string hostName = u"Brenvatica Host");
    /// An instance made in this program itself (its reference is taken over); no library.
    explicit YVst3HostInstance(YVst3::FUnknown* instance, std::u16string hostName = u"Brenvatica Host");
    ~YVst3HostInstance();
    YVst3HostInstance(const YVst3HostInstance&) = delete;
    YVst3HostInstance& operator=(const YVst3HostInstance&) = delete;

    /// Why the instance could not be made; empty when it was.
    const std::string& Error() const noexcept { return m_error; }
    YPluginLibrary& Library() noexcept { return m_library; }
    YVst3Host::Application& Application() noexcept { return m_application; }
    YVst3::IPluginFactory* Factory() const noexcept { return m_factory; }
    /// The class id of the created class (16 bytes).
    const char* ClassId() const noexcept { return m_classId; }
    YVst3::IComponent* Component() const noexcept { return m_component; }
    YVst3::IAudioProcessor* Processor() const noexcept { return m_processor; }
    YVst3::IEditController* Controller() const noexcept { return m_controller; }

    /// The 16 bytes of an id as the interface methods take them.
    static const char* Id(const YVst3::Uid& id) noexcept { return reinterpret_cast<const char*>(id.bytes); }
    /// The instance's interface of an id (with its own reference), or null.
    template <typename Interface> Interface* Query(const YVst3::Uid& id) const
    {
        void* object = nullptr;
        if (m_component)
            m_component->queryInterface(Id(id), &object);
        return static_cast<Interface*>(object);
    }

    /// Set-up, activation and processing switched on, as hosts start an instance (32-bit samples).
    /// Answers the set-up's answer: a refused rate or block leaves the instance at its earlier ones.
    YVst3::tresult Start(double rate, int32_t maxBlock, int32_t processMode = YVst3::kRealtime);
    /// Processing and activation switched off again, as hosts stop an instance.
    void Stop();
    /// One block through `process`: channels pointers of frames 32-bit samples on the main input
    /// and output bus, with the block's parameter changes, events, output event list and
    /// transport (each may be null). frames 0 flushes the parameter changes without audio.
    YVst3::tresult Process(int32_t frames, int32_t channels, float** inputs, float** outputs,
                           YVst3::IParameterChanges* changes = nullptr, YVst3::IEventList* events = nullptr,
                           YVst3::IEventList* outputEvents = nullptr, YVst3::ProcessContext* context = nullptr,
                           int32_t processMode = YVst3::kRealtime);

private:
    void Attach(YVst3::IComponent* component, bool initialise);

    YPluginLibrary m_library;
    YVst3Host::Application m_application;
    std::string m_error;
    YVst3::IPluginFactory* m_factory = nullptr;
    char m_classId[16] = {};
    YVst3::IComponent* m_component = nullptr;
    YVst3::IAudioProcessor* m_processor = nullptr;
    YVst3::IEditController* m_controller = nullptr;
    bool m_initialised = false;
    bool m_started = false;
};

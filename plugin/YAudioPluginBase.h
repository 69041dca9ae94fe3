#pragma once

#include "foundation/core/YCriticalSection.h"
#include "midi/processor/YMIDIProcessor.h"
#include "plugin/YPluginCreationRecord.h"
#include "plugin/YTransportInfo.h"
#include "plugin/automation/YAutomationSchedule.h"
#include "plugin/automation/YMIDIEventQueue.h"

#include <atomic>
#include <cstdint>

class YAudioPluginInterface;

/// The plug-in core below `YAudioPlugin`: the module reference, the names and the locks, the
/// MIDI node, the channel and bus layout, the transport, the scheduled automation and MIDI
/// events of the coming block and their interpolation across sub-blocks.
///
/// Threads: scheduling runs on the host's calling threads and the interpolation on the audio
/// thread; both sides meet only under the event lock. The parameter-list lock guards the host
/// parameter list and is only ever tried by host calls.
class YAudioPluginBase : public YMIDIProcessor
{
public:
    // Bits of the kind flags.
    static constexpr uint8_t kKindModule = 0x80;    ///< runs as a module inside another plug-in
    static constexpr uint8_t kKindInherited = 0x40; ///< passed on to children
    static constexpr uint8_t kKindModuleNamed = 0x01;
    // Bits of the owner flags.
    static constexpr uint8_t kOwnerReadWriteLocks = 0x01;
    static constexpr uint8_t kOwnerParametersChanged = 0x04;
    // Bits of the setup flags.
    static constexpr uint8_t kSetupKeepsMIDIList = 0x01;
    static constexpr uint8_t kSetupRequested = 0x04;
    static constexpr uint8_t kSetupOrderDeferred = 0x08;

    /// Receives every scheduled MIDI event while the monitor is enabled.
    using MIDIMonitor = void (*)(void* context, int32_t offset, const uint8_t* message);

    explicit YAudioPluginBase(const YPluginCreationRecord& record);
    ~YAudioPluginBase() override;

    /// Kind code of the stored object; 0 for plug-ins.
    virtual int32_t GetKind() { return 0; }
    /// Called after a preset was applied; nothing by default.
    virtual void PresetChanged() {}
    /// Builds the plug-in's parameters and sections; run once when the plug-in is attached.
    virtual void Initialize() {}
    /// Undoes what attaching built; run by the interface before the object is deleted.
    virtual void Release() {}
    /// Lets the plug-in read its changed parameters; nothing by default.
    virtual void UpdateParameters() {}
    /// An extra text of the plug-in; empty by default.
    virtual YString GetExtraText() { return YString(); }
    /// The plug-in's name (the first name form).
    virtual YString GetName() { return m_names[0]; }

    /// Number of output buses.
    virtual int32_t GetOutputBusCount() { return m_outputBusCount; }
    /// Nothing by default.
    virtual void EmptyHook() {}
    /// Name of an input bus: "In" and "Sidechain" with two buses, "In" with one, "In 1", "In 2"...
    /// with more.
    virtual YString GetInputName(int32_t bus);
    /// Name of an output bus: "Out", or "Out 1", "Out 2"... with more than one.
    virtual YString GetOutputName(int32_t bus);
    /// The processing set-up under the processing and event locks; see `YAudioPlugin`.
    virtual void Setup_Locked();
    /// Nothing by default; hook after parameter values changed together.
    virtual void OnParameterValuesChanged() {}
    /// Asks for a set-up: the base only sets the setup-requested flag.
    virtual void Reconfigure() { m_setupFlags |= kSetupRequested; }
    /// Nothing by default; hook of the MIDI controller event.
    virtual void OnParameterHook() {}
    /// The plug-in's own audio processing of one sub-block; nothing by default.
    virtual void ProcessBasicPlugin(float** channels, int32_t frames);
    /// Latency in samples at the processing rate; 0 by default.
    virtual int32_t GetLatency() { return 0; }
    /// Tail length in samples; -1 (none reported) by default.
    virtual int32_t GetTailLength() { return -1; }
    /// Idle work; nothing by default.
    virtual void ProcessIdle() {}
    /// Number of parameters the host sees (the front of the host list).
    virtual int32_t GetHostParameterCount() { return m_hostVisibleCount; }

    /// Queues one MIDI event (4 message bytes) for the next block at a host sample offset, which
    /// becomes offset x scale + base at the processing rate. Dropped while MIDI input is
    /// disabled, and when the block already holds the most events it keeps (the queued ones,
    /// note-offs among them, are never thrown away). Takes the event lock briefly.
    /// Host or audio thread; never allocates, never throws.
    void ScheduleMIDIEvent(int32_t offset, const uint8_t* message);

    /// Under the event lock: every scheduled automation record back to the pool, every MIDI
    /// event dropped.
    void ClearScheduledEvents();

    /// The host's transport as the plug-in keeps it.
    YTransportInfo& GetTransport() noexcept { return m_transport; }
    /// The scheduled automation (guarded by the event lock).
    YAutomationSchedule& GetAutomation() noexcept { return m_automation; }
    /// The MIDI events of the coming block (guarded by the event lock).
    YMIDIEventQueue& GetMIDIEvents() noexcept { return m_midiEvents; }
    /// The host interface, or nullptr while the plug-in runs as a module.
    YAudioPluginInterface* GetInterface() const noexcept { return m_interface; }
    /// Sets the host interface (the interface does this when it attaches the plug-in).
    void SetInterface(YAudioPluginInterface* pluginInterface) noexcept { m_interface = pluginInterface; }

    /// The lock of scheduled automation and MIDI events; waited for by the block engine.
    YLock& GetEventLock() noexcept { return m_eventLock; }
    /// The lock every reconfiguration waits for; the audio thread only tries it.
    YLock& GetProcessingLock() noexcept { return m_processingLock; }
    /// The lock of the editor window.
    YCriticalSection& GetGUILock() noexcept { return m_guiLock; }
    /// The shared module (not owned; the interface holds a reference while attached).
    YModule* GetModule() const noexcept { return m_module; }
    /// The name under which the plug-in was created.
    const YString& GetCreationName() const noexcept { return m_creationName; }
    /// Name form i (0..4); form 0 is the name.
    const YString& GetNameForm(int32_t i) const noexcept { return m_names[i < 0 || i > 4 ? 0 : i]; }
    /// Sets name form i (0..4).
    void SetNameForm(int32_t i, const YString& name);

    /// Enables the MIDI monitor with its callback, or disables it (nullptr).
    void SetMIDIMonitor(MIDIMonitor monitor, void* context) noexcept;
    /// Raises (true) or lowers (false) the count that disables MIDI input while above 0.
    void DisableMIDIInput(bool disable) noexcept;
    /// Sets the conversion of host offsets: processing offset = host offset x scale + base.
    void SetOffsetConversion(int32_t scale, int32_t base) noexcept;

    uint8_t m_kindFlags = 0x10;
    uint8_t m_ownerFlags = 2;
    int32_t m_busStride = 2;
    int32_t m_inputBusCount = 1;
    int32_t m_inputBusesInUse = 1;
    int32_t m_outputBusCount = 1;
    int32_t m_channelCount = 1;
    uint8_t m_setupFlags = 0;
    std::atomic<int32_t> m_inUseCounter{0};

protected:
    YCriticalSection m_eventLock;
    YCriticalSection m_guiLock;
    YCriticalSection m_processingLock;
    YModule* m_module = nullptr;
    YString m_creationName;
    YString m_secondName;
    YString m_names[5];
    YString m_secondNameCopy;
    YAudioPluginInterface* m_interface = nullptr;
    YTransportInfo m_transport;
    YAutomationSchedule m_automation;
    YMIDIEventQueue m_midiEvents;
    YCriticalSection m_parameterListLock;
    int32_t m_hostVisibleCount = 0;
    int32_t m_offsetScale = 1;
    int32_t m_offsetBase = 0;
    uint32_t m_lastAudioTime = 0;
    int32_t m_editorRampOffset = 0;
    bool m_sampleAccurate = true;
    std::atomic<bool> m_audioIdle{true};
    bool m_jumpToValues = false;
    std::atomic<int32_t> m_midiInputDisabled{0};
    std::atomic<MIDIMonitor> m_midiMonitor{nullptr};
    void* m_midiMonitorContext = nullptr;
    double m_meterDecay = 0.0;
    double m_meterFall = 0.0;
};

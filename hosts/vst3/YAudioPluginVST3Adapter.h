#pragma once

#include "foundation/core/YCriticalSection.h"
#include "hosts/YSpilledMIDI.h"
#include "hosts/vst3/YVST3ParameterList.h"
#include "platform/vst3/YVst3Abi.h"
#include "plugin/YAudioPluginInterface.h"

#include <atomic>
#include <cstdint>
#include <vector>

/// The VST3 adapter: one object that is at the same time the host's component (audio processor)
/// and its edit controller, and owns the plug-in. The component side publishes buses, runs the
/// process calls (parameter points, events, transport, audio, MIDI output) and the state; the
/// controller side publishes the parameters (host-visible ones with ids 0 to n-1, "Bypass" 32767,
/// the MIDI controller parameters from 10000), their texts and values, and sends gestures,
/// automation, bypass, latency and name changes through the host's component handler. While an
/// editor is open the host's run loop ticks the interface's timer (the object is its handler). Every
/// host-called method keeps failures inside and answers the result its protocol fixes.
class YVST3EditorView;

class YAudioPluginVST3Adapter : public YVst3::IComponent,
                                public YVst3::IAudioProcessor,
                                public YVst3::IProcessContextRequirements,
                                public YVst3::IEditController,
                                public YVst3::IEditController2,
                                public YVst3::IMidiMapping,
                                public YVst3::IUnitInfo,
                                public YVst3::IInfoListener,
                                public YVst3::ITimerHandler,
                                public YAudioPluginInterface
{
public:
    static constexpr YVst3::ParamID kBypassId = 32767;
    static constexpr YVst3::ParamID kProgramListId = 32766;
    static constexpr YVst3::ParamID kMIDIControllerBase = 10000;
    static constexpr int32_t kMIDIControllers = YVst3::kCountCtrlNumber;

    /// Attaches the plug-in (owned from here); one reference, the creator's. Main thread.
    explicit YAudioPluginVST3Adapter(YAudioPlugin* plugin);
    ~YAudioPluginVST3Adapter() override;

    // FUnknown, the same answer through every interface.
    YVst3::tresult queryInterface(const YVst3::TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;

    // IPluginBase.
    YVst3::tresult initialize(YVst3::FUnknown* context) override;
    YVst3::tresult terminate() override;

    // IComponent.
    YVst3::tresult getControllerClassId(YVst3::TUID classId) override;
    YVst3::tresult setIoMode(int32_t mode) override;
    int32_t getBusCount(int32_t type, int32_t direction) override;
    YVst3::tresult getBusInfo(int32_t type, int32_t direction, int32_t index, YVst3::BusInfo& info) override;
    YVst3::tresult getRoutingInfo(YVst3::RoutingInfo& in, YVst3::RoutingInfo& out) override;
    YVst3::tresult activateBus(int32_t type, int32_t direction, int32_t index, YVst3::TBool state) override;
    YVst3::tresult setActive(YVst3::TBool state) override;
    /// The plug-in state (both the component's and the controller's call).
    YVst3::tresult setState(YVst3::IBStream* state) override;
    YVst3::tresult getState(YVst3::IBStream* state) override;

    // IAudioProcessor.
    YVst3::tresult setBusArrangements(YVst3::SpeakerArrangement* inputs, int32_t numIns,
                                      YVst3::SpeakerArrangement* outputs, int32_t numOuts) override;
    YVst3::tresult getBusArrangement(int32_t direction, int32_t index, YVst3::SpeakerArrangement& arrangement) override;
    YVst3::tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override;
    YVst3::tresult setupProcessing(YVst3::ProcessSetup& setup) override;
    YVst3::tresult setProcessing(YVst3::TBool state) override;
    /// One host block. Audio thread; allocates nothing on its own road.
    YVst3::tresult process(YVst3::ProcessData& data) override;
    uint32_t getTailSamples() override;

    // IProcessContextRequirements.
    /// The context fields ReadTransport takes into the plug-in's transport.
    uint32_t getProcessContextRequirements() override;

    // IEditController.
    YVst3::tresult setComponentState(YVst3::IBStream* state) override;
    int32_t getParameterCount() override;
    YVst3::tresult getParameterInfo(int32_t paramIndex, YVst3::ParameterInfo& info) override;
    YVst3::tresult getParamStringByValue(YVst3::ParamID id, YVst3::ParamValue valueNormalized,
                                         YVst3::String128 string) override;
    YVst3::tresult getParamValueByString(YVst3::ParamID id, YVst3::TChar* string,
                                         YVst3::ParamValue& valueNormalized) override;
    YVst3::ParamValue normalizedParamToPlain(YVst3::ParamID id, YVst3::ParamValue valueNormalized) override;
    YVst3::ParamValue plainParamToNormalized(YVst3::ParamID id, YVst3::ParamValue plainValue) override;
    YVst3::ParamValue getParamNormalized(YVst3::ParamID id) override;
    YVst3::tresult setParamNormalized(YVst3::ParamID id, YVst3::ParamValue value) override;
    YVst3::tresult setComponentHandler(YVst3::IComponentHandler* handler) override;
    YVst3::IPlugView* createView(const char* name) override;

    // IEditController2.
    YVst3::tresult setKnobMode(int32_t mode) override;
    YVst3::tresult openHelp(YVst3::TBool onlyCheck) override;
    YVst3::tresult openAboutBox(YVst3::TBool onlyCheck) override;

    // IMidiMapping.
    YVst3::tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel, int16_t midiControllerNumber,
                                               YVst3::ParamID& id) override;

    // IUnitInfo.
    int32_t getUnitCount() override;
    YVst3::tresult getUnitInfo(int32_t unitIndex, YVst3::UnitInfo& info) override;
    int32_t getProgramListCount() override;
    YVst3::tresult getProgramListInfo(int32_t listIndex, YVst3::ProgramListInfo& info) override;
    YVst3::tresult getProgramName(int32_t listId, int32_t programIndex, YVst3::String128 name) override;
    YVst3::tresult getProgramInfo(int32_t listId, int32_t programIndex, const char* attributeId,
                                  YVst3::String128 attributeValue) override;
    YVst3::tresult hasProgramPitchNames(int32_t listId, int32_t programIndex) override;
    YVst3::tresult getProgramPitchName(int32_t listId, int32_t programIndex, int16_t midiPitch,
                                       YVst3::String128 name) override;
    int32_t getSelectedUnit() override;
    YVst3::tresult selectUnit(int32_t unitId) override;
    YVst3::tresult getUnitByBus(int32_t type, int32_t direction, int32_t busIndex, int32_t channel,
                                int32_t& unitId) override;
    YVst3::tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, YVst3::IBStream* data) override;

    // IInfoListener.
    YVst3::tresult setChannelContextInfos(YVst3::IAttributeList* list) override;

    // ITimerHandler: the host's run loop, while an editor is open.
    void onTimer() override;

    // Interface operations towards the host.
    void BeginParameterEdit(int32_t index) override;
    void SetParameterAutomated(int32_t index, double value) override;
    void EndParameterEdit(int32_t index) override;
    void SendBypassAutomation(bool on) override;
    /// Queues a MIDI event for the host's output list of a later process call.
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
    /// Stores the latency and asks the host to restart for it, unless an activation runs.
    void ReportLatency(int32_t latency) override;
    /// Refreshes the titles and step counts of the published parameters and asks the host to
    /// read them again.
    void UpdateParameterNames() override;
    /// A restored state: the host re-reads the values (restartComponent with kParamValuesChanged).
    void ReportRestoredValues() override;
    /// The editor asks for a new size: passed to the host's frame once (true), unless a resize
    /// the adapter started runs (true at once, no second request) or the host's own resize is
    /// being applied; false without an editor window or frame, or while a view attaches or
    /// another resize runs.
    int32_t ChangeEditorSize(int32_t width, int32_t height) override;
    using YAudioPluginInterface::TouchAutomation;
    /// A context click on a host-visible parameter opens the host's context menu for it
    /// (IComponentHandler3) with the plug-in's entries; never in a host named "Bitwig".
    void TouchAutomation(int32_t index, YTouchEvent& event) override;

protected:
    /// Registers the interface's timer with the run loop of the host context; false when the
    /// host offers none.
    bool StartHostTimer() override;
    void StopHostTimer() override;

private:
    friend class YVST3EditorView;

    struct Bus
    {
        YString name;
        int32_t busType = YVst3::kMain;
        uint32_t flags = YVst3::kDefaultActive;
        YVst3::SpeakerArrangement arrangement = YVst3::kStereo;
        int32_t eventChannels = 0;
        bool active = false;
    };

    std::vector<Bus>* BusList(int32_t type, int32_t direction) noexcept;
    void SwitchOn(bool& flag, YVst3::TBool state, bool onlyWhenChanged, const char* context);
    void RebuildAudioBuses();
    void PublishParameters();
    void ApplyParameterPoint(YVst3::ParamID id, int32_t offset, double value);
    void ReadTransport(const YVst3::ProcessContext* context);
    void ScheduleEvents(YVst3::IEventList* events);
    void ProcessBuses(YVst3::ProcessData& data);
    void SendMIDIOutput(YVst3::IEventList* events);
    /// Queues one output event. Under the output lock.
    void QueueMIDIOutput(int32_t offset, const uint8_t* message);
    bool HasAudioInputs();

    std::atomic<uint32_t> m_refCount{1};
    bool m_initialized = false;
    YVst3::FUnknown* m_hostContext = nullptr;
    YVst3::IComponentHandler* m_componentHandler = nullptr;
    /// The host's run loop while it drives the timer.
    YVst3::IRunLoop* m_runLoop = nullptr;
    /// The editor view made last, until it is destroyed; not owned.
    YVST3EditorView* m_currentView = nullptr;
    /// The host's frame of the view (setFrame); not owned.
    YVst3::IPlugFrame* m_frame = nullptr;
    /// Cleared while the host's own resize is applied to the window (onSize).
    bool m_hostResizeAllowed = true;
    /// Set while a resize that the adapter asked of the host runs.
    bool m_resizing = false;
    double m_contentScale = 1.0;
    YCriticalSection m_midiOutputLock;
    std::vector<YVst3::Event> m_midiOutput;
    /// The data bytes of queued output data events, four per event, kept until the events are sent.
    std::vector<uint8_t> m_midiOutputBytes;
    /// Output events made while another thread held the output lock, queued by the next holder.
    YSpilledMIDI m_midiOutputSpill;
    std::vector<std::pair<YVst3::ParamID, double>> m_pendingValues;
    YCriticalSection m_pendingLock;
    bool m_processing = false;
    bool m_active = false;
    std::atomic<int32_t> m_busy{0};
    YVst3::SpeakerArrangement m_inputArrangement = YVst3::kStereo;
    YVst3::SpeakerArrangement m_outputArrangement = YVst3::kStereo;
    std::vector<Bus> m_audioInputs;
    std::vector<Bus> m_audioOutputs;
    std::vector<Bus> m_eventInputs;
    std::vector<Bus> m_eventOutputs;
    YVST3ParameterList m_parameters;
    int32_t m_selectedUnit = 0;
    YString m_channelName;
    uint32_t m_channelColor = 0;
};

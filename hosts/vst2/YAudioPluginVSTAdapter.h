#pragma once

#include "foundation/core/YCriticalSection.h"
#include "hosts/YSpilledMIDI.h"
#include "platform/vst2/YVst2Abi.h"
#include "plugin/YAudioPluginInterface.h"
#include "runtime/streams/YMemoryStream.h"

#include <atomic>
#include <cstdint>
#include <vector>

/// The VST2 adapter: one host instance. It owns the host-visible effect record (whose dispatcher,
/// process and parameter entries lead back here) and the plug-in, answers the host's description,
/// pin and capability queries, runs its audio, transport and MIDI, its parameters and the state
/// chunk, and sends gestures, automation, latency and MIDI output back through the host callback.
/// Every host-called operation keeps failures inside (`YCatchAll`) and answers its failure value.
class YAudioPluginVSTAdapter : public YAudioPluginInterface
{
public:
    /// Attaches the plug-in (owned from here) and sets the effect record up for the host
    /// (see the source for the order). A YException while setting up is shown and ends the
    /// set-up early; the adapter stays usable. Main thread.
    YAudioPluginVSTAdapter(YVst2::HostCallback host, YAudioPlugin* plugin, int32_t uniqueId);
    ~YAudioPluginVSTAdapter() override;

    /// The record handed to the host.
    YVst2::AEffect* GetEffect() noexcept { return &m_effect; }
    /// The adapter behind a record the host passes back.
    static YAudioPluginVSTAdapter* FromEffect(YVst2::AEffect* effect) noexcept;

    // Interface operations towards the host.
    void BeginParameterEdit(int32_t index) override;
    void SetParameterAutomated(int32_t index, double value) override;
    void EndParameterEdit(int32_t index) override;
    /// Queues a MIDI event for the host; it is sent after the block. Any thread.
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
    /// Stores the latency, makes it the initial delay and tells the host the inputs and outputs
    /// changed, at once on the calling thread (a host thread or the library's timer thread, never
    /// the audio thread).
    void ReportLatency(int32_t latency) override;
    void UpdateParameterNames() override;
    void NotifyPresetChanged() override;
    /// A restored state: the host re-reads the values (audioMasterUpdateDisplay).
    void ReportRestoredValues() override;

    /// The editor asks the host for a new size (audioMasterSizeWindow): 1 when the host agreed;
    /// 0 without an open editor, while the editor opens or another resize runs, or when the host
    /// refuses (the host's windows are never resized by the plug-in: a refused size keeps the
    /// host's).
    int32_t ChangeEditorSize(int32_t width, int32_t height) override;

    /// Whether the host's product name is "Dream II".
    bool IsDreamHost() const noexcept { return m_dreamHost; }

protected:
    /// VST2 hosts idle an open editor from their GUI thread (effEditIdle): that drives the timer.
    bool StartHostTimer() override { return true; }

private:
    static intptr_t DispatchEntry(YVst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);
    static void ProcessReplacingEntry(YVst2::AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void ProcessAccumulatingEntry(YVst2::AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void ProcessDoubleEntry(YVst2::AEffect* effect, double** inputs, double** outputs, int32_t frames);
    static void SetParameterEntry(YVst2::AEffect* effect, int32_t index, float value);
    static float GetParameterEntry(YVst2::AEffect* effect, int32_t index);

    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

    void SetUp(int32_t uniqueId);
    // The editor (effEditGetRect, effEditOpen, effEditClose, effEditKeyDown and effEditKeyUp).
    bool GetEditorRect(YVst2::ERect** rect);
    bool OpenEditor(void* hostWindow);
    void CloseEditor();
    bool EditorKey(int32_t character, intptr_t virtualKey, bool down);
    void BuildPinNames(std::vector<YString>& names, bool input);
    bool GetPinProperties(int32_t index, bool input, YVst2::PinProperties* properties);
    bool SetSpeakerArrangement(const YVst2::SpeakerArrangement* input, const YVst2::SpeakerArrangement* output);
    intptr_t CanDo(const char* text);
    /// The host's window the editor was last opened in (its X11 window id), kept after a close.
    void* m_hostWindow = nullptr;

    /// The host's rate: stored, the offline bit updated and the plug-in set up for it; false, with
    /// nothing changed, for a rate the plug-in does not serve.
    bool SetSampleRateFromHost(float rate);
    void Resume();
    void UpdateOfflineFromHost();
    intptr_t ProcessEvents(const YVst2::Events* events);
    /// Appends an input event to a list within its room. Audio thread; never allocates.
    static void KeepMIDIInput(std::vector<YVst2::MidiEvent>& list, int32_t offset, const uint8_t* message);
    void ProcessReplacing(float** inputs, float** outputs, int32_t frames);
    void ReadTransport();
    void DeliverMIDIInput();
    void SendMIDIOutput();
    /// Queues one output event. Under the output lock.
    void QueueMIDIOutput(int32_t offset, const uint8_t* message);

    void SetParameter(int32_t index, float value);
    float GetParameter(int32_t index);
    bool IsParameterIndex(int32_t index);
    void GetParameterText(int32_t index, int32_t kind, char* out);
    void GetProgramName(char* out);
    intptr_t GetChunk(void** data);
    intptr_t SetChunk(void* data, intptr_t size);

    YVst2::AEffect m_effect;
    YVst2::HostCallback m_host;
    float m_hostSampleRate = 44100.0f;
    int32_t m_hostBlockSize = 1024;
    int32_t m_hostVersion = 0;
    YMemoryStream m_chunk;
    YCriticalSection m_midiOutputLock;
    std::vector<YVst2::MidiEvent> m_midiOutput;
    std::vector<YVst2::MidiEvent> m_midiOutputSending;
    std::vector<intptr_t> m_midiOutputList; ///< the event list handed to the host: count, reserved word, pointers
    /// Output events made while another thread held the output lock, queued by the next holder.
    YSpilledMIDI m_midiOutputSpill;
    YCriticalSection m_midiInputLock;
    std::vector<YVst2::MidiEvent> m_midiInput;
    std::vector<YVst2::MidiEvent> m_midiInputTaken;
    /// Input events handed over while another thread held the input list, kept without waiting.
    YSpilledMIDI m_midiInputSpill;
    int32_t m_channelsPerBus = 2;
    int32_t m_hostInputChannels = 2;
    int32_t m_hostOutputChannels = 2;
    bool m_fullLayout = true;
    bool m_dreamHost = false;
    std::vector<YString> m_inputPinNames;
    std::vector<YString> m_outputPinNames;
};

#pragma once

#include "foundation/core/YCriticalSection.h"
#include "hosts/YSpilledMIDI.h"
#include "foundation/text/YString.h"
#include "platform/aax/YAaxEffectParameters.h"
#include "plugin/YAudioPluginInterface.h"
#include "runtime/streams/YMemoryStream.h"

#include <atomic>
#include <cstdint>
#include <vector>

class YAAXGUI;

/// The AAX adapter: the host's effect-parameters object of one instance, and the owner of its
/// plug-in. It publishes every host-visible parameter under its index in decimal text plus the
/// master bypass "MasterBypassID", answers the host's parameter, text and chunk calls from the
/// plug-in, renders the instance's blocks (transport, MIDI in and out, channel pointers) and
/// sends gestures, automation, bypass, latency and editor requests back to the host. Every
/// host-called method keeps failures inside and answers an AAX result.
class YAudioPluginAAXAdapter : public YAax::AAX_CEffectParameters, public YAudioPluginInterface
{
public:
    static constexpr const char* kBypassId = "MasterBypassID";
    static constexpr uint32_t kStateChunkId = YAax::FourChar("Quil");

    /// Render-context fields of every component, in declaration order.
    static constexpr uint32_t kFieldAudioIn = 0;
    static constexpr uint32_t kFieldSideChainIn = 1;
    static constexpr uint32_t kFieldAudioOut = 2;
    static constexpr uint32_t kFieldBufferLength = 3;
    static constexpr uint32_t kFieldBypassPort = 4;
    static constexpr uint32_t kFieldMIDIIn = 5;
    static constexpr uint32_t kFieldMIDIOut = 6;
    static constexpr uint32_t kFieldPrivateData = 7;

    /// Attaches the plug-in (owned from here) and sets it up at 44100 Hz. Main thread.
    explicit YAudioPluginAAXAdapter(YAudioPlugin* plugin);
    /// Unlinks an editor still attached (so its later release touches nothing of this
    /// instance), then frees the MIDI queue and the chunk stream and releases the plug-in.
    ~YAudioPluginAAXAdapter() override;

    /// The host's notifications: offline rendering on and off, the track name.
    YAax::Result OnHostNotification(uint32_t type, const void* data, uint32_t size) override;
    /// Stores the adapter's own pointer in the private data block (field 7 only).
    YAax::Result PreparePrivateData(uint32_t field, void* block, uint32_t size) override;

    // Parameter access.
    YAax::Result GetParameterNormalizedValue(const char* id, double* value) override;
    YAax::Result GetParameterDefault(const char* id, double* value) override;
    YAax::Result SetParameterNormalizedValue(const char* id, double value) override;
    YAax::Result SetParameterNormalizedRelative(const char* id, double delta) override;
    YAax::Result UpdateParameterNormalizedValue(const char* id, double value, int32_t source) override;
    YAax::Result GetParameterName(const char* id, YAax::IText* name) override;
    YAax::Result GetParameterNameOfLength(const char* id, YAax::IText* name, int32_t length) override;
    YAax::Result GetParameterStringFromValue(const char* id, double value, YAax::IText* text, int32_t length) override;

    // State chunks: the base's 'elck' and the plug-in's 'Quil'.
    YAax::Result CountChunks(int32_t* count) override;
    YAax::Result ChunkIdAt(int32_t index, uint32_t* id) override;
    /// Saves the state into the chunk stream and tells its size.
    YAax::Result GetChunkSize(uint32_t id, uint32_t* size) override;
    /// Copies the saved state (a fresh save without a size query first) into the host's record,
    /// never more than the size last told: a state that grew beyond it gives size 0 and
    /// kIncorrectChunkSize instead of overrunning the host's record.
    YAax::Result ReadChunk(uint32_t id, YAax::ChunkRecord* chunk) override;
    YAax::Result WriteChunk(uint32_t id, const YAax::ChunkRecord* chunk) override;

    /// One block of this instance from its render context. Audio thread; never allocates on its
    /// own road, waits only for the MIDI output lock.
    void Process(YAax::RenderContext context);
    /// The host transport into the interface's transport fields. Audio thread.
    void GetPlaybackInfo();
    /// Channels of the host's stems (from PreparePlugin).
    int32_t GetInputChannelCount() const noexcept { return m_inputChannels; }
    int32_t GetOutputChannelCount() const noexcept { return m_outputChannels; }

    // Interface operations towards the host.
    using YAudioPluginInterface::TouchAutomation;
    void TouchAutomation(int32_t index, int32_t kind) override;
    void BeginParameterEdit(int32_t index) override;
    void SetParameterAutomated(int32_t index, double value) override;
    void EndParameterEdit(int32_t index) override;
    void SendBypassAutomation(bool on) override;
    /// Queues a packet for the host's MIDI output node of the current render call. Any thread.
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
    void ReportLatency(int32_t latency) override;
    /// A restored state: the host parameter objects take the plug-in's values without an
    /// automation request (the host reads them back; nothing is an edit).
    void ReportRestoredValues() override;
    /// Asks the attached editor's view container for the size; answers 0 (the host resizes later).
    int32_t ChangeEditorSize(int32_t width, int32_t height) override;

    /// The editor attached to this instance (not owned), or null.
    YAAXGUI* GetGUILink() const noexcept { return m_gui; }
    /// Attaches an editor (null detaches); an editor attached before is unlinked from this
    /// instance, so no editor ever keeps a link the instance does not know of.
    void SetGUILink(YAAXGUI* gui) noexcept;

protected:
    /// Publishes the parameters and the bypass, then PreparePlugin.
    YAax::Result EffectInit() override;
    /// Channel counts from the host's stem formats, set-up, latency to the host.
    virtual YAax::Result PreparePlugin();

private:
    /// Index of an identifier other than the bypass: its leading decimal integer (0 without digits).
    static int32_t ParseIndex(const char* id) noexcept;
    /// The normalised value of a host parameter, read without waiting (0 when busy or outside).
    double TryReadValue(int32_t index);
    /// The host-visible name of an identifier shortened to length, handed to the host.
    YAax::Result HandName(const char* id, YAax::IText* name, int32_t length, const char* context);
    void PostMIDIOutput(YAax::IMIDIOutputNode* node);
    /// Queues one output packet. Under the output lock.
    void QueueMIDIOutput(int32_t offset, const uint8_t* message);
    /// The host's view container of the attached editor, or null.
    YAax::IViewContainer* ViewContainer() const noexcept;

    int32_t m_baseChunkCount = 1;
    YMemoryStream m_chunkStream;
    /// The size of the plug-in's chunk last told to the host (its record holds no more).
    uint32_t m_stateSizeTold = 0;
    int32_t m_inputChannels = 0;
    int32_t m_outputChannels = 0;
    bool m_constructed = false;
    YCriticalSection m_midiOutputLock;
    std::vector<YAax::MIDIPacket> m_midiOutput;
    /// Output packets made while another thread held the output lock, queued by the next holder.
    YSpilledMIDI m_midiOutputSpill;
    YAAXGUI* m_gui = nullptr;
    YString m_channelName;
};

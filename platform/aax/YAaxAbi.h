#pragma once

#include <cstdint>

/// Our own declarations of the AAX host interface as the adapter and the test hosts use it: the
/// result codes, four-character codes, the records that cross the interface (chunk record, MIDI
/// packets, render-context fields), the host objects the plug-in calls (collection and
/// descriptors at registration, host controller, transport, MIDI nodes, view container, texts)
/// and the plug-in objects the host calls (effect parameters, effect GUI). The library's exported
/// entry points are declared at the end.
namespace YAax
{

using Result = int32_t;

constexpr Result kSuccess = 0;
constexpr Result kInvalidParameterId = -20001;
constexpr Result kInvalidChunkId = -20002;
constexpr Result kNullObject = -20004;
constexpr Result kInvalidChunkIndex = -20006;
constexpr Result kIncorrectChunkSize = -20008;
/// The answer of ACFCanUnloadNow while plug-in objects are alive.
constexpr Result kObjectsAlive = 1;

/// The big-endian 32-bit value of four letters.
constexpr uint32_t FourChar(const char (&text)[5]) noexcept
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

/// The format of a stem: the low 16 bits are its channel count.
constexpr uint32_t kStemFormatNone = 0xFF9C0000u;
constexpr int32_t StemChannelCount(uint32_t format) noexcept
{
    return static_cast<int32_t>(format & 0xFFFFu);
}

/// Plug-in category of the effect description.
constexpr uint32_t kCategoryDynamics = 2;

/// Properties of a component's property map.
constexpr uint32_t kPropertyManufacturerId = 11;
constexpr uint32_t kPropertyProductId = 12;
constexpr uint32_t kPropertyNativeTypeId = 13;
constexpr uint32_t kPropertySecondTypeId = 14;
constexpr uint32_t kPropertyInputStemFormat = 51;
constexpr uint32_t kPropertyOutputStemFormat = 52;

/// Kinds of MIDI node.
constexpr uint32_t kMIDINodeInput = 0;
constexpr uint32_t kMIDINodeOutput = 1;

/// Index of the creation procedures in an effect description.
constexpr uint32_t kProcCreateEffectParameters = 0;
constexpr uint32_t kProcCreateEffectGUI = 1;

/// Parameter value types and kinds.
enum class ParameterValueType : int32_t
{
    Bool = 0,
    Float = 1,
};
constexpr int32_t kParameterDiscrete = 0;
constexpr int32_t kParameterContinuous = 1;

/// Where a parameter update comes from.
constexpr int32_t kUpdateSourceUnspecified = 0;
constexpr int32_t kUpdateSourceAutomation = 1;

/// Host notifications.
constexpr uint32_t kNotificationOfflineOn = FourChar("AXof");
constexpr uint32_t kNotificationOfflineOff = FourChar("AXox");
constexpr uint32_t kNotificationTrackName = FourChar("AXtn");

/// Native view container type of a window handle.
constexpr int32_t kViewContainerWindowHandle = 3;

/// A text object of the host: the plug-in writes 8-bit texts into it, the host reads them.
class IText
{
public:
    virtual void Set(const char* text) = 0;
    virtual const char* Get() const = 0;

protected:
    ~IText() = default;
};

/// The host's record of one chunk: the number of data bytes first, the data from byte 56 on
/// (the host allocates the record for the size it was told).
struct ChunkRecord
{
    int32_t size;
    uint32_t version;
    uint32_t id;
    char name[32];
    uint32_t reserved[3];
    uint8_t data[4];
};
static_assert(__builtin_offsetof(ChunkRecord, data) == 56, "the chunk data starts at byte 56");
/// Bytes of a chunk record whose data area holds size bytes.
constexpr int64_t ChunkRecordBytes(int32_t size) noexcept
{
    return 56 + (size > 4 ? size : 4);
}

/// One MIDI packet of a MIDI node: 16 bytes.
struct MIDIPacket
{
    uint32_t timestamp; ///< sample offset in the render call
    uint32_t length;
    uint8_t data[4];
    uint8_t immediate;
    uint8_t padding[3];
};
static_assert(sizeof(MIDIPacket) == 16, "a MIDI packet is 16 bytes");

/// The packets a MIDI input node holds for one render call.
struct MIDIBuffer
{
    uint32_t count;
    MIDIPacket* packets;
};

/// The host's MIDI input node (render-context field 5).
class IMIDIInputNode
{
public:
    virtual MIDIBuffer* GetNodeBuffer() = 0;

protected:
    ~IMIDIInputNode() = default;
};

/// The host's MIDI output node (render-context field 6).
class IMIDIOutputNode
{
public:
    virtual Result PostMIDIPacket(const MIDIPacket* packet) = 0;

protected:
    ~IMIDIOutputNode() = default;
};

/// The host's transport; ticks are 960000 per quarter note. Audio thread.
class ITransport
{
public:
    static constexpr int64_t kTicksPerQuarter = 960000;

    virtual Result SampleLocation(int64_t* samples) = 0;
    virtual Result Tempo(double* beatsPerMinute) = 0;
    virtual Result TickPosition(int64_t* ticks) = 0;
    virtual Result Meter(int32_t* numerator, int32_t* denominator) = 0;
    virtual Result LoopState(bool* looping, int64_t* startTicks, int64_t* endTicks) = 0;
    virtual Result IsPlaying(bool* playing) = 0;

protected:
    ~ITransport() = default;
};

/// The host's side of one instance: its set-up, automation gestures and packets.
class IHostController
{
public:
    virtual Result SampleRate(float* rate) = 0;
    virtual Result InputStemFormat(uint32_t* format) = 0;
    virtual Result OutputStemFormat(uint32_t* format) = 0;
    virtual Result SetSignalLatency(int32_t samples) = 0;
    /// The transport of the render calls, or null.
    virtual ITransport* Transport() = 0;
    /// Automation gestures and values the plug-in sends; the host may answer a value at once
    /// with UpdateParameterNormalizedValue.
    virtual Result TouchParameter(const char* id) = 0;
    virtual Result ReleaseParameter(const char* id) = 0;
    virtual Result SetParameterValueRequest(const char* id, double normalized) = 0;
    /// A packet for a data-in port of the render context.
    virtual Result PostPacket(uint32_t field, const void* data, uint32_t size) = 0;

protected:
    ~IHostController() = default;
};

/// A size of a view: vertical first, then horizontal.
struct ViewSize
{
    float vertical;
    float horizontal;
};

/// The host's view container of an editor.
class IViewContainer
{
public:
    virtual int32_t Type() = 0;
    virtual void* NativePointer() = 0;
    virtual uint32_t ModifierKeys() = 0;
    virtual Result SetViewSize(const ViewSize& size) = 0;
    virtual Result ParameterMouseDown(const char* id, uint32_t modifiers) = 0;
    virtual Result ParameterMouseUp(const char* id, uint32_t modifiers) = 0;

protected:
    ~IViewContainer() = default;
};

/// The plug-in's effect-parameters object, as the host calls it. Main thread unless noted.
class IEffectParameters
{
public:
    virtual ~IEffectParameters() = default;

    virtual Result Initialize(IHostController* controller) = 0;
    virtual Result OnHostNotification(uint32_t type, const void* data, uint32_t size) = 0;
    virtual Result PreparePrivateData(uint32_t field, void* block, uint32_t size) = 0;
    /// Posts the packets of the parameters that changed since the last call.
    virtual Result GenerateCoefficients() = 0;

    virtual Result GetNumberOfParameters(int32_t* count) = 0;
    virtual Result GetParameterIDFromIndex(int32_t index, IText* id) = 0;
    virtual Result GetParameterNumberOfSteps(const char* id, int32_t* steps) = 0;
    virtual Result GetParameterType(const char* id, int32_t* type) = 0;
    virtual Result GetParameterValueString(const char* id, IText* text, int32_t maxChars) = 0;
    virtual Result GetParameterNormalizedValue(const char* id, double* value) = 0;
    virtual Result GetParameterDefault(const char* id, double* value) = 0;
    virtual Result SetParameterNormalizedValue(const char* id, double value) = 0;
    virtual Result SetParameterNormalizedRelative(const char* id, double delta) = 0;
    virtual Result UpdateParameterNormalizedValue(const char* id, double value, int32_t source) = 0;
    virtual Result GetParameterName(const char* id, IText* name) = 0;
    virtual Result GetParameterNameOfLength(const char* id, IText* name, int32_t length) = 0;
    virtual Result GetParameterStringFromValue(const char* id, double value, IText* text, int32_t length) = 0;

    virtual Result CountChunks(int32_t* count) = 0;
    virtual Result ChunkIdAt(int32_t index, uint32_t* id) = 0;
    virtual Result GetChunkSize(uint32_t id, uint32_t* size) = 0;
    virtual Result ReadChunk(uint32_t id, ChunkRecord* chunk) = 0;
    virtual Result WriteChunk(uint32_t id, const ChunkRecord* chunk) = 0;
};

/// The plug-in's editor object, as the host calls it. Main thread.
class IEffectGUI
{
public:
    virtual ~IEffectGUI() = default;

    /// Links the editor to the instance's effect-parameters object and builds its contents.
    virtual Result Initialize(IEffectParameters* effect) = 0;
    /// Gives the editor the host's view (null takes it away).
    virtual Result SetViewContainer(IViewContainer* container) = 0;
    virtual Result GetViewSize(ViewSize* size) = 0;
};

/// The render callback of a component: one render context per instance, each an array of 8-byte
/// field slots in the order of the component's declaration. An audio input field points at the
/// array of input channel pointers (the input stem's channels, then, from the index a side-chain
/// field points at, as many side-chain channels), an audio output field at the output channel
/// pointers, a buffer length field at the 32-bit frame count, a MIDI node field at the node and
/// a private data field at the block the instance prepared. Audio thread.
using RenderContext = void* const*;
using ProcessProc = void (*)(RenderContext const* first, RenderContext const* end);
using CreateEffectParametersProc = IEffectParameters* (*)();
using CreateEffectGUIProc = IEffectGUI* (*)();

/// A component's property map.
class IPropertyMap
{
public:
    virtual Result AddProperty(uint32_t property, int64_t value) = 0;

protected:
    ~IPropertyMap() = default;
};

/// One stem configuration of the effect: its render-context fields, properties and callback.
class IComponentDescriptor
{
public:
    virtual Result AddAudioIn(uint32_t field) = 0;
    virtual Result AddSideChainIn(uint32_t field) = 0;
    virtual Result AddAudioOut(uint32_t field) = 0;
    virtual Result AddAuxOutputStem(uint32_t field, uint32_t stemFormat, const char* name) = 0;
    virtual Result AddAudioBufferLength(uint32_t field) = 0;
    virtual Result AddDataInPort(uint32_t field, uint32_t packetSize, uint32_t portType) = 0;
    virtual Result AddPrivateData(uint32_t field, uint32_t size, uint32_t options) = 0;
    virtual Result AddMIDINode(uint32_t field, uint32_t nodeType, const char* name, uint32_t channelMask) = 0;
    /// A new property map owned by the descriptor, or null.
    virtual IPropertyMap* NewPropertyMap() = 0;
    virtual Result AddProcessProc(ProcessProc proc, IPropertyMap* properties) = 0;

protected:
    ~IComponentDescriptor() = default;
};

/// One effect of the collection.
class IEffectDescriptor
{
public:
    /// A new component descriptor owned by the effect descriptor, or null.
    virtual IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual Result AddComponent(IComponentDescriptor* component) = 0;
    virtual Result AddName(const char* name) = 0;
    virtual Result AddCategory(uint32_t category) = 0;
    virtual Result AddProcPtr(void* proc, uint32_t procId) = 0;

protected:
    ~IEffectDescriptor() = default;
};

/// The host's collection that registration fills.
class ICollection
{
public:
    /// A new effect descriptor owned by the collection, or null.
    virtual IEffectDescriptor* NewDescriptor() = 0;
    virtual Result AddEffect(const char* effectId, IEffectDescriptor* effect) = 0;
    virtual Result SetManufacturerName(const char* name) = 0;
    virtual Result AddPackageName(const char* name) = 0;
    virtual Result SetPackageVersion(uint32_t version) = 0;

protected:
    ~ICollection() = default;
};

/// The description routine the plug-in supplies to registration.
using DescriptionRoutine = Result (*)(ICollection* collection);

/// Registration: runs the plug-in's description routine on the host's collection.
Result AAXRegisterPlugin(ICollection* collection, DescriptionRoutine describe);
/// Number of plug-in objects (effect parameters and editors) alive in the library.
int32_t LiveObjectCount() noexcept;
/// The version of these declarations that the library reports.
constexpr uint64_t kInterfaceVersion = 0x0001000000000000ull;

} // namespace YAax

// The library's entry points (C linkage).
extern "C"
{
    YAax::Result ACFStartup(void* host);
    YAax::Result ACFShutdown(void* host);
    YAax::Result ACFCanUnloadNow(void* host);
    YAax::Result ACFGetSDKVersion(uint64_t* version);
    /// Describes the plug-in into the host's collection.
    YAax::Result ACFRegisterPlugin(YAax::ICollection* collection);
    /// Every component is described by ACFRegisterPlugin; success.
    YAax::Result ACFRegisterComponent(void* host);
    /// The creation procedure of kind procId (kProcCreateEffectParameters or kProcCreateEffectGUI).
    YAax::Result ACFGetClassFactory(uint32_t procId, void** proc);
}

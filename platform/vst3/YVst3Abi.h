/*
 * Declares the binary contract through which a VST3 host and a plug-in call each other; apart from
 * one small helper and the id type it holds no logic and no state. A host starts at the factory,
 * creates objects by class id and moves between their interfaces with queryInterface and the ids
 * below. Each audio block arrives as one ProcessData, while the editor runs from the controller
 * through a view, its frame and the host's run loop. Calls go by vtable slot and records by byte
 * offset, so reordering methods or fields breaks hosts although the code still compiles.
 */
#pragma once

#include <cstdint>
#include <cstring>

/// Our own declarations of the VST3 binary interface as Linux x86-64 hosts load it: interface ids
/// in the Linux byte order (each 32-bit word most significant byte first), the Linux result codes,
/// the records that cross the interface and the interfaces the adapter implements or calls, with
/// their methods in slot order. Interfaces have no destructor slot.
namespace YVst3
{

using tresult = int32_t;
using TBool = uint8_t;
using ParamID = uint32_t;
using ParamValue = double;
using SpeakerArrangement = uint64_t;
using TChar = char16_t;
using String128 = TChar[128];
using TUID = char[16];

// Success is zero, so a result must be compared with a constant and not used as a truth value. The
// sign does not tell failure either: kNoInterface is negative, but the other failures are
// positive.
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = -1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;

/// The interface version these declarations follow, as a class reports it in its SDK version.
inline constexpr const char* kInterfaceVersion = "VST 3.7.14";

/// The MIDI controller numbers a mapping answers for: 0-127, then the pseudo-controllers after
/// touch (128) and pitch bend (129).
constexpr int16_t kCountCtrlNumber = 130;

/// An interface or class id from its four words, laid out for Linux.
struct Uid
{
    uint8_t bytes[16];

    // Shifting each word out byte by byte fixes the order whatever the processor's own is:
    // 0x22888DDB becomes 22 88 8D DB, whereas copying the word from x86-64 memory would give DB 8D
    // 88 22 and no id would match.
    constexpr Uid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) noexcept
        : bytes{static_cast<uint8_t>(l1 >> 24), static_cast<uint8_t>(l1 >> 16), static_cast<uint8_t>(l1 >> 8),
                static_cast<uint8_t>(l1),       static_cast<uint8_t>(l2 >> 24), static_cast<uint8_t>(l2 >> 16),
                static_cast<uint8_t>(l2 >> 8),  static_cast<uint8_t>(l2),       static_cast<uint8_t>(l3 >> 24),
                static_cast<uint8_t>(l3 >> 16), static_cast<uint8_t>(l3 >> 8),  static_cast<uint8_t>(l3),
                static_cast<uint8_t>(l4 >> 24), static_cast<uint8_t>(l4 >> 16), static_cast<uint8_t>(l4 >> 8),
                static_cast<uint8_t>(l4)}
    {
    }
    /// Whether the 16 bytes at id are this id.
    bool Is(const void* id) const noexcept { return id && std::memcmp(bytes, id, 16) == 0; }
};

// Its first eight bytes are zero, so ids must be compared over all 16 bytes as `Uid::Is` does; a
// string comparison would stop at the first byte.
inline constexpr Uid kFUnknownId{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
inline constexpr Uid kIPluginBaseId{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
inline constexpr Uid kIPluginFactoryId{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
inline constexpr Uid kIPluginFactory2Id{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
inline constexpr Uid kIComponentId{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
inline constexpr Uid kIAudioProcessorId{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
inline constexpr Uid kIEditControllerId{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
inline constexpr Uid kIEditController2Id{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};
inline constexpr Uid kIMidiMappingId{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};
inline constexpr Uid kIUnitInfoId{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};
inline constexpr Uid kIConnectionPointId{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};
inline constexpr Uid kIBStreamId{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
inline constexpr Uid kIComponentHandlerId{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
inline constexpr Uid kIHostApplicationId{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
inline constexpr Uid kIParameterChangesId{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
inline constexpr Uid kIParamValueQueueId{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
inline constexpr Uid kIEventListId{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};
inline constexpr Uid kIInfoListenerId{0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0};
inline constexpr Uid kIAttributeListId{0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4};
inline constexpr Uid kIRunLoopId{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};
inline constexpr Uid kIEventHandlerId{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};
inline constexpr Uid kITimerHandlerId{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};
inline constexpr Uid kIPlugViewId{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
inline constexpr Uid kIPlugFrameId{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
inline constexpr Uid kIPlugViewContentScaleSupportId{0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F};
inline constexpr Uid kIParameterFinderId{0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383};
inline constexpr Uid kIComponentHandler3Id{0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB};
inline constexpr Uid kIContextMenuId{0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D};
inline constexpr Uid kIContextMenuTargetId{0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D};
inline constexpr Uid kIProcessContextRequirementsId{0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0};

// The root of every interface here, taking vtable slots 0 to 2. A virtual destructor would add
// slots and shift the methods of every derived interface. An object's life therefore ends through
// release, not through delete on an interface pointer.
class FUnknown
{
public:
    // A successful query gives the caller a reference that it must release. An object that
    // implements several interfaces has to store the pointer converted to the one asked for, since
    // each base has its own vtable pointer at its own address.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;
};

// Adds slots 3 and 4, so the interfaces derived from it begin their own methods at slot 5, while
// those derived straight from FUnknown begin at slot 3.
class IPluginBase : public FUnknown
{
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};

struct PFactoryInfo
{
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};
static_assert(sizeof(PFactoryInfo) == 452);

struct PClassInfo
{
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(PClassInfo) == 116);

// The first 116 bytes match PClassInfo field for field; the additions follow: 116 + 4 + 128 + 3 *
// 64 = 440. The texts are fixed arrays, so longer strings have to be cut with room left for the
// terminating zero.
struct PClassInfo2
{
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440);

constexpr int32_t kFactoryUnicode = 16;
// The largest int32_t, for the signed cardinality field; a greater count would not fit.
constexpr int32_t kManyInstances = 0x7FFFFFFF;

class IPluginFactory : public FUnknown
{
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    // Both ids are 16 raw bytes behind a char pointer, not zero-terminated text.
    virtual tresult createInstance(const char* cid, const char* iid, void** obj) = 0;
};

// Single inheritance keeps the older methods at slots 3 to 6 and puts the new one at slot 7, so
// one object pointer can serve callers of either version.
class IPluginFactory2 : public IPluginFactory
{
public:
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;
};

class IBStream : public FUnknown
{
public:
    virtual tresult read(void* buffer, int32_t bytes, int32_t* bytesRead) = 0;
    virtual tresult write(void* buffer, int32_t bytes, int32_t* bytesWritten) = 0;
    virtual tresult seek(int64_t position, int32_t mode, int64_t* result) = 0;
    virtual tresult tell(int64_t* position) = 0;
};

// Media type, direction and bus type are all plain int32_t with the values 0 and 1, so the
// compiler cannot notice swapped arguments. getBusCount(kAudio, kOutput) passes (0, 1) and asks
// for audio outputs; swapped, (1, 0) asks for event inputs.
constexpr int32_t kAudio = 0;
constexpr int32_t kEvent = 1;
constexpr int32_t kInput = 0;
constexpr int32_t kOutput = 1;
constexpr int32_t kMain = 0;
constexpr int32_t kAux = 1;
constexpr uint32_t kDefaultActive = 1;

struct BusInfo
{
    int32_t mediaType;
    int32_t direction;
    int32_t channelCount;
    // 128 UTF-16 units including the terminating zero, 256 bytes in all. As a method parameter the
    // same type decays to a pointer, so sizeof there gives 8 and cannot serve as the buffer's
    // length.
    String128 name;
    int32_t busType;
    uint32_t flags;
};
static_assert(sizeof(BusInfo) == 276);

struct RoutingInfo
{
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;
};

// Shares the signatures of initialize, terminate, setState and getState with IEditController. In a
// class that derives directly from both, a single override serves both interfaces and cannot tell
// through which one it was called.
class IComponent : public IPluginBase
{
public:
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(int32_t mode) = 0;
    virtual int32_t getBusCount(int32_t type, int32_t direction) = 0;
    virtual tresult getBusInfo(int32_t type, int32_t direction, int32_t index, BusInfo& info) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& in, RoutingInfo& out) = 0;
    virtual tresult activateBus(int32_t type, int32_t direction, int32_t index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};

constexpr int32_t kSample32 = 0;
constexpr int32_t kRealtime = 0;
// The mode is a number, not a flag: offline is 2, so compare with this constant instead of testing
// for nonzero.
constexpr int32_t kOffline = 2;

struct ProcessSetup
{
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24);

// Four bytes of padding after numChannels put silenceFlags at offset 8 and the union at 16.
// ProcessData points to arrays of these, so the 24-byte size is also the step from one bus to the
// next.
struct AudioBusBuffers
{
    int32_t numChannels;
    uint64_t silenceFlags;
    // Both pointers share the same eight bytes. ProcessData::symbolicSampleSize decides which one
    // is meant: kSample32 means channelBuffers32.
    union
    {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24);

class IParamValueQueue : public FUnknown
{
public:
    virtual ParamID getParameterId() = 0;
    virtual int32_t getPointCount() = 0;
    virtual tresult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;
};

class IParameterChanges : public FUnknown
{
public:
    virtual int32_t getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32_t index) = 0;
    // The id is passed by reference, which crosses the interface as an address; taking it by value
    // would change the calling convention. The position of the queue comes back through index.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) = 0;
};

struct NoteOnEvent
{
    int16_t channel;
    int16_t pitch;
    float tuning;
    float velocity;
    int32_t length;
    int32_t noteId;
};

// Not a shorter NoteOnEvent: from offset 4 on, the fields differ. Here velocity is at 4 and noteId
// at 8, where a note-on has tuning and velocity, so reading a note-off through the noteOn member
// would take its velocity for a tuning.
struct NoteOffEvent
{
    int16_t channel;
    int16_t pitch;
    float velocity;
    int32_t noteId;
    float tuning;
};

// Holds just a pointer to its bytes. Copying the event does not copy them, so whoever keeps an
// event must keep the bytes alive too.
struct DataEvent
{
    uint32_t size;
    uint32_t type;
    const uint8_t* bytes;
};

struct PolyPressureEvent
{
    int16_t channel;
    int16_t pitch;
    float pressure;
    int32_t noteId;
};

struct LegacyMIDICCOutEvent
{
    // Unsigned because the numbers run past 127: the pseudo-controllers 128 and 129 would turn
    // negative in an int8_t.
    uint8_t controlNumber;
    int8_t channel;
    int8_t value;
    int8_t value2;
};

/// One event (48 bytes).
struct Event
{
    enum Type : uint16_t
    {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kLegacyMIDICCOutEvent = 65535,
    };

    int32_t busIndex;
    int32_t sampleOffset;
    double ppqPosition;
    uint16_t flags;
    uint16_t type;
    // Read the member that type names. DataEvent's pointer aligns the union to 8, so it starts at
    // offset 24 after four bytes of padding. The largest event, NoteOnEvent, has 20 bytes, which
    // the same alignment rounds up to 24.
    union
    {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        LegacyMIDICCOutEvent midiCCOut;
        uint8_t raw[24];
    };
};
static_assert(sizeof(Event) == 48);

class IEventList : public FUnknown
{
public:
    virtual int32_t getEventCount() = 0;
    virtual tresult getEvent(int32_t index, Event& event) = 0;
    virtual tresult addEvent(Event& event) = 0;
};

// The musical fields mean something only while their bits in state are set: 0x402 is kPlaying
// (0x2) with kTempoValid (0x400), so tempo may be read but the time signature may not. Padding
// after state puts sampleRate at offset 8. chord and frameRate must keep their sizes so that
// samplesToNextClock stays at 104.
struct ProcessContext
{
    uint32_t state;
    double sampleRate;
    int64_t projectTimeSamples;
    int64_t systemTime;
    int64_t continousTimeSamples;
    double projectTimeMusic;
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t chord;
    int32_t smpteOffsetSubframes;
    uint32_t frameRate[2];
    int32_t samplesToNextClock;
};
static_assert(sizeof(ProcessContext) == 112);

// Bits of ProcessContext::state.
constexpr uint32_t kPlaying = 1u << 1;
constexpr uint32_t kCycleActive = 1u << 2;
constexpr uint32_t kProjectTimeMusicValid = 1u << 9;
constexpr uint32_t kTempoValid = 1u << 10;
constexpr uint32_t kBarPositionValid = 1u << 11;
constexpr uint32_t kTimeSigValid = 1u << 13;

/// Asked of a processor (from interface version 3.7 on, a processor must answer it): which
/// fields of ProcessContext the host has to fill for it. Bits of the answer that the adapter
/// gives.
constexpr uint32_t kNeedProjectTimeMusic = 1u << 2;
// The request bits are numbered differently from those of ProcessContext::state. Bit 10 is
// kTempoValid there but kNeedTransportState here, so passing a state bit would ask for the wrong
// field. The six request bits together make 0x4DC.
constexpr uint32_t kNeedBarPositionMusic = 1u << 3;
constexpr uint32_t kNeedCycleMusic = 1u << 4;
constexpr uint32_t kNeedTempo = 1u << 6;
constexpr uint32_t kNeedTimeSignature = 1u << 7;
/// Playing, cycle active, recording.
constexpr uint32_t kNeedTransportState = 1u << 10;

class IProcessContextRequirements : public FUnknown
{
public:
    virtual uint32_t getProcessContextRequirements() = 0;
};

// One block's work. The five counts take 20 bytes and four of padding follow, so the pointers
// start at offset 24. Nothing but a null pointer marks an absent list or context, so test each
// before use. Hosts may also call with zero samples just to deliver parameter changes.
struct ProcessData
{
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;
    int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80);

// Derives from FUnknown and not from IPluginBase, so a component pointer cannot be reinterpreted
// as this; it is reached through queryInterface. The usual order is setupProcessing,
// IComponent::setActive, setProcessing, then process for each block.
class IAudioProcessor : public FUnknown
{
public:
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                       int32_t numOuts) = 0;
    virtual tresult getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) = 0;
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    virtual uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;
};

struct ParameterInfo
{
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Counts steps, not values: 0 is continuous, 1 is a switch with two states, and n gives n + 1
    // values.
    int32_t stepCount;
    ParamValue defaultNormalizedValue;
    int32_t unitId;
    int32_t flags;
};
static_assert(sizeof(ParameterInfo) == 792);

constexpr int32_t kCanAutomate = 1 << 0;
constexpr int32_t kIsBypass = 1 << 16;

// Flags of IComponentHandler::restartComponent.
constexpr int32_t kParamValuesChanged = 1 << 2;
// The restart flags are single bits and can be joined in one call: latency and titles together are
// 8 + 16 = 24. A changed getLatencySamples result reaches the host through this one.
constexpr int32_t kLatencyChanged = 1 << 3;
constexpr int32_t kParamTitlesChanged = 1 << 4;

// An edit is a bracket around one id: beginEdit, any number of performEdit calls, then endEdit.
// Values are normalized to 0 to 1, not plain ones.
class IComponentHandler : public FUnknown
{
public:
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32_t flags) = 0;
};

// Declared ahead because createView below returns a pointer to it, while its definition comes
// later.
class IPlugView;

class IEditController : public IPluginBase
{
public:
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    virtual tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(const char* name) = 0;
};

class IEditController2 : public FUnknown
{
public:
    virtual tresult setKnobMode(int32_t mode) = 0;
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;
};

class IMidiMapping : public FUnknown
{
public:
    // id carries an answer only when the result is kResultTrue, which is 0; for an unmapped
    // controller the caller must not use it.
    virtual tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel, int16_t midiControllerNumber,
                                                ParamID& id) = 0;
};

struct UnitInfo
{
    int32_t id;
    int32_t parentUnitId;
    String128 name;
    int32_t programListId;
};
static_assert(sizeof(UnitInfo) == 268);

struct ProgramListInfo
{
    int32_t id;
    String128 name;
    int32_t programCount;
};
static_assert(sizeof(ProgramListInfo) == 264);

// Mind the two ways of naming a list: getProgramListInfo takes a position from 0 up to the count,
// but the program methods take the id which that call reports in ProgramListInfo::id. The two need
// not be equal.
class IUnitInfo : public FUnknown
{
public:
    virtual int32_t getUnitCount() = 0;
    virtual tresult getUnitInfo(int32_t unitIndex, UnitInfo& info) = 0;
    virtual int32_t getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32_t listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(int32_t listId, int32_t programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(int32_t listId, int32_t programIndex, const char* attributeId,
                                   String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(int32_t listId, int32_t programIndex) = 0;
    virtual tresult getProgramPitchName(int32_t listId, int32_t programIndex, int16_t midiPitch, String128 name) = 0;
    virtual int32_t getSelectedUnit() = 0;
    virtual tresult selectUnit(int32_t unitId) = 0;
    virtual tresult getUnitByBus(int32_t type, int32_t direction, int32_t busIndex, int32_t channel,
                                 int32_t& unitId) = 0;
    virtual tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) = 0;
};

class IHostApplication : public FUnknown
{
public:
    virtual tresult getName(String128 name) = 0;
    // The ids are not const here, unlike in queryInterface, so a constant Uid has to be copied
    // into a TUID before the call.
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
};

/// Called on the host's GUI thread when a registered file descriptor is readable.
class IEventHandler : public FUnknown
{
public:
    virtual void onFDIsSet(int fd) = 0;
};

/// Called on the host's GUI thread at the period it was registered with.
class ITimerHandler : public FUnknown
{
public:
    virtual void onTimer() = 0;
};

/// The host's GUI run loop on Linux, asked of the host context or of an editor's frame.
class IRunLoop : public FUnknown
{
public:
    // The descriptor can be the one from YX11Windows::ConnectionDescriptor, which is -1 while
    // there is nothing to watch; that value must not be registered.
    virtual tresult registerEventHandler(IEventHandler* handler, int fd) = 0;
    // The handler's pointer is the only key, so it must be the same interface pointer that was
    // registered. Unregister before the handler goes away, or the run loop is left calling into
    // it.
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, uint64_t milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};

class IAttributeList : public FUnknown
{
public:
    virtual tresult setInt(const char* id, int64_t value) = 0;
    virtual tresult getInt(const char* id, int64_t& value) = 0;
    virtual tresult setFloat(const char* id, double value) = 0;
    virtual tresult getFloat(const char* id, double& value) = 0;
    virtual tresult setString(const char* id, const TChar* string) = 0;
    // The size is in bytes, not characters: a String128 buffer is 256.
    virtual tresult getString(const char* id, TChar* string, uint32_t sizeInBytes) = 0;
    virtual tresult setBinary(const char* id, const void* data, uint32_t size) = 0;
    // Unlike getString, this fills no buffer of the caller's but hands back a pointer to data held
    // elsewhere.
    virtual tresult getBinary(const char* id, const void*& data, uint32_t& size) = 0;
};

class IInfoListener : public FUnknown
{
public:
    virtual tresult setChannelContextInfos(IAttributeList* list) = 0;
};

/// The platform type of an editor view's parent on Linux: an X11 window id passed in the pointer.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

/// An editor view's rectangle; width = right - left.
struct ViewRect
{
    // Ordered left, top with 32-bit fields, whereas YVst2::ERect is top, left with 16-bit ones, so
    // convert field by field. A rectangle of 10, 20, 810, 620 is 800 wide and 600 high.
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(ViewRect) == 16);

// The view and its frame refer to each other, so one of them has to be declared before it is
// defined.
class IPlugFrame;

class IPlugView : public FUnknown
{
public:
    // The host passes its own string, so compare the characters with
    // kPlatformTypeX11EmbedWindowID, not the pointers.
    virtual tresult isPlatformTypeSupported(const char* type) = 0;
    // parent must not be dereferenced: the pointer's value is itself the window id, the form
    // YX11Windows::Embed takes as its uintptr_t hostWindow.
    virtual tresult attached(void* parent, const char* type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16_t key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16_t key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    // The answer is a result code, so yes is kResultTrue, which is 0, and no is kResultFalse;
    // returning a bool would reverse the meaning.
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

/// The host's side of an editor view (asked for IRunLoop too).
class IPlugFrame : public FUnknown
{
public:
    // The host may call the view's onSize before this returns, so the caller's own state has to be
    // ready for that nested call.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IPlugViewContentScaleSupport : public FUnknown
{
public:
    virtual tresult setContentScaleFactor(float factor) = 0;
};

class IParameterFinder : public FUnknown
{
public:
    virtual tresult findParameter(int32_t xPos, int32_t yPos, ParamID& resultTag) = 0;
};

/// One entry of a host context menu; flags 1 make it a separator.
struct ContextMenuItem
{
    String128 name;
    int32_t tag;
    int32_t flags;
};
static_assert(sizeof(ContextMenuItem) == 264);
constexpr int32_t kContextMenuSeparator = 1;

class IContextMenuTarget : public FUnknown
{
public:
    virtual tresult executeMenuItem(int32_t tag) = 0;
};

class IContextMenu : public FUnknown
{
public:
    virtual int32_t getItemCount() = 0;
    virtual tresult getItem(int32_t index, ContextMenuItem& item, IContextMenuTarget** target) = 0;
    virtual tresult addItem(const ContextMenuItem& item, IContextMenuTarget* target) = 0;
    virtual tresult removeItem(const ContextMenuItem& item, IContextMenuTarget* target) = 0;
    virtual tresult popup(int32_t x, int32_t y) = 0;
};

class IComponentHandler3 : public FUnknown
{
public:
    // The parameter is passed by pointer so that null can stand for none; 0 could not, being an
    // ordinary ParamID.
    virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;
};

/// The bit count of an arrangement: its channel count.
inline int32_t ChannelCount(SpeakerArrangement arrangement) noexcept
{
    // Counts the set bits, not the highest position: kStereo (0x3) gives 2, kMono (only bit 19)
    // gives 1 and an empty arrangement 0. The 64-bit form is needed because the narrower builtin
    // would drop speakers above bit 31.
    return __builtin_popcountll(arrangement);
}

constexpr SpeakerArrangement kStereo = 0x3;
/// A mono bus: its one speaker is the mono speaker M (bit 19), not the centre.
constexpr SpeakerArrangement kMono = 1ull << 19;

} // namespace YVst3

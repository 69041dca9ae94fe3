#pragma once

#include <cstdint>

/// Our own declarations of the VST2 binary interface as Linux x86-64 hosts load it: the effect
/// record, the dispatcher and host callback, the event, time, pin and speaker records, and the
/// opcode and flag numbers the adapter uses. Field orders and sizes are the ones real hosts pass.
namespace YVst2
{

struct AEffect;

using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using Dispatcher = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using ProcessCall = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
using ProcessDoubleCall = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t frames);
using SetParameterCall = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterCall = float (*)(AEffect* effect, int32_t index);

constexpr int32_t kMagic = 0x56737450; // 'VstP'

/// The host-visible effect record (192 bytes).
struct AEffect
{
    int32_t magic = kMagic;
    Dispatcher dispatcher = nullptr;
    ProcessCall process = nullptr;
    SetParameterCall setParameter = nullptr;
    GetParameterCall getParameter = nullptr;
    int32_t numPrograms = 0;
    int32_t numParams = 0;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    int32_t flags = 0;
    intptr_t reserved1 = 0;
    intptr_t reserved2 = 0;
    int32_t initialDelay = 0;
    int32_t realQualities = 0;
    int32_t offQualities = 0;
    float ioRatio = 1.0f;
    void* object = nullptr;
    void* user = nullptr;
    int32_t uniqueID = 0;
    int32_t version = 0;
    ProcessCall processReplacing = nullptr;
    ProcessDoubleCall processDoubleReplacing = nullptr;
    char future[56] = {};
};
static_assert(sizeof(AEffect) == 192);

// Effect flags.
constexpr int32_t kFlagHasEditor = 1 << 0;
constexpr int32_t kFlagCanReplacing = 1 << 4;
constexpr int32_t kFlagProgramChunks = 1 << 5;
constexpr int32_t kFlagIsSynth = 1 << 8;

// Effect opcodes (host to plug-in).
enum EffectOpcode : int32_t
{
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Host opcodes (plug-in to host).
enum HostOpcode : int32_t
{
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetProductString = 33,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

constexpr int32_t kProcessLevelOffline = 4;

constexpr int32_t kMidiType = 1;

/// One event of an event list (32 bytes); MIDI events use the layout of `MidiEvent`.
struct Event
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

/// A MIDI event (32 bytes).
struct MidiEvent
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    uint8_t midiData[4];
    int8_t detune;
    uint8_t noteOffVelocity;
    uint8_t reserved1;
    uint8_t reserved2;
};
static_assert(sizeof(MidiEvent) == 32);

/// An event list: the count, a reserved word, then as many event pointers as the count says.
struct Events
{
    int32_t numEvents;
    intptr_t reserved;
    Event* events[2];
};

/// The host's time information (88 bytes).
struct TimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};
static_assert(sizeof(TimeInfo) == 88);

// Bits of TimeInfo::flags and of the request mask.
constexpr int32_t kTimePlaying = 1 << 1;
constexpr int32_t kTimeCycleActive = 1 << 2;
constexpr int32_t kTimePpqValid = 1 << 9;
constexpr int32_t kTimeTempoValid = 1 << 10;
constexpr int32_t kTimeBarsValid = 1 << 11;
constexpr int32_t kTimeCycleValid = 1 << 12;
constexpr int32_t kTimeSignatureValid = 1 << 13;

/// Properties of one input or output pin (128 bytes).
/// The editor's rectangle as effEditGetRect hands it to the host (note the order: top, left,
/// bottom, right).
struct ERect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(ERect) == 8);

struct PinProperties
{
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};
static_assert(sizeof(PinProperties) == 128);

constexpr int32_t kPinIsActive = 1;
constexpr int32_t kPinIsStereo = 2;
constexpr int32_t kPinUseSpeaker = 4;

/// A speaker arrangement header: its type and channel count (the speaker records that follow are
/// not read).
struct SpeakerArrangement
{
    int32_t type;
    int32_t numChannels;
};

/// The name record of a MIDI key (the adapter writes only the name field).
struct MidiKeyName
{
    int32_t thisProgramIndex;
    int32_t thisKeyNumber;
    char keyName[64];
    int32_t reserved;
    int32_t flags;
};

} // namespace YVst2

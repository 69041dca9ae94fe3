/*
 * Binds one VST2 host instance to its plug-in through the effect record, whose function pointers
 * lead to the static entries. An entry that has work to do finds the adapter with FromEffect and
 * runs the call inside YCatchAll; host requests go from DispatchEntry to Dispatch and on to the
 * method for the opcode. The constructor fills the record, attaches the plug-in and runs SetUp,
 * which questions the host and derives channel counts, pin names and flags. That channel layout
 * bounds the later pin and speaker requests. effClose deletes the adapter, and the record goes
 * with it.
 */
#include "hosts/vst2/YAudioPluginVSTAdapter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGuiLock.h"
#include "hosts/YEditorEvents.h"
#include "hosts/YHostText.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/editor/YPluginEditorFactory.h"
#include "runtime/module/YModule.h"

#include <cstring>
#include <mutex>

namespace
{

// A host that reports this version or a lower one is shown at least two inputs; see SetUp.
constexpr int32_t kHostVersionWithTwoInputs = 99;

/// MIDI events a block can carry in and out without the audio thread growing a list.
constexpr std::size_t kMIDIEventRoom = 1024;

} // namespace

YAudioPluginVSTAdapter::YAudioPluginVSTAdapter(YVst2::HostCallback host, YAudioPlugin* plugin, int32_t uniqueId)
    : m_host(host)
{
    // SetUp calls the host with this record, and a host may call back through it before that call
    // returns, so the object pointer and the entries are in place first.
    m_effect.object = this;
    m_effect.dispatcher = &DispatchEntry;
    m_effect.process = &ProcessAccumulatingEntry;
    m_effect.setParameter = &SetParameterEntry;
    m_effect.getParameter = &GetParameterEntry;
    m_effect.processReplacing = &ProcessReplacingEntry;
    m_effect.processDoubleReplacing = &ProcessDoubleEntry;
    // Provisional values: SetUp replaces the counts, and when it ends early whatever it did not
    // reach keeps these, so the host still gets a filled record.
    m_effect.numPrograms = 1;
    m_effect.numParams = 0;
    m_effect.numInputs = 1;
    m_effect.numOutputs = 2;
    m_effect.flags = YVst2::kFlagCanReplacing;
    m_effect.ioRatio = 1.0f;
    m_effect.version = 1;
    // Events arrive and leave on the audio thread: their lists are made here.
    for (std::vector<YVst2::MidiEvent>* list : {&m_midiInput, &m_midiInputTaken, &m_midiOutput, &m_midiOutputSending})
        list->reserve(kMIDIEventRoom);
    // Two words precede the event pointers, the count and a zero, as SendMIDIOutput lays them out.
    m_midiOutputList.reserve(2 + kMIDIEventRoom);
    // Released with the adapter (the interface owns it) also when its initialisation fails.
    AttachPlugin(plugin, YString::FromLiteral("VST"));
    try
    {
        SetUp(uniqueId);
    }
    catch (const YException& e)
    {
        ShowErrorMessage(e.Message());
    }
    DetectHostQuirks();
    RunTimerOnOwnThread();
}

YAudioPluginVSTAdapter::~YAudioPluginVSTAdapter()
{
    // No tick may call the host or reach the members from here on.
    StopOwnTimer();
}

// Reads back the object pointer the constructor stored. A null record or a different magic gives
// null, which the entries turn into 0 or into doing nothing.
YAudioPluginVSTAdapter* YAudioPluginVSTAdapter::FromEffect(YVst2::AEffect* effect) noexcept
{
    return effect && effect->magic == YVst2::kMagic ? static_cast<YAudioPluginVSTAdapter*>(effect->object) : nullptr;
}

// Passes this adapter's own record along so that the host can tell which instance is calling.
// Without a callback the answer is 0, which SetUp would read as host version 0.
intptr_t YAudioPluginVSTAdapter::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return m_host ? m_host(&m_effect, opcode, index, value, ptr, opt) : 0;
}

void YAudioPluginVSTAdapter::SetUp(int32_t uniqueId)
{
    YAudioPlugin& plugin = *GetPlugin();
    m_effect.numParams = plugin.GetHostParameterCount();
    m_hostVersion = static_cast<int32_t>(CallHost(YVst2::audioMasterVersion));

    // Zero-filled, so a host that leaves the buffer alone yields an empty name. The read limit is
    // one below the buffer's size.
    char product[256] = {};
    CallHost(YVst2::audioMasterGetProductString, 0, 0, product);
    HostText(0) = YHostText::ReadLatin1(product, 255);
    const YString dream = YString::FromLiteral("Dream II");
    // The length test makes this a match of the whole name in any case; a longer name that merely
    // starts the same way does not count. The flag keeps such a host's offline process level from
    // switching the plug-in to offline.
    m_dreamHost = HostText(0).Length() == dream.Length() && HostText(0).CompareNoCase(0, dream, 0, dream.Length()) == 0;

    // The plug-in's multichannel mode is off under VST2, so every bus has two channels.
    m_channelsPerBus = 2;
    // The names are built from m_channelsPerBus, so it has to be set before these calls.
    BuildPinNames(m_inputPinNames, true);
    BuildPinNames(m_outputPinNames, false);

    // The totals cover all buses: two output buses of two channels make 4 host output channels.
    // SetChannelCounts below takes the width of a single bus instead.
    m_hostInputChannels = m_channelsPerBus * plugin.m_inputBusCount;
    m_hostOutputChannels = m_channelsPerBus * plugin.m_outputBusCount;
    m_fullLayout = true;
    SetChannelCounts(m_channelsPerBus, m_channelsPerBus);
    plugin.m_hostChannelCount = m_channelsPerBus;

    m_effect.numInputs = m_hostInputChannels;
    // With two channels per bus this concerns only a plug-in without input buses. The record then
    // says 2 while m_hostInputChannels stays 0, and pin queries for inputs still answer false.
    if (m_hostVersion <= kHostVersionWithTwoInputs && m_effect.numInputs < 2)
        m_effect.numInputs = 2;
    m_effect.numOutputs = m_hostOutputChannels;
    m_effect.uniqueID = uniqueId;
    m_effect.flags |= YVst2::kFlagCanReplacing | YVst2::kFlagProgramChunks;
    if (YPluginEditorFactory::Get() != nullptr)
        m_effect.flags |= YVst2::kFlagHasEditor;
    // A plug-in that takes MIDI and has no audio input is announced as a synth. The flag also
    // decides the answer to effGetPlugCategory and makes Resume ask the host for MIDI.
    const bool midiInput = (plugin.m_config.featureFlags1 & YPluginConfiguration::kReceivesMIDI) != 0;
    if (midiInput && (plugin.m_inputBusCount == 0 || m_channelsPerBus == 0))
        m_effect.flags |= YVst2::kFlagIsSynth;
    // Comes last because it tells the host that the inputs and outputs changed, so the final
    // counts must already be in the record.
    ReportLatency(plugin.GetReportedLatency());
}

// Names lie bus after bus, so channel c of bus b, with c from 1, is at b * m_channelsPerBus + c -
// 1, the index GetPinProperties looks up. A bus "Main" gives "Main 1" and "Main 2".
void YAudioPluginVSTAdapter::BuildPinNames(std::vector<YString>& names, bool input)
{
    YAudioPlugin& plugin = *GetPlugin();
    names.clear();
    const int32_t buses = input ? plugin.m_inputBusCount : plugin.m_outputBusCount;
    for (int32_t b = 0; b < buses; ++b)
    {
        YString base = input ? plugin.GetInputName(b) : plugin.GetOutputName(b);
        // A name that ends in a digit gets " ch" so that its own number and the channel number
        // stay apart: "Aux 2" becomes "Aux 2 ch 1", not "Aux 2 1".
        if (!base.IsEmpty() && base[base.Length() - 1] >= u'0' && base[base.Length() - 1] <= u'9')
            base.Append(YString::FromLiteral(" ch"));
        base.Append(YString::FromLiteral(" "));
        for (int32_t c = 1; c <= m_channelsPerBus; ++c)
        {
            YString label = base;
            YString number;
            number.FromInteger(c, 10, 0, u' ');
            label.Append(number);
            names.push_back(label);
        }
    }
}

intptr_t YAudioPluginVSTAdapter::DispatchEntry(YVst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                               void* ptr, float opt)
{
    YAudioPluginVSTAdapter* adapter = FromEffect(effect);
    if (!adapter)
        return 0;
    // Handled before Dispatch because it ends the adapter: the record is a member, so neither may
    // be touched after the delete, by this function or by the host.
    if (opcode == YVst2::effClose)
    {
        YCatchAll::Run("YAudioPluginVSTAdapter::close", [&] { delete adapter; });
        return 1;
    }
    // The second argument is the answer the host gets when Dispatch fails with an exception.
    return YCatchAll::Run("YAudioPluginVSTAdapter::dispatcher", intptr_t(0),
                          [&] { return adapter->Dispatch(opcode, index, value, ptr, opt); });
}

void YAudioPluginVSTAdapter::ProcessReplacingEntry(YVst2::AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    if (YAudioPluginVSTAdapter* adapter = FromEffect(effect))
        YCatchAll::Run("YAudioPluginVSTAdapter::processReplacing", [&] { adapter->ProcessReplacing(inputs, outputs, frames); });
}

// This entry and the double one below leave the output buffers untouched. They exist so that the
// record holds callable functions, while the flags set here announce replacing processing and no
// double precision.
void YAudioPluginVSTAdapter::ProcessAccumulatingEntry(YVst2::AEffect*, float**, float**, int32_t) {}

void YAudioPluginVSTAdapter::ProcessDoubleEntry(YVst2::AEffect*, double**, double**, int32_t) {}

void YAudioPluginVSTAdapter::SetParameterEntry(YVst2::AEffect* effect, int32_t index, float value)
{
    if (YAudioPluginVSTAdapter* adapter = FromEffect(effect))
        YCatchAll::Run("YAudioPluginVSTAdapter::setParameter", [&] { adapter->SetParameter(index, value); });
}

float YAudioPluginVSTAdapter::GetParameterEntry(YVst2::AEffect* effect, int32_t index)
{
    YAudioPluginVSTAdapter* adapter = FromEffect(effect);
    if (!adapter)
        return 0.0f;
    return YCatchAll::Run("YAudioPluginVSTAdapter::getParameter", 0.0f, [&] { return adapter->GetParameter(index); });
}

// Answers one host request. ptr and value are cast according to the opcode, so each case relies on
// the host passing what VST2 defines for it. An opcode without a case answers 0.
intptr_t YAudioPluginVSTAdapter::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    using namespace YVst2;
    YAudioPlugin& plugin = *GetPlugin();
    switch (opcode)
    {
    // The constructor has already done the set-up, so opening has nothing left to do.
    case effOpen:
        return 0;
    // The record announces a single program, so the current one is index 0 and selecting or
    // renaming one has no effect.
    case effGetProgram:
        return 0;
    case effSetProgram:
    case effSetProgramName:
        return 0;
    case effGetProgramName:
        GetProgramName(static_cast<char*>(ptr));
        return 0;
    // The second argument picks the text: 0 the name, 1 the displayed value, 2 the unit label.
    case effGetParamLabel:
        GetParameterText(index, 2, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        GetParameterText(index, 1, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        GetParameterText(index, 0, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        // 1 when taken; a rate the plug-in cannot serve answers VST2's failure value, 0.
        return SetSampleRateFromHost(opt) ? 1 : 0;
    case effSetBlockSize:
        // A refused size leaves the stored block size and the maximum as they were.
        if (!ServesBlockSize(value))
            return 0;
        m_hostBlockSize = static_cast<int32_t>(value);
        // Only stored: the next set-up sizes the block road for it.
        SetMaximumBlockSize(m_hostBlockSize);
        return 1;
    // Only switching on acts: Resume sets the plug-in up, and a block size stored by
    // effSetBlockSize is applied there. Switching off changes nothing.
    case effMainsChanged:
        if (value != 0)
            Resume();
        return 0;
    // VST2 uses index to tell a whole bank from one program. It is not passed on, so both requests
    // get the same chunk.
    case effGetChunk:
        return GetChunk(static_cast<void**>(ptr));
    case effSetChunk:
        return SetChunk(ptr, value);
    case effProcessEvents:
        return ProcessEvents(static_cast<const Events*>(ptr));
    case effCanBeAutomated:
        return 1;
    case effString2Parameter:
    case effGetProgramNameIndexed:
    case effGetParameterProperties:
    case effBeginSetProgram:
    case effEndSetProgram:
    case effGetMidiProgramName:
    case effGetMidiProgramCategory:
    case effHasMidiProgramsChanged:
    case effGetMidiKeyName: // the product names no keys
        return 0;
    case effGetCurrentMidiProgram:
        return -1;
    case effGetInputProperties:
        return GetPinProperties(index, true, static_cast<PinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return GetPinProperties(index, false, static_cast<PinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return (m_effect.flags & kFlagIsSynth) ? 2 : 0;
    case effSetSpeakerArrangement:
        // The input arrangement arrives as a pointer inside the integer argument, the output one
        // in ptr.
        return SetSpeakerArrangement(reinterpret_cast<const SpeakerArrangement*>(value),
                                     static_cast<const SpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effGetSpeakerArrangement:
        return 0;
    case effSetBypass:
    case effGetTailSize:
    case effGetNumMidiInputChannels:
    case effGetNumMidiOutputChannels:
    case effVendorSpecific:
        return 0;
    case effGetEffectName:
        YHostText::WriteLatin1(plugin.GetName(), static_cast<char*>(ptr), 31);
        return 1;
    case effGetVendorString:
        YHostText::WriteLatin1(YString::FromLiteral("Ostrevane"), static_cast<char*>(ptr), 63);
        return 1;
    case effGetProductString:
        YHostText::WriteLatin1(plugin.GetName(), static_cast<char*>(ptr), 63);
        return 1;
    case effGetVendorVersion:
        return 0x30000;
    case effGetVstVersion:
        return 2400;
    case effCanDo:
        return CanDo(static_cast<const char*>(ptr));
    // The editor's calls hold the GUI lock, as its window's messages do: a state load on another
    // thread waits for them, and they for it.
    case effEditGetRect:
    {
        const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
        return GetEditorRect(static_cast<YVst2::ERect**>(ptr)) ? 1 : 0;
    }
    case effEditOpen:
    {
        const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
        return OpenEditor(ptr) ? 1 : 0;
    }
    case effEditClose:
    {
        const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
        CloseEditor();
        return 0;
    }
    // The character travels in index and the virtual key in value; the last argument tells a press
    // from a release.
    case effEditKeyDown:
    case effEditKeyUp:
    {
        const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
        return EditorKey(index, value, opcode == effEditKeyDown) ? 1 : 0;
    }
    case effSetEditKnobMode:
        return 0;
    case effEditIdle:
    {
        // The host idles an open editor from its GUI thread: the window's events, the display
        // update, and the interface's timer while the editor is open.
        const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
        // Only the window's events depend on an open editor; the display update and the timer tick
        // run on any idle call.
        if (plugin.IsEditorOpen())
            DispatchEditorEvents(plugin.m_mainWindow);
        plugin.ProcessUpdate();
        RunHostTimerTick();
        return 0;
    }
    default:
        return 0;
    }
}

// Answers 1 for yes, -1 for no and 0 for a name it does not know. Resume also asks it about
// "receiveVstMidiEvent", so a change to that answer changes whether the host is asked for MIDI.
intptr_t YAudioPluginVSTAdapter::CanDo(const char* text)
{
    if (!text)
        return 0;
    const YAudioPlugin& plugin = *GetPlugin();
    const bool midiIn = (plugin.m_config.featureFlags1 & YPluginConfiguration::kReceivesMIDI) != 0;
    // Sending follows the arpeggiator flag, not the receiving one: a plug-in may take MIDI and
    // still answer -1 to the send names.
    const bool midiOut = (plugin.m_config.featureFlags1 & YPluginConfiguration::kHasArpeggiator) != 0;
    static const char* const kReceive[] = {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                           "receiveVstMidiEvent"};
    static const char* const kSend[] = {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"};
    static const char* const kYes[] = {"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend",
                                       "receiveVstTimeInfo"};
    for (const char* name : kReceive)
        if (std::strcmp(text, name) == 0)
            return midiIn ? 1 : -1;
    for (const char* name : kSend)
        if (std::strcmp(text, name) == 0)
            return midiOut ? 1 : -1;
    for (const char* name : kYes)
        if (std::strcmp(text, name) == 0)
            return 1;
    // Agrees with Dispatch, which leaves effSetBypass unhandled with 0.
    if (std::strcmp(text, "bypass") == 0)
        return -1;
    return 0;
}

bool YAudioPluginVSTAdapter::GetPinProperties(int32_t index, bool input, YVst2::PinProperties* properties)
{
    const YAudioPlugin& plugin = *GetPlugin();
    const int32_t buses = input ? plugin.m_inputBusCount : plugin.m_outputBusCount;
    const std::vector<YString>& names = input ? m_inputPinNames : m_outputPinNames;
    // The index runs across all buses: two buses of two channels accept 0 to 3, and 2 is the first
    // channel of the second bus. The test against the list's size covers a set-up that ended
    // before the names were built.
    if (!properties || index < 0 || index >= m_channelsPerBus * buses || index >= static_cast<int32_t>(names.size()))
        return false;
    YHostText::WriteLatin1(names[static_cast<std::size_t>(index)], properties->label, 63);
    switch (m_channelsPerBus)
    {
    case 1:
        properties->flags = YVst2::kPinIsActive;
        properties->arrangementType = 0;
        break;
    case 2:
        properties->flags = YVst2::kPinIsActive | YVst2::kPinIsStereo;
        properties->arrangementType = 1;
        break;
    case 8:
        properties->flags = YVst2::kPinIsActive | YVst2::kPinUseSpeaker;
        properties->arrangementType = 25;
        break;
    default:
        properties->flags = YVst2::kPinIsActive | YVst2::kPinUseSpeaker;
        properties->arrangementType = -2;
        break;
    }
    return true;
}

bool YAudioPluginVSTAdapter::SetSpeakerArrangement(const YVst2::SpeakerArrangement* input,
                                                   const YVst2::SpeakerArrangement* output)
{
    // Both arrangements are needed; a host that gives only one is refused.
    if (!input || !output)
        return false;
    const YAudioPlugin& plugin = *GetPlugin();
    // Both counts are checked before anything is stored, so a refusal keeps the previous layout.
    // Fewer channels than the plug-in offers are accepted, more are not; the arrangement's type is
    // not looked at.
    if (input->numChannels > m_channelsPerBus * plugin.m_inputBusCount ||
        output->numChannels > m_channelsPerBus * plugin.m_outputBusCount || input->numChannels < 0 ||
        output->numChannels < 0)
        return false;
    m_hostInputChannels = plugin.m_inputBusCount > 0 ? input->numChannels : 0;
    const int32_t perBusInput = plugin.m_inputBusCount > 0 ? std::min(m_hostInputChannels, m_channelsPerBus) : 0;
    m_hostOutputChannels = output->numChannels;
    const int32_t perBusOutput = std::min(m_hostOutputChannels, m_channelsPerBus);
    // Tells ProcessReplacing whether the host supplies every channel. With two stereo output buses
    // and a host that offers 2 channels, 2 is not 4, so the flag is false and the block's pointers
    // are laid out bus by bus, leaving the second bus without any.
    m_fullLayout = m_hostInputChannels == m_channelsPerBus * plugin.m_inputBusCount &&
                   m_hostOutputChannels == m_channelsPerBus * plugin.m_outputBusCount;
    // Zero output channels pass the check above, but the plug-in is still given a width of at
    // least one.
    SetChannelCounts(perBusInput, std::max(1, perBusOutput));
    return true;
}

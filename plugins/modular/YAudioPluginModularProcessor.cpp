/*
 * Builds one grid cell around its module and handles what happens to it at run time: the Enabled
 * and Bank switches, note acceptance, and MIDI events turned into notes. The switch handlers run
 * either outside a block, where they act at once, or inside one, where they only leave atomic
 * requests for the idle tick. Bank loads read the node of the current bank and then refresh macro
 * controls up the parent chain. The MIDI hook shares note velocities and times with the owner, and
 * keeps its pedal and controller states in the processor.
 */
#include "plugins/modular/YAudioPluginModularProcessor.h"

#include "foundation/core/YGlobalRandom.h"
#include "platform/time/YMillisecondClock.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

YAudioPluginModular::Processor::Processor(YAudioPluginModular& owner, const YModuleTypeEntry& type,
                                          const YString& name)
    : m_modular(&owner), m_type(&type)
{
    // Must come first: the bus counts, latency listener and filter set below all dereference
    // m_plugin.
    CreatePlugin(owner, type.id, name, type.GetLongName(), type.factory, false);
    const std::size_t columns = static_cast<std::size_t>(owner.GetColumnCount());
    // -1 names no column, so an input left at it reads the processor's own column.
    m_inputIndex.assign(columns, -1);
    m_inputSteal.assign(columns, 0);
    m_outputIndex.assign(columns, -1);
    m_inputCount = type.inputCount;
    m_routedInputCount = type.inputCount;
    // The magnitude goes here while the routed count keeps the sign: a type entry of -2 gives 2
    // and -2.
    m_outputCount = std::abs(type.outputCount);
    m_routedOutputCount = type.outputCount;
    m_enableMIDIInput = type.midiInput != 0 ? 1 : 0;

    m_enabled.Init(nullptr, YString("Enabled"), YString(), YString(), false, true);
    m_enabled.SetFlag(YParameterBase::kImmediate, true);
    // Added after Init, so setting the default does not call the handler on a half-built
    // processor.
    m_enabled.ChangedEvent().AddListener(this, &Processor::OnEnabledChanged);

    m_bank.SetNames(nullptr, YString("Bank"), YString(), YString());
    m_bank.Value().SetName(YString::FromLiteral("value"));
    m_bank.Value().SetMinMax(0, 1);
    m_bank.SetFlag(YParameterBase::kImmediate, true);
    m_bank.ChangedEvent().AddListener(this, &Processor::OnBankChanged);

    if (type.inputCount == 0)
    {
        m_plugin->m_inputBusCount = 0;
        m_plugin->m_inputBusesInUse = 0;
    }
    m_plugin->m_latencyEvent.AddListener(&owner, &YAudioPluginModular::OnModuleLatencyChanged);
    m_plugin->SetFilter(&m_midiHook);
}

YAudioPluginModular::Processor::~Processor()
{
    // The module holds a pointer to m_midiHook, a member destroyed before the base class that
    // holds m_plugin, so it is detached first.
    if (m_plugin)
        m_plugin->SetFilter(nullptr);
}

void YAudioPluginModular::Processor::SetupPlugin()
{
    YChildPlugin::SetupPlugin();
}

void YAudioPluginModular::Processor::RegisterParameters(YAudioPlugin& target, const YString& prefix)
{
    YChildPlugin::RegisterParameters(target, prefix);
    target.AddParameter(&m_enabled, prefix);
    target.AddParameter(&m_bank, prefix);
}

void YAudioPluginModular::Processor::OnPluginChanged()
{
    YChildPlugin::OnPluginChanged();
    if (m_modular)
        m_modular->SetupGUI();
}

void YAudioPluginModular::Processor::OnEnabledChanged(const YParameterEventArgs&)
{
    // Outside the grid the plan that brings the processor in routes it.
    if (!m_modular || m_aside)
        return;
    // A block that meets the switch (the host's automation) neither rebuilds nor sets up: the
    // idle tick does, and the block runs on the plan in force.
    if (m_modular->InBlock())
    {
        // Stored before m_switchesPending: with release order, a thread that acquires that flag as
        // true also sees this request.
        m_modular->m_routingPending.store(true, std::memory_order_release);
        m_modular->m_switchesPending.store(true, std::memory_order_release);
        return;
    }
    m_modular->RequestRouting();
}

// Afterwards m_currentBank is a valid index into m_banks, which LoadBank relies on. A count of 5
// gives the range 0..4; a count of 0 is raised to 1, with the range 0..1. Without dropSurplus,
// nodes beyond the count keep their settings, so raising the count again brings them back.
void YAudioPluginModular::Processor::UpdateBanks(bool dropSurplus)
{
    m_bankCount = std::clamp(m_bankCount, 1, 64);
    m_bank.Value().SetMinMax(0, m_bankCount < 3 ? 1 : m_bankCount - 1);
    m_currentBank = std::clamp(m_currentBank, 0, m_bankCount - 1);
    while (static_cast<int32_t>(m_banks.size()) < m_bankCount)
        m_banks.push_back(std::make_unique<YXMLNode>(nullptr, YString::FromLiteral("Bank")));
    if (dropSurplus && static_cast<int32_t>(m_banks.size()) > m_bankCount)
        m_banks.resize(static_cast<std::size_t>(m_bankCount));
}

void YAudioPluginModular::Processor::OnBankChanged(const YParameterEventArgs&)
{
    UpdateBanks(false);
    // With one bank the parameter still spans 0..1, so a change to 1 can arrive here and has
    // nothing to select.
    if (m_bankCount < 2)
        return;
    const int32_t selected = m_bank.Value().Get();
    if (selected < 0 || selected >= m_bankCount)
        return;
    // Loading a bank reads a settings document: a block that meets the switch leaves it to the
    // idle tick, and its module runs on with the settings it has.
    if (m_modular && m_modular->InBlock())
    {
        // A later switch before the idle tick overwrites this one, so only the last selection is
        // left pending.
        m_pendingBank.store(selected, std::memory_order_release);
        m_modular->m_switchesPending.store(true, std::memory_order_release);
        return;
    }
    // Cleared before the comparison, so that going back to the current bank also cancels a
    // selection left by a block.
    m_pendingBank.store(-1, std::memory_order_relaxed);
    if (selected == m_currentBank)
        return;
    // Set before the call, since LoadBank takes its node from m_currentBank.
    m_currentBank = selected;
    LoadBank();
}

void YAudioPluginModular::Processor::LoadBank()
{
    UpdateBanks(false);
    if (!m_plugin)
        return;
    YXMLNode& node = *m_banks[static_cast<std::size_t>(m_currentBank)];
    m_plugin->StoreChild(YStoreContext{0, &node});
    if (m_bankUpdateMP.IsEmpty())
        return;
    YAudioPlugin* level = m_modular;
    // Level 0 is the owning modular plug-in, and each step goes one parent up. The climb stops at
    // the outermost plug-in when the level asks for more.
    for (int32_t up = 0; up < m_bankUpdateLevel && level->m_parent; ++up)
        level = level->m_parent;
    // A comma-separated list of 1-based macro-control numbers.
    const std::u16string list = m_bankUpdateMP.ToStdU16();
    std::size_t start = 0;
    // For "2,5" the first pass takes "2" and moves start to 2; the second finds no comma, takes
    // "5" and moves start to 4, past the size of 3. A start equal to the size is still valid for
    // substr and yields an empty piece.
    while (start <= list.size())
    {
        std::size_t end = list.find(u',', start);
        if (end == std::u16string::npos)
            end = list.size();
        const int32_t number = static_cast<int32_t>(YString(list.substr(start, end - start)).ToDouble());
        if (number >= 1 && number <= level->GetMultiParameterCount())
        {
            YMultiParameter* multi = level->GetMultiParameter(number - 1);
            if (multi && !multi->m_controlsMPs)
                multi->UpdateLinks(true, true);
        }
        start = end + 1;
    }
}

bool YAudioPluginModular::Processor::AcceptsNote(const YMIDINoteEvent& note)
{
    // Setting 0 takes all channels; settings from 1 up match the event's zero-based channel, so 1
    // accepts channel 0.
    if (m_midiChannel != 0 && note.channel != m_midiChannel - 1)
        return false;
    if (note.note < m_noteMin || note.note > m_noteMax)
        return false;
    const bool down = m_modular && m_modular->IsSustainDown();
    // The pedal state picks which of the two switches decides; with both at 0 no note passes.
    if ((down ? m_acceptSustainOn : m_acceptSustainOff) == 0)
        return false;
    // Compared in MIDI steps with both limits included: 0.5 becomes 63.5 and rounds to 64.
    const long velocity = std::lround(note.value * 127.0);
    if (velocity < m_tVelocityOn || velocity > m_tVelocityMax)
        return false;
    return m_plugin && !m_plugin->m_bypass.IsOn();
}

bool YAudioPluginModular::Processor::MIDIHook::AcceptNote(const YMIDINoteEvent& event)
{
    Processor& p = m_processor;
    // At full probability no random number is drawn. Otherwise the draw is scaled to 0 up to just
    // below 1: with 0.25, a draw of 0x80000000 gives 0.5 and the event is dropped.
    if (p.m_tProbability < 0.9999999999)
    {
        const uint32_t draw = YGlobalRandom::Next();
        const double u = draw == 0xFFFFFFFFu ? 0.0 : draw / 4294967296.0;
        if (u > p.m_tProbability)
            return false;
    }
    YAudioPluginModular& owner = *p.m_modular;
    // Keeps the index into the owner's note tables within 0..127.
    const int32_t note = event.note & 127;
    if (event.kind == YMIDINoteEvent::kNoteOn)
    {
        // Remembered even when note-ons do not trigger, because a later note-off may take its
        // velocity or hold time from here.
        owner.m_noteVelocity[note] = static_cast<float>(event.value);
        owner.m_noteOnTime[note] = YMillisecondClock::Now();
        return p.m_tNoteOn != 0;
    }
    if (event.kind != YMIDINoteEvent::kNoteOff || p.m_tNoteOff == 0)
        return true;

    // A note-off plays a short note of its own: on now, off a second later.
    YMIDINoteEvent on = event;
    on.kind = YMIDINoteEvent::kNoteOn;
    on.noteCount = 0;
    on.channelCount = 0;
    on.pedal = false;
    // The note-off's own velocity is kept unless the override is on or it is practically zero.
    if (p.m_tVOOverride != 0 || on.value < 0.00001)
    {
        switch (p.m_tVOBy)
        {
        case 0:
            on.value = owner.m_noteVelocity[note];
            break;
        case 1:
            on.value = 1.0;
            break;
        case 2:
        {
            // The hold time drives a ramp, which starts from 1 when the rate is negative. At -0.1
            // per second, 3000 ms give -0.3, then 0.7; 12 seconds give -0.2, clamped to 0.
            const uint32_t elapsed = YMillisecondClock::Now() - owner.m_noteOnTime[note];
            double v = p.m_tVOIncPerSec * 0.001 * static_cast<double>(elapsed);
            if (v < 0.0)
                v += 1.0;
            on.value = std::clamp(v, 0.0, 1.0);
            break;
        }
        default:
            break;
        }
    }
    YAudioPlugin& child = *p.m_plugin;
    child.ProcessNotePerformCore(on, true);
    // Status 0x80 is a note-off with the channel in the low four bits: channel 2, note 60 and
    // value 0.7 give 0x82, 60, 89.
    const uint8_t message[4] = {static_cast<uint8_t>(0x80 | (event.channel & 0x0F)), static_cast<uint8_t>(note),
                                static_cast<uint8_t>(std::lround(on.value * 127.0)), 1};
    child.ScheduleMIDIEvent(static_cast<int32_t>(std::lround(child.m_sampleRate)), message);
    // The original note-off is withheld, since the module was given the short note in its place.
    return false;
}

void YAudioPluginModular::Processor::MIDIHook::Trigger(int32_t offset, double position, int8_t channel, bool on)
{
    YMIDINoteEvent event;
    event.offset = offset;
    event.position = position;
    event.channel = channel;
    // The pitch is fixed, so the note-off of a trigger matches the note-on of an earlier one.
    event.note = 60;
    event.value = 1.0;
    event.kind = on ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
    m_processor.m_plugin->ProcessNotePerformCore(event, true);
}

bool YAudioPluginModular::Processor::MIDIHook::AcceptController(int32_t offset, double position, int8_t channel,
                                                               int8_t controller, double value)
{
    Processor& p = m_processor;
    if (controller != p.m_tCC)
        return true;
    const uint8_t state = value >= 0.5 ? 1 : 0;
    // Only a crossing of 0.5 counts: moving from 0.6 to 0.9 plays nothing again.
    if (state == p.m_controllerState)
        return true;
    // Updated even with both triggers off, so a trigger switched on later starts from the
    // controller's real position.
    p.m_controllerState = state;
    if (p.m_tCCOn)
        Trigger(offset, position, channel, state != 0);
    // The inverse of the trigger above: here going off starts the note and going on ends it.
    if (p.m_tCCOff)
        Trigger(offset, position, channel, state == 0);
    return true;
}

bool YAudioPluginModular::Processor::MIDIHook::AcceptSustain(int32_t offset, double position, int8_t channel, bool down,
                                                            double)
{
    Processor& p = m_processor;
    const uint8_t state = down ? 1 : 0;
    // Repeated pedal events in the same state trigger nothing. This state belongs to the processor
    // and is separate from the owner's IsSustainDown, which AcceptsNote asks.
    if (state == p.m_sustainState)
        return true;
    p.m_sustainState = state;
    if (p.m_triggerSustainOn)
        Trigger(offset, position, channel, down);
    // Here releasing the pedal starts the note and pressing it again ends it.
    if (p.m_triggerSustainOff)
        Trigger(offset, position, channel, !down);
    return true;
}

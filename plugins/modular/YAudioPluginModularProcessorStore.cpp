#include "plugins/modular/YAudioPluginModularProcessor.h"

#include "modulation/detail/YSectionStore.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace YSectionStore;

namespace
{

constexpr int32_t kMaxBanks = 64;
const char* const kVelocitySourceNames[] = {"Note-on velocity", "Constant", "Length"};

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

/// A key that carries an index: the name followed by the index in decimal.
YXMLAttributeKey IndexedKey(const char* name, int32_t index)
{
    return YXMLAttributeKey(YString((std::string(name) + std::to_string(index)).c_str()));
}

/// An 8-bit flag, written as 0 or 1 only when it differs from the default. A save only reads it.
void StoreFlag(const YStoreContext& context, const YXMLAttributeKey& key, uint8_t& field, bool defaultValue)
{
    bool on = field != 0;
    StoreBool(context, key, on, defaultValue);
    if (!context.IsSaving())
        field = on ? 1 : 0;
}

/// An int32 field that a save writes as normal form shows it, leaving the field as it is.
void StoreIntAs(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& field, int32_t shown,
                int32_t defaultValue)
{
    if (context.IsSaving())
        StoreInt(context, key, shown, defaultValue);
    else
        StoreInt(context, key, field, defaultValue);
}

/// A 64-bit column mask.
void StoreMask(const YStoreContext& context, const YXMLAttributeKey& key, uint64_t& field, uint64_t defaultValue)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (field != defaultValue)
            node.SetAttribute(key, YVariant(static_cast<int64_t>(field)));
        return;
    }
    field = node.HasAttribute(key) ? static_cast<uint64_t>(node.GetAttribute().GetInt64()) : defaultValue;
}

/// A text written whenever it is not empty, read as the empty text when absent.
void StoreOptionalText(const YStoreContext& context, const char* key, YString& field)
{
    StoreText(context, Key(key), field, false);
}

/// A text written always and kept unchanged when absent.
void StoreRequiredText(const YStoreContext& context, const char* key, YString& field)
{
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey name = Key(key);
    if (context.IsSaving())
        node.SetAttribute(name, YVariant(field));
    else if (node.HasAttribute(name))
        field = node.GetAttribute().GetString();
}

} // namespace

void YAudioPluginModular::Processor::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();

    StoreRequiredText(context, "Name", m_name);
    StoreRequiredText(context, "FullName", m_fullName);
    // A save runs while blocks do, and only reads: everything below writes on loading alone.
    if (!saving)
        m_typeName = m_name;

    StoreSwitch(context, Key("Enabled"), m_enabled, m_enabled.GetDefault() != 0);
    StoreFlag(context, Key("Mute"), m_mute, false);
    StoreFlag(context, Key("DWB"), m_dwb, false);

    // A saved document holds the banks as the bank normalisation (UpdateBanks) leaves them, which
    // is what loading it gives (a new processor's bank 1 of one bank is bank 0).
    const int32_t bankCount = std::clamp(m_bankCount, 1, kMaxBanks);
    StoreIntAs(context, Key("BankCount"), m_bankCount, bankCount, 1);
    if (!saving)
        m_bankCount = std::clamp(m_bankCount, 1, kMaxBanks);
    StoreIntAs(context, Key("CurrentBank"), m_currentBank, std::clamp(m_currentBank, 0, bankCount - 1), 0);
    StoreOptionalText(context, "BankUpdateMP", m_bankUpdateMP);
    StoreInt(context, Key("BankUpdateLevel"), m_bankUpdateLevel, 0);
    if (!saving && node.HasAttribute(Key("BankUpdateRoot")))
        m_bankUpdateLevel = node.GetAttribute().GetBool() ? 2147483647 : 0;
    if (!saving)
        UpdateBanks(true);
    StoreInteger(context, Key("Bank"), m_bank, 0);
    for (int32_t i = 0; i < (saving ? bankCount : m_bankCount); ++i)
    {
        const YString name((std::string("Bank") + std::to_string(i)).c_str());
        if (saving)
        {
            // A bank the normalisation would add is empty.
            YXMLNode* copy = new YXMLNode(&node, name);
            if (static_cast<std::size_t>(i) < m_banks.size())
                copy->CopyFrom(*m_banks[static_cast<std::size_t>(i)]);
            copy->SetName(name);
        }
        else
        {
            m_banks[static_cast<std::size_t>(i)]->CopyFrom(*node.GetOrAddSubItem(name));
        }
    }

    const int32_t columns = static_cast<int32_t>(std::min({m_inputIndex.size(), m_inputSteal.size(), m_outputIndex.size()}));
    const int32_t declaredInputs = m_type ? m_type->inputCount : m_inputCount;
    const int32_t declaredOutputs = m_type ? m_type->outputCount : m_outputCount;
    if (declaredInputs < 0)
        StoreInt(context, Key("InputCount"), m_inputCount, 2);
    StoreMask(context, Key("MaskIn"), m_maskIn, 1);
    StoreMask(context, Key("MaskInSteal"), m_maskInSteal, 0);
    // The index lists have one entry per grid column: a larger stored count reaches no further.
    const int32_t inputCount = std::clamp(m_inputCount, 0, columns);
    if (!saving)
        m_inputCount = inputCount;
    for (int32_t i = 0; i < inputCount; ++i)
    {
        StoreInt(context, IndexedKey("InputIndex", i), m_inputIndex[static_cast<std::size_t>(i)], -1);
        StoreFlag(context, IndexedKey("InputSteal", i), m_inputSteal[static_cast<std::size_t>(i)], false);
    }
    if (declaredOutputs < 0)
        StoreInt(context, Key("OutputCount"), m_outputCount, 2);
    StoreMask(context, Key("MaskOut"), m_maskOut, 1);
    const int32_t outputCount = std::clamp(m_outputCount, 0, columns);
    if (!saving)
        m_outputCount = outputCount;
    for (int32_t i = 0; i < outputCount; ++i)
        StoreInt(context, IndexedKey("OutputIndex", i), m_outputIndex[static_cast<std::size_t>(i)], 0);

    StoreInt(context, Key("FeedbackChannel"), m_feedbackChannel, -1);
    StoreDouble(context, Key("FeedbackGain"), m_feedbackGain, 1.0);
    StoreFlag(context, Key("EnableMIDIInput"), m_enableMIDIInput, false);
    StoreInt(context, Key("MIDIChannel"), m_midiChannel, 0);
    StoreInt(context, Key("NoteMin"), m_noteMin, 0);
    StoreInt(context, Key("NoteMax"), m_noteMax, 127);
    if (m_plugin)
        StoreInt(context, Key("SynchronizePhaseIndex"), m_plugin->m_phaseSyncIndex, -1);
    StoreOptionalText(context, "Notes", m_notes);

    if (m_modular == nullptr || !m_modular->m_nestedMode)
    {
        StoreFlag(context, Key("TNoteOn"), m_tNoteOn, true);
        StoreFlag(context, Key("TNoteOff"), m_tNoteOff, false);
        StoreFlag(context, Key("TSustainOn"), m_triggerSustainOn, false);
        StoreFlag(context, Key("TSustainOff"), m_triggerSustainOff, false);
        StoreFlag(context, Key("TCCOn"), m_tCCOn, false);
        StoreFlag(context, Key("TCCOff"), m_tCCOff, false);
        StoreInt(context, Key("TCC"), m_tCC, 66);
        StoreDouble(context, Key("TProbability"), m_tProbability, 1.0);
        StoreDouble(context, Key("TVOIncPerSec"), m_tVOIncPerSec, -0.1);
        StoreFlag(context, Key("TVOOverride"), m_tVOOverride, false);
        StoreName(context, Key("TVOBy"), m_tVOBy, kVelocitySourceNames, 3, false);
    }
    else
    {
        StoreInt(context, Key("TVelocityOn"), m_tVelocityOn, 0);
        StoreInt(context, Key("TVelocityMax"), m_tVelocityMax, 127);
        StoreFlag(context, Key("TSustainOn"), m_acceptSustainOn, true);
        StoreFlag(context, Key("TSustainOff"), m_acceptSustainOff, true);
    }

    StorePluginSettings(context);

    // An older layout kept the child's bypass on the processor.
    if (!saving && m_plugin && node.HasAttribute(Key("Bypass")))
    {
        m_plugin->SetBypass(node.GetAttribute().GetBool());
    }
    // What the chain read of the processor to pass its module without it (mute, send, the skip
    // while bypassed) may have moved.
    if (!saving && m_plugin)
        m_plugin->CountValueWrite();
}

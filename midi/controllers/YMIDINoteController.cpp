/*
 * Maps a note's pitch to a position of one target parameter and keeps the assignment's settings in
 * an XML element. The constructor gives the host-visible settings their names and ranges, and
 * MapNote reads them together with the plain fields, changing none of them. Store moves the same
 * settings to and from the element, and on a load without a target it falls back on Reset. The
 * defaults in Reset and in Store therefore have to agree.
 */
#include "midi/controllers/YMIDINoteController.h"

#include "foundation/core/YStringSwitch.h"
#include "midi/controllers/YMIDISectionHost.h"
#include "midi/detail/YControllerSetup.h"
#include "midi/detail/YSectionStore.h"

#include <cmath>
#include <string>

namespace
{

// Indexed by Mode, so the order must follow the enum. These texts are also what Store writes, so a
// changed text would no longer match saved data.
const char* const kModeNames[YMIDINoteController::kModeCount] = {
    "Key",    "Key (in octave)",      "Linear",   "Logarithmic",   "On/Off",        "On/Off (all octaves)",
    "Switch", "Switch (all octaves)", "Velocity", "Velocity (on)", "Velocity (off)"};
const YStringSwitch<YMIDINoteController::kModeCount> kModes(kModeNames);

const YXMLAttributeKey kEnabledKey = YXMLAttributeKey::FromLiteral("Enabled");
const YXMLAttributeKey kValueKey = YXMLAttributeKey::FromLiteral("Value");
const YXMLAttributeKey kMaxValueKey = YXMLAttributeKey::FromLiteral("MaxValue");
const YXMLAttributeKey kShiftKey = YXMLAttributeKey::FromLiteral("Shift");
const YXMLAttributeKey kModeKey = YXMLAttributeKey::FromLiteral("Mode");
const YXMLAttributeKey kLogarithmicKey = YXMLAttributeKey::FromLiteral("Logarithmic");
const YXMLAttributeKey kChannelKey = YXMLAttributeKey::FromLiteral("Channel");
const YXMLAttributeKey kNoteKey = YXMLAttributeKey::FromLiteral("Note");
const YXMLAttributeKey kNoteMinKey = YXMLAttributeKey::FromLiteral("NoteMin");
const YXMLAttributeKey kNoteMaxKey = YXMLAttributeKey::FromLiteral("NoteMax");
const YXMLAttributeKey kFONRKey = YXMLAttributeKey::FromLiteral("FONR");

/// The frequency of a (fractional) note: 440 Hz at note 69.
double NoteFrequency(double note)
{
    // 5.75 is 69 / 12, which makes the exponent zero at note 69; note 81 gives 2^1, so 880 Hz.
    return 440.0 * std::pow(2.0, note / 12.0 - 5.75);
}

double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

} // namespace

const char* YMIDINoteController::GetModeName(int32_t mode) noexcept
{
    return mode >= 0 && mode < kModeCount ? kModeNames[mode] : "";
}

YMIDINoteController::YMIDINoteController(YMIDISectionHost* owner, int32_t position) : m_owner(owner)
{
    using YControllerSetup::InitRangeEnd;
    using YControllerSetup::Name;
    m_enabled.Init(nullptr, Name(position, "Enabled"), YString(), YString(), false, false);
    InitRangeEnd(m_value, Name(position, "Value"), 0.0);
    InitRangeEnd(m_maxValue, Name(position, "MaxValue"), 1.0);
    // Four octaves either way, in semitones. Store holds a loaded shift to this same range.
    m_shift.Value().SetMinMax(-48, 48);
    m_shift.Value().SetDefault(0);
    m_shift.Value().Reference().Set(0);
    m_shift.SetNames(nullptr, Name(position, "Shift"), YString(), YString());
}

void YMIDINoteController::Reset()
{
    // The index is derived from the name, so the two are cleared together.
    m_targetIndex = -1;
    m_parameterName = YString();
    m_enabled.Reference().Set(m_enabled.GetDefault());
    for (YParameterDouble* parameter : {&m_value, &m_maxValue})
    {
        parameter->Value().Reference().Set(parameter->Value().GetDefault());
        parameter->SyncApplied();
    }
    m_shift.Value().Reference().Set(m_shift.Value().GetDefault());
    m_shift.Value().Clamp();
    m_mode = kLogarithmic;
    m_channel = 0;
    m_note = 48;
    m_noteMin = 0;
    m_noteMax = 127;
    m_fonr = false;
}

bool YMIDINoteController::MapNote(int8_t note, double bend, double& out) const
{
    const int32_t k = note;
    // The range is tested on the played note, before shift and bend are added.
    if (!m_fonr && (k < m_noteMin || k > m_noteMax))
        return false;
    double d;
    if (m_mode == kKeyInOctave)
    {
        // Eleven steps span the octave: a C gives 0, a B gives 11 / 11 = 1.
        d = Clamp01(static_cast<double>(k % 12) * (1.0 / 11.0));
    }
    else if (m_mode == kKey)
    {
        // NoteMin equal to NoteMax makes a step at that note.
        const double span = static_cast<double>(m_noteMax - m_noteMin);
        const double offset = static_cast<double>(k - m_noteMin);
        d = span != 0.0 ? Clamp01(offset / span) : (offset >= 0.0 ? 1.0 : 0.0);
    }
    else
    {
        // Shift and bend add in semitones, so a full bend of 1 moves the pitch by one note.
        const double pitch = static_cast<double>(k + m_shift.Value().Get()) + bend;
        // A narrowed note range becomes the axis itself; the untouched 0..127 selects the fixed 20
        // Hz to 20 kHz axis below.
        if (m_noteMin != 0 || m_noteMax != 127)
        {
            const double f = NoteFrequency(pitch);
            const double fMin = NoteFrequency(m_noteMin);
            const double fMax = NoteFrequency(m_noteMax);
            double position;
            if (fMax == fMin)
                position = f >= fMin ? 1.0 : 0.0;
            else if (m_mode == kLogarithmic)
                position = (std::log10(f) - std::log10(fMin)) / (std::log10(fMax) - std::log10(fMin));
            else
                position = (f - fMin) / (fMax - fMin);
            // Shift, bend or FONR can carry the pitch past either end of the range, hence the
            // clamp.
            d = Clamp01(position);
        }
        else if (m_mode == kLogarithmic)
        {
            // 0 at 20 Hz, 1 at 20 kHz; not held, so notes beyond either end go past it.
            d = std::log10(NoteFrequency(pitch)) / 3.0 - 0.4336766652213271;
        }
        else
        {
            // The linear axis (f - 20) / 19980 multiplied out: the factors are 440 / 19980 and 20
            // / 19980. Note 69 gives about 0.021 here, against about 0.447 on the logarithmic
            // axis.
            d = std::pow(2.0, pitch / 12.0 - 5.75) * 0.022022022022022022 - 0.001001001001001001;
        }
    }
    const double low = m_value.Value().Get();
    // Value may lie above MaxValue, which makes the mapping fall: 1 and 0 with d = 0.25 give 0.75.
    // The clamp is needed because d is not held on the fixed axis.
    out = Clamp01(low + (m_maxValue.Value().Get() - low) * d);
    return true;
}

void YMIDINoteController::Store(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    YSectionStore::Switch(context, kEnabledKey, m_enabled);
    // Enabled is handled before this test, so a load without a target has already set it; Reset
    // then puts it back too.
    if (!YSectionStore::Target(context, m_parameterName, m_targetIndex, m_owner))
    {
        if (!context.IsSaving())
            Reset();
        return;
    }
    YSectionStore::Double(context, kValueKey, m_value);
    YSectionStore::Double(context, kMaxValueKey, m_maxValue);
    YSectionStore::Integer(context, kShiftKey, m_shift);
    if (context.IsSaving())
    {
        // Written even at its default, and by name, so stored data does not depend on the enum's
        // numbers.
        node.SetAttribute(kModeKey, YVariant(YString::FromLiteral(GetModeName(m_mode))));
    }
    else
    {
        m_mode = kLogarithmic;
        if (node.HasAttribute(kModeKey))
        {
            // GetAttribute takes no key and reads what the HasAttribute call before it found, so
            // no other lookup may come between them. A name outside the list becomes kKey, whereas
            // an absent attribute leaves kLogarithmic.
            const int32_t found = kModes.Find(node.GetAttribute().GetString());
            m_mode = found < 0 ? kKey : found;
        }
        // An older form of the two frequency modes.
        if (node.HasAttribute(kLogarithmicKey))
            m_mode = node.GetAttribute().GetBool() ? kLogarithmic : kLinear;
    }
    // A value equal to the default given here is not written, so changing one of these defaults
    // would alter the meaning of data already saved.
    YSectionStore::Int(context, kChannelKey, m_channel, 0);
    YSectionStore::Int(context, kNoteKey, m_note, 48);
    YSectionStore::Int(context, kNoteMinKey, m_noteMin, 0);
    YSectionStore::Int(context, kNoteMaxKey, m_noteMax, 127);
    YSectionStore::Flag(context, kFONRKey, m_fonr, false);
}

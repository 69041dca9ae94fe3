/*
 * Ties a modulator's rate, and its phase while the host plays, to the host tempo. Length, Type and
 * Count are reduced to one cached number, the cycles per whole note, which UpdateCycleLength
 * computes and ApplySynced turns into a speed and a phase. Init and Store refresh that cache after
 * they set the three; after a change made elsewhere the new cycle takes effect only once
 * UpdateCycleLength runs.
 */
#include "modulation/modulators/YSyncPanel.h"

#include "modulation/detail/YSectionStore.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>

namespace
{

/// Cycles per whole note of the note lengths, 2^(i - 7).
constexpr double kLengthCycles[YSyncPanel::kLengthCount] = {0.0078125, 0.015625, 0.03125, 0.0625, 0.125,
                                                            0.25,      0.5,      1.0,     2.0,    4.0,
                                                            8.0,       16.0,     32.0,    64.0,   128.0};
/// Cycles-per-whole-note factors of the note types.
constexpr double kTypeFactors[YSyncPanel::kTypeCount] = {1.0, 1.5, 4.0 / 3.0, 1.25};

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

} // namespace

const char* const YSyncPanel::kLengthNames[kLengthCount] = {"128",   "64",    "32",    "16",    "8",
                                                             "4",     "2",     "1",     "1 / 2", "1 / 4",
                                                             "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const YSyncPanel::kTypeNames[kTypeCount] = {"Straight", "Triplets", "Dotted", "Tuplets"};

YSyncPanel::YSyncPanel()
    : m_length(YValueReference<int32_t>(kDefaultLength), kLengthNames, kLengthCount),
      m_type(YValueReference<int32_t>(0), kTypeNames, kTypeCount),
      m_phase(YValueReference<double>(kDefaultPhase), 0.0, 1.0), m_count(YValueReference<int32_t>(1), 1, kMaxCount),
      m_modify(YValueReference<double>(0.0), 0.0, 1.0)
{
}

void YSyncPanel::Init(YParameterOwner* owner, const YString& prefix)
{
    YString name(prefix);
    name.Append(YString::FromLiteral("Sync"));
    m_enabled.Init(owner, name, YString(), GetInfoText(), false, false);

    m_length.Init(owner, YString::FromLiteral("Length"), YString::FromLiteral("synclength__"),
                  YString::FromLiteral("<name>Length</name> defines the note length to be used."), kDefaultLength);
    m_type.Init(owner, YString::FromLiteral("Type"), YString::FromLiteral("synctype"),
                YString::FromLiteral(
                    "<name>Type</name> defines the kind of the notes: straight notes, triplets (three in the time "
                    "of two), dotted or tuplets. At 120 bpm a straight quarter note lasts 0.5 s and a quarter "
                    "triplet 0.333 s; at 160 bpm they last 0.375 s and 0.25 s."),
                0);
    YValueDouble& phase = m_phase.Value();
    phase.SetMinMax(0.0, 1.0);
    phase.SetDefault(kDefaultPhase);
    phase.Reference().Set(kDefaultPhase);
    m_phase.Init(owner, YString::FromLiteral("Phase"), YString::FromLiteral("syncphase"),
                 YString::FromLiteral("<name>Phase</name> defines the phase offset of the to-host synchronization."));
    // GetPhaseOffset reads the applied value, so without this step ApplySynced could work with an
    // older offset than the one just set.
    m_phase.SyncApplied();
    YValueInt& count = m_count.Value();
    count.SetMinMax(1, kMaxCount);
    count.SetDefault(1);
    m_count.Init(owner, YString::FromLiteral("Count"), YString::FromLiteral("synccount"),
                 YString::FromLiteral(
                     "<name>Count</name> defines the number of the units, hence multiplies of the sync length."),
                 1);
    YValueDouble& modify = m_modify.Value();
    modify.SetMinMax(0.0, 1.0);
    modify.SetDefault(0.0);
    modify.Reference().Set(0.0);
    m_modify.Init(owner, YString::FromLiteral("Modify"), YString(), YString());
    m_modify.SyncApplied();
    // Follows the definitions of Length, Type and Count: index 9, straight and 1 give 4 x 1 / 1 =
    // 4 cycles per whole note.
    UpdateCycleLength();
    m_lastTempo = 0.0;
}

YString YSyncPanel::GetInfoText()
{
    return YString::FromLiteral(
        "<name>Synchronization panel</name> contains parameters for the to-host synchronization.");
}

YString YSyncPanel::GetGroup()
{
    return YString::FromLiteral("sync");
}

double YSyncPanel::CyclesPerWholeNote(int32_t length, int32_t type, int32_t count) noexcept
{
    // Clamping keeps both indexes inside their tables and the divisor at 1 or more. Quarter
    // triplets with a count of 2 give 4 x 1.5 / 2 = 3 cycles per whole note.
    return kLengthCycles[std::clamp(length, 0, kLengthCount - 1)] * kTypeFactors[std::clamp(type, 0, kTypeCount - 1)] /
           std::clamp(count, 1, kMaxCount);
}

void YSyncPanel::UpdateCycleLength() noexcept
{
    m_cyclesPerWholeNote = CyclesPerWholeNote(m_length.Value().Get(), m_type.Value().Get(), m_count.Value().Get());
}

bool YSyncPanel::ApplySynced(double& phase, double& speed, double tempo, double positionQuarters, bool playing,
                             double sampleRate) noexcept
{
    // Written as !(x > 0) so that a value that is not a number fails too. The tempo is 0 until a
    // usable one has come, and a negative cycle length means none has been computed.
    if (m_cyclesPerWholeNote < 0.0 || !(tempo > 0.0) || !(sampleRate > 0.0))
        return false;
    // A whole note lasts 240 / tempo seconds.
    const double synced = tempo * m_cyclesPerWholeNote / (sampleRate * 240.0);
    if (!std::isfinite(synced))
        return false;
    // At 120 bpm, 4 cycles per whole note and 48000 Hz this is 480 / 11520000, one cycle in 24000
    // samples or 0.5 s. It is set even if the phase below stays.
    speed = synced;
    if (playing && positionQuarters >= 0.0)
    {
        // The phase keeps its whole cycles: at 6 quarter notes, 4 cycles per whole note and an
        // offset of 0.25 it is 6.25, not 0.25.
        const double at = positionQuarters * 0.25 * m_cyclesPerWholeNote + GetPhaseOffset();
        if (std::isfinite(at))
            phase = at;
    }
    return true;
}

void YSyncPanel::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    const bool saving = context.IsSaving();
    YSectionStore::StoreSwitch(context, Key("Enabled"), m_enabled, false);

    // Counted from the whole note, so a quarter note, index 9, is saved as 2. A new panel's length
    // is therefore written out, because the store default is 0 and not the panel's own default.
    int32_t length = m_length.Value().Get() - kWholeNote;
    YSectionStore::StoreInt(context, Key("Length"), length, 0);
    // Held to the list before the origin is added back, so no stored number can overflow.
    if (!saving)
        m_length.Value().Reference().Set(std::clamp(length, -kWholeNote, kLengthCount - 1 - kWholeNote) + kWholeNote);

    int32_t type = m_type.Value().Get();
    YSectionStore::StoreInt(context, Key("Type"), type, 0);
    if (!saving)
        m_type.Value().Reference().Set(std::clamp(type, 0, kTypeCount - 1));

    YSectionStore::StoreReal(context, Key("Phase"), m_phase, kDefaultPhase);

    int32_t count = m_count.Value().Get();
    YSectionStore::StoreInt(context, Key("Count"), count, 1);
    if (!saving)
        m_count.Value().Reference().Set(std::clamp(count, 1, kMaxCount));

    YSectionStore::StoreReal(context, Key("Modify"), m_modify, 0.0);

    // Comes last because it reads Length, Type and Count, which were written straight into their
    // values above.
    if (!saving)
        UpdateCycleLength();
}

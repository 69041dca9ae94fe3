#pragma once

#include "foundation/text/YString.h"
#include "modulation/values/YModulationParameterKinds.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"

#include <cmath>
#include <cstdint>

class YParameterOwner;
struct YStoreContext;

/// The modulators' host-synchronization object: a switch that ties a modulator's rate (and, while
/// the host plays, its phase) to the host tempo, and the note it follows: a Length (from 128 whole
/// notes to a 1/128 note), a Type (straight, triplets, dotted, tuplets), a Count of such notes per
/// cycle and a Phase offset at the start of the song. Modify is a percentage kept with the
/// settings; it does not change a modulator's cycle.
///
/// The switch is named with the panel's prefix followed by "Sync", carries the information text
/// of the panel and belongs to the editor group "sync".
///
/// Threads: the settings are edited and stored on the main thread, or moved by the host and by
/// links on the audio thread; UpdateCycleLength and Apply run on the audio thread and read single
/// values only.
class YSyncPanel
{
public:
    /// Cycle length of a panel whose note length has not been computed: unknown.
    static constexpr double kUnknownCycles = -1.0;
    /// Length choices: index i is 2^(i - 7) cycles per whole note.
    static constexpr int32_t kLengthCount = 15;
    /// The length of a whole note, the stored origin of "Length".
    static constexpr int32_t kWholeNote = 7;
    /// A new panel's length: a quarter note.
    static constexpr int32_t kDefaultLength = 9;
    static constexpr int32_t kTypeCount = 4;
    static constexpr int32_t kMaxCount = 64;
    static constexpr double kDefaultPhase = 0.25;
    static const char* const kLengthNames[kLengthCount];
    static const char* const kTypeNames[kTypeCount];

    YSyncPanel();
    YSyncPanel(const YSyncPanel&) = delete;
    YSyncPanel& operator=(const YSyncPanel&) = delete;

    /// Names the switch prefix + "Sync" (off), with the panel's information text, under owner, and
    /// gives Length ("1 / 4"), Type ("Straight"), Phase (0.25), Count (1) and Modify (0 %) their
    /// definitions; the cycle length follows them, and no host tempo is known.
    void Init(YParameterOwner* owner, const YString& prefix);

    /// The information text of the switch.
    static YString GetInfoText();
    /// The editor group of the panel: "sync".
    static YString GetGroup();

    /// The switch.
    YParameterSwitch& Enabled() noexcept { return m_enabled; }
    const YParameterSwitch& Enabled() const noexcept { return m_enabled; }
    /// True while synchronization is switched on.
    bool IsOn() const noexcept { return m_enabled.IsOn(); }
    /// The note length (kLengthNames).
    YParameterChoice& Length() noexcept { return m_length; }
    /// The note type (kTypeNames).
    YParameterChoice& Type() noexcept { return m_type; }
    /// The phase (cycles, 0..1) at the start of the host's song.
    YPhaseParameter& Phase() noexcept { return m_phase; }
    /// The notes per cycle, 1..kMaxCount.
    YParameterInt& Count() noexcept { return m_count; }
    YParameterPercents& Modify() noexcept { return m_modify; }

    /// Cycles per whole note of a length index, a type index and a count: 2^(length - 7), times
    /// 1.5 for triplets, 4/3 for dotted and 1.25 for tuplets, divided by the count. Indexes and
    /// counts outside their ranges are held to them.
    static double CyclesPerWholeNote(int32_t length, int32_t type, int32_t count) noexcept;
    /// Recomputes the cycles per whole note from Length, Type and Count.
    /// Audio thread; never allocates, never waits.
    void UpdateCycleLength() noexcept;
    /// The number of modulator cycles per whole note (4 quarter notes), or kUnknownCycles.
    double GetCyclesPerWholeNote() const noexcept { return m_cyclesPerWholeNote; }
    /// The phase (cycles) at the start of the host's song: Phase as processing has it.
    double GetPhaseOffset() const noexcept { return m_phase.GetApplied(); }

    /// Tempo synchronization of one block: with the switch on and a known cycle length, speed :=
    /// tempo x cycles-per-whole-note / (sample rate x 240) cycles per sample; when the host also
    /// plays and its position (quarter notes) is a number of 0 or more, phase := position x 0.25 x
    /// cycles-per-whole-note + the phase offset. A tempo of 0, below or not a finite number says
    /// nothing of the host's beat: the last tempo that did stands for it, and before any speed and
    /// phase stay. A result that is not a finite number leaves its value too. Returns true when it
    /// applied. Audio thread; never allocates, never waits.
    bool Apply(double& phase, double& speed, double tempo, double positionQuarters, bool playing,
               double sampleRate) noexcept
    {
        // Asked at every block, mostly with the switch off: that answer is inline.
        if (tempo > 0.0 && std::isfinite(tempo))
            m_lastTempo = tempo;
        else
            tempo = m_lastTempo;
        return IsOn() && ApplySynced(phase, speed, tempo, positionQuarters, playing, sampleRate);
    }

    /// The settings in their element: "Enabled", "Length" (stored as the index less 7: a whole
    /// note is 0, and an element without it loads a whole note), "Type", "Phase", "Count" and
    /// "Modify", each written only when it differs from its store default (off, whole note,
    /// straight, 0.25, 1, 0 %). Loaded numbers are held to their ranges, and the cycle length
    /// follows the loaded settings.
    void Store(const YStoreContext& context);

private:
    /// Apply with the switch on, for the tempo that stands.
    bool ApplySynced(double& phase, double& speed, double tempo, double positionQuarters, bool playing,
                     double sampleRate) noexcept;

    YParameterSwitch m_enabled;
    YParameterChoice m_length;
    YParameterChoice m_type;
    YPhaseParameter m_phase;
    YParameterInt m_count;
    YParameterPercents m_modify;
    double m_cyclesPerWholeNote = kUnknownCycles;
    /// The last host tempo that was a positive number; 0 before one came.
    double m_lastTempo = 0.0;
};

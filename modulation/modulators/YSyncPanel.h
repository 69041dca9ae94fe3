#pragma once

#include "foundation/text/YString.h"
#include "parameters/classes/YParameterSwitch.h"

class YParameterOwner;

/// The modulators' host-synchronization object: a switch that ties a modulator's rate (and, while
/// the host plays, its phase) to the host tempo, with the note length it follows.
///
/// The switch is named with the panel's prefix followed by "Sync", carries the information text
/// of the panel and belongs to the editor group "sync".
class YSyncPanel
{
public:
    /// Cycle length of a panel whose note length has not been set: unknown.
    static constexpr double kUnknownCycles = -1.0;

    YSyncPanel() = default;
    YSyncPanel(const YSyncPanel&) = delete;
    YSyncPanel& operator=(const YSyncPanel&) = delete;

    /// Names the switch prefix + "Sync" (off), with the panel's information text, under owner.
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

    /// The number of modulator cycles per whole note (4 quarter notes), or kUnknownCycles.
    double GetCyclesPerWholeNote() const noexcept { return m_cyclesPerWholeNote; }
    void SetCyclesPerWholeNote(double cycles) noexcept { m_cyclesPerWholeNote = cycles; }
    /// The phase (cycles) at the start of the host's song.
    double GetPhaseOffset() const noexcept { return m_phaseOffset; }
    void SetPhaseOffset(double phase) noexcept { m_phaseOffset = phase; }

    /// Tempo synchronization of one block: with the switch on, a known cycle length and a host
    /// tempo of 0 or more, speed := tempo x cycles-per-whole-note / (sample rate x 240) cycles per
    /// sample; when the host also plays and its position (quarter notes) is 0 or more, phase :=
    /// position x 0.25 x cycles-per-whole-note + the phase offset. Returns true when it applied.
    /// Audio thread; never allocates, never waits.
    bool Apply(double& phase, double& speed, double tempo, double positionQuarters, bool playing,
               double sampleRate) const noexcept;

private:
    YParameterSwitch m_enabled;
    double m_cyclesPerWholeNote = kUnknownCycles;
    double m_phaseOffset = 0.0;
};

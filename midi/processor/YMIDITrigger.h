#pragma once

#include "midi/processor/YMIDIProcessorBase.h"

struct YStoreContext;

/// A MIDI node that decides, for every note it performs, whether its owner restarts its cycle.
///
/// The node keeps its own note and pedal counts (it is a full node of the plug-in's MIDI tree), so
/// "only first note-on" and "only last note-off" test the notes this node has seen. A note that
/// passes every test calls `Trigger`, which the owner implements (a modulator moves its phase to
/// `m_triggerPhase`). While enabled with single shot on, the owner holds its phase at
/// `GetSingleShotEndPhase` instead of wrapping. The node is named "MIDI reset - (Re)Trigger".
class YMIDITrigger : public YMIDIProcessorBase
{
public:
    YMIDITrigger();

    /// Tests the note (its counts already updated by the node) and calls `Trigger` when it passes:
    /// enabled; a note-on with note-on triggering (and, with only-first, the only note held on its
    /// channel) or a note-off with note-off triggering (and, with only-last, none left held); the
    /// note within MinNote..MaxNote; the channel (1-based, 0 any); the value within the velocity
    /// range (1e-10 tolerance). Audio thread; never allocates, never waits.
    void ProcessNote(YMIDINoteEvent& event) override;
    /// Restarts the owner's cycle. Audio thread; never allocates, never waits.
    virtual void Trigger() = 0;

    /// Stores the settings as attributes of the context's node ("Enabled", "NoteOn",
    /// "NoteOnOnlyFirst", "NoteOff", "NoteOffOnlyLast", "MinVelocity", "MaxVelocity", "Channel",
    /// "MinNote", "MaxNote", "Phase", "SingleShot", "SingleShotReset"), each written only when it
    /// differs from its default; loading gives absent keys their defaults.
    void StoreTrigger(const YStoreContext& context);
    /// Puts every setting back to its default.
    void ResetTrigger() noexcept;

    /// Where a single-shot cycle stops: 1.0 (the start of the next cycle) with single-shot reset,
    /// else 8191/8192, the last point of the owner's 8192-point cycle.
    double GetSingleShotEndPhase() const noexcept { return m_singleShotReset ? 1.0 : 0.9998779296875; }
    /// Enabled with single shot: the owner's phase stops at the end phase instead of wrapping.
    bool IsSingleShot() const noexcept { return m_triggerEnabled && m_singleShot; }

    bool m_noteOn = true;
    bool m_noteOnOnlyFirst = false;
    bool m_noteOff = false;
    bool m_noteOffOnlyLast = false;
    double m_minVelocity = 0.0;
    double m_maxVelocity = 1.0;
    int32_t m_minNote = 0;
    int32_t m_maxNote = 127;
    int32_t m_channel = 0;
    double m_triggerPhase = 0.0;
    bool m_triggerEnabled = false;
    bool m_singleShot = false;
    bool m_singleShotReset = true;
};

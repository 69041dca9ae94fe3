#pragma once

#include "foundation/containers/YArray.h"
#include "midi/arp/YArpMatrices.h"
#include "midi/processor/YMIDINoteEvent.h"
#include "midi/processor/YMIDIProcessorBase.h"
#include "parameters/base/YParameterEventArgs.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/values/YValueTempo.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>

class YMIDISectionHost;
struct YStoreContext;

/// The arpeggiator section of a plug-in ("ARP"): eleven parameters, four stored options, up to 64
/// banks of step matrices, the table of held notes and the sequencer that turns them into notes
/// on the musical clock of the host, or on its own tempo.
///
/// Notes reach it through its own MIDI node (this object: its note handler counts the held keys);
/// every note it generates goes to the plug-in's MIDI node (its children, its own note handling)
/// and to the host as MIDI output.
class YArp : public YMIDIProcessorBase, public YEventListener
{
public:
    /// Number of banks of step matrices.
    static constexpr int32_t kBankCount = 64;
    /// Most step passes of one block: a far jump of the clock never holds up the audio thread.
    static constexpr int32_t kMaxStepPasses = 1000;
    /// The random state of a reset sequencer.
    static constexpr uint64_t kRandomSeed = 235342;

    /// The section with its parameters, options and bank 1, reset; owner gets the notes.
    explicit YArp(YMIDISectionHost* owner);
    ~YArp() override;

    /// Names, ranges, defaults and flags of the parameters; the options' defaults; bank 1 with
    /// default matrices; then `Reset`.
    void DefineParameters();
    /// Adds the eleven parameters to the host list in definition order under "Arpeggiator", each
    /// numbered with the larger of its own number and the given one.
    void AddParameters(int32_t number);
    /// The sequencer back to its start: positions -10, no held notes (velocities 1), step 0,
    /// generator counters 0, no pending note-offs (their storage kept), the MIDI node reset and
    /// the random state 235342. Banks, parameters and options stay.
    void Reset() override;
    /// The note handler of its MIDI node: counts held keys (with Hold, a note-on toggles a latch).
    void ProcessNote(YMIDINoteEvent& event) override;
    /// Advances the sequencer by n samples: delivers the due note-offs and every step that starts
    /// within the block. Switched off, it only delivers every pending note-off at offset 0.
    /// Never throws. Audio thread; never allocates once its pending note-offs have grown to their
    /// most and its banks exist, never waits except for the MIDI node's lock.
    void Process(int32_t n);
    /// A key release the plug-in handled while the arpeggiator is off: counted here too, so a
    /// key released meanwhile is no longer held when it is switched on (other events are
    /// ignored). Audio thread; never allocates.
    void ProcessRelease(const YMIDINoteEvent& event);
    /// Saves or loads the "Arp" element of the context; storeEnabled includes the Enabled switch.
    void Store(const YStoreContext& context, bool storeEnabled);

    /// The matrices of a bank 1..64, or null when it was never used.
    YArpMatrices* GetBank(int32_t bank) const noexcept;
    /// The matrices of a bank 1..64, allocated with defaults on first use.
    YArpMatrices& EnsureBank(int32_t bank);
    /// Held keys of a note (0..127).
    int32_t GetHeldCount(int32_t note) const noexcept { return note >= 0 && note < 128 ? m_heldCount[note] : 0; }
    /// Note-offs waiting for later blocks.
    int32_t GetPendingCount() const noexcept { return m_pendingEvents.Count(); }
    int32_t GetStepIndex() const noexcept { return m_stepIndex; }

    YParameterSwitch m_enabledParameter;
    YParameterInt m_steps;
    YParameterChoice m_rate;
    YParameterInt m_octaves;
    YParameterPercents m_noteLength;
    YParameterPercents m_shuffle;
    YParameterInt m_sequenceLength;
    YParameterChoice m_channel;
    YParameterInt m_bank;
    /// "Off" at its minimum: the host's tempo drives the arpeggiator.
    YParameterDoubleKind<YValueTempoZeroText> m_tempo;
    YParameterSwitch m_hold;

    uint8_t m_monophonic = 0;
    uint8_t m_ignoreVelocity = 1;
    uint8_t m_noteLength8 = 0;
    uint8_t m_autoReset = 1;

    /// Posted after a block in which a step was reached, folded into the one still waiting.
    YEvent<YEventArgs> m_stepEvent;

private:
    void OnEnabledChanged(const YParameterEventArgs&);
    void Deliver(YMIDINoteEvent& event);
    /// Delivers every pending note-off at offset 0 and empties the queue (its storage kept).
    void DeliverPending();
    uint32_t NextRandom() noexcept;
    void ProcessSteps(int32_t n);

    YMIDISectionHost* m_owner;
    uint8_t m_enabledSeen = 0;
    double m_blockPosition = -10.0;
    double m_nextStepPosition = -10.0;
    int32_t m_stepIndex = 0;
    int32_t m_generatorCounters[6] = {};
    uint8_t m_notesChanged = 0;
    YArray<YMIDINoteEvent> m_pendingEvents;
    std::unique_ptr<YArpMatrices> m_banks[kBankCount];
    int32_t m_heldCount[128] = {};
    double m_heldVelocity[128] = {};
    uint64_t m_randomState = kRandomSeed;
};

#pragma once

#include "generators/generator/YSignalGenerator.h"
#include "midi/processor/YMIDIProcessorBase.h"
#include "modulation/links/YPluginSectionBase.h"
#include "modulation/modulators/YLFOEnvelope.h"
#include "modulation/modulators/YLFOFollower.h"
#include "modulation/modulators/YLFOPitch.h"
#include "modulation/modulators/YLFORandom.h"
#include "modulation/modulators/YSyncPanel.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/values/YValueFrequencyFourthRoot.h"

#include <cstdint>

class YModulatorPhaseSync;
struct YStoreContext;

/// One modulator of a plug-in (or of an effect module): a modulation source that produces one
/// bipolar value per sub-block and moves the parameters linked to it. The plug-in creates its
/// modulators with its sections and feeds them MIDI through their MIDI-processor part.
///
/// The value of a block is the modulator's LFO: the shape table of its signal generator read at
/// the phase, which advances at Frequency (or at the host tempo while its sync panel is on, and
/// in step with its phase-sync group). Modes "Envelope" and "Pitch" need the plug-in's audio
/// analysis; without it they fall back to "Normal" at the first block. "MIDI Envelope" holds the
/// value of an envelope that no note started. "Random" gives a smoothed
/// or stepped random value that repeats with the song position. Each enabled link maps the value
/// with the modulator form of the link (bipolar, no expression); with EachTargetDifferent in
/// "Random" every link receives a value of its own (64 at most, repeating).
///
/// With RestoreWhenDisabled, switching the modulator on remembers every target's normalised value
/// in its link's ValueBackup, and switching it off gives the targets those values back.
///
/// Threads: ProcessBlock runs on the audio thread under the plug-in's processing lock; the target
/// update only tries the section lock, which link-list edits and the restore take.
class YLFO : public YPluginSectionBase, public YMIDIProcessorBase
{
public:
    /// Modes (the stored "Mode").
    enum Mode : int32_t
    {
        kNormal = 0,
        kEnvelope = 1,
        kMIDIEnvelope = 2,
        kRandom = 3,
        kPitch = 4
    };
    /// Mode texts, in mode order.
    static const char* const kModeNames[5];
    /// Transient detection texts (TransientMode).
    static const char* const kTransientModeNames[4];
    /// The frequency range of the LFO rate, in hertz.
    static constexpr double kMinFrequency = 0.001;
    static constexpr double kMaxFrequency = 100.0;
    /// Values a per-target random modulator produces at most.
    static constexpr int32_t kMaxTargetValues = 64;
    /// Parameter-id base of a modulator beyond the plug-in's host-published ones.
    static constexpr int32_t kUnpublishedIdBase = 90000;
    /// Phase-sync groups of a plug-in.
    static constexpr int32_t kPhaseSyncGroups = 4;

    /// A modulator of the plug-in (not owned; may be null for a modulator on its own), switched
    /// off, in mode "Normal" at 1 Hz, without links.
    explicit YLFO(YParameterLinkHost* plugin);
    ~YLFO() override;
    YLFO(const YLFO&) = delete;
    YLFO& operator=(const YLFO&) = delete;

    /// Deletes every link and returns every setting of every mode to its definition; the run-time
    /// state restarts.
    void DefineValues();
    /// Binds the parameter blocks once the plug-in has created the modulator: the ADSR block of mode
    /// "MIDI Envelope" with its full set of parameters.
    void InitializeParameterBlocks();
    /// Deletes every link and returns the settings to their definitions; run on load when the
    /// modulator's element is absent.
    void Clear() override;

    /// Sets the position in the plug-in's list and the id base of its host parameters.
    void SetIndex(int32_t index, int32_t idBase) noexcept
    {
        m_index = index;
        m_parameterIdBase = idBase;
    }
    int32_t GetIndex() const noexcept { return m_index; }
    int32_t GetParameterIdBase() const noexcept { return m_parameterIdBase; }
    /// The plug-in's phase-sync group records (kPhaseSyncGroups of them; not owned), or null.
    void SetPhaseSyncGroups(YModulatorPhaseSync* groups) noexcept { m_phaseSyncGroups = groups; }
    /// The host transport of the coming blocks: tempo in beats per minute (negative: unknown),
    /// position in quarter notes (negative: unknown) and whether the host plays.
    void SetTransport(double tempo, double positionQuarters, bool playing) noexcept
    {
        m_tempo = tempo;
        m_positionQuarters = positionQuarters;
        m_playing = playing;
    }

    /// Set-up for a new processing rate: the phase restarts at 1.0 (the start of the curve), the
    /// held and true-random values are drawn anew, and the envelope of mode "MIDI Envelope" takes
    /// the rate and the plug-in's lock and lays its stages out.
    void Setup(double sampleRate);
    /// Runs the modulator for a sub-block of frames samples and applies it to its targets; with
    /// null inputs and 0 frames (after Setup) the targets are set from the current state and the
    /// phase does not move. While the section lock is busy the targets keep their values.
    /// Audio thread; never allocates, never waits.
    void ProcessBlock(float** channels, int32_t frames, int32_t channelCount);
    /// The note handler of the modulator's MIDI part: while the modulator is on, a note-on in
    /// mode "Random" with "Change on MIDI note" draws the held random value anew.
    /// Audio thread; never allocates, never waits.
    void ProcessNote(YMIDINoteEvent& note) override;
    /// The held random value of "Change on MIDI note", 0..1.
    double GetHeldRandom() const noexcept { return m_heldRandom; }
    /// Editor-side update of the modulator's displays: the generator's editor is told to redraw
    /// the curve position. GUI thread.
    void ProcessUpdate();
    /// Switched on and driving at least one link.
    bool IsActive() const noexcept { return IsEnabled() && GetLinkCount() > 0; }
    bool IsEnabled() const noexcept { return m_enabled.IsOn(); }

    /// The settings pass of element "LFO" + index.
    void StoreSettings(const YStoreContext& context);
    /// The parameters pass of the same element: "Enabled", the "ParameterListPreset" child (removed
    /// again when it stays empty) and the links, each with its "ValueBackup" (written when it is
    /// not -1; absent loads as -1).
    void StoreParameters(const YStoreContext& context);
    /// Whether the modulator gets an element when saving: at least one enabled link.
    bool IsStored();

    // ---- members ----------------------------------------------------------------------------

    YParameterSwitch& Enabled() noexcept { return m_enabled; }
    YParameterDouble& Frequency() noexcept { return m_frequency; }
    YSignalGenerator& Generator() noexcept { return m_generator; }
    YSyncPanel& Sync() noexcept { return m_sync; }
    YParameterSwitch& MIDIResetParameter() noexcept { return m_midiResetParameter; }

    int32_t GetMode() const noexcept { return m_mode; }
    void SetMode(int32_t mode) noexcept { m_mode = mode >= kNormal && mode <= kPitch ? mode : kNormal; }
    double GetPhase() const noexcept { return m_phase; }
    void SetPhase(double phase) noexcept { m_phase = phase; }
    /// Cycles per sample of the last block.
    double GetSpeed() const noexcept { return m_speed; }
    /// The output of the last block, nominally -1..1.
    double GetOutput() const noexcept { return m_output; }
    /// The generator's display position of the last block, 0..1.
    double GetDisplayPosition() const noexcept { return m_displayPosition; }

    bool m_restoreWhenDisabled = false;
    int32_t m_phaseSyncGroup = 0;
    bool m_parameterRangesEnabled = false;

    /// 1-based number of the plug-in's feedback record the follower analyses; 0 for none.
    int32_t m_feedbackChannel = 0;
    /// "Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)".
    int32_t m_transientMode = 0;
    /// Restart with the arpeggiator.
    bool m_arpReset = false;

    /// The settings of the modes "Envelope", "MIDI Envelope", "Random" and "Pitch"; every mode keeps
    /// its settings while another one is in use.
    YLFOFollower& Follower() noexcept { return m_follower; }
    YLFOEnvelope& Envelope() noexcept { return m_envelope; }
    YLFORandom& Random() noexcept { return m_random; }
    YLFOPitch& Pitch() noexcept { return m_pitch; }

    YParameterSwitch& SideChain() noexcept { return m_sideChain; }
    YParameterPercents& PitchModulation() noexcept { return m_pitchModulation; }
    YParameterPercents& TransientModulation() noexcept { return m_transientModulation; }
    /// Set when a detector setting of mode "Envelope" (respectively "MIDI Envelope") changed; the
    /// block processing prepares its detector again and clears it.
    bool IsFollowerPreparePending() const noexcept { return m_followerPreparePending; }
    bool IsEnvelopePreparePending() const noexcept { return m_envelopePreparePending; }
    void ClearPreparePending() noexcept { m_followerPreparePending = m_envelopePreparePending = false; }

    /// The LFO curve at a position x >= 0 in cycles, interpolated in single precision.
    /// Audio thread; never allocates, never waits.
    double ShapeAt(double x) const noexcept;
    /// The random hash of the random mode: 16 bits of a 64-bit mix, scaled to 0..1.
    static double Hash(uint64_t x) noexcept;

private:
    void OnEnabledChanged(const YParameterEventArgs&);
    void OnFollowerSettingChanged(const YParameterEventArgs&);
    void OnEnvelopeSettingChanged(const YParameterEventArgs&);
    /// The values of mode "Random" (count of them) before the LFO mix; the phase is the one
    /// before this block's advance.
    void RandomValues(double* values, int32_t count, int32_t frames, double phase);
    /// A unipolar value of a mode as a bipolar one: through the LFO curve with projection, else
    /// 2u - 1 (at most 1).
    double Project(double u, bool project, double phaseShift, double intervalSize) const noexcept;
    void StoreValueBackups(const YStoreContext& context);

    YParameterSwitch m_enabled;
    YSignalGenerator m_generator;
    YParameterDoubleKind<YValueFrequencyFourthRoot> m_frequency;
    YParameterSwitch m_sideChain;
    YLFOFollower m_follower;
    YLFOEnvelope m_envelope;
    YLFORandom m_random;
    YLFOPitch m_pitch;
    YParameterPercents m_pitchModulation;
    YParameterPercents m_transientModulation;
    YSyncPanel m_sync;
    YParameterSwitch m_midiResetParameter;
    int32_t m_mode = kNormal;
    int32_t m_index = 0;
    int32_t m_parameterIdBase = 0;
    YModulatorPhaseSync* m_phaseSyncGroups = nullptr;

    double m_sampleRate = 44100.0;
    double m_tempo = -1.0;
    double m_positionQuarters = -1.0;
    bool m_playing = false;

    double m_phase = 1.0;
    double m_speed = 0.0;
    double m_output = 0.0;
    double m_displayPosition = 0.0;
    bool m_enabledWasOn = false;
    double m_randomFreePosition = 0.0;
    uint64_t m_randomStep = 0;
    uint64_t m_randomSeeds[4] = {0, 0, 0, 0};
    double m_heldRandom = 0.0;
    bool m_followerPreparePending = false;
    bool m_envelopePreparePending = false;
};

#pragma once

#include "generators/generator/YSignalGenerator.h"
#include "midi/processor/YMIDITrigger.h"
#include "modulation/links/YPluginSectionBase.h"
#include "modulation/modulators/YLFOEnvelope.h"
#include "modulation/modulators/YLFOFollower.h"
#include "modulation/modulators/YLFOFollowerEngine.h"
#include "modulation/modulators/YLFOPitch.h"
#include "modulation/modulators/YLFORandom.h"
#include "modulation/modulators/YModulatorPhaseSync.h"
#include "modulation/modulators/YSyncPanel.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/values/YValueFrequencyFourthRoot.h"

#include <cstdint>
#include <limits>
#include <memory>

class YPitchDetector;
struct YStoreContext;

/// One modulator of a plug-in (or of an effect module): a modulation source that produces one
/// bipolar value per sub-block and moves the parameters linked to it. The plug-in creates its
/// modulators with its sections and feeds them MIDI through their MIDI node, which is also their
/// (re)trigger: a note that passes its tests moves the phase to the trigger's phase.
///
/// Every block reads the LFO, the shape table of the signal generator at the phase, which advances
/// at Frequency (or at the host tempo while the sync panel is on, and in step with the phase-sync
/// group). The mode then gives the output: "Normal" the LFO; "Envelope" the level of the input (or
/// side chain) through the follower engine, mapped between LevelMin and LevelMax; "MIDI Envelope"
/// the ADSR started by notes, by the input level or by the Trigger switch; "Random" a smoothed or
/// stepped random value that repeats with the song position; "Pitch" the detected pitch of the input
/// mapped over a frequency window. The mode's value is mixed with the LFO by its "LFO modulation".
/// A plug-in without audio analysis turns "Envelope" and "Pitch" into "Normal" at the first block.
/// Each enabled link maps the value with the modulator form of the link (bipolar, no expression);
/// with EachTargetDifferent in "Random" every link receives a value of its own (64 at most,
/// repeating).
///
/// With RestoreWhenDisabled, switching the modulator on remembers every target's normalised value
/// in its link's ValueBackup, and switching it off gives the targets those values back.
///
/// Threads: ProcessBlock and the note handler run on the audio thread under the plug-in's
/// processing lock and never wait for a lock that the editor or a load may hold: the target update
/// only tries the section lock, which link-list edits and the restore take, and a busy lock keeps
/// the targets where they are for that block; a changed curve is rendered only when the
/// generator's lock is free (else the block reads the previous table); the ADSR's layout only
/// tries the plug-in's lock. While the targets are updated the plug-in's block-update mark is set,
/// so the owners they reach (macro controls, a modulator's switch and its restore) only try theirs.
class YLFO : public YPluginSectionBase, public YMIDITrigger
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
    /// Input channels a modulator analyses at most.
    static constexpr int32_t kMaxAnalysedChannels = 32;
    /// Decibels to amplitude factor (exp(dB x this)) and back (ln(x) x the other).
    static constexpr double kDecibelToAmplitude = 0.11512925464970228;
    static constexpr double kAmplitudeToDecibel = 8.685889638065037;
    /// Parameter-id base of a modulator beyond the plug-in's host-published ones.
    static constexpr int32_t kUnpublishedIdBase = 90000;
    /// Phase-sync groups of a plug-in.
    static constexpr int32_t kPhaseSyncGroups = YModulatorPhaseSyncGroups::kCount;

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
    /// The plug-in's phase-sync groups (not owned), or null.
    void SetPhaseSyncGroups(YModulatorPhaseSyncGroups* groups) noexcept { m_phaseSyncGroups = groups; }
    /// The host transport of the coming blocks: tempo in beats per minute (negative: unknown),
    /// position in quarter notes (negative: unknown) and whether the host plays.
    void SetTransport(double tempo, double positionQuarters, bool playing) noexcept
    {
        m_tempo = tempo;
        m_positionQuarters = positionQuarters;
        m_playing = playing;
    }

    /// Set-up for a new processing rate and channel count: the phase restarts at 1.0 (the start of
    /// the curve), the follower and envelope values and the gate at 0; with audio analysis the
    /// follower engine is set up (created first when the mode needs one) and prepared, and the pitch
    /// detector is sized for the rate; the envelope of mode "MIDI Envelope" takes the rate and the
    /// plug-in's lock, restarts and lays its stages out; the held and true-random values are drawn
    /// anew. Allocates.
    void Setup(double sampleRate, int32_t channelCount = 2);
    /// Runs the modulator for a sub-block of frames samples of the plug-in's input channels (the side
    /// chain's follow the main input's slots) and applies it to its targets; with null inputs and 0
    /// frames (after Setup) the targets are set from the current state and the phase does not move.
    /// While the section lock is busy the targets keep their values.
    /// Audio thread; never allocates (but for the follower engine a mode needs first, and the
    /// detector sizes a settings change asks for), never waits.
    void ProcessBlock(float** channels, int32_t frames, int32_t channelCount);
    /// The note handler of the modulator's MIDI node, while the modulator is on: the (re)trigger
    /// test (a pass moves the phase); in mode "Random" with "Change on MIDI note" a note-on draws the
    /// held random value anew; in mode "MIDI Envelope" with trigger source "MIDI" a note within the
    /// channel and note range applies ActionOn or ActionOff at its offset, the "single" actions
    /// counting notes and "Start legato" waiting for a second held note.
    /// Audio thread; never allocates, never waits.
    void ProcessNote(YMIDINoteEvent& note) override;
    /// The (re)trigger: the phase moves to the trigger's phase. Audio thread.
    void Trigger() override;
    /// Applies ActionOn (on) or ActionOff at the start of the block, without the "single" and
    /// "legato" conditions. Audio thread; never allocates, never waits.
    void ApplyEnvelopeAction(bool on);
    /// Copies the active mode's detector settings into the follower engine and prepares it ("MIDI
    /// Envelope" uses the envelope's detector times and no delay). Only with audio analysis; creates
    /// the engine when missing, except in modes "Normal" and "Random". May allocate.
    void PrepareFollowerEngine();
    /// The detector: the channels band-passed, their mean (or, with maximize, each sum compared to
    /// the follower's Threshold), pitch and transient modulation blended in, the follower and its
    /// delay; FollowerValue takes the last level and the levels of the block are returned. direct
    /// gives FollowerValue the centre of the block's minimum and maximum and returns null, as does
    /// a block of 0 frames. Audio thread; never allocates, never waits.
    const float* AnalyzeInput(float* const* channels, int32_t frames, int32_t channelCount, bool direct,
                              double bandPassMin, double bandPassMax, double bandPassQ, bool maximize);
    /// The modulator value of the detected pitch of the first channel: 0..1 linear in hertz over the
    /// pitch window when unipolar, else -1..1 logarithmic in hertz; with no pitch found (below 20 Hz)
    /// the last value. The detector is created when missing and sized by FFT size and rate.
    /// Audio thread; never allocates once the detector exists at its size, never waits.
    double DetectPitch(float* const* channels, int32_t frames, bool unipolar);
    /// The held random value of "Change on MIDI note", 0..1.
    double GetHeldRandom() const noexcept { return m_heldRandom; }
    /// Mode "Envelope": the follower's level of the last block as converted to 0..1.
    double GetFollowerValue() const noexcept { return m_followerValue; }
    /// Mode "MIDI Envelope": the envelope's level of the last block, 0..1.
    double GetEnvelopeValue() const noexcept { return m_envelopeValue; }
    /// Mode "MIDI Envelope": the audio gate (1 open) or the count of held "single" notes.
    int32_t GetGate() const noexcept { return m_gate; }
    /// The last pitch value found (0 after set-up).
    double GetLastPitchValue() const noexcept { return m_lastPitchValue; }
    /// The follower engine, once a mode created it.
    YLFOFollowerEngine* GetFollowerEngine() noexcept { return m_followerEngine.get(); }
    /// The pitch detector, once mode "Pitch" or pitch modulation created it.
    YPitchDetector* GetPitchDetector() noexcept { return m_pitchDetector.get(); }
    /// Editor-side update of the modulator's displays: the follower's and the envelope's time
    /// graphs update, and the generator's editor is told to redraw the curve position; a failure
    /// ends the update quietly. GUI thread.
    void ProcessUpdate();
    /// Switched on and driving at least one link.
    bool IsActive() const noexcept { return IsEnabled() && GetLinkCount() > 0; }
    bool IsEnabled() const noexcept { return m_enabled.IsOn(); }

    /// The settings pass of element "LFO" + index: "Frequency", "RestoreWhenDisabled",
    /// "PhaseSyncGroup", "Mode" (and "SideChain" at audio level 2), the "MIDIReset" element with the
    /// (re)trigger and "ArpReset", then with audio analysis "Envelope" (an older "Enabled" there
    /// gives the mode) and the transient keys, the envelope's elements, "Random", "Pitch", "Sync"
    /// and "ParameterRangesEnabled". Only the current mode's section is written; a load resets the
    /// sections of the other modes.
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
    /// The follower engine, created when missing. Allocates the first time.
    YLFOFollowerEngine& Engine();
    /// FollowerValue from a raw level to 0..1 by FollowerMode between LevelMin and LevelMax.
    void ConvertFollowerValue() noexcept;
    /// The mode "Envelope" step of a block: the output from the last block's level, then the
    /// detector over this block's channels.
    double FollowerStep(float* const* channels, int32_t frames, int32_t channelCount, double lfo);
    /// The mode "MIDI Envelope" step of a block: the audio gate over the analysed frames (none
    /// without audio analysis), the envelope advanced by the block's frames.
    double EnvelopeStep(float* const* channels, int32_t frames, int32_t channelCount, int32_t blockFrames, double lfo);
    /// The audio trigger of mode "MIDI Envelope": opens above ThresholdOn, closes below ThresholdOff.
    void AudioGate(float* const* channels, int32_t frames, int32_t channelCount);
    /// Feeds a level display's threshold trace (the output as 0..1) and detector trace (the first
    /// analysed channel) while their graph records them. Audio thread; never allocates.
    void FeedTraces(YLFOLevelSource& threshold, YLFOLevelSource& detector, float* const* channels, int32_t frames,
                    int32_t channelCount, double output) noexcept;
    /// Pitch and transient modulation of the detector signal s; true when transients were blended.
    bool ApplyPitchAndTransients(float* const* channels, int32_t frames, float* s);
    /// A unipolar value of a mode as a bipolar one: through the LFO curve with projection, else
    /// 2u - 1 (at most 1).
    double Project(double u, bool project, double phaseShift, double intervalSize) const noexcept;
    /// A modulator's link is stored with its value backup.
    void StoreLink(YParameterLink& link, const YStoreContext& context) override;
    /// The settings pass's "Envelope" element, the transient keys and the follower engine's
    /// "Advanced" settings (with audio analysis only).
    void StoreAnalysis(const YStoreContext& context);
    /// The settings pass's "MIDIEnvelope" and "AudioEnvelope" elements.
    void StoreEnvelope(const YStoreContext& context, int32_t audioLevel);
    /// The settings pass's "Pitch" element (with audio analysis only).
    void StorePitch(const YStoreContext& context);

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
    YModulatorPhaseSyncGroups* m_phaseSyncGroups = nullptr;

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
    /// The smooth random's curve between the hashes of four seeds: the linear and the Catmull-Rom
    /// terms that depend on the seeds alone.
    struct RandomCurve
    {
        uint64_t seeds[4] = {0, 0, 0, 0};
        double start = 0.0;
        double rise = 0.0;
        double slope = 0.0;
        double bend = 0.0;
        double twist = 0.0;
        bool made = false;

        static RandomCurve Through(uint64_t a, uint64_t b, uint64_t c, uint64_t d) noexcept;
        bool Holds(uint64_t a, uint64_t b, uint64_t c, uint64_t d) const noexcept
        {
            return made && seeds[0] == a && seeds[1] == b && seeds[2] == c && seeds[3] == d;
        }
        /// The point at w between the second and third hash, smoothness of the way from the line
        /// to the Catmull-Rom curve, at least 0.
        double At(double w, double smoothness) const noexcept;
    };
    /// The first target's curve, kept while its seeds stay (a step of the random lasts many blocks).
    RandomCurve m_randomCurve;
    /// 2 to the power of the random speed it was computed for (NaN: none yet).
    double m_randomScaleSpeed = std::numeric_limits<double>::quiet_NaN();
    double m_randomScale = 1.0;
    double m_heldRandom = 0.0;
    bool m_followerPreparePending = false;
    bool m_envelopePreparePending = false;

    int32_t m_channelCount = 2;
    double m_followerValue = 0.0;
    double m_envelopeValue = 0.0;
    bool m_resetParameterWasOn = false;
    int32_t m_gate = 0;
    bool m_triggerWasOn = false;
    std::unique_ptr<YLFOFollowerEngine> m_followerEngine;
    std::unique_ptr<YPitchDetector> m_pitchDetector;
    double m_pitchSampleRate = 0.0;
    double m_lastPitchValue = 0.0;
    double m_pitchOverlap = 0.5;
    double m_pitchStabilization = -1.0;
    double m_pitchSpeed = -1.0;
    /// The auto-tune follower: its settings and the note it has reached (-1 before the first pitch).
    double m_autoTuneSpeed = -1.0;
    double m_autoTuneDepth = -1.0;
    double m_autoTuneCoefficient = 0.0;
    double m_autoTuneNote = -1.0;
};

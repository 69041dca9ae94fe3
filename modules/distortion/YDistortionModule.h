#pragma once

#include "dsp/delay/YMovingAverage.h"
#include "dsp/dynamics/YCompressorCore.h"
#include "foundation/containers/YFloatArray.h"
#include "foundation/containers/YSmallArray.h"
#include "modules/distortion/YDistortionState.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDecibelRamped.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterGainSqrt.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterRatio.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/classes/YParameterTimeMs.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/engine/YSetupAsideSlot.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

struct YStateSubRecord;

/// The chain's saturator ("Saturator"): an input gain, an optional compander around the
/// saturation (a compressor steadies the level before the shaper and its gain is undone after
/// it), a wave shaper with nine shapes, an even-harmonics amount and a dry/wet mix, a hard clipper
/// after the saturation or at the end, a generator of the 2nd to 5th harmonics and an output gain.
/// Besides audio it hands its parent a gain-reduction signal per channel (output level over input
/// level, each averaged over 100 ms) and keeps a smoothed level for its curve display.
///
/// Where it runs decides its parameter set once, when it defines its parameters: as a plain
/// module (every parameter, keys "Gain" and "HGain") or as a band of the multiband form. Every
/// setting is a parameter; the module stores nothing of its own. No latency, no tail.
class YDistortionModule : public YAudioPlugin
{
public:
    /// The fixed plug-in name of the module (its class-name field), of its multiband form, and the
    /// internal name written into two further name fields.
    static const char* const kPluginName;
    static const char* const kMultibandPluginName;
    static const char* const kInternalName;
    /// Number of "Mode" items: the nine shapes and "Disabled".
    static constexpr int32_t kModeCount = 10;

    explicit YDistortionModule(const YPluginCreationRecord& record);
    ~YDistortionModule() override;

    /// The registry's factory: a new distortion with the module flag set; the caller owns it.
    static YAudioPlugin* Create(const YPluginCreationRecord& record);

    /// The core's parameters, the variant decision, then the module's parameters in their order.
    void DefineParameters() override;
    /// The shaper's shape and the compander's detector from the parameters, at the processing
    /// rate. Audio thread (or set-up); never allocates once set up, never waits.
    void UpdateParameters() override;
    /// The level averages, the detector records and the block scratch for the channel count, the
    /// processing rate and the block size. Under the processing and event locks; allocates.
    void SetupChannels() override;
    /// The level averages of the set-up ahead, reserved apart from the blocks for 100 ms at its
    /// rate and started from silence, which SetupChannels takes in one swap when its channels and
    /// length are these.
    void PrepareSetupAside(const SetupAhead& ahead) override;
    /// Frees the averages the set-up gave up, or those it did not take.
    void ReleaseSetupAside() override;
    /// The chain on the module's own state, then the output gain. Audio thread; never allocates,
    /// never waits.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override;
    /// No tail: 0.
    int32_t GetTailLength() override { return 0; }

    // ---- the state road: a plug-in that hosts the module's chain runs it against records of
    // its own (one per voice, say), each with a processing state of its own.

    /// Bytes of the module's sub-record: the head and a processing state. With a record, lays
    /// it out and sizes its state for the current set-up. Main thread, under the module's locks;
    /// allocates.
    int32_t StateSize(void* record) override;
    /// A run of the record begins: its state starts over (shaper memories, compander followers)
    /// and takes the compander's settings; always takes part. Never allocates once laid out.
    bool StateBegin(const YMIDINoteEvent& note, void* record) override;
    /// The parameters current, and every modulated input gain, "Dry/Wet" and output gain set to
    /// run through the next block from the value the previous block ended on.
    /// Audio thread; never allocates, never waits.
    void UpdateIfChanged() override;
    /// Nothing to update while the parameters-changed bit is clear and none of those three is
    /// modulated.
    bool IsUpdateIdle() const noexcept override;
    /// One block of a record: the stages of the module's own blocks on the record's state, so
    /// that an unmodulated setting gives the same samples as the module's own road. A modulated
    /// input gain is applied per sample before the chain, a modulated output gain after it, and
    /// a modulated "Dry/Wet" mixes the unprocessed input in at the end. No gain-reduction signal
    /// and no level display. Always 0 (processed). Audio thread; never allocates, never waits.
    int32_t ProcessVoice(double value, void* record, float** inputs, float** outputs, int32_t frames,
                         bool ownBuffers) override;

    /// How a block runs the chain: whether it reports the gain reduction and the level (the
    /// module's own road), whether the input gain and the dry/wet are applied around the chain
    /// instead of inside it, and whether the inputs are known to hold no infinite or NaN sample
    /// (another module's clamped output), so that the shaper may read them where they are.
    struct ChainRoad
    {
        bool reports;
        bool gainOutside;
        bool mixOutside;
        bool finiteInput = false;
    };

    /// The stages of one block on a state: input gain and compander in, shaper with even
    /// harmonics and dry/wet, clipper, harmonics generator, compander out, gain-reduction signal,
    /// clipper at the end. inputs and outputs hold the module's active channels (the same blocks
    /// for in-place processing); frames is at most the set-up's block size. Infinite and NaN
    /// input samples are taken as silence. Audio thread; never allocates, never waits.
    void ProcessChain(YDistortionState& state, float** inputs, float** outputs, int32_t frames) noexcept
    {
        ProcessChain(state, inputs, outputs, frames, ChainRoad{true, false, false});
    }
    /// The chain on the road given. Returns the largest magnitude of a stereo pair of outputs
    /// whose last writer clamped them to full scale (NaN as 0) and measured them; otherwise -1.
    float ProcessChain(YDistortionState& state, float** inputs, float** outputs, int32_t frames,
                       ChainRoad road) noexcept;

    /// Whether the class-name field equals name (accent-insensitive, the whole text).
    bool HasClassName(const YString& name) const;
    /// The smoothed level the curve display marks (0 until an editor is open or a display is
    /// attached). Any thread.
    const std::atomic<double>& SmoothedLevel() const noexcept { return m_smoothedLevel; }
    /// A curve display shows the module (on) or no longer does (off): while one does, the blocks
    /// keep the smoothed level even without the module's own editor. Any thread.
    void AttachDisplay(bool on) noexcept { m_displays.fetch_add(on ? 1 : -1, std::memory_order_relaxed); }
    /// The gain range R of the gains (24 dB, or 48 dB with the extended-gain option).
    double GainRange() const noexcept { return m_gainRange; }

    // Variant of the module, decided by DefineParameters.
    bool m_plain = false;
    bool m_inMultiband = false;
    bool m_levelDisplay = false;
    bool m_clipSwitches = false;
    bool m_companderAvailable = false;
    bool m_currentKeys = false;

    // Parameters, in the order of their creation.
    YParameterDecibelRamped m_inputGain{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDecibelRamped m_outputGain{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterPercents m_dryWet{YValueReference<double>(1.0), 0.0, 1.0};
    YParameterGainSqrt m_threshold{YValueReference<double>(1e-40), 1e-40, 1.0};
    YParameterPercents m_evenHarmonics{YValueReference<double>(0.5), 0.0, 5.0};
    YParameterChoice m_mode;
    YParameterBool m_clip;
    YParameterBool m_clipAtEnd;
    YParameterBool m_antialiasing;
    YParameterSwitch m_harmonics;
    YParameterDouble m_harmonicsGain{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterPercents m_harmonicAmounts[4];
    YParameterSwitch m_compander;
    YParameterPercents m_companderDryWet{YValueReference<double>(1.0), 0.0, 1.0};
    YParameterDouble m_companderOutput{YValueReference<double>(0.0), -20.0, 20.0};
    YParameterGainSqrt m_companderThreshold{YValueReference<double>(0.1), 0.01, 1.0};
    YParameterRatio m_companderRatio{YValueReference<double>(20.0), 1.0, 20.0};
    YParameterTimeMs m_companderAttack{YValueReference<double>(0.01), 0.0, 1.0};
    YParameterTimeMs m_companderRelease{YValueReference<double>(0.1), 0.001, 10.0};

private:
    /// The compander's settings and curve from its parameters, applied to the detector and every
    /// channel record of the own state.
    void UpdateCompander();
    /// Whether the extended-gain option reaches this module.
    bool HasExtendedGain();
    /// The sizes a state's compander records are reserved for: the set-up's block and rate.
    YCompressorLimits CompanderLimits() const noexcept;
    /// Sizes and restarts a state for the module's channels, with the compander's settings at once
    /// (applyNow), else from its first block (a record laid out beside the blocks, which may be
    /// moving them).
    void PrepareState(YDistortionState& state, bool applyNow = true);
    /// Binds a state's compander records to the detector's settings when they changed since.
    void ApplyCompander(YDistortionState& state) noexcept;
    /// The processing state in a sub-record the module laid out.
    static YDistortionState& StateOf(YStateSubRecord& record) noexcept;
    /// Whether the first n channels' input and output averages have one length (not 0) and one
    /// position, so that they take their runs together.
    bool AveragesInStep(int32_t n) const noexcept;
    /// The gain-reduction levels of n channels from the input levels in the level scratch and the
    /// outputs, through averages in step; each at most ceiling.
    void GainReductionInStep(float* const* outputs, int32_t n, int32_t frames, float ceiling) noexcept;
    /// Runs a block in pieces no longer than the set-up's block, with the piece's channel tables.
    template <typename Piece> void RunInPieces(float** inputs, float** outputs, int32_t frames, Piece&& piece);

    bool m_shaperActive = true;
    bool m_companderActive = false;
    /// Counts the compander's settings applied to the detector (by the blocks too); a state
    /// remembers the last it took. Read by a record's layout beside the blocks.
    std::atomic<uint32_t> m_companderGeneration{0};
    /// The value each parameter ramped while modulated (input gain, "Dry/Wet", output gain) ended
    /// its last block on, on the state road and on the plug-in's own road; NaN before the first.
    /// The two roads keep their own: the state road's move with the update a module gets from
    /// outside its own block (IsStateRoadUpdate), the plug-in road's with its own sub-block.
    double m_stateValues[3] = {NAN, NAN, NAN};
    double m_blockValues[3] = {NAN, NAN, NAN};

    /// Ramps the modulated parameters from the values in lastValues (see RampFromLastBlock), on the
    /// state road only in an update that serves it.
    void RampFromLastBlock(double (&lastValues)[3], bool stateRoad) noexcept;
    double m_gainRange = 24.0;
    /// The level of the last block and its smoothed form for the display (one writer, the audio
    /// thread; the display reads it without a lock).
    std::atomic<double> m_smoothedLevel{0.0};
    std::atomic<int32_t> m_displays{0};

    /// The 100 ms averages of the input and output magnitudes, one per channel.
    std::vector<std::unique_ptr<YMovingAverage>> m_inputLevels;
    std::vector<std::unique_ptr<YMovingAverage>> m_outputLevels;
    /// The level averages built apart from the blocks (PrepareSetupAside) with the length they
    /// were made for, or those the set-up gave up for them.
    struct LevelsAside
    {
        std::vector<std::unique_ptr<YMovingAverage>> inputLevels;
        std::vector<std::unique_ptr<YMovingAverage>> outputLevels;
        double length = 0.0;
        /// The block scratch, silent, for scratchFrames frames of the averages' channels.
        YFloatArray scratch;
        int32_t scratchFrames = 0;
    };
    YSetupAsideSlot<LevelsAside> m_levelsAside;
    /// The compander's detector: follower, gain curve and gain of the compressor engine, without
    /// its side-chain filter and look-ahead.
    YCompressorCore m_detector;
    /// Its settings, rebuilt in place on every update (the curve keeps its reserved points).
    YCompressorCoreSettings m_companderSettings;
    YDistortionState m_state;
    /// Block scratch sized at set-up: per channel the compander gain G and the input level A,
    /// then one output level block B.
    YFloatArray m_scratch;
    int32_t m_scratchFrames = 0;
    int32_t m_scratchChannels = 0;
    YSmallArray<float*, 8> m_gains;
    YSmallArray<float*, 8> m_levels;
    YSmallArray<float*, 8> m_pieceInputs;
    YSmallArray<float*, 8> m_pieceOutputs;
    /// Per run of the averages in step: the input then the output rings, the level and the output
    /// blocks, and the input then the output sums, for every channel.
    YSmallArray<float*, 16> m_runRings;
    YSmallArray<float*, 8> m_runLevels;
    YSmallArray<const float*, 8> m_runSignals;
    YSmallArray<double, 16> m_runSums;
};

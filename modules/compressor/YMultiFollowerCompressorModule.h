#pragma once

#include "analyzers/spectrum/YMBAnalyzer.h"
#include "dsp/delay/YDelayLine.h"
#include "dsp/dynamics/YCompressorCore.h"
#include "dsp/dynamics/YEnvelopeFollower.h"
#include "dsp/dynamics/YEnvelopeFollowerSettings.h"
#include "dsp/dynamics/YSideChainFilter.h"
#include "foundation/containers/YFloatArray.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"
#include "kernels/shapers/YWaveShaper.h"
#include "modules/compressor/YCompressorFollower.h"
#include "modules/compressor/YCompressorProcessor.h"
#include "modules/compressor/YCompressorSaturatorStage.h"
#include "modules/compressor/equalizer/YCompressorEqualizer.h"
#include "plugin/generators/YGeneratorParameter.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "modulation/timegraph/YTimeGraphSource.h"
#include "parameters/base/YKeptVerdict.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDecibelRamped.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/classes/YParameterTimeMsMinText.h"
#include "parameters/classes/detail/YGainRamp.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/engine/YSetupAsideSlot.h"
#include "plugins/modular/YModuleTypeEntry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/// The product's main dynamics processor, registered as "Ferrolune" in the category "Dynamics":
/// up to four level followers whose levels combine into one detector level, a transfer curve
/// from four processors applied through the compressor engine with look-ahead and dry/wet,
/// input and output saturator stages and a chain of gain stages around it, and the embedded
/// level-dependent equalizer before the input saturator or after the engine.
class YMultiFollowerCompressorModule : public YAudioPlugin
{
public:
    static constexpr int32_t kFollowerCount = 4;
    static constexpr int32_t kProcessorCount = 4;
    static constexpr int32_t kStageCount = 2;
    /// The block scratch holds at least this many samples per channel; longer blocks run in pieces.
    static constexpr int32_t kScratchMinimum = 1024;
    /// Channels one block processes (the largest channel mode).
    static constexpr int32_t kMaxPieceChannels = 64;

    /// The factory of the registry row: a new module from the creation record; the caller owns it.
    static YAudioPlugin* Create(const YPluginCreationRecord& record);
    /// The registry row: id "Ferrolune", category "Dynamics", this factory, 2 inputs (the second
    /// a side chain), 1 output, no MIDI.
    static YModuleTypeEntry GetModuleTypeEntry();

    explicit YMultiFollowerCompressorModule(const YPluginCreationRecord& record);
    ~YMultiFollowerCompressorModule() override;

    /// Every parameter with its id, name, range and default, in list order: the general
    /// parameters, followers 1 to 4, processors 1 to 4, the equalizer's switches and its dry/wet
    /// and shift, then the two saturator stages.
    void DefineParameters() override;
    /// Sizes and clears every per-channel state for the channel count and rate, and designs the
    /// side-chain filters for the rate; the parameter update that follows it in the set-up
    /// (YAudioPlugin::Setup_Locked) prepares the engine, the followers and their delay lines for
    /// them. Allocates what was not prepared aside.
    void SetupChannels() override;
    /// The engine's channel records of the set-up ahead, sized apart from the blocks for its rate,
    /// block length and channels with the look-ahead room and side-chain band room of the last
    /// set-up, which SetupChannels takes in one swap when its limits and channels are these; every
    /// follower's side-chain memories (with the band room of the last set-up), follower states
    /// and delay lines and the saturator stages' shaper and DC-blocker states for its channels,
    /// taken in one swap when the channels are these; the side-chain filters' sections for its
    /// rate, taken by the engine's filter and every follower's when the rate is this; and the
    /// analyzer's configuration for its rate, taken when the rate and the analyzer's settings are
    /// these.
    void PrepareSetupAside(const SetupAhead& ahead) override;
    /// Frees the records and states the set-up gave up, or those it did not take; the analyzer's
    /// configuration waits no more (the analyzer keeps it for its next preparation).
    void ReleaseSetupAside() override;
    /// Turns the parameters into the prepared state of the block: the engine's curve and gains,
    /// the follower threshold, the followers, their delays, the detector drive and the dry/wet.
    /// Runs once per set-up, after SetupChannels.
    /// Audio thread; allocates only when a follower's windows or delays grow.
    void UpdateParameters() override;
    /// One block. Audio thread; never allocates, never waits.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override;
    /// The engine's look-ahead in samples.
    int32_t GetLatency() override;
    /// 1024 samples plus 1024 per processing item of the embedded equalizer, plus the ring of the
    /// DC blocker of each saturator stage that is on with it.
    int32_t GetTailLength() override;
    /// Advances the engine alone over a block without audio. Audio thread; never allocates.
    void ProcessIdle() override;
    /// Whether every enabled follower has decayed; true with none enabled.
    bool IsDecayed() override;
    /// The module's list, then the equalizer's band parameters behind it.
    void DefineHostParameters() override;
    /// The parameters (base), then "ShapeCollapsed", the meter history, the followers' records,
    /// side-chain filters and transformation curves, the equalizer's element "Eq" and the
    /// analyzer's "Analyzer".
    void Store(const YStoreContext& context) override;
    /// The base group store; for a follower's panel switch also that follower's record, filter
    /// and transformations from the un-numbered elements.
    void RestoreChild(const YStoreContext& context, YParameter* first) override;

    /// Whether the plug-in sits inside a parent whose plug-in name equals name, accents ignored
    /// and case kept; false without a parent.
    static bool IsHostProductClass(YAudioPlugin& plugin, const YString& name);
    /// Event handler: marks the plug-in for its parameter update before the next block.
    static void MarkParametersChanged(YAudioPlugin& plugin) noexcept;
    /// The hint of a point of a transfer-curve graph, whose axes hold square roots of
    /// amplitudes: "In : {0}\nOut : {1}" with the decibel texts of x x x and y x y.
    static YString FormatTransferPointHint(double x, double y);

    /// The transfer curve as its graph shows it, on square roots of amplitudes, built from the
    /// processors' and "Maximize"'s current values into display (emptied first). For the editor's
    /// thread: it allocates and reads only parameters.
    void BuildTransferDisplay(YEnvelope& display) const;
    /// The channels of the last block and each one's combined follower level after it, a squared
    /// amplitude on the transfer curve's input; written by the audio thread, read by any.
    int32_t GetLevelChannelCount() const noexcept { return m_levelChannels.load(std::memory_order_relaxed); }
    float GetChannelLevel(int32_t channel) const noexcept
    {
        return m_channelLevels[channel].load(std::memory_order_relaxed);
    }


    // General parameters, in list order.
    YParameterSwitch m_general;
    YParameterDecibelRamped m_gainIn;
    YParameterDecibelRamped m_drive;
    YParameterDecibelRamped m_postGain;
    YParameterDecibelRamped m_tempGain;
    YParameterDecibelRamped m_outputGain;
    YParameterDecibelRamped m_outputGain2;
    YParameterDecibelRamped m_postSatGain;
    YParameterDecibelRamped m_finalGain;
    YParameterPercents m_depth;
    YParameterTimeMsMinText m_lookAhead;
    YParameterChoice m_shapeMode;
    YParameterPercents m_maximize;
    YParameterDecibelRamped m_grOffset;
    YParameterBool m_superFastAttack;
    YParameterBool m_sideChainCompensation;

    YCompressorFollower m_followers[kFollowerCount];
    YCompressorProcessor m_processors[kProcessorCount];

    // The equalizer's tab set and its switches: it runs while "Eq" is on, before the input
    // saturator with "EqPre", else after the engine.
    YParameterGroup m_equalizerTab;
    YParameterSwitch m_eq;
    YParameterBool m_eqPre;

    YCompressorSaturatorStage m_saturators[kStageCount];

    /// 10^((temp gain + drive) / 20), the detector's scale, after each parameter update.
    float m_detectorDrive = 1.0f;
    /// The copy of "Depth" the parameter update keeps: the module's dry/wet factor.
    double m_dryWet = 1.0;
    /// The lowest threshold of the enabled processors, or 0.2 (the followers' threshold).
    double m_followerThreshold = 0.2;
    /// Whether the block publishes the gain curves and the detector levels to the parent.
    bool m_publishGainBuffers = true;
    bool m_publishDetectorLevels = true;
    /// Editor state of the shape view ("ShapeCollapsed").
    uint8_t m_shapeCollapsed = 0;

    YCompressorCore m_engine;
    std::unique_ptr<YCompressorChannel[]> m_engineChannels;

    /// Per follower: its on/off as the last update took it, its settings, prepared coefficients,
    /// side-chain filter and the per-channel states, filter states and delay lines.
    struct FollowerState
    {
        bool enabled = false;
        YEnvelopeFollowerSettings settings;
        YEnvelopeFollower follower;
        YSideChainFilter sideChainFilter;
        std::unique_ptr<YEnvelopeFollowerChannel[]> channels;
        std::unique_ptr<YSideChainChannel[]> filterChannels;
        std::unique_ptr<YDelayLine[]> delays;
        /// Output ("Transformation") and input ("TransformationIn") curves and their switches.
        uint8_t transformOn = 0;
        uint8_t transformInOn = 0;
        YEnvelope transform;
        YEnvelope transformIn;
        YEnvelopeCurve transformCurve;
        YEnvelopeCurve transformInCurve;
        /// With "FerroluneAutomateFollowerEq": the side-chain equalizer's band parameters join the
        /// host list under "Follower " and the follower's number.
        bool eqPublished = false;
        /// The curves' points as host parameters, bound only with "FerroluneAutomateFollowerTransform".
        YGeneratorParameter transformPoints;
        YGeneratorParameter transformInPoints;
    };
    FollowerState m_followerStates[kFollowerCount];
    /// The last follower the update found enabled (-1: none), whose block may leave one level for
    /// all channels in the first channel's buffer (RunFollowers).
    int32_t m_lastFollower = -1;

    /// The embedded equalizer; its owner is the module.
    YCompressorEqualizer m_equalizer;

    /// The meter sources, in this order.
    enum MeterSource : int32_t
    {
        kGainReductionMeter = 0,
        kInputMeter = 1,
        kSideChainMeter = 2,
        kOutputMeter = 3,
        kMeterSourceCount = 4
    };
    /// The meter history ("VorrandelMeters2"), stored with the module's settings.
    YTimeGraph m_meterHistory;
    /// The sources the block feeds (not owned): the meter pieces of the editor attach theirs to
    /// their graphs; an empty slot is not fed.
    YTimeGraphSource* m_meterSources[kMeterSourceCount] = {};

    /// The spectrum analyzer of the equalizer's display ("Analyzer"): source 3, alpha 0.4 (also
    /// its default), no normalisation; both source capabilities.
    YMBAnalyzer m_analyzer;

    /// The transfer curve on square-root amplitudes, as the transfer graph shows it.
    YEnvelope m_transferDisplay;
    /// Its segments, for reading its level at full scale in the parameter update; room reserved at
    /// construction, so rebuilding it on the audio thread never allocates.
    YEnvelopeCurve m_transferDisplayCurve;

    // Saturator states: the shared 10 Hz DC blocker, and per stage one shaper and one
    // DC-blocker state per channel.
    YBiquadFilter m_dcBlocker;
    std::unique_ptr<YShaperChannelState[]> m_shaperStates[kStageCount];
    std::unique_ptr<YBiquadState[]> m_dcStates[kStageCount];

private:
    void SetHelpTexts();
    void SetPanelColors();
    void SetPanelLayout();
    void ProcessPiece(float** inputs, float** outputs, int32_t n);
    // A block longer than the scratch, in pieces of its length. Out of line, so that the usual
    // block's road keeps no frame.
    [[gnu::noinline]] void ProcessInPieces(float** inputs, float** outputs, int32_t frames);
    // Whether the input, post-saturation and final gains rest at unity, where their operations
    // leave the block as it is (the input gain's then copies).
    bool GainsRestAtUnity() noexcept;
    void RunEqualizer(float** outputs, float** sideChain, int32_t n, int32_t c);
    // Leaves the combined levels in the accumulators. True when every channel's level has the same
    // bits (every follower that ran is fully linked and undelayed, or none ran): the first channel's
    // accumulator holds it then, the others may not.
    bool RunFollowers(float** outputs, float** sideChain, int32_t n, int32_t c, double inputGain);
    // Hands the block's detector levels and gains to their readers and feeds the output meter.
    // Expanded into the block, its only caller.
    void PublishCurves(float** outputs, int32_t n, int32_t c);
    /// The display form of the processors' curve: square roots of both coordinates, then the
    /// maximize scale m / u + (1 - m), u the curve's level at full scale; answers u.
    static double MapTransferDisplay(const YEnvelope& curve, double maximize, YEnvelope& display,
                                     YEnvelopeCurve& segments);
    /// Feeds a static-mode meter source with at most min(c, its graph's channels) channels.
    void FeedMeter(MeterSource meter, float** channels, int32_t n, int32_t c) noexcept;
    void StoreFollower(const YStoreContext& context, int32_t k, bool numbered);

    YCompressorCoreSettings m_engineSettings;
    int32_t m_channelCount = 0;
    int32_t m_scratchLength = 0;
    /// The longest look-ahead in samples the lines have room for (set-up).
    int32_t m_lookAheadRoom = 0;
    /// The look-ahead in seconds that the last set-up made the room for, read by PrepareSetupAside.
    std::atomic<double> m_lookAheadSeconds{0.0};
    /// Per follower, the longest detector delay in samples its lines have room for (set-up), and
    /// the delay in seconds that room was made for, read by PrepareSetupAside.
    int32_t m_followerDelayRoom[kFollowerCount] = {};
    std::atomic<double> m_followerDelaySeconds[kFollowerCount] = {};
    /// Room in samples at rate for a detector delay of seconds and a tenth of a second above it,
    /// as the look-ahead has; a longer delay asks for a set-up (UpdateParameters).
    static int32_t FollowerDelayRoom(double rate, double seconds) noexcept;
    /// The limits of the engine's channel records at rate with blocks of scratch samples and room
    /// for a look-ahead of lookAhead seconds.
    static YCompressorLimits ChannelLimits(double rate, int32_t scratch, double lookAhead) noexcept;
    /// Channel records built apart from the blocks (PrepareSetupAside) with the limits and count
    /// they were sized for, or those the set-up gave up for them.
    struct ChannelsAside
    {
        std::unique_ptr<YCompressorChannel[]> channels;
        int32_t count = 0;
        YCompressorLimits limits;
    };
    YSetupAsideSlot<ChannelsAside> m_channelsAside;
    /// The per-channel states built apart from the blocks for count channels, as a set-up makes
    /// them anew, or those the set-up gave up for them: every follower's side-chain memories (each
    /// channel's equalizer memories with room for as many bands as the last set-up reserved), its
    /// follower states and its delay lines, and each saturator stage's shaper and DC-blocker states.
    struct ChannelStatesAside
    {
        std::unique_ptr<YSideChainChannel[]> filterChannels[kFollowerCount];
        std::unique_ptr<YEnvelopeFollowerChannel[]> followerChannels[kFollowerCount];
        std::unique_ptr<YDelayLine[]> delays[kFollowerCount];
        std::unique_ptr<YShaperChannelState[]> shaperStates[kStageCount];
        std::unique_ptr<YBiquadState[]> dcStates[kStageCount];
        int32_t count = 0;
    };
    YSetupAsideSlot<ChannelStatesAside> m_channelStatesAside;
    /// The side-chain filters' sections for the rate ahead, designed apart from the blocks.
    YSetupAsideSlot<YSideChainFilter::RateDesign> m_sideChainDesignAside;
    /// Per follower, the band room of its equalizer memories as the last set-up reserved it.
    std::atomic<int32_t> m_sideChainBandRoom[kFollowerCount] = {};
    /// The band room of the engine's side-chain equalizer memories as the last set-up reserved it.
    std::atomic<int32_t> m_engineSideChainBandRoom{0};
    // The combined level and each follower's detector signal, m_scratchLength per channel.
    YFloatArray m_accumulator;
    YFloatArray m_detector;
    std::vector<float*> m_accumulatorPointers;
    // The first accumulator once per channel: the engine's detectors when all channels hold its bits.
    std::vector<const float*> m_sharedLevelPointers;
    std::vector<float*> m_detectorPointers;
    std::vector<float*> m_sideChainPointers;
    std::vector<float*> m_curvePointers;
    std::atomic<int32_t> m_levelChannels{0};
    std::atomic<float> m_channelLevels[kMaxPieceChannels] = {};
    // The post-saturation gain raised to the dry/wet, kept from block to block.
    YGainRamp::PowerCache m_postSatPower;
    // GainsRestAtUnity's answer while no value it reads is written.
    YKeptVerdict m_unityGainsVerdict;
};

#pragma once

#include "dsp/delay/YDelayLine.h"
#include "dsp/delay/YMovingAverage.h"
#include "dsp/dynamics/YLoudnessWeighting.h"
#include "dsp/dynamics/YSlidingMaximum.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"
#include "parameters/base/YKeptVerdict.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDecibelRamped.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/classes/YParameterFrequencyMaxText.h"
#include "parameters/classes/YParameterFrequencyMinText.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/values/YValueDoubleFourthRoot.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/engine/YSetupAsideSlot.h"

#include <cstdint>
#include <memory>
#include <vector>

struct YStoreContext;

/// The level rider ("Glismar", long name "Glissomare"): measures the loudness of its input per
/// sample and applies a slowly moving gain, averaged in decibels over a window, that brings the
/// signal toward -20 dB, toward a level that follows the side-chain input, or (ducking) lowers it
/// while the side chain is loud. A look-ahead delays the audio so that the window is centred on
/// the delayed sample; it is reported as latency. The applied gain is reported to the parent as
/// the module's gain reduction.
///
/// Threads: the averages, delay lines and hold window are reserved at set-up for the longest
/// window, so that a parameter change on the audio thread resizes them in place.
class YLevelRiderModule : public YAudioPlugin
{
public:
    /// The Speed mode items.
    enum SpeedMode : int32_t
    {
        kExtreme = 0,
        kFast,
        kMedium,
        kSlow,
        kUltraSlow,
        kSpeedModeCount
    };
    /// The Noise gate items.
    enum NoiseGate : int32_t
    {
        kGateDisabled = 0,
        kGateEnabled,
        kGateNoAttenuation
    };
    /// Longest window (and look-ahead) in samples: four seconds up to a processing rate of about
    /// 2 MHz; at higher rates the windows stop growing.
    static constexpr int32_t kMaxWindowSamples = 1 << 23;
    /// Frames the signal path works on at a time, in working buffers on the stack.
    static constexpr int32_t kChunkFrames = 256;
    /// Channels whose gain the module reports to its parent.
    static constexpr int32_t kMeterChannels = 64;

    /// The window lengths and the gate rate that the parameters give at a processing rate.
    struct Timing
    {
        int32_t window = 1;           ///< W, samples of the gain average
        int32_t backgroundWindow = 1; ///< Wb, samples of the side-chain average
        int32_t lookAhead = 0;        ///< L, samples of look-ahead delay
        double gateRate = 0.0;        ///< g, decibels per sample
    };

    explicit YLevelRiderModule(const YPluginCreationRecord& record);
    ~YLevelRiderModule() override;

    /// The registry's factory: a new level rider with the module flag set; the caller owns it.
    static YAudioPlugin* Create(const YPluginCreationRecord& record);

    /// The core's parameters, then the twenty-five of the level rider in their stored order with
    /// their panels; Look-ahead, Speed and Speed mode make the core check the latency again.
    void DefineParameters() override;
    /// Per-channel filter states and delay lines for the channel count, the weighting for the
    /// processing rate, the averages and the hold window reserved for their longest length and
    /// cleared; the gain starts from 0 dB. Under the processing and event locks.
    void SetupChannels() override;
    /// The windows, look-ahead and gate rate from the parameters (the averages' history stretched
    /// to the new lengths), and the detector filters designed or switched off.
    /// Audio thread (or set-up); never allocates, never waits.
    void UpdateParameters() override;
    /// Input gain, detectors, target, gate, smoothing, look-ahead, the gain applied, output gain;
    /// or the filtered detector signal while a Listen switch is on.
    /// Audio thread; never allocates, never waits.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override;
    /// The look-ahead L in samples at the processing rate, from the current parameters.
    int32_t GetLatency() override;
    /// No tail: 0.
    int32_t GetTailLength() override { return 0; }
    /// Samples to keep processing after the silence hold: 2 W.
    int32_t GetDecayLength(int32_t) override;
    /// The parameters (by the core); a load of older settings with "parameterUltraSlow" selects
    /// Speed mode "Slow" (non-zero) or "Fast".
    void Store(const YStoreContext& context) override;

    /// The timing of the parameters' current values at the rate.
    Timing ComputeTiming(double rate) const noexcept;
    /// The gain and side-chain averages of the set-up ahead, reserved apart from the blocks for
    /// the room at its rate and started from silence at the windows the parameters give, and the
    /// look-ahead's delay lines and hold window at the look-ahead they give, which SetupChannels
    /// takes in one swap each when its room, windows, look-ahead and channels are these.
    void PrepareSetupAside(const SetupAhead& ahead) override;
    /// Frees the averages the set-up gave up, or those it did not take.
    void ReleaseSetupAside() override;
    /// The longest windows the Speed mode in force gives at the rate, whatever Speed, Fast and
    /// Look-ahead are: the room the set-up makes.
    Timing RoomFor(double rate) const noexcept;
    /// The timing UpdateParameters derived last.
    const Timing& CurrentTiming() const noexcept { return m_timing; }
    /// The held gain u in decibels (before the Sensitivity scaling).
    float HeldGain() const noexcept { return m_heldGain; }

    // Parameters, in stored order.
    YParameterSwitch m_general;
    YParameterDecibelRamped m_inputGain{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDecibelRamped m_outputGain{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterPercents m_sensitivity{YValueReference<double>(0.5), 0.0, 1.0};
    YParameterPercents m_lookAhead{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterBool m_hold;
    YParameterSwitch m_advanced;
    YParameterDouble m_range{YValueReference<double>(24.0), 0.0, 48.0};
    YParameterPercents m_speed{YValueReference<double>(0.5), 0.0, 1.0};
    YParameterChoice m_speedMode;
    YParameterDouble m_noiseFloor{YValueReference<double>(-40.0), -80.0, 0.0};
    YParameterChoice m_noiseGate;
    YParameterSwitch m_sideChain;
    YParameterBool m_ducking;
    YParameterPercents m_backgroundSensitivity{YValueReference<double>(0.5), 0.0, 1.0};
    YParameterDouble m_backgroundGain{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterPercents m_backgroundFast{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterSwitch m_detector;
    YParameterFrequencyMinText m_highPass;
    YParameterFrequencyMaxText m_lowPass;
    YParameterDoubleKind<YValueDoubleFourthRoot> m_highPassQ{YValueReference<double>(0.7071067811865476), 0.05,
                                                             100.0};
    YParameterDoubleKind<YValueDoubleFourthRoot> m_lowPassQ{YValueReference<double>(0.7071067811865476), 0.05,
                                                            100.0};
    YParameterBool m_listen;
    YParameterBool m_listenSideChain;
    YParameterDouble m_automatedGain{YValueReference<double>(0.0), -48.0, 48.0};

private:
    /// The filter memory of one channel of one detector: the weighting's sections, then the
    /// detector high-pass and low-pass.
    struct DetectorState
    {
        YBiquadState weighting[YLoudnessWeighting::kSections];
        YBiquadState highPass;
        YBiquadState lowPass;
    };

    /// A change of Speed mode: the latency is checked again after the next block.
    void OnSpeedModeChanged(const YParameterEventArgs&);
    /// Runs the detector high-pass and low-pass that are on over x in place.
    void FilterDetector(DetectorState& state, float* x, int32_t frames) noexcept;
    /// level := the natural logarithm of the floored mean square of the weighted, filtered first
    /// count channels from offset on (silence without channels), which 10 / ln 10 turns into
    /// decibels; scratch holds 2 x frames.
    void MeasureLevel(float* const* channels, int32_t offset, DetectorState* states, float* level, float* scratch,
                      int32_t frames, int32_t count) noexcept;
    /// One stretch of at most kChunkFrames frames from offset of the riding path on the first
    /// count outputs, with the side-chain channels (null: silence) when the side chain is on.
    void RideChunk(float* const* sideChain, float** outputs, int32_t offset, int32_t frames, int32_t count,
                   bool sideChainActive) noexcept;
    /// Whether the input gain, and the output gain, leave the block as it is (resting at unity as
    /// the channel operations apply them), each kept while nothing counted at the module is written.
    bool InputGainIsUnity() noexcept;
    bool OutputGainIsUnity() noexcept;

    YBiquadFilter m_weighting[YLoudnessWeighting::kSections];
    /// The weighting's pair, looked up by the set-up that designs the weighting (its only writer),
    /// so that a block runs the pair without looking it up.
    YBiquadPairHolder* m_weightingPair = nullptr;
    YBiquadFilter m_highPassFilter;
    YBiquadFilter m_lowPassFilter;
    bool m_highPassOn = false;
    bool m_lowPassOn = false;
    std::vector<DetectorState> m_mainStates;
    std::vector<DetectorState> m_sideStates;
    std::vector<std::unique_ptr<YDelayLine>> m_delayLines;
    std::unique_ptr<YMovingAverage> m_gainAverage = std::make_unique<YMovingAverage>();
    std::unique_ptr<YMovingAverage> m_backgroundAverage = std::make_unique<YMovingAverage>();
    /// The timing at the rate for the Speed, Fast and Look-ahead values given.
    static Timing TimingOf(double rate, int32_t mode, double speed, double backgroundFast, double lookAhead) noexcept;
    /// The gain and side-chain averages built apart from the blocks (PrepareSetupAside), with the
    /// room and windows they were made for, or those the set-up gave up for them.
    struct AveragesAside
    {
        std::unique_ptr<YMovingAverage> gain;
        std::unique_ptr<YMovingAverage> background;
        int32_t gainRoom = 0;
        int32_t backgroundRoom = 0;
        int32_t gainWindow = 0;
        int32_t backgroundWindow = 0;
    };
    YSetupAsideSlot<AveragesAside> m_averagesAside;
    /// The look-ahead's delay lines (one a channel) and hold window built apart from the blocks,
    /// reserved for the room's window and started from silence at the look-ahead length held to
    /// 1..room (what UpdateParameters sets them to), or those the set-up gave up for them.
    struct LookAheadAside
    {
        std::vector<std::unique_ptr<YDelayLine>> delayLines;
        YSlidingMaximum holdWindow;
        int32_t room = 0;
        int32_t length = 0;
    };
    YSetupAsideSlot<LookAheadAside> m_lookAheadAside;
    YSlidingMaximum m_holdWindow;
    bool m_lookAheadActive = false;
    Timing m_timing;
    /// The windows' room (set-up): RoomFor at the set-up's rate and Speed mode.
    Timing m_room;
    float m_heldGain = 0.0f;
    YKeptVerdict m_inputUnityVerdict;
    YKeptVerdict m_outputUnityVerdict;
    /// The Background gain's ramp across the current block: start and step per frame.
    float m_backgroundGainStart = 0.0f;
    float m_backgroundGainStep = 0.0f;
};

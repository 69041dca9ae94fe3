#pragma once

#include "dsp/delay/YDelayLine.h"
#include "modules/inputstage/YExpressionExchange.h"
#include "parameters/base/YKeptVerdict.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDecibelRamped.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/classes/YParameterGainSqrtRamped.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/classes/YParameterText.h"
#include "parameters/expressions/YExpression.h"
#include "parameters/values/YValuePanorama.h"
#include "parameters/values/YValueTimeMsFourthRoot.h"
#include "parameters/values/YValueTimeMsSqrt.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/engine/YSetupAsideSlot.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/// The input stage ("Utility"), a utility stage for the start of a chain: input volume and gain,
/// a panorama with a pan law and one per input channel, left and right volumes, inversion and
/// swap, silencing by transport state, a DC blocker, a delay (or the same amount reported as
/// latency), RMS and envelope detectors, sample arithmetic, a per-sample expression and a stereo
/// coder. Every setting is a parameter; the module stores nothing of its own.
///
/// Threads: the expression is parsed and the delay storage reserved off the audio thread (when
/// the text changes, and at set-up); the block only swaps in a parsed expression that is ready
/// and sets delay lengths within the reserved storage.
class YInputStageModule : public YAudioPlugin
{
public:
    using PanoramaParameter = YParameterDoubleKind<YValuePanorama>;
    using TimeParameter = YParameterDoubleKind<YValueTimeMsFourthRoot>;
    using TimeSqrtParameter = YParameterDoubleKind<YValueTimeMsSqrt>;

    /// Longest delay in samples at the processing rate: the parameters' whole range (10 s and
    /// 10000 samples) up to a processing rate of about 838 kHz (768 kHz, 384 kHz at 2x, 192 kHz
    /// at 4x), 32 MB of storage per channel at most beyond it.
    static constexpr int32_t kMaxDelaySamples = 1 << 23;
    /// The delay the lines always have room for, in seconds; a longer one is made room for at a
    /// set-up.
    static constexpr double kStandingDelayRoomSeconds = 0.1;
    /// Cascaded first-order stages of the DC blocker at "-36dB / octave".
    static constexpr int32_t kMaxDCStages = 6;
    /// Positions of the expression variables in every channel's table.
    enum Variable : int32_t
    {
        kX = 0,
        kX1,
        kX2,
        kX3,
        kX4,
        kY1,
        kY2,
        kY3,
        kY4,
        kP1,
        kP2,
        kSR,
        kN,
        kVariableCount
    };

    /// The memory of one channel's DC blocker: each stage's previous input and output, and the
    /// stage count and quality of the last block.
    struct DCBlockerState
    {
        double previousInput[kMaxDCStages] = {};
        double previousOutput[kMaxDCStages] = {};
        int32_t stages = 0;
        double quality = 0.0;
    };

    explicit YInputStageModule(const YPluginCreationRecord& record);
    ~YInputStageModule() override;

    /// The registry's factory: a new input stage with the module flag set; the caller owns it.
    static YAudioPlugin* Create(const YPluginCreationRecord& record);

    /// The core's parameters, then the forty of the input stage in their stored order with their
    /// panels; the delay parameters make the core check the latency again, the expression text is
    /// parsed whenever it changes.
    void DefineParameters() override;
    /// Per-channel state for the channel count and processing rate: delay lines emptied and their
    /// storage reserved, DC blocker, detectors and expression variables cleared. Under the
    /// processing and event locks.
    void SetupChannels() override;
    /// The delay lines of the set-up ahead, reserved for the standing room at its rate (the room
    /// of every delay that asks for no more), which SetupChannels takes in one swap when its
    /// room and channels are these.
    void PrepareSetupAside(const SetupAhead& ahead) override;
    /// Frees the lines the set-up gave up, or those it did not take.
    void ReleaseSetupAside() override;
    /// The detector coefficients from their times, and the parsed expression swapped in when one
    /// is ready. Audio thread (or set-up); never allocates, never waits.
    void UpdateParameters() override;
    /// The stages in their fixed order. Audio thread; never allocates, never waits.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override;
    /// True when no stage runs (no silencing, delay, DC blocker, inversion, swap, detector,
    /// arithmetic, expression or coder) and the volumes, gain and panoramas rest where they pass
    /// the channels as they are. The expression's exchange is left for the block that runs it.
    bool PassesAudioUnchanged() const noexcept override;
    /// The stage switches and the expression's are counted writes as well.
    bool RestsUntilWritten() const noexcept override { return m_restVerdict.IsKeptAt(*this); }
    /// The delay when it is reported as latency, else 0.
    int32_t GetLatency() override;
    /// Endless (-1) while the expression runs; else what the delay, DC blocker and detectors may
    /// still ring.
    int32_t GetTailLength() override;
    /// What the stages may still ring after the two-second hold: the tail, 0 when endless (the
    /// stages that never end keep the module from decaying instead).
    int32_t GetDecayLength(int32_t) override;
    /// False while a stage makes sound out of silence (the expression, the envelope's floor, an
    /// offset, an exponential or logarithm mix), so a generating module never sleeps.
    bool IsDecayed() override;

    /// Whether the expression stage runs (its panel is on and its text parses).
    bool IsExpressionActive() const noexcept { return m_expressionActive.load(std::memory_order_relaxed); }

    // Parameters, in stored order.
    YParameterSwitch m_basic;
    YParameterGainSqrtRamped m_volume{YValueReference<double>(1.0), 0.0, 1.0};
    YParameterDecibelRamped m_gain{YValueReference<double>(0.0), -24.0, 24.0};
    PanoramaParameter m_panorama{YValueReference<double>(0.0), -1.0, 1.0};
    YParameterDouble m_panoramaLaw{YValueReference<double>(6.0), -24.0, 24.0};
    PanoramaParameter m_panoramaLeft{YValueReference<double>(-1.0), -1.0, 1.0};
    PanoramaParameter m_panoramaRight{YValueReference<double>(1.0), -1.0, 1.0};
    YParameterGainSqrtRamped m_volumeLeft{YValueReference<double>(1.0), 0.0, 2.0};
    YParameterGainSqrtRamped m_volumeRight{YValueReference<double>(1.0), 0.0, 2.0};
    YParameterBool m_invertLeft;
    YParameterBool m_invertRight;
    YParameterBool m_swap;
    YParameterBool m_silencePlaybackOn;
    YParameterBool m_silencePlaybackOff;
    YParameterBool m_silenceOnline;
    YParameterBool m_silenceOffline;
    YParameterSwitch m_dcBlocker;
    YParameterPercents m_dcQuality{YValueReference<double>(0.5), 0.0, 1.0};
    YParameterChoice m_dcAttenuation;
    YParameterSwitch m_delay;
    YParameterInt m_delaySamples{YValueReference<int32_t>(0), 0, 10000};
    TimeParameter m_delayTime{YValueReference<double>(0.0), 0.0, 10.0};
    YParameterBool m_reportLatency;
    YParameterSwitch m_rms;
    TimeSqrtParameter m_rmsLength{YValueReference<double>(0.01), 0.0, 1.0};
    TimeParameter m_rmsHold{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterSwitch m_envelope;
    TimeParameter m_attack{YValueReference<double>(0.01), 0.0, 1.0};
    TimeParameter m_release{YValueReference<double>(0.1), 0.0, 1.0};
    YParameterSwitch m_math;
    YParameterDouble m_add{YValueReference<double>(0.0), -1.0, 1.0};
    YParameterPercents m_exp{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterPercents m_log{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterChoice m_base;
    YParameterSwitch m_expression;
    YParameterText m_expressionText;
    YParameterPercents m_parameter1{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterPercents m_parameter2{YValueReference<double>(0.0), 0.0, 1.0};
    YParameterSwitch m_coder;
    YParameterChoice m_coderMode;

private:
    /// The delay in samples the settings ask for: N(fs x "Milliseconds") + "Samples", N the
    /// nearest integer (halves to even), held to 0 .. kMaxDelaySamples.
    int32_t DelayLength() const noexcept;
    /// The delay the lines need room for: the longer of the applied delay and the one set, 0
    /// while the delay is off or only reported.
    int32_t WantedDelay() const noexcept;
    /// Parses the text and offers it to the audio thread. Main thread.
    void OnExpressionTextChanged(const YParameterEventArgs&);
    /// A delay setting moved (on any thread, the audio thread among them): a delay beyond the
    /// lines' room asks for the set-up that makes it. Never allocates, never waits.
    void OnDelayParameterChanged(const YParameterEventArgs&);

    // The stages of the block, each on every channel of the outputs in place.
    void ProcessDCBlocker(float** channels, int32_t frames) noexcept;
    void ProcessRMS(float** channels, int32_t frames) noexcept;
    void ProcessEnvelope(float** channels, int32_t frames) noexcept;
    void ProcessMath(float** channels, int32_t frames) noexcept;
    void ProcessExpression(float** channels, int32_t frames) noexcept;
    void ProcessCoder(float** channels, int32_t frames) noexcept;
    /// The channels the per-channel state covers: the active channels, at most the state's size.
    int32_t StateChannels() const noexcept;
    /// Binds the switches of the stages that change the audio to m_stageSwitches, keeping their
    /// values: every writer of a switch then writes there.
    void BindStageSwitches() noexcept;
    /// Whether every switch bound to m_stageSwitches is off: the block's verdict reads them as two
    /// words instead of one switch after the other.
    bool StageSwitchesOff() const noexcept;

    std::vector<std::unique_ptr<YDelayLine>> m_delayLines;
    /// The longest delay the lines have room for (set-up): a tenth of a second, or half as much
    /// again as the delay the settings asked for at the set-up, at most what the parameters allow.
    /// A change of the delay's settings that asks for more asks the interface's timer for a set-up
    /// (RequestDeferredSetup), which makes the room; the blocks until then hold the delay to it.
    std::atomic<int32_t> m_delayRoom{0};
    /// The room of the delay lines at rate for a delay of wanted samples: the standing room, or
    /// half as much again as the delay, within what the parameters allow.
    int32_t DelayRoom(double rate, int32_t wanted) const noexcept;
    /// Delay lines built apart from the blocks (PrepareSetupAside) with the room they were reserved
    /// for, or those the set-up gave up for them.
    struct DelayLinesAside
    {
        std::vector<std::unique_ptr<YDelayLine>> lines;
        int32_t room = 0;
    };
    YSetupAsideSlot<DelayLinesAside> m_linesAside;
    std::vector<DCBlockerState> m_dcStates;
    std::vector<double> m_rmsStates;
    std::vector<double> m_envelopeStates;
    std::vector<std::unique_ptr<YExpression>> m_variables;
    /// The variable names in table order, against which the text is parsed. Main thread.
    YExpression m_parseTable;
    YExpressionExchange m_parsed;

    // Derived by UpdateParameters.
    bool m_rmsActive = false;
    double m_rmsCoefficient = 0.0;
    double m_rmsComplement = 1.0;
    double m_rmsHoldCoefficient = 0.0;
    bool m_envelopeActive = false;
    double m_attackCoefficient = 0.0;
    double m_releaseCoefficient = 0.0;
    /// Written by the audio thread, read by the tail query of the host's threads.
    std::atomic<bool> m_expressionActive{false};
    /// The values of the stage switches (BindStageSwitches); the bytes no switch holds stay 0.
    alignas(8) std::array<uint8_t, 16> m_stageSwitches{};
    /// What PassesAudioUnchanged found of the gains and panoramas, until a value of theirs is
    /// written.
    mutable YKeptVerdict m_restVerdict;
};

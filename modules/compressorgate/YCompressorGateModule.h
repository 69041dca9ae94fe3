#pragma once

#include "dsp/dynamics/YCompressorCore.h"
#include "dsp/dynamics/YGainCurve.h"
#include "generators/envelopes/YEnvelope.h"
#include "dsp/eq/YGraphViewRange.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDecibelMaxText.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/classes/YParameterFrequencyMaxText.h"
#include "parameters/classes/YParameterFrequencyMinText.h"
#include "parameters/classes/YParameterGainSqrt.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterRatio.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/classes/YParameterTimeMsFourthRootMinText.h"
#include "parameters/classes/YParameterTimeMsSqrtMinText.h"
#include "parameters/values/YValueTimeMsFourthRoot.h"
#include "parameters/values/YValueTimeMsSqrt.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/generators/YGeneratorParameter.h"

#include <cstdint>
#include <memory>

struct YPluginCreationRecord;
struct YStoreContext;

/// The chain's general dynamics module ("Dynamics", and "DynamicsEx" with sections of its own): a
/// level detector with selectable release laws, two transfer processors that compress or expand,
/// a noise gate, an optional hand-drawn transfer curve (the custom shape), a filtered side chain,
/// look-ahead, and input, output and temporary gains. The signal work is done by the embedded
/// compressor engine; the module turns its thirty-eight parameters into engine settings, keeps the
/// channel records, and stores the settings no parameter carries (custom shapes, expander options,
/// engine switches).
class YCompressorGateModule : public YAudioPlugin
{
public:
    /// The follower shape mode ("Fast") a new module and an unreadable stored mode get.
    static constexpr int32_t kDefaultShapeMode = kFollowerFast;
    /// Points of the custom shape and of the built curves that updates on the audio thread find in place.
    static constexpr int32_t kReservedCurvePoints = 64;
    /// Channels whose meter signals a block hands on.
    static constexpr int32_t kMaxMeterChannels = 64;

    explicit YCompressorGateModule(const YPluginCreationRecord& record);
    ~YCompressorGateModule() override;

    /// Factory of "Dynamics": a module without sections of its own.
    static YAudioPlugin* Create(const YPluginCreationRecord& record);
    /// Factory of "DynamicsEx": the same class with its own macro controls and modulators.
    static YAudioPlugin* CreateEx(const YPluginCreationRecord& record);

    void DefineParameters() override;
    /// Turns the parameters into engine settings (at the processing rate), then the input buses in
    /// use. Audio thread; never allocates once the curves reached their size, never waits.
    void UpdateParameters() override;
    /// Sizes and clears the engine's channel records for the host's set-up. Allocates.
    void SetupChannels() override;
    /// The engine over one block; the detector levels go to the parent as meter signals.
    /// Audio thread; never allocates, never waits.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override;
    /// The look-ahead in samples at the processing rate; 0 while no processor, gate or custom shape is on.
    int32_t GetLatency() override;
    int32_t GetTailLength() override { return 0; }
    /// Advances the detector over a block of silence while the plug-in sleeps.
    void ProcessIdle() override;
    /// True in the pass state, without channels, or once every detector level has died away.
    bool IsDecayed() override;
    /// The parameters (by the core), then the module's own settings.
    void Store(const YStoreContext& context) override;
    /// The module's parameters, then the optional host sections in their order: the custom
    /// shape's points ("Custom shape"), then the side-chain equalizer's bands.
    void DefineHostParameters() override;

    /// Saves or loads the settings no parameter carries: "graph", "DoNotLimitAbove0dB", "TrueHold",
    /// "Zoom", the engine's keys, "EnabledCustomShape", "Expander1", "Expander2", "AttackMode",
    /// "ReleaseMode" and "CustomShapes".
    void StoreModuleSettings(const YStoreContext& context);

    /// Puts the custom-shape graph back to the straight line from (0, 0) to (1, 1), under the
    /// plug-in's event lock.
    void ResetGraph();

    /// Builds the engine settings from the parameters (look-ahead at lookAheadRate) and applies
    /// them to the engine and every channel record. Audio thread; never allocates once the curves
    /// reached their size, never waits.
    void UpdateEngine(double rate, double lookAheadRate);

    /// The custom-shape graph: points in root coordinates (x the root of the input amplitude, y of
    /// the output amplitude). With the custom shape off it shows the current transfer curve.
    YEnvelope& Graph() noexcept { return m_graph; }
    /// The engine (read by tests and the multiband form).
    YCompressorCore& Engine() noexcept { return m_engine; }
    /// The custom-shape section: the graph's points as host parameters, published when the
    /// description's "DynamicsAutomateCustomShape" switch is on.
    YGeneratorParameter& CustomShapePoints() noexcept { return m_customShapePoints; }
    /// The view range of the custom-shape graph's editor, stored under "Zoom".
    YGraphViewRange& CustomShapeZoom() noexcept { return m_customShapeZoom; }
    /// Whether the side-chain equalizer's bands are host parameters (the description's
    /// "DynamicsAutomateEq" switch, for a module that publishes its equalizer).
    bool IsEqualizerPublished() const noexcept { return m_eqPublished; }
    /// Engine channel record c (c below ChannelRecordCount).
    YCompressorChannel& Channel(int32_t c) noexcept { return m_channels[c]; }
    /// The number of engine channel records the last set-up made.
    int32_t ChannelRecordCount() const noexcept { return m_channelRecords; }

    // Settings that no parameter carries.
    bool m_expander1 = false;
    bool m_expander2 = false;
    bool m_enabledCustomShape = false;
    bool m_doNotLimitAbove0dB = false;
    bool m_trueHold = true;
    int32_t m_attackMode = kDefaultShapeMode;
    int32_t m_releaseMode = kDefaultShapeMode;

    // ---- parameters, in the order of their creation ------------------------------------------
    YParameterSwitch m_general;
    YParameterDouble m_inputGain;
    YParameterDouble m_outputGain;
    YParameterDouble m_tempGain;
    YParameterPercents m_dryWet;
    YParameterChoice m_shapeMode;
    YParameterPercents m_maximize;
    YParameterBool m_invert;
    YParameterPercents m_linkChannels;
    YParameterSwitch m_detector;
    YParameterDoubleKind<YValueTimeMsFourthRoot> m_attack;
    YParameterDoubleKind<YValueTimeMsFourthRoot> m_release;
    YParameterChoice m_releaseTimeMode;
    YParameterDoubleKind<YValueTimeMsSqrt> m_autoSpeed;
    YParameterDoubleKind<YValueTimeMsFourthRoot> m_peakHold;
    YParameterTimeMsSqrtMinText m_rmsLength;
    YParameterTimeMsFourthRootMinText m_lookAhead;
    YParameterSwitch m_sideChain;
    YParameterFrequencyMinText m_sideChainHighPass;
    YParameterFrequencyMaxText m_sideChainLowPass;
    YParameterPercents m_resonance;
    YParameterDouble m_sideChainGain;
    YParameterBool m_useSecondaryChannel;
    YParameterSwitch m_gate;
    YParameterGainSqrt m_gateThreshold;
    YParameterDouble m_gateSize;
    YParameterPercents m_gateKnee;
    YParameterGainSqrt m_gateBottom;

    /// One transfer processor's parameters.
    struct Processor
    {
        Processor();
        YParameterSwitch enabled;
        YParameterGainSqrt threshold;
        YParameterRatio ratio;
        YParameterPercents kneeSize;
        YParameterDecibelMaxText range;
    };
    Processor m_processors[2];

private:
    /// The module's parameters and sections; publishEqualizer lets the side-chain equalizer's
    /// bands become host parameters.
    void CreateParameters(bool publishEqualizer);
    void OnGraphChanged(const YEnvelopeEventArgs&);
    /// Processor p's curve record from its parameters and its expander option.
    YGainCurveProcessor ProcessorRecord(int32_t p) const;
    /// graph := curve in root coordinates, without touching the heap once the graph's points are reserved.
    void ShowCurveInGraph(const YEnvelope& curve);

    YEnvelope m_graph;
    /// After the graph, which it listens to.
    YGeneratorParameter m_customShapePoints;
    YGraphViewRange m_customShapeZoom;
    bool m_eqPublished = false;
    /// The graph's curve, built to read its value at 0 dB for the maximize gain.
    YEnvelopeCurve m_graphCurve;
    YCompressorCore m_engine;
    /// The settings record, rebuilt on every update in place (its curves keep their points).
    YCompressorCoreSettings m_settings;
    std::unique_ptr<YCompressorChannel[]> m_channels;
    /// The link value of the last update (full linking decides whether the channels are re-linked).
    double m_previousLink = 1.0;
    /// The channel count the records were sized for.
    int32_t m_channelRecords = 0;
    /// The longest look-ahead in samples the lines have room for (set-up).
    int32_t m_lookAheadRoom = 0;
    /// The longest true hold, in seconds, the channels' hold windows have room for.
    double m_holdRoom = 0.0;
};

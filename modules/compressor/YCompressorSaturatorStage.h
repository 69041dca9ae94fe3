#pragma once

#include "kernels/shapers/YWaveShaper.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDecibelRamped.h"
#include "parameters/classes/YParameterGroup.h"
#include "parameters/classes/YParameterGainSqrt.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/classes/detail/YGainRamp.h"

#include <cstdint>

class YAudioPlugin;
class YBiquadFilter;
class YParameterOwner;
struct YBiquadState;

/// One saturator stage of the multi-follower compressor (stage 0 before the followers, stage 1
/// after the engine): a wave shaper with input gain, threshold, shape, dry/wet and even harmonics,
/// then an optional harmonics generator, DC blocker and clipper, and the stage's output gain. The
/// module's dry/wet (the depth) scales the wet amount, the harmonics and the gains, so at depth 0
/// only the DC blocker and the clipper still act. The group of the input stage heads the tab set
/// of the two stages ("Saturators", without storage).
class YCompressorSaturatorStage : public YParameterGroup
{
public:
    /// Number of shapes the mode offers ("Soft 1" to "Folder 2").
    static constexpr int32_t kModeCount = 9;

    YCompressorSaturatorStage();
    ~YCompressorSaturatorStage() override;
    YCompressorSaturatorStage(const YCompressorSaturatorStage&) = delete;
    YCompressorSaturatorStage& operator=(const YCompressorSaturatorStage&) = delete;

    /// Gives the fourteen parameters their ids (base id followed by the stage number), names,
    /// ranges and defaults and registers them with the owner, in list order.
    void Define(YParameterOwner* owner, int32_t stage);

    /// Processes c channels of n samples from inputs into channels (inputs may be channels
    /// itself). shapers and dcStates hold one state per channel; dcBlocker is the shared 10 Hz
    /// high-pass. The output stage also sets the module's output ceiling while clipping. Audio
    /// thread; never allocates, never waits.
    void Process(YAudioPlugin& module, YBiquadFilter& dcBlocker, YShaperChannelState* shapers,
                 YBiquadState* dcStates, const float* const* inputs, float** channels, int32_t n, int32_t c,
                 double depth, bool outputStage) noexcept;

    YParameterSwitch m_enabled;
    YParameterPercents m_dryWet;
    YParameterDecibelRamped m_inputGain;
    YParameterDecibelRamped m_outputGain;
    YParameterGainSqrt m_threshold;
    YParameterPercents m_evenHarmonics;
    YParameterChoice m_mode;
    YParameterBool m_dcBlocker;
    YParameterBool m_clip;
    YParameterSwitch m_harmonics;
    YParameterPercents m_harmonicWeights[4];

private:
    // The block's shaper and the mode and threshold it was set up for (none yet: -1).
    YWaveShaper m_shaper;
    int32_t m_shaperMode = -1;
    double m_shaperThreshold = 0.0;
    // The output gain raised to the depth, kept from block to block.
    YGainRamp::PowerCache m_outputPower;
    // What a block whose gains, dry/wet and even harmonics rested took of them, kept while the
    // module counts no value write and the depth stays (kept is false until such a block).
    struct Rest
    {
        uint32_t writes = 0;
        bool kept = false;
        bool outputMultiplies = false;
        float outputFactor = 1.0f;
        double depth = 0.0;
        double gainStart = 1.0;
        double wetStart = 0.0;
        double evenStart = 0.0;
    };
    Rest m_rest;

    // Whether the ramped parameters the block takes rest and are counted at the module.
    bool AtRest(const YAudioPlugin& module) const noexcept;
    // The output gain raised to depth into the channels; settled: as the kept factor says, else as
    // TakeOutputGain.
    void ApplyOutputGain(YAudioPlugin& module, float** channels, int32_t n, double depth, bool settled,
                         bool resting) noexcept;
    // The gain operation of a block that is not settled; a resting one keeps its factor.
    void TakeOutputGain(YAudioPlugin& module, float** channels, int32_t n, double depth, bool resting) noexcept;
};

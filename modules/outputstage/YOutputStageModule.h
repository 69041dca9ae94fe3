#pragma once

#include "parameters/base/YKeptVerdict.h"
#include "parameters/classes/YParameterDecibelRamped.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/classes/YParameterGainSqrtRamped.h"
#include "parameters/values/YValuePanorama.h"
#include "parameters/values/YValuePercents.h"
#include "plugin/YAudioPlugin.h"

#include <cmath>

/// The output stage ("VolPan", shown as "Volume & Panorama"): output gain and volume, separate
/// left and right gains, a panorama with an adjustable pan law and a stereo widening, applied to
/// the channels that pass through it. It has no settings of its own beyond its parameters, no
/// latency and no tail.
class YOutputStageModule : public YAudioPlugin
{
public:
    /// The widening value: a percentage from -100 % ("Mono") to +200 %.
    using WideningValue = YValueEndText<YValuePercents, false>;

    explicit YOutputStageModule(const YPluginCreationRecord& record);
    ~YOutputStageModule() override;

    /// The registry's factory: a new output stage with the module flag set; the caller owns it.
    static YAudioPlugin* Create(const YPluginCreationRecord& record);

    /// The core's parameters, then the seven of the output stage in their stored order.
    void DefineParameters() override;
    /// Output gain, volume, left gain; with two or more channels the right gain, the panorama with
    /// its law and the widening, each stage in place after the first.
    /// Audio thread; never allocates, never waits.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override;
    /// No tail: 0.
    int32_t GetTailLength() override { return 0; }
    /// True when no parameter is modulated or moving and every gain is 1 (as the single-precision
    /// gain the block applies), the panorama centred and the widening 0: the block copies.
    bool PassesAudioUnchanged() const noexcept override;
    bool RestsUntilWritten() const noexcept override { return m_restVerdict.IsKeptAt(*this); }

    /// The state road's update before each block: the parameters current, and every modulated
    /// Volume, Gain, Panorama, Panorama law and Widening set to run through the block from the
    /// value the road's previous block ended on. Audio thread; never allocates, never waits.
    void UpdateIfChanged() override;
    /// Nothing to update while the parameters-changed bit is clear and none of those five is
    /// modulated.
    bool IsUpdateIdle() const noexcept override;
    /// The state road's block (the record is not used): output gain, volume, panorama with its
    /// law, left and right gains, then the widening with its loudness kept; a modulated parameter
    /// is read per sample, any other once for the block. Always 0 (processed).
    /// Audio thread; never allocates once set up, never waits.
    int32_t ProcessVoice(double value, void* record, float** inputs, float** outputs, int32_t frames,
                         bool ownBuffers) override;

    YParameterGainSqrtRamped m_volume{YValueReference<double>(1.0), 0.0, 1.0};
    YParameterDecibelRamped m_gain{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDoubleKind<YValuePanorama> m_panorama{YValueReference<double>(0.0), -1.0, 1.0};
    YParameterDouble m_panoramaLaw{YValueReference<double>(6.0), -12.0, 12.0};
    YParameterDecibelRamped m_gainLeft{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDecibelRamped m_gainRight{YValueReference<double>(0.0), -24.0, 24.0};
    YParameterDoubleKind<WideningValue> m_widening{YValueReference<double>(0.0), -1.0, 2.0};

private:
    /// The parameters ramped from their last block while modulated, and the value each ended its
    /// last block on, on the state road and on the plug-in's own road (NaN before the first). The
    /// two roads keep their own: the state road's move with the update a module gets from outside
    /// its own block (IsStateRoadUpdate), the plug-in road's with the module's own sub-block.
    static constexpr int kRampedCount = 5;
    double m_stateValues[kRampedCount] = {NAN, NAN, NAN, NAN, NAN};
    double m_blockValues[kRampedCount] = {NAN, NAN, NAN, NAN, NAN};
    /// What PassesAudioUnchanged found, until a value of the seven parameters is written.
    mutable YKeptVerdict m_restVerdict;

    /// Ramps the modulated parameters from the values in lastValues (see RampFromLastBlock), on the
    /// state road only in an update that serves it.
    void RampFromLastBlock(double (&lastValues)[kRampedCount], bool stateRoad) noexcept;
};

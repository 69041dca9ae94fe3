#pragma once

#include "dsp/dynamics/YGainCurve.h"
#include "modules/compressor/YCompressorRatioValue.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterDecibelOffMax.h"
#include "parameters/classes/YParameterGainSqrt.h"
#include "parameters/classes/YParameterGroup.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"

#include <cstdint>

class YParameterOwner;

/// The parameters of one transfer-curve processor of the multi-follower compressor: one segment
/// of the curve, a compressor or an expander with threshold, ratio, knee and range, whose ratio
/// may be inverted. The group of processor 1 heads the tab set of the four processors
/// ("Processors", without storage).
class YCompressorProcessor : public YParameterGroup
{
public:
    YCompressorProcessor();
    ~YCompressorProcessor() override;
    YCompressorProcessor(const YCompressorProcessor&) = delete;
    YCompressorProcessor& operator=(const YCompressorProcessor&) = delete;

    /// Gives the seven parameters their ids (base id followed by number), names, ranges and
    /// defaults and registers them with the owner; processor 1 starts on, the others off.
    void Define(YParameterOwner* owner, int32_t number);

    /// The curve record of the processor: threshold v x v, the knee (0 for a threshold of 0 dB),
    /// the range, the ratio (negated when inverse; 100 otherwise is infinite, 1.7e308) and the
    /// compressor flag (not expander).
    YGainCurveProcessor ToRecord() const;

    YParameterSwitch m_enabled;
    YParameterGainSqrt m_threshold;
    YCompressorRatioParameter m_ratio;
    YParameterPercents m_knee;
    YParameterDecibelOffMax m_range;
    YParameterBool m_expander;
    YParameterBool m_inverse;
};

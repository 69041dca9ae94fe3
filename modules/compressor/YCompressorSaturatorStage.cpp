#include "modules/compressor/YCompressorSaturatorStage.h"

#include "dsp/shapers/YHarmonicsGenerator.h"
#include "kernels/YKernels.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"
#include "modules/compressor/YCompressorParameterSetup.h"
#include "modules/contract/YModuleParameters.h"
#include "parameters/classes/detail/YGainRamp.h"
#include "platform/primitives/YVec.h"
#include "plugin/YAudioPlugin.h"

#include <cmath>

using YCompressorParameterSetup::Own;

namespace
{

const char* const kModeNames[YCompressorSaturatorStage::kModeCount] = {
    "Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1", "Clip 2", "Clip 3", "Folder 1", "Folder 2"};

} // namespace

YCompressorSaturatorStage::YCompressorSaturatorStage()
    : m_dryWet(Own(0.2), 0.0, 1.0), m_inputGain(Own(0.0), -24.0, 24.0), m_outputGain(Own(0.0), -24.0, 24.0),
      m_threshold(Own(1.0), 0.0, 1.0), m_evenHarmonics(Own(0.1), 0.0, 1.0),
      m_mode(YValueReference<int32_t>(0), kModeNames, kModeCount)
{
}

YCompressorSaturatorStage::~YCompressorSaturatorStage() = default;

void YCompressorSaturatorStage::Define(YParameterOwner* owner, int32_t stage)
{
    using namespace YCompressorParameterSetup;
    if (stage == 0)
        InitGroup(owner, YString("Saturators"), YString("~"), YString());
    auto id = [stage](const char* base) { return NumberedId(base, stage); };
    DefinePanel(m_enabled, owner, YString(stage == 0 ? "Input saturator" : "Output saturator"), id("Saturator"),
                false, true);
    m_enabled.SetShortName(YString(stage == 0 ? "Input" : "Output"));
    DefineDouble(m_dryWet, owner, 0.0, 1.0, 0.2, YString("Dry/Wet"), id("SDryWet"), kNoUpdate);
    DefineDecibels(m_inputGain, owner, -40.0, 40.0, 0.0, YString("Input gain"), id("SGainIn"));
    m_inputGain.SetShortName(YString("Input"));
    DefineDecibels(m_outputGain, owner, -40.0, 40.0, 0.0, YString("Output gain"), id("SGainOut"), kNoUpdate);
    m_outputGain.SetShortName(YString("Output"));
    DefineDouble(m_threshold, owner, 1e-40, 1.0, 1e-40, YString("Threshold"), id("SThreshold"), kInterpolated);
    DefineDouble(m_evenHarmonics, owner, 0.0, 5.0, 0.1, YString("Even harmonics"), id("SEvenHarmonics"), kNoUpdate);
    m_evenHarmonics.SetShortName(YString("Analog"));
    DefineChoice(m_mode, owner, 0, YString("Mode"), id("SMode"));
    DefineBool(m_dcBlocker, owner, true, YString("DC blocker"), id("SDCBlocker"), kNoUpdate);
    DefineBool(m_clip, owner, false, YString("Clip"), id("SClip"));
    DefinePanel(m_harmonics, owner, YString("Harmonics"), id("SHarmonics"), false, false);
    static const char* const names[4] = {"2nd", "3rd", "4th", "5th"};
    static const char* const ids[4] = {"SH2L", "SH3L", "SH4L", "SH5L"};
    for (int32_t h = 0; h < 4; ++h)
        DefineDouble(m_harmonicWeights[h], owner, -1.0, 1.0, 0.0, YString(names[h]), id(ids[h]), kInterpolated);
}

// Expanded into the block: a settled block takes no call for its output gain beyond the products.
[[gnu::always_inline]] inline void YCompressorSaturatorStage::ApplyOutputGain(YAudioPlugin& module, float** channels,
                                                                              int32_t n, double depth, bool settled,
                                                                              bool resting) noexcept
{
    if (!settled)
    {
        TakeOutputGain(module, channels, n, depth, resting);
        return;
    }
    if (!m_rest.outputMultiplies)
        return;
    // The factor's products in the widest vector form: adding -0 changes no product, nor its sign.
    for (int32_t ch = 0; ch < module.m_activeChannelCount; ++ch)
        if (channels[ch])
            YKernels::ScaleOffset(channels[ch], channels[ch], n, m_rest.outputFactor, -0.0f);
}

void YCompressorSaturatorStage::TakeOutputGain(YAudioPlugin& module, float** channels, int32_t n, double depth,
                                               bool resting) noexcept
{
    module.ApplyGainParameterPow(m_outputGain, channels, n, 1.0, depth, m_outputPower);
    if (!resting)
        return;
    // At rest the gain operation multiplies by one constant, the gain's power, unless the gain or
    // its power lies within the operation's tolerance of 1 (kept for the settled blocks).
    double start = 0.0;
    double step = 0.0;
    m_outputGain.GetGainRamp(n, start, step, 1.0);
    const double power = std::fabs(start - 1.0) < YValueMath::kTolerance ? 1.0 : m_outputPower(start, depth);
    m_rest.outputMultiplies = std::fabs(power - 1.0) >= YValueMath::kTolerance;
    m_rest.outputFactor = static_cast<float>(power);
}

void YCompressorSaturatorStage::Process(YAudioPlugin& module, YBiquadFilter& dcBlocker, YShaperChannelState* shapers,
                                        YBiquadState* dcStates, const float* const* inputs, float** channels,
                                        int32_t n, int32_t c, double depth, bool outputStage) noexcept
{
    const int32_t mode = m_mode.Value().Get();
    if (!m_enabled.IsOn() || mode < 0 || mode >= kModeCount || n <= 0)
    {
        // Nothing to shape: the channels are the inputs.
        for (int32_t ch = 0; ch < c && n > 0; ++ch)
            if (inputs[ch] != channels[ch])
                YVec::Copy(inputs[ch], channels[ch], n);
        return;
    }

    // The shaper as set up from its defaults for this mode and threshold, made again only when
    // either moved.
    const double v = m_threshold.GetApplied();
    const double threshold = v * v;
    if (mode != m_shaperMode || threshold != m_shaperThreshold)
    {
        m_shaper = YWaveShaper();
        m_shaper.Setup(mode, threshold, true, false);
        m_shaperMode = mode;
        m_shaperThreshold = threshold;
    }
    YWaveShaper& shaper = m_shaper;

    // While the gains, the dry/wet and the even harmonics rest, counted at the module, the ramps
    // and the output gain's factor of the block that found them resting hold: they are kept with
    // the module's count of value writes and the depth they were taken at.
    const uint32_t writes = module.GetValueWrites();
    const bool settled = m_rest.kept && writes == m_rest.writes && depth == m_rest.depth;
    const bool resting = !settled && AtRest(module);
    double gainStart = 0.0;
    double gainStep = 0.0;
    double wetStart = 0.0;
    double wetStep = 0.0;
    double evenStart = 0.0;
    double evenStep = 0.0;
    bool wetMoves = false;
    bool evenMoves = false;
    if (settled)
    {
        gainStart = m_rest.gainStart;
        wetStart = m_rest.wetStart;
        evenStart = m_rest.evenStart;
    }
    else
    {
        m_rest.kept = false;
        // The input gain ramps between the linear factors of its old and new decibels.
        m_inputGain.GetGainRamp(n, gainStart, gainStep, 1.0);
        wetMoves = YModuleParameters::TakeRamp(m_dryWet, n, wetStart, wetStep);
        evenMoves = YModuleParameters::TakeRamp(m_evenHarmonics, n, evenStart, evenStep);
    }

    const double mix = wetStart * depth;
    const double mixStep = wetStep * depth;
    // Only the wet share of the shaper sees the input gain: G = g M + (1 - M).
    const double shaperGain = gainStart * mix + (1.0 - mix);
    const double shaperGainStep = gainStep * mix;
    shaper.ProcessChannels(shapers, inputs, channels, n, c, wetMoves || evenMoves, mix, mixStep, shaperGain,
                           shaperGainStep, evenStart, evenStep);

    if (m_harmonics.IsOn())
    {
        YHarmonicsGenerator generator;
        generator.m_gain = 1.0;
        generator.m_weights[1] = 1.0;
        for (int32_t h = 0; h < 4; ++h)
            generator.m_weights[h + 2] = m_harmonicWeights[h].GetApplied() * mix;
        for (int32_t ch = 0; ch < c; ++ch)
            generator.Process(channels[ch], n);
    }
    if (m_dcBlocker.IsOn())
    {
        int32_t ch = 0;
        // Pairs of distinct channels at once, each as on its own.
        for (; ch + 2 <= c && channels[ch] != channels[ch + 1]; ch += 2)
            YKernels::ProcessBiquadFloatStereo(&dcBlocker, &dcStates[ch], &dcStates[ch + 1], channels[ch],
                                               channels[ch + 1], channels[ch], channels[ch + 1], n);
        for (; ch < c; ++ch)
            YKernels::ProcessBiquadFloat(&dcBlocker, &dcStates[ch], channels[ch], channels[ch], n);
    }
    if (m_clip.IsOn())
    {
        for (int32_t ch = 0; ch < c; ++ch)
            YKernels::Clamp(channels[ch], channels[ch], n, -1.0f, 1.0f);
        ApplyOutputGain(module, channels, n, depth, settled, resting);
        if (outputStage)
            module.m_outputCeiling = YGainRamp::DecibelsToGain(m_outputGain.GetApplied());
    }
    else
        ApplyOutputGain(module, channels, n, depth, settled, resting);
    if (resting)
    {
        m_rest.writes = writes;
        m_rest.depth = depth;
        m_rest.gainStart = gainStart;
        m_rest.wetStart = wetStart;
        m_rest.evenStart = evenStart;
        m_rest.kept = true;
    }
}

bool YCompressorSaturatorStage::AtRest(const YAudioPlugin& module) const noexcept
{
    using namespace YModuleParameters;
    return AreCountedAt(module, m_inputGain, m_dryWet, m_evenHarmonics, m_outputGain) && IsAtRest(m_inputGain) &&
           IsAtRest(m_dryWet) && IsAtRest(m_evenHarmonics) && IsAtRest(m_outputGain);
}

/*
 * Runs output gain, volume, per-channel gains, panorama and widening along two separate paths.
 * ProcessBasicPlugin ramps the modulated parameters itself and works in place after its first
 * stage. ProcessVoice relies on UpdateIfChanged having set up the ramps beforehand. Each path
 * remembers its own last values, so a ramp on one does not disturb the other. PassesAudioUnchanged
 * and IsUpdateIdle report when the processing or the update has nothing to do.
 */
#include "modules/outputstage/YOutputStageModule.h"

#include "modules/contract/YModuleParameters.h"
#include "parameters/values/detail/YValueMath.h"

#include <cmath>

using YModuleParameters::Help;
using YModuleParameters::InitDouble;
using YModuleParameters::SharedHelp;

YOutputStageModule::YOutputStageModule(const YPluginCreationRecord& record) : YAudioPlugin(record)
{
    SetName(YString::FromLiteral("Volume & Panorama"), YString::FromLiteral("Filter"));
}

YOutputStageModule::~YOutputStageModule() = default;

YAudioPlugin* YOutputStageModule::Create(const YPluginCreationRecord& record)
{
    auto* module = new YOutputStageModule(record);
    module->m_kindFlags |= kKindModule;
    return module;
}

void YOutputStageModule::DefineParameters()
{
    YAudioPlugin::DefineParameters();
    const char* decibels = YValueDouble::kDecibelFormat;

    InitDouble(m_volume, *this, "Volume", "Volume", Help("Volume", "controls the output level."), 0.0, 1.0, 1.0,
               nullptr, false);
    InitDouble(m_gain, *this, "Gain", "Gain", Help("Gain", "is the output gain."), -24.0, 24.0, 0.0, decibels, false);
    m_gain.SetShortName(YString::FromLiteral("Output"));
    m_gain.SetFlag(YParameterBase::kShortName, true);
    InitDouble(m_panorama, *this, "Panorama", "Panorama", Help("Panorama", "is the output panorama."), -1.0, 1.0, 0.0,
               nullptr, false);
    InitDouble(m_panoramaLaw, *this, "PanoramaLaw", "Panorama law", SharedHelp("P_PanLaw"), -12.0, 12.0, 6.0, decibels,
               false);
    InitDouble(m_gainLeft, *this, "GainLeft", "Gain left",
               Help("Gain left", "is the volume adjustment of the left channel."), -24.0, 24.0, 0.0, decibels, false);
    InitDouble(m_gainRight, *this, "GainRight", "Gain right",
               Help("Gain right", "is the volume adjustment of the right channel."), -24.0, 24.0, 0.0, decibels, false);
    m_widening.KindValue().SetEndText(YString::FromLiteral("Mono"));
    // The neutral width 0 sits at one third of the travel from -100 % to +200 %.
    m_widening.Value().SetOrigin(1.0 / 3.0);
    // This range fixes the origin set above: (0 - (-1)) / (2 - (-1)) = 1/3. Changing either bound
    // means recomputing the origin.
    InitDouble(m_widening, *this, "Widening", "Widening", SharedHelp("P_Widening"), -1.0, 2.0, 0.0, nullptr, false);
}

void YOutputStageModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames)
{
    // Leaving before the ramp call keeps m_blockValues untouched, so the next real block still
    // starts from where the last one ended.
    if (!outputs || frames <= 0)
        return;
    // Once per processed sub-block, however often the block was updated before it.
    RampFromLastBlock(m_blockValues, false);
    // Without inputs the gain stage is skipped and the later stages work on whatever the output
    // buffers already hold; ProcessVoice clears them instead.
    if (inputs)
        MixGainParameter(m_gain, inputs, outputs, frames, 1.0, false);
    ApplyGainParameter(m_volume, outputs, frames, 1.0);
    MixGainParameterChannel(m_gainLeft, outputs[0], outputs[0], frames, 1.0, false);
    // Everything below touches outputs[1], so a single channel has to stop here.
    if (m_activeChannelCount < 2)
        return;
    MixGainParameterChannel(m_gainRight, outputs[1], outputs[1], frames, 1.0, false);
    ApplyBalanceWidthParameters(m_panorama, m_panoramaLaw, outputs[0], outputs[1], outputs[0], outputs[1], frames,
                                false);
    ApplyWidthParameter(m_widening, outputs, frames, true);
}

bool YOutputStageModule::PassesAudioUnchanged() const noexcept
{
    // The lambda runs when no kept verdict can be used; it returns the verdict and reports through
    // keep whether that verdict may be reused.
    return m_restVerdict.Get(*this, [this](bool& keep) {
        using namespace YModuleParameters;
        keep = AreCountedAt(*this, m_volume, m_gain, m_gainLeft, m_gainRight, m_panorama, m_panoramaLaw, m_widening);
        return IsUnitySquared(m_volume) && IsUnityDecibels(m_gain) && IsUnityDecibels(m_gainLeft) &&
               IsUnityDecibels(m_gainRight) && IsPannedAt(m_panorama, 0.0) && IsAtRest(m_panoramaLaw) &&
               IsAtRest(m_widening) && std::fabs(m_widening.GetApplied()) < YValueMath::kTolerance;
    });
}

void YOutputStageModule::RampFromLastBlock(double (&lastValues)[kRampedCount], bool stateRoad) noexcept
{
    // The argument order decides which slot of lastValues belongs to which parameter, and the
    // count must match kRampedCount. The left and right gains are not among the ramped ones.
    YModuleParameters::RampFromLastBlock(stateRoad ? this : nullptr, lastValues, m_volume, m_gain, m_panorama,
                                         m_panoramaLaw, m_widening);
}

void YOutputStageModule::UpdateIfChanged()
{
    // The base update comes first so that the ramps are set up from current parameter values.
    YAudioPlugin::UpdateIfChanged();
    RampFromLastBlock(m_stateValues, true);
}

bool YOutputStageModule::IsUpdateIdle() const noexcept
{
    // A modulated parameter needs a new ramp for each block even if no parameter was written, so
    // the base's answer alone is not enough.
    return YAudioPlugin::IsUpdateIdle() &&
           YModuleParameters::AreUnmodulated(m_volume, m_gain, m_panorama, m_panoramaLaw, m_widening);
}

int32_t YOutputStageModule::ProcessVoice(double, void*, float** inputs, float** outputs, int32_t frames, bool)
{
    if (!outputs || frames <= 0)
        return 0;
    if (inputs)
        ApplyModulatedGain(m_gain, inputs, outputs, frames, 1.0, m_activeChannelCount);
    else
        ClearOutputs(outputs, frames);
    ApplyModulatedSquaredGain(m_volume, outputs, outputs, frames, false);
    ApplyModulatedBalance(m_panorama, m_panoramaLaw, outputs, outputs, frames, false);
    ApplyModulatedGain(m_gainLeft, outputs, outputs, frames, 1.0, 1);
    // Moving the channel array on by one makes the right channel the first, and the count of 1
    // limits the gain to it. The guard keeps a mono block from reaching a second channel.
    if (m_activeChannelCount > 1)
        ApplyModulatedGain(m_gainRight, outputs + 1, outputs + 1, frames, 1.0, 1);
    ApplyModulatedWidth(m_widening, outputs, frames);
    return 0;
}

#include "modules/contract/YModuleParameters.h"

#include "parameters/base/YParameter.h"
#include "plugin/YAudioPlugin.h"
#include "runtime/module/YGUIResources.h"

#include <cmath>

namespace YModuleParameters
{

YString Help(const char* name, const char* text)
{
    YString help(YString::FromLiteral("<name>"));
    help.Append(YString(name));
    help.Append(YString::FromLiteral("</name> "));
    help.Append(YString(text));
    return help;
}

YString SharedHelp(const char* key)
{
    return YGUIResources::Get().GetText(YString(key).Ref());
}

void InitDouble(YParameterDouble& parameter, YAudioPlugin& owner, const char* key, const char* name,
                const YString& help, double min, double max, double value, const char* format, bool update)
{
    YValueDouble& number = parameter.Value();
    number.SetMinMax(min, max);
    number.SetDefault(value);
    if (format)
        number.SetFormat(YString(format));
    parameter.Init(&owner, YString(name), YString(key), help);
    parameter.SetBoth(value);
    parameter.SetRampStart(value);
    SetUpdateTrigger(parameter, update);
}

void SetUpdateTrigger(YParameter& parameter, bool update)
{
    parameter.SetFlag(YParameterBase::kMarksOwner, update);
}

bool TakeRamp(YParameterDouble& parameter, int32_t frames, double& start, double& step) noexcept
{
    const double value = parameter.GetApplied();
    const double last = parameter.GetRampStart();
    if (std::fabs(value - last) >= 1e-10 && frames > 0)
    {
        start = last;
        step = (value - last) / frames;
        parameter.SetRampStart(value);
        return true;
    }
    start = value;
    step = 0.0;
    return false;
}

void RampFromLastBlock(YParameterDouble* const* parameters, double* lastValues, int32_t count) noexcept
{
    for (int32_t k = 0; k < count; ++k)
    {
        YParameterDouble& parameter = *parameters[k];
        if (!parameter.GetModulation())
            continue;
        // The per-sample values of the block run from the ramp start to the applied value.
        const double current = parameter.GetApplied();
        const double previous = std::isnan(lastValues[k]) ? current : lastValues[k];
        parameter.SetRampStart(previous);
        lastValues[k] = current;
    }
}

bool IsStateRoadUpdate(YAudioPlugin& module) noexcept
{
    return !module.GetBlockUpdateMark().IsCurrent();
}

} // namespace YModuleParameters

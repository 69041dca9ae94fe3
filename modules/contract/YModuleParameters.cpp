/*
 * Holds the shared steps by which modules define their parameters, and the out-of-line part of the
 * ramp bookkeeping that RampFromLastBlock does for modulated parameters.
 */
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
    // A null format leaves the value's display format as it was.
    if (format)
        number.SetFormat(YString(format));
    parameter.Init(&owner, YString(name), YString(key), help);
    parameter.SetBoth(value);
    // With the ramp start equal to the applied value, TakeRamp finds no difference, so a newly
    // defined parameter does not ramp in its first block.
    parameter.SetRampStart(value);
    SetUpdateTrigger(parameter, update);
}

void SetUpdateTrigger(YParameter& parameter, bool update)
{
    parameter.SetFlag(YParameterBase::kMarksOwner, update);
}

void RampModulatedFromLastBlock(YParameterDouble& parameter, double& lastValue) noexcept
{
    // The per-sample values of the block run from the ramp start to the applied value.
    const double current = parameter.GetApplied();
    // A last value of 0.2 and an applied value of 0.5 give a ramp from 0.2 to 0.5, and 0.5 is the
    // next start. NaN marks the first block, which starts at its applied value and stays level.
    parameter.SetRampStart(std::isnan(lastValue) ? current : lastValue);
    lastValue = current;
}

bool IsStateRoadUpdate(YAudioPlugin& module) noexcept
{
    return !module.GetBlockUpdateMark().IsCurrent();
}

} // namespace YModuleParameters

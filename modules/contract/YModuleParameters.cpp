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

} // namespace YModuleParameters

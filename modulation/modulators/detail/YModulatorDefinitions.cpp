#include "modulation/modulators/detail/YModulatorDefinitions.h"

#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"

namespace YModulatorDefinitions
{

namespace
{

YString Id(const char* key)
{
    return key == nullptr ? YString() : YString::FromLiteral(key);
}

} // namespace

void DefineReal(YParameterDouble& parameter, const char* name, const char* key, double min, double max,
                double value, double origin)
{
    YValueDouble& v = parameter.Value();
    v.SetMinMax(min, max);
    v.SetDefault(value);
    v.Reference().Set(value);
    v.SetOrigin(origin);
    parameter.Init(nullptr, YString::FromLiteral(name), Id(key), YString());
    parameter.SyncApplied();
}

void DefineInteger(YParameterInt& parameter, const char* name, const char* key, int32_t min, int32_t max,
                   int32_t value, double origin)
{
    YValueInt& v = parameter.Value();
    v.SetMinMax(min, max);
    v.SetDefault(value);
    v.Reference().Set(value);
    v.SetOrigin(origin);
    parameter.SetNames(nullptr, YString::FromLiteral(name), Id(key), YString());
}

void DefineSwitch(YParameterSwitch& parameter, const char* name, const char* key)
{
    parameter.Init(nullptr, YString::FromLiteral(name), Id(key), YString(), false, false);
}

} // namespace YModulatorDefinitions

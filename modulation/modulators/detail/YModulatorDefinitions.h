#pragma once

#include <cstdint>

class YParameterDouble;
class YParameterInt;
class YParameterSwitch;

/// The definitions step of the modulators' values: each gives a parameter its names, range and
/// initial value (which is also its default), so a block's table of values reads as one list.
namespace YModulatorDefinitions
{

/// A real value: display name, store key (the name when null), range, initial value and origin.
void DefineReal(YParameterDouble& parameter, const char* name, const char* key, double min, double max,
                double value, double origin = 0.0);
/// An integer value with the same arguments.
void DefineInteger(YParameterInt& parameter, const char* name, const char* key, int32_t min, int32_t max,
                   int32_t value, double origin = 0.0);
/// A switch, off.
void DefineSwitch(YParameterSwitch& parameter, const char* name, const char* key);

} // namespace YModulatorDefinitions

#pragma once

#include "parameters/classes/YParameterDouble.h"

#include <cstdint>
#include <string>

/// The set-up the MIDI controller sections share: their parameter names and range ends.
namespace YControllerSetup
{

/// A parameter's name in the section at position (counted from 0): "<position + 1> <word>".
inline YString Name(int32_t position, const char* word)
{
    YString text(std::to_string(position + 1).c_str());
    text.Append(YString::FromLiteral(" "));
    text.Append(YString(word));
    return text;
}

/// A range end over 0..1 with the steps of a link's range ends, at defaultValue.
inline void InitRangeEnd(YParameterDouble& parameter, const YString& name, double defaultValue)
{
    YValueDouble& value = parameter.Value();
    value.SetMinMax(0.0, 1.0);
    value.SetIncrements(0.00025, 0.0025);
    value.SetDefault(defaultValue);
    value.Reference().Set(defaultValue);
    parameter.Init(nullptr, name, YString(), YString());
}

} // namespace YControllerSetup

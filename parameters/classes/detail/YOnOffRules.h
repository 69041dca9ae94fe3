#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YTextCompare.h"

#include <cmath>

// The host texts of the on/off parameters.
namespace YOnOffRules
{
/// "On" or "Off".
inline YString Text(bool on)
{
    return on ? YString::FromLiteral("On") : YString::FromLiteral("Off");
}
/// A host text as a state (ignoring case and accents): 0 for the off word a parameter shows
/// ("Off"), for "0" and for "false"; 1 for every other text, the on words among them.
inline double Parse(const YString& text)
{
    const bool off = CompareNoCase(text, Text(false)) == 0 || CompareNoCase(text, YString::FromLiteral("0")) == 0 ||
                     CompareNoCase(text, YString::FromLiteral("false")) == 0;
    return off ? 0.0 : 1.0;
}
/// The state of a normalised number: on from 0.5; not-a-number keeps fallback.
inline bool StateOf(double normalized, bool fallback)
{
    return std::isnan(normalized) ? fallback : normalized >= 0.5;
}
} // namespace YOnOffRules

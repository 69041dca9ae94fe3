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
/// 0 for the text "0" (ignoring case and accents), else 1.
inline double Parse(const YString& text)
{
    return CompareNoCase(text, YString::FromLiteral("0")) == 0 ? 0.0 : 1.0;
}
/// The state of a normalised number: on from 0.5; not-a-number keeps fallback.
inline bool StateOf(double normalized, bool fallback)
{
    return std::isnan(normalized) ? fallback : normalized >= 0.5;
}
} // namespace YOnOffRules

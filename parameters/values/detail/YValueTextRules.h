#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

// The text rules that the value classes share: the display rule of a number by an optional format,
// and the reading of the one field of a typed text by a format.
namespace YValueTextRules
{
/// The number in four fixed decimals without a format, else through `YFormatter` with the format.
YString FormatDouble(YStringRef format, double number);
/// The integer in decimal without a format, else through `YFormatter` with the format.
YString FormatInteger(YStringRef format, int64_t number);

/// Reads text by format with `YFormatParser::GetDouble`; true only when exactly one field was read
/// and it is a number ("nan" is refused; the infinities are read).
bool ReadSingleDouble(const YString& format, YStringRef text, double& number);
/// As `ReadSingleDouble` with `YFormatParser::GetInt`.
bool ReadSingleInt(const YString& format, YStringRef text, int32_t& number);
/// As `ReadSingleDouble` with `YFormatParser::GetChar`.
bool ReadSingleChar(const YString& format, YStringRef text, int8_t& number);
/// As `ReadSingleDouble` with `YFormatParser::GetShort`.
bool ReadSingleShort(const YString& format, YStringRef text, int16_t& number);
/// As `ReadSingleDouble` with `YFormatParser::GetUInt64`.
bool ReadSingleUInt64(const YString& format, YStringRef text, uint64_t& number);

/// An optional '-', then decimal digits up to the first other character; 0 without digits. The
/// number is held to the 32-bit range.
int32_t ReadDecimalInteger(YStringRef text);
/// As `ReadDecimalInteger`, held to the 64-bit range.
int64_t ReadDecimalInteger64(YStringRef text);

/// True when the two texts are equal ignoring case and accents.
bool EqualNoCase(YStringRef a, YStringRef b);
} // namespace YValueTextRules

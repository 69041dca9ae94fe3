#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <string>

/// Texts across the host boundary: 8-bit texts for VST2 and AAX and UTF-16 texts for VST3, always
/// terminated and never longer than the host's field.
class YHostText
{
public:
    /// Writes at most maxChars characters of the text as 8-bit text (`YString::ToLatin1`) and a
    /// terminating zero into out (which holds maxChars + 1 bytes).
    static void WriteLatin1(const YString& text, char* out, int32_t maxChars);
    /// Writes at most maxUnits - 1 code units and a terminating 0 into out (maxUnits units).
    static void WriteUnits(const YString& text, char16_t* out, int32_t maxUnits);
    /// The whole text as 8-bit text (`YString::ToLatin1`).
    static std::string Latin1(const YString& text);
    /// The zero-terminated 8-bit text, read for at most maxChars characters.
    static YString ReadLatin1(const char* text, int32_t maxChars);
    /// The zero-terminated UTF-16 text, read for at most maxUnits units.
    static YString ReadUnits(const char16_t* text, int32_t maxUnits);
};

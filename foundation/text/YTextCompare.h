#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <string_view>

// The one character-folding rule of the framework and the comparisons built on it.
//
// Ignoring case means 'A'-'Z' against 'a'-'z' only; ignoring accents means folding each character
// to its base letter. Comparisons read both texts in place, stop at the first terminator or after n
// characters, and return the difference (first minus second) of the first unequal folded
// characters, or 0. The A and W letters of a name give the reading of the first and second side:
// A for zero-terminated 8-bit text (bytes 0-255), W for zero-terminated UTF-16 units.
// None of them allocates or waits.

/// Passed as n to compare whole texts.
inline constexpr int32_t kWholeText = 0x7fffffff;

/// The base letter of a character: a character of U+00C0 or above with a canonical decomposition
/// gives the first code point of that decomposition, keeping its case (U+00E9 gives 'e'); every
/// other character is returned unchanged. Audio thread; never allocates, never waits.
char16_t CharToBaseLetter(char16_t c) noexcept;

/// The case step: 'A'-'Z' become 'a'-'z'; nothing else changes.
constexpr char16_t LowerAscii(char16_t c) noexcept
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

/// Compares up to n characters ignoring case and accents.
int32_t CompareNoCaseAA(const char* a, const char* b, int32_t n) noexcept;
int32_t CompareNoCaseAW(const char* a, const char16_t* b, int32_t n) noexcept;
int32_t CompareNoCaseWA(const char16_t* a, const char* b, int32_t n) noexcept;
int32_t CompareNoCaseWW(const char16_t* a, const char16_t* b, int32_t n) noexcept;

/// Compares up to n characters ignoring accents only.
int32_t CompareNoAccentAA(const char* a, const char* b, int32_t n) noexcept;
int32_t CompareNoAccentAW(const char* a, const char16_t* b, int32_t n) noexcept;
int32_t CompareNoAccentWA(const char16_t* a, const char* b, int32_t n) noexcept;
int32_t CompareNoAccentWW(const char16_t* a, const char16_t* b, int32_t n) noexcept;

/// Natural order over up to n characters: at the start of a text, after a character of code 32 or
/// less and directly after another number, runs of digits (with '+' and '-') compare by value, so
/// "Track 9" sorts before "Track 10"; everything else compares ignoring case and accents.
/// The result is negative, 0 or positive. A '-' that begins a run makes its value negative; other
/// signs in a run count as part of the run but add nothing to the value.
int32_t CompareNaturalAA(const char* a, const char* b, int32_t n) noexcept;
int32_t CompareNaturalAW(const char* a, const char16_t* b, int32_t n) noexcept;
int32_t CompareNaturalWA(const char16_t* a, const char* b, int32_t n) noexcept;
int32_t CompareNaturalWW(const char16_t* a, const char16_t* b, int32_t n) noexcept;

/// Natural order of two whole texts of any form, each read as it is stored.
int32_t CompareNatural(YStringRef a, YStringRef b) noexcept;

/// Compares two whole texts of any form ignoring case and accents.
int32_t CompareNoCase(YStringRef a, YStringRef b) noexcept;

/// The name hash (one-at-a-time, 32-bit, 'A'-'Z' lowered, no accent folding) of a text of any
/// form; the empty text hashes to 0. Audio thread; never allocates, never waits.
uint32_t NameHash(YStringRef text) noexcept;

/// The name hash of 8-bit text (bytes 0-255), usable at compile time for constant names:
/// NameHash("min") == 0xfe30e6f3.
constexpr uint32_t NameHash(std::string_view bytes) noexcept
{
    uint32_t h = 0;
    for (char byte : bytes)
    {
        h += LowerAscii(static_cast<unsigned char>(byte));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

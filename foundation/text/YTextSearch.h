#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>

/// A prepared pattern that finds a text ignoring accents and, unless asked to match case, the case
/// of 'A'-'Z'.
///
/// The shift table of the quick search is built once at construction, so one query can be tested
/// against many names quickly. Find never allocates and never waits. Not synchronised.
class YTextSearch
{
public:
    /// Prepares pattern: folded to base letters (and lower case unless matchCase), then kept in
    /// its 8-bit form.
    YTextSearch(YStringRef pattern, bool matchCase);
    YTextSearch(const YTextSearch&) = delete;
    YTextSearch& operator=(const YTextSearch&) = delete;

    /// Index of the first match in text at or after start, or -1. Characters of the text are
    /// folded the same way as the pattern; a character of 256 or above without a base letter never
    /// matches. An empty pattern matches at start (when start is within the text). A negative
    /// start counts as 0.
    int32_t Find(YStringRef text, int32_t start) const noexcept;

    /// Length of the prepared pattern.
    int32_t PatternLength() const noexcept { return m_length; }

private:
    char16_t Fold(char16_t c) const noexcept;

    bool m_matchCase;
    std::unique_ptr<uint8_t[]> m_pattern;
    int32_t m_length = 0;
    int32_t m_shift[256];
};

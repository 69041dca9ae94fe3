#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>

/// A prepared pattern that finds a text ignoring accents and, unless asked to match case, case in
/// every script (simple case folding: Latin, Greek, Cyrillic, Armenian and the rest).
///
/// Pattern and text are compared by code point, so a character outside the Basic Multilingual
/// Plane matches as a whole. The shift table of the quick search is built once at construction, so
/// one query can be tested against many names quickly. Find never allocates and never waits. Not
/// synchronised.
class YTextSearch
{
public:
    /// Prepares pattern: each code point folded to its base letter (and its case folded unless
    /// matchCase).
    YTextSearch(YStringRef pattern, bool matchCase);
    YTextSearch(const YTextSearch&) = delete;
    YTextSearch& operator=(const YTextSearch&) = delete;

    /// Unit index of the first match in text at or after start, or -1. Code points of the text are
    /// folded the same way as the pattern. An empty pattern matches at start (when start is within
    /// the text). A negative start counts as 0; a start between the halves of a pair counts from
    /// the next code point.
    int32_t Find(YStringRef text, int32_t start) const noexcept;

    /// Length of the prepared pattern in code points.
    int32_t PatternLength() const noexcept { return m_length; }

private:
    char32_t Fold(char32_t c) const noexcept;

    bool m_matchCase;
    std::unique_ptr<char32_t[]> m_pattern;
    int32_t m_length = 0;
    // Quick-search shift in code points, by the low 8 bits of the folded code point; characters that
    // share those bits share the smallest shift among them, which keeps the search exact.
    int32_t m_shift[256];
};

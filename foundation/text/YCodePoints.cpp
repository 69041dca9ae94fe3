/*
 * Steps through UTF-16 text by whole code points and classifies code points through two sorted
 * tables. CodePointAt does the decoding that the forward walks build on, reporting how many units
 * to advance. A surrogate without its partner counts as a code point of one unit, so every walk
 * moves on even in malformed text.
 */
#include "foundation/text/YCodePoints.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
// Code points m_first, m_first + m_stride and so on, m_count of them, which share one signed
// distance to their folded form. Runs must be sorted by m_first for the binary search, and
// m_stride must not be 0, as it divides.
struct FoldRun
{
    char32_t m_first;
    uint16_t m_count;
    uint8_t m_stride;
    int32_t m_delta;
};

constexpr FoldRun kFoldRuns[] = {
#include "foundation/text/detail/YCaseFoldTable.inc"
};

// Both ends are inclusive; ranges must be sorted and must not overlap, since a lookup tests a
// single range.
struct WordRange
{
    char32_t m_first;
    char32_t m_last;
};

constexpr WordRange kWordRanges[] = {
#include "foundation/text/detail/YWordTable.inc"
};
} // namespace

// The index must lie inside the text, because the unit there is read before any length check.
char32_t CodePointAt(YStringRef text, int32_t index, int32_t* units) noexcept
{
    const char32_t c = text[index];
    if (IsHighSurrogate(c) && index + 1 < text.Length() && IsLowSurrogate(text[index + 1]))
    {
        if (units != nullptr)
            *units = 2;
        // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[index + 1]) - 0xDC00);
    }
    if (units != nullptr)
        *units = 1;
    return c;
}

int32_t NextCodePoint(YStringRef text, int32_t index) noexcept
{
    if (index >= text.Length())
        return text.Length();
    int32_t units = 1;
    CodePointAt(text, index, &units);
    return index + units;
}

int32_t PreviousCodePoint(YStringRef text, int32_t index) noexcept
{
    if (index <= 0)
        return 0;
    index = std::min(index, text.Length());
    // From the middle of a pair this test fails, and stepping back one unit lands on the pair's
    // start.
    if (index >= 2 && IsLowSurrogate(text[index - 1]) && IsHighSurrogate(text[index - 2]))
        return index - 2;
    return index - 1;
}

int32_t CodePointBoundary(YStringRef text, int32_t index) noexcept
{
    index = std::clamp(index, 0, text.Length());
    if (index > 0 && index < text.Length() && IsHighSurrogate(text[index - 1]) && IsLowSurrogate(text[index]))
        return index - 1;
    return index;
}

bool IsValidUtf16(YStringRef text) noexcept
{
    for (int32_t i = 0; i < text.Length();)
    {
        int32_t units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        if (units == 1 && (IsHighSurrogate(c) || IsLowSurrogate(c)))
            return false;
        i += units;
    }
    return true;
}

YString WithoutLoneSurrogates(YStringRef text)
{
    std::u16string units;
    units.reserve(static_cast<size_t>(text.Length()));
    for (int32_t i = 0; i < text.Length();)
    {
        int32_t count = 1;
        const char32_t c = CodePointAt(text, i, &count);
        if (count == 2 || !(IsHighSurrogate(c) || IsLowSurrogate(c)))
            for (int32_t k = 0; k < count; ++k)
                units.push_back(text[i + k]);
        i += count;
    }
    return YString(std::u16string_view(units));
}

char32_t FoldCase(char32_t c) noexcept
{
    // ASCII, by far the most frequent, without the search.
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // Finds the first run starting beyond c; the one before it is the only candidate.
    const FoldRun* run = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                                          [](char32_t value, const FoldRun& r) { return value < r.m_first; });
    if (run == std::begin(kFoldRuns))
        return c;
    --run;
    const char32_t offset = c - run->m_first;
    // With first 0x100, stride 2 and count 3, 0x104 matches, while 0x103 fails the remainder and
    // 0x106 the count.
    if (offset % run->m_stride != 0 || offset / run->m_stride >= run->m_count)
        return c;
    return static_cast<char32_t>(static_cast<int32_t>(c) + run->m_delta);
}

bool IsWordCharacter(char32_t c) noexcept
{
    const WordRange* range = std::upper_bound(std::begin(kWordRanges), std::end(kWordRanges), c,
                                              [](char32_t value, const WordRange& r) { return value < r.m_first; });
    return range != std::begin(kWordRanges) && c <= (range - 1)->m_last;
}

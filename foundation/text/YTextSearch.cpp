#include "foundation/text/YTextSearch.h"

#include "foundation/text/YCodePoints.h"
#include "foundation/text/YTextCompare.h"

YTextSearch::YTextSearch(YStringRef pattern, bool matchCase) : m_matchCase(matchCase)
{
    m_pattern.reset(new char32_t[static_cast<size_t>(pattern.Length() > 0 ? pattern.Length() : 1)]);
    for (int32_t i = 0; i < pattern.Length();)
    {
        int32_t units = 1;
        m_pattern[m_length++] = Fold(CodePointAt(pattern, i, &units));
        i += units;
    }
    for (int32_t& s : m_shift)
        s = m_length + 1;
    for (int32_t k = 0; k < m_length; ++k)
        m_shift[m_pattern[k] & 0xff] = m_length - k;
}

char32_t YTextSearch::Fold(char32_t c) const noexcept
{
    if (c >= 192 && c < 0x10000)
        c = CharToBaseLetter(static_cast<char16_t>(c));
    return m_matchCase ? c : FoldCase(c);
}

int32_t YTextSearch::Find(YStringRef text, int32_t start) const noexcept
{
    const int32_t length = text.Length();
    if (start < 0)
        start = 0;
    if (start > length)
        return -1;
    if (CodePointBoundary(text, start) != start)
        ++start;
    const int32_t n = m_length;
    if (n == 0)
        return start;
    for (int32_t i = start; i < length;)
    {
        int32_t k = 0;
        int32_t j = i;
        while (k < n && j < length)
        {
            int32_t units = 1;
            if (Fold(CodePointAt(text, j, &units)) != m_pattern[k])
                break;
            j += units;
            ++k;
        }
        if (k == n)
            return i;
        // The window of n code points must fit before the window may move.
        for (; k < n && j < length; ++k)
            j = NextCodePoint(text, j);
        if (k < n)
            return -1;
        // Quick search: the code point just behind the window (the terminator at the last window)
        // decides how many code points the window may jump.
        const char32_t behind = j < length ? Fold(CodePointAt(text, j)) : 0;
        for (int32_t s = m_shift[behind & 0xff]; s > 0 && i < length; --s)
            i = NextCodePoint(text, i);
    }
    return -1;
}

#include "foundation/text/YTextSearch.h"

#include "foundation/text/YTextCompare.h"

YTextSearch::YTextSearch(YStringRef pattern, bool matchCase) : m_matchCase(matchCase)
{
    m_length = pattern.Length();
    m_pattern.reset(new uint8_t[static_cast<size_t>(m_length > 0 ? m_length : 1)]);
    for (int32_t k = 0; k < m_length; ++k)
    {
        // Accents removed, case lowered unless it counts, then the 8-bit form (a character still at
        // 256 or above after folding keeps its low 8 bits).
        char16_t c = CharToBaseLetter(pattern[k]);
        if (!matchCase)
            c = LowerAscii(c);
        m_pattern[k] = static_cast<uint8_t>(c & 0xff);
    }
    for (int32_t& s : m_shift)
        s = m_length + 1;
    for (int32_t k = 0; k < m_length; ++k)
        m_shift[m_pattern[k]] = m_length - k;
}

char16_t YTextSearch::Fold(char16_t c) const noexcept
{
    if (c >= 192)
        c = CharToBaseLetter(c);
    return m_matchCase ? c : LowerAscii(c);
}

int32_t YTextSearch::Find(YStringRef text, int32_t start) const noexcept
{
    if (start < 0)
        start = 0;
    const int32_t length = text.Length();
    const int32_t n = m_length;
    if (start > length - n)
        return -1;
    if (n == 0)
        return start;
    for (int32_t i = start; i <= length - n;)
    {
        int32_t k = 0;
        while (k < n && Fold(text[i + k]) == m_pattern[k])
            ++k;
        if (k == n)
            return i;
        // Quick search: the character just behind the window (the terminator at the last window)
        // decides how far the window may jump.
        i += m_shift[Fold(text[i + n]) & 0xff];
    }
    return -1;
}

// Editing of texts: deleting, extracting, inserting, appending, searching without regard to case,
// case and accent removal, trimming and character filters. Every change in place detaches first,
// so it never shows in other holders of a shared block and never writes a borrowed literal.
#include "foundation/text/YString.h"

#include "foundation/text/YCharFilter.h"
#include "foundation/text/YTextCompare.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{

void CopyChars(char16_t* dest, YStringRef source, int32_t start, int32_t count) noexcept
{
    if (source.IsNarrow())
    {
        const char* bytes = source.Bytes() + start;
        for (int32_t i = 0; i < count; ++i)
            dest[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    }
    else if (count > 0)
    {
        std::memmove(dest, source.Units() + start, static_cast<std::size_t>(count) * sizeof(char16_t));
    }
}

} // namespace

// Whether a view reads this string's own units, which a growing write may move or overwrite.
template <int32_t N> bool YBasicString<N>::Holds(YStringRef text) const noexcept
{
    if (m_kind == YStringKind::Literal || text.IsNarrow())
        return false;
    const char16_t* begin = Units();
    const char16_t* end = begin + m_length + 1;
    std::less_equal<const char16_t*> le;
    return le(begin, text.Units()) && le(text.Units(), end);
}

template <int32_t N> void YBasicString<N>::Delete(int32_t start, int32_t count)
{
    if (start < 0)
        return;
    count = std::min(count, m_length - start);
    if (count < 1)
        return;
    Detach();
    char16_t* units = MutableUnits();
    std::memmove(units + start, units + start + count,
                 static_cast<std::size_t>(m_length - start - count + 1) * sizeof(char16_t));
    m_length -= count;
}

template <int32_t N> YString YBasicString<N>::Mid(int32_t start, int32_t maxCount) const
{
    const int32_t s = start < 1 ? 0 : start;
    const int32_t c = std::min(m_length - s, maxCount);
    if (c < 1)
        return YString();
    if (start < 1 && c == m_length)
        return YString(*this);
    YString result;
    const YStringRef self = Ref();
    if (self.IsNarrow())
        result.InitUnits(self.Bytes() + s, c, true);
    else
        result.InitUnits(self.Units() + s, c, false);
    // A narrow source was widened up to its terminator; cut it to c characters.
    result.CommitLength(c);
    return result;
}

template <int32_t N> void YBasicString<N>::Replace(int32_t index, int32_t count, YStringRef text)
{
    if (Holds(text))
    {
        const YString copy(std::u16string_view(text.Units(), static_cast<std::size_t>(text.Length())));
        Replace(index, count, copy.Ref());
        return;
    }
    Delete(index, count);
    const int32_t inserted = text.Length();
    SetLength(m_length + inserted);
    if (inserted == 0)
        return;
    const int32_t at = std::clamp(index, 0, m_length);
    char16_t* units = MutableUnits();
    std::memmove(units + at + inserted, units + at, static_cast<std::size_t>(m_length - at + 1) * sizeof(char16_t));
    CopyChars(units + at, text, 0, inserted);
    m_length += inserted;
}

template <int32_t N> int32_t YBasicString<N>::ReplaceAll(const char16_t& c, YStringRef text)
{
    if (Holds(text))
    {
        const YString copy(std::u16string_view(text.Units(), static_cast<std::size_t>(text.Length())));
        return ReplaceAll(c, copy.Ref());
    }
    const char16_t needleUnits[2] = {c, 0};
    const YString needle{std::u16string_view(needleUnits, 1)};
    int32_t from = 0;
    int32_t replaced = 0;
    for (;;)
    {
        const int32_t p = FindNoCase(needle, from);
        if (p < 0)
            return replaced;
        Replace(p, 1, text);
        ++replaced;
        from = p + text.Length();
    }
}

template <int32_t N> int32_t YBasicString<N>::ReplaceChar(const char16_t& oldChar, const char16_t& newChar)
{
    if (m_length == 0)
        return 0;
    // Copy the characters first: they may be units of this very text.
    const char16_t from = oldChar;
    const char16_t to = newChar;
    Detach();
    char16_t* units = MutableUnits();
    int32_t written = 0;
    for (int32_t i = 0; i < m_length; ++i)
    {
        if (units[i] == from)
        {
            units[i] = to;
            ++written;
        }
    }
    return written;
}

template <int32_t N> YBasicString<N>& YBasicString<N>::Append(YStringRef text)
{
    if (text.Length() == 0)
        return *this;
    if (Holds(text))
    {
        const YString copy(std::u16string_view(text.Units(), static_cast<std::size_t>(text.Length())));
        return Append(copy.Ref());
    }
    const int32_t total = m_length + text.Length();
    SetLength(total);
    char16_t* units = MutableUnits();
    CopyChars(units + m_length, text, 0, text.Length());
    units[total] = 0;
    m_length = total;
    return *this;
}

template <int32_t N> int32_t YBasicString<N>::FindNoCase(YString needle, int32_t start) const
{
    if (m_length < start)
        return -1;
    start = std::max(start, 0);
    needle.MakeLower();
    const int32_t length = needle.Length();
    if (length == 0)
        return -1;
    const YStringRef self = Ref();
    const char16_t* pattern = needle.Units();
    for (int32_t i = start; i <= m_length - length; ++i)
    {
        int32_t k = 0;
        while (k < length && LowerAscii(self[i + k]) == pattern[k])
            ++k;
        if (k == length)
            return i;
    }
    return -1;
}

template <int32_t N> int32_t YBasicString<N>::FindLastNoCase(YString needle, int32_t start) const
{
    needle.MakeLower();
    const int32_t length = needle.Length();
    if (length == 0)
        return -1;
    const YStringRef self = Ref();
    const char16_t* pattern = needle.Units();
    for (int32_t i = std::min(start, m_length - length); i >= 0; --i)
    {
        int32_t k = 0;
        while (k < length && LowerAscii(self[i + k]) == pattern[k])
            ++k;
        if (k == length)
            return i;
    }
    return -1;
}

template <int32_t N> void YBasicString<N>::MakeLower()
{
    Detach();
    char16_t* units = MutableUnits();
    for (int32_t i = 0; i < m_length; ++i)
        units[i] = LowerAscii(units[i]);
}

template <int32_t N> void YBasicString<N>::RemoveAccents()
{
    Detach();
    char16_t* units = MutableUnits();
    for (int32_t i = 0; i < m_length; ++i)
        units[i] = CharToBaseLetter(units[i]);
}

template <int32_t N> void YBasicString<N>::TrimLeft()
{
    Detach();
    const char16_t* units = MutableUnits();
    int32_t n = 0;
    while (n < m_length && units[n] <= 32)
        ++n;
    Delete(0, n);
}

template <int32_t N> void YBasicString<N>::TrimRight()
{
    Detach();
    char16_t* units = MutableUnits();
    int32_t end = m_length;
    while (end > 0 && units[end - 1] <= 32)
        --end;
    CommitLength(end);
}

// Copies the kept characters forward in one pass and cuts the text after them.
template <int32_t N> template <typename Keep> void YBasicString<N>::KeepIf(Keep keep)
{
    Detach();
    char16_t* units = MutableUnits();
    int32_t kept = 0;
    for (int32_t i = 0; i < m_length; ++i)
    {
        if (keep(units[i]))
            units[kept++] = units[i];
    }
    CommitLength(kept);
}

template <int32_t N> void YBasicString<N>::RemoveWhitespace()
{
    KeepIf([](char16_t c) { return c > 32; });
}

template <int32_t N> void YBasicString<N>::RemoveControlChars()
{
    KeepIf([](char16_t c) { return c == 0 || c == 9 || c == 10 || c > 31; });
}

template <int32_t N> void YBasicString<N>::RemoveIf(const YCharFilter& filter)
{
    KeepIf([&filter](char16_t c) { return filter.Accepts(c); });
}

template <int32_t N> void YBasicString<N>::MakeUnique()
{
    KeepIf([](char16_t c) { return AlphanumericFilter.Accepts(c); });
}

YString ConcatWithDash(const YString& first, const YString& second)
{
    if (first.IsEmpty())
        return second;
    YString result(first);
    if (second.IsEmpty())
        return result;
    const int32_t length = result.Length();
    if (!(length >= 2 && result[length - 2] == u'-' && result[length - 1] == u' '))
        result.Append(YString::FromLiteral(" - "));
    result.Append(second);
    return result;
}

#define BRV_TEXT_EDIT_MEMBERS(N)                                                                                      \
    template bool YBasicString<N>::Holds(YStringRef) const noexcept;                                                 \
    template void YBasicString<N>::Delete(int32_t, int32_t);                                                         \
    template YString YBasicString<N>::Mid(int32_t, int32_t) const;                                                   \
    template void YBasicString<N>::Replace(int32_t, int32_t, YStringRef);                                            \
    template int32_t YBasicString<N>::ReplaceAll(const char16_t&, YStringRef);                                       \
    template int32_t YBasicString<N>::ReplaceChar(const char16_t&, const char16_t&);                                 \
    template YBasicString<N>& YBasicString<N>::Append(YStringRef);                                                   \
    template int32_t YBasicString<N>::FindNoCase(YString, int32_t) const;                                            \
    template int32_t YBasicString<N>::FindLastNoCase(YString, int32_t) const;                                        \
    template void YBasicString<N>::MakeLower();                                                                      \
    template void YBasicString<N>::RemoveAccents();                                                                  \
    template void YBasicString<N>::TrimLeft();                                                                       \
    template void YBasicString<N>::TrimRight();                                                                      \
    template void YBasicString<N>::RemoveWhitespace();                                                               \
    template void YBasicString<N>::RemoveControlChars();                                                             \
    template void YBasicString<N>::RemoveIf(const YCharFilter&);                                                     \
    template void YBasicString<N>::MakeUnique();

BRV_TEXT_EDIT_MEMBERS(60)
BRV_TEXT_EDIT_MEMBERS(24)
BRV_TEXT_EDIT_MEMBERS(4)

/*
 * Cuts a name into comparable words in one forward pass over a copy with its accents folded.
 * FindParameterByName sends both the searched name and the record names through it, so both sides
 * are cut by the same rules.
 */
#include "plugin/names/detail/YWordProfile.h"

#include "foundation/text/YTextCompare.h"

#include <string>

namespace
{

bool IsWordChar(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsDigit(char16_t c) noexcept
{
    return c >= u'0' && c <= u'9';
}

} // namespace

void BuildWordProfile(YStringRef text, YStringArray& words)
{
    std::u16string folded;
    folded.reserve(static_cast<std::size_t>(text.Length()));
    for (int32_t i = 0; i < text.Length(); ++i)
        folded.push_back(CharToBaseLetter(text[i]));
    const std::size_t n = folded.size();
    std::size_t i = 0;
    while (i < n)
    {
        while (i < n && !IsWordChar(folded[i]))
            ++i;
        if (i == n)
            break;
        std::size_t end = i;
        while (end < n && IsWordChar(folded[end]))
            ++end;
        std::u16string word = folded.substr(i, end - i);
        i = end;
        // Join the numbers that follow: "Band 1" names one band, not a band and a one.
        for (;;)
        {
            // Looks ahead without moving i, so a rejected number is left for the outer loop: "Band
            // 3rd" gives "Band" and "3rd".
            std::size_t next = i;
            while (next < n && !IsWordChar(folded[next]))
                ++next;
            std::size_t digitsEnd = next;
            while (digitsEnd < n && IsDigit(folded[digitsEnd]))
                ++digitsEnd;
            if (next == n || digitsEnd == next || (digitsEnd < n && IsWordChar(folded[digitsEnd])))
                break;
            // One blank stands for whatever separators were there, so "Band - 1" and "Band 1" give
            // the same word, while "Band1" remains a different one.
            word.push_back(u' ');
            word.append(folded, next, digitsEnd - next);
            i = digitsEnd;
        }
        words.Add(YString(std::u16string_view(word)));
    }
}

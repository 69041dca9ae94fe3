// Text likeness and integer lists: the score by which a typed text picks the closest entry of a
// list, and the reading of separated integer lists.
#include "foundation/text/YString.h"

#include "foundation/containers/YSmallArray.h"
#include "foundation/text/YTextCompare.h"

#include <cstdint>
#include <limits>

namespace
{

/// Occurrences of needle in haystack ignoring 'A'-'Z' case, each search starting one character
/// after the previous find, so overlapping occurrences count.
int32_t CountOccurrences(YStringRef haystack, YStringRef needle) noexcept
{
    const int32_t n = needle.Length();
    const int32_t length = haystack.Length();
    // An empty needle would match at every position, so it counts as 0; an empty text therefore
    // scores 0.
    if (n == 0 || n > length)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i <= length - n; ++i)
    {
        int32_t k = 0;
        while (k < n && LowerAscii(haystack[i + k]) == LowerAscii(needle[k]))
            ++k;
        if (k == n)
            ++count;
    }
    return count;
}

// ASCII letters and digits only, so an accented letter ends a word in SimilarityScore just as a
// space does.
bool IsWordChar(char16_t c) noexcept
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

// Containment in either direction decides first; only when neither text holds the other are the
// words of a looked up in b. That fallback is not symmetric, since b is never cut into words.
template <int32_t N> int32_t YBasicString<N>::SimilarityScore(YStringRef a, YStringRef b)
{
    // For a = "Gain" and b = "Gain Left", b holds a once, so found is 4 and the score 4 * 1000 - 4
    // - 9 = 3987. Equal texts count in both directions. The 64-bit operands keep the products from
    // overflowing.
    const int64_t found = int64_t{CountOccurrences(a, b)} * b.Length() + int64_t{CountOccurrences(b, a)} * a.Length();
    if (found >= 1)
    {
        const int64_t score = found * 1000 - a.Length() - b.Length();
        return score > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                           : static_cast<int32_t>(score);
    }
    int32_t score = 0;
    const int32_t length = a.Length();
    for (int32_t i = 0; i < length;)
    {
        if (!IsWordChar(a[i]))
        {
            ++i;
            continue;
        }
        int32_t end = i;
        while (end < length && IsWordChar(a[end]))
            ++end;
        // a = "Low Cut" against b = "Cutoff Lo" adds 2 for "Lo" and 3 for "Cut", giving 5.
        score += LongestPrefixMatch(a, i, b, end - i);
        i = end;
    }
    return score;
}

// Tries the word at each position of b, not just at word starts, and stops early once the whole
// word has matched.
template <int32_t N>
int32_t YBasicString<N>::LongestPrefixMatch(YStringRef a, int32_t wordStart, YStringRef b, int32_t wordLength)
{
    if (wordStart < 0 || wordStart >= a.Length())
        return 0;
    // Compared by subtraction, so a huge wordLength cannot overflow a sum of start and length.
    if (wordLength > a.Length() - wordStart)
        wordLength = a.Length() - wordStart;
    int32_t best = 0;
    const int32_t length = b.Length();
    for (int32_t p = 0; p < length && best < wordLength; ++p)
    {
        int32_t k = 0;
        while (k < wordLength && p + k < length && LowerAscii(a[wordStart + k]) == LowerAscii(b[p + k]))
            ++k;
        if (k > best)
            best = k;
    }
    return best;
}

// Appends to target without clearing it. With ',' and default 7, "5,,x,12ab" gives 5, 7, 0, 12:
// only an empty field takes the default, a field without leading digits reads as 0, and whatever
// follows the digits is ignored.
template <int32_t N>
void YBasicString<N>::SplitIntegers(YStringRef text, char16_t separator, YSmallArray<int32_t, 32, YArrayHeap::Aligned>& target,
                                    int32_t defaultValue)
{
    const int32_t length = text.Length();
    int32_t start = 0;
    while (start < length)
    {
        int32_t end = start;
        while (end < length && text[end] != separator)
            ++end;
        if (end == start)
        {
            target.Add(defaultValue);
        }
        else
        {
            int32_t i = start;
            const bool negative = text[i] == u'-';
            if (negative)
                ++i;
            int64_t number = 0;
            for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i)
            {
                // Held to the int32 range; further digits cannot bring it back.
                if (number <= int64_t{std::numeric_limits<int32_t>::max()} + 1)
                    number = number * 10 + (text[i] - u'0');
            }
            // Negated before clamping, so "-2147483648" keeps its value while "2147483648" becomes
            // 2147483647.
            if (negative)
                number = -number;
            if (number > std::numeric_limits<int32_t>::max())
                number = std::numeric_limits<int32_t>::max();
            if (number < std::numeric_limits<int32_t>::min())
                number = std::numeric_limits<int32_t>::min();
            target.Add(static_cast<int32_t>(number));
        }
        // The field after a final separator is empty and appends nothing.
        start = end + 1;
    }
}

// The member templates are defined in this source, so each N in use needs its instantiation here
// to link.
#define BRV_TEXT_SIMILARITY_MEMBERS(N)                                                                                 \
    template int32_t YBasicString<N>::SimilarityScore(YStringRef, YStringRef);                                         \
    template int32_t YBasicString<N>::LongestPrefixMatch(YStringRef, int32_t, YStringRef, int32_t);                   \
    template void YBasicString<N>::SplitIntegers(YStringRef, char16_t, YSmallArray<int32_t, 32, YArrayHeap::Aligned>&, \
                                                 int32_t);

BRV_TEXT_SIMILARITY_MEMBERS(60)
BRV_TEXT_SIMILARITY_MEMBERS(24)
BRV_TEXT_SIMILARITY_MEMBERS(4)

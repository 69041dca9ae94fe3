/*
 * Sorts, searches, splits, joins and scores lists of texts. InsertSorted(), SortNoCase() and
 * FindSorted() share the order of CompareNoCase(), so a list must be kept in that order for the
 * binary search to work. Both split methods run the same loop with a different separator test, and
 * Join() measures its result before writing it. MatchScore() first counts matching words and turns
 * to a weighted sum of runs and shared prefixes only when neither list is covered.
 */
#include "foundation/text/YStringArray.h"

#include "foundation/containers/YMergeSort.h"
#include "foundation/containers/YSortedInsert.h"
#include "foundation/text/YTextCompare.h"

#include <cstring>

namespace
{

/// Writes the characters of text at out (8-bit characters widened) and returns the end.
char16_t* CopyUnits(YStringRef text, char16_t* out) noexcept
{
    // Writes no terminator; Join() chains the returned end pointers and leaves the final zero to
    // CommitLength().
    const int32_t length = text.Length();
    if (text.IsNarrow())
    {
        for (int32_t i = 0; i < length; ++i)
            out[i] = static_cast<char16_t>(static_cast<unsigned char>(text.Bytes()[i]));
    }
    else if (length > 0)
    {
        std::memcpy(out, text.Units(), sizeof(char16_t) * static_cast<size_t>(length));
    }
    return out + length;
}

bool EqualNoCase(YStringRef a, YStringRef b) noexcept
{
    return CompareNoCase(a, b) == 0;
}

bool EqualNoAccent(const YString& a, YStringRef b) noexcept
{
    // Words of different length never match. Case still counts here, unlike in EqualNoCase().
    return a.Length() == b.Length() && a.CompareNoAccent(0, b, 0, kWholeText) == 0;
}

/// Leading characters that two texts share exactly.
uint32_t SharedPrefix(YStringRef a, YStringRef b) noexcept
{
    const int32_t n = a.Length() < b.Length() ? a.Length() : b.Length();
    int32_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return static_cast<uint32_t>(i);
}

template <typename IsSeparator>
void SplitBy(const YString& text, YStringArray& array, const YString& filler, IsSeparator isSeparator)
{
    // "a,,b," split at ',' gives "a", filler, "b": each separator found where a piece should start
    // adds a filler, while one that ends a piece is just skipped. An empty text adds nothing.
    const int32_t length = text.Length();
    int32_t p = 0;
    while (p < length)
    {
        while (isSeparator(text[p]))
        {
            array.Add(filler);
            // Stops before the next test would read past the last character; "," alone gives a
            // single filler.
            if (++p == length)
                return;
        }
        int32_t end = p + 1;
        while (end < length && !isSeparator(text[end]))
            ++end;
        array.Add(text.Mid(p, end - p));
        p = end + 1;
    }
}

} // namespace

int32_t YStringArray::InsertSorted(const YString& text)
{
    // The callback gives the sign of element against text, so the list must already be in
    // CompareNoCase() order.
    const int32_t position =
        YSortedInsertPosition(Count(), [&](int32_t i) { return CompareNoCase((*this)[i], text); });
    return InsertAt(position, text);
}

YString YStringArray::RemoveAt(int32_t index, bool keep, bool shrink)
{
    if (index < 0 || index >= Count())
        detail::ThrowIndexOutOfRange();
    YString removed;
    // Moving takes over the element's storage and leaves an empty text for the removal below.
    // Without keep, the caller gets an empty text.
    if (keep)
        removed = std::move((*this)[index]);
    YSmallArray::RemoveAt(index, shrink);
    return removed;
}

void YStringArray::Sort(Compare compare)
{
    // The predicate tells whether left belongs after right; equal texts give false.
    YMergeSort(Data(), Count(), [compare](const YString& left, const YString& right) { return compare(left, right) > 0; });
}

void YStringArray::SortNoCase()
{
    YMergeSort(Data(), Count(), [](const YString& left, const YString& right) { return CompareNoCase(left, right) > 0; });
}

YString YStringArray::Join(YStringRef separator) const
{
    YString result;
    // Also keeps Count() - 1 below from going negative.
    if (IsEmpty())
        return result;
    // One block of the final size rather than growing piece by piece.
    int64_t total = static_cast<int64_t>(separator.Length()) * (Count() - 1);
    for (const YString& element : *this)
        total += element.Length();
    const auto length = static_cast<int32_t>(total);
    // Makes the storage private with its full room, so WritableUnits() has nothing to detach. "a",
    // "b", "c" joined by ", " need 3 + 2 * 2 = 7 units.
    result.SetLength(length);
    char16_t* out = result.WritableUnits();
    for (int32_t i = 0; i < Count(); ++i)
    {
        if (i > 0)
            out = CopyUnits(separator, out);
        out = CopyUnits((*this)[i], out);
    }
    result.CommitLength(length);
    return result;
}

YString YStringArray::Concatenate() const
{
    return Join(YString());
}

// Both bounds are inclusive, and first above last gives -1. Among equal entries the result is
// whichever the halving meets first, not necessarily the lowest index.
int32_t YStringArray::FindSorted(int32_t first, int32_t last, YStringRef text) const
{
    while (first <= last)
    {
        const int32_t middle = first + (last - first) / 2;
        const int32_t d = CompareNoCase((*this)[middle], text);
        if (d == 0)
            return middle;
        if (d < 0)
            first = middle + 1;
        else
            last = middle - 1;
    }
    return -1;
}

void YStringArray::Split(const YString& text, const char16_t& separator, YStringArray& array, const YString& filler)
{
    const char16_t c = separator;
    SplitBy(text, array, filler, [c](char16_t unit) { return unit == c; });
}

void YStringArray::SplitWords(const YString& text, YStringArray& array, const YString& filler)
{
    // Space, tab and line breaks all separate, and two spaces in a row yield a filler between the
    // words.
    SplitBy(text, array, filler, [](char16_t unit) { return unit <= 32; });
}

int32_t YStringArray::CountMatches(const YStringArray& other) const
{
    int32_t matched = 0;
    for (const YString& word : *this)
    {
        for (const YString& candidate : other)
        {
            if (EqualNoAccent(word, candidate))
            {
                ++matched;
                // Counts each word at most once, but several words may match the same candidate:
                // "a", "a" against "a" gives 2.
                break;
            }
        }
    }
    return matched;
}

int32_t YStringArray::MatchScore(const YStringArray& query, const YStringArray& candidate)
{
    const int32_t nA = query.Count();
    const int32_t nB = candidate.Count();
    const int32_t matched = query.CountMatches(candidate);
    if (matched >= nA || matched >= nB)
    {
        const int32_t leftA = nA - matched;
        const int32_t leftB = nB - matched;
        // A covered list scores near the maximum, less the larger number of unmatched words. leftB
        // can be negative when words repeat, but leftA cannot, so the maximum is never exceeded.
        return 0x7fffffff - (leftA > leftB ? leftA : leftB);
    }
    // Unsigned: long runs may carry the sum past 2^31, and the result keeps the low 32 bits.
    uint32_t score = 0;
    for (int32_t i = 0; i < nA; ++i)
    {
        int32_t j = 0;
        while (j < nB)
        {
            if (EqualNoCase(query[i], candidate[j]))
            {
                int32_t run = 1;
                while (i + run < nA && j + run < nB && EqualNoCase(query[i + run], candidate[j + run]))
                    ++run;
                const uint32_t weight = 128u * static_cast<uint32_t>(run);
                // Squaring favours long runs: one word adds 128 * 128 = 16384, a run of two 65536.
                // The run's second word starts its own run at the next i, so "a b c" against "a b
                // d" totals 81920.
                score += weight * weight;
                j += run;
            }
            else
            {
                // Unequal words still add their common start, compared exactly, so case matters
                // here.
                score += SharedPrefix(query[i], candidate[j]);
                ++j;
            }
        }
    }
    return static_cast<int32_t>(score);
}

#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"

#include <cstdint>

/// Growable array of texts (names, paths, file types, words), with the framework's stable sorts,
/// sorted insertion, splitting, joining and word-list matching.
///
/// Capacities are 1, 2, then powers of two; elements move without copying their texts. Not
/// synchronised: it is used under the lock of whatever owns it.
class YStringArray : public YArray<YString, YArrayHeap::Plain>
{
public:
    /// A comparison of two elements: negative, 0 or positive.
    using Compare = int32_t (*)(const YString& left, const YString& right);

    YStringArray() noexcept = default;

    /// Inserts a copy of the text into an array sorted by CompareNoCase (case and accents ignored)
    /// and returns its index: before the first equal element in arrays of up to 7, before whichever
    /// equal element the bisection meets in longer ones, and at the end without searching when it
    /// sorts last.
    int32_t InsertSorted(const YString& text);

    /// Removes the element at index; later elements move down. With keep the removed text is handed
    /// to the caller as the result; otherwise it is released and the result is empty. With shrink the
    /// capacity drops to CapacityFor(count). Throws YException "Index out of range." (code 0) unless
    /// 0 <= index < count, leaving the array unchanged.
    YString RemoveAt(int32_t index, bool keep, bool shrink);

    /// Stable merge sort by the comparison: elements it calls equal keep their order.
    void Sort(Compare compare);
    /// Stable merge sort ignoring case and accents over the whole texts.
    void SortNoCase();

    /// The elements with the separator between each two; the empty text for an empty array.
    YString Join(YStringRef separator) const;
    /// All elements in order, without separator.
    YString Concatenate() const;

    /// Index of an element in first..last of a sorted array that equals the text ignoring case and
    /// accents (found by bisection), or -1.
    int32_t FindSorted(int32_t first, int32_t last, YStringRef text) const;

    /// Appends the pieces of text between separators to the array (which is not cleared first); an
    /// empty piece is appended as the filler. "a,b,,c" gives a, b, filler, c; ",a" gives filler, a;
    /// "a," gives a; "a,," gives a, filler; the empty text appends nothing.
    static void Split(const YString& text, const char16_t& separator, YStringArray& array, const YString& filler);
    /// As Split, with every character of code 32 or less as a separator.
    static void SplitWords(const YString& text, YStringArray& array, const YString& filler);

    /// Number of this array's words that equal some word of the other (accents ignored, case
    /// counting); 0 when either array is empty.
    int32_t CountMatches(const YStringArray& other) const;

    /// How well the candidate words match the query words; higher is better. When every query word,
    /// or every candidate word, has an equal word on the other side (accents ignored, case counting)
    /// the score is 0x7fffffff minus the larger number of words left over; otherwise it sums, per
    /// query word, (128 * run)^2 for each run of words equal ignoring case and accents, and the
    /// number of exactly shared leading characters for the other pairs.
    static int32_t MatchScore(const YStringArray& query, const YStringArray& candidate);
};

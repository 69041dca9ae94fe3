/*
 * Folds characters to base letters and lower case, compares texts by folded characters or in
 * natural order, and hashes names. The comparisons are templates over both character types, and
 * CharAt reads either type as a 16-bit character, so 8-bit and UTF-16 texts meet in one loop
 * without conversion. The functions taking YStringRef choose the instantiation by IsNarrow() of
 * each side. The comparison loops get no length, only n, so they rely on zero-terminated texts.
 */
#include "foundation/text/YTextCompare.h"

#include <algorithm>

namespace
{

// One table row: a character and its base letter. Rows must ascend by character, because
// CharToBaseLetter finds them by binary search.
struct FoldPair
{
    char16_t character;
    char16_t base;
};

constexpr FoldPair kFoldTable[] = {
#include "foundation/text/detail/YFoldTable.inc"
};

static_assert(sizeof(kFoldTable) / sizeof(kFoldTable[0]) == 988);

// Readers of one character of either form; 8-bit bytes are the characters 0-255.
inline char16_t CharAt(const char* p, int32_t i) noexcept
{
    // Without the cast, a platform with signed char would turn byte 0xE9 into 0xFFE9 instead of
    // U+00E9.
    return static_cast<unsigned char>(p[i]);
}

inline char16_t CharAt(const char16_t* p, int32_t i) noexcept
{
    return p[i];
}

// Base letter first, then case: U+00C9 gives 'E' and then 'e'. LowerAscii leaves U+00C9 alone, so
// the other order would end at 'E'.
inline char16_t FoldNoCase(char16_t c) noexcept
{
    return LowerAscii(CharToBaseLetter(c));
}

// The terminator takes part in the comparison, so "ab" against "abc" gives 0 - 'c' = -99. An n of
// 0 or less gives 0.
template <bool kIgnoreCase, typename A, typename B> int32_t CompareFolded(const A* a, const B* b, int32_t n) noexcept
{
    for (int32_t k = 0; k < n; ++k)
    {
        const char16_t ca = CharAt(a, k);
        const char16_t fa = kIgnoreCase ? FoldNoCase(ca) : CharToBaseLetter(ca);
        const char16_t cb = CharAt(b, k);
        const char16_t fb = kIgnoreCase ? FoldNoCase(cb) : CharToBaseLetter(cb);
        if (fa != fb)
            return static_cast<int32_t>(fa) - static_cast<int32_t>(fb);
        // The folded characters are equal here, so both texts have ended; going on would read
        // behind the terminators.
        if (ca == 0)
            return 0;
    }
    return 0;
}

inline bool IsNumberChar(char16_t c) noexcept
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
}

// Reads a run of digits and signs of at most n characters; digits give the decimal value in 64
// bits (wrapping), a leading '-' negates it.
template <typename T> int64_t ReadNumber(const T* p, int32_t n, int32_t& runLength) noexcept
{
    uint64_t value = 0;
    int32_t i = 0;
    while (i < n && IsNumberChar(CharAt(p, i)))
    {
        const char16_t c = CharAt(p, i);
        if (c >= u'0' && c <= u'9')
            value = value * 10 + static_cast<uint64_t>(c - u'0');
        ++i;
    }
    runLength = i;
    // Only the first character decides the sign: "-12" gives -12, while "5-3" is one run of value
    // 53.
    if (i > 0 && CharAt(p, 0) == u'-')
        value = 0 - value;
    return static_cast<int64_t>(value);
}

// Where both texts stand at a number, the values decide; otherwise characters are compared up to
// and including the next blank. Digits inside a word are plain characters, so "x9" sorts after
// "x10" ('9' - '1' = 8).
template <typename A, typename B> int32_t CompareNaturalImpl(const A* a, const B* b, int32_t n) noexcept
{
    while (n >= 1)
    {
        if (IsNumberChar(CharAt(a, 0)) && IsNumberChar(CharAt(b, 0)))
        {
            int32_t ra = 0;
            int32_t rb = 0;
            const int64_t va = ReadNumber(a, n, ra);
            const int64_t vb = ReadNumber(b, n, rb);
            if (va != vb)
                return va > vb ? 1 : -1;
            // Equal values may have runs of different lengths, as in "007" and "7", so each text
            // goes on from the end of its own run.
            const char16_t ca = CharAt(a, ra);
            const char16_t cb = CharAt(b, rb);
            if (ca == 0)
                return -static_cast<int32_t>(cb);
            if (cb == 0)
                return 1;
            // A blank or control character directly after a number belongs to it.
            const int32_t sa = ra + (ca < 33 ? 1 : 0);
            const int32_t sb = rb + (cb < 33 ? 1 : 0);
            a += sa;
            b += sb;
            n -= std::min(sa, sb);
            continue;
        }
        // The loop ends behind a character of code 32 or less and control returns to the number
        // test; thus "Track 9" and "Track 10" reach 9 against 10 and give -1.
        char16_t fa;
        do
        {
            if (n < 1)
                return 0;
            fa = FoldNoCase(CharAt(a, 0));
            const char16_t fb = FoldNoCase(CharAt(b, 0));
            if (fa != fb)
                return static_cast<int32_t>(fa) - static_cast<int32_t>(fb);
            if (fa == 0)
                return 0;
            ++a;
            ++b;
            --n;
        } while (fa > 32);
    }
    return 0;
}

template <bool kIgnoreCase> int32_t CompareRefs(YStringRef a, YStringRef b, int32_t n) noexcept
{
    if (a.IsNarrow())
        return b.IsNarrow() ? CompareFolded<kIgnoreCase>(a.Bytes(), b.Bytes(), n)
                            : CompareFolded<kIgnoreCase>(a.Bytes(), b.Units(), n);
    return b.IsNarrow() ? CompareFolded<kIgnoreCase>(a.Units(), b.Bytes(), n)
                        : CompareFolded<kIgnoreCase>(a.Units(), b.Units(), n);
}

// The view of a text from index start on; starts outside the text read as its end.
YStringRef From(YStringRef text, int32_t start) noexcept
{
    // A negative start becomes 0 and keeps the whole text; one beyond the length becomes the
    // length, which leaves an empty view.
    start = std::clamp(start, 0, text.Length());
    if (text.IsNarrow())
        return YStringRef(text.Bytes() + start, text.Length() - start, text.Kind());
    return YStringRef(text.Units() + start, text.Length() - start, text.Kind());
}

} // namespace

char16_t CharToBaseLetter(char16_t c) noexcept
{
    if (c < 0xC0)
        return c;
    const FoldPair* end = kFoldTable + sizeof(kFoldTable) / sizeof(kFoldTable[0]);
    const FoldPair* it =
        std::lower_bound(kFoldTable, end, c, [](const FoldPair& pair, char16_t key) { return pair.character < key; });
    // lower_bound gives the first row not below c, which may be a later character or the end, so
    // the match is checked and c is returned unchanged without one.
    return it != end && it->character == c ? it->base : c;
}

int32_t CompareNoCaseAA(const char* a, const char* b, int32_t n) noexcept
{
    return CompareFolded<true>(a, b, n);
}

int32_t CompareNoCaseAW(const char* a, const char16_t* b, int32_t n) noexcept
{
    return CompareFolded<true>(a, b, n);
}

int32_t CompareNoCaseWA(const char16_t* a, const char* b, int32_t n) noexcept
{
    return CompareFolded<true>(a, b, n);
}

int32_t CompareNoCaseWW(const char16_t* a, const char16_t* b, int32_t n) noexcept
{
    return CompareFolded<true>(a, b, n);
}

// Only accents are folded, so 'E' against 'e' still gives -32.
int32_t CompareNoAccentAA(const char* a, const char* b, int32_t n) noexcept
{
    return CompareFolded<false>(a, b, n);
}

int32_t CompareNoAccentAW(const char* a, const char16_t* b, int32_t n) noexcept
{
    return CompareFolded<false>(a, b, n);
}

int32_t CompareNoAccentWA(const char16_t* a, const char* b, int32_t n) noexcept
{
    return CompareFolded<false>(a, b, n);
}

int32_t CompareNoAccentWW(const char16_t* a, const char16_t* b, int32_t n) noexcept
{
    return CompareFolded<false>(a, b, n);
}

int32_t CompareNaturalAA(const char* a, const char* b, int32_t n) noexcept
{
    return CompareNaturalImpl(a, b, n);
}

int32_t CompareNaturalAW(const char* a, const char16_t* b, int32_t n) noexcept
{
    return CompareNaturalImpl(a, b, n);
}

int32_t CompareNaturalWA(const char16_t* a, const char* b, int32_t n) noexcept
{
    return CompareNaturalImpl(a, b, n);
}

int32_t CompareNaturalWW(const char16_t* a, const char16_t* b, int32_t n) noexcept
{
    return CompareNaturalImpl(a, b, n);
}

int32_t CompareNatural(YStringRef a, YStringRef b) noexcept
{
    if (a.IsNarrow())
        return b.IsNarrow() ? CompareNaturalAA(a.Bytes(), b.Bytes(), kWholeText)
                            : CompareNaturalAW(a.Bytes(), b.Units(), kWholeText);
    return b.IsNarrow() ? CompareNaturalWA(a.Units(), b.Bytes(), kWholeText)
                        : CompareNaturalWW(a.Units(), b.Units(), kWholeText);
}

int32_t CompareNoCase(YStringRef a, YStringRef b) noexcept
{
    return CompareRefs<true>(a, b, kWholeText);
}

// The steps must stay the same as in the compile-time overload, or a constant name and the same
// name at run time would hash differently. Accents are kept, so texts that CompareNoCase calls
// equal, such as U+00E9 and 'e', can have different hashes.
uint32_t NameHash(YStringRef text) noexcept
{
    uint32_t h = 0;
    const int32_t length = text.Length();
    auto mix = [&h](char16_t c) {
        h += LowerAscii(c);
        h += h << 10;
        h ^= h >> 6;
    };
    if (text.IsNarrow())
    {
        // The cast gives a byte of 128 or more the value of the matching UTF-16 unit, so both
        // forms of a text hash alike.
        for (int32_t i = 0; i < length; ++i)
            mix(static_cast<unsigned char>(text.Bytes()[i]));
    }
    else
    {
        for (int32_t i = 0; i < length; ++i)
            mix(text.Units()[i]);
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

// Both starts are clamped separately by From, and n counts from there.
template <int32_t N>
int32_t YBasicString<N>::CompareNoCase(int32_t start, YStringRef other, int32_t otherStart, int32_t n) const noexcept
{
    return CompareRefs<true>(From(Ref(), start), From(other, otherStart), n);
}

template <int32_t N>
int32_t YBasicString<N>::CompareNoAccent(int32_t start, YStringRef other, int32_t otherStart, int32_t n) const noexcept
{
    return CompareRefs<false>(From(Ref(), start), From(other, otherStart), n);
}

// Each N in use needs its own instantiation of both members here.
template int32_t YBasicString<60>::CompareNoCase(int32_t, YStringRef, int32_t, int32_t) const noexcept;
template int32_t YBasicString<24>::CompareNoCase(int32_t, YStringRef, int32_t, int32_t) const noexcept;
template int32_t YBasicString<4>::CompareNoCase(int32_t, YStringRef, int32_t, int32_t) const noexcept;
template int32_t YBasicString<60>::CompareNoAccent(int32_t, YStringRef, int32_t, int32_t) const noexcept;
template int32_t YBasicString<24>::CompareNoAccent(int32_t, YStringRef, int32_t, int32_t) const noexcept;
template int32_t YBasicString<4>::CompareNoAccent(int32_t, YStringRef, int32_t, int32_t) const noexcept;

#pragma once

#include "foundation/containers/YArrayHeap.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

/// How a text keeps its characters.
enum class YStringKind : int32_t
{
    Literal = 0, ///< borrowed zero-terminated 8-bit text (Latin-1), never written, never freed
    Inline = 1,  ///< UTF-16 units inside the string object, followed by a zero unit
    Shared = 2,  ///< UTF-16 units in a reference-counted heap block, followed by a zero unit
};

/// Read-only view of the characters of any text form, as the form holds them.
///
/// A view is what the operations that only read a text take, so that each of them accepts
/// `YString`, `YShortString` and `YCompactString` alike without copying. A view borrows:
/// it is valid while the string it came from is alive and unchanged.
class YStringRef
{
public:
    /// Views the storage of a string: 8-bit bytes for `Literal`, UTF-16 units otherwise.
    constexpr YStringRef(const void* data, int32_t length, YStringKind kind) noexcept
        : m_data(data), m_length(length), m_kind(kind)
    {
    }

    /// Number of characters, terminator not counted.
    constexpr int32_t Length() const noexcept { return m_length; }
    /// Storage kind of the viewed text.
    constexpr YStringKind Kind() const noexcept { return m_kind; }
    /// True when the characters are 8-bit bytes (the `Literal` kind).
    constexpr bool IsNarrow() const noexcept { return m_kind == YStringKind::Literal; }
    /// The bytes of a `Literal` text; meaningful only when IsNarrow().
    const char* Bytes() const noexcept { return static_cast<const char*>(m_data); }
    /// The units of an `Inline` or `Shared` text; meaningful only when !IsNarrow().
    const char16_t* Units() const noexcept { return static_cast<const char16_t*>(m_data); }
    /// Raw storage pointer, as kept by the string.
    const void* Data() const noexcept { return m_data; }

    /// Character i (0 <= i <= Length(); index Length() reads the terminator). A byte of the
    /// 8-bit form is the character of the same value (0-255). Unchecked.
    char16_t operator[](int32_t i) const noexcept
    {
        return IsNarrow() ? static_cast<char16_t>(static_cast<unsigned char>(Bytes()[i])) : Units()[i];
    }

private:
    const void* m_data;
    int32_t m_length;
    YStringKind m_kind;
};

template <int32_t N> class YBasicString;
class YCharFilter;
class YColor;
class YMemoryBlock;

/// The framework's text: UTF-16 units with a signed 32-bit length and room for 59 units inside.
using YString = YBasicString<60>;
/// The same text type with room for 23 units inside, used inside keys and names.
using YShortString = YBasicString<24>;
/// The same text type with room for 3 units inside.
using YCompactString = YBasicString<4>;

/// Text of UTF-16 units in one of three storage kinds (see `YStringKind`); N is the number of
/// units of the inline array, the terminator included (60, 24 or 4).
///
/// Copies of a literal keep the same pointer; texts shorter than N units are copied into the
/// inline array; longer ones share one heap block through an atomic reference count, and every
/// change first detaches (copy on write). Copies may live on different threads; one string object
/// is not synchronised.
///
/// Building a text:
/// - `YString::FromLiteral("Index out of range.")` wraps a constant 8-bit text without copying
///   (kind `Literal`); the bytes must outlive every copy.
/// - `YString("abc")` (a `const char*`) copies the bytes, widened to units.
/// - `YString(u"abc")` copies UTF-16 units.
template <int32_t N> class YBasicString
{
    static_assert(N >= 4, "the inline array must hold at least the 4 units of a pointer");

public:
    /// Units of the inline array, terminator included.
    static constexpr int32_t kInlineUnits = N;

    /// The empty text: length 0, kind `Literal`, the process-wide empty 8-bit text.
    YBasicString() noexcept;
    /// Copies a zero-terminated 8-bit text; each byte becomes the unit of the same value.
    explicit YBasicString(const char* text);
    /// Copies UTF-16 units.
    explicit YBasicString(std::u16string_view units);
    /// Copy by the copy rule: literals keep their pointer, short texts go inline, long shared
    /// texts share the block.
    YBasicString(const YBasicString& other);
    /// Takes over the storage of other, which becomes the empty text.
    YBasicString(YBasicString&& other) noexcept;
    /// Copy from another form, by the copy rule with this form's inline room.
    template <int32_t M>
        requires(M != N)
    YBasicString(const YBasicString<M>& other) : YBasicString(other.Ref(), CopyTag{})
    {
    }
    /// Releases the storage: a shared block loses one reference and is freed with the last.
    ~YBasicString();

    /// Wraps a constant 8-bit text of the given length without copying (kind `Literal`).
    /// The bytes must stay valid and unchanged, and be zero-terminated at length.
    static YBasicString FromLiteral(const char* text, int32_t length) noexcept;
    /// Wraps a zero-terminated constant 8-bit text, usually a string literal, without copying
    /// (kind `Literal`). The bytes must stay valid and unchanged while any copy lives.
    static YBasicString FromLiteral(const char* text) noexcept
    {
        return FromLiteral(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
    }

    /// Copy assignment by the copy rule; assigning a text to itself leaves it unchanged.
    YBasicString& operator=(const YBasicString& other);
    /// Move assignment; other becomes the empty text.
    YBasicString& operator=(YBasicString&& other) noexcept;
    /// Assignment from another form, by the copy rule.
    template <int32_t M>
        requires(M != N)
    YBasicString& operator=(const YBasicString<M>& other)
    {
        AssignRef(other.Ref());
        return *this;
    }
    /// Assignment from any form, by the copy rule.
    template <int32_t M> void Assign(const YBasicString<M>& other) { AssignRef(other.Ref()); }
    /// Releases the old storage, then wraps a zero-terminated constant 8-bit text (kind `Literal`).
    void SetLiteral(const char* text) noexcept;
    /// Releases the old storage, then copies a zero-terminated 8-bit text as the constructor does.
    void AssignAscii(const char* text);
    /// Makes this the empty text.
    void Clear() noexcept;

    /// Number of characters, terminator not counted.
    int32_t Length() const noexcept { return m_length; }
    /// True for a text of length 0.
    bool IsEmpty() const noexcept { return m_length == 0; }
    /// Storage kind.
    YStringKind Kind() const noexcept { return m_kind; }
    /// Character i, 0 <= i <= Length() (Length() reads the terminator); bytes of the 8-bit form
    /// read as 0-255. Unchecked.
    char16_t operator[](int32_t i) const noexcept { return Ref()[i]; }
    /// View of the characters as stored.
    YStringRef Ref() const noexcept
    {
        return YStringRef(m_kind == YStringKind::Inline ? static_cast<const void*>(m_inline) : m_units, m_length,
                          m_kind);
    }
    /// Implicit view, so that read-only operations accept every form.
    operator YStringRef() const noexcept { return Ref(); }
    /// The borrowed bytes of a `Literal` text, else nullptr.
    const char* LiteralBytes() const noexcept { return m_kind == YStringKind::Literal ? m_literal : nullptr; }
    /// The units of an `Inline` or `Shared` text, else nullptr.
    const char16_t* Units() const noexcept;
    /// The characters as UTF-16 units.
    std::u16string ToStdU16() const;

    /// Size in bytes of the shared block, header included; 0 unless the kind is `Shared`.
    int32_t BlockSize() const noexcept;
    /// Reference count of the shared block; 0 unless the kind is `Shared`.
    int32_t ShareCount() const noexcept;

    /// Compares up to n characters of this text from start with those of other from otherStart,
    /// ignoring case and accents; the result is the difference of the first unequal folded
    /// characters, or 0. Each side is read as it is stored. Starts outside a text read as its end.
    int32_t CompareNoCase(int32_t start, YStringRef other, int32_t otherStart, int32_t n) const noexcept;
    /// As CompareNoCase(), ignoring accents only.
    int32_t CompareNoAccent(int32_t start, YStringRef other, int32_t otherStart, int32_t n) const noexcept;

    /// Makes the storage private and writable: a literal is widened, a block held by others is
    /// copied (inline when it fits). Private texts are left alone.
    void Detach();
    /// Prepares private storage with room for n units and a terminator. The length is not raised;
    /// it is cut to n only when the text had to be copied (shared with others, or a literal).
    void SetLength(int32_t n);
    /// Detaches and gives the units for writing, room as prepared by SetLength().
    char16_t* WritableUnits();
    /// After writing units through WritableUnits(): sets the length to n and writes the terminator.
    /// n must lie within the room prepared by SetLength().
    void CommitLength(int32_t n) noexcept;

    /// Removes up to count characters from start; nothing when start < 0 or nothing lies there
    /// (the text is then not detached).
    void Delete(int32_t start, int32_t count);
    /// The characters from start (0 when below), at most maxCount of them; the whole text from 0
    /// is a copy by the copy rule, anything else a new private text.
    YString Mid(int32_t start, int32_t maxCount) const;
    /// Deletes count characters at index, then inserts text there (at the end when index lies
    /// beyond it). With count 0 an insertion, with an empty text a deletion.
    void Replace(int32_t index, int32_t count, YStringRef text);
    /// Replaces every occurrence of c, found ignoring 'A'-'Z' case, by text; the inserted text is
    /// not searched again. Returns the number of replacements.
    int32_t ReplaceAll(const char16_t& c, YStringRef text);
    /// Replaces every unit equal to oldChar by newChar; returns the number of units written.
    int32_t ReplaceChar(const char16_t& oldChar, const char16_t& newChar);
    /// Appends text (any form, also this string itself); returns this string.
    YBasicString& Append(YStringRef text);
    /// Index of the first occurrence of needle at or after start, ignoring 'A'-'Z' case;
    /// -1 when there is none or the needle is empty. A negative start counts as 0.
    int32_t FindNoCase(YString needle, int32_t start) const;
    /// Index of the last occurrence of needle at or before start, ignoring 'A'-'Z' case;
    /// -1 when there is none or the needle is empty.
    int32_t FindLastNoCase(YString needle, int32_t start) const;
    /// 'A'-'Z' become 'a'-'z'; nothing else changes.
    void MakeLower();
    /// Every character becomes its base letter (CharToBaseLetter()).
    void RemoveAccents();
    /// Removes the leading characters of code 32 or less.
    void TrimLeft();
    /// Removes the trailing characters of code 32 or less.
    void TrimRight();
    /// Removes every character of code 32 or less.
    void RemoveWhitespace();
    /// Removes the characters 1-8 and 11-31: keeps tab and line feed, removes carriage return.
    void RemoveControlChars();
    /// Keeps exactly the characters that filter accepts.
    void RemoveIf(const YCharFilter& filter);
    /// Keeps only '0'-'9', 'A'-'Z' and 'a'-'z'.
    void MakeUnique();

    /// The UTF-8 bytes of the text in a new owned block, with a zero byte at the end when terminate
    /// is set. Surrogates without their partner are dropped; U+10FE01 to U+10FEFF (the pairs
    /// DBFF DE01 to DBFF DEFF) stand for the single raw bytes 01 to FF and are written as them.
    YMemoryBlock ToUTF8(bool terminate) const;
    /// The UTF-16 units of the text, two bytes each, with a zero unit when terminate is set. For
    /// `Inline` and `Shared` texts the block borrows the string's own units (nothing is copied; valid
    /// while the string lives unchanged and unmoved); a literal's bytes are widened into an owned block.
    YMemoryBlock ToUTF16Buffer(bool terminate) const;
    /// The 8-bit form of every character, with a zero byte when terminate is set: characters below
    /// 256 are their byte, others the low byte of their base letter (U+0100 gives 'A', U+20AC 0xAC).
    /// A literal's block borrows its own bytes; otherwise the block is owned.
    YMemoryBlock ToLatin1(bool terminate) const;

    /// The decimal number at the start of the text: leading white space, an optional sign, digits
    /// with an optional fraction and exponent (also the infinity, not-a-number and hexadecimal
    /// forms), read in the classic "C" convention with ',' taken as the decimal point too
    /// ("2,5 dB" gives 2.5). Reading stops at the first character that cannot continue the number;
    /// a text without one gives 0.0. Never throws.
    double ToDouble() const;
    /// Replaces the text by the decimal text of value, always with '.' as the decimal point.
    /// decimals 0 (or below): the nearest integer, halves to the even neighbour ("2" for 2.5);
    /// 1 to 9: fixed point with exactly that many decimals, magnitudes below 1e-6 written as 0
    /// ("0.00" for 1e-7); 10 to 99 (above: 99): that many significant digits in the shortest
    /// general form, trailing zeros removed ("0.1" for 0.1 with 12).
    void FromDouble(double value, int8_t decimals);
    /// Replaces the text by the digits of value in radix (2 to 16; others are held to that range),
    /// upper case, at least one digit, padded on the left with pad to width characters; a
    /// negative value gets '-' in front of the padding, not counted in the width ("-  FF" for
    /// -255, 16, 4, ' ').
    void FromInteger(int64_t value, uint8_t radix, int8_t width, const char16_t& pad);
    /// The colour of a hexadecimal colour text: the leading hexadecimal digits, read as RRGGBBAA
    /// when the whole text has exactly 8 characters, else as RRGGBB with alpha 255. Never fails;
    /// a text without leading digits gives 0 (so "#FF0000" is opaque black).
    YColor ToHexValue() const;

    /// How alike two texts are, for picking the entry of a list closest to a typed text; higher
    /// is more alike. Every occurrence of b in a and of a in b (found ignoring 'A'-'Z' case,
    /// overlapping ones counted) adds the length of the text found; a sum s of 1 or more gives
    /// s * 1000 - length(a) - length(b). Otherwise the score is the sum, over the words of a
    /// (runs of ASCII letters and digits), of LongestPrefixMatch of the word in b.
    static int32_t SimilarityScore(YStringRef a, YStringRef b);
    /// The length of the longest prefix, at most wordLength characters, of the word of a at
    /// wordStart that occurs somewhere in b; ASCII letters compare without regard to case, every
    /// other character exactly.
    static int32_t LongestPrefixMatch(YStringRef a, int32_t wordStart, YStringRef b, int32_t wordLength);
    /// Appends one integer per field of text, fields split at separator: a field reads as an
    /// optional '-' and the decimal digits up to the first other character (no digits: 0, held
    /// to the int32 range); an empty field at the start or between two separators appends
    /// defaultValue, the empty field after a final separator appends nothing. "1,,3," gives
    /// 1, default, 3; ",5" gives default, 5; the empty text appends nothing.
    static void SplitIntegers(YStringRef text, char16_t separator, YSmallArray<int32_t, 32, YArrayHeap::Aligned>& target,
                              int32_t defaultValue);

private:
    template <int32_t M> friend class YBasicString;
    struct CopyTag
    {
    };

    YBasicString(YStringRef source, CopyTag);
    void InitCopy(YStringRef source);
    void InitUnits(const void* data, int32_t length, bool narrow);
    void AssignRef(YStringRef source);
    void Release() noexcept;
    char16_t* MutableUnits() noexcept { return m_kind == YStringKind::Inline ? m_inline : m_units; }
    bool Holds(YStringRef text) const noexcept;
    template <typename Keep> void KeepIf(Keep keep);

    int32_t m_length;
    YStringKind m_kind;
    union
    {
        const char* m_literal; ///< `Literal`: the borrowed bytes
        char16_t* m_units;     ///< `Shared`: the first unit of the block, behind its header
        char16_t m_inline[N];  ///< `Inline`: the units and their terminator
    };
};

extern template class YBasicString<60>;
extern template class YBasicString<24>;
extern template class YBasicString<4>;

/// Exact equality of the characters (a literal byte equals the unit of the same value).
bool operator==(YStringRef a, YStringRef b) noexcept;
/// Exact equality with a zero-terminated 8-bit text (bytes as 0-255).
bool operator==(YStringRef a, const char* b) noexcept;
/// Exact equality with UTF-16 units.
bool operator==(YStringRef a, std::u16string_view b) noexcept;

template <int32_t N, int32_t M> bool operator==(const YBasicString<N>& a, const YBasicString<M>& b) noexcept
{
    return a.Ref() == b.Ref();
}
template <int32_t N> bool operator==(const YBasicString<N>& a, const char* b) noexcept
{
    return a.Ref() == b;
}
template <int32_t N> bool operator==(const YBasicString<N>& a, std::u16string_view b) noexcept
{
    return a.Ref() == b;
}

/// Joins two name parts with " - " (not doubled when the first already ends in "- "); an empty
/// part gives a copy of the other.
YString ConcatWithDash(const YString& first, const YString& second);

/// Writes the text as UTF-8 (test and log output).
void PrintTo(YStringRef text, std::ostream* os);
template <int32_t N> void PrintTo(const YBasicString<N>& text, std::ostream* os)
{
    PrintTo(text.Ref(), os);
}

/// Value 0 to 15 of one hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'). Throws `YException`
/// "Invalid character to be converted to a number." (code 0) for any other character.
int32_t HexDigitValue(const char16_t& c);

/*
 * Keeps a text as borrowed 8-bit bytes, as units inside the object or in a reference-counted
 * block, and moves it between these forms. Copies are built by InitCopy() and private texts by
 * InitUnits(); assignment and detaching build a temporary first and then move it in, so the old
 * storage is released last. Code that writes units calls SetLength() for room, then
 * WritableUnits(), then CommitLength(), which alone raises the length. The end of the file
 * compares views in either width and prints them as UTF-8.
 */
#include "foundation/text/YString.h"

#include "foundation/core/YException.h"
#include "foundation/text/detail/YStringBlock.h"
#include "platform/text/YUtf8.h"

#include <cstring>
#include <ostream>

namespace
{

// The one process-wide empty 8-bit text that every empty string points to.
const char kEmptyText[1] = {0};

// Widens length+1 bytes (the terminator included) to units of the same value.
void WidenBytes(char16_t* dest, const char* bytes, int32_t length) noexcept
{
    // The cast through unsigned char keeps byte 0xE9 as unit 0x00E9; where char is signed, a
    // direct cast would give 0xFFE9.
    for (int32_t i = 0; i <= length; ++i)
        dest[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
}

// Copies count characters of a view, widening bytes of the 8-bit form.
void CopyChars(char16_t* dest, YStringRef source, int32_t count) noexcept
{
    // No terminator is written here; SetLength() adds its own, and ToStdU16() writes into a string
    // that already has one.
    if (source.IsNarrow())
    {
        for (int32_t i = 0; i < count; ++i)
            dest[i] = static_cast<char16_t>(static_cast<unsigned char>(source.Bytes()[i]));
    }
    else if (count > 0)
    {
        std::memcpy(dest, source.Units(), static_cast<std::size_t>(count) * sizeof(char16_t));
    }
}

} // namespace

template <int32_t N> YBasicString<N>::YBasicString() noexcept : m_length(0), m_kind(YStringKind::Literal)
{
    m_literal = kEmptyText;
}

template <int32_t N> YBasicString<N>::YBasicString(const char* text)
{
    InitUnits(text, static_cast<int32_t>(std::strlen(text)), true);
}

template <int32_t N> YBasicString<N>::YBasicString(std::u16string_view units)
{
    // Tested before the length is narrowed to 32 bits, since a larger size would not survive the
    // cast.
    if (units.size() > static_cast<std::size_t>(YStringBlock::kMaxUnits))
        throw YException("Out of memory.", YException::kGeneral);
    InitUnits(units.data(), static_cast<int32_t>(units.size()), false);
}

template <int32_t N> YBasicString<N>::YBasicString(const YBasicString& other)
{
    InitCopy(other.Ref());
}

template <int32_t N> YBasicString<N>::YBasicString(YBasicString&& other) noexcept
    : m_length(other.m_length), m_kind(other.m_kind)
{
    // Inline units live inside the other object, so they must be copied, with their terminator;
    // the other two kinds only hand over a pointer.
    if (m_kind == YStringKind::Inline)
        std::memcpy(m_inline, other.m_inline, static_cast<std::size_t>(m_length + 1) * sizeof(char16_t));
    else
        m_units = other.m_units; // same bits as m_literal
    // The source must forget its block, or its destructor would release the reference that now
    // belongs to this object.
    other.m_length = 0;
    other.m_kind = YStringKind::Literal;
    other.m_literal = kEmptyText;
}

template <int32_t N> YBasicString<N>::YBasicString(YStringRef source, CopyTag)
{
    InitCopy(source);
}

template <int32_t N> YBasicString<N>::~YBasicString()
{
    Release();
}

template <int32_t N> YBasicString<N> YBasicString<N>::FromLiteral(const char* text, int32_t length) noexcept
{
    YBasicString result;
    // The default text is already a literal and owns nothing, so its pointer can be overwritten
    // without a release.
    result.m_literal = text;
    result.m_length = length;
    return result;
}

// The copy rule: a literal stays a literal; a text that fits goes inline; a longer shared text
// shares the block; a longer inline text of a larger form gets a block of its own.
template <int32_t N> void YBasicString<N>::InitCopy(YStringRef source)
{
    const int32_t length = source.Length();
    // Literals are sorted out first because the branches below copy 16-bit units, while a literal
    // holds bytes.
    if (source.Kind() == YStringKind::Literal)
    {
        m_kind = YStringKind::Literal;
        m_length = length;
        m_literal = source.Bytes();
    }
    else if (length <= N - 1)
    {
        // N - 1 characters and the terminator fill the array, so the 24-unit form takes up to 23.
        // A short text held in a block also ends up here and leaves that block alone.
        m_kind = YStringKind::Inline;
        m_length = length;
        std::memcpy(m_inline, source.Units(), static_cast<std::size_t>(length + 1) * sizeof(char16_t));
    }
    else if (source.Kind() == YStringKind::Shared)
    {
        // Takes the reference that Release() gives back later.
        YStringBlock::Retain(source.Units());
        m_kind = YStringKind::Shared;
        m_length = length;
        m_units = const_cast<char16_t*>(source.Units());
    }
    else
    {
        // Reached by inline texts that are too long for this form, such as 40 characters copied
        // from the 60-unit form into the 24-unit one.
        char16_t* units = YStringBlock::Allocate(YStringBlock::SizeFor(length));
        std::memcpy(units, source.Units(), static_cast<std::size_t>(length + 1) * sizeof(char16_t));
        m_kind = YStringKind::Shared;
        m_length = length;
        m_units = units;
    }
}

// A private copy of length characters (bytes widened), inline when they fit, else in a new block.
template <int32_t N> void YBasicString<N>::InitUnits(const void* data, int32_t length, bool narrow)
{
    // Kind and storage are overwritten without a release, so the object must be under construction
    // or hold no block, like the fresh temporary in Detach().
    char16_t* dest;
    if (length <= N - 1)
    {
        dest = m_inline;
        m_kind = YStringKind::Inline;
    }
    else
    {
        dest = YStringBlock::Allocate(YStringBlock::SizeFor(length));
        m_units = dest;
        m_kind = YStringKind::Shared;
    }
    m_length = length;
    if (narrow)
    {
        // Copies the terminator from the source too, so narrow data must have a zero byte at
        // length.
        WidenBytes(dest, static_cast<const char*>(data), length);
    }
    else
    {
        // An empty view may carry a null pointer, which memcpy must not get even for zero bytes.
        if (length > 0)
            std::memcpy(dest, data, static_cast<std::size_t>(length) * sizeof(char16_t));
        dest[length] = 0;
    }
}

template <int32_t N> void YBasicString<N>::AssignRef(YStringRef source)
{
    // Copy first, then release: the source may be held through the block this text releases.
    YBasicString copy(source, CopyTag{});
    *this = static_cast<YBasicString&&>(copy);
}

template <int32_t N> YBasicString<N>& YBasicString<N>::operator=(const YBasicString& other)
{
    if (&other != this)
        AssignRef(other.Ref());
    return *this;
}

template <int32_t N> YBasicString<N>& YBasicString<N>::operator=(YBasicString&& other) noexcept
{
    if (&other != this)
    {
        // Without the self test above, this would drop the very block that is about to be taken
        // over.
        Release();
        new (this) YBasicString(static_cast<YBasicString&&>(other));
    }
    return *this;
}

template <int32_t N> void YBasicString<N>::SetLiteral(const char* text) noexcept
{
    Release();
    m_kind = YStringKind::Literal;
    m_length = static_cast<int32_t>(std::strlen(text));
    m_literal = text;
}

template <int32_t N> void YBasicString<N>::AssignAscii(const char* text)
{
    YBasicString copy(text);
    *this = static_cast<YBasicString&&>(copy);
}

template <int32_t N> void YBasicString<N>::Clear() noexcept
{
    SetLiteral(kEmptyText);
}

// Leaves kind and pointer as they were, so the caller must overwrite them or end the object's
// life; a second call would drop a second reference.
template <int32_t N> void YBasicString<N>::Release() noexcept
{
    if (m_kind == YStringKind::Shared)
        YStringBlock::Release(m_units);
}

template <int32_t N> const char16_t* YBasicString<N>::Units() const noexcept
{
    switch (m_kind)
    {
    case YStringKind::Inline:
        return m_inline;
    case YStringKind::Shared:
        return m_units;
    default:
        return nullptr;
    }
}

template <int32_t N> std::u16string YBasicString<N>::ToStdU16() const
{
    std::u16string result(static_cast<std::size_t>(m_length), u'\0');
    CopyChars(result.data(), Ref(), m_length);
    return result;
}

template <int32_t N> int32_t YBasicString<N>::BlockSize() const noexcept
{
    return m_kind == YStringKind::Shared ? YStringBlock::Size(m_units) : 0;
}

template <int32_t N> int32_t YBasicString<N>::ShareCount() const noexcept
{
    return m_kind == YStringKind::Shared ? YStringBlock::Count(m_units) : 0;
}

template <int32_t N> void YBasicString<N>::Detach()
{
    if (m_kind == YStringKind::Inline)
        return;
    // A count of 1 means that this string is the only holder and may write in place.
    if (m_kind == YStringKind::Shared && YStringBlock::Count(m_units) <= 1)
        return;
    // A literal is widened, a block held by others copied; the old block is released only after
    // the copy, so a holder that releases it meanwhile never frees it under us.
    const YStringRef old = Ref();
    YBasicString copy;
    copy.InitUnits(old.Data(), old.Length(), old.IsNarrow());
    *this = static_cast<YBasicString&&>(copy);
}

// Inline storage and an unshared block keep their text uncut and only gain room; the other cases
// move to new storage.
template <int32_t N> void YBasicString<N>::SetLength(int32_t n)
{
    if (n < 0)
        n = 0;
    if (m_kind == YStringKind::Inline)
    {
        if (n < N)
            return;
        char16_t* units = YStringBlock::Allocate(YStringBlock::SizeFor(n));
        // The inline array and the block pointer share a union, so the characters must be copied
        // out before m_units is set over them.
        std::memcpy(units, m_inline, static_cast<std::size_t>(m_length + 1) * sizeof(char16_t));
        m_units = units;
        m_kind = YStringKind::Shared;
        return;
    }
    if (m_kind == YStringKind::Shared && YStringBlock::Count(m_units) < 2)
    {
        const int32_t size = YStringBlock::SizeFor(n);
        // A block is only ever enlarged here, so a smaller n keeps the room it has. Reallocation
        // may move the block, hence the stored result.
        if (YStringBlock::Size(m_units) < size)
            m_units = YStringBlock::Reallocate(m_units, size);
        return;
    }
    // A literal, or a block held by others: copy what fits into private storage with room for n.
    const YStringRef old = Ref();
    // For a shared text of 100 characters, n = 10 keeps 10 of them inline, while n = 200 keeps all
    // 100 in a block with room for 200.
    const int32_t kept = n < m_length ? n : m_length;
    YBasicString copy;
    char16_t* dest;
    if (n <= N - 1)
    {
        dest = copy.m_inline;
        copy.m_kind = YStringKind::Inline;
    }
    else
    {
        dest = YStringBlock::Allocate(YStringBlock::SizeFor(n));
        copy.m_units = dest;
        copy.m_kind = YStringKind::Shared;
    }
    CopyChars(dest, old, kept);
    dest[kept] = 0;
    copy.m_length = kept;
    *this = static_cast<YBasicString&&>(copy);
}

template <int32_t N> char16_t* YBasicString<N>::WritableUnits()
{
    // Detaching a literal or a shared block gives room for the current length only, so a text that
    // is to grow needs SetLength() first.
    Detach();
    return MutableUnits();
}

// Does not detach: the storage must already be private, because for a literal MutableUnits() would
// give the borrowed bytes.
template <int32_t N> void YBasicString<N>::CommitLength(int32_t n) noexcept
{
    char16_t* units = MutableUnits();
    units[n] = 0;
    m_length = n;
}

// These match the extern declarations in the header; another inline size needs its own line here,
// or the members defined in this file will not link.
template class YBasicString<60>;
template class YBasicString<24>;
template class YBasicString<4>;

bool operator==(YStringRef a, YStringRef b) noexcept
{
    if (a.Length() != b.Length())
        return false;
    const int32_t length = a.Length();
    if (!a.IsNarrow() && !b.IsNarrow())
        return length == 0 || std::memcmp(a.Units(), b.Units(), static_cast<std::size_t>(length) * 2) == 0;
    if (a.IsNarrow() && b.IsNarrow())
        return length == 0 || std::memcmp(a.Bytes(), b.Bytes(), static_cast<std::size_t>(length)) == 0;
    // One side is bytes and the other units, so memcmp cannot be used; indexing widens each byte,
    // and 0xE9 equals U+00E9.
    for (int32_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool operator==(YStringRef a, const char* b) noexcept
{
    const std::size_t length = std::strlen(b);
    return a == YStringRef(b, static_cast<int32_t>(length), YStringKind::Literal);
}

bool operator==(YStringRef a, std::u16string_view b) noexcept
{
    // Compared in size_t, so that a very long view is not cut to a 32-bit length that happens to
    // match.
    if (b.size() != static_cast<std::size_t>(a.Length()))
        return false;
    for (int32_t i = 0; i < a.Length(); ++i)
        if (a[i] != b[static_cast<std::size_t>(i)])
            return false;
    return true;
}

void PrintTo(YStringRef text, std::ostream* os)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.Length()) + 2);
    out += '"';
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        uint32_t c = text[i];
        // Pair surrogates into one code point; a lone surrogate is written as it is.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.Length() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            // Steps over the low half, which is already part of c.
            ++i;
        }
        YUtf8::AppendCodePoint(out, c);
    }
    out += '"';
    *os << out;
}

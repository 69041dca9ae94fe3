// The byte forms in which texts leave the framework: UTF-8 for files, streams and XML, UTF-16
// buffers for the wide-character calls of the system, and the 8-bit form of byte-oriented names.
#include "foundation/text/YString.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/text/YTextCompare.h"
#include "platform/text/YUtf8.h"

#include <cstring>

namespace
{
// U+10FE01..U+10FEFF stand for single raw bytes 0x01..0xFF, such as bytes of a name that are not
// UTF-8 on their own; they are written back as those bytes, so such names come out unchanged.
constexpr char32_t kRawByteFirst = 0x10FE01;
constexpr char32_t kRawByteLast = 0x10FEFF;

uint8_t* WriteCodePoint(uint8_t* out, char32_t c) noexcept
{
    if (c >= kRawByteFirst && c <= kRawByteLast)
    {
        *out++ = static_cast<uint8_t>(c & 0xFF);
        return out;
    }
    return YUtf8::WriteCodePoint(out, c);
}

// UTF-16 units to UTF-8; surrogates that do not form a pair are dropped.
uint8_t* WriteUnits(uint8_t* out, const char16_t* units, int32_t length) noexcept
{
    char16_t high = 0; // pending high surrogate, 0 when none
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t u = units[i];
        if (u < 0x80)
        {
            *out++ = static_cast<uint8_t>(u);
            high = 0;
        }
        else if (u >= 0xD800 && u <= 0xDBFF)
        {
            high = u;
        }
        else if (u >= 0xDC00 && u <= 0xDFFF)
        {
            if (high != 0)
                out = WriteCodePoint(out, 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(u) - 0xDC00));
            high = 0;
        }
        else
        {
            out = WriteCodePoint(out, u);
            high = 0;
        }
    }
    return out;
}

// Bytes of the 8-bit form (characters 0-255) to UTF-8.
uint8_t* WriteBytes(uint8_t* out, const unsigned char* bytes, int32_t length) noexcept
{
    for (int32_t i = 0; i < length; ++i)
    {
        const unsigned char b = bytes[i];
        if (b < 0x80)
        {
            *out++ = b;
        }
        else
        {
            *out++ = static_cast<uint8_t>(0xC0 | (b >> 6));
            *out++ = static_cast<uint8_t>(0x80 | (b & 0x3F));
        }
    }
    return out;
}
} // namespace

template <int32_t N> YMemoryBlock YBasicString<N>::ToUTF8(bool terminate) const
{
    // One allocation at the worst case, three bytes per unit (a pair of units takes four), and one
    // shrink to what was written.
    YMemoryBlock block;
    block.Resize(3 * static_cast<int64_t>(m_length) + 1);
    uint8_t* const first = block.Data();
    const YStringRef text = Ref();
    uint8_t* out = text.IsNarrow() ? WriteBytes(first, reinterpret_cast<const unsigned char*>(text.Bytes()), m_length)
                                   : WriteUnits(first, text.Units(), m_length);
    if (terminate)
        *out++ = 0;
    block.Resize(out - first);
    return block;
}

template <int32_t N> YMemoryBlock YBasicString<N>::ToUTF16Buffer(bool terminate) const
{
    YMemoryBlock block;
    const int64_t units = static_cast<int64_t>(m_length) + (terminate ? 1 : 0);
    const YStringRef text = Ref();
    if (!text.IsNarrow())
    {
        // The string's own units, terminator included: nothing is copied.
        block.Attach(const_cast<char16_t*>(text.Units()), units * 2);
        return block;
    }
    block.Resize(units * 2);
    char16_t* out = reinterpret_cast<char16_t*>(block.Data());
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.Bytes());
    for (int32_t i = 0; i < m_length; ++i)
        out[i] = bytes[i];
    if (terminate)
        out[m_length] = 0;
    return block;
}

template <int32_t N> YMemoryBlock YBasicString<N>::ToLatin1(bool terminate) const
{
    YMemoryBlock block;
    const int64_t size = static_cast<int64_t>(m_length) + (terminate ? 1 : 0);
    const YStringRef text = Ref();
    if (text.IsNarrow())
    {
        // The literal's own bytes, its zero byte covered with terminate.
        block.Attach(const_cast<char*>(text.Bytes()), size);
        return block;
    }
    block.Resize(size);
    uint8_t* out = block.Data();
    const char16_t* units = text.Units();
    for (int32_t i = 0; i < m_length; ++i)
    {
        // Characters beyond 8 bits become their base letter, else keep their low byte (U+20AC: 0xAC).
        const char16_t u = units[i];
        out[i] = static_cast<uint8_t>(u < 256 ? u : CharToBaseLetter(u));
    }
    if (terminate)
        out[m_length] = 0;
    return block;
}

template YMemoryBlock YBasicString<60>::ToUTF8(bool) const;
template YMemoryBlock YBasicString<24>::ToUTF8(bool) const;
template YMemoryBlock YBasicString<4>::ToUTF8(bool) const;
template YMemoryBlock YBasicString<60>::ToUTF16Buffer(bool) const;
template YMemoryBlock YBasicString<24>::ToUTF16Buffer(bool) const;
template YMemoryBlock YBasicString<4>::ToUTF16Buffer(bool) const;
template YMemoryBlock YBasicString<60>::ToLatin1(bool) const;
template YMemoryBlock YBasicString<24>::ToLatin1(bool) const;
template YMemoryBlock YBasicString<4>::ToLatin1(bool) const;

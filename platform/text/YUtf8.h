#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// UTF-8 bytes to and from UTF-16 units for what leaves the process as bytes (file names, console
/// output). Bytes that are not valid UTF-8 survive the round trip: each is read as the code point
/// U+10FE00 plus the byte (the pair DBFF, DE00 + byte), and that code point is written back as the
/// single raw byte.
namespace YUtf8
{

/// The UTF-8 bytes of units: pairs of surrogates form one code point, lone surrogates are dropped,
/// and U+10FE01 to U+10FEFF are written as the raw byte of their low 8 bits.
std::string Encode(std::u16string_view units);

/// The units of UTF-8 bytes: each well-formed sequence gives its code point; every byte that is not
/// part of one (and each byte of a sequence that would itself read as a raw-byte code point) gives
/// its raw-byte code point, so that `Encode` restores the bytes exactly (zero bytes aside, which
/// names never hold).
std::u16string Decode(std::string_view bytes);

/// Writes the UTF-8 form of code point c (below U+110000) at out, one to four bytes, and returns
/// the end of what it wrote. Byte is char or uint8_t.
template <typename Byte> Byte* WriteCodePoint(Byte* out, char32_t c) noexcept
{
    if (c < 0x80)
    {
        *out++ = static_cast<Byte>(c);
    }
    else if (c < 0x800)
    {
        *out++ = static_cast<Byte>(0xC0 | (c >> 6));
        *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        *out++ = static_cast<Byte>(0xE0 | (c >> 12));
        *out++ = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
    }
    else
    {
        *out++ = static_cast<Byte>(0xF0 | (c >> 18));
        *out++ = static_cast<Byte>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
    }
    return out;
}

/// Appends the UTF-8 form of code point c (below U+110000) to out.
inline void AppendCodePoint(std::string& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(WriteCodePoint(bytes, c) - bytes));
}

} // namespace YUtf8

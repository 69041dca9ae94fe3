/*
 * Converts between UTF-16 and UTF-8 while keeping bytes that form no valid sequence. Decode asks
 * ReadSequence for a character at each position and, when it finds none, stores the byte as a code
 * point offset from kRawByteBase. Encode joins surrogate pairs and lets PutCodePoint turn those
 * code points back into single bytes.
 */
#include "platform/text/YUtf8.h"

#include <cstdint>

namespace
{
constexpr uint32_t kRawByteBase = 0x10FE00;

void PutCodePoint(std::string& out, uint32_t c)
{
    // The base has its low 8 bits clear, so the mask recovers the byte: 0x10FEE9 becomes E9. The
    // base itself is outside the range and is written as an ordinary code point.
    if (c > kRawByteBase && c <= kRawByteBase + 0xFF)
        out += static_cast<char>(c & 0xFF);
    else
        YUtf8::AppendCodePoint(out, c);
}

void PutUnits(std::u16string& out, uint32_t c)
{
    if (c < 0x10000)
        out += static_cast<char16_t>(c);
    else
    {
        // For 0x10FEE9 the offset is 0xFFEE9, which splits into DBFF and DEE9.
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// Length of the well-formed sequence at i and its code point, or 0 when the byte at i starts none.
size_t ReadSequence(std::string_view bytes, size_t i, uint32_t& c) noexcept
{
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative.
    const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    const uint8_t b0 = at(i);
    size_t n;
    uint32_t min;
    if (b0 >= 0x01 && b0 < 0x80)
    {
        c = b0;
        return 1;
    }
    // C0 and C1 could only begin overlong forms, so the range starts at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        n = 2;
        c = b0 & 0x1F;
        min = 0x80;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        n = 3;
        c = b0 & 0x0F;
        min = 0x800;
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        n = 4;
        c = b0 & 0x07;
        min = 0x10000;
    }
    else
        return 0;
    // A sequence cut off by the end of the input is refused before its missing bytes are read.
    if (i + n > bytes.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
    {
        const uint8_t b = at(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates, code points beyond Unicode and the raw-byte code points are not
    // taken as characters, so that every byte of them round-trips as itself.
    if (c < min || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF || (c > kRawByteBase && c <= kRawByteBase + 0xFF))
        return 0;
    return n;
}
} // namespace

std::string YUtf8::Encode(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        const uint32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00)
        {
            // An unpaired high surrogate consumes only itself, so the unit after it is still
            // judged on its own.
            if (i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            {
                PutCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
                ++i;
            }
        }
        else if (u < 0xDC00 || u >= 0xE000)
            PutCodePoint(out, u);
    }
    return out;
}

std::u16string YUtf8::Decode(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();)
    {
        uint32_t c = 0;
        const size_t n = ReadSequence(bytes, i, c);
        if (n == 0)
        {
            PutUnits(out, kRawByteBase + static_cast<uint8_t>(bytes[i]));
            // Only one byte is consumed, so in E2 41 the E2 is kept raw and the 41 still reads as
            // "A".
            ++i;
        }
        else
        {
            PutUnits(out, c);
            i += n;
        }
    }
    return out;
}

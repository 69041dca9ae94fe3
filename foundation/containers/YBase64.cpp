/*
 * Converts bytes to Base64 text and back, both directions working from one alphabet string. The
 * encoder packs three bytes into 24 bits and reads four 6-bit digits from them; appending to a
 * string runs that encoder piece by piece through a small stack buffer. The decoder looks
 * characters up in a table built at compile time and stops at the first one it cannot use.
 */
#include "foundation/containers/YBase64.h"

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

// Classes of the decoder: 0-63 are digit values; the others say what the character does.
constexpr int8_t kInvalid = -1;
constexpr int8_t kSkip = -2;
constexpr int8_t kEnd = -3;

struct DecodeTable
{
    int8_t value[256];

    constexpr DecodeTable() : value()
    {
        for (int i = 0; i < 256; ++i)
            value[i] = kInvalid;
        // Stops at 64 so that the terminating zero of the alphabet string stays invalid.
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
        value[static_cast<unsigned char>('\n')] = kSkip;
        value[static_cast<unsigned char>('=')] = kEnd;
    }
};

constexpr DecodeTable kDecode;

} // namespace

int32_t Base64EncodeBlock(const uint8_t* data, int32_t count, char* out) noexcept
{
    char* o = out;
    int32_t i = 0;
    for (; i + 3 <= count; i += 3)
    {
        // Bytes 77, 97, 110 give 0x4D616E, whose digits 19, 22, 5, 46 are written as TWFu.
        const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    const int32_t rest = count - i;
    if (rest == 1)
    {
        const uint32_t v = uint32_t{data[i]} << 16;
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    }
    else if (rest == 2)
    {
        const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = '=';
    }
    return static_cast<int32_t>(o - out);
}

void Base64AppendBytes(const uint8_t* data, int64_t count, YString& text)
{
    if (count <= 0)
        return;
    const int32_t old = text.Length();
    // Each started group of three bytes takes four characters: 4 bytes give 6 / 3 * 4 = 8.
    const int64_t added = (count + 2) / 3 * 4;
    text.SetLength(static_cast<int32_t>(old + added));
    char16_t* units = text.WritableUnits() + old;
    // Pieces of 192 bytes (a multiple of 3) keep the text continuous and the scratch area small.
    char piece[256];
    for (int64_t done = 0; done < count; done += 192)
    {
        // Only the last piece can be shorter than 192, so padding cannot appear in the middle.
        const int32_t n = static_cast<int32_t>(count - done < 192 ? count - done : 192);
        const int32_t chars = Base64EncodeBlock(data + done, n, piece);
        for (int32_t k = 0; k < chars; ++k)
            *units++ = static_cast<char16_t>(piece[k]);
    }
    text.CommitLength(static_cast<int32_t>(old + added));
}

int64_t Base64DecodeText(YStringRef text, int32_t start, uint8_t* out) noexcept
{
    uint8_t* o = out;
    uint32_t group = 0;
    int32_t pending = 0;
    const int32_t length = text.Length();
    for (int32_t i = start < 0 ? 0 : start; i < length; ++i)
    {
        const char16_t c = text[i];
        // The range test keeps the index inside the 256-entry table.
        const int8_t v = c < 256 ? kDecode.value[c] : kInvalid;
        if (v >= 0)
        {
            group = (group << 6) | static_cast<uint32_t>(v);
            if (++pending == 4)
            {
                *o++ = static_cast<uint8_t>(group >> 16);
                *o++ = static_cast<uint8_t>(group >> 8);
                *o++ = static_cast<uint8_t>(group);
                group = 0;
                pending = 0;
            }
        }
        else if (v == kSkip)
            continue;
        else if (v == kEnd)
            break;
        else
            return o - out;
    }
    // Two digits carry 12 bits, of which the low 4 are dropped: TQ is 19 and 16, so 1232 >> 4 =
    // 77. A single left-over digit has too few bits for a byte and gives nothing.
    if (pending == 2)
        *o++ = static_cast<uint8_t>(group >> 4);
    else if (pending == 3)
    {
        *o++ = static_cast<uint8_t>(group >> 10);
        *o++ = static_cast<uint8_t>(group >> 2);
    }
    return o - out;
}

/*
 * Converts between text units and byte pairs, low byte first; decoding does not check surrogates,
 * so lone ones pass through. Whole blocks go through Decode and Encode, while ReadLine and Write
 * move single units through the caller's stream buffer. None of these handles the byte-order mark:
 * ReadHeader must run before the first ReadLine, because filling the buffer reads ahead in the
 * stream.
 */
#include "runtime/codecs/YUTF16Codec.h"

#include "foundation/core/YException.h"
#include "runtime/codecs/detail/YCodecBuffers.h"

#include <algorithm>

YUTF16Codec& YUTF16Codec::Instance() noexcept
{
    static YUTF16Codec s_codec;
    return s_codec;
}

YString YUTF16Codec::GetName() const
{
    return YString::FromLiteral("utf16");
}

YString YUTF16Codec::Decode(const YMemoryBlock& bytes) const
{
    YString text;
    const uint8_t* data = bytes.Data();
    const int64_t units = bytes.Size() / 2; // an odd last byte is no unit
    if (units <= 0)
        return text;
    const int32_t room = static_cast<int32_t>(std::min<int64_t>(units, INT32_MAX - 1));
    int32_t length = 0;
    // A unit ends the text only when both its bytes are zero: 41 00 gives 0x41 and counting goes
    // on, 00 00 stops it.
    while (length < room && (data[2 * length] | data[2 * length + 1]) != 0)
        ++length;
    text.SetLength(length);
    char16_t* out = text.WritableUnits();
    // The bytes AC 20 become 0xAC | 0x2000 = 0x20AC, whatever the machine's own byte order.
    for (int32_t i = 0; i < length; ++i)
        out[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    text.CommitLength(length);
    return text;
}

YMemoryBlock YUTF16Codec::Encode(const YString& text, bool terminate) const
{
    // The buffer may borrow the text's own units; the caller gets a block of its own.
    YMemoryBlock units = text.ToUTF16Buffer(terminate);
    if (units.IsBorrowed())
        return YMemoryBlock(units);
    return units;
}

void YUTF16Codec::ReadHeader(YStream& stream) const
{
    uint8_t first = 0;
    uint8_t second = 0;
    if (stream.Read(&first, 1) != 1)
        ThrowStreamReadError();
    if (stream.Read(&second, 1) != 1)
        ThrowStreamReadError();
    if (first != 0xFF || second != 0xFE)
        throw YException("Invalid UTF8 header.");
}

void YUTF16Codec::WriteHeader(YStream& stream) const
{
    static constexpr uint8_t kMark[2] = {0xFF, 0xFE};
    stream.Write(kMark, 2);
}

bool YUTF16Codec::ReadLine(YCodecStreamBuffer& source, YString& line) const
{
    // A single byte left at the buffer's end is kept across the refill, so a unit split between
    // two reads stays whole.
    return detail::ReadLineFrame(line, [&] { return detail::NextSourceUnit(source); });
}

void YUTF16Codec::Write(YCodecStreamBuffer& sink, const YString& text) const
{
    const YStringRef units = text.Ref();
    for (int32_t i = 0; i < units.Length(); ++i)
        detail::PutSinkUnit(sink, units[i]);
}

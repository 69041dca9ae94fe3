#include "runtime/codecs/YUTF8Codec.h"

#include "runtime/codecs/detail/YCodecBuffers.h"
#include "runtime/codecs/detail/YUTF8Decoder.h"

#include <algorithm>

YUTF8Codec& YUTF8Codec::Instance() noexcept
{
    static YUTF8Codec s_codec;
    return s_codec;
}

YString YUTF8Codec::DecodeBytes(const uint8_t* bytes, int64_t count)
{
    YString text;
    if (count <= 0)
        return text;
    // Never more units than bytes; a text holds at most a signed 32-bit count of them.
    const int32_t room = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX - 1));
    text.SetLength(room);
    char16_t* out = text.WritableUnits();
    int32_t length = 0;
    detail::YUTF8Decoder decoder;
    for (int64_t i = 0; i < count; ++i)
    {
        if (bytes[i] == 0 && decoder.AtLead())
            break;
        char16_t units[2];
        const int32_t n = decoder.Feed(bytes[i], units);
        if (length + n > room)
            break;
        for (int32_t k = 0; k < n; ++k)
            out[length++] = units[k];
    }
    text.CommitLength(length);
    return text;
}

YString YUTF8Codec::GetName() const
{
    return YString::FromLiteral("utf8");
}

YString YUTF8Codec::Decode(const YMemoryBlock& bytes) const
{
    return DecodeBytes(bytes.Data(), bytes.Size());
}

YMemoryBlock YUTF8Codec::Encode(const YString& text, bool terminate) const
{
    return text.ToUTF8(terminate);
}

void YUTF8Codec::ReadHeader(YStream&) const
{
}

void YUTF8Codec::WriteHeader(YStream&) const
{
}

bool YUTF8Codec::ReadLine(YCodecStreamBuffer& source, YString& line) const
{
    detail::YUTF8Decoder decoder;
    char16_t pending[2];
    int32_t pendingCount = 0;
    int32_t pendingIndex = 0;
    return detail::ReadLineFrame(line, [&]() -> int32_t {
        if (pendingIndex < pendingCount)
            return pending[pendingIndex++];
        for (;;)
        {
            const int32_t byte = detail::NextSourceByte(source);
            if (byte < 0)
                return -1; // a sequence cut off by the end gives nothing
            pendingCount = decoder.Feed(static_cast<uint8_t>(byte), pending);
            if (pendingCount > 0)
            {
                pendingIndex = 1;
                return pending[0];
            }
        }
    });
}

void YUTF8Codec::Write(YCodecStreamBuffer& sink, const YString& text) const
{
    // The bytes are those of the whole-text conversion, so pairs, lone surrogates and the raw-byte
    // code points follow one rule everywhere.
    const YMemoryBlock bytes = text.ToUTF8(false);
    const uint8_t* data = bytes.Data();
    for (int64_t i = 0; i < bytes.Size(); ++i)
        detail::PutSinkByte(sink, data[i]);
}

#include "runtime/codecs/YUTF8Codec.h"

#include "runtime/codecs/detail/YCodecBuffers.h"
#include "runtime/codecs/detail/YUTF8Decoder.h"

#include "foundation/containers/YMemoryBlock.h"

#include <algorithm>
#include <utility>

YUTF8Codec& YUTF8Codec::Instance() noexcept
{
    static YUTF8Codec s_codec;
    return s_codec;
}

namespace
{
/// True when text holds a code point that stands for a raw byte (the pair DBFF, DE01 to DEFF).
bool HoldsRawByte(YStringRef text) noexcept
{
    for (int32_t i = 0; i + 1 < text.Length(); ++i)
        if (text[i] == 0xDBFF && text[i + 1] >= 0xDE01 && text[i + 1] <= 0xDEFF)
            return true;
    return false;
}

YString DecodeOnce(const uint8_t* bytes, int64_t count);
} // namespace

YString YUTF8Codec::Settled(YString text)
{
    // Each pass only joins bytes into characters or drops a mark, so the text settles within its length.
    while (HoldsRawByte(text))
    {
        const YMemoryBlock bytes = text.ToUTF8(false);
        YString again = DecodeOnce(bytes.Data(), bytes.Size());
        if (again == text)
            break;
        text = std::move(again);
    }
    return text;
}

YString YUTF8Codec::DecodeBytes(const uint8_t* bytes, int64_t count)
{
    return Settled(DecodeOnce(bytes, count));
}

namespace
{
YString DecodeOnce(const uint8_t* bytes, int64_t count)
{
    YString text;
    if (count <= 0)
        return text;
    // The text's length first (a byte that is no character takes two units), then its units; a text
    // holds at most a signed 32-bit count of them.
    const auto decode = [&](char16_t* out, int64_t room) {
        int64_t length = 0;
        char16_t units[detail::YUTF8Decoder::kMaxUnits];
        detail::YUTF8Decoder decoder;
        const auto put = [&](int32_t n) {
            for (int32_t k = 0; k < n && length < room; ++k, ++length)
                if (out != nullptr)
                    out[length] = units[k];
        };
        for (int64_t i = 0; i < count && length < room; ++i)
        {
            if (bytes[i] == 0)
                break;
            put(decoder.Feed(bytes[i], units));
        }
        put(decoder.Finish(units));
        return length;
    };
    const int64_t room = decode(nullptr, INT32_MAX - 1);
    if (room == 0)
        return text;
    text.SetLength(static_cast<int32_t>(room));
    text.CommitLength(static_cast<int32_t>(decode(text.WritableUnits(), room)));
    return text;
}
} // namespace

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
    char16_t pending[detail::YUTF8Decoder::kMaxUnits];
    int32_t pendingCount = 0;
    int32_t pendingIndex = 0;
    bool ended = false;
    const bool read = detail::ReadLineFrame(line, [&]() -> int32_t {
        for (;;)
        {
            if (pendingIndex < pendingCount)
                return pending[pendingIndex++];
            if (ended)
                return -1;
            const int32_t byte = detail::NextSourceByte(source);
            ended = byte < 0;
            pendingCount = ended ? decoder.Finish(pending) : decoder.Feed(static_cast<uint8_t>(byte), pending);
            pendingIndex = 0;
        }
    });
    line = Settled(std::move(line));
    return read;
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

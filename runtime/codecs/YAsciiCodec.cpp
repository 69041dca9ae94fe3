/*
 * Maps bytes to characters one to one, without a table. Decode and Encode work on whole blocks,
 * while ReadLine and Write go through a stream buffer that the caller keeps between calls. The
 * codec object holds no state, so one instance serves all users.
 */
#include "runtime/codecs/YAsciiCodec.h"

#include "runtime/codecs/detail/YCodecBuffers.h"

#include <algorithm>
#include <cstring>

YAsciiCodec& YAsciiCodec::Instance() noexcept
{
    static YAsciiCodec s_codec;
    return s_codec;
}

YString YAsciiCodec::GetName() const
{
    return YString::FromLiteral("ascii");
}

YString YAsciiCodec::Decode(const YMemoryBlock& bytes) const
{
    YString text;
    const uint8_t* data = bytes.Data();
    const int64_t size = bytes.Size();
    if (size <= 0)
        return text;
    // Text ends at the first zero byte, or at the end of the block if there is none.
    const void* zero = std::memchr(data, 0, static_cast<size_t>(size));
    const int64_t end = zero != nullptr ? static_cast<const uint8_t*>(zero) - data : size;
    const int32_t length = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX - 1));
    text.SetLength(length);
    char16_t* out = text.WritableUnits();
    for (int32_t i = 0; i < length; ++i)
        out[i] = data[i];
    text.CommitLength(length);
    return text;
}

YMemoryBlock YAsciiCodec::Encode(const YString& text, bool terminate) const
{
    YMemoryBlock bytes = text.ToLatin1(terminate);
    if (bytes.IsBorrowed())
        return YMemoryBlock(bytes); // a literal's block borrows its bytes; the caller gets its own
    return bytes;
}

// The encoding has no header, so the stream is left untouched.
void YAsciiCodec::ReadHeader(YStream&) const
{
}

void YAsciiCodec::WriteHeader(YStream&) const
{
}

bool YAsciiCodec::ReadLine(YCodecStreamBuffer& source, YString& line) const
{
    return detail::ReadLineFrame(line, [&] { return detail::NextSourceByte(source); });
}

// Bytes can still wait in the sink on return; its owner flushes it.
void YAsciiCodec::Write(YCodecStreamBuffer& sink, const YString& text) const
{
    const YStringRef units = text.Ref();
    for (int32_t i = 0; i < units.Length(); ++i)
        detail::PutSinkByte(sink, static_cast<uint8_t>(units[i]));
}

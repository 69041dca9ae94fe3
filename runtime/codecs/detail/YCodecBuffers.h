#pragma once

#include "foundation/text/YString.h"
#include "runtime/codecs/YCodecStreamBuffer.h"
#include "runtime/streams/YStream.h"

#include <cstdint>
#include <cstring>

namespace detail
{

/// Refills a source buffer from its stream, keeping the keep bytes that are left at the position
/// (moved to the start). False when the read brought no byte.
inline bool RefillSource(YCodecStreamBuffer& source, int32_t keep)
{
    if (keep > 0)
        std::memmove(source.m_buffer, source.m_buffer + source.m_position, static_cast<size_t>(keep));
    source.m_position = 0;
    source.m_count = keep;
    const int64_t got = source.m_stream->Read(source.m_buffer + keep, source.m_size - keep);
    if (got < 1)
        return false;
    source.m_count = keep + static_cast<int32_t>(got);
    return true;
}

/// The next byte of a source, or -1 at the end of the data.
inline int32_t NextSourceByte(YCodecStreamBuffer& source)
{
    if (source.m_position >= source.m_count && !RefillSource(source, 0))
        return -1;
    return source.m_buffer[source.m_position++];
}

/// The next little-endian 16-bit unit of a source, or -1 at the end of the data (a single byte left
/// at the end is no unit).
inline int32_t NextSourceUnit(YCodecStreamBuffer& source)
{
    const int32_t left = source.m_count - source.m_position;
    if (left < 2)
    {
        if (!RefillSource(source, left) || source.m_count < 2)
            return -1;
    }
    const uint8_t* p = source.m_buffer + source.m_position;
    source.m_position += 2;
    return p[0] | (p[1] << 8);
}

/// Stores one byte into a sink, first writing the waiting bytes when the buffer is (nearly) full.
inline void PutSinkByte(YCodecStreamBuffer& sink, uint8_t byte)
{
    if (sink.m_count > 0 && sink.m_count >= sink.m_size - 1)
    {
        sink.m_stream->Write(sink.m_buffer, sink.m_count);
        sink.m_count = 0;
    }
    sink.m_buffer[sink.m_count++] = byte;
}

/// Stores one 16-bit unit, low byte first, into a sink, writing the waiting bytes first when fewer
/// than two bytes of room would remain.
inline void PutSinkUnit(YCodecStreamBuffer& sink, char16_t unit)
{
    if (sink.m_count > 0 && sink.m_count >= sink.m_size - 2)
    {
        sink.m_stream->Write(sink.m_buffer, sink.m_count);
        sink.m_count = 0;
    }
    sink.m_buffer[sink.m_count++] = static_cast<uint8_t>(unit);
    sink.m_buffer[sink.m_count++] = static_cast<uint8_t>(unit >> 8);
}

/// The line frame shared by every codec: next() gives the next decoded unit or -1 at the end of the
/// data. Units are gathered 64 at a time before they are appended to the line.
template <typename Next> bool ReadLineFrame(YString& line, Next&& next)
{
    line.Clear();
    char16_t gathered[64];
    int32_t count = 0;
    const auto flush = [&] {
        if (count > 0)
            line.Append(YStringRef(gathered, count, YStringKind::Inline));
        count = 0;
    };
    for (;;)
    {
        const int32_t c = next();
        if (c < 0)
        {
            flush();
            return !line.IsEmpty();
        }
        if (c == 10 || c == 0)
        {
            flush();
            return true;
        }
        if (c == 13)
            continue;
        gathered[count++] = static_cast<char16_t>(c);
        if (count == 64)
            flush();
    }
}

} // namespace detail

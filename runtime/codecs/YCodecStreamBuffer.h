#pragma once

#include <cstdint>

class YStream;

/// The byte buffer through which a codec reads lines from a stream or writes text to it.
///
/// The caller owns the record (usually on its stack) and keeps it for the whole text, so that bytes
/// read ahead or waiting to be written are not lost between lines. As a source, m_count bytes are
/// valid and m_position is the next one to decode; as a sink, m_count bytes wait to be written and
/// the owner calls Flush() when it has finished writing. Not synchronised.
struct YCodecStreamBuffer
{
    /// A record with an owned buffer of size bytes (at least 4) over stream.
    YCodecStreamBuffer(YStream& stream, int64_t size);
    /// A record that borrows size bytes at buffer (at least 4); they are never freed here.
    YCodecStreamBuffer(YStream& stream, uint8_t* buffer, int64_t size) noexcept;
    YCodecStreamBuffer(const YCodecStreamBuffer&) = delete;
    YCodecStreamBuffer& operator=(const YCodecStreamBuffer&) = delete;
    /// Frees an owned buffer; waiting bytes are not written (call Flush() first).
    ~YCodecStreamBuffer();

    /// As a sink: writes the waiting bytes to the stream and empties the buffer.
    void Flush();

    YStream* m_stream;
    uint8_t* m_buffer;
    int64_t m_size;
    bool m_borrowed;
    int32_t m_count = 0;
    int32_t m_position = 0;
};

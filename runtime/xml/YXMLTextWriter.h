#pragma once

#include "foundation/text/YString.h"
#include "runtime/codecs/YCodecStreamBuffer.h"

#include <cstdint>

class YStream;
class YTextCodec;

/// The output of the text XML writer: texts encoded as UTF-8 into a 1024-byte buffer that goes to
/// the stream whenever it fills, so the many small pieces of a document do not each reach it. Lines
/// end with a single line feed. The stream is borrowed, and neither flushed nor closed here. One
/// thread.
class YXMLTextWriter
{
public:
    /// Size of the byte buffer.
    static constexpr int64_t kBufferSize = 1024;

    /// A writer over target with the UTF-8 codec.
    explicit YXMLTextWriter(YStream& target);
    YXMLTextWriter(const YXMLTextWriter&) = delete;
    YXMLTextWriter& operator=(const YXMLTextWriter&) = delete;
    /// Bytes still in the buffer are not written: call Flush() when done.
    ~YXMLTextWriter() = default;

    /// Writes the codec's byte-order mark (none for UTF-8) straight to the stream.
    void WriteHeader();
    /// Encodes text.
    void Write(const YString& text);
    /// Encodes text and a line feed.
    void WriteLine(const YString& text);
    /// Writes the bytes left in the buffer to the stream.
    void Flush();

private:
    YCodecStreamBuffer m_buffer;
    YTextCodec* m_codec;
};

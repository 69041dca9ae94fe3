#pragma once

#include <cstdint>

class YStream;
class YXMLNode;

/// The buffered writer of YBX documents: pieces are gathered in a 1024-byte buffer so that the many
/// one-byte commands do not each reach the stream. A piece that does not fit first pushes the buffer
/// on; a piece larger than the buffer goes to the stream directly. The bytes that reach the stream
/// are the same in every case. The stream is borrowed. Not synchronised.
class YBXWriter
{
public:
    /// Size of the gathering buffer in bytes.
    static constexpr int32_t kBufferSize = 1024;

    /// The signature that opens every YBX document: a zero byte, then 'Y', 'B', 'X'.
    static constexpr uint8_t kSignature[4] = {0x00, 0x59, 0x42, 0x58};

    /// A writer over target with an empty buffer.
    explicit YBXWriter(YStream& target) noexcept : m_target(&target) {}
    YBXWriter(const YBXWriter&) = delete;
    YBXWriter& operator=(const YBXWriter&) = delete;
    /// Bytes still in the buffer are not written: call Flush() when done.
    ~YBXWriter() = default;

    /// Writes a whole document: the signature, the root's element sequence (depth 0), then Flush().
    static void WriteDocument(const YXMLNode& root, YStream& target);

    /// Gathers count bytes.
    void Write(const void* data, int64_t count);
    /// Gathers one byte.
    void WriteByte(uint8_t byte)
    {
        if (m_used == kBufferSize)
            Flush();
        m_buffer[m_used++] = byte;
    }
    /// Writes the gathered bytes to the stream.
    void Flush();

private:
    YStream* m_target;
    int32_t m_used = 0;
    uint8_t m_buffer[kBufferSize];
};

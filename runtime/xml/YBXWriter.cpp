/*
 * Gathers small pieces in a fixed buffer and passes them to the stream in call order;
 * WriteDocument runs the whole sequence and ends with the flush that delivers the tail.
 */
#include "runtime/xml/YBXWriter.h"

#include "runtime/streams/YStream.h"
#include "runtime/xml/YXMLNode.h"

#include <cstring>

void YBXWriter::WriteDocument(const YXMLNode& root, YStream& target)
{
    YBXWriter writer(target);
    writer.Write(kSignature, sizeof kSignature);
    root.WriteYBX(writer, 0);
    writer.Flush();
}

void YBXWriter::Write(const void* data, int64_t count)
{
    if (count <= 0)
        return;
    if (count <= kBufferSize - m_used)
    {
        std::memcpy(m_buffer + m_used, data, static_cast<size_t>(count));
        m_used += static_cast<int32_t>(count);
        return;
    }
    // Gathered bytes must leave first to keep the order. With 1000 bytes held, a 100-byte piece
    // sends those and restarts the buffer at 0.
    Flush();
    if (count > kBufferSize)
    {
        m_target->Write(data, count);
        return;
    }
    std::memcpy(m_buffer, data, static_cast<size_t>(count));
    m_used = static_cast<int32_t>(count);
}

void YBXWriter::Flush()
{
    if (m_used > 0)
        m_target->Write(m_buffer, m_used);
    m_used = 0;
}

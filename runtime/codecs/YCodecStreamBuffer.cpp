/*
 * Sets up and releases the byte buffer between a codec and its stream, and writes out what has
 * collected in it.
 */
#include "runtime/codecs/YCodecStreamBuffer.h"

#include "runtime/streams/YStream.h"

#include <algorithm>

namespace
{

// The counts are 32-bit, so a buffer never holds more than that.
int64_t UsableSize(int64_t size) noexcept
{
    // A request for 0 bytes becomes 4, and one above 2^30 becomes 2^30.
    return std::clamp<int64_t>(size, 4, int64_t{1} << 30);
}

} // namespace

YCodecStreamBuffer::YCodecStreamBuffer(YStream& stream, int64_t size)
    : m_stream(&stream), m_buffer(new uint8_t[static_cast<size_t>(UsableSize(size))]), m_size(UsableSize(size)),
      m_borrowed(false)
{
}

// Only the upper limit is applied: raising a borrowed size would claim memory the caller did not
// give.
YCodecStreamBuffer::YCodecStreamBuffer(YStream& stream, uint8_t* buffer, int64_t size) noexcept
    : m_stream(&stream), m_buffer(buffer), m_size(std::min<int64_t>(size, int64_t{1} << 30)), m_borrowed(true)
{
}

YCodecStreamBuffer::~YCodecStreamBuffer()
{
    if (!m_borrowed)
        delete[] m_buffer;
}

void YCodecStreamBuffer::Flush()
{
    if (m_count > 0)
        m_stream->Write(m_buffer, m_count);
    // Reset after the write, so an exception from the stream leaves the bytes waiting.
    m_count = 0;
}

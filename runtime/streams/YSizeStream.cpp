/*
 * Limits another stream to a window of fixed length by counting its own position and cutting each
 * read or write to the room left. Set binds the inner stream and Release lets it go, deleting it
 * if owned. Reads and writes continue wherever the inner stream stands, so other code must not
 * move that stream while the window is in use.
 */
#include "runtime/streams/YSizeStream.h"

#include "foundation/core/YException.h"

#include <algorithm>

YSizeStream::~YSizeStream()
{
    Release();
}

void YSizeStream::Set(YStream* inner, int64_t size, bool seekable, bool ownsInner)
{
    Release();
    m_inner = inner;
    m_ownsInner = ownsInner;
    m_seekable = seekable && inner != nullptr;
    m_size = std::max<int64_t>(size, 0);
    m_position = 0;
    // The inner position is asked for just when seeking is wanted, because a stream that does not
    // know its position throws here.
    m_start = m_seekable ? inner->GetPosition() : 0;
}

void YSizeStream::Release()
{
    if (m_ownsInner)
        delete m_inner;
    m_inner = nullptr;
    m_ownsInner = false;
    m_seekable = false;
    m_start = 0;
    m_position = 0;
    m_size = 0;
}

YStream* YSizeStream::GetSubStream()
{
    return m_inner;
}

void YSizeStream::Write(const void* data, int64_t count)
{
    if (count <= 0)
        return;
    // With size 10, position 8 and count 5, two bytes are written and the position becomes 10
    // before the exception is thrown.
    const int64_t fits = std::min(count, m_size - m_position);
    if (fits > 0)
    {
        m_inner->Write(data, fits);
        m_position += fits;
    }
    if (fits < count)
        throw YException("The stream cannot be written, because its size is out of range.", YException::kStreamData);
}

int64_t YSizeStream::Read(void* buffer, int64_t maximum)
{
    const int64_t want = std::min(maximum, m_size - m_position);
    if (want <= 0)
        return 0;
    const int64_t got = m_inner->Read(buffer, want);
    // Advances by what really came, so a short inner read keeps both positions in step.
    if (got > 0)
        m_position += got;
    return got;
}

int64_t YSizeStream::Seek(int64_t offset, int origin)
{
    if (!m_seekable)
    {
        // A stream that cannot move still accepts a seek to where it already is.
        if (offset != m_position)
            throw YException("Seeking operation is forbidden for the size-stream.", YException::kStreamData);
        return m_position;
    }
    m_position = ClampedSeekTarget(offset, origin, m_position, m_size);
    // Window positions are relative to the start: with start 100 and size 50, offset -10 from the
    // end gives position 40 and inner position 140.
    m_inner->Seek(m_start + m_position, kSeekStart);
    return m_position;
}

int64_t YSizeStream::GetPosition()
{
    return m_position;
}

void YSizeStream::Flush()
{
    if (m_inner != nullptr)
        m_inner->Flush();
}

bool YSizeStream::IsEnd()
{
    return m_position == m_size;
}

int64_t YSizeStream::GetSize()
{
    return m_size;
}

bool YSizeStream::IsOpen()
{
    return m_inner != nullptr;
}

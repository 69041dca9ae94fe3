/*
 * Keeps a byte stream in one memory block whose size is the capacity, while a separate size counts
 * the bytes in use. Reads and seeks only move the position; Write first turns borrowed bytes into
 * an owned copy, then grows the block if needed. Attach and TakeData pass bytes in and out without
 * copying them here, and both leave the position at 0.
 */
#include "runtime/streams/YMemoryStream.h"

#include "foundation/core/YException.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

YMemoryStream::YMemoryStream() = default;

YMemoryStream::~YMemoryStream()
{
    Close();
}

void YMemoryStream::Attach(const void* data, int64_t size)
{
    // Comes before the argument test, so null data or a size of 0 or less leaves an empty stream,
    // not the former content.
    Close();
    if (data == nullptr || size <= 0)
        return;
    // Borrowed bytes are only ever read: every write first copies them into an owned block.
    m_data.Attach(const_cast<void*>(data), size);
    m_size = size;
}

void YMemoryStream::Close()
{
    m_data.Clear();
    m_size = 0;
    m_position = 0;
}

void YMemoryStream::TakeData(YMemoryBlock& block)
{
    // Spare capacity is cut off, since the receiver sees just the block: 5 bytes in a block of 8
    // are handed over as a block of 5. Borrowed bytes have no spare room, as Attach sets both
    // sizes alike.
    if (!m_data.IsBorrowed() && m_data.Size() != m_size)
        m_data.Resize(m_size);
    block = std::move(m_data);
    m_data.Clear();
    m_size = 0;
    m_position = 0;
}

const uint8_t* YMemoryStream::GetData() const
{
    return m_data.Data();
}

int64_t YMemoryStream::GetCapacity() const
{
    return m_data.Size();
}

// The first allocation is exact, later ones round up to a power of two: an empty stream that needs
// 5 gets 5, and when it then needs 6 it gets 8. The caller makes sure that needed exceeds the
// capacity.
void YMemoryStream::Grow(int64_t needed)
{
    const int64_t capacity = m_data.Size();
    int64_t grown = needed;
    if (capacity > 0 && needed >= 3)
        grown = std::max(capacity, static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(needed))));
    m_data.Resize(grown);
}

void YMemoryStream::Write(const void* data, int64_t count)
{
    if (count < 0)
        throw YException("Trying to write a block of negative size.", YException::kGeneral);
    if (count == 0)
        return;
    if (m_data.IsBorrowed())
        m_data.Resize(m_data.Size()); // an owned copy of the same bytes
    // Overwriting inside the data needs no growth: at position 2 of 10 bytes, writing 3 still
    // needs 10. As the position never passes the size, no unset gap can arise before the new
    // bytes.
    const int64_t needed = std::max(m_size, m_position + count);
    if (needed > m_data.Size())
        Grow(needed);
    std::memcpy(m_data.Data() + m_position, data, static_cast<size_t>(count));
    m_position += count;
    m_size = std::max(m_size, m_position);
}

int64_t YMemoryStream::Read(void* buffer, int64_t maximum)
{
    if (maximum < 0)
        throw YException("Trying to read a block of negative size.", YException::kGeneral);
    const int64_t count = std::min(maximum, m_size - m_position);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, GetData() + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

int YMemoryStream::ReadLine(char* buffer, int64_t size)
{
    if (size < 0)
        throw YException("Trying to read a string of negative size.", YException::kGeneral);
    if (size == 0)
        return kLineComplete;
    if (m_position >= m_size)
    {
        buffer[0] = 0;
        return kLineNone;
    }
    const uint8_t* bytes = GetData();
    int64_t stored = 0;
    int64_t at = m_position;
    int64_t afterStored = m_position;
    while (at < m_size)
    {
        const uint8_t byte = bytes[at];
        if (byte == '\r')
        {
            // CR is passed over before the test for a full buffer, so a line that just fits is
            // complete: with size 4, "abc" CR LF stores "abc" and ends the line.
            ++at;
            continue;
        }
        if (byte == '\n')
        {
            buffer[stored] = 0;
            m_position = at + 1;
            return kLineComplete;
        }
        if (stored == size - 1)
        {
            // Full: the next call starts right after the last stored byte.
            buffer[stored] = 0;
            // Any CR passed since the last stored byte is given back and skipped again by the next
            // call. With size 4, "abcd" yields "abc" and the next call begins at "d".
            m_position = afterStored;
            return kLineBufferFull;
        }
        buffer[stored++] = static_cast<char>(byte);
        afterStored = ++at;
    }
    buffer[stored] = 0;
    // The data ended without LF; what was gathered counts as a whole line.
    m_position = m_size;
    return kLineComplete;
}

int64_t YMemoryStream::Seek(int64_t offset, int origin)
{
    m_position = ClampedSeekTarget(offset, origin, m_position, m_size);
    return m_position;
}

int64_t YMemoryStream::GetPosition()
{
    return m_position;
}

void YMemoryStream::Flush() {}

bool YMemoryStream::IsEnd()
{
    return m_position >= m_size;
}

int64_t YMemoryStream::GetSize()
{
    return m_size;
}

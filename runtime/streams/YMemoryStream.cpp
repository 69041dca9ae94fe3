#include "runtime/streams/YMemoryStream.h"

#include "foundation/core/YException.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

YMemoryStream::YMemoryStream() = default;

YMemoryStream::~YMemoryStream()
{
    Close();
}

void YMemoryStream::FreeData()
{
    if (!m_borrowed)
        std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_borrowed = false;
}

void YMemoryStream::Reallocate(int64_t capacity)
{
    void* grown = std::realloc(m_data, static_cast<size_t>(capacity));
    if (grown == nullptr)
        throw std::bad_alloc();
    m_data = static_cast<uint8_t*>(grown);
    m_capacity = capacity;
}

void YMemoryStream::Attach(const void* data, int64_t size)
{
    Close();
    if (data == nullptr || size <= 0)
        return;
    // Borrowed bytes are only ever read: every write first copies them into an owned block.
    m_data = static_cast<uint8_t*>(const_cast<void*>(data));
    m_capacity = size;
    m_borrowed = true;
    m_size = size;
}

void YMemoryStream::Close()
{
    FreeData();
    m_size = 0;
    m_position = 0;
}

const uint8_t* YMemoryStream::GetData() const
{
    return m_data;
}

int64_t YMemoryStream::GetCapacity() const
{
    return m_capacity;
}

void YMemoryStream::MakeOwned()
{
    auto* owned = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(m_capacity)));
    if (owned == nullptr)
        throw std::bad_alloc();
    std::memcpy(owned, m_data, static_cast<size_t>(m_size));
    m_data = owned;
    m_borrowed = false;
}

void YMemoryStream::Grow(int64_t needed)
{
    int64_t grown = needed;
    if (m_capacity > 0 && needed >= 3)
        grown = std::max(m_capacity, static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(needed))));
    Reallocate(grown);
}

void YMemoryStream::Write(const void* data, int64_t count)
{
    if (count < 0)
        throw YException("Trying to write a block of negative size.", YException::kGeneral);
    if (count == 0)
        return;
    if (m_borrowed)
        MakeOwned();
    const int64_t needed = std::max(m_size, m_position + count);
    if (needed > m_capacity)
        Grow(needed);
    std::memcpy(m_data + m_position, data, static_cast<size_t>(count));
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
            m_position = afterStored;
            return kLineBufferFull;
        }
        buffer[stored++] = static_cast<char>(byte);
        afterStored = ++at;
    }
    buffer[stored] = 0;
    m_position = m_size;
    return kLineComplete;
}

int64_t YMemoryStream::Seek(int64_t offset, int origin)
{
    int64_t target = 0;
    switch (origin)
    {
    case kSeekStart:
        target = offset;
        break;
    case kSeekCurrent:
        target = m_position + offset;
        break;
    case kSeekEnd:
        target = m_size + offset;
        break;
    default:
        throw YException("Invalid seek origin.", YException::kInvalidArgument);
    }
    m_position = std::clamp<int64_t>(target, 0, m_size);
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

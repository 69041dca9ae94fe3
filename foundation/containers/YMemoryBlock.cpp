/*
 * Manages a byte area whose borrowed flag decides whether Clear frees the bytes or just drops the
 * pointer. Destruction, Attach and move assignment release the old bytes through Clear, and Resize
 * turns borrowed bytes into an owned copy. The two query methods check their offsets against the
 * size and throw when the request does not fit.
 */
#include "foundation/containers/YMemoryBlock.h"

#include "foundation/core/YException.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

YMemoryBlock::YMemoryBlock(const YMemoryBlock& other)
{
    CopyFrom(other);
}

YMemoryBlock::YMemoryBlock(YMemoryBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_borrowed(std::exchange(other.m_borrowed, false))
{
}

YMemoryBlock& YMemoryBlock::operator=(const YMemoryBlock& other)
{
    if (this != &other)
    {
        // The copy is made first, so a failed allocation leaves this block unchanged.
        YMemoryBlock copy(other);
        *this = std::move(copy);
    }
    return *this;
}

YMemoryBlock& YMemoryBlock::operator=(YMemoryBlock&& other) noexcept
{
    if (this != &other)
    {
        Clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_borrowed = std::exchange(other.m_borrowed, false);
    }
    return *this;
}

YMemoryBlock::~YMemoryBlock()
{
    Clear();
}

// Overwrites the pointer without freeing, so the block must be freshly constructed; an empty
// source leaves the defaults.
void YMemoryBlock::CopyFrom(const YMemoryBlock& other)
{
    if (other.m_size <= 0)
        return;
    m_data = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(other.m_size)));
    if (m_data == nullptr)
        throw std::bad_alloc();
    std::memcpy(m_data, other.m_data, static_cast<std::size_t>(other.m_size));
    m_size = other.m_size;
}

void YMemoryBlock::Clear() noexcept
{
    if (!m_borrowed)
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_borrowed = false;
}

void YMemoryBlock::Attach(void* data, int64_t size) noexcept
{
    Clear();
    m_data = static_cast<uint8_t*>(data);
    m_size = size < 0 ? 0 : size;
    m_borrowed = true;
}

void YMemoryBlock::Resize(int64_t size)
{
    if (size < 0)
        size = 0;
    if (size == 0)
    {
        Clear();
        return;
    }
    uint8_t* data;
    // Borrowed bytes must not go to realloc, so a new block is allocated and the lender's is left
    // as it was.
    if (m_borrowed)
    {
        data = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
        if (data == nullptr)
            throw std::bad_alloc();
        if (m_data != nullptr)
            std::memcpy(data, m_data, static_cast<std::size_t>(m_size < size ? m_size : size));
    }
    else
    {
        // A failed realloc keeps the old block valid, and the member still points to it because
        // the result goes into a local first.
        data = static_cast<uint8_t*>(std::realloc(m_data, static_cast<std::size_t>(size)));
        if (data == nullptr)
            throw std::bad_alloc();
    }
    // m_size is still the old size here: growing from 4 to 10 clears bytes 4 to 9.
    if (size > m_size)
        std::memset(data + m_size, 0, static_cast<std::size_t>(size - m_size));
    m_data = data;
    m_size = size;
    m_borrowed = false;
}

int64_t YMemoryBlock::GetStringLength(int64_t offset) const
{
    if (offset < 0 || offset >= m_size)
        throw YException("Invalid buffer GetStringLength call.", YException::kGeneral);
    const void* const zero = std::memchr(m_data + offset, 0, static_cast<std::size_t>(m_size - offset));
    if (zero == nullptr)
        throw YException("Not a terminated string for GetStringLength.", YException::kGeneral);
    return static_cast<const uint8_t*>(zero) - (m_data + offset);
}

void YMemoryBlock::CheckRange(int64_t offset, int64_t count) const
{
    // Subtracting avoids the overflow that offset + count could have. With size 10 and offset 8, a
    // count of 2 passes and 3 throws.
    if (offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
        throw YException("Data range not available.", YException::kGeneral);
}

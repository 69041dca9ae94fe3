/*
 * Cuts written bytes into blocks of one fixed size and hands each full block to ProcessBlock,
 * whatever the sizes of the writes. SetBlockSize has to come before Write, and Finish sends the
 * last partial block.
 */
#include "runtime/streams/YHashStream.h"

#include "foundation/core/YException.h"

#include <cstring>

YHashStream::~YHashStream() = default;

void YHashStream::SetBlockSize(int64_t blockSize)
{
    m_blockSize = blockSize > 0 ? blockSize : 0;
    m_waiting = 0;
    m_block = m_blockSize > 0 ? std::make_unique<uint8_t[]>(static_cast<size_t>(m_blockSize)) : nullptr;
}

void YHashStream::Write(const void* data, int64_t count)
{
    if (m_blockSize <= 0)
        throw YException("Cryptographic hash stream has not been initialized.", YException::kGeneral);
    if (count <= 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // m_waiting stays below m_blockSize between calls, so room is at least 1. With blocks of 64
    // and 60 waiting, a write of 100 completes one block with 4 bytes, processes another 64 and
    // leaves 32 waiting.
    const int64_t room = m_blockSize - m_waiting;
    if (count >= room)
    {
        std::memcpy(m_block.get() + m_waiting, bytes, static_cast<size_t>(room));
        ProcessBlock(m_block.get());
        bytes += room;
        count -= room;
        while (count >= m_blockSize)
        {
            std::memcpy(m_block.get(), bytes, static_cast<size_t>(m_blockSize));
            ProcessBlock(m_block.get());
            bytes += m_blockSize;
            count -= m_blockSize;
        }
        m_waiting = 0;
    }
    if (count > 0)
    {
        std::memcpy(m_block.get() + m_waiting, bytes, static_cast<size_t>(count));
        m_waiting += count;
    }
}

void YHashStream::Reset()
{
    m_waiting = 0;
}

void YHashStream::Finish()
{
    if (m_waiting == 0)
        return;
    // The tail still holds bytes of an earlier block, so it is zeroed before processing.
    std::memset(m_block.get() + m_waiting, 0, static_cast<size_t>(m_blockSize - m_waiting));
    ProcessBlock(m_block.get());
    m_waiting = 0;
}

void YHashStream::ProcessBlock(const uint8_t*) {}

#pragma once

#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YScopedLock.h"

#include <cstddef>
#include <cstring>
#include <new>

/// Storage for small fixed-size records that are created and destroyed in great numbers.
///
/// Records are carved one after another out of chunks of kChunkBytes bytes; freed records go to a
/// free list (the link in their first word) and are handed out again first. Chunks are kept until
/// the pool is destroyed, so thousands of records cost a handful of allocations. Records come back
/// uninitialised: the caller constructs its object in one and destroys it before Free. Every call
/// holds the pool's lock for the pop or push only; any thread may allocate and free.
template <typename T, std::size_t kChunkBytes> class YRecordPool
{
    static constexpr std::size_t RoundUp(std::size_t value, std::size_t to) noexcept
    {
        return (value + to - 1) / to * to;
    }

    static constexpr std::size_t kAlignment = alignof(T) > alignof(void*) ? alignof(T) : alignof(void*);
    static constexpr std::size_t kRecordBytes = RoundUp(sizeof(T) > sizeof(void*) ? sizeof(T) : sizeof(void*), kAlignment);
    /// Records start after the chunk's link to the chunk allocated before it.
    static constexpr std::size_t kFirstRecord = RoundUp(sizeof(void*), kAlignment);
    static_assert(kFirstRecord + kRecordBytes <= kChunkBytes, "a chunk must hold at least one record");

public:
    YRecordPool() = default;
    /// Frees every chunk; records still in use become invalid.
    ~YRecordPool()
    {
        void* chunk = m_chunks;
        while (chunk != nullptr)
        {
            void* const previous = LinkOf(chunk);
            ::operator delete(chunk, std::align_val_t(kAlignment));
            chunk = previous;
        }
    }
    YRecordPool(const YRecordPool&) = delete;
    YRecordPool& operator=(const YRecordPool&) = delete;

    /// Storage for one record, aligned for T. Throws std::bad_alloc when a new chunk cannot be had.
    void* Allocate()
    {
        YScopedLock hold(m_lock);
        if (m_free != nullptr)
        {
            void* const record = m_free;
            m_free = LinkOf(record);
            return record;
        }
        if (m_next >= m_end)
        {
            void* const chunk = ::operator new(kChunkBytes, std::align_val_t(kAlignment));
            SetLink(chunk, m_chunks);
            m_chunks = chunk;
            m_next = static_cast<unsigned char*>(chunk) + kFirstRecord;
            m_end = static_cast<unsigned char*>(chunk) + kChunkBytes - kRecordBytes + 1;
        }
        void* const record = m_next;
        m_next += kRecordBytes;
        return record;
    }

    /// Returns a record from Allocate (its object already destroyed); null is ignored.
    void Free(void* record) noexcept
    {
        if (record == nullptr)
            return;
        YScopedLock hold(m_lock);
        SetLink(record, m_free);
        m_free = record;
    }

private:
    static void* LinkOf(const void* place) noexcept
    {
        void* link;
        std::memcpy(&link, place, sizeof link);
        return link;
    }

    static void SetLink(void* place, void* link) noexcept { std::memcpy(place, &link, sizeof link); }

    void* m_chunks = nullptr;
    unsigned char* m_next = nullptr;
    unsigned char* m_end = nullptr;
    void* m_free = nullptr;
    YCriticalSection m_lock;
};

#pragma once

#include "foundation/core/YCriticalSection.h"

#include <cstdint>

/// One temporary buffer of `YBufferPool`: a 32-byte-aligned block and the list links of its pool.
struct YBufferRecord
{
    /// Size class of records kept in the pool's list of large buffers.
    static constexpr int32_t kLargeClass = -1;
    /// Size class of a record that does not belong to any pool; releasing it does nothing.
    static constexpr int32_t kUnpooledClass = 2147483647;

    YBufferRecord* previous = nullptr;
    YBufferRecord* next = nullptr;
    /// The block, 32-byte aligned, of capacity bytes.
    void* data = nullptr;
    /// 0..4 for the classes of 256 * 4^class bytes, kLargeClass or kUnpooledClass.
    int32_t sizeClass = kUnpooledClass;
    /// Bytes the block holds.
    int32_t capacity = 0;
};

/// Temporary 32-byte-aligned buffers for signal processing, kept for reuse.
///
/// Requests up to 65536 bytes are served from five size classes of 256, 1024, 4096, 16384 and
/// 65536 bytes, larger ones from a first-fit list of large buffers; each list has its own lock,
/// so requests of different sizes never contend. Within a list the most recently returned buffer is
/// handed out first. The pool only grows: once the buffers a block of audio needs have been
/// returned once, the audio thread finds them in the lists and no longer allocates.
class YBufferPool
{
public:
    /// Number of size classes.
    static constexpr int32_t kClassCount = 5;
    /// Bytes of the largest size class; larger requests go to the large list.
    static constexpr int32_t kLargestClassBytes = 65536;

    YBufferPool() = default;
    /// Frees every buffer in the lists; buffers still handed out are not touched.
    ~YBufferPool();
    YBufferPool(const YBufferPool&) = delete;
    YBufferPool& operator=(const YBufferPool&) = delete;

    /// The process-wide pool, built on first use and kept until the library unloads.
    static YBufferPool& Global();

    /// The smallest class c with 256 * 4^c >= bytes (0 for bytes <= 256), or kLargeClass above 65536.
    static int32_t ClassFor(int32_t bytes) noexcept;

    /// A buffer of at least the given bytes, briefly under the lock of its list. The record is the
    /// caller's until Release. Audio thread once warm: allocates only when the list has no buffer to
    /// give (or, for large buffers, none big enough). Throws std::bad_alloc when memory is exhausted.
    YBufferRecord* Acquire(int32_t bytes);

    /// Returns the record to its list (most recent first), briefly under the list's lock. A null
    /// address or record, and an unpooled record, are ignored. The caller's pointer is not cleared.
    /// Audio thread; never allocates.
    void Release(YBufferRecord** record) noexcept;

    /// Number of buffers waiting in a size class (0..4) or, for kLargeClass, in the large list.
    int32_t FreeCount(int32_t sizeClass);

private:
    struct List
    {
        YBufferRecord* head = nullptr;
        YBufferRecord* tail = nullptr;
        int32_t count = 0;
        YCriticalSection lock;
    };

    static YBufferRecord* NewRecord(int32_t sizeClass, int32_t bytes);
    static void Unlink(List& list, YBufferRecord* record) noexcept;
    YBufferRecord* AcquireLarge(int32_t bytes);
    List* ListOf(int32_t sizeClass) noexcept;

    List m_classes[kClassCount];
    List m_large;
};

/// Holds a buffer of the process-wide pool (or a given pool) for a scope and releases it on every
/// exit path.
class YPooledBuffer
{
public:
    /// Acquires a buffer of at least the given bytes.
    explicit YPooledBuffer(int32_t bytes, YBufferPool& pool = YBufferPool::Global())
        : m_pool(pool), m_record(pool.Acquire(bytes))
    {
    }
    /// Releases the buffer to its pool.
    ~YPooledBuffer() { m_pool.Release(&m_record); }
    YPooledBuffer(const YPooledBuffer&) = delete;
    YPooledBuffer& operator=(const YPooledBuffer&) = delete;

    /// The block, 32-byte aligned, seen as elements of T.
    template <typename T = void> T* Data() const noexcept { return static_cast<T*>(m_record->data); }
    /// Bytes the block holds (at least the bytes asked for).
    int32_t Capacity() const noexcept { return m_record->capacity; }
    /// The pool's record.
    YBufferRecord* Record() const noexcept { return m_record; }

private:
    YBufferPool& m_pool;
    YBufferRecord* m_record;
};

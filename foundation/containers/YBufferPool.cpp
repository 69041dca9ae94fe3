/*
 * Hands out aligned memory blocks and takes them back into free lists, one per size class plus one
 * for large blocks. Acquire picks the list from the byte count and takes a free record or
 * allocates one; Release finds the list again from the class stored in the record. A record is
 * unlinked while it is out, and list links change under that list's lock except in the destructor.
 */
#include "foundation/containers/YBufferPool.h"

#include "foundation/core/YScopedLock.h"
#include "platform/primitives/YAlignedMemory.h"

#include <cstring>
#include <new>

namespace
{

constexpr int32_t ClassBytes(int32_t sizeClass) noexcept
{
    return 256 << (2 * sizeClass);
}

void FreeList(YBufferRecord* record) noexcept
{
    while (record != nullptr)
    {
        YBufferRecord* const next = record->next;
        YAlignedMemory::Free(record->data);
        delete record;
        record = next;
    }
}

} // namespace

// Takes no lock, so no other thread may still be using the pool.
YBufferPool::~YBufferPool()
{
    for (List& list : m_classes)
    {
        FreeList(list.head);
        list.head = list.tail = nullptr;
        list.count = 0;
    }
    FreeList(m_large.head);
    m_large.head = m_large.tail = nullptr;
    m_large.count = 0;
}

YBufferPool& YBufferPool::Global()
{
    static YBufferPool pool;
    return pool;
}

// Tries the classes upwards: 1000 bytes fail 256 and fit 1024, giving class 1. The large test
// comes first, so the loop ends at class 4 at the latest.
int32_t YBufferPool::ClassFor(int32_t bytes) noexcept
{
    if (bytes > kLargestClassBytes)
        return YBufferRecord::kLargeClass;
    int32_t sizeClass = 0;
    while (ClassBytes(sizeClass) < bytes)
        ++sizeClass;
    return sizeClass;
}

// The new record is on no list; it first enters one when released. If the block cannot be
// allocated, the record is deleted before the exception passes on.
YBufferRecord* YBufferPool::NewRecord(int32_t sizeClass, int32_t bytes)
{
    YBufferRecord* const record = new YBufferRecord;
    try
    {
        record->data = YAlignedMemory::Allocate(static_cast<std::size_t>(bytes));
    }
    catch (...)
    {
        delete record;
        throw;
    }
    record->sizeClass = sizeClass;
    record->capacity = bytes;
    return record;
}

// The caller holds the list's lock, and the record must be on this very list, since a missing
// neighbour is taken to mean head or tail.
void YBufferPool::Unlink(List& list, YBufferRecord* record) noexcept
{
    if (record->previous != nullptr)
        record->previous->next = record->next;
    else
        list.head = record->next;
    if (record->next != nullptr)
        record->next->previous = record->previous;
    else
        list.tail = record->previous;
    record->previous = nullptr;
    record->next = nullptr;
    --list.count;
}

YBufferRecord* YBufferPool::Acquire(int32_t bytes)
{
    const int32_t sizeClass = ClassFor(bytes);
    if (sizeClass == YBufferRecord::kLargeClass)
        return AcquireLarge(bytes);
    List& list = m_classes[sizeClass];
    YScopedLock hold(list.lock);
    if (YBufferRecord* const record = list.head)
    {
        Unlink(list, record);
        return record;
    }
    // Allocates the full class size, not the request, so the record fits any later request of the
    // class.
    return NewRecord(sizeClass, ClassBytes(sizeClass));
}

YBufferRecord* YBufferPool::AcquireLarge(int32_t bytes)
{
    YScopedLock hold(m_large.lock);
    if (m_large.head == nullptr)
        return NewRecord(YBufferRecord::kLargeClass, bytes);
    YBufferRecord* largest = m_large.head;
    for (YBufferRecord* record = m_large.head; record != nullptr; record = record->next)
    {
        if (record->capacity >= bytes)
        {
            Unlink(m_large, record);
            return record;
        }
        // Remembered in case nothing fits: with 100000 and 200000 free, 150000 takes the second,
        // while 300000 enlarges it.
        if (record->capacity > largest->capacity)
            largest = record;
    }
    // Nothing is big enough: enlarge the biggest, so the list never holds more buffers than were
    // ever out at once. The new block is allocated before the old one is given up.
    void* const data = YAlignedMemory::Allocate(static_cast<std::size_t>(bytes));
    // Every capacity failed the test above, so the old contents fit in the new block.
    std::memcpy(data, largest->data, static_cast<std::size_t>(largest->capacity));
    YAlignedMemory::Free(largest->data);
    Unlink(m_large, largest);
    largest->data = data;
    largest->capacity = bytes;
    return largest;
}

YBufferPool::List* YBufferPool::ListOf(int32_t sizeClass) noexcept
{
    if (sizeClass == YBufferRecord::kLargeClass)
        return &m_large;
    if (sizeClass >= 0 && sizeClass < kClassCount)
        return &m_classes[sizeClass];
    return nullptr;
}

void YBufferPool::Release(YBufferRecord** recordAddress) noexcept
{
    if (recordAddress == nullptr || *recordAddress == nullptr)
        return;
    YBufferRecord* const record = *recordAddress;
    // Unpooled records, and anything that is not one of this pool's classes, stay with their owner.
    List* const list = ListOf(record->sizeClass);
    if (list == nullptr)
        return;
    YScopedLock hold(list->lock);
    record->previous = nullptr;
    record->next = list->head;
    if (list->head != nullptr)
        list->head->previous = record;
    else
        list->tail = record;
    list->head = record;
    ++list->count;
}

int32_t YBufferPool::FreeCount(int32_t sizeClass)
{
    List* const list = ListOf(sizeClass);
    if (list == nullptr)
        return 0;
    YScopedLock hold(list->lock);
    return list->count;
}

/*
 * Provides the raw memory behind the arrays, their two failure exceptions and the scratch area of
 * the sorts. The YArrayHeap value chosen at allocation has to accompany a block through
 * reallocation and release, since the two kinds use different allocators. YSortScratch lends out
 * one buffer per thread and turns to the aligned heap when that buffer is taken or the request is
 * too large.
 */
#include "foundation/containers/detail/YArrayStorage.h"

#include "foundation/core/YException.h"
#include "platform/primitives/YAlignedMemory.h"

#include <cstdlib>

namespace detail
{

static_assert(YAlignedMemory::kAlignment % kArrayAlignment == 0, "aligned blocks must start on 32-byte boundaries");

void* ArrayAllocate(std::size_t bytes, YArrayHeap heap)
{
    if (bytes == 0)
        return nullptr;
    if (heap == YArrayHeap::Aligned)
        return YAlignedMemory::Allocate(bytes);
    void* block = std::malloc(bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* ArrayReallocate(void* block, std::size_t oldBytes, std::size_t newBytes, YArrayHeap heap)
{
    // Handled here because realloc with size 0 differs between C libraries.
    if (newBytes == 0)
    {
        ArrayFree(block, heap);
        return nullptr;
    }
    if (block == nullptr)
        return ArrayAllocate(newBytes, heap);
    if (heap == YArrayHeap::Plain)
    {
        void* grown = std::realloc(block, newBytes);
        // A failed realloc leaves the old block intact, so the caller still owns it when this
        // throws.
        if (grown == nullptr)
            throw std::bad_alloc();
        return grown;
    }
    // The C library has no aligned reallocation: move to a new block.
    void* moved = ArrayAllocate(newBytes, heap);
    // Shrinking from 96 to 64 bytes copies 64; growing copies just the old bytes and leaves the
    // rest uninitialised.
    std::memcpy(moved, block, oldBytes < newBytes ? oldBytes : newBytes);
    ArrayFree(block, heap);
    return moved;
}

void ArrayFree(void* block, YArrayHeap heap) noexcept
{
    if (heap == YArrayHeap::Aligned)
        YAlignedMemory::Free(block);
    else
        std::free(block);
}

void ThrowIndexOutOfRange()
{
    throw YException("Index out of range.", YException::kGeneral);
}

void ThrowTooManyElements()
{
    throw YException("An array cannot hold that many elements.", YException::kInvalidArgument);
}

namespace
{

/// The calling thread's sort buffer, kept for the thread's life.
struct ThreadSortBuffer
{
    void* data = nullptr;
    std::size_t size = 0;
    bool inUse = false;

    ~ThreadSortBuffer() { YAlignedMemory::Free(data); }
};

thread_local ThreadSortBuffer t_sortBuffer;

} // namespace

YSortScratch::YSortScratch(std::size_t bytes)
{
    if (bytes == 0)
        return;
    ThreadSortBuffer& buffer = t_sortBuffer;
    // A nested sort on the same thread finds inUse set and gets heap memory, leaving the outer
    // sort's data alone.
    if (bytes < kThreadBufferLimit && !buffer.inUse)
    {
        if (buffer.size < bytes)
        {
            // Grow in powers of two from 4 KiB, so a thread that sorts similar sizes settles at once.
            std::size_t size = 4096;
            // A request for 5000 bytes gives 8192.
            while (size < bytes)
                size <<= 1;
            void* data = YAlignedMemory::Allocate(size);
            // Freed only after the new allocation succeeded, so an exception leaves the buffer
            // usable. Old contents are not carried over.
            YAlignedMemory::Free(buffer.data);
            buffer.data = data;
            buffer.size = size;
        }
        buffer.inUse = true;
        m_data = buffer.data;
        return;
    }
    m_data = ArrayAllocate(bytes, YArrayHeap::Aligned);
    m_onHeap = true;
}

// Must run on the constructing thread, because t_sortBuffer is thread-local. A 0-byte scratch has
// null data and leaves inUse untouched, as an outer sort may hold it.
YSortScratch::~YSortScratch()
{
    if (m_onHeap)
        ArrayFree(m_data, YArrayHeap::Aligned);
    else if (m_data != nullptr)
        t_sortBuffer.inUse = false;
}

} // namespace detail

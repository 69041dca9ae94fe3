#include "platform/primitives/YAlignedMemory.h"

#include <cstdlib>
#include <new>

void* YAlignedMemory::Allocate(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    void* block = std::aligned_alloc(kAlignment, rounded);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void YAlignedMemory::Free(void* block) noexcept
{
    std::free(block);
}

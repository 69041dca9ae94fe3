/*
 * Makes, grows and frees counted text blocks: SizeFor picks a byte size, Allocate or Reallocate
 * applies it, and the last Release frees the block.
 */
#include "foundation/text/detail/YStringBlock.h"

#include "foundation/core/YException.h"

#include <cstdlib>

namespace YStringBlock
{

int32_t SizeFor(int32_t n)
{
    if (n < 0 || n > kMaxUnits)
        throw YException("Out of memory.", YException::kGeneral);
    uint32_t bytes = 2u * static_cast<uint32_t>(n) + 10u;
    // 3 units need 16 bytes and keep 16; 4 units need 18 and take 32.
    uint32_t size = 16;
    while (size < bytes)
        size <<= 1;
    return static_cast<int32_t>(size);
}

char16_t* Allocate(int32_t bytes)
{
    void* block = std::malloc(static_cast<std::size_t>(bytes));
    if (block == nullptr)
        throw YException("Out of memory.", YException::kGeneral);
    auto* header = static_cast<int32_t*>(block);
    header[0] = bytes;
    std::atomic_ref<int32_t>(header[1]).store(1);
    return reinterpret_cast<char16_t*>(static_cast<char*>(block) + kHeaderBytes);
}

char16_t* Reallocate(char16_t* units, int32_t bytes)
{
    // realloc carries the reference count along; no other string may hold the old address, which
    // can become invalid.
    void* block = std::realloc(Header(units), static_cast<std::size_t>(bytes));
    if (block == nullptr)
        throw YException("Out of memory.", YException::kGeneral);
    static_cast<int32_t*>(block)[0] = bytes;
    return reinterpret_cast<char16_t*>(static_cast<char*>(block) + kHeaderBytes);
}

void Release(const char16_t* units) noexcept
{
    // fetch_sub returns the count before the drop, so 1 means the last holder.
    if (std::atomic_ref<int32_t>(Header(units)[1]).fetch_sub(1) == 1)
        std::free(Header(units));
}

} // namespace YStringBlock

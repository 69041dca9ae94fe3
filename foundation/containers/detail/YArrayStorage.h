#pragma once

#include "foundation/containers/YArrayHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>


namespace detail
{

/// Alignment promised for every aligned heap block, in bytes (the blocks may be aligned further).
inline constexpr std::size_t kArrayAlignment = 32;

/// Most elements an array holds: the largest power of two of its signed 32-bit capacity.
inline constexpr int32_t kArrayMaxCount = int32_t{1} << 30;

/// The capacity kept for m elements: m itself while it fits the inline room (arrays without inline
/// room count as having 2), otherwise the smallest power of two at or above m. 0 for m <= 0. A count
/// beyond kArrayMaxCount has no capacity: it gives INT32_MAX, which SetCapacity refuses.
constexpr int32_t ArrayCapacityFor(int32_t m, int32_t inlineRoom) noexcept
{
    if (m <= 0)
        return 0;
    const int32_t exactUpTo = inlineRoom > 2 ? inlineRoom : 2;
    if (m <= exactUpTo)
        return m;
    if (m > kArrayMaxCount)
        return INT32_MAX;
    // Up to 2^30 the doubling stays within the signed range.
    int32_t capacity = 1;
    while (capacity < m)
        capacity <<= 1;
    return capacity;
}

/// A heap block of the given kind; throws std::bad_alloc when memory is exhausted. 0 bytes gives null.
void* ArrayAllocate(std::size_t bytes, YArrayHeap heap);
/// Grows or shrinks a block to newBytes, keeping the first min(oldBytes, newBytes) bytes. Plain blocks
/// may be resized in place. Only for elements that may be moved as bytes.
void* ArrayReallocate(void* block, std::size_t oldBytes, std::size_t newBytes, YArrayHeap heap);
/// Frees a block from ArrayAllocate or ArrayReallocate; null is ignored.
void ArrayFree(void* block, YArrayHeap heap) noexcept;

/// Throws the framework's "Index out of range." failure (code 0).
[[noreturn]] void ThrowIndexOutOfRange();
/// Throws "An array cannot hold that many elements." (code 2), for a count beyond kArrayMaxCount.
[[noreturn]] void ThrowTooManyElements();

/// Elements that the arrays move by copying their bytes; everything else is moved by its move
/// constructor, so that objects holding pointers into themselves stay valid.
template <typename T> inline constexpr bool kMovedAsBytes = std::is_trivially_copyable_v<T>;

/// Moves n live elements from src to uninitialised dst (the ranges may overlap); the source
/// places are left without objects.
template <typename T> void RelocateElements(T* dst, T* src, int32_t n) noexcept
{
    if (n <= 0 || dst == src)
        return;
    if constexpr (kMovedAsBytes<T>)
    {
        std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * static_cast<std::size_t>(n));
    }
    else
    {
        static_assert(std::is_nothrow_move_constructible_v<T>, "array elements must move without throwing");
        if (dst < src)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                ::new (static_cast<void*>(dst + i)) T(std::move(src[i]));
                src[i].~T();
            }
        }
        else
        {
            for (int32_t i = n - 1; i >= 0; --i)
            {
                ::new (static_cast<void*>(dst + i)) T(std::move(src[i]));
                src[i].~T();
            }
        }
    }
}

/// Runs the destructors of n elements (nothing for trivially destructible ones).
template <typename T> void DestroyElements(T* items, int32_t n) noexcept
{
    if constexpr (!std::is_trivially_destructible_v<T>)
    {
        for (int32_t i = 0; i < n; ++i)
            items[i].~T();
    }
    else
    {
        (void)items;
        (void)n;
    }
}

/// Scratch area for the merge sorts. Below the size a sort may keep for itself it comes from a
/// buffer the thread keeps between calls (thread stacks may be small, so it is never the stack);
/// larger areas, and areas asked for while the thread's buffer is in use, come from the heap.
class YSortScratch
{
public:
    /// Largest area served from the thread's buffer, in bytes (the sorts' historical stack limit).
    static constexpr std::size_t kThreadBufferLimit = 204800;

    explicit YSortScratch(std::size_t bytes);
    ~YSortScratch();
    YSortScratch(const YSortScratch&) = delete;
    YSortScratch& operator=(const YSortScratch&) = delete;

    /// The area, aligned for any element type of the sorts.
    void* Data() const noexcept { return m_data; }

private:
    void* m_data = nullptr;
    bool m_onHeap = false;
};

} // namespace detail

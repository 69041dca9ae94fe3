#pragma once

#include "foundation/containers/detail/YArrayStorage.h"

#include <cstdint>

/// The merge sort of YMergeSort (below) through the caller's scratch area of count elements (raw
/// storage: elements are moved in and out as bytes or by their move constructors), for callers
/// that keep their own room and must touch neither the heap nor the thread's buffer.
template <typename T, typename TakeRight>
void YMergeSortWithScratch(T* items, int32_t count, void* scratchArea, TakeRight&& takeRight)
{
    if (count < 2)
        return;
    T* from = items;
    T* to = static_cast<T*>(scratchArea);
    for (int32_t width = 1; width < count; width *= 2)
    {
        for (int32_t start = 0; start < count; start += 2 * width)
        {
            const int32_t middle = count - start > width ? start + width : count;
            const int32_t stop = count - middle > width ? middle + width : count;
            int32_t left = start;
            int32_t right = middle;
            int32_t out = start;
            while (left < middle && right < stop)
            {
                if (takeRight(static_cast<const T&>(from[left]), static_cast<const T&>(from[right])))
                    detail::RelocateElements(to + out++, from + right++, 1);
                else
                    detail::RelocateElements(to + out++, from + left++, 1);
            }
            detail::RelocateElements(to + out, from + left, middle - left);
            out += middle - left;
            detail::RelocateElements(to + out, from + right, stop - right);
        }
        T* const swap = from;
        from = to;
        to = swap;
    }
    if (from != items)
        detail::RelocateElements(items, from, count);
}

/// Stable bottom-up merge sort of count elements in place.
///
/// takeRight(left, right) says whether the element of the right run goes first; when it says false
/// the left one does, so elements it does not order keep their order. Passes merge neighbouring runs
/// of width 1, 2, 4, ... into a scratch area of count elements and back, the areas changing roles
/// after each pass. The scratch area is the thread's own reusable buffer below 204800 bytes and a
/// heap block above, never the stack. Elements are moved, never copied.
template <typename T, typename TakeRight> void YMergeSort(T* items, int32_t count, TakeRight&& takeRight)
{
    if (count < 2)
        return;
    detail::YSortScratch scratch(sizeof(T) * static_cast<std::size_t>(count));
    YMergeSortWithScratch(items, count, scratch.Data(), takeRight);
}

/// Merge rule of the framework's sorts of real numbers: the right value goes first only when it is
/// smaller by more than 1e-10, so values within 1e-10 of each other keep their order.
struct YTakeRightBeyondTolerance
{
    bool operator()(double left, double right) const noexcept { return left - right > 1e-10; }
};

#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

/// An entry of a table kept sorted by its key.
template <typename K, typename V> struct YKeyedEntry
{
    K key;
    V value;
};

/// Where a new element goes in count elements kept sorted, given compareAt(i) = the order of element
/// i against the new one (negative, 0 or positive).
///
/// Up to 7 elements: the first whose order is >= 0, else count. From 8 on: count when the last
/// element is <= the new one, 0 when the first is >= it, else a bisection between the first (known
/// smaller) and the last (known larger): an equal middle element gives its index, otherwise the
/// bracket narrows to neighbours and the upper end is the place. Equal elements therefore stay
/// next to each other.
template <typename CompareAt> int32_t YSortedInsertPosition(int32_t count, CompareAt&& compareAt)
{
    if (count <= 7)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (compareAt(i) >= 0)
                return i;
        }
        return count;
    }
    if (compareAt(count - 1) <= 0)
        return count;
    if (compareAt(0) >= 0)
        return 0;
    int32_t low = 0;
    int32_t high = count - 1;
    while (high > low + 1)
    {
        const int32_t middle = low + (high - low) / 2;
        const int d = compareAt(middle);
        if (d == 0)
            return middle;
        if (d < 0)
            low = middle;
        else
            high = middle;
    }
    return high;
}

/// Inserts the element into an array kept sorted by the element's key member (compared as numbers
/// of the key's type) and returns its position; see YSortedInsertPosition for where equal keys go.
template <typename E, int32_t N, YArrayHeap Heap> int32_t YInsertSortedByKey(const E& element, YSmallArray<E, N, Heap>& array)
{
    const int32_t position = YSortedInsertPosition(array.Count(), [&](int32_t i) {
        return array[i].key < element.key ? -1 : (element.key < array[i].key ? 1 : 0);
    });
    return array.InsertAt(position, element);
}

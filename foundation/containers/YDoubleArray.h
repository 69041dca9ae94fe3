#pragma once

#include "foundation/containers/YMergeSort.h"
#include "foundation/containers/YSmallArray.h"

/// Growable array of doubles in 32-byte-aligned storage, with the framework's stable sort.
class YDoubleArray : public YSmallArray<double, 0, YArrayHeap::Aligned>
{
public:
    using YSmallArray::YSmallArray;

    /// Sorts ascending with a stable merge sort that treats values within 1e-10 as equal: such values
    /// keep their order (1.0 and 1.0 - 1e-12 stay as they are; 1.0 and 1.0 - 1e-9 swap).
    void Sort() { YMergeSort(Data(), Count(), YTakeRightBeyondTolerance{}); }
};

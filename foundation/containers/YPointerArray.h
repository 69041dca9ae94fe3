#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

/// Growable array of object pointers. It holds its objects without owning them: destroying the
/// array frees only its storage. Truncate and Clear delete the objects they discard unless told to
/// only forget them; `YOwnedArray` is the form that owns its objects.
template <typename T, int32_t N = 0, YArrayHeap Heap = YArrayHeap::Aligned>
class YPointerArray : public YSmallArray<T*, N, Heap>
{
    using Base = YSmallArray<T*, N, Heap>;

public:
    YPointerArray() noexcept = default;
    YPointerArray(const YPointerArray&) = default;
    YPointerArray(YPointerArray&&) noexcept = default;
    YPointerArray& operator=(const YPointerArray&) = default;
    YPointerArray& operator=(YPointerArray&&) noexcept = default;

    /// Appends the pointer and returns it.
    T* Add(T* object)
    {
        Base::Add(object);
        return object;
    }

    /// Deletes (or, with keepObjects, only forgets) every non-null object from max(first, 0) to the
    /// end, then sets the count to max(first, 0) and the capacity to CapacityFor(count), freeing the
    /// storage at 0. A first beyond the count changes nothing.
    void Truncate(int32_t first, bool keepObjects)
    {
        if (first > this->Count())
            return;
        if (first < 0)
            first = 0;
        for (int32_t i = first; i < this->Count(); ++i)
        {
            T*& slot = (*this)[i];
            if (slot != nullptr && !keepObjects)
                delete slot;
            slot = nullptr;
        }
        this->SetCountRaw(first);
        this->SetCapacity(Base::CapacityFor(first));
    }

    /// Empties the array: unless forgetOnly, every non-null object is deleted; with freeStorage the
    /// storage is freed (capacity 0). The count is 0 in every case.
    void Clear(bool forgetOnly, bool freeStorage)
    {
        for (int32_t i = 0; i < this->Count(); ++i)
        {
            T*& slot = (*this)[i];
            if (slot != nullptr && !forgetOnly)
                delete slot;
            slot = nullptr;
        }
        this->SetCountRaw(0);
        if (freeStorage)
            Base::Clear();
    }
};

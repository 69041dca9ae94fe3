#pragma once

#include "foundation/containers/YPointerArray.h"

#include <cstdint>

/// Pointer array that owns its objects: they are deleted (through their virtual destructors) when
/// removed, cleared or when the array is destroyed. It cannot be copied, only moved.
template <typename T, int32_t N = 0, YArrayHeap Heap = YArrayHeap::Aligned>
class YOwnedArray : public YPointerArray<T, N, Heap>
{
    using Base = YPointerArray<T, N, Heap>;

public:
    YOwnedArray() noexcept = default;
    YOwnedArray(const YOwnedArray&) = delete;
    YOwnedArray& operator=(const YOwnedArray&) = delete;
    YOwnedArray(YOwnedArray&&) noexcept = default;
    YOwnedArray& operator=(YOwnedArray&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            Base::operator=(static_cast<Base&&>(other));
        }
        return *this;
    }
    /// Deletes every object and frees the storage.
    ~YOwnedArray() { Clear(); }

    /// Removes the pointer at index, first deleting its object unless keepObject; with shrink the
    /// capacity drops to CapacityFor(count). Throws YException "Index out of range." (code 0) unless
    /// 0 <= index < count, before anything changes.
    void RemoveAt(int32_t index, bool keepObject = false, bool shrink = false)
    {
        if (index < 0 || index >= this->Count())
            detail::ThrowIndexOutOfRange();
        if (!keepObject)
            delete (*this)[index];
        Base::RemoveAt(index, shrink);
    }

    /// Deletes every non-null object and frees the storage: capacity and count 0.
    void Clear() { Base::Clear(false, true); }

    /// Empties the array, deleting the objects unless keepObjects and freeing the storage only when
    /// freeStorage; the count is 0.
    void Clear(bool keepObjects, bool freeStorage) { Base::Clear(keepObjects, freeStorage); }
};

#pragma once

#include "foundation/containers/YOwnedArray.h"

#include <cstdint>
#include <memory>

/// An owning list of the level-dependent equalizer's per-item objects (processing items, followers,
/// detector states) that follows the item count: Resize appends default-constructed objects or,
/// when allowed, deletes the surplus. Set-up and rebuild only; allocates when it grows.
template <typename T, int32_t N = 0>
class YBandList : public YOwnedArray<T, N>
{
public:
    /// Makes the list n long: new objects at the end, or, when the list is longer and allowShrink
    /// is set, the surplus deleted (Truncate). A longer list without allowShrink stays.
    void Resize(int32_t n, bool allowShrink)
    {
        if (n < this->Count())
        {
            if (allowShrink)
                this->Truncate(n, false);
            return;
        }
        while (this->Count() < n)
        {
            auto object = std::make_unique<T>();
            this->Add(object.get());
            object.release();
        }
    }
};

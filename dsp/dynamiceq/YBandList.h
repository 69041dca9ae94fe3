#pragma once

#include "foundation/containers/YOwnedArray.h"

#include <cstdint>
#include <memory>

/// An owning list of the level-dependent equalizer's per-item objects (processing items, followers,
/// detector states) that follows the item count: Resize appends default-constructed objects or,
/// when allowed, deletes the surplus. Set-up and rebuild only; allocates when it grows.
///
/// Beside the objects in use the list can keep spares: SetActive parks the objects beyond the new
/// count in the storage behind it and takes them back before it constructs new ones, and Reserve
/// makes the objects and the storage for a count at set-up, so that the audio thread's rebuilds
/// move the count within them without allocating.
template <typename T, int32_t N = 0>
class YBandList : public YOwnedArray<T, N>
{
    using Base = YOwnedArray<T, N>;

public:
    YBandList() noexcept = default;
    YBandList(const YBandList&) = delete;
    YBandList& operator=(const YBandList&) = delete;
    /// Deletes the spares; the owning base deletes the objects in use.
    ~YBandList() { DeleteSpares(); }

    /// Makes the list n long: new objects at the end, or, when the list is longer and allowShrink
    /// is set, the surplus deleted (Truncate). A longer list without allowShrink stays.
    void Resize(int32_t n, bool allowShrink)
    {
        if (n < this->Count())
        {
            if (allowShrink)
                Truncate(n, false);
            return;
        }
        SetActive(n);
    }

    /// Makes the list n long, parking the objects beyond n as spares and taking spares back before
    /// constructing new objects. Never allocates while n is within what Reserve made.
    void SetActive(int32_t n)
    {
        if (n < 0)
            n = 0;
        if (n <= this->Count())
        {
            // The slots behind the count keep the parked objects, ahead of the older spares.
            m_spares += this->Count() - n;
            this->SetCountRaw(n);
            return;
        }
        while (this->Count() < n)
        {
            if (m_spares > 0)
            {
                --m_spares;
                this->SetCountRaw(this->Count() + 1);
                continue;
            }
            auto object = std::make_unique<T>();
            this->Add(object.get());
            object.release();
        }
    }

    /// Makes n objects (those in use and the spares together) and the storage for them, keeping
    /// the count. Set-up; allocates.
    void Reserve(int32_t n)
    {
        const int32_t count = this->Count();
        if (n <= count + m_spares)
            return;
        if (this->Capacity() < n)
            this->SetCapacity(Base::CapacityFor(n));
        SetActive(n);
        SetActive(count);
    }

    /// Objects parked behind the count.
    int32_t SpareCount() const noexcept { return m_spares; }

    /// Deletes the spares, then shrinks to n as the pointer array does (deleting the objects from
    /// n on unless keepObjects).
    void Truncate(int32_t n, bool keepObjects)
    {
        DeleteSpares();
        Base::Truncate(n, keepObjects);
    }

    /// Deletes the spares, then empties the list as the owning array does.
    void Clear(bool keepObjects, bool freeStorage)
    {
        DeleteSpares();
        Base::Clear(keepObjects, freeStorage);
    }
    void Clear() { Clear(false, true); }

private:
    void DeleteSpares() noexcept
    {
        T** const slots = this->Data();
        for (int32_t i = this->Count(); i < this->Count() + m_spares; ++i)
        {
            delete slots[i];
            slots[i] = nullptr;
        }
        m_spares = 0;
    }

    // Objects parked in the slots from the count on.
    int32_t m_spares = 0;
};

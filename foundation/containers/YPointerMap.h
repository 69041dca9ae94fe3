#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/containers/YSmallArray.h"
#include "foundation/containers/YSortedInsert.h"

#include <cstdint>
#include <type_traits>

/// Map from a pointer or 32-bit integer key to an object it owns (caches of loaded images, editor
/// items). K is a pointer type or int32_t.
///
/// A fixed number of buckets, each a small array with room for 4 entries inside, kept sorted by
/// key. Pointer keys hash as their low 32 bits XOR those bits shifted right by 7; integer keys are
/// their own hash. Entries are not redistributed when the bucket count changes, so the count is
/// set while the map is empty. Keys are not checked for duplicates. Not synchronised.
template <typename K, typename T> class YPointerMap
{
    static_assert(std::is_pointer_v<K> || std::is_same_v<K, int32_t>, "keys are pointers or 32-bit integers");

public:
    using Entry = YKeyedEntry<int64_t, T*>;
    using Bucket = YSmallArray<Entry, 4, YArrayHeap::Plain>;

    /// Bucket count every user of the map sets.
    static constexpr int32_t kDefaultBuckets = 32;

    YPointerMap() noexcept = default;
    /// Deletes every object.
    ~YPointerMap() { Clear(false, true); }
    YPointerMap(const YPointerMap&) = delete;
    YPointerMap& operator=(const YPointerMap&) = delete;

    /// The hash of a key.
    static uint32_t Hash(K key) noexcept
    {
        if constexpr (std::is_pointer_v<K>)
        {
            const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
            return low ^ (low >> 7);
        }
        else
        {
            return static_cast<uint32_t>(key);
        }
    }

    /// Sets the bucket count to CapacityFor(n) (n up to 2, else the next power of two); new buckets
    /// are empty, buckets beyond the new count are destroyed with their objects.
    void SetCapacityPow2(int32_t n)
    {
        const int32_t count = YArray<Bucket>::CapacityFor(n);
        for (int32_t b = count; b < m_buckets.Count(); ++b)
        {
            m_entryCount -= m_buckets[b].Count();
            DeleteObjects(m_buckets[b]);
        }
        m_buckets.SetCount(count);
        m_mask = count > 0 ? static_cast<uint32_t>(count - 1) : 0;
    }

    /// Inserts {key, object} at its sorted place in the key's bucket; the map owns the object. The
    /// bucket count is set beforehand (SetCapacityPow2); a map without buckets gets kDefaultBuckets.
    void Insert(K key, T* object)
    {
        if (m_buckets.IsEmpty())
            SetCapacityPow2(kDefaultBuckets);
        Bucket& bucket = m_buckets[static_cast<int32_t>(Hash(key) & m_mask)];
        YInsertSortedByKey(Entry{KeyOf(key), object}, bucket);
        ++m_entryCount;
    }

    /// The object stored under the key, found by bisection in its bucket, or null.
    T* Find(K key) const noexcept
    {
        if (m_buckets.IsEmpty())
            return nullptr;
        const Bucket& bucket = m_buckets[static_cast<int32_t>(Hash(key) & m_mask)];
        const int64_t wanted = KeyOf(key);
        int32_t first = 0;
        int32_t last = bucket.Count() - 1;
        while (first <= last)
        {
            const int32_t middle = first + (last - first) / 2;
            const int64_t k = bucket[middle].key;
            if (k == wanted)
                return bucket[middle].value;
            if (k < wanted)
                first = middle + 1;
            else
                last = middle - 1;
        }
        return nullptr;
    }

    /// Empties the map: unless forgetOnly every object is deleted; each bucket's storage is freed;
    /// with freeBuckets the bucket array too. The bucket count becomes 0.
    void Clear(bool forgetOnly, bool freeBuckets)
    {
        for (Bucket& bucket : m_buckets)
        {
            if (!forgetOnly)
                DeleteObjects(bucket);
            bucket.Clear();
        }
        if (freeBuckets)
            m_buckets.Clear();
        else
            m_buckets.Append(-m_buckets.Count(), Bucket());
        m_mask = 0;
        m_entryCount = 0;
    }

    /// Number of entries.
    int32_t Count() const noexcept { return m_entryCount; }
    /// Number of buckets.
    int32_t BucketCount() const noexcept { return m_buckets.Count(); }

private:
    static int64_t KeyOf(K key) noexcept
    {
        if constexpr (std::is_pointer_v<K>)
            return static_cast<int64_t>(reinterpret_cast<uintptr_t>(key));
        else
            return key;
    }

    static void DeleteObjects(Bucket& bucket) noexcept
    {
        for (Entry& entry : bucket)
        {
            delete entry.value;
            entry.value = nullptr;
        }
    }

    YArray<Bucket, YArrayHeap::Plain> m_buckets;
    uint32_t m_mask = 0;
    int32_t m_entryCount = 0;
};

#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/containers/YSmallArray.h"
#include "foundation/containers/YSortedInsert.h"
#include "foundation/text/YString.h"
#include "foundation/text/YTextCompare.h"

#include <cstdint>
#include <utility>

/// Hash map from text to a value, with keys compared ignoring ASCII case and accents.
///
/// V is the value: a `YString` (GUI texts, aliases), or an 8-byte pointer or number (the module
/// table and other name tables). The first Set makes 32 buckets, and the dictionary never rehashes;
/// a bucket is a small array with room for 4 entries inside, kept sorted by key, so a look-up is a
/// name hash, a mask and a bisection within one bucket. The hash lowers only 'A'-'Z', so keys that
/// differ in accents usually land in different buckets and are then not found as equal. Setting a
/// key twice stores two entries. Not synchronised: each owner serialises access.
template <typename V> class YStringDictionary
{
public:
    /// One key and its value.
    struct Entry
    {
        YString key;
        V value;
    };
    /// One bucket: entries sorted by key, 4 of them inside the bucket.
    using Bucket = YSmallArray<Entry, 4, YArrayHeap::Plain>;

    /// Buckets made by the first Set.
    static constexpr int32_t kBucketCount = 32;

    YStringDictionary() noexcept = default;
    /// Releases every entry and the buckets.
    ~YStringDictionary() { Clear(false, true); }
    YStringDictionary(const YStringDictionary&) = delete;
    YStringDictionary& operator=(const YStringDictionary&) = delete;

    /// Inserts {key, value} into the key's bucket at its sorted place, without looking for an equal
    /// key already there.
    void Set(const YString& key, V value)
    {
        CreateBuckets();
        Bucket& bucket = BucketOf(key);
        const int32_t position =
            YSortedInsertPosition(bucket.Count(), [&](int32_t i) { return CompareNoCase(bucket[i].key, key); });
        bucket.InsertAt(position, Entry{key, std::move(value)});
        ++m_entryCount;
    }

    /// The stored value of an entry whose key equals the text, or null when there is none (also
    /// when no entry was ever set; nothing is created then).
    V* Find(YStringRef key) noexcept
    {
        if (m_bucketCount == 0)
            return nullptr;
        Bucket& bucket = BucketOf(key);
        const int32_t index = FindInBucket(bucket, key);
        return index < 0 ? nullptr : &bucket[index].value;
    }
    const V* Find(YStringRef key) const noexcept { return const_cast<YStringDictionary*>(this)->Find(key); }

    /// Removes one entry whose key equals the text, if there is one; the bucket shrinks as the
    /// entries go. Returns the removed value (or a value-initialised V when nothing was found).
    V Remove(YStringRef key)
    {
        if (m_bucketCount == 0)
            return V();
        Bucket& bucket = BucketOf(key);
        const int32_t index = FindInBucket(bucket, key);
        if (index < 0)
            return V();
        V value = std::move(bucket[index].value);
        bucket.RemoveAt(index, true);
        --m_entryCount;
        return value;
    }

    /// Empties the dictionary: every key and value is released and the buckets' storage freed; with
    /// freeBuckets the bucket array itself is freed too. The next Set makes the buckets again.
    void Clear(bool forgetOnly, bool freeBuckets)
    {
        (void)forgetOnly; // texts and numbers are always released; see YObjectDictionary for objects
        for (Bucket& bucket : m_buckets)
            bucket.Clear();
        if (freeBuckets)
            m_buckets.Clear();
        m_bucketCount = 0;
        m_mask = 0;
        m_entryCount = 0;
    }

    /// Number of entries.
    int32_t Count() const noexcept { return m_entryCount; }
    /// Buckets in use: 0 before the first Set, then 32.
    int32_t BucketCount() const noexcept { return m_bucketCount; }
    /// The bucket of index i (0 <= i < BucketCount()).
    const Bucket& BucketAt(int32_t i) const noexcept { return m_buckets[i]; }

protected:
    /// The bucket a key hashes to (buckets must exist).
    Bucket& BucketOf(YStringRef key) noexcept { return m_buckets[static_cast<int32_t>(NameHash(key) & m_mask)]; }

    /// Bisection for an entry equal to the key; its index or -1.
    static int32_t FindInBucket(const Bucket& bucket, YStringRef key) noexcept
    {
        int32_t first = 0;
        int32_t last = bucket.Count() - 1;
        while (first <= last)
        {
            const int32_t middle = first + (last - first) / 2;
            const int32_t d = CompareNoCase(bucket[middle].key, key);
            if (d == 0)
                return middle;
            if (d < 0)
                first = middle + 1;
            else
                last = middle - 1;
        }
        return -1;
    }

    YArray<Bucket, YArrayHeap::Plain>& Buckets() noexcept { return m_buckets; }

private:
    void CreateBuckets()
    {
        if (m_bucketCount != 0)
            return;
        // Buckets moved by the growth keep pointing at their own inline room (they move by their
        // move constructors).
        if (m_buckets.Count() < kBucketCount)
            m_buckets.SetCount(kBucketCount);
        for (Bucket& bucket : m_buckets)
            bucket.Clear();
        m_mask = kBucketCount - 1;
        m_bucketCount = kBucketCount;
    }

    YArray<Bucket, YArrayHeap::Plain> m_buckets;
    int32_t m_bucketCount = 0;
    uint32_t m_mask = 0;
    int32_t m_entryCount = 0;
};

#pragma once

#include "foundation/containers/YStringDictionary.h"

/// `YStringDictionary` whose values are objects owned by their entries: removing or clearing an
/// entry deletes its object (through its virtual destructor) unless told to keep it, and so does
/// destroying the dictionary.
template <typename T> class YObjectDictionary : public YStringDictionary<T*>
{
    using Base = YStringDictionary<T*>;

public:
    YObjectDictionary() noexcept = default;
    /// Deletes every object.
    ~YObjectDictionary() { Clear(false, true); }

    /// The object stored under a key equal to the text, or null.
    T* Find(YStringRef key) noexcept
    {
        T** const value = Base::Find(key);
        return value == nullptr ? nullptr : *value;
    }

    /// Removes one entry whose key equals the text, if any; its object is deleted unless keepObject,
    /// in which case the caller takes it over.
    void Remove(YStringRef key, bool keepObject)
    {
        T* const object = Base::Remove(key);
        if (!keepObject)
            delete object;
    }

    /// Empties the dictionary; unless forgetOnly every object is deleted. Keys are always released;
    /// with freeBuckets the bucket array is freed too.
    void Clear(bool forgetOnly, bool freeBuckets)
    {
        if (!forgetOnly)
        {
            for (int32_t b = 0; b < Base::BucketCount(); ++b)
            {
                for (const auto& entry : Base::BucketAt(b))
                    delete entry.value;
            }
        }
        Base::Clear(forgetOnly, freeBuckets);
    }
};

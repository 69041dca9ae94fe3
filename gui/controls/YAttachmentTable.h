#pragma once

#include <cstdint>
#include <memory>

/// An object that an attachment table owns: destroyed through its virtual destructor when its
/// entry is cleared.
class YAttachedObject
{
public:
    virtual ~YAttachedObject() = default;
};

/// A table of N tagged places where other subsystems keep objects and numbers for a control or a
/// cursor image, found by a four-character tag (read as a little-endian int32). Each tag has a
/// home place; placing takes the place already holding the tag, else the first free place from the
/// home place upward with wrap-around; lookup examines the places in the same order. An entry is
/// an integer, a borrowed object or an owned object. GUI thread.
template <int32_t N> class YAttachmentTable
{
public:
    YAttachmentTable() noexcept = default;
    ~YAttachmentTable() { Clear(); }
    YAttachmentTable(const YAttachmentTable&) = delete;
    YAttachmentTable& operator=(const YAttachmentTable&) = delete;

    /// The place of the tag, or -1 when no place holds it.
    int32_t Find(int32_t tag, int32_t home) const noexcept
    {
        for (int32_t i = 0; i < N; ++i)
        {
            const int32_t place = (home + i) % N;
            if (m_entries[place].tag == tag)
                return place;
        }
        return -1;
    }
    /// Stores an integer under the tag; false when the table is full.
    bool SetInteger(int32_t tag, int32_t home, int64_t value) noexcept
    {
        return Put(tag, home, Entry{tag, kInteger, value, nullptr});
    }
    /// Stores an owned object under the tag; false when the table is full (the object is then
    /// destroyed).
    bool SetOwned(int32_t tag, int32_t home, std::unique_ptr<YAttachedObject> object) noexcept
    {
        return Put(tag, home, Entry{tag, kOwned, 0, object.release()});
    }
    /// Stores a borrowed object under the tag; false when the table is full.
    bool SetBorrowed(int32_t tag, int32_t home, YAttachedObject* object) noexcept
    {
        return Put(tag, home, Entry{tag, kBorrowed, 0, object});
    }
    /// The integer under the tag, or fallback.
    int64_t GetInteger(int32_t tag, int32_t home, int64_t fallback) const noexcept
    {
        const int32_t place = Find(tag, home);
        return place >= 0 && m_entries[place].kind == kInteger ? m_entries[place].value : fallback;
    }
    /// The object under the tag, or null.
    YAttachedObject* GetObject(int32_t tag, int32_t home) const noexcept
    {
        const int32_t place = Find(tag, home);
        return place >= 0 ? m_entries[place].object : nullptr;
    }
    /// Frees the tag's place; an owned object is destroyed.
    void Remove(int32_t tag, int32_t home) noexcept
    {
        const int32_t place = Find(tag, home);
        if (place >= 0)
            Free(m_entries[place]);
    }
    /// Frees every place.
    void Clear() noexcept
    {
        for (Entry& entry : m_entries)
            Free(entry);
    }

private:
    // One kind per entry form: a number is never read out of an object's place.
    static constexpr int32_t kNone = 0, kInteger = 1, kOwned = 2, kBorrowed = 3;
    struct Entry
    {
        int32_t tag = -1;
        int32_t kind = kNone;
        int64_t value = 0;
        YAttachedObject* object = nullptr;
    };
    bool Put(int32_t tag, int32_t home, Entry entry) noexcept
    {
        int32_t place = Find(tag, home);
        if (place < 0)
            place = Find(-1, home);
        if (place < 0)
        {
            if (entry.kind == kOwned)
                delete entry.object;
            return false;
        }
        Free(m_entries[place]);
        m_entries[place] = entry;
        return true;
    }
    static void Free(Entry& entry) noexcept
    {
        if (entry.kind == kOwned)
            delete entry.object;
        entry = Entry{};
    }

    Entry m_entries[N];
};

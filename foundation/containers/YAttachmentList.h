#pragma once

#include "foundation/containers/YPointerArray.h"

#include <cstdint>

class YAttachmentList;

/// An object that lists can hold: it knows every list it is on, so whichever side goes first
/// detaches the other and no list keeps a dangling pointer.
class YAttachable
{
public:
    YAttachable() noexcept = default;
    YAttachable(const YAttachable&) = delete;
    YAttachable& operator=(const YAttachable&) = delete;
    /// Leaves every list it is on.
    virtual ~YAttachable();

    int32_t ListCount() const noexcept { return m_lists.Count(); }
    bool IsOn(const YAttachmentList& list) const noexcept;

private:
    friend class YAttachmentList;
    YPointerArray<YAttachmentList, 2> m_lists;
};

/// A list of attached objects, held without owning them.
class YAttachmentList
{
public:
    YAttachmentList() noexcept = default;
    YAttachmentList(const YAttachmentList&) = delete;
    YAttachmentList& operator=(const YAttachmentList&) = delete;
    /// Detaches every object still on the list.
    ~YAttachmentList();

    /// Appends the object to this list and this list to the object's own lists.
    void Attach(YAttachable& object);
    /// Removes the object from this list and this list from the object's lists; an object not on
    /// the list changes nothing.
    void Detach(YAttachable& object) noexcept;

    int32_t Count() const noexcept { return m_objects.Count(); }
    YAttachable* operator[](int32_t index) const noexcept { return m_objects[index]; }

private:
    YPointerArray<YAttachable> m_objects;
};

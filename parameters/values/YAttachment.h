#pragma once

#include <cstdint>

/// Base of the objects that a value or a parameter may carry along for its owner; the holder only
/// keeps the object and, when it owns it, destroys it through this virtual destructor.
class YAttachment
{
public:
    virtual ~YAttachment() = default;
};

/// One carried object: an ownership kind and the object. Kind `kOwned` makes the slot destroy the
/// object when it is released; any other kind leaves it to its owner.
struct YAttachmentSlot
{
    /// Ownership kind: the slot owns the object.
    static constexpr int32_t kOwned = 2;

    int32_t m_kind = 0;
    YAttachment* m_object = nullptr;

    /// Destroys the object when owned, then forgets it (kind 0).
    void Release() noexcept
    {
        if (m_kind == kOwned)
            delete m_object;
        m_kind = 0;
        m_object = nullptr;
    }
};

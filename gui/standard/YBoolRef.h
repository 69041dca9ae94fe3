#pragma once

#include <cstdint>

/// A one-byte state that a control reads and writes through a pointer: to its own value, or to a
/// byte owned elsewhere (a variable of the control's owner), with a flag telling that it was
/// written. Buttons keep their switched and alternate states in it, check boxes their check state.
class YBoolRef
{
public:
    /// Its own value 0, not written.
    YBoolRef() noexcept = default;
    /// The byte owned elsewhere (its own value for null).
    explicit YBoolRef(int8_t* external) noexcept : m_pointer(external != nullptr ? external : &m_own) {}
    /// A copy designates the same external byte, or holds a copy of the own value.
    YBoolRef(const YBoolRef& other) noexcept
        : m_own(other.m_own), m_pointer(other.IsExternal() ? other.m_pointer : &m_own), m_changed(other.m_changed)
    {
    }
    YBoolRef& operator=(const YBoolRef&) = delete;

    /// Its own value v, marked written.
    static YBoolRef Of(int8_t v) noexcept
    {
        YBoolRef r;
        r.Set(v);
        return r;
    }

    int8_t Get() const noexcept { return *m_pointer; }
    /// Writes through the pointer and marks the reference written.
    void Set(int8_t v) noexcept
    {
        *m_pointer = v;
        m_changed = true;
    }
    bool IsExternal() const noexcept { return m_pointer != &m_own; }
    bool IsChanged() const noexcept { return m_changed; }
    void SetChanged(bool changed) noexcept { m_changed = changed; }
    /// The byte in use.
    const int8_t* GetPointer() const noexcept { return m_pointer; }

    /// Binds from other: its external byte is taken over (marked written); its written own value
    /// is written through the byte in use; an own value never written returns this reference to
    /// its own value.
    void Bind(const YBoolRef& other) noexcept
    {
        if (other.IsExternal())
        {
            m_pointer = other.m_pointer;
            m_changed = true;
        }
        else if (other.m_changed)
            Set(other.m_own);
        else
            m_pointer = &m_own;
    }

private:
    int8_t m_own = 0;
    int8_t* m_pointer = &m_own;
    bool m_changed = false;
};

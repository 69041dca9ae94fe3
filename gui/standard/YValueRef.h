#pragma once

/// A small state that a control reads and writes through a pointer: to its own value, or to a
/// variable owned elsewhere (a variable of the control's owner), with a flag telling that it was
/// written. Buttons and check boxes keep their states in the one-byte form (`YBoolRef`), list
/// boxes their selected row in the integer form (`YIntRef`).
template <typename T> class YValueRef
{
public:
    /// Its own value 0, not written.
    YValueRef() noexcept = default;
    /// The variable owned elsewhere (its own value for null).
    explicit YValueRef(T* external) noexcept : m_pointer(external != nullptr ? external : &m_own) {}
    /// A copy designates the same external variable, or holds a copy of the own value.
    YValueRef(const YValueRef& other) noexcept
        : m_own(other.m_own), m_pointer(other.IsExternal() ? other.m_pointer : &m_own), m_changed(other.m_changed)
    {
    }
    YValueRef& operator=(const YValueRef&) = delete;

    /// Its own value v, marked written.
    static YValueRef Of(T v) noexcept
    {
        YValueRef r;
        r.Set(v);
        return r;
    }

    T Get() const noexcept { return *m_pointer; }
    /// Writes through the pointer and marks the reference written.
    void Set(T v) noexcept
    {
        *m_pointer = v;
        m_changed = true;
    }
    bool IsExternal() const noexcept { return m_pointer != &m_own; }
    bool IsChanged() const noexcept { return m_changed; }
    void SetChanged(bool changed) noexcept { m_changed = changed; }
    /// The variable in use.
    const T* GetPointer() const noexcept { return m_pointer; }

    /// Binds from other: its external variable is taken over (marked written); its written own
    /// value is written through the variable in use; an own value never written returns this
    /// reference to its own value.
    void Bind(const YValueRef& other) noexcept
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
    /// `Bind` when it would change anything (another external variable, a written own value that
    /// differs from the number in use, or a return to the own value); true when it did.
    bool BindIfChanged(const YValueRef& other) noexcept
    {
        if (other.IsExternal() ? other.m_pointer == m_pointer : other.m_changed ? other.m_own == Get() : !IsExternal())
            return false;
        Bind(other);
        return true;
    }

private:
    T m_own = 0;
    T* m_pointer = &m_own;
    bool m_changed = false;
};

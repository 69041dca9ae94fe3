#pragma once

#include <cstdint>

/// The binding of a value object to its variable: a local number used when the value is bound to
/// nothing else, the target variable that holds the number (the local field or an outside variable
/// such as a plug-in field), and the changed byte that the value operations set.
///
/// Copying follows one rule: the changed byte is copied; a reference whose target is its own local
/// field gives a copy that targets the copy's own local field with the same number, otherwise the
/// copy targets the same outside variable.
template <typename T> struct YValueReference
{
    T m_local{};
    T* m_target = &m_local;
    uint8_t m_changed = 1;

    /// Bound to its own local field holding 0; changed 1.
    YValueReference() noexcept = default;
    /// Bound to its own local field holding number; changed 1.
    explicit YValueReference(T number) noexcept : m_local(number) {}
    /// Bound to an outside variable (its own local field when variable is null); changed 1.
    explicit YValueReference(T* variable) noexcept : m_target(variable != nullptr ? variable : &m_local) {}

    YValueReference(const YValueReference& source) noexcept { CopyFrom(source); }
    YValueReference& operator=(const YValueReference& source) noexcept
    {
        if (this != &source)
            CopyFrom(source);
        return *this;
    }

    /// The number held by the target.
    T Get() const noexcept { return *m_target; }
    /// Writes the number into the target; the changed byte is left alone.
    void Set(T number) noexcept { *m_target = number; }
    /// Binds the reference to variable, or to its own local field when variable is null.
    void Bind(T* variable) noexcept { m_target = variable != nullptr ? variable : &m_local; }
    /// True when the target is the reference's own local field.
    bool IsLocal() const noexcept { return m_target == &m_local; }

private:
    void CopyFrom(const YValueReference& source) noexcept
    {
        m_changed = source.m_changed;
        if (source.IsLocal())
        {
            m_local = source.m_local;
            m_target = &m_local;
        }
        else
        {
            m_local = source.m_local;
            m_target = source.m_target;
        }
    }
};

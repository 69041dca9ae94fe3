#pragma once

#include "foundation/core/YStringSwitch.h"
#include "foundation/text/YString.h"

#include <cstdint>

/// One fixed table of names seen through a common type: its entries in index order and the
/// `YStringSwitch` that finds them. Descriptions, styles and styled text name standard resources
/// and enumerated settings by the entries of such tables; each table has exactly one lookup
/// object, shared by every reader of it.
///
/// The table, its names and its switch are constant data that must live as long as the view
/// (they are static in every use). An entry may be null: it has no name, and `Find` never
/// returns it. Lookups allocate nothing.
class YNameTable
{
public:
    /// The view of a table of N names and the switch built over the same names.
    template <int32_t N>
    constexpr YNameTable(const char* const (&names)[N], const YStringSwitch<N>& lookup) noexcept
        : m_names(names), m_count(N), m_lookup(&lookup), m_find(&FindIn<N>)
    {
    }

    /// The index of the entry equal to the text (case of A-Z and accents ignored; the hash over
    /// the text's first characters folds only A-Z), or -1.
    int32_t Find(YStringRef text) const { return m_find(m_lookup, text); }
    template <int32_t M> int32_t Find(const YBasicString<M>& text) const { return Find(text.Ref()); }

    /// Number of entries.
    int32_t Count() const noexcept { return m_count; }
    /// The entries in index order.
    const char* const* Names() const noexcept { return m_names; }
    /// Entry i (0 <= i < `Count`, unchecked); null for an entry without a name.
    const char* Name(int32_t i) const noexcept { return m_names[i]; }
    /// Entry i as a text referring to the literal (empty outside the table or without a name).
    YString NameText(int32_t i) const
    {
        return i >= 0 && i < m_count && m_names[i] != nullptr ? YString::FromLiteral(m_names[i]) : YString();
    }

private:
    template <int32_t N> static int32_t FindIn(const void* lookup, YStringRef text)
    {
        return static_cast<const YStringSwitch<N>*>(lookup)->Find(text);
    }

    const char* const* m_names;
    int32_t m_count;
    const void* m_lookup;
    int32_t (*m_find)(const void*, YStringRef);
};

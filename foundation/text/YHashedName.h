#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YTextCompare.h"

#include <cstdint>

/// A name with its 32-bit name hash, so that look-ups compare one number before any text.
///
/// Names are equal when their hashes are equal and their texts compare equal ignoring case and
/// accents. Callers that look up by a constant name build its `YHashedName` once and keep it.
class YHashedName
{
public:
    /// The empty name (hash 0).
    YHashedName() noexcept = default;
    /// Copies a text of any form by the copy rule and hashes it.
    template <int32_t M> explicit YHashedName(const YBasicString<M>& text) : m_hash(NameHash(text.Ref()))
    {
        m_text.Assign(text);
    }
    /// Wraps a constant 8-bit text, usually a string literal, without copying it and hashes it.
    static YHashedName FromLiteral(const char* text)
    {
        return YHashedName(YShortString::FromLiteral(text));
    }

    /// Replaces the name by a copy of a text of any form and hashes it.
    template <int32_t M> void Set(const YBasicString<M>& text)
    {
        m_text.Assign(text);
        m_hash = NameHash(m_text.Ref());
    }

    /// NameHash() of the text.
    uint32_t Hash() const noexcept { return m_hash; }
    /// The name.
    const YShortString& Text() const noexcept { return m_text; }

    /// 0 when the names are equal. When the hashes differ, their difference (this minus other,
    /// wrapping in 32 bits; its sign is no order); else the comparison of the texts ignoring case
    /// and accents. Audio thread; never allocates, never waits.
    int32_t Compare(const YHashedName& other) const noexcept;
    /// True when Compare() gives 0.
    bool operator==(const YHashedName& other) const noexcept { return Compare(other) == 0; }

private:
    uint32_t m_hash = 0;
    YShortString m_text;
};

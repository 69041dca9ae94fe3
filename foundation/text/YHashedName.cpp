/*
 * Decides by the hashes alone unless they match, then compares the texts.
 */
#include "foundation/text/YHashedName.h"

int32_t YHashedName::Compare(const YHashedName& other) const noexcept
{
    if (m_hash != other.m_hash)
        return static_cast<int32_t>(m_hash - other.m_hash);
    return CompareNoCase(m_text.Ref(), other.m_text.Ref());
}

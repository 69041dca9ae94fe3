#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// Set of interned texts: turns texts into zero-terminated 8-bit strings that keep their address
/// until the set is cleared or destroyed (the parameter names that hosts read as 8-bit strings).
///
/// Texts are packed into 8192-byte pages; a stored text never spans two pages, so the set makes
/// one allocation per page and never moves a stored name. Not synchronised.
class YStringSet
{
public:
    /// Bytes of one page.
    static constexpr int32_t kPageSize = 8192;

    YStringSet() noexcept = default;
    YStringSet(const YStringSet&) = delete;
    YStringSet& operator=(const YStringSet&) = delete;
    /// Frees every page and the page list.
    ~YStringSet();

    /// The zero-terminated 8-bit form of text (each character its 8-bit form, characters of 256 and
    /// above by their base letter's low 8 bits). A borrowed 8-bit literal is returned as its own
    /// bytes and nothing is stored. Throws `YException` "YStringSet failure" (code 0) for a text of
    /// 8192 characters or more, leaving the set unchanged.
    const char* Add(YStringRef text);

    /// Frees every page and the page list; the addresses handed out before become invalid.
    void Clear() noexcept;

    /// Pages allocated.
    int32_t PageCount() const noexcept { return m_pageCount; }

private:
    char** m_pages = nullptr;
    int32_t m_pageCapacity = 0;
    int32_t m_pageCount = 0;
    int32_t m_used = kPageSize; ///< bytes used in the last page; a full page makes the next text open one
};

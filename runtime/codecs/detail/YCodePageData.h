#pragma once

#include <cstdint>

namespace detail
{

/// Number of table-driven code pages.
inline constexpr int32_t kCodePageCount = 28;
/// Most names one code page has, the terminating null included.
inline constexpr int32_t kCodePageNameSlots = 7;

/// One code page: its names (primary first, then aliases, ended by a null) and the character of
/// each byte 0x80 to 0xFF; bytes below 0x80 are ASCII in every code page. Undefined bytes hold U+FFFD.
struct YCodePageData
{
    const char* names[kCodePageNameSlots];
    char16_t high[128];
};

/// The code pages in table order.
extern const YCodePageData kCodePages[kCodePageCount];

} // namespace detail

#pragma once

#include "foundation/text/YString.h"

#include <algorithm>
#include <cstdint>

/// The number a description text starts with: an optional leading "-" and the decimal digits
/// after it, up to the first other character (0 without digits), held to the 32-bit range.
inline int32_t ParseLeadingNumber(const YString& text)
{
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        i = 1;
    int64_t n = 0;
    for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - u'0'), 0x7FFFFFFF);
    return static_cast<int32_t>(negative ? -n : n);
}

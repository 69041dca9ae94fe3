#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// Fits a name into maximum characters for a host: a name that fits is returned as it is; else
/// its words (split at every character up to the blank) are capitalised (a to z) and joined
/// without separators, and when that is still too long every word is cut to the largest common
/// length that fits; when even one character per word is too many, the initials are cut to the
/// maximum. Pure; never fails.
YString ShortenName(const YString& text, int32_t maximum);

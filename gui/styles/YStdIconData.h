#pragma once

#include <cstdint>

/// One embedded standard icon: a zlib stream of an alpha-mask stream ("MASK"); an entry of 0 bytes
/// has no picture.
struct YStdIconEntry
{
    int64_t byteCount;
    const unsigned char* bytes;
};

/// The two sets of standard icons of the base style, 13 x 13 and 26 x 26 masks, in the order of
/// the standard icon names ("left", "right", "up", "down", ... "stepsequencer"). The data is drawn
/// by scripts/make-std-icons.py.
constexpr int32_t kStdIconCount = 138;
extern const YStdIconEntry kStdIconsSmall[kStdIconCount];
extern const YStdIconEntry kStdIconsLarge[kStdIconCount];

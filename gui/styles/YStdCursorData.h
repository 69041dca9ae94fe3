#pragma once

#include <cstdint>

/// One embedded standard cursor: its hotspot and a zlib stream of an uncompressed 32-bit TGA image
/// of 64 x 64 pixels, rows from the top.
struct YStdCursorEntry
{
    int32_t hotspotX;
    int32_t hotspotY;
    int32_t byteCount;
    int32_t reserved; ///< 0
    const unsigned char* bytes;
};

/// The sixteen standard cursors of the base style, in the order of the style's cursor indices:
/// arrow, wait, cross, ibeam, link, no, pen, eraser, selection, move, size, arrowud, arrowlr,
/// hollow, and two unnamed ones that share one picture. The data is drawn by
/// scripts/make-std-cursors.py.
constexpr int32_t kStdCursorCount = 16;
extern const YStdCursorEntry kStdCursorTable[kStdCursorCount];

#pragma once

#include "foundation/text/YString.h"

class YBitmap;

/// The small picture shown before a path in the folder tree and the file list: a folder's own
/// ".directoryicon" PNG (in it or in a folder above it), else one of nine built-in icons by kind
/// (the home, documents, downloads and desktop folders, other folders, audio, image and text
/// files, other files). Every picture is decoded once and kept for the life of the process; the
/// caller never frees it. GUI thread only.
class YFileIcons
{
public:
    /// Largest ".directoryicon" file read, in bytes; a larger one counts as unreadable.
    static constexpr int64_t kMaxCustomIconBytes = 1 << 20;
    /// Largest ".directoryicon" picture, in pixels on a side.
    static constexpr int32_t kMaxCustomIconSide = 256;

    /// The picture for path (normal form). A ".directoryicon" that cannot be read, is larger than
    /// kMaxCustomIconBytes or kMaxCustomIconSide is passed over as if it were not there (and tried
    /// again on the next call).
    static const YBitmap* Get(const YString& path);
};

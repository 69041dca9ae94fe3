#pragma once

#include "foundation/text/YString.h"

class YBitmap;

/// The small pictures shown before paths in the file selector's tree and lists: a folder's own
/// PNG ".directoryicon" (found in it or in any folder above it), else one of nine built-in icons:
/// the user's home, documents, downloads and desktop folders, any other folder, and audio, image,
/// text and other files. Built-in icons are 32 x 32 at density 2, so they take 16 x 16 units at
/// GUI scale 1. Every picture is decoded once and kept until the program ends.
class YFileIcons
{
public:
    /// Which built-in icon a path gets.
    enum class Icon
    {
        Home,
        Documents,
        Downloads,
        Desktop,
        Folder,
        Audio,
        Image,
        Text,
        File,
    };

    YFileIcons() = delete;

    /// The picture for path (normal form), owned by a cache and valid until the program ends; null
    /// only when a folder's ".directoryicon" exists but is no readable PNG (it is tried again on the
    /// next call). The same path gives the same bitmap object. GUI thread only: the caches are not
    /// locked (only their creation is safe against concurrent first calls).
    static const YBitmap* GetFileIcon(const YString& path);

    /// The built-in icon that path gets when no ".directoryicon" decides.
    static Icon GetBuiltInIcon(const YString& path);
    /// The decoded built-in icon, made on first use.
    static const YBitmap* GetBuiltInBitmap(Icon icon);
};

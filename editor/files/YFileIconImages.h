#pragma once

#include "graphics/image/YEmbeddedImage.h"

#include <span>

/// The built-in file icons, drawn at build time from editor/files/data/file-icons.xml by
/// tools/imagepack, in this order: "home", "documents", "downloads", "desktop", "folder", "audio",
/// "image", "text", "file"; 32 x 32 pixels each.
class YFileIconImages
{
public:
    static std::span<const YEmbeddedImage> Images();
};

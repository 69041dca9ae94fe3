#pragma once

#include <cstdint>
#include <span>

/// The library's embedded resource image: a resource library whose resource "ystyle" is the
/// built-in "Neon" style file. The build draws the style's pictures and packs it from
/// gui/styles/neon/ (tools/stylepack); `YWindowsModule::Install` registers the image.
class YBuiltInResources
{
public:
    YBuiltInResources() = delete;

    /// The image's bytes, constant for the library's lifetime.
    static std::span<const uint8_t> Image() noexcept;
};

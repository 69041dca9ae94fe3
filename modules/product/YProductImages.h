#pragma once

#include "graphics/image/YEmbeddedImage.h"

#include <cstdint>
#include <span>

/// One of the product's embedded images: its registered name and its YIMG block.
using YProductImage = YEmbeddedImage;

/// The product's images, drawn at build time from modules/product/data/images.xml by
/// tools/imagepack: the editor's background "plugin", the knob strips "KNOBA", "KNOBB" and
/// "KNOBC", the meter strips "metrA" and "metrB", the switches "SWITCH", "BRUSGE" and "GT", the
/// lamps "LED" and "LEDPWR" and the buttons "A", "B", "copy", "L", "R", "undo" and "redo".
class YProductImages
{
public:
    /// The images in the order of their source.
    static std::span<const YProductImage> Images();
};

/// Registers the product's images in the global image table (`YGUIImages`) once per process:
/// later calls, also from other instances' editors, do nothing. Registration reads each header
/// and decodes the image at once. GUI thread.
void RegisterProductImages();

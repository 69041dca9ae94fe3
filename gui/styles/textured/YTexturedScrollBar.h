#pragma once

#include "graphics/raster/YSize.h"
#include "gui/styles/textured/YTexturedElement.h"

#include <cstdint>

class YBaseStyle;
class YXMLNode;

/// The record of scroll bars: the track and the locator, their variants for dark backgrounds,
/// the length of the arrows at both ends, the smallest locator and the bar's thickness.
class YTexturedScrollBar
{
public:
    /// Empties the four elements' images, clears their defined flags and zeroes their borders.
    void Reset() noexcept;
    /// The track from "image" and the locator from "locator" (force 1, appended empty when
    /// missing); the dark ones from "imagedark" and "locatordark", or copies of the plain ones;
    /// "arrowsize" (16) and "scrollbarsize" (12) scaled, and the minimal locator size.
    void Read(YXMLNode& node, YBaseStyle& style);

    YTexturedElement track;
    YTexturedElement locator;
    YTexturedElement darkTrack;
    YTexturedElement darkLocator;
    YSize arrowSize{16, 16};
    YSize minimalLocatorSize{16, 16};
    int32_t scrollBarSize = 12;
};

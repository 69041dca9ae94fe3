#pragma once

#include "gui/styles/textured/YTexturedElement.h"

#include <cstdint>

class YBaseStyle;
class YXMLNode;

/// The record of buttons and caption buttons: their element and how far the content moves while
/// the button is pressed.
class YTexturedButton
{
public:
    /// Empties the element's images, clears its defined flags and zeroes its borders.
    void Reset() noexcept { element.Reset(); }
    /// The child "image" (appended empty when missing, force 0), then "contentmovex" and
    /// "contentmovey".
    void Read(YXMLNode& node, YBaseStyle& style);

    YTexturedElement element;
    int32_t contentMoveX = 0;
    int32_t contentMoveY = 0;
};

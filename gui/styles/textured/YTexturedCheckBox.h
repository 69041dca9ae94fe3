#pragma once

#include "gui/styles/textured/YTexturedElement.h"

#include <cstdint>

class YBaseStyle;
class YXMLNode;

/// The record of check boxes and radio buttons: the box and its three marks, and the space
/// between the box and the content.
class YTexturedCheckBox
{
public:
    /// Empties the four elements' images, clears their defined flags and zeroes their borders.
    void Reset() noexcept;
    /// "image" at force 0, then "on", "off" and "grayed" at force 1 (missing children appended
    /// empty), then "contentspace".
    void Read(YXMLNode& node, YBaseStyle& style);

    YTexturedElement image;
    YTexturedElement on;
    YTexturedElement off;
    YTexturedElement grayed;
    int32_t contentSpace = 2;
};

#pragma once

#include "gui/styles/textured/YTexturedElement.h"

class YBaseStyle;
class YXMLNode;

/// The record of tab sets and menu bars: the bar, its items and the selected item.
class YTexturedItemBar
{
public:
    /// Empties the three elements' images, clears their defined flags and zeroes their borders.
    void Reset() noexcept;
    /// "image", "item" and "selecteditem" at force 0, missing children appended empty.
    void Read(YXMLNode& node, YBaseStyle& style);

    YTexturedElement image;
    YTexturedElement item;
    YTexturedElement selectedItem;
};

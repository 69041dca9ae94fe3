#pragma once

#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"
#include "gui/styles/textured/YTexturedElement.h"

#include <cstdint>

class YBaseStyle;
class YControl;
class YDrawer;
class YXMLNode;

/// The record of a slider or progress bar of the textured style: the track, the selector that
/// fills the part covered by the value, the optional pointers at the value and the optional value
/// button at the end of the track. The travel runs from start (value 0) to end (value 1); a
/// vertical record runs bottom to top.
class YTexturedTracker
{
public:
    /// The position that stands for "no value".
    static constexpr double kNoValue = 1.7e308;

    /// Empties the four elements' images, clears their defined flags and zeroes their borders.
    void Reset() noexcept;
    /// Reads the record from a "tracker", "vtracker" or "progressbar" element; missing children
    /// are appended empty.
    void Read(YXMLNode& node, YBaseStyle& style);
    /// rect is the control's rectangle on input and the track's on output; the value button
    /// (empty when there is none) and the pointer size come out with the travel. style is the style
    /// of the control's window.
    void GetGeometry(YBaseStyle& style, YRect& rect, YSize& pointerSize, YRect& valueButton, int32_t& start,
                     int32_t& end, bool withValueButton) const;
    /// The pixel of the travel a position shows: start + trunc((end - start - 1) x t).
    static int32_t PixelAt(int32_t start, int32_t end, double t) noexcept;
    /// Paints the value button, the track outside the span from lower to upper (either kNoValue:
    /// that end of the track) and the selector under it; with pointers, then the control's content
    /// (`YControl::Paint`) and the pointers over it: the first at upper, the second at lower, each
    /// only when given. True when the control's content is still to be painted (no pointers, or a
    /// progress bar, type 21).
    bool Paint(YBaseStyle& style, YControl& control, YDrawer& drawer, double lower, double upper, YRect rect,
               uint8_t flags, bool withValueButton);
    /// The width and height of an element's normal state, the height taken as the width when the
    /// state shows a value.
    static YSize ElementSize(const YTexturedElement& element) noexcept;

    bool vertical = false;
    YTexturedElement main;
    YTexturedElement selector;
    YTexturedElement valueButton;
    YTexturedElement pointer;
    int32_t selectorOverlay = 0;
    int32_t borderSize = 0;
    int32_t valueBorderSize = 0;
    int32_t resizePointerX = 1;
    int32_t resizePointerY = 1;
    bool valueButtonOn = false;
    bool pointerOn = false;
};

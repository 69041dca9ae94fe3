#pragma once

#include "graphics/raster/YRect.h"
#include "gui/styles/textured/YTexturedElement.h"

#include <cstdint>

class YBaseStyle;
class YControl;
class YDrawer;
class YXMLNode;

/// The caption band of a window-like element: its own states (read from the caption element
/// itself) and the band's metrics: its layout and painted heights, the insets of the caption
/// panel inside it, the text font and colour rule, and how the body and the band are painted.
class YTexturedCaption : public YTexturedElement
{
public:
    /// Reads the caption element; bodyFactor is the "Oversampling" of the body's first normal
    /// image (1 without one). A body drawn at 1x scales only the parts of the insets beyond the
    /// band's painted inset; an oversampled body scales every length by scale / bodyFactor.
    void Read(YXMLNode& node, YBaseStyle& style, int32_t bodyFactor);

    uint8_t captionTextColorBW = 1;     ///< white text, black on an inverted panel; 0 the panel's colour 0
    int32_t captionFont = 0;            ///< font slot of the caption text
    int32_t captionHeight = 0;          ///< height of the band for layout
    int32_t topBorder = 0;              ///< space above the band, counted in the caption height unless excluded
    int32_t captionImageHeight = 0;     ///< height of the painted band
    int32_t contentTopBorder = 0;
    int32_t contentBottomBorder = 0;
    int32_t contentLeftBorder = 0;
    int32_t contentRightBorder = 0;
    int32_t captionTextOffset = 0;      ///< downward shift of the caption text
    uint8_t backgroundUnderCaption = 0; ///< 1: the band is painted apart from the body below it
    uint8_t paintHighCaption = 1;       ///< lay the band out as if it were 257 rows high, clipped to the band
    uint8_t centerText = 1;
};

/// The record of a window-like control (window, panel, control, display, editor, edit, menu): a
/// body and the three caption sizes.
class YTexturedWindowElement
{
public:
    static constexpr int32_t kCaptionSizes = 3;

    /// Clears the image lists and defined flags of every state and zeroes the border blocks.
    void Reset() noexcept;
    /// Reads the body from the child "image" and the captions from "smallcaption",
    /// "normalcaption" and "largecaption" (each appended empty to the document when missing).
    void Read(YXMLNode& node, YBaseStyle& style);
    /// Paints the body and the band of the caption record (null: the body alone) into rect (the
    /// control's own rectangle, top left (0, 0)) for the paint-state flags. The caption text is
    /// the style's to paint over it.
    void Paint(const YControl* control, YDrawer& drawer, const YRect& rect, uint8_t flags, YTexturedCaption* caption,
               bool collapsed);

    YTexturedElement body;
    YTexturedCaption captions[kCaptionSizes]; ///< small, normal and large (caption types 1 to 3)
};

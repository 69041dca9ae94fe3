#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"
#include "gui/styles/textured/YTexturedImage.h"

#include <cstdint>
#include <memory>
#include <vector>

class YBaseStyle;
class YControl;
class YDrawer;
class YXMLNode;

/// The shape part of a textured state: its minimal size and the rectangle shape painted over its
/// images (fill "color", outline "rectanglecolor", inset, offset, corners and gradient), and how
/// text on it is inverted.
struct YTexturedShape
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t minimalSizeByCorners = 0;
    int32_t cornerSize = 0;
    int32_t lineWidth = 1;
    int32_t op = 1;                 ///< blend mode, 1 AlphaBlend
    uint8_t alpha = 255;            ///< opacity of the images
    YColor color;                   ///< fill; alpha 0 none
    YColor rectangleColor;          ///< outline; alpha 0 none
    int32_t rectangleBorderX = 0;
    int32_t rectangleBorderY = 0;
    int32_t rectangleOffsetX = 0;
    int32_t rectangleOffsetY = 0;
    int32_t gradient = 16;          ///< brightness distance of the gradient's far colour
    int32_t gradientType = 2;       ///< "Vertical double"
    int32_t cornerType = 1;         ///< "Round"
    int32_t inversion = 3;          ///< 0 off, 1 on, 2 as the parent, 3 automatic

    /// Reads the shape attributes of the node over the defaults; a colour written here is
    /// inverted in lightness when the style inverts colours (an inherited one is taken as it is).
    void Read(YXMLNode& node, const YBaseStyle& style, const YTexturedShape& defaults);
};

/// One visual state of a textured element: fill part, shape part and the images drawn in
/// document order, plus the links a knob sets (the value shown by a frame strip, a turned image
/// or an arc). Owns its images.
class YTexturedState
{
public:
    YTexturedState() = default;
    YTexturedState(const YTexturedState&) = delete;
    YTexturedState& operator=(const YTexturedState&) = delete;

    /// Reads the state element over the defaults (fill and shape part), its "image" children in
    /// order, scales what the oversampling asks for and finishes the state. force 1 resizes
    /// every image by the style's scale, 0 only oversampled ones (by scale / "Oversampling"),
    /// -1 none; any force but 0, or a resized image, scales the shape geometry. Returns the
    /// factor of the last resized image, 1 when none was resized.
    int32_t Read(YXMLNode& node, YBaseStyle& style, const YTexturedState& defaults, int32_t force);
    /// The sizes of the first and last images, the minimal size by corners, the colours pulled
    /// toward the main colours, defined; one unframed image at a strong scale is marked for
    /// smooth scaling.
    void Finish(YBaseStyle& style);
    /// Destroys the images with their bitmaps and caches.
    void ReleaseImages() noexcept { images.clear(); }
    /// Replaces the images by copies of the source's.
    void CopyImages(const YTexturedState& source);

    /// Paints the state into rect (inclusive) at the state alpha: the image chosen by the size
    /// (colourised toward the control's colorize colour when the state follows it), through the
    /// bitmap layout (layout 1) or centred at its own size (layout 0); then the shape. control may
    /// be null (no colorize colour).
    void Paint(const YControl* control, YDrawer& drawer, const YRect& rect, uint8_t stateAlpha, int32_t layout);
    /// The fill and outline colours for the control: each follows the control's colorize colour by
    /// its by-colorize level.
    void PrepareColors(const YControl* control, YColor& fill, YColor& outline) const noexcept;
    /// Sets the control's inverted-colours flag from "inversion" (3: by the brightness of the fill
    /// against the window style's "AutoColorInvertLimit").
    void ApplyInversion(YControl& control) const;
    /// Swaps every horizontal and vertical pair and turns the images a quarter clockwise.
    void Transpose();

    YTexturedLayout layout;
    YTexturedShape shape;
    int32_t defined = 0;
    std::vector<std::unique_ptr<YTexturedImage>> images;
    YSize firstImageSize;
    /// The normalised value (0..1) and default position that a strip, turned image or arc shows;
    /// not owned, null when the state shows no value.
    const double* valueLink = nullptr;
    const double* defaultLink = nullptr;
    uint8_t arc = 0;
    uint8_t rotation = 0;
    /// Half of the dead sector of a rotary control's travel, in radians.
    double baseAngle = 0.0;
};

#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/core/YColor.h"
#include "graphics/raster/YPoint.h"
#include "gui/shared/description/YImagePair.h"
#include "gui/shared/description/YTextStyle.h"
#include "gui/standard/YKnob.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YParameterBase;
class YXMLNode;

/// The value read-out of the product's editor (a "control" element of type "units"): a
/// parameter's current display text in the text style, over an optional background image and
/// with an optional highlight bar from the value's origin to its position. It edits the
/// parameter's own value object as every value button does. GUI thread.
class YDescriptionValueDisplay : public YValueButton
{
public:
    /// A read-out of parameter (not owned; it outlives the control), editing its value object;
    /// "nobackground".
    YDescriptionValueDisplay(YControl* parent, const YString& id, YParameterBase& parameter);
    ~YDescriptionValueDisplay() override;

    /// The text style, the images from the editor's table (`images`, may be null: the global
    /// table only) through the element's colour adjustment, corners, highlight and size (from
    /// "size", else the largest image, else 0 x 0). Called once, right after construction.
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// Background, highlight bar and the parameter's display text, fetched now; nothing at all
    /// while that text is empty.
    void Paint(YDrawer& drawer) override;

    /// The factors by which the editor scales images, offsets and fonts now.
    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }

    /// The bar's colour; alpha 0 when the display has no bar.
    YColor GetHighlightColor() const noexcept { return m_highlightColor; }

private:
    /// The bar from the origin to the value inside the track the insets leave, k scaling the
    /// highlight corner and rounding.
    void PaintHighlight(YDrawer& drawer, double k, bool enabled);

    YTextStyle m_textStyle;
    YParameterBase& m_parameter;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    YImagePair m_image;
    YPoint m_corner{0, 0};
    YPoint m_highlightCorner{0, 0};
    YPoint m_highlightBorder{0, 0};
    YPoint m_highlightOffset{0, 0};
    double m_resize = 1.0;
    uint8_t m_bitmapAlpha = 255;
    YColor m_highlightColor{0u};
    int32_t m_highlightRound = 0;
};

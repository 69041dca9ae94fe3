#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/core/YColor.h"
#include "graphics/raster/YPoint.h"
#include "gui/shared/description/YImagePair.h"
#include "gui/standard/YXYPad.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YValue;
class YXMLNode;

/// The XY pad of the product's editor (a "control" element of type "xypad"): the standard pad's
/// two values and mouse handling, drawn from the description: a background colour and image, a
/// handle image kept inside the pad by its size and a border, and on circular pads the points
/// with the lines from the handle to them. GUI thread.
class YDescriptionXYPad : public YXYPad
{
public:
    /// A pad moving x across and y up (not owned), four points, "nobackground".
    YDescriptionXYPad(YControl* parent, const YString& id, YValue* x, YValue* y);
    ~YDescriptionXYPad() override;

    /// n points: circular unless four (four changes nothing). Called before the reading.
    void SetPointCount(int32_t n);
    /// The images from the editor's table (`images`, may be null: the global table only), the
    /// background's through the colour adjustment of the "colorizebg" child, and the geometry.
    /// Throws `YException` "No images are available for an XY pad." when "image" loads nothing
    /// and "Could not find required attribute (size)." without "size".
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// Background, points and lines (circular pads with "paintlines"), and the handle; the
    /// inset is computed first, so this paint and the mouse after it use it.
    void Paint(YDrawer& drawer) override;
    /// The standard pad's rectangle shrunk by the inset of the last paint.
    YRect GetPadRect() override;
    /// round(length x the horizontal image scale).
    int32_t ScaleSize(int32_t length) override;

    /// The factors by which the editor scales the pad now.
    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    /// Half the handle plus the border, as the last paint computed it.
    YPoint GetInset() const noexcept { return m_inset; }

private:
    YImagePair m_handle;
    YImagePair m_background;
    uint8_t m_disabledAlpha = 30;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    YColor m_backgroundColor{0u};
    YColor m_lineColor = YColor::FromRGBA(0, 0, 0, 255);
    YPoint m_corner{0, 0};
    YPoint m_border{0, 0};
    YPoint m_handleSize{1, 1};
    double m_resize = 1.0;
    double m_resizeBackground = 1.0;
    bool m_coloredLines = true;
    bool m_paintLines = false;
    uint8_t m_bitmapAlpha = 255;
    uint8_t m_backgroundAlpha = 255;
    YPoint m_inset{0, 0};
};

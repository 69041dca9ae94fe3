#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "gui/shared/description/YImagePair.h"
#include "gui/shared/description/YTextStyle.h"
#include "gui/standard/YOrderControl.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YValue;
class YXMLNode;

/// The order control of the product's editor (a "control" element of type "order"): 2 to 12
/// items reordered by dragging, their order published into a macro control's value, each painted
/// as a rounded coloured box with its name in the text style, or as its frame of an image strip.
/// GUI thread.
class YDescriptionOrderControl : public YOrderControl
{
public:
    /// An order control publishing into value (not owned; may be null); "nobackground".
    YDescriptionOrderControl(YControl* parent, const YString& id, YValue* value);
    ~YDescriptionOrderControl() override;

    /// The layout, alphas, images or text style, and the items (unless it has some already): the
    /// names of "items" with "itemcolors" or the hue rule, or "count" frames of the strip. Throws
    /// `YException` "Could not find required attribute ({0})." for a missing "size" (and "count"
    /// with images), "Unusable number of items for order control." for fewer than 2 or more than
    /// 12 names (more than 12 frames), "Incorrect number of item colors for order control.".
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// The items of the current order, the font made current for the scale pair first.
    void Paint(YDrawer& drawer) override;

    /// The factors by which the editor scales images, offsets and fonts now.
    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }

protected:
    /// The item's strip frame, or its box and name.
    void PaintItem(YDrawer& drawer, int32_t position, int32_t index, YRect rect, bool selected) override;

private:
    void ReadNamedItems(YXMLNode& element);

    YTextStyle m_textStyle;
    YImagePair m_image;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    uint8_t m_disabledAlpha = 30;
    int32_t m_round = 0;
};

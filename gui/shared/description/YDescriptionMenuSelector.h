#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/core/YColor.h"
#include "graphics/raster/YPoint.h"
#include "gui/shared/description/YImagePair.h"
#include "gui/shared/description/YTextStyle.h"
#include "gui/standard/YValueControl.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YValue;
class YXMLNode;

/// The item selector of the product's editor (a "control" element of type "menu"): the current
/// item of a list value as text over an optional background colour and image, with optional arrow
/// triangles at its sides. A press in an arrow zone (left and right, or bottom and top) steps to
/// the previous or next item, a press in the middle opens the menu of all items, or, with
/// "clickswitch", the left and right buttons cycle through the items; the wheel steps finely and
/// Up, Down and Enter step or open the menu. No dragging. GUI thread.
class YDescriptionMenuSelector : public YValueControl
{
public:
    /// A selector under parent showing value (owned when owns is set), "nobackground".
    YDescriptionMenuSelector(YControl* parent, const YString& id, YValue* value, bool owns);
    ~YDescriptionMenuSelector() override;

    /// The text style, the images from the editor's table (`images`, may be null: the global
    /// table only) through the element's colour adjustment, the size (the largest image's, else
    /// "size"), background, zones, flags and arrows. Called once, right after construction.
    /// Throws `YException` "Could not find required attribute (size)." without image and "size".
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// Background colour and image, the value's display text (its category cut with
    /// "hidecategory") inside the content inset, and the arrows.
    void Paint(YDrawer& drawer) override;
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" (4) over an arrow zone, "arrow" (0) elsewhere.
    int32_t GetCursor(int32_t x, int32_t y) override;

    /// The factors by which the editor scales images, insets and fonts now.
    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }

private:
    /// The zone under a point of the control: -1 the lower or left zone, +1 the upper or right
    /// zone, 0 the middle (always 0 without zones).
    int32_t ZoneAt(YPoint point) const noexcept;
    /// The item before (-1) or after (+1) the current one, wrapping around the list.
    void Cycle(int32_t direction);
    /// A value changed by the control: `Actualise`, then the change event.
    void Changed();
    void PaintArrows(YDrawer& drawer, uint8_t alpha);

    YTextStyle m_textStyle;
    YPoint m_zone{0, 0};
    YImagePair m_image;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    YColor m_backgroundColor{0u};
    YPoint m_corner{0, 0};
    YPoint m_contentCorner{0, 0};
    double m_resize = 1.0;
    uint8_t m_disabledAlpha = 30;
    uint8_t m_bitmapAlpha = 255;
    bool m_showArrows = false;
    bool m_clickSwitch = false;
    bool m_hideCategory = false;
    YColor m_arrowColor{0xFFFFFFFFu};
    YColor m_arrowFillColor{0xFFFFFFFFu};
    int32_t m_arrowX = 0;
    int32_t m_arrowWidth = 0;
    int32_t m_arrowHeight = 0;
};

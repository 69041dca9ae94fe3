#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/core/YColor.h"
#include "graphics/raster/YPoint.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YValue;
class YXMLNode;

/// A needle of the product's editor (a "control" element of type "needle"): a line from a pivot
/// whose direction moves along the chord from the minimum end to the maximum end with the value,
/// always as long as the pivot's distance to the minimum end. Takes no input. GUI thread.
class YDescriptionNeedle : public YControl
{
public:
    /// A needle showing value (not owned; null: the minimum); "nobackground", transparent for the
    /// mouse.
    YDescriptionNeedle(YControl* parent, const YString& id, YValue* value);
    ~YDescriptionNeedle() override;

    /// The size, the pivot and the two ends (editor coordinates, kept relative to the control's
    /// place, so it is placed first), colour, line width and disabled alpha. Throws `YException`
    /// "Could not find required attribute ({0})." for a missing "size", "center", "min" or "max".
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// The line from the pivot for the value, dimmed while disabled.
    void Paint(YDrawer& drawer) override;

    /// The factors by which the editor scales the control now.
    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }

    YPoint GetCenter() const noexcept { return m_center; }
    YPoint GetMinimum() const noexcept { return m_minimum; }
    YPoint GetMaximum() const noexcept { return m_maximum; }

private:
    YValue* m_value = nullptr;
    YPoint m_center{0, 0};
    YPoint m_minimum{0, 0};
    YPoint m_maximum{0, 0};
    YColor m_color = YColor::FromRGBA(0, 0, 0, 255);
    int32_t m_lineWidth = 1;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    uint8_t m_disabledAlpha = 30;
};

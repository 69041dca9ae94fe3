#pragma once

#include "foundation/core/YColor.h"
#include "gui/controls/YControl.h"

#include <cstdint>
#include <vector>

class YMultiParameter;
class YXMLNode;

/// The history of a macro control's Value as a line graph (a "meter" element): each change of the
/// Value that reaches the editor adds a point at the right, the older ones move left, one per
/// pixel. Upward meters grow from the bottom, downward ones ("Meter down", "Meter down
/// horizontal") hang from the top. The line takes "color1", the area behind it "color2" (colour
/// texts red, green, blue, alpha; both "000000FF", opaque black, by default), the line's width
/// "linesize" (0: one pixel). GUI thread.
class YMacroMeterGraph : public YControl
{
public:
    YMacroMeterGraph(YControl* parent, const YString& id, YMultiParameter& multi, bool down);

    /// The colours, the line width and the required "size" (its design size).
    void ReadDescription(YXMLNode& element);
    /// The Value moved: one more point.
    void OnNotify() override;
    void Paint(YDrawer& drawer) override;
    /// No background of the style: the editor's image shows behind the graph.
    bool PaintBackground(YDrawer&) override { return true; }

private:
    YMultiParameter& m_multi;
    bool m_down;
    YColor m_line;
    YColor m_area;
    int32_t m_lineSize = 0;
    std::vector<float> m_history;
};

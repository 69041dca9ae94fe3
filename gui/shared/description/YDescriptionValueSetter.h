#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/text/YString.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YParameter;
class YXMLNode;

/// An invisible click area of the product's editor (a "control" element of type "set"): a left
/// press sets the parameter to a fixed value, given as a display text in the parameter's unit or
/// as a position on its 0..1 scale, with host automation. GUI thread.
class YDescriptionValueSetter : public YControl
{
public:
    /// A setter of parameter (not owned; it outlives the control).
    YDescriptionValueSetter(YControl* parent, const YString& id, YParameter& parameter);
    ~YDescriptionValueSetter() override;

    /// "value" (its text), "ratio" (kept when present) and "size". Throws `YException` "Could not
    /// find required attribute ({0})." for a missing "value" or "size".
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// Nothing: the area is invisible.
    void Paint(YDrawer& drawer) override;
    /// A left press sets the value; everything else is the plain control's.
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" everywhere.
    int32_t GetCursor(int32_t x, int32_t y) override;

    const YString& GetValueText() const noexcept { return m_valueText; }
    double GetRatio() const noexcept { return m_ratio; }

private:
    YParameter& m_parameter;
    YString m_valueText;
    double m_ratio = -1.0;
};

/*
 * Paints a line from a pivot towards a point interpolated between two end points. ReadDescription
 * stores the three points unscaled and relative to the control, and Paint applies the current
 * scale and reads the value afresh each time, so a scale change needs no second reading.
 */
#include "gui/shared/description/YDescriptionNeedle.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YClampedCast.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "graphics/raster/YDoublePoint.h"
#include "gui/controls/YControlFlag.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "parameters/values/YValue.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

YPoint RequiredPoint(YXMLNode& element, const char* name)
{
    YPoint point{0, 0};
    ReadPointAttribute(element.GetRequiredAttribute(YXMLAttributeKey::FromLiteral(name)).GetString(), point);
    return point;
}
} // namespace

YDescriptionNeedle::YDescriptionNeedle(YControl* parent, const YString& id, YValue* value)
    : YControl(parent, id), m_value(value)
{
    SetControlType(kTypeNoBackground);
    SetFlag(YControlFlag::Transparent, true);
}

YDescriptionNeedle::~YDescriptionNeedle() = default;

void YDescriptionNeedle::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>*)
{
    const YPoint size = RequiredPoint(element, "size");
    SetSize(size.x, size.y);
    // The control's position is subtracted from each point: at place 100,50 a centre of 130,90 is
    // kept as 30,40.
    const YPoint place{GetX(), GetY()};
    const auto relative = [&](YPoint p) { return YPoint{p.x - place.x, p.y - place.y}; };
    m_center = relative(RequiredPoint(element, "center"));
    m_minimum = relative(RequiredPoint(element, "min"));
    m_maximum = relative(RequiredPoint(element, "max"));
    m_color = ReadColorAttribute(element.GetAttributeString(YXMLAttributeKey::FromLiteral("color"), YString::FromLiteral("000000FF")));
    m_lineWidth = ReadIntAttribute(element, "linewidth", 4);
    m_disabledAlpha = static_cast<uint8_t>(ReadDisabledAlpha(element));
}

void YDescriptionNeedle::Paint(YDrawer& drawer)
{
    const double raw = m_value != nullptr ? m_value->GetNormalized() : 0.0;
    // A NaN or infinite value would spread into the line's coordinates, so it is shown as the
    // minimum.
    const double v = std::isfinite(raw) ? raw : 0.0;
    YPen pen;
    pen.colour = IsEnabledInTree() ? m_color : ColorWithAlpha(m_color, CombineAlpha(m_color.Alpha(), m_disabledAlpha));
    // Keeps the line at least one pixel wide when a small scale rounds its width to 0.
    pen.width = std::max(RoundedInt32(m_lineWidth * m_scaleX), 1);
    const YDoublePoint p{m_center.x * m_scaleX, m_center.y * m_scaleY};
    const double ax = m_minimum.x * m_scaleX - p.x, ay = m_minimum.y * m_scaleY - p.y;
    const double bx = m_maximum.x * m_scaleX - p.x, by = m_maximum.y * m_scaleY - p.y;
    const double dx = v * bx + (1.0 - v) * ax, dy = v * by + (1.0 - v) * ay;
    // Restores the length that interpolating along the chord loses. With ends at -10,0 and 0,-10
    // from the pivot, v = 0.5 gives -5,-5, about 7.07 long; a stretch of about 1.414 makes it 10
    // again. The floor of 1e-10 avoids dividing by zero when the ends lie opposite each other and
    // the interpolated point meets the pivot.
    const double stretch = std::hypot(ax, ay) / std::max(std::hypot(dx, dy), 1e-10);
    drawer.Line(p, YDoublePoint{p.x + dx * stretch, p.y + dy * stretch}, pen);
}

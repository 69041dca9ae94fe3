/*
 * Turns a left press on an invisible area into a fixed value for a parameter. ReadDescription
 * stores the target as text and optionally as a ratio, and OnEvent picks one of them at the press.
 */
#include "gui/shared/description/YDescriptionValueSetter.h"

#include "foundation/containers/YVariant.h"
#include "gui/controls/YControlEvent.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "parameters/base/YParameter.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
constexpr int32_t kCursorLink = 4;
} // namespace

YDescriptionValueSetter::YDescriptionValueSetter(YControl* parent, const YString& id, YParameter& parameter)
    : YControl(parent, id), m_parameter(parameter)
{
}

YDescriptionValueSetter::~YDescriptionValueSetter() = default;

void YDescriptionValueSetter::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>*)
{
    static const YXMLAttributeKey kValue = YXMLAttributeKey::FromLiteral("value"),
                                  kSize = YXMLAttributeKey::FromLiteral("size");
    // The text is required even when a ratio is given and will win over it.
    VariantToString(m_valueText, element.GetRequiredAttribute(kValue));
    // Without "ratio" the member keeps its starting value of -1, which OnEvent reads as "use the
    // text". A ratio of 0 is a real target.
    if (HasAttribute(element, "ratio"))
        m_ratio = element.GetAttribute().GetDouble();
    YPoint size{0, 0};
    ReadPointAttribute(element.GetRequiredAttribute(kSize).GetString(), size);
    SetSize(size.x, size.y);
}

void YDescriptionValueSetter::Paint(YDrawer&) {}

int32_t YDescriptionValueSetter::OnEvent(YControlEvent& event)
{
    if (event.kind != YControlEvent::kLeftDown)
        return YControl::OnEvent(event);
    // NaN is not negative: a ratio that is no number falls back to the value text too.
    const double x = m_ratio >= 0.0 ? m_ratio : m_parameter.ParseNormalized(m_valueText);
    // The new position must be set before ApplyChange. The text is parsed at every press, so the
    // parameter's own parser decides then what it means.
    m_parameter.SetNormalized(x);
    m_parameter.ApplyChange(true, false, true);
    return 1;
}

int32_t YDescriptionValueSetter::GetCursor(int32_t, int32_t)
{
    return kCursorLink;
}

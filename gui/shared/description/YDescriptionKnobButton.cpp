/*
 * Makes a push button out of the knob by giving it no value, so the painted position follows the
 * pressed state. It replaces the knob's event handling and posts a click event on each left
 * release.
 */
#include "gui/shared/description/YDescriptionKnobButton.h"

#include "foundation/containers/YVariant.h"
#include "graphics/image/YNamedImage.h"
#include "gui/controls/YControlEvent.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
constexpr int32_t kCursorLink = 4;
}

YDescriptionKnobButton::YDescriptionKnobButton(YControl* parent, const YString& id)
    : YDescriptionKnob(parent, id, nullptr, false)
{
    // Must be off before the description is read, or ReadFrames would count square frames.
    m_automaticCount = false;
}

void YDescriptionKnobButton::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    YDescriptionKnob::ReadDescription(element, images);
    if (!m_image.HasImages())
        return;
    const YXMLAttributeKey height = YXMLAttributeKey::FromLiteral("height");
    // Two frames, up and pressed, unless the description says otherwise.
    m_frameHeight = element.HasAttribute(height) ? element.GetAttribute().GetInt() : m_image.Largest().GetHeight() / 2;
    SetSize(GetWidth(), m_frameHeight);
}

int32_t YDescriptionKnobButton::OnEvent(YControlEvent& event)
{
    switch (event.kind)
    {
    case YControlEvent::kLeftDown:
        return 1;
    case YControlEvent::kLeftUp:
        OnClick(YPoint{event.x - GetWindowX(), event.y - GetWindowY()});
        return 1;
    default:
        // Goes straight to the plain control, skipping the knob's and value button's handling of
        // drags and wheel.
        return YControl::OnEvent(event);
    }
}

int32_t YDescriptionKnobButton::GetCursor(int32_t, int32_t)
{
    return kCursorLink;
}

void YDescriptionKnobButton::OnClick(YPoint position)
{
    YControlEventArgs args;
    args.control = this;
    args.x = position.x;
    args.y = position.y;
    m_clickEvent.PostEvent(args);
}

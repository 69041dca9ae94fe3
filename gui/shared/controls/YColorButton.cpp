/*
 * Shows a colour held behind a reference as a swatch on a button face. The description attribute
 * and the window state both go through SetColor, the one place here that writes the colour and
 * asks for a repaint.
 */
#include "gui/shared/controls/YColorButton.h"

#include "foundation/containers/YVariant.h"
#include "graphics/drawer/YDrawer.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

} // namespace

YColorButton::YColorButton(YControl* parent, const YString& id, const YColorRef& colour)
    : YButton(parent, id, MakeSharedCaption(YString(), 24))
{
    m_colour.Bind(colour);
}

void YColorButton::SetColor(YColor colour)
{
    // Compared before the write, since afterwards the two would be equal. The write itself is
    // unconditional because it also marks the colour as written.
    const bool differs = colour.Value() != m_colour.Get();
    m_colour.Set(colour.Value());
    if (differs)
        Invalidate();
}

void YColorButton::ReadAttributes(YXMLNode& node)
{
    YButton::ReadAttributes(node);
    // GetAttribute takes no name and relies on the HasAttribute call just before it, so keep the
    // two together in this order.
    if (node.HasAttribute(YHashedName::FromLiteral("color")))
        SetColor(node.GetAttribute().GetString().ToHexValue());
}

void YColorButton::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = ScaleLength(32);
    height = ScaleLength(16);
}

void YColorButton::Paint(YDrawer& drawer)
{
    YButton::Paint(drawer);
    YColor frame;
    drawer.GetStyleColor(frame, 1);
    // Right and bottom are inclusive: at width 32 the outline spans 4 to 27, leaving four pixels
    // on either side.
    YRect outline{4, 4, GetEffectiveWidth() - 5, GetEffectiveHeight() - 5};
    drawer.Rectangle(outline, frame, 1);
    YRect swatch{5, 5, GetEffectiveWidth() - 6, GetEffectiveHeight() - 6};
    // Red, green and blue come from the colour and the top byte from the frame: 0x80FF0000 with an
    // opaque frame is drawn as 0xFFFF0000.
    drawer.FillRectangle(swatch, YColor((m_colour.Get() & kRgbMask) | (frame.Value() & ~kRgbMask)), 1);
}

bool YColorButton::StoreWindowState(YXMLNode& node)
{
    YButton::StoreWindowState(node);
    node.SetAttribute(YHashedName::FromLiteral("color"), YVariant(ColorToHexString(GetColor())));
    return true;
}

void YColorButton::LoadWindowState(YXMLNode& node)
{
    YButton::LoadWindowState(node);
    // Without the attribute the current colour is written back, which changes nothing on screen
    // but still marks it written.
    SetColor(node.HasAttribute(YHashedName::FromLiteral("color")) ? node.GetAttribute().GetString().ToHexValue()
                                                                   : GetColor());
}

/*
 * Lets the user aim a 2D direction with the mouse and draws it as a line inside a circle. State
 * lives behind one pointer, to the control's own vector or the owner's variable, so painting,
 * storing and dragging all work on the same data. Attribute text and saved state go through
 * SetVector, which posts no event. Dragging writes the vector directly and then posts the change
 * event. Both routes normalise before storing.
 */
#include "gui/shared/controls/YVectorEditor.h"

#include "foundation/containers/YVariant.h"
#include "foundation/format/YFormatParser.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "gui/controls/YControlEvent.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{

constexpr int32_t kTypeDisplay = 5, kAlphaBlend = 1;
constexpr double kSameComponent = 1e-10;

YVector2 Normalised(YVector2 v) noexcept
{
    // The zero test avoids a division by zero and yields (0, 0), which Paint draws as a line of no
    // length. For example, (3, 4) has length 5 and becomes (0.6, 0.8).
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    return length != 0.0 ? YVector2{v.x / length, v.y / length} : YVector2{0.0, 0.0};
}

} // namespace

YVectorEditor::YVectorEditor(YControl* parent, const YString& id, YVector2* vector)
    : YControl(parent, id), m_vector(vector != nullptr ? vector : &m_own)
{
    SetControlType(kTypeDisplay);
    SetFlag(YControlFlag::TabStop, true);
    SetLayoutRatio(0, 0);
}

void YVectorEditor::SetVector(YVector2 vector)
{
    m_changed = true;
    // The comparison uses the incoming vector before normalising, so (2, 0) against a stored (1,
    // 0) passes on, is written as (1, 0) again and repaints.
    if (std::fabs(vector.x - m_vector->x) < kSameComponent && std::fabs(vector.y - m_vector->y) < kSameComponent)
        return;
    *m_vector = Normalised(vector);
    Invalidate();
}

void YVectorEditor::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    if (!node.HasAttribute(YHashedName::FromLiteral("value")))
        return;
    const YString text = node.GetAttribute().GetString();
    bool comma = false;
    // One comma anywhere selects the comma pattern; the semicolon pattern is used only for text
    // without one.
    for (int32_t i = 0; i < text.Length() && !comma; ++i)
        comma = text[i] == u',';
    YVector2 v;
    YFormatParser(YString::FromLiteral(comma ? "{0},{1}" : "{0};{1}"), text).GetDouble(v.x).GetDouble(v.y);
    SetVector(v);
}

void YVectorEditor::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = height = ScaleLength(64);
}

YPoint YVectorEditor::Centre() const noexcept
{
    // Subtracting 1 gives the middle pixel in 0-based coordinates: a width of 64 gives 31. Paint
    // and OnEvent share this point, so the drawn line starts where the drag is measured from.
    return {(GetEffectiveWidth() - 1) / 2, (GetEffectiveHeight() - 1) / 2};
}

void YVectorEditor::Paint(YDrawer& drawer)
{
    YColor c;
    drawer.GetStyleColor(c, 1);
    // Scales the style colour's alpha by about 120/256, so 255 becomes 120; the next line keeps
    // the RGB bits and replaces the top byte.
    const uint32_t faintAlpha = ((uint32_t(c.Alpha()) + 1) * 120) >> 8;
    const YColor faint((c.Value() & 0x00FFFFFFu) | (faintAlpha << 24));
    const YPoint centre = Centre();
    const int32_t r = std::min(GetEffectiveWidth(), GetEffectiveHeight()) / 2;
    drawer.FillCircle(centre, 3, faint, kAlphaBlend);
    drawer.Circle(centre, r, faint, kAlphaBlend);
    YPen pen;
    pen.colour = c;
    const YVector2 v = *m_vector;
    // The unit vector is scaled by the radius and truncated towards zero. In a 64 x 64 control, r
    // is 32 and the centre (31, 31), so (0.6, 0.8) ends at (31 + 19, 31 + 25) = (50, 56).
    drawer.Line(centre, YPoint{centre.x + int32_t(r * v.x), centre.y + int32_t(r * v.y)}, pen);
}

int32_t YVectorEditor::OnEvent(YControlEvent& event)
{
    if (event.kind != YControlEvent::kLeftDown && event.kind != YControlEvent::kMouseMove)
        return YControl::OnEvent(event);
    Invalidate();
    if (HasFlag(YControlFlag::LeftPressed))
    {
        const YPoint centre = Centre();
        // Subtracting the window position and the centre makes the offset relative to the circle's
        // middle. Distance is lost in normalising; a press exactly on the centre stores (0, 0).
        const double dx = event.x - GetWindowX() - centre.x, dy = event.y - GetWindowY() - centre.y;
        *m_vector = Normalised({dx, dy});
        m_changed = true;
        Invalidate();
        YControlEventArgs args;
        args.control = this;
        // Posted after the vector is written, so a handler that calls GetVector reads the new
        // direction.
        GetEvent(kChange).PostEvent(args);
    }
    return 1;
}

void YVectorEditor::GetHelpInfo(YHelpRecord& help)
{
    YControl::GetHelpInfo(help);
    AppendHelpEntry(help, "Vector editor", "Vector editor is a simple control used to specify a 2D vector.",
                    {"<control>Click and drag using the left mouse button</control> to set the vector direction."});
}

bool YVectorEditor::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    node.SetAttribute(YHashedName::FromLiteral("x"), YVariant(m_vector->x));
    node.SetAttribute(YHashedName::FromLiteral("y"), YVariant(m_vector->y));
    return true;
}

void YVectorEditor::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    // Starting from the current vector keeps an absent component, but the pair is normalised
    // together: (1, 0) with only a saved "y" of 1 becomes about (0.707, 0.707).
    YVector2 v = *m_vector;
    if (node.HasAttribute(YHashedName::FromLiteral("x")))
        v.x = node.GetAttribute().GetDouble();
    if (node.HasAttribute(YHashedName::FromLiteral("y")))
        v.y = node.GetAttribute().GetDouble();
    SetVector(v);
}

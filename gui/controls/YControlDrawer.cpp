/*
 * Lets a control paint in its own coordinates with the fonts, colours and metrics of its window's
 * style. The constructor copies the control's size and paint state, so later changes of the
 * control do not reach an existing drawer; `SetPaintState` changes the state that later colour
 * lookups use. Each style lookup asks the style instance, or the `YDrawer` base when there is
 * none. `Measure` finds that instance itself, whereas the constructor takes the one it is given.
 */
#include "gui/controls/YControlDrawer.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/names/YStdNames.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"

YControlDrawer::YControlDrawer(YDrawer& window, YControl& control, YStyle* style)
    : YOffsetDrawer(window, YPoint{control.GetWindowX(), control.GetWindowY()}), m_control(control), m_style(style),
      m_width(control.GetEffectiveWidth()), m_height(control.GetEffectiveHeight()), m_paintState(control.GetState())
{
    if (style != nullptr && control.HasFlag(YControlFlag::TextShadow))
        textShadow = style->GetTextShadowAlpha(&control);
}

// The bitmap, target and drawer live on this stack frame, so `body` must not keep a reference to
// the drawer.
void YControlDrawer::Measure(YControl& control, const std::function<void(YDrawer&)>& body)
{
    YStyle* const style = control.GetStyle();
    YBitmap none;
    YDrawerToYBitmap target(&none);
    YControlDrawer drawer(target, control, style != nullptr ? style->GetStyleForWindow(control.GetRoot()) : nullptr);
    body(drawer);
}

YAlphaMask* YControlDrawer::GetStyleIcon(int32_t index)
{
    return m_style != nullptr ? &m_style->GetStdIconMask(index) : YDrawer::GetStyleIcon(index);
}

YBitmap* YControlDrawer::GetStyleImage(int32_t index)
{
    if (m_style == nullptr)
        return YDrawer::GetStyleImage(index);
    // With a style, an index outside the table, such as -1 or the count itself, gives null and
    // does not fall back to the base.
    return index >= 0 && index < YStdNames::Bitmaps().Count() ? &m_style->GetDialogBitmap(index) : nullptr;
}

YFont* YControlDrawer::GetStyleFont(int32_t index)
{
    if (m_style == nullptr)
        return YDrawer::GetStyleFont(index);
    return &m_style->GetFont(index == -1 ? m_control.GetFontIndex() : index, &m_control);
}

YColor* YControlDrawer::GetStyleColor(YColor& out, int32_t index)
{
    if (m_style == nullptr)
        return YDrawer::GetStyleColor(out, index);
    m_style->GetColor(out, index, &m_control, m_paintState);
    return &out;
}

YColor* YControlDrawer::AdjustStyleColor(YColor& out, const YColor& colour)
{
    if (m_style == nullptr)
        return YDrawer::AdjustStyleColor(out, colour);
    // Working on a copy leaves the caller's colour as it was and lets `out` be the same object as
    // `colour`.
    YColor in = colour;
    m_style->AdjustColorForControl(out, in, &m_control, m_paintState);
    return &out;
}

int32_t YControlDrawer::GetStyleMetric(int32_t index)
{
    return m_style != nullptr ? m_style->GetMetric(index) : YDrawer::GetStyleMetric(index);
}

int32_t YControlDrawer::ScaleX(int32_t value)
{
    return m_style != nullptr ? m_style->ScaleX(value) : YDrawer::ScaleX(value);
}

int32_t YControlDrawer::ScaleY(int32_t value)
{
    return m_style != nullptr ? m_style->ScaleY(value) : YDrawer::ScaleY(value);
}

uint8_t* YControlDrawer::GetPaintState(uint8_t& out)
{
    out = m_paintState;
    return &out;
}

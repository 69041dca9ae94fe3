/*
 * Fills a rectangle, rounded when a corner radius is set, and paints the caption over it only when
 * there is something to show. HasEmptyTextCaption decides this for both measuring and painting, so
 * a swatch without text can shrink to 1 by 1.
 */
#include "gui/standard/YColorSwatch.h"

#include "foundation/core/YScopedLock.h"
#include "graphics/drawer/YDrawer.h"

namespace
{

constexpr int32_t kCursorLink = 4;

} // namespace

YColorSwatch::YColorSwatch(YControl* parent, const YString& id)
    : YStatic(parent, id, MakeSharedCaption(YString(), 24))
{
    SetFlag(YControlFlag::TabStop, false);
    SetControlType(kTypeNoBackground);
}

bool YColorSwatch::HasEmptyTextCaption()
{
    YScopedLock lock(m_lock);
    if (!m_captionHandle)
        return true;
    // Any content flag besides text makes the caption count as filled, even when its text is
    // empty.
    const uint16_t content = m_captionHandle->GetContentFlags();
    return (content & ~YCaption::kText) == 0 && m_captionHandle.GetText().IsEmpty();
}

void YColorSwatch::GetMinimalSize(int32_t& width, int32_t& height)
{
    if (HasEmptyTextCaption())
    {
        width = height = 1;
        return;
    }
    YStatic::GetMinimalSize(width, height);
}

void YColorSwatch::Paint(YDrawer& drawer)
{
    SetInvertedColors(false);
    SetFlag(YControlFlag::InvertedWorking, false);
    YColor colour = explicitColor;
    if (colour.Alpha() == 0)
        drawer.GetStyleColor(colour, colorIndex);
    YColor shape;
    drawer.GetStyleColor(shape, 1);
    // Adding 1 lets the shift by 8 keep full strength: 256 * 255 >> 8 is 255, and opacity 128
    // gives 128. The next line scales by the alpha of style colour 1 the same way.
    const uint32_t a1 = ((uint32_t(colour.Alpha()) + 1) * opacity) >> 8;
    const uint32_t a = ((a1 + 1) * shape.Alpha()) >> 8;
    const YColor fill((colour.Value() & 0x00FFFFFFu) | (a << 24));
    const YRect client = GetClientRect();
    YRect rect{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
    if (cornerRadius != 0)
        drawer.FillRoundRectangle(rect, cornerRadius, fill, 1);
    else
        drawer.FillRectangle(rect, fill, 1);
    if (!HasEmptyTextCaption())
        YStatic::Paint(drawer);
}

int32_t YColorSwatch::GetCursor(int32_t x, int32_t y)
{
    return clickable ? kCursorLink : YStatic::GetCursor(x, y);
}

/*
 * Shows a raster inside text, taken either from the document's numbered images or from the
 * drawer's style icons and bitmaps. Parsing records just a source and an id; the raster is looked
 * up afresh for each measurement and each paint, so no pointer is kept between passes. A lookup
 * that finds nothing measures as a default size and paints nothing.
 */
#include "graphics/stml/YStmlImage.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/names/YStdNames.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/stml/YStmlDocument.h"

#include <algorithm>

namespace
{
constexpr int32_t kAlphaBlend = 1;

const YHashedName kNumberName = YHashedName::FromLiteral("number");
const YHashedName kIdName = YHashedName::FromLiteral("id");
const YHashedName kIconName = YHashedName::FromLiteral("icon");
const YHashedName kBitmapName = YHashedName::FromLiteral("bitmap");

// The numbered image's raster: its bitmap, or its mask when it has no bitmap.
const YRaster* NumberedRaster(const YStmlImageSlot* slot)
{
    if (slot == nullptr)
        return nullptr;
    // A bitmap of zero width counts as absent. PaintContent makes the same choice, and the two
    // must agree, or the size of one raster would be used to paint the other.
    if (slot->image != nullptr && slot->image->GetWidth() > 0)
        return slot->image;
    return slot->mask;
}
} // namespace

void YStmlImage::ParseAttributes(const YStmlAttributes& attributes)
{
    ParseBoxAttributes(attributes);
    for (const YStmlAttribute& a : attributes)
    {
        // Every branch sets source and id together, because the meaning of id depends on source;
        // setting one alone would look up the wrong table.
        if (Is(a, kNumberName))
        {
            source = kNumbered;
            id = static_cast<uint32_t>(ParseDecimal(a.value));
        }
        else if (Is(a, kIdName))
        {
            // Up to four characters packed into 32 bits, the first in the low byte.
            const YString text = a.value.GetString();
            source = kNumbered;
            id = 0;
            // "ab" packs to 0x61 | 0x62 << 8 = 25185, so id="ab" and number="25185" name the same
            // image. Characters after the fourth are ignored, and each contributes its low eight
            // bits.
            for (int32_t i = 0; i < std::min(text.Length(), 4); ++i)
                id |= uint32_t(text[i] & 0xFF) << (8 * i);
        }
        else if (Is(a, kIconName))
        {
            source = kIcon;
            // An unknown name gives a negative index, which is raised to 0, so the first icon
            // stands in for it.
            id = static_cast<uint32_t>(std::max(YStdNames::Icons().Find(a.value.GetString()), 0));
        }
        else if (Is(a, kBitmapName))
        {
            source = kBitmap;
            id = static_cast<uint32_t>(std::max(YStdNames::Bitmaps().Find(a.value.GetString()), 0));
        }
    }
}

YSize YStmlImage::GetNaturalSize(YStmlPaintContext& ctx)
{
    YDrawer& drawer = *ctx.drawer;
    if (source == kIcon)
    {
        const YAlphaMask* mask = drawer.GetStyleIcon(static_cast<int32_t>(id));
        return mask != nullptr ? YSize{mask->GetWidth(), mask->GetHeight()} : YSize{};
    }
    if (source == kBitmap)
    {
        const YBitmap* bitmap = drawer.GetStyleImage(static_cast<int32_t>(id));
        return bitmap != nullptr ? YSize{bitmap->GetWidth(), bitmap->GetHeight()} : YSize{};
    }
    const YRaster* raster =
        NumberedRaster(ctx.document != nullptr ? ctx.document->FindImage(id) : nullptr);
    if (raster == nullptr)
        return YSize{};
    if ((raster->GetFlags() & YRaster::kScaleWithGui) != 0)
    {
        // The lower bound of 1 keeps a density of 0 from dividing by zero. Scaling comes before
        // the division so that less is lost to rounding: at a scale of 150 percent, a width of 64
        // with density 2 gives 96 / 2 = 48.
        const int32_t density = std::max<int32_t>(raster->GetDensity(), 1);
        return YSize{drawer.ScaleX(raster->GetWidth()) / density, drawer.ScaleY(raster->GetHeight()) / density};
    }
    return YSize{raster->GetWidth(), raster->GetHeight()};
}

void YStmlImage::PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool selected)
{
    YDrawer& drawer = *ctx.drawer;
    const YBitmap* bitmap = nullptr;
    const YAlphaMask* mask = nullptr;
    // The document may be null, as for a copied tree; a numbered image then finds no slot and
    // leaves both pointers null.
    if (source == kBitmap)
        bitmap = drawer.GetStyleImage(static_cast<int32_t>(id));
    else if (source == kIcon)
        mask = drawer.GetStyleIcon(static_cast<int32_t>(id));
    else if (const YStmlImageSlot* slot = ctx.document != nullptr ? ctx.document->FindImage(id) : nullptr)
    {
        if (slot->image != nullptr && slot->image->GetWidth() > 0)
            bitmap = slot->image;
        else
            mask = slot->mask;
    }
    // The size checks matter because the source rectangles below are inclusive: a width of 0 would
    // give a right edge of -1.
    if (bitmap != nullptr && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0)
    {
        YColor shape;
        // Bitmaps keep their own colours, so this style colour lends just its alpha, and the
        // selection flag has no effect on them.
        drawer.GetStyleColor(shape, 1);
        drawer.StretchBlt(rect, *bitmap, YRect{0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1}, shape.Alpha(),
                          kAlphaBlend);
    }
    else if (mask != nullptr && mask->GetWidth() > 0 && mask->GetHeight() > 0)
    {
        const YColor colour = selected ? HighlightContrast(ctx.color) : ctx.color;
        drawer.PaintImageAligned(rect, *mask, YRect{0, 0, mask->GetWidth() - 1, mask->GetHeight() - 1}, 0, colour,
                                 kAlphaBlend);
    }
}

/*
 * Reads and paints a window body together with its caption band in three sizes. The body is read
 * first because the oversampling of its first normal image decides how each caption scales its
 * lengths. Painting then takes one of two routes: the band over a body that fills the whole
 * rectangle, or the band above a body that starts below it. Caption heights and insets are already
 * scaled when painting begins, so Paint uses them as pixels.
 */
#include "gui/styles/textured/YTexturedWindowElement.h"

#include "graphics/drawer/YDrawer.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStyleNames.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

constexpr const char* kCaptionNames[YTexturedWindowElement::kCaptionSizes] = {"smallcaption", "normalcaption",
                                                                             "largecaption"};

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

YXMLNode& ChildOrEmpty(YXMLNode& node, const char* name)
{
    if (YXMLNode* child = node.FindSubItem(YString::FromLiteral(name).Ref()))
        return *child;
    // The new node is tied to the document through its parent argument, so nothing here deletes
    // it.
    return *new YXMLNode(&node, YString::FromLiteral(name));
}

// base + S(value - base) when value lies at or beyond base: only the part outside the band's
// painted inset follows the scale. Sums in 64 bits, held to the int32 range.
int32_t ScaleBeyond(YBaseStyle& style, int32_t value, int64_t base, bool vertical)
{
    // At a scale of 2, value 12 with base 8 becomes 8 + 8 = 16, while value 5 lies inside the base
    // and stays 5.
    const int64_t beyond = int64_t{value} - base;
    if (beyond < 0)
        return value;
    // A negative base can push the difference past the int32 range, so it is capped before the
    // style scales it.
    const int32_t part = static_cast<int32_t>(std::min<int64_t>(beyond, 2147483647));
    const int64_t scaled = base + (vertical ? style.ScaleY(part) : style.ScaleX(part));
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, -2147483648LL, 2147483647LL));
}

} // namespace

void YTexturedCaption::Read(YXMLNode& node, YBaseStyle& style, int32_t bodyFactor)
{
    // The element has to be read before the insets: the band's shape used as their scaling base
    // comes from this call.
    YTexturedElement::Read(node, style, bodyFactor > 1 ? 1 : 0);
    captionTextColorBW = static_cast<uint8_t>(IntOr(node, "captiontextcolorbw", 1));
    captionFont = YStyleNames::ReadFontSlot(node, "captionfont", 0);
    captionHeight = IntOr(node, "captionheight", 0);
    topBorder = IntOr(node, "topborder", 0);
    const int32_t writtenHeight = captionHeight;
    // Without its own attribute the painted height equals the layout height as written, before any
    // scaling.
    captionImageHeight = IntOr(node, "captionimageheight", writtenHeight);
    contentTopBorder = IntOr(node, "contenttopborder", 0);
    contentBottomBorder = IntOr(node, "contentbottomborder", 0);
    contentLeftBorder = IntOr(node, "contentleftborder", 0);
    contentRightBorder = IntOr(node, "contentrightborder", 0);
    // Also takes in factors of zero or below, so the divisions in the other branch always have a
    // divisor of at least 2.
    if (bodyFactor < 2)
    {
        const YTexturedShape& band = states[kNormal].shape;
        // The horizontal offset adds to the painted inset on the left and takes from it on the
        // right: border 6 and offset 1 give bases 7 and 5.
        if (IntOr(node, "resizeleftborder", 1) != 0)
            contentLeftBorder = ScaleBeyond(style, contentLeftBorder,
                                            int64_t{band.rectangleBorderX} + band.rectangleOffsetX, false);
        if (IntOr(node, "resizerightborder", 1) != 0)
            contentRightBorder = ScaleBeyond(style, contentRightBorder,
                                             int64_t{band.rectangleBorderX} - band.rectangleOffsetX, false);
        const int32_t writtenImageHeight = captionImageHeight;
        // Needs the content borders as written, so it must run before they are scaled below. At a
        // scale of 2, a height of 26 with borders 4 and 4 becomes 8 + 36 = 44.
        captionImageHeight = ScaleBeyond(style, captionImageHeight,
                                         int64_t{contentTopBorder} + contentBottomBorder, true);
        // The layout height keeps its written surplus over the painted height, scaled by itself:
        // 30 against 26 leaves 4, which at a scale of 2 gives 44 + 8 = 52. A layout height below
        // the painted one counts as no surplus.
        const int64_t extra = std::max<int64_t>(int64_t{captionHeight} - writtenImageHeight, 0);
        captionHeight = static_cast<int32_t>(std::clamp<int64_t>(
            int64_t{captionImageHeight} + style.ScaleY(static_cast<int32_t>(std::min<int64_t>(extra, 2147483647))),
            -2147483648LL, 2147483647LL));
        // Unlike the left and right insets, top and bottom stay as written unless the element asks
        // for scaling.
        if (IntOr(node, "resizetopborder", 0) != 0)
            contentTopBorder = ScaleBeyond(style, contentTopBorder,
                                           int64_t{band.rectangleBorderY} + band.rectangleOffsetY, true);
        if (IntOr(node, "resizebottomborder", 0) != 0)
            contentBottomBorder = style.ScaleY(contentBottomBorder);
        topBorder = style.ScaleY(topBorder);
    }
    else
    {
        // Scales first and divides afterwards, so rounding down happens on the larger number: 24
        // at a scale of 2 with factor 2 is 48 / 2 = 24.
        captionHeight = style.ScaleY(captionHeight) / bodyFactor;
        topBorder = style.ScaleY(topBorder) / bodyFactor;
        captionImageHeight = style.ScaleY(captionImageHeight) / bodyFactor;
        contentTopBorder = style.ScaleY(contentTopBorder) / bodyFactor;
        contentBottomBorder = style.ScaleY(contentBottomBorder) / bodyFactor;
        contentLeftBorder = style.ScaleX(contentLeftBorder) / bodyFactor;
        contentRightBorder = style.ScaleX(contentRightBorder) / bodyFactor;
    }
    captionTextOffset = IntOr(node, "captiontextoffset", 0);
    backgroundUnderCaption = static_cast<uint8_t>(IntOr(node, "backgroundundercaption", 0));
    paintHighCaption = static_cast<uint8_t>(IntOr(node, "painthighcaption", 1));
    centerText = static_cast<uint8_t>(IntOr(node, "centertext", 1));
}

void YTexturedWindowElement::Reset() noexcept
{
    body.Reset();
    for (YTexturedCaption& caption : captions)
        caption.Reset();
}

void YTexturedWindowElement::Read(YXMLNode& node, YBaseStyle& style)
{
    body.Read(ChildOrEmpty(node, "image"), style, 0);
    const YTexturedState& normal = body.states[YTexturedElement::kNormal];
    // A body without images counts as drawn at 1x.
    const int32_t factor = normal.images.empty() ? 1 : normal.images.front()->layout.oversampling;
    for (int32_t i = 0; i < kCaptionSizes; ++i)
        captions[i].Read(ChildOrEmpty(node, kCaptionNames[i]), style, factor);
}

void YTexturedWindowElement::Paint(const YControl* control, YDrawer& drawer, const YRect& rect, uint8_t flags,
                                   YTexturedCaption* caption, bool collapsed)
{
    if (caption == nullptr)
    {
        body.Paint(drawer, control, rect, flags, 1);
        return;
    }
    const int32_t band = caption->captionImageHeight;
    if (caption->backgroundUnderCaption == 0)
    {
        body.Paint(drawer, control, rect, flags, 1);
        YRect saved;
        drawer.GetClipRect(saved);
        // Limits the band to rows 0 to band - 1 within the clip already in force. A band height of
        // zero or less leaves the clip empty and only the body shows.
        YRect clip{std::max(saved.left, rect.left), std::max(saved.top, 0), std::min(saved.right, rect.right),
                   std::min(saved.bottom, band - 1)};
        if (clip.left <= clip.right && clip.top <= clip.bottom)
        {
            drawer.SetClipRect(clip);
            // With paintHighCaption the element is laid out over rows 0 to 256 and the clip shows
            // just its top, so the image is not squeezed into the band's height.
            caption->Paint(drawer, control, YRect{rect.left, 0, rect.right, caption->paintHighCaption != 0 ? 256 : band - 1},
                           flags, 1);
            // The caller's clip has to come back, or later painting would stay confined to the
            // band.
            drawer.SetClipRect(saved);
        }
        return;
    }
    caption->Paint(drawer, control, YRect{rect.left, 0, rect.right, band - 1}, flags, 1);
    // The body starts at the first row below the band, row 24 for a band of 24, and a collapsed
    // control shows the band alone.
    if (!collapsed)
        body.Paint(drawer, control, YRect{rect.left, band, rect.right, rect.bottom}, flags, 1);
}

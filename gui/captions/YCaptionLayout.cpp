// Measuring and painting of captions: the rules layouts size controls by, and the painting that
// lands where those measures said.
#include "gui/captions/YCaption.h"

#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/stml/YStmlDocument.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YTextLayout.h"
#include "graphics/text/YTextSource.h"

#include <algorithm>

namespace
{

// The mode handed to the drawer for the text and the image alike.
constexpr int32_t kAlphaBlend = 1;
/// A width that no line reaches: text measured at it breaks only at line feeds.
constexpr int32_t kUnlimitedWidth = 0x7FFFFFFD;

/// The font a caption measures with when the style has none: it has no face and measures nothing.
const YFont& NoFont()
{
    // Built on the first call and kept until the process ends, so Parts may hold its address.
    static const YFont font;
    return font;
}

int32_t LineHeightOf(const YFont& font)
{
    // A font without a face counts as 0 high, which lets callers measure with NoFont without
    // testing for it.
    const YFontFace* face = font.GetFace();
    return face != nullptr ? face->lineHeight : 0;
}

/// ((a + 1) x b) >> 8, the way alphas and opacities combine.
uint8_t Scaled(uint32_t a, uint32_t b)
{
    // Adding 1 to a makes 255 neutral: 255 with 200 gives 256 x 200 >> 8 = 200. A zero on either
    // side gives 0, and the largest result, 255 with 255, is 255, so the cast loses nothing.
    return static_cast<uint8_t>(((a + 1) * b) >> 8);
}

/// The display size of a raster: its pixel size, or for a raster shown with the GUI zoom that
/// size scaled and divided by its density.
YSize DisplaySize(YDrawer& drawer, const YRaster& raster)
{
    if ((raster.GetFlags() & YRaster::kScaleWithGui) != 0)
    {
        // Held to at least 1 so that the division below is defined. If ScaleX turns a width of 48
        // into 72 and the density is 2, the raster is shown 36 wide; the division drops fractions.
        const int32_t density = std::max<int32_t>(raster.GetDensity(), 1);
        return YSize{drawer.ScaleX(raster.GetWidth()) / density, drawer.ScaleY(raster.GetHeight()) / density};
    }
    return YSize{raster.GetWidth(), raster.GetHeight()};
}

// Gives the common base of whichever picture is set, so size questions need no case for bitmap or
// mask; null means there is nothing to draw.
const YRaster* RasterOf(const YCaptionImage& image)
{
    if (image.bitmap != nullptr)
        return image.bitmap;
    return image.mask;
}

/// The measuring context of a styled-text document: the caption's font (-1 becoming 0) and the
/// style's colour 0.
YStmlPaintContext MeasureContext(const YStmlDocument& document, YDrawer& drawer, int32_t fontIndex)
{
    YStmlPaintContext ctx;
    // The context holds a non-const document pointer, while the measures are const methods, hence
    // the cast. The font index is mapped as in Paint, so that measuring and painting use the same
    // font.
    ctx.document = const_cast<YStmlDocument*>(&document);
    ctx.drawer = &drawer;
    ctx.fontIndex = fontIndex < 0 ? 0 : fontIndex;
    drawer.GetStyleColor(ctx.color, 0);
    return ctx;
}

/// The height of a block when nothing limits its width.
int32_t NaturalHeight(YStmlElement& block, YStmlPaintContext& ctx)
{
    int32_t used = 0;
    return block.MeasureHeight(ctx, kUnlimitedWidth, used);
}

int32_t NaturalHeights(YStmlDocument& document, YStmlPaintContext& ctx)
{
    // Summed in 64 bits and brought back to 32 once at the end, so the additions cannot overflow
    // on a long document.
    int64_t height = 0;
    for (int32_t i = 0; i < document.children.Count(); ++i)
        height += NaturalHeight(*document.children[i], ctx);
    return YRect::Held(height);
}

// The blocks stand below each other and share one width, so the widest of their minimal widths
// decides. A document without blocks gives 0.
int32_t MinimalWidthOf(YStmlDocument& document, YStmlPaintContext& ctx)
{
    int32_t width = 0;
    for (int32_t i = 0; i < document.children.Count(); ++i)
        width = std::max(width, document.children[i]->GetMinWidth(ctx));
    return width;
}

/// The sum of the blocks' heights at a width, and the widest width they use.
int64_t HeightAt(YStmlDocument& document, YStmlPaintContext& ctx, int32_t width, int32_t* widthOut)
{
    int64_t height = 0;
    int32_t widest = 0;
    for (int32_t i = 0; i < document.children.Count(); ++i)
    {
        int32_t used = 0;
        height += document.children[i]->MeasureHeight(ctx, width, used);
        widest = std::max(widest, used);
    }
    if (widthOut != nullptr)
        *widthOut = widest;
    return height;
}

/// The narrowest width at which the blocks fit the height, by bisection between the largest
/// minimal width and the width used without a limit.
int32_t WidthForHeight(YStmlDocument& document, YStmlPaintContext& ctx, int32_t height)
{
    // lo is treated as too narrow and hi as wide enough. With lo 40, hi 100 and 64 as the first
    // width that fits, the middles are 70, 55, 62, 66, 64 and 63, and 64 is returned. This relies
    // on the height not growing as the width grows. If the height is too small even for the
    // unlimited width, hi never moves and is the result.
    int32_t lo = MinimalWidthOf(document, ctx);
    int32_t hi = 0;
    HeightAt(document, ctx, kUnlimitedWidth, &hi);
    // Also covers a minimal width above the used width, and a document without blocks, where both
    // are 0.
    if (hi - lo < 2)
        return hi;
    while (hi - lo > 1)
    {
        const int32_t mid = lo + (hi - lo) / 2;
        if (HeightAt(document, ctx, mid, nullptr) <= height)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

} // namespace

/// What every operation derives first.
struct YCaption::Parts
{
    // Borders, which the measures add on both sides of the content and Paint takes off again.
    int32_t bx = 0;
    int32_t by = 0;
    // Never null after Prepare, so the text helpers dereference it unchecked.
    const YFont* font = nullptr;
    // Follows the content flag; the text itself may still be empty, which most measures test
    // separately.
    bool hasText = false;
    YString text;
    // Follows the flag and not the picture. A callback that gives null leaves the size at 0 x 0,
    // yet the spacing still counts beside a text.
    bool hasImage = false;
    YCaptionImage image;
    // Display size of the image, 0 without one, so sums and maxima need no extra case for a
    // caption without an image.
    int32_t iw = 0;
    int32_t ih = 0;
    int32_t spacing = 0;
    // True when the image stands above or below the text: heights then add up and the larger width
    // counts; otherwise it is the other way round.
    bool stacked = false;

    /// The text's unwrapped size; an empty text is one line high.
    YSize TextSize() const
    {
        // Keeps a caption with an empty text as high as one with a line of text in GetSize.
        // GetMinimalHeight tests for an empty text before it calls this.
        if (text.IsEmpty())
            return YSize{0, LineHeightOf(*font)};
        return YTextLayout::Measure(*font, text);
    }
    /// The text's height wrapped at width, with its widest line.
    int32_t TextHeightAt(int32_t width, uint8_t flags, int32_t* widest) const
    {
        YPlainTextSource source(text, font);
        int32_t w = 0;
        const int32_t h = YTextLayout::MeasureHeight(source, width, &w, flags);
        if (widest != nullptr)
            *widest = w;
        return h;
    }
    int32_t TextWidthFor(int32_t height, uint8_t flags) const
    {
        YPlainTextSource source(text, font);
        return source.GetWidthForHeight(height, flags);
    }
    int32_t TextMinimalWidth(uint8_t flags) const
    {
        YPlainTextSource source(text, font);
        return source.GetMinimalWidth(flags);
    }
};

// Runs at the start of each measure and of Paint, so the callbacks run each time too. A Paint that
// has to place its content calls two measures besides and runs them three times; they should be
// quick and give the same answer each time.
void YCaption::Prepare(const YSharedCaption& holder, YDrawer& drawer, Parts& parts) const
{
    parts.bx = GetBorderX(drawer);
    parts.by = GetBorderY(drawer);
    parts.font = drawer.GetStyleFont(m_fontIndex);
    // The measures then work without a null test, and a text in a missing font has no line height.
    if (parts.font == nullptr)
        parts.font = &NoFont();
    parts.hasText = (m_contentFlags & kText) != 0;
    if (parts.hasText)
    {
        YString text;
        if (m_textCallback)
            m_textCallback(text, holder);
        else
            text = m_text;
        parts.text = CollapseHashSeparators(text);
    }
    parts.hasImage = (m_contentFlags & kImage) != 0;
    if (parts.hasImage)
    {
        parts.image = ImageOf(holder, drawer);
        if (const YRaster* raster = RasterOf(parts.image))
        {
            const YSize size = DisplaySize(drawer, *raster);
            parts.iw = size.width;
            parts.ih = size.height;
        }
    }
    parts.stacked = m_arrangement == kImageBelow || m_arrangement == kImageAbove;
    // The caption's own spacing can only widen the style's: with a metric of 4, a spacing of 0
    // gives 4 and one of 10 gives 10. Metric 1 serves stacked captions, metric 0 those side by
    // side.
    parts.spacing = std::max(drawer.GetStyleMetric(parts.stacked ? 1 : 0), m_spacing);
}

YSize YCaption::GetSize(const YSharedCaption& holder, YDrawer& drawer) const
{
    Parts p;
    Prepare(holder, drawer, p);
    YSize size;
    // The same order of precedence as in the other measures and in Paint; they must agree, or a
    // caption would be sized for one content and show another. A paint callback has no object to
    // ask, so its size stays empty.
    if ((m_contentFlags & kCustom) != 0)
    {
        if (m_custom != nullptr)
            size = m_custom->GetSize(holder, drawer);
    }
    else if ((m_contentFlags & kStml) != 0 && m_document != nullptr)
    {
        YStmlPaintContext ctx = MeasureContext(*m_document, drawer, m_fontIndex);
        size.height = NaturalHeights(*m_document, ctx);
        // The narrowest width that keeps the natural height, so a caption of this size needs no
        // extra line breaks.
        size.width = WidthForHeight(*m_document, ctx, size.height);
    }
    else
    {
        const bool text = p.hasText;
        const bool image = p.hasImage;
        const YSize t = text ? p.TextSize() : YSize{};
        // A text of 50 x 12 and an image of 16 x 16 with spacing 4 give 70 x 16 side by side and
        // 50 x 32 stacked. Borders of 3 and 2 then make 76 x 20 or 56 x 36.
        if (text && image)
            size = p.stacked ? YSize{std::max(p.iw, t.width), p.ih + p.spacing + t.height}
                             : YSize{p.iw + p.spacing + t.width, std::max(p.ih, t.height)};
        else if (text)
            size = t;
        else if (image)
            size = YSize{p.iw, p.ih};
    }
    // The height gets its borders even when the width is 0.
    if (size.width > 0)
        size.width += 2 * p.bx;
    size.height += 2 * p.by;
    return size;
}

int32_t YCaption::GetHeightForWidth(const YSharedCaption& holder, YDrawer& drawer, int32_t width,
                                    int32_t* widthOut) const
{
    Parts p;
    Prepare(holder, drawer, p);
    // The borders come off before the content is asked and go back on at the end, so callers deal
    // in outer sizes only.
    const int32_t available = width - 2 * p.bx;
    int32_t height = 0;
    int32_t used = 0;
    if ((m_contentFlags & kCustom) != 0)
    {
        // Reached with a paint callback: there is nothing to measure, and no borders are added
        // either.
        if (m_custom == nullptr)
            return 0;
        height = m_custom->GetHeightForWidth(holder, drawer, available, used);
    }
    else if ((m_contentFlags & kStml) != 0 && m_document != nullptr)
    {
        YStmlPaintContext ctx = MeasureContext(*m_document, drawer, m_fontIndex);
        height = YRect::Held(HeightAt(*m_document, ctx, available, &used));
    }
    else
    {
        // The used width for an image without text; the branches that measure a text overwrite it.
        used = p.iw;
        if (!p.hasText || p.text.IsEmpty())
            height = p.ih;
        else if (!p.hasImage)
            height = p.TextHeightAt(available, m_textAlignment, &used);
        else if (!p.stacked)
        {
            int32_t tw = 0;
            // The text wraps in what the image leaves. At a width of 106 with borders of 3, an
            // image 16 wide and spacing 4, it gets 100 - 16 - 4 = 80, the width Paint gives it
            // too.
            const int32_t th = p.TextHeightAt(available - p.iw - p.spacing, m_textAlignment, &tw);
            height = std::max(p.ih, th);
            used = p.iw + p.spacing + tw;
        }
        else
        {
            int32_t tw = 0;
            const int32_t th = p.TextHeightAt(available, m_textAlignment, &tw);
            // Stacked, the text has the full width and the image and spacing add to the height.
            height = th + p.spacing + p.ih;
            used = std::max(p.iw, tw);
        }
    }
    if (widthOut != nullptr)
        *widthOut = used + 2 * p.bx;
    return height + 2 * p.by;
}

int32_t YCaption::GetWidthForHeight(const YSharedCaption& holder, YDrawer& drawer, int32_t height) const
{
    Parts p;
    Prepare(holder, drawer, p);
    // The height left for the content. Beside an image the text may use all of it; stacked, it
    // gets the rest. A height of 36 with borders of 2 leaves 32, and an image 16 high with spacing
    // 4 leaves the text 12.
    const int32_t available = height - 2 * p.by;
    int32_t width = 0;
    if ((m_contentFlags & kCustom) != 0)
    {
        if (m_custom == nullptr)
            return 0;
        width = m_custom->GetWidthForHeight(holder, drawer, available);
    }
    else if ((m_contentFlags & kStml) != 0 && m_document != nullptr)
    {
        YStmlPaintContext ctx = MeasureContext(*m_document, drawer, m_fontIndex);
        // Bisects for the width, measuring the whole document at each step, which costs more than
        // the other branches.
        width = WidthForHeight(*m_document, ctx, available);
    }
    else if (!p.hasText || p.text.IsEmpty())
        width = p.iw;
    else if (!p.hasImage)
        width = p.TextWidthFor(available, m_textAlignment);
    else if (!p.stacked)
        width = p.iw + p.spacing + p.TextWidthFor(available, m_textAlignment);
    else
        width = std::max(p.iw, p.TextWidthFor(available - p.ih - p.spacing, m_textAlignment));
    return width + 2 * p.bx;
}

int32_t YCaption::GetMinimalWidth(const YSharedCaption& holder, YDrawer& drawer) const
{
    Parts p;
    Prepare(holder, drawer, p);
    int32_t width = 0;
    if ((m_contentFlags & kCustom) != 0)
    {
        if (m_custom == nullptr)
            return 0;
        width = m_custom->GetMinimalWidth(holder, drawer);
    }
    else if ((m_contentFlags & kStml) != 0 && m_document != nullptr)
    {
        YStmlPaintContext ctx = MeasureContext(*m_document, drawer, m_fontIndex);
        width = MinimalWidthOf(*m_document, ctx);
    }
    else if (!p.hasText || p.text.IsEmpty())
        width = p.iw;
    else
    {
        const int32_t m = p.TextMinimalWidth(m_textAlignment);
        // The gap counts only when there is an image, so a text alone is not widened by it.
        if (!p.stacked)
            width = m + p.iw + (p.hasImage ? std::max(drawer.GetStyleMetric(0), m_spacing) : 0);
        else
            width = std::max(m, p.iw);
    }
    return width + 2 * p.bx;
}

int32_t YCaption::GetMinimalHeight(const YSharedCaption& holder, YDrawer& drawer) const
{
    Parts p;
    Prepare(holder, drawer, p);
    int32_t height = 0;
    if ((m_contentFlags & kCustom) != 0)
    {
        if (m_custom == nullptr)
            return 0;
        height = m_custom->GetMinimalHeight(holder, drawer);
    }
    else if ((m_contentFlags & kStml) != 0 && m_document != nullptr)
    {
        YStmlPaintContext ctx = MeasureContext(*m_document, drawer, m_fontIndex);
        // The blocks are lowest when nothing limits their width, so the natural height is also the
        // minimal one.
        height = NaturalHeights(*m_document, ctx);
    }
    else if (!p.hasText || p.text.IsEmpty())
        height = p.ih;
    else
    {
        // The unwrapped height, since narrower widths could only add lines.
        const int32_t th = p.TextSize().height;
        if (!p.stacked)
            height = std::max(th, p.ih);
        else
            height = th + p.ih + (p.hasImage ? std::max(drawer.GetStyleMetric(1), m_spacing) : 0);
    }
    return height + 2 * p.by;
}

bool YCaption::CanWrap() const
{
    // A paint callback has no object and so never wraps. An image beside the text does not matter
    // below, and an image alone gives false.
    if ((m_contentFlags & kCustom) != 0)
        return m_custom != nullptr && m_custom->CanWrap();
    if ((m_contentFlags & kStml) != 0 && m_document != nullptr)
        return m_document->IsWrapping();
    if ((m_contentFlags & kText) != 0)
        return (m_textAlignment & TextSingleLine) == 0;
    return false;
}

void YCaption::Paint(const YSharedCaption& holder, YDrawer& drawer, const YRect& rect, int32_t placement,
                     uint8_t alpha) const
{
    Parts p;
    Prepare(holder, drawer, p);

    YColor textColour = m_explicitColor;
    // Index -1 selects the explicit colour; other indexes ask the style.
    if (m_textColorIndex != -1)
        drawer.GetStyleColor(textColour, m_textColorIndex);
    // Combines the colour's alpha, the caption's text opacity and the caller's alpha. For 255, 128
    // and 128 the inner step gives 128 and the outer one 129 x 128 >> 8 = 64.
    const uint8_t textAlpha = Scaled(Scaled(textColour.Alpha(), m_textOpacity), alpha);
    textColour = YColor((textColour.Value() & 0x00FFFFFFu) | (uint32_t{textAlpha} << 24));

    YRect placed = rect;
    // A negative override means the caption's own placement; 0 is a real value and centres both
    // ways. Bit 1 is left, 2 right, 4 top and 8 bottom, and an axis with neither bit is centred.
    const int32_t p5 = placement >= 0 ? placement : m_placement;
    if (p5 != kPlaceWhole)
    {
        // Rectangles include their right and bottom edges, hence the + 1; 64 bits keep the
        // difference of far-apart edges from overflowing.
        const int64_t w = int64_t{rect.right} - rect.left + 1, h = int64_t{rect.bottom} - rect.top + 1;
        // The height at the full width comes first, then the narrowest width that keeps it, so
        // placing the content does not break its lines anew.
        const int32_t hh = GetHeightForWidth(holder, drawer, YRect::Held(w));
        const int32_t wc = GetWidthForHeight(holder, drawer, hh);
        // Without a measurable size, as with a paint callback, the content keeps the whole
        // rectangle whatever the placement says.
        if (wc > 0 && hh > 0)
        {
            // Content larger than the rectangle is cut down to it, so the placed edges stay
            // inside.
            const int64_t cw = std::min<int64_t>(wc, w), ch = std::min<int64_t>(hh, h);
            if ((p5 & 1) != 0)
            {
            }
            else if ((p5 & 2) != 0)
                placed.left = YRect::Held(int64_t{placed.right} - cw + 1);
            else
            {
                // The left edge is set first, because the right edge is derived from it: in 0..99
                // a width of 40 gives 30 and then 69.
                placed.left = YRect::Held(int64_t{placed.left} + (w - cw) / 2);
                placed.right = YRect::Held(int64_t{placed.left} + cw - 1);
            }
            if ((p5 & 4) != 0)
            {
            }
            else if ((p5 & 8) != 0)
                placed.top = YRect::Held(int64_t{placed.bottom} - ch + 1);
            else
            {
                placed.top = YRect::Held(int64_t{placed.top} + (h - ch) / 2);
                placed.bottom = YRect::Held(int64_t{placed.top} + ch - 1);
            }
        }
    }
    const YRect c{YRect::Held(int64_t{placed.left} + p.bx), YRect::Held(int64_t{placed.top} + p.by),
                  YRect::Held(int64_t{placed.right} - p.bx), YRect::Held(int64_t{placed.bottom} - p.by)};

    // Clips to the caller's rectangle and not to the content's, and as a local it covers all the
    // painting below.
    YClipGuard guard(drawer, rect, true);
    if (guard.IsEmpty())
        return;

    if ((m_contentFlags & kCustom) != 0)
    {
        // The setters keep at most one of the two. Both get the combined text alpha, so the text
        // opacity fades custom content as well.
        if (m_paintCallback)
            m_paintCallback(holder, drawer, c, textAlpha);
        else if (m_custom != nullptr)
            m_custom->Paint(holder, drawer, c, textAlpha);
        return;
    }
    if ((m_contentFlags & kStml) != 0 && m_document != nullptr)
    {
        YStmlPaintContext ctx;
        ctx.document = m_document.get();
        ctx.drawer = &drawer;
        ctx.fontIndex = m_fontIndex < 0 ? 0 : m_fontIndex;
        // Zero has no alpha and so makes the next test fetch style colour 0, the colour measuring
        // uses.
        ctx.color = m_textColorIndex == -1 ? textColour : YColor(0);
        if (ctx.color.Alpha() == 0)
            drawer.GetStyleColor(ctx.color, 0);
        // Laid out again at each paint, since holders that share this caption may paint it into
        // rectangles of different sizes. It must come before Paint, which draws the blocks where
        // the layout put them.
        m_document->Layout(ctx, YSize{c.right - c.left + 1, c.bottom - c.top + 1});
        m_document->Paint(ctx, c, false);
        return;
    }

    // Leaves out the text's colour alpha and opacity, so text and image fade separately.
    const uint8_t imageAlpha = Scaled(alpha, m_imageOpacity);
    const auto text = [&](const YRect& r) {
        YRect moved = r;
        YDrawer::AlignedTextOut(drawer, *p.font, moved, p.text, m_textAlignment, textColour, kAlphaBlend);
    };
    const auto image = [&](const YRect& r) { PaintImage(drawer, r, p.image, m_imageAlignment, imageAlpha, kAlphaBlend); };
    if (p.hasText && p.hasImage)
    {
        switch (m_arrangement)
        {
        case kImageRight:
            // In 0..99 with an image 16 wide and spacing 4, the text gets 0..79 and the image
            // 84..99, which leaves 4 free between them.
            text(YRect{c.left, c.top, c.right - p.spacing - p.iw, c.bottom});
            image(YRect{c.right - p.iw + 1, c.top, c.right, c.bottom});
            break;
        case kImageLeft:
            // Mirrored: the image takes 0..15 and the text starts at 20.
            text(YRect{c.left + p.spacing + p.iw, c.top, c.right, c.bottom});
            image(YRect{c.left, c.top, c.left + p.iw - 1, c.bottom});
            break;
        case kImageBelow:
            // The same sums on the vertical axis: in 0..39 with a height of 16 and spacing 4, the
            // text gets 0..19 and the image 24..39.
            text(YRect{c.left, c.top, c.right, c.bottom - p.spacing - p.ih});
            image(YRect{c.left, c.bottom - p.ih + 1, c.right, c.bottom});
            break;
        case kImageAbove:
            text(YRect{c.left, c.top + p.spacing + p.ih, c.right, c.bottom});
            image(YRect{c.left, c.top, c.right, c.top + p.ih - 1});
            break;
        // SetArrangement stores its value unchecked, so callers must pass 0 to 3; another value
        // paints neither part.
        default:
            break;
        }
    }
    else if (p.hasText)
        text(c);
    else if (p.hasImage)
        image(c);
}

void YCaption::PaintImage(YDrawer& drawer, const YRect& rect, const YCaptionImage& image, uint8_t alignment,
                          uint8_t alpha, int32_t mode) const
{
    const YRaster* raster = RasterOf(image);
    // An empty raster would give a source rectangle whose right or bottom edge lies before its
    // start.
    if (raster == nullptr || raster->GetWidth() <= 0 || raster->GetHeight() <= 0)
        return;
    const YSize size = DisplaySize(drawer, *raster);
    // The source is the whole raster in its own pixels, while size is what it covers on screen;
    // the two differ for rasters shown with the GUI zoom.
    const YRect part{0, 0, raster->GetWidth() - 1, raster->GetHeight() - 1};
    if (image.mask != nullptr)
    {
        YColor colour = m_explicitColor;
        if (m_imageColorIndex != -1)
            drawer.GetStyleColor(colour, m_imageColorIndex);
        // The mask gives only the shape, so the colour carries the opacity: its alpha is scaled by
        // the one passed in, which in Paint already holds the image opacity.
        colour = YColor((colour.Value() & 0x00FFFFFFu) | (uint32_t{Scaled(colour.Alpha(), alpha)} << 24));
        drawer.PaintImageAligned(rect, *image.mask, part, alignment, colour, mode, size);
        return;
    }
    // A bitmap has its own colours, so only the alpha of this style colour is used: 128 with a
    // full alpha of 255 gives 129 x 255 >> 8 = 128.
    YColor shape;
    drawer.GetStyleColor(shape, 1);
    drawer.AlignedBitBlt(rect, *image.bitmap, part, alignment, Scaled(shape.Alpha(), alpha), mode, size);
}

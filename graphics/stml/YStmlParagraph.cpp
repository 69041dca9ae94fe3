/*
 * Feeds the paragraph's runs to the text layout and paints the glyphs that come back. The layout
 * pulls characters and objects through the cursor, which resolves font and colour as it enters a
 * run. Layout, measurement and painting each build their own cursor, so none depends on a position
 * left by another. Painting also reads the cursor's current run, colour and inverse state for each
 * glyph, so it must use them before asking for the next one.
 */
#include "graphics/stml/YStmlParagraph.h"

#include "foundation/text/YCodePoints.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/stml/YStmlBox.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YTextLayout.h"

#include <algorithm>

namespace
{
constexpr int32_t kAlphaBlend = 1;
const YHashedName kSingleLine = YHashedName::FromLiteral("singleline");

// Returns 0 when there is no font or no face, which the height methods treat as nothing measured.
int32_t LineHeightOf(const YFont* font)
{
    return font != nullptr && font->GetFace() != nullptr ? font->GetFace()->lineHeight : 0;
}
} // namespace

// The element is cloned because each run owns its own; the two runs can then be changed or
// destroyed independently.
YStmlRun::YStmlRun(const YStmlRun& other)
    : element(other.element != nullptr ? other.element->Clone() : nullptr), text(other.text),
      fontIndex(other.fontIndex), colorIndex(other.colorIndex), explicitColor(other.explicitColor),
      alpha(other.alpha), inverse(other.inverse)
{
}

YStmlRunCursor::YStmlRunCursor(YStmlPaintContext& context, YStmlParagraph& owner) : ctx(context), paragraph(owner)
{
    SetupRunStyle();
}

YStmlRun& YStmlRunCursor::Run() const
{
    return *paragraph.runs[runIndex];
}

void YStmlRunCursor::SetupRunStyle()
{
    const YStmlRun& r = Run();
    if (r.element != nullptr)
    {
        // An element run has no text style, so font and color keep the values of the run before
        // it.
        inverse = r.inverse;
        return;
    }
    YDrawer& drawer = *ctx.drawer;
    YColor c = ctx.color;
    if (r.colorIndex != -1)
        drawer.GetStyleColor(c, r.colorIndex);
    // The run's opacity goes into the top byte only; red, green and blue stay those of the style.
    c = YColor((c.Value() & 0x00FFFFFFu) | (uint32_t(YStmlElement::MulAlpha(c.Alpha(), r.alpha)) << 24));
    if (r.explicitColor.Alpha() != 0)
    {
        // The explicit colour lends its hue; the brightness follows the style's text colour.
        const YColor e((r.explicitColor.Value() & 0x00FFFFFFu) |
                       (uint32_t(YStmlElement::MulAlpha(r.explicitColor.Alpha(), r.alpha)) << 24));
        YColor o;
        drawer.AdjustStyleColor(o, e);
        // Scales the adjusted colour so that its largest channel equals the largest channel of the
        // style colour. With o = (200, 100, 0) and a style maximum w of 100, v is 200 and the
        // result is (100, 50, 0). Black has no hue and would divide by zero, so it becomes a grey
        // of brightness w.
        const int32_t v = std::max({o.Red(), o.Green(), o.Blue()});
        const int32_t w = std::max({c.Red(), c.Green(), c.Blue()});
        YColor mixed = o;
        if (v != 0)
            mixed.SetRGB(uint8_t(o.Red() * w / v), uint8_t(o.Green() * w / v), uint8_t(o.Blue() * w / v));
        else
            mixed.SetRGB(uint8_t(w), uint8_t(w), uint8_t(w));
        c = mixed;
    }
    color = c;
    font = drawer.GetStyleFont(r.fontIndex == -1 ? ctx.fontIndex : r.fontIndex);
    inverse = r.inverse;
}

// More than a query: when the current run is used up it moves to the next run with text and
// resolves its style. It therefore has to be asked before each item is read, or the cursor stays
// on a finished run.
bool YStmlRunCursor::IsEnd()
{
    if (position < Run().text.Length())
        return false;
    for (int32_t next = runIndex + 1; next < paragraph.runs.Count(); ++next)
    {
        if (!paragraph.runs[next]->text.IsEmpty())
        {
            runIndex = next;
            position = 0;
            SetupRunStyle();
            return false;
        }
    }
    // Beyond any text length, so later calls keep answering true, while runIndex still names a
    // valid run for Run().
    position = 0x7FFFFFFF;
    return true;
}

bool YStmlRunCursor::IsCharacter()
{
    return Run().element == nullptr;
}

const YFont* YStmlRunCursor::NextCharacter(char32_t& ch)
{
    const YString& text = Run().text;
    int32_t units = 1;
    // Past the end of the run this yields a space instead of reading outside the text. A code
    // point may take several units, so position moves by the number CodePointAt reports.
    ch = position < text.Length() ? CodePointAt(text, position, &units) : U' ';
    position += units;
    return font;
}

void YStmlRunCursor::NextObject(YSize& size)
{
    // Inline elements are boxes; anything else would measure nothing.
    auto* box = dynamic_cast<YStmlBox*>(Run().element.get());
    size = box != nullptr ? box->GetNaturalSize(ctx) : YSize{};
    // Steps over the single space that stands for the element, so the next IsEnd leaves this run.
    ++position;
}

// The index counts text units across all runs, with negative values taken as 0. With runs of 5 and
// 3 units, index 7 gives run 1, position 2. Index 5 stays at the end of run 0, and the next IsEnd
// moves on.
void YStmlRunCursor::SetPosition(int32_t index)
{
    runIndex = 0;
    int32_t offset = std::max(index, 0);
    while (runIndex + 1 < paragraph.runs.Count() && offset > Run().text.Length())
    {
        offset -= Run().text.Length();
        ++runIndex;
    }
    position = offset;
    SetupRunStyle();
}

YStmlParagraph::YStmlParagraph()
{
    runs.Add(new YStmlRun);
}

YStmlParagraph::YStmlParagraph(const YStmlParagraph& other) : YStmlElement(other), flags(other.flags)
{
    for (int32_t i = 0; i < other.runs.Count(); ++i)
        runs.Add(new YStmlRun(*other.runs[i]));
    // FirstRunLineHeight and the cursor read runs[0] without a check, so a copy must hold a run
    // too.
    if (runs.Count() == 0)
        runs.Add(new YStmlRun);
}

YStmlParagraph::~YStmlParagraph() = default;

void YStmlParagraph::ParseAttributes(const YStmlAttributes& attributes)
{
    for (const YStmlAttribute& a : attributes)
        if (Is(a, kSingleLine))
            flags = static_cast<uint8_t>(ParseDecimal(a.value) != 0 ? flags | TextSingleLine : flags & ~TextSingleLine);
    ParseBackgroundAttributes(attributes);
}

int32_t YStmlParagraph::FirstRunLineHeight(YStmlPaintContext& ctx) const
{
    return LineHeightOf(ctx.drawer->GetStyleFont(runs[0]->fontIndex));
}

int32_t YStmlParagraph::Layout(YStmlPaintContext& ctx, YSize available)
{
    YStmlRunCursor cursor(ctx, *this);
    // Rectangle edges are inclusive, hence the -1: a width of 100 spans 0 to 99.
    const YTextLayout layout(YRect{0, 0, available.width - 1, available.height - 1}, cursor, flags);
    layoutHeight = layout.totalHeight != 0 ? layout.totalHeight : FirstRunLineHeight(ctx);
    return layoutHeight;
}

int32_t YStmlParagraph::MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth)
{
    YStmlRunCursor cursor(ctx, *this);
    neededWidth = 0;
    const int32_t height = YTextLayout::MeasureHeight(cursor, width, &neededWidth, flags);
    return height != 0 ? height : FirstRunLineHeight(ctx);
}

int32_t YStmlParagraph::GetMinWidth(YStmlPaintContext& ctx)
{
    YStmlRunCursor cursor(ctx, *this);
    return cursor.GetMinimalWidth(flags);
}

int32_t YStmlParagraph::GetMinHeight(YStmlPaintContext& ctx)
{
    int32_t height = 0;
    for (int32_t i = 0; i < runs.Count(); ++i)
        height = std::max(height, LineHeightOf(ctx.drawer->GetStyleFont(runs[i]->fontIndex)));
    return height != 0 ? height : FirstRunLineHeight(ctx);
}

bool YStmlParagraph::IsWrapping() const
{
    return (flags & TextSingleLine) == 0;
}

void YStmlParagraph::Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected)
{
    YDrawer& drawer = *ctx.drawer;
    YStmlRunCursor cursor(ctx, *this);
    YTextLayout layout(rect, cursor, flags);
    YColor t;
    drawer.GetStyleColor(t, 0);
    t = Complemented(t, selected);
    YRect background = rect;
    // From here s, the selection state returned by the background, decides the text's contrast,
    // not the selected argument.
    const bool s = PaintBackground(ctx, background, selected, 0, 255);
    YLayoutGlyph g;
    // NextGlyph advances the layout and, through it, the cursor; the colour, inverse flag and
    // element read below belong to the glyph just returned.
    while (layout.NextGlyph(g))
    {
        if (cursor.inverse)
        {
            // The inverse box goes down first, since the mask and the element are drawn over it.
            YRect cell = g.cell;
            if (!cell.IsEmpty())
                drawer.FillRectangle(cell, t, kAlphaBlend);
        }
        if (g.mask != nullptr)
        {
            const YColor colour = cursor.inverse != s ? HighlightContrast(cursor.color) : cursor.color;
            drawer.AlphaMask(YRect{g.maskX, g.maskY, g.maskX + g.mask->GetWidth() - 1, g.maskY + g.mask->GetHeight() - 1},
                             *g.mask, YPoint{0, 0}, colour, kAlphaBlend);
        }
        if (g.isObject && cursor.Run().element != nullptr)
            cursor.Run().element->Paint(ctx, g.cell, cursor.inverse != s);
    }
}

/*
 * Gives styled-text elements their shared base: empty defaults for layout and painting, readers
 * that turn attribute strings into numbers, colours and lengths, and the drawing of block
 * backgrounds. ParseBackgroundAttributes stores what the markup asks for in invert, fillAlpha and
 * fill, and PaintBackground later reads them in that order of priority. PaintBackground has to run
 * before the content is painted: it covers the rectangle, takes the border off it and returns the
 * selection flag that the content must use.
 */
#include "graphics/stml/YStmlElement.h"

#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/names/YStdNames.h"
#include "graphics/stml/YStmlResolver.h"

#include <algorithm>

namespace
{
constexpr int32_t kAlphaBlend = 1;

const YHashedName kInvert = YHashedName::FromLiteral("invert");
const YHashedName kFillAlpha = YHashedName::FromLiteral("fillalpha");
const YHashedName kFill = YHashedName::FromLiteral("fill");

// The -1 for any other character is what ends the digit loops of the two hexadecimal readers.
int32_t HexDigit(char16_t c) noexcept
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

YStmlElement::~YStmlElement() = default;

YStmlElement* YStmlElement::Clone() const
{
    // A derived class that does not override this yields null, so code that copies a tree has to
    // expect it.
    return nullptr;
}

int32_t YStmlElement::Layout(YStmlPaintContext&, YSize)
{
    return 0;
}

int32_t YStmlElement::MeasureHeight(YStmlPaintContext&, int32_t, int32_t& neededWidth)
{
    neededWidth = 0;
    return 0;
}

int32_t YStmlElement::GetMinWidth(YStmlPaintContext&)
{
    return 0;
}

int32_t YStmlElement::GetMinHeight(YStmlPaintContext&)
{
    return 0;
}

void YStmlElement::Paint(YStmlPaintContext&, const YRect&, bool) {}

bool YStmlElement::IsWrapping() const
{
    return false;
}

int32_t YStmlElement::ParseDecimal(const YVariant& value)
{
    const YString text = value.GetString();
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        ++i;
    int64_t result = 0;
    // Capping at 2^32 on each step keeps the 64-bit product from overflowing however many digits
    // follow. The cap lies outside the int32 range, so the final clamp still lands on its end:
    // "99999999999" gives 2147483647, while "-12px" stops at the p and gives -12.
    for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        result = std::min<int64_t>(result * 10 + (text[i] - u'0'), int64_t(1) << 32);
    result = negative ? -result : result;
    return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

uint8_t YStmlElement::ParseHexByte(const YVariant& value)
{
    const YString text = value.GetString();
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        ++i;
    uint8_t result = 0;
    // The cast keeps the low eight bits on each step, so "1ff" reads as 255. A leading minus wraps
    // in the same way: "-1" is 255 and "-50" is 176.
    for (; i < text.Length() && HexDigit(text[i]) >= 0; ++i)
        result = static_cast<uint8_t>(result * 16 + HexDigit(text[i]));
    return negative ? static_cast<uint8_t>(-result) : result;
}

YColor YStmlElement::ParseHexColor(const YVariant& value)
{
    const YString text = value.GetString();
    uint32_t result = 0;
    // Of more than eight digits the last eight count, because the earlier ones are shifted out of
    // the 32-bit word.
    for (int32_t i = 0; i < text.Length() && HexDigit(text[i]) >= 0; ++i)
        result = result * 16 + static_cast<uint32_t>(HexDigit(text[i]));
    return YColor(result);
}

YStmlSize YStmlElement::ParseSize(const YVariant& value)
{
    const YString text = value.GetString();
    YStmlSize size;
    if (text.IsEmpty())
        return size;
    if (text[0] >= u'0' && text[0] <= u'9')
    {
        int64_t number = 0;
        // Holding the number on each step, not just at the end, keeps a long run of digits from
        // overflowing.
        for (int32_t i = 0; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            number = std::min<int64_t>(number * 10 + (text[i] - u'0'), kMaxLength);
        size.value = static_cast<int32_t>(number);
        bool percent = false;
        // The sign is looked for in the whole text, so "50 %" is a percentage as well as "50%".
        for (int32_t i = 0; i < text.Length() && !percent; ++i)
            percent = text[i] == u'%';
        size.kind = percent ? YStmlSize::kPercent : YStmlSize::kPixels;
        return size;
    }
    size.kind = YStmlSize::kMetric;
    size.metric = std::max(YStmlResolver::Metric(text.Ref()), 0);
    return size;
}

int32_t YStmlElement::ParsePlacement(const YVariant& value, bool vertical)
{
    const YString text = value.GetString();
    const int32_t found = vertical ? YStdNames::VerticalLayouts().Find(text) : YStdNames::HorizontalLayouts().Find(text);
    return found < 0 ? 1 : found;
}

void YStmlElement::ParseBackgroundAttributes(const YStmlAttributes& attributes)
{
    // Fields whose attribute is absent keep their value, so the defaults or an earlier call show
    // through.
    for (const YStmlAttribute& a : attributes)
    {
        if (Is(a, kInvert))
            invert = ParseDecimal(a.value) != 0;
        else if (Is(a, kFillAlpha))
            fillAlpha = ParseHexByte(a.value);
        else if (Is(a, kFill))
            fill = ParseHexColor(a.value);
    }
}

YColor YStmlElement::HighlightContrast(YColor c)
{
    const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
    // Scaling by k / m turns the largest channel into k and keeps the hue: (40, 20, 10) has m = 40
    // and becomes (255, 127, 63). With m at 128 or more, k is 0 and the result is black. Pure
    // black has no hue to scale and would divide by zero, so it is set to white directly.
    const int32_t k = m < 128 ? 255 : 0;
    if (m == 0)
    {
        c.SetRGB(uint8_t(k), uint8_t(k), uint8_t(k));
        return c;
    }
    c.SetRGB(uint8_t(c.Red() * k / m), uint8_t(c.Green() * k / m), uint8_t(c.Blue() * k / m));
    return c;
}

YColor YStmlElement::Complemented(YColor c, bool invert)
{
    if (invert)
        c.SetRGB(uint8_t(255 - c.Red()), uint8_t(255 - c.Green()), uint8_t(255 - c.Blue()));
    return c;
}

void YStmlElement::FillShadedGradient(YDrawer& drawer, const YRect& rect, YColor c)
{
    // The drawer orders a reversed rectangle; an empty one is no area to fill.
    if (rect.IsEmpty())
        return;
    const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
    // The shade moves the largest channel by 16 and the others in proportion: (200, 100, 50)
    // shades to (184, 92, 46), and (40, 20, 10) to (56, 28, 14). Black needs its own branch
    // because m is the divisor.
    const int32_t f = m >= 128 ? m - 16 : m + 16;
    YColor shade = c;
    if (m == 0)
        shade.SetRGB(16, 16, 16);
    else
        shade.SetRGB(uint8_t(c.Red() * f / m), uint8_t(c.Green() * f / m), uint8_t(c.Blue() * f / m));
    // The middle row in 64 bits: the sum of two far-apart rows leaves the int32 range.
    const int32_t mid = static_cast<int32_t>((int64_t(rect.top) + rect.bottom) / 2);
    YRect upper{rect.left, rect.top, rect.right, mid};
    drawer.FillRectangleGradient(upper, c, shade, 2, kAlphaBlend);
    // A rectangle one row high has its middle on its bottom row and is complete already; the lower
    // half would start below it, reversed.
    if (mid < rect.bottom)
    {
        YRect lower{rect.left, mid + 1, rect.right, rect.bottom};
        drawer.FillRectangleGradient(lower, shade, c, 2, kAlphaBlend);
    }
}

bool YStmlElement::PaintBackground(YStmlPaintContext& ctx, YRect& rect, bool selected, int32_t borderWidth,
                                   uint8_t borderAlpha)
{
    YDrawer& drawer = *ctx.drawer;
    // Inversion comes first and returns at once, so an inverted element gets no border and its
    // rectangle is not shrunk. The content gets the opposite selection flag because it now stands
    // on the text colour.
    if (invert)
    {
        YColor c;
        drawer.GetStyleColor(c, 0);
        c = Complemented(c, selected);
        // MulAlpha with 255 returns the alpha unchanged, for example (201 x 255) >> 8 = 200.
        c = YColor((c.Value() & 0x00FFFFFFu) | (uint32_t(MulAlpha(c.Alpha(), 255)) << 24));
        FillShadedGradient(drawer, rect, c);
        return !selected;
    }
    if (borderWidth > 0)
    {
        YColor c;
        drawer.GetStyleColor(c, 0);
        c = Complemented(c, selected);
        c = YColor((c.Value() & 0x00FFFFFFu) | (uint32_t(MulAlpha(c.Alpha(), borderAlpha)) << 24));
        // The rectangle shrinks on each pass even when no outline is drawn, so it can end up
        // reversed. Columns 0 to 3 with a border of 3 give outlines at 0..3 and 1..2, then 2..1 is
        // skipped and 3..0 is left, which FillShadedGradient ignores as empty.
        for (int32_t i = 0; i < borderWidth; ++i)
        {
            // An outline of a rectangle shrunk past its middle would be painted reordered.
            if (rect.left <= rect.right && rect.top <= rect.bottom)
            {
                YRect outline = rect;
                drawer.Rectangle(outline, c, kAlphaBlend);
            }
            rect = YRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        }
    }
    if (fillAlpha != 0)
    {
        YColor c;
        drawer.GetStyleColor(c, 0);
        c = Complemented(c, selected);
        c = YColor((c.Value() & 0x00FFFFFFu) | (uint32_t(MulAlpha(c.Alpha(), fillAlpha)) << 24));
        FillShadedGradient(drawer, rect, c);
        return selected;
    }
    if (fill.Alpha() != 0)
    {
        // The highlight is already worked into the fill colour here, so the content is painted as
        // not selected.
        FillShadedGradient(drawer, rect, selected ? HighlightContrast(fill) : fill);
        return false;
    }
    return selected;
}

#include "gui/captions/YCaption.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/stml/YStmlDocument.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YTextLayout.h"
#include "graphics/text/YTextSource.h"
#include "runtime/streams/YFileStream.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

constexpr uint32_t kBackground = 0xFF808080u;
constexpr uint32_t kTextColour = 0xFF000000u;
constexpr uint32_t kShapeColour = 0xFF0000FFu;
// The style's spacing beside and above images, and its inner borders.
constexpr int32_t kSpaceBeside = 2, kSpaceAbove = 3, kBorderX = 4, kBorderY = 2;

// The style captions are measured and painted in: one font, a black text colour, a blue shape
// colour, the spacing and border metrics, and standard icons of 12 x 9 (icon 0) and 20 x 10 (1).
class CaptionDrawer : public YDrawerToYBitmap
{
public:
    CaptionDrawer(YBitmap* target, YFont* font) : YDrawerToYBitmap(target), m_font(font)
    {
        m_icons[0].Create(YSize{12, 9});
        m_icons[0].Fill(255);
        m_icons[1].Create(YSize{20, 10});
        m_icons[1].Fill(255);
    }
    YFont* GetStyleFont(int32_t) override { return m_font; }
    YColor* GetStyleColor(YColor& out, int32_t index) override
    {
        out = YColor(index == 1 ? kShapeColour : kTextColour);
        return &out;
    }
    int32_t GetStyleMetric(int32_t index) override
    {
        const int32_t metrics[] = {kSpaceBeside, kSpaceAbove, kBorderX, kBorderY};
        return index >= 0 && index < 4 ? metrics[index] : 0;
    }
    YAlphaMask* GetStyleIcon(int32_t index) override { return index == 0 || index == 1 ? &m_icons[index] : nullptr; }

private:
    YFont* m_font;
    YAlphaMask m_icons[2];
};

// The bounds of the pixels that differ from the background and of those in the shape colour.
struct Painted
{
    YRect all;
    YRect shape;
    YRect text;
};

void Grow(YRect& r, int32_t x, int32_t y)
{
    if (r.IsEmpty())
        r = YRect{x, y, x, y};
    else
        r = YRect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
}

Painted Scan(const YBitmap& bitmap)
{
    Painted p;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
        {
            const uint32_t v = bitmap.GetPixels()[y * bitmap.GetWidth() + x].Value();
            if (v == kBackground)
                continue;
            Grow(p.all, x, y);
            if (v == kShapeColour)
                Grow(p.shape, x, y);
            else
                Grow(p.text, x, y);
        }
    return p;
}

bool Inside(const YRect& inner, const YRect& outer)
{
    return inner.IsEmpty() || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                               inner.bottom <= outer.bottom);
}

std::string Text(const YRect& r)
{
    return std::string("(")
        .append(std::to_string(r.left))
        .append(",")
        .append(std::to_string(r.top))
        .append(")-(")
        .append(std::to_string(r.right))
        .append(",")
        .append(std::to_string(r.bottom))
        .append(")");
}

void WritePicture(const YBitmap& bitmap, const std::string& name)
{
    const char* const folder = std::getenv("BRV_TEST_ARTEFACTS");
    if (folder == nullptr)
        return;
    const std::filesystem::path path = std::filesystem::path(folder) / "captions";
    std::filesystem::create_directories(path);
    YFileStream file(YString((path / (name + ".png")).string().c_str()), YFileStream::kWrite | YFileStream::kCreate);
    bitmap.WritePNG(file);
    file.Close();
}

class YCaptionLayoutTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        m_font.Set(Description("Roboto", 13));
        ASSERT_NE(m_font.GetFace(), nullptr);
        ASSERT_GE(m_font.GetFace()->lineHeight, 11);
    }
    void TearDown() override
    {
        m_font.Clear();
        FontTest::TearDown();
    }

    YSize TextSize(const char* text) { return YTextLayout::Measure(m_font, YString(text)); }
    int32_t LineHeight() { return m_font.GetFace()->lineHeight; }

    YFont m_font;
};

} // namespace

// A table of captions painted into rectangles: the measured size follows the rules of text, image
// and arrangement, the whole painting stays inside the placed rectangle, the image lands exactly
// where the arrangement puts it and the text inside its own part.
TEST_F(YCaptionLayoutTest, CaptionsPaintWhereTheirMeasuredSizeSays)
{
    const YSize t = TextSize("Gain");
    const int32_t iw = 12, ih = 9;
    struct Case
    {
        const char* name;
        bool text;
        int32_t icon;        // -1: none
        int32_t arrangement;
        int32_t borders;     // -1: the style's
        int32_t placement;   // the caption's placement
        YSize extra;         // the paint rectangle is the measured size plus this
        YSize size;          // expected measured size
    };
    const int32_t bx = kBorderX, by = kBorderY;
    const Case cases[] = {
        {"text", true, -1, 1, -1, 5, {0, 0}, {t.width + 2 * bx, t.height + 2 * by}},
        {"icon", false, 0, 1, -1, 5, {0, 0}, {iw + 2 * bx, ih + 2 * by}},
        {"icon-right", true, 0, 0, -1, 5, {0, 0},
         {iw + kSpaceBeside + t.width + 2 * bx, std::max(ih, t.height) + 2 * by}},
        {"icon-left", true, 0, 1, -1, 5, {0, 0},
         {iw + kSpaceBeside + t.width + 2 * bx, std::max(ih, t.height) + 2 * by}},
        {"icon-below", true, 0, 2, -1, 5, {0, 0},
         {std::max(iw, t.width) + 2 * bx, ih + kSpaceAbove + t.height + 2 * by}},
        {"icon-above", true, 0, 3, -1, 5, {0, 0},
         {std::max(iw, t.width) + 2 * bx, ih + kSpaceAbove + t.height + 2 * by}},
        {"no-borders", true, 0, 1, 0, 5, {0, 0}, {iw + kSpaceBeside + t.width, std::max(ih, t.height)}},
        {"centred", true, 0, 1, -1, 0, {40, 21}, {iw + kSpaceBeside + t.width + 2 * bx, std::max(ih, t.height) + 2 * by}},
        {"right-bottom", true, 0, 3, -1, 10, {17, 12},
         {std::max(iw, t.width) + 2 * bx, ih + kSpaceAbove + t.height + 2 * by}},
        {"left-center", true, 0, 0, 1, 1, {30, 9}, {iw + kSpaceBeside + t.width + 2, std::max(ih, t.height) + 2}},
    };
    for (const Case& c : cases)
    {
        YSharedCaption caption = c.text ? MakeSharedCaption(YString("Gain"), 24) : YSharedCaption::Make();
        YCaption& edit = caption.Detach();
        if (c.icon >= 0)
            edit.SetIcon(c.icon);
        edit.SetArrangement(c.arrangement);
        if (c.borders >= 0)
            edit.SetBorders(c.borders, c.borders);
        edit.SetPlacement(static_cast<uint8_t>(c.placement));

        YBitmap target(YSize{140, 80});
        target.Fill(YColor(kBackground));
        CaptionDrawer drawer(&target, &m_font);
        const YSize size = caption->GetSize(caption, drawer);
        EXPECT_EQ(size.width, c.size.width) << c.name;
        EXPECT_EQ(size.height, c.size.height) << c.name;

        const YRect rect{10, 10, 10 + size.width + c.extra.width - 1, 10 + size.height + c.extra.height - 1};
        caption->Paint(caption, drawer, rect);
        WritePicture(target, c.name);

        // The placed rectangle: the measured size inside rect by the placement bits.
        const int32_t w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
        YRect placed = rect;
        if (c.placement != 5)
        {
            if ((c.placement & 2) != 0)
                placed.left = placed.right - size.width + 1;
            else if ((c.placement & 1) == 0)
            {
                placed.left += (w - size.width) / 2;
                placed.right = placed.left + size.width - 1;
            }
            if ((c.placement & 8) != 0)
                placed.top = placed.bottom - size.height + 1;
            else if ((c.placement & 4) == 0)
            {
                placed.top += (h - size.height) / 2;
                placed.bottom = placed.top + size.height - 1;
            }
        }
        const int32_t b = c.borders >= 0 ? c.borders : bx, bv = c.borders >= 0 ? c.borders : by;
        const YRect content{placed.left + b, placed.top + bv, placed.right - b, placed.bottom - bv};

        // Where the arrangement puts the image, and the part the text gets.
        YRect imagePart = content, textPart = content;
        const int32_t spaceBeside = kSpaceBeside, spaceAbove = kSpaceAbove;
        if (c.icon >= 0 && c.text)
        {
            switch (c.arrangement)
            {
            case 0:
                textPart.right = content.right - spaceBeside - iw;
                imagePart.left = content.right - iw + 1;
                break;
            case 1:
                textPart.left = content.left + spaceBeside + iw;
                imagePart.right = content.left + iw - 1;
                break;
            case 2:
                textPart.bottom = content.bottom - spaceAbove - ih;
                imagePart.top = content.bottom - ih + 1;
                break;
            default:
                textPart.top = content.top + spaceAbove + ih;
                imagePart.bottom = content.top + ih - 1;
                break;
            }
        }
        // The icon is centred in its part at its own size.
        const int32_t pw = imagePart.right - imagePart.left + 1, ph = imagePart.bottom - imagePart.top + 1;
        const YRect icon{imagePart.left + (pw - iw) / 2, imagePart.top + (ph - ih) / 2,
                         imagePart.left + (pw - iw) / 2 + iw - 1, imagePart.top + (ph - ih) / 2 + ih - 1};

        const Painted p = Scan(target);
        EXPECT_TRUE(Inside(p.all, placed)) << c.name << " painted " << Text(p.all) << " placed " << Text(placed);
        if (c.icon >= 0)
            EXPECT_EQ(Text(p.shape), Text(icon)) << c.name;
        else
            EXPECT_TRUE(p.shape.IsEmpty()) << c.name;
        if (c.text)
        {
            ASSERT_FALSE(p.text.IsEmpty()) << c.name;
            EXPECT_TRUE(Inside(p.text, textPart)) << c.name << " text " << Text(p.text) << " part " << Text(textPart);
            // One line, centred vertically and left-aligned: the ink starts near the part's left
            // edge and its middle is near the part's middle.
            EXPECT_LE(p.text.left - textPart.left, 2) << c.name;
            const int32_t inkMiddle = (p.text.top + p.text.bottom) / 2, partMiddle = (textPart.top + textPart.bottom) / 2;
            EXPECT_LE(std::abs(inkMiddle - partMiddle), LineHeight() / 3) << c.name;
        }
        else
            EXPECT_TRUE(p.text.IsEmpty()) << c.name;
    }
}

TEST_F(YCaptionLayoutTest, CentredPlacementOfATwentyByTenCaption)
{
    // A caption measuring 20 x 10 with its borders in a 100 x 50 rectangle is placed at
    // (x1 + 40, y1 + 20) .. (x1 + 59, y1 + 29).
    YSharedCaption caption = MakeSharedIconCaption(1, 0);
    caption.Detach().SetBorders(0, 0);
    caption.Detach().SetPlacement(0);
    YBitmap target(YSize{120, 70});
    target.Fill(YColor(kBackground));
    CaptionDrawer drawer(&target, &m_font);
    EXPECT_EQ(caption->GetSize(caption, drawer).width, 20);
    EXPECT_EQ(caption->GetSize(caption, drawer).height, 10);
    caption->Paint(caption, drawer, YRect{5, 7, 104, 56});
    EXPECT_EQ(Text(Scan(target).shape), Text(YRect{45, 27, 64, 36}));

    // "left,top" uses the whole rectangle: the icon is centred in all of it.
    target.Fill(YColor(kBackground));
    caption->Paint(caption, drawer, YRect{5, 7, 104, 56}, 5);
    EXPECT_EQ(Text(Scan(target).shape), Text(YRect{45, 27, 64, 36}));
    // "left,center" keeps the right edge: the icon centred in the whole width, a 10-row band.
    target.Fill(YColor(kBackground));
    caption.Detach().SetImageAlignment(0x01);
    caption->Paint(caption, drawer, YRect{5, 7, 104, 56}, 1);
    EXPECT_EQ(Text(Scan(target).shape), Text(YRect{5, 27, 24, 36}));
}

TEST_F(YCaptionLayoutTest, TheMeasuresFollowTheRulesOfTextAndImage)
{
    YBitmap target(YSize{8, 8});
    CaptionDrawer drawer(&target, &m_font);
    const int32_t bx = kBorderX, by = kBorderY;

    // Nothing: (0, 2 by); the width gets no borders.
    const YSharedCaption nothing = YSharedCaption::Make();
    EXPECT_EQ(nothing->GetSize(nothing, drawer).width, 0);
    EXPECT_EQ(nothing->GetSize(nothing, drawer).height, 2 * by);

    // An empty text measures one line in GetSize but nothing in GetHeightForWidth.
    const YSharedCaption empty = MakeSharedCaption(YString(), 24);
    EXPECT_EQ(empty->GetSize(empty, drawer).width, 0);
    EXPECT_EQ(empty->GetSize(empty, drawer).height, LineHeight() + 2 * by);
    EXPECT_EQ(empty->GetHeightForWidth(empty, drawer, 100), 2 * by);

    // " # " measures as one blank.
    const YSharedCaption hashed = MakeSharedCaption(YString("Low # High"), 24);
    const YSharedCaption plain = MakeSharedCaption(YString("Low High"), 24);
    EXPECT_EQ(hashed->GetSize(hashed, drawer).width, plain->GetSize(plain, drawer).width);
    EXPECT_EQ(TextSize("Low High").width + 2 * bx, plain->GetSize(plain, drawer).width);

    // A single-line caption's minimal width is its whole text; a wrapping one's its longest word.
    const YSharedCaption single = MakeSharedCaption(YString("one two three"), 24);
    EXPECT_EQ(single->GetMinimalWidth(single, drawer), TextSize("one two three").width + 2 * bx);
    EXPECT_FALSE(single->CanWrap());
    const YSharedCaption wrapping = MakeSharedCaption(YString("one two three"), 8);
    EXPECT_EQ(wrapping->GetMinimalWidth(wrapping, drawer), TextSize("three").width + 2 * bx);
    EXPECT_TRUE(wrapping->CanWrap());
    // Wrapped at its minimal width it takes three lines, and the width for that height is the
    // minimal width again.
    const int32_t narrow = wrapping->GetMinimalWidth(wrapping, drawer);
    const int32_t tall = wrapping->GetHeightForWidth(wrapping, drawer, narrow);
    EXPECT_EQ(tall, 3 * LineHeight() + 2 * by);
    EXPECT_EQ(wrapping->GetWidthForHeight(wrapping, drawer, tall), narrow);
    EXPECT_EQ(wrapping->GetMinimalHeight(wrapping, drawer), LineHeight() + 2 * by);

    // Image above a one-line text with spacing 4 (above the style's 3): the height for a wide
    // width is text + 4 + image + 2 by, as GetSize says.
    YSharedCaption above = MakeSharedCaption(YString("Gain"), 24);
    above.Detach().SetIcon(0);
    above.Detach().SetArrangement(YCaption::kImageAbove);
    above.Detach().SetSpacing(4);
    const int32_t expected = TextSize("Gain").height + 4 + 9 + 2 * by;
    EXPECT_EQ(above->GetHeightForWidth(above, drawer, 500), expected);
    EXPECT_EQ(above->GetSize(above, drawer).height, expected);
    EXPECT_EQ(above->GetMinimalHeight(above, drawer), expected);
    EXPECT_EQ(above->GetMinimalWidth(above, drawer), std::max(12, TextSize("Gain").width) + 2 * bx);

    // Side by side the minimal width adds the image and the larger of the style's spacing and the
    // caption's.
    YSharedCaption beside = MakeSharedCaption(YString("Gain"), 24);
    beside.Detach().SetIcon(0);
    EXPECT_EQ(beside->GetMinimalWidth(beside, drawer), TextSize("Gain").width + 12 + kSpaceBeside + 2 * bx);
    int32_t used = 0;
    EXPECT_EQ(beside->GetHeightForWidth(beside, drawer, 300, &used), std::max(9, TextSize("Gain").height) + 2 * by);
    EXPECT_EQ(used, 12 + kSpaceBeside + TextSize("Gain").width + 2 * bx);
    EXPECT_EQ(beside->GetWidthForHeight(beside, drawer, 40), 12 + kSpaceBeside + TextSize("Gain").width + 2 * bx);
}

TEST_F(YCaptionLayoutTest, APaintCallbackMeasuresNothingAndIsStillPainted)
{
    YBitmap target(YSize{60, 40});
    target.Fill(YColor(kBackground));
    CaptionDrawer drawer(&target, &m_font);
    YSharedCaption caption = YSharedCaption::Make();
    YRect given;
    int32_t alpha = -1;
    caption.Detach().SetPaintCallback([&](const YSharedCaption&, YDrawer&, const YRect& rect, uint8_t a) {
        given = rect;
        alpha = a;
    });
    EXPECT_EQ(caption->GetSize(caption, drawer).width, 0);
    EXPECT_EQ(caption->GetSize(caption, drawer).height, 2 * kBorderY);
    EXPECT_EQ(caption->GetHeightForWidth(caption, drawer, 50), 0);
    EXPECT_EQ(caption->GetWidthForHeight(caption, drawer, 50), 0);
    EXPECT_EQ(caption->GetMinimalWidth(caption, drawer), 0);
    EXPECT_EQ(caption->GetMinimalHeight(caption, drawer), 0);
    caption->Paint(caption, drawer, YRect{2, 3, 41, 30}, -1, 128);
    EXPECT_EQ(Text(given), Text(YRect{2 + kBorderX, 3 + kBorderY, 41 - kBorderX, 30 - kBorderY}));
    // The text colour's alpha 255 with full opacity, then the paint alpha 128.
    EXPECT_EQ(alpha, (((255 + 1) * 255 >> 8) + 1) * 128 >> 8);
}

TEST_F(YCaptionLayoutTest, APaintOutsideTheClipPaintsNothingAndKeepsTheClip)
{
    YBitmap target(YSize{60, 40});
    target.Fill(YColor(kBackground));
    CaptionDrawer drawer(&target, &m_font);
    drawer.SetClipRect(YRect{0, 0, 19, 19});
    YSharedCaption caption = MakeSharedCaption(YString("Gain"), 24);
    caption.Detach().SetIcon(0);
    caption->Paint(caption, drawer, YRect{30, 25, 59, 39});
    EXPECT_TRUE(Scan(target).all.IsEmpty());
    YRect clip;
    drawer.GetClipRect(clip);
    EXPECT_EQ(Text(clip), Text(YRect{0, 0, 19, 19}));
    // Painting inside narrows the clip to the rectangle and gives it back.
    caption->Paint(caption, drawer, YRect{0, 0, 59, 39});
    EXPECT_TRUE(Inside(Scan(target).all, YRect{0, 0, 19, 19}));
    drawer.GetClipRect(clip);
    EXPECT_EQ(Text(clip), Text(YRect{0, 0, 19, 19}));
}

TEST_F(YCaptionLayoutTest, TheTextShadowAndTheOpacities)
{
    YBitmap target(YSize{80, 30});
    target.Fill(YColor(kBackground));
    CaptionDrawer drawer(&target, &m_font);
    drawer.textShadow = 255;
    YSharedCaption caption = MakeSharedCaption(YString("Gain"), 24);
    caption->Paint(caption, drawer, YRect{0, 0, 79, 29});
    WritePicture(target, "shadow");
    // The shadow is the text's inverse (white) one pixel right and down: some pixels are lighter
    // than the background, and the lightest lie below and right of the darkest.
    int32_t light = 0, dark = 0;
    for (int32_t i = 0; i < 80 * 30; ++i)
    {
        const uint32_t v = target.GetPixels()[i].Value() & 0xFFu;
        light += v > 0x80u;
        dark += v < 0x80u;
    }
    EXPECT_GT(light, 0);
    EXPECT_GT(dark, 0);

    // Opacity 0 draws nothing, neither the text nor its shadow; the image opacity dims the icon.
    target.Fill(YColor(kBackground));
    caption.Detach().SetTextOpacity(0);
    caption.Detach().SetIcon(0);
    caption.Detach().SetImageOpacity(127);
    caption->Paint(caption, drawer, YRect{0, 0, 79, 29});
    const Painted p = Scan(target);
    EXPECT_FALSE(p.all.IsEmpty());
    EXPECT_EQ(p.shape.IsEmpty(), true);
    // The icon's pixels: blue at alpha ((255 + 1) x 127) >> 8 = 127 over grey.
    const YColor mixed = target.GetPixels()[15 * 80 + 4 + 6];
    EXPECT_NEAR(mixed.Value() & 0xFFu, 0x80 + (0xFF - 0x80) * 127 / 255, 2);
    EXPECT_NEAR((mixed.Value() >> 16) & 0xFFu, 0x80 - 0x80 * 127 / 255, 2);
}

TEST_F(YCaptionLayoutTest, StyledTextMeasuresByItsBlocksAndPaintsInsideThem)
{
    YBitmap target(YSize{160, 60});
    target.Fill(YColor(kBackground));
    CaptionDrawer drawer(&target, &m_font);
    YSharedCaption caption = YSharedCaption::Make();
    caption.Detach().SetStml(YString("<p>first line</p><p>second</p>"));
    caption.Detach().SetBorders(0, 0);
    const YSize size = caption->GetSize(caption, drawer);
    EXPECT_EQ(size.height, 2 * LineHeight());
    EXPECT_EQ(size.width, TextSize("first line").width);
    EXPECT_EQ(caption->GetMinimalWidth(caption, drawer), TextSize("second").width);
    EXPECT_TRUE(caption->CanWrap());
    caption->Paint(caption, drawer, YRect{10, 10, 10 + size.width - 1, 10 + size.height - 1});
    WritePicture(target, "stml");
    const Painted p = Scan(target);
    ASSERT_FALSE(p.all.IsEmpty());
    EXPECT_TRUE(Inside(p.all, YRect{10, 10, 10 + size.width - 1, 10 + size.height - 1})) << Text(p.all);
    // Two lines of ink.
    EXPECT_GT(p.all.bottom - p.all.top, LineHeight());
}

TEST_F(YCaptionLayoutTest, PaintImageTintsMasksAndDimsBitmapsByTheShapeAlpha)
{
    YBitmap target(YSize{40, 20});
    target.Fill(YColor(kBackground));
    CaptionDrawer drawer(&target, &m_font);
    YCaption caption;
    YBitmap picture(YSize{1, 1});
    picture.Fill(YColor(0xFFFF0000u));
    YCaptionImage image;
    image.bitmap = &picture;
    // A one-pixel bitmap draws one pixel, right and bottom aligned.
    caption.PaintImage(drawer, YRect{0, 0, 9, 9}, image, 0x02 | 0x10, 255, 1);
    EXPECT_EQ(Text(Scan(target).all), Text(YRect{9, 9, 9, 9}));
    EXPECT_EQ(target.GetPixels()[9 * 40 + 9].Value(), 0xFFFF0000u);

    YAlphaMask mask;
    mask.Create(YSize{3, 2});
    mask.Fill(255);
    image = YCaptionImage{};
    image.mask = &mask;
    caption.SetImageColorIndex(-1);
    caption.SetExplicitColor(YColor(0xFF00FF00u));
    caption.PaintImage(drawer, YRect{20, 0, 39, 19}, image, 0x01 | 0x08, 255, 1);
    EXPECT_EQ(target.GetPixels()[0 * 40 + 20].Value(), 0xFF00FF00u);
    EXPECT_EQ(target.GetPixels()[1 * 40 + 22].Value(), 0xFF00FF00u);
    EXPECT_EQ(target.GetPixels()[2 * 40 + 22].Value(), kBackground);
}

TEST_F(YCaptionLayoutTest, RectanglesAtTheEndsOfTheCoordinateRangeStayInside)
{
    YBitmap target(YSize{40, 20});
    target.Fill(YColor(kBackground));
    CaptionDrawer drawer(&target, &m_font);
    YSharedCaption caption = MakeSharedCaption(YString("Gain # Level"), 8);
    caption.Detach().SetIcon(0);
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    const YRect rects[] = {{lo, lo, hi, hi}, {lo, 0, 39, 19}, {0, 0, hi, 19}, {hi - 3, 0, hi, 19}, {lo, lo, lo + 5, lo + 5}};
    for (const YRect& rect : rects)
        for (int32_t placement : {-1, 0, 5, 10})
            caption->Paint(caption, drawer, rect, placement);
    // Painted only where the drawer's target is; the clip came back.
    YRect clip;
    drawer.GetClipRect(clip);
    EXPECT_EQ(Text(clip), Text(YRect{0, 0, 39, 19}));
    // Negative borders widen the content but the paint stays inside the rectangle.
    target.Fill(YColor(kBackground));
    caption.Detach().SetBorders(-30, -30);
    caption->Paint(caption, drawer, YRect{10, 5, 29, 14});
    EXPECT_TRUE(Inside(Scan(target).all, YRect{10, 5, 29, 14})) << Text(Scan(target).all);
}

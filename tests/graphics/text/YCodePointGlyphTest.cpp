#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YGlyph.h"
#include "graphics/text/YTextLayout.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/support/YTestPng.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

// Characters outside the Basic Multilingual Plane (emoji, letters of the supplementary planes) and
// CJK letters: glyphs looked up by whole code point, a surrogate pair measured, laid out and drawn
// as one character. Expected glyphs and advances come from FreeType itself.

namespace
{
// Debian's fonts-droid-fallback: a face with the CJK letters (and a few letters above U+FFFF).
const std::filesystem::path kDroidFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

constexpr char32_t kGrinningFace = 0x1F600;    // an emoji, in DejaVu Sans
constexpr char32_t kDoubleStruckA = 0x1D538;   // a letter of the mathematical alphabets, in DejaVu Sans
constexpr char32_t kSun = 0x65E5;              // the CJK letter for sun and day, in Droid Sans Fallback
constexpr char32_t kDeseretLongI = 0x10400;    // a Deseret letter, in Droid Sans Fallback

YString Text(const std::u16string& units)
{
    return YString(std::u16string_view(units));
}

std::u16string Utf16(char32_t c)
{
    if (c <= 0xFFFF)
        return std::u16string(1, char16_t(c));
    return {char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

// FreeType's own rendering of one code point, loaded as the glyph cache loads it.
struct Reference
{
    FT_UInt index = 0;
    int32_t advance = 0; // whole pixels
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> coverage;
};

Reference Render(FT_Face face, char32_t c)
{
    Reference r;
    r.index = FT_Get_Char_Index(face, c);
    if (r.index == 0 || FT_Load_Glyph(face, r.index, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
        return r;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    r.advance = static_cast<int32_t>(face->glyph->advance.x / 64);
    r.left = face->glyph->bitmap_left;
    r.top = face->glyph->bitmap_top;
    r.width = static_cast<int32_t>(bitmap.width);
    r.rows = static_cast<int32_t>(bitmap.rows);
    for (uint32_t y = 0; y < bitmap.rows; ++y)
        for (uint32_t x = 0; x < bitmap.width; ++x)
            r.coverage.push_back(bitmap.buffer[y * bitmap.pitch + x]);
    return r;
}

class YCodePointGlyphTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(kDroidFallback)) << "fonts-droid-fallback is not installed";
        AddFont(kDroidFallback);
        m_dejaVu.Set(Description("DejaVu Sans Book", -16));
        m_cjk.Set(Description("Droid Sans Fallback", -16));
        ASSERT_NE(m_dejaVu.GetFace(), nullptr);
        ASSERT_NE(m_cjk.GetFace(), nullptr);
        m_dejaVuReference = OpenReference(kDejaVuFolder / "DejaVuSans.ttf");
        m_cjkReference = OpenReference(kDroidFallback);
        ASSERT_EQ(FT_Set_Pixel_Sizes(m_dejaVuReference, 0, 16), 0);
        ASSERT_EQ(FT_Set_Pixel_Sizes(m_cjkReference, 0, 16), 0);
    }
    void TearDown() override
    {
        FT_Done_Face(m_dejaVuReference);
        FT_Done_Face(m_cjkReference);
        m_dejaVu.Clear();
        m_cjk.Clear();
        FontTest::TearDown();
    }

    struct Case
    {
        const char* name;
        char32_t character;
        bool cjkFont;
    };
    static constexpr Case kCases[] = {
        {"an emoji", kGrinningFace, false},
        {"a letter above U+FFFF", kDoubleStruckA, false},
        {"a CJK letter", kSun, true},
        {"a Deseret letter", kDeseretLongI, true},
    };
    YFont& FontOf(const Case& k) { return k.cjkFont ? m_cjk : m_dejaVu; }
    FT_Face ReferenceOf(const Case& k) const { return k.cjkFont ? m_cjkReference : m_dejaVuReference; }
    int32_t Advance(char32_t c) const { return Render(m_dejaVuReference, c).advance; }

    static std::vector<YLayoutGlyph> Lay(const YFont& font, const std::u16string& text, const YRect& rect, uint8_t flags)
    {
        YPlainTextSource source(Text(text), &font);
        YTextLayout layout(rect, source, flags);
        std::vector<YLayoutGlyph> glyphs;
        YLayoutGlyph glyph;
        while (layout.NextGlyph(glyph))
            glyphs.push_back(glyph);
        return glyphs;
    }

    YFont m_dejaVu;
    YFont m_cjk;
    FT_Face m_dejaVuReference = nullptr;
    FT_Face m_cjkReference = nullptr;
};

// The glyph cache keys whole code points: each character is FreeType's glyph of that code point,
// and one above U+FFFF is not confused with the character of its low 16 bits.
TEST_F(YCodePointGlyphTest, GlyphsOfEveryPlaneAreFreeTypesGlyphs)
{
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.name);
        const Reference expected = Render(ReferenceOf(k), k.character);
        ASSERT_NE(expected.index, 0u) << "the test font lacks the character";
        ASSERT_FALSE(expected.coverage.empty());
        const YGlyph* glyph = FontOf(k).GetFace()->GetGlyph(k.character);
        EXPECT_EQ(glyph->glyphIndex, expected.index);
        EXPECT_EQ(glyph->advanceX / 64, expected.advance);
        ASSERT_NE(glyph->mask, nullptr);
        EXPECT_EQ(glyph->bitmapLeft, expected.left);
        EXPECT_EQ(glyph->bitmapTop, expected.top);
        ASSERT_EQ(glyph->mask->GetWidth(), expected.width);
        ASSERT_EQ(glyph->mask->GetHeight(), expected.rows);
        EXPECT_EQ(std::vector<uint8_t>(glyph->mask->GetMask(), glyph->mask->GetMask() + expected.coverage.size()),
                  expected.coverage);
        EXPECT_EQ(FontOf(k).GetFace()->GetGlyph(k.character), glyph);
        if (k.character > 0xFFFF)
        {
            EXPECT_NE(FontOf(k).GetFace()->GetGlyph(k.character & 0xFFFF), glyph);
        }
    }
}

// The measuring functions take a surrogate pair as one character and never end between its halves.
TEST_F(YCodePointGlyphTest, APairMeasuresAsOneCharacter)
{
    const std::u16string e = Utf16(kGrinningFace);
    const int32_t a = Advance(U'a'), b = Advance(U'b'), emoji = Advance(kGrinningFace);
    ASSERT_GT(emoji, 0);
    EXPECT_EQ(m_dejaVu.GetTextWidth(Text(u"a" + e + u"b")), a + emoji + b);
    EXPECT_EQ(m_dejaVu.GetTextWidth(Text(e + e)), 2 * emoji);
    struct Fit
    {
        const char* name;
        std::u16string text;
        int32_t maxWidth;
        int32_t fitting, fittingWidth; // GetFittingLength
        int32_t wrap, wrapWidth;       // GetWrapPosition
    };
    const Fit cases[] = {
        {"the pair does not fit", u"a" + e + u"b", a + emoji - 1, 1, a, 1, a},
        {"the pair fits", u"a" + e + u"b", a + emoji, 3, a + emoji, 3, a + emoji},
        {"everything fits", u"a" + e + u"b", a + emoji + b, 4, a + emoji + b, 4, a + emoji + b},
        {"the second pair does not fit", e + e, 2 * emoji - 1, 2, emoji, 2, emoji},
        {"a break after the blank", e + u" " + e, 2 * emoji, 3, emoji + Advance(U' '), 3, emoji},
    };
    for (const Fit& k : cases)
    {
        int32_t width = -1;
        EXPECT_EQ(m_dejaVu.GetFittingLength(Text(k.text), k.maxWidth, &width), k.fitting) << k.name;
        EXPECT_EQ(width, k.fittingWidth) << k.name;
        EXPECT_EQ(m_dejaVu.GetWrapPosition(Text(k.text), k.maxWidth, &width), k.wrap) << k.name;
        EXPECT_EQ(width, k.wrapWidth) << k.name;
    }
    EXPECT_EQ(YTextLayout::Measure(m_dejaVu, Text(u"a" + e + u"b\n" + e)),
              (YSize{a + emoji + b, 2 * m_dejaVu.GetFace()->lineHeight}));
}

// The layout hands out a pair as one glyph, wraps between characters only and justifies by
// characters, not by units.
TEST_F(YCodePointGlyphTest, TheLayoutHandsOutAPairAsOneGlyph)
{
    const std::u16string e = Utf16(kGrinningFace);
    const int32_t a = Advance(U'a'), emoji = Advance(kGrinningFace), space = Advance(U' ');
    const int32_t lineHeight = m_dejaVu.GetFace()->lineHeight;
    const YGlyph* glyph = m_dejaVu.GetFace()->GetGlyph(kGrinningFace);

    const std::vector<YLayoutGlyph> single = Lay(m_dejaVu, u"a" + e + u"a", YRect{0, 0, 199, 99}, TextSingleLine);
    ASSERT_EQ(single.size(), 3u);
    EXPECT_EQ(single[1].cell, (YRect{a, 0, a + emoji - 1, lineHeight - 1}));
    EXPECT_EQ(single[1].mask, glyph->mask.get());
    EXPECT_EQ(single[1].maskX, a + glyph->bitmapLeft);
    EXPECT_EQ(single[2].cell.left, a + emoji);

    // Three pairs in the width of two: the word is cut after the second pair.
    const std::vector<YLayoutGlyph> cut = Lay(m_dejaVu, e + e + e, YRect{0, 0, 2 * emoji - 1, 99}, 0);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[1].cell, (YRect{emoji, 0, 2 * emoji - 1, lineHeight - 1}));
    EXPECT_EQ(cut[2].cell, (YRect{0, lineHeight, emoji - 1, 2 * lineHeight - 1}));
    for (const YLayoutGlyph& g : cut)
        EXPECT_EQ(g.mask, glyph->mask.get());

    // Justified: the first line ends after the blank behind the third pair, six characters (nine
    // units); the spare width goes after each of them, the rest of the division to the blanks.
    const int32_t width = 4 * emoji + 3 * space - 1;
    const std::vector<YLayoutGlyph> justified =
        Lay(m_dejaVu, e + u" " + e + u" " + e + u" " + e, YRect{0, 0, width - 1, 999}, TextAlignJustify);
    ASSERT_EQ(justified.size(), 6u); // five shown on the first line, one on the second
    const int32_t spare = width - (3 * emoji + 2 * space);
    const int32_t extra = spare / 5;
    int32_t remainder = spare - extra * 5;
    int32_t spaces = 2;
    int32_t x = 0;
    for (size_t i = 0; i < 5; ++i)
    {
        int32_t advance = i % 2 == 0 ? emoji : space;
        if (i % 2 == 1)
        {
            const int32_t share = remainder / spaces;
            advance += share;
            remainder -= share;
            --spaces;
        }
        EXPECT_EQ(justified[i].cell.left, x) << "item " << i;
        EXPECT_EQ(justified[i].cell.right, x + advance - 1) << "item " << i;
        x += advance + extra;
    }
    EXPECT_EQ(justified[5].cell, (YRect{0, lineHeight, emoji - 1, 2 * lineHeight - 1}));
}

// Drawn into a bitmap, each character paints exactly the pixels FreeType's coverage of that code
// point gives, at the pen and baseline of the layout.
TEST_F(YCodePointGlyphTest, EmojiCjkAndOtherPlanesDrawTheirGlyphs)
{
    constexpr int32_t kCell = 40;
    const int32_t count = static_cast<int32_t>(std::size(kCases));
    YBitmap target(YSize{kCell * count, kCell});
    const YColor white = YColor::FromRGBA(255, 255, 255, 255);
    target.Fill(white);
    YDrawerToYBitmap drawer(&target);
    for (int32_t i = 0; i < count; ++i)
    {
        const Case& k = kCases[i];
        const YRect rect{i * kCell + 4, 4, i * kCell + kCell - 5, kCell - 5};
        drawer.AlignedTextOut(FontOf(k), rect, Text(Utf16(k.character)), TextSingleLine,
                              YColor::FromRGBA(0, 0, 0, 255), 1);
    }
    SaveTestPng(target, "glyphs-of-every-plane");
    for (int32_t i = 0; i < count; ++i)
    {
        const Case& k = kCases[i];
        SCOPED_TRACE(k.name);
        const Reference expected = Render(ReferenceOf(k), k.character);
        ASSERT_FALSE(expected.coverage.empty());
        const int32_t originX = i * kCell + 4 + expected.left;
        const int32_t originY = 4 + FontOf(k).GetFace()->ascent - expected.top;
        int32_t painted = 0;
        int32_t wrong = 0;
        for (int32_t y = 0; y < kCell; ++y)
            for (int32_t x = i * kCell; x < (i + 1) * kCell; ++x)
            {
                const int32_t gx = x - originX, gy = y - originY;
                const bool covered = gx >= 0 && gy >= 0 && gx < expected.width && gy < expected.rows &&
                                     expected.coverage[size_t(gy * expected.width + gx)] != 0;
                const bool changed = target.GetPixels()[x + y * target.GetWidth()] != white;
                painted += changed ? 1 : 0;
                wrong += changed != covered ? 1 : 0;
            }
        EXPECT_GT(painted, 20);
        EXPECT_EQ(wrong, 0);
    }
}
} // namespace

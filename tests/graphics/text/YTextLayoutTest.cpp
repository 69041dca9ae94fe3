#include "graphics/text/YTextLayout.h"

#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YGlyph.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A text source of characters in one font and inline objects, for the layout's object rules.
class ItemSource : public YTextSource
{
public:
    struct Item
    {
        char16_t ch;
        YSize object; // used when ch is 0
    };

    ItemSource(std::vector<Item> items, const YFont* font) : m_items(std::move(items)), m_font(font) {}

    bool IsEnd() override { return m_position >= static_cast<int32_t>(m_items.size()); }
    bool IsCharacter() override { return m_items[size_t(m_position)].ch != 0; }
    const YFont* NextCharacter(char32_t& ch) override
    {
        ch = m_items[size_t(m_position++)].ch;
        return m_font;
    }
    void NextObject(YSize& size) override { size = m_items[size_t(m_position++)].object; }
    void SetPosition(int32_t index) override { m_position = index; }

private:
    std::vector<Item> m_items;
    const YFont* m_font;
    int32_t m_position = 0;
};

class YTextLayoutTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        m_font.Set(Description("Roboto", 16));
        ASSERT_NE(m_font.GetFace(), nullptr);
    }

    int32_t Width(const char* text) const { return m_font.GetTextWidth(YString(text)); }
    int32_t Advance(char16_t c) const { return m_font.GetCharacterAdvance(c); }
    int32_t LineHeight() const { return m_font.GetFace()->lineHeight; }
    int32_t Ascent() const { return m_font.GetFace()->ascent; }

    // Every item the layout hands out.
    static std::vector<YLayoutGlyph> Glyphs(YTextLayout& layout)
    {
        std::vector<YLayoutGlyph> glyphs;
        YLayoutGlyph glyph;
        while (layout.NextGlyph(glyph))
            glyphs.push_back(glyph);
        return glyphs;
    }

    std::vector<YLayoutGlyph> Lay(const char* text, const YRect& rect, uint8_t flags)
    {
        YPlainTextSource source(YString(text), &m_font);
        YTextLayout layout(rect, source, flags);
        return Glyphs(layout);
    }

    // The cells expected for characters laid from (x, y) with no widening.
    std::vector<YRect> Cells(const char* text, int32_t x, int32_t y) const
    {
        std::vector<YRect> cells;
        for (const char* c = text; *c != 0; ++c)
        {
            const int32_t advance = Advance(char16_t(*c));
            cells.push_back(YRect{x, y, x + advance - 1, y + LineHeight() - 1});
            x += advance;
        }
        return cells;
    }

    static std::vector<YRect> CellsOf(const std::vector<YLayoutGlyph>& glyphs)
    {
        std::vector<YRect> cells;
        for (const YLayoutGlyph& g : glyphs)
            cells.push_back(g.cell);
        return cells;
    }

    static std::vector<YRect> Join(std::vector<YRect> a, const std::vector<YRect>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    YFont m_font;
};

TEST_F(YTextLayoutTest, GlyphsSitOnTheBaselineOfTheirLine)
{
    const YRect rect{10, 20, 409, 219};
    const std::vector<YLayoutGlyph> glyphs = Lay("Ag", rect, 0);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(CellsOf(glyphs), Cells("Ag", 10, 20));
    const YGlyph* a = m_font.GetFace()->GetGlyph('A');
    ASSERT_NE(glyphs[0].mask, nullptr);
    EXPECT_EQ(glyphs[0].mask, a->mask.get());
    EXPECT_EQ(glyphs[0].maskX, 10 + a->bitmapLeft);
    EXPECT_EQ(glyphs[0].maskY, 20 + Ascent() - a->bitmapTop);
    EXPECT_FALSE(glyphs[0].isObject);
    // A vertical shift raises the glyphs by that many pixels.
    m_font.SetVerticalShift(3);
    EXPECT_EQ(Lay("Ag", rect, 0)[0].maskY, 20 + Ascent() - a->bitmapTop - 3);
}

TEST_F(YTextLayoutTest, HorizontalAlignments)
{
    const int32_t width = Width("Hello");
    const YRect rect{0, 0, 99, 49};
    const int32_t spare = 100 - width;
    EXPECT_EQ(CellsOf(Lay("Hello", rect, TextAlignHCenter)), Cells("Hello", (spare + 1) >> 1, 0));
    EXPECT_EQ(CellsOf(Lay("Hello", rect, TextAlignRight)), Cells("Hello", spare, 0));
    // A line wider than the rectangle starts left of it when right-aligned or centred.
    const YRect narrow{50, 0, 59, 49};
    EXPECT_EQ(CellsOf(Lay("Hello", narrow, TextAlignRight | TextSingleLine)), Cells("Hello", 60 - width, 0));
    EXPECT_EQ(CellsOf(Lay("Hello", narrow, TextAlignHCenter | TextSingleLine)),
              Cells("Hello", 50 + ((10 - width + 1) >> 1), 0));
    // The last line of a justified text is not stretched.
    EXPECT_EQ(CellsOf(Lay("Hello", rect, TextAlignJustify)), Cells("Hello", 0, 0));
}

TEST_F(YTextLayoutTest, VerticalPlacement)
{
    const YRect rect{0, 100, 299, 199};
    const int32_t height = LineHeight();
    EXPECT_EQ(Lay("Hi", rect, TextAlignBottom)[0].cell.top, 100 + 100 - height);
    EXPECT_EQ(Lay("Hi", rect, TextAlignVCenter)[0].cell.top, 100 + (100 - height) / 2);
    EXPECT_EQ(Lay("Hi", rect, TextAlignVCenter | TextAlignBottom)[0].cell.top, 100 + (100 - height) / 2);
    // A block taller than the rectangle starts at its top.
    const YRect low{0, 100, 299, 100 + height / 2};
    EXPECT_EQ(Lay("Hi", low, TextAlignVCenter)[0].cell.top, 100);
    EXPECT_EQ(Lay("Hi", low, TextAlignBottom)[0].cell.top, 100);
}

TEST_F(YTextLayoutTest, WrappingAtBlanksAndInsideWords)
{
    const int32_t lineAdvance = LineHeight();
    // Two words that do not fit one line: the blank is not shown.
    const YRect rect{0, 0, Width("Hello wo") - 1, 999};
    EXPECT_EQ(CellsOf(Lay("Hello world", rect, 0)), Join(Cells("Hello", 0, 0), Cells("world", 0, lineAdvance)));
    // A word wider than the rectangle is cut at the last character that fits.
    const YRect cut{0, 0, Width("abc") + 1, 999};
    EXPECT_EQ(CellsOf(Lay("abcdef", cut, 0)), Join(Cells("abc", 0, 0), Cells("def", 0, lineAdvance)));
    // A first character wider than the rectangle: no line at all.
    YPlainTextSource wide(YString("Wide"), &m_font);
    YTextLayout none(YRect{0, 0, Advance('W') - 2, 999}, wide, 0);
    EXPECT_EQ(none.lineCount, 0);
    EXPECT_EQ(none.totalHeight, 0);
    EXPECT_TRUE(Glyphs(none).empty());
}

TEST_F(YTextLayoutTest, LineFeeds)
{
    const YRect rect{0, 0, 499, 499};
    EXPECT_EQ(CellsOf(Lay("ab\ncd", rect, 0)), Join(Cells("ab", 0, 0), Cells("cd", 0, LineHeight())));
    EXPECT_EQ(CellsOf(Lay("ab\ncd", rect, TextSingleLine)), Cells("ab", 0, 0));
    const YSize size = YTextLayout::Measure(m_font, YString("ab\ncde"));
    EXPECT_EQ(size, (YSize{Width("cde"), 2 * LineHeight()}));
}

TEST_F(YTextLayoutTest, EmptyText)
{
    YPlainTextSource empty(YString(""), &m_font);
    YTextLayout wrapped(YRect{0, 0, 99, 99}, empty, 0);
    EXPECT_EQ(wrapped.lineCount, 0);
    EXPECT_EQ(wrapped.totalHeight, 0);
    EXPECT_TRUE(Glyphs(wrapped).empty());
    YTextLayout single(YRect{0, 0, 99, 99}, empty, TextSingleLine);
    EXPECT_EQ(single.lineCount, 1);
    EXPECT_EQ(single.totalHeight, 0);
    EXPECT_TRUE(Glyphs(single).empty());
    EXPECT_EQ(YTextLayout::Measure(m_font, YString("")), (YSize{0, 0}));
}

TEST_F(YTextLayoutTest, JustifiedLinesShareTheirSpareWidth)
{
    // "aa bb cc" fits, "aa bb cc dd" does not: the first line ends after the blank behind "cc".
    const int32_t width = Width("aa bb cc d");
    const YRect rect{0, 0, width - 1, 999};
    const std::vector<YLayoutGlyph> glyphs = Lay("aa bb cc dd", rect, TextAlignJustify);
    ASSERT_EQ(glyphs.size(), 10u); // eight items of the first line, the blank after "cc" hidden
    const int32_t lineWidth = Width("aa bb cc");
    // Nine items are consumed (the hidden blank counts): extra after each of them, the rest of the
    // division to the two blanks, the first taking half.
    const int32_t spare = width - lineWidth;
    const int32_t extra = spare / 8;
    int32_t remainder = spare - extra * 8;
    int32_t spaces = 2;
    int32_t x = 0;
    const char* first = "aa bb cc";
    for (int i = 0; i < 8; ++i)
    {
        int32_t advance = Advance(char16_t(first[i]));
        if (first[i] == ' ')
        {
            const int32_t share = remainder / spaces;
            advance += share;
            remainder -= share;
            --spaces;
        }
        EXPECT_EQ(glyphs[size_t(i)].cell.left, x) << "item " << i;
        EXPECT_EQ(glyphs[size_t(i)].cell.right, x + advance - 1) << "item " << i;
        x += advance + extra;
    }
    // The paragraph's last line is not stretched.
    EXPECT_EQ(glyphs[8].cell, Cells("dd", 0, LineHeight())[0]);
    EXPECT_EQ(glyphs[9].cell, Cells("dd", 0, LineHeight())[1]);
}

TEST_F(YTextLayoutTest, LinesBelowTheRectangleAreNotHandedOut)
{
    const int32_t height = LineHeight();
    // Room for the tops of two lines: the second may reach below the bottom, the third is left out.
    const YRect rect{0, 0, 499, height + 1};
    YPlainTextSource source(YString("one\ntwo\nthree"), &m_font);
    YTextLayout layout(rect, source, 0);
    EXPECT_EQ(layout.lineCount, 3);
    EXPECT_EQ(CellsOf(Glyphs(layout)), Join(Cells("one", 0, 0), Cells("two", 0, height)));
}

TEST_F(YTextLayoutTest, VerticalSpaceSeparatesLines)
{
    m_font.SetVerticalSpace(4);
    YPlainTextSource source(YString("ab\ncd"), &m_font);
    YTextLayout layout(YRect{0, 0, 499, 499}, source, 0);
    EXPECT_EQ(layout.totalHeight, LineHeight() + 4 + LineHeight());
    EXPECT_EQ(CellsOf(Glyphs(layout)), Join(Cells("ab", 0, 0), Cells("cd", 0, LineHeight() + 4)));
}

TEST_F(YTextLayoutTest, InlineObjects)
{
    const int32_t tall = LineHeight() * 3;
    const std::vector<ItemSource::Item> items{{'a', {}}, {0, YSize{7, tall}}, {'b', {}}, {'\n', {}}, {'c', {}}};
    // Wrapped: the object raises the line's height but not its advance.
    ItemSource wrapped(items, &m_font);
    YTextLayout layout(YRect{0, 0, 499, 999}, wrapped, 0);
    const std::vector<YLayoutGlyph> glyphs = Glyphs(layout);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_TRUE(glyphs[1].isObject);
    EXPECT_EQ(glyphs[1].mask, nullptr);
    EXPECT_EQ(glyphs[1].cell, (YRect{Advance('a'), 0, Advance('a') + 6, tall - 1}));
    EXPECT_EQ(glyphs[2].cell.left, Advance('a') + 7);
    EXPECT_EQ(glyphs[3].cell.top, LineHeight());
    // Single line: the object raises both.
    ItemSource single(items, &m_font);
    YTextLayout one(YRect{0, 0, 499, 999}, single, TextSingleLine);
    EXPECT_EQ(one.lineHeight, tall);
    EXPECT_EQ(one.lineAdvance, tall);
    EXPECT_EQ(Glyphs(one).size(), 3u);
    // An object wider than an empty line takes the line's width.
    ItemSource wide({{0, YSize{900, 5}}, {'x', {}}}, &m_font);
    YTextLayout clipped(YRect{0, 0, 99, 999}, wide, 0);
    EXPECT_EQ(clipped.maxLineWidth, 100);
    EXPECT_EQ(clipped.lineCount, 2);
}

TEST_F(YTextLayoutTest, MeasuringWidths)
{
    YPlainTextSource source(YString("tiny enormous mid"), &m_font);
    EXPECT_EQ(source.GetWidestWordWidth(), Width("enormous"));
    EXPECT_EQ(source.GetMinimalWidth(0), Width("enormous"));
    EXPECT_EQ(source.GetMinimalWidth(TextSingleLine), Width("tiny enormous mid"));
    // A height that one line fits gives the unwrapped width; two lines' height a narrower one in
    // which the text takes two lines.
    EXPECT_EQ(source.GetWidthForHeight(LineHeight(), 0), Width("tiny enormous mid"));
    const int32_t twoLines = source.GetWidthForHeight(2 * LineHeight(), 0);
    EXPECT_LT(twoLines, Width("tiny enormous mid"));
    int32_t widest = 0;
    EXPECT_EQ(YTextLayout::MeasureHeight(source, twoLines, &widest, 0), 2 * LineHeight());
    EXPECT_EQ(widest, twoLines);
    // Upper-case fonts measure the capitals.
    m_font.SetUpperCase(true);
    EXPECT_EQ(source.GetWidestWordWidth(), m_font.GetTextWidth(YString("ENORMOUS")));
}
} // namespace

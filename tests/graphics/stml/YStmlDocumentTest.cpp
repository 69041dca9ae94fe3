#include "graphics/stml/YStmlDocument.h"

#include "foundation/core/YException.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/stml/YStmlCell.h"
#include "graphics/stml/YStmlHLine.h"
#include "graphics/stml/YStmlImage.h"
#include "graphics/stml/YStmlIndicator.h"
#include "graphics/stml/YStmlParagraph.h"
#include "graphics/stml/YStmlRectangle.h"
#include "graphics/stml/YStmlResolver.h"
#include "graphics/stml/YStmlRow.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YTextLayout.h"
#include "runtime/streams/YFileStream.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kIconMetric = 18; // the index of "MaxStdIconSizeX" among the style metrics

// The names a GUI would resolve: one metric.
class TestResolver : public YStmlResolver
{
public:
    int32_t FindMetric(YStringRef name) const override
    {
        return CompareNoCase(name, YString("MaxStdIconSizeX").Ref()) == 0 ? kIconMetric : -1;
    }
};

// The style the markup is painted in: fonts by index, five colours, one metric, square icons.
class StyleDrawer : public YDrawerToYBitmap
{
public:
    StyleDrawer(YBitmap* target, YFont* fonts) : YDrawerToYBitmap(target), m_fonts(fonts)
    {
        m_icon.Create(YSize{10, 10});
        m_icon.Fill(255);
    }
    YFont* GetStyleFont(int32_t index) override { return &m_fonts[index < 0 || index > 7 ? 0 : index]; }
    YColor* GetStyleColor(YColor& out, int32_t index) override
    {
        static const uint32_t colours[] = {0xFF202020u, 0xFF808080u, 0xFFFF0000u, 0xFF00C000u, 0xFF0000FFu};
        out = YColor(colours[index < 0 || index > 4 ? 0 : index]);
        return &out;
    }
    int32_t GetStyleMetric(int32_t index) override { return index == kIconMetric ? 20 : 0; }
    // Every standard icon is a filled square.
    YAlphaMask* GetStyleIcon(int32_t index) override { return index >= 0 && index < 138 ? &m_icon : nullptr; }

private:
    YFont* m_fonts;
    YAlphaMask m_icon;
};

class YStmlDocumentTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        m_previous = YStmlResolver::Install(&m_resolver);
        const double sizes[] = {13, 13, 13, 10, 18, 16, 15, 14};
        for (int32_t i = 0; i < 8; ++i)
        {
            m_fonts[i].Set(Description(i == 2 ? "Roboto" : "Roboto", sizes[i], i == 1, i == 2));
            ASSERT_NE(m_fonts[i].GetFace(), nullptr);
        }
    }
    void TearDown() override
    {
        YStmlResolver::Install(m_previous);
        for (YFont& font : m_fonts)
            font.Clear();
        FontTest::TearDown();
    }

    // Lays the document out in target and paints it as a caption does.
    void PaintDocument(YStmlDocument& document, YBitmap& target)
    {
        StyleDrawer drawer(&target, m_fonts);
        YStmlPaintContext ctx{&document, &drawer, 0, YColor(0xFF202020u)};
        const YRect rect{0, 0, target.GetWidth() - 1, target.GetHeight() - 1};
        document.Layout(ctx, YSize{target.GetWidth(), target.GetHeight()});
        YRect background = rect;
        const bool s = document.PaintBackground(ctx, background, false, 0, 255);
        int32_t y = 0;
        for (int32_t i = 0; i < document.children.Count(); ++i)
        {
            YStmlElement& child = *document.children[i];
            child.Paint(ctx, YRect{0, y, rect.right, y + child.layoutHeight - 1}, s);
            y += child.layoutHeight;
        }
    }

    void WritePng(YBitmap& bitmap, const char* name)
    {
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test-artefacts" / "graphics";
        std::filesystem::create_directories(folder);
        YFileStream file(YString((folder / name).string().c_str()), YFileStream::kWrite | YFileStream::kCreate);
        bitmap.WritePNG(file);
        file.Close();
    }

    // The height of a text in one font wrapped at width, through a plain source.
    int32_t PlainHeight(const char* text, int32_t font, int32_t width, int32_t* widest = nullptr)
    {
        YPlainTextSource source{YString(text), &m_fonts[font]};
        int32_t w = 0;
        const int32_t h = YTextLayout::MeasureHeight(source, width, &w, 0);
        if (widest != nullptr)
            *widest = w;
        return h;
    }

    TestResolver m_resolver;
    const YStmlResolver* m_previous = nullptr;
    YFont m_fonts[8];
};

std::string RunText(const YStmlRun& run)
{
    return Utf8(run.text);
}

YStmlParagraph& ParagraphAt(YStmlContainer& container, int32_t index)
{
    return dynamic_cast<YStmlParagraph&>(*container.children[index]);
}

TEST_F(YStmlDocumentTest, StyleTagsSplitRunsAndPopBackToTheBase)
{
    YStmlDocument document;
    document.Parse(YString("  <b>bold</b>   plain\n text </b><cred>red</cred>"));
    ASSERT_EQ(document.children.Count(), 1);
    YStmlParagraph& p = ParagraphAt(document, 0);
    ASSERT_EQ(p.runs.Count(), 4);
    EXPECT_EQ(RunText(*p.runs[0]), "bold");
    EXPECT_EQ(p.runs[0]->fontIndex, 1);
    EXPECT_EQ(RunText(*p.runs[1]), " plain text ");
    EXPECT_EQ(p.runs[1]->fontIndex, -1);
    EXPECT_EQ(RunText(*p.runs[2]), "red");
    EXPECT_EQ(p.runs[2]->colorIndex, 2);
    EXPECT_EQ(p.runs[3]->colorIndex, -1);
}

TEST_F(YStmlDocumentTest, ParagraphTagsAlignmentAndBlankLines)
{
    YStmlDocument document;
    document.Parse(YString("<center>Title</center>more<p/>after"));
    ASSERT_EQ(document.children.Count(), 4);
    EXPECT_EQ(ParagraphAt(document, 0).flags, TextAlignHCenter);
    EXPECT_EQ(ParagraphAt(document, 1).flags, TextAlignHCenter);
    EXPECT_EQ(RunText(*ParagraphAt(document, 2).runs[0]), "");
    EXPECT_EQ(RunText(*ParagraphAt(document, 3).runs[0]), "after");
}

TEST_F(YStmlDocumentTest, HelpTagSetsExpandAndCloseInReverse)
{
    YStmlDocument document;
    document.ParseHelp(YString("<name>Random</name> rest <reference>see</reference> end"));
    YStmlParagraph& p = ParagraphAt(document, 0);
    ASSERT_GE(p.runs.Count(), 4);
    EXPECT_EQ(RunText(*p.runs[0]), "Random");
    EXPECT_EQ(p.runs[0]->fontIndex, 4);
    EXPECT_EQ(p.runs[0]->colorIndex, 2);
    EXPECT_EQ(RunText(*p.runs[1]), " rest ");
    EXPECT_EQ(p.runs[1]->fontIndex, -1);
    EXPECT_EQ(p.runs[1]->colorIndex, -1);
    EXPECT_EQ(RunText(*p.runs[2]), "see");
    EXPECT_EQ(p.runs[2]->fontIndex, 2);
    EXPECT_EQ(p.runs[2]->colorIndex, 2);
    EXPECT_EQ(p.runs[p.runs.Count() - 1]->fontIndex, -1);
    EXPECT_EQ(p.runs[p.runs.Count() - 1]->colorIndex, -1);
}

// A tag set that names itself, directly or through another, is refused with a clear message
// instead of expanding until the stack runs out; what was built before stays.
TEST_F(YStmlDocumentTest, ReentrantTagSetsAreRefused)
{
    const char* cases[] = {"before<tagset name=x><b><x></tagset><x>after",
                           "before<tagset name=a><q></tagset><tagset name=q><a></tagset><a>after",
                           "before<tagset name=a><a/></tagset><a/>"};
    for (const char* markup : cases)
    {
        YStmlDocument document;
        try
        {
            document.Parse(YString(markup));
            ADD_FAILURE() << markup;
        }
        catch (const YException& e)
        {
            EXPECT_NE(MessageOf(e).find("names itself"), std::string::npos) << MessageOf(e);
        }
        ASSERT_GE(document.children.Count(), 1) << markup;
        EXPECT_EQ(RunText(*ParagraphAt(document, 0).runs[0]), "before");
    }
    // Sets that fan out stop at the expansion budget rather than running for ages.
    std::string fan;
    for (int level = 0; level < 12; ++level)
        fan += "<tagset name=t" + std::to_string(level) + ">" + std::string(8, ' ') +
               (level == 0 ? std::string("<b></b>") : "<t" + std::to_string(level - 1) + "><t" +
                                                          std::to_string(level - 1) + "><t" + std::to_string(level - 1) + ">") +
               "</tagset>";
    fan += "<t11>";
    YStmlDocument document;
    EXPECT_THROW(document.Parse(YString(fan.c_str())), YException);
}

// Names that code puts into markup show as written and add no tags.
TEST_F(YStmlDocumentTest, EscapedNamesStayText)
{
    const char* names[] = {"<b>bold</b>", "a & b", "\"quoted\" 'x'", "</tr><td>", "<tagset name=b>"};
    for (const char* name : names)
    {
        YString markup("<cred>");
        markup.Append(YStmlDocument::Escape(YString(name)).Ref());
        markup.Append(YString("</cred>").Ref());
        YStmlDocument document;
        document.Parse(markup);
        ASSERT_EQ(document.children.Count(), 1) << name;
        YStmlParagraph& p = ParagraphAt(document, 0);
        EXPECT_EQ(RunText(*p.runs[0]), name);
        EXPECT_EQ(p.runs[0]->colorIndex, 2);
        EXPECT_TRUE(document.TagSets().empty());
    }
}

// Malformed markup ends in a tree or a YException, never a crash.
TEST_F(YStmlDocumentTest, MalformedMarkupHasADefinedResult)
{
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<tr><td>";
    deep += "x";
    const std::string cases[] = {"<b>unclosed <i>tags", "<unknown a=1>text</unknown>", "</tr></td></li></b>",
                                 "<td>cell outside</td><img icon=nothing>",
                                 "<hline size=99999999999 hspace=4000000000 vspace=-5><rectangle width=99999999999%>",
                                 "<tr height=100% padding=32767 border=-32768 cellspaces=32767><td width=300%>a</td><td>b</td></tr>",
                                 deep, "<c><c color=1><alpha value=-7>t</alpha></c></c></c>",
                                 "<indicator min=1e308 max=-1e308 value=nan>", "<p <b>"};
    for (const std::string& markup : cases)
    {
        YStmlDocument document;
        try
        {
            document.Parse(YString(markup.c_str()));
        }
        catch (const YException&)
        {
        }
        YBitmap target(YSize{120, 60});
        PaintDocument(document, target);
        YStmlDocument copy(document);
        std::unique_ptr<YStmlElement> clone(document.Clone());
        PaintDocument(copy, target);
    }
}

// Row widths: fixed, automatic and shared cells, computed from the row rules.
TEST_F(YStmlDocumentTest, RowsShareTheirWidth)
{
    struct Case
    {
        const char* markup;
        int32_t width;
        std::vector<int32_t> widths;
    };
    const Case cases[] = {
        // base = 200 - 1 x 4 = 196; 50 % each.
        {"<tr cellspaces=4><td>a</td><td>b</td></tr>", 200, {98, 98}},
        // Three open cells: 33, 33, 34 percent of 200 - 2 x 3 = 194.
        {"<tr cellspaces=3><td>a</td><td>b</td><td>c</td></tr>", 200, {64, 64, 65}},
        // 100 percent taken: the open cell gets 0.
        {"<tr><td width=100%>a</td><td>b</td></tr>", 150, {150, 0}},
        // A fixed cell of 30 pixels and padding 2: 34; the rest 300 - 34 - 2 x 5 (row padding) = 256.
        {"<tr padding=5><td width=30>a</td><td>b</td></tr>", 300, {34, 256}},
        // A metric width: 20 + 2 x 3.
        {"<tr><td width=MaxStdIconSizeX padding=3>a</td><td>b</td></tr>", 100, {26, 74}},
    };
    for (const Case& c : cases)
    {
        YStmlDocument document;
        document.Parse(YString(c.markup));
        ASSERT_EQ(document.children.Count(), 1) << c.markup;
        auto& row = dynamic_cast<YStmlRow&>(*document.children[0]);
        YBitmap target(YSize{c.width, 40});
        StyleDrawer drawer(&target, m_fonts);
        YStmlPaintContext ctx{&document, &drawer, 0, YColor(0xFF202020u)};
        row.Layout(ctx, YSize{c.width, 40});
        ASSERT_EQ(row.children.Count(), int32_t(c.widths.size())) << c.markup;
        for (size_t k = 0; k < c.widths.size(); ++k)
            EXPECT_EQ(row.Cell(int32_t(k)).computedWidth, c.widths[k]) << c.markup << " cell " << k;
    }
}

// A menu row lays out to the offered height, its icon cell as wide as the icon metric plus
// padding, its text cell as wide as its widest line plus twice padding and border.
TEST_F(YStmlDocumentTest, MenuRowLayout)
{
    YString markup("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                   "padding=3><center><img icon=randomize align=center valign=center></center></td><td valign=center "
                   "autosize=1><left><b>");
    markup.Append(YStmlDocument::Escape(YString("Load <preset>")).Ref());
    markup.Append(YString("</b><p><alpha value=128>Ctrl+L</td></tr>").Ref());
    YStmlDocument document;
    document.Parse(markup);
    auto& row = dynamic_cast<YStmlRow&>(*document.children[0]);
    YBitmap target(YSize{240, 40});
    StyleDrawer drawer(&target, m_fonts);
    YStmlPaintContext ctx{&document, &drawer, 0, YColor(0xFF202020u)};
    EXPECT_EQ(row.Layout(ctx, YSize{240, 40}), 40);
    EXPECT_EQ(row.Cell(0).computedWidth, 20 + 2 * 3);
    const int32_t widest = std::max(m_fonts[1].GetTextWidth(YString("Load <preset>")),
                                    m_fonts[0].GetTextWidth(YString("Ctrl+L")));
    EXPECT_EQ(row.Cell(1).computedWidth, widest + 2 * 2 + 2 * 2);
    // The text cell stacks two lines, each of its font's height, inside its padding.
    EXPECT_EQ(row.Cell(1).layoutHeight,
              m_fonts[1].GetFace()->lineHeight + m_fonts[0].GetFace()->lineHeight + 2 * 2);
}

// Paragraph line breaks follow the text layout over the same words.
TEST_F(YStmlDocumentTest, ParagraphsBreakLikeTheTextLayout)
{
    const char* text = "A dialog message that is long enough to wrap over several lines.";
    for (int32_t width : {60, 120, 200, 1000})
    {
        YStmlDocument document;
        document.Parse(YString(text));
        YBitmap target(YSize{width, 10});
        StyleDrawer drawer(&target, m_fonts);
        YStmlPaintContext ctx{&document, &drawer, 0, YColor(0xFF202020u)};
        int32_t widest = 0;
        const int32_t expected = PlainHeight(text, 0, width, &widest);
        EXPECT_EQ(document.Layout(ctx, YSize{width, 100000}), expected) << width;
        int32_t needed = 0;
        EXPECT_EQ(document.MeasureHeight(ctx, width, needed), expected);
        EXPECT_EQ(needed, widest);
        EXPECT_EQ(expected % m_fonts[0].GetFace()->lineHeight, 0);
    }
    // An empty paragraph is one line of its font.
    YStmlDocument blank;
    blank.Parse(YString("<p><p>"));
    YBitmap target(YSize{50, 10});
    StyleDrawer drawer(&target, m_fonts);
    YStmlPaintContext ctx{&blank, &drawer, 0, YColor(0xFF202020u)};
    EXPECT_EQ(blank.children.Count(), 2);
    EXPECT_EQ(blank.Layout(ctx, YSize{50, 1000}), 2 * m_fonts[0].GetFace()->lineHeight);
}

// A character above U+FFFF in the markup is one character of its run: measured by its glyph and
// never split by wrapping.
TEST_F(YStmlDocumentTest, PairsInTheMarkupAreWholeCharacters)
{
    m_fonts[0].Set(Description("DejaVu Sans Book", 13));
    const int32_t emoji = m_fonts[0].GetCharacterAdvance(U'\U0001F600');
    ASSERT_GT(emoji, 0);
    const YString text(std::u16string_view(u"\U0001F600\U0001F600\U0001F600"));
    YStmlDocument document;
    document.Parse(text);
    YBitmap target(YSize{10, 10});
    StyleDrawer drawer(&target, m_fonts);
    YStmlPaintContext ctx{&document, &drawer, 0, YColor(0xFF202020u)};
    const int32_t lineHeight = m_fonts[0].GetFace()->lineHeight;
    int32_t needed = 0;
    EXPECT_EQ(document.MeasureHeight(ctx, 1000, needed), lineHeight);
    EXPECT_EQ(needed, 3 * emoji);
    // In the width of two the third goes to a second line.
    EXPECT_EQ(document.MeasureHeight(ctx, 2 * emoji, needed), 2 * lineHeight);
    EXPECT_EQ(needed, 2 * emoji);
}

// Boxes paint where the box rules place them.
TEST_F(YStmlDocumentTest, BoxesPaintTheirPixels)
{
    YStmlDocument document;
    document.Parse(YString("<rectangle width=50% height=10 align=center color=FFFF0000>"
                           "<hline size=2 hspace=6 vspace=3 color=blue alpha=255>"
                           "<indicator width=100% height=10 min=0 max=1 value=0.75 middle=0.25 color=FF00FF00>"
                           "<indicator width=100% height=10 min=3 max=3 value=3 color=FF00FF00>"));
    ASSERT_EQ(document.children.Count(), 4);
    YBitmap target(YSize{201, 40});
    target.Fill(YColor(0xFFFFFFFFu));
    PaintDocument(document, target);
    const auto at = [&](int32_t x, int32_t y) { return target.GetPixels()[x + y * 201].Value() & 0x00FFFFFFu; };
    // Rectangle: 50 x 201 / 100 = 100 wide from (0 + 200 - 100 + 1) / 2 = 50.
    EXPECT_EQ(at(49, 5), 0xFFFFFFu);
    EXPECT_EQ(at(50, 5), 0xFF0000u);
    EXPECT_EQ(at(149, 5), 0xFF0000u);
    EXPECT_EQ(at(150, 5), 0xFFFFFFu);
    // Rule: rows 10 .. 17, the bar of 2 rows centred: top (10 + 17 - 2 + 1) / 2 = 13, from x 6 to 194.
    EXPECT_EQ(at(100, 13), 0x0000FFu);
    EXPECT_EQ(at(100, 14), 0x0000FFu);
    EXPECT_EQ(at(100, 12), 0xFFFFFFu);
    EXPECT_EQ(at(5, 13), 0xFFFFFFu);
    EXPECT_EQ(at(6, 13), 0x0000FFu);
    // Indicator in rows 18 .. 27: bar from pos(0.25) = 50 to pos(0.75) = 150, its black border
    // one pixel inside the box.
    EXPECT_EQ(at(0, 19), 0xFFFFFFu);
    EXPECT_EQ(at(1, 19), 0x000000u);
    EXPECT_EQ(at(2, 20), 0xFFFFFFu);
    EXPECT_EQ(at(100, 24) & 0xFF00FFu, 0u);
    EXPECT_GE(at(100, 24) >> 8, 0xE0u);
    EXPECT_EQ(at(160, 24), 0xFFFFFFu);
    // An indicator whose maximum equals its minimum draws nothing.
    for (int32_t y = 28; y < 38; ++y)
        for (int32_t x = 0; x < 201; ++x)
            ASSERT_EQ(at(x, y), 0xFFFFFFu) << x << "," << y;
}

// The explicit colour lends its hue, the style's text colour (grey 0x20 here) the brightness:
// opaque blue gives blue 0x20, black the grey itself, six digits (transparent) the text colour;
// "cred" uses style colour 2, and a run of the default colour follows the caption's.
TEST_F(YStmlDocumentTest, RunColoursFollowTheTextColour)
{
    YStmlDocument document;
    document.Parse(YString("<c color=FF0000FF>blue</c><c color=FF000000>black</c><cred>red</cred>"
                           "<c color=00FF00>six digits</c><alpha value=128>half</alpha>"));
    YStmlParagraph& p = ParagraphAt(document, 0);
    YBitmap target(YSize{10, 10});
    StyleDrawer drawer(&target, m_fonts);
    YStmlPaintContext ctx{&document, &drawer, 0, YColor(0xFF808080u)};
    YStmlRunCursor cursor(ctx, p);
    const uint32_t expected[] = {0xFF000020u, 0xFF202020u, 0xFFFF0000u, 0xFF202020u, 0x80808080u};
    int32_t offset = 0;
    int32_t k = 0;
    for (int32_t i = 0; i < p.runs.Count(); ++i)
    {
        if (p.runs[i]->text.IsEmpty())
            continue;
        cursor.SetPosition(offset);
        cursor.IsEnd();
        EXPECT_EQ(cursor.color.Value(), expected[k]) << RunText(*p.runs[i]);
        offset += p.runs[i]->text.Length();
        ++k;
    }
    EXPECT_EQ(k, 5);
}

// Inverse text: a box of the text colour with the glyphs in the contrast colour; inside a
// highlight the box is the complemented text colour and the glyphs keep their own colour.
TEST_F(YStmlDocumentTest, InverseRunsPaintBoxAndGlyphs)
{
    for (const bool selected : {false, true})
    {
        YStmlDocument document;
        document.Parse(YString("<ci>MW</ci>"));
        YBitmap target(YSize{60, 30});
        target.Fill(YColor(0xFF777777u));
        StyleDrawer drawer(&target, m_fonts);
        YStmlPaintContext ctx{&document, &drawer, 0, YColor(0xFF202020u)};
        document.Layout(ctx, YSize{60, 30});
        document.children[0]->Paint(ctx, YRect{0, 0, 59, 29}, selected);
        const uint32_t box = selected ? 0xDFDFDFu : 0x202020u;
        const uint32_t glyph = selected ? 0x202020u : 0xFFFFFFu;
        const int32_t width = m_fonts[0].GetTextWidth(YString("MW"));
        const int32_t lineHeight = m_fonts[0].GetFace()->lineHeight;
        int32_t glyphPixels = 0;
        for (int32_t y = 0; y < lineHeight; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                const uint32_t v = target.GetPixels()[x + y * 60].Value() & 0x00FFFFFFu;
                glyphPixels += v == glyph ? 1 : 0;
            }
        EXPECT_EQ(target.GetPixels()[0].Value() & 0x00FFFFFFu, box) << selected;
        EXPECT_GT(glyphPixels, 10) << selected;
        EXPECT_EQ(target.GetPixels()[width + 2].Value() & 0x00FFFFFFu, 0x777777u) << selected;
    }
}

// A cell with padding 3 and border 1 draws one outline in the text colour and keeps its content
// 4 pixels from every edge.
TEST_F(YStmlDocumentTest, CellBorderAndPadding)
{
    YStmlDocument document;
    document.Parse(YString("<tr><td padding=3 border=1><p fill=FFFF0000>x</td></tr>"));
    YBitmap target(YSize{60, 40});
    target.Fill(YColor(0xFFFFFFFFu));
    PaintDocument(document, target);
    const auto at = [&](int32_t x, int32_t y) { return target.GetPixels()[x + y * 60].Value() & 0x00FFFFFFu; };
    const int32_t lineHeight = m_fonts[0].GetFace()->lineHeight;
    EXPECT_EQ(document.children[0]->layoutHeight, lineHeight + 2 * 4);
    EXPECT_EQ(at(0, 0), 0x202020u);
    EXPECT_EQ(at(59, 5), 0x202020u);
    EXPECT_EQ(at(1, 1), 0xFFFFFFu);
    EXPECT_EQ(at(3, 4), 0xFFFFFFu);
    EXPECT_EQ(at(55, 4), 0xFF0000u);
    EXPECT_EQ(at(56, 4), 0xFFFFFFu);
    EXPECT_EQ(at(55, 3), 0xFFFFFFu);
}

// A help page and a menu, written as PNG for a person to look at; a few pixels are checked.
TEST_F(YStmlDocumentTest, HelpPageAndMenuPictures)
{
    YStmlDocument help;
    help.ParseHelp(YString(
        "<header1>Compressor</header1>The <name><img icon=randomize> Random</name> button generates a random "
        "setting, it does not change the <value>Output</value> level.<p>Press <shortcutnop>Ctrl+R</shortcutnop> to "
        "repeat. See <reference>Presets</reference>.<hline><li size=1>First point of a list</li><li>Second point, "
        "long enough to wrap onto a second line of the cell</li><p><ci>inverse</ci> and "
        "<c color=FF00FF00>green</c> text<indicator width=100% height=12 min=0 max=1 value=0.7 middle=0 "
        "color=FF2090FF>"));
    YBitmap page(YSize{320, 300});
    page.Fill(YColor(0xFFF0F0F0u));
    PaintDocument(help, page);
    WritePng(page, "stml-help-page.png");

    YBitmap menu(YSize{220, 20 * 6});
    menu.Fill(YColor(0xFFF0F0F0u));
    const char* items[][2] = {{"left", "Back"}, {"bullet1", "Load <preset>"}, {"randomize", "Randomize"},
                              {"bullet2", "Save & close"}, {"left", "Copy"}, {"bullet3", "Paste"}};
    for (int i = 0; i < 6; ++i)
    {
        YString markup("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                       "fillalpha=50 padding=3><center><img icon=");
        markup.Append(YString(items[i][0]).Ref());
        markup.Append(YString(" align=center valign=center></center></td><td valign=center autosize=1><left><b>").Ref());
        markup.Append(YStmlDocument::Escape(YString(items[i][1])).Ref());
        markup.Append(YString("</b></td></tr>").Ref());
        YStmlDocument row(true);
        row.Parse(markup);
        YBitmap line(YSize{220, 20});
        line.Fill(YColor(0xFFF0F0F0u));
        if (i == 2)
        {
            YRect all{0, 0, 219, 19};
            YDrawerToYBitmap(&line).FillRectangle(all, YColor(0xFF3060C0u), 1);
        }
        StyleDrawer drawer(&line, m_fonts);
        YStmlPaintContext ctx{&row, &drawer, 0, YColor(0xFF202020u)};
        row.Layout(ctx, YSize{220, 20});
        YRect all{0, 0, 219, 19};
        const bool s = row.PaintBackground(ctx, all, i == 2, 0, 255);
        row.children[0]->Paint(ctx, YRect{0, 0, 219, row.children[0]->layoutHeight - 1}, s);
        YDrawerToYBitmap(&menu).BitBlt(YRect{0, 20 * i, 219, 20 * i + 19}, line, YPoint{0, 0}, 255, 12);
    }
    WritePng(menu, "stml-menu.png");

    // The icon of the first row: a 10 x 10 mask centred in the 26-pixel icon cell, in the text colour.
    const auto at = [&](int32_t x, int32_t y) { return menu.GetPixels()[x + y * 220].Value() & 0x00FFFFFFu; };
    EXPECT_EQ(at(13, 10), 0x202020u);
    // The highlighted row's icon gets the contrast rule: the dark text colour turns white.
    EXPECT_EQ(at(13, 50), 0xFFFFFFu);
}
} // namespace

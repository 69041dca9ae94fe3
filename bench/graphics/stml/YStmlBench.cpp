/*
 * Times help text on its way from markup to layout, and the repeated layout and painting of menu
 * rows into a bitmap in memory. BenchStyle serves as the drawer and also supplies fonts and
 * colours, so a paint context needs just one object for all three.
 */
#include "graphics/stml/YStmlDocument.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Ties the font library's start and stop to a scope. Each benchmark declares it before its style,
// so that the reverse order of destruction frees the style's font while the library is still
// running.
struct Library
{
    Library() { YFont::StartLibrary(); }
    ~Library() { YFont::StopLibrary(); }
};

// A style of one 13-pixel font for every index, loaded from the system's Roboto.
class BenchStyle : public YDrawerToYBitmap
{
public:
    explicit BenchStyle(YBitmap* target) : YDrawerToYBitmap(target)
    {
        YFileStream file(YString::FromLiteral("C:/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"),
                         YFileStream::kRead);
        YMemoryStream bytes;
        CopyStream(file, bytes, INT64_MAX);
        // The copy leaves the position behind the last byte written; without the rewind the font
        // would be read from there.
        bytes.Seek(0, 0);
        m_font.LoadFromStream(bytes, false, false, -13, 0);
    }
    // The pointer is to a member, so it is valid only as long as this style lives.
    YFont* GetStyleFont(int32_t) override { return &m_font; }
    // Writes into the caller's colour and returns its address, so no storage is needed here.
    YColor* GetStyleColor(YColor& out, int32_t index) override
    {
        out = YColor(index == 2 ? 0xFFFF0000u : 0xFF202020u);
        return &out;
    }

private:
    YFont m_font;
};

// About 2 KB of help text: paragraphs with the help tag sets, a rule and a list.
std::string HelpText()
{
    std::string text = "<header1>Compressor</header1>";
    // The size is tested before each append, so the text ends at 2048 bytes or up to one piece
    // beyond.
    while (text.size() < 2048)
        text += "The <name>Threshold</name> control sets the level above which the <value>Ratio</value> applies; "
                "see <reference>Detector</reference>.<p><li>Attack and release follow the level.</li>";
    return text;
}

// Parsing and laying out a 2 KB help text at 400 pixels, glyphs cached.
void BM_ParseAndLayOutHelpText(benchmark::State& state)
{
    Library library;
    YBitmap target(YSize{400, 800});
    BenchStyle style(&target);
    const std::string text = HelpText();
    const YString markup(text.c_str());
    for (auto _ : state)
    {
        // A new document in each pass makes every parse start from nothing; its destruction is
        // timed too.
        YStmlDocument document;
        document.ParseHelp(markup);
        YStmlPaintContext ctx{&document, &style, 0, YColor(0xFF202020u)};
        // Nothing is painted here, so the layout height may go far beyond the 800 rows of the
        // target.
        benchmark::DoNotOptimize(document.Layout(ctx, YSize{400, 100000}));
    }
    // Counts the real length, since the text can run past 2048 bytes.
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ParseAndLayOutHelpText)->Unit(benchmark::kMicrosecond);

// Painting a menu of 20 rows (parsed once, laid out and painted per pass), 220 x 20 pixels each.
void BM_PaintMenuOf20Rows(benchmark::State& state)
{
    Library library;
    YBitmap target(YSize{220, 400});
    BenchStyle style(&target);
    YStmlDocument rows[20];
    for (int i = 0; i < 20; ++i)
    {
        std::string markup = "<tr padding=0 cellspaces=0 height=100%><td valign=center width=20 fillalpha=50 "
                             "padding=3><center></center></td><td valign=center autosize=1><left><b>Menu item " +
                             std::to_string(i) + "</b></td></tr>";
        rows[i].Parse(YString(markup.c_str()));
    }
    for (auto _ : state)
    {
        for (int i = 0; i < 20; ++i)
        {
            // The context points to one document, so each row needs its own.
            YStmlPaintContext ctx{&rows[i], &style, 0, YColor(0xFF202020u)};
            rows[i].Layout(ctx, YSize{220, 20});
            // Edges are inclusive: row i covers y from 20 * i to 20 * i + 19, so row 19 ends at
            // 399, the last line of the bitmap. The final argument is true for row 3 alone.
            rows[i].Paint(ctx, YRect{0, 20 * i, 219, 20 * i + 19}, i == 3);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_PaintMenuOf20Rows)->Unit(benchmark::kMicrosecond);
} // namespace

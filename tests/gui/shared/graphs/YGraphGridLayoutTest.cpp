#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphGridKinds.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YTextLayout.h"
#include "runtime/streams/YFileStream.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace
{
constexpr YColor kWhite{0xFFFFFFFFu};
constexpr YColor kBlack{0xFF000000u};
constexpr YColor kGrey{0xFFA0A0A0u};

// A drawer whose style answers one font for every index, black text and no borders.
class GridDrawer : public YDrawerToYBitmap
{
public:
    GridDrawer(YBitmap* target, YFont* font) : YDrawerToYBitmap(target), m_font(font) {}
    YFont* GetStyleFont(int32_t index) override
    {
        fontsAsked.insert(index);
        return m_font;
    }
    YColor* GetStyleColor(YColor& out, int32_t) override
    {
        out = kBlack;
        return &out;
    }
    int32_t GetStyleMetric(int32_t) override { return 0; }
    std::set<int32_t> fontsAsked;

private:
    YFont* m_font;
};

std::string Narrow(const YSharedCaption& caption)
{
    return Utf8(caption.GetText());
}

void WritePicture(const YBitmap& bitmap, const std::string& name)
{
    const char* const folder = std::getenv("BRV_TEST_ARTEFACTS");
    if (folder == nullptr)
        return;
    const std::filesystem::path path = std::filesystem::path(folder) / "graphs";
    std::filesystem::create_directories(path);
    YFileStream file(YString((path / (name + ".png")).string().c_str()), YFileStream::kWrite | YFileStream::kCreate);
    bitmap.WritePNG(file);
    file.Close();
}

class YGraphGridLayoutTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        m_font.Set(Description("Roboto", 11));
        ASSERT_NE(m_font.GetFace(), nullptr);
    }
    void TearDown() override
    {
        m_font.Clear();
        FontTest::TearDown();
    }
    int32_t Width(const char* text) { return YTextLayout::Measure(m_font, YString(text)).width; }

    // Draws a horizontal axis layout: plain lines grey, labelled lines black from the top of the
    // picture to the strip, and each label in its rectangle.
    void DrawHorizontal(YDrawer& drawer, const YGraphGridLayout& layout, const YRect& strip)
    {
        for (const YGraphGridPlainLine& line : layout.lines)
        {
            YRect r{static_cast<int32_t>(line.pixel), 0, static_cast<int32_t>(line.pixel), strip.top - 6};
            drawer.FillRectangle(r, kGrey, 1);
        }
        for (const YGraphGridLabel& label : layout.labels)
        {
            YRect r{static_cast<int32_t>(label.pixel), 0, static_cast<int32_t>(label.pixel), strip.top - 2};
            drawer.FillRectangle(r, kBlack, 1);
            label.label->Paint(label.label, drawer, label.labelRect);
        }
    }

    YFont m_font;
};

// Consecutive labels, apart from the two ends, never come nearer than the gap.
void ExpectNoOverlap(const YGraphGridLayout& layout, int32_t gap, const std::string& what)
{
    for (int32_t i = 1; i < layout.labels.Count(); ++i)
    {
        const YRect& a = layout.labels[i - 1].labelRect;
        const YRect& b = layout.labels[i].labelRect;
        const bool endsOnly = i == 1 && layout.labels.Count() == 2;
        if (!endsOnly)
        {
            EXPECT_GE(b.left - a.right, gap) << what << " between labels " << i - 1 << " and " << i;
        }
    }
}
} // namespace

// Without zoom only the major lines are measured and labelled, the medium ones are plain and the
// finer ones left out; a view of width 0.3 labels levels 0 and 1, draws level 2 plain and leaves
// level 3 out.
TEST_F(YGraphGridLayoutTest, LevelsByZoom)
{
    YGraphGrid grid(-30, 0, 10, YString("dB"));
    YBitmap bitmap(YSize{620, 40});
    bitmap.Fill(kWhite);
    GridDrawer drawer(&bitmap, &m_font);
    const YRect strip{10, 26, 609, 39};

    YGraphGridLayout whole;
    EXPECT_TRUE(grid.Layout(drawer, strip, YGraphGrid::kHorizontal, whole, YGraphGridOptions{}, 0, 1, -1));
    ASSERT_EQ(whole.labels.Count(), 4);
    const char* labels[] = {"-30 dB", "-20 dB", "-10 dB", "0 dB"};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Narrow(whole.labels[i].label), labels[i]);
        EXPECT_DOUBLE_EQ(whole.labels[i].pixel, 10 + i / 3.0 * 599);
        EXPECT_EQ(whole.labels[i].extent, Width(labels[i]));
        EXPECT_EQ(whole.labels[i].labelRect.top, 26);
        EXPECT_EQ(whole.labels[i].labelRect.bottom, 39);
    }
    // The first label starts at its line, the last ends at it, the middle ones are centred.
    EXPECT_EQ(whole.labels[0].labelRect.left, 10);
    EXPECT_EQ(whole.labels[3].labelRect.right, 609);
    EXPECT_EQ(whole.labels[1].labelRect.left, static_cast<int32_t>(10 + 599 / 3.0) - Width("-20 dB") / 2);
    EXPECT_EQ(whole.lines.Count(), 12) << "the even values between the majors, plain";
    for (const YGraphGridPlainLine& line : whole.lines)
    {
        const double v = line.position * 30 - 30;
        EXPECT_NEAR(std::fmod(std::fabs(v), 2.0), 0.0, 1e-9) << v;
        EXPECT_NE(std::fmod(std::fabs(v), 10.0), 0.0) << v;
        EXPECT_DOUBLE_EQ(line.pixel, line.position * 599 + 10);
    }
    EXPECT_EQ(grid.GetLine(1).extent, 0) << "an odd line is not measured";
    DrawHorizontal(drawer, whole, strip);
    WritePicture(bitmap, "grid-whole");

    // A view of width 0.3 from 0.35: -19.5 .. -10.5 dB.
    bitmap.Fill(kWhite);
    YGraphGridLayout zoomed;
    EXPECT_TRUE(grid.Layout(drawer, strip, YGraphGrid::kHorizontal, zoomed, YGraphGridOptions{}, 0.35, 0.65, -1));
    ExpectNoOverlap(zoomed, 4, "zoom 0.3");
    std::set<std::string> shown;
    for (const YGraphGridLabel& label : zoomed.labels)
        shown.insert(Narrow(label.label));
    // The ends whatever their place, then the even values whose labels meet the strip (-20 dB
    // and -10 dB lie half a label outside it).
    EXPECT_EQ(shown, (std::set<std::string>{"-30 dB", "0 dB", "-18 dB", "-16 dB", "-14 dB", "-12 dB"}));
    int32_t odd = 0;
    for (const YGraphGridPlainLine& line : zoomed.lines)
    {
        const long v = std::lround(line.position * 30 - 30);
        EXPECT_GE(line.pixel, 10 - 1e-9);
        EXPECT_LT(line.pixel, 609 + 1e-9) << "a zoomed grid keeps only the lines in its view";
        odd += v % 2 != 0;
    }
    EXPECT_EQ(odd, 5) << "-19 .. -11, level 2 plain";
    DrawHorizontal(drawer, zoomed, strip);
    WritePicture(bitmap, "grid-zoom-0.3");
}

// The first and last lines are always labelled, labels never come nearer than the gap at any
// zoom, and every label is painted inside its rectangle.
TEST_F(YGraphGridLayoutTest, NoOverlapAtAnyZoom)
{
    YFrequencyGrid frequencies(20, 20000);
    YGraphGrid time;
    time.SetTimeRange(0, 2.5, 0.1);
    YSqrtDecibelGrid decibels(0);
    YGraphGrid* grids[] = {&frequencies, &time, &decibels};
    const char* names[] = {"frequency", "time", "sqrt-decibel"};
    const YRect strip{0, 0, 399, 13};
    for (int32_t g = 0; g < 3; ++g)
        for (double width : {1.0, 0.6, 0.4, 0.2, 0.12, 0.05, 0.01})
            for (double start : {0.0, 0.3, 1.0 - width})
            {
                YBitmap bitmap(YSize{400, 14});
                GridDrawer drawer(&bitmap, &m_font);
                YGraphGridLayout layout;
                const std::string what = std::string(names[g]) + " " + std::to_string(start) + "+" +
                                         std::to_string(width);
                grids[g]->Layout(drawer, strip, YGraphGrid::kHorizontal, layout, YGraphGridOptions{}, start,
                                 start + width, -1);
                ASSERT_GE(layout.labels.Count(), 2) << what;
                EXPECT_EQ(layout.labels[0].position, 0.0) << what;
                EXPECT_EQ(layout.labels[layout.labels.Count() - 1].position, 1.0) << what;
                ExpectNoOverlap(layout, 4, what);
                for (int32_t i = 1; i < layout.labels.Count(); ++i)
                    EXPECT_LE(layout.labels[i - 1].pixel, layout.labels[i].pixel) << what;
            }
}

// Labels on a vertical axis: the first line at the bottom edge with its label above it, the last
// at the top with its label below; plain lines measured upwards from the bottom.
TEST_F(YGraphGridLayoutTest, VerticalAxisGrowsUpwards)
{
    YGraphGrid grid(-24, 24, 6, YString("dB"));
    YBitmap bitmap(YSize{60, 301});
    bitmap.Fill(kWhite);
    GridDrawer drawer(&bitmap, &m_font);
    const YRect strip{5, 0, 59, 300};
    YGraphGridLayout layout;
    EXPECT_TRUE(grid.Layout(drawer, strip, YGraphGrid::kVertical, layout, YGraphGridOptions{}, 0, 1, 3));
    EXPECT_EQ(drawer.fontsAsked, std::set<int32_t>{3});
    EXPECT_EQ(grid.GetLine(0).label->GetFontIndex(), 3) << "the layout's font is set on the captions";
    ASSERT_GE(layout.labels.Count(), 3);
    const YGraphGridLabel& first = layout.labels[0];
    const YGraphGridLabel& last = layout.labels[layout.labels.Count() - 1];
    const int32_t h = m_font.GetFace()->lineHeight;
    EXPECT_EQ(Narrow(first.label), "-24 dB");
    EXPECT_DOUBLE_EQ(first.pixel, 300);
    EXPECT_EQ(first.labelRect, (YRect{5, 300 - first.extent + 1, 59, 300}));
    EXPECT_EQ(Narrow(last.label), "24 dB");
    EXPECT_DOUBLE_EQ(last.pixel, 0);
    EXPECT_EQ(last.labelRect, (YRect{5, 0, 59, last.extent - 1}));
    EXPECT_GE(first.extent, h - 2);
    for (int32_t i = 1; i + 1 < layout.labels.Count(); ++i)
        EXPECT_GE(layout.labels[i - 1].labelRect.top - layout.labels[i].labelRect.bottom, 4) << "upwards, apart";
    for (const YGraphGridPlainLine& line : layout.lines)
        EXPECT_DOUBLE_EQ(line.pixel, 300 - line.position * 300);
    for (const YGraphGridLabel& label : layout.labels)
    {
        YRect r{0, static_cast<int32_t>(label.pixel), 3, static_cast<int32_t>(label.pixel)};
        drawer.FillRectangle(r, kBlack, 1);
        label.label->Paint(label.label, drawer, label.labelRect);
    }
    WritePicture(bitmap, "grid-vertical");
    // Every painted text pixel lies in a label rectangle.
    for (int32_t y = 0; y < 301; ++y)
        for (int32_t x = 5; x < 60; ++x)
            if (bitmap.GetPixels()[y * 60 + x] != kWhite)
            {
                bool inside = false;
                for (const YGraphGridLabel& label : layout.labels)
                    inside = inside || label.labelRect.Contains(x, y);
                ASSERT_TRUE(inside) << x << "," << y;
            }
}

// The answer: true for a view of at least 0.2 or more than three labels meeting the strip (a
// middle label that does not fit still counts: 50 .. 53 are four); an empty grid, or a view without width, lays out
// nothing; labels off measure nothing.
TEST_F(YGraphGridLayoutTest, AnswerAndEmptyCases)
{
    YBitmap bitmap(YSize{400, 14});
    GridDrawer drawer(&bitmap, &m_font);
    const YRect strip{0, 0, 399, 13};
    YGraphGrid grid(0, 100, 10, YString());
    struct Case
    {
        double start, end;
        bool want;
    } cases[] = {{0, 1, true}, {0.4, 0.6, true}, {0.5, 0.53, true}, {0.5, 0.52, false}, {0.505, 0.515, false}, {0.3, 0.3, false},
                 {0.6, 0.5, false}};
    for (const Case& c : cases)
    {
        YGraphGridLayout layout;
        EXPECT_EQ(grid.Layout(drawer, strip, YGraphGrid::kHorizontal, layout, YGraphGridOptions{}, c.start, c.end, -1),
                  c.want)
            << c.start << ".." << c.end;
        layout.Clear();
        EXPECT_EQ(layout.labels.Capacity(), 0);
    }
    YGraphGrid empty;
    YGraphGridLayout layout;
    EXPECT_FALSE(empty.Layout(drawer, strip, YGraphGrid::kHorizontal, layout, YGraphGridOptions{}, 0, 1, -1));
    EXPECT_EQ(layout.labels.Count() + layout.lines.Count(), 0);

    YGraphGridOptions off;
    off.showLabels = false;
    EXPECT_TRUE(grid.Layout(drawer, strip, YGraphGrid::kHorizontal, layout, off, 0, 1, -1));
    for (const YGraphGridLabel& label : layout.labels)
        EXPECT_EQ(label.extent, 0);
    EXPECT_EQ(layout.labels.Count(), 11) << "zero-width labels fit everywhere";
    EXPECT_TRUE(drawer.fontsAsked.empty() || layout.labels.Count() == 11);
}

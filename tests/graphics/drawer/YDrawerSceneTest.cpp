/*
 * Paints an editor-like picture through YDrawerToYBitmap, writes it as a PNG and then checks a few
 * pixels. The fixture's Panel and Knob draw the repeated pieces with the shared m_font, so the
 * font has to be set before either is called. Painting order matters throughout, as later shapes
 * cover earlier ones. The checked pixels are chosen at spots that no text or later line reaches,
 * so moving a shape can mean moving a check.
 */
#include "graphics/drawer/YColorSource.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "runtime/streams/YFileStream.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace
{
using namespace YDrawerTestPixels;

// A flat, partly transparent colour for the graph: both getters ignore the position they are
// given, so it makes no difference which one the drawer asks.
class YGraphFill : public YColorSource
{
public:
    bool ColorsBaseLine() override { return false; }
    void GetColorAt(YColor& out, float) override { out = Bgra(230, 160, 60, 90); }
    void GetColor(YColor& out, double) override { out = Bgra(230, 160, 60, 90); }
};

// Lends the scene its two building blocks and the font they both write with.
class YDrawerSceneTest : public FontTest
{
protected:
    // A rounded panel with a caption, as the editor's sections look.
    void Panel(YDrawer& drawer, YRect rect, const char* caption)
    {
        drawer.FillRoundRectangle(rect, 8, Bgra(58, 50, 46, 255), 1);
        drawer.RoundRectangle(rect, 8, Bgra(110, 100, 92, 255), 1);
        YRect title{rect.left + 10, rect.top + 4, rect.right - 10, rect.top + 22};
        YDrawer::AlignedTextOut(drawer, m_font, title, YString(caption), TextSingleLine | TextAlignVCenter,
                                Bgra(225, 225, 225, 255), 1);
    }

    // A knob: body, rim, the value arc over 270 degrees from the lower left, the pointer, the label.
    void Knob(YDrawer& drawer, YPoint centre, double value, const char* label)
    {
        const int32_t radius = 26;
        drawer.FillCircle(centre, radius, Bgra(36, 32, 30, 255), 1);
        drawer.Circle(centre, radius, Bgra(150, 140, 130, 255), 1);
        // Rows grow downwards, so 0.75 pi points to the lower left, and adding 1.5 pi runs
        // clockwise over the top to the lower right.
        const double start = 0.75 * std::numbers::pi, sweep = 1.5 * std::numbers::pi;
        YDoublePointArray track, arc;
        for (int i = 0; i <= 60; ++i)
        {
            const double angle = start + sweep * i / 60.0;
            const YDoublePoint p{centre.x + (radius + 6.5) * std::cos(angle), centre.y + (radius + 6.5) * std::sin(angle)};
            track.Add(p);
            // The arc is the first stretch of the track's 61 points: value 0.8 takes i = 0 to 48,
            // which is 48 x 4.5 = 216 degrees. It therefore moves in steps of 4.5 degrees, while
            // the pointer below uses the exact value.
            if (i <= static_cast<int>(value * 60))
                arc.Add(p);
        }
        // The dim track goes first, as the arc runs over the same points and has to cover it.
        drawer.PolyLineF(track, YPen{Bgra(80, 72, 66, 255), 1, 1}, YPoint{});
        drawer.PolyLineF(arc, YPen{Bgra(40, 170, 255, 255), 1, 1}, YPoint{});
        const double angle = start + sweep * value;
        // The pointer starts 8 pixels out, which keeps the knob's centre in the body colour for
        // the check at the end.
        drawer.Line(YDoublePoint{centre.x + 8 * std::cos(angle), centre.y + 8 * std::sin(angle)},
                    YDoublePoint{centre.x + (radius - 3) * std::cos(angle), centre.y + (radius - 3) * std::sin(angle)},
                    YPen{Bgra(240, 240, 240, 255), 1, 1});
        YRect text{centre.x - 40, centre.y + radius + 10, centre.x + 40, centre.y + radius + 26};
        YDrawer::AlignedTextOut(drawer, m_font, text, YString(label), TextSingleLine | TextAlignHCenter,
                                Bgra(200, 200, 200, 255), 1);
    }

    // Set by the test, not by the fixture; Panel and Knob draw their text with it.
    YFont m_font;
};

// A headless editor-like scene through the drawer interface, written as a PNG for a person to
// look at (test-artefacts/graphics/editor-scene.png beside the test program); a few of its pixels
// are checked.
TEST_F(YDrawerSceneTest, EditorScene)
{
    m_font.Set(Description("Roboto", 13));
    // Stops the test here if the font has no face, before any text is drawn.
    ASSERT_NE(m_font.GetFace(), nullptr);
    YBitmap target(YSize{480, 300});
    YDrawerToYBitmap drawer(&target);
    YRect all{0, 0, 479, 299};
    drawer.FillRectangleGradient(all, Bgra(44, 38, 34, 255), Bgra(22, 18, 16, 255), 0, 1);

    Panel(drawer, YRect{10, 10, 230, 150}, "Compressor");
    Knob(drawer, YPoint{65, 80}, 0.3, "Threshold");
    Knob(drawer, YPoint{175, 80}, 0.8, "Ratio");

    Panel(drawer, YRect{240, 10, 470, 150}, "Output");
    for (int i = 0; i < 2; ++i)
    {
        YRect meter{255, 50 + 30 * i, 455, 62 + 30 * i};
        drawer.FillRectangle(meter, Bgra(20, 20, 20, 255), 1);
        // One pixel inside the meter on each side. The gradient spans the lit part only, so both
        // levels reach the end colour at their own right end, columns 406 and 376.
        YRect level{256, 51 + 30 * i, 256 + (i == 0 ? 150 : 120), 61 + 30 * i};
        drawer.FillRectangleGradient(level, Bgra(80, 200, 60, 255), Bgra(40, 60, 230, 255), 1, 1);
        drawer.Rectangle(meter, Bgra(120, 110, 100, 255), 1);
    }
    drawer.FillTriangle(YPoint{420, 115}, YPoint{440, 115}, YPoint{430, 130}, Bgra(40, 170, 255, 255), 1);

    Panel(drawer, YRect{10, 160, 470, 290}, "Gain reduction");
    const YRect graph{20, 185, 460, 280};
    YRect graphArea = graph;
    drawer.FillRectangle(graphArea, Bgra(26, 24, 22, 255), 1);
    // Ten lines one pixel wide, at columns 60, 100 and so on up to 420; 460 is the frame's own
    // column and is left out.
    for (int32_t x = graph.left + 40; x < graph.right; x += 40)
    {
        YRect grid{x, graph.top + 1, x, graph.bottom - 1};
        drawer.FillRectangle(grid, Bgra(255, 255, 255, 24), 1);
    }
    YDoublePointArray curve;
    // 221 points two pixels apart run from column 20 to 460, exactly the graph's width. The
    // heights stay between rows 193 and 247, inside the graph.
    for (int i = 0; i <= 220; ++i)
    {
        const double x = graph.left + i * 2.0;
        curve.Add(YDoublePoint{x, graph.top + 20 + 30 * (1 - std::exp(-i / 40.0)) + 12 * std::sin(i / 9.0)});
    }
    YGraphFill fill;
    // The fill comes before the curve and the frame, so that both stay on top of it.
    drawer.PaintHorizontalGraph(curve, graph.bottom - 1, fill, 1, YPoint{});
    drawer.PaintHorizontalPolyLine(curve, YPen{Bgra(255, 190, 90, 255), 1, 1}, YPoint{});
    YRect frame = graph;
    drawer.Rectangle(frame, Bgra(110, 100, 92, 255), 1);
    for (int i = 0; i < 5; ++i)
        drawer.SetPixel(YPoint{graph.right - 8 - 3 * i, graph.top + 6}, Bgra(255, 255, 255, 255));

    // Finds the folder from the running program through the Linux /proc link, so the working
    // directory does not matter; read_symlink throws if the link cannot be read.
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test-artefacts" / "graphics";
    std::filesystem::create_directories(folder);
    YFileStream file(YString((folder / "editor-scene.png").string().c_str()), YFileStream::kWrite | YFileStream::kCreate);
    // Written before the checks, so the picture is there to look at even when one of them fails.
    target.WritePNG(file);
    file.Close();

    // The panels' insides are their colour, the knob's body its own, the meter's lit end its
    // gradient's end colour.
    EXPECT_EQ(target.GetPixels()[120 + 140 * 480], Bgra(58, 50, 46, 255));
    EXPECT_EQ(target.GetPixels()[65 + 80 * 480], Bgra(36, 32, 30, 255));
    // Column 406 is the last of the upper level, and row 55 lies inside its rows 51 to 61.
    EXPECT_EQ(target.GetPixels()[(256 + 150) + 55 * 480], Bgra(40, 60, 230, 255));
    EXPECT_EQ(target.GetPixels()[0], Bgra(44, 38, 34, 255));
    // The first of the five white dots: 460 - 8 = 452 and 185 + 6 = 191.
    EXPECT_EQ(target.GetPixels()[452 + 191 * 480], Bgra(255, 255, 255, 255));
    EXPECT_EQ(curve.Count(), 221);
}
} // namespace

#include "editor/graphs/YGraphEditor.h"

#include "dsp/eq/YGraphViewRange.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControlEvent.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphLayer.h"
#include "gui/standard/YZoomScrollBar.h"
#include "gui/windows/YGPUSettings.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// A graph editor in a headless window, driven by injected wheel, mouse and keys; its view is
// checked against the zoom law (page x 0.8 per step, the anchor kept in place) and the mapping of
// normalised coordinates onto the plot area, and its pictures read back from the back buffer.

namespace
{
using W = YHeadlessWindows;

// A layer that fills a band of the plot area (normalised x0..x1 over the whole height) in its own
// colour, records its paints, and optionally takes left presses.
class BandLayer : public YGraphLayer
{
public:
    BandLayer(uint32_t colour, double x0, double x1, std::vector<int>* order, int id)
        : m_colour(colour), m_x0(x0), m_x1(x1), m_order(order), m_id(id)
    {
    }
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override
    {
        auto& editor = static_cast<YGraphEditor&>(owner);
        if (m_order != nullptr)
            m_order->push_back(m_id);
        const YRect& p = editor.GetGraphRect();
        YRect r{editor.ToPixelX(m_x0), p.top, editor.ToPixelX(m_x1), p.bottom};
        drawer.FillRectangle(r, YColor(m_colour), 1);
        if (!hint.empty())
            editor.SetHint(YString(hint.c_str()), YColor(0xFF000000u));
    }
    int32_t OnMouseEvent(YGraphLayerOwner&, YControlEvent& event) override
    {
        ++events;
        return takesPresses && event.kind == YControlEvent::kLeftDown ? 1 : 0;
    }
    bool StoreState(YXMLNode& node) override
    {
        node.SetAttribute(YHashedName::FromLiteral("v"), YVariant(state));
        return true;
    }
    void LoadState(YXMLNode& node) override
    {
        if (node.HasAttribute(YHashedName::FromLiteral("v")))
            state = node.GetAttribute().GetInt();
    }
    void GetDefaultRange(double& x0, double& x1, double& y0, double& y1) const override
    {
        x0 = 20, x1 = 2000, y0 = -60, y1 = 0;
    }

    int32_t events = 0;
    bool takesPresses = false;
    int32_t state = 0;
    std::string hint;

private:
    uint32_t m_colour;
    double m_x0, m_x1;
    std::vector<int>* m_order;
    int m_id;
};

struct View
{
    double x0, x1, y0, y1;
};

View ViewOf(const YGraphEditor& e)
{
    return View{e.GetXZoomStart(), e.GetXZoomEnd(), e.GetYZoomStart(), e.GetYZoomEnd()};
}

// A 500 x 300 window filled by a graph editor.
struct Bench
{
    static constexpr int32_t kWidth = 500, kHeight = 300;
    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("Graph"));

    Bench()
    {
        YStandardWindow::Place(*editor, 0, 0, kWidth, kHeight);
        w.Open(kWidth, kHeight);
        editor->Arrange();
    }
    // Window pixels of a control point.
    int32_t X(int32_t x) const { return editor->GetWindowX() + x; }
    int32_t Y(int32_t y) const { return editor->GetWindowY() + y; }
    const YRect& Plot() const { return editor->GetGraphRect(); }
    YPoint Centre() const { return YPoint{(Plot().left + Plot().right) / 2, (Plot().top + Plot().bottom) / 2}; }
    void Wheel(YPoint p, int32_t delta)
    {
        w.Move(X(p.x), Y(p.y));
        w.Wheel(X(p.x), Y(p.y), delta);
    }
    // A press, a move and a release with the modifier keys held.
    void Drag(YPoint from, YPoint to, std::initializer_list<int32_t> keys)
    {
        for (int32_t k : keys)
            YStandardWindow::Hold(k, true);
        w.Down(X(from.x), Y(from.y));
        w.Move(X((from.x + to.x) / 2), Y((from.y + to.y) / 2));
        w.Move(X(to.x), Y(to.y));
        w.Up(X(to.x), Y(to.y));
        for (int32_t k : keys)
            YStandardWindow::Hold(k, false);
        w.Wait(1000);
    }
};

int32_t Luminance(uint32_t c)
{
    return int32_t((c >> 16) & 0xFF) + int32_t((c >> 8) & 0xFF) + int32_t(c & 0xFF);
}

} // namespace

// Margins of the default editor: the left and bottom bands as wide and high as their labels and
// 5 pixels more, axis lines; the zoomers outside.
TEST(YGraphEditor, LayoutKeepsTheLabelMargins)
{
    Bench b;
    b.w.Paint();
    const YRect area = b.editor->GetLayoutRect();
    int32_t widest = 0, height = 0;
    for (const YRect& box : b.editor->GetLabelBoxes())
        if (box.right < b.Plot().left)
            widest = std::max(widest, box.right - box.left + 1);
        else
            height = std::max(height, box.bottom - box.top + 1);
    ASSERT_GT(widest, 30) << "\"100.0%\" and the like";
    ASSERT_GT(height, 8);
    EXPECT_EQ(b.Plot().left, area.left + widest + 5);
    EXPECT_EQ(b.Plot().top, area.top + 5);
    EXPECT_EQ(b.Plot().right, area.right - 5) << "no right labels by default";
    EXPECT_EQ(b.Plot().bottom, area.bottom - height - 5);
    EXPECT_LT(area.right, Bench::kWidth - 1) << "the Y zoomer takes the right strip";
    EXPECT_LT(area.bottom, Bench::kHeight - 1) << "the X zoomer takes the bottom strip";
    EXPECT_TRUE(b.editor->GetXZoomer().IsVisible());
    const YRect frame = b.editor->GetFrameRect();
    EXPECT_EQ(frame.left, b.Plot().left - 2);
    EXPECT_EQ(frame.bottom, b.Plot().bottom + 2);

    b.editor->HideZoomersAndLabels();
    b.editor->Arrange();
    EXPECT_FALSE(b.editor->GetXZoomer().IsVisible());
    EXPECT_EQ(b.Plot().left, b.editor->GetLayoutRect().left) << "no margins at all";
}

// Without grids: vertical lines every w / n pixels (n = w / 60 x 4 x 2), every 4th major and
// darker, the axis line at the left; the layers painted from the last added to the first, the
// second-pass layer last; a hint set while painting.
TEST(YGraphEditor, PaintsLinesAndLayersInOrder)
{
    Bench b;
    std::vector<int> order;
    BandLayer first(0xFFC02020u, 0.5, 0.6, &order, 1), second(0xFF20C020u, 0.55, 0.8, &order, 2),
        late(0xFF2020C0u, 0.75, 0.9, &order, 3);
    late.SetFlag(YGraphLayer::kSecondPass, true);
    b.editor->AddGraph(late, false);
    b.editor->AddGraph(first, false);
    b.editor->AddGraph(second, false);
    b.editor->SetGridColor(YColor(0xC8000000u));
    b.w.Paint();
    b.w.SavePng("graph-editor-default");
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));

    const YRect& p = b.Plot();
    const int32_t y = b.Y(p.top + 10);
    const auto at = [&](double n) { return b.w.Pixel(b.X(b.editor->ToPixelX(n)), y); };
    EXPECT_EQ(at(0.57), 0xC02020u) << "the first graph lies on the second";
    EXPECT_EQ(at(0.85), 0x2020C0u) << "the second-pass graph comes last";

    const int32_t width = p.right - p.left + 1;
    const int32_t n = (width / 60) * 4 * 2;
    const uint32_t background = b.w.Pixel(b.X(p.left + width * 1 / n + 2), y);
    const uint32_t minor = b.w.Pixel(b.X(p.left + width * 1 / n), y);
    const uint32_t major = b.w.Pixel(b.X(p.left + width * 4 / n), y);
    EXPECT_LT(Luminance(minor), Luminance(background));
    EXPECT_LT(Luminance(major), Luminance(minor));
    // Black major lines at alpha 200, minor ones at 100 over the background.
    const auto blend = [&](uint32_t alpha) {
        uint32_t c = 0;
        for (int shift : {0, 8, 16})
            c |= (((background >> shift) & 0xFF) * (255 - alpha) / 255) << shift;
        return c;
    };
    for (auto [got, want] : {std::pair{minor, blend(100)}, std::pair{major, blend(200)}})
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 2);
    EXPECT_GT(Luminance(b.w.Pixel(b.X(p.left), y)), Luminance(background)) << "the Y axis line in the label colour";
}

// The wheel over the plot zooms both axes by one step whatever the delta and keeps the point
// under the mouse in place; over the label bands it zooms only one axis, even when locked;
// over the plot a locked zoomer stays.
TEST(YGraphEditor, WheelZoomsAboutTheMouse)
{
    struct Case
    {
        int32_t delta;
    } cases[] = {{120}, {360}, {40}};
    for (const Case& c : cases)
    {
        Bench b;
        const YPoint p{b.Plot().left + 100, b.Plot().top + 50};
        const double nx = b.editor->ToViewX(p.x), ny = b.editor->ToViewY(p.y);
        b.Wheel(p, c.delta);
        const View v = ViewOf(*b.editor);
        EXPECT_NEAR(v.x1 - v.x0, 0.8, 1e-9) << c.delta;
        EXPECT_NEAR(v.y1 - v.y0, 0.8, 1e-9) << c.delta;
        EXPECT_NEAR(v.x0, nx * 0.2, 1e-9);
        EXPECT_NEAR(1 - v.y1, (1 - ny) * 0.2, 1e-9);
        EXPECT_NEAR(b.editor->ToViewX(p.x), nx, 1e-9) << "the point keeps its place";
        EXPECT_NEAR(b.editor->ToViewY(p.y), ny, 1e-9);
    }
    {
        // Shift and Ctrl scroll the zoomed view by a sixteenth of the page per notch, towards the
        // start for a roll up.
        Bench b;
        b.Wheel(b.Centre(), 120);
        b.Wheel(b.Centre(), 120);
        const View zoomed = ViewOf(*b.editor);
        YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
        b.Wheel(b.Centre(), -240);
        YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
        const View shifted = ViewOf(*b.editor);
        EXPECT_NEAR(shifted.x0 - zoomed.x0, 2 * (zoomed.x1 - zoomed.x0) / 16, 1e-6);
        EXPECT_DOUBLE_EQ(shifted.y0, zoomed.y0);
        YStandardWindow::Hold(YStandardWindow::kControlKey, true);
        b.Wheel(b.Centre(), 120);
        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
        EXPECT_NEAR(ViewOf(*b.editor).y1 - shifted.y1, (zoomed.y1 - zoomed.y0) / 16, 1e-6) << "up: Y zoomer to its start";
        EXPECT_NEAR(ViewOf(*b.editor).x1 - ViewOf(*b.editor).x0, zoomed.x1 - zoomed.x0, 1e-12) << "no zoom";
    }
    {
        Bench b;
        b.Wheel(b.Centre(), -120);
        const View v = ViewOf(*b.editor);
        EXPECT_DOUBLE_EQ(v.x0, 0);
        EXPECT_DOUBLE_EQ(v.x1, 1) << "zooming out of the full view changes nothing";
    }
    {
        Bench b;
        YGraphViewRange record;
        record.lockX = record.lockY = 1;
        b.editor->BindViewRange(record);
        b.Wheel(b.Centre(), 120);
        EXPECT_DOUBLE_EQ(record.maxX - record.minX, 1) << "locked over the plot";
        b.Wheel(YPoint{b.Plot().left - 10, b.Centre().y}, 120);
        EXPECT_NEAR(record.maxY - record.minY, 0.8, 1e-9) << "the left band zooms Y";
        EXPECT_DOUBLE_EQ(record.maxX - record.minX, 1);
        b.Wheel(YPoint{b.Centre().x, b.Plot().bottom + 6}, 120);
        EXPECT_NEAR(record.maxX - record.minX, 0.8, 1e-9) << "the bottom band zooms X";
    }
}

// An Alt-drag of a rectangle zooms into it; a rectangle without width leaves the view; an
// Alt+Ctrl drag moves the zoomed view with the grabbed point under the mouse, and moves nothing
// fully zoomed out; the arrow keys scroll by a sixteenth of the page.
TEST(YGraphEditor, DragsAndKeysMoveTheView)
{
    Bench b;
    const YRect& p = b.Plot();
    const YPoint a{p.left + 50, p.top + 40}, c{p.left + 250, p.top + 140};
    const double ax = b.editor->ToViewX(a.x), cx = b.editor->ToViewX(c.x);
    const double ay = b.editor->ToViewY(a.y), cy = b.editor->ToViewY(c.y);

    b.Drag(YPoint{a.x, a.y}, YPoint{a.x, c.y}, {YStandardWindow::kAltKey});
    EXPECT_DOUBLE_EQ(ViewOf(*b.editor).x1, 1) << "no width: no zoom";

    b.Drag(YPoint{p.left + 10, p.top + 10}, YPoint{p.left + 100, p.top + 10}, {YStandardWindow::kAltKey,
                                                                                  YStandardWindow::kControlKey});
    EXPECT_DOUBLE_EQ(ViewOf(*b.editor).x0, 0) << "nothing to move when fully zoomed out";

    b.Drag(a, c, {YStandardWindow::kAltKey});
    View v = ViewOf(*b.editor);
    EXPECT_NEAR(v.x0, ax, 1e-9);
    EXPECT_NEAR(v.x1, cx, 1e-9);
    EXPECT_NEAR(v.y0, cy, 1e-9);
    EXPECT_NEAR(v.y1, ay, 1e-9);

    const YPoint grab{p.left + 200, p.top + 100};
    const double gx = b.editor->ToViewX(grab.x), gy = b.editor->ToViewY(grab.y);
    b.Drag(grab, YPoint{grab.x - 40, grab.y + 20}, {YStandardWindow::kAltKey, YStandardWindow::kControlKey});
    EXPECT_NEAR(b.editor->ToViewX(grab.x - 40), gx, 1e-6) << "the grabbed point follows the mouse";
    EXPECT_NEAR(b.editor->ToViewY(grab.y + 20), gy, 1e-6);

    v = ViewOf(*b.editor);
    b.editor->SetFocus();
    b.w.Press(YStandardWindow::kRight);
    const View after = ViewOf(*b.editor);
    EXPECT_NEAR(after.x0 - v.x0, (v.x1 - v.x0) / 16, 1e-6);
    b.w.Press(YStandardWindow::kUp);
    EXPECT_NEAR(ViewOf(*b.editor).y1 - after.y1, (after.y1 - after.y0) / 16, 1e-6);
}

// A bound record follows every zoom and shows its own range at once.
TEST(YGraphEditor, ViewLivesInTheBoundRecord)
{
    Bench b;
    YGraphViewRange record;
    record.minX = 0.25;
    record.maxX = 0.5;
    b.editor->BindViewRange(record);
    EXPECT_DOUBLE_EQ(b.editor->GetXZoomer().GetStart(), 0.25);
    EXPECT_DOUBLE_EQ(b.editor->GetXZoomer().GetLength(), 0.25);
    EXPECT_DOUBLE_EQ(b.editor->ToViewX(b.Plot().left), 0.25);
    b.Wheel(b.Centre(), 120);
    EXPECT_NEAR(record.maxX - record.minX, 0.2, 1e-9);
    EXPECT_NEAR(record.maxY - record.minY, 0.8, 1e-9);
}

// Graphs get the events of an enabled and visible layer first; a layer that takes the press
// ends the search; with both zoomers hidden an Alt-press goes to the graphs too.
TEST(YGraphEditor, EventsReachEnabledVisibleGraphs)
{
    Bench b;
    BandLayer hidden(0xFF000000u, 0, 0, nullptr, 0), taker(0xFF000000u, 0, 0, nullptr, 0),
        behind(0xFF000000u, 0, 0, nullptr, 0);
    hidden.SetFlag(YGraphLayer::kVisible, false);
    taker.takesPresses = true;
    b.editor->AddGraph(hidden, false);
    b.editor->AddGraph(taker, false);
    b.editor->AddGraph(behind, false);
    b.w.Click(b.X(b.Centre().x), b.Y(b.Centre().y));
    EXPECT_EQ(hidden.events, 0);
    EXPECT_GT(taker.events, 0);
    EXPECT_EQ(behind.events, taker.events - 1) << "the press stopped at the taker";

    b.editor->HideZoomersAndLabels();
    b.editor->Arrange();
    const int32_t before = taker.events;
    b.Drag(b.Centre(), YPoint{b.Centre().x + 30, b.Centre().y}, {YStandardWindow::kAltKey});
    EXPECT_GT(taker.events, before);
    EXPECT_DOUBLE_EQ(ViewOf(*b.editor).x1, 1);
    b.Wheel(b.Centre(), 120);
    EXPECT_DOUBLE_EQ(ViewOf(*b.editor).x1 - ViewOf(*b.editor).x0, 1) << "no bands, no wheel zoom";
}

// An editor smaller than its margins has an empty plot: no paint, no events for its graphs.
TEST(YGraphEditor, EmptyPlotPaintsAndPassesNothing)
{
    YStandardWindow w;
    auto* editor = new YGraphEditor(&w.window, YString("Graph"));
    YStandardWindow::Place(*editor, 0, 0, 40, 30);
    w.Open(60, 40);
    editor->Arrange();
    std::vector<int> order;
    BandLayer layer(0xFFC02020u, 0, 1, &order, 1);
    editor->AddGraph(layer, false);
    EXPECT_TRUE(editor->GetGraphRect().IsEmpty());
    w.Paint();
    w.Click(editor->GetWindowX() + 5, editor->GetWindowY() + 5);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(layer.events, 0);
}

// The snap search over the lines of the last paint and the ends: a grid labelled at 0, 0.5 and 1
// with axis lines (the ends not drawn) and four subdivisions gives 0.125, 0.25, ... 0.875.
TEST(YGraphEditor, SnapsToTheLinesOfTheLastPaint)
{
    Bench b;
    EXPECT_DOUBLE_EQ(b.editor->SnapX(0.3), 0.3) << "before any paint: no lines";
    YGraphGrid grid;
    grid.SetIntegerLines(0, 2, 1);
    b.editor->SetXGrid(&grid);
    b.w.Paint();
    struct Case
    {
        double in, want;
    } cases[] = {{0.3, 0.25}, {0.05, 0.0}, {0.07, 0.125}, {0.99, 1.0}, {0.1875, 0.125}, {0.52, 0.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(b.editor->SnapX(c.in), c.want) << c.in;
    EXPECT_DOUBLE_EQ(b.editor->SnapY(0.3), 0.3) << "no Y grid";
}

// The first graph with take-range gives the ranges; the readout formats the mouse point in
// them; graphs store into graph0, graph1, and a state without graph1 leaves the second alone.
TEST(YGraphEditor, RangesAndStoredGraphs)
{
    Bench b;
    BandLayer one(0xFF000000u, 0, 0, nullptr, 0), two(0xFF000000u, 0, 0, nullptr, 0);
    b.editor->AddGraph(one, true);
    b.editor->AddGraph(two, true);
    EXPECT_DOUBLE_EQ(b.editor->GetXRange().minimum, 20);
    EXPECT_DOUBLE_EQ(b.editor->GetLeftYRange().minimum, -60);

    one.state = 5;
    two.state = 7;
    YXMLNode node(nullptr, YString("State"));
    EXPECT_TRUE(b.editor->StoreWindowState(node));
    ASSERT_NE(node.FindSubItem(YString("graph0")), nullptr);
    ASSERT_NE(node.FindSubItem(YString("graph1")), nullptr);
    node.FindSubItem(YString("graph1"))->Delete();
    one.state = two.state = 0;
    b.editor->LoadWindowState(node);
    EXPECT_EQ(one.state, 5);
    EXPECT_EQ(two.state, 0);

    // The zoomers keep the view in the same state: a stored X zoom comes back as the view.
    YXMLNode* zoomer = node.FindSubItem(YString("ZoomerX"));
    ASSERT_NE(zoomer, nullptr);
    zoomer->SetAttribute(YHashedName::FromLiteral("pos"), YVariant(0.25));
    zoomer->SetAttribute(YHashedName::FromLiteral("pagesize"), YVariant(0.5));
    b.editor->LoadWindowState(node);
    EXPECT_DOUBLE_EQ(b.editor->GetXZoomStart(), 0.25);
    EXPECT_DOUBLE_EQ(b.editor->GetXZoomEnd(), 0.75);
}

// A hint set by a graph while it paints replaces the readout; without it the readout returns.
TEST(YGraphEditor, HintReplacesTheReadout)
{
    Bench b;
    b.editor->SetOption(YGraphEditor::kReadout, true);
    BandLayer layer(0xFFFFFFFFu, 0, 1, nullptr, 0);
    b.editor->AddGraph(layer, false);
    const YPoint m{b.Plot().left + 60, b.Plot().top + 60};
    b.w.Move(b.X(m.x), b.Y(m.y));
    b.w.Paint();
    b.w.SavePng("graph-editor-readout");
    // The box lies 20 pixels right and below the mouse.
    const YRect box = b.w.Differing(YRect{b.X(m.x + 20), b.Y(m.y + 20), b.X(m.x + 120), b.Y(m.y + 70)}, 0xFFFFFFu);
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.left, b.X(m.x + 20));
    EXPECT_EQ(box.top, b.Y(m.y + 20));
    const int32_t readoutWidth = box.right - box.left;

    layer.hint = "A";
    b.w.Paint();
    b.w.SavePng("graph-editor-hint");
    const YRect hint = b.w.Differing(YRect{b.X(m.x + 20), b.Y(m.y + 20), b.X(m.x + 120), b.Y(m.y + 70)}, 0xFFFFFFu);
    EXPECT_LT(hint.right - hint.left, readoutWidth) << "the one-letter hint instead of the two-line readout";
}

// Alt with a right double click zooms in about the point, with a left one out again; the cursor
// tells what an Alt-drag would do and which axis the label bands zoom.
TEST(YGraphEditor, DoubleClicksAndCursors)
{
    Bench b;
    const YPoint c = b.Centre();
    YStandardWindow::Hold(YStandardWindow::kAltKey, true);
    EXPECT_EQ(b.editor->GetCursor(c.x, c.y), 2) << "cross: a rectangle drag";
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    EXPECT_EQ(b.editor->GetCursor(c.x, c.y), 9) << "move: a pan drag";
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    b.w.desktop.Mouse(b.w.window, W::WM_RBUTTONDBLCLK, b.X(c.x), b.Y(c.y));
    EXPECT_NEAR(ViewOf(*b.editor).x1 - ViewOf(*b.editor).x0, 0.8, 1e-9);
    EXPECT_NEAR(ViewOf(*b.editor).y1 - ViewOf(*b.editor).y0, 0.8, 1e-9);
    b.w.desktop.Mouse(b.w.window, W::WM_LBUTTONDBLCLK, b.X(c.x), b.Y(c.y));
    EXPECT_NEAR(ViewOf(*b.editor).x1 - ViewOf(*b.editor).x0, 1.0, 1e-9);
    YStandardWindow::Hold(YStandardWindow::kAltKey, false);
    EXPECT_EQ(b.editor->GetCursor(b.Plot().left - 5, c.y), 11) << "arrowud left of the plot";
    EXPECT_EQ(b.editor->GetCursor(c.x, b.Plot().bottom + 5), 12) << "arrowlr below it";
}

// While an Alt-drag runs the zoom rectangle is painted: filled with drawer colour 4 at about a
// fifth of its alpha and outlined in that colour made opaque.
TEST(YGraphEditor, PaintsTheZoomRectangle)
{
    Bench b;
    BandLayer white(0xFFFFFFFFu, 0, 1, nullptr, 0);
    b.editor->AddGraph(white, false);
    const YPoint a{b.Plot().left + 40, b.Plot().top + 30}, c{b.Plot().left + 140, b.Plot().top + 90};
    YStandardWindow::Hold(YStandardWindow::kAltKey, true);
    b.w.Down(b.X(a.x), b.Y(a.y));
    b.w.Move(b.X(c.x), b.Y(c.y));
    b.w.Paint();
    b.w.SavePng("graph-editor-zoom-rectangle");
    const uint32_t outline = b.editor->GetStyleColor(4).Value() & 0xFFFFFFu;
    EXPECT_EQ(b.w.Pixel(b.X(a.x), b.Y((a.y + c.y) / 2)), outline);
    EXPECT_EQ(b.w.Pixel(b.X(c.x), b.Y((a.y + c.y) / 2)), outline);
    EXPECT_EQ(b.w.Pixel(b.X((a.x + c.x) / 2), b.Y(c.y)), outline);
    const uint32_t inside = b.w.Pixel(b.X((a.x + c.x) / 2), b.Y((a.y + c.y) / 2));
    EXPECT_NE(inside, 0xFFFFFFu) << "tinted";
    EXPECT_NE(inside, outline);
    EXPECT_EQ(b.w.Pixel(b.X(c.x + 3), b.Y((a.y + c.y) / 2)), 0xFFFFFFu) << "nothing outside";
    b.w.Up(b.X(c.x), b.Y(c.y));
    YStandardWindow::Hold(YStandardWindow::kAltKey, false);
}

// The help names the editor, the zoomers' gestures while both are shown, and each visible
// graph's own entry.
TEST(YGraphEditor, HelpCollectsTheGraphs)
{
    class Helped : public YGraphLayer
    {
    public:
        void GetHelpInfo(YGraphLayerHelp& help) const override
        {
            help.name = YString("Curve");
            help.description = YString("A curve.");
            help.items.Add(YString("Drag it."));
        }
    };
    Bench b;
    Helped graph;
    b.editor->AddGraph(graph, false);
    YString help;
    help = b.editor->GetHelpInfoText();
    const std::string text = YStandardWindow::Narrow(help);
    EXPECT_NE(text.find("Graph editor will show and edit one or more graphs."), std::string::npos);
    EXPECT_NE(text.find("<control>Mouse wheel</control> zooms in or out."), std::string::npos);
    EXPECT_NE(text.find("<header1>Curve</header1>A curve.<li>Drag it.</li>"), std::string::npos);

    b.editor->HideZoomersAndLabels();
    graph.SetFlag(YGraphLayer::kVisible, false);
    help = YString();
    help = b.editor->GetHelpInfoText();
    const std::string hidden = YStandardWindow::Narrow(help);
    EXPECT_EQ(hidden.find("Zoomers"), std::string::npos);
    EXPECT_EQ(hidden.find("Curve"), std::string::npos);
}

// A graph that paints on its own layer gets a child control over the layer rectangle while
// drawing is in software: the child paints the graph in the editor's coordinates (the same pixels
// as an editor-painted band), on top of the graphs the editor paints, once per paint; input
// passes through it to the editor and its graphs; with GPU drawing no child is made. The child
// goes with its graph, and the graph outlives its editor.
TEST(YGraphEditor, OwnLayerGraphsPaintThroughALayerChild)
{
    // The test style fills every control; a "nobackground" control gets no fill, as in the
    // product's styles.
    struct Style : YStandardTestStyle
    {
        bool PaintControl(YControl* control, YDrawer& drawer, uint8_t state) override
        {
            return control->GetControlType() == YControl::kTypeNoBackground
                       ? true
                       : YStandardTestStyle::PaintControl(control, drawer, state);
        }
    };
    Style style;
    std::vector<int> order;
    BandLayer own(0xFF2020C0u, 0.3, 0.6, &order, 1), plain(0xFFC02020u, 0.5, 0.8, &order, 2);
    {
        Bench b;
        b.w.window.SetStyle(&style);
        own.SetFlag(YGraphLayer::kProxyControl, true);
        b.editor->AddGraph(own, false);
        b.editor->AddGraph(plain, false);
        YControl* child = own.GetProxyControl();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(plain.GetProxyControl(), nullptr);
        EXPECT_EQ(child->GetParent(), b.editor);
        EXPECT_EQ(child->GetControlType(), YControl::kTypeNoBackground);
        const YRect& layer = b.editor->GetLayerRect();
        EXPECT_EQ(child->GetX(), layer.left);
        EXPECT_EQ(child->GetY(), layer.top);
        EXPECT_EQ(child->GetWidth(), layer.right - layer.left + 1);
        EXPECT_EQ(child->GetHeight(), layer.bottom - layer.top + 1);

        b.w.Paint();
        b.w.SavePng("graph-editor-layer-child");
        EXPECT_EQ(order, (std::vector<int>{2, 1})) << "the editor skips the own-layer graph, its child paints it";
        const YRect& p = b.Plot();
        const int32_t y = b.Y(p.top + 10);
        const auto at = [&](int32_t x) { return b.w.Pixel(b.X(x), y); };
        const int32_t left = b.editor->ToPixelX(0.3), right = b.editor->ToPixelX(0.6);
        EXPECT_EQ(at(left), 0x2020C0u) << "the band starts where the editor's mapping puts it";
        EXPECT_NE(at(left - 1), 0x2020C0u);
        EXPECT_EQ(at(right), 0x2020C0u);
        EXPECT_EQ(at(b.editor->ToPixelX(0.55)), 0x2020C0u) << "the layer child paints over the editor's graphs";
        EXPECT_EQ(at(b.editor->ToPixelX(0.7)), 0xC02020u);
        EXPECT_EQ(b.w.Pixel(b.X(left), b.Y(p.bottom)), 0x2020C0u);

        // Zooming the view moves the child's band with the editor's mapping.
        b.Wheel(b.Centre(), 120);
        order.clear();
        b.w.Paint();
        EXPECT_EQ(order, (std::vector<int>{2, 1}));
        EXPECT_EQ(at(b.editor->ToPixelX(0.3)), 0x2020C0u);
        EXPECT_NE(at(b.editor->ToPixelX(0.3) - 1), 0x2020C0u);

        // Presses over the child reach the graphs through the editor.
        const int32_t before = own.events;
        b.w.Click(b.X(b.editor->ToPixelX(0.45)), y);
        EXPECT_GT(own.events, before);
        EXPECT_GT(plain.events, 0);
    }
    EXPECT_EQ(own.GetProxyControl(), nullptr) << "the child went with its editor";
    EXPECT_EQ(own.GetOwner(), nullptr);

    // GPU drawing: the graph is painted by the editor.
    Bench gpu;
    BandLayer onGpu(0xFF2020C0u, 0.3, 0.6, nullptr, 1);
    onGpu.SetFlag(YGraphLayer::kProxyControl, true);
    YGPUSettings::Get().enable = 2;
    gpu.editor->AddGraph(onGpu, false);
    YGPUSettings::Get().enable = 0;
    EXPECT_EQ(onGpu.GetProxyControl(), nullptr);
    const int32_t children = gpu.editor->GetChildCount();

    // A graph destroyed before its editor takes its child out of the editor.
    {
        BandLayer shortLived(0xFF20C020u, 0.1, 0.2, nullptr, 3);
        shortLived.SetFlag(YGraphLayer::kProxyControl, true);
        gpu.editor->AddGraph(shortLived, false);
        EXPECT_EQ(gpu.editor->GetChildCount(), children + 1);
    }
    EXPECT_EQ(gpu.editor->GetChildCount(), children);
    gpu.w.Paint();
}

#include "gui/shared/graphs/YGraphMarker.h"

#include "foundation/format/YValueTexts.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Markers in a graph editor as the user drags them: a stand-in editor control lists the layers,
// paints them and hands them its mouse events in its own coordinates, as the graph editor does;
// the input is injected into its window and the pictures read back from its back buffer.

namespace
{
using W = YHeadlessWindows;

constexpr uint32_t kBlue = 0xFF102080u;  // a dark tag: white text
constexpr uint32_t kWhiteTag = 0xFFFFFFFFu; // a light tag: black text

// Each channel within 24 of the colour's (the double-point lines are antialiased).
bool Near(uint32_t got, uint32_t want)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 24)
            return false;
    return true;
}
bool Dark(uint32_t c) { return ((c >> 16) & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40; }
bool Light(uint32_t c) { return ((c >> 16) & 0xFF) >= 0xC0 && ((c >> 8) & 0xFF) >= 0xC0 && (c & 0xFF) >= 0xC0; }

// A frequency on a logarithmic axis from 20 Hz to 20 kHz.
class FrequencyMarker : public YGraphXMarker
{
public:
    double ValueToAxis(double hz) const override { return std::log10(hz / 20.0) / 3.0; }
    double AxisToValue(double c) const override { return 20.0 * std::pow(10.0, 3.0 * c); }
    void FormatValue(YString& text, YGraphLayerOwner&, double hz) const override { text = FrequencyToText(hz); }
};

// A level from -24 to 24 dB.
class LevelMarker : public YGraphYMarker
{
public:
    double ValueToAxis(double db) const override { return (db + 24.0) / 48.0; }
    double AxisToValue(double c) const override { return c * 48.0 - 24.0; }
    void FormatValue(YString& text, YGraphLayerOwner&, double db) const override
    {
        text = AmplitudeToDecibelText(std::pow(10.0, db / 20));
    }
};

// The stand-in graph editor: its plot rectangle inset by 10 pixels.
class GraphEditor : public YControl, public YGraphLayerOwner
{
public:
    explicit GraphEditor(YControl* parent) : YControl(parent, YString("graph")) {}
    YControl* GetGraphControl() const noexcept override { return const_cast<GraphEditor*>(this); }
    void Place(int32_t width, int32_t height)
    {
        SetGraphRect(YRect{10, 10, width - 11, height - 11});
        for (int32_t i = 0; i < GetLayerCount(); ++i)
            GetLayer(i)->UpdateMapping(*this);
    }
    void Paint(YDrawer& drawer) override
    {
        YRect all{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        drawer.FillRectangle(all, YColor(0xFF000000u), 12);
        for (int32_t i = GetLayerCount() - 1; i >= 0; --i)
            GetLayer(i)->Paint(*this, drawer);
    }
    int32_t GetCursor(int32_t x, int32_t y) override
    {
        for (int32_t i = 0; i < GetLayerCount(); ++i)
            if (const int32_t cursor = GetLayer(i)->GetCursor(*this, YPoint{x, y}); cursor != -1)
                return cursor;
        return YControl::GetCursor(x, y);
    }
    int32_t OnEvent(YControlEvent& event) override
    {
        YControlEvent own = event;
        own.x -= GetWindowX();
        own.y -= GetWindowY();
        for (int32_t i = 0; i < GetLayerCount(); ++i)
            if (GetLayer(i)->OnMouseEvent(*this, own) != 0)
                return 1;
        return YControl::OnEvent(event);
    }
    void Invalidate() override
    {
        ++invalidations;
        YControl::Invalidate();
    }
    int32_t invalidations = 0;
};

struct ChangeCounter : YEventListener
{
    int32_t count = 0;
    void On(YGraphChangedArgs& args)
    {
        ++count;
        last = args.graph;
    }
    YGraph* last = nullptr;
};

// A window of 420 x 240 whose editor fills it.
struct Bench
{
    static constexpr int32_t kWidth = 420, kHeight = 240;
    YStandardWindow w;
    GraphEditor* editor = new GraphEditor(&w.window);
    FrequencyMarker frequency;
    double hz = 1000;
    ChangeCounter changes;

    Bench()
    {
        YStandardWindow::Place(*editor, 0, 0, kWidth, kHeight);
        w.Open(kWidth, kHeight);
        frequency.SetValue(&hz);
        frequency.SetName(YString("Crossover frequency"));
        frequency.SetOwnColor(YColor(kBlue));
        frequency.SetOpacity(1.0f);
        frequency.SetTagSide(1);
        frequency.GetChangedEvent().AddListener(&changes, &ChangeCounter::On);
        editor->AddLayer(frequency);
        editor->Place(editor->GetEffectiveWidth(), editor->GetEffectiveHeight());
    }
    // The line's pixel in the window.
    double LineX() const
    {
        return frequency.GetXMapping().ToPixel(frequency.ValueToAxis(hz)) + editor->GetWindowX();
    }
    int32_t Y(int32_t y) const { return editor->GetWindowY() + y; }
    YPoint Pointer()
    {
        W::POINT p;
        W::GetCursorPos(&p);
        W::ScreenToClient(w.desktop.Handle(w.window), &p);
        return YPoint{p.x, p.y};
    }
};
} // namespace

// The mapping of each axis onto the plot rectangle, following the owner's zoom when the flags
// say so; Y grows upwards.
TEST(YGraph, MappingFollowsTheZoom)
{
    YGraphLayerOwner owner;
    owner.SetGraphRect(YRect{10, 20, 409, 219});
    YGraph graph;
    EXPECT_FLOAT_EQ(graph.GetOpacity(), 0.9f);
    graph.SetXRange(100, 300);
    graph.SetYRange(-1, 1);
    owner.AddLayer(graph);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().ToPixel(100), 10);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().ToPixel(300), 409);
    EXPECT_DOUBLE_EQ(graph.GetYMapping().ToPixel(-1), 219);
    EXPECT_DOUBLE_EQ(graph.GetYMapping().ToPixel(1), 20);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().ToCoordinate(209.5), 200);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().reciprocal, 1.0 / 200);

    owner.SetXZoom(0.25, 0.75);
    owner.SetYZoom(0.5, 1.0);
    graph.UpdateMapping(owner);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().ToPixel(150), 10);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().ToPixel(250), 409);
    EXPECT_DOUBLE_EQ(graph.GetYMapping().ToPixel(0), 219);
    EXPECT_DOUBLE_EQ(graph.GetYMapping().ToPixel(1), 20);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().clampMinimum, 100);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().clampMaximum, 300);

    graph.SetFlag(YGraphLayer::kFollowXZoom, false);
    graph.UpdateMapping(owner);
    EXPECT_DOUBLE_EQ(graph.GetXMapping().ToPixel(100), 10) << "not following the zoom";
    EXPECT_DOUBLE_EQ(graph.GetXMapping().ToPixel(300), 409);
}

// A press 3 pixels right of the line grabs it and the line follows 3 pixels left of the pointer;
// the drag holds to the range outside the plot; each move fires the changed event once and
// invalidates the editor; the release ends the drag.
TEST(YGraphMarker, AbsoluteDrag)
{
    Bench b;
    const int32_t press = static_cast<int32_t>(b.LineX()) + 3;
    const int32_t grab = static_cast<int32_t>(b.LineX()) - press;
    b.w.Down(press, b.Y(100));
    EXPECT_EQ(b.frequency.GetDragId(), 0);
    EXPECT_EQ(b.editor->GetCursor(press - b.editor->GetWindowX(), 100), YGraphMarker::kCursorLeftRight);
    for (int32_t x : {press + 40, press - 120, press + 7})
    {
        const int32_t before = b.changes.count, invalidated = b.editor->invalidations;
        b.w.Move(x, b.Y(120));
        EXPECT_NEAR(b.LineX(), x + grab, 1e-6) << x;
        EXPECT_EQ(b.changes.count, before + 1);
        EXPECT_EQ(b.changes.last, &b.frequency);
        EXPECT_GT(b.editor->invalidations, invalidated);
    }
    b.w.Move(b.editor->GetWindowX() + 415, b.Y(120));
    EXPECT_NEAR(b.hz, 20000, 1e-6) << "held to the range outside the plot";
    b.w.Move(b.editor->GetWindowX() + 2, b.Y(120));
    EXPECT_NEAR(b.hz, 20, 1e-9);

    b.w.Paint();
    const YGraphReadout& readout = b.editor->GetReadout();
    EXPECT_EQ(YStandardWindow::Narrow(readout.text), YStandardWindow::Narrow(FrequencyToText(20)));
    EXPECT_EQ(readout.colour.Value(), 0u);
    EXPECT_EQ(readout.position.x, YGraphReadout::kAtPointer);
    EXPECT_EQ(readout.position.y, YGraphReadout::kAtPointer);

    // A release of another pointer leaves the drag running.
    YControlEvent other;
    other.kind = YControlEvent::kLeftUp;
    other.touch = 2;
    EXPECT_EQ(b.frequency.OnMouseEvent(*b.editor, other), 0);
    EXPECT_EQ(b.frequency.GetDragId(), 0);
    b.w.Up(b.editor->GetWindowX() + 2, b.Y(120));
    EXPECT_EQ(b.frequency.GetDragId(), -1);
    const double kept = b.hz;
    b.w.Move(press + 50, b.Y(120));
    EXPECT_EQ(b.hz, kept) << "no drag after the release";
}

// A press within the scaled 8 pixels of the line or on its tag grabs the marker; one 8 pixels
// away elsewhere is left to the editor; a marker without a value takes nothing.
TEST(YGraphMarker, WhereAPressGrabs)
{
    Bench b;
    b.w.Paint();
    const YRect tag = b.frequency.GetTagRect();
    ASSERT_FALSE(tag.IsEmpty());
    const int32_t line = static_cast<int32_t>(b.LineX());
    ASSERT_GT(tag.right + b.editor->GetWindowX() - line, 40) << "a long name: the tag reaches far from the line";
    struct Case
    {
        int32_t x, y;
        bool grabs;
    } cases[] = {{line + 7, b.Y(150), true},
                 {line - 7, b.Y(150), true},
                 {line + 8, b.Y(150), false},
                 {line - 8, b.Y(150), false},
                 {tag.right - 2 + b.editor->GetWindowX(), b.Y((tag.top + tag.bottom) / 2), true},
                 {tag.right - 2 + b.editor->GetWindowX(), b.Y(tag.bottom + 20), false}};
    for (const Case& c : cases)
    {
        b.w.Wait(1000);
        b.w.Down(c.x, c.y);
        EXPECT_EQ(b.frequency.GetDragId() >= 0, c.grabs) << c.x << "," << c.y;
        const YPoint at{c.x - b.editor->GetWindowX(), c.y - b.editor->GetWindowY()};
        EXPECT_EQ(b.frequency.GetCursor(*b.editor, at), c.grabs ? YGraphMarker::kCursorLeftRight : -1);
        b.w.Up(c.x, c.y);
        EXPECT_EQ(b.frequency.GetCursor(*b.editor, at), c.grabs ? YGraphMarker::kCursorLeftRight : -1) << "hover";
    }
    b.frequency.SetValue(nullptr);
    b.w.Wait(1000);
    b.w.Down(line, b.Y(150));
    EXPECT_EQ(b.frequency.GetDragId(), -1);
    EXPECT_EQ(b.frequency.GetCursor(*b.editor, YPoint{line - b.editor->GetWindowX(), 150}), -1);
    b.w.Up(line, b.Y(150));
}

// With Control held the axis coordinate moves 0.0002 per pixel, the pointer is put back where the
// step began, the cursor is hollow, and the coordinate never leaves 0..1.
TEST(YGraphMarker, FineDragWithControl)
{
    Bench b;
    const int32_t start = static_cast<int32_t>(b.LineX());
    b.w.Down(start, b.Y(100));
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    double c = b.frequency.ValueToAxis(b.hz);
    for (int32_t step : {10, 25, -5})
    {
        const YPoint from = b.Pointer();
        b.w.Move(from.x + step, from.y + 3);
        c += step * 0.0002;
        EXPECT_NEAR(b.frequency.ValueToAxis(b.hz), c, 1e-12) << step;
        EXPECT_EQ(b.Pointer(), (YPoint{start, b.Y(100)})) << "the pointer stays where the drag began";
    }
    EXPECT_EQ(b.frequency.GetCursor(*b.editor, YPoint{}), YGraphMarker::kCursorHollow);
    b.hz = b.frequency.AxisToValue(0.9999);
    b.w.Move(start + 100, b.Y(100));
    EXPECT_DOUBLE_EQ(b.frequency.ValueToAxis(b.hz), 1.0) << "held to 0..1";
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_EQ(b.frequency.GetCursor(*b.editor, YPoint{}), YGraphMarker::kCursorLeftRight);
    b.w.Up(start, b.Y(100));
}

// The pictures: a vertical marker with its name in a dark box right of the line (white text), a
// horizontal marker with a white flag above the line whose point touches it at the right (black
// text), and a hexagonal flag centred on a line in its middle.
TEST(YGraphMarker, PaintsLinesAndTags)
{
    Bench b;
    LevelMarker level, centred;
    double db = -6, db2 = 12;
    level.SetValue(&db);
    level.SetName(YString("Threshold"));
    level.SetOwnColor(YColor(kWhiteTag));
    level.SetOpacity(1.0f);
    level.SetTagSide(1);
    level.SetLineFlags(YGraph::kThickLine);
    centred.SetValue(&db2);
    centred.SetName(YString("Ceiling"));
    centred.SetOwnColor(YColor(0xFF20A040u));
    centred.SetOpacity(1.0f);
    centred.SetTagSide(0);
    centred.SetTagPosition(0.5);
    b.editor->AddLayer(level);
    b.editor->AddLayer(centred);
    b.w.Paint();
    b.w.SavePng("graph-markers");
    const int32_t ox = b.editor->GetWindowX(), oy = b.editor->GetWindowY();

    // The vertical line across the plot in the marker colour, nothing outside the plot.
    const int32_t x = static_cast<int32_t>(std::rint(b.LineX()));
    EXPECT_TRUE(Near(b.w.Pixel(x, oy + 150), kBlue)) << std::hex << b.w.Pixel(x, oy + 150);
    EXPECT_EQ(b.w.Pixel(x, oy + 5), 0u) << "clipped to the plot rectangle";
    // Its box: right of the line from the top of the plot, white text on blue; the box's pixel
    // above the text stays inside the plot (top 10), so the text starts a row lower.
    const YRect tag = b.frequency.GetTagRect();
    EXPECT_EQ(tag.left, x - ox);
    EXPECT_EQ(tag.top, 11);
    int32_t white = 0;
    for (int32_t yy = tag.top; yy <= tag.bottom; ++yy)
        for (int32_t xx = tag.left; xx <= tag.right; ++xx)
            white += Light(b.w.Pixel(xx + ox, yy + oy));
    EXPECT_GT(white, 20);
    EXPECT_EQ(b.w.Pixel(tag.right + 2 + ox, tag.bottom + 1 + oy), kBlue & 0xFFFFFFu) << "the box is 2 wider";

    // The thick horizontal line at -6 dB and its flag above it at the left end.
    const double y = level.GetYMapping().ToPixel(level.ValueToAxis(db));
    const int32_t ly = static_cast<int32_t>(std::rint(y));
    EXPECT_TRUE(Light(b.w.Pixel(ox + 300, oy + ly)));
    EXPECT_TRUE(Dark(b.w.Pixel(ox + 300, oy + ly + 3)));
    const YRect flag = level.GetTagRect();
    EXPECT_EQ(flag.bottom, ly);
    EXPECT_EQ(flag.left, 10);
    const int32_t k = (flag.bottom - flag.top + 1) / 2;
    EXPECT_EQ(b.w.Pixel(ox + flag.right + k - 1, oy + flag.bottom), 0xFFFFFFu) << "the point at the lower right";
    EXPECT_NE(b.w.Pixel(ox + flag.right + k - 1, oy + flag.top), 0xFFFFFFu) << "the upper right is cut";
    int32_t black = 0;
    for (int32_t yy = flag.top; yy < flag.bottom; ++yy)
        for (int32_t xx = flag.left; xx <= flag.right; ++xx)
            black += Dark(b.w.Pixel(xx + ox, yy + oy));
    EXPECT_GT(black, 20) << "black text on the white flag";

    // The centred flag: a hexagon on its line in the middle of the plot.
    const YRect hex = centred.GetTagRect();
    const int32_t cy = static_cast<int32_t>(std::rint(centred.GetYMapping().ToPixel(centred.ValueToAxis(db2))));
    EXPECT_EQ((hex.top + hex.bottom) / 2, cy - ((hex.bottom - hex.top + 1) % 2 == 0 ? 1 : 0));
    const int32_t mid = 10 + static_cast<int32_t>(std::rint(0.5 * (Bench::kWidth - 20)));
    EXPECT_NEAR((hex.left + hex.right) / 2.0, mid, 1.0);
    const int32_t kh = (hex.bottom - hex.top + 1) / 2, m = (hex.top + hex.bottom) / 2;
    EXPECT_EQ(b.w.Pixel(ox + hex.left - kh + 1, oy + m), 0x20A040u) << "the left point";
    EXPECT_EQ(b.w.Pixel(ox + hex.right + kh - 1, oy + m), 0x20A040u) << "the right point";
    EXPECT_NE(b.w.Pixel(ox + hex.left - kh + 1, oy + hex.top), 0x20A040u);

    // Without the name-tag flag the tag goes and a press on its place no longer grabs.
    b.frequency.SetFlag(YGraphLayer::kNameTag, false);
    b.w.Paint();
    EXPECT_TRUE(b.frequency.GetTagRect().IsEmpty());
    b.w.Down(ox + tag.right - 2, oy + (tag.top + tag.bottom) / 2);
    EXPECT_EQ(b.frequency.GetDragId(), -1);
}

// The pen: 1 pixel, or the drawer's scaled 3 for a thick line, in the layer colour, AlphaBlend.
TEST(YGraphMarker, PenWidth)
{
    struct PenDrawer : YDrawerToYBitmap
    {
        PenDrawer() : YDrawerToYBitmap(nullptr) {}
        YRect* GetClipRect(YRect& out) override
        {
            out = YRect{0, 0, 999, 999};
            return &out;
        }
        void SetClipRect(const YRect&) override {}
        int32_t ScaleX(int32_t v) override { return 2 * v; }
        void Line(const YDoublePoint&, const YDoublePoint&, const YPen& pen) override { pens.push_back(pen); }
        std::vector<YPen> pens;
    } drawer;
    YGraphLayerOwner owner;
    owner.SetGraphRect(YRect{0, 0, 99, 99});
    LevelMarker marker;
    double db = 0;
    marker.SetValue(&db);
    marker.SetOwnColor(YColor(0xFF405060u));
    owner.AddLayer(marker);
    marker.Paint(owner, drawer);
    marker.SetLineFlags(YGraph::kThickLine);
    marker.Paint(owner, drawer);
    ASSERT_EQ(drawer.pens.size(), 2u);
    EXPECT_EQ(drawer.pens[0].width, 1);
    EXPECT_EQ(drawer.pens[1].width, 6);
    EXPECT_EQ(drawer.pens[0].mode, 1);
    YColor want;
    marker.GetColor(want, drawer);
    EXPECT_EQ(drawer.pens[0].colour, want);
}

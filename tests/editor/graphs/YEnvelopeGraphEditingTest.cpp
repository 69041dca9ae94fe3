/*
 * Injects mouse, wheel and key messages into a headless window holding one envelope graph, then
 * checks the points, notifications, hit tests and pixels that result. Cases pairs a starting
 * envelope with an action that returns the expected points, and the first test gives each pair a
 * fresh Bench, paints it, runs the action and compares. Expected positions mostly pass through X
 * and Y to whole pixels and back through UX and UY, so pixel rounding is part of the expected
 * value and the tolerances can stay tiny. Curvature and smoothing have no place in the point list
 * and are checked inside the actions.
 */
#include "editor/graphs/YEnvelopeGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "generators/envelopes/YEnvelope.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// An envelope graph in a graph editor, edited through injected mouse and keys: each case starts
// from an envelope, acts on the window and compares the points with values worked out here from
// the pixels the actions used (x and y over the plot: no zoom, ranges 0..1).

namespace
{

using W = YHeadlessWindows;

// Serves both as input and as expectation. As an expectation only x, y and the selected and locked
// bits are compared, so {0, 0.2} also matches an end point that was set up with kFixedX or another
// type.
struct P
{
    double x, y;
    uint8_t flags = YEnvelopePoint::kDefaultFlags;
    int32_t type = YEnvelopePoint::kMode2;
};

// Records the index of each announced change in order, so a test can tell both how often and for
// which point the envelope spoke.
struct Counter : YEventListener
{
    std::vector<int32_t> indices;
    void On(YEnvelopeEventArgs& args) { indices.push_back(args.index); }
};

// Member order matters: the editor is built on the window, and e is bound to the envelope of the
// graph declared just before it.
struct Bench
{
    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("EnvelopeGraph"));
    YEnvelopeGraph graph;
    YEnvelope& e = *graph.GetEnvelope();
    Counter changes;

    // The editor is placed and arranged before the graph is added, and it fills the whole 440 by
    // 320 window. The listener is attached last and therefore also hears changes that Set causes.
    Bench()
    {
        YStandardWindow::Place(*editor, 0, 0, 440, 320);
        w.Open(440, 320);
        editor->Arrange();
        editor->AddGraph(graph, true);
        e.OnChange.AddListener(&changes, &Counter::On);
    }
    // Hold is static, so a modifier key left down would outlive this bench and change how the next
    // one reads its mouse messages.
    ~Bench()
    {
        for (int32_t k : {YStandardWindow::kControlKey, YStandardWindow::kShiftKey, YStandardWindow::kAltKey})
            YStandardWindow::Hold(k, false);
    }
    // Replaces the whole envelope. Flags and type are written straight into the stored point
    // through the returned reference, which is not kept past the next AddPoint; the closing
    // BumpVersion marks those direct writes as a change.
    void Set(const std::vector<P>& points)
    {
        e.DeleteAllPoints();
        for (const P& p : points)
        {
            YEnvelopePoint& q = e.AddPoint(YEnvelopePoint(p.x, p.y));
            q.flags = p.flags;
            q.type = p.type;
        }
        e.BumpVersion();
    }
    const YRect& Plot() const { return editor->GetGraphRect(); }
    // Window pixels of envelope units, and envelope units of window pixels, from the plot rectangle.
    int32_t X(double x) const { return editor->GetWindowX() + Plot().left + int32_t(std::lround(x * (Plot().right - Plot().left))); }
    // Envelope y grows upwards while pixel y grows downwards, hence the subtraction from the
    // bottom edge.
    int32_t Y(double y) const
    {
        return editor->GetWindowY() + Plot().bottom - int32_t(std::lround(y * (Plot().bottom - Plot().top)));
    }
    // Inverse of X for a whole pixel. On a plot 300 pixels wide, x = 0.333 gives lround(99.9) =
    // 100 pixels, which reads back as 0.33333, so expectations must use the value read back and
    // not the 0.333 asked for.
    double UX(int32_t px) const { return double(px - editor->GetWindowX() - Plot().left) / (Plot().right - Plot().left); }
    double UY(int32_t py) const { return double(Plot().bottom - (py - editor->GetWindowY())) / (Plot().bottom - Plot().top); }

    // Presses, moves in equal steps and releases. Integer division rounds the stops between, but
    // the last step lands exactly on the target: from 100 to 110 in 4 steps the moves go to 102,
    // 105, 107 and 110. The wait afterwards puts time between this gesture and the next press.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t steps = 4)
    {
        w.Down(x0, y0);
        for (int32_t i = 1; i <= steps; ++i)
            w.Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        w.Up(x1, y1);
        w.Wait(1000);
    }
    // Same path as Drag with the right button, in four fixed steps. Modifier keys are up to the
    // caller and must be held before the call.
    void RightDrag(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        w.desktop.Mouse(w.window, W::WM_RBUTTONDOWN, x0, y0);
        for (int32_t i = 1; i <= 4; ++i)
            w.desktop.Mouse(w.window, W::WM_MOUSEMOVE, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        w.desktop.Mouse(w.window, W::WM_RBUTTONUP, x1, y1);
    }
    // Sends the double-click message by itself, without the single press and release that come
    // before it in a real Windows sequence, so what is tested is the reaction to that message
    // alone.
    void DoubleClick(int32_t x, int32_t y)
    {
        w.desktop.Mouse(w.window, W::WM_LBUTTONDBLCLK, x, y);
        w.desktop.Mouse(w.window, W::WM_LBUTTONUP, x, y);
        w.Wait(1000);
    }
};

// The action runs after the starting points are set and painted. It may change envelope settings
// first and may add its own expectations for values that P does not carry.
struct Case
{
    const char* name;
    std::vector<P> before;
    // Acts on the bench and answers the points expected afterwards.
    std::function<std::vector<P>(Bench&)> act;
};

const uint8_t kDefault = YEnvelopePoint::kDefaultFlags;
const uint8_t kFixedX = YEnvelopePoint::kDefaultFlags | YEnvelopePoint::kFixedX;
const uint8_t kLocked = YEnvelopePoint::kDefaultFlags | YEnvelopePoint::kLocked;
// The bare bit without the defaults. That is enough in an expected list, where the flags are
// masked before comparing; starting points combine it with kDefault.
const uint8_t kSelected = YEnvelopePoint::kSelected;

// The table is built once, on the first call. Its actions capture nothing and reach the graph only
// through the Bench passed in, so no state passes from one case to the next through them.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"a double click on the curve inserts a point on it",
         {{0, 0.2, kFixedX}, {1, 0.8, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // The click lands one pixel below the curve and still counts as on it. The new point
             // takes its x from the mouse but its y from the line, 0.2 + 0.6 * x, not from the
             // clicked pixel.
             const int32_t px = b.X(0.4), py = b.Y(0.2 + 0.6 * 0.4) + 1;
             b.DoubleClick(px, py);
             const double x = b.UX(px);
             return {{0, 0.2}, {x, 0.2 + 0.6 * x}, {1, 0.8}};
         }},
        {"a double click away from the curve inserts at the mouse",
         {{0, 0.2, kFixedX}, {1, 0.8, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // At x = 0.4 the line is at 0.44, far below the clicked 0.9, so both coordinates come
             // from the mouse.
             const int32_t px = b.X(0.4), py = b.Y(0.9);
             b.DoubleClick(px, py);
             return {{0, 0.2}, {b.UX(px), b.UY(py)}, {1, 0.8}};
         }},
        {"a double click on a free point deletes it",
         {{0, 0, kFixedX}, {0.5, 0.5}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             b.DoubleClick(b.X(0.5), b.Y(0.5));
             return {{0, 0}, {1, 1}};
         }},
        {"a double click on a locked point inserts a point there",
         {{0, 0, kFixedX}, {0.5, 0.5, kLocked}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // Two pixels to the right still hits the locked point, while the inserted one gets a
             // larger x and so a definite place after it. The curve is y = x here, which is why
             // UX(px) serves as both coordinates.
             const int32_t px = b.X(0.5) + 2;
             b.DoubleClick(px, b.Y(0.5));
             return {{0, 0}, {0.5, 0.5, kLocked}, {b.UX(px), b.UX(px)}, {1, 1}};
         }},
        {"a double click on a curvature handle resets the curvature",
         {{0, 0, kFixedX, YEnvelopePoint::kFree1}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // With cx = 0.5 and c = -0.5 on a segment from (0, 0) to (1, 1) the handle is at
             // (0.75, 0.25), the spot clicked below. The fields are written directly, so the
             // version has to be bumped before the click.
             b.e.Point(0).cx = 0.5, b.e.Point(0).c = -0.5;
             b.e.BumpVersion();
             // The handle sits at ((1 + cx) / 2, (1 + c) / 2).
             b.DoubleClick(b.X(0.75), b.Y(0.25));
             EXPECT_EQ(b.e.Point(0).cx, 0);
             EXPECT_EQ(b.e.Point(0).c, 0);
             return {{0, 0}, {1, 1}};
         }},
        {"dragging a point moves it to the mouse",
         {{0, 0, kFixedX}, {0.5, 0.5}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // The target is one pixel off the nominal position in both directions, and the point
             // must land on that very pixel's value.
             const int32_t px = b.X(0.62) + 1, py = b.Y(0.2) - 1;
             b.Drag(b.X(0.5), b.Y(0.5), px, py);
             return {{0, 0}, {b.UX(px), b.UY(py)}, {1, 1}};
         }},
        {"with grid snapping a dragged point lands on the nearest counting line",
         {{0, 0, kFixedX}, {0.5, 0.5}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // Changing the units alters the grid, so the editor is arranged and painted again
             // before the drag. The drop at 0.71 is 0.04 from the line at 0.75 and 0.21 from the
             // one at 0.5, so x becomes 0.75; y has no snapping switched on and follows the mouse.
             b.e.m_overrideUnitsX = 5; // lines at 0, 0.25, 0.5, 0.75, 1
             b.e.m_snapToGridX = true;
             b.editor->SetSubdivisions(1, 1);
             b.editor->Arrange();
             b.w.Paint();
             const int32_t py = b.Y(0.3);
             b.Drag(b.X(0.5), b.Y(0.5), b.X(0.71), py);
             return {{0, 0}, {0.75, b.UY(py)}, {1, 1}};
         }},
        {"Alt snaps a dragged point to both grids",
         {{0, 0, kFixedX}, {0.5, 0.5}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             b.e.m_overrideUnitsX = 5;
             b.e.m_overrideUnitsY = 5;
             b.editor->SetSubdivisions(1, 1);
             b.editor->Arrange();
             b.w.Paint();
             // Neither snap setting is on here, so the snapping comes from Alt alone, pressed
             // after the grab and held until after the release. The drop at (0.28, 0.8) goes to
             // the nearest lines, 0.25 and 0.75.
             b.w.Down(b.X(0.5), b.Y(0.5));
             YStandardWindow::Hold(YStandardWindow::kAltKey, true);
             b.w.Move(b.X(0.28), b.Y(0.8));
             b.w.Up(b.X(0.28), b.Y(0.8));
             YStandardWindow::Hold(YStandardWindow::kAltKey, false);
             return {{0, 0}, {0.25, 0.75}, {1, 1}};
         }},
        {"a locked point does not move; the press starts a rubber band",
         {{0, 0, kFixedX}, {0.5, 0.5, kLocked}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // Pressed a pixel left of and above its centre, so the band holds the point whatever
             // way its pixel rounds.
             b.Drag(b.X(0.5) - 1, b.Y(0.5) - 1, b.X(0.7), b.Y(0.2));
             return {{0, 0}, {0.5, 0.5, kLocked | kSelected}, {1, 1}};
         }},
        {"Shift moves a point by a ten-thousandth of the visible range per pixel",
         {{0, 0, kFixedX}, {0.5, 0.5}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // Shift goes down only after the point is grabbed, because a Shift press on the empty
             // plot has another meaning: it extends the selection.
             b.w.Down(b.X(0.5), b.Y(0.5));
             YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
             b.w.Move(b.X(0.5) + 20, b.Y(0.5) - 10);
             EXPECT_EQ(b.editor->GetCursor(b.X(0.5), b.Y(0.5)), 13) << "hollow";
             // The release is sent at the pixel of the press, yet the expected point keeps the 20
             // and 10 pixels of the move, 0.502 and 0.501: the release position must not count as
             // another move.
             b.w.Up(b.X(0.5), b.Y(0.5));
             YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
             return {{0, 0}, {0.5 + 20 * 1e-4, 0.5 + 10 * 1e-4}, {1, 1}};
         }},
        {"clicking one of several selected points drags them all",
         {{0, 0, kFixedX}, {0.3, 0.3, kDefault | kSelected}, {0.6, 0.6, kDefault | kSelected}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // The grabbed point ends at the mouse and the other selected point is shifted by the
             // same amount, roughly from (0.6, 0.6) to (0.7, 0.4). The unselected ends stay where
             // they are.
             const int32_t dx = b.X(0.4) - b.X(0.3), dy = b.Y(0.1) - b.Y(0.3);
             b.Drag(b.X(0.3), b.Y(0.3), b.X(0.3) + dx, b.Y(0.3) + dy);
             const double tx = b.UX(b.X(0.3) + dx) - 0.3, ty = b.UY(b.Y(0.3) + dy) - 0.3;
             return {{0, 0}, {0.3 + tx, 0.3 + ty, kSelected}, {0.6 + tx, 0.6 + ty, kSelected}, {1, 1}};
         }},
        {"the curvature handle of a Free 1 segment follows the mouse between its points",
         {{0, 0, kFixedX, YEnvelopePoint::kFree1}, {1, 1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // Between (0, 0) and (1, 1) the handle's x is (1 + cx) / 2, so cx = 2x - 1: a mouse
             // at 0.8 gives about 0.6, and a height of 0.35 gives c of about -0.3.
             const int32_t px = b.X(0.8), py = b.Y(0.35);
             b.Drag(b.X(0.5), b.Y(0.5), px, py);
             EXPECT_NEAR(b.e.Point(0).cx, 2 * b.UX(px) - 1, 1e-9);
             EXPECT_NEAR(b.e.Point(0).c, 2 * b.UY(py) - 1, 1e-9);
             // This drag has to start where the first one left the handle. It ends 30 pixels
             // beyond the corner, where the unclamped values would exceed 1.
             b.Drag(b.X(0.8), b.Y(0.35), b.X(1) + 30, b.Y(1) - 30);
             EXPECT_EQ(b.e.Point(0).cx, 1) << "held to 1";
             EXPECT_EQ(b.e.Point(0).c, 1);
             return {{0, 0}, {1, 1}};
         }},
        {"dragging a line moves both ends by the height under the mouse",
         {{0, 0.2, kFixedX}, {1, 0.2, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             const int32_t py = b.Y(0.55);
             b.Drag(b.X(0.4), b.Y(0.2), b.X(0.4), py);
             return {{0, b.UY(py)}, {1, b.UY(py)}};
         }},
        {"dragging the right smoothing controller sets both widths while the sides are locked",
         {{0, 0.5, kFixedX}, {0.5, 0.5}, {1, 0.5, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // The controller is drawn 7 pixels beside its point, so the drag starts there. Ending
             // at about 0.625 is 0.125 past the point, half of the 0.25 reach, for a width of
             // about 0.5 on both sides.
             const int32_t px = b.X(0.625);
             b.Drag(b.X(0.5) + 7, b.Y(0.5), px, b.Y(0.5));
             // Proportional: the area reaches half-way to the nearer neighbour, 0.25.
             EXPECT_NEAR(b.e.Point(1).SmoothX2, (b.UX(px) - 0.5) / 0.25, 1e-9);
             EXPECT_EQ(b.e.Point(1).SmoothX1, b.e.Point(1).SmoothX2);
             return {{0, 0.5}, {0.5, 0.5}, {1, 0.5}};
         }},
        {"a rubber band selects the points inside it; Shift adds to the selection",
         {{0, 0.1, kFixedX}, {0.3, 0.2}, {0.6, 0.3}, {0.8, 0.2}, {1, 0.1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // The first band spans x from 0.25 to 0.65 and takes in the points at 0.3 and 0.6.
             // The second, with Shift held before the press, takes in the one at 0.8 and must not
             // drop the other two.
             b.Drag(b.X(0.25), b.Y(0.9), b.X(0.65), b.Y(0.15));
             YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
             b.Drag(b.X(0.75), b.Y(0.9), b.X(0.85), b.Y(0.15));
             YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
             return {{0, 0.1, kFixedX},
                     {0.3, 0.2, kDefault | kSelected},
                     {0.6, 0.3, kDefault | kSelected},
                     {0.8, 0.2, kDefault | kSelected},
                     {1, 0.1, kFixedX}};
         }},
        {"Ctrl+A selects every point and Delete removes the selected ones that are not fixed, on release",
         {{0, 0.1, kFixedX}, {0.3, 0.2}, {0.6, 0.3, kLocked}, {1, 0.1, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // Both shortcuts act on the key's release, so the state is checked between press and
             // release. The locked point goes as well: being locked does not keep a point from
             // Delete, while the x-fixed ends stay.
             b.w.Click(b.X(0.5), b.Y(0.9));
             YStandardWindow::Hold(YStandardWindow::kControlKey, true);
             b.w.Key(0x41, true);
             EXPECT_EQ(b.e.CountSelectedPoints(), 0) << "nothing on the press";
             b.w.Key(0x41, false);
             YStandardWindow::Hold(YStandardWindow::kControlKey, false);
             EXPECT_EQ(b.e.CountSelectedPoints(), 4);
             b.w.Key(0x2E, true);
             EXPECT_EQ(b.e.PointCount(), 4) << "nothing on the press";
             b.w.Key(0x2E, false);
             return {{0, 0.1, kFixedX | kSelected}, {1, 0.1, kFixedX | kSelected}};
         }},
        {"a Ctrl stroke to the right leaves its first and last point and drops the ones on the line",
         {{0, 0.5, kFixedX}, {1, 0.5, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // Eight moves of 10 pixels at one height put the inner stroke points on the straight
             // line between the first and the last, so only those two remain.
             const int32_t x0 = b.X(0.2), y = b.Y(0.8);
             YStandardWindow::Hold(YStandardWindow::kControlKey, true);
             b.w.Down(x0, y);
             for (int32_t k = 1; k <= 8; ++k)
                 b.w.Move(x0 + 10 * k, y);
             b.w.Up(x0 + 80, y);
             YStandardWindow::Hold(YStandardWindow::kControlKey, false);
             return {{0, 0.5}, {b.UX(x0), b.UY(y)}, {b.UX(x0 + 80), b.UY(y)}, {1, 0.5}};
         }},
        {"a stroke over a locked point levels it and inserts nothing",
         {{0, 0.5, kFixedX}, {0.5, 0.5, kLocked}, {1, 0.5, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // Drawing mode turns a plain press into a stroke without Ctrl. The stroke sets the
             // locked point's height to that of the mouse and keeps its x, although a normal drag
             // could not move it.
             b.e.m_drawingMode = true;
             const int32_t y = b.Y(0.7);
             b.w.Down(b.X(0.5), y);
             b.w.Up(b.X(0.5), y);
             return {{0, 0.5}, {0.5, b.UY(y), kLocked}, {1, 0.5}};
         }},
        {"a Ctrl right drag erases the free points it crosses and opens no menu",
         {{0, 0.5, kFixedX}, {0.3, 0.2}, {0.5, 0.9}, {0.7, 0.4}, {0.9, 0.4, kLocked}, {1, 0.5, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // The path runs level at 0.5 while the points at 0.3, 0.5 and 0.7 lie at other
             // heights, so passing over their x is enough to erase them. The locked point at 0.9
             // is crossed too and stays.
             YStandardWindow::Hold(YStandardWindow::kControlKey, true);
             b.RightDrag(b.X(0.25), b.Y(0.5), b.X(0.95), b.Y(0.5));
             YStandardWindow::Hold(YStandardWindow::kControlKey, false);
             return {{0, 0.5}, {0.9, 0.4, kLocked}, {1, 0.5}};
         }},
        {"the wheel over a smoothing controller adds 0.05 per notch, a small delta counting as one",
         {{0, 0.5, kFixedX}, {0.5, 0.5}, {1, 0.5, kFixedX}},
         [](Bench& b) -> std::vector<P> {
             // A wheel notch is 120, so 240 is two notches and adds 0.10. The following -30 is a
             // quarter of a notch but counts as a full one, taking the width back to 0.05.
             b.w.Wheel(b.X(0.5) + 7, b.Y(0.5), 240);
             EXPECT_NEAR(b.e.Point(1).SmoothX1, 0.10, 1e-12);
             b.w.Wheel(b.X(0.5) + 7, b.Y(0.5), -30);
             EXPECT_NEAR(b.e.Point(1).SmoothX1, 0.05, 1e-12);
             EXPECT_NEAR(b.e.Point(1).SmoothX2, 0.05, 1e-12) << "locked sides";
             return {{0, 0.5}, {0.5, 0.5}, {1, 0.5}};
         }},
    };
    return cases;
}

} // namespace

// Compares each case's result point by point. Painting before the action matters because the
// actions aim at pixels of the laid-out plot.
TEST(YEnvelopeGraphEditing, EnvelopeActionEnvelope)
{
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.name);
        Bench b;
        b.Set(c.before);
        b.w.Paint();
        const std::vector<P> expected = c.act(b);
        // A wrong count leaves the whole test here, so the loop never indexes past the end of
        // expected; later cases do not run in that event.
        ASSERT_EQ(b.e.PointCount(), int32_t(expected.size()));
        for (int32_t i = 0; i < b.e.PointCount(); ++i)
        {
            EXPECT_NEAR(b.e.Point(i).x, expected[i].x, 1e-9) << "point " << i;
            EXPECT_NEAR(b.e.Point(i).y, expected[i].y, 1e-9) << "point " << i;
            // The other flag bits are left out of the comparison, which lets the expected lists
            // omit kFixedX.
            const uint8_t mask = YEnvelopePoint::kSelected | YEnvelopePoint::kLocked;
            EXPECT_EQ(b.e.Point(i).flags & mask, expected[i].flags & mask) << "point " << i;
        }
    }
}

// With immediate notification off a drag only marks its change; the release announces it once.
// With it on every step announces the grabbed point; a drag of a line announces both its ends.
TEST(YEnvelopeGraphEditing, AnnouncesDragsAtOnceOrOnRelease)
{
    Bench b;
    b.Set({{0, 0.2, kFixedX}, {0.5, 0.5}, {1, 0.2, kFixedX}});
    b.w.Paint();
    b.graph.SetOption(YEnvelopeGraph::kImmediateNotify, false);
    b.w.Down(b.X(0.5), b.Y(0.5));
    b.w.Move(b.X(0.55), b.Y(0.6));
    b.w.Move(b.X(0.6), b.Y(0.7));
    EXPECT_TRUE(b.changes.indices.empty());
    EXPECT_EQ(b.graph.GetDragState(0).changePending, 1);
    b.w.Up(b.X(0.6), b.Y(0.7));
    // The index is -1 and not 1 because the grab has already been let go when the pending change
    // is announced.
    EXPECT_EQ(b.changes.indices, std::vector<int32_t>{-1}) << "announced with the released index";
    b.w.Wait(1000);

    b.changes.indices.clear();
    b.graph.SetOption(YEnvelopeGraph::kImmediateNotify, true);
    b.w.Down(b.X(0.6), b.Y(0.7));
    b.w.Move(b.X(0.65), b.Y(0.7));
    // One move gives one entry, and it names point 1, the one being dragged.
    EXPECT_EQ(b.changes.indices, std::vector<int32_t>{1});
    b.w.Up(b.X(0.65), b.Y(0.7));
    b.w.Wait(1000);

    // Losing the focus ends a drag without a word.
    b.changes.indices.clear();
    b.graph.SetOption(YEnvelopeGraph::kImmediateNotify, false);
    b.w.Down(b.X(0.65), b.Y(0.7));
    b.w.Move(b.X(0.7), b.Y(0.7));
    // The event goes straight to the graph. It must drop both the grab and the pending change, so
    // that the release that follows finds nothing to announce.
    YControlEvent lost;
    lost.kind = YControlEvent::kFocusLost;
    b.graph.OnMouseEvent(*b.editor, lost);
    EXPECT_EQ(b.graph.GetDragState(0).index, -1);
    b.w.Up(b.X(0.7), b.Y(0.7));
    EXPECT_TRUE(b.changes.indices.empty());
}

// The hit tests: touch doubles the radii, the lower index wins, a line is found only between the
// points, and "Smooth" segments have no curvature handle.
TEST(YEnvelopeGraphEditing, HitTests)
{
    Bench b;
    b.Set({{0.2, 0.5}, {0.21, 0.5}, {0.6, 0.5, kDefault, YEnvelopePoint::kSmooth1}, {0.8, 0.2}});
    b.w.Paint();
    // The hit tests take coordinates relative to the editor, while X and Y answer window pixels,
    // so the editor's offset is taken off again.
    const auto ex = [&](double x) { return b.X(x) - b.editor->GetWindowX(); };
    const auto ey = [&](double y) { return b.Y(y) - b.editor->GetWindowY(); };
    EXPECT_EQ(b.graph.HitTestPoint(*b.editor, false, ex(0.205), ey(0.5)), 0) << "the lower index";
    // Nine pixels is outside the mouse radius of 6 but inside the doubled touch radius of 12.
    EXPECT_EQ(b.graph.HitTestPoint(*b.editor, false, ex(0.8) + 9, ey(0.2)), -1);
    EXPECT_EQ(b.graph.HitTestPoint(*b.editor, true, ex(0.8) + 9, ey(0.2)), 3) << "touch: radius 12";
    EXPECT_EQ(b.graph.HitTestLine(*b.editor, false, ex(0.1), ey(0.5)), -1) << "left of the first point";
    EXPECT_EQ(b.graph.HitTestLine(*b.editor, false, ex(0.9), ey(0.2)), -1) << "right of the last point";
    EXPECT_EQ(b.graph.HitTestLine(*b.editor, false, ex(0.4), ey(0.5)), 1);
    // (0.7, 0.35) is the middle between the last two points, where an uncurved segment of another
    // type would have its handle. The next check finds such a handle at 0.405, half-way from 0.21
    // to 0.6.
    EXPECT_EQ(b.graph.HitTestCurvatureHandle(*b.editor, false, ex(0.7), ey(0.35)), -1) << "Smooth 1: none";
    EXPECT_EQ(b.graph.HitTestCurvatureHandle(*b.editor, false, ex(0.405), ey(0.5)), 1) << "Mode 2: on the curve";
    bool left = false;
    // Seven pixels left of the last point is its left controller. The side comes back through the
    // reference argument, which starts as false so that a call that never sets it is noticed.
    EXPECT_EQ(b.graph.HitTestSmoothing(*b.editor, false, ex(0.8) - 7, ey(0.2), left), 3);
    EXPECT_TRUE(left);

    // The handle of a segment whose ends are closer than 1e-5 in x sits half-way up at the first x.
    b.Set({{0.5, 0.2}, {0.5 + 1e-6, 0.8}});
    double x, y;
    b.graph.HitTestLine(*b.editor, false, 0, 0); // builds the curve
    b.graph.GetCurvatureHandle(0, x, y);
    EXPECT_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);
}

// The painted graph: green for selected points and for points inside a running rubber band, red
// for locked ones; pictures while hovering, dragging a handle and rubber-banding.
TEST(YEnvelopeGraphEditing, PaintsPointsHandlesAndTheRubberBand)
{
    Bench b;
    b.Set({{0, 0.1, kFixedX}, {0.3, 0.6, kDefault | kSelected}, {0.5, 0.3, kLocked}, {0.7, 0.7, kDefault, YEnvelopePoint::kFree1},
           {1, 0.4, kFixedX}});
    b.e.Point(3).cx = 0.4, b.e.Point(3).c = -0.6;
    b.w.Move(b.X(0.7), b.Y(0.7));
    b.w.Paint();
    b.w.SavePng("envelope-graph-hovering");
    EXPECT_EQ(b.w.Pixel(b.X(0.3), b.Y(0.6)), 0x00FF00u) << "selected";
    EXPECT_EQ(b.w.Pixel(b.X(0.5), b.Y(0.3)), 0xFF0000u) << "locked";
    EXPECT_EQ(b.editor->GetReadout().text.IsEmpty(), false) << "the hovered point's readout";

    // A curvature handle of Free 1 at ((P.x(1 - cx) + Q.x(1 + cx)) / 2, ...).
    const double hx = (0.7 * 0.6 + 1 * 1.4) / 2, hy = (0.7 * 1.6 + 0.4 * 0.4) / 2;
    // With cx = 0.4 and c = -0.6 the handle works out at (0.91, 0.64), and the press must hit it
    // for the drag kind checked below.
    b.w.Down(b.X(hx), b.Y(hy));
    b.w.Move(b.X(0.9), b.Y(0.5));
    b.w.Paint();
    b.w.SavePng("envelope-graph-dragging-handle");
    EXPECT_EQ(b.graph.GetDragState(0).kind, uint32_t(kHitCurvatureHandle));
    b.w.Up(b.X(0.9), b.Y(0.5));
    b.w.Wait(1000);

    // The band from (0.05, 0.95) to (0.35, 0.05) holds just point 1; point 0 lies left of it.
    // While the button is down the point is painted green although its selected bit is clear, and
    // the release then sets the bit.
    b.w.Down(b.X(0.05), b.Y(0.95));
    b.w.Move(b.X(0.35), b.Y(0.05));
    b.w.Paint();
    b.w.SavePng("envelope-graph-rubber-band");
    EXPECT_EQ(b.e.Point(1).flags & kSelected, 0) << "the press cleared the selection";
    EXPECT_EQ(b.w.Pixel(b.X(0.3), b.Y(0.6)), 0x00FF00u) << "inside the band: green before the release";
    b.w.Up(b.X(0.35), b.Y(0.05));
    EXPECT_EQ(b.e.CountSelectedPoints(), 1);
}

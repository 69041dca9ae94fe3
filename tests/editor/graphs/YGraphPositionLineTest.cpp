/*
 * Paints one row of a graph editor twice, before and after a position line gets its case's
 * settings, and takes the columns whose pixels differ as what the line drew. Each case builds its
 * own window, editor and line, so nothing carries over. The changed columns, as offsets from the
 * expected centre, must match the case's list, and a listener counts the before-paint events.
 */
#include "gui/shared/graphs/YGraphPositionLine.h"

#include "editor/graphs/YGraphEditor.h"
#include "tests/support/YTestPng.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A position line in a graph editor, seen in the pixels it paints over the editor's own.

namespace
{

struct LineListener : YEventListener
{
    int32_t count = 0;
    void On(YGraphPositionLineEventArgs&) { ++count; }
};

struct Case
{
    const char* name;
    double position;
    // A fade of n gives n - 1 side columns: 3 draws offsets 1 and 2, while 1 and 0 draw none.
    int32_t leftFade, rightFade, shown;
    // Offsets from the position's column of the columns that change, with the alpha divisor.
    std::vector<int32_t> columns;
};

} // namespace

TEST(YGraphPositionLine, PaintsTheLineAndItsFadesInsideTheVisibleRange)
{
    const std::vector<Case> cases = {
        {"fades 3 and 3 draw five columns", 0.5, 3, 3, 1, {-2, -1, 0, 1, 2}},
        {"a fade of 1 draws no side line", 0.5, 1, 1, 1, {0}},
        {"only a right fade", 0.25, 0, 3, 1, {0, 1, 2}},
        {"a position outside the visible range draws nothing", 1.5, 3, 3, 1, {}},
        {"a line that is not shown draws nothing", 0.5, 3, 3, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        YStandardWindow w;
        auto* editor = new YGraphEditor(&w.window, YString("Graph"));
        YStandardWindow::Place(*editor, 0, 0, 400, 300);
        w.Open(400, 300);
        editor->Arrange();
        YGraphPositionLine line;
        line.SetOpacity(1.0f);
        line.wholePixels = true;
        editor->AddGraph(line, true);
        w.Paint();
        const YRect g = editor->GetGraphRect();
        const int32_t row = editor->GetWindowY() + (g.top + g.bottom) / 2;
        std::vector<uint32_t> before;
        for (int32_t x = 0; x < 400; ++x)
            before.push_back(w.Pixel(x, row));

        LineListener listener;
        line.beforePaint.AddListener(&listener, &LineListener::On);
        double position = 0;
        line.BindPosition(&position);
        // The bound variable changes after this call, so the expected columns appear only if
        // painting reads the variable itself and not the -5.
        line.SetPosition(-5);
        position = c.position;
        line.leftFade = c.leftFade, line.rightFade = c.rightFade, line.shown = c.shown;
        editor->Invalidate();
        w.Paint();
        EXPECT_GE(listener.count, 1) << "the before-paint event runs also when nothing is drawn";
        // Position 1 falls on the plot's last column; with g.right - g.left at 360, 0.25 gives
        // offset 90.
        const int32_t centre = editor->GetWindowX() + g.left +
                               static_cast<int32_t>(std::lround(c.position * (g.right - g.left)));
        std::vector<int32_t> changed;
        // Scanning the window's full width also catches ink outside the plot, as for position 1.5.
        for (int32_t x = 0; x < 400; ++x)
            if (w.Pixel(x, row) != before[size_t(x)])
                changed.push_back(x - centre);
        EXPECT_EQ(changed, c.columns);
        // The farther a side line, the fainter: its colour lies between the line's and the plot's.
        if (c.columns.size() == 5)
        {
            // Sums the differences of the three low bytes; the top byte is ignored.
            auto distance = [&](int32_t offset) {
                const uint32_t a = w.Pixel(centre + offset, row), b = before[size_t(centre + offset)];
                int32_t d = 0;
                for (int32_t shift : {0, 8, 16})
                    d += std::abs(int32_t((a >> shift) & 255) - int32_t((b >> shift) & 255));
                return d;
            };
            EXPECT_GT(distance(0), distance(1));
            EXPECT_GT(distance(1), distance(2));
            EXPECT_GT(distance(-1), distance(-2));
            w.SavePng("graph-position-line");
        }
        // The listener is destroyed before the line, being declared later, so its handler must go
        // first.
        line.beforePaint.RemoveHandlersOf(&listener);
    }
}

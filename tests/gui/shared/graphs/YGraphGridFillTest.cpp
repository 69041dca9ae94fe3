/*
 * Checks the lines that graph grids hold, without drawing them: position as a fraction of the
 * axis, level of importance and label. Tables of expected lines go through Check, both for the
 * fillers called on a plain YGraphGrid and for the grid kinds that fill themselves when
 * constructed. Loops with separately computed levels then cover whole grids, where the tables name
 * just a few lines. The last tests cover the choice of a grid by scale type and the texts of the
 * axis readouts.
 */
#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphGridKinds.h"
#include "gui/shared/graphs/YGraphGridSet.h"
#include "gui/shared/graphs/YAxisReadout.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "platform/text/YUtf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Converts to UTF-8 so that labels can be compared with plain literals and printed on failure.
std::string Narrow(const YString& text)
{
    return YUtf8::Encode(text.ToStdU16());
}

std::string LabelOf(const YGraphGridLine& line)
{
    return line.label ? Narrow(line.label.GetText()) : std::string("<none>");
}

// One expected line: its index in the grid, position, level and label.
struct Line
{
    // A negative index counts back from the end, so -1 is the last line.
    int32_t index;
    // Runs from 0 at the start of the axis to 1 at its end.
    double position;
    // 0 is a major line; higher numbers are finer ones.
    int level;
    const char* label;
};

// The count must match exactly, while the list names chosen lines and may be empty. The fill
// function stays null where the grid is filled by its constructor, since Check does not call it.
struct FillCase
{
    const char* name;
    std::function<void(YGraphGrid&)> fill;
    int32_t count;
    std::vector<Line> lines;
};

void Check(const YGraphGrid& grid, const FillCase& c)
{
    // A wrong count ends Check for this case, so the lines below are not read by an index the grid
    // may lack; the caller's loop still goes on to the next case.
    ASSERT_EQ(grid.GetLineCount(), c.count) << c.name;
    for (const Line& want : c.lines)
    {
        const int32_t i = want.index < 0 ? grid.GetLineCount() + want.index : want.index;
        const YGraphGridLine& got = grid.GetLine(i);
        EXPECT_NEAR(got.position, want.position, 1e-12) << c.name << " line " << i;
        EXPECT_EQ(got.level, want.level) << c.name << " line " << i;
        EXPECT_EQ(LabelOf(got), want.label) << c.name << " line " << i;
        EXPECT_EQ(got.label->GetTextAlignment(), 24) << c.name << " line " << i;
    }
    // Checks the order of all lines, also those the case does not name; equal neighbours are
    // allowed.
    for (int32_t i = 1; i < grid.GetLineCount(); ++i)
        EXPECT_LE(grid.GetLine(i - 1).position, grid.GetLine(i).position) << c.name << " ascending at " << i;
}

// The level rule computed independently: multiples of the major, medium and minor steps.
int LevelFor(int64_t v, int32_t major, int32_t medium, int32_t minor)
{
    // The first match wins, so the coarsest step decides. With 100, 20 and 5, the value 200 gives
    // 0, 40 gives 1, 45 gives 2 and 41 gives 3.
    return v % major == 0 ? 0 : v % medium == 0 ? 1 : v % minor == 0 ? 2 : 3;
}
} // namespace

TEST(YGraphGrid, SubdivideStep)
{
    struct Case
    {
        // In each row a finer step divides the coarser one, so a major line also falls on the
        // finer steps. Steps below 10, including zero and negative ones, give 1 throughout. A step
        // may run out of divisions early: 14 stops at 7, and 11 stays 11.
        int32_t step, medium, minor, finest;
    } cases[] = {{-5, 1, 1, 1},   {0, 1, 1, 1},    {9, 1, 1, 1},      {10, 2, 1, 1},     {12, 2, 1, 1},
                 {20, 5, 1, 1},   {25, 5, 1, 1},   {50, 10, 2, 1},    {60, 20, 5, 1},    {100, 20, 5, 1},
                 {180, 60, 10, 2}, {30, 6, 1, 1},  {40, 8, 1, 1},     {360, 72, 12, 2},  {1000, 200, 40, 8},
                 {14, 7, 7, 7},   {11, 11, 11, 11}, {250, 50, 10, 2}, {15, 3, 1, 1}};
    for (const Case& c : cases)
    {
        const YGraphGrid::Subdivision s = YGraphGrid::SubdivideStep(c.step);
        EXPECT_EQ(s.medium, c.medium) << c.step;
        EXPECT_EQ(s.minor, c.minor) << c.step;
        EXPECT_EQ(s.finest, c.finest) << c.step;
    }
}

// Every filler, as a table: the call, the line count and chosen lines.
TEST(YGraphGrid, Fills)
{
    // The levels follow SubdivideStep. A step of 10 splits into 2, 1, 1, so -28 dB is level 1 and
    // -29 dB level 2; with a step of 6 each whole dB is already a medium line, so -23 dB is level
    // 1. Positions refer to the range as given, even when the first line lies inside it: from -7.4
    // to 10 the line at -5 sits at 2.4 / 17.4. Step lines end in an unlabelled closing line at 1,
    // which is all that remains of 4..4. Refused and empty ranges leave no lines.
    const std::vector<FillCase> cases = {
        {"linear -24..24 step 6", [](YGraphGrid& g) { g.SetLinearRange(-24, 24, 6, YString("dB")); }, 49,
         {{0, 0.0, 0, "-24 dB"}, {1, 1.0 / 48, 1, "-23 dB"}, {6, 6.0 / 48, 0, "-18 dB"}, {24, 0.5, 0, "0 dB"},
          {25, 25.0 / 48, 1, "1 dB"}, {48, 1.0, 0, "24 dB"}}},
        {"linear -30..0 step 10", [](YGraphGrid& g) { g.SetLinearRange(-30, 0, 10, YString("dB")); }, 31,
         {{0, 0.0, 0, "-30 dB"}, {1, 1.0 / 30, 2, "-29 dB"}, {2, 2.0 / 30, 1, "-28 dB"}, {10, 1.0 / 3, 0, "-20 dB"},
          {30, 1.0, 0, "0 dB"}}},
        {"linear -7.4..10 step 5, no unit", [](YGraphGrid& g) { g.SetLinearRange(-7.4, 10, 5, YString()); }, 16,
         {{0, 2.4 / 17.4, 0, "-5"}, {1, 3.4 / 17.4, 1, "-4"}, {15, 17.4 / 17.4, 0, "10"}}},
        {"linear 2..9 step 5 not moved", [](YGraphGrid& g) { g.SetLinearRange(2, 9, 5, YString("x")); }, 8,
         {{0, 0.0, 1, "2 x"}, {3, 3.0 / 7, 0, "5 x"}}},
        {"linear empty 3..3", [](YGraphGrid& g) { g.SetLinearRange(3, 3, 10, YString("dB")); }, 0, {}},
        {"linear step 0 refused", [](YGraphGrid& g) { g.SetLinearRange(-24, 24, 0, YString("dB")); }, 0, {}},
        {"linear step -6 refused", [](YGraphGrid& g) { g.SetLinearRange(-24, 24, -6, YString("dB")); }, 0, {}},
        {"percent 0..100 step 20", [](YGraphGrid& g) { g.SetIntegerRange(0, 100, 20); }, 101,
         {{0, 0.0, 0, "0%"}, {1, 0.01, 2, "1%"}, {5, 0.05, 1, "5%"}, {20, 0.2, 0, "20%"}, {100, 1.0, 0, "100%"}}},
        {"percent -100..100 step 20", [](YGraphGrid& g) { g.SetIntegerRange(-100, 100, 20); }, 201,
         {{0, 0.0, 0, "-100%"}, {3, 0.015, 2, "-97%"}, {100, 0.5, 0, "0%"}, {200, 1.0, 0, "100%"}}},
        {"percent 5..5 empty", [](YGraphGrid& g) { g.SetIntegerRange(5, 5, 20); }, 0, {}},
        {"integer lines 3..2 empty", [](YGraphGrid& g) { g.SetIntegerLines(3, 2, 1); }, 0, {}},
        {"step lines 4..4 closing only", [](YGraphGrid& g) { g.SetStepLines(4, 4, 1); }, 1, {{0, 1.0, 0, ""}}},
        {"linear beyond a billion refused", [](YGraphGrid& g) { g.SetLinearRange(-1e12, 0, 10, YString()); }, 0, {}},
        {"percent step 0 refused", [](YGraphGrid& g) { g.SetIntegerRange(0, 100, 0); }, 0, {}},
        {"integer lines 0..10 step 1", [](YGraphGrid& g) { g.SetIntegerLines(0, 10, 1); }, 11,
         {{0, 0.0, 0, "0"}, {7, 0.7, 0, "7"}, {10, 1.0, 0, "10"}}},
        {"integer lines step 0 refused", [](YGraphGrid& g) { g.SetIntegerLines(0, 10, 0); }, 0, {}},
        {"step lines 1..9 step 1", [](YGraphGrid& g) { g.SetStepLines(1, 9, 1); }, 9,
         {{0, 0.0, 0, "1"}, {1, 0.125, 0, "2"}, {7, 0.875, 0, "8"}, {8, 1.0, 0, ""}}},
        {"step lines step 0 refused", [](YGraphGrid& g) { g.SetStepLines(1, 9, 0); }, 0, {}},
        {"time 0..0 empty", [](YGraphGrid& g) { g.SetTimeRange(0, 0, 0.1); }, 0, {}},
        {"time 0..0.25 step 0.1", [](YGraphGrid& g) { g.SetTimeRange(0, 0.25, 0.1); }, 251,
         {{0, 0.0, 0, "0 s"}, {5, 0.02, 2, "5ms"}, {7, 0.028, 3, "7ms"}, {20, 0.08, 1, "20ms"},
          {100, 0.4, 0, "100ms"}, {250, 1.0, 2, "250ms"}}},
        {"time 0..2.5 step 0.1", [](YGraphGrid& g) { g.SetTimeRange(0, 2.5, 0.1); }, 2501,
         {{1000, 0.4, 0, "1 s"}, {1500, 0.6, 0, "1500ms"}, {2500, 1.0, 0, "2500ms"}}},
        {"time 0..20 step 5 long form", [](YGraphGrid& g) { g.SetTimeRange(0, 20, 5); }, 501,
         {{1, 0.002, 3, "0,04"}, {5, 0.01, 2, "0,2"}, {25, 0.05, 1, "1 s"}, {38, 0.076, 3, "1,52"},
          {125, 0.25, 0, "5 s"}}},
        {"time real-valued", [](YGraphGrid& g) { g.SetTimeRange(0.00005, 1, 0.25); }, 4,
         {{0, 0.0, 0, "0 s"}, {1, 0.25 / 0.99995, 0, "250ms"}, {3, 0.75 / 0.99995, 0, "750ms"}}},
        {"time step 0 refused", [](YGraphGrid& g) { g.SetTimeRange(0, 1, 0); }, 0, {}},
        {"time real-valued step 0 refused", [](YGraphGrid& g) { g.SetTimeRange(0.00005, 1, 0); }, 0, {}},
        {"time step -0.1 refused", [](YGraphGrid& g) { g.SetTimeRange(0, 1, -0.1); }, 0, {}},
        {"time step below a millisecond", [](YGraphGrid& g) { g.SetTimeRange(0, 1, 1e-13); }, 0, {}},
        {"time step too small to move", [](YGraphGrid& g) { g.SetTimeRange(1.00005, 2, 1e-300); }, 1,
         {{0, 0.0, 0, "1 s"}}},
    };
    for (const FillCase& c : cases)
    {
        YGraphGrid grid;
        // The grid starts with lines from another range, so a refused or empty fill passes only if
        // it also removes the old lines.
        grid.SetLinearRange(0, 10, 1, YString("old"));
        c.fill(grid);
        Check(grid, c);
    }
}

// Every line of the 0..2.5 s time grid: position h / 2500 and the level by 100, 20 and 5 ms.
TEST(YGraphGrid, TimeLevelsEveryMillisecond)
{
    YGraphGrid grid;
    grid.SetTimeRange(0, 2.5, 0.1);
    // Must stop the test on a mismatch, because the loop reads lines up to index 2500.
    ASSERT_EQ(grid.GetLineCount(), 2501);
    for (int32_t h = 0; h <= 2500; ++h)
    {
        EXPECT_NEAR(grid.GetLine(h).position, h / 2500.0, 1e-12);
        // The steps are written out in milliseconds and not taken from SubdivideStep, so an error
        // there cannot slip into the expectation.
        ASSERT_EQ(grid.GetLine(h).level, LevelFor(h, 100, 20, 5)) << h;
    }
}

TEST(YGraphGrid, ConstructedKinds)
{
    // Frequencies sit at log(f / low) / log(high / low), so 1k on 20..20000 is at log 50 / log
    // 1000, about 0.566. Decibels sit at their amplitude, 10^(dB / 20), and the square-root kind
    // halves the exponent: -120 dB is at 10^-3. Both decibel kinds start with a "silence" line at
    // 0, which no finite level reaches. The bars grid has four beats to each of four bars plus a
    // closing line, 17 in all.
    const std::vector<FillCase> cases = {
        {"frequency 20..20000", nullptr, 57,
         {{0, 0.0, 0, "20"}, {1, std::log(25.0 / 20) / std::log(1000.0), 2, "25"},
          {34, std::log(50.0) / std::log(1000.0), 0, "1k"}, {35, std::log(75.0) / std::log(1000.0), 2, "1.5k"},
          {-2, std::log(900.0) / std::log(1000.0), 2, "18k"}, {-1, 1.0, 0, "20k"}}},
        {"frequency 1..20000", nullptr, 77,
         {{0, 0.0, 0, "1"}, {5, std::log(3.5) / std::log(20000.0), 2, "3.5"}, {-1, 1.0, 0, "20k"}}},
        {"decibel 0", nullptr, 92,
         {{0, 0.0, 0, "silence"}, {1, std::pow(10.0, -4.5), 3, "-90 dB"}, {68, std::pow(10.0, -23 / 20.0), 0, "-23 dB"},
          {67, std::pow(10.0, -24 / 20.0), 1, "-24 dB"}, {-1, 1.0, 0, "0 dB"}}},
        {"square-root decibel 0", nullptr, 122,
         {{0, 0.0, 0, "silence"}, {1, 0.001, 0, "-120 dB"}, {115, std::pow(10.0, -6 / 40.0), 0, "-6 dB"},
          {118, std::pow(10.0, -3 / 40.0), 1, "-3 dB"}, {120, std::pow(10.0, -1 / 40.0), 2, "-1 dB"},
          {-1, 1.0, 0, "0 dB"}}},
        {"bars", nullptr, 17,
         {{0, 0.0, 0, "1"}, {1, 0.0625, 1, "1.2"}, {3, 0.1875, 1, "1.4"}, {4, 0.25, 0, "2"}, {15, 0.9375, 1, "4.4"},
          {16, 1.0, 0, ""}}},
    };
    // Each grid is paired with its row by index, so the order of the table matters.
    Check(YFrequencyGrid(20, 20000), cases[0]);
    Check(YFrequencyGrid(1, 20000), cases[1]);
    Check(YDecibelGrid(0), cases[2]);
    Check(YSqrtDecibelGrid(0), cases[3]);
    Check(YBarsGrid(), cases[4]);

    // The decibel levels in bands of 24 dB, the square-root ones by 6 and 3 dB.
    YDecibelGrid decibels(0);
    // The silence line takes index 0, so in the loops below a level of i dB is found at i + 91
    // here and i + 121 in the square-root grid.
    YSqrtDecibelGrid roots(0);
    // -i is never negative here, so the division rounds down: -23 dB gives 0, -24 dB gives 1 and
    // -90 dB gives 3.
    for (int32_t i = -90; i <= 0; ++i)
        EXPECT_EQ(decibels.GetLine(i + 91).level, -i / 24) << i;
    // The sign binds before the remainder: -6 dB gives level 0, -3 dB level 1 and -1 dB level 2.
    for (int32_t i = -120; i <= 0; ++i)
        EXPECT_EQ(roots.GetLine(i + 121).level, -i % 6 == 0 ? 0 : -i % 3 == 0 ? 1 : 2) << i;
}

TEST(YGraphGridSet, ScaleTypes)
{
    struct Case
    {
        // Apart from type 3, which has the extra silence line, the count is one line per unit with
        // both ends included: -48..48 dB makes 97.
        int32_t type;
        int32_t count;
        const char* first;
        const char* last;
    } cases[] = {{1, 101, "0%", "100%"},       {2, 201, "-100%", "100%"},  {3, 122, "silence", "0 dB"},
                 {4, 97, "-48 dB", "48 dB"},   {5, 81, "-80 dB", "0 dB"},  {6, 41, "-40 dB", "0 dB"},
                 {7, 28, "-18 LU", "9 LU"},    {8, 55, "-36 LU", "18 LU"}, {9, 82, "-54 LU", "27 LU"}};
    // One set serves all types in turn, so each change of type must replace the grid held for the
    // previous one.
    YGraphGridSet set;
    for (const Case& c : cases)
    {
        set.SetScaleType(c.type);
        YGraphGrid* grid = set.GetGrid();
        ASSERT_NE(grid, nullptr) << c.type;
        EXPECT_EQ(set.GetGrid(), grid) << "held from the first use";
        ASSERT_EQ(grid->GetLineCount(), c.count) << c.type;
        EXPECT_EQ(LabelOf(grid->GetLine(0)), c.first) << c.type;
        EXPECT_EQ(LabelOf(grid->GetLine(c.count - 1)), c.last) << c.type;
    }
    YDrawerToYBitmap drawer(nullptr);
    // These lie outside the types 1 to 9 and follow a valid one, so the grid of type 9 must not be
    // handed out again.
    for (int32_t type : {0, 10, -1})
    {
        set.SetScaleType(type);
        EXPECT_EQ(set.GetGrid(), nullptr);
        YGraphGridLayout layout;
        // Without a grid the layout answers false and leaves both lists empty.
        EXPECT_FALSE(set.Layout(drawer, YRect{0, 0, 99, 9}, YGraphGrid::kHorizontal, layout, YGraphGridOptions{}, 0,
                                1, -1));
        EXPECT_EQ(layout.labels.Count(), 0);
        EXPECT_EQ(layout.lines.Count(), 0);
    }
}

TEST(YAxisReadout, Texts)
{
    YGraphLayerOwner editor;
    // One string serves all the calls, so each result is converted before the next call is made.
    YString text;
    // Percentages take a second decimal when small, 0.001 giving "0.10%". Decibels carry a plus
    // sign above zero and none at zero.
    EXPECT_EQ(Narrow(FormatPercentReadout(text, editor, 0.5)), "50.0%");
    EXPECT_EQ(Narrow(FormatPercentReadout(text, editor, 0.001)), "0.10%");
    EXPECT_EQ(Narrow(FormatDecibelReadout(text, editor, 3)), "+3.00 dB");
    EXPECT_EQ(Narrow(FormatDecibelReadout(text, editor, -12.345)), "-12.35 dB");
    EXPECT_EQ(Narrow(FormatDecibelReadout(text, editor, 0)), "0.00 dB");

    // The axis texts are plain function pointers, compared here by address; the left one shows
    // percentages until another is set.
    EXPECT_EQ(editor.GetLeftAxisText(), &FormatPercentReadout);
    editor.SetLeftAxisText(FormatDecibelReadout);
    editor.SetRightAxisText(FormatDecibelReadout);
    EXPECT_EQ(editor.GetLeftAxisText(), &FormatDecibelReadout);
    // Null restores the percentages on the left axis, and the right axis keeps its own function.
    editor.SetLeftAxisText(nullptr);
    EXPECT_EQ(editor.GetLeftAxisText(), &FormatPercentReadout) << "no function shows percentages";
    EXPECT_EQ(editor.GetRightAxisText(), &FormatDecibelReadout);
}

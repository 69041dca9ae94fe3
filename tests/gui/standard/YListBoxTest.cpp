#include "gui/standard/YListBox.h"

#include "gui/controls/YControlEvent.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/standard/YListBoxForm.h"
#include "gui/standard/YListItem.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YTextListItem.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// List boxes as a description builds them and a user drives them: clicks, keys and drags
// injected into the window, the rows read back from the painted pixels and from the list.

namespace
{

using E = YControlEvent;
using S = YStandardTestStyle;


/// Rows "Row0" ... for a description.
std::string Items(int32_t count, const std::string& extra = std::string())
{
    std::string items;
    for (int32_t i = 0; i < count; ++i)
        items += "<item text=\"Row" + std::to_string(i) + "\"" + extra + "/>";
    return items;
}

/// Counts the events of a list box.
class Recorder : public YEventListener
{
public:
    explicit Recorder(YListBox& list)
    {
        list.SelectionChanged().AddListener(this, &Recorder::OnSelection);
        list.ItemCheckChanged().AddListener(this, &Recorder::OnCheck);
        list.ItemsMoving().AddListener(this, &Recorder::OnMoving);
        list.ItemsMoved().AddListener(this, &Recorder::OnMoved);
    }
    void OnSelection(YListEventArgs&) { ++selections; }
    void OnCheck(YListEventArgs& args) { checked.push_back(args.item); }
    void OnMoving(YListEventArgs& args) { moving.push_back({args.from, args.to}); }
    void OnMoved(YListEventArgs& args) { moved.push_back({args.from, args.to}); }

    int32_t selections = 0;
    std::vector<YListItem*> checked;
    std::vector<std::pair<int32_t, int32_t>> moving;
    std::vector<std::pair<int32_t, int32_t>> moved;
};

class YListBoxTest : public ::testing::Test
{
protected:
    YListBoxTest()
    {
        w.style.SetMetric(YListBox::kMetricRowHeight, 20);
        w.style.SetMetric(YListBox::kMetricCheckBox, 12);
    }

    /// A list box from a description, 150 x height at (10, 10) of a 200 x 200 window: rows of 20
    /// pixels (five in the height 100).
    YListBox& Build(const std::string& attributes, const std::string& items, int32_t height = 100)
    {
        YXMLNode root;
        YStandardWindow::Parse(root, "<gui><listbox id=\"list\" itemheight=\"20\" " + attributes + ">" + items + "</listbox></gui>");
        YGuiTypeRegistry::EnsureShared().CreateChildren(w.window, root, false);
        list = dynamic_cast<YListBox*>(w.window.GetChild(w.window.GetChildCount() - 1));
        EXPECT_NE(list, nullptr);
        list->GetScrollBar().SetMinimalClientSize(12, 0);
        YStandardWindow::Place(*list, 10, 10, 150, height);
        w.Open(200, 200);
        return *list;
    }
    /// The middle of a row, in window pixels.
    YPoint At(int32_t row) const
    {
        const YRect r = list->GetItemRect(row);
        return {list->GetWindowX() + (r.left + r.right) / 2, list->GetWindowY() + (r.top + r.bottom) / 2};
    }
    void Click(int32_t row, int32_t key = 0)
    {
        if (key != 0)
            YStandardWindow::Hold(key, true);
        const YPoint p = At(row);
        w.Wait(1000);
        w.Click(p.x, p.y);
        if (key != 0)
            YStandardWindow::Hold(key, false);
    }
    void Press(int32_t code, int32_t key = 0)
    {
        if (key != 0)
            YStandardWindow::Hold(key, true);
        w.Press(code);
        if (key != 0)
            YStandardWindow::Hold(key, false);
    }
    /// The marks as a text: 'X' marked, '.' not.
    std::string Marks() const
    {
        std::string marks;
        for (int32_t i = 0; i < list->GetCount(); ++i)
            marks += list->GetItem(i)->IsMarked() ? 'X' : '.';
        return marks;
    }
    std::string Order() const
    {
        std::string order;
        for (int32_t i = 0; i < list->GetCount(); ++i)
            order += YStandardWindow::Narrow(list->GetItem(i)->GetText()).substr(3) + (i + 1 < list->GetCount() ? "," : "");
        return order;
    }
    /// The painted colour at the right end of a row (away from its text).
    uint32_t RowPixel(int32_t row)
    {
        const YRect r = list->GetItemRect(row);
        return w.Pixel(list->GetWindowX() + r.right - 3, list->GetWindowY() + (r.top + r.bottom) / 2);
    }

    YStandardWindow w;
    YListBox* list = nullptr;
};

TEST_F(YListBoxTest, ADescribedListPaintsItsRowsAndTheCurrentOneMarked)
{
    YListBox& l = Build("selected=\"2\"", Items(8));
    ASSERT_EQ(l.GetCount(), 8);
    EXPECT_EQ(l.GetSelected(), 2);
    EXPECT_EQ(l.GetRowHeight(), 20);
    // Five rows fit: the scroll bar has eight rows' worth of pixels to scroll.
    EXPECT_EQ(l.GetScrollBar().GetMaximum(), 159);
    EXPECT_EQ(l.GetScrollBar().GetPage(), 100);
    EXPECT_TRUE(l.GetScrollBar().IsEnabled());
    w.Paint();
    w.SavePng("listbox_single");
    EXPECT_EQ(RowPixel(0), S::RowColour(YListItem::kEnabled) & 0xFFFFFFu);
    EXPECT_EQ(RowPixel(2), S::RowColour(YListItem::kEnabled | YListItem::kMarked) & 0xFFFFFFu);
    const YRect current = l.GetItemRect(2);
    EXPECT_EQ(w.Pixel(l.GetWindowX() + current.left + 1, l.GetWindowY() + current.top + 5), S::kSelectorColour & 0xFFFFFFu);
    // Hit tests are arithmetic on the row height: one above the first row and one past the last.
    const YRect first = l.GetItemRect(0);
    EXPECT_EQ(l.HitTestItem({first.left + 5, first.top}), 0);
    EXPECT_EQ(l.HitTestItem({first.left + 5, first.top + 19}), 0);
    EXPECT_EQ(l.HitTestItem({first.left + 5, first.top + 20}), 1);
    EXPECT_EQ(l.HitTestItem({first.left + 5, first.top - 1}), -1);
}

TEST_F(YListBoxTest, HighlightSelectedShowsTheListHighlightedWhileItsCurrentRowPaints)
{
    YListBox& l = Build("selected=\"1\"", Items(4));
    const YRect current = l.GetItemRect(1), other = l.GetItemRect(2);
    const auto strip = [&](const YRect& r) { return w.Pixel(l.GetWindowX() + r.left + 1, l.GetWindowY() + r.top + 5); };
    w.Paint();
    EXPECT_EQ(strip(current), S::kSelectorColour & 0xFFFFFFu);
    l.highlightSelected = true;
    w.Paint();
    w.SavePng("listbox_highlight_selected");
    EXPECT_EQ(strip(current), S::kHighlightColour & 0xFFFFFFu);
    // Only while that row paints: the other rows and the list itself are not highlighted.
    EXPECT_EQ(strip(other), S::RowColour(YListItem::kEnabled) & 0xFFFFFFu);
    EXPECT_EQ(l.GetState() & YControl::kVisualHot, 0);
}

/// The help of a list box: the name and usage lines that its settings call for.
struct HelpCase
{
    bool multiSelect;
    bool itemMovable;
    const char* name;
};

TEST_F(YListBoxTest, TheHelpNamesTheListAndTheUsageItsSettingsAllow)
{
    const HelpCase cases[] = {{false, false, "<b>Listbox</b>"},
                              {false, true, "<b>Listbox</b>"},
                              {true, false, "<b>Multi-selection listbox</b>"},
                              {true, true, "<b>Multi-selection listbox</b>"}};
    const std::string lines[] = {
        "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
        "checked/unchecked.",
        "<control>Left mouse button drag</control> changes the order of items by moving the selected item(s).",
        "<control>Mouse-wheel</control> scrolls the view.",
        "<control>Arrow keys</control>, <control>Page Up</control> and <control> Page Down</control> move the "
        "selection.",
        "<control>Space</control> checks or unchecks the selected item(s).",
        "<control>Home</control> key selects the first item, <control>End</control> selects the last one.",
        "<control>Click with Ctrl</control> inverts the items selection state.",
        "<control>Click with Shift</control> selects all items from the clicked one to the selected one."};
    for (const HelpCase& c : cases)
    {
        SCOPED_TRACE(c.name + std::string(c.itemMovable ? " movable" : ""));
        YListBoxForm l(nullptr, YString("list"));
        l.multiSelect = c.multiSelect;
        l.itemMovable = c.itemMovable;
        l.SetHelp(YString("Picks a band."));
        YString help;
        help = l.GetHelpInfoText();
        std::string expected = std::string("Picks a band.<p>") + c.name;
        for (int32_t i = 0; i < 8; ++i)
            if ((i != 1 || c.itemMovable) && (i < 6 || c.multiSelect))
                expected += "<p>" + lines[i];
        EXPECT_EQ(YStandardWindow::Narrow(help), expected);
    }
}

TEST_F(YListBoxTest, ThreeColumnsLayRowsOutRowMajor)
{
    YListBox& l = Build("columncount=\"3\"", Items(7));
    EXPECT_EQ(l.GetColumnCount(), 3);
    const YRect r0 = l.GetItemRect(0), r6 = l.GetItemRect(6), r4 = l.GetItemRect(4);
    EXPECT_EQ(r6.left, r0.left);
    EXPECT_EQ(r6.top, r0.top + 40);
    EXPECT_EQ(r4.left, r0.left + l.GetColumnWidth());
    EXPECT_EQ(l.HitTestItem({r4.left + 2, r4.top + 2}), 4);
    // Down from row 5 goes to the last row, not past it; Left and Right step by one.
    Click(5);
    Press(YStandardWindow::kDown);
    EXPECT_EQ(l.GetSelected(), 6);
    Press(YStandardWindow::kLeft);
    EXPECT_EQ(l.GetSelected(), 5);
    Press(YStandardWindow::kUp);
    EXPECT_EQ(l.GetSelected(), 2);
}

struct KeyCase
{
    const char* name;
    int32_t start;
    int32_t key;
    int32_t expected;
};

class YListBoxKeyTest : public YListBoxTest, public ::testing::WithParamInterface<KeyCase>
{
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Ten rows, five visible: a page is five rows.
const KeyCase kKeys[] = {
    {"DownStepsOne", 3, YStandardWindow::kDown, 4},
    {"UpStopsAtTheFirstRow", 0, YStandardWindow::kUp, 0},
    {"PageDownMovesAPage", 1, YStandardWindow::kPageDown, 6},
    {"PageDownStopsAtTheLastRow", 7, YStandardWindow::kPageDown, 9},
    {"PageUpMovesAPage", 8, YStandardWindow::kPageUp, 3},
    {"EndGoesToTheLastRow", 2, YStandardWindow::kEnd, 9},
    {"HomeGoesToTheFirstRow", 6, YStandardWindow::kHome, 0},
    {"LeftInOneColumnDoesNothing", 4, YStandardWindow::kLeft, 4},
    {"RightInOneColumnDoesNothing", 4, YStandardWindow::kRight, 4},
};

TEST_P(YListBoxKeyTest, KeysMoveTheCurrentRow)
{
    const KeyCase& c = GetParam();
    YListBox& l = Build("", Items(10));
    l.SetSelected(c.start, false);
    Recorder events(l);
    Press(c.key);
    EXPECT_EQ(l.GetSelected(), c.expected);
    EXPECT_EQ(events.selections, c.start != c.expected ? 1 : 0);
    // The current row is in view.
    const YRect r = l.GetItemRect(l.GetSelected());
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, 99);
}

INSTANTIATE_TEST_SUITE_P(Keys, YListBoxKeyTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

/// One step of a user on a multi-selection list: a click on a row or a key, with a held key.
struct Step
{
    bool key;
    int32_t value; ///< row or key code
    int32_t held;  ///< 0, or the virtual key held meanwhile
};

struct SelectionCase
{
    const char* name;
    std::vector<Step> steps;
    const char* marks;
    int32_t current;
    int32_t anchor;
};

class YListBoxSelectionTest : public YListBoxTest, public ::testing::WithParamInterface<SelectionCase>
{
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr int32_t kShift = YStandardWindow::kShiftKey, kCtrl = YStandardWindow::kControlKey;

const SelectionCase kSelections[] = {
    {"AClickMarksOneRow", {{false, 3, 0}}, "...X....", 3, 3},
    {"ShiftClickMarksTheRangeFromTheAnchor", {{false, 2, 0}, {false, 6, kShift}}, "..XXXXX.", 6, 2},
    {"ASecondShiftClickKeepsTheAnchor", {{false, 2, 0}, {false, 6, kShift}, {false, 4, kShift}}, "..XXX...", 4, 2},
    {"ShiftClickAboveTheAnchor", {{false, 5, 0}, {false, 1, kShift}}, ".XXXXX..", 1, 5},
    {"CtrlClickInvertsOneRow", {{false, 1, 0}, {false, 3, kCtrl}, {false, 1, kCtrl}}, "...X....", 1, 1},
    {"APlainClickClearsTheOtherMarks", {{false, 1, 0}, {false, 3, kCtrl}, {false, 5, 0}}, ".....X..", 5, 5},
    {"ClickingTheCurrentRowWhenAllAreMarkedClearsThem", {{false, 2, 0}, {true, 'A', kCtrl}, {false, 2, 0}}, "........", 2, 2},
    {"CtrlAMarksEveryRow", {{false, 2, 0}, {true, 'A', kCtrl}}, "XXXXXXXX", 2, 2},
    {"EscapeClearsEveryMark", {{false, 2, 0}, {false, 4, kShift}, {true, 27, 0}}, "........", 4, 2},
    {"EnterInvertsTheCurrentRowsMark", {{false, 2, 0}, {false, 4, kCtrl}, {true, 13, 0}}, "..X.....", 4, 4},
    {"DownMovesAndMarksAlone", {{false, 2, 0}, {false, 4, kCtrl}, {true, YStandardWindow::kDown, 0}}, ".....X..", 5, 5},
    {"ShiftDownExtendsTheRange", {{false, 2, 0}, {true, YStandardWindow::kDown, kShift}, {true, YStandardWindow::kDown, kShift}},
     "..XXX...", 4, 2},
};

TEST_P(YListBoxSelectionTest, ClicksAndKeysMarkRows)
{
    const SelectionCase& c = GetParam();
    YListBox& l = Build("multiselect=\"1\"", Items(8), 160);
    Recorder events(l);
    for (const Step& step : c.steps)
    {
        if (step.key)
            Press(step.value, step.held);
        else
            Click(step.value, step.held);
    }
    EXPECT_EQ(Marks(), c.marks);
    EXPECT_EQ(l.GetSelected(), c.current);
    EXPECT_EQ(l.GetAnchorIndex(), c.anchor);
    EXPECT_GT(events.selections, 0);
    w.Paint();
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(RowPixel(i), S::RowColour(static_cast<uint8_t>(YListItem::kEnabled | (c.marks[i] == 'X' ? 8 : 0))) &
                                   0xFFFFFFu)
            << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(Selections, YListBoxSelectionTest, ::testing::ValuesIn(kSelections),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(YListBoxTest, ASingleSelectionListTakesNoMarksFromCtrlA)
{
    YListBox& l = Build("", Items(4));
    Click(1);
    Press('A', kCtrl);
    EXPECT_EQ(Marks(), "....");
    EXPECT_EQ(l.GetSelected(), 1);
}

TEST_F(YListBoxTest, CheckRowsToggleByTheirBoxAndByEnter)
{
    YListBox& l = Build("checkboxes=\"1\"", Items(3) + "<item text=\"Off\" enabled=\"0\"/><item text=\"Plain\" hascheckbox=\"0\"/>");
    ASSERT_TRUE(l.HasItemChecks());
    Recorder events(l);
    const auto box = [&](int32_t row) {
        const YRect r = l.GetItemRect(row);
        return YPoint{l.GetWindowX() + r.left + l.GetCheckMargin() + 5, l.GetWindowY() + (r.top + r.bottom) / 2};
    };
    // A press in the box checks without selecting; outside it the row becomes current.
    w.Click(box(1).x, box(1).y);
    EXPECT_EQ(l.GetItem(1)->GetCheckState(), 1);
    EXPECT_EQ(l.GetSelected(), 0);
    YHeadlessDesktop::Pump();
    ASSERT_EQ(events.checked.size(), 1u);
    EXPECT_EQ(events.checked[0], l.GetItem(1));
    // Enter toggles the current row's check.
    Click(2);
    Press(YStandardWindow::kEnter);
    EXPECT_EQ(l.GetItem(2)->GetCheckState(), 1);
    Press(YStandardWindow::kEnter);
    EXPECT_EQ(l.GetItem(2)->GetCheckState(), 0);
    // A disabled row keeps its check; the cursor tells so.
    w.Wait(1000);
    w.Click(box(3).x, box(3).y);
    EXPECT_EQ(l.GetItem(3)->GetCheckState(), 0);
    EXPECT_EQ(l.GetCursor(box(3).x - l.GetWindowX(), box(3).y - l.GetWindowY()), 5);
    EXPECT_EQ(l.GetCursor(box(1).x - l.GetWindowX(), box(1).y - l.GetWindowY()), 4);
    w.Paint();
    w.SavePng("listbox_checks");
    EXPECT_EQ(w.Pixel(box(1).x, box(1).y), S::MarkColour(1, false) & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(box(0).x, box(0).y), S::MarkColour(0, false) & 0xFFFFFFu);
    // The row without a check box paints none.
    for (int32_t check = 0; check < 3; ++check)
        EXPECT_NE(w.Pixel(box(4).x, box(4).y), S::MarkColour(check, false) & 0xFFFFFFu);
}

TEST_F(YListBoxTest, DraggingTheCurrentRowReordersTheRows)
{
    YListBox& l = Build("itemmovable=\"1\"", Items(5));
    Recorder events(l);
    const YPoint from = At(0);
    w.Down(from.x, from.y);
    for (int32_t row = 1; row <= 4; ++row)
        w.Move(At(row).x, At(row).y);
    EXPECT_EQ(Order(), "1,2,3,4,0");
    // Every step is told at once, the end once it is queued.
    EXPECT_EQ(events.moving.size(), 4u);
    EXPECT_EQ(events.moving.back(), std::make_pair(0, 4));
    EXPECT_TRUE(events.moved.empty());
    w.Up(At(4).x, At(4).y);
    ASSERT_EQ(events.moved.size(), 1u);
    EXPECT_EQ(events.moved[0], std::make_pair(0, 4));
    EXPECT_EQ(l.GetSelected(), 4);
}

TEST_F(YListBoxTest, DraggingMarkedRowsMovesThemTogether)
{
    Build("itemmovable=\"1\" multiselect=\"1\"", Items(5));
    Click(1);
    Click(3, kCtrl);
    ASSERT_EQ(Marks(), ".X.X.");
    const YPoint from = At(3);
    w.Wait(1000);
    w.Down(from.x, from.y);
    w.Move(At(2).x, At(2).y);
    w.Up(At(2).x, At(2).y);
    EXPECT_EQ(Order(), "1,0,3,2,4");
    EXPECT_EQ(Marks(), "X.X..");
}

TEST_F(YListBoxTest, ADoubleClickPressNeverReorders)
{
    YListBox& l = Build("itemmovable=\"1\"", Items(3));
    const YPoint p = At(0);
    w.Click(p.x, p.y);
    w.Down(p.x, p.y); // a double click within the system's time
    w.Move(At(2).x, At(2).y);
    w.Up(At(2).x, At(2).y);
    EXPECT_EQ(Order(), "0,1,2");
    EXPECT_EQ(l.GetCount(), 3);
}

TEST_F(YListBoxTest, TheWheelScrollsUnlessRowsFollowTheMouse)
{
    YListBox& l = Build("", Items(20));
    w.Wheel(At(1).x, At(1).y, -120);
    EXPECT_GT(l.GetScrollBar().GetPosition(), 0);
    EXPECT_EQ(l.HitTestItem({10, 3}), l.GetScrollBar().GetPosition() / 20);
    l.selectOnMove = true;
    const int32_t position = l.GetScrollBar().GetPosition();
    w.Wheel(At(1).x, At(1).y, -120);
    EXPECT_EQ(l.GetScrollBar().GetPosition(), position);
}

TEST_F(YListBoxTest, AnEnsureVisibleBeforeTheFirstLayoutWaitsForIt)
{
    YListBoxForm l(nullptr, YString("loose"));
    for (int32_t i = 0; i < 30; ++i)
    {
        auto* row = new YTextListItem;
        row->Caption().SetText(YString(("Row" + std::to_string(i)).c_str()));
        l.Rows().Add(row);
    }
    l.SetItemHeight(20, true);
    l.EnsureVisible(25);
    EXPECT_EQ(l.GetScrollBar().GetPosition(), 0);
    YStandardWindow::Place(l, 0, 0, 100, 100);
    l.Arrange();
    const YRect r = l.GetItemRect(25);
    EXPECT_GE(r.top, l.GetClientRect().top);
    EXPECT_LE(r.bottom, l.GetClientRect().bottom);
}

TEST(YListBoxMeasureTest, MeasuredRowsGrowWithTheLinesTheirCaptionsNeedAtTheListsWidth)
{
    // A caption that may wrap (alignment 0) in measured rows: a wide list keeps one line (the
    // style's least row height), a narrow one makes every row as tall as the wrapped caption.
    const struct
    {
        int32_t width;
        bool wraps;
    } cases[] = {{300, false}, {80, true}};
    for (const auto& c : cases)
    {
        YStandardWindow w;
        w.style.SetMetric(YListBox::kMetricRowHeight, 20);
        auto* list = new YListBoxForm(&w.window, YString("wrapped"));
        list->Rows().Add(new YPlainListItem(MakeSharedCaption(YString("Alpha beta gamma delta"), 0)));
        list->Rows().Add(new YPlainListItem(MakeSharedCaption(YString("Zeta"), 0)));
        list->GetScrollBar().SetMinimalClientSize(12, 0);
        YStandardWindow::Place(*list, 10, 10, c.width, 150);
        w.Open(c.width + 20, 170);
        w.Paint();
        w.SavePng(c.wraps ? "listbox_wrapped_rows" : "listbox_one_line_rows");
        // The ink of the first row's caption, in window pixels.
        const YRect row = list->GetItemRect(0);
        const YRect inRow{list->GetWindowX() + row.left, list->GetWindowY() + row.top, list->GetWindowX() + row.right,
                          list->GetWindowY() + row.bottom};
        // The first row is the current one: its fill is the marked one, its strip left out.
        const YRect ink = w.Differing({inRow.left + S::kSelector, inRow.top, inRow.right, inRow.bottom},
                                      S::RowColour(YListItem::kEnabled | YListItem::kMarked));
        ASSERT_FALSE(ink.IsEmpty()) << c.width;
        if (!c.wraps)
        {
            EXPECT_EQ(list->GetRowHeight(), 20) << "one line is below the least row height";
            EXPECT_LT(ink.bottom - ink.top + 1, 16) << "one line of ink";
        }
        else
        {
            EXPECT_GT(list->GetRowHeight(), 40) << "three lines at least";
            EXPECT_GT(ink.bottom - ink.top + 1, 30) << "the wrapped lines are painted inside the row";
            EXPECT_LT(ink.bottom, inRow.bottom) << "and the last of them is not cut";
            EXPECT_EQ(list->GetItemRect(1).top, row.bottom + 1);
        }
        // The user's click just under the ink picks the first row, one under the row the second.
        w.Wait(1000);
        w.Click(ink.left, ink.bottom + 1);
        EXPECT_EQ(list->GetSelected(), 0) << c.width;
        w.Wait(1000);
        w.Click(ink.left, inRow.bottom + 2);
        EXPECT_EQ(list->GetSelected(), 1) << c.width;
    }
}

TEST_F(YListBoxTest, AnExternalSelectionOutsideTheRowsChangesNothing)
{
    YListBox& l = Build("", Items(3));
    int32_t owned = 5;
    l.SetSelected(YIntRef(&owned), true);
    EXPECT_EQ(l.GetSelected(), 0);
    owned = 2;
    l.SetSelected(YIntRef(&owned), false);
    EXPECT_EQ(l.GetSelected(), 2);
    // The owner's variable is the selection from now on, until the list takes its own again.
    Press(YStandardWindow::kUp);
    EXPECT_EQ(owned, 1);
    l.SetSelected(YIntRef(), false);
    owned = 2;
    EXPECT_EQ(l.GetSelected(), 0);
}

TEST_F(YListBoxTest, TheStoredStateFollowsTheRowsTexts)
{
    YListBox& l = Build("multiselect=\"1\" checkboxes=\"1\"",
                        "<item text=\"Delta\"/><item text=\"Alpha\" check=\"1\"/><item text=\"Gamma\" check=\"7\"/>"
                        "<item text=\"Beta\" selected=\"1\"/>");
    // A check state from a description is held to the three states a box can show.
    EXPECT_EQ(l.GetItem(2)->GetCheckState(), 2);
    EXPECT_NO_THROW(w.Paint());
    l.SetSelected(1, false);
    YXMLNode state;
    EXPECT_TRUE(l.StoreWindowState(state));
    EXPECT_EQ(state.GetAttributeString(YHashedName::FromLiteral("selected"), YString()), YString("Alpha"));
    // Stored again into the same element, it holds the rows' states once, as they are now.
    const auto entries = [&state] {
        int32_t n = 0;
        for (YXMLNode* child = state.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            n += YXMLNode::NameEquals(child->GetName(), YString::FromLiteral("item")) ? 1 : 0;
        return n;
    };
    const int32_t first = entries();
    l.SetCheckState(2, 0, false);
    EXPECT_TRUE(l.StoreWindowState(state));
    EXPECT_EQ(entries(), first - 1); // "Gamma" neither checked nor marked now
    l.SetCheckState(2, 2, false);
    EXPECT_TRUE(l.StoreWindowState(state));
    EXPECT_EQ(entries(), first);

    // The same texts in another order, with other checks: the stored ones come back by text.
    YListBoxForm other(&w.window, YString("other"));
    YXMLNode root;
    YStandardWindow::Parse(root, "<listbox multiselect=\"1\" checkboxes=\"1\"><item text=\"beta\"/><item text=\"GAMMA\"/>"
               "<item text=\"Alpha\" check=\"2\"/><item text=\"Delta\" check=\"1\"/></listbox>");
    other.ReadAttributes(root);
    Recorder events(other);
    // A stored state from elsewhere may hold any number: it is held too.
    YXMLNode* extra = new YXMLNode(&state, YString("item"));
    extra->SetAttribute(YHashedName::FromLiteral("id"), YVariant(YString("delta")));
    extra->SetAttribute(YHashedName::FromLiteral("check"), YVariant(int32_t{9}));
    other.LoadWindowState(state);
    EXPECT_EQ(other.GetSelected(), 2); // "Alpha", found ignoring case
    EXPECT_EQ(other.GetItem(0)->IsMarked(), true);
    EXPECT_EQ(other.GetItem(0)->GetCheckState(), 0);
    EXPECT_EQ(other.GetItem(1)->GetCheckState(), 2);
    EXPECT_EQ(other.GetItem(2)->GetCheckState(), 1);
    EXPECT_EQ(other.GetItem(3)->GetCheckState(), 2);
    EXPECT_FALSE(other.GetItem(3)->IsMarked());
    YHeadlessDesktop::Pump();
    EXPECT_EQ(events.checked.size(), 3u);

    // A state without rows leaves every row unchecked and unmarked.
    YXMLNode empty;
    other.LoadWindowState(empty);
    for (int32_t i = 0; i < other.GetCount(); ++i)
    {
        EXPECT_EQ(other.GetItem(i)->GetCheckState(), 0);
        EXPECT_FALSE(other.GetItem(i)->IsMarked());
    }
}

TEST(YListItemArrayTest, MovingARowShiftsTheRowsBetween)
{
    YListItemArray rows(true);
    for (int32_t i = 0; i < 6; ++i)
    {
        auto* row = new YTextListItem;
        row->Caption().SetText(YString(std::to_string(i).c_str()));
        rows.Add(row);
    }
    const auto order = [&] {
        std::string s;
        for (int32_t i = 0; i < rows.GetCount(); ++i)
            s += YStandardWindow::Narrow(rows.GetItem(i)->GetText());
        return s;
    };
    rows.MoveItem(5, 1);
    EXPECT_EQ(order(), "051234");
    rows.MoveItem(0, 99);
    EXPECT_EQ(order(), "512340");
    rows.MoveItem(-3, 2);
    EXPECT_EQ(order(), "125340");
    EXPECT_EQ(rows.IndexOf(rows.GetItem(4)), 4);
    EXPECT_EQ(rows.IndexOf(nullptr), -1);
}

} // namespace

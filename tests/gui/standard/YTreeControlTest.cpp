#include "gui/standard/YTreeControl.h"

#include "gui/controls/YControlEvent.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YTreeControlForm.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Tree controls as a description builds them and a user drives them: clicks on expand boxes,
// check boxes and captions, and keys injected into the window; the rows, the selection and the
// events read back from the tree, the looks from the painted pixels, and the stored state
// carried into trees whose items changed.

namespace
{

using S = YStandardTestStyle;
using W = YStandardWindow;

constexpr int32_t kRowHeight = 20, kCheckBox = 12, kSpace = 32;

/// The tree of most cases: a root with a closed branch of two levels, a closed branch of one
/// and a disabled leaf. New items are open unless told otherwise, so A2 is open.
const char* const kTree = "<item text=\"Root\">"
                          "<item text=\"A\" open=\"0\"><item text=\"A1\"/><item text=\"A2\"><item text=\"A2x\"/></item></item>"
                          "<item text=\"B\" open=\"0\"><item text=\"B1\"/></item>"
                          "<item text=\"C\" enabled=\"0\"/>"
                          "</item>";

/// Records a tree's events by the items' names.
class Recorder : public YEventListener
{
public:
    explicit Recorder(YTreeControl& tree)
    {
        tree.SelectionChanged().AddListener(this, &Recorder::OnSelection);
        tree.CheckChanged().AddListener(this, &Recorder::OnCheck);
        tree.OpenChanged().AddListener(this, &Recorder::OnOpen);
    }
    void OnSelection(YListEventArgs&) { ++selections; }
    void OnCheck(YTreeEventArgs& args) { checks += Name(*args.item) + ";"; }
    void OnOpen(YTreeEventArgs& args) { opens += Name(*args.item) + ";"; }
    static std::string Name(const YTreeItem& item) { return W::Narrow(item.GetName()); }

    int32_t selections = 0;
    std::string checks;
    std::string opens;
};

/// Where a press lands on a row: its expand box, the middle or the right edge of its check box
/// (one pixel right of the painted box), its caption.
enum Part
{
    kExpander,
    kCheck,
    kCheckEdge,
    kCaption
};

class YTreeControlTest : public ::testing::Test
{
protected:
    YTreeControlTest()
    {
        w.style.SetMetric(YTreeControl::kMetricRowHeight, kRowHeight);
        w.style.SetMetric(YTreeControl::kMetricCheckBox, kCheckBox);
    }

    /// A tree from a description, 150 x height at (10, 10) of a 200 x 200 window: rows of 20
    /// pixels, five in the height 100.
    YTreeControl& Build(const std::string& attributes, const std::string& items = kTree, int32_t height = 100)
    {
        YXMLNode root;
        W::Parse(root, "<gui><treecontrol id=\"tree\" " + attributes + ">" + items + "</treecontrol></gui>");
        YGuiTypeRegistry::EnsureShared().CreateChildren(w.window, root, false);
        tree = dynamic_cast<YTreeControl*>(w.window.GetChild(w.window.GetChildCount() - 1));
        EXPECT_NE(tree, nullptr);
        tree->GetScrollBar().SetMinimalClientSize(12, 0);
        W::Place(*tree, 10, 10, 150, height);
        w.Open(200, 200);
        return *tree;
    }
    /// The rows as a text: each item's name, "+" before a closed and "-" before an open item with
    /// children, "*" after a checked one.
    std::string Rows() const
    {
        std::string rows;
        for (int32_t i = 0; i < tree->GetRowCount(); ++i)
        {
            const YTreeItem& item = *tree->GetRowItem(i);
            rows += std::string(i > 0 ? "," : "") + (item.HasChildren() ? item.IsOpen() ? "-" : "+" : "") +
                    Recorder::Name(item) + (item.GetCheckState() != 0 ? "*" : "");
        }
        return rows;
    }
    std::string Selected() const
    {
        return tree->GetSelectedItem() != nullptr ? Recorder::Name(*tree->GetSelectedItem()) : "(none)";
    }
    int32_t RowNamed(const std::string& name) const
    {
        for (int32_t i = 0; i < tree->GetRowCount(); ++i)
            if (Recorder::Name(*tree->GetRowItem(i)) == name)
                return i;
        ADD_FAILURE() << "no row " << name;
        return 0;
    }

    /// A point of a row's part in window pixels.
    YPoint At(const std::string& name, Part part) const
    {
        const int32_t row = RowNamed(name);
        const YTreeItem& item = *tree->GetRowItem(row);
        const YRect r = tree->GetRowRect(row);
        const int32_t x = tree->GetContentX(item);
        const int32_t xs[] = {x - tree->indent + tree->lineOffset, x + kCheckBox / 2, x + kCheckBox, x + kCheckBox + 30};
        return {tree->GetWindowX() + xs[part], tree->GetWindowY() + (r.top + r.bottom) / 2};
    }

    YStandardWindow w;
    YTreeControl* tree = nullptr;
};

/// One step of a user: a press or a double click on a row's part, or a key.
struct Step
{
    enum Kind
    {
        kClick,
        kDoubleClick,
        kKey
    } kind;
    const char* row = "";
    int32_t part = 0; ///< `Part`, or the key code
};

Step Click(const char* row, int32_t part)
{
    return {Step::kClick, row, part};
}
Step DoubleClick(const char* row, int32_t part)
{
    return {Step::kDoubleClick, row, part};
}
Step Key(int32_t code)
{
    return {Step::kKey, "", code};
}

struct InputCase
{
    const char* name;
    const char* attributes;
    bool singlePath;
    std::vector<Step> steps;
    const char* rows;
    const char* selected;
    int32_t selections;
    const char* opens;
    const char* checks;
};

void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class YTreeControlInputTest : public YTreeControlTest, public ::testing::WithParamInterface<InputCase>
{
};

constexpr int32_t E = kExpander, C = kCheck, T = kCaption, CE = kCheckEdge;
constexpr const char* kChecks = "checkboxes=\"1\"";

const InputCase kInputs[] = {
    {"TheDescribedTreeListsItsOpenItems", "", false, {}, "-Root,+A,+B,C", "Root", 0, "", ""},
    {"ACaptionClickSelects", "", false, {Click("A", T)}, "-Root,+A,+B,C", "A", 1, "", ""},
    {"AnExpandBoxOpensWithTheOpenSubtrees", "", false, {Click("A", E)}, "-Root,-A,A1,-A2,A2x,+B,C", "Root", 1, "A;", ""},
    {"ClosingAroundTheSelectionSelectsTheClosedItem", "", false, {Click("A", E), Click("A2x", T), Click("A", E)},
     "-Root,+A,+B,C", "A", 3, "A;A;", ""},
    {"ReopeningShowsTheInnerItemsAsTheyWere", "", false, {Click("A", E), Click("A2", E), Click("A", E), Click("A", E)},
     "-Root,-A,A1,+A2,+B,C", "Root", 4, "A;A2;A;A;", ""},
    {"ADoubleClickOnACaptionSelectsAndOpens", "", false, {DoubleClick("B", T)}, "-Root,+A,-B,B1,C", "B", 2, "B;", ""},
    {"ADoubleClickOnAnExpandBoxTogglesTwice", "", false, {DoubleClick("A", E)}, "-Root,+A,+B,C", "Root", 2, "A;A;", ""},
    {"ACheckBoxChecksWithoutSelecting", kChecks, false, {Click("B", C)}, "-Root,+A,+B*,C", "Root", 0, "", "B;"},
    {"OnePixelRightOfACheckBoxStillChecks", kChecks, false, {Click("B", CE)}, "-Root,+A,+B*,C", "Root", 0, "", "B;"},
    {"ADoubleClickOnACheckBoxTogglesTwice", kChecks, false, {DoubleClick("B", C)}, "-Root,+A,+B,C", "Root", 0, "", "B;B;"},
    {"ADisabledItemKeepsItsCheck", kChecks, false, {Click("C", C)}, "-Root,+A,+B,C", "Root", 0, "", ""},
    {"WithoutCheckBoxesTheBoxIsTheCaption", "", false, {Click("B", C)}, "-Root,+A,+B,C", "B", 1, "", ""},
    {"SpaceChecksTheSelectedItem", kChecks, false, {Click("A", T), Key(kSpace)}, "-Root,+A*,+B,C", "A", 1, "", "A;"},
    {"SpaceWithoutCheckBoxesOpens", "", false, {Click("A", T), Key(kSpace)}, "-Root,-A,A1,-A2,A2x,+B,C", "A", 2, "A;", ""},
    {"EnterOpensAndCloses", "", false, {Click("B", T), Key(W::kEnter), Key(W::kEnter)}, "-Root,+A,+B,C", "B", 3, "B;B;", ""},
    {"DownAndUpStepOneRow", "", false, {Click("Root", T), Key(W::kDown), Key(W::kDown), Key(W::kUp)}, "-Root,+A,+B,C",
     "A", 3, "", ""},
    {"UpOnTheFirstRowDoesNothing", "", false, {Click("Root", T), Key(W::kUp)}, "-Root,+A,+B,C", "Root", 0, "", ""},
    {"DownOnTheLastRowDoesNothing", "", false, {Click("C", T), Key(W::kDown)}, "-Root,+A,+B,C", "C", 1, "", ""},
    {"EndAndHome", "", false, {Click("A", T), Key(W::kEnd), Key(W::kHome)}, "-Root,+A,+B,C", "Root", 3, "", ""},
    {"PageDownMovesAPage", "", false, {Click("A", E), Key(W::kPageDown)}, "-Root,-A,A1,-A2,A2x,+B,C", "B", 2, "A;", ""},
    {"PageDownInTheLastPageSelectsTheLastRow", "", false, {Click("A", E), Key(W::kPageDown), Key(W::kPageDown)},
     "-Root,-A,A1,-A2,A2x,+B,C", "C", 3, "A;", ""},
    {"PageUpInTheFirstPageSelectsTheFirstRow", "", false, {Click("A", E), Click("A1", T), Key(W::kPageUp)},
     "-Root,-A,A1,-A2,A2x,+B,C", "Root", 3, "A;", ""},
    {"AHiddenRootListsEveryChild", "showroot=\"0\"", false, {}, "+A,+B,C", "A", 0, "", ""},
    {"AHiddenRootsTopItemsOpenAtTheLeftMargin", "showroot=\"0\"", false, {Click("B", E)}, "+A,-B,B1,C", "A", 1, "B;", ""},
    {"ASinglePathClickOpensThePathAndClosesTheOthers", "", true, {Click("B", T), Click("A", T)}, "-Root,-A,A1,-A2,A2x,+B,C",
     "A", 2, "", ""},
    {"ASinglePathClickInsideKeepsItsPathOpen", "", true, {Click("A", T), Click("A2x", T)}, "-Root,-A,A1,-A2,A2x,+B,C",
     "A2x", 2, "", ""},
};

TEST_P(YTreeControlInputTest, InputOpensClosesChecksAndSelects)
{
    const InputCase& c = GetParam();
    YTreeControl& t = Build(c.attributes);
    t.singlePath = c.singlePath;
    YHeadlessDesktop::Pump();
    Recorder events(t);
    for (const Step& step : c.steps)
    {
        w.Wait(1000);
        if (step.kind == Step::kKey)
        {
            w.Press(step.part);
            continue;
        }
        const YPoint p = At(step.row, static_cast<Part>(step.part));
        w.Click(p.x, p.y);
        if (step.kind == Step::kDoubleClick)
            w.Click(p.x, p.y); // within the double-click time
    }
    YHeadlessDesktop::Pump();
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(events.selections, c.selections);
    EXPECT_EQ(events.opens, c.opens);
    EXPECT_EQ(events.checks, c.checks);
    // The selection is in view, to its last pixel line.
    const YRect r = t.GetRowRect(t.RowOf(t.GetSelectedItem()));
    EXPECT_GE(r.top, t.GetClientRect().top);
    EXPECT_LE(r.bottom, t.GetClientRect().bottom);
}

INSTANTIATE_TEST_SUITE_P(Inputs, YTreeControlInputTest, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(YTreeControlTest, RowsPaintLinesExpandBoxesCheckBoxesAndTheSelection)
{
    YTreeControl& t = Build(kChecks, "<item text=\"Root\"><item text=\"A\"><item text=\"A1\" check=\"1\"/>"
                                     "<item text=\"A2\" open=\"0\"><item text=\"A2x\"/></item></item>"
                                     "<item text=\"B\" selected=\"1\"/></item>",
                            140);
    ASSERT_EQ(Rows(), "-Root,-A,A1*,+A2,B");
    EXPECT_EQ(Selected(), "B");
    w.Paint();
    w.SavePng("tree_lines_checks");
    const int32_t ox = t.GetWindowX(), oy = t.GetWindowY();
    const auto pixel = [&](int32_t x, int32_t y) { return w.Pixel(ox + x, oy + y); };
    const auto line = S::kTreeLineColour & 0xFFFFFFu;
    const int32_t left = t.GetClientRect().left + t.leftMargin;
    // Column k's vertical line stands at left + k x indent + line offset (the root shown: its
    // column is 0, A's is 1, A's children's is 2).
    const auto lineX = [&](int32_t column) { return left + column * t.indent + t.lineOffset; };
    const auto top = [&](int32_t row) { return t.GetRowRect(row).top; };
    // A has a next sibling: its line runs over its whole row; B, the last, stops at its middle.
    EXPECT_EQ(pixel(lineX(1), top(1) + 1), line);
    EXPECT_EQ(pixel(lineX(1), top(4) + 1), line);
    EXPECT_NE(pixel(lineX(1), top(4) + kRowHeight - 2), line);
    // A's line goes on beside A's children, down to B; the root's column has no line below it.
    EXPECT_EQ(pixel(lineX(1), top(2) + 1), line);
    EXPECT_EQ(pixel(lineX(1), top(3) + 1), line);
    EXPECT_NE(pixel(lineX(0), top(2) + 1), line);
    // The horizontal line of A1 runs from its column's line to lineGap before its content.
    const int32_t mid2 = top(2) + kRowHeight / 2 - 1;
    EXPECT_EQ(pixel(lineX(2) + 2, mid2), line);
    EXPECT_EQ(pixel(t.GetContentX(*t.GetRowItem(2)) - t.lineGap, mid2), line);
    EXPECT_NE(pixel(t.GetContentX(*t.GetRowItem(2)) - t.lineGap + 1, mid2), line);
    // Expand boxes on the items with children, open or closed; none on a leaf.
    EXPECT_EQ(pixel(lineX(0) - 3, top(0) + kRowHeight / 2 - 3), S::ExpanderColour(true) & 0xFFFFFFu);
    EXPECT_EQ(pixel(lineX(2) - 3, top(3) + kRowHeight / 2 - 3), S::ExpanderColour(false) & 0xFFFFFFu);
    EXPECT_NE(pixel(lineX(2) - 3, top(2) + kRowHeight / 2 - 3), S::ExpanderColour(false) & 0xFFFFFFu);
    // Check boxes at the content column; the checked one marked.
    const auto box = [&](int32_t row) { return pixel(t.GetContentX(*t.GetRowItem(row)) + 3, top(row) + kRowHeight / 2); };
    EXPECT_EQ(box(2), S::MarkColour(1, false) & 0xFFFFFFu);
    EXPECT_EQ(box(1), S::MarkColour(0, false) & 0xFFFFFFu);
    // The selected row's background and selector; the others plain.
    const int32_t right = t.GetRowRect(0).right - 4;
    EXPECT_EQ(pixel(right, top(4) + 5), S::RowColour(YTreeItem::kEnabled | YTreeItem::kSelected) & 0xFFFFFFu);
    EXPECT_EQ(pixel(t.GetRowRect(4).left + 3, top(4) + 5), S::kSelectorColour & 0xFFFFFFu);
    EXPECT_EQ(pixel(right, top(1) + 5), S::RowColour(YTreeItem::kEnabled) & 0xFFFFFFu);
}

TEST_F(YTreeControlTest, AHiddenRootsTopItemsTakeTheFirstColumn)
{
    YTreeControl& t = Build("showroot=\"0\"");
    w.Paint();
    w.SavePng("tree_hidden_root");
    const int32_t ox = t.GetWindowX(), oy = t.GetWindowY();
    const int32_t left = t.GetClientRect().left + t.leftMargin;
    // The expand box of a top item stands in the column from the left margin, which lies inside
    // the client area.
    const YRect a = t.GetRowRect(0);
    EXPECT_EQ(t.GetContentX(*t.GetRowItem(0)), left + t.indent);
    EXPECT_EQ(w.Pixel(ox + left + t.lineOffset - 3, oy + a.top + kRowHeight / 2 - 3), S::ExpanderColour(false) & 0xFFFFFFu);
    // The top items' lines connect them: A's runs through its row, C's, the last, ends halfway.
    const uint32_t line = S::kTreeLineColour & 0xFFFFFFu;
    EXPECT_EQ(w.Pixel(ox + left + t.lineOffset, oy + a.top + 1), line);
    const YRect c = t.GetRowRect(2);
    EXPECT_EQ(w.Pixel(ox + left + t.lineOffset, oy + c.top + 1), line);
    EXPECT_NE(w.Pixel(ox + left + t.lineOffset, oy + c.bottom - 1), line);
    // The cursor tells the expand box; a leaf has none.
    EXPECT_EQ(t.GetCursor(left + t.lineOffset, a.top + 5), 4);
    EXPECT_NE(t.GetCursor(left + t.lineOffset, c.top + 5), 4);
    EXPECT_NE(t.GetCursor(left + t.indent + 30, a.top + 5), 4);
}

TEST_F(YTreeControlTest, TheWheelScrollsTheRows)
{
    std::string items = "<item text=\"Root\">";
    for (int32_t i = 0; i < 30; ++i)
        items += "<item text=\"N" + std::to_string(i) + "\"/>";
    items += "</item>";
    YTreeControl& t = Build("", items);
    EXPECT_EQ(t.GetRowCount(), 31);
    EXPECT_EQ(t.GetScrollBar().GetMaximum(), 31 * kRowHeight - 1);
    const YPoint p = At("N1", kCaption);
    w.Wheel(p.x, p.y, -120);
    EXPECT_GT(t.GetScrollBar().GetPosition(), 0);
    // The first row in view is the one the scroll position says.
    const int32_t first = t.GetScrollBar().GetPosition() / kRowHeight;
    EXPECT_EQ(t.HitTestRow({20, t.GetClientRect().top}), first);
    // End brings the last row into view, to its last pixel line: the view ends with it.
    w.Click(p.x, p.y);
    w.Press(W::kEnd);
    const YRect last = t.GetRowRect(30);
    EXPECT_EQ(last.bottom, t.GetClientRect().bottom);
    EXPECT_GE(last.top, t.GetClientRect().top);
    w.Paint();
    w.SavePng("tree_end_last_row");
    // The selected last row's colour fills the view's last pixel line; the row above it ends
    // one row height higher.
    const int32_t ox = t.GetWindowX(), oy = t.GetWindowY();
    const uint32_t selected = S::RowColour(YTreeItem::kEnabled | YTreeItem::kSelected) & 0xFFFFFFu;
    const int32_t x = last.right - 4;
    EXPECT_EQ(w.Pixel(ox + x, oy + t.GetClientRect().bottom - 1), selected);
    EXPECT_EQ(w.Pixel(ox + x, oy + last.top), selected);
    EXPECT_NE(w.Pixel(ox + x, oy + last.top - 1), selected);
}

TEST_F(YTreeControlTest, AnEmptyTreeTakesClicksAndLetsKeysPass)
{
    YTreeControl& t = Build("showroot=\"0\" minvisiblerows=\"3\"", "<item text=\"Root\"/>");
    Recorder events(t);
    EXPECT_EQ(t.GetRowCount(), 0);
    EXPECT_EQ(t.GetSelectedItem(), nullptr);
    YControlEvent press;
    press.kind = YControlEvent::kLeftDown;
    press.x = t.GetWindowX() + 20;
    press.y = t.GetWindowY() + 20;
    EXPECT_EQ(t.OnEvent(press), 1);
    // A key goes to the control's own handling, as it would for a plain control.
    YControlEvent key;
    key.kind = YControlEvent::kKeyDown;
    key.code = W::kDown;
    YControlEvent same = key;
    YControl plain(&w.window, YString("plain"));
    EXPECT_EQ(t.OnEvent(key), plain.OnEvent(same));
    int32_t width = -1, height = -1;
    t.GetMinimalSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 3 * kRowHeight);
    EXPECT_NO_THROW(w.Paint());
    YHeadlessDesktop::Pump();
    EXPECT_EQ(events.selections, 0);
}

TEST_F(YTreeControlTest, TheStoredStateComesBackByNamesAfterItemsWentAway)
{
    YTreeControl& t = Build(kChecks, "<item text=\"Root\"><item text=\"A\" open=\"0\"><item text=\"A1\"/>"
                                     "<item text=\"A2\" open=\"0\"><item text=\"A2x\" check=\"2\"/></item></item>"
                                     "<item text=\"B\" open=\"0\"><item text=\"B1\"/></item><item text=\"C\"/></item>",
                            160);
    // The user opens A and A2, checks B1 inside the closed B through the code and C by its box,
    // and selects A2x.
    w.Click(At("A", kExpander).x, At("A", kExpander).y);
    w.Wait(1000);
    w.Click(At("A2", kExpander).x, At("A2", kExpander).y);
    w.Wait(1000);
    w.Click(At("C", kCheck).x, At("C", kCheck).y);
    t.GetRootItem()->GetChild(1)->GetChild(0)->SetCheckState(1);
    w.Wait(1000);
    w.Click(At("A2x", kCaption).x, At("A2x", kCaption).y);
    ASSERT_EQ(Rows(), "-Root,-A,A1,-A2,A2x*,+B,C*");
    ASSERT_EQ(Selected(), "A2x");
    YXMLNode state;
    ASSERT_TRUE(t.StoreWindowState(state));
    // Storing twice writes the same, not twice as much.
    ASSERT_TRUE(t.StoreWindowState(state));
    std::string children;
    for (const YXMLNode* child = state.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        children += W::Narrow(child->GetName()) + "=" + W::Narrow(child->GetAttributeString(YHashedName::FromLiteral("id"), YString())) + ";";
    // The scroll bar keeps its own state beside the tree's.
    EXPECT_EQ(children, "VScrollBar=;selected=;item=A;item=B;item=C;");
    const YXMLNode* selected = state.FindSubItem(YString("selected"));
    ASSERT_NE(selected, nullptr);
    ASSERT_EQ(selected->GetChildCount(), 3);
    EXPECT_EQ(selected->GetLastChild()->GetAttributeString(YHashedName::FromLiteral("id"), YString()), YString("A2x"));
    // The third state is stored as checked.
    YXMLNode* a = state.FindSubItemByAttribute(YString("item"), YString("id"), YVariant(YString("A")));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAttributeString(YHashedName::FromLiteral("open"), YString()), YString("1"));

    struct Case
    {
        const char* name;
        const char* items;
        const char* rows;
        const char* selected;
    };
    const Case cases[] = {
        // The same tree in other cases of letters and another order.
        {"Renamed", "<item text=\"Root\"><item text=\"c\"/><item text=\"b\"><item text=\"b1\"/></item>"
                    "<item text=\"a\"><item text=\"a2\"><item text=\"A2X\"/></item><item text=\"a1\"/></item></item>",
         "-Root,c*,+b,-a,-a2,A2X*,a1", "A2X"},
        // A2x went away: the path ends at A2; C went away with its check.
        {"TheSelectedItemWentAway", "<item text=\"Root\"><item text=\"A\"><item text=\"A2\"/></item><item text=\"B\">"
                                    "<item text=\"B1\"/></item></item>",
         "-Root,-A,A2,+B", "A2"},
        // A went away: the path's first name matches nothing, so the root is selected.
        {"TheFirstNameWentAway", "<item text=\"Root\"><item text=\"B\"><item text=\"B1\"/></item><item text=\"D\"/></item>",
         "-Root,+B,D", "Root"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        YTreeControlForm other(&w.window, YString("other"));
        YXMLNode root;
        W::Parse(root, std::string("<treecontrol checkboxes=\"1\">") + c.items + "</treecontrol>");
        other.ReadAttributes(root);
        W::Place(other, 10, 120, 150, 200);
        other.Arrange();
        Recorder events(other);
        other.LoadWindowState(state);
        YTreeControl* const saved = tree;
        tree = &other;
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Selected(), c.selected);
        tree = saved;
        YHeadlessDesktop::Pump();
        EXPECT_EQ(events.selections, 1);
        // B1 was checked inside the closed B: check boxes carry closed branches' checks.
        const YTreeItem* b = nullptr;
        for (int32_t i = 0; i < other.GetRootItem()->GetChildCount(); ++i)
            if (Recorder::Name(*other.GetRootItem()->GetChild(i)) == "B" || Recorder::Name(*other.GetRootItem()->GetChild(i)) == "b")
                b = other.GetRootItem()->GetChild(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetChild(0)->GetCheckState(), 1);
    }
}

TEST_F(YTreeControlTest, AStateWithAHiddenRootSelectsTheFirstRowWhenItsPathIsGone)
{
    YTreeControl& t = Build("showroot=\"0\"");
    w.Click(At("B", kCaption).x, At("B", kCaption).y);
    ASSERT_EQ(Selected(), "B");
    YXMLNode state;
    t.StoreWindowState(state);
    // Without check boxes only open items are stored; the hidden root counts as open.
    EXPECT_EQ(state.GetAttributeString(YHashedName::FromLiteral("open"), YString()), YString("1"));
    state.FindSubItem(YString("selected"))->GetFirstChild()->SetAttribute(YHashedName::FromLiteral("id"), YVariant(YString("Gone")));
    t.LoadWindowState(state);
    EXPECT_EQ(Rows(), "+A,+B,C");
    EXPECT_EQ(Selected(), "A");
}

TEST_F(YTreeControlTest, ASinglePathTreeStartsWithTheRootsChildrenClosed)
{
    YTreeControl& t = Build("");
    t.singlePath = true;
    w.Click(At("A", kCaption).x, At("A", kCaption).y);
    ASSERT_EQ(Rows(), "-Root,-A,A1,-A2,A2x,+B,C");
    YXMLNode state;
    t.StoreWindowState(state);
    t.LoadWindowState(state);
    EXPECT_EQ(Rows(), "-Root,+A,+B,C");
    EXPECT_EQ(Selected(), "A");
}

TEST_F(YTreeControlTest, TheHelpNamesTheTreesKeys)
{
    YTreeControl& t = Build("");
    YString help;
    help = t.GetHelpInfoText();
    const std::string text = W::Narrow(help);
    EXPECT_NE(text.find("<b>Tree-control</b>"), std::string::npos);
    EXPECT_NE(text.find("<control>Space</control> checks or unchecks the selected item."), std::string::npos);
}

TEST_F(YTreeControlTest, ReplacingTheRootDropsTheSelection)
{
    YTreeControl& t = Build("");
    w.Click(At("B", kCaption).x, At("B", kCaption).y);
    ASSERT_EQ(Selected(), "B");
    YTreeItem* root = t.CreateRoot();
    root->Caption().SetText(YString("New"));
    root->AddChild()->Caption().SetText(YString("X"));
    t.Actualise();
    EXPECT_EQ(Rows(), "-New,X");
    EXPECT_EQ(Selected(), "New");
    EXPECT_NO_THROW(w.Paint());
}

TEST_F(YTreeControlTest, TheElementOpensOrClosesTheWholeTree)
{
    struct Case
    {
        const char* attributes;
        const char* rows;
    };
    // "open" of the element: every item opened, or the root's children closed (their own
    // children keep their state for when they open again).
    const Case cases[] = {
        {"", "-Root,+A,+B,C"},
        {"open=\"1\"", "-Root,-A,A1,-A2,A2x,-B,B1,C"},
        {"open=\"0\" itemchecks=\"1\"", "-Root,+A,+B,C"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        YTreeControlForm form(nullptr, YString("loose"));
        YXMLNode root;
        W::Parse(root, std::string("<treecontrol ") + c.attributes + ">" + kTree + "</treecontrol>");
        form.ReadAttributes(root);
        tree = &form;
        EXPECT_EQ(Rows(), c.rows);
        tree = nullptr;
    }
}

TEST(YTreeItemTest, TreesOfAnyDepthAreWalkedAndDeletedWithoutRecursion)
{
    YTreeControl tree(nullptr, YString("deep"));
    YTreeItem* item = tree.CreateRoot();
    constexpr int32_t kDepth = 200000;
    for (int32_t i = 0; i < kDepth; ++i)
        item = item->AddChild();
    EXPECT_EQ(item->GetLevel(), kDepth);
    tree.SetDescendantsOpen(nullptr, true);
    tree.RebuildRows();
    EXPECT_EQ(tree.GetRowCount(), kDepth + 1);
    YTreeControl::ClearItemStates(*tree.GetRootItem());
    tree.RebuildRows();
    EXPECT_EQ(tree.GetRowCount(), 1);
    // The tree deletes the chain when it goes.
}

TEST(YTreeItemTest, SiblingLinksFollowTheChildren)
{
    YTreeItem root;
    YTreeItem* a = root.AddChild();
    YTreeItem* b = root.AddChild();
    YTreeItem* a1 = a->AddChild();
    EXPECT_EQ(a->GetNextSibling(), b);
    EXPECT_EQ(b->GetPreviousSibling(), a);
    EXPECT_EQ(b->GetNextSibling(), nullptr);
    EXPECT_EQ(a1->GetLevel(), 2);
    EXPECT_TRUE(a1->IsDescendantOf(&root));
    EXPECT_FALSE(b->IsDescendantOf(a));
    // Depth-first order inside a subtree ends at the subtree's end.
    EXPECT_EQ(root.NextInSubtree(root, true), a);
    EXPECT_EQ(a->NextInSubtree(root, true), a1);
    EXPECT_EQ(a1->NextInSubtree(root, true), b);
    EXPECT_EQ(a->NextInSubtree(root, false), b);
    EXPECT_EQ(a1->NextInSubtree(*a, true), nullptr);
    EXPECT_EQ(b->NextInSubtree(root, true), nullptr);
    // A new item: enabled, open, unchecked, with a check box.
    EXPECT_EQ(b->GetFlags(), YTreeItem::kEnabled | YTreeItem::kOpen | YTreeItem::kHasCheckBox);
    a->DeleteChildren(true, true);
    EXPECT_FALSE(a->HasChildren());
}

TEST(YTreeControlFormTest, ItemsNestedTooDeepAreRefused)
{
    // Deeper than the text reader takes, as a document of another form (YBX) may be.
    YXMLNode element(nullptr, YString("treecontrol"));
    YXMLNode* parent = &element;
    for (int32_t i = 0; i < 1100; ++i)
        parent = new YXMLNode(parent, YString("item"));
    YTreeControlForm tree(nullptr, YString("deep"));
    EXPECT_THROW(tree.ReadAttributes(element), YException);
}

} // namespace

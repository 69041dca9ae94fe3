#include "gui/standard/YMenuBar.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The menu bar of a description in a painted window, driven by injected presses, moves and keys:
// which entry is highlighted, which popup is open below it, the open mode, and what the bar
// posts when an entry or a popup's row is chosen.

namespace
{

using S = YStandardTestStyle;

/// Notes the choices of a bar: the popup and the name of the chosen entry or row.
struct Choices : YEventListener
{
    void OnChosen(YMenuBarEventArgs& args)
    {
        popups.push_back(args.popup);
        if (args.popup != nullptr)
            names.push_back(YStandardWindow::Narrow(static_cast<const YMenuItem*>(args.chosen)->GetName()));
        else
            names.push_back(YStandardWindow::Narrow(
                static_cast<const YMenuBarItem*>(args.chosen)->caption.GetText()));
    }
    void OnClicked(YMenuBarEventArgs&) { ++clicks; }
    std::vector<YMenu*> popups;
    std::vector<std::string> names;
    int32_t clicks = 0;
};

class YMenuBarTest : public ::testing::Test
{
protected:
    YMenuBarTest()
    {
        w.style.SetMetric(YMenuBar::kMetricLeftSize, 4);
        w.style.SetMetric(YMenuBar::kMetricRightSize, 4);
        w.style.SetMetric(YMenuBar::kMetricOverlapSize, 0);
        YXMLNode root;
        YStandardWindow::Parse(root, "<gui><menubar id=\"bar\"><item text=\"File\"><item text=\"Open\" id=\"1\"/>"
                                     "<item text=\"Save\" id=\"2\"/></item><item text=\"Edit\"><item text=\"Undo\""
                                     " id=\"3\"/></item><item text=\"Help\"/></menubar></gui>");
        YGuiTypeRegistry::EnsureShared().CreateChildren(w.window, root, false);
        bar = dynamic_cast<YMenuBar*>(w.window.GetChild(0));
        bar->itemChosen.AddListener(&choices, &Choices::OnChosen);
        bar->GetItem(2).clicked.AddListener(&choices, &Choices::OnClicked);
        YStandardWindow::Place(*bar, 0, 0, 300, 20);
        w.Open(300, 120);
    }
    YPoint At(int32_t index)
    {
        const YRect r = bar->GetItemRect(index);
        return {bar->GetWindowX() + (r.left + r.right) / 2, bar->GetWindowY() + 10};
    }
    void Press(int32_t index)
    {
        const YPoint p = At(index);
        w.Wait(1000);
        w.Down(p.x, p.y);
        w.Up(p.x, p.y);
        YHeadlessDesktop::Pump();
    }
    void MoveTo(int32_t index)
    {
        const YPoint p = At(index);
        w.Move(p.x, p.y);
    }
    bool IsOpen(int32_t index) const
    {
        YMenu* const popup = bar->GetItem(index).popup;
        return popup != nullptr && popup->HasFlag(YControlFlag::OpenedWindow) && popup->IsWindowVisible();
    }
    std::vector<bool> Open() const { return {IsOpen(0), IsOpen(1)}; }
    /// The bar's mark of an open popup.
    bool Marked() const { return bar->HasFlag(YControlFlag::PopupOpen); }

    YStandardWindow w;
    Choices choices;
    YMenuBar* bar = nullptr;
};

} // namespace

TEST_F(YMenuBarTest, PressesAndMovesOpenSwitchAndClosePopups)
{
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetItemCount(), 3);
    ASSERT_NE(bar->GetItem(0).popup, nullptr);
    EXPECT_EQ(bar->GetItem(0).popup->GetItemCount(), 2);
    EXPECT_EQ(bar->GetItem(2).popup, nullptr);
    struct Step
    {
        const char* input;
        int32_t entry;
        int32_t hot;
        bool openMode;
        std::vector<bool> open;
    };
    const Step steps[] = {
        {"move", 1, 1, false, {false, false}},  // hovering highlights only
        {"press", 0, 0, true, {true, false}},   // a press opens the entry's popup below it
        {"press", 0, 0, false, {false, false}}, // a second press closes it; the entry stays hot
        {"press", 0, 0, true, {true, false}},
        {"move", 1, 1, true, {false, true}},    // in open mode a move switches popups
        {"move", 0, 0, true, {true, false}},
        {"press", 2, -1, false, {false, false}}, // an entry without popup closes the open one
    };
    for (const Step& s : steps)
    {
        if (std::string(s.input) == "press")
            Press(s.entry);
        else
            MoveTo(s.entry);
        EXPECT_EQ(bar->GetHotIndex(), s.hot) << s.input << " " << s.entry;
        EXPECT_EQ(bar->IsOpenMode(), s.openMode) << s.input << " " << s.entry;
        EXPECT_EQ(Open(), s.open) << s.input << " " << s.entry;
        EXPECT_EQ(Marked(), s.open[0] || s.open[1]) << s.input << " " << s.entry;
    }
    YHeadlessDesktop::Pump();
    EXPECT_EQ(choices.clicks, 1);
    EXPECT_EQ(choices.names, (std::vector<std::string>{"Help"}));
    EXPECT_EQ(choices.popups, (std::vector<YMenu*>{nullptr}));
}

TEST_F(YMenuBarTest, APopupOpensDirectlyBelowItsEntryAndTheHotEntryIsPaintedHot)
{
    Press(1);
    ASSERT_TRUE(IsOpen(1));
    const YMenu& popup = *bar->GetItem(1).popup;
    EXPECT_EQ(popup.GetX(), w.window.GetX() + bar->GetWindowX() + bar->GetItemRect(1).left);
    EXPECT_EQ(popup.GetY(), w.window.GetY() + bar->GetWindowY() + bar->GetHeight());
    w.Paint();
    w.SavePng("menu-bar-open");
    EXPECT_EQ(w.Pixel(bar->GetItemRect(1).left + 1, 1), S::kHotMenuBarColour & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(bar->GetItemRect(0).left + 1, 1), S::kMenuBarColour & 0xFFFFFFu);
    // Entries lie side by side: each is its caption plus the margins.
    int32_t left = bar->GetClientRect().left;
    for (int32_t i = 0; i < 3; ++i)
    {
        const YRect r = bar->GetItemRect(i);
        EXPECT_EQ(r.left, left) << i;
        EXPECT_EQ(r.right - r.left + 1, 4 + 4 + bar->GetItem(i).width) << i;
        left = r.right + 1;
    }
}

TEST_F(YMenuBarTest, ARowChosenOrACancelEndsTheOpenMode)
{
    Press(0);
    ASSERT_TRUE(IsOpen(0));
    EXPECT_TRUE(Marked());
    YMenu& file = *bar->GetItem(0).popup;
    file.SetSelected(1, false);
    file.ExecuteSelected();
    YHeadlessDesktop::Pump();
    EXPECT_FALSE(IsOpen(0));
    EXPECT_FALSE(bar->IsOpenMode());
    EXPECT_EQ(bar->GetHotIndex(), -1);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(choices.names, (std::vector<std::string>{"Save"}));
    EXPECT_EQ(choices.popups, (std::vector<YMenu*>{&file}));
    // Escape in the popup cancels: the popup closes, the entry stays highlighted, nothing is told.
    Press(1);
    ASSERT_TRUE(IsOpen(1));
    EXPECT_TRUE(Marked());
    w.desktop.Press(*bar->GetItem(1).popup, 27);
    YHeadlessDesktop::Pump();
    EXPECT_FALSE(IsOpen(1));
    EXPECT_FALSE(bar->IsOpenMode());
    EXPECT_EQ(bar->GetHotIndex(), 1);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(choices.names.size(), 1u);
}

TEST_F(YMenuBarTest, ArrowsMoveTheHighlightWithinTheEntriesAndEnterOpens)
{
    bar->SetFlag(YControlFlag::TabStop, true);
    bar->SetFocus();
    EXPECT_EQ(bar->GetHotIndex(), 0);
    struct Step
    {
        int32_t key;
        int32_t hot;
    };
    for (const Step& s : {Step{YStandardWindow::kLeft, 0}, Step{YStandardWindow::kRight, 1},
                          Step{YStandardWindow::kRight, 2}, Step{YStandardWindow::kRight, 2},
                          Step{YStandardWindow::kLeft, 1}})
    {
        w.Press(s.key);
        EXPECT_EQ(bar->GetHotIndex(), s.hot) << s.key;
    }
    EXPECT_FALSE(Marked());
    w.Press(YStandardWindow::kEnter);
    EXPECT_TRUE(bar->IsOpenMode());
    EXPECT_TRUE(IsOpen(1));
    EXPECT_TRUE(Marked());
    // Moving on to the entry without popup closes the open one and takes the mark away.
    bar->SetFocus();
    w.Press(YStandardWindow::kRight);
    EXPECT_EQ(bar->GetHotIndex(), 2);
    EXPECT_FALSE(IsOpen(1));
    EXPECT_FALSE(Marked());
}

TEST_F(YMenuBarTest, APopupDestroyedElsewhereLeavesItsEntryWithoutOne)
{
    delete bar->GetItem(1).popup;
    EXPECT_EQ(bar->GetItem(1).popup, nullptr);
    // The entry now acts by itself.
    Press(1);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(choices.names, (std::vector<std::string>{"Edit"}));
}

TEST(YMenuBar, ABarWithoutEntriesAsksForNothingAndOnlyTogglesItsOpenMode)
{
    YStandardWindow w;
    auto* bar = new YMenuBar(&w.window, YString("bar"));
    int32_t width = 5, height = 5;
    bar->GetMinimalSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    YStandardWindow::Place(*bar, 0, 0, 100, 20);
    w.Open(100, 20);
    w.Down(50, 10);
    w.Up(50, 10);
    EXPECT_TRUE(bar->IsOpenMode());
    EXPECT_EQ(bar->GetHotIndex(), -1);
    w.Move(60, 10);
    EXPECT_EQ(bar->GetHotIndex(), -1);
    w.Wait(1000);
    w.Down(50, 10);
    w.Up(50, 10);
    EXPECT_FALSE(bar->IsOpenMode());
}

#include "gui/menus/YMenu.h"
#include "tests/support/YTestPng.h"
#include "gui/menus/YMenuOwner.h"
#include "gui/standard/YButton.h"

#include "gui/controls/YControlEvent.h"
#include "gui/dialogs/YModalResponder.h"
#include "platform/windows/YHeadlessTimers.h"
#include "runtime/events/YEventQueue.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Popup menus as a user meets them: opened at the pointer, walked with the mouse and the keys
// injected into their windows while the window layer's modal loop runs them.

namespace
{

using W = YHeadlessWindows;

constexpr int32_t kEnter = 13, kEscape = 27, kRight = 39, kDown = 40;


/// The user of a modal menu: each time the window layer's loop runs out of input, the GUI's
/// queued events are delivered (as the GUI timer would) and the next step of the script acts;
/// when the script is done, the user presses Escape.
class Script
{
public:
    using Step = std::function<void()>;

    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_previous = YModalResponder::Set([this](YControl&) {
            YEventQueue::GetGlobal().Run();
            if (m_next >= m_steps.size())
                return -1;
            m_steps[m_next++]();
            return 0;
        });
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    ~Script()
    {
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }
    std::size_t Done() const noexcept { return m_next; }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    YModalResponder::Function m_previous;
};

/// Answers the menus it sees with the given rows in turn, then with Escape (no window system).
class ScriptedRows
{
public:
    explicit ScriptedRows(std::vector<int32_t> rows) : m_rows(std::move(rows))
    {
        m_previous = YModalResponder::Set([this](YControl& window) {
            ++asked;
            EXPECT_NE(dynamic_cast<YMenu*>(&window), nullptr);
            return next < m_rows.size() ? m_rows[next++] : -1;
        });
    }
    ~ScriptedRows() { YModalResponder::Set(std::move(m_previous)); }

    std::size_t next = 0;
    int32_t asked = 0;

private:
    std::vector<int32_t> m_rows;
    YModalResponder::Function m_previous;
};

void Fill(YMenu& menu)
{
    menu.AddItem(new YMenuItem(YString("Default value"), YString("Resets the parameter to its default value."), 116, 1));
    menu.AddSeparator();
    menu.AddItem(new YMenuItem(YString("Help"), YString("Displays information about the parameter."), 30, 4));
}

class YMenuTest : public ::testing::Test
{
protected:
    YMenuTest()
    {
        w.style.SetMetric(YListBox::kMetricRowHeight, 20);
        w.style.SetMetric(YListBox::kMetricCheckBox, 12);
        w.Open(400, 300);
    }

    /// A menu over the window from a description of rows.
    void Build(YMenu& menu, const std::string& items)
    {
        YXMLNode root;
        YStandardWindow::Parse(root, "<menu>" + items + "</menu>");
        menu.ReadAttributes(root);
    }
    W::HWND Handle(const YControl& window) { return w.desktop.Handle(window); }
    /// Moves the mouse over the middle of a row of a menu.
    void Hover(YMenu& menu, int32_t row)
    {
        const YRect r = menu.GetItemRect(row);
        W::InjectMouse(Handle(menu), W::WM_MOUSEMOVE, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void ClickRow(YMenu& menu, int32_t row)
    {
        const YRect r = menu.GetItemRect(row);
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        W::InjectMouse(Handle(menu), W::WM_MOUSEMOVE, x, y);
        W::InjectMouse(Handle(menu), W::WM_LBUTTONDOWN, x, y);
        W::InjectMouse(Handle(menu), W::WM_LBUTTONUP, x, y);
    }
    /// A key pressed and released where the keyboard is.
    void Key(const YControl& fallback, int32_t key)
    {
        W::InjectKey(Handle(fallback), key, true);
        W::InjectKey(Handle(fallback), key, false);
    }
    /// Writes a menu window's back buffer as name.png into BRV_TEST_PNG_DIR when that is set.
    static void SavePng(const YControl& window, const std::string& name)
    {
        SaveTestPng(YWin32WindowSystem::FindWindowData(&window)->backBuffer, name);
    }
    YRect WindowRect(const YControl& window)
    {
        YRect r;
        w.desktop.ws->GetSystemWindowRect(r, &window);
        return r;
    }

    YStandardWindow w;
};

const char* const kNested = "<item text=\"Open\" id=\"1\"/>"
                            "<item text=\"Recent\" id=\"2\"><item text=\"First\" id=\"21\"/>"
                            "<item text=\"Second\" id=\"22\"/><item text=\"More\"><item text=\"Deep\" id=\"31\"/>"
                            "</item></item><item text=\"Close\" id=\"3\" icon=\"cancel\"/>";

TEST_F(YMenuTest, HoverOpensASubmenuAndTheKeysWalkIntoItAndChoose)
{
    YMenu menu(&w.window, YString("Main"));
    Build(menu, kNested);
    ASSERT_EQ(menu.GetItemCount(), 3);
    YMenu* const recent = menu.GetItem(1).GetSubmenu();
    ASSERT_NE(recent, nullptr);
    W::SetCursorPos(300, 200);
    YRect shown{0, 0, -1, -1};
    Script script({[&] {
                       shown = WindowRect(menu);
                       Hover(menu, 1);
                   },
                   [&] {
                       EXPECT_EQ(menu.GetChildMenu(), recent);
                       EXPECT_TRUE(recent->IsWindowVisible());
                       // Beside its row, at the parent's right edge.
                       EXPECT_EQ(WindowRect(*recent).left, WindowRect(menu).right + 1);
                       Key(menu, kRight);
                   },
                   [&] { Key(*recent, kDown); },
                   [&] {
                       EXPECT_EQ(recent->GetSelected(), 1);
                       menu.RepaintNow();
                       recent->RepaintNow();
                       SavePng(menu, "menu_top");
                       SavePng(*recent, "menu_submenu");
                       Key(*recent, kEnter);
                   }});
    EXPECT_EQ(menu.Run(), YMenu::kChosen);
    EXPECT_EQ(script.Done(), 4u);
    EXPECT_EQ(shown.left, 300);
    EXPECT_EQ(shown.top, 200);
    EXPECT_EQ(menu.GetChosenValue(), 22);
    ASSERT_NE(menu.GetChosenItem(), nullptr);
    EXPECT_EQ(menu.GetChosenItem()->GetName(), YString("Second"));
    EXPECT_FALSE(menu.IsWindowVisible());
    EXPECT_FALSE(recent->IsWindowVisible());
}

// A row's icon cell is as wide as the style's largest icon plus its padding, named in the row's
// markup by the metric's name, and the icon stays inside it, left of the text.
TEST_F(YMenuTest, TheIconCellIsAsWideAsTheIconMetricAndHoldsTheIcon)
{
    constexpr int32_t kIconMetric = 18; // "MaxStdIconSizeX"
    w.style.SetMetric(kIconMetric, 20);
    YMenu menu(&w.window, YString("Main"));
    Build(menu, kNested);
    W::SetCursorPos(100, 100);
    Script script({[&] {
        menu.RepaintNow();
        SavePng(menu, "menu_icon_cell");
        const YBitmap& b = YWin32WindowSystem::FindWindowData(&menu)->backBuffer;
        const auto red = [&](int32_t x, int32_t y) { return (b.GetPixels()[y * b.GetWidth() + x].Value() >> 16) & 0xFF; };
        // The third row, not highlighted: its ground at the right, the cell's fill darker at the left
        // (inside the window's frame), 20 + 2 x 3 pixels wide.
        const YRect close = menu.GetItemRect(2);
        const int32_t y = close.top + 1;
        const uint32_t ground = red(close.right - 4, y);
        int32_t first = close.left;
        while (first < close.right && red(first, y) >= ground)
            ++first;
        int32_t end = first;
        while (end < close.right && red(end, y) + 40 < ground)
            ++end;
        EXPECT_EQ(end - first, 26);
        // The cancel icon's dark pixels are centred in the cell, none of them beyond it.
        int32_t left = close.right, right = close.left;
        for (int32_t yy = close.top; yy <= close.bottom; ++yy)
            for (int32_t x = close.left; x < end; ++x)
                if (red(x, yy) < 0x60 && x >= first)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_LE(left, right) << "the icon is painted";
        EXPECT_NEAR((left + right) / 2.0, (first + end - 1) / 2.0, 1.0);
    }});
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    EXPECT_EQ(script.Done(), 1u);
}

TEST_F(YMenuTest, EscapeInTheThirdLevelClosesTheWholeChain)
{
    YMenu menu(&w.window, YString("Main"));
    Build(menu, kNested);
    YMenu* const recent = menu.GetItem(1).GetSubmenu();
    YMenu* const more = recent->GetItem(2).GetSubmenu();
    ASSERT_NE(more, nullptr);
    W::SetCursorPos(200, 150);
    Script script({[&] { Hover(menu, 1); }, [&] { Key(menu, kRight); }, [&] { Hover(*recent, 2); },
                   [&] {
                       EXPECT_EQ(recent->GetChildMenu(), more);
                       Key(*recent, kRight);
                   },
                   [&] { Key(*more, kEscape); }, [] { ADD_FAILURE() << "the chain stayed open"; }});
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    EXPECT_EQ(script.Done(), 5u);
    EXPECT_EQ(menu.GetChosenValue(), -1);
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
    EXPECT_FALSE(recent->IsWindowVisible());
    EXPECT_FALSE(more->IsWindowVisible());
}

TEST_F(YMenuTest, AClickOutsideTheChainCancels)
{
    YMenu menu(&w.window, YString("Main"));
    Build(menu, kNested);
    W::SetCursorPos(300, 200);
    Script script({[&] { Hover(menu, 1); },
                   [&] {
                       // Past the first moments of the run, in which a popup keeps the activation.
                       w.Wait(500);
                       // The system gives the clicked window the activation.
                       W::InjectMouse(Handle(w.window), W::WM_LBUTTONDOWN, 20, 20);
                       W::SetFocus(Handle(w.window));
                   },
                   [] { ADD_FAILURE() << "the menu stayed open"; }});
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    EXPECT_EQ(script.Done(), 2u);
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
    EXPECT_FALSE(menu.GetItem(1).GetSubmenu()->IsWindowVisible());
}

TEST_F(YMenuTest, DisabledRowsAndSeparatorsKeepTheMenuOpen)
{
    YMenu menu(&w.window, YString("Main"));
    Fill(menu);
    menu.AddItem(new YMenuItem(YString("Off"), YString(), -1, 9));
    menu.GetItem(3).SetEnabled(false);
    Script script({[&] { ClickRow(menu, 1); },
                   [&] {
                       EXPECT_TRUE(menu.IsWindowVisible());
                       EXPECT_NE(menu.GetSelected(), 1); // the mouse does not select a separator
                       ClickRow(menu, 3);
                   },
                   [&] {
                       EXPECT_TRUE(menu.IsWindowVisible());
                       Hover(menu, 2);
                       Key(menu, kEnter);
                   }});
    EXPECT_EQ(menu.Run(), YMenu::kChosen);
    EXPECT_EQ(script.Done(), 3u);
    EXPECT_EQ(menu.GetChosenValue(), 4);
}

TEST_F(YMenuTest, AMenuTallerThanTheWorkAreaSpreadsOverColumns)
{
    W::MonitorSetting screen;
    screen.rect = {0, 0, 1920, 800};
    screen.work = {0, 0, 1920, 800};
    screen.primary = true;
    W::SetMonitors({screen});
    YMenu menu(&w.window, YString("Long"));
    for (int32_t i = 0; i < 60; ++i)
        menu.AddItem(new YMenuItem(YString(("Row " + std::to_string(i)).c_str()), YString(), -1, i));
    W::SetCursorPos(100, 100);
    Script script({[&] {
        const int32_t rowHeight = menu.GetRowHeight();
        const int32_t fit = 800 / rowHeight;
        const int32_t columns = (60 + fit - 1) / fit;
        EXPECT_GE(columns, 2);
        EXPECT_EQ(menu.GetColumnCount(), columns);
        const int32_t lines = (60 + columns - 1) / columns;
        EXPECT_EQ(menu.GetHeight(), lines * rowHeight);
        EXPECT_LE(WindowRect(menu).bottom, 799);
        // Row-major: the second row stands in the second column.
        EXPECT_EQ(menu.GetItemRect(1).left, menu.GetItemRect(0).right + 1);
        EXPECT_EQ(menu.HitTestItem({menu.GetItemRect(59).left + 2, menu.GetItemRect(59).top + 2}), 59);
        SavePng(menu, "menu_columns");
        ClickRow(menu, 41);
    }});
    EXPECT_EQ(menu.Run(), YMenu::kChosen);
    EXPECT_EQ(menu.GetChosenValue(), 41);
}

// A menu of 300 rows on a work area 1000 wide and 600 high spreads over three columns (the width
// holds no more) and is still far taller than the area: it stands as high as the area in whole
// rows and scrolls. With the mouse alone (the wheel ten notches down, three rows each, then the
// pointer resting in the bottom strip, a row per tick) the last row comes into view, the row under
// the pointer following, and a click chooses it.
TEST_F(YMenuTest, TheMouseReachesAndChoosesTheLastRowOfAMenuTallerThanTheWorkArea)
{
    W::MonitorSetting screen;
    screen.rect = {0, 0, 1000, 600};
    screen.work = {0, 0, 1000, 600};
    screen.primary = true;
    W::SetMonitors({screen});
    YMenu menu(&w.window, YString("Long"));
    constexpr int32_t kRows = 300;
    for (int32_t i = 0; i < kRows; ++i)
        menu.AddItem(new YMenuItem(YString(("Preset number " + std::to_string(i) + " of the bank").c_str()),
                                   YString(), -1, static_cast<uint64_t>(i)));
    W::SetCursorPos(100, 100);
    const auto position = [&] { return menu.GetScrollBar().GetPosition(); };
    const auto current = [&] {
        const YPoint p = menu.GetMousePositionInControl();
        return menu.HitTestItem(p);
    };
    int32_t x = 0;
    std::vector<Script::Step> steps;
    steps.push_back([&] {
        const int32_t rowHeight = menu.GetRowHeight();
        EXPECT_EQ(menu.GetColumnCount(), 3) << "as many as the width holds";
        EXPECT_EQ(menu.GetHeight(), (600 / rowHeight) * rowHeight) << "as high as the work area in whole rows";
        const YRect shown = WindowRect(menu);
        EXPECT_GE(shown.top, 0);
        EXPECT_LE(shown.bottom, 599);
        EXPECT_GT(menu.GetItemRect(kRows - 1).top, menu.GetHeight()) << "the last row is out of sight";
        EXPECT_FALSE(menu.CanScroll(-1));
        EXPECT_TRUE(menu.CanScroll(1));
        menu.RepaintNow();
        SavePng(menu, "menu_long_top");
        x = (menu.GetItemRect(2).left + menu.GetItemRect(2).right) / 2;
        W::InjectMouse(Handle(menu), W::WM_MOUSEMOVE, x, menu.GetHeight() / 2);
    });
    for (int32_t k = 0; k < 10; ++k)
        steps.push_back([&] { W::InjectWheel(Handle(menu), x, menu.GetHeight() / 2, -120); });
    steps.push_back([&] {
        EXPECT_EQ(position(), 10 * YMenu::kWheelRows * menu.GetRowHeight());
        EXPECT_EQ(menu.GetSelected(), current()) << "the row under the pointer is current";
        EXPECT_TRUE(menu.CanScroll(-1));
        menu.RepaintNow();
        SavePng(menu, "menu_long_wheeled");
        W::InjectMouse(Handle(menu), W::WM_MOUSEMOVE, x, menu.GetHeight() - 2);
    });
    for (int32_t k = 0; k < 150; ++k)
        steps.push_back([&] {
            w.Wait(YMenu::kEdgeScrollPeriod);
            YHeadlessTimers::Pump();
            // The pointer rests where it is; its message keeps the modal loop waiting.
            W::InjectMouse(Handle(menu), W::WM_MOUSEMOVE, x, menu.GetHeight() - 2);
        });
    steps.push_back([&] {
        EXPECT_FALSE(menu.CanScroll(1)) << "scrolled to the end";
        EXPECT_FALSE(menu.IsRunning()) << "the strip stops scrolling at the end";
        const YRect last = menu.GetItemRect(kRows - 1);
        EXPECT_GE(last.top, 0);
        EXPECT_LE(last.bottom, menu.GetHeight() - 1);
        EXPECT_EQ(menu.GetSelected(), current());
        menu.RepaintNow();
        SavePng(menu, "menu_long_end");
        ClickRow(menu, kRows - 1);
    });
    Script script(steps);
    EXPECT_EQ(menu.Run(), YMenu::kChosen);
    EXPECT_EQ(script.Done(), steps.size());
    EXPECT_EQ(menu.GetChosenValue(), kRows - 1);
}

/// Records the close events of a modeless menu.
class CloseListener : public YEventListener
{
public:
    void OnClosed(YControlEventArgs& args) { closed.push_back(args.control); }
    std::vector<YControl*> closed;
};

TEST_F(YMenuTest, AMenuOpenedWithoutWaitingReportsThroughItsCloseEvent)
{
    YMenu menu(&w.window, YString("Modeless"));
    Build(menu, kNested);
    CloseListener listener;
    menu.GetEvent(YControl::kClose).AddListener(&listener, &CloseListener::OnClosed);
    W::SetCursorPos(250, 250);
    menu.OpenWindow();
    YHeadlessDesktop::Pump();
    EXPECT_TRUE(menu.IsWindowVisible());
    EXPECT_TRUE(listener.closed.empty());
    ClickRow(menu, 2);
    YHeadlessDesktop::Pump();
    ASSERT_EQ(listener.closed.size(), 1u);
    EXPECT_EQ(listener.closed[0], &menu);
    EXPECT_EQ(menu.GetChosenValue(), 3);
    EXPECT_FALSE(menu.IsWindowVisible());
}

/// A row that tells when it is deleted.
class CountedRow : public YMenuItem
{
public:
    CountedRow(const char* name, uint64_t value, int32_t& deleted)
        : YMenuItem(YString(name), YString(), -1, value), m_deleted(deleted)
    {
    }
    ~CountedRow() override { ++m_deleted; }

private:
    int32_t& m_deleted;
};

/// An owner of menus opened without waiting: fills each with the given rows and records what it
/// is told. Reopens from its report when asked, as a chain of menus would.
class RecordingOwner : public YMenuOwner
{
public:
    void FillMenu(YMenu& menu) override
    {
        ++filled;
        for (int32_t i = 0; i < rows; ++i)
            menu.AddItem(new CountedRow(i == 0 ? "First" : "Other", static_cast<uint64_t>(10 + i), deleted));
    }
    void MenuClosed(YMenu& menu, int64_t value, YControl* control) override
    {
        // The menu is whole while it reports.
        reports.push_back({value, control});
        reportedRows = menu.GetItemCount();
        if (reopen)
        {
            reopen = false;
            OpenMenu(control);
        }
    }

    int32_t rows = 2;
    int32_t filled = 0;
    int32_t deleted = 0;
    int32_t reportedRows = 0;
    bool reopen = false;
    std::vector<std::pair<int64_t, YControl*>> reports;
};

TEST_F(YMenuTest, AnOwnersMenuReportsItsChoiceAndGoesOnceItsCloseEventIsDone)
{
    RecordingOwner owner;
    W::SetCursorPos(250, 250);
    owner.OpenMenu(&w.window);
    YMenu* const menu = owner.GetMenu();
    ASSERT_NE(menu, nullptr);
    YHeadlessDesktop::Pump();
    EXPECT_TRUE(menu->IsWindowVisible());
    EXPECT_EQ(WindowRect(*menu).left, 250);
    ClickRow(*menu, 1);
    // The close event's turn: the report, with the menu still whole.
    YHeadlessDesktop::Pump();
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].first, 11);
    EXPECT_EQ(owner.reports[0].second, &w.window);
    EXPECT_EQ(owner.reportedRows, 2);
    EXPECT_EQ(owner.GetMenu(), nullptr);
    // The next turn deletes it (ASan reports a menu deleted inside its own close event).
    YHeadlessDesktop::Pump();
    EXPECT_EQ(owner.deleted, 2);
}

TEST_F(YMenuTest, AnOwnerHearsOfACancelAndMayOpenTheNextMenuFromItsReport)
{
    RecordingOwner owner;
    owner.reopen = true;
    owner.OpenMenu(&w.window);
    YMenu* const first = owner.GetMenu();
    ASSERT_NE(first, nullptr);
    YHeadlessDesktop::Pump();
    Key(*first, kEscape);
    YHeadlessDesktop::Pump();
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].first, -1);
    // The report opened the next menu; the first goes on the next turn, the second stays open.
    YMenu* const second = owner.GetMenu();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(owner.filled, 2);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(owner.deleted, 2);
    EXPECT_TRUE(second->IsWindowVisible());
    // Past the moments after a popup hid, whose presses belong to it.
    w.Wait(500);
    ClickRow(*second, 0);
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();
    ASSERT_EQ(owner.reports.size(), 2u);
    EXPECT_EQ(owner.reports[1].first, 10);
    EXPECT_EQ(owner.deleted, 4);
}

TEST_F(YMenuTest, AnOwnerThatAddsNoRowOpensNothingAndHearsNothing)
{
    RecordingOwner owner;
    owner.rows = 0;
    owner.OpenMenu(&w.window);
    ASSERT_NE(owner.GetMenu(), nullptr);
    YHeadlessDesktop::Pump();
    EXPECT_FALSE(owner.GetMenu()->IsWindowVisible());
    YHeadlessDesktop::Pump();
    EXPECT_TRUE(owner.reports.empty());
    // A new menu replaces it; an open one that is replaced closes without a report.
    owner.rows = 1;
    owner.OpenMenu(&w.window);
    YMenu* const open = owner.GetMenu();
    YHeadlessDesktop::Pump();
    EXPECT_TRUE(open->IsWindowVisible());
    owner.OpenMenu(&w.window);
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(owner.deleted, 1);
    EXPECT_TRUE(owner.GetMenu()->IsWindowVisible());
}

TEST_F(YMenuTest, TheMenuCarriesAHiddenCloseButtonAndItsRowsFillIt)
{
    YMenu menu(&w.window, YString("Main"));
    Fill(menu);
    YButton& close = menu.GetCloseButton();
    EXPECT_FALSE(close.IsVisible());
    EXPECT_EQ(close.modalValue, YButton::kModalCancel);
    EXPECT_EQ(close.GetControlType(), 1);
    EXPECT_EQ(YStandardWindow::Narrow((*close.GetCaptionHandle())->GetText()), "Close");
    W::SetCursorPos(100, 100);
    Script script({[&] {
        EXPECT_EQ(menu.GetHeight(), 3 * menu.GetRowHeight());
        EXPECT_EQ(menu.GetItemRect(2).bottom, menu.GetClientRect().bottom);
        Key(menu, kEscape);
    }});
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
}

TEST_F(YMenuTest, ASubmenuTakesTheMenusSettingsButNotItsRows)
{
    YMenu menu(&w.window, YString("Main"));
    Fill(menu);
    int32_t chosen = 2;
    menu.SetSelected(YIntRef(&chosen), false);
    menu.SetItemChecks(true);
    menu.SetColumnCount(2);
    Build(menu, "<item text=\"More\"><item text=\"A\" id=\"5\"/><item text=\"B\" id=\"6\"/></item>");
    ASSERT_EQ(menu.GetItemCount(), 4);
    YMenu* const sub = menu.GetItem(3).GetSubmenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetItemCount(), 2);
    EXPECT_NE(sub->GetModel(), menu.GetModel());
    EXPECT_NE(&sub->GetScrollBar(), &menu.GetScrollBar());
    EXPECT_TRUE(sub->HasItemChecks());
    EXPECT_EQ(sub->GetColumnCount(), 2);
    EXPECT_TRUE(sub->selectOnMove);
    // Bound to the menu's outside integer until it is rebound.
    EXPECT_EQ(sub->GetSelected(), 2);
    chosen = 1;
    EXPECT_EQ(sub->GetSelected(), 1);
    sub->SetSelected(0, false);
    EXPECT_EQ(chosen, 0);
    sub->SetSelected(YIntRef(), false);
    chosen = 1;
    EXPECT_EQ(sub->GetSelected(), 0);
    // A menu whose own integer holds the selection gives the submenu a copy of it.
    YMenu plain(&w.window, YString("Plain"));
    Fill(plain);
    plain.SetSelected(2, false);
    Build(plain, "<item text=\"More\"><item text=\"A\"/><item text=\"B\"/><item text=\"C\"/></item>");
    YMenu* const copy = plain.GetItem(3).GetSubmenu();
    EXPECT_EQ(copy->GetSelected(), 2);
    copy->SetSelected(0, false);
    EXPECT_EQ(plain.GetSelected(), 2);
}

TEST_F(YMenuTest, DescribedRowsNameTheirIconsAndChosenRowsPostTheirEvent)
{
    YMenu menu(&w.window, YString("Icons"));
    Build(menu, "<item text=\"A\" icon=\"LEFT\"/><item text=\"B\" icon=\"nosuchicon\"/><item text=\"C\"/>"
                "<item text=\"D\" icon=\"help\" id=\"7\"/>");
    EXPECT_EQ(menu.GetItem(0).GetIcon(), 0);
    EXPECT_EQ(menu.GetItem(1).GetIcon(), 0); // an unknown name shows the first icon
    EXPECT_EQ(menu.GetItem(2).GetIcon(), -1);
    EXPECT_EQ(menu.GetItem(3).GetIcon(), 30);
    EXPECT_EQ(menu.GetItem(3).GetValue(), 7u);
    // The row markup: the name escaped, the description taken as markup.
    const YString markup = YMenuItem::BuildCaptionMarkup(YString("A<B & C"), YString("<b>x</b>"), -1);
    EXPECT_NE(YStandardWindow::Narrow(markup).find("<b>A&lt;B &amp; C</b>"), std::string::npos);
    EXPECT_NE(YStandardWindow::Narrow(markup).find("<alpha value=128><b>x</b>"), std::string::npos);
    EXPECT_EQ(YStandardWindow::Narrow(markup).find("<img"), std::string::npos);
}

TEST_F(YMenuTest, ASeparatorNeedsARowBeforeIt)
{
    YMenu menu(&w.window, YString());
    menu.AddSeparator();
    EXPECT_EQ(menu.GetItemCount(), 0);
    Fill(menu);
    EXPECT_TRUE(menu.GetItem(1).IsSeparator());
    EXPECT_FALSE(menu.GetItem(1).IsEnabled());
}

TEST(YMenuHeadlessTest, AScriptedChoiceGivesTheRowAndItsValue)
{
    ScriptedRows script({2});
    YControl owner(nullptr, YString("knob"));
    YMenu menu(&owner, YString());
    Fill(menu);
    ASSERT_EQ(menu.GetItemCount(), 3);
    EXPECT_EQ(menu.GetOwnerControl(), &owner);
    EXPECT_EQ(menu.Run(), YMenu::kChosen);
    ASSERT_NE(menu.GetChosenItem(), nullptr);
    EXPECT_EQ(menu.GetChosenItem()->GetName(), YString("Help"));
    EXPECT_EQ(menu.GetChosenValue(), 4);
}

TEST(YMenuHeadlessTest, EscapeCancelsWithoutAChoice)
{
    ScriptedRows script({-1});
    YMenu menu(nullptr, YString());
    Fill(menu);
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    EXPECT_EQ(menu.GetChosenValue(), -1);
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
}

TEST(YMenuHeadlessTest, PickingASeparatorKeepsTheMenuOpen)
{
    ScriptedRows script({1, 0});
    YMenu menu(nullptr, YString());
    Fill(menu);
    EXPECT_EQ(menu.Run(), YMenu::kChosen);
    EXPECT_EQ(script.asked, 2);
    EXPECT_EQ(menu.GetChosenValue(), 1);
}

TEST(YMenuHeadlessTest, AResponderThatOnlyPicksDisabledRowsCancelsInTheEnd)
{
    ScriptedRows script({1, 1, 1, 1, 1, 1, 1});
    YMenu menu(nullptr, YString());
    Fill(menu);
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
}

TEST(YMenuHeadlessTest, WithoutAResponderNobodyChooses)
{
    YMenu menu(nullptr, YString());
    Fill(menu);
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    YMenu empty(nullptr, YString());
    EXPECT_EQ(empty.Run(), YMenu::kCancelled);
}

TEST(YMenuHeadlessTest, DestroyingAMenuDeletesItsRowsAndTheirOwnedSubmenus)
{
    YMenu* kept = new YMenu(nullptr, YString("kept"));
    {
        YMenu menu(nullptr, YString());
        auto* owning = new YMenuItem(YString("Owns"), YString(), -1, 1);
        owning->SetSubmenu(new YMenu(nullptr, YString("owned")), true);
        menu.AddItem(owning);
        auto* borrowing = new YMenuItem(YString("Borrows"), YString(), -1, 2);
        borrowing->SetSubmenu(kept, false);
        menu.AddItem(borrowing);
    }
    // The submenu that was not owned lives on (ASan reports the owned one if it leaked).
    EXPECT_EQ(kept->GetItemCount(), 0);
    delete kept;
}

} // namespace

#include "gui/standard/YSwitcher.h"

#include "gui/menus/YMenu.h"
#include "gui/standard/YRepeaterButton.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueInt.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// Moves the mouse to the centre of a menu item and clicks it, as a user picks it, and lets the
/// menu's close event run.
void ClickItemAndClose(YStandardWindow::W::HWND menuWindow, const YRect& item)
{
    using W = YStandardWindow::W;
    const int32_t x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
    W::InjectMouse(menuWindow, W::WM_MOUSEMOVE, x, y);
    W::InjectMouse(menuWindow, W::WM_LBUTTONDOWN, x, y);
    W::InjectMouse(menuWindow, W::WM_LBUTTONUP, x, y);
    YHeadlessDesktop::Pump(); // the menu's close event
    YHeadlessDesktop::Pump();
}

} // namespace

// A switcher steps its value by one increment with its arrows, the keys and the wheel (the wheel
// passing the notch count itself to the value's fine step), and tells only real changes.

TEST(YSwitcher, ArrowsKeysAndWheelStepOnlyWhenTheValueMoves)
{
    struct Case
    {
        const char* what;
        bool integer;
        double start;
        int32_t input; // 1 "Right" click, 2 "Left" click, 3 Up, 4 Down, else a wheel delta
        double expected;
        int32_t events;
    };
    const Case cases[] = {
        {"right at the maximum", true, 9, 1, 9, 0},
        {"up at the maximum", true, 9, 3, 9, 0},
        {"a wheel notch at the maximum", true, 9, 120, 9, 0},
        {"left steps back", true, 9, 2, 8, 1},
        {"down", true, 4, 4, 3, 1},
        {"three notches on an integer: one increment", true, 4, 360, 5, 1},
        {"half a notch on an integer", true, 4, 60, 5, 1},
        {"eight notches on an integer: two", true, 4, 960, 6, 1},
        {"three notches on a real value: three increments", false, 0.5, 360, 0.53, 1},
        {"a small turn back on a real value", false, 0.5, -30, 0.49, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int32_t integer = static_cast<int32_t>(c.start);
        double real = c.start;
        std::unique_ptr<YValue> value;
        if (c.integer)
            value.reset(new YValueInt(YValueReference<int32_t>(&integer), 0, 9));
        else
        {
            auto* v = new YValueDouble(YValueReference<double>(&real), 0.0, 1.0);
            v->SetIncrements(0.01, 0.1);
            value.reset(v);
        }
        YStandardWindow w; // after the value, which it measures as it goes
        auto* switcher = new YSwitcher(&w.window, YString("Mode"), value.get(), false, true);
        YStandardWindow::Place(*switcher, 10, 10, 200, 24);
        YEventCounter changes;
        switcher->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        w.Open(300, 100);
        switcher->SetFocus();
        YRepeaterButton* right = switcher->GetRightButton();
        YRepeaterButton* left = switcher->GetLeftButton();
        ASSERT_NE(right, nullptr);
        // "Right" is the rightmost strip, "Left" beside it.
        EXPECT_GT(right->GetWindowX(), left->GetWindowX());
        const auto clickOn = [&](YControl& button) {
            const int32_t x = button.GetWindowX() + button.GetEffectiveWidth() / 2;
            const int32_t y = button.GetWindowY() + button.GetEffectiveHeight() / 2;
            w.Down(x, y);
            w.Up(x, y);
        };
        switch (c.input)
        {
        case 1:
            clickOn(*right);
            break;
        case 2:
            clickOn(*left);
            break;
        case 3:
            w.Press(YStandardWindow::kUp);
            break;
        case 4:
            w.Press(YStandardWindow::kDown);
            break;
        default:
            w.Wheel(30, 20, c.input);
            break;
        }
        EXPECT_NEAR(c.integer ? integer : real, c.expected, 1e-9);
        EXPECT_EQ(changes.count, c.events);
    }
}

TEST(YSwitcher, AClickOnTheTextOpensTheItemListAndAClickOnARowPicksIt)
{
    // Few items without shared first words: the list form, a menu opened without waiting, with
    // the current item in font 1 and text colour 2, spread over rows / 32 columns from 33 rows.
    const struct
    {
        int32_t items;
        int32_t columns;
    } cases[] = {{3, 1}, {40, 1}, {96, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.items);
        int32_t n = 1;
        YValueInt value(YValueReference<int32_t>(&n), 0, c.items - 1);
        YStandardWindow w;
        // A screen tall enough for every list in one column.
        YStandardWindow::W::MonitorSetting screen;
        screen.rect = screen.work = {0, 0, 1920, 8000};
        screen.primary = true;
        YStandardWindow::W::SetMonitors({screen});
        auto* switcher = new YSwitcher(&w.window, YString("Mode"), &value, false, true);
        YStandardWindow::Place(*switcher, 10, 10, 200, 24);
        YEventCounter changes;
        switcher->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        w.Open(300, 100);
        w.Click(30, 20);
        YMenu* const menu = switcher->GetItemChooserList();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetItemCount(), c.items);
        EXPECT_EQ(menu->GetColumnCount(), c.columns);
        EXPECT_EQ(menu->GetItem(1).GetCaption()->GetFontIndex(), 1);
        EXPECT_EQ(menu->GetItem(1).GetCaption()->GetTextColorIndex(), 2);
        EXPECT_NE(menu->GetItem(2).GetCaption()->GetFontIndex(), 1);
        EXPECT_EQ(changes.count, 0); // nothing is picked while the menu is open
        ClickItemAndClose(w.desktop.Handle(*menu), menu->GetItemRect(2));
        EXPECT_EQ(n, 2);
        EXPECT_EQ(changes.count, 1);
        EXPECT_EQ(switcher->GetItemChooserList(), nullptr);
    }
}

// A switcher over 20,000 items on a work area 1000 wide and 600 high: its list spreads over only
// as many columns as the width holds, stands inside the area as high as it in whole rows, and
// scrolls. With the mouse alone (the wheel, three rows a notch, then a click) the last item is
// reached and chosen.
TEST(YSwitcher, TheMouseReachesAndChoosesTheLastOfTwentyThousandItems)
{
    using W = YStandardWindow::W;
    constexpr int32_t kItems = 20000;
    int32_t n = 0;
    YValueInt value(YValueReference<int32_t>(&n), 0, kItems - 1);
    YStandardWindow w;
    w.style.SetMetric(YListBox::kMetricRowHeight, 20);
    w.style.SetMetric(YListBox::kMetricCheckBox, 12);
    W::MonitorSetting screen;
    screen.rect = screen.work = {0, 0, 1000, 600};
    screen.primary = true;
    W::SetMonitors({screen});
    auto* switcher = new YSwitcher(&w.window, YString("Mode"), &value, false, true);
    YStandardWindow::Place(*switcher, 10, 10, 200, 24);
    w.Open(300, 100);
    w.Click(30, 20);
    YMenu* const menu = switcher->GetItemChooserList();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), kItems);
    YRect shown;
    w.desktop.ws->GetSystemWindowRect(shown, menu);
    EXPECT_GE(shown.left, 0);
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.right, 999);
    EXPECT_LE(shown.bottom, 599);
    const int32_t columns = menu->GetColumnCount();
    EXPECT_GT(columns, 1);
    EXPECT_LT(columns, kItems / 32) << "no more columns than the width holds";
    const int32_t rowHeight = menu->GetRowHeight();
    EXPECT_EQ(menu->GetHeight(), (600 / rowHeight) * rowHeight);
    // Every column stands inside the menu's window.
    EXPECT_LE(menu->GetItemRect(columns - 1).right, menu->GetWidth() - 1);
    EXPECT_GT(menu->GetItemRect(kItems - 1).top, menu->GetHeight()) << "the last item is out of sight";
    menu->RepaintNow();
    SaveTestPng(YWin32WindowSystem::FindWindowData(menu)->backBuffer, "switcher_chooser_top");

    const W::HWND handle = w.desktop.Handle(*menu);
    const int32_t x = menu->GetWidth() / 2, y = menu->GetHeight() / 2;
    W::InjectMouse(handle, W::WM_MOUSEMOVE, x, y);
    // Three rows a notch until the end shows.
    const int32_t lines = (kItems + columns - 1) / columns;
    const int32_t hidden = lines - menu->GetHeight() / rowHeight;
    const int32_t notches = (hidden + YMenu::kWheelRows - 1) / YMenu::kWheelRows;
    for (int32_t k = 0; k < notches; ++k)
    {
        EXPECT_TRUE(menu->CanScroll(1)) << "notch " << k;
        W::InjectWheel(handle, x, y, -120);
        YHeadlessDesktop::Pump();
    }
    EXPECT_FALSE(menu->CanScroll(1));
    const YRect last = menu->GetItemRect(kItems - 1);
    EXPECT_GE(last.top, 0);
    EXPECT_LE(last.bottom, menu->GetHeight() - 1);
    EXPECT_LE(last.right, menu->GetWidth() - 1);
    menu->RepaintNow();
    SaveTestPng(YWin32WindowSystem::FindWindowData(menu)->backBuffer, "switcher_chooser_end");
    ClickItemAndClose(handle, last);
    EXPECT_EQ(n, kItems - 1);
    EXPECT_EQ(switcher->GetItemChooserList(), nullptr);
}

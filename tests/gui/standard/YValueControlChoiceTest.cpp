#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "parameters/values/YValueChoice.h"
#include "parameters/values/YValueDouble.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A value control's popups as the user meets them on a knob: a double click on a value with
// items opens the item chooser (a list menu or the grouped popup of buttons, by the items'
// texts), and the right button the menu of "Default value" and "Help".

namespace
{
/// The texts of the buttons of a popup window, in order.
std::vector<std::u16string> ButtonTexts(YControl& popup)
{
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < popup.GetChildCount(); ++i)
        if (auto* button = dynamic_cast<YButton*>(popup.GetChild(i)))
            texts.push_back(button->GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16());
    return texts;
}

/// Clicks the middle of a row of an open menu.
void ClickRow(YStandardWindow& w, YMenu& menu, int32_t row)
{
    using W = YStandardWindow::W;
    const YRect r = menu.GetItemRect(row);
    const W::HWND handle = w.desktop.Handle(menu);
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    W::InjectMouse(handle, W::WM_MOUSEMOVE, x, y);
    W::InjectMouse(handle, W::WM_LBUTTONDOWN, x, y);
    W::InjectMouse(handle, W::WM_LBUTTONUP, x, y);
    YHeadlessDesktop::Pump(); // the menu's close event
}
} // namespace

TEST(YValueControlChoice, ADoubleClickOffersTheItemsInTheFormTheirTextsAsk)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> names;
        bool grouped;
        int32_t pick; // the item the user picks
    };
    std::vector<std::string> bands;
    for (int32_t i = 1; i <= 25; ++i)
        bands.push_back("Band " + std::to_string(i));
    const Case cases[] = {
        {"three plain names: the list", {"Low", "Mid", "High"}, false, 2},
        {"twenty-five bands: the grouped popup", bands, true, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<const char*> names;
        for (const std::string& name : c.names)
            names.push_back(name.c_str());
        int32_t index = 0;
        YValueChoice value(YValueReference<int32_t>(&index), names.data(), static_cast<int32_t>(names.size()));
        YStandardWindow w;
        auto* knob = new YKnob(&w.window, YString("Mode"), &value, false);
        YStandardWindow::Place(*knob, 10, 10, 120, 40);
        YEventCounter changes;
        knob->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        w.Open(200, 80);
        // The grouped popup's modal run asks the responder once its messages ran out; the list
        // is a menu left open for the user's click.
        if (c.grouped)
            YHeadlessWindows::SetIdleHook(&YModalResponder::AnswerModalLoop);
        std::vector<std::u16string> buttons;
        const auto previous = YModalResponder::Set([&](YControl& window) -> int32_t {
            EXPECT_EQ(dynamic_cast<YMenu*>(&window), nullptr);
            buttons = ButtonTexts(window);
            return 100 + c.pick;
        });
        w.Down(20, 30);
        w.Up(20, 30);
        w.Down(20, 30); // within the double-click time: a double click
        w.Up(20, 30);
        YModalResponder::Set(previous);
        YHeadlessWindows::SetIdleHook(nullptr);
        YMenu* const list = knob->GetItemChooserList();
        EXPECT_EQ(list != nullptr, !c.grouped);
        if (list != nullptr)
        {
            EXPECT_EQ(list->GetItemCount(), static_cast<int32_t>(c.names.size()));
            EXPECT_EQ(changes.count, 0);
            ClickRow(w, *list, c.pick);
        }
        if (c.grouped)
        {
            ASSERT_EQ(buttons.size(), 25u);
            EXPECT_EQ(buttons[0], u"1");
            EXPECT_EQ(buttons[24], u"25");
        }
        EXPECT_EQ(index, c.pick);
        EXPECT_EQ(changes.count, 1);
    }
}

TEST(YValueControlChoice, TheRightButtonMenuResetsOrShowsHelp)
{
    for (const bool help : {false, true})
    {
        SCOPED_TRACE(help);
        double number = 0.4;
        YValueDouble value(YValueReference<double>(&number), 0.0, 1.0);
        value.SetDefault(0.4);
        YStandardWindow w;
        auto* knob = new YKnob(&w.window, YString("Drive"), &value, false);
        if (help)
            knob->SetHelp(YString("Drives the stage."));
        YStandardWindow::Place(*knob, 10, 10, 120, 40);
        YEventCounter changes;
        knob->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        w.Open(200, 80);
        std::vector<std::u16string> rows;
        const auto previous = YModalResponder::Set([&](YControl& window) -> int32_t {
            if (auto* menu = dynamic_cast<YMenu*>(&window))
            {
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                    rows.push_back(menu->GetItem(i).GetName().ToStdU16());
                return 0;
            }
            return -1;
        });
        // At its default already: "Default value" tells the change all the same.
        w.RightClick(20, 30);
        YModalResponder::Set(previous);
        EXPECT_EQ(rows, help ? (std::vector<std::u16string>{u"Default value", u"Help"})
                             : (std::vector<std::u16string>{u"Default value"}));
        EXPECT_DOUBLE_EQ(number, 0.4);
        EXPECT_EQ(changes.count, 1);
    }
}

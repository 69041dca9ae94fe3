#include "gui/styles/textured/YCaptionPanel.h"

#include "foundation/core/YException.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "runtime/files/YFile.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/detail/YCaptionBandStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The frame buttons of a textured window's caption panel, on the headless desktop: which
// buttons a window's frame flags give and in what order, their painted look in the caption band,
// and injected clicks on their pixels maximizing, restoring and closing the window; the window's
// own caption-bar entries as buttons ahead of them, in the order of their keys, clicked.

namespace
{

using W = YHeadlessWindows;

/// Counts the clicks an entry's event delivers.
class ClickCounter : public YEventListener
{
public:
    void OnClick(YControlEventArgs& args)
    {
        ++clicks;
        sender = args.control;
    }
    int32_t clicks = 0;
    YControl* sender = nullptr;
};

class CaptionPanelTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        band = std::make_unique<YCaptionBandStyle>();
        style = band->style.get();
        window.SetStyle(style);
        window.SetControlType(YTexturedStyle::kWindow);
        window.SetCaption(YString("Title"), 2);
    }
    void TearDown() override
    {
        window.SetStyle(nullptr);
        FontTest::TearDown();
    }

    void Open() { YHeadlessDesktop::Open(window, 100, 100, 240, 120); }
    YCaptionPanelHolder& Holder()
    {
        YCaptionPanelHolder* holder = YCaptionPanelHolder::Find(window);
        EXPECT_NE(holder, nullptr);
        return *holder;
    }
    /// The centre of a frame button in window coordinates.
    YPoint Centre(const YControl& button) const
    {
        const YControl& panel = *button.GetParent();
        return {panel.GetX() + button.GetX() + button.GetWidth() / 2, panel.GetY() + button.GetY() + button.GetHeight() / 2};
    }
    void Click(YPoint p)
    {
        desktop.Mouse(window, W::WM_LBUTTONDOWN, p.x, p.y);
        desktop.Mouse(window, W::WM_LBUTTONUP, p.x, p.y);
        YHeadlessDesktop::Pump();
    }
    uint32_t Pixel(int32_t x, int32_t y)
    {
        window.RepaintNow();
        YHeadlessDesktop::Pump();
        const YBitmap& b = YWin32WindowSystem::FindWindowData(&window)->backBuffer;
        return b.GetPixels()[y * b.GetWidth() + x].Value() & 0xFFFFFFu;
    }

    /// A caption-bar entry of the window showing a standard icon, its clicks counted.
    YToolbarButton& AddEntry(const char* name, int8_t order, int32_t icon, bool isSwitch = false)
    {
        entries.push_back(std::make_unique<YToolbarButton>(YString(name), MakeSharedIconCaption(icon, 0), isSwitch));
        counters.push_back(std::make_unique<ClickCounter>());
        YToolbarButton& entry = *entries.back();
        entry.order = order;
        entry.clickEvent.AddListener(counters.back().get(), &ClickCounter::OnClick);
        window.AddListener(&entry);
        return entry;
    }

    YHeadlessDesktop desktop;
    std::unique_ptr<YCaptionBandStyle> band;
    YTexturedStyle* style = nullptr;
    // The entries and their counters outlive the window that lists them.
    std::vector<std::unique_ptr<YToolbarButton>> entries;
    std::vector<std::unique_ptr<ClickCounter>> counters;
    YControl window;
};

} // namespace

TEST_F(CaptionPanelTest, TheFrameFlagsGiveTheStandardButtonsInTheirOrderAcrossTheBand)
{
    window.SetFlag(YControlFlag::Collapsable, true);
    Open();
    YCaptionPanelHolder& holder = Holder();
    ASSERT_NE(holder.panel, nullptr);
    ASSERT_NE(holder.collapse, nullptr);
    ASSERT_NE(holder.minimize, nullptr);
    ASSERT_NE(holder.maximize, nullptr);
    ASSERT_NE(holder.close, nullptr);
    EXPECT_EQ(holder.buttonCount, 4);
    const YButton* order[] = {holder.collapse, holder.minimize, holder.maximize, holder.close};
    const char* names[] = {"Collapse", "Minimize", "Maximize", "Close"};
    int32_t x = holder.panel->spacer->GetX();
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Utf8(order[i]->GetName()), names[i]);
        EXPECT_EQ(order[i]->GetParent(), holder.panel);
        EXPECT_EQ(order[i]->GetControlType(), YTexturedStyle::kCaptionButton);
        EXPECT_FALSE(order[i]->HasFlag(YControlFlag::TabStop));
        EXPECT_GT(order[i]->GetX(), x) << names[i];
        x = order[i]->GetX();
        EXPECT_TRUE(order[i]->IsVisible());
        // Inside the caption band.
        EXPECT_GE(holder.panel->GetY() + order[i]->GetY(), 0);
        EXPECT_LE(holder.panel->GetY() + order[i]->GetY() + order[i]->GetHeight(), 24);
    }
    // The band is black, the buttons show the caption-button fill.
    const YPoint close = Centre(*holder.close);
    const int32_t left = holder.panel->GetX() + holder.close->GetX();
    EXPECT_EQ(Pixel(left + 1, close.y), 0xC02010u);
    EXPECT_EQ(Pixel(holder.panel->GetX() + holder.panel->spacer->GetX() + 1, 1), 0x000000u);

    // Without the close, minimize and collapse flags only Maximize stays; the others hide.
    window.SetFrameFlags(YCaptionPanelHolder::kMaximizeFlag);
    style->CreateWindowFrame(&window);
    EXPECT_FALSE(holder.close->IsVisible());
    EXPECT_FALSE(holder.minimize->IsVisible());
    EXPECT_FALSE(holder.collapse->IsVisible());
    EXPECT_TRUE(holder.maximize->IsVisible());
    EXPECT_EQ(holder.buttonCount, 1);
    // A window not resizable in both directions offers no Maximize.
    window.SetFlag(YControlFlag::ResizableY, false);
    style->CreateWindowFrame(&window);
    EXPECT_FALSE(holder.maximize->IsVisible());
    EXPECT_EQ(holder.buttonCount, 0);
}

TEST_F(CaptionPanelTest, ClickingMaximizeMaximizesAndRestoresAndClickingCloseClosesTheWindow)
{
    Open();
    YCaptionPanelHolder& holder = Holder();
    ASSERT_NE(holder.maximize, nullptr);
    ASSERT_NE(holder.close, nullptr);
    EXPECT_FALSE(window.IsWindowMaximized());
    EXPECT_FALSE(holder.maximize->IsSwitched());
    Click(Centre(*holder.maximize));
    EXPECT_TRUE(window.IsWindowMaximized());
    EXPECT_TRUE(holder.maximize->IsSwitched());
    YHeadlessDesktop::Pump();
    Click(Centre(*holder.maximize));
    EXPECT_FALSE(window.IsWindowMaximized());
    EXPECT_FALSE(holder.maximize->IsSwitched());
    EXPECT_TRUE(window.IsWindowVisible());
    Click(Centre(*holder.close));
    EXPECT_FALSE(window.IsWindowVisible());
}

TEST_F(CaptionPanelTest, ADoubleClickOnTheCaptionMaximizesAndRestoresAndWithCtrlShrinksTheWindowToItsSize)
{
    Open();
    YCaptionPanelHolder& holder = Holder();
    ASSERT_NE(holder.maximize, nullptr);
    // A point of the caption band left of the title, away from the buttons.
    const YControl& panel = *holder.maximize->GetParent();
    const YPoint caption{panel.GetX() + 2, panel.GetY() + panel.GetHeight() / 2};
    const auto doubleClick = [&] {
        desktop.Mouse(window, W::WM_LBUTTONDOWN, caption.x, caption.y);
        desktop.Mouse(window, W::WM_LBUTTONUP, caption.x, caption.y);
        desktop.Mouse(window, W::WM_LBUTTONDBLCLK, caption.x, caption.y);
        desktop.Mouse(window, W::WM_LBUTTONUP, caption.x, caption.y);
        YHeadlessDesktop::Pump();
    };
    const int32_t width = window.GetWidth();
    doubleClick();
    EXPECT_TRUE(window.IsWindowMaximized());
    EXPECT_TRUE(holder.maximize->IsSwitched());
    EXPECT_GT(window.GetWidth(), width);
    doubleClick();
    EXPECT_FALSE(window.IsWindowMaximized());
    EXPECT_EQ(window.GetWidth(), width);

    // With Ctrl held a maximized window is restored and shrunk to its recomputed size (an empty
    // window: its smallest), and stays restored.
    doubleClick();
    ASSERT_TRUE(window.IsWindowMaximized());
    W::SetKeyState(W::VK_CONTROL, true);
    doubleClick();
    W::SetKeyState(W::VK_CONTROL, false);
    EXPECT_FALSE(window.IsWindowMaximized());
    EXPECT_FALSE(holder.maximize->IsSwitched());
    EXPECT_LT(window.GetWidth(), width);
    EXPECT_EQ(window.GetWidth(), window.GetMinimalWidth());
    doubleClick();
    W::SetKeyState(W::VK_CONTROL, true);
    doubleClick();
    doubleClick();
    W::SetKeyState(W::VK_CONTROL, false);
    EXPECT_FALSE(window.IsWindowMaximized());
}

TEST_F(CaptionPanelTest, TheWindowsCaptionBarEntriesBecomeButtonsByTheirOrderKeysAndTheirClicksReachThem)
{
    YToolbarButton& presets = AddEntry("Presets", 5, 60);
    YToolbarButton& previous = AddEntry("Previous", -1, 3);
    YToolbarButton& sync = AddEntry("Sync", 5, 40, true);
    sync.flags2 = static_cast<uint8_t>(sync.flags2 | YToolbarButton::kGapBefore);
    sync.help = YString("<name>Sync</name> follows the host.");
    YToolbarButton& hidden = AddEntry("Hidden", 0, 7);
    hidden.flags = static_cast<uint8_t>(hidden.flags & ~YToolbarButton::kVisible);
    Open();
    YCaptionPanelHolder& holder = Holder();
    ASSERT_NE(holder.maximize, nullptr);
    // By key, equal keys in the order added; the hidden entry gets no button; the standard buttons
    // follow the entries.
    YControl* const buttons[] = {style->GetCaptionPanelSource(&previous), style->GetCaptionPanelSource(&presets),
                                 style->GetCaptionPanelSource(&sync), holder.minimize, holder.maximize, holder.close};
    const char* names[] = {"Previous", "Presets", "Sync", "Minimize", "Maximize", "Close"};
    EXPECT_EQ(style->GetCaptionPanelSource(&hidden), nullptr);
    EXPECT_EQ(holder.buttonCount, 6);
    int32_t x = holder.panel->spacer->GetX();
    for (int32_t i = 0; i < 6; ++i)
    {
        ASSERT_NE(buttons[i], nullptr) << names[i];
        EXPECT_EQ(Utf8(buttons[i]->GetName()), names[i]);
        EXPECT_EQ(buttons[i]->GetParent(), holder.panel);
        EXPECT_GT(buttons[i]->GetX(), x) << names[i];
        x = buttons[i]->GetX();
    }
    EXPECT_EQ(presets.GetButton(), buttons[1]);
    // Sync asked for a gap of 8 before it; Presets for none after Previous.
    EXPECT_GE(buttons[2]->GetX() - (buttons[1]->GetX() + buttons[1]->GetWidth()), 8);
    EXPECT_LT(buttons[1]->GetX() - (buttons[0]->GetX() + buttons[0]->GetWidth()), 8);
    EXPECT_EQ(Utf8(buttons[2]->GetHelp()), "<name>Sync</name> follows the host.");
    // Painted in the band with the caption-button fill.
    const YPoint p = Centre(*buttons[1]);
    EXPECT_EQ(Pixel(holder.panel->GetX() + buttons[1]->GetX() + 1, p.y), 0xC02010u);
    if (const char* folder = std::getenv("BRV_TEST_ARTEFACTS"))
    {
        YFile::CreatePath(YString(folder));
        YBitmap band(YWin32WindowSystem::FindWindowData(&window)->backBuffer);
        band.SetAlpha(255);
        band.Resize(YSize{band.GetWidth() * 3, band.GetHeight() * 3}, YBitmap::kFilterNearest);
        band.SavePNG(YFile::JoinPath(YString(folder), YString("caption-bar-entries.png")));
    }

    // A click on a button reaches its own entry only, relayed with the button's argument; a
    // switch toggles its value.
    Click(Centre(*buttons[1]));
    EXPECT_EQ(counters[0]->clicks, 1);
    EXPECT_EQ(counters[0]->sender, buttons[1]);
    EXPECT_EQ(counters[1]->clicks, 0);
    EXPECT_EQ(counters[2]->clicks, 0);
    YMillisecondClock::SetTestTime(2001000); // no double click
    Click(Centre(*buttons[2]));
    EXPECT_EQ(counters[2]->clicks, 1);
    EXPECT_EQ(sync.switchValue.Get(), 1);
    EXPECT_TRUE(dynamic_cast<YButton*>(buttons[2])->IsSwitched());
    EXPECT_EQ(counters[0]->clicks, 1);

    // An entry made invisible hides its button at the next frame update; removing the frame drops
    // the links, and the next update makes the buttons again.
    presets.flags = static_cast<uint8_t>(presets.flags & ~YToolbarButton::kVisible);
    style->CreateWindowFrame(&window);
    EXPECT_FALSE(buttons[1]->IsVisible());
    EXPECT_EQ(holder.buttonCount, 5);
    style->RefreshControl(&window);
    EXPECT_EQ(style->GetCaptionPanelSource(&previous), nullptr);
    EXPECT_EQ(previous.GetButton(), nullptr);
    EXPECT_EQ(YCaptionPanelHolder::Find(window), nullptr);
    style->CreateWindowFrame(&window);
    ASSERT_NE(style->GetCaptionPanelSource(&previous), nullptr);
    EXPECT_EQ(Utf8(style->GetCaptionPanelSource(&previous)->GetName()), "Previous");
}

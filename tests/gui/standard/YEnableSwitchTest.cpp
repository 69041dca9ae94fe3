/*
 * Runs a YEnableSwitch end to end through a fixture that owns the window, the caption style, the
 * test clock and one state byte. The switch refers to that byte through a YBoolRef and is added to
 * the window as a listener; the style then yields the caption button that belongs to it. Tests
 * call AddSwitch, then Open, and click after that, since click positions are read from the
 * arranged controls.
 */
#include "gui/standard/YEnableSwitch.h"
#include "tests/support/YTestPng.h"

#include "foundation/core/YException.h"
#include "gui/standard/YButton.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "platform/time/YMillisecondClock.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/detail/YCaptionBandStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The "Enable" switch in a textured window's caption bar, on the headless desktop: clicks
// injected on its caption button enable and disable a panel of the window, or only the panel's
// children, and a disabled child takes no click.

namespace
{

using W = YHeadlessWindows;

class ClickCounter : public YEventListener
{
public:
    void OnClick(YControlEventArgs&) { ++clicks; }
    int32_t clicks = 0;
};

class EnableSwitchTest : public FontTest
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
        window.SetFlag(YControlFlag::EnablingPasses, true);
        panel = new YControl(&window, YString("Panel"));
        panel->SetFlag(YControlFlag::EnablingPasses, true);
        inner = new YButton(panel, YString("Inner"), MakeSharedIconCaption(3, 0));
        inner->GetClickEvent().AddListener(&innerClicks, &ClickCounter::OnClick);
    }
    void TearDown() override
    {
        // Members outlive TearDown, so the window is still alive here and lets go of the style
        // before the base class tears down.
        window.SetStyle(nullptr);
        FontTest::TearDown();
    }

    // Stores the initial state before the switch is built, so the switch starts from that value.
    // The window gets a bare pointer while the fixture keeps ownership, so a test calls this once.
    YEnableSwitch& AddSwitch(YControl* target, bool subControls, int8_t initial)
    {
        state = initial;
        enable = std::make_unique<YEnableSwitch>(YBoolRef(&state), target, subControls, MakeSharedIconCaption(40, 0));
        window.AddListener(enable.get());
        return *enable;
    }
    void Open()
    {
        YHeadlessDesktop::Open(window, 100, 100, 240, 120);
        YHeadlessDesktop::Place(*panel, 10, 40, 100, 60);
        YHeadlessDesktop::Place(*inner, 5, 5, 40, 30);
        YHeadlessDesktop::Arrange(window);
        window.RepaintNow();
        YHeadlessDesktop::Pump();
    }
    // Asks the style for the button on every call instead of keeping a pointer; the switch itself
    // is the lookup key.
    YButton& SwitchButton()
    {
        auto* button = dynamic_cast<YButton*>(style->GetCaptionPanelSource(enable.get()));
        EXPECT_NE(button, nullptr);
        return *button;
    }
    void Click(YPoint p)
    {
        YMillisecondClock::SetTestTime(clockMs += 2000); // never a double click
        desktop.Mouse(window, W::WM_LBUTTONDOWN, p.x, p.y);
        desktop.Mouse(window, W::WM_LBUTTONUP, p.x, p.y);
        YHeadlessDesktop::Pump();
    }
    void ClickSwitch()
    {
        // The button's position counts from its bar and the bar's from the window, so both offsets
        // plus half the button's size give its middle in window pixels.
        const YButton& button = SwitchButton();
        const YControl& bar = *button.GetParent();
        Click({bar.GetX() + button.GetX() + button.GetWidth() / 2, bar.GetY() + button.GetY() + button.GetHeight() / 2});
    }
    // The button is 40 by 30, so adding 20 and 15 hits its middle. Open puts it at 5,5 in a panel
    // at 10,40, which makes the click land at 35,60.
    void ClickInner() { Click({inner->GetWindowX() + 20, inner->GetWindowY() + 15}); }
    void WritePicture(const char* name)
    {
        if (TestPngPath(std::string(name) + ".png").empty())
            return;
        window.RepaintNow();
        YHeadlessDesktop::Pump();
        YBitmap picture(YWin32WindowSystem::FindWindowData(&window)->backBuffer);
        picture.SetAlpha(255);
        picture.Resize(YSize{picture.GetWidth() * 2, picture.GetHeight() * 2}, YBitmap::kFilterNearest);
        SaveTestPng(picture, name);
    }

    // Members are destroyed in reverse order, so the desktop and the style outlive the window that
    // uses them.
    YHeadlessDesktop desktop;
    std::unique_ptr<YCaptionBandStyle> band;
    YTexturedStyle* style = nullptr;
    ClickCounter innerClicks;
    int8_t state = 0;
    uint32_t clockMs = 3000000;
    // The switch outlives the window that lists it.
    std::unique_ptr<YEnableSwitch> enable;
    YControl window;
    YControl* panel = nullptr;
    YButton* inner = nullptr;
};

} // namespace

struct EnableCase
{
    bool subControls;
    int8_t initial;
};

class EnableSwitchCases : public EnableSwitchTest, public testing::WithParamInterface<EnableCase>
{
};

// Three steps see the initial state, the flipped one and the initial one again. With {true, 0},
// step 0 expects an enabled panel, a disabled child, a dump reading "false" and no counted click;
// step 1 expects the child enabled, "-" and one more click.
TEST_P(EnableSwitchCases, ClicksOnTheSwitchTurnItsTargetOrTheTargetsChildrenOffAndOn)
{
    const EnableCase c = GetParam();
    YEnableSwitch& enableSwitch = AddSwitch(panel, c.subControls, c.initial);
    EXPECT_EQ(Utf8(enableSwitch.name), "Enable");
    Open();
    bool on = c.initial != 0;
    for (int32_t step = 0; step < 3; ++step)
    {
        // The panel itself stays enabled in sub-controls mode; its children follow the state.
        EXPECT_EQ(panel->IsEnabled(), c.subControls || on) << step;
        EXPECT_EQ(inner->IsEnabledInTree(), on) << step;
        // The control-structure dump tells a panel whose children are held off.
        YXMLNode dump;
        YControl::WriteControlStructure(*panel, dump);
        // The fallback "-" stands for an absent attribute, so it is also expected when the whole
        // panel is disabled rather than just its children.
        EXPECT_EQ(Utf8(dump.GetAttributeString(YXMLAttributeKey::FromLiteral("EnabledSubControls"), YString("-"))),
                  c.subControls && !on ? "false" : "-")
            << step;
        const int32_t before = innerClicks.clicks;
        ClickInner();
        EXPECT_EQ(innerClicks.clicks, before + (on ? 1 : 0)) << step;
        if (step == 0)
            WritePicture(c.subControls ? (on ? "enable-switch-children-on" : "enable-switch-children-off")
                                       : (on ? "enable-switch-on.png" : "enable-switch-off.png"));
        ClickSwitch();
        on = !on;
        EXPECT_EQ(enableSwitch.IsSwitchedOn(), on);
        EXPECT_EQ(SwitchButton().IsSwitched(), on);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EnableSwitchCases,
                         testing::Values(EnableCase{false, 0}, EnableCase{false, 1}, EnableCase{true, 0},
                                         EnableCase{true, 1}));

TEST_F(EnableSwitchTest, WithoutATargetTheSwitchOnlyTogglesItself)
{
    YEnableSwitch& enableSwitch = AddSwitch(nullptr, false, 0);
    Open();
    EXPECT_TRUE(inner->IsEnabledInTree());
    ClickSwitch();
    EXPECT_TRUE(enableSwitch.IsSwitchedOn());
    // The switch writes through its reference into the fixture's own byte, even with no target to
    // act on.
    EXPECT_EQ(state, 1);
    ClickSwitch();
    EXPECT_FALSE(enableSwitch.IsSwitchedOn());
    EXPECT_TRUE(panel->IsEnabled());
    EXPECT_TRUE(inner->IsEnabledInTree());
    WritePicture("enable-switch-no-target");
}

TEST_F(EnableSwitchTest, ApplyPutsTheStateBackOnTheTarget)
{
    YEnableSwitch& enableSwitch = AddSwitch(panel, false, 1);
    Open();
    // Disables the panel without going through the switch: the state stays 1, so Apply has
    // something to restore.
    panel->SetEnabled(false);
    EXPECT_FALSE(inner->IsEnabledInTree());
    enableSwitch.Apply();
    EXPECT_TRUE(panel->IsEnabled());
    ClickInner();
    EXPECT_EQ(innerClicks.clicks, 1);
}

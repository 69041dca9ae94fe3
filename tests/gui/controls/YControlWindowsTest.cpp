#include "gui/controls/YControl.h"

#include "gui/controls/YControlEvent.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/windows/YWindowsModule.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/detail/YHeadlessDesktop.h"

#include <gtest/gtest.h>

#include <functional>

// Windows as a user meets them: opened, dragged by their frame, run modally and answered, popups
// placed at a control or at the mouse on one of two monitors.

namespace
{

using W = YHeadlessWindows;
using E = YControlEvent;

/// A button that ends its window's run with its modal value when clicked.
class ModalButton : public YControl
{
public:
    ModalButton(YControl* parent, int32_t value) : YControl(parent, YString("button")), m_value(value) {}
    int32_t OnEvent(YControlEvent& e) override
    {
        if (e.kind == E::kLeftUp && HasFlag(YControlFlag::LeftPressed))
        {
            GetRoot()->CloseWithResult(m_value);
            return 1;
        }
        return e.kind == E::kLeftDown ? 1 : YControl::OnEvent(e);
    }

private:
    int32_t m_value;
};

/// Installs a responder for the modal runs of the test and the idle hook that asks it.
class Responder
{
public:
    explicit Responder(std::function<int32_t(YControl&)> answer)
    {
        m_previous = YModalResponder::Set(std::move(answer));
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    ~Responder()
    {
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }

private:
    YModalResponder::Function m_previous;
};

YRect SystemRect(YHeadlessDesktop& desktop, const YControl& window)
{
    YRect r;
    desktop.ws->GetSystemWindowRect(r, &window);
    return r;
}

class YControlWindowsTest : public ::testing::Test
{
protected:
    YHeadlessDesktop desktop;
};

TEST_F(YControlWindowsTest, NewWindowsAreAtLeastSixteenPixelsAndFollowTheSizeStep)
{
    YControl small(nullptr, YString("Small"));
    YControl::InitWindow(small, nullptr, YString("Small"), true, {10, 10}, {10, 5}, false);
    EXPECT_EQ(small.GetWidth(), 16);
    EXPECT_EQ(small.GetHeight(), 16);
    EXPECT_FALSE(small.IsVisible()); // windows start hidden
    EXPECT_TRUE(desktop.windows.ContainsWindow(small));
    desktop.windows.sizeStep = 8;
    YControl stepped(nullptr, YString("Stepped"));
    YControl::InitWindow(stepped, nullptr, YString("Stepped"), true, {10, 10}, {17, 16}, false);
    EXPECT_EQ(stepped.GetWidth(), 24);
    EXPECT_EQ(stepped.GetHeight(), 16);
    EXPECT_EQ(SystemRect(desktop, stepped), (YRect{10, 10, 33, 25}));
}

TEST_F(YControlWindowsTest, DraggingTheCornerResizesTheWindowLive)
{
    YProbeControl window(nullptr, "Resizable");
    YHeadlessDesktop::Open(window, 200, 200, 400, 300);
    // 5 pixels inside the bottom-right corner: within the 24-pixel corner zone.
    desktop.Mouse(window, W::WM_LBUTTONDOWN, 395, 295);
    EXPECT_EQ(window.GetFrameDragEdges(), 2 | 8);
    desktop.Mouse(window, W::WM_MOUSEMOVE, 445, 335);
    // The far edges follow the mouse from where the corner was grabbed: 5 + 445, 5 + 335.
    EXPECT_EQ(window.GetWidth(), 450);
    EXPECT_EQ(window.GetHeight(), 340);
    desktop.Mouse(window, W::WM_MOUSEMOVE, 495, 375);
    desktop.Mouse(window, W::WM_LBUTTONUP, 495, 375);
    EXPECT_EQ(window.GetFrameDragEdges(), 0);
    EXPECT_EQ(SystemRect(desktop, window), (YRect{200, 200, 699, 579}));
    EXPECT_EQ(window.GetWidth(), 500);
    EXPECT_EQ(window.GetHeight(), 380);
    EXPECT_EQ(W::GetCapture(), nullptr);
}

TEST_F(YControlWindowsTest, DraggingTheLeftEdgeMovesItAndKeepsTheRightOne)
{
    YProbeControl window(nullptr, "Resizable");
    YHeadlessDesktop::Open(window, 200, 200, 400, 300);
    // 2 pixels from the left edge, far from the corners: the edge zone is a quarter of 24.
    desktop.Mouse(window, W::WM_LBUTTONDOWN, 2, 150);
    ASSERT_EQ(window.GetFrameDragEdges(), 1);
    desktop.Mouse(window, W::WM_MOUSEMOVE, -48, 150);
    EXPECT_EQ(SystemRect(desktop, window), (YRect{152, 200, 599, 499}));
    // The window moved with its edge, so the mouse stands at its new left edge.
    desktop.Mouse(window, W::WM_LBUTTONUP, 0, 150);
    EXPECT_EQ(SystemRect(desktop, window), (YRect{152, 200, 599, 499}));
    EXPECT_EQ(window.GetWidth(), 448);
}

TEST_F(YControlWindowsTest, FrameZones)
{
    YProbeControl window(nullptr, "Zones");
    auto* child = new YProbeControl(&window, "child");
    YHeadlessDesktop::Place(*child, 370, 10, 20, 20);
    YHeadlessDesktop::Open(window, 100, 100, 400, 300);
    struct Case
    {
        YPoint point;
        int32_t edges;
    };
    const Case cases[] = {
        {{390, 290}, 2 | 8}, // 10 from the right and bottom edges: a corner
        {{390, 150}, 0},     // 10 from the right edge only: outside its zone of 6
        {{396, 150}, 2},
        {{3, 150}, 1},
        {{200, 2}, 4},
        {{5, 5}, 1 | 4},
        {{380, 20}, 0}, // an enabled child lies under the point
    };
    for (const Case& c : cases)
        EXPECT_EQ(window.GetFrameHit(c.point), c.edges) << c.point.x << "," << c.point.y;
    // An embedded window has no left or top edge; a maximized one has none at all.
    window.SetFlag(YControlFlag::Embedded, true);
    EXPECT_EQ(window.GetFrameHit({5, 5}), 0);
    EXPECT_EQ(window.GetFrameHit({396, 296}), 2 | 8);
    EXPECT_FALSE(window.IsMinimizable());
    window.SetFlag(YControlFlag::Embedded, false);
    EXPECT_TRUE(window.IsMinimizable());
    window.MaximizeWindow();
    EXPECT_TRUE(window.IsWindowMaximized());
    EXPECT_EQ(window.GetFrameHit({396, 296}), 0);
}

TEST_F(YControlWindowsTest, KeepOnScreenMovesAndCutsAWindowLargerThanTheWorkArea)
{
    W::MonitorSetting only;
    only.rect = {0, 0, 800, 600};
    only.work = {0, 0, 800, 600};
    only.primary = true;
    W::SetMonitors({only});
    desktop.windows.sizeStep = 8;
    YProbeControl window(nullptr, "Large");
    YControl::InitWindow(window, nullptr, YString("Large"), true, {100, 50}, {1000, 700}, false);
    window.KeepOnScreen();
    EXPECT_EQ(window.GetX(), 0);
    EXPECT_EQ(window.GetY(), 0);
    EXPECT_EQ(window.GetWidth(), 800); // a multiple of 8 already
    EXPECT_EQ(window.GetHeight(), 600);
    EXPECT_EQ(SystemRect(desktop, window), (YRect{0, 0, 799, 599}));
}

TEST_F(YControlWindowsTest, TheCloseButtonClosesAnOpenedWindowAtOnceWithCancel)
{
    YProbeControl window(nullptr, "Closing");
    YHeadlessDesktop::Open(window, 100, 100, 200, 100);
    ASSERT_TRUE(window.IsWindowVisible());
    window.OnCloseButton();
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(window.GetModalResult(), 2);
    EXPECT_FALSE(window.HasFlag(YControlFlag::Shown));
}

TEST_F(YControlWindowsTest, AModalDialogIsAnsweredFromTheIdleHookByAClickOnItsButton)
{
    YProbeControl main(nullptr, "Main");
    YHeadlessDesktop::Open(main, 100, 100, 600, 400);
    YProbeControl dialog(nullptr, "Dialog");
    auto* yes = new ModalButton(&dialog, 3);
    YHeadlessDesktop::Place(*yes, 20, 60, 80, 30);
    YControl::InitWindow(dialog, &main, YString("Question"), false, {300, 250}, {200, 100}, false);
    dialog.SetFlag(YControlFlag::AutoSaveState, false);
    EXPECT_EQ(dialog.GetOwnerWindow(), &main);
    int32_t calls = 0;
    bool mainTookInput = true;
    Responder responder([&](YControl& window) {
        ++calls;
        EXPECT_EQ(&window, &dialog);
        mainTookInput = main.IsInputAllowed();
        // The user clicks the button: the loop dispatches the click, which ends the run.
        W::InjectMouse(desktop.Handle(dialog), W::WM_LBUTTONDOWN, 50, 70);
        W::InjectMouse(desktop.Handle(dialog), W::WM_LBUTTONUP, 50, 70);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), 3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(mainTookInput); // the dialog's owner waits while it runs
    EXPECT_TRUE(dialog.IsInputAllowed());
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(main.IsInputAllowed());
    EXPECT_EQ(W::GetFocus(), desktop.Handle(main)); // the owner has the activation back
    EXPECT_EQ(main.GetModalResult(), 0);
}

TEST_F(YControlWindowsTest, ActivatingAWindowBehindAModalOneActivatesTheModalOne)
{
    desktop.windows.userCount.store(1); // the desktop's GUI object outlives the module
    YWindowsModule module;
    YProbeControl main(nullptr, "Main");
    main.SetModule(&module);
    YHeadlessDesktop::Open(main, 100, 100, 600, 400);
    YProbeControl dialog(nullptr, "Dialog");
    dialog.SetModule(&module);
    YControl::InitWindow(dialog, &main, YString("Question"), false, {300, 250}, {200, 100}, false);
    dialog.SetFlag(YControlFlag::AutoSaveState, false);
    W::HWND focusWhileModal = nullptr;
    bool mainActive = true;
    Responder responder([&](YControl&) {
        // The user activates the main window behind the dialog: the dialog takes it back.
        W::SetFocus(desktop.Handle(main));
        focusWhileModal = W::GetFocus();
        mainActive = main.HasFlag(YControlFlag::WindowActive);
        return 3;
    });
    EXPECT_EQ(dialog.DoModal(), 3);
    EXPECT_EQ(focusWhileModal, desktop.Handle(dialog));
    EXPECT_FALSE(mainActive);
    EXPECT_EQ(module.modalWindow, nullptr);
    EXPECT_EQ(W::GetFocus(), desktop.Handle(main)); // back to the owner once the dialog closed
}

TEST_F(YControlWindowsTest, AModalRunEndsWithTheRespondersResultOrCancelForEscape)
{
    YProbeControl main(nullptr, "Main");
    YHeadlessDesktop::Open(main, 100, 100, 600, 400);
    for (const auto& [answer, result] : {std::pair{4, 4}, std::pair{1, 1}, std::pair{-1, 2}})
    {
        YProbeControl dialog(nullptr, "Dialog");
        YControl::InitWindow(dialog, &main, YString("Question"), false, {300, 250}, {200, 100}, false);
        dialog.SetFlag(YControlFlag::AutoSaveState, false);
        Responder responder([answer = answer](YControl&) { return answer; });
        EXPECT_EQ(dialog.DoModal(), result) << answer;
    }
    // Without a system window there is nothing to run: "cancel" at once.
    YControl plain(nullptr, YString("Plain"));
    EXPECT_EQ(plain.DoModal(), 2);
}

TEST_F(YControlWindowsTest, ClosingAWindowClosesItsOwnedWindowsFirst)
{
    YProbeControl main(nullptr, "Main");
    YHeadlessDesktop::Open(main, 100, 100, 600, 400);
    YProbeControl tool(nullptr, "Tool");
    YControl::InitWindow(tool, &main, YString("Tool"), false, {300, 250}, {200, 100}, false);
    tool.SetFlag(YControlFlag::AutoSaveState, false);
    tool.OpenWindow();
    ASSERT_TRUE(tool.IsWindowVisible());
    main.RequestClose();
    EXPECT_FALSE(tool.IsWindowVisible());
    EXPECT_FALSE(main.IsWindowVisible());
}

struct PopupCase
{
    const char* name;
    YPoint cursor;   ///< the mouse on the screen
    YPoint expected; ///< where the 200 x 100 popup lands
};

class YControlPopupTest : public YControlWindowsTest, public ::testing::WithParamInterface<PopupCase>
{
};

void PrintTo(const PopupCase& c, std::ostream* os)
{
    *os << c.name;
}

// Work areas: the first monitor (0, 0)-(1919, 1039), the second (1920, 0)-(3839, 1049).
const PopupCase kPopupsAtTheMouse[] = {
    {"InTheOpen", {500, 300}, {500, 300}},
    {"NearTheFirstMonitorsCorner", {1900, 1030}, {1720, 940}},
    {"NearTheSecondMonitorsCorner", {3800, 1045}, {3640, 950}},
    {"AtTheSecondMonitorsLeftEdge", {1925, 1000}, {1925, 950}},
};

TEST_P(YControlPopupTest, APopupAtTheMouseStaysInsideTheWorkAreaThere)
{
    const PopupCase& c = GetParam();
    YProbeControl main(nullptr, "Main");
    YHeadlessDesktop::Open(main, 100, 100, 600, 400);
    std::unique_ptr<YControl> popup(YControl::CreatePopupWindow(&main, YString("Menu")));
    auto* content = new YFixedMinimalControl(popup.get(), 0, 0);
    YHeadlessDesktop::Place(*content, 0, 0, 200, 100);
    W::SetCursorPos(c.cursor.x, c.cursor.y);
    YRect shown{0, 0, -1, -1};
    Responder responder([&](YControl& window) {
        shown = SystemRect(desktop, window);
        return -1;
    });
    EXPECT_EQ(popup->PopupAtCursor(), 2);
    EXPECT_EQ(shown, (YRect{c.expected.x, c.expected.y, c.expected.x + 199, c.expected.y + 99}));
}

INSTANTIATE_TEST_SUITE_P(Popups, YControlPopupTest, ::testing::ValuesIn(kPopupsAtTheMouse),
                         [](const ::testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

TEST_F(YControlWindowsTest, APopupBelowAControlAtTheBottomOfTheSecondMonitorMovesUp)
{
    // A window on the second monitor, 50 pixels above its work area's bottom, with a control in
    // its bottom-right corner.
    YProbeControl main(nullptr, "Main");
    auto* anchor = new YProbeControl(&main, "anchor");
    YHeadlessDesktop::Place(*anchor, 300, 150, 100, 50);
    YHeadlessDesktop::Open(main, 3400, 800, 400, 200);
    desktop.Mouse(main, W::WM_MOUSEMOVE, 10, 10);
    std::unique_ptr<YControl> popup(YControl::CreatePopupWindow(&main, YString("Keyboard")));
    auto* content = new YFixedMinimalControl(popup.get(), 0, 0);
    YHeadlessDesktop::Place(*content, 0, 0, 200, 100);
    popup->CenterOnOwner(*anchor, true);
    // Centred below the control: x = 3400 + 300 + 50 - 100 = 3650, y = 800 + 150 + 50 = 1000;
    // moved 10 left and 50 up into the work area.
    EXPECT_EQ(SystemRect(desktop, *popup), (YRect{3640, 950, 3839, 1049}));
    EXPECT_EQ(popup->GetOwnerWindow(), &main);
    EXPECT_FALSE(popup->HasFlag(YControlFlag::AutoSaveState));
    EXPECT_TRUE(popup->HasFlag(YControlFlag::CloseOnDeactivation));
    // Shown and run modally, the popup closes when the user answers with Escape.
    Responder responder([](YControl&) { return -1; });
    EXPECT_EQ(popup->DoModal(), 2);
    EXPECT_FALSE(popup->IsWindowVisible());
}

TEST_F(YControlWindowsTest, APopupWiderThanTheWorkAreaStartsAtItsLeftEdgeAndIsCut)
{
    YProbeControl main(nullptr, "Main");
    auto* anchor = new YProbeControl(&main, "anchor");
    YHeadlessDesktop::Place(*anchor, 10, 10, 100, 50);
    YHeadlessDesktop::Open(main, 100, 100, 400, 200);
    std::unique_ptr<YControl> popup(YControl::CreatePopupWindow(&main, YString("Wide")));
    auto* content = new YFixedMinimalControl(popup.get(), 0, 0);
    YHeadlessDesktop::Place(*content, 0, 0, 2500, 100);
    popup->CenterOnOwner(*anchor, false);
    EXPECT_EQ(SystemRect(desktop, *popup), (YRect{0, 110, 1919, 209}));
}

} // namespace

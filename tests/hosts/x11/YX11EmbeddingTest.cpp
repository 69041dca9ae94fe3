#include "gui/dialogs/YMessageDialog.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "platform/ui/YX11Windows.h"
#include "tests/editor/detail/YEditorBench.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"
#include "tests/hosts/x11/detail/YX11User.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The editor in a real X server, embedded in the window of a host of our own as Linux hosts
// embed editors: the host's window id is the editor's parent. What the host sees of it (its child
// window, the pixels on the screen) and what the user does through the server (XTest) are
// checked against the same editor rendered headless.

namespace
{

// A knob on macro control 1 at (100, 50) design pixels over an 800 x 400 background, shown at
// half its pixels: a 400 x 200 window with the knob's 20 x 20 at (50, 25).
const char* const kRoot = R"(GUICount="1" ResizingBorderSize="20")";
const char* const kGui = R"(
    <GUI0 Background="bg">
        <control target="1" pos="100,50" image="strip"/>
    </GUI0>)";

/// The knob's value: macro control 1, the product's first.
double Knob(YProductHost& host)
{
    return host.Macro(0).Value().GetNormalized();
}

class YX11EmbeddingTest : public YEditorBench
{
public:
    void SetUp() override
    {
        YEditorBench::SetUp();
        BRV_X11_DISPLAY_OR_SKIP(x11);
        // The keyboard's focus as a fresh server has it (on the window under the pointer), not
        // where the windows of the test before left it.
        XSetInputFocus(x11.GetDisplay(), PointerRoot, RevertToPointerRoot, CurrentTime);
        x11.OpenWindow(40, 30, 900, 500);
    }

    /// The host adapters' road with the host's X window id as the parent.
    YPluginEditorWindow* OpenInX11(YProductHost& host)
    {
        YPluginEditorWindow* window = Open(host, XParent(x11.window));
        Pump();
        return window;
    }
    static W::HWND XParent(Window window) { return reinterpret_cast<W::HWND>(static_cast<uintptr_t>(window)); }

    /// Both connections' requests done, then the editor's events and messages taken.
    void Pump()
    {
        void* display = nullptr;
        uint64_t child = 0;
        for (int32_t i = 0; i < 2; ++i)
        {
            for (const auto& host : hosts)
                if (auto* w = dynamic_cast<YPluginEditorWindow*>(host->product->m_mainWindow);
                    w != nullptr && YX11Windows::GetDrawingTarget(desktop->Handle(*w), display, child))
                    XSync(static_cast<Display*>(display), False);
            XSync(x11.GetDisplay(), False);
            YHeadlessDesktop::Pump();
        }
    }
    /// Pumps for a tenth of a second: whatever was still to come has come.
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < end)
        {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    /// Paints the editor now and answers what the screen shows of it.
    YBitmap PaintAndShoot(YPluginEditorWindow& window)
    {
        window.RepaintNow();
        Pump();
        return x11.Screenshot(0, 0, window.GetWidth(), window.GetHeight());
    }
    /// The same state rendered headless: another instance loading the first one's state, opened
    /// in a headless host window and painted.
    const YBitmap& HeadlessTwin(YProductHost& host)
    {
        const std::string chunk = host.Save();
        YProductHost& twin = MakeHost(kRoot, kGui);
        EXPECT_TRUE(twin.Load(chunk));
        YPluginEditorWindow* window = Open(twin);
        EXPECT_NE(window, nullptr);
        return Paint(*window);
    }

    Window Child(YPluginEditorWindow& window) { return YX11Windows::NativeWindow(desktop->Handle(window)); }

    /// The server's screen as two monitors side by side: the main one on the left, 80 x 1024 at 96
    /// dots per inch (21 mm wide, with the server's output), the right one 1200 x 1024 at 192 (159
    /// mm, 192 dpi), wide enough for the editor at twice and three times its size; or the server's
    /// own monitor of its output again.
    void SetTwoMonitors(bool set)
    {
        x11.SetMonitors("BRV-TWO-", set ? std::vector<YX11TestHost::Monitor>{{0, 80, 1024, 96}, {80, 1200, 1024, 192}}
                                        : std::vector<YX11TestHost::Monitor>{});
    }

    YX11TestHost x11;
};

} // namespace

TEST_F(YX11EmbeddingTest, TheEditorIsAnXEmbedChildOfTheHostsWindowAndLeavesThatWindowAsItWas)
{
    const std::vector<Atom> properties = x11.Properties(x11.window);
    const XWindowAttributes before = x11.Attributes(x11.window);
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(W::IsNativeWindow(desktop->Handle(*window)));
    EXPECT_EQ(W::GetParent(desktop->Handle(*window)), XParent(x11.window));

    const std::vector<Window> children = x11.Children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], Child(*window));
    const XWindowAttributes child = x11.Attributes(children[0]);
    EXPECT_EQ(child.x, 0);
    EXPECT_EQ(child.y, 0);
    EXPECT_EQ(child.width, 400);
    EXPECT_EQ(child.height, 200);
    EXPECT_EQ(child.map_state, IsViewable);
    // XEmbed version 0, mapped.
    EXPECT_EQ(x11.Property(children[0], "_XEMBED_INFO"), (std::vector<long>{0, 1}));

    // The host's window keeps its properties, place, size and the events it asked for.
    const XWindowAttributes after = x11.Attributes(x11.window);
    EXPECT_EQ(x11.Properties(x11.window), properties);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.your_event_mask, before.your_event_mask);
    EXPECT_EQ(after.all_event_masks, before.all_event_masks);
}

TEST_F(YX11EmbeddingTest, TheScreenShowsTheHeadlessRenderingAndADragTurnsTheKnob)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    const YBitmap opened = PaintAndShoot(*window);
    YX11TestHost::Save(opened, "x11-embedded-open");
    const YBitmap& twin = HeadlessTwin(host);
    YX11TestHost::Save(twin, "x11-embedded-open-headless");
    EXPECT_EQ(YX11TestHost::Differences(opened, twin), 0);

    // A drag up from the knob's middle, as a user's hand moves: the editor holds the pointer in
    // place and takes each move from there.
    const double start = Knob(host);
    x11.MoveTo(60, 35);
    Pump();
    x11.Button(1, true);
    Pump();
    for (int32_t i = 0; i < 8; ++i)
    {
        x11.MoveBy(0, -5);
        Settle();
    }
    x11.Button(1, false);
    Settle();
    const double moved = Knob(host);
    EXPECT_GT(moved, start + 0.05);

    const YBitmap dragged = PaintAndShoot(*window);
    YX11TestHost::Save(dragged, "x11-embedded-dragged");
    using Y = YX11TestHost;
    EXPECT_GT(Y::Differences(Y::Part(opened, 50, 25, 70, 45), Y::Part(dragged, 50, 25, 70, 45)), 0)
        << "the knob shows another frame";
    EXPECT_EQ(Y::Differences(Y::Part(opened, 0, 0, 400, 20), Y::Part(dragged, 0, 0, 400, 20)), 0)
        << "only the knob changed";
    const YBitmap& twinDragged = HeadlessTwin(host);
    YX11TestHost::Save(twinDragged, "x11-embedded-dragged-headless");
    EXPECT_EQ(YX11TestHost::Differences(dragged, twinDragged), 0);
}

TEST_F(YX11EmbeddingTest, WheelAndKeysThroughTheServerStepTheKnobAsTheSystemsMessagesDo)
{
    // Each step once through the X server (buttons 4 and 5, key presses) into the embedded editor
    // and once as the system's messages (WM_MOUSEWHEEL of +120 and -120, WM_KEYDOWN and WM_KEYUP)
    // into a headless one; a click on the knob first gives each the keyboard.
    enum Kind { kWheel, kKey };
    struct Step
    {
        const char* name;
        Kind kind;
        int32_t amount; // wheel: +1 up, -1 down; key: the virtual key
        bool control;
    };
    const Step steps[] = {
        {"wheel up", kWheel, 1, false},  {"wheel up again", kWheel, 1, false}, {"wheel down", kWheel, -1, false},
        {"Up", kKey, 0x26, false},       {"Control Down", kKey, 0x28, true},   {"End", kKey, 0x23, false},
        {"Home", kKey, 0x24, false},
    };
    const auto keysym = [](int32_t key) -> KeySym {
        return key == 0x26 ? XK_Up : key == 0x28 ? XK_Down : key == 0x23 ? XK_End : XK_Home;
    };
    Display* d = x11.GetDisplay();
    const auto fakeKey = [&](KeySym symbol, bool press) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, symbol), press ? True : False, CurrentTime);
        XSync(d, False);
    };

    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    const double start = Knob(host);
    x11.MoveTo(60, 35);
    x11.Button(1, true);
    x11.Button(1, false);
    Settle();
    ASSERT_DOUBLE_EQ(Knob(host), start) << "a click without a move leaves the value";
    std::vector<double> throughServer;
    for (const Step& step : steps)
    {
        if (step.kind == kWheel)
        {
            x11.Button(step.amount > 0 ? 4 : 5, true);
            x11.Button(step.amount > 0 ? 4 : 5, false);
        }
        else
        {
            if (step.control)
                fakeKey(XK_Control_L, true);
            fakeKey(keysym(step.amount), true);
            fakeKey(keysym(step.amount), false);
            if (step.control)
                fakeKey(XK_Control_L, false);
        }
        Settle();
        throughServer.push_back(Knob(host));
    }
    host.product->SetEditorOpen(false); // the keyboard goes back to the headless windows
    // A second on: presses right after a window hides would be swallowed.
    YMillisecondClock::SetTestTime(YMillisecondClock::Now() + 1000);

    YProductHost& twin = MakeHost(kRoot, kGui);
    YPluginEditorWindow* twinWindow = Open(twin);
    ASSERT_NE(twinWindow, nullptr);
    ASSERT_DOUBLE_EQ(Knob(twin), start);
    const W::HWND handle = desktop->Handle(*twinWindow);
    Mouse(*twinWindow, W::WM_MOUSEMOVE, 60, 35);
    Click(*twinWindow, 60, 35);
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& step = steps[i];
        if (step.kind == kWheel)
            W::InjectWheel(handle, 60, 35, step.amount * 120);
        else
        {
            if (step.control)
                W::InjectKey(handle, W::VK_CONTROL, true);
            W::InjectKey(handle, step.amount, true);
            W::InjectKey(handle, step.amount, false);
            if (step.control)
                W::InjectKey(handle, W::VK_CONTROL, false);
        }
        YHeadlessDesktop::Pump();
        EXPECT_DOUBLE_EQ(throughServer[i], Knob(twin)) << step.name;
    }
    EXPECT_GT(throughServer[0], start) << "the steps move the knob";
    EXPECT_DOUBLE_EQ(throughServer[5], 1.0);
    EXPECT_DOUBLE_EQ(throughServer[6], 0.0);
}

TEST_F(YX11EmbeddingTest, ThePointerTakesTheShapesTheEditorSets)
{
    // The arrow over the background, the corner's sizing shape over the resizing border: as the
    // cursor font draws them, read back from the server.
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    const YX11TestHost::Shape arrow = x11.FontShape(XC_left_ptr), corner = x11.FontShape(XC_bottom_right_corner);
    ASSERT_NE(arrow, corner);
    ASSERT_GT(arrow.width, 0);
    x11.MoveTo(395, 195);
    Settle();
    EXPECT_EQ(x11.PointerShape(), corner) << "over the resizing corner";
    x11.MoveTo(200, 150);
    Settle();
    EXPECT_EQ(x11.PointerShape(), arrow) << "over the background";
}

TEST_F(YX11EmbeddingTest, HostAndEditorResizesSettleWithoutAnEcho)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    const Window child = Child(*window);
    x11.Watch(child);

    // The host makes the editor's window 600 x 300: the editor takes the size, asks nothing back.
    XResizeWindow(x11.GetDisplay(), child, 600, 300);
    ASSERT_TRUE(YX11TestHost::Until([&] { Pump(); }, [&] { return window->GetWidth() == 600; }));
    Settle();
    EXPECT_EQ(x11.TakeConfigures(child), 1) << "the host's own resize only";
    EXPECT_EQ(window->GetHeight(), 300);
    EXPECT_DOUBLE_EQ(window->GetDisplayScale(), 0.75);
    EXPECT_EQ(x11.Attributes(child).width, 600);
    EXPECT_EQ(x11.Attributes(child).height, 300);

    // The user drags the editor's corner (its border is 20 x 0.75 pixels wide) to a proposed
    // 790 x 330: the landscape background takes its height from the width.
    x11.MoveTo(595, 295);
    Pump();
    x11.Button(1, true);
    Pump();
    x11.MoveTo(795, 335);
    ASSERT_TRUE(YX11TestHost::Until([&] { Pump(); }, [&] { return window->GetWidth() == 800; }));
    x11.Button(1, false);
    Settle();
    EXPECT_EQ(x11.TakeConfigures(child), 1) << "one request for the one size the drag asked";
    Settle();
    EXPECT_EQ(x11.TakeConfigures(child), 0) << "nothing answers the editor's own resize";
    EXPECT_EQ(window->GetWidth(), 800);
    EXPECT_EQ(window->GetHeight(), 400);
    EXPECT_EQ(x11.Attributes(child).width, 800);
    EXPECT_EQ(x11.Attributes(child).height, 400);
    EXPECT_EQ(host.product->m_editorWidth, 800);
    const YBitmap shot = PaintAndShoot(*window);
    YX11TestHost::Save(shot, "x11-embedded-resized");
    EXPECT_EQ(YX11TestHost::Differences(shot, HeadlessTwin(host)), 0);
}

TEST_F(YX11EmbeddingTest, ClosingLeavesNoChildWindowAndASecondOpenWorks)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(x11.Children().size(), 1u);
    EXPECT_GE(YX11Windows::ConnectionDescriptor(), 0);

    host.product->SetEditorOpen(false);
    XSync(x11.GetDisplay(), False);
    EXPECT_TRUE(x11.Children().empty());
    EXPECT_EQ(YX11Windows::ConnectionDescriptor(), -1) << "the connection closes with the last window";

    YPluginEditorWindow* again = OpenInX11(host);
    ASSERT_EQ(again, window);
    const std::vector<Window> children = x11.Children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(x11.Attributes(children[0]).width, 400);
    const YBitmap shot = PaintAndShoot(*again);
    YX11TestHost::Save(shot, "x11-embedded-reopened");
    EXPECT_EQ(YX11TestHost::Differences(shot, HeadlessTwin(host)), 0);
}

TEST_F(YX11EmbeddingTest, AHostThatDestroysItsWindowFirstLeavesAnEditorThatClosesAndOpensAgain)
{
    // Hosts may destroy their window before they close the editor: the editor's window goes with
    // it. A paint and the close that meet the dead window before the editor's connection hears of
    // it end nothing (Xlib's default handler would end the process); the next host window takes
    // the editor again.
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    XDestroyWindow(x11.GetDisplay(), x11.window);
    XSync(x11.GetDisplay(), False);
    x11.window = 0;
    // The editor paints and closes before its connection has taken the server's news.
    window->RepaintNow();
    host.product->SetEditorOpen(false);
    Settle();
    EXPECT_FALSE(window->HasNativeWindow());

    x11.OpenWindow(40, 30, 900, 500);
    ASSERT_EQ(OpenInX11(host), window);
    ASSERT_EQ(x11.Children().size(), 1u);
    EXPECT_EQ(YX11TestHost::Differences(PaintAndShoot(*window), HeadlessTwin(host)), 0);
}

TEST_F(YX11EmbeddingTest, AHandleThatIsNoWindowOfTheServerIsRefused)
{
    // A window id the server does not know: the editor gets no native window and stays headless.
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = Open(host, XParent(x11.window + 0x1234));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(W::IsNativeWindow(desktop->Handle(*window)));
    EXPECT_EQ(YX11Windows::ConnectionDescriptor(), -1);
    EXPECT_TRUE(x11.Children().empty());
}

/// With the user's "HDPI" setting on, as it is by default.
class YX11DpiTest : public YX11EmbeddingTest
{
public:
    void SetUp() override
    {
        hdpi = true;
        YX11EmbeddingTest::SetUp();
    }
    void TearDown() override
    {
        YX11EmbeddingTest::TearDown();
        if (x11.HasDisplay())
        {
            SetXftDpi144(false);
            SetTwoMonitors(false);
        }
    }

    /// A quarter second on the test's clock, then the events and messages: the windows' DPI timers
    /// (five ticks a second) look at the DPI again.
    void TickDpiTimers()
    {
        YMillisecondClock::SetTestTime(YMillisecondClock::Now() + 250);
        Pump();
    }

    /// The desktop's resource database on the root window, asking for 144 dots per inch, or none.
    void SetXftDpi144(bool set) { x11.SetXftDpi(set ? 144 : 0); }
};

TEST_F(YX11DpiTest, TheEditorScalesAsTheServersXftDpiAsks)
{
    // The user's desktop asks for 144 dots per inch: the editor is shown at 150 %.
    SetXftDpi144(true);

    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(YX11TestHost::Until([&] { Pump(); }, [&] { return window->GetWidth() == 600; }))
        << window->GetWidth() << " pixels wide";
    Settle();
    EXPECT_EQ(window->GetHeight(), 300);
    EXPECT_DOUBLE_EQ(window->GetDisplayScale(), 0.75);
    const XWindowAttributes child = x11.Attributes(Child(*window));
    EXPECT_EQ(child.width, 600);
    EXPECT_EQ(child.height, 300);
    YX11TestHost::Save(PaintAndShoot(*window), "x11-embedded-xft-dpi-144");
}

TEST_F(YX11DpiTest, WithoutXftDpiTheEditorKeepsItsSize)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    Settle();
    EXPECT_EQ(window->GetWidth(), 400);
    EXPECT_EQ(window->GetHeight(), 200);
    EXPECT_DOUBLE_EQ(window->GetDisplayScale(), 0.5);
    EXPECT_EQ(x11.Attributes(Child(*window)).width, 400);
}

/// The editor's menus and dialogs on the screen: the user acts on a thread of their own while the
/// editor's thread runs the window's modal loop on the X events, on the system's clock.
class YX11PopupTest : public YX11EmbeddingTest
{
public:
    void SetUp() override
    {
        YX11EmbeddingTest::SetUp();
        if (IsSkipped())
            return;
        YMillisecondClock::UseSystemClock();
        ASSERT_NE(user.GetDisplay(), nullptr);
    }

    /// A right click on the editor's background at (200, 10) of the host's window (the screen's
    /// 240, 40, high enough for the menu's one column), or at another point of it, which opens the
    /// settings menu; answers when the modal run the click began is over.
    void RightClickTheBackground(int32_t x = 200, int32_t y = 10)
    {
        x11.MoveTo(x, y);
        Pump();
        x11.Button(3, true);
        x11.Button(3, false);
        Settle();
    }

    /// The middle of a row of the settings menu, from its picture as it opens: the row under the
    /// pointer, the first, is lit, and its lit block is one row's cell; rows (separators among
    /// them) fill the columns left to right, then top to bottom.
    static YPoint RowMiddle(const YBitmap& menu, int32_t row)
    {
        const YSize cell = RowCell(menu);
        if (cell.width == 0)
            return {0, 0}; // no menu on the screen: a click on its corner
        const int32_t columns = std::max(1, (menu.GetWidth() + cell.width / 2) / cell.width);
        return {cell.width * (row % columns) + cell.width / 2, cell.height * (row / columns) + cell.height / 2};
    }

    /// The size of the lit first row's cell in the settings menu's picture (0 x 0 without one).
    static YSize RowCell(const YBitmap& menu)
    {
        const auto at = [&](int32_t x, int32_t y) { return menu.GetPixels()[y * menu.GetWidth() + x].Value(); };
        constexpr int32_t kProbeX = 150, kProbeY = 4; // inside the lit block, above its text
        if (menu.GetWidth() <= kProbeX || menu.GetHeight() <= kProbeY)
            return {0, 0};
        const uint32_t lit = at(kProbeX, kProbeY);
        int32_t right = kProbeX, bottom = kProbeY;
        while (right + 1 < menu.GetWidth() && at(right + 1, kProbeY) == lit)
            ++right;
        while (bottom + 1 < menu.GetHeight() && at(right - 2, bottom + 1) == lit) // the block's right end: no text
            ++bottom;
        return {right + 1, bottom + 1};
    }

    /// The user's side of "Paste settings" with nothing of ours on the clipboard: once the
    /// settings menu is shown, a click on that row, and the error dialog it opens (0 when none
    /// came, the menu closed then).
    static Window ChoosePasteSettings(YX11User& u)
    {
        const Window menu = u.WaitForTopLevel(true);
        if (menu == 0)
            return 0;
        int x = 0, y = 0;
        u.RootPlace(menu, x, y);
        YX11User::Sleep(300);
        const YPoint row = RowMiddle(u.Screenshot(menu), 6); // "Paste settings"
        u.Click(x + row.x, y + row.y);
        const Window dialog = u.WaitForTopLevel(false);
        if (dialog == 0)
            u.Key(XK_Escape);
        return dialog;
    }

    YX11User user;
};

TEST_F(YX11PopupTest, TheSettingsMenuIsAnXPopupAtThePointerAndAClickOnARowChoosesIt)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetWidth(), 400);

    Window menu = 0;
    int menuX = 0, menuY = 0;
    XWindowAttributes shown{};
    std::vector<long> type;
    YBitmap picture;
    bool hidden = false, grabbedDuring = false, freeAfter = false;
    user.Start([&](YX11User& u) {
        menu = u.WaitForTopLevel(true);
        if (menu == 0)
            return;
        YX11User::Sleep(300);
        shown = u.Attributes(menu);
        u.RootPlace(menu, menuX, menuY);
        type = u.Property(menu, "_NET_WM_WINDOW_TYPE");
        picture = u.Screenshot(menu);
        // The menu holds the pointer: nobody else may take it.
        grabbedDuring = XGrabPointer(u.GetDisplay(), DefaultRootWindow(u.GetDisplay()), False, ButtonPressMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == AlreadyGrabbed;
        // The fifth row, "200%".
        const YPoint row = RowMiddle(picture, 4);
        u.Click(menuX + row.x, menuY + row.y);
        hidden = u.WaitUntilHidden(menu);
        if (!hidden)
            u.Key(XK_Escape);
        freeAfter = XGrabPointer(u.GetDisplay(), DefaultRootWindow(u.GetDisplay()), False, ButtonPressMask,
                                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        XUngrabPointer(u.GetDisplay(), CurrentTime);
        XSync(u.GetDisplay(), False);
    });
    RightClickTheBackground();
    user.Join();

    ASSERT_NE(menu, 0u) << "no menu window came on the screen";
    YX11TestHost::Save(picture, "x11-settings-menu");
    EXPECT_EQ(shown.override_redirect, True);
    EXPECT_EQ(type, (std::vector<long>{static_cast<long>(XInternAtom(x11.GetDisplay(), "_NET_WM_WINDOW_TYPE_POPUP_MENU", False))}));
    EXPECT_NEAR(menuX, 240, 2) << "at the pointer, in the screen's coordinates";
    EXPECT_NEAR(menuY, 40, 2);
    EXPECT_TRUE(grabbedDuring);
    EXPECT_TRUE(hidden) << "the click on the row closed the menu";
    EXPECT_TRUE(freeAfter) << "the pointer is free again";
    ASSERT_TRUE(YX11TestHost::Until([&] { Pump(); }, [&] { return window->GetWidth() == 800; }))
        << "200 % chosen: " << window->GetWidth() << " pixels wide";
    Settle();
    EXPECT_EQ(x11.Attributes(Child(*window)).width, 800);
    EXPECT_EQ(x11.Attributes(Child(*window)).height, 400);
}

TEST_F(YX11PopupTest, AClickOutsideEveryWindowOfTheEditorClosesTheMenu)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    Window menu = 0;
    bool hidden = false;
    user.Start([&](YX11User& u) {
        menu = u.WaitForTopLevel(true);
        if (menu == 0)
            return;
        YX11User::Sleep(300);
        u.Click(1100, 900); // the bare screen, far from the host's window and the menu
        hidden = u.WaitUntilHidden(menu);
        // A menu keeps the activation through the first moments of its run, which a loaded
        // machine may start late: a click then is taken as none, and the user clicks again.
        if (!hidden)
        {
            u.Click(1100, 900);
            hidden = u.WaitUntilHidden(menu);
        }
        // Still open: a click on its first row ends the run, so that the test fails, not hangs.
        if (!hidden)
        {
            int x = 0, y = 0;
            u.RootPlace(menu, x, y);
            u.Click(x + 10, y + 10);
        }
    });
    RightClickTheBackground();
    user.Join();
    ASSERT_NE(menu, 0u) << "no menu window came on the screen";
    EXPECT_TRUE(hidden) << "the menu stayed open";
    Settle();
    EXPECT_EQ(window->GetWidth(), 400) << "nothing chosen";
}

TEST_F(YX11PopupTest, AnErrorDialogIsATransientWindowOfTheHostsWindowAndItsButtonEndsItsLoop)
{
    // "Paste settings" with nothing of ours on the clipboard: the error dialog, run modally.
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    Window dialog = 0;
    std::string name;
    std::vector<long> transientFor;
    YBitmap picture;
    bool hidden = false;
    user.Start([&](YX11User& u) {
        dialog = ChoosePasteSettings(u);
        if (dialog == 0)
            return;
        name = u.TextProperty(dialog, "_NET_WM_NAME");
        transientFor = u.Property(dialog, "WM_TRANSIENT_FOR");
        YX11User::Sleep(300);
        picture = u.Screenshot(dialog);
        const XWindowAttributes a = u.Attributes(dialog);
        int x = 0, y = 0;
        u.RootPlace(dialog, x, y);
        // Its one button, "OK", in the middle of the row at its bottom.
        u.Click(x + a.width / 2, y + a.height - 20);
        hidden = u.WaitUntilHidden(dialog);
        if (!hidden)
            u.Key(XK_Escape);
    });
    RightClickTheBackground();
    user.Join();
    ASSERT_NE(dialog, 0u) << "no dialog window came on the screen";
    YX11TestHost::Save(picture, "x11-error-dialog");
    EXPECT_EQ(name, "Error");
    EXPECT_EQ(transientFor, (std::vector<long>{static_cast<long>(x11.window)}));
    EXPECT_TRUE(hidden) << "the button did not end the dialog";
}

TEST_F(YX11DpiTest, TheEditorFollowsAnXftDpiChangeWhileItIsOpen)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    Settle();
    ASSERT_EQ(window->GetWidth(), 400);
    const YBitmap before = PaintAndShoot(*window);

    // The desktop's settings change to 144 dots per inch while the editor is open; the editor's
    // DPI timer (its five ticks a second on the test's clock) takes the change.
    SetXftDpi144(true);
    const auto tick = [&] { TickDpiTimers(); };
    ASSERT_TRUE(YX11TestHost::Until(tick, [&] { return window->GetWidth() == 600; }))
        << window->GetWidth() << " pixels wide";
    Settle();
    EXPECT_EQ(window->GetHeight(), 300);
    EXPECT_EQ(x11.Attributes(Child(*window)).width, 600);
    EXPECT_EQ(x11.Attributes(Child(*window)).height, 300);
    const YBitmap after = PaintAndShoot(*window);
    YX11TestHost::Save(after, "x11-embedded-xft-dpi-changed-144");
    EXPECT_GT(YX11TestHost::Differences(YX11TestHost::Part(after, 0, 0, 400, 200), before), 0);

    // The setting goes away again: back to 96, and to the picture it had.
    SetXftDpi144(false);
    ASSERT_TRUE(YX11TestHost::Until(tick, [&] { return window->GetWidth() == 400; }))
        << window->GetWidth() << " pixels wide";
    Settle();
    EXPECT_EQ(x11.Attributes(Child(*window)).width, 400);
    EXPECT_EQ(YX11TestHost::Differences(PaintAndShoot(*window), before), 0);

    // At 144 again, the editor shows what it shows when it opens at that DPI.
    SetXftDpi144(true);
    ASSERT_TRUE(YX11TestHost::Until(tick, [&] { return window->GetWidth() == 600; }));
    Settle();
    host.product->SetEditorOpen(false);
    window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(YX11TestHost::Until(tick, [&] { return window->GetWidth() == 600; }));
    Settle();
    EXPECT_EQ(YX11TestHost::Differences(PaintAndShoot(*window), after), 0);

    // The reopened editor follows the next change as well.
    SetXftDpi144(false);
    EXPECT_TRUE(YX11TestHost::Until(tick, [&] { return window->GetWidth() == 400; }))
        << window->GetWidth() << " pixels wide after the reopen";
}

TEST_F(YX11DpiTest, TheEditorTakesTheDensityOfTheMonitorItIsMovedTo)
{
    SetTwoMonitors(true);
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    Settle();
    // The editor's top left corner at (40, 30): on the main monitor, at the user's 96 dpi.
    ASSERT_EQ(window->GetWidth(), 400);
    const YBitmap before = PaintAndShoot(*window);

    const auto tick = [&] { TickDpiTimers(); };
    const auto moveHost = [&](int x) {
        XMoveWindow(x11.GetDisplay(), x11.window, x, 30);
        XSync(x11.GetDisplay(), False);
    };
    // The host's window goes over to the right monitor, twice as dense: the editor doubles.
    moveHost(700);
    ASSERT_TRUE(YX11TestHost::Until(tick, [&] { return window->GetWidth() == 800; }))
        << window->GetWidth() << " pixels wide on the right monitor";
    Settle();
    EXPECT_EQ(window->GetHeight(), 400);
    EXPECT_DOUBLE_EQ(window->GetDisplayScale(), 1.0);
    EXPECT_EQ(x11.Attributes(Child(*window)).width, 800);
    EXPECT_EQ(x11.Attributes(Child(*window)).height, 400);

    // With the user's 144 dpi, the right monitor gives twice that (the editor's middle is off
    // the screen now; its corner is still on that monitor).
    SetXftDpi144(true);
    ASSERT_TRUE(YX11TestHost::Until(tick, [&] { return window->GetWidth() == 1200; }))
        << window->GetWidth() << " pixels wide at 144 dpi on the right monitor";

    // Back on the main monitor, with the user's DPI as it was: as before the moves.
    SetXftDpi144(false);
    moveHost(40);
    ASSERT_TRUE(YX11TestHost::Until(tick, [&] { return window->GetWidth() == 400; }))
        << window->GetWidth() << " pixels wide back on the main monitor";
    Settle();
    EXPECT_EQ(x11.Attributes(Child(*window)).width, 400);
    EXPECT_EQ(YX11TestHost::Differences(PaintAndShoot(*window), before), 0);
}

TEST_F(YX11EmbeddingTest, AnImageCursorShowsItsPixelsOverTheEditor)
{
    // A 16 x 16 cursor image as the window system makes it of a style's cursor picture: an opaque
    // red square with a blue cross, transparent around it, its hot spot at (3, 5).
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    constexpr int32_t kSide = 16;
    YGdi::BitmapInfo info;
    info.header.width = kSide;
    info.header.height = -kSide;
    void* maskBits = nullptr;
    void* colourBits = nullptr;
    const YGdi::HBITMAP mask = YGdi::CreateDIBSection(nullptr, &info, YGdi::kDibRgbColors, &maskBits, nullptr, 0);
    const YGdi::HBITMAP colour = YGdi::CreateDIBSection(nullptr, &info, YGdi::kDibRgbColors, &colourBits, nullptr, 0);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(colour, nullptr);
    std::vector<unsigned long> expected(kSide * kSide);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
        {
            const bool clear = x < 2 || y < 2 || x >= 14 || y >= 14;
            const uint32_t rgb = x == 8 || y == 8 ? 0x0000FFu : 0xFF0000u;
            static_cast<uint32_t*>(maskBits)[y * kSide + x] = clear ? 0xFFFFFFu : 0;
            static_cast<uint32_t*>(colourBits)[y * kSide + x] = clear ? 0 : rgb;
            expected[size_t(y * kSide + x)] = clear ? 0 : 0xFF000000u | rgb;
        }
    W::ICONINFO icon;
    icon.xHotspot = 3;
    icon.yHotspot = 5;
    icon.hbmMask = mask;
    icon.hbmColor = colour;
    const W::HCURSOR cursor = W::CreateIconIndirect(&icon);
    YGdi::DeleteObject(mask);
    YGdi::DeleteObject(colour);
    ASSERT_NE(cursor, nullptr);

    x11.MoveTo(200, 150);
    Settle();
    W::SetCursor(cursor);
    Pump();
    const YX11TestHost::Shape shape = x11.PointerShape();
    EXPECT_EQ(shape.width, kSide);
    EXPECT_EQ(shape.height, kSide);
    EXPECT_EQ(shape.hotX, 3);
    EXPECT_EQ(shape.hotY, 5);
    // XFixes hands each 32-bit ARGB pixel in a long, sign-extended.
    std::vector<unsigned long> shown;
    for (const unsigned long p : shape.pixels)
        shown.push_back(p & 0xFFFFFFFFu);
    EXPECT_EQ(shown, expected);
    W::DestroyCursor(cursor);
}

/// Menus with the user's "HDPI" setting on and a style that follows each window's scale, as the
/// product's do.
class YX11MonitorDensityTest : public YX11PopupTest
{
public:
    void SetUp() override
    {
        hdpi = true;
        style.FollowWindowScale(2.0);
        YX11PopupTest::SetUp();
    }
    void TearDown() override
    {
        if (x11.HasDisplay())
            SetTwoMonitors(false);
        YX11PopupTest::TearDown();
    }

    /// The picture of the settings menu opened by a right click at a point of the host's window,
    /// closed again by Escape.
    YBitmap OpenMenuAt(int32_t x, int32_t y)
    {
        YBitmap seen;
        user.Start([&](YX11User& u) {
            const Window menu = u.WaitForTopLevel(true);
            if (menu == 0)
                return;
            YX11User::Sleep(300);
            seen = u.Screenshot(menu);
            u.Key(XK_Escape);
        });
        RightClickTheBackground(x, y);
        user.Join();
        Settle(); // a press within 100 ms of a menu's closing belongs to that menu
        return seen;
    }

    /// The size of an error message shown over the editor, as "Paste settings" shows one (its
    /// picture saved under the name given), closed again; 0 x 0 when none came.
    struct ShownDialog
    {
        YSize size;
        int32_t textHeight = 0; // the message's lines, from the top of the first to the foot of the last
    };
    ShownDialog ShowErrorDialog(YPluginEditorWindow& editor, const char* picture)
    {
        ShownDialog shown;
        user.Start([&](YX11User& u) {
            const Window dialog = u.WaitForTopLevel(false);
            if (dialog == 0)
                return;
            YX11User::Sleep(300);
            const XWindowAttributes a = u.Attributes(dialog);
            shown.size = {a.width, a.height};
            const YBitmap seen = u.Screenshot(dialog);
            YX11TestHost::Save(seen, picture);
            shown.textHeight = DarkRows(seen, a.height / 2);
            int x = 0, y = 0;
            u.RootPlace(dialog, x, y);
            u.Click(x + a.width / 2, y + a.height - 10 * a.height / 250); // "Close"
        });
        YMessageDialog::ShowError(&editor, MakeSharedCaption(YString("No data present in clipboard."), 8), YString());
        user.Join();
        Settle();
        return shown;
    }
    /// What show makes of a dialog over the editor, first with one monitor at 96 dpi, then with
    /// the host's window moved onto the right monitor, twice as dense, where the editor doubles;
    /// nothing shown when the editor did not open or double.
    std::pair<ShownDialog, ShownDialog>
    ShownAtBothDensities(const std::function<ShownDialog(YPluginEditorWindow& editor, bool twice)>& show)
    {
        YProductHost& host = MakeHost(kRoot, kGui);
        YPluginEditorWindow* window = OpenInX11(host);
        Settle();
        if (window == nullptr || window->GetWidth() != 400)
        {
            ADD_FAILURE() << "no editor of 400 pixels at 96 dpi";
            return {};
        }
        const ShownDialog design = show(*window, false);
        SetTwoMonitors(true);
        XMoveWindow(x11.GetDisplay(), x11.window, 300, 30);
        XSync(x11.GetDisplay(), False);
        if (!YX11TestHost::Until([&] { Pump(); }, [&] { return window->GetWidth() == 800; }))
        {
            ADD_FAILURE() << window->GetWidth() << " pixels wide on the right monitor";
            return {design, {}};
        }
        Settle();
        return {design, show(*window, true)};
    }
    /// The value-entry dialog a double click on the knob at a point of the host's window opens (its
    /// picture saved under the name given, as its text's measure the width of the selected value
    /// in its edit), closed again by "Cancel"; 0 x 0 when none came.
    ShownDialog EnterKnobValue(int32_t x, int32_t y, const char* picture)
    {
        ShownDialog shown;
        std::atomic<bool> done{false};
        user.Start([&](YX11User& u) {
            const Window dialog = u.WaitForTopLevel(false);
            if (dialog != 0)
            {
                YX11User::Sleep(300);
                const XWindowAttributes a = u.Attributes(dialog);
                shown.size = {a.width, a.height};
                const YBitmap seen = u.Screenshot(dialog);
                YX11TestHost::Save(seen, picture);
                shown.textHeight = SelectedTextWidth(seen); // the value's width, here
                int x = 0, y = 0;
                u.RootPlace(dialog, x, y);
                u.Click(x + 3 * a.width / 4, y + a.height - 8); // "Cancel"
                u.WaitUntilHidden(dialog);
            }
            done = true;
        });
        x11.MoveTo(x, y);
        Pump();
        for (int32_t click = 0; click < 2; ++click)
        {
            x11.Button(1, true);
            x11.Button(1, false);
        }
        YX11TestHost::Until([&] { Pump(); }, [&] { return done.load(); });
        user.Join();
        Settle();
        return shown;
    }
    /// The width of the selected text in the edit at the top of a value-entry dialog's picture:
    /// along the middle row of the first band down the middle column that is not the window's
    /// background (the colour in its middle), the pixels of neither colour.
    static int32_t SelectedTextWidth(const YBitmap& picture)
    {
        const int32_t w = picture.GetWidth(), h = picture.GetHeight();
        const auto at = [&](int32_t x, int32_t y) { return picture.GetPixels()[y * w + x].Value(); };
        const uint32_t background = at(w / 2, h / 2);
        int32_t y = 0;
        while (y < h && at(w / 2, y) == background)
            ++y;
        const int32_t first = y;
        while (y < h && at(w / 2, y) != background)
            ++y;
        const int32_t middle = (first + y) / 2;
        if (middle >= h)
            return 0;
        const uint32_t edit = at(w / 2, middle);
        int32_t width = 0;
        for (int32_t x = 0; x < w; ++x)
            width += at(x, middle) != background && at(x, middle) != edit ? 1 : 0;
        return width;
    }
    /// The rows from the first to the last with a dark (text) pixel among the picture's top ones.
    static int32_t DarkRows(const YBitmap& picture, int32_t rows)
    {
        int32_t first = -1, last = -1;
        for (int32_t y = 0; y < std::min(rows, picture.GetHeight()); ++y)
            for (int32_t x = 0; x < picture.GetWidth(); ++x)
            {
                const uint32_t v = picture.GetPixels()[y * picture.GetWidth() + x].Value();
                if (((v >> 16) & 0xFF) < 80 && ((v >> 8) & 0xFF) < 80 && (v & 0xFF) < 80)
                {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        return first < 0 ? 0 : last - first + 1;
    }
};

TEST_F(YX11MonitorDensityTest, AMenuTakesTheDensityOfTheMonitorItOpensOn)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    Settle();
    ASSERT_EQ(window->GetWidth(), 400);
    SetTwoMonitors(true);
    ASSERT_TRUE(YX11TestHost::Until([&] { Pump(); }, [&] {
        W::MONITORINFO info{};
        return W::GetMonitorInfoW(W::MonitorFromPoint(W::POINT{1000, 100}, W::MONITOR_DEFAULTTONEAREST), &info) &&
               info.rcMonitor.left == 80;
    })) << "the monitors did not follow the server's";
    Settle();
    ASSERT_EQ(window->GetWidth(), 400) << "the editor's corner is on the main monitor";

    // Opened at the screen's (240, 40), on the right monitor: its rows twice the design's 108.
    const YBitmap right = OpenMenuAt(200, 10);
    ASSERT_GT(right.GetWidth(), 0) << "no menu on the right monitor";
    YX11TestHost::Save(right, "x11-menu-192dpi");
    EXPECT_EQ(RowCell(right).height, 216);

    // Opened at the screen's (50, 40), its top left corner on the main monitor: at 96 dpi.
    const YBitmap left = OpenMenuAt(10, 10);
    ASSERT_GT(left.GetWidth(), 0) << "no menu on the main monitor";
    YX11TestHost::Save(left, "x11-menu-96dpi");
    EXPECT_EQ(RowCell(left).height, 108);
}

TEST_F(YX11MonitorDensityTest, AnErrorDialogTakesTheDensityOfTheMonitorItOpensOn)
{
    // The dialog measured at the right monitor's scale is as wide as its message there, twice
    // the design's, in as many lines of twice the height (not wrapped anew to a width measured at
    // 96 dpi).
    const auto [design, dense] = ShownAtBothDensities([&](YPluginEditorWindow& editor, bool twice) {
        return ShowErrorDialog(editor, twice ? "x11-error-dialog-192dpi" : "x11-error-dialog-96dpi");
    });
    ASSERT_GT(design.textHeight, 0) << "no dialog at 96 dpi";
    ASSERT_GT(dense.textHeight, 0) << "no dialog at 192 dpi";
    EXPECT_NEAR(dense.size.width, 2 * design.size.width, design.size.width / 20)
        << design.size.width << " x " << design.size.height << " at 96 dpi";
    EXPECT_NEAR(dense.textHeight, 2 * design.textHeight, design.textHeight / 5)
        << "the message's lines " << design.textHeight << " pixels high at 96 dpi";
    EXPECT_GE(dense.size.height, design.size.height);
}

TEST_F(YX11MonitorDensityTest, TheValueEntryDialogOfAKnobTakesTheDensityOfTheMonitorItOpensOn)
{
    // A double click on the knob (its 20 x 20 at (50, 25), twice that on the right monitor): the
    // dialog over it, measured at the right monitor's scale, shows its value twice as wide (not
    // at the size measured on the monitor it was made on). Its keys ask for more than either
    // monitor holds, so the window itself fills the work area at both densities.
    const auto [design, dense] = ShownAtBothDensities([&](YPluginEditorWindow&, bool twice) {
        return twice ? EnterKnobValue(120, 70, "x11-value-dialog-192dpi") : EnterKnobValue(60, 35, "x11-value-dialog-96dpi");
    });
    ASSERT_GT(design.textHeight, 0) << "no dialog at 96 dpi";
    ASSERT_GT(dense.textHeight, 0) << "no dialog at 192 dpi";
    EXPECT_NEAR(dense.textHeight, 2 * design.textHeight, 2 * design.textHeight / 20)
        << "its value " << design.textHeight << " pixels wide at 96 dpi, the dialog " << design.size.width << " x "
        << design.size.height << ", " << dense.size.width << " x " << dense.size.height << " at 192";
}

/// A window manager's work area on the server's 1280 x 1024 screen: a panel of 24 rows at the top
/// and one below 724, which the editor, its menus and its dialogs keep to.
class YX11WorkAreaTest : public YX11PopupTest
{
public:
    static constexpr int32_t kTop = 24, kBottom = 724;

    void SetUp() override
    {
        YX11PopupTest::SetUp();
        if (IsSkipped())
            return;
        SetWorkArea(true);
    }
    void TearDown() override
    {
        if (x11.HasDisplay())
        {
            SetWorkArea(false);
            SetTwoMonitors(false);
        }
        YX11PopupTest::TearDown();
    }
    /// `_NET_WORKAREA` of the one desktop on the root window, as a window manager sets it, or none.
    void SetWorkArea(bool set)
    {
        Display* display = x11.GetDisplay();
        const Atom property = XInternAtom(display, "_NET_WORKAREA", False);
        const long area[] = {0, kTop, 1280, kBottom - kTop};
        if (set)
            XChangeProperty(display, DefaultRootWindow(display), property, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(area), 4);
        else
            XDeleteProperty(display, DefaultRootWindow(display), property);
        XSync(display, False);
    }
    /// The headless windows' work area at a point of the screen.
    static W::RECT WorkAreaAt(int32_t x, int32_t y)
    {
        W::MONITORINFO info{};
        W::GetMonitorInfoW(W::MonitorFromPoint(W::POINT{x, y}, W::MONITOR_DEFAULTTONEAREST), &info);
        return info.rcWork;
    }
    /// Whether a top-level window of the server lies within the work area.
    ::testing::AssertionResult WithinTheWorkArea(Window w, const char* what)
    {
        int x = 0, y = 0;
        user.RootPlace(w, x, y);
        const XWindowAttributes a = user.Attributes(w);
        if (x >= 0 && y >= kTop && x + a.width <= 1280 && y + a.height <= kBottom)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " at " << x << "," << y << ", " << a.width << " x " << a.height;
    }
};

TEST_F(YX11WorkAreaTest, TheEditorItsLongMenusAndItsDialogsKeepToTheServersWorkArea)
{
    // The stored size asks 1600 x 800, more than the 1280 x 700 of the work area: the editor
    // keeps the design's aspect within it.
    YProductHost& host = MakeHost(kRoot, kGui);
    host.product->m_editorWidth = 1600;
    host.product->m_editorHeight = 800;
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    Settle();
    const W::RECT work = WorkAreaAt(100, 100);
    EXPECT_EQ(work.top, kTop);
    EXPECT_EQ(work.bottom, kBottom);
    EXPECT_EQ(work.right, 1280);
    EXPECT_EQ(window->GetWidth(), 1280);
    EXPECT_EQ(window->GetHeight(), 640);
    EXPECT_EQ(x11.Attributes(Child(*window)).width, 1280);
    EXPECT_EQ(x11.Attributes(Child(*window)).height, 640);
    EXPECT_EQ(host.product->m_editorWidth, 1600) << "the screen's size is not the user's";

    // A menu of 120 rows opened low on the screen stays within the work area.
    x11.MoveTo(260, 600);
    Settle();
    Window menuWindow = 0;
    ::testing::AssertionResult menuFits = ::testing::AssertionFailure() << "no menu";
    user.Start([&](YX11User& u) {
        menuWindow = u.WaitForTopLevel(true);
        if (menuWindow == 0)
            return;
        YX11User::Sleep(300);
        menuFits = WithinTheWorkArea(menuWindow, "the menu");
        YX11TestHost::Save(u.Screenshot(menuWindow), "x11-long-menu");
        u.Key(XK_Escape);
    });
    {
        YMenu menu(window, YString("LongMenu"));
        for (int32_t i = 0; i < 120; ++i)
            menu.AddItem(new YMenuItem(YString(("Row " + std::to_string(i + 1)).c_str()), YString(), -1, uint64_t(i)));
        menu.Run();
    }
    user.Join();
    ASSERT_NE(menuWindow, 0u) << "no menu window came on the screen";
    EXPECT_TRUE(menuFits);

    // The error dialog of "Paste settings", its host's window low on the screen: within the
    // work area too.
    XMoveWindow(x11.GetDisplay(), x11.window, 40, 560);
    XSync(x11.GetDisplay(), False);
    Settle();
    Window dialog = 0;
    ::testing::AssertionResult dialogFits = ::testing::AssertionFailure() << "no dialog";
    user.Start([&](YX11User& u) {
        dialog = ChoosePasteSettings(u);
        if (dialog == 0)
            return;
        YX11User::Sleep(300);
        dialogFits = WithinTheWorkArea(dialog, "the dialog");
        u.Key(XK_Escape);
        if (!u.WaitUntilHidden(dialog))
        {
            const XWindowAttributes a = u.Attributes(dialog);
            int x = 0, y = 0;
            u.RootPlace(dialog, x, y);
            u.Click(x + a.width / 2, y + a.height - 20);
        }
    });
    RightClickTheBackground();
    user.Join();
    ASSERT_NE(dialog, 0u) << "no dialog window came on the screen";
    EXPECT_TRUE(dialogFits);
}

TEST_F(YX11WorkAreaTest, TheMonitorsFollowTheServersLayoutWhileTheEditorIsOpen)
{
    YProductHost& host = MakeHost(kRoot, kGui);
    YPluginEditorWindow* window = OpenInX11(host);
    ASSERT_NE(window, nullptr);
    Settle();
    W::MONITORINFO info{};
    ASSERT_TRUE(W::GetMonitorInfoW(W::MonitorFromPoint(W::POINT{1000, 100}, W::MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcMonitor.left, 0);
    EXPECT_EQ(info.rcMonitor.right, 1280);
    EXPECT_EQ(info.rcMonitor.bottom, 1024);

    // Two monitors come (80 and 1200 wide): the right one is a monitor of its own, with its part
    // of the work area and twice the main one's density.
    SetTwoMonitors(true);
    ASSERT_TRUE(YX11TestHost::Until([&] { Pump(); }, [&] {
        W::MONITORINFO right{};
        return W::GetMonitorInfoW(W::MonitorFromPoint(W::POINT{1000, 100}, W::MONITOR_DEFAULTTONEAREST), &right) &&
               right.rcMonitor.left == 80;
    })) << "the monitors did not follow the server's";
    const W::HMONITOR right = W::MonitorFromPoint(W::POINT{1000, 100}, W::MONITOR_DEFAULTTONEAREST);
    ASSERT_TRUE(W::GetMonitorInfoW(right, &info));
    EXPECT_EQ(info.rcMonitor.right, 1280);
    EXPECT_EQ(info.rcWork.left, 80);
    EXPECT_EQ(info.rcWork.top, kTop);
    EXPECT_EQ(info.rcWork.bottom, kBottom);
    EXPECT_EQ(info.dwFlags, 0u);
    using DpiForMonitor = int32_t (*)(W::HMONITOR, int32_t, uint32_t*, uint32_t*);
    const auto dpiForMonitor =
        reinterpret_cast<DpiForMonitor>(W::GetProcAddress(W::GetModuleHandleA("SHCore.dll"), "GetDpiForMonitor"));
    ASSERT_NE(dpiForMonitor, nullptr);
    uint32_t dpiX = 0, dpiY = 0;
    ASSERT_EQ(dpiForMonitor(right, 0, &dpiX, &dpiY), 0);
    EXPECT_EQ(dpiX, 192u);
    ASSERT_EQ(dpiForMonitor(W::MonitorFromPoint(W::POINT{40, 100}, W::MONITOR_DEFAULTTONEAREST), 0, &dpiX, &dpiY), 0);
    EXPECT_EQ(dpiX, 96u);

    // Back to one monitor.
    SetTwoMonitors(false);
    ASSERT_TRUE(YX11TestHost::Until([&] { Pump(); }, [&] {
        W::MONITORINFO whole{};
        return W::GetMonitorInfoW(W::MonitorFromPoint(W::POINT{1000, 100}, W::MONITOR_DEFAULTTONEAREST), &whole) &&
               whole.rcMonitor.left == 0;
    }));
}

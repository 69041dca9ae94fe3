#include "platform/ui/YX11Windows.h"
#include "tests/editor/detail/YEditorBench.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <string>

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
};

TEST_F(YX11DpiTest, TheEditorScalesAsTheServersXftDpiAsks)
{
    // The user's desktop asks for 144 dots per inch: the editor is shown at 150 %.
    Display* display = x11.GetDisplay();
    const Window root = DefaultRootWindow(display);
    const Atom resources = XInternAtom(display, "RESOURCE_MANAGER", False);
    const std::string database = "Xft.antialias:\t1\nXft.dpi:\t144\n";
    XChangeProperty(display, root, resources, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(database.data()), static_cast<int>(database.size()));
    XSync(display, False);
    struct Restore
    {
        Display* display;
        Window root;
        Atom resources;
        ~Restore()
        {
            XDeleteProperty(display, root, resources);
            XSync(display, False);
        }
    } restore{display, root, resources};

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

#include "gui/windows/YGPUSettings.h"
#include "tests/hosts/editor/YProductEditorTestBench.h"
#include "tests/hosts/x11/detail/YX11FormatHosts.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The product's editor through both formats' size roads (VST2's effEditGetRect and
// audioMasterSizeWindow, VST3's getSize and resizeView) as the density and the screen change under
// it: the server's Xft.dpi, monitors made on the server (as `xrandr --setmonitor` makes them) and
// the host's window moved from one to another. The size asked always keeps the design's aspect
// (1600 x 640) within the work area, and a size the screen forced is never the user's.

namespace
{

using namespace YX11FormatHosts;

} // namespace

/// Sizes in the failures' messages as "w x h".
inline void PrintTo(const YSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

namespace
{

/// The host window's colour behind the editor.
constexpr unsigned long kBare = 0xFF00FF;

/// A monitor made on the server: its place, size and density (its millimetres follow from it).
struct Monitor
{
    int32_t x, width, height, dpi;
};

class YX11EditorSizeTest : public YProductEditorTestBench, public testing::WithParamInterface<const char*>
{
public:
    void SetUp() override
    {
        YProductEditorTestBench::SetUp();
        BRV_X11_DISPLAY_OR_SKIP(x11);
        YGPUSettings software;
        software.enable = 0;
        software.Save();
        x11.OpenWindow(0, 0, 1280, 1024);
        // Behind the editor the host's window shows a colour the editor never paints.
        XSetWindowBackground(x11.GetDisplay(), x11.window, kBare);
        XClearWindow(x11.GetDisplay(), x11.window);
    }
    void TearDown() override
    {
        if (format != nullptr)
            format->Close();
        format.reset();
        if (x11.HasDisplay())
        {
            SetXftDpi(0);
            SetMonitors({});
        }
        YProductEditorTestBench::TearDown();
    }

    /// Loads the library of the format under test and makes its instance.
    YFormatHost& Load()
    {
        if (std::string(GetParam()) == "VST3")
            format = std::make_unique<YVst3FormatHost>();
        else
        {
            auto vst2 = std::make_unique<YVst2FormatHost>();
            vst2->display = x11.GetDisplay();
            format = std::move(vst2);
        }
        EXPECT_TRUE(format->Loaded());
        return *format;
    }
    YFormatHost& Plugin() { return *format; }

    /// The desktop's resource database on the root window asking for a DPI, or none (0).
    void SetXftDpi(int32_t dpi)
    {
        Display* display = x11.GetDisplay();
        const ::Window root = DefaultRootWindow(display);
        const Atom resources = XInternAtom(display, "RESOURCE_MANAGER", False);
        const std::string database = "Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n";
        if (dpi > 0)
            XChangeProperty(display, root, resources, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(database.data()), static_cast<int>(database.size()));
        else
            XDeleteProperty(display, root, resources);
        XSync(display, False);
    }
    /// The server's monitors: these (the first the primary one, its density the user's), or the
    /// server's own monitor of its output again (none given).
    void SetMonitors(const std::vector<Monitor>& monitors)
    {
        Display* display = x11.GetDisplay();
        const ::Window root = DefaultRootWindow(display);
        int count = 0;
        XRRMonitorInfo* old = XRRGetMonitors(display, root, False, &count);
        for (int i = 0; i < count; ++i)
        {
            char* name = XGetAtomName(display, old[i].name);
            if (name != nullptr && std::string(name).rfind("BRV-SIZE-", 0) == 0)
                XRRDeleteMonitor(display, root, old[i].name);
            if (name != nullptr)
                XFree(name);
        }
        XRRFreeMonitors(old);
        XRRScreenResources* resources = XRRGetScreenResources(display, root);
        ASSERT_NE(resources, nullptr);
        for (std::size_t i = 0; i < monitors.size(); ++i)
        {
            const Monitor& m = monitors[i];
            XRRMonitorInfo* monitor = XRRAllocateMonitor(display, i == 0 ? 1 : 0);
            if (i == 0)
                *monitor->outputs = resources->outputs[0];
            monitor->name = XInternAtom(display, ("BRV-SIZE-" + std::to_string(i)).c_str(), False);
            monitor->primary = i == 0 ? True : False;
            monitor->x = m.x;
            monitor->y = 0;
            monitor->width = m.width;
            monitor->height = m.height;
            monitor->mwidth = static_cast<int>(std::lround(25.4 * m.width / m.dpi));
            monitor->mheight = static_cast<int>(std::lround(25.4 * m.height / m.dpi));
            XRRSetMonitor(display, root, monitor);
            XRRFreeMonitors(monitor);
        }
        XRRFreeScreenResources(resources);
        XSync(display, False);
    }

    /// Host loop turns for a while: whatever was still to come has come.
    void Settle(int32_t milliseconds = 300)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end)
        {
            XSync(x11.GetDisplay(), False);
            Plugin().Turn();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    /// Opens the editor in the host's window; its X window, and the size reported before.
    ::Window OpenEditor()
    {
        opened = Plugin().Open(x11.window);
        Settle();
        const std::vector<::Window> children = x11.Children();
        return children.size() == 1 ? children[0] : 0;
    }
    /// The editor's X window's size.
    YSize WindowSize(::Window child)
    {
        const XWindowAttributes a = x11.Attributes(child);
        return {a.width, a.height};
    }
    /// Waits until the editor's window has a size (two seconds at most), then checks that the
    /// plug-in reports it, asked for it last (when it asked for any since `asked` requests) and
    /// shows it; saves its picture.
    void ExpectSize(::Window child, YSize expected, int32_t asked, const std::string& name)
    {
        SCOPED_TRACE(name);
        YX11TestHost::Until([&] { Settle(20); }, [&] { return WindowSize(child) == expected; });
        Settle();
        EXPECT_EQ(WindowSize(child), expected) << "the editor's window";
        EXPECT_EQ(Plugin().ReportedSize(), expected) << "the size the plug-in reports";
        if (Plugin().SizeRequests() > asked)
        {
            EXPECT_EQ(Plugin().LastSizeRequest(), expected) << "the size asked of the host";
        }
        const YBitmap shot = Shoot(child);
        YX11TestHost::Save(shot, std::string("x11-size-") + Plugin().Name() + "-" + name);
        // The editor paints every row of its window that the screen shows.
        const YColor bare(static_cast<uint32_t>(0xFF000000u | kBare));
        for (int32_t y = 0; y < shot.GetHeight(); ++y)
        {
            int32_t count = 0;
            for (int32_t x = 0; x < shot.GetWidth(); ++x)
                count += shot.GetPixels()[y * shot.GetWidth() + x] == bare ? 1 : 0;
            ASSERT_LT(count, shot.GetWidth()) << "row " << y << " left bare";
        }
    }
    /// What the screen shows of the editor's window (the part of it on the screen).
    YBitmap Shoot(::Window child)
    {
        Display* display = x11.GetDisplay();
        int x = 0, y = 0;
        ::Window unused = 0;
        XTranslateCoordinates(display, child, DefaultRootWindow(display), 0, 0, &x, &y, &unused);
        const YSize size = WindowSize(child);
        const int32_t right = std::min(x + size.width, DisplayWidth(display, DefaultScreen(display)));
        const int32_t bottom = std::min(y + size.height, DisplayHeight(display, DefaultScreen(display)));
        if (right <= x || bottom <= y)
            return YBitmap(YSize{0, 0});
        const int32_t w = right - x, h = bottom - y;
        YBitmap out(YSize{w, h});
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (image == nullptr)
            return out;
        for (int32_t row = 0; row < h; ++row)
            for (int32_t col = 0; col < w; ++col)
                out.GetPixels()[row * w + col] =
                    YColor(0xFF000000u | static_cast<uint32_t>(XGetPixel(image, col, row) & 0xFFFFFFu));
        XDestroyImage(image);
        return out;
    }

    YX11TestHost x11;
    std::unique_ptr<YFormatHost> format;
    YSize opened{};
};

} // namespace

TEST_P(YX11EditorSizeTest, ADensityThatComesWhileTheEditorIsOpenKeepsTheAspectAndTheUsersSize)
{
    // One 1280 x 1024 monitor; the editor opens at 100 % at 96 dpi, then the desktop's density
    // goes to 192 and 288 (the editor would be 1600 x 640 and 2400 x 960: the screen holds it at
    // 1280 x 512) and back to 96, where the user's 800 x 320 holds again. Then the host makes it
    // 400 x 160 (the user's size from then on), which 192 and 288 double and triple; on a monitor
    // of 1000 x 700 the tripled size is held at 1000 x 400.
    Load();
    SetXftDpi(96);
    const ::Window child = OpenEditor();
    ASSERT_NE(child, 0u);
    ExpectSize(child, {800, 320}, 0, "96dpi");
    struct Step
    {
        int32_t dpi;
        YSize expected;
        const char* name;
    };
    for (const Step& step : {Step{192, {1280, 512}, "192dpi-capped"}, Step{288, {1280, 512}, "288dpi-capped"},
                             Step{96, {800, 320}, "96dpi-again"}})
    {
        const int32_t asked = Plugin().SizeRequests();
        SetXftDpi(step.dpi);
        ExpectSize(child, step.expected, asked, step.name);
    }

    Plugin().HostResize(child, 400, 160);
    ExpectSize(child, {400, 160}, Plugin().SizeRequests(), "96dpi-host-400");
    for (const Step& step : {Step{192, {800, 320}, "192dpi-user-400"}, Step{288, {1200, 480}, "288dpi-user-400"},
                             Step{96, {400, 160}, "96dpi-user-400"}})
    {
        const int32_t asked = Plugin().SizeRequests();
        SetXftDpi(step.dpi);
        ExpectSize(child, step.expected, asked, step.name);
    }
    SetMonitors({{0, 1000, 700, 96}});
    Settle();
    for (const Step& step : {Step{288, {1000, 400}, "288dpi-small-screen"}, Step{192, {800, 320}, "192dpi-small-screen"},
                             Step{96, {400, 160}, "96dpi-small-screen"}})
    {
        const int32_t asked = Plugin().SizeRequests();
        SetXftDpi(step.dpi);
        ExpectSize(child, step.expected, asked, step.name);
    }
}

TEST_P(YX11EditorSizeTest, TheSizeReportedBeforeTheEditorOpensIsTheSizeItOpensAt)
{
    // Before the editor opens the host reads its size (VST2's rectangle, VST3's view size) and
    // sizes its window once: it is the size the editor opens at on that screen, at that density.
    struct Case
    {
        int32_t dpi;
        std::vector<Monitor> monitors;
        YSize expected;
        const char* name;
    };
    const std::vector<Case> cases = {
        {96, {}, {800, 320}, "before-96dpi"},
        {192, {}, {1280, 512}, "before-192dpi"},
        {288, {}, {1280, 512}, "before-288dpi"},
        {192, {{0, 1000, 700, 192}}, {1000, 400}, "before-192dpi-small-screen"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetXftDpi(c.dpi);
        SetMonitors(c.monitors);
        Load();
        const ::Window child = OpenEditor();
        ASSERT_NE(child, 0u);
        EXPECT_EQ(opened, c.expected) << "the size reported before the editor opened";
        ExpectSize(child, c.expected, 0, c.name);
        Plugin().Close();
        format.reset();
        Settle(0);
    }
}

TEST_P(YX11EditorSizeTest, MovedOntoADenserLargerMonitorTheEditorIsSizedForIt)
{
    // A 480-wide monitor at 96 dpi on the left and an 800-wide one at 192 on its right. The user's
    // size is 400 x 160 (the host made it so); moved right, the editor doubles to 800 x 320, which
    // that monitor holds (not the left one's 480); moved back, it is 400 x 160 again.
    SetXftDpi(96);
    SetMonitors({{0, 480, 1024, 96}, {480, 800, 1024, 192}});
    Load();
    const ::Window child = OpenEditor();
    ASSERT_NE(child, 0u);
    Plugin().HostResize(child, 400, 160);
    ExpectSize(child, {400, 160}, Plugin().SizeRequests(), "left-monitor");
    const auto moveHost = [&](int32_t x) {
        XMoveWindow(x11.GetDisplay(), x11.window, x, 0);
        XSync(x11.GetDisplay(), False);
    };
    int32_t asked = Plugin().SizeRequests();
    moveHost(480);
    ExpectSize(child, {800, 320}, asked, "right-monitor");
    asked = Plugin().SizeRequests();
    moveHost(0);
    ExpectSize(child, {400, 160}, asked, "left-monitor-again");
}

INSTANTIATE_TEST_SUITE_P(Formats, YX11EditorSizeTest, testing::Values("VST3", "VST2"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

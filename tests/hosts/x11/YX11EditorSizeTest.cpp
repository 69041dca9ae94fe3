#include "tests/hosts/x11/detail/YX11FormatHosts.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"

#include <gtest/gtest.h>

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

class YX11EditorSizeTest : public YX11LibraryBench
{
public:
    void SetUp() override
    {
        SetUpBench(0, 0, 1280, 1024, false);
        if (IsSkipped() || HasFatalFailure())
            return;
        // Behind the editor the host's window shows a colour the editor never paints.
        XSetWindowBackground(x11.GetDisplay(), x11.window, kBare);
        XClearWindow(x11.GetDisplay(), x11.window);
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
        const YBitmap shot = x11.ScreenPart(child);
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
    x11.SetXftDpi(96);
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
        x11.SetXftDpi(step.dpi);
        ExpectSize(child, step.expected, asked, step.name);
    }

    Plugin().HostResize(child, 400, 160);
    ExpectSize(child, {400, 160}, Plugin().SizeRequests(), "96dpi-host-400");
    for (const Step& step : {Step{192, {800, 320}, "192dpi-user-400"}, Step{288, {1200, 480}, "288dpi-user-400"},
                             Step{96, {400, 160}, "96dpi-user-400"}})
    {
        const int32_t asked = Plugin().SizeRequests();
        x11.SetXftDpi(step.dpi);
        ExpectSize(child, step.expected, asked, step.name);
    }
    SetMonitors({{0, 1000, 700, 96}});
    Settle();
    for (const Step& step : {Step{288, {1000, 400}, "288dpi-small-screen"}, Step{192, {800, 320}, "192dpi-small-screen"},
                             Step{96, {400, 160}, "96dpi-small-screen"}})
    {
        const int32_t asked = Plugin().SizeRequests();
        x11.SetXftDpi(step.dpi);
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
        std::vector<YX11TestHost::Monitor> monitors;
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
        x11.SetXftDpi(c.dpi);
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
    x11.SetXftDpi(96);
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

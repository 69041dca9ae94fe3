#include "gui/windows/YGPUSettings.h"
#include "platform/vst2/YVst2Abi.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/editor/YProductEditorTestBench.h"
#include "tests/hosts/x11/detail/YX11FormatHosts.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The built VST3 bundle and VST2 library in a host of our own, loaded through their exported
// entry points and their editors embedded in the host's X window as Linux hosts embed them: VST3
// through the view (the frame lends its run loop: the connection's descriptor and a timer), VST2
// through effEditOpen with the window id and effEditIdle from the host's loop. What the host sees
// (its window's child, the screen's pixels, the edits and size requests it is sent) is checked
// against the same editor made in this program and painted headless.

namespace
{

using namespace YVst3;
using namespace YX11FormatHosts;

/// "Squash"'s host parameter (both formats number the published parameters alike).
constexpr int32_t kSquash = 8;

/// Gesture calls with runs of "perform" folded into one: begin, perform, end.
std::vector<std::string> Folded(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (out.empty() || out.back() != call)
            out.push_back(call);
    return out;
}

class YX11PluginLibraryTest : public YX11LibraryBench
{
public:
    void SetUp() override
    {
        SetUpBench(40, 30, 1200, 700);
        if (IsSkipped() || HasFatalFailure())
            return;
        // The headless twin: the product made in this program, its view attached to a headless
        // host window.
        MakeVst3();
        ASSERT_NE(host, nullptr);
        twinView = OpenView();
        ASSERT_NE(twinView, nullptr);
    }
    void TearDown() override
    {
        if (twinView != nullptr)
            CloseView(twinView);
        YX11LibraryBench::TearDown();
    }

    /// What the screen shows of the editor's window.
    YBitmap Shoot(::Window child)
    {
        Settle();
        const XWindowAttributes a = x11.Attributes(child);
        return x11.Screenshot(a.x, a.y, a.width, a.height);
    }
    /// The twin in the loaded plug-in's state and size, painted headless.
    const YBitmap& Twin(int32_t width, int32_t height)
    {
        const std::string state = Plugin().State();
        YVst3Host::Stream stream;
        stream.data.assign(state.begin(), state.end());
        EXPECT_EQ(host->component->setState(&stream), kResultOk);
        ViewRect size{0, 0, width, height};
        twinView->onSize(&size);
        return Paint();
    }
    /// The host's picture of the editor and the twin's, saved as PNGs, and their differing pixels.
    int32_t ShotAgainstTwin(::Window child, const std::string& name)
    {
        const YBitmap shot = Shoot(child);
        const YBitmap& twin = Twin(shot.GetWidth(), shot.GetHeight());
        const std::string prefix = std::string("x11-") + Plugin().Name() + "-";
        YX11TestHost::Save(shot, prefix + name);
        YX11TestHost::Save(twin, prefix + name + "-headless");
        return YX11TestHost::Differences(shot, twin);
    }
    /// The editor window's point of a design-image point (the design image is shown at half its
    /// pixels at 100 %), for a window of a width.
    static int32_t Scaled(int32_t design, int32_t windowWidth) { return design * windowWidth / 1600; }

    IPlugView* twinView = nullptr;
};

} // namespace

TEST_P(YX11PluginLibraryTest, TheEditorIsTheHostWindowsChildShowingTheHeadlessPictureAndADragReachesTheHost)
{
    const ::Window child = OpenEditor();
    ASSERT_NE(child, 0u) << "one child of the host's window";
    ASSERT_GT(opened.width, 0);
    const XWindowAttributes a = x11.Attributes(child);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, opened.width) << "the size the plug-in reported";
    EXPECT_EQ(a.height, opened.height);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(x11.Property(child, "_XEMBED_INFO"), (std::vector<long>{0, 1}));
    EXPECT_EQ(YX11TestHost::Differences(Shoot(child), Shoot(child)), 0) << "the picture has settled";
    const YBitmap before = Shoot(child);
    EXPECT_EQ(ShotAgainstTwin(child, "open"), 0);

    // A drag up on "Squash" as a hand moves it: the knob holds the pointer and takes each move.
    const int32_t x = Scaled(kSquashX, a.width), y = Scaled(kSquashY, a.width);
    x11.MoveTo(x, y);
    Settle(50);
    x11.Button(1, true);
    Settle(50);
    for (int32_t i = 0; i < 8; ++i)
    {
        x11.MoveBy(0, -5);
        Settle(40);
    }
    x11.Button(1, false);
    Settle();
    EXPECT_EQ(Folded(Plugin().Edits(kSquash)), (std::vector<std::string>{"begin", "perform", "end"}))
        << "the host hears the edit with its gesture";
    Plugin().ExpectInputThroughTheLoop();
    const YBitmap after = Shoot(child);
    const int32_t side = Scaled(120, a.width);
    const int32_t left = Scaled(kSquashX, a.width) - side / 2, top = Scaled(kSquashY, a.width) - side / 2;
    EXPECT_GT(YX11TestHost::Differences(YX11TestHost::Part(before, left, top, left + side, top + side),
                                        YX11TestHost::Part(after, left, top, left + side, top + side)),
              0)
        << "the knob shows another frame";
    EXPECT_EQ(ShotAgainstTwin(child, "dragged"), 0);
}

TEST_P(YX11PluginLibraryTest, HostAndEditorResizesSettleWithoutAnEcho)
{
    const ::Window child = OpenEditor();
    ASSERT_NE(child, 0u);
    x11.Watch(child);

    // The host makes the editor 1000 x 400: the editor takes it and asks nothing back.
    Plugin().HostResize(child, 1000, 400);
    ASSERT_TRUE(YX11TestHost::Until([&] { Settle(10); }, [&] { return x11.Attributes(child).width == 1000; }));
    Settle();
    EXPECT_EQ(x11.TakeConfigures(child), 1) << "one change of the window";
    EXPECT_EQ(Plugin().SizeRequests(), 0) << "no request answers the host's own resize";
    EXPECT_EQ(x11.Attributes(child).height, 400);
    EXPECT_EQ(ShotAgainstTwin(child, "host-resized"), 0);

    // The user drags the editor's corner 200 pixels right: one request, one change, no echo.
    x11.MoveTo(997, 397);
    Settle(50);
    x11.Button(1, true);
    Settle(50);
    x11.MoveTo(1197, 437);
    ASSERT_TRUE(YX11TestHost::Until([&] { Settle(10); }, [&] { return x11.Attributes(child).width == 1200; }));
    x11.Button(1, false);
    Settle();
    EXPECT_EQ(Plugin().SizeRequests(), 1) << "the one size the drag asked for";
    EXPECT_EQ(x11.TakeConfigures(child), 1);
    Settle();
    EXPECT_EQ(x11.TakeConfigures(child), 0) << "nothing answers the editor's own resize";
    EXPECT_EQ(x11.Attributes(child).height, 480) << "the design image's proportions";
    EXPECT_EQ(ShotAgainstTwin(child, "resized"), 0);
}

TEST_P(YX11PluginLibraryTest, TheEditorsWindowIsTheSizeThePluginReportsAndPaintedOnEveryRow)
{
    // Behind the editor the host's window shows a colour the editor never paints: a row of the
    // editor's window that shows only it is a row the editor left bare. The window is the size
    // the plug-in reported before it opened and reports now (VST2's rectangle, VST3's view size).
    constexpr unsigned long kBare = 0xFF00FF;
    XSetWindowBackground(x11.GetDisplay(), x11.window, kBare);
    XClearWindow(x11.GetDisplay(), x11.window);
    const ::Window child = OpenEditor();
    ASSERT_NE(child, 0u);
    ASSERT_GT(opened.height, 0);
    const XWindowAttributes a = x11.Attributes(child);
    EXPECT_EQ(a.width, opened.width);
    EXPECT_EQ(a.height, opened.height);
    const YSize reported = Plugin().ReportedSize();
    EXPECT_EQ(reported.width, a.width) << "what the plug-in reports is what it has";
    EXPECT_EQ(reported.height, a.height);
    const YBitmap shot = Shoot(child);
    YX11TestHost::Save(shot, std::string("x11-") + Plugin().Name() + "-every-row");
    const YColor bare(static_cast<uint32_t>(0xFF000000u | kBare));
    for (int32_t row = 0; row < shot.GetHeight(); ++row)
    {
        int32_t count = 0;
        for (int32_t column = 0; column < shot.GetWidth(); ++column)
            count += shot.GetPixels()[row * shot.GetWidth() + column] == bare ? 1 : 0;
        EXPECT_LT(count, shot.GetWidth()) << "row " << row << " of " << shot.GetHeight() << " left bare";
    }
}

TEST_P(YX11PluginLibraryTest, ClosingLeavesNoChildAndASecondOpenWorks)
{
    ASSERT_NE(OpenEditor(), 0u);
    Plugin().Close();
    Settle();
    EXPECT_TRUE(x11.Children().empty()) << "the editor's window went with it";

    const ::Window again = OpenEditor();
    ASSERT_NE(again, 0u);
    EXPECT_EQ(x11.Attributes(again).width, opened.width);
    EXPECT_EQ(ShotAgainstTwin(again, "reopened"), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, YX11PluginLibraryTest, testing::Values("VST3", "VST2"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

#include "tests/hosts/x11/detail/YX11FormatHosts.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"
#include "tests/hosts/x11/detail/YX11User.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The product's dialogs (the value window of a knob, the error window of a refused text) as a user
// meets them on the screen, through the built libraries: their captions are drawn at the density
// of the monitor they show on, and a window manager draws no title bar of its own around them.

extern char** environ;

namespace
{

using namespace YX11FormatHosts;

/// What the user saw of one dialog.
struct Seen
{
    YSize size;
    /// The width of its title in the caption band (`TitleWidth`).
    int32_t captionText = 0;
    /// The window's _MOTIF_WM_HINTS (flags, functions, decorations, ...).
    std::vector<long> motifHints;
    /// The frame a window manager drew around it (left, right, top, bottom; none without one).
    std::vector<long> frameExtents;
};

/// The width of a dialog's title in its picture: in the caption band (the rows down to
/// `bandHeight`), from the first column with a pixel far from the band's colour (its colour at the
/// band's middle left) to the last one before a gap of a third of the band (between the title and
/// the close button).
int32_t TitleWidth(const YBitmap& picture, int32_t bandHeight)
{
    const int32_t w = picture.GetWidth();
    const int32_t h = std::min(bandHeight, picture.GetHeight());
    if (w < 8 || h < 4)
        return 0;
    const uint32_t band = picture.GetPixels()[(h / 2) * w + 2].Value() & 0xFFFFFFu;
    const auto text = [&](int32_t x) {
        for (int32_t y = 2; y < h - 2; ++y)
        {
            const uint32_t v = picture.GetPixels()[y * w + x].Value() & 0xFFFFFFu;
            int32_t distance = 0;
            for (int shift : {0, 8, 16})
                distance = std::max(distance, std::abs(static_cast<int32_t>((v >> shift) & 0xFF) -
                                                       static_cast<int32_t>((band >> shift) & 0xFF)));
            if (distance > 64)
                return true;
        }
        return false;
    };
    int32_t first = -1, last = -1;
    for (int32_t x = 2; x < w; ++x)
    {
        if (!text(x))
            continue;
        if (first >= 0 && x - last > h / 3)
            break;
        first = first < 0 ? x : first;
        last = x;
    }
    return first < 0 ? 0 : last - first + 1;
}

class YX11DialogCaptionTest : public YX11LibraryBench
{
public:
    void SetUp() override
    {
        SetUpBench(0, 0, 1280, 1024);
        if (IsSkipped() || HasFatalFailure())
            return;
        XSetInputFocus(x11.GetDisplay(), PointerRoot, RevertToPointerRoot, CurrentTime);
    }
    void TearDown() override
    {
        StopWindowManager();
        YX11LibraryBench::TearDown();
    }

    /// A 480-wide monitor at 96 dpi on the left and an 800-wide one at 192 on its right.
    void SetTwoMonitors() { SetMonitors({{0, 480, 1024, 96}, {480, 800, 1024, 192}}); }

    /// Starts openbox on the server (it takes the screen's windows over); false when it is not
    /// installed.
    bool StartWindowManager()
    {
        const char* argv[] = {"openbox", nullptr};
        if (posix_spawnp(&m_windowManager, "openbox", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        {
            m_windowManager = 0;
            return false;
        }
        // It owns the screen once it says so on the root window.
        Display* display = x11.GetDisplay();
        return YX11TestHost::Until([] { YX11User::Sleep(20); }, [&] {
            return !x11.Property(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK").empty();
        });
    }
    void StopWindowManager()
    {
        if (m_windowManager <= 0)
            return;
        kill(m_windowManager, SIGTERM);
        int status = 0;
        waitpid(m_windowManager, &status, 0);
        m_windowManager = 0;
        if (x11.HasDisplay())
        {
            XDeleteProperty(x11.GetDisplay(), DefaultRootWindow(x11.GetDisplay()),
                            XInternAtom(x11.GetDisplay(), "_NET_SUPPORTING_WM_CHECK", False));
            XSync(x11.GetDisplay(), False);
        }
    }

    /// The host's loop turns (the editor's modal loops run inside it) until the user is done,
    /// for a minute at most.
    void TurnUntil(const std::atomic<bool>& done)
    {
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (!done && Clock::now() < end)
            Settle(20);
    }

    /// A shown window of ours that a window manager may hold in a frame of its own: a child of the
    /// root, or of one of the root's children, that says what it is; 0 when none came in twenty
    /// seconds.
    static ::Window WaitForDialog(YX11User& u, ::Window other)
    {
        for (int32_t i = 0; i < YX11User::kWaitSteps; ++i)
        {
            for (const ::Window w : Descendants(u.GetDisplay(), DefaultRootWindow(u.GetDisplay()), 2))
                if (w != other && u.Attributes(w).map_state == IsViewable && u.Attributes(w).override_redirect == 0 &&
                    !u.Property(w, "_NET_WM_WINDOW_TYPE").empty())
                    return w;
            YX11User::Sleep(5);
        }
        return 0;
    }
    static std::vector<::Window> Descendants(Display* display, ::Window w, int32_t depth)
    {
        std::vector<::Window> out;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, w, &root, &parent, &children, &count) != 0)
            for (unsigned int i = 0; i < count; ++i)
            {
                out.push_back(children[i]);
                if (depth > 1)
                    for (const ::Window d : Descendants(display, children[i], depth - 1))
                        out.push_back(d);
            }
        if (children != nullptr)
            XFree(children);
        return out;
    }
    /// What the user sees of a dialog, its picture saved under a name.
    static Seen Look(YX11User& u, ::Window dialog, int32_t bandHeight, const std::string& name)
    {
        Seen seen;
        const XWindowAttributes a = u.Attributes(dialog);
        seen.size = {a.width, a.height};
        const YBitmap picture = u.Screenshot(dialog);
        YX11TestHost::Save(picture, name);
        seen.captionText = TitleWidth(picture, bandHeight);
        seen.motifHints = u.Property(dialog, "_MOTIF_WM_HINTS");
        seen.frameExtents = u.Property(dialog, "_NET_FRAME_EXTENTS");
        return seen;
    }

    /// The user's double click on "Squash" opens its value window, which Escape closes; a right
    /// click on the editor's top bar opens the settings menu, whose "Paste settings" with nothing
    /// of ours on the clipboard opens an error window. What the user saw of both (pictures saved
    /// with the suffix given).
    std::pair<Seen, Seen> ValueAndErrorWindows(int32_t editorWidth, int32_t bandHeight, const std::string& suffix)
    {
        Seen value, error;
        std::atomic<bool> done{false}, shown{false};
        YX11User user;
        user.Start([&](YX11User& u) {
            const ::Window valueWindow = WaitForDialog(u, 0);
            if (valueWindow != 0)
            {
                shown = true;
                YX11User::Sleep(400);
                value = Look(u, valueWindow, bandHeight, "x11-" + std::string(GetParam()) + "-value-window-" + suffix);
                int x = 0, y = 0;
                u.RootPlace(valueWindow, x, y);
                const XWindowAttributes a = u.Attributes(valueWindow);
                u.Click(x + 3 * a.width / 4, y + a.height - 8 * a.height / 217); // "Cancel"
                u.WaitUntilHidden(valueWindow);
            }
            done = true;
        });
        x11.MoveTo(kSquashX * editorWidth / 1600, kSquashY * editorWidth / 1600);
        Settle(100);
        // A loaded machine may part the two clicks by more than a double click's interval: the
        // user double-clicks again while no window has come.
        for (int32_t attempt = 0; attempt < 4 && !shown && !done; ++attempt)
        {
            for (int32_t click = 0; click < 2; ++click)
            {
                x11.Button(1, true);
                x11.Button(1, false);
            }
            const auto end = Clock::now() + std::chrono::seconds(4);
            while (!shown && !done && Clock::now() < end)
                Settle(20);
        }
        TurnUntil(done);
        user.Join();
        Settle();
        done = false;
        YX11User menuUser;
        menuUser.Start([&](YX11User& u) {
            const ::Window menu = u.WaitForTopLevel(true);
            if (menu != 0)
            {
                YX11User::Sleep(400);
                int x = 0, y = 0;
                u.RootPlace(menu, x, y);
                const XWindowAttributes m = u.Attributes(menu);
                // "Paste settings", the eleventh row, at 244 of the menu's 512 rows at 96 dpi.
                u.Click(x + m.width / 3, y + m.height * 244 / 512);
                const ::Window errorWindow = WaitForDialog(u, 0);
                if (errorWindow != 0)
                {
                    YX11User::Sleep(400);
                    error = Look(u, errorWindow, bandHeight, "x11-" + std::string(GetParam()) + "-error-window-" + suffix);
                    // Its one button along its foot.
                    const XWindowAttributes e = u.Attributes(errorWindow);
                    u.RootPlace(errorWindow, x, y);
                    u.Click(x + e.width / 2, y + e.height * 6 / 7);
                    u.WaitUntilHidden(errorWindow);
                }
            }
            done = true;
        });
        x11.MoveTo(340 * editorWidth / 1600, 20 * editorWidth / 1600);
        Settle(100);
        x11.Button(3, true);
        x11.Button(3, false);
        TurnUntil(done);
        menuUser.Join();
        Settle();
        return {value, error};
    }

    pid_t m_windowManager = 0;
};

} // namespace

TEST_P(YX11DialogCaptionTest, DialogCaptionsAreDrawnAtTheDensityOfTheMonitorTheyShowOn)
{
    // The user's size is 400 x 160 (the host made it so): on the left monitor at 96 dpi, then on
    // the right one, twice as dense, at 800 x 320. The value window and the error window show
    // their titles whole there: twice as wide as at 96 dpi.
    SetTwoMonitors();
    const ::Window child = OpenEditor();
    ASSERT_NE(child, 0u);
    Plugin().HostResize(child, 400, 160);
    ASSERT_TRUE(YX11TestHost::Until([&] { Settle(20); }, [&] { return x11.Attributes(child).width == 400; }));
    Settle();
    const auto [value96, error96] = ValueAndErrorWindows(400, 24, "96dpi");
    ASSERT_GT(value96.captionText, 0) << "no value window at 96 dpi";
    ASSERT_GT(error96.captionText, 0) << "no error window at 96 dpi";

    XMoveWindow(x11.GetDisplay(), x11.window, 480, 0);
    XSync(x11.GetDisplay(), False);
    ASSERT_TRUE(YX11TestHost::Until([&] { Settle(20); }, [&] { return x11.Attributes(child).width == 800; }))
        << x11.Attributes(child).width << " pixels wide on the right monitor";
    Settle();
    const auto [value192, error192] = ValueAndErrorWindows(800, 48, "192dpi");
    EXPECT_NEAR(value192.captionText, 2 * value96.captionText, value96.captionText / 5)
        << "the value window's title, " << value96.captionText << " pixels wide at 96 dpi";
    EXPECT_NEAR(error192.captionText, 2 * error96.captionText, error96.captionText / 5)
        << "the error window's title, " << error96.captionText << " pixels wide at 96 dpi";
    // Each draws its own caption: the window manager is asked for no decoration of its own.
    for (const Seen* seen : {&value96, &error96, &value192, &error192})
    {
        ASSERT_GE(seen->motifHints.size(), 3u) << "no _MOTIF_WM_HINTS";
        EXPECT_NE(seen->motifHints[0] & 2, 0) << "the decorations field counts";
        EXPECT_EQ(seen->motifHints[2], 0) << "no decoration";
    }
}

TEST_P(YX11DialogCaptionTest, UnderAWindowManagerADialogShowsOneTitleBar)
{
    // Under openbox the value window and the error window are managed without a frame of the
    // manager's: their frame extents are 0 on every side, and their own caption is the only one.
    if (!StartWindowManager())
    {
        ASSERT_FALSE(YX11TestHost::DisplayRequired()) << "openbox is missing (scripts/packages.txt)";
        GTEST_SKIP() << "openbox is not installed";
    }
    const ::Window child = OpenEditor();
    ASSERT_NE(child, 0u);
    // The user clicks once the manager has framed and placed the host's window: on a busy machine
    // that comes after the editor is open.
    ASSERT_TRUE(YX11TestHost::Until([&] { Settle(20); }, [&] { return !x11.Property(x11.window, "_NET_FRAME_EXTENTS").empty(); }))
        << "the manager never framed the host's window";
    // ... and has placed it: its place on the screen holds across a tenth of a second.
    const auto place = [&] {
        int x = 0, y = 0;
        ::Window unused = 0;
        XTranslateCoordinates(x11.GetDisplay(), x11.window, DefaultRootWindow(x11.GetDisplay()), 0, 0, &x, &y, &unused);
        return std::pair{x, y};
    };
    auto last = place();
    ASSERT_TRUE(YX11TestHost::Until([&] { Settle(100); }, [&] {
        const auto now = place();
        return std::exchange(last, now) == now;
    })) << "the manager never settled the host's window";
    Settle();
    const auto [value, error] = ValueAndErrorWindows(x11.Attributes(child).width, 24, "openbox");
    ASSERT_GT(value.captionText, 0) << "no value window";
    ASSERT_GT(error.captionText, 0) << "no error window";
    EXPECT_EQ(value.frameExtents, (std::vector<long>{0, 0, 0, 0})) << "the value window's frame";
    EXPECT_EQ(error.frameExtents, (std::vector<long>{0, 0, 0, 0})) << "the error window's frame";
}

INSTANTIATE_TEST_SUITE_P(Formats, YX11DialogCaptionTest, testing::Values("VST3", "VST2"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

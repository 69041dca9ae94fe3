#include "gui/controls/YControl.h"

#include "graphics/raster/YBitmap.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/windows/YWindows.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessTimers.h"
#include "runtime/files/YFile.h"
#include "tests/gui/detail/YTableStyle.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace
{

constexpr uint32_t kGuard = 0xFF123456;

/// A control that paints its whole area in its colour, and its background in another.
class FillControl : public YControl
{
public:
    FillControl(YControl* parent, uint32_t colour, uint32_t background = 0)
        : YControl(parent, YString("fill")), colour(colour), background(background)
    {
    }
    bool PaintBackground(YDrawer& drawer) override
    {
        if (background != 0)
        {
            YRect all{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
            drawer.FillRectangle(all, YColor(background), 12);
        }
        return true;
    }
    void Paint(YDrawer& drawer) override
    {
        ++paints;
        if (throws)
            throw std::runtime_error("paint failed");
        YRect all{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
        drawer.FillRectangle(all, YColor(colour), 12);
    }
    uint32_t colour;
    uint32_t background;
    int32_t paints = 0;
    bool throws = false;
};

/// Places a control at (x, y) of its parent with a size, as arranging does: its window position
/// and its visible rectangle clipped by the parent's.
void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height)
{
    control.SetFlag(YControlFlag::AutoSize, false); // placed by hand: a new layout keeps the size
    control.SetPosition(x, y);
    control.SetSize(width, height);
    const YControl* parent = control.GetParent();
    const int32_t wx = parent != nullptr ? parent->GetWindowX() + x : 0;
    const int32_t wy = parent != nullptr ? parent->GetWindowY() + y : 0;
    control.SetWindowPosition(wx, wy);
    YRect visible{0, 0, width - 1, height - 1};
    if (parent != nullptr)
    {
        const YRect p = parent->GetVisibleRect();
        const int32_t px = wx - parent->GetWindowX();
        const int32_t py = wy - parent->GetWindowY();
        visible = {std::max(0, p.left - px), std::max(0, p.top - py), std::min(width - 1, p.right - px),
                   std::min(height - 1, p.bottom - py)};
    }
    control.SetVisibleRect(visible);
}

uint32_t Pixel(const YBitmap& bitmap, int32_t x, int32_t y)
{
    return bitmap.GetPixels()[y * bitmap.GetWidth() + x].Value();
}

/// Where the pictures of these tests go for a person to look at.
YString PictureFolder()
{
    const char* const name = std::getenv("BRV_TEST_ARTEFACTS");
    const YString folder(name != nullptr ? name : "/tmp/brv-test-artefacts");
    YFile::CreatePath(folder);
    return folder;
}

/// A window of the test window system with the GUI timer pumped on the settable clock.
class PaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YMillisecondClock::SetTestTime(1000);
        windows = std::make_unique<YWindows>();
        YWindows::SetInstance(windows.get());
        system = new YTestWindowSystem;
        windows->SetWindowSystem(system);
    }
    void TearDown() override
    {
        root.reset();
        YWindows::SetInstance(nullptr);
        windows.reset();
        YMillisecondClock::UseSystemClock();
    }
    /// A window of width x height with the root painting grey.
    YTestWindowSystem::Window& MakeWindow(int32_t width, int32_t height, bool fullRepaint)
    {
        root = std::make_unique<FillControl>(nullptr, 0xFF808080);
        Place(*root, 0, 0, width, height);
        YTestWindowSystem::Window& window = system->Realize(*root, fullRepaint);
        windows->AddWindow(*root);
        return window;
    }
    /// One GUI tick through the timer, then the paint requests it caused.
    void Tick()
    {
        now += YWindows::GetTimerPeriod();
        YMillisecondClock::SetTestTime(now);
        YHeadlessTimers::Pump();
        system->Paint();
    }

    uint32_t now = 1000;
    std::unique_ptr<YWindows> windows;
    YTestWindowSystem* system = nullptr;
    std::unique_ptr<FillControl> root;
};

TEST_F(PaintTest, TheTickPaintsExactlyTheDirtyRectanglesIntoTheBackBuffer)
{
    MakeWindow(64, 48, false);
    auto* red = new FillControl(root.get(), 0xFFFF0000);
    Place(*red, 10, 8, 20, 16);
    auto* blue = new FillControl(root.get(), 0xFF0000FF);
    Place(*blue, 40, 30, 30, 30); // partly outside the window: clipped by the root
    root->Invalidate();
    Tick();
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 0, 0), 0xFF808080u);
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 10, 8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 63, 47), 0xFF0000FFu);

    // Guard: one mark repaints exactly its rectangle; every other pixel keeps what the buffer held.
    system->BackBuffer(*root).Fill(YColor(kGuard));
    red->InvalidateRect({2, 3, 9, 7}); // window (12, 11) to (19, 15)
    Tick();
    int32_t wrong = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            if (Pixel(system->BackBuffer(*root), x, y) != (x >= 12 && x <= 19 && y >= 11 && y <= 15 ? 0xFFFF0000u : kGuard))
                ++wrong;
    EXPECT_EQ(wrong, 0);

    // Two marks: each control keeps one bounding rectangle, so the root repaints the box around
    // both marks, and each child its share of it.
    system->BackBuffer(*root).Fill(YColor(kGuard));
    red->InvalidateRect({2, 3, 9, 7});      // window (12, 11) to (19, 15)
    blue->InvalidateRect({20, 10, 40, 40}); // clipped to window (60, 40) to (63, 47)
    Tick();
    system->BackBuffer(*root).SavePNG(YFile::JoinPath(PictureFolder(), YString("control-paint-partial.png")));
    int32_t changed = 0;
    for (int32_t y = 0; y < 48; ++y)
    {
        for (int32_t x = 0; x < 64; ++x)
        {
            const bool inBox = x >= 12 && y >= 11;
            const bool inRed = x >= 10 && x <= 29 && y >= 8 && y <= 23;
            const bool inBlue = x >= 40 && y >= 30;
            const uint32_t expected =
                !inBox ? kGuard : (inRed ? 0xFFFF0000u : (inBlue ? 0xFF0000FFu : 0xFF808080u));
            if (Pixel(system->BackBuffer(*root), x, y) != expected)
                ++changed;
        }
    }
    EXPECT_EQ(changed, 0);
    // The window system was told the bounding box of both, in its exclusive form.
    const YGdi::Rect last = system->invalidations.back();
    EXPECT_EQ(last.left, 12);
    EXPECT_EQ(last.top, 11);
    EXPECT_EQ(last.right, 64);
    EXPECT_EQ(last.bottom, 48);
}

TEST_F(PaintTest, AnotherThreadsInvalidationIsPaintedByTheNextTick)
{
    MakeWindow(32, 32, false);
    auto* red = new FillControl(root.get(), 0xFFFF0000);
    Place(*red, 4, 4, 8, 8);
    system->BackBuffer(*root).Fill(YColor(kGuard));
    std::thread worker([red] {
        for (int i = 0; i < 1000; ++i)
            red->InvalidateRect({1, 1, 2, 2});
    });
    worker.join();
    Tick();
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 6, 6), 0xFFFF0000u);
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 4, 4), kGuard);
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 7, 7), kGuard);
}

TEST_F(PaintTest, FullRepaintReachesTheLastRowAndColumn)
{
    YTestWindowSystem::Window& window = MakeWindow(40, 30, true);
    window.screen.Fill(YColor(kGuard));
    auto* red = new FillControl(root.get(), 0xFFFF0000);
    Place(*red, 30, 20, 10, 10);
    red->InvalidateRect({0, 0, 0, 0});
    Tick();
    ASSERT_FALSE(system->invalidations.empty());
    const YGdi::Rect whole = system->invalidations.back();
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.right, 40);
    EXPECT_EQ(whole.bottom, 30);
    window.screen.SavePNG(YFile::JoinPath(PictureFolder(), YString("control-paint-full.png")));
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_NE(Pixel(window.screen, x, 29), kGuard) << "column " << x << " of the last row";
    for (int32_t y = 0; y < 30; ++y)
        EXPECT_NE(Pixel(window.screen, 39, y), kGuard) << "row " << y << " of the last column";
    EXPECT_EQ(Pixel(window.screen, 39, 29), 0xFFFF0000u);
    EXPECT_EQ(Pixel(window.screen, 0, 0), 0xFF808080u);
}

TEST_F(PaintTest, HiddenZeroSizedAndUnshownControlsMarkNothing)
{
    MakeWindow(32, 32, false);
    auto* hidden = new FillControl(root.get(), 0xFFFF0000);
    Place(*hidden, 0, 0, 8, 8);
    hidden->SetVisible(false);
    hidden->Invalidate();
    auto* parent = new FillControl(root.get(), 0xFF00FF00);
    Place(*parent, 10, 10, 8, 8);
    auto* child = new FillControl(parent, 0xFF0000FF);
    Place(*child, 1, 1, 4, 4);
    parent->SetVisible(false);
    child->Invalidate(); // an ancestor is hidden
    auto* empty = new FillControl(root.get(), 0xFF00FFFF);
    Place(*empty, 20, 20, 0, 5);
    empty->Invalidate();
    FillControl unshown(nullptr, 0xFFFFFFFF);
    Place(unshown, 0, 0, 8, 8);
    unshown.Invalidate(); // its window has no system window
    auto* outside = new FillControl(root.get(), 0xFFFFFF00);
    Place(*outside, 24, 0, 4, 4);
    outside->InvalidateRect({10, 10, 12, 12}); // outside its visible rectangle
    // Hiding the two repaints the window where they were; nothing else is marked.
    Tick();
    system->invalidations.clear();
    system->paints = 0;
    hidden->Invalidate();
    child->Invalidate();
    empty->Invalidate();
    unshown.Invalidate();
    outside->InvalidateRect({10, 10, 12, 12});
    Tick();
    EXPECT_TRUE(system->invalidations.empty());
    EXPECT_EQ(system->paints, 0);
}

TEST_F(PaintTest, TheSameRectangleTwiceStopsAtThePaintTarget)
{
    MakeWindow(32, 32, false);
    auto* red = new FillControl(root.get(), 0xFFFF0000);
    Place(*red, 4, 4, 8, 8);
    EXPECT_TRUE(red->AddDirtyRect({1, 1, 3, 3}));
    EXPECT_FALSE(red->AddDirtyRect({1, 1, 3, 3}));
    EXPECT_FALSE(red->AddDirtyRect({2, 2, 2, 2}));
    EXPECT_FALSE(red->AddDirtyRect({0, 0, -1, -1}));
    EXPECT_EQ(red->GetPendingRect(), (YRect{1, 1, 3, 3}));
    EXPECT_EQ(root->GetPendingRect(), (YRect{5, 5, 7, 7}));
}

TEST_F(PaintTest, EmptyTypeIsSkippedCollapsedPaintsOnlyItsBackground)
{
    MakeWindow(32, 32, true);
    auto* empty = new FillControl(root.get(), 0xFFFF0000, 0xFF00FF00);
    empty->SetControlType(YControl::kTypeEmpty);
    Place(*empty, 0, 0, 16, 16);
    auto* inner = new FillControl(empty, 0xFF0000FF);
    Place(*inner, 2, 2, 4, 4);
    auto* collapsed = new FillControl(root.get(), 0xFFFF0000, 0xFFFFFF00);
    Place(*collapsed, 16, 16, 16, 16);
    collapsed->SetCollapsedSize(16, 16);
    collapsed->SetCollapsedState(true);
    root->Invalidate();
    Tick();
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 0, 0), 0xFF808080u); // the empty control paints nothing
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 3, 3), 0xFF0000FFu); // but its child does
    EXPECT_EQ(empty->paints, 0);
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 20, 20), 0xFFFFFF00u); // background only
    EXPECT_EQ(collapsed->paints, 0);
}

TEST_F(PaintTest, AFailingPaintStopsThePassAndTheNextRequestPaintsAgain)
{
    MakeWindow(32, 32, true);
    auto* first = new FillControl(root.get(), 0xFFFF0000);
    Place(*first, 0, 0, 8, 8);
    auto* second = new FillControl(root.get(), 0xFF0000FF);
    Place(*second, 8, 8, 8, 8);
    first->throws = true;
    root->Invalidate();
    Tick();
    EXPECT_EQ(first->paints, 1);
    EXPECT_EQ(second->paints, 0);
    first->throws = false;
    root->Invalidate();
    Tick();
    EXPECT_EQ(first->paints, 2);
    EXPECT_EQ(second->paints, 1);
}

TEST_F(PaintTest, AQueuedControlIsRepaintedByTheTickUnlessDestroyed)
{
    MakeWindow(32, 32, false);
    auto* kept = new FillControl(root.get(), 0xFFFF0000);
    Place(*kept, 0, 0, 8, 8);
    auto* gone = new FillControl(root.get(), 0xFF0000FF);
    Place(*gone, 8, 8, 8, 8);
    system->BackBuffer(*root).Fill(YColor(kGuard));
    windows->QueueRepaint(*kept);
    windows->QueueRepaint(*gone);
    windows->QueueRepaint(*kept); // once
    delete gone;
    Tick();
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 9, 9), kGuard); // nothing asked for the gone control's place
    EXPECT_FALSE(kept->HasFlag(YControlFlag::InRepaintQueue));
}

} // namespace

namespace
{

/// A style that paints every control's background in one colour, answers whether the content
/// follows, inverts the controls it is asked to and gives a text shadow.
class BackgroundStyle : public YTableStyle
{
public:
    BackgroundStyle() : YTableStyle(1.0) {}
    bool PaintControl(YControl*, YDrawer& drawer, uint8_t) override
    {
        YRect all{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
        drawer.FillRectangle(all, YColor(0xFF00FF00), 12);
        return contentFollows;
    }
    void UpdateControlInversion(YControl* control) override { control->SetInvertedColors(true); }
    uint8_t GetTextShadowAlpha(const YControl*) override { return 77; }
    bool contentFollows = true;
};

/// Records the text shadow and the inversion its paint call saw.
class ShadowProbe : public YControl
{
public:
    explicit ShadowProbe(YControl* parent) : YControl(parent, YString("probe")) {}
    void Paint(YDrawer& drawer) override
    {
        shadow = drawer.textShadow;
        inverted = HasInvertedColors();
        ++paints;
    }
    uint8_t shadow = 0;
    bool inverted = false;
    int32_t paints = 0;
};

} // namespace

TEST_F(PaintTest, TheWindowsStylePaintsTheBackgroundAndDecidesWhetherTheContentFollows)
{
    MakeWindow(32, 32, true);
    BackgroundStyle style;
    root->SetStyle(&style);
    auto* probe = new ShadowProbe(root.get());
    Place(*probe, 8, 8, 8, 8);
    root->Invalidate();
    Tick();
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 9, 9), 0xFF00FF00u); // the style's background
    EXPECT_EQ(probe->paints, 1);
    EXPECT_EQ(probe->shadow, 77);
    EXPECT_TRUE(probe->inverted);
    probe->SetFlag(YControlFlag::TextShadow, false);
    root->Invalidate();
    Tick();
    EXPECT_EQ(probe->shadow, 0);
    style.contentFollows = false;
    root->Invalidate();
    Tick();
    EXPECT_EQ(probe->paints, 2); // background only
    EXPECT_EQ(Pixel(system->BackBuffer(*root), 9, 9), 0xFF00FF00u);
    root->SetStyle(nullptr);
}

#include "gui/controls/YControl.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessTimers.h"
#include "platform/windows/YHeadlessWindows.h"
#include "tests/gui/detail/YTableStyle.h"

#include <gtest/gtest.h>

#include <memory>

// The road a window's painting takes on the native window system: a control invalidates itself,
// the GUI timer's tick (pumped on the settable clock) flushes the window's dirty rectangle to the
// native window, and its paint request runs the paint dispatch into the back buffer and copies
// the update region onto the window's surface.

namespace
{

using W = YHeadlessWindows;

constexpr uint32_t kGuard = 0x123456;

class Fill : public YControl
{
public:
    Fill(YControl* parent, uint32_t colour) : YControl(parent, YString("fill")), colour(colour) {}
    void Paint(YDrawer& drawer) override
    {
        YRect all{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
        drawer.FillRectangle(all, YColor(colour), 12);
    }
    uint32_t colour;
};

void Pump()
{
    W::MSG message;
    while (W::PeekMessageW(&message, nullptr, 0, 0, W::PM_REMOVE))
    {
        W::TranslateMessage(&message);
        W::DispatchMessageW(&message);
    }
}

class WindowPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        W::Reset();
        YMillisecondClock::SetTestTime(now);
        windows = std::make_unique<YWindows>();
        YWindows::SetInstance(windows.get());
        system = new YWin32WindowSystem;
        windows->SetWindowSystem(system);
        // Sized by hand: a new layout (a style change) keeps the sizes.
        root.SetFlag(YControlFlag::AutoSize, false);
        root.SetSize(120, 90);
        red = new Fill(&root, 0xFFFF0000);
        red->SetFlag(YControlFlag::AutoSize, false);
        red->SetPosition(10, 20);
        red->SetSize(30, 25);
        blue = new Fill(&root, 0xFF0000FF);
        blue->SetFlag(YControlFlag::AutoSize, false);
        blue->SetPosition(100, 70);
        blue->SetSize(40, 40); // beyond the window: clipped
        system->CreateSystemWindow(&root, YString("Window"), false, YPoint{0, 0}, YSize{120, 90}, false);
        system->ShowSystemWindow(&root);
        Pump();
        window = system->GetSystemHandle(&root);
    }
    void TearDown() override
    {
        system->DestroySystemWindow(&root);
        windows.reset();
        W::Reset();
        YMillisecondClock::UseSystemClock();
    }
    /// One GUI tick on the settable clock, then the window messages it caused.
    void Tick()
    {
        now += YWindows::GetTimerPeriod();
        YMillisecondClock::SetTestTime(now);
        YHeadlessTimers::Pump();
        Pump();
    }
    uint32_t& Surface(int32_t x, int32_t y) { return YGdi::WindowPixels(window)[y * 120 + x]; }
    void GuardSurface()
    {
        for (int32_t y = 0; y < 90; ++y)
            for (int32_t x = 0; x < 120; ++x)
                Surface(x, y) = kGuard;
    }
    YBitmap& BackBuffer() { return YWin32WindowSystem::FindWindowData(&root)->backBuffer; }

    uint32_t now = 50000;
    std::unique_ptr<YWindows> windows;
    YWin32WindowSystem* system = nullptr;
    Fill root{nullptr, 0xFF808080};
    Fill* red = nullptr;
    Fill* blue = nullptr;
    W::HWND window = nullptr;
};

} // namespace

TEST_F(WindowPaintTest, TheWindowRealizesAndItsFirstPaintShowsTheTree)
{
    EXPECT_TRUE(root.HasFlag(YControlFlag::Realized));
    EXPECT_TRUE(root.HasFlag(YControlFlag::HasSystemWindow));
    EXPECT_TRUE(windows->ContainsWindow(root));
    EXPECT_EQ(Surface(0, 0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(Surface(10, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Surface(39, 44) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Surface(40, 44) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(Surface(119, 89) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(WindowPaintTest, FullRepaintModeRepaintsTheWholeWindowWithItsLastRowAndColumn)
{
    root.SetPaintTarget(new YPaintTarget, true);
    GuardSurface();
    red->colour = 0xFF00FF00;
    red->InvalidateRect({0, 0, 0, 0});
    Tick();
    int32_t guarded = 0;
    for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 120; ++x)
            guarded += Surface(x, y) == kGuard;
    EXPECT_EQ(guarded, 0);
    for (int32_t x = 0; x < 120; ++x)
        EXPECT_NE(Surface(x, 89), kGuard) << "last row, column " << x;
    for (int32_t y = 0; y < 90; ++y)
        EXPECT_NE(Surface(119, y), kGuard) << "last column, row " << y;
    EXPECT_EQ(Surface(10, 20) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(WindowPaintTest, PartialModePaintsExactlyTheDirtyRectangle)
{
    root.SetPaintTarget(new YPaintTarget, false);
    BackBuffer().Fill(YColor(0xFF000000 | kGuard));
    GuardSurface();
    red->colour = 0xFF00FF00;
    red->InvalidateRect({5, 5, 14, 9}); // window (15, 25) to (24, 29)
    Tick();
    int32_t wrongBuffer = 0;
    int32_t wrongSurface = 0;
    for (int32_t y = 0; y < 90; ++y)
    {
        for (int32_t x = 0; x < 120; ++x)
        {
            const bool inside = x >= 15 && x <= 24 && y >= 25 && y <= 29;
            const uint32_t expected = inside ? 0x00FF00u : kGuard;
            wrongBuffer += (BackBuffer().GetPixels()[y * 120 + x].Value() & 0xFFFFFF) != expected;
            wrongSurface += (Surface(x, y) & 0xFFFFFF) != expected;
        }
    }
    EXPECT_EQ(wrongBuffer, 0);
    EXPECT_EQ(wrongSurface, 0);
    // A later tick with nothing dirty paints nothing.
    GuardSurface();
    Tick();
    EXPECT_EQ(Surface(15, 25), kGuard);
}

TEST_F(WindowPaintTest, ASoftwareWindowKeepsItsPictureAndRepaintsOnlyTheControlsMarkedDirty)
{
    // The first paint painted the whole tree into the back buffer; from then on only what a
    // control marks is painted again and copied to the window.
    BackBuffer().Fill(YColor(0xFF000000 | kGuard));
    GuardSurface();
    red->colour = 0xFF00FF00;
    red->Invalidate();
    Tick();
    int32_t wrongBuffer = 0;
    int32_t wrongSurface = 0;
    for (int32_t y = 0; y < 90; ++y)
    {
        for (int32_t x = 0; x < 120; ++x)
        {
            const bool inside = x >= 10 && x <= 39 && y >= 20 && y <= 44;
            const uint32_t expected = inside ? 0x00FF00u : kGuard;
            wrongBuffer += (BackBuffer().GetPixels()[y * 120 + x].Value() & 0xFFFFFF) != expected;
            wrongSurface += (Surface(x, y) & 0xFFFFFF) != expected;
        }
    }
    EXPECT_EQ(wrongBuffer, 0);
    EXPECT_EQ(wrongSurface, 0);
}

TEST_F(WindowPaintTest, AStyleUpdateLaysOutAndRepaintsEveryWindowWithThePumpHeld)
{
    EXPECT_TRUE(windows->IsAnyWindowVisible());
    YTableStyle style(1.0);
    root.SetStyle(&style);
    red->SetPosition(50, 40); // moved: the update lays the window out again
    GuardSurface();
    windows->UpdateStyle(style);
    EXPECT_EQ(YWindows::MessagePumpEnabled.load(), 1);
    Tick();
    // The style's window frame (6 by 4) puts the freely positioned child inside it.
    EXPECT_EQ(Surface(56, 44) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Surface(55, 44) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(Surface(10, 20) & 0xFFFFFF, 0x808080u);
    root.SetStyle(nullptr);
    system->HideSystemWindow(&root);
    EXPECT_FALSE(windows->IsAnyWindowVisible());
}

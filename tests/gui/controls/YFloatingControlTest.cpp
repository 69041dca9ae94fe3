#include "gui/controls/YFloatingControl.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/layouts/YStackLayout.h"
#include "platform/windows/YHeadlessTimers.h"
#include "runtime/files/YFile.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

// A control torn out of its window into a floating window of its own, dragged by the user, and
// docked back where it was: its place in the layout, its looks, and the window's place, both for
// the next float and in the window's state file for the next session.

namespace
{

using W = YHeadlessWindows;

constexpr uint32_t kBandColours[] = {0xFFC03020, 0xFF20A040, 0xFF2040C0, 0xFFC0A020, 0xFF8020A0};

/// A band of one colour with a minimal size, dragged anywhere (it draws no frame of its own).
class Band : public YControl
{
public:
    Band(YControl* parent, const char* name, uint32_t colour) : YControl(parent, YString(name)), colour(colour)
    {
        SetFlag(YControlFlag::OwnFrame, false);
    }
    void GetMinimalSize(int32_t& width, int32_t& height) override
    {
        width = 120;
        height = 40;
    }
    void Paint(YDrawer& drawer) override
    {
        YRect all{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
        drawer.FillRectangle(all, YColor(colour), 12);
    }
    uint32_t colour;
};

/// The main window: five bands stacked from top to bottom in one layout.
struct MainWindow
{
    MainWindow()
    {
        layout = new YStackLayout(window, YStackLayout::kVertical);
        for (int32_t i = 0; i < 5; ++i)
        {
            const std::string name = "Band" + std::to_string(i);
            bands.push_back(new Band(&window, name.c_str(), kBandColours[i]));
            layout->AddControl(*bands.back());
        }
    }
    YControl window{nullptr, YString("Main")};
    YStackLayout* layout = nullptr;
    std::vector<Band*> bands;
};

/// Where the pictures of these tests go for a person to look at (outside the scratch drive).
std::filesystem::path PictureFolder()
{
    const char* const name = std::getenv("BRV_TEST_ARTEFACTS");
    const std::filesystem::path folder(name != nullptr ? name : "/tmp/brv-test-artefacts");
    std::filesystem::create_directories(folder);
    return folder;
}

class YFloatingControlTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        desktop = std::make_unique<YHeadlessDesktop>();
    }
    void TearDown() override
    {
        desktop.reset();
        ScratchUserTest::TearDown();
    }
    /// One GUI tick on the settable clock: the dirty windows are painted onto their surfaces.
    void Tick()
    {
        now += YWindows::GetTimerPeriod();
        YMillisecondClock::SetTestTime(now);
        YHeadlessTimers::Pump();
        YHeadlessDesktop::Pump();
    }
    YRect SystemRect(const YControl& window) const
    {
        YRect r;
        desktop->ws->GetSystemWindowRect(r, &window);
        return r;
    }
    /// The band colours met from the top of the window's surface to its bottom, down column x
    /// (each colour once per run; pixels of no band are skipped).
    std::vector<uint32_t> ColoursDown(const YControl& window, int32_t x) const
    {
        const YRect r = SystemRect(window);
        const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
        const uint32_t* const pixels = YGdi::WindowPixels(desktop->Handle(window));
        std::vector<uint32_t> runs;
        for (int32_t y = 0; y < height; ++y)
        {
            const uint32_t c = pixels[y * width + x] | 0xFF000000u;
            for (uint32_t band : kBandColours)
                if (c == band && (runs.empty() || runs.back() != c))
                    runs.push_back(c);
        }
        return runs;
    }
    /// How many pixels of the window's surface are not the colour.
    int32_t CountOtherThan(const YControl& window, uint32_t colour) const
    {
        const YRect r = SystemRect(window);
        const int32_t count = (r.right - r.left + 1) * (r.bottom - r.top + 1);
        const uint32_t* const pixels = YGdi::WindowPixels(desktop->Handle(window));
        int32_t other = 0;
        for (int32_t i = 0; i < count; ++i)
            other += (pixels[i] | 0xFF000000u) != colour;
        return other;
    }
    void SaveSurface(const YControl& window, const char* file) const
    {
        const YRect r = SystemRect(window);
        const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
        const uint32_t* const pixels = YGdi::WindowPixels(desktop->Handle(window));
        YBitmap shot;
        shot.SetSize(YSize{width, height});
        for (int32_t i = 0; i < width * height; ++i)
            shot.GetPixels()[i] = YColor(pixels[i] | 0xFF000000u);
        // Written on the scratch drive, then copied out of it.
        shot.SavePNG(YString(file));
        std::filesystem::copy_file(Native("work") / file, PictureFolder() / file,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    uint32_t now = 3000000;
    std::unique_ptr<YHeadlessDesktop> desktop;
};

} // namespace

TEST_F(YFloatingControlTest, TheThirdOfFiveFloatsOutIsDraggedAndDocksBackThird)
{
    MainWindow main;
    YHeadlessDesktop::Open(main.window, 100, 100, 400, 300);
    Tick();
    const std::vector<uint32_t> allFive(std::begin(kBandColours), std::end(kBandColours));
    ASSERT_EQ(ColoursDown(main.window, 200), allFive);

    Band& third = *main.bands[2];
    YFloatingControl floating;
    floating.Float(third, &main.window, YString("Tools"));
    Tick();
    ASSERT_TRUE(floating.IsFloating());
    EXPECT_TRUE(third.IsRoot());
    EXPECT_TRUE(third.IsWindowVisible());
    EXPECT_EQ(third.GetCaptionText().ToStdU16(), u"Tools");
    EXPECT_EQ(third.GetOwnerWindow(), &main.window);
    EXPECT_TRUE(third.HasFlag(YControlFlag::HelpRoot));
    EXPECT_FALSE(third.HasFlag(YControlFlag::SaveSubControlState));
    EXPECT_EQ(main.layout->GetControlCount(), 4);
    // The main window closed up over the gap; the floating window shows the band alone.
    EXPECT_EQ(ColoursDown(main.window, 200),
              (std::vector<uint32_t>{kBandColours[0], kBandColours[1], kBandColours[3], kBandColours[4]}));
    EXPECT_EQ(CountOtherThan(third, kBandColours[2]), 0);
    SaveSurface(main.window, "floating-main-without-third.png");

    // The user drags the floating window 200 pixels right and 100 down by its inside.
    const YRect first = SystemRect(third);
    desktop->Mouse(third, W::WM_LBUTTONDOWN, 50, 20);
    desktop->Mouse(third, W::WM_MOUSEMOVE, 250, 120);
    desktop->Mouse(third, W::WM_LBUTTONUP, 50, 20);
    const YRect dragged{first.left + 200, first.top + 100, first.right + 200, first.bottom + 100};
    ASSERT_EQ(SystemRect(third), dragged);
    EXPECT_EQ(W::GetCapture(), nullptr);

    floating.Dock();
    Tick();
    EXPECT_FALSE(floating.IsFloating());
    EXPECT_EQ(third.GetParent(), &main.window);
    EXPECT_EQ(third.GetRoot(), &main.window);
    EXPECT_FALSE(third.HasFlag(YControlFlag::HasSystemWindow));
    EXPECT_FALSE(desktop->windows.ContainsWindow(third));
    EXPECT_EQ(main.window.GetOwnedWindowCount(), 0);
    EXPECT_EQ(third.GetControlType(), YControl::kTypeControl);
    EXPECT_EQ(third.GetCaptionType(), 0);
    EXPECT_TRUE(third.HasFlag(YControlFlag::TabStop));
    ASSERT_EQ(main.layout->GetControlCount(), 5);
    EXPECT_EQ(main.layout->GetControl(2), &third);
    EXPECT_EQ(third.GetPlacingLayout(), main.layout);
    EXPECT_EQ(ColoursDown(main.window, 200), allFive);
    // It takes its share of the height again, as before it floated (the window took its axes).
    EXPECT_TRUE(third.HasFlag(YControlFlag::ResizableY));
    EXPECT_EQ(third.GetHeight(), main.bands[0]->GetHeight());
    EXPECT_EQ(third.GetHeight(), main.bands[4]->GetHeight());
    SaveSurface(main.window, "floating-main-docked.png");
    ASSERT_TRUE(floating.HasWindowRect());
    EXPECT_EQ(floating.GetWindowRect(), dragged);

    // Floating it again opens the window where it was docked from.
    floating.Float(third, &main.window, YString());
    Tick();
    EXPECT_EQ(SystemRect(third), dragged);
    EXPECT_EQ(third.GetCaptionText().ToStdU16(), u"Tools");
    EXPECT_EQ(CountOtherThan(third, kBandColours[2]), 0);
    floating.Dock();
    EXPECT_EQ(main.layout->GetControl(2), &third);
}

TEST_F(YFloatingControlTest, TheFloatingWindowsStateFileReopensItWhereTheUserLeftItNextSession)
{
    YRect left;
    {
        MainWindow main;
        YHeadlessDesktop::Open(main.window, 100, 100, 400, 300);
        Band& band = *main.bands[1];
        YFloatingControl floating;
        floating.Float(band, &main.window, YString("Tools"));
        // Dragged onto the second monitor.
        const YRect first = SystemRect(band);
        desktop->Mouse(band, W::WM_LBUTTONDOWN, 10, 10);
        desktop->Mouse(band, W::WM_MOUSEMOVE, 10 + 2000, 10 + 50);
        desktop->Mouse(band, W::WM_LBUTTONUP, 10, 10);
        left = SystemRect(band);
        ASSERT_EQ(left, (YRect{first.left + 2000, first.top + 50, first.right + 2000, first.bottom + 50}));
        ASSERT_GE(left.left, 1920);
        floating.Dock();
        EXPECT_TRUE(YFile::Exists(band.GetWindowStateFileName()));
    }
    MainWindow main;
    YHeadlessDesktop::Open(main.window, 100, 100, 400, 300);
    YFloatingControl floating;
    floating.Float(*main.bands[1], &main.window, YString("Tools"));
    EXPECT_EQ(SystemRect(*main.bands[1]), left);
    EXPECT_TRUE(main.bands[1]->HasFlag(YControlFlag::PositionRestored));
    floating.Dock();
}

TEST_F(YFloatingControlTest, AClientControlDocksBackAsClientWithItsVisibilityAndTheFocusIsNotLeftBehind)
{
    YControl window(nullptr, YString("Editor"));
    auto* panel = new Band(&window, "Panel", kBandColours[4]);
    auto* field = new YControl(panel, YString("Field"));
    YHeadlessDesktop::Place(*field, 10, 10, 50, 20);
    window.SetClientControl(panel);
    YHeadlessDesktop::Open(window, 100, 100, 400, 300);
    field->SetFocus();
    ASSERT_EQ(window.GetFocusedControl(), field);
    panel->SetFlag(YControlFlag::Visible, false);

    YFloatingControl floating;
    floating.Float(*panel, nullptr, YString());
    EXPECT_EQ(window.GetClientControl(), nullptr);
    // The window forgot the focus inside the torn-out panel; the panel shows although it was hidden.
    EXPECT_NE(window.GetFocusedControl(), field);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(panel->GetOwnerWindow(), nullptr);
    EXPECT_EQ(field->GetRoot(), panel);

    floating.Dock();
    EXPECT_EQ(window.GetClientControl(), panel);
    EXPECT_TRUE(panel->HasFlag(YControlFlag::PlacedByParent));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(field->GetRoot(), &window);
    // Docking again, or floating a control without a parent, changes nothing.
    floating.Dock();
    floating.Float(window, nullptr, YString());
    EXPECT_FALSE(floating.IsFloating());
    EXPECT_EQ(window.GetClientControl(), panel);
}

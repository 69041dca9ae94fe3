#include "gui/standard/YZoomScrollBar.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YScrollBar.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The zoom bar in a painted window: its buttons clicked zoom about the centre down to the
// minimal length and back, the lock stops them, the scroll bar follows the visible part in units
// of 2^30 and moves it back, and the window state restores it (stored numbers that are no
// lengths or no range keep the current ones).

namespace
{

using Z = YZoomScrollBar;

class YZoomScrollBarTest : public ::testing::Test
{
protected:
    /// The default layout gap of 1 between the buttons.
    YZoomScrollBarTest()
    {
        w.style.SetMetric(4, 1);
        zoom = new Z(&w.window, YString("zoom"), 1, 0.0, 1.0, Z::kAllParts, 0.1);
        zoom->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*zoom, 10, 10, 300, 20);
        w.Open(320, 40);
    }
    /// Clicks a button where it lies in the window.
    void Click(YButton* button)
    {
        w.Wait(1000);
        w.Click(button->GetWindowX() + button->GetWidth() / 2, button->GetWindowY() + button->GetHeight() / 2);
        YHeadlessDesktop::Pump();
    }
    /// The scroll page and position that the visible part gives.
    static int32_t Page(double length, double range) { return int32_t(std::floor(length * Z::kUnits / range + 0.5)); }
    static int32_t Position(double start, double minimum, double range)
    {
        return int32_t((start - minimum) * Z::kUnits / range);
    }

    YStandardWindow w;
    YEventCounter changes;
    Z* zoom = nullptr;
};

} // namespace

TEST_F(YZoomScrollBarTest, ThePlusButtonZoomsAboutTheCentreDownToTheMinimalLength)
{
    // At full view only zooming in is possible.
    EXPECT_TRUE(zoom->GetZoomInButton()->IsEnabled());
    EXPECT_FALSE(zoom->GetZoomOutButton()->IsEnabled());
    EXPECT_FALSE(zoom->GetZoomDefaultButton()->IsEnabled());
    // The whole axis is a page of 2^30 - 1 units, which leaves the bar enabled but with nowhere to go.
    EXPECT_EQ(zoom->GetScrollBar()->GetPage(), Z::kUnits);
    EXPECT_EQ(zoom->GetScrollBar()->GetPosition(), 0);
    double start = 0.0, length = 1.0;
    for (int32_t click = 1; click <= 12; ++click)
    {
        Click(zoom->GetZoomInButton());
        if (length > 0.1)
        {
            start += 0.1 * length;
            length = std::max(length * 0.8, 0.1);
        }
        EXPECT_NEAR(zoom->GetLength(), length, 1e-12) << click;
        EXPECT_NEAR(zoom->GetStart(), start, 1e-12) << click;
        EXPECT_EQ(zoom->GetScrollBar()->GetPage(), Page(zoom->GetLength(), 1.0)) << click;
        EXPECT_EQ(zoom->GetScrollBar()->GetPosition(), Position(zoom->GetStart(), 0.0, 1.0)) << click;
        EXPECT_EQ(zoom->GetZoomInButton()->IsEnabled(), click < 11) << click;
        EXPECT_TRUE(zoom->GetZoomOutButton()->IsEnabled()) << click;
    }
    EXPECT_EQ(zoom->GetLength(), 0.1);
    EXPECT_EQ(changes.count, 11); // the twelfth click finds the button disabled
    w.Paint();
    w.SavePng("zoom-bar-zoomed");
    // The thumb lies where the visible part is: around the middle of the track.
    const YScrollBar& bar = *zoom->GetScrollBar();
    const int32_t middle = bar.GetWindowX() + (bar.GetThumbStart() + bar.GetThumbEnd()) / 2;
    EXPECT_EQ(w.Pixel(middle, 20), YStandardTestStyle::kThumbColour & 0xFFFFFFu);
    EXPECT_NEAR((bar.GetThumbStart() + bar.GetThumbEnd()) / 2.0, bar.GetLength() / 2.0, 3.0);
    // The default button returns to the full view.
    Click(zoom->GetZoomDefaultButton());
    EXPECT_EQ(zoom->GetStart(), 0.0);
    EXPECT_EQ(zoom->GetLength(), 1.0);
    // Zooming out at full view keeps it.
    zoom->ZoomOut(true, false);
    EXPECT_EQ(zoom->GetStart(), 0.0);
    EXPECT_EQ(zoom->GetLength(), 1.0);
}

TEST_F(YZoomScrollBarTest, TheScrollBarFollowsTheVisiblePartAndMovesItBack)
{
    zoom->SetZoom(100.0, 200.0, 150.0, 10.0, false);
    EXPECT_EQ(zoom->GetScrollBar()->GetPage(), int32_t(std::nearbyint(Z::kUnits / 10.0)));
    EXPECT_EQ(zoom->GetScrollBar()->GetPosition(), Z::kUnits / 2);
    EXPECT_TRUE(zoom->GetScrollBar()->IsEnabled());
    // Scrolling without notification moves only the scroll bar.
    const int32_t before = zoom->GetScrollBar()->GetPosition();
    zoom->ScrollBy(3, false);
    EXPECT_EQ(zoom->GetScrollBar()->GetPosition(), before - 3 * zoom->GetScrollBar()->GetSmallStep());
    EXPECT_EQ(zoom->GetStart(), 150.0);
    zoom->ScrollBy(-1, true);
    EXPECT_NEAR(zoom->GetStart(),
                100.0 + double(before - 2 * zoom->GetScrollBar()->GetSmallStep()) * 100.0 / Z::kUnits, 1e-9);
    // The scroll bar moved to its start shows the start of the axis.
    zoom->GetScrollBar()->SetPosition(0, true);
    EXPECT_EQ(zoom->GetStart(), 100.0);
    // Zooming in at the visible start keeps the start where it is.
    zoom->ZoomInAt(zoom->GetStart(), true, false);
    EXPECT_EQ(zoom->GetStart(), 100.0);
    EXPECT_DOUBLE_EQ(zoom->GetLength(), 8.0);
}

TEST_F(YZoomScrollBarTest, NumbersNoIntHoldsAreHeldToTheScrollBarsRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double minimum, maximum, start, length;
        double shownStart, shownLength;
        int32_t page, position;
    };
    const Case cases[] = {
        // A range narrower than 1e-10 counts its length in whole units.
        {0, 1e-12, 0, 1e-12, 0, 0.1, 107374182, 0},
        // A visible part that is no number shows the whole axis.
        {0, 10, nan, nan, 0, 10, Z::kUnits, 0},
        {0, 10, inf, -inf, 0, 10, Z::kUnits, 0},
        // A huge range: the page is at least 1 and the position stays in the bar.
        {-1e300, 1e300, 0, 1, 0, 1, 1, Z::kUnits / 2},
        {0, 1e300, 1e300, 1, 1e300 - 1, 1, 1, Z::kUnits},
    };
    for (const Case& c : cases)
    {
        zoom->SetZoom(c.minimum, c.maximum, c.start, c.length, false);
        EXPECT_EQ(zoom->GetStart(), c.shownStart) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(zoom->GetLength(), c.shownLength) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(zoom->GetScrollBar()->GetPage(), c.page) << c.minimum << ".." << c.maximum;
        // The last unit may go to the rounding of (start - minimum) x 2^30 / range.
        EXPECT_NEAR(zoom->GetScrollBar()->GetPosition(), c.position, 1) << c.minimum << ".." << c.maximum;
        EXPECT_LE(int64_t{zoom->GetScrollBar()->GetPosition()} + zoom->GetScrollBar()->GetPage(), int64_t{1} << 30);
    }
}

TEST_F(YZoomScrollBarTest, TheLockStopsTheButtonsButNotForcedZoomsOrScrolling)
{
    Click(zoom->GetLockButton());
    EXPECT_TRUE(zoom->IsLocked());
    EXPECT_TRUE(zoom->GetLockButton()->IsSwitched());
    EXPECT_FALSE(zoom->GetZoomInButton()->IsEnabled());
    zoom->ZoomIn(true, false);
    EXPECT_EQ(zoom->GetLength(), 1.0);
    zoom->ZoomIn(true, true);
    EXPECT_DOUBLE_EQ(zoom->GetLength(), 0.8);
    EXPECT_FALSE(zoom->GetZoomOutButton()->IsEnabled());
    EXPECT_FALSE(zoom->GetZoomDefaultButton()->IsEnabled());
    // An owner's byte takes the lock over; the button switches that byte.
    int8_t owners = 0;
    zoom->BindLock(YBoolRef(&owners), false);
    EXPECT_FALSE(zoom->IsLocked());
    EXPECT_TRUE(zoom->GetZoomInButton()->IsEnabled());
    Click(zoom->GetLockButton());
    EXPECT_EQ(owners, 1);
    EXPECT_TRUE(zoom->IsLocked());
    zoom->BindLock(YBoolRef(), false);
    // Custom zoom: the owner sets the length, the centre stays.
    zoom->customZoom = true;
    struct Owner : YEventListener
    {
        Z* zoom = nullptr;
        void In(YControlEventArgs&) { zoom->BindLength(YDoubleRef::Of(zoom->GetLength() / 2)); }
    } owner;
    owner.zoom = zoom;
    zoom->zoomInEvent.AddListener(&owner, &Owner::In);
    zoom->SetZoom(0.0, 1.0, 0.2, 0.4, false);
    zoom->ZoomIn(true, true);
    EXPECT_DOUBLE_EQ(zoom->GetLength(), 0.2);
    EXPECT_DOUBLE_EQ(zoom->GetStart(), 0.3);
    zoom->zoomInEvent.RemoveHandlersOf(&owner);
}

TEST_F(YZoomScrollBarTest, TheLockButtonsAlternateCaptionIsItsIconInStyleColourTwo)
{
    YButton* const lock = zoom->GetLockButton();
    const YSharedCaption main = lock->GetCaption(nullptr, {});
    int8_t alternate = 1;
    lock->BindAlternate(YBoolRef(&alternate));
    const YSharedCaption look = lock->GetCaption(nullptr, {});
    // A caption of its own: the lock icon, text and icon in colour 2; the main one keeps its colours.
    ASSERT_TRUE(look);
    EXPECT_NE(look.Get(), main.Get());
    EXPECT_EQ(look->GetIcon(), main->GetIcon());
    EXPECT_EQ(look->GetStoredBorderX(), main->GetStoredBorderX());
    EXPECT_EQ(look->GetTextColorIndex(), 2);
    EXPECT_EQ(look->GetImageColorIndex(), 2);
    EXPECT_EQ(main->GetTextColorIndex(), 0);
    EXPECT_EQ(main->GetImageColorIndex(), 1);
    // The icon is painted in the other colour while the alternate state is on.
    const YRect area{lock->GetWindowX(), lock->GetWindowY(), lock->GetWindowX() + lock->GetWidth() - 1,
                     lock->GetWindowY() + lock->GetHeight() - 1};
    const auto pixels = [&] {
        w.Paint();
        std::vector<uint32_t> all;
        for (int32_t y = area.top; y <= area.bottom; ++y)
            for (int32_t x = area.left; x <= area.right; ++x)
                all.push_back(w.Pixel(x, y));
        return all;
    };
    const std::vector<uint32_t> alternateOn = pixels();
    w.SavePng("zoom-lock-alternate");
    alternate = 0;
    lock->Invalidate();
    const std::vector<uint32_t> alternateOff = pixels();
    w.SavePng("zoom-lock-main");
    EXPECT_NE(alternateOn, alternateOff);
    lock->BindAlternate(YBoolRef());
}

TEST_F(YZoomScrollBarTest, TheWindowStateRestoresTheViewAndKeepsItForNumbersThatAreNoLengths)
{
    zoom->SetZoom(100.0, 200.0, 150.0, 10.0, false);
    YXMLNode stored;
    ASSERT_TRUE(zoom->StoreWindowState(stored));
    const auto read = [&stored](const char* key) {
        EXPECT_TRUE(stored.HasAttribute(YHashedName(YString(key)))) << key;
        return stored.GetAttribute().GetDouble();
    };
    EXPECT_EQ(read("mmin"), 100.0);
    EXPECT_EQ(read("mmax"), 200.0);
    EXPECT_EQ(read("pos"), 150.0);
    EXPECT_EQ(read("pagesize"), 10.0);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double minimum, maximum, start, length;
        double shownMinimum, shownMaximum, shownStart, shownLength;
    };
    const Case cases[] = {
        {0, 50, 10, 20, 0, 50, 10, 20},
        {nan, inf, -inf, nan, 0, 50, 10, 20},
        {0, 50, 10, -5, 0, 50, 10, 20},
        {-1e308, 1e308, 0, 1e300, 0, 50, 0, 50},
        {80, 20, 30, 5, 0, 50, 30, 5},
        {100, 200, 150, 10, 100, 200, 150, 10},
    };
    for (const Case& c : cases)
    {
        YXMLNode state;
        state.SetAttribute(YHashedName(YString("mmin")), YVariant(c.minimum));
        state.SetAttribute(YHashedName(YString("mmax")), YVariant(c.maximum));
        state.SetAttribute(YHashedName(YString("pos")), YVariant(c.start));
        state.SetAttribute(YHashedName(YString("pagesize")), YVariant(c.length));
        zoom->LoadWindowState(state);
        EXPECT_EQ(zoom->GetFullMinimum(), c.shownMinimum) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(zoom->GetFullMaximum(), c.shownMaximum) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(zoom->GetStart(), c.shownStart) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(zoom->GetLength(), c.shownLength) << c.minimum << ".." << c.maximum;
    }
    EXPECT_EQ(changes.count, 0);
}

TEST(YZoomScrollBar, ADescriptionBuildsTheBarWithItsFourButtonsFromTheRightEdge)
{
    YStandardWindow w;
    YXMLNode root;
    YStandardWindow::Parse(root, "<gui><zoomer id=\"z\" vertical=\"0\" mmin=\"-1\" mmax=\"1\" minpagesize=\"0.5\""
                                 " pagesize=\"1\" position=\"-0.5\"/></gui>");
    YGuiTypeRegistry::EnsureShared().CreateChildren(w.window, root, false);
    auto* zoom = dynamic_cast<Z*>(w.window.GetChild(0));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetFullMinimum(), -1.0);
    EXPECT_EQ(zoom->GetFullMaximum(), 1.0);
    EXPECT_EQ(zoom->GetMinimalLength(), 0.5);
    EXPECT_EQ(zoom->GetStart(), -0.5);
    EXPECT_EQ(zoom->GetLength(), 1.0);
    ASSERT_NE(zoom->GetScrollBar(), nullptr);
    EXPECT_TRUE(zoom->GetScrollBar()->IsHorizontal());
    YStandardWindow::Place(*zoom, 0, 0, 300, 20);
    w.Open(300, 20);
    const YButton* order[] = {zoom->GetZoomDefaultButton(), zoom->GetZoomOutButton(), zoom->GetZoomInButton(),
                              zoom->GetLockButton()};
    int32_t right = 300;
    for (const YButton* button : order)
    {
        ASSERT_NE(button, nullptr);
        EXPECT_LT(button->GetX(), right) << YStandardWindow::Narrow(button->GetName());
        right = button->GetX();
    }
    EXPECT_LT(zoom->GetScrollBar()->GetX() + zoom->GetScrollBar()->GetWidth(), right + 1);
    YString help;
    help = zoom->GetHelpInfoText();
    EXPECT_NE(help.FindNoCase(YString("enlargeable view. <p>"), 0), -1);
}

// Setting the length or start by reference: a value is taken (held to the range) only when it
// differs, notifying when asked; a variable of the owner is bound once; an empty reference returns
// to the bar's own storage.
TEST_F(YZoomScrollBarTest, LengthAndStartBySettingAReference)
{
    zoom->SetLength(YDoubleRef::Of(0.5), false);
    EXPECT_DOUBLE_EQ(zoom->GetLength(), 0.5);
    EXPECT_EQ(changes.count, 0);
    zoom->SetStart(YDoubleRef::Of(0.75), true);
    EXPECT_DOUBLE_EQ(zoom->GetStart(), 0.5) << "held to full maximum - length";
    EXPECT_EQ(changes.count, 1);
    zoom->SetStart(YDoubleRef::Of(0.5), true);
    EXPECT_EQ(changes.count, 1) << "the same value: nothing to do";

    double start = 0.25;
    zoom->SetStart(YDoubleRef(&start), false);
    EXPECT_DOUBLE_EQ(zoom->GetStart(), 0.25);
    zoom->ZoomOutAt(0.5, false, false);
    EXPECT_DOUBLE_EQ(zoom->GetStart(), start) << "the owner's variable is the start";
    zoom->SetStart(YDoubleRef(), false);
    start = 0.1;
    EXPECT_NE(zoom->GetStart(), 0.1) << "back in its own storage";
}

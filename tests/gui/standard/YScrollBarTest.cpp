/*
 * Checks the scroll bar in two settings: bars without a parent, whose numbers are set and read
 * back directly, and two bars in an open window that receive injected input. The tests of clicks,
 * wheel and keys read a bar's change count before an input and compare it afterwards, so a missing
 * and a doubled event both fail. Their case tables run in order on the same bar, so an expected
 * position builds on the row before it, and moving or adding a row changes the later ones. Two
 * rules explain the numbers: the highest position is maximum - page + 1, and the small step is a
 * sixteenth of the page, at least 1.
 */
#include "gui/standard/YScrollBar.h"

#include "gui/styles/YStyledControl.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The scroll bar's numbers and their rules, and the bar driven by injected clicks, drags, wheel
// and keys in a painted window: which position each input leaves, how many change events run (one
// per actual move), the thumb the style paints, the cursor, the stored state.

namespace
{

// A scroll bar that listens to its own change event, so the count lives exactly as long as the
// bar. Orientation 1 is horizontal and 0 vertical. The starting range of 0 .. 99 is replaced by
// each window test before it sends input.
class Counted : public YScrollBar
{
public:
    Counted(YControl* parent, int32_t orientation)
        : YScrollBar(parent, YString(orientation == 1 ? "h" : "v"), orientation, 0, 99, 0, 10)
    {
        GetEvent(kChange).AddListener(this, &Counted::OnChanged);
    }
    void Invalidate() override
    {
        ++invalidations;
        YScrollBar::Invalidate();
    }
    void OnChanged(YControlEventArgs&) { ++changes; }

    int32_t invalidations = 0;
    int32_t changes = 0;
};

void Parse(YXMLNode& root, const std::string& text)
{
    // The stream is attached to the caller's bytes, which stay alive until the load has finished.
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    root.LoadXML(stream);
}

} // namespace

TEST(YScrollBarRules, RangePageAndPosition)
{
    YScrollBar bar(nullptr, YString("s"), 1, 0, 100, 0, 10);
    struct Case
    {
        int32_t min, max, position, page;
        int32_t expectedPage, expectedPosition;
        bool enabled;
    };
    // The page is held to 1 .. span, and the position's upper limit follows from that page: 95
    // with page 10 on 0 .. 99 becomes 90. Page 10 on 0 .. 5 becomes 6, which leaves 0 as the one
    // position and disables the bar. A maximum below the minimum (10, 5) acts as a range of one
    // value: page 1, position 10, disabled.
    const Case cases[] = {
        {0, 99, 95, 10, 10, 90, true},   {0, 5, 0, 10, 6, 0, false}, {0, 99, 50, 0, 1, 50, true},
        {0, 99, 50, -4, 1, 50, true},    {0, 99, -7, 10, 10, 0, true}, {10, 5, 3, 4, 1, 10, false},
    };
    for (const Case& k : cases)
    {
        bar.SetRange(k.min, k.max, k.position, k.page, false);
        EXPECT_EQ(bar.GetPage(), k.expectedPage) << k.min << ".." << k.max << " " << k.position << " " << k.page;
        EXPECT_EQ(bar.GetPosition(), k.expectedPosition) << k.min << ".." << k.max;
        EXPECT_EQ(bar.IsEnabled(), k.enabled) << k.min << ".." << k.max;
    }
    // The division is cut to whole numbers: 100 / 16 gives 6, 20 / 16 gives 1 and 160 / 16 gives
    // 10. Page 0 still steps by 1, so an arrow is never without effect inside the range.
    for (const auto& [page, step] : std::vector<std::pair<int32_t, int32_t>>{{100, 6}, {20, 1}, {0, 1}, {160, 10}})
    {
        bar.SetRange(0, 1000, 0, page, false);
        EXPECT_EQ(bar.GetSmallStep(), page < 2 ? 1 : step) << page;
    }
    bar.SetRange(0, 999, 0, 100, false);
    // The view shows position .. position + 99: a span ending below it scrolls forward until its
    // last line is the view's last one.
    bar.EnsureVisible(120, 129, false);
    EXPECT_EQ(bar.GetPosition(), 30);
    bar.EnsureVisible(30, 129, false);
    EXPECT_EQ(bar.GetPosition(), 30);
    bar.EnsureVisible(121, 130, false);
    EXPECT_EQ(bar.GetPosition(), 31);
    // The view is now 10 .. 109, and a span starting above it scrolls back until its first line is
    // the view's first: position 5.
    bar.SetPosition(10, false);
    bar.EnsureVisible(5, 20, false);
    EXPECT_EQ(bar.GetPosition(), 5);
    // The end is 999 - 100 + 1 = 900 and not the maximum, so the last view is a full page.
    bar.ScrollToEnd(false);
    EXPECT_EQ(bar.GetPosition(), 900);
    bar.ScrollPageBack(false);
    EXPECT_EQ(bar.GetPosition(), 800);
    bar.ScrollToStart(false);
    EXPECT_EQ(bar.GetPosition(), 0);
    bar.ResetRange(false);
    EXPECT_EQ(bar.GetPage(), 100);
    EXPECT_FALSE(bar.IsEnabled());
}

TEST(YScrollBarRules, TheThumbKeepsItsMinimalLengthInsideTheTrack)
{
    YScrollBar bar(nullptr, YString("s"), 1, 0, 9999, 0, 10);
    // A length of 200 less two arrows of 10 leaves a track of 180, pixels 10 .. 189. A page of 10
    // in 10000 values would be 0.18 pixels long, so the minimum of 16 decides here.
    bar.SetSize(200, 12);
    int32_t start = 0, end = 0;
    const YStyledControl& styled = bar;
    styled.GetLocatorRange(10, YSize{16, 16}, start, end);
    // At the start the thumb begins where the first arrow ends and is 16 long.
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end - start + 1, 16);
    // 9990 is the last position (9999 - 10 + 1). The lengthened thumb has to end on the track's
    // last pixel, 189, without running into the second arrow.
    bar.SetPosition(9990, false);
    styled.GetLocatorRange(10, YSize{16, 16}, start, end);
    EXPECT_EQ(end, 10 + 200 - 2 * 10 - 1);
    EXPECT_GE(start, 10);
    // A page of a tenth gives a thumb of a tenth of the track.
    bar.SetRange(0, 99, 45, 10, false);
    // Both ends are rounded separately: 0.45 x 179 = 80.55 gives 91 and 0.55 x 179 = 98.45 gives
    // 108, so the thumb is 18 pixels long and the minimum of 4 plays no part.
    styled.GetLocatorRange(10, YSize{4, 4}, start, end);
    EXPECT_EQ(start, 10 + int32_t(std::nearbyint(0.45 * 179)));
    EXPECT_EQ(end, 10 + int32_t(std::nearbyint(0.55 * 179)));
}

class YScrollBarTest : public ::testing::Test
{
protected:
    YScrollBarTest()
    {
        // The bars lie apart, so a point hits one of them at most: the horizontal one covers x 10
        // .. 209 and y 10 .. 21, the vertical one x 230 .. 241 and y 10 .. 209. Window x is
        // therefore the horizontal bar's own x plus 10.
        h = new Counted(&w.window, 1);
        YStandardWindow::Place(*h, 10, 10, 200, 12);
        v = new Counted(&w.window, 0);
        YStandardWindow::Place(*v, 230, 10, 12, 200);
        w.Open(260, 230);
    }

    YStandardWindow w;
    Counted* h = nullptr;
    Counted* v = nullptr;
};

TEST_F(YScrollBarTest, ArrowsStepTheTrackPagesAndThumbDrags)
{
    h->SetRange(0, 999, 500, 160, false);
    w.Paint();
    w.SavePng("scroll-bars");
    // The style painted the thumb where the bar computed it.
    const int32_t thumbStart = h->GetThumbStart(), thumbEnd = h->GetThumbEnd();
    EXPECT_EQ(w.Pixel(10 + (thumbStart + thumbEnd) / 2, 15), YStandardTestStyle::kThumbColour & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(12, 15), YStandardTestStyle::kArrowColour & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(10 + thumbStart - 2, 15), YStandardTestStyle::kTrackColour & 0xFFFFFFu);
    struct Case
    {
        const char* what;
        int32_t x;
        int32_t expected;
    };
    // With page 160 the small step is 10, so the positions run 500, 490, 500, 340, 500.
    const Case cases[] = {
        {"first arrow: a small step back", 10 + 3, 490},
        {"second arrow: a small step on", 10 + 197, 500},
        {"track before the thumb: a page back", 10 + 20, 340},
        {"track after the thumb: a page on", 10 + 185, 500},
    };
    for (const Case& k : cases)
    {
        const int32_t changes = h->changes;
        w.Paint();
        w.Click(k.x, 15);
        EXPECT_EQ(h->GetPosition(), k.expected) << k.what;
        EXPECT_EQ(h->changes, changes + 1) << k.what;
    }
    // No step where nothing moves: at the start the first arrow tells nothing.
    h->SetPosition(0, false);
    w.Paint();
    const int32_t changes = h->changes;
    w.Click(13, 15);
    EXPECT_EQ(h->changes, changes);
    // Dragging the thumb by 36 pixels moves the position by 36 x 1000 / 180 = 200.
    w.Paint();
    // The thumb is gripped 2 pixels behind its start, and the position follows the distance from
    // this press, not the place under the mouse.
    const int32_t grab = 10 + h->GetThumbStart() + 2;
    w.Down(grab, 15);
    EXPECT_TRUE(h->IsThumbDragging());
    w.Move(grab + 36, 15);
    EXPECT_EQ(h->GetPosition(), 200);
    // The pointer is far outside the window here. The position stops at 999 - 160 + 1 = 840, and
    // the release out there must still end the drag.
    w.Move(grab + 1000, 15);
    EXPECT_EQ(h->GetPosition(), 840);
    w.Up(grab + 1000, 15);
    EXPECT_FALSE(h->IsThumbDragging());
}

TEST_F(YScrollBarTest, TheWheelAndTheKeys)
{
    struct Case
    {
        const char* what;
        Counted* bar;
        int32_t delta;
        int32_t expected;
    };
    h->SetRange(0, 999, 500, 160, false);
    v->SetRange(0, 999, 500, 160, false);
    // Deltas scale the small step of 10 by 120ths: 180 moves 15, from 490 to 475. A delta below
    // one notch is raised to a whole one, so -30 moves 10 and not 2.5.
    const Case wheels[] = {
        {"vertical, one notch forward: back by a small step", v, 120, 490},
        {"vertical, delta 180", v, 180, 475},
        {"vertical, a small delta counts as a notch", v, -30, 485},
        {"horizontal, one notch: on by a small step", h, 120, 510},
    };
    for (const Case& k : wheels)
    {
        const int32_t changes = k.bar->changes;
        w.Wheel(k.bar->GetWindowX() + 5, k.bar->GetWindowY() + 5, k.delta);
        EXPECT_EQ(k.bar->GetPosition(), k.expected) << k.what;
        EXPECT_EQ(k.bar->changes, changes + 1) << k.what;
    }
    h->SetFlag(YControlFlag::TabStop, true);
    h->SetFocus();
    // The key cases mean nothing without the focus, so the test stops here if it was not taken.
    ASSERT_TRUE(h->IsFocused());
    struct Key
    {
        int32_t code;
        int32_t expected;
    };
    // The first key starts from 510, where the last wheel case left the bar. Page down adds the
    // page of 160 to reach 670, and the end key stops at 840.
    const Key keys[] = {{YStandardWindow::kRight, 500}, {YStandardWindow::kLeft, 510}, {YStandardWindow::kDown, 520},
                        {YStandardWindow::kUp, 510},    {YStandardWindow::kPageDown, 670},
                        {YStandardWindow::kPageUp, 510}, {YStandardWindow::kEnd, 840}, {YStandardWindow::kHome, 0}};
    for (const Key& k : keys)
    {
        const int32_t changes = h->changes;
        w.Press(k.code);
        EXPECT_EQ(h->GetPosition(), k.expected) << k.code;
        EXPECT_EQ(h->changes, changes + 1) << k.code;
    }
    // Home at the start moves nothing and tells nothing.
    const int32_t changes = h->changes;
    w.Press(YStandardWindow::kHome);
    EXPECT_EQ(h->changes, changes);
}

TEST_F(YScrollBarTest, TheCursorFollowsTheStyleRule)
{
    h->SetRange(0, 999, 500, 160, false);
    w.Paint();
    // These coordinates are the bar's own, without the window offset of 10: 3 and 197 lie on the
    // arrows, 20 on the bare track before the thumb.
    EXPECT_EQ(h->GetCursor(3, 5), 4);
    EXPECT_EQ(h->GetCursor(197, 5), 4);
    EXPECT_EQ(h->GetCursor((h->GetThumbStart() + h->GetThumbEnd()) / 2, 5), 9);
    EXPECT_EQ(h->GetCursor(20, 5), 0);
}

TEST(YScrollBarState, AttributesAndTheStoredState)
{
    YXMLNode node;
    Parse(node, "<scrollbar vertical=\"0\" mmin=\"100\" mmax=\"300\" pagesize=\"20\" position=\"150\"/>");
    // Built vertical, so that the horizontal result below can come from the attribute alone.
    YScrollBar bar(nullptr, YString("s"), 0, 0, 100, 0, 10);
    bar.ReadAttributes(node);
    EXPECT_TRUE(bar.IsHorizontal());
    EXPECT_EQ(bar.GetLayoutRatioX(), 100);
    EXPECT_EQ(bar.GetMinimum(), 100);
    EXPECT_EQ(bar.GetMaximum(), 300);
    EXPECT_EQ(bar.GetPage(), 20);
    EXPECT_EQ(bar.GetPosition(), 150);
    YXMLNode state;
    EXPECT_TRUE(bar.StoreWindowState(state));
    int32_t changes = 0;
    struct Counter : YEventListener
    {
        int32_t* n;
        void On(YControlEventArgs&) { ++*n; }
    } counter;
    // The counter is declared before the bar it listens to, so it is destroyed after it.
    counter.n = &changes;
    YScrollBar fresh(nullptr, YString("s"), 0, 0, 100, 0, 10);
    fresh.GetEvent(YControl::kChange).AddListener(&counter, &Counter::On);
    // Restoring moves the position from 0 to 150 and replaces the range, yet must run no change
    // event.
    fresh.LoadWindowState(state);
    EXPECT_EQ(fresh.GetMinimum(), 100);
    EXPECT_EQ(fresh.GetMaximum(), 300);
    EXPECT_EQ(fresh.GetPage(), 20);
    EXPECT_EQ(fresh.GetPosition(), 150);
    EXPECT_EQ(changes, 0);
    YXMLNode vertical;
    Parse(vertical, "<scrollbar/>");
    // The bar is horizontal at this point, so a missing attribute sets it back to vertical and
    // does not keep the current orientation.
    bar.ReadAttributes(vertical);
    EXPECT_FALSE(bar.IsHorizontal());
}

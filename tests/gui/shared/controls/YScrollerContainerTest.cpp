#include "gui/shared/controls/YScrollerContainer.h"

#include "gui/shared/controls/YTextViewer.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YScrollBar.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The scroller container and the text viewer in an open window of the standard test style: the
// bars' ranges and the content's place after each arrangement, the wheel with and without a
// modifier key, a thumb drag, and the text's pixels moving with the bar.

namespace
{

/// Metric numbers of the style: the corner layout's default space and the scroller's space.
constexpr int32_t kMetricDefLayoutSpace = 4, kMetricScrollerSpace = 6;
/// Every control of the test style measures with a frame of 2 pixels (its client rectangle is
/// the whole control).
constexpr int32_t kFrame = 2;
/// The bars' client thickness in the test.
constexpr int32_t kBar = 12;

class YScrollerContainerTest : public ::testing::Test
{
protected:
    YScrollerContainerTest()
    {
        w.style.SetMetric(kMetricDefLayoutSpace, 0);
        w.style.SetMetric(kMetricScrollerSpace, 0);
    }
    /// Gives a container's bars their thickness, places it and opens the window.
    void Open(YScrollerContainer& c, int32_t width, int32_t height)
    {
        c.GetHorizontalBar()->SetMinimalClientSize(kBar, kBar);
        c.GetVerticalBar()->SetMinimalClientSize(kBar, kBar);
        YStandardWindow::Place(c, 10, 10, width, height);
        w.Open(width + 20, height + 20);
        w.Paint();
    }
    static int32_t Width(const YRect& r) { return r.right - r.left + 1; }
    static int32_t Height(const YRect& r) { return r.bottom - r.top + 1; }

    YStandardWindow w;
};

TEST_F(YScrollerContainerTest, AContentTallerThanTheClientAreaScrollsANarrowerOneFits)
{
    auto* const c = new YScrollerContainer(&w.window, YString("scroller"), 3, 3);
    // A content of 100 x 500 (the box's and the panel's frames included) in a client area of
    // 200 x 200.
    auto* const box = new YFixedMinimalControl(c->GetContent(), 100 - 4 * kFrame, 500 - 4 * kFrame);
    c->GetContent()->SetClientControl(box);
    const int32_t side = 200 + (kBar + 2 * kFrame);
    Open(*c, side, side);

    const YRect client = c->GetLayoutRect();
    ASSERT_EQ(Width(client), 200);
    ASSERT_EQ(Height(client), 200);
    YPanel& content = *c->GetContent();
    EXPECT_EQ(content.GetMinimalHeight(), 500);
    // Narrower: the horizontal bar is reset (nothing to scroll), the content as wide as the area.
    const YScrollBar& h = *c->GetHorizontalBar();
    EXPECT_TRUE(h.IsVisible());
    EXPECT_FALSE(h.IsEnabled());
    EXPECT_EQ(h.GetPosition(), 0);
    EXPECT_EQ(content.GetPositionOffsetX(), 0);
    EXPECT_EQ(content.GetWidth(), 200);
    // Taller: range 0..500 with page 200.
    YScrollBar& v = *c->GetVerticalBar();
    EXPECT_TRUE(v.IsEnabled());
    EXPECT_EQ(v.GetMinimum(), 0);
    EXPECT_EQ(v.GetMaximum(), 500);
    EXPECT_EQ(v.GetPage(), 200);
    EXPECT_EQ(content.GetHeight(), 500);
    // The bars sit at the right and the bottom edge.
    EXPECT_EQ(v.GetWindowX(), c->GetWindowX() + client.right + 1);
    EXPECT_EQ(h.GetWindowY(), c->GetWindowY() + client.bottom + 1);

    // Moving the bar to 300 places the content at -300, and the window shows it there.
    v.SetPosition(300, true);
    EXPECT_EQ(content.GetPositionOffsetY(), -300);
    EXPECT_EQ(content.GetWindowY(), c->GetWindowY() + client.top - 300);
    EXPECT_EQ(box->GetWindowY(), content.GetWindowY());
    // A content that grows past its range: the next arrangement gives the bar the new range.
    c->GetContent()->SetMinimalClientSize(0, 800 - 2 * kFrame);
    c->Actualise();
    EXPECT_EQ(v.GetMaximum(), 800);
    EXPECT_EQ(v.GetPosition(), 300);
}

TEST_F(YScrollerContainerTest, OnAPlainContainerOnlyAModifiedWheelScrolls)
{
    auto* const c = new YScrollerContainer(&w.window, YString("scroller"), 3, 3);
    auto* const box = new YFixedMinimalControl(c->GetContent(), 600, 600);
    c->GetContent()->SetClientControl(box);
    Open(*c, 220, 220);
    YScrollBar& v = *c->GetVerticalBar();
    YScrollBar& h = *c->GetHorizontalBar();
    v.SetPosition(100, true);
    h.SetPosition(100, true);
    const int32_t step = v.GetSmallStep();
    ASSERT_GT(step, 1);

    w.Wheel(100, 100, -120);
    EXPECT_EQ(v.GetPosition(), 100) << "a plain wheel is not the plain container's";
    struct Case
    {
        const char* what;
        int32_t key;
        int32_t delta;
        int32_t expected;
    };
    const Case cases[] = {
        {"Ctrl, a notch down", YStandardWindow::kControlKey, -120, 100 + step},
        {"Shift, a notch up", YStandardWindow::kShiftKey, 120, 100},
        {"Alt, two notches down", YStandardWindow::kAltKey, -240, 100 + 2 * step},
    };
    for (const Case& k : cases)
    {
        YStandardWindow::Hold(k.key, true);
        w.Wheel(100, 100, k.delta);
        YStandardWindow::Hold(k.key, false);
        EXPECT_EQ(v.GetPosition(), k.expected) << k.what;
        EXPECT_EQ(c->GetContent()->GetPositionOffsetY(), -k.expected) << k.what;
    }
    // The vertical bar takes the wheel first; the horizontal one stays.
    EXPECT_EQ(h.GetPosition(), 100);
}

TEST_F(YScrollerContainerTest, WithoutScrollingTheContentFillsTheContainerAndTheBarsHide)
{
    auto* const c = new YScrollerContainer(&w.window, YString("scroller"), 3, 3);
    c->SetScrolling(false);
    new YFixedMinimalControl(c->GetContent(), 50, 50);
    Open(*c, 220, 220);
    EXPECT_FALSE(c->GetHorizontalBar()->IsVisible());
    EXPECT_FALSE(c->GetVerticalBar()->IsVisible());
    EXPECT_EQ(c->GetClientControl(), c->GetContent());
    EXPECT_EQ(c->GetContent()->GetWidth(), 220);
    EXPECT_EQ(c->GetContent()->GetPositionOffsetY(), 0);
}

/// The pixels of a rectangle of the last paint, row by row.
std::vector<std::vector<uint32_t>> Rows(YStandardWindow& w, const YRect& rect)
{
    std::vector<std::vector<uint32_t>> rows;
    for (int32_t y = rect.top; y <= rect.bottom; ++y)
    {
        rows.emplace_back();
        for (int32_t x = rect.left; x <= rect.right; ++x)
            rows.back().push_back(w.Pixel(x, y));
    }
    return rows;
}

/// Whether the rows of after are those of before moved up by shift (the rows both show).
bool MovedUp(const std::vector<std::vector<uint32_t>>& before, const std::vector<std::vector<uint32_t>>& after,
             int32_t shift)
{
    for (std::size_t y = 0; y + shift < before.size(); ++y)
        if (after[y] != before[y + shift])
            return false;
    return true;
}

std::string LongText()
{
    std::string text;
    for (int32_t i = 0; i < 30; ++i)
        text += "The compressor follows the level of the signal with four followers. ";
    return text;
}

TEST_F(YScrollerContainerTest, ALongTextWrapsInTheViewerAndScrollsByWheelAndThumb)
{
    auto* const viewer = new YTextViewer(&w.window, YString("viewer"), MakeSharedCaption(YString(LongText().c_str()), 24),
                                         false);
    Open(*viewer, 300, 200);
    w.SavePng("text-viewer-top");
    YLabel& label = *viewer->GetLabel();
    const YRect client = viewer->GetLayoutRect();
    const YScrollBar& v = *viewer->GetVerticalBar();
    // Only the vertical bar; the text wraps at the client width inside a border of 10.
    EXPECT_FALSE(viewer->GetHorizontalBar()->IsVisible());
    EXPECT_EQ(Width(client), 300 - (kBar + 2 * kFrame) - 2 * 10);
    EXPECT_EQ(label.GetWidth(), Width(client));
    EXPECT_GT(label.GetHeight(), 4 * Height(client));
    EXPECT_EQ(v.GetMaximum(), viewer->GetContent()->GetMinimalHeight());
    EXPECT_EQ(v.GetPage(), Height(client));

    // The client area's pixels before and after each move: the text moves up by the position.
    const YRect area{viewer->GetWindowX() + client.left, viewer->GetWindowY() + client.top,
                     viewer->GetWindowX() + client.right, viewer->GetWindowY() + client.bottom};
    const auto top = Rows(w, area);
    // The border band above the text, which scrolling must leave as it is.
    const YRect band{area.left, area.top - 10, area.right, area.top - 1};
    const auto border = Rows(w, band);
    // The plain wheel scrolls the viewer by the bar's small step.
    w.Wheel(area.left + 20, area.top + 20, -120);
    const int32_t step = v.GetSmallStep();
    ASSERT_GT(step, 1);
    EXPECT_EQ(v.GetPosition(), step);
    w.Paint();
    w.SavePng("text-viewer-wheel");
    EXPECT_TRUE(MovedUp(top, Rows(w, area), step));
    EXPECT_EQ(Rows(w, band), border) << "the text is clipped to the client area";
    EXPECT_EQ(label.GetWindowY(), viewer->GetWindowY() + client.top - step);

    // A thumb drag: the text follows the bar.
    const int32_t x = v.GetWindowX() + v.GetWidth() / 2;
    const int32_t grab = v.GetWindowY() + v.GetThumbStart() + 2;
    w.Down(x, grab);
    w.Move(x, grab + 23);
    const int32_t dragged = v.GetPosition();
    EXPECT_GT(dragged, step);
    w.Paint();
    EXPECT_TRUE(MovedUp(top, Rows(w, area), dragged));
    EXPECT_EQ(Rows(w, band), border) << "the text is clipped to the client area";
    // To the end: the last position shows the text's end.
    w.Move(x, grab + 1000);
    w.Up(x, grab + 1000);
    EXPECT_EQ(v.GetPosition(), v.GetMaximum() - v.GetPage() + 1);
    w.Paint();
    w.SavePng("text-viewer-end");
    EXPECT_EQ(label.GetWindowY(), viewer->GetWindowY() + client.top - v.GetPosition());
    EXPECT_EQ(label.GetWindowY() + label.GetHeight(), area.bottom);
}

TEST(YTextViewerSize, TheTextTakesTheProportionsOfHalfTheWorkArea)
{
    // A text of natural size W x H wraps at a width w to ceil(W x H / w) pixels.
    struct Case
    {
        int32_t width, height, areaWidth, areaHeight;
        int32_t expectedWidth;
        bool halfHeight;
    };
    const Case cases[] = {
        // halfW 960, halfH 540: trunc(sqrt(960 x 800 x 20 / 540)) = 168.
        {800, 20, 1920, 1080, 168, false},
        // Wider than half the area: half the width, and the height at that width.
        {3000, 40, 1920, 1080, 960, false},
        // A tall text at half the width is limited to half the height.
        {4000, 400, 1920, 1080, 960, true},
        // Already in proportion: sqrt(960 x 960 x 540 / 540) = 960.
        {960, 540, 1920, 1080, 960, false},
        // An odd work area rounds its halves up: halfW 961, halfH 500.
        {100, 100, 1921, 999, static_cast<int32_t>(std::sqrt(961.0 * 100 * 100 / 500)), false},
    };
    for (const Case& c : cases)
    {
        const auto heightAt = [&](int32_t width) { return (c.width * c.height + width - 1) / width; };
        const YSize s = YTextViewer::ChooseTextSize(c.width, c.height, c.areaWidth, c.areaHeight, heightAt);
        EXPECT_EQ(s.width, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(s.height, c.halfHeight ? (c.areaHeight + 1) / 2 : heightAt(c.expectedWidth))
            << c.width << " x " << c.height;
    }
    EXPECT_EQ(static_cast<int32_t>(std::sqrt(960.0 * 800 * 20 / 540)), 168);
}

} // namespace

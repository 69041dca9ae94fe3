#include "gui/shared/meters/YTextControl.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/shared/meters/YBarElement.h"
#include "gui/standard/YButton.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <vector>

// Meter strips in a window of the test style: the bars are read back from the window's back
// buffer, and their geometry from a drawer that records what the strip asks it to fill while it
// paints into a bitmap of the strip's size.

namespace
{
constexpr uint32_t kBackdrop = 0xFF000000u;
constexpr YColor kRed{0xFFE02010u}, kGreen{0xFF20C040u};

YColor Rgba(int r, int g, int b, int a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// A bitmap drawer that records every rectangle fill with its colours.
class RecordingDrawer : public YDrawerToYBitmap
{
public:
    struct Fill
    {
        YRect rect;
        YColor colour, second;
        int32_t direction;  // 0: plain fill
        int32_t mode;
    };
    using YDrawerToYBitmap::YDrawerToYBitmap;
    YColor* GetStyleColor(YColor& out, int32_t index) override
    {
        out = index == 1 ? Rgba(250, 250, 250, 255) : index == 3 ? Rgba(0, 0, 200, 128) : Rgba(9, 9, 9, 255);
        return &out;
    }
    void FillRectangle(YRect& rect, const YColor& colour, int32_t mode) override
    {
        if (!m_inGradient)
            fills.push_back({rect, colour, colour, 0, mode});
        YDrawerToYBitmap::FillRectangle(rect, colour, mode);
    }
    void FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                               int32_t mode) override
    {
        fills.push_back({rect, start, end, direction, mode});
        m_inGradient = true;
        YDrawerToYBitmap::FillRectangleGradient(rect, start, end, direction, mode);
        m_inGradient = false;
    }
    std::vector<Fill> fills;

private:
    bool m_inGradient = false;
};

// A window whose style has no bar metrics of its own (segment length 1, no bar alpha, no
// background factor, no bar colouring) unless a test sets them.
struct Bench
{
    YStandardWindow w;
    Bench()
    {
        for (int32_t metric : {29, 30, 31, 32, 33})
            w.style.SetMetric(metric, 0);
        w.style.SetMetric(29, 1);
        w.style.SetPaletteColor(1, Rgba(250, 250, 250, 255));
        w.style.SetPaletteColor(2, kGreen);
        w.style.SetPaletteColor(3, kRed);
    }
    YTextControl* Strip(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        auto* strip = new YTextControl(&w.window, YString("meter"));
        YStandardWindow::Place(*strip, x, y, width, height);
        return strip;
    }
    // The strip painted on its own into a black bitmap of its size.
    static std::vector<RecordingDrawer::Fill> Record(YTextControl& strip, YBitmap& bitmap)
    {
        bitmap.SetSize(YSize{strip.GetEffectiveWidth(), strip.GetEffectiveHeight()});
        bitmap.Fill(YColor(kBackdrop));
        RecordingDrawer drawer(&bitmap);
        strip.Paint(drawer);
        return drawer.fills;
    }
};

struct ClickRecorder : YEventListener
{
    std::vector<YControl*> sources;
    void On(YControlEventArgs& args) { sources.push_back(args.control); }
};

uint8_t Alpha(uint32_t alpha, uint32_t factor)
{
    return static_cast<uint8_t>(((alpha + 1) * factor) >> 8);
}
} // namespace

TEST(YTextControl, SizeAndType)
{
    Bench b;
    YTextControl* strip = b.Strip(0, 0, 50, 20);
    int32_t w = 0, h = 0;
    strip->GetMinimalSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(strip->GetResizeMode(), YControl::kResizeX | YControl::kResizeY);
    EXPECT_EQ(strip->GetControlType(), 1);
    EXPECT_FALSE(strip->HasFlag(YControlFlag::TabStop));
    EXPECT_EQ(strip->GetCaptionButton(), nullptr);
}

// Without elements only the dimmed background bar: the style colour 1 with alpha from metric 31
// (((a + 1) x m) >> 8, or ((a + 1) >> 3) mod 64 without it), then 200/256 of that for a solid bar.
TEST(YTextControl, BackgroundBar)
{
    struct Case
    {
        int32_t metric31;
        uint8_t alpha;
    } cases[] = {{0, Alpha(32, 200)}, {128, Alpha(128, 200)}, {256 + 64, Alpha(64, 200)}};
    for (const Case& c : cases)
    {
        Bench b;
        b.w.style.SetMetric(31, c.metric31);
        YTextControl* strip = b.Strip(10, 10, 80, 12);
        b.w.Open(100, 40);
        YBitmap bitmap;
        const auto fills = Bench::Record(*strip, bitmap);
        ASSERT_EQ(fills.size(), 1u) << c.metric31;
        EXPECT_EQ(fills[0].rect, strip->GetClientRect());
        EXPECT_EQ(fills[0].colour, Rgba(250, 250, 250, c.alpha)) << c.metric31;
        EXPECT_EQ(fills[0].mode, 1);
    }
}

// Horizontal segments of length 5 on a bar 101 wide: 21 gradients of 4 pixels from the colour to
// its tint, starting at 0, 5, ..., 100; hatched bars (length 2) are 1-pixel columns every 2.
TEST(YTextControl, HorizontalSegments)
{
    Bench b;
    YTextControl* strip = b.Strip(0, 0, 101, 8);
    b.w.Open(120, 20);
    YTwoColorBar bar;
    bar.sources[0] = 3;
    bar.threshold = 2;  // one colour
    bar.ownEnd = 1;
    strip->GetElements().Add(&bar);
    ASSERT_EQ(strip->GetClientRect(), (YRect{0, 0, 100, 7}));
    strip->SetSegmentLength(5);
    YBitmap bitmap;
    auto fills = Bench::Record(*strip, bitmap);
    ASSERT_EQ(fills.size(), 42u) << "background and bar, 21 segments each";
    const YColor red = Rgba(0, 0, 200, 128);
    for (int32_t i = 0; i < 21; ++i)
    {
        const RecordingDrawer::Fill& f = fills[21 + i];
        EXPECT_EQ(f.rect, (YRect{5 * i, 0, 5 * i + 3, 7})) << i;
        EXPECT_EQ(f.colour, red) << "segments keep their alpha without metric 30";
        EXPECT_EQ(f.second, YTextControl::Tint(red));
        EXPECT_EQ(f.direction, 1);
    }

    strip->SetSegmentLength(2);
    bar.ownEnd = 0.5;
    fills = Bench::Record(*strip, bitmap);
    std::vector<int32_t> columns;
    for (size_t i = 0; i < fills.size(); ++i)
        if (fills[i].colour.Blue() == 200)
        {
            EXPECT_EQ(fills[i].rect.left, fills[i].rect.right);
            EXPECT_EQ(fills[i].rect.top, 0);
            EXPECT_EQ(fills[i].rect.bottom, 7);
            columns.push_back(fills[i].rect.left);
        }
    // n = 50 steps of 2; half of them: columns 0, 2, ..., 50.
    ASSERT_EQ(columns.size(), 26u);
    for (size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(columns[i], int32_t(2 * i));
}

// A vertical bar with segment length 4 grows upwards in rows of tint, colour, tint and a dark
// gap; half full it lights the lower half up to the row nearest the middle.
TEST(YTextControl, VerticalSegmentsOfFour)
{
    Bench b;
    b.w.style.SetMetric(31, 256);  // a background of alpha 0
    YTextControl* strip = b.Strip(10, 10, 12, 101);
    b.w.Open(40, 130);
    YTwoColorBar bar;
    bar.sources[0] = 3;
    bar.threshold = 2;
    bar.ownEnd = 0.5;
    strip->GetElements().Add(&bar);
    strip->SetSegmentLength(4);
    b.w.Paint();
    b.w.SavePng("meter-vertical-4");
    const YRect c = strip->GetClientRect();
    const int32_t x = strip->GetWindowX() + (c.left + c.right) / 2, bottom = strip->GetWindowY() + c.bottom;
    const uint32_t back = b.w.Pixel(x, bottom - 90);
    // n = 25 steps of 4; half is 12.5, which rounds to 12: the top row at bottom - 48.
    for (int32_t up = 0; up <= 60; ++up)
    {
        const uint32_t p = b.w.Pixel(x, bottom - up);
        if (up > 50)
        {
            EXPECT_EQ(p, back) << "above the bar, " << up;
            continue;
        }
        switch (up % 4)
        {
        case 3:
            EXPECT_EQ(p, back) << "the gap, " << up;
            break;
        case 1:
            EXPECT_NE(p, back) << "the colour row, " << up;
            EXPECT_EQ(p, b.w.Pixel(x, bottom - 1)) << up;
            break;
        default:
            EXPECT_NE(p, back) << "a tint row, " << up;
            EXPECT_EQ(p, b.w.Pixel(x, bottom)) << up;
        }
    }
    EXPECT_NE(b.w.Pixel(x, bottom), b.w.Pixel(x, bottom - 1)) << "tint and colour differ";
}

// Two colours split at the threshold: 0 .. 0.5 in colour 1, 0.5 .. 0.8 in colour 2; with an end
// of 0.3 only colour 1. Solid bars lose 200/256 of their alpha; an override keeps its colour with
// the source's alpha scaled by its own.
TEST(YTextControl, TwoColourBar)
{
    Bench b;
    YTextControl* strip = b.Strip(0, 0, 201, 10);
    b.w.Open(220, 20);
    YTwoColorBar bar;
    bar.sources[0] = 2;
    bar.sources[1] = 3;
    double level = 0.8;
    bar.BindEnd(&level);
    strip->GetElements().Add(&bar);
    YBitmap bitmap;
    auto fills = Bench::Record(*strip, bitmap);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[1].rect, (YRect{0, 0, 100, 9}));
    EXPECT_EQ(fills[1].colour, Rgba(9, 9, 9, Alpha(255, 200))) << "colour 2 of the drawer's style";
    EXPECT_EQ(fills[2].rect, (YRect{100, 0, 160, 9}));
    EXPECT_EQ(fills[2].colour, Rgba(0, 0, 200, Alpha(128, 200)));
    b.w.Paint();
    b.w.SavePng("meter-two-colours");

    level = 0.3;
    fills = Bench::Record(*strip, bitmap);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].rect, (YRect{0, 0, 60, 9}));

    // Colour 1 from the control's bar colour, an opaque override on a source of alpha 128.
    level = 0.4;
    bar.sources[0] = 1;
    bar.overrides[0] = Rgba(1, 2, 3, 255);
    b.w.style.SetPaletteColor(1, Rgba(250, 250, 250, 128));
    fills = Bench::Record(*strip, bitmap);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].colour, Rgba(1, 2, 3, Alpha(128, 200)));
}

// Three colours at two thresholds; a stretch outside the range paints nothing; a disabled element
// is neither updated nor painted.
TEST(YTextControl, ThreeColoursRangeAndDisabled)
{
    Bench b;
    YTextControl* strip = b.Strip(0, 0, 101, 10);
    b.w.Open(120, 20);
    strip->SetRange(-60, 0);
    YThreeColorBar bar;
    bar.sources[0] = 2, bar.sources[1] = 3, bar.sources[2] = 4;
    bar.thresholds[0] = -18, bar.thresholds[1] = -6;
    bar.ownStart = -60, bar.ownEnd = -3;
    strip->GetElements().Add(&bar);
    YBitmap bitmap;
    auto fills = Bench::Record(*strip, bitmap);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[1].rect, (YRect{0, 0, 70, 9}));
    EXPECT_EQ(fills[2].rect, (YRect{70, 0, 90, 9}));
    EXPECT_EQ(fills[3].rect, (YRect{90, 0, 95, 9}));
    b.w.Paint();
    b.w.SavePng("meter-three-colours");

    YColor colour = kRed;
    RecordingDrawer drawer(&bitmap);
    strip->PaintRange(drawer, 0.01, 5, colour);
    strip->PaintRange(drawer, -80, -60, colour);
    strip->PaintRange(drawer, -30, -30 + 1e-7, colour);
    EXPECT_TRUE(drawer.fills.empty());
    strip->PaintRange(drawer, -0.000001, 5, colour);
    EXPECT_EQ(drawer.fills.size(), 1u) << "within 1e-10 of the range";

    bar.enabled = false;
    bar.ownEnd = -30;
    fills = Bench::Record(*strip, bitmap);
    EXPECT_EQ(fills.size(), 1u);
    EXPECT_EQ(bar.end, -3) << "not updated";
}

// The tint shades bright colours darker and dark ones lighter.
TEST(YTextControl, Tint)
{
    EXPECT_EQ(YTextControl::Tint(Rgba(200, 100, 0, 77)), Rgba(168, 84, 0, 77));
    EXPECT_EQ(YTextControl::Tint(Rgba(100, 50, 10, 255)), Rgba(132, 66, 13, 255));
    EXPECT_EQ(YTextControl::Tint(Rgba(0, 0, 0, 9)), Rgba(32, 32, 32, 9));
}

// The caption button's click is fired again on the strip's click event, once, with its argument.
TEST(YTextControl, CaptionButtonClick)
{
    for (bool right : {true, false})
    {
        YStandardWindow w;
        auto* strip = new YTextControl(&w.window, YString("meter"), true, right, 2, 30, 14);
        YStandardWindow::Place(*strip, 0, 0, 150, 40);
        ClickRecorder clicks;
        strip->GetClickEvent().AddListener(&clicks, &ClickRecorder::On);
        w.Open(150, 40);
        YButton* button = strip->GetCaptionButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(YStandardWindow::Narrow(button->GetName()), "text");
        EXPECT_EQ(button->GetFontIndex(), 2);
        const int32_t x = button->GetWindowX() + button->GetEffectiveWidth() / 2;
        const int32_t y = button->GetWindowY() + button->GetEffectiveHeight() / 2;
        if (right)
            EXPECT_GT(button->GetWindowX(), 100) << "docked right";
        else
            EXPECT_GT(button->GetWindowY(), 15) << "docked at the bottom";
        w.Click(x, y);
        YHeadlessDesktop::Pump();
        ASSERT_EQ(clicks.sources.size(), 1u) << "button " << (right ? "right" : "below");
        EXPECT_EQ(clicks.sources[0], button) << "the button's own argument";
        EXPECT_GT(button->GetEffectiveWidth(), 0);
    }
}
